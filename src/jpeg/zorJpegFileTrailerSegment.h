// What follows the end-of-image marker of a JPEG file's picture: phones append further pictures
// (a second image, a depth map, a gain map, indexed or not by a Multi-Picture segment), videos
// and trailers of their own. Each further JPEG picture is a row with its offset, size and the
// picture; what follows them is named by its signature where known, else shown as bytes.
//
// The segment is not a marker segment: the walk makes it after the data segment when bytes follow
// the picture. It only looks for them when the file does not end with an end-of-image marker or
// a Multi-Picture segment says there are more pictures, so a plain photo's scan is never read.
#pragma once

#include "jpeg/zorJpegFile.h"

namespace zor {

class TzorJpegFileTrailerSegmentClass : public TzorJpegFileSegmentClass {
 public:
  using TzorJpegFileSegmentClass::TzorJpegFileSegmentClass;
  // Never taken from the registry: the walk makes it.
  bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const override { return false; }
};

class TzorJpegFileTrailerSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileTrailerSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  // Rows for what stands from AFrom to the stream's end; the stream ends at its end.
  void LoadTrailer(TzorStream& AStream, int64_t AFrom);
  void PostLoadFromStream(int64_t AStart, TzorStream& AStream) override {}
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

  // A trailer lists at most this many pictures; the rest is one row of bytes.
  static constexpr int kMaxPictures = 64;
};

// Adds a trailer segment to the file when bytes follow the picture whose entropy-coded data starts
// at AScanData. The stream ends at its end.
void AddJpegTrailer(TzorJpegFile& AFile, TzorStream& AStream, int64_t AScanData);

}  // namespace zor
