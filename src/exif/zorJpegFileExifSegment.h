// The APP1 segment that starts with "Exif" and a zero byte: a pad byte, then a TIFF structure
// read with TzorExifEx. Some writers put four more bytes before the signature.
#pragma once

#include "exif/zorExifEx.h"
#include "jpeg/zorJpegFile.h"

namespace zor {

class TzorJpegFileExifSegmentClass : public TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xE1, "Exif\0"> {
 public:
  using TzorJpegSegmentClassOf::TzorJpegSegmentClassOf;
  // The signature at the payload's start or four bytes later, then a pad byte and a TIFF header.
  bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const override;
  bool CanStoreThumbnail() const override { return true; }
};

class TzorJpegFileExifSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileExifSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  // The reader, created with the segment as its owner on first use.
  TzorExifEx& Exif();
  bool HasExif() const { return FExif != nullptr; }

  void Clear() override;
  // A second thumbnail attempt over the whole file, with offsets counted from the TIFF header: it
  // reaches thumbnails that lie beyond the segment.
  void PostLoadFromStream(int64_t AStart, TzorStream& AStream) override;
  // The reader's rows only: the byte order, then the directories.
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  TzorExifEx* FExif = nullptr;
};

}  // namespace zor
