// The APP0 picture segments: JFIF (with its raw RGB thumbnail), JFXX (JPEG, palette or RGB
// thumbnail) and AVI1 (motion-JPEG frames: recognised, nothing decoded).
#pragma once

#include "jpeg/zorJpegFile.h"

namespace zor {

#pragma pack(push, 1)
// Packed to one-byte alignment so the struct matches the seven header bytes. The defaults are what
// Clear and a cut-short load leave: 1.02, unit 1 (reported as inch), 72 by 72.
struct TzorJFIFHeader {
  uint8_t VersionMajor = 1;
  uint8_t VersionMinor = 2;
  uint8_t ResolutionUnit = 1;
  uint16_t ResolutionX = 72;
  uint16_t ResolutionY = 72;
};
#pragma pack(pop)
// Compilation fails if padding ever makes the struct longer than the header.
static_assert(sizeof(TzorJFIFHeader) == 7);

// The JFIF segment keeps its header fields; the thumbnail is held by the base class.
class TzorJpegFileJFIFSegment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

  // Header gives the whole record; the getters below give one field each.
  const TzorJFIFHeader& Header() const { return FHeader; }
  uint8_t VersionMajor() const { return FHeader.VersionMajor; }
  uint8_t VersionMinor() const { return FHeader.VersionMinor; }
  uint8_t ResolutionUnit() const { return FHeader.ResolutionUnit; }
  uint16_t ResolutionX() const { return FHeader.ResolutionX; }
  uint16_t ResolutionY() const { return FHeader.ResolutionY; }
  // "1.02": major, ".", minor with at least two digits.
  std::string Version() const;
  // The decoded thumbnail, or nullptr.
  const TzorPicture* ThumbnailHandle() { return HasThumbnail() ? GetThumbnailGraphic(0) : nullptr; }

  void Clear() override;
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                   TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  // Reset by Clear and before each header read in LoadPart.
  TzorJFIFHeader FHeader;
};

// JFXX has no fields of its own; whatever thumbnail it loads is held by the base class.
class TzorJpegFileJFXXSegment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

  // Returns nullptr when no thumbnail was loaded, for example when the extension code is not
  // recognised.
  const TzorPicture* ThumbnailHandle() { return HasThumbnail() ? GetThumbnailGraphic(0) : nullptr; }

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
};

// AVI1 adds nothing to the base thumbnail segment.
class TzorJpegFileAVI1Segment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;
};

}  // namespace zor
