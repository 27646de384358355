/*
 * Reads the APP1 "QVCI" block. The first 73 bytes after the base load go into FIntDataArray. The
 * rest is split into text items at every byte below 0x20, and each item is converted from ANSI to
 * UTF-8. The report names the quality (byte 40) and the mode (byte 51), then lists each text item.
 */
#include "jpeg/zorJpegFileQVCISegment.h"

#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"

namespace zor {

const TzorJpegFileSegmentClass& TzorJpegFileQVCISegment::StaticClass() {
  // Marker 0xE1 is tied to the "QVCI" signature.
  static const TzorClassRef<TzorJpegFileQVCISegment, TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xE1, "QVCI">>
      ref("TzorJpegFileQVCISegment");
  return ref;
}

void TzorJpegFileQVCISegment::Clear() {
  FIntDataArray.fill(0);
  FTextDataList.clear();
  inherited::Clear();
}

void TzorJpegFileQVCISegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  // A short part fills what it has and stops before the text items.
  if (APart.Read(FIntDataArray.data(), FIntDataArray.size()) != FIntDataArray.size())
    throw EzorStreamError("Stream read error");
  const std::string text = ReadBytes(APart, static_cast<size_t>(APart.Remaining()));
  size_t start = 0;
  // i runs up to text.size() so the last item is kept even without a closing control byte.
  // "AB\0\0CD" gives "AB" and "CD"; separators next to each other give no empty items.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20) continue;
    if (i > start) FTextDataList.push_back(platform::AnsiToUtf8(std::string_view(text).substr(start, i - start)));
    start = i + 1;
  }
}

void TzorJpegFileQVCISegment::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colValue);
  inherited::GetHTMLColumns(AColumns);
}

void TzorJpegFileQVCISegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  static constexpr const char* kQualities[] = {"Economic", "Normal", "Fine", "Super"};
  const uint8_t quality = Quality(), mode = Mode2();
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns,
                       quality >= 1 && quality <= 4 ? kQualities[quality - 1] : UnknownValueText(quality), "Quality",
                       AStrings);
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns,
                       mode == 1 ? "Wide angle" : mode == 15 ? "Telephoto" : UnknownValueText(mode), "Mode", AStrings);
  for (const std::string& item : FTextDataList)
    FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, item, "Unknown tag", AStrings);
}

}  // namespace zor
