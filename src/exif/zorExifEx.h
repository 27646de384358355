// The entries of the main EXIF directories with their names and meanings: named base classes,
// one interpreted class per tag whose value needs explaining, the GPS entries, the directory
// classes that bind them (TzorExifIFD, TzorExifGPSIFD) and the reader every EXIF carrier uses.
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

// ---- tables of lines (OECF, spatial frequency response, CFA pattern, device settings) ----

// One cell of a table value.
class TzorExifEntryLineEntry : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;
  virtual void ReadItem(TzorStream& AStream, bool ASwapBytes) {}
  // The complete table cell, "<td ...>" to "</td>".
  virtual std::string GetCellHtml() const { return "<td>&nbsp;</td>"; }
};

// A text up to and including a zero byte (the zero is not kept).
class TzorExifEntryLineAnsiStringEntry : public TzorExifEntryLineEntry {
 public:
  using inherited = TzorExifEntryLineEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryLineEntry::TzorExifEntryLineEntry;
  void ReadItem(TzorStream& AStream, bool ASwapBytes) override;
  std::string GetCellHtml() const override;
  const std::string& Data() const { return FData; }

 protected:
  std::string FData;
};

// As the former; a second zero byte after the text is consumed as well.
class TzorExifEntryLineAnsiStringEntryEx : public TzorExifEntryLineAnsiStringEntry {
 public:
  using inherited = TzorExifEntryLineAnsiStringEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryLineAnsiStringEntry::TzorExifEntryLineAnsiStringEntry;
  void ReadItem(TzorStream& AStream, bool ASwapBytes) override;
};

// One colour filter of a CFA pattern.
class TzorExifEntryLineCFAEntry : public TzorExifEntryLineEntry {
 public:
  using inherited = TzorExifEntryLineEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryLineEntry::TzorExifEntryLineEntry;
  void ReadItem(TzorStream& AStream, bool ASwapBytes) override { FData = ReadU8(AStream); }
  std::string GetCellHtml() const override;

 private:
  uint8_t FData = 0;
};

class TzorExifEntryLineSRationalEntry : public TzorExifEntryLineEntry {
 public:
  using inherited = TzorExifEntryLineEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryLineEntry::TzorExifEntryLineEntry;
  void ReadItem(TzorStream& AStream, bool ASwapBytes) override;
  std::string GetCellHtml() const override;

 private:
  TzorExifSRational FData;
};

class TzorExifEntryLineShortEntry : public TzorExifEntryLineEntry {
 public:
  using inherited = TzorExifEntryLineEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryLineEntry::TzorExifEntryLineEntry;
  void ReadItem(TzorStream& AStream, bool ASwapBytes) override;
  std::string GetCellHtml() const override { return "<td>" + std::to_string(FData) + "</td>"; }

 private:
  uint16_t FData = 0;
};

// A row of cells.
class TzorExifEntryLine : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;
  TzorExifEntryLineEntry* Cells(int AIndex) const {
    return static_cast<TzorExifEntryLineEntry*>(GetItem(AIndex));
  }
};

// The rows of a table value.
class TzorExifEntryLines : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;
  TzorExifEntryLine* Lines(int AIndex) const { return static_cast<TzorExifEntryLine*>(GetItem(AIndex)); }
};

class TzorExifLinesEntry : public TzorExifUndefinedEntryEx {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntryEx::TzorExifUndefinedEntryEx;

  // A table larger than this many cells is read up to it.
  static constexpr int kMaxCells = 65536;

  void Clear() override;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  // The table is shown inside the value cell, not as rows.
  void FillHTMLChildRows(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                         const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override {}
  virtual void AdjustDimensions(uint16_t& AColumns, uint16_t& ARows) {}
  // Reads the cells from the stream positioned after the two dimensions.
  virtual void ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) {}
  TzorExifEntryLines* Lines() const { return FLines; }

 protected:
  // Appends a row of AColumns cells of class TCell; nullptr once the table holds kMaxCells cells.
  template <class TCell>
  TzorExifEntryLine* ReadRow(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes);
  template <class TCell>
  void ReadRows(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows);
  // Reads a row of names, dropped again when every name is empty.
  template <class TCell>
  void ReadNameRow(TzorStream& AStream, uint16_t AColumns);

  TzorExifEntryLines* FLines = nullptr;
  int FCellCount = 0;
};

// ---- interpreted entries, in the order of their registration ----

class TzorExifProcessingSoftwareEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

class TzorExifMakeEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

class TzorExifModelEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

class TzorExifSoftwareEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

class TzorExifDateTimeEntry : public TzorExifDTEntryEx {
 public:
  using inherited = TzorExifDTEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifDTEntryEx::TzorExifDTEntryEx;
};

class TzorExifArtistEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

class TzorExifExifOffsetEntry : public TzorExifOffsetEntryEx {
 public:
  using inherited = TzorExifOffsetEntryEx;
  static const TzorExifOffsetEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifOffsetEntryEx::TzorExifOffsetEntryEx;
};

// Versions stored as four digit characters: 0220 shows 2.20.
class TzorExifExifVersionEntry : public TzorExifUndefinedEntryEx {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntryEx::TzorExifUndefinedEntryEx;
  std::string GetValue() const override;
  // The version text ("2.20"), empty when the value is no version.
  std::string Version() const;
  // Stores "2.21" (or "10.00") as the four characters 0221; raises on other texts.
  void SetVersion(const std::string& AVersion);
};

class TzorExifFlashPixVersionEntry : public TzorExifExifVersionEntry {
 public:
  using inherited = TzorExifExifVersionEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifExifVersionEntry::TzorExifExifVersionEntry;
};

class TzorExifColorSpaceEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifColorSpaceValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifColorSpaceValues>::TzorExifCodedEntry;
  TzorExifColorSpace ColorSpace() const { return CodeMember<TzorExifColorSpace>(); }
  void SetColorSpace(TzorExifColorSpace AValue) { SetCodeMember(AValue); }
};

// Component configuration: 01 02 03 00 gives YCbCr.
class TzorExifComponentConfigurationEntry : public TzorExifUndefinedEntryEx {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntryEx::TzorExifUndefinedEntryEx;
  std::string GetValue() const override;
};

class TzorExifCompressedBitsPerPixelEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

enum TzorExifUserCommentCharacterCode : uint8_t {
  usccUnknown,
  usccUndefined,
  usccASCII,
  usccJIS,
  usccUnicode
};

// A comment behind an 8-byte character-code header.
class TzorExifUserCommentEntry : public TzorExifUndefinedEntryEx {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntryEx::TzorExifUndefinedEntryEx;
  std::string GetValue() const override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

  TzorExifUserCommentCharacterCode CharacterCode() const;
  // Rewrites the header, keeping the comment.
  void SetCharacterCode(TzorExifUserCommentCharacterCode ACode);
  std::string UserComment() const { return GetValue(); }
  // Stores the header of the current character code (ASCII when there is none) and the text.
  void SetUserComment(const std::string& AText);

 private:
  bool HasHeader() const;
};

class TzorExifDateTimeOriginalEntry : public TzorExifDTEntryEx {
 public:
  using inherited = TzorExifDTEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifDTEntryEx::TzorExifDTEntryEx;
};

class TzorExifDateTimeDigizedEntry : public TzorExifDTEntryEx {
 public:
  using inherited = TzorExifDTEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifDTEntryEx::TzorExifDTEntryEx;
};

class TzorExifExposureTimeEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

class TzorExifFNumberEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

class TzorExifExposureProgramEntry
    : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifExposureProgramValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifExposureProgramValues>::TzorExifCodedEntry;
  TzorExifExposureProgram ExposureProgram() const { return CodeMember<TzorExifExposureProgram>(); }
  void SetExposureProgram(TzorExifExposureProgram AValue) { SetCodeMember(AValue); }
};

class TzorExifISOSpeedRatingEntry : public TzorExifShortEntryEx {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifShortEntryEx::TzorExifShortEntryEx;
};

// Opto-electric conversion factors: 16-bit cells, or a row of names and signed rationals.
class TzorExifOECFEntry : public TzorExifLinesEntry {
 public:
  using inherited = TzorExifLinesEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLinesEntry::TzorExifLinesEntry;
  void ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) override;
};

class TzorExifShutterSpeedValueEntry : public TzorExifSRationalEntryEx {
 public:
  using inherited = TzorExifSRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSRationalEntryEx::TzorExifSRationalEntryEx;
};

class TzorExifApertureValueEntry : public TzorExifApexRationalEntryEx {
 public:
  using inherited = TzorExifApexRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifApexRationalEntryEx::TzorExifApexRationalEntryEx;
};

class TzorExifBrightnessValueEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

class TzorExifBrightnessValueEntryFE53 : public TzorExifBrightnessValueEntry {
 public:
  using inherited = TzorExifBrightnessValueEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifBrightnessValueEntry::TzorExifBrightnessValueEntry;
};

class TzorExifExposureBiasValueEntry : public TzorExifSRationalEntryEx {
 public:
  using inherited = TzorExifSRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSRationalEntryEx::TzorExifSRationalEntryEx;
};

class TzorExifMaxApertureValueEntry : public TzorExifApexRationalEntryEx {
 public:
  using inherited = TzorExifApexRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifApexRationalEntryEx::TzorExifApexRationalEntryEx;
};

class TzorExifSubjectDistanceEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

class TzorExifMeteringModeEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifMeteringModeValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifMeteringModeValues>::TzorExifCodedEntry;
  TzorExifMeteringMode MeteringMode() const { return CodeMember<TzorExifMeteringMode>(); }
  void SetMeteringMode(TzorExifMeteringMode AValue) { SetCodeMember(AValue); }
};

class TzorExifLightSourceEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifLightSourceValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifLightSourceValues>::TzorExifCodedEntry;
  TzorExifLightSource LightSource() const { return CodeMember<TzorExifLightSource>(); }
  void SetLightSource(TzorExifLightSource AValue) { SetCodeMember(AValue); }
};

// Flash: five parts from the bit fields, one per line of the value cell.
class TzorExifFlashEntry : public TzorExifShortEntryEx {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifShortEntryEx::TzorExifShortEntryEx;
  std::string GetValue() const override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
};

class TzorExifFocalLengthEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

class TzorExifSubjectAreaEntry : public TzorExifShortEntryEx {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifShortEntryEx::TzorExifShortEntryEx;
};

class TzorExifFlashEnergyEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

class TzorExifFlashEnergyEntry920B : public TzorExifFlashEnergyEntry {
 public:
  using inherited = TzorExifFlashEnergyEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifFlashEnergyEntry::TzorExifFlashEnergyEntry;
};

// Spatial frequency response: a row of names, then signed rationals.
class TzorExifSpatialFrequencyResponseEntry : public TzorExifLinesEntry {
 public:
  using inherited = TzorExifLinesEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLinesEntry::TzorExifLinesEntry;
  void ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) override;
};

class TzorExifExposureIndexEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

class TzorExifExposureIndexEntry9215 : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

class TzorExifSensingMethodEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifSensingMethodValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifSensingMethodValues>::TzorExifCodedEntry;
  TzorExifSensingMethod SensingMethod() const { return CodeMember<TzorExifSensingMethod>(); }
  void SetSensingMethod(TzorExifSensingMethod AValue) { SetCodeMember(AValue); }
};

class TzorExifSensingMethod9217Entry : public TzorExifSensingMethodEntry {
 public:
  using inherited = TzorExifSensingMethodEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSensingMethodEntry::TzorExifSensingMethodEntry;
};

class TzorExifFileSourceEntry : public TzorExifUndefinedEntryEx {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntryEx::TzorExifUndefinedEntryEx;
  std::string GetValue() const override;
};

class TzorExifSceneTypeEntry : public TzorExifCodedEntry<TzorExifUndefinedEntryEx, kExifSceneTypeValues> {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifUndefinedEntryEx, kExifSceneTypeValues>::TzorExifCodedEntry;
  TzorExifSceneType SceneType() const { return CodeMember<TzorExifSceneType>(); }
  void SetSceneType(TzorExifSceneType AValue) { SetCodeMember(AValue); }
};

// The colour filter array: rows of colour cells.
class TzorExifCFAPatternEntry : public TzorExifLinesEntry {
 public:
  using inherited = TzorExifLinesEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLinesEntry::TzorExifLinesEntry;
  // Dimensions stored as the characters "02" mean 2.
  void AdjustDimensions(uint16_t& AColumns, uint16_t& ARows) override;
  void ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) override;
};

class TzorExifCustomRenderedEntry
    : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifCustomRenderedValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifCustomRenderedValues>::TzorExifCodedEntry;
  TzorExifCustomRendered CustomRendered() const { return CodeMember<TzorExifCustomRendered>(); }
  void SetCustomRendered(TzorExifCustomRendered AValue) { SetCodeMember(AValue); }
};

class TzorExifExposureModeEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifExposureModeValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifExposureModeValues>::TzorExifCodedEntry;
  TzorExifExposureMode ExposureMode() const { return CodeMember<TzorExifExposureMode>(); }
  void SetExposureMode(TzorExifExposureMode AValue) { SetCodeMember(AValue); }
};

class TzorExifWhiteBalanceEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifWhiteBalanceValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifWhiteBalanceValues>::TzorExifCodedEntry;
  TzorExifWhiteBalance WhiteBalance() const { return CodeMember<TzorExifWhiteBalance>(); }
  void SetWhiteBalance(TzorExifWhiteBalance AValue) { SetCodeMember(AValue); }
};

class TzorExifWhiteBalanceFE4EEntry : public TzorExifWhiteBalanceEntry {
 public:
  using inherited = TzorExifWhiteBalanceEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifWhiteBalanceEntry::TzorExifWhiteBalanceEntry;
};

class TzorExifDigitalZoomRatioEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

class TzorExifFocalLengthIn35mmFilmEntry : public TzorExifShortEntryEx {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifShortEntryEx::TzorExifShortEntryEx;
};

class TzorExifSceneCaptureTypeEntry
    : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifSceneCaptureTypeValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifSceneCaptureTypeValues>::TzorExifCodedEntry;
  TzorExifSceneCaptureType SceneCaptureType() const { return CodeMember<TzorExifSceneCaptureType>(); }
  void SetSceneCaptureType(TzorExifSceneCaptureType AValue) { SetCodeMember(AValue); }
};

class TzorExifGainControlEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifGainControlValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifGainControlValues>::TzorExifCodedEntry;
  TzorExifGainControl GainControl() const { return CodeMember<TzorExifGainControl>(); }
  void SetGainControl(TzorExifGainControl AValue) { SetCodeMember(AValue); }
};

class TzorExifContrastEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifContrastValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifContrastValues>::TzorExifCodedEntry;
  TzorExifContrast Contrast() const { return CodeMember<TzorExifContrast>(); }
  void SetContrast(TzorExifContrast AValue) { SetCodeMember(AValue); }
};

class TzorExifContrastFE54Entry : public TzorExifContrastEntry {
 public:
  using inherited = TzorExifContrastEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifContrastEntry::TzorExifContrastEntry;
};

class TzorExifSaturationEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifSaturationValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifSaturationValues>::TzorExifCodedEntry;
  TzorExifSaturation Saturation() const { return CodeMember<TzorExifSaturation>(); }
  void SetSaturation(TzorExifSaturation AValue) { SetCodeMember(AValue); }
};

class TzorExifSaturationFE55Entry : public TzorExifSaturationEntry {
 public:
  using inherited = TzorExifSaturationEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSaturationEntry::TzorExifSaturationEntry;
};

class TzorExifSharpnessEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifSharpnessValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifSharpnessValues>::TzorExifCodedEntry;
  TzorExifSharpness Sharpness() const { return CodeMember<TzorExifSharpness>(); }
  void SetSharpness(TzorExifSharpness AValue) { SetCodeMember(AValue); }
};

class TzorExifSharpnessFE56Entry : public TzorExifSharpnessEntry {
 public:
  using inherited = TzorExifSharpnessEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSharpnessEntry::TzorExifSharpnessEntry;
};

// Device settings: rows of texts; empty texts are left out.
class TzorExifDeviceSettingDescriptionEntry : public TzorExifLinesEntry {
 public:
  using inherited = TzorExifLinesEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLinesEntry::TzorExifLinesEntry;
  void ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) override;
};

class TzorExifSubjectDistanceRangeEntry
    : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifSubjectDistanceRangeValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifSubjectDistanceRangeValues>::TzorExifCodedEntry;
  TzorExifSubjectDistanceRange SubjectDistanceRange() const {
    return CodeMember<TzorExifSubjectDistanceRange>();
  }
  void SetSubjectDistanceRange(TzorExifSubjectDistanceRange AValue) { SetCodeMember(AValue); }
};

class TzorExifImageUniqueIDEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

class TzorExifSubfileTypeNewEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifSubfileTypeNewValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifSubfileTypeNewValues>::TzorExifCodedEntry;
  TzorExifSubfileTypeNew SubfileTypeNew() const { return CodeMember<TzorExifSubfileTypeNew>(); }
  void SetSubfileTypeNew(TzorExifSubfileTypeNew AValue) { SetCodeMember(AValue, true); }
};

class TzorExifSubfileTypeOldEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifSubfileTypeOldValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifSubfileTypeOldValues>::TzorExifCodedEntry;
  TzorExifSubfileTypeOld SubfileTypeOld() const { return CodeMember<TzorExifSubfileTypeOld>(); }
  void SetSubfileTypeOld(TzorExifSubfileTypeOld AValue) { SetCodeMember(AValue); }
};

class TzorExifCompressionEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifCompressionValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifCompressionValues>::TzorExifCodedEntry;
  TzorExifCompression Compression() const { return CodeMember<TzorExifCompression>(); }
  void SetCompression(TzorExifCompression AValue) { SetCodeMember(AValue); }
};

class TzorExifPhotometricInterpretationEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifPhotometricInterpretationValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifPhotometricInterpretationValues>::TzorExifCodedEntry;
  TzorExifPhotometricInterpretation PhotometricInterpretation() const {
    return CodeMember<TzorExifPhotometricInterpretation>();
  }
  void SetPhotometricInterpretation(TzorExifPhotometricInterpretation AValue) { SetCodeMember(AValue); }
};

class TzorExifThresholdingEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifThresholdingValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifThresholdingValues>::TzorExifCodedEntry;
  TzorExifThresholding Thresholding() const { return CodeMember<TzorExifThresholding>(); }
  void SetThresholding(TzorExifThresholding AValue) { SetCodeMember(AValue); }
};

class TzorExifFillOrderEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifFillOrderValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifFillOrderValues>::TzorExifCodedEntry;
  TzorExifFillOrder FillOrder() const { return CodeMember<TzorExifFillOrder>(); }
  void SetFillOrder(TzorExifFillOrder AValue) { SetCodeMember(AValue); }
};

class TzorExifPlanarConfigurationEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifPlanarConfigurationValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifPlanarConfigurationValues>::TzorExifCodedEntry;
  TzorExifPlanarConfiguration PlanarConfiguration() const {
    return CodeMember<TzorExifPlanarConfiguration>();
  }
  void SetPlanarConfiguration(TzorExifPlanarConfiguration AValue) { SetCodeMember(AValue); }
};

class TzorExifOrientationEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifOrientationValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifOrientationValues>::TzorExifCodedEntry;
  TzorExifOrientation Orientation() const { return CodeMember<TzorExifOrientation>(); }
  void SetOrientation(TzorExifOrientation AValue) { SetCodeMember(AValue); }
};

class TzorExifGrayResponseUnitEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifGrayResponseUnitValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifGrayResponseUnitValues>::TzorExifCodedEntry;
  TzorExifGrayResponseUnit GrayResponseUnit() const { return CodeMember<TzorExifGrayResponseUnit>(); }
  void SetGrayResponseUnit(TzorExifGrayResponseUnit AValue) { SetCodeMember(AValue); }
};

class TzorExifResolutionUnitEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifResolutionUnitValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifResolutionUnitValues>::TzorExifCodedEntry;
  TzorExifResolutionUnit ResolutionUnit() const { return CodeMember<TzorExifResolutionUnit>(); }
  void SetResolutionUnit(TzorExifResolutionUnit AValue) { SetCodeMember(AValue); }
};

class TzorExifPredictorEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifPredictorValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifPredictorValues>::TzorExifCodedEntry;
  TzorExifPredictor Predictor() const { return CodeMember<TzorExifPredictor>(); }
  void SetPredictor(TzorExifPredictor AValue) { SetCodeMember(AValue); }
};

class TzorExifCleanFaxDataEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifCleanFaxDataValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifCleanFaxDataValues>::TzorExifCodedEntry;
  TzorExifCleanFaxData CleanFaxData() const { return CodeMember<TzorExifCleanFaxData>(); }
  void SetCleanFaxData(TzorExifCleanFaxData AValue) { SetCodeMember(AValue); }
};

class TzorExifInkSetEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifInkSetValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifInkSetValues>::TzorExifCodedEntry;
  TzorExifInkSet InkSet() const { return CodeMember<TzorExifInkSet>(); }
  void SetInkSet(TzorExifInkSet AValue) { SetCodeMember(AValue); }
};

// Sample format: one text per item, joined with ", ".
class TzorExifSampleFormatEntry : public TzorExifEntryEx {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryEx::TzorExifEntryEx;
  std::string GetValue() const override;
  int64_t SampleFormatCount() const { return Data().ItemCount(); }
  void SetSampleFormatCount(int64_t ACount) { Data().SetItemCount(ACount); }
};

class TzorExifIndexedEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifIndexedValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifIndexedValues>::TzorExifCodedEntry;
  TzorExifIndexed Indexed() const { return CodeMember<TzorExifIndexed>(); }
  void SetIndexed(TzorExifIndexed AValue) { SetCodeMember(AValue); }
};

class TzorExifOPIProxyEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifOPIProxyValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifOPIProxyValues>::TzorExifCodedEntry;
  TzorExifOPIProxy OPIProxy() const { return CodeMember<TzorExifOPIProxy>(); }
  void SetOPIProxy(TzorExifOPIProxy AValue) { SetCodeMember(AValue); }
};

class TzorExifProfileTypeEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifProfileTypeValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifProfileTypeValues>::TzorExifCodedEntry;
  TzorExifProfileType ProfileType() const { return CodeMember<TzorExifProfileType>(); }
  void SetProfileType(TzorExifProfileType AValue) { SetCodeMember(AValue); }
};

class TzorExifFaxProfileEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifFaxProfileValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifFaxProfileValues>::TzorExifCodedEntry;
  TzorExifFaxProfile FaxProfile() const { return CodeMember<TzorExifFaxProfile>(); }
  void SetFaxProfile(TzorExifFaxProfile AValue) { SetCodeMember(AValue); }
};

class TzorExifJpegProcEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifJpegProcValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifJpegProcValues>::TzorExifCodedEntry;
  TzorExifJpegProc JpegProc() const { return CodeMember<TzorExifJpegProc>(); }
  void SetJpegProc(TzorExifJpegProc AValue) { SetCodeMember(AValue); }
};

class TzorExifYCbCrPositioningEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifYCbCrPositioningValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifYCbCrPositioningValues>::TzorExifCodedEntry;
  TzorExifYCbCrPositioning YCbCrPositioning() const { return CodeMember<TzorExifYCbCrPositioning>(); }
  void SetYCbCrPositioning(TzorExifYCbCrPositioning AValue) { SetCodeMember(AValue); }
};

class TzorExifCalibrationIlluminant1Entry : public TzorExifLightSourceEntry {
 public:
  using inherited = TzorExifLightSourceEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLightSourceEntry::TzorExifLightSourceEntry;
};

class TzorExifCalibrationIlluminant2Entry : public TzorExifLightSourceEntry {
 public:
  using inherited = TzorExifLightSourceEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLightSourceEntry::TzorExifLightSourceEntry;
};

class TzorExifFocalPlaneResolutionUnitEntry : public TzorExifResolutionUnitEntry {
 public:
  using inherited = TzorExifResolutionUnitEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifResolutionUnitEntry::TzorExifResolutionUnitEntry;
};

class TzorExifFocalPlaneResolutionUnit9210Entry : public TzorExifResolutionUnitEntry {
 public:
  using inherited = TzorExifResolutionUnitEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifResolutionUnitEntry::TzorExifResolutionUnitEntry;
};

class TzorExifPixelFormatEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifPixelFormatValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifPixelFormatValues>::TzorExifCodedEntry;
  TzorExifPixelFormat PixelFormat() const { return CodeMember<TzorExifPixelFormat>(); }
  void SetPixelFormat(TzorExifPixelFormat AValue) { SetCodeMember(AValue); }
};

class TzorExifTransformationEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifTransformationValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifTransformationValues>::TzorExifCodedEntry;
  TzorExifOrientation Transformation() const { return CodeMember<TzorExifOrientation>(); }
  void SetTransformation(TzorExifOrientation AValue) { SetCodeMember(AValue); }
};

class TzorExifUncompressedEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifUncompressedValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifUncompressedValues>::TzorExifCodedEntry;
  TzorExifUncompressed Uncompressed() const { return CodeMember<TzorExifUncompressed>(); }
  void SetUncompressed(TzorExifUncompressed AValue) { SetCodeMember(AValue); }
};

class TzorExifImageDataDiscardEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifDataDiscardValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifDataDiscardValues>::TzorExifCodedEntry;
  TzorExifDataDiscard DataDiscard() const { return CodeMember<TzorExifDataDiscard>(); }
  void SetDataDiscard(TzorExifDataDiscard AValue) { SetCodeMember(AValue); }
};

class TzorExifAlphaDataDiscardEntry : public TzorExifImageDataDiscardEntry {
 public:
  using inherited = TzorExifImageDataDiscardEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifImageDataDiscardEntry::TzorExifImageDataDiscardEntry;
};

class TzorExifCFALayoutEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifCFALayoutValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifCFALayoutValues>::TzorExifCodedEntry;
  TzorExifCFALayout CFALayout() const { return CodeMember<TzorExifCFALayout>(); }
  void SetCFALayout(TzorExifCFALayout AValue) { SetCodeMember(AValue); }
};

class TzorExifMakerNoteSafetyEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifMakerNoteSafetyValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifMakerNoteSafetyValues>::TzorExifCodedEntry;
  TzorExifMakerNoteSafety MakerNoteSafety() const { return CodeMember<TzorExifMakerNoteSafety>(); }
  void SetMakerNoteSafety(TzorExifMakerNoteSafety AValue) { SetCodeMember(AValue); }
};

class TzorExifProfileEmbedPolicyEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifProfileEmbedPolicyValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifProfileEmbedPolicyValues>::TzorExifCodedEntry;
  TzorExifProfileEmbedPolicy ProfileEmbedPolicy() const { return CodeMember<TzorExifProfileEmbedPolicy>(); }
  void SetProfileEmbedPolicy(TzorExifProfileEmbedPolicy AValue) { SetCodeMember(AValue); }
};

class TzorExifPreviewColorSpaceEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifPreviewColorSpaceValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifPreviewColorSpaceValues>::TzorExifCodedEntry;
  TzorExifPreviewColorSpace PreviewColorSpace() const { return CodeMember<TzorExifPreviewColorSpace>(); }
  void SetPreviewColorSpace(TzorExifPreviewColorSpace AValue) { SetCodeMember(AValue); }
};

class TzorExifInteroperabilityVersion : public TzorExifExifVersionEntry {
 public:
  using inherited = TzorExifExifVersionEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifExifVersionEntry::TzorExifExifVersionEntry;
};

class TzorExifGPSInfoEntry : public TzorExifOffsetEntryEx {
 public:
  using inherited = TzorExifOffsetEntryEx;
  static const TzorExifOffsetEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifOffsetEntryEx::TzorExifOffsetEntryEx;
};

class TzorExifInteroperabilityIFDPointerOffsetEntry : public TzorExifOffsetEntryEx {
 public:
  using inherited = TzorExifOffsetEntryEx;
  static const TzorExifOffsetEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifOffsetEntryEx::TzorExifOffsetEntryEx;
};

// XPTitle to XPSubject accept any type and count.
class TzorExifXPEntryClass : public TzorExifTagClass<0x9C9B> {
 public:
  using TzorExifTagClass::TzorExifTagClass;
  bool IsValid(TzorExifTag ATag, TzorExifType AType, TzorExifValueCount ACount, int64_t AStart,
               TzorStream& AStream, bool ASwapBytes) const override {
    return ATag >= 0x9C9B && ATag <= 0x9C9F;
  }
  bool IsTagBound() const override { return false; }
};

// The texts Windows writes: UTF-16, low byte first.
class TzorExifXPEntry : public TzorExifByteEntryEx {
 public:
  using inherited = TzorExifByteEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifByteEntryEx::TzorExifByteEntryEx;
  std::string GetValue() const override;
};

// Fills the main and GPS entry-class registries in their fixed order.
void RegisterExifEntryClasses();

// ---- template members ----

template <class TCell>
TzorExifEntryLine* TzorExifLinesEntry::ReadRow(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes) {
  if (FCellCount >= kMaxCells) return nullptr;
  auto* line = New<TzorExifEntryLine>(FLines);
  for (int c = 0; c < AColumns && FCellCount < kMaxCells; ++c, ++FCellCount)
    New<TCell>(line)->ReadItem(AStream, ASwapBytes);
  return line;
}

template <class TCell>
void TzorExifLinesEntry::ReadRows(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) {
  for (int r = 0; r < ARows; ++r)
    if (!ReadRow<TCell>(AStream, AColumns, ASwapBytes)) return;
}

template <class TCell>
void TzorExifLinesEntry::ReadNameRow(TzorStream& AStream, uint16_t AColumns) {
  TzorExifEntryLine* line = ReadRow<TCell>(AStream, AColumns, false);
  if (!line) return;
  for (int c = 0; c < line->ItemCount(); ++c)
    if (!static_cast<TzorExifEntryLineAnsiStringEntry*>(line->GetItem(c))->Data().empty()) return;
  line->Free();
}

}  // namespace zor
