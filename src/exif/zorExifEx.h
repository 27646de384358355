// The named base classes of the main EXIF entries, the GPS entries, the directory classes that bind
// entry classes to directories (TzorExifIFD, TzorExifGPSIFD) and the reader every EXIF carrier
// uses. The interpreted classes per tag live in zorExifExTiffEntries.h and zorExifExExifEntries.h.
#pragma once

#include <string>
#include <type_traits>

#include "exif/zorExif.h"
#include "exif/zorExifTags.h"

namespace zor {

// ---- named base classes ----

// The name an entry of the main directories shows: the vocabulary's, or "Tag " and the tag.
std::string ExifMainEntryName(TzorExifTag ATag);
// The entry's plain value (its items as numbers or text) wrapped as "Unknown value (...)".
std::string ExifUnknownValueText(const TzorExifEntry& AEntry);

class TzorExifEntryEx : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  std::string GetName() const override { return ExifMainEntryName(Tag()); }
};

class TzorExifUndefinedEntryEx : public TzorExifUndefinedEntry {
 public:
  using inherited = TzorExifUndefinedEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntry::TzorExifUndefinedEntry;
  std::string GetName() const override { return ExifMainEntryName(Tag()); }
};

class TzorExifAsciiEntryEx : public TzorExifAsciiEntry {
 public:
  using inherited = TzorExifAsciiEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntry::TzorExifAsciiEntry;
  std::string GetName() const override { return ExifMainEntryName(Tag()); }
};

class TzorExifByteEntryEx : public TzorExifByteEntry {
 public:
  using inherited = TzorExifByteEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifByteEntry::TzorExifByteEntry;
  std::string GetName() const override { return ExifMainEntryName(Tag()); }
};

class TzorExifShortEntryEx : public TzorExifShortEntry {
 public:
  using inherited = TzorExifShortEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifShortEntry::TzorExifShortEntry;
  std::string GetName() const override { return ExifMainEntryName(Tag()); }
};

class TzorExifRationalEntryEx : public TzorExifRationalEntry {
 public:
  using inherited = TzorExifRationalEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntry::TzorExifRationalEntry;
  std::string GetName() const override { return ExifMainEntryName(Tag()); }
};

class TzorExifSRationalEntryEx : public TzorExifSRationalEntry {
 public:
  using inherited = TzorExifSRationalEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSRationalEntry::TzorExifSRationalEntry;
  std::string GetName() const override { return ExifMainEntryName(Tag()); }
};

class TzorExifDTEntryEx : public TzorExifDTEntry {
 public:
  using inherited = TzorExifDTEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifDTEntry::TzorExifDTEntry;
  std::string GetName() const override { return ExifMainEntryName(Tag()); }
};

class TzorExifOffsetEntryEx : public TzorExifOffsetEntry {
 public:
  using inherited = TzorExifOffsetEntry;
  static const TzorExifOffsetEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifOffsetEntry::TzorExifOffsetEntry;
  std::string GetName() const override { return ExifMainEntryName(Tag()); }
};

// APEX apertures shown as F-numbers: 4/1 gives F 4 (4/1).
class TzorExifApexRationalEntryEx : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
  std::string GetValue() const override;
};

// Entries whose code means a text of a value table; an unlisted code shows "Unknown value (...)".
// TCode enumerations have the unknown member first, then one member per table row.
template <class TBase, const TzorExifValueTable& ATable>
class TzorExifCodedEntry : public TBase {
  static_assert(!std::is_same_v<TBase, TzorExifEntry>, "coded entries derive from a named class");

 public:
  using TBase::TBase;
  std::string GetValue() const override {
    int64_t code = 0;
    if (this->Data().TryAsInteger(code))
      if (std::string text = ATable.Describe(code); !text.empty()) return text;
    return ExifUnknownValueText(*this);
  }

 protected:
  template <class TCode>
  TCode CodeMember() const {
    int64_t code = 0;
    return static_cast<TCode>(this->Data().TryAsInteger(code) ? ATable.RowOf(code) : 0);
  }
  template <class TCode>
  void SetCodeMember(TCode AMember, bool ALong = false) {
    if (AMember == 0) throw EzorExifException("Cannot set unknown value");
    const int64_t code = ATable.CodeOfRow(AMember);
    if (ALong)
      this->LongData().SetData(static_cast<TzorExifLong>(code));
    else
      this->ShortData().SetData(static_cast<TzorExifShort>(code));
  }
};

// Version entries accept four one-byte items only.
class TzorExifVersionEntryClass : public TzorExifEntryClass {
 public:
  using TzorExifEntryClass::TzorExifEntryClass;
  bool IsValid(TzorExifTag ATag, TzorExifType AType, TzorExifValueCount ACount, int64_t AStart,
               TzorStream& AStream, bool ASwapBytes) const override {
    return ATag == GetTag() && ItemSizeOfType(AType) == 1 && ACount == 4;
  }
};

// ---- directories and the reader ----

class TzorExifIFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;

  // After the entries, the directory's thumbnail: JPEG pointer pair, uncompressed strips, or a
  // JPEG that a camera points to with a LONG user comment.
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) override;
  // A JPEG pointer pair whose offset reaches beyond the loaded block, counted from the stream
  // position of the call.
  void PostLoadFromStream(int64_t AStart, TzorStream& AStream) override;
  const TzorExifEntryClassList* GetEntryClassList() const override { return GetExifEntryClassList(); }
  const TzorExifEntryClass* GetDefaultEntryClass() const override { return &TzorExifEntryEx::StaticClass(); }

 private:
  void LoadThumbnail(TzorStream& AStream, int64_t AStart);
  // The uncompressed RGB or YCbCr strip picture; false when the directory describes none.
  bool LoadStripThumbnail(TzorStream& AStream, int64_t AStart);
  void LoadPointerThumbnail(TzorStream& AStream, int64_t AStart);
  // AsInteger of a tag's entry; raises when the entry is missing or holds no integer.
  int64_t IntegerOf(TzorExifTag ATag);
};

class TzorExifGPSIFD : public TzorExifIFD {
 public:
  using inherited = TzorExifIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifIFD::TzorExifIFD;
  const TzorExifEntryClassList* GetEntryClassList() const override { return GetExifGPSEntryClassList(); }
  const TzorExifEntryClass* GetDefaultEntryClass() const override;
};

class TzorExifExifOffsetEntry;

// The reader of every EXIF carrier: main directories of class TzorExifIFD.
class TzorExifEx : public TzorExif {
 public:
  using inherited = TzorExif;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorExifEx(TzorMetaObject* AOwner) : TzorExif(&TzorExifIFD::StaticClass(), AOwner) {}

  // The first directory, created when there is none.
  TzorExifIFD* IFD0();
  // The first sub-directory of IFD0's EXIF pointer, pointer and directory created when missing.
  TzorExifIFD* IFD0ExifOffsetIFD0();
};

// ---- GPS entries ----

class TzorExifGPSEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  std::string GetName() const override;
};

class TzorExifGPSByteEntry : public TzorExifByteEntry {
 public:
  using inherited = TzorExifByteEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifByteEntry::TzorExifByteEntry;
  std::string GetName() const override;
};

// GPS tag 0: four numbers, 2 2 0 0 shown as 2.2.
class TzorExifGPSVersionIDEntry : public TzorExifGPSByteEntry {
 public:
  using inherited = TzorExifGPSByteEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifGPSByteEntry::TzorExifGPSByteEntry;
  std::string GetValue() const override;
};

// Fills the main and GPS entry-class registries in their fixed order.
void RegisterExifEntryClasses();

}  // namespace zor
