// The APP10 "prv" preview, raw RGB rows in numbered parts.
#pragma once

#include "jpeg/zorJpegFile.h"

namespace zor {

// Width and height come from part 0 and size the joined picture.
class TzorJpegFilePrvSegment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

  uint16_t BitCount() const { return FBitCount; }
  uint16_t Width() const { return FWidth; }
  uint16_t Height() const { return FHeight; }

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
  void LoadJoinedParts(TzorMemoryStream& AJoined) override;

 private:
  // Zero until part 0 has loaded.
  uint16_t FBitCount = 0, FWidth = 0, FHeight = 0;
};

}  // namespace zor
