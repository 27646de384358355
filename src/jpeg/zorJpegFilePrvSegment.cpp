/*
 * Loads an APP10 "prv" preview split over numbered parts. The class accepts a part only when the
 * byte after the signature is the ASCII digit of its index. Part 0 also carries a bit count, a
 * width and a height. Each part's remaining bytes, followed by eight zero bytes, go into the
 * joined data, which is then read as a raw thumbnail of that width and height.
 */
#include "jpeg/zorJpegFilePrvSegment.h"

namespace zor {

namespace {

class TzorPrvClass : public TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xEA, "prv"> {
 public:
  using TzorJpegSegmentClassOf::TzorJpegSegmentClassOf;
  bool IsMultiSegment() const override { return true; }
  bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const override {
    if (!TzorJpegFileSegmentClass::IsSegmentEx(AStream, ACheckMarker, AIndex)) return false;
    // Part 0 needs '0' and part 3 needs '3'; from index 10 on, the byte must be a non-digit (':'
    // for 10).
    return ReadU8(AStream) == '0' + AIndex;
  }
};

}  // namespace

const TzorJpegFileSegmentClass& TzorJpegFilePrvSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFilePrvSegment, TzorPrvClass> ref("TzorJpegFilePrvSegment");
  return ref;
}

void TzorJpegFilePrvSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  // Skips the part digit that IsSegmentEx checked.
  APart.Seek(1, TzorSeekOrigin::soCurrent);
  if (AIndex == 0) {
    FBitCount = ReadU16BE(APart);
    FWidth = ReadU16BE(APart);
    FHeight = ReadU16BE(APart);
    // The 16 bytes after the dimensions are skipped unread.
    APart.Seek(16, TzorSeekOrigin::soCurrent);
  }
  // Every part's data goes to the joined data followed by eight zero bytes.
  const int64_t position = APart.Position();
  // Appends the zeros to the part itself, then restores the position, so the data from there on
  // ends with them.
  APart.Seek(0, TzorSeekOrigin::soEnd);
  const uint8_t zeros[8] = {};
  APart.WriteBuffer(zeros, sizeof(zeros));
  APart.SetPosition(position);
}

void TzorJpegFilePrvSegment::LoadJoinedParts(TzorMemoryStream& AJoined) {
  LoadRawThumbnailEx(AJoined, 24, FWidth, FHeight);
}

}  // namespace zor
