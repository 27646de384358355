/*
 * Recognises HP pictures spread over APP4 segments and rebuilds them as thumbnails. Each variant's
 * class object gives a signature and a header word count. A part is recognised by the base
 * thumbnail test plus a header whose fifth word is the part index plus one; SCRNAIL continuations
 * need only a following APP4 marker. Each part's header replaces FHeader, and later parts must
 * repeat the width and height. Once the parts are joined, the size is bounded against the joined
 * data and the YCbCr bytes are converted into a 24-bit bitmap that becomes the thumbnail.
 */
#include "jpeg/zorJpegFileHPSegment.h"

#include <cmath>

#include "meta/zorMetaReportImages.h"

namespace zor {

// ---- class references ----

namespace {

// Fixes the header word count at compile time: H3X0 and SCRNAIL use 6, HPSC uses 8.
template <int AHeaderCount>
class TzorHPClass : public TzorJpegFileBaseHPSegmentClass {
 public:
  using TzorJpegFileBaseHPSegmentClass::TzorJpegFileBaseHPSegmentClass;
  int GetHeaderCount() const override { return AHeaderCount; }
};

class TzorH3X0Class : public TzorHPClass<6> {
 public:
  using TzorHPClass::TzorHPClass;
  std::string GetSignature() const override { return "H3X0"; }
};

class TzorHPSCClass : public TzorHPClass<8> {
 public:
  using TzorHPClass::TzorHPClass;
  std::string GetSignature() const override { return "HPSC"; }
};

class TzorSCRNAILClass : public TzorHPClass<6> {
 public:
  using TzorHPClass::TzorHPClass;
  // The explicit length of 8 keeps the trailing zero byte, which a plain literal would drop.
  std::string GetSignature() const override { return std::string("SCRNAIL\0", 8); }
  bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const override {
    // Part 0 still needs the signature test.
    if (AIndex == 0) return TzorHPClass::IsSegmentEx(AStream, ACheckMarker, AIndex);
    // Continuations: any APP4 marker directly following, whatever it holds. A length below 2
    // cannot be a segment at all: the picture ends there, so the walk keeps what it has read
    // instead of failing the whole file on that header.
    if (ReadU8(AStream) != 0xFF) return false;
    // With ACheckMarker false, any marker byte after 0xFF passes.
    const TzorJpegMarker2 marker = ReadU8(AStream);
    if (ACheckMarker && marker != 0xE4) return false;
    return ReadU16BE(AStream) >= 2;
  }
  // SCRNAIL has no header, so there is no index word to compare.
  bool IsSegmentEx2(TzorStream& AStream, int AIndex) const override { return true; }
};

// The abstract base has a class reference too (it is never instantiated through it).
class TzorBaseHPClassRef final : public TzorJpegFileBaseHPSegmentClass {
 public:
  TzorBaseHPClassRef()
      : TzorJpegFileBaseHPSegmentClass("TzorJpegFileBaseHPSegment", &TzorJpegFileThumbnailSegment::StaticClass()) {}
  int GetHeaderCount() const override { return 6; }
  // Creating an object through the abstract base's reference raises EzorError.
  TzorMetaObject* Create(TzorMetaObject* AOwner) const override { throw EzorError("Abstract class"); }
  const TzorMetaObjectClass* FillHTMLValueClass() const override { return &TzorMetaObject::StaticClass(); }
};

}  // namespace

bool TzorJpegFileBaseHPSegmentClass::IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const {
  // The && short-circuits, so the header is read only after the base test passes, continuing from
  // where that test left AStream.
  return TzorJpegFileThumbnailSegmentClass::IsSegmentEx(AStream, ACheckMarker, AIndex) &&
         IsSegmentEx2(AStream, AIndex);
}

bool TzorJpegFileBaseHPSegmentClass::IsSegmentEx2(TzorStream& AStream, int AIndex) const {
  uint8_t words[6 * 4];
  // Reads six big-endian words whatever GetHeaderCount says, and compares only word 4 (byte offset
  // 16): part 0 needs 1, part 1 needs 2.
  AStream.ReadBuffer(words, sizeof(words));
  return static_cast<int32_t>(GetU32BE(words + 16)) == AIndex + 1;
}

const TzorJpegFileBaseHPSegmentClass& TzorJpegFileBaseHPSegment::StaticClass() {
  static const TzorBaseHPClassRef ref;
  return ref;
}

const TzorJpegFileBaseHPSegmentClass& TzorJpegFileH3X0Segment::StaticClass() {
  static const TzorClassRef<TzorJpegFileH3X0Segment, TzorH3X0Class> ref("TzorJpegFileH3X0Segment");
  return ref;
}

const TzorJpegFileBaseHPSegmentClass& TzorJpegFileHPSCSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileHPSCSegment, TzorHPSCClass> ref("TzorJpegFileHPSCSegment");
  return ref;
}

const TzorJpegFileBaseHPSegmentClass& TzorJpegFileSCRNAILSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileSCRNAILSegment, TzorSCRNAILClass> ref("TzorJpegFileSCRNAILSegment");
  return ref;
}

// ---- TzorJpegFileBaseHPSegment ----

void TzorJpegFileBaseHPSegment::AfterConstruction() {
  // Sizes FHeader to GetHeaderCount zero words before the base runs, so that SetSize and
  // LoadHeader have words to use.
  FHeader.assign(static_cast<size_t>(HPClass().GetHeaderCount()), 0);
  inherited::AfterConstruction();
}

TzorJpegFileBaseHPHeader TzorJpegFileBaseHPSegment::Header() const {
  TzorJpegFileBaseHPHeader h;
  // A header of fewer than six words gives the all-zero default.
  if (FHeader.size() < 6) return h;
  h.Unknown1 = FHeader[0];
  h.Width = FHeader[1];
  h.Height = FHeader[2];
  h.Unknown2 = FHeader[3];
  h.Index = static_cast<int32_t>(FHeader[4]);
  h.Count = FHeader[5];
  return h;
}

// Needs at least three header words, which AfterConstruction provides.
void TzorJpegFileBaseHPSegment::SetSize(uint32_t AWidth, uint32_t AHeight) {
  FHeader[1] = AWidth;
  FHeader[2] = AHeight;
}

void TzorJpegFileBaseHPSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  // LoadHeader is virtual; SCRNAIL's version reads nothing.
  LoadHeader(APart, AIndex);
}

void TzorJpegFileBaseHPSegment::LoadHeader(TzorStream& AStream, int AIndex) {
  // Reads as many big-endian words as FHeader holds, which is GetHeaderCount.
  std::vector<uint32_t> words(FHeader.size());
  for (uint32_t& w : words) w = ReadU32BE(AStream);
  if (static_cast<int32_t>(words[4]) != AIndex + 1)
    throw EzorJpegFileSegment("Invalid Index in TzorJpegFileBaseHPHeader");
  // Later parts must repeat the width and height kept from the part before.
  if (AIndex > 0 && (words[1] != FHeader[1] || words[2] != FHeader[2]))
    throw EzorJpegFileSegment("Invalid size in TzorJpegFileBaseHPHeader");
  // Replaces FHeader only after both checks pass, so a part that throws leaves the previous header
  // in place.
  FHeader = std::move(words);
}

void TzorJpegFileBaseHPSegment::CheckPictureSize(int64_t ADataSize) const {
  // Width and Height come from the file unchecked (SCRNAIL's are fixed, but its data may be a few
  // bytes): a segment of a few bytes must not make a bitmap of megabytes, once per segment.
  const uint64_t width = FHeader[1], height = FHeader[2];
  // A negative size is treated as 0, so any nonzero area then fails.
  const auto bound = static_cast<uint64_t>(std::max<int64_t>(ADataSize, 0));
  // 100 x 80 = 8000 pixels needs at least 8000 bytes (16000 is the full picture), so 7999 bytes
  // raise. Keeping each side within INT32_MAX keeps the later int32 casts in range and the product
  // inside 64 bits.
  if (width > INT32_MAX || height > INT32_MAX || width * height > bound) throw EzorJpegFileSegment(kSizeBoundMessage);
}

void TzorJpegFileBaseHPSegment::LoadJoinedParts(TzorMemoryStream& AJoined) {
  const uint32_t width = FHeader[1], height = FHeader[2];
  // A zero side returns before ClearThumbnail, so any earlier thumbnail stays.
  if (width == 0 || height == 0) return;
  // Checked before the thumbnail is cleared or any bitmap is written.
  CheckPictureSize(AJoined.Size());
  ClearThumbnail();
  TzorMemoryStream& thumb = ForceThumbnailStream();
  WriteBitmapFileHeader(thumb, static_cast<int32_t>(width), static_cast<int32_t>(height), true, 24);
  // Pixels begin where the bitmap header left the stream position.
  const int64_t pixelStart = thumb.Position();
  HPYCbCrToBitmap(AJoined.Memory(), static_cast<size_t>(AJoined.Size()), width, height, thumb.Memory() + pixelStart,
                  BitmapRowSize(width, 24));
}

void HPYCbCrToBitmap(const uint8_t* AData, size_t ASize, uint32_t AWidth, uint32_t AHeight, uint8_t* APixels,
                     int64_t ARowSize) {
  // Rounds, then clamps to 0..255: 260.3 gives 255, -4 gives 0, and 126.5 gives 126 (the tie goes
  // to the even value).
  auto channel = [](double AValue) {
    const double rounded = std::nearbyint(AValue);  // ties to even in the default rounding mode
    return static_cast<uint8_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
  };
  // Cb and Cr start neutral at 128 and carry over from group to group and from row to row.
  int cb = 128, cr = 128;
  size_t at = 0;
  for (uint32_t r = 0; r < AHeight; ++r) {
    // Bitmap rows are stored bottom-up, so data row 0 goes to the last row in memory.
    uint8_t* out = APixels + static_cast<int64_t>(AHeight - 1 - r) * ARowSize;
    // Each row is 2 x Width bytes: every group of four bytes (Cb, Y, Cr, Y) gives two pixels.
    for (uint32_t k = 0; k < 2 * AWidth; ++k) {
      // When the data runs out, the rest of the pixels keep their current bytes.
      if (at >= ASize) return;
      const uint8_t b = AData[at++];
      // k & 3 selects the byte's role: 0 is Cb, 2 is Cr, and 1 and 3 are Y. k / 2 gives the pixel,
      // so k = 1 and k = 3 give pixels 0 and 1.
      switch (k & 3) {
        case 0:
          cb = b;
          break;
        case 2:
          cr = b;
          break;
        default: {
          const double y = b;
          const double red = (cr - 128) * 1.402 + y;
          const double blue = (cb - 128) * 1.772 + y;
          // Solves Y = 0.299 R + 0.587 G + 0.114 B for green. Y = 100 with Cb = Cr = 128 gives
          // red, blue and green all 100.
          const double green = (y - 0.114 * blue - 0.299 * red) / 0.587;
          uint8_t* pixel = out + 3 * static_cast<size_t>(k / 2);
          // The bitmap stores each pixel as blue, green, red.
          pixel[0] = channel(blue);
          pixel[1] = channel(green);
          pixel[2] = channel(red);
        }
      }
    }
  }
}

// ---- SCRNAIL ----

void TzorJpegFileSCRNAILSegment::AfterConstruction() {
  inherited::AfterConstruction();
  // Runs after the base has sized FHeader. Because SCRNAIL's LoadHeader reads nothing, 320 x 240
  // stays the size, so 76800 joined bytes are the least CheckPictureSize accepts.
  SetSize(320, 240);
}

void TzorJpegFileSCRNAILSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  // Only part 0 skips its signature (8 bytes). There is no base LoadPart call and no header, so
  // continuation parts are used from their current position.
  if (AIndex == 0) APart.Seek(static_cast<int64_t>(JpegClass().GetSignature().size()), TzorSeekOrigin::soCurrent);
}

}  // namespace zor
