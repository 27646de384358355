// Maker notes described as data. A vendor is one constexpr TzorMakerNoteVendor: how its maker note
// is recognised (a signature at its start, or the camera's make in IFD0 where the maker note has no
// header), where its directory stands, which byte order and offset base it uses, and its
// vocabulary: tag names, the texts of coded values, and the named fields of tags that hold arrays
// of numbers. One generic maker-note entry, directory and tag entry read every vendor so described.
//
// Adding a vendor: a file zorMakerNote<Vendor>.cpp with its description and a function giving its
// class (MakerNoteVendorClass(kVendor)), one row in the vendor list of zorMakerNoteClasses.cpp, one
// line in CMake. Described vendors are tried after every vendor class of its own, before the base
// class that shows any maker note as bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "exif/zorExifTags.h"
#include "makernote/zorExifMakerNote.h"

namespace zor {

enum class TzorMakerNoteOffsetBase {
  TiffHeader,  // offsets count from the header of the EXIF block the maker note stands in
  MakerNote,   // offsets count from the maker note's first byte
};

// One number of a tag that holds an array: its index, its name and the texts of its codes.
struct TzorMakerNoteField {
  int Index;
  const char* Name;
  const TzorExifValueTable* Values = nullptr;
};

// A vendor tag: its number and name (the first two columns of every code table), the texts of its
// codes, and the fields of its array.
struct TzorMakerNoteTag {
  TzorExifTag Code;
  const char* Name;
  const TzorExifValueTable* Values = nullptr;
  std::span<const TzorMakerNoteField> Fields = {};
};

struct TzorMakerNoteVendor {
  const char* ClassName;
  std::span<const std::string_view> Signatures = {};  // the maker note starts with one of these
  std::span<const std::string_view> Makes = {};       // or IFD0's Make starts with one of these
  TzorMakerNoteByteOrder ByteOrder = mboCarrier;
  int64_t DirectoryStart = 0;  // from the maker note's first byte
  TzorMakerNoteOffsetBase OffsetBase = TzorMakerNoteOffsetBase::TiffHeader;
  std::span<const TzorMakerNoteTag> Tags = {};  // ascending by tag
};

class TzorMakerNoteVendorClass;

// The maker note of a described vendor; its class is the vendor's.
class TzorExifMakerNoteVendorEntry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override;
  explicit TzorExifMakerNoteVendorEntry(TzorMetaObject* AOwner,
                                        const TzorMakerNoteVendorClass* AClass = nullptr);

  // The description, or nullptr for an entry made without a vendor.
  const TzorMakerNoteVendor* Vendor() const;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;

 private:
  const TzorMakerNoteVendorClass* FClass;
};

// The class of one described vendor's maker notes.
class TzorMakerNoteVendorClass final : public TzorExifMakerNoteEntryClass {
 public:
  explicit TzorMakerNoteVendorClass(const TzorMakerNoteVendor& AVendor);
  const TzorMakerNoteVendor& Vendor() const { return FVendor; }

  TzorMetaObject* Create(TzorMetaObject* AOwner) const override;
  const TzorMetaObjectClass* FillHTMLValueClass() const override;
  const TzorMetaObjectClass* GetValueClass() const override;
  int GetSignatureCount() const override { return static_cast<int>(FVendor.Signatures.size()); }
  std::string GetSignature(int AIndex) const override;
  // A vendor known by its make alone is chosen where the directory shows the make.
  bool IsValid(TzorExifTag ATag, TzorExifType AType, TzorExifValueCount ACount, int64_t AStart,
               TzorStream& AStream, bool ASwapBytes) const override;
  bool IsValidIn(const TzorExifCustomIFD& ADirectory, TzorExifTag ATag, TzorExifType AType,
                 TzorExifValueCount ACount, int64_t AStart, TzorStream& AStream,
                 bool ASwapBytes) const override;

 private:
  const TzorMakerNoteVendor& FVendor;
};

// The class of a vendor's maker notes, made once per description.
template <const TzorMakerNoteVendor& AVendor>
const TzorExifMakerNoteEntryClass& MakerNoteVendorClass() {
  static const TzorMakerNoteVendorClass vendorClass(AVendor);
  return vendorClass;
}

// The make in IFD0 of the EXIF block ADirectory belongs to, without trailing zeros and spaces.
std::string MakeOfDirectory(const TzorExifCustomIFD& ADirectory);

// The directory of a described vendor: every entry is named and described from the vendor's tags.
class TzorMakerNoteVendorIFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  const TzorExifEntryClass* GetDefaultEntryClass() const override;
};

class TzorMakerNoteVendorTagEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  std::string GetName() const override;
  // A code's text, or the array's fields by name, where the vendor describes them.
  std::string GetValue() const override;

 private:
  const TzorMakerNoteTag* VendorTag() const;
};

}  // namespace zor
