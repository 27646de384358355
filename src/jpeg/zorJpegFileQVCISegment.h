// The APP1 "QVCI" camera data block (Casio): 73 data bytes, then text items.
#pragma once

#include <array>
#include <vector>

#include "jpeg/zorJpegFile.h"

namespace zor {

// The QVCI segment: fixed data bytes, then the text items that follow them.
class TzorJpegFileQVCISegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  // Also the exact number of bytes LoadPart needs before the text.
  static constexpr int IntDataCount = 73;
  const std::array<uint8_t, IntDataCount>& IntDataArray() const { return FIntDataArray; }
  // Quality and Mode2 are fixed offsets into the data bytes: 40 and 51.
  uint8_t Quality() const { return FIntDataArray[40]; }
  void SetQuality(uint8_t AValue) { FIntDataArray[40] = AValue; }
  uint8_t Mode2() const { return FIntDataArray[51]; }
  void SetMode2(uint8_t AValue) { FIntDataArray[51] = AValue; }
  int TextDataCount() const { return static_cast<int>(FTextDataList.size()); }
  const std::vector<std::string>& TextDataList() const { return FTextDataList; }

  void Clear() override;
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                   TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  // Zero-initialised; Clear zeroes it again.
  std::array<uint8_t, IntDataCount> FIntDataArray{};
  // One entry per run of bytes of 0x20 or above after the fixed bytes.
  std::vector<std::string> FTextDataList;  // UTF-8
};

}  // namespace zor
