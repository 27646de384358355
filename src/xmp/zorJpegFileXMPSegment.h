// The APP1 segments that carry XMP: the main packet, and the portions of an extended packet that
// are joined by their GUID and full length when the report asks for the document.
//
// Extended portion, after its signature:
//   0  32  GUID of the extended packet (MD5 of it, as hex text)
//  32   4  full length of the extended packet (big-endian)
//  36   4  offset of this portion in the packet (big-endian)
//  40   .  the portion's bytes
#pragma once

#include <memory>

#include "jpeg/zorJpegFile.h"
#include "xmp/zorXMP.h"

namespace zor {

class TzorJpegFileXMPSegmentClassBase : public TzorJpegFileSegmentClass {
 public:
  using TzorJpegFileSegmentClass::TzorJpegFileSegmentClass;
  std::string GetAboutName() const override { return "XMP"; }
};

class TzorJpegFileXMPSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  // The packet; an empty one when none was loaded.
  TzorXMP& XMP();
  bool HasXMP() const { return FXMP != nullptr; }

  void Clear() override;
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  std::unique_ptr<TzorXMP> FXMP;
};

class TzorJpegFileXMPExSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  const std::string& MD5() const { return FMD5; }
  uint32_t FullSize() const { return FSize; }
  uint32_t PortionOffset() const { return FOffset; }
  // The portion's bytes: read from the file when the packet is joined, never held (an extended
  // packet may run to hundreds of megabytes over thousands of segments); nullptr when it has none.
  TzorStream* Data() const { return FData.get(); }

  // The joined extended packet, built on first use; only the portion at offset 0 of a file's
  // segment list has one (nullptr otherwise). The joined buffer reaches to the furthest end of
  // the group's portions but never beyond the bytes the portions hold together, whatever full
  // length they claim. A packet longer than kMaxHeldUnitBytes is not joined (nullptr): its page
  // shows the start of its first portion as bytes.
  TzorXMP* XMP();
  // The length of the buffer the join made (0 before it ran).
  uint64_t JoinedSize() const { return FJoinedSize; }

  void Clear() override;
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  std::string FMD5;  // 8-bit
  uint32_t FSize = 0;
  uint32_t FOffset = 0;
  std::unique_ptr<TzorStream> FData;
  std::unique_ptr<TzorXMP> FXMP;
  uint64_t FJoinedSize = 0;
};

// The two XMP segment classes of JPEG files.
void RegisterXMPClasses();

}  // namespace zor
