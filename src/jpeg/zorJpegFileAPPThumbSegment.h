// The camera thumbnails in APP2 to APP5 segments: QVGA, the two-part APP2 pictures, the
// APP3 picture continued in APP4 and APP5, the APP4 "PDBigTN" picture, and the headerless APP4 and
// APP5 pictures rebuilt on a fixed baseline JPEG header (the template).
#pragma once

#include <array>

#include "jpeg/zorJpegFile.h"

namespace zor {

// The 589-byte baseline header: SOI, DQT (Annex K tables scaled to 30 %, zigzag
// order), DHT (the four Annex K tables), SOF0 (120 high, 160 wide, three components, luminance
// sampled 2x1) and SOS; the entropy-coded data follows at offset 589.
inline constexpr size_t kJpegThumbTemplateSize = 589;
const std::array<uint8_t, kJpegThumbTemplateSize>& JpegThumbTemplate();
// Offsets of the template's fields.
inline constexpr size_t kJpegThumbTemplateTable0 = 7;    // 64 bytes
inline constexpr size_t kJpegThumbTemplateTable1 = 72;   // 64 bytes
inline constexpr size_t kJpegThumbTemplateHeight = 561;  // big-endian 16-bit
inline constexpr size_t kJpegThumbTemplateWidth = 563;   // big-endian 16-bit

class TzorJpegFileJpegQVGAThumbSegment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
};

// A JPEG picture in up to two APP2 segments, the first starting FF D8 FF.
class TzorJpegFileAPP2_1ThumbSegment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

 protected:
  void LoadJoinedParts(TzorMemoryStream& AJoined) override;
};

// The same with one leading byte before FF D8 FF.
class TzorJpegFileAPP2_2ThumbSegment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

 protected:
  void LoadJoinedParts(TzorMemoryStream& AJoined) override;
};

// A JPEG picture in an APP3 segment, continued in an APP4 and an APP5 segment.
class TzorJpegFileAPP3ThumbSegment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

 protected:
  void LoadJoinedParts(TzorMemoryStream& AJoined) override;
};

class TzorJpegFileAPP4Thumb1Segment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
};

// Entropy-coded data on the template, 480 x 360 when that decodes whole, else 320 x 240.
class TzorJpegFileAPP4Thumb2Segment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  void BuildCandidate(TzorMemoryStream& APart, uint16_t AWidth, uint16_t AHeight);
};

// Quantisation tables, size and entropy-coded data on the template.
class TzorJpegFileAPP5ThumbSegment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
};

}  // namespace zor
