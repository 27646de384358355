// Files of the tests' own format for the shell tests, and a format whose reports fail.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "meta/zorMeta.h"
#include "meta/zorMetaReportImages.h"
#include "zorByteBuilder.h"

namespace zor::test {

// A file of the tests' own format: one record (kind, payload) per segment, in order.
inline std::vector<uint8_t> TestFormatBytes(const std::vector<std::pair<char, std::string>>& ARecords) {
  ByteBuilder bytes;
  bytes.Text("ZQTF");
  for (const auto& [kind, payload] : ARecords)
    bytes.U8(static_cast<uint8_t>(kind)).U16LE(static_cast<uint16_t>(payload.size())).Text(payload);
  return bytes.Data();
}

// A 1x1 bitmap: a picture the report writes as a report file.
inline std::string TinyBitmap() {
  TzorMemoryStream stream;
  WriteBitmapFileHeader(stream, 1, 1, true, 24);
  stream.SetPosition(0);
  return ReadBytes(stream, static_cast<size_t>(stream.Size()));
}

// "ZQRF" followed by segment names separated by ','; the report of a segment whose name starts
// with '!' raises.
class TzorReportFailFile : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorMetaFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFile::TzorMetaFile;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;
};

}  // namespace zor::test
