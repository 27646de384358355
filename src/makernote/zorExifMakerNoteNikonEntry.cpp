/*
 * Registers two Nikon maker note kinds and their directories. The first reads a little-endian
 * TzorNikon1IFD, whose entries take their names from a small tag table that the static_assert
 * keeps in ascending order. The second skips three bytes and reads a TzorNikon2IFD. That
 * directory's entry classes come from its own registry, and its tag 0x0011 has a pointer class
 * leading to a TzorExifIFD.
 */
#include "makernote/zorExifMakerNoteNikonEntry.h"

#include <iterator>

namespace zor {

namespace {

// clang-format off
constexpr TzorExifTagName kNikon1TagNames[] = {
    {0x0003, "Quality"},
    {0x0004, "ColorMode"},
    {0x0005, "ImageAdjustment"},
    {0x0006, "CCDSensitivity"},
    {0x0007, "WhiteBalance"},
    {0x0008, "Focus"},
    {0x000A, "DigitalZoom"},
    {0x000B, "Converter"},
};
// clang-format on
static_assert(IsAscendingByCode(kNikon1TagNames));

constexpr TzorMakerNoteLayout kNikon1Layout{mboLittle, true, false, true};
constexpr TzorMakerNoteLayout kNikon2Layout{mboTiffHeader, false, false, true};

}  // namespace

std::string GetNikon1TagName(TzorExifTag ATag) {
  // GetName passes the result, found or not, to ExifNameOrDefault together with the tag.
  return FindExifTagName(kNikon1TagNames, ATag);
}

const TzorExifEntryClass& TzorNikon1Entry::StaticClass() {
  static const TzorExifClassRef<TzorNikon1Entry, TzorExifEntryClass> ref("TzorNikon1Entry");
  return ref;
}

std::string TzorNikon1Entry::GetName() const {
  return ExifNameOrDefault(GetNikon1TagName(Tag()), Tag());
}

const TzorExifCustomIFDClass& TzorNikon1IFD::StaticClass() {
  static const TzorClassRef<TzorNikon1IFD, TzorExifCustomIFDClass> ref("TzorNikon1IFD");
  return ref;
}

const TzorExifOffsetEntryClass& TzorNikon2ThumbnailIFDOffset::StaticClass() {
  // Binds tag 0x0011 to a pointer class whose target is read as a TzorExifIFD.
  static const TzorExifClassRef<TzorNikon2ThumbnailIFDOffset, TzorExifPointerClass<0x0011, TzorExifIFD>> ref(
      "TzorNikon2ThumbnailIFDOffset");
  return ref;
}

const TzorExifCustomIFDClass& TzorNikon2IFD::StaticClass() {
  static const TzorClassRef<TzorNikon2IFD, TzorExifCustomIFDClass> ref("TzorNikon2IFD");
  return ref;
}

TzorMakerNoteEntryRegistry& TzorNikon2IFD::Registry() {
  static TzorMakerNoteEntryRegistry registry;
  return registry;
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteNikon1Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteNikon1Entry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "Nikon\0\1\0">>
      ref("TzorExifMakerNoteNikon1Entry");
  return ref;
}

void TzorExifMakerNoteNikon1Entry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                  TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // As in the CREST reader, the base passed is AStart minus the current position.
  LoadReader(kNikon1Layout, &TzorNikon1IFD::StaticClass(), AStream, AStart - AStream.Position());
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteNikon2Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteNikon2Entry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "Nikon\0\2">>
      ref("TzorExifMakerNoteNikon2Entry");
  return ref;
}

void TzorExifMakerNoteNikon2Entry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                  TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // Skips three bytes from where the base load left AStream, then reads with base 0 and the last
  // argument set to true.
  AStream.Seek(3, TzorSeekOrigin::soCurrent);
  LoadReader(kNikon2Layout, &TzorNikon2IFD::StaticClass(), AStream, 0, true);
}

}  // namespace zor
