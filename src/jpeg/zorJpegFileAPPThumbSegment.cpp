/*
 * Recognises camera thumbnails stored in APP2 to APP5 segments and loads each one as the segment's
 * thumbnail picture. Each segment class supplies its own acceptance test, usually built on
 * PayloadHas. Pictures that are already complete JPEG streams are copied as they are, either from
 * one part in LoadPart or from all parts joined in LoadJoinedParts. Headerless APP4 and APP5 data
 * is placed after a copy of the fixed template, which is built once, and the template's size
 * fields are patched and its quantisation tables optionally replaced by ones from the payload.
 */
#include "jpeg/zorJpegFileAPPThumbSegment.h"

#include <cstring>

#include "meta/zorJpegTables.h"
#include "meta/zorPictureCodecs.h"

namespace zor {

// ---- the template ----

namespace {

// Builds the template byte by byte; the offset constants in the header only hold if this layout
// stays as it is.
std::array<uint8_t, kJpegThumbTemplateSize> BuildTemplate() {
  std::vector<uint8_t> t;
  auto put = [&t](std::initializer_list<uint8_t> ABytes) { t.insert(t.end(), ABytes); };
  // Writes 64 entries in zigzag order, each a natural-order entry scaled to 30 % and rounded to
  // nearest, never below 1: for example 16 becomes (480 + 50) / 100 = 5.
  auto putQuant = [&t](const uint8_t(&ANatural)[64]) {
    for (uint8_t natural : kJpegZigzag) {
      int v = (ANatural[natural] * 30 + 50) / 100;
      t.push_back(static_cast<uint8_t>(v < 1 ? 1 : v));
    }
  };
  put({0xFF, 0xD8});
  // The DQT length counts itself plus two tables of one id byte and 64 entries each: 2 + 2 * 65 =
  // 132. The first table therefore starts at 2 + 2 + 2 + 1 = 7, and the second at 7 + 64 + 1 = 72.
  put({0xFF, 0xDB, 0, 132, 0x00});
  putQuant(kJpegLuminanceQuant);
  put({0x01});
  putQuant(kJpegChrominanceQuant);
  // The DHT length is 418, so the segment spans 420 bytes from offset 136. SOF0 then starts at
  // 556, which puts its height at 561 and its width at 563.
  put({0xFF, 0xC4, 418 >> 8, 418 & 0xFF});
  AppendJpegHuffmanTables(t);
  put({0xFF, 0xC0, 0, 17, 8, 0, 120, 0, 160, 3, 1, 0x21, 0, 2, 0x11, 1, 3, 0x11, 1});
  put({0xFF, 0xDA, 0, 12, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
  std::array<uint8_t, kJpegThumbTemplateSize> result{};
  // Raises when the assembled bytes disagree with kJpegThumbTemplateSize, so a layout change
  // cannot leave the field offsets silently wrong.
  if (t.size() != result.size()) throw EzorError("JPEG thumbnail template has the wrong size");
  std::memcpy(result.data(), t.data(), result.size());
  return result;
}

// Writes the template with its size (and the payload's tables when given) as the thumbnail.
void WriteTemplate(TzorMemoryStream& AThumb, uint16_t AWidth, uint16_t AHeight, const uint8_t* ATables) {
  // Works on a copy, so the shared template is never changed.
  std::array<uint8_t, kJpegThumbTemplateSize> t = JpegThumbTemplate();
  if (ATables) {
    std::memcpy(&t[kJpegThumbTemplateTable0], ATables, 64);
    std::memcpy(&t[kJpegThumbTemplateTable1], ATables + 64, 64);
  }
  t[kJpegThumbTemplateHeight] = static_cast<uint8_t>(AHeight >> 8);
  t[kJpegThumbTemplateHeight + 1] = static_cast<uint8_t>(AHeight);
  t[kJpegThumbTemplateWidth] = static_cast<uint8_t>(AWidth >> 8);
  t[kJpegThumbTemplateWidth + 1] = static_cast<uint8_t>(AWidth);
  // Clearing first means a second call replaces the earlier header instead of appending a second
  // one.
  AThumb.Clear();
  AThumb.WriteBuffer(t.data(), t.size());
}

// The payload is read from its start whatever the part stream's position: these classes have no
// signature.
const uint8_t* PartBytes(TzorMemoryStream& APart, int64_t AFrom, int64_t ACount) {
  // Returns a pointer into the part's memory after checking that the whole range lies inside it.
  // Nothing is copied and the position does not move.
  if (AFrom < 0 || ACount < 0 || AFrom + ACount > APart.Size()) throw EzorStreamError("Stream read error");
  return APart.Memory() + AFrom;
}

// The default test plus: the payload bytes from AOffset on equal AExpected, all inside the payload.
bool PayloadHas(TzorStream& AStream, bool ACheckMarker, TzorJpegMarker2 AMarker, size_t AOffset,
                std::initializer_list<int> AExpected) {
  if (ReadU8(AStream) != 0xFF) return false;
  const TzorJpegMarker2 marker = ReadU8(AStream);
  if (ACheckMarker && marker != AMarker) return false;
  const uint16_t length = ReadU16BE(AStream);
  // The length field counts its own two bytes, so the payload is length - 2. A length below 2 is
  // refused before that subtraction.
  if (length < 2) return false;
  // Example: the APP5 test with offset 128 and four expected bytes needs a length of at least 2 +
  // 132 = 134.
  if (static_cast<size_t>(length) - 2 < AOffset + AExpected.size()) return false;
  AStream.Seek(static_cast<int64_t>(AOffset), TzorSeekOrigin::soCurrent);
  for (int expected : AExpected) {
    const uint8_t b = ReadU8(AStream);
    if (expected >= 0 && b != expected) return false;  // -1 stands for any byte
  }
  return true;
}

}  // namespace

const std::array<uint8_t, kJpegThumbTemplateSize>& JpegThumbTemplate() {
  // Built on the first call, then shared by every later call.
  static const std::array<uint8_t, kJpegThumbTemplateSize> kTemplate = BuildTemplate();
  return kTemplate;
}

// ---- QVGA ----

const TzorJpegFileSegmentClass& TzorJpegFileJpegQVGAThumbSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileJpegQVGAThumbSegment,
                            TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xE2, "QVGA\0">>
      ref("TzorJpegFileJpegQVGAThumbSegment");
  return ref;
}

void TzorJpegFileJpegQVGAThumbSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  // The base LoadPart has already skipped the five-byte signature "QVGA\0"; whatever follows is
  // the picture.
  if (APart.Remaining() > 0) SetThumbnailFromRest(APart);
}

// ---- APP2 pictures in two parts ----

namespace {

template <int ALeadingBytes>
class TzorAPP2ThumbClass : public TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xE2, ""> {
 public:
  using TzorJpegSegmentClassOf::TzorJpegSegmentClassOf;
  bool IsMultiSegment() const override { return true; }
  bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const override {
    // Accepts at most two parts. A continuation only has to pass the base test; the first part
    // must carry the JPEG start bytes, optionally after ALeadingBytes arbitrary bytes.
    if (AIndex > 1) return false;
    if (AIndex == 1) return TzorJpegFileSegmentClass::IsSegmentEx(AStream, ACheckMarker, AIndex);
    if (ALeadingBytes == 0) return PayloadHas(AStream, ACheckMarker, 0xE2, 0, {0xFF, 0xD8, 0xFF});
    return PayloadHas(AStream, ACheckMarker, 0xE2, 0, {-1, 0xFF, 0xD8, 0xFF});
  }
};

}  // namespace

const TzorJpegFileSegmentClass& TzorJpegFileAPP2_1ThumbSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAPP2_1ThumbSegment, TzorAPP2ThumbClass<0>> ref(
      "TzorJpegFileAPP2_1ThumbSegment");
  return ref;
}

void TzorJpegFileAPP2_1ThumbSegment::LoadJoinedParts(TzorMemoryStream& AJoined) {
  SetThumbnailFromRest(AJoined);
}

const TzorJpegFileSegmentClass& TzorJpegFileAPP2_2ThumbSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAPP2_2ThumbSegment, TzorAPP2ThumbClass<1>> ref(
      "TzorJpegFileAPP2_2ThumbSegment");
  return ref;
}

void TzorJpegFileAPP2_2ThumbSegment::LoadJoinedParts(TzorMemoryStream& AJoined) {
  // Steps over the one leading byte that the class test allowed in front of FF D8 FF.
  AJoined.Seek(1, TzorSeekOrigin::soCurrent);
  SetThumbnailFromRest(AJoined);
}

// ---- APP3, APP4, APP5 ----

namespace {

class TzorAPP3ThumbClass : public TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xE3, ""> {
 public:
  using TzorJpegSegmentClassOf::TzorJpegSegmentClassOf;
  bool IsMultiSegment() const override { return true; }
  bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const override {
    // With the marker checked, part 0 must be APP3, part 1 APP4 and part 2 APP5, because the
    // expected marker is 0xE3 plus the part index.
    if (AIndex > 2) return false;
    if (ReadU8(AStream) != 0xFF) return false;
    const TzorJpegMarker2 marker = ReadU8(AStream);
    if (ACheckMarker && marker != 0xE3 + AIndex) return false;
    const uint16_t length = ReadU16BE(AStream);
    // Continuations are accepted on any valid length. For the first part, a length below 2 is
    // refused here.
    if (AIndex > 0 || length < 2) return length >= 2;
    // The first part needs at least three payload bytes to hold FF D8 FF.
    if (length < 2 + 3) return false;
    return ReadU8(AStream) == 0xFF && ReadU8(AStream) == 0xD8 && ReadU8(AStream) == 0xFF;
  }
};

class TzorAPP4Thumb2Class : public TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xE4, ""> {
 public:
  using TzorJpegSegmentClassOf::TzorJpegSegmentClassOf;
  bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const override {
    if (ReadU8(AStream) != 0xFF) return false;
    const TzorJpegMarker2 marker = ReadU8(AStream);
    if (ACheckMarker && marker != 0xE4) return false;
    // Accepts any APP4 with a non-empty payload. With an empty signature this class sorts before
    // the "PDBigTN\0" class, so when both are registered the search from the end asks the signed
    // class first.
    return ReadU16BE(AStream) > 2;
  }
};

class TzorAPP5ThumbClass : public TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xE5, ""> {
 public:
  using TzorJpegSegmentClassOf::TzorJpegSegmentClassOf;
  bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const override {
    return PayloadHas(AStream, ACheckMarker, 0xE5, 128, {0, 0, 0, 1});
  }
};

}  // namespace

const TzorJpegFileSegmentClass& TzorJpegFileAPP3ThumbSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAPP3ThumbSegment, TzorAPP3ThumbClass> ref(
      "TzorJpegFileAPP3ThumbSegment");
  return ref;
}

void TzorJpegFileAPP3ThumbSegment::LoadJoinedParts(TzorMemoryStream& AJoined) {
  SetThumbnailFromRest(AJoined);
}

const TzorJpegFileSegmentClass& TzorJpegFileAPP4Thumb1Segment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAPP4Thumb1Segment,
                            TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xE4, "PDBigTN\0">>
      ref("TzorJpegFileAPP4Thumb1Segment");
  return ref;
}

void TzorJpegFileAPP4Thumb1Segment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  // Past the eight signature bytes, ten more bytes come before the picture.
  APart.Seek(10, TzorSeekOrigin::soCurrent);
  if (APart.Remaining() > 0) SetThumbnailFromRest(APart);
}

const TzorJpegFileSegmentClass& TzorJpegFileAPP4Thumb2Segment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAPP4Thumb2Segment, TzorAPP4Thumb2Class> ref(
      "TzorJpegFileAPP4Thumb2Segment");
  return ref;
}

void TzorJpegFileAPP4Thumb2Segment::BuildCandidate(TzorMemoryStream& APart, uint16_t AWidth,
                                                   uint16_t AHeight) {
  // Starts from an empty thumbnail, so a failed read further down leaves nothing from an earlier
  // candidate behind.
  ClearThumbnail();
  TzorMemoryStream& thumb = ForceThumbnailStream();
  WriteTemplate(thumb, AWidth, AHeight, nullptr);
  // A payload too short for the marker word fails here: the template alone stays.
  const uint16_t tablesMark = GetU16LE(PartBytes(APart, 128, 2));
  int64_t coded = 11;
  // A word of 0x0100 or 0 at payload offset 128 means the first 128 bytes are two quantisation
  // tables. The coded data then starts at 130 instead of 11.
  if (tablesMark == 0x0100 || tablesMark == 0) {
    WriteTemplate(thumb, AWidth, AHeight, PartBytes(APart, 0, 128));
    coded = 130;
  }
  if (coded < APart.Size())
    thumb.WriteBuffer(APart.Memory() + coded, static_cast<size_t>(APart.Size() - coded));
}

namespace {
// With the template's Huffman tables an MCU (two luminance blocks, Cb, Cr) takes at least 20 bits:
// DC category 0 (2 bits) and end of block (4 bits luminance, 2 bits chrominance) per block. A
// 480 x 360 picture has 30 x 45 MCUs, so its coded data cannot be complete in fewer bytes than this.
constexpr int64_t kMinCodedBytes480x360 = 30 * 45 * 20 / 8;
}  // namespace

void TzorJpegFileAPP4Thumb2Segment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  // The 480 x 360 candidate needs at least 30 * 45 * 20 / 8 = 3375 coded bytes before a trial
  // decode is attempted.
  BuildCandidate(APart, 480, 360);
  TzorMemoryStream& thumb = *ThumbnailStream();
  // Shorter coded data is sure to end early: the trial decode (a whole 480 x 360 picture's work
  // even for a handful of bytes) is only asked when it could succeed.
  const bool mayBeWhole =
      thumb.Size() - static_cast<int64_t>(kJpegThumbTemplateSize) >= kMinCodedBytes480x360;
  if (!mayBeWhole || !JpegTrialDecode(thumb.Memory(), static_cast<size_t>(thumb.Size())))
    BuildCandidate(APart, 320, 240);
  // Leaves no unread bytes, so nothing from this part reaches the joined stream.
  APart.Seek(0, TzorSeekOrigin::soEnd);
}

const TzorJpegFileSegmentClass& TzorJpegFileAPP5ThumbSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAPP5ThumbSegment, TzorAPP5ThumbClass> ref(
      "TzorJpegFileAPP5ThumbSegment");
  return ref;
}

void TzorJpegFileAPP5ThumbSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  // The size is read before the thumbnail is cleared. A payload shorter than 136 bytes therefore
  // raises and leaves the previous thumbnail as it was.
  const uint8_t* size = PartBytes(APart, 132, 4);
  const uint16_t width = GetU16BE(size), height = GetU16BE(size + 2);
  ClearThumbnail();
  TzorMemoryStream& thumb = ForceThumbnailStream();
  WriteTemplate(thumb, width, height, PartBytes(APart, 0, 128));
  // Coded data starts at 136, after 128 table bytes, 4 marker bytes and 4 size bytes.
  if (APart.Size() > 136) thumb.WriteBuffer(APart.Memory() + 136, static_cast<size_t>(APart.Size() - 136));
  APart.Seek(0, TzorSeekOrigin::soEnd);
}

}  // namespace zor
