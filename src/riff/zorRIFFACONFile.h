// Animated cursors (RIFF form "ACON"): the header, the frame rates and sequence, and a "fram" list
// whose "icon" chunks are complete icon or cursor files, each shown as a PNG picture.
#pragma once

#include <memory>
#include <vector>

#include "riff/zorRIFFFile.h"

namespace zor {

// The "anih" record: nine little-endian 32-bit fields.
struct TzorAniFileanihChunkHeader {
  int32_t Size = 0;
  int32_t Frames = 0;
  int32_t Steps = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t BitCount = 0;
  int32_t Planes = 0;
  int32_t JifRate = 0;
  int32_t Flags = 0;
};

class TzorAniFileChunkClass : public TzorListChunkClassOf<TzorRIFFFileMainChunkClass, RIFFID("ACON")> {
 public:
  using TzorListChunkClassOf::TzorListChunkClassOf;
  const TzorChunkFileChunkClass* FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                TzorStream& AStream) const override;
  const TzorChunkFileChunkClass* FindListChunkClass(TzorRIFFID AListType, TzorRIFFSize ASize,
                                                    TzorStream& AStream) const override;
};

class TzorAniFileChunk : public TzorRIFFFileMainChunk {
 public:
  using inherited = TzorRIFFFileMainChunk;
  static const TzorAniFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileMainChunk::TzorRIFFFileMainChunk;
  std::string GetName() const override { return "RIFF-ACON"; }
};

class TzorAniFileanihChunk : public TzorChunkFileChunk {
 public:
  using inherited = TzorChunkFileChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileChunk::TzorChunkFileChunk;

  std::string GetName() const override { return "Header"; }
  // The bytes of the header that count (the record's own size when it is smaller than the chunk).
  int32_t HeaderSize() const { return FHeaderSize; }
  // The record as far as it was read; missing fields are 0.
  TzorAniFileanihChunkHeader Header() const;
  void Clear() override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadChunkData(TzorStream& AStream) override;

 private:
  int32_t FHeaderSize = 0;
  std::vector<uint8_t> FHeader;
};

class TzorAniFilerateChunk : public TzorChunkFileChunk {
 public:
  using inherited = TzorChunkFileChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileChunk::TzorChunkFileChunk;

  std::string GetName() const override { return "Rate"; }
  // Whole 32-bit values read; value i is the signed little-endian value at byte 4i.
  int ValueCount() const;
  int32_t Values(int AIndex) const;
  void Clear() override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadChunkData(TzorStream& AStream) override;

 private:
  std::unique_ptr<TzorMemoryStream> FLongWords;
};

class TzorAniFileseqChunk : public TzorAniFilerateChunk {
 public:
  using inherited = TzorAniFilerateChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorAniFilerateChunk::TzorAniFilerateChunk;
  std::string GetName() const override { return "Sequence"; }
};

class TzorAniFileLISTframChunkClass
    : public TzorListChunkClassOf<TzorRIFFFileLISTChunkClass, RIFFID("fram")> {
 public:
  using TzorListChunkClassOf::TzorListChunkClassOf;
  const TzorChunkFileChunkClass* FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                TzorStream& AStream) const override;
};

class TzorAniFileLISTframChunk : public TzorRIFFFileLISTChunk {
 public:
  using inherited = TzorRIFFFileLISTChunk;
  static const TzorAniFileLISTframChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileLISTChunk::TzorRIFFFileLISTChunk;
  std::string GetName() const override { return "Icons"; }
};

class TzorAniFileLISTframiconChunk : public TzorChunkFileChunk {
 public:
  using inherited = TzorChunkFileChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileChunk::TzorChunkFileChunk;

  std::string GetName() const override { return "Icon"; }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  // The frame's first image as a PNG thumbnail.
  void LoadChunkData(TzorStream& AStream) override;
};

class TzorAniFileClass : public TzorRIFFFileClass {
 public:
  using TzorRIFFFileClass::TzorRIFFFileClass;
  const TzorChunkFileListChunkClass& GetMainChunkClass() const override;
};

class TzorAniFile : public TzorRIFFFile {
 public:
  using inherited = TzorRIFFFile;
  static const TzorAniFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFile::TzorRIFFFile;
};

// TzorAniFile as a file class, then its chunk, list and frame-item classes.
void RegisterAniFileClasses();
void ClearAniFileClasses();

}  // namespace zor
