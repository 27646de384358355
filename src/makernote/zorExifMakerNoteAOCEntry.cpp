/*
 * Reads AOC maker notes as one directory whose offsets count from AStart, plus a JPEG preview. The
 * preview comes from the 0x2000 entry's value, from the 0x0004 offset with the 0x0003 length, or
 * from a search for FF D8 FF in the raw bytes. When the 0x0004 offset misses a picture that the
 * search finds, the directory is read again with its offset base moved onto it.
 */
#include "makernote/zorExifMakerNoteAOCEntry.h"

#include "meta/zorMetaHtml.h"

namespace zor {

namespace {

constexpr TzorMakerNoteLayout kAOCLayout{mboMarkOrGuess, true, false, true};

bool IntegerOf(TzorExifEntry* AEntry, int64_t& AValue) {
  return AEntry && AEntry->Data().TryAsInteger(AValue);
}

}  // namespace

const TzorExifEntryClass& TzorAOC2000Entry::StaticClass() {
  static const TzorExifClassRef<TzorAOC2000Entry, TzorExifTagClass<0x2000>> ref("TzorAOC2000Entry");
  return ref;
}

void TzorAOC2000Entry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                                      TzorExifValueCount ACount) {
  TzorExifEntry::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  TakeJpegValueAsThumbnail(*this);
}

void TzorAOC2000Entry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                     const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  FillHTMLThumbnailOrHexDump(*this, AHtmlTab, AStrings, AImgRec);
}

const TzorExifCustomIFDClass& TzorAOCIFD::StaticClass() {
  static const TzorClassRef<TzorAOCIFD, TzorExifCustomIFDClass> ref("TzorAOCIFD");
  return ref;
}

TzorMakerNoteEntryRegistry& TzorAOCIFD::Registry() {
  static TzorMakerNoteEntryRegistry registry;
  return registry;
}

void TzorAOCIFD::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) {
  TzorExifCustomIFD::LoadFromStream(AStart, AOffsetArray, AStream);
  TzorPositionKeeper keeper(AStream);
  try {
    int64_t offset = 0, length = 0;
    // Needs an integer offset above zero and a 0x0003 tag; a 0x2000 entry already at that offset
    // holds the picture, so nothing is copied twice.
    if (!IntegerOf(FindEntry(0x0004, false), offset) || !HasTag(0x0003) || offset <= 0) return;
    if (auto* preview = FindEntryByClass(TzorAOC2000Entry::StaticClass(), false);
        preview && preview->Offset() == offset)
      return;
    IntegerOf(FindEntry(0x0003, false), length);
    AStream.SetPosition(AStart + offset);
    const int64_t remaining = AStream.Remaining();
    // A non-integer, zero or too-large length takes the rest of the stream: length 0 with 5000
    // bytes left copies 5000. Three bytes or fewer are skipped.
    if (length <= 0 || length > remaining) length = remaining;
    if (length <= 3) return;
    // The bytes are charged to the reader's limits before copying; a refused budget leaves no
    // thumbnail.
    if (TzorExifLoadLimits* limits = GetLoadLimits();
        limits && !limits->TakeBytes(static_cast<uint64_t>(length)))
      return;
    TzorMemoryStream& thumbnail = ForceThumbnailStream();
    thumbnail.Clear();
    thumbnail.CopyFrom(AStream, length);
    thumbnail.SetPosition(0);
  } catch (const std::exception&) {
    // No preview then.
  }
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteAOCEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteAOCEntry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "AOC\0">>
      ref("TzorExifMakerNoteAOCEntry");
  return ref;
}

void TzorExifMakerNoteAOCEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                               TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  const int64_t start = AStream.Position();
  // Passing AStart - start as the start offset makes the directory's offsets count from AStart
  // itself, not from the directory's position.
  LoadReader(kAOCLayout, &TzorAOCIFD::StaticClass(), AStream, AStart - start);
  try {
    // The preview's offset vouches for all offsets when FF D8 FF stands there.
    TzorExifCustomIFD* directory = FirstIFD();
    int64_t offset = 0;
    const bool anchored = directory && IntegerOf(directory->FindEntry(0x0004, false), offset);
    if (anchored) {
      // A zero or negative anchor is given up on, not repaired.
      if (offset < 1) return;
      uint8_t bytes[3] = {};
      AStream.SetPosition(AStart + offset);
      // FF D8 FF at the offset proves the offsets right, so the directory stays as read.
      if (AStream.Read(bytes, 3) == 3 && IsJpegStart(bytes)) return;
    }
    const std::optional<int64_t> jpeg = FindJpegStart(Raw());
    if (!jpeg || !FExif) return;
    directory = ForceFirstIFD();
    if (anchored) {
      // The picture found *jpeg bytes into the raw data becomes where offset 0x0004 must point,
      // and the directory is read again from start with the base moved to match.
      LoadWithAnchorAt(kAOCLayout, &TzorAOCIFD::StaticClass(), AStream, start, FMakerNoteStart, *jpeg,
                       offset);
    } else {
      // With no offset entry, the bytes from the found picture to the end of the data become the
      // directory's thumbnail.
      CopyThumbnail(*directory, Raw(), *jpeg);
    }
  } catch (const std::exception&) {
    // The directory stays as read.
  }
}

}  // namespace zor
