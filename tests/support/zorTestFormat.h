// A small file format of the tests' own, registered like a real one, so the whole path from file
// name to report pages can be driven before (and apart from) the real formats.
//
// Layout: "ZQTF", then records of kind (1 byte), payload length (16-bit little-endian), payload:
//   'I' information segment named "Info <payload>", with one entry row per payload byte pair
//   'H' segment that is not an information segment
//   'T' information segment whose payload is a thumbnail picture
//   'X' information segment keeping its payload as extra data
//   'E' raises "Test format error" while loading
// A record cut short ends the walk; the bytes left become the file's last segment's extra data.
#pragma once

#include "meta/zorMeta.h"

namespace zor::test {

class TzorTestFormatFile : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorMetaFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFile::TzorMetaFile;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;
};

}  // namespace zor::test
