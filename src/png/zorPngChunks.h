// The PNG chunks that are decoded: numbers in fixed layouts (from the vocabulary), the three kinds
// of text (with XMP and the hex-encoded "Raw profile type ..." texts handed to their readers),
// EXIF, the ICC profile, and image data, which is walked over and never read.
#pragma once

#include <string>
#include <vector>

#include "png/zorPngFile.h"

namespace zor {

// Image data: IDAT, and the frame data of animated PNG.
class TzorPngImageDataChunkClass
    : public TzorPngChunkClassOf<TzorPngChunkClass, FourCC("IDAT"), FourCC("fdAT")> {
 public:
  using TzorPngChunkClassOf::TzorPngChunkClassOf;
  bool ReadsData() const override { return false; }
};

class TzorPngImageDataChunk : public TzorPngChunk {
 public:
  using inherited = TzorPngChunk;
  static const TzorPngChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorPngChunk::TzorPngChunk;
};

// A class for the chunks that read all their data.
class TzorPngDecodedChunkClass : public TzorPngChunkClass {
 public:
  using TzorPngChunkClass::TzorPngChunkClass;
  int64_t DataLimit() const override;
};

// Every chunk type the vocabulary gives fields or a summary: one row per field.
class TzorPngFieldsChunkClass : public TzorPngDecodedChunkClass {
 public:
  using TzorPngDecodedChunkClass::TzorPngDecodedChunkClass;
  bool IsChunk(TzorFourCC AType) const override;
};

class TzorPngFieldsChunk : public TzorPngChunk {
 public:
  using inherited = TzorPngChunk;
  static const TzorPngChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorPngChunk::TzorPngChunk;

 protected:
  void LoadData(TzorMemoryStream& AData) override;
};

// tEXt (Latin-1), zTXt (Latin-1, compressed) and iTXt (UTF-8, perhaps compressed, with a language
// and a translated keyword). The row is named after the keyword and shows the text; XMP and raw
// profiles show their reader's rows instead.
class TzorPngTextChunk : public TzorPngChunk {
 public:
  using inherited = TzorPngChunk;
  static const TzorPngChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorPngChunk::TzorPngChunk;

  // The keyword as UTF-8; empty when the chunk has none.
  const std::string& Keyword() const { return FKeyword; }
  std::string GetName() const override;

 protected:
  void LoadData(TzorMemoryStream& AData) override;

 private:
  std::string FKeyword;
};

class TzorPngExifChunk : public TzorPngChunk {
 public:
  using inherited = TzorPngChunk;
  static const TzorPngChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorPngChunk::TzorPngChunk;

 protected:
  void LoadData(TzorMemoryStream& AData) override;
};

// iCCP: the profile's name, the compression method and the compressed profile.
class TzorPngICCChunk : public TzorPngChunk {
 public:
  using inherited = TzorPngChunk;
  static const TzorPngChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorPngChunk::TzorPngChunk;

 protected:
  void LoadData(TzorMemoryStream& AData) override;
};

// The text of a "Raw profile type ..." chunk, as ImageMagick and ExifTool write it: a line with
// the profile's type, a line with its length in bytes, then the bytes as hexadecimal digits in
// lines of 72.
struct TzorRawProfile {
  std::string Type;
  uint64_t Declared = 0;
  std::vector<uint8_t> Bytes;
  // Empty when the text held the declared bytes and nothing else went wrong.
  std::string Problem;
};
TzorRawProfile DecodeRawProfile(std::string_view AText);

}  // namespace zor
