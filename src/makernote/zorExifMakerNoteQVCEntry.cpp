/*
 * Reads the maker notes with the "QVC" and "DCI" signatures, whose directory lies 6 bytes in and
 * whose preview sits at tag 0x2000. TzorExifMakerNoteQVCEntry reads one TzorQVCIFD from a stream
 * over its own raw bytes, then checks whether the preview entry holds JPEG data. When it does not,
 * it looks for a JPEG start in the raw bytes and either reloads the directory anchored on it or
 * copies the preview from there. TzorQVC2000Entry takes a JPEG value as thumbnail on load and
 * shows it, or a hex dump.
 */
#include "makernote/zorExifMakerNoteQVCEntry.h"

#include <iterator>

#include "meta/zorMetaHtml.h"

namespace zor {

namespace {

// clang-format off
constexpr TzorExifTagName kQVCTagNames[] = {
    {0x0002, "PreviewImageSize"},
    {0x0003, "PreviewImageLength"},
    {0x0004, "PreviewImageStart"},
    {0x0008, "QualityMode"},
    {0x0009, "ImageSize"},
    {0x000D, "FocusMode"},
    {0x0014, "ISO"},
    {0x0019, "WhiteBalance"},
    {0x001D, "FocalLength"},
    {0x001F, "Saturation"},
    {0x0020, "Contrast"},
    {0x0021, "Sharpness"},
    {0x0E00, "PrintIM"},
    {0x2000, "PreviewImage"},
    {0x2001, "FirmwareDate"},
    {0x2011, "WhiteBalanceBias"},
    {0x2012, "WhiteBalance"},
    {0x2021, "AFPointPosition"},
    {0x2022, "ObjectDistance"},
    {0x2034, "FlashDistance"},
    {0x2076, "SpecialEffectMode"},
    {0x3000, "RecordMode"},
    {0x3001, "ReleaseMode"},
    {0x3002, "Quality"},
    {0x3003, "FocusMode"},
    {0x3006, "HometownCity"},
    {0x3007, "BestShotMode"},
    {0x3008, "AutoISO"},
    {0x3009, "AFMode"},
    {0x3011, "Sharpness"},
    {0x3012, "Contrast"},
    {0x3013, "Saturation"},
    {0x3014, "ISO"},
    {0x3015, "ColorMode"},
    {0x3016, "Enhancement"},
    {0x3017, "ColorFilter"},
    {0x301B, "UnknownMode"},
    {0x301C, "SequenceNumber"},
    {0x301D, "BracketSequence"},
    {0x3020, "ImageStabilization"},
    {0x302A, "LightingMode"},
    {0x302B, "PortraitRefiner"},
    {0x3030, "SpecialEffectLevel"},
    {0x3031, "SpecialEffectSetting"},
    {0x3103, "DriveMode"},
    {0x4001, "CaptureFrameRate"},
    {0x4003, "VideoQuality"},
};
// clang-format on
static_assert(IsAscendingByCode(kQVCTagNames));

constexpr TzorMakerNoteLayout kQVCLayout{mboBig, true, true, true};
// The directory stands 6 bytes into the maker note.
constexpr int64_t kDirectoryStart = 6;

}  // namespace

std::string GetQVCTagName(TzorExifTag ATag) {
  return FindExifTagName(kQVCTagNames, ATag);
}

const TzorExifEntryClass& TzorQVCEntry::StaticClass() {
  static const TzorExifClassRef<TzorQVCEntry, TzorExifEntryClass> ref("TzorQVCEntry");
  return ref;
}

std::string TzorQVCEntry::GetName() const {
  return ExifNameOrDefault(GetQVCTagName(Tag()), Tag());
}

const TzorExifEntryClass& TzorQVC2000Entry::StaticClass() {
  static const TzorExifClassRef<TzorQVC2000Entry, TzorExifTagClass<0x2000>> ref("TzorQVC2000Entry");
  return ref;
}

void TzorQVC2000Entry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                                      TzorExifValueCount ACount) {
  TzorQVCEntry::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // Runs after the base load, once the value bytes are in place.
  TakeJpegValueAsThumbnail(*this);
}

void TzorQVC2000Entry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                     const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // The image when a thumbnail was taken at load, otherwise the value's bytes as a hex dump.
  FillHTMLThumbnailOrHexDump(*this, AHtmlTab, AStrings, AImgRec);
}

const TzorExifCustomIFDClass& TzorQVCIFD::StaticClass() {
  static const TzorClassRef<TzorQVCIFD, TzorExifCustomIFDClass> ref("TzorQVCIFD");
  return ref;
}

TzorMakerNoteEntryRegistry& TzorQVCIFD::Registry() {
  static TzorMakerNoteEntryRegistry registry;
  return registry;
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteQVCEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteQVCEntry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "QVC\0", "DCI\0">>
      ref("TzorExifMakerNoteQVCEntry");
  return ref;
}

void TzorExifMakerNoteQVCEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                               TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // The maker note's bytes as the base load left them; both the directory read and the JPEG search
  // work on them.
  TzorMemoryStream& raw = Raw();
  // Offsets count from the enclosing TIFF header, which lies FOffset bytes before the raw data.
  // Offsets before the maker note must fail rather than read its first bytes.
  TzorMakerNoteBytesStream bytes(raw);
  bytes.SetPosition(kDirectoryStart);
  // With FOffset 500, a value at TIFF offset 540 is read from raw byte 40, and an offset below 500
  // falls before the raw data.
  LoadReader(kQVCLayout, &TzorQVCIFD::StaticClass(), bytes, -(kDirectoryStart + FOffset));
  try {
    TzorExifCustomIFD* directory = FirstIFD();
    TzorExifEntry* preview = directory ? directory->FindEntry(0x2000, false) : nullptr;
    if (preview) {
      const TzorMemoryStream& data = preview->Data().OriginalRawData();
      // At least 8 bytes that start a JPEG: the preview is already right and nothing more is done.
      if (data.Size() >= 8 && IsJpegStart(data.Memory())) return;
    }
    // Reached when the entry is missing, too short or not JPEG; the search runs over the whole raw
    // data.
    const std::optional<int64_t> jpeg = FindJpegStart(raw);
    if (!jpeg || !FExif) return;
    // The directory the found preview is copied into when there is no preview entry.
    directory = ForceFirstIFD();
    if (preview) {
      // In the maker note's own byte stream the maker note starts at 0.
      LoadWithAnchorAt(kQVCLayout, &TzorQVCIFD::StaticClass(), bytes, kDirectoryStart, 0, *jpeg,
                       preview->Offset());
    } else {
      // No preview entry to correct, so the JPEG is copied straight from the raw bytes at the
      // found position.
      CopyThumbnail(*directory, raw, *jpeg);
    }
  } catch (const std::exception&) {
    // The directory stays as read.
  }
}

}  // namespace zor
