#include "jpeg/zorJpegFileAPPThumbSegment.h"

#include <cstring>

#include "meta/zorPictureCodecs.h"

namespace zor {

// ---- the template ----

namespace {

// ITU-T T.81 Annex K, K.1 and K.2, in natural (row-major) order.
constexpr uint8_t kLuminanceQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,   //
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,   //
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,   //
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint8_t kChrominanceQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,  //
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// The natural index of the k-th coefficient in zigzag order.
constexpr uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Annex K, K.3 to K.6: code counts per length 1..16, then the values.
constexpr uint8_t kDCLuminanceBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDCChrominanceBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr uint8_t kDCValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint8_t kACLuminanceBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr uint8_t kACLuminanceValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr uint8_t kACChrominanceBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kACChrominanceValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

std::array<uint8_t, kJpegThumbTemplateSize> BuildTemplate() {
  std::vector<uint8_t> t;
  auto put = [&t](std::initializer_list<uint8_t> ABytes) { t.insert(t.end(), ABytes); };
  auto putTable = [&t](const uint8_t* AData, size_t ACount) { t.insert(t.end(), AData, AData + ACount); };
  auto putQuant = [&t](const uint8_t (&ANatural)[64]) {
    for (uint8_t natural : kZigzag) {
      int v = (ANatural[natural] * 30 + 50) / 100;
      t.push_back(static_cast<uint8_t>(v < 1 ? 1 : v));
    }
  };
  put({0xFF, 0xD8});
  put({0xFF, 0xDB, 0, 132, 0x00});
  putQuant(kLuminanceQuant);
  put({0x01});
  putQuant(kChrominanceQuant);
  put({0xFF, 0xC4, 418 >> 8, 418 & 0xFF});
  put({0x00});
  putTable(kDCLuminanceBits, 16);
  putTable(kDCValues, 12);
  put({0x10});
  putTable(kACLuminanceBits, 16);
  putTable(kACLuminanceValues, 162);
  put({0x01});
  putTable(kDCChrominanceBits, 16);
  putTable(kDCValues, 12);
  put({0x11});
  putTable(kACChrominanceBits, 16);
  putTable(kACChrominanceValues, 162);
  put({0xFF, 0xC0, 0, 17, 8, 0, 120, 0, 160, 3, 1, 0x21, 0, 2, 0x11, 1, 3, 0x11, 1});
  put({0xFF, 0xDA, 0, 12, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
  std::array<uint8_t, kJpegThumbTemplateSize> result{};
  if (t.size() != result.size()) throw EzorError("JPEG thumbnail template has the wrong size");
  std::memcpy(result.data(), t.data(), result.size());
  return result;
}

// Writes the template with its size (and the payload's tables when given) as the thumbnail.
void WriteTemplate(TzorMemoryStream& AThumb, uint16_t AWidth, uint16_t AHeight, const uint8_t* ATables) {
  std::array<uint8_t, kJpegThumbTemplateSize> t = JpegThumbTemplate();
  if (ATables) {
    std::memcpy(&t[kJpegThumbTemplateTable0], ATables, 64);
    std::memcpy(&t[kJpegThumbTemplateTable1], ATables + 64, 64);
  }
  t[kJpegThumbTemplateHeight] = static_cast<uint8_t>(AHeight >> 8);
  t[kJpegThumbTemplateHeight + 1] = static_cast<uint8_t>(AHeight);
  t[kJpegThumbTemplateWidth] = static_cast<uint8_t>(AWidth >> 8);
  t[kJpegThumbTemplateWidth + 1] = static_cast<uint8_t>(AWidth);
  AThumb.Clear();
  AThumb.WriteBuffer(t.data(), t.size());
}

// The payload is read from its start whatever the part stream's position: these classes have no
// signature.
const uint8_t* PartBytes(TzorMemoryStream& APart, int64_t AFrom, int64_t ACount) {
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
  if (length < 2) return false;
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
    if (AIndex > 2) return false;
    if (ReadU8(AStream) != 0xFF) return false;
    const TzorJpegMarker2 marker = ReadU8(AStream);
    if (ACheckMarker && marker != 0xE3 + AIndex) return false;
    const uint16_t length = ReadU16BE(AStream);
    if (AIndex > 0 || length < 2) return length >= 2;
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
  static const TzorClassRef<TzorJpegFileAPP3ThumbSegment, TzorAPP3ThumbClass> ref("TzorJpegFileAPP3ThumbSegment");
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
  APart.Seek(10, TzorSeekOrigin::soCurrent);
  if (APart.Remaining() > 0) SetThumbnailFromRest(APart);
}

const TzorJpegFileSegmentClass& TzorJpegFileAPP4Thumb2Segment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAPP4Thumb2Segment, TzorAPP4Thumb2Class> ref(
      "TzorJpegFileAPP4Thumb2Segment");
  return ref;
}

void TzorJpegFileAPP4Thumb2Segment::BuildCandidate(TzorMemoryStream& APart, uint16_t AWidth, uint16_t AHeight) {
  ClearThumbnail();
  TzorMemoryStream& thumb = ForceThumbnailStream();
  WriteTemplate(thumb, AWidth, AHeight, nullptr);
  // A payload too short for the marker word fails here: the template alone stays.
  const uint16_t tablesMark = GetU16LE(PartBytes(APart, 128, 2));
  int64_t coded = 11;
  if (tablesMark == 0x0100 || tablesMark == 0) {
    WriteTemplate(thumb, AWidth, AHeight, PartBytes(APart, 0, 128));
    coded = 130;
  }
  if (coded < APart.Size()) thumb.WriteBuffer(APart.Memory() + coded, static_cast<size_t>(APart.Size() - coded));
}

namespace {
// With the template's Huffman tables an MCU (two luminance blocks, Cb, Cr) takes at least 20 bits:
// DC category 0 (2 bits) and end of block (4 bits luminance, 2 bits chrominance) per block. A
// 480 x 360 picture has 30 x 45 MCUs, so its coded data cannot be complete in fewer bytes than this.
constexpr int64_t kMinCodedBytes480x360 = 30 * 45 * 20 / 8;
}  // namespace

void TzorJpegFileAPP4Thumb2Segment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  BuildCandidate(APart, 480, 360);
  TzorMemoryStream& thumb = *ThumbnailStream();
  // Shorter coded data is sure to end early: the trial decode (a whole 480 x 360 picture's work
  // even for a handful of bytes) is only asked when it could succeed.
  const bool mayBeWhole = thumb.Size() - static_cast<int64_t>(kJpegThumbTemplateSize) >= kMinCodedBytes480x360;
  if (!mayBeWhole || !JpegTrialDecode(thumb.Memory(), static_cast<size_t>(thumb.Size())))
    BuildCandidate(APart, 320, 240);
  APart.Seek(0, TzorSeekOrigin::soEnd);
}

const TzorJpegFileSegmentClass& TzorJpegFileAPP5ThumbSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAPP5ThumbSegment, TzorAPP5ThumbClass> ref("TzorJpegFileAPP5ThumbSegment");
  return ref;
}

void TzorJpegFileAPP5ThumbSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  const uint8_t* size = PartBytes(APart, 132, 4);
  const uint16_t width = GetU16BE(size), height = GetU16BE(size + 2);
  ClearThumbnail();
  TzorMemoryStream& thumb = ForceThumbnailStream();
  WriteTemplate(thumb, width, height, PartBytes(APart, 0, 128));
  if (APart.Size() > 136) thumb.WriteBuffer(APart.Memory() + 136, static_cast<size_t>(APart.Size() - 136));
  APart.Seek(0, TzorSeekOrigin::soEnd);
}

}  // namespace zor
