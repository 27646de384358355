// The chunks of RIFF files that carry EXIF, XMP and ICC blocks, each handed to the reader every
// other carrier uses: WebP "EXIF" (with or without the "Exif" header of JPEG), "XMP " and "ICCP",
// the XMP of AVI and WAV files ("_PMX"), and the EXIF some cameras put in an AVI stream's "strd".
// And what a WebP file says of its picture: the extended header "VP8X" (flags, canvas size), the
// sizes in the "VP8 " and "VP8L" bitstreams (their first bytes only), animation and frames.
#pragma once

#include "riff/zorRIFFFile.h"

namespace zor {

// Copies the whole data and hands it to a reader; what no reader takes stays a hex dump below the
// chunk's row.
class TzorRIFFFileBlockChunk : public TzorChunkFileChunk {
 public:
  using inherited = TzorChunkFileChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileChunk::TzorChunkFileChunk;

  std::string GetValue() const override { return FSummary; }

 protected:
  void LoadChunkData(TzorStream& AStream) override;
  // The block's bytes, from their start; true when a reader took them.
  virtual bool LoadBlock(TzorMemoryStream& ABlock) { return false; }

  std::string FSummary;
};

class TzorRIFFFileEXIFChunk : public TzorRIFFFileBlockChunk {
 public:
  using inherited = TzorRIFFFileBlockChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileBlockChunk::TzorRIFFFileBlockChunk;

 protected:
  bool LoadBlock(TzorMemoryStream& ABlock) override;
};

// "strd" holds a TIFF structure behind a short signature of the camera's own ("AVIF", ...) in
// some cameras' AVI files; other stream data stays a plain chunk.
class TzorRIFFFileStrdChunkClass : public TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("strd")> {
 public:
  using TzorChunkClassOf::TzorChunkClassOf;
  bool IsChunk(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) const override;
};

class TzorRIFFFileStrdChunk : public TzorRIFFFileEXIFChunk {
 public:
  using inherited = TzorRIFFFileEXIFChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileEXIFChunk::TzorRIFFFileEXIFChunk;

 protected:
  bool LoadBlock(TzorMemoryStream& ABlock) override;
};

class TzorRIFFFileXMPChunkClass : public TzorChunkFileChunkClass {
 public:
  using TzorChunkFileChunkClass::TzorChunkFileChunkClass;
  // WebP's "XMP " and the "_PMX" of AVI and WAV files.
  bool IsChunk(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) const override {
    return AID == RIFFID("XMP ") || AID == RIFFID("_PMX");
  }
};

class TzorRIFFFileXMPChunk : public TzorRIFFFileBlockChunk {
 public:
  using inherited = TzorRIFFFileBlockChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileBlockChunk::TzorRIFFFileBlockChunk;

 protected:
  bool LoadBlock(TzorMemoryStream& ABlock) override;
};

class TzorRIFFFileICCPChunk : public TzorRIFFFileBlockChunk {
 public:
  using inherited = TzorRIFFFileBlockChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileBlockChunk::TzorRIFFFileBlockChunk;

 protected:
  bool LoadBlock(TzorMemoryStream& ABlock) override;
};

// The WebP chunks of fixed layout: their first bytes give rows of fields and a summary; the rest
// (the bitstream of "VP8 " and "VP8L", the frame data of "ANMF") is never read.
class TzorRIFFFileWebPChunk : public TzorChunkFileChunk {
 public:
  using inherited = TzorChunkFileChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileChunk::TzorChunkFileChunk;

  std::string GetValue() const override;

 protected:
  void LoadChunkData(TzorStream& AStream) override;

  std::string FSummary;
};

class TzorRIFFFileWebPChunkClass : public TzorChunkFileChunkClass {
 public:
  using TzorChunkFileChunkClass::TzorChunkFileChunkClass;
  bool IsChunk(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) const override;
};

// The chunk classes of this module. They stand for codes no first class reads and are registered
// before those, so a first class is always asked first.
void RegisterRIFFMetadataChunkClasses();

}  // namespace zor
