/*
 * Reads the maker notes of vendors described as constexpr data through one generic chain. A
 * vendor's class decides whether a maker note is its own: by signature through the base class
 * check, or, for a note without a header, by the make in IFD0 of the enclosing EXIF block. Create
 * makes a TzorExifMakerNoteVendorEntry that keeps that class. Loading the entry reads the vendor's
 * directory as a TzorMakerNoteVendorIFD, whose entries default to TzorMakerNoteVendorTagEntry.
 * Each tag entry finds its vendor by walking up its owners to the maker note, then names and
 * describes itself from the vendor's ascending tag table.
 */
#include "makernote/zorMakerNoteVendor.h"

#include <algorithm>

#include "meta/zorCodeTable.h"

namespace zor {

namespace {

// The described maker note an entry of a vendor directory belongs to.
const TzorMakerNoteVendor* VendorAbove(const TzorMetaObject* ANode) {
  // The node itself is checked first, then each owner upward; the nearest maker-note vendor entry
  // supplies the description, however deep the tag entry sits. Without such an ancestor the result
  // is nullptr.
  for (const TzorMetaObject* node = ANode; node; node = node->Owner())
    if (auto* note = dynamic_cast<const TzorExifMakerNoteVendorEntry*>(node)) return note->Vendor();
  return nullptr;
}

// Only trailing NUL and space bytes go; leading ones stay. "ABC\0\0 " becomes "ABC", and a text of
// only NULs becomes empty.
std::string TrimmedText(std::string AText) {
  while (!AText.empty() && (AText.back() == '\0' || AText.back() == ' ')) AText.pop_back();
  return AText;
}

}  // namespace

std::string MakeOfDirectory(const TzorExifCustomIFD& ADirectory) {
  // The nearest TzorExif owner decides; the search does not go past it, even when its IFD0 has no
  // Make entry (tag 0x010F).
  for (const TzorMetaObject* node = &ADirectory; node; node = node->Owner()) {
    auto* exif = dynamic_cast<const TzorExif*>(node);
    if (!exif) continue;
    if (exif->IFDCount() == 0) return {};
    TzorExifEntry* make = exif->IFDs(0)->FindEntry(0x010F, false);
    return make ? TrimmedText(make->Data().GetAsString()) : std::string();
  }
  return {};
}

// ---- the vendor's class ----

TzorMakerNoteVendorClass::TzorMakerNoteVendorClass(const TzorMakerNoteVendor& AVendor)
    : TzorExifMakerNoteEntryClass(AVendor.ClassName, &TzorExifMakerNoteVendorEntry::StaticClass()),
      FVendor(AVendor) {}

// Passing this class lets the entry's ClassRef and Vendor report the described vendor instead of
// the generic entry class.
TzorMetaObject* TzorMakerNoteVendorClass::Create(TzorMetaObject* AOwner) const {
  return TzorMetaObject::New<TzorExifMakerNoteVendorEntry>(AOwner, this);
}

// This and GetValueClass delegate to the generic entry's class, so every described vendor renders
// its value the same way.
const TzorMetaObjectClass* TzorMakerNoteVendorClass::FillHTMLValueClass() const {
  return TzorExifMakerNoteVendorEntry::StaticClass().FillHTMLValueClass();
}

const TzorMetaObjectClass* TzorMakerNoteVendorClass::GetValueClass() const {
  return TzorExifMakerNoteVendorEntry::StaticClass().GetValueClass();
}

std::string TzorMakerNoteVendorClass::GetSignature(int AIndex) const {
  // An out-of-range index gives the empty text instead of reading outside the span.
  if (AIndex < 0 || AIndex >= GetSignatureCount()) return {};
  return std::string(FVendor.Signatures[static_cast<size_t>(AIndex)]);
}

bool TzorMakerNoteVendorClass::IsValid(TzorExifTag ATag, TzorExifType AType, TzorExifValueCount ACount,
                                       int64_t AStart, TzorStream& AStream, bool ASwapBytes) const {
  // A vendor known only by its make has no signatures, so the check without a directory declines
  // it; IsValidIn accepts it where the make can be read.
  if (FVendor.Signatures.empty()) return false;
  return TzorExifMakerNoteEntryClass::IsValid(ATag, AType, ACount, AStart, AStream, ASwapBytes);
}

bool TzorMakerNoteVendorClass::IsValidIn(const TzorExifCustomIFD& ADirectory, TzorExifTag ATag,
                                         TzorExifType AType, TzorExifValueCount ACount, int64_t AStart,
                                         TzorStream& AStream, bool ASwapBytes) const {
  // With signatures the directory is not needed and matching falls back to the signature check.
  if (!FVendor.Signatures.empty()) return IsValid(ATag, AType, ACount, AStart, AStream, ASwapBytes);
  // A directory needs more bytes than stand inside the entry.
  if (ATag != GetTag() || uint64_t{ACount} * static_cast<uint64_t>(ItemSizeOfType(AType)) < 5) return false;
  // Matching is by prefix: a Makes row "ABC" accepts the make "ABC Ltd".
  const std::string make = MakeOfDirectory(ADirectory);
  return std::any_of(FVendor.Makes.begin(), FVendor.Makes.end(),
                     [&](std::string_view AMake) { return make.starts_with(AMake); });
}

// ---- the maker note ----

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteVendorEntry::StaticClass() {
  // The class of entries made without a vendor; ClassRef falls back to it when FClass is null.
  static const TzorExifClassRef<TzorExifMakerNoteVendorEntry, TzorExifMakerNoteEntryClass> ref(
      "TzorExifMakerNoteVendorEntry");
  return ref;
}

TzorExifMakerNoteVendorEntry::TzorExifMakerNoteVendorEntry(TzorMetaObject* AOwner,
                                                           const TzorMakerNoteVendorClass* AClass)
    : TzorExifMakerNoteEntryEx(AOwner), FClass(AClass) {}

const TzorMetaObjectClass& TzorExifMakerNoteVendorEntry::ClassRef() const {
  return FClass ? static_cast<const TzorMetaObjectClass&>(*FClass) : StaticClass();
}

const TzorMakerNoteVendor* TzorExifMakerNoteVendorEntry::Vendor() const {
  return FClass ? &FClass->Vendor() : nullptr;
}

void TzorExifMakerNoteVendorEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                  TzorStream& AStream, TzorExifValueCount ACount) {
  // The generic load runs first; FMakerNoteStart, read below, is taken after it.
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  const TzorMakerNoteVendor* vendor = Vendor();
  if (!vendor) return;
  const int64_t directory = FMakerNoteStart + vendor->DirectoryStart;
  // A maker note at 1000 with DirectoryStart 8 has its directory at 1008; a MakerNote base is
  // 1000, so base - directory passes -8, while a TiffHeader base uses AStart.
  const int64_t base = vendor->OffsetBase == TzorMakerNoteOffsetBase::TiffHeader ? AStart : FMakerNoteStart;
  const TzorMakerNoteLayout layout{
      .ByteOrder = vendor->ByteOrder, .SingleDirectory = true, .OnlyIFD0 = false, .RecordOffset = true};
  // The reader starts from the stream's position, so it is set to the directory first.
  AStream.SetPosition(directory);
  LoadReader(layout, &TzorMakerNoteVendorIFD::StaticClass(), AStream, base - directory);
}

// ---- the directory and its entries ----

const TzorExifCustomIFDClass& TzorMakerNoteVendorIFD::StaticClass() {
  static const TzorClassRef<TzorMakerNoteVendorIFD, TzorExifCustomIFDClass> ref("TzorMakerNoteVendorIFD");
  return ref;
}

// Every entry of the directory is made as a vendor tag entry, whatever its tag.
const TzorExifEntryClass* TzorMakerNoteVendorIFD::GetDefaultEntryClass() const {
  return &TzorMakerNoteVendorTagEntry::StaticClass();
}

const TzorExifEntryClass& TzorMakerNoteVendorTagEntry::StaticClass() {
  static const TzorExifClassRef<TzorMakerNoteVendorTagEntry, TzorExifEntryClass> ref(
      "TzorMakerNoteVendorTagEntry");
  return ref;
}

const TzorMakerNoteTag* TzorMakerNoteVendorTagEntry::VendorTag() const {
  const TzorMakerNoteVendor* vendor = VendorAbove(this);
  // FindCodeRow searches by halves, so the vendor's Tags must ascend by tag; a tag without a row
  // gives nullptr.
  return vendor ? FindCodeRow(vendor->Tags, Tag()) : nullptr;
}

std::string TzorMakerNoteVendorTagEntry::GetName() const {
  const TzorMakerNoteTag* tag = VendorTag();
  return ExifNameOrDefault(tag ? tag->Name : "", Tag());
}

std::string TzorMakerNoteVendorTagEntry::GetValue() const {
  const TzorMakerNoteTag* tag = VendorTag();
  // Tags the vendor does not list show the generic value.
  if (!tag) return TzorExifEntry::GetValue();
  const TzorExifData& data = Data();
  // A single coded item shows its text; a non-integer item or a code without text falls through to
  // the fields.
  if (tag->Values && data.ItemCount() == 1) {
    int64_t code = 0;
    if (data.TryAsInteger(code))
      if (std::string text = tag->Values->Describe(code); !text.empty()) return text;
  }
  // Texts and empty data keep the generic value even where fields are listed.
  if (tag->Fields.empty() || data.ItemCount() == 0 || Type_() == etyAscii) return TzorExifEntry::GetValue();
  std::string text;
  for (const TzorMakerNoteField& field : tag->Fields) {
    // Fields past the data's item count are skipped, so a short array shows only what it holds.
    if (field.Index >= data.ItemCount()) continue;
    const int64_t value = data.ItemInteger(field.Index);
    std::string described = field.Values ? field.Values->Describe(value) : std::string();
    if (!text.empty()) text += "; ";
    text += field.Name;
    text += ": ";
    // Fields {0,"Mode",table} and {2,"Level"} over [1,5,7], with the table describing 1 as "Auto",
    // give "Mode: Auto; Level: 7".
    text += described.empty() ? std::to_string(value) : described;
  }
  // When every field was skipped the generic value shows.
  return text.empty() ? TzorExifEntry::GetValue() : text;
}

}  // namespace zor
