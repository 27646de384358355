/*
 * Binds the SIGMA and FOVEON signatures to TzorSIGMAIFD, which reads its directory through
 * LoadReader and then takes the preview from tags 0x001A and 0x001B.
 */
#include "makernote/zorExifMakerNoteSIGMAEntry.h"

namespace zor {

namespace {
constexpr TzorMakerNoteLayout kSIGMALayout{mboSkip2Guess, true, false, true};
}  // namespace

const TzorExifCustomIFDClass& TzorSIGMAIFD::StaticClass() {
  static const TzorClassRef<TzorSIGMAIFD, TzorExifCustomIFDClass> ref("TzorSIGMAIFD");
  return ref;
}

void TzorSIGMAIFD::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) {
  TzorExifCustomIFD::LoadFromStream(AStart, AOffsetArray, AStream);
  // The preview offset is counted from AStart, the enclosing TIFF header.
  ReadThumbnailFromTags(AStream, 0x001A, 0x001B, AStart);
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteSIGMAEntry::StaticClass() {
  static const TzorExifClassRef<
      TzorExifMakerNoteSIGMAEntry,
      TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "SIGMA\0\0\0", "FOVEON\0\0">>
      ref("TzorExifMakerNoteSIGMAEntry");
  return ref;
}

void TzorExifMakerNoteSIGMAEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                 TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // The stream position is read after the base load, so the distance is measured from where that
  // load left the stream.
  LoadReader(kSIGMALayout, &TzorSIGMAIFD::StaticClass(), AStream, AStart - AStream.Position());
}

}  // namespace zor
