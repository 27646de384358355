// The APP7 "<SIEMENS THUMBNAIL>" segment, a 32 x 32 picture of 16-bit RGB 5-6-5 pixels.
#pragma once

#include "jpeg/zorJpegFile.h"

namespace zor {

class TzorJpegFileSIEMENSTHUMBNAILSegment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
};

}  // namespace zor
