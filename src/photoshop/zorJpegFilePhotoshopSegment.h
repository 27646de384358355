// The APP13 segments Photoshop writes into JPEG files: "Photoshop 3.0" with an image-resource block
// list spread over as many marker segments as it needs (blocks may straddle them), and the older
// "Adobe_Photoshop2.5:" with four 16-bit values before its blocks.
#pragma once

#include "jpeg/zorJpegFile.h"
#include "photoshop/zor8BIM.h"

namespace zor {

class TzorJpegFilePhotoshopSegmentClass
    : public TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xED, "Photoshop 3.0\0"> {
 public:
  using TzorJpegSegmentClassOf::TzorJpegSegmentClassOf;
  bool IsMultiSegment() const override { return true; }
  bool CanStoreThumbnail() const override { return true; }
};

class TzorJpegFilePhotoshopSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFilePhotoshopSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  // The block list; an empty one is made when none was loaded.
  Tzor8BIM& D8BIM();

  void Clear() override;
  // The blocks are the rows.
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

 protected:
  // The pieces after their signatures, joined: the block list; what it leaves is "Extra data".
  void LoadJoinedParts(TzorMemoryStream& AJoined) override;

 private:
  Tzor8BIM* F8BIM = nullptr;  // a child
};

struct TzorJpegFileAdobePhotoshopSegmentRec {
  uint16_t XResolution = 0;
  uint16_t Unknown1 = 0;
  uint16_t YResolution = 0;
  uint16_t Unknown2 = 0;
};

class TzorJpegFileAdobePhotoshopSegmentClass
    : public TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xED, "Adobe_Photoshop2.5:"> {
 public:
  using TzorJpegSegmentClassOf::TzorJpegSegmentClassOf;
  bool CanStoreThumbnail() const override { return true; }
};

class TzorJpegFileAdobePhotoshopSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileAdobePhotoshopSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  const TzorJpegFileAdobePhotoshopSegmentRec& Rec() const { return FRec; }
  uint16_t XResolution() const { return FRec.XResolution; }
  uint16_t Unknown1() const { return FRec.Unknown1; }
  uint16_t YResolution() const { return FRec.YResolution; }
  uint16_t Unknown2() const { return FRec.Unknown2; }
  Tzor8BIM* D8BIM() const { return F8BIM; }

  void Clear() override;
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  // The four values, then the blocks at the same level.
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  TzorJpegFileAdobePhotoshopSegmentRec FRec;
  Tzor8BIM* F8BIM = nullptr;  // a child when blocks follow the values
};

}  // namespace zor
