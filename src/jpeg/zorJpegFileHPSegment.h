// The HP pictures in APP4 segments: "H3X0" and "HPSC" with a header per part, "SCRNAIL"
// without one; the picture is YCbCr 4:2:2 data (Cb, Y, Cr, Y) rebuilt as a 24-bit bitmap.
#pragma once

#include <vector>

#include "jpeg/zorJpegFile.h"

namespace zor {

struct TzorJpegFileBaseHPHeader {
  uint32_t Unknown1 = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t Unknown2 = 0;
  int32_t Index = 0;
  uint32_t Count = 0;
};

class TzorJpegFileBaseHPSegmentClass : public TzorJpegFileThumbnailSegmentClass {
 public:
  using TzorJpegFileThumbnailSegmentClass::TzorJpegFileThumbnailSegmentClass;
  TzorJpegMarker2 GetMarker() const override { return 0xE4; }
  bool IsMultiSegment() const override { return true; }
  // The default test, then IsSegmentEx2 on the header after the signature.
  bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const override;
  // Whether the header's Index is AIndex + 1.
  virtual bool IsSegmentEx2(TzorStream& AStream, int AIndex) const;
  virtual int GetHeaderCount() const = 0;
};

class TzorJpegFileBaseHPSegment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileBaseHPSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorJpegFileBaseHPSegmentClass& HPClass() const {
    return static_cast<const TzorJpegFileBaseHPSegmentClass&>(ClassRef());
  }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

  // The first six header words.
  TzorJpegFileBaseHPHeader Header() const;
  const std::vector<uint32_t>& HeaderWords() const { return FHeader; }

  // The picture is only built when its joined data holds at least one byte per pixel (half of
  // what a whole picture needs): the bitmap then never exceeds three times the data it came from.
  static constexpr const char* kSizeBoundMessage = "Picture size in TzorJpegFileBaseHPHeader exceeds its data";

 protected:
  void AfterConstruction() override;
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
  void LoadJoinedParts(TzorMemoryStream& AJoined) override;
  virtual void LoadHeader(TzorStream& AStream, int AIndex);
  // Raises kSizeBoundMessage unless Width x Height is believable for ADataSize bytes of data.
  void CheckPictureSize(int64_t ADataSize) const;

  void SetSize(uint32_t AWidth, uint32_t AHeight);

  std::vector<uint32_t> FHeader;  // GetHeaderCount words, the first six a TzorJpegFileBaseHPHeader
};

class TzorJpegFileH3X0Segment : public TzorJpegFileBaseHPSegment {
 public:
  using inherited = TzorJpegFileBaseHPSegment;
  static const TzorJpegFileBaseHPSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileBaseHPSegment::TzorJpegFileBaseHPSegment;
};

class TzorJpegFileHPSCSegment : public TzorJpegFileBaseHPSegment {
 public:
  using inherited = TzorJpegFileBaseHPSegment;
  static const TzorJpegFileBaseHPSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileBaseHPSegment::TzorJpegFileBaseHPSegment;
};

// 320 x 240 with no header; every APP4 segment that directly follows continues it.
class TzorJpegFileSCRNAILSegment : public TzorJpegFileBaseHPSegment {
 public:
  using inherited = TzorJpegFileBaseHPSegment;
  static const TzorJpegFileBaseHPSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileBaseHPSegment::TzorJpegFileBaseHPSegment;

 protected:
  void AfterConstruction() override;
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
  void LoadHeader(TzorStream& AStream, int AIndex) override {}
};

// Converts YCbCr 4:2:2 rows (Cb, Y, Cr, Y; Width x 2 bytes a row, top row first) into the pixel
// area of a zero-filled bottom-up 24-bit bitmap, stopping where the data ends.
void HPYCbCrToBitmap(const uint8_t* AData, size_t ASize, uint32_t AWidth, uint32_t AHeight, uint8_t* APixels,
                     int64_t ARowSize);

}  // namespace zor
