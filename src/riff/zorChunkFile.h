// Chunk files: trees of chunks, each an 8-byte header (four-character code, 32-bit size) followed
// by its data padded to an even length; list chunks carry a list type and hold further chunks.
// Chunk data is parsed through a window stream that cannot reach past the chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meta/zorMeta.h"

namespace zor {

using TzorRIFFID = uint32_t;
using TzorRIFFSize = uint32_t;

// A code as stored: its four characters, the first in the lowest byte.
constexpr TzorRIFFID RIFFID(const char (&AText)[5]) {
  return static_cast<uint8_t>(AText[0]) | static_cast<uint8_t>(AText[1]) << 8 |
         static_cast<uint8_t>(AText[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(AText[3])) << 24;
}

// The four bytes of a code in file order. The code comes from the file and ends up in tab
// captions and file names, so only printable ASCII stands for itself; every other byte, and the
// backslash and ampersand (an escape and a caption mnemonic), is written as "\xHH".
std::string ChunkIDToText(TzorRIFFID AID);

class TzorChunkFile;

// ---- class references ----

class TzorChunkFileChunkClass : public TzorMetaFileSegmentClass {
 public:
  using TzorMetaFileSegmentClass::TzorMetaFileSegmentClass;
  // The code this class stands for; 0 for none.
  virtual TzorRIFFID GetID() const { return 0; }
  // Whether this class reads a chunk with code AID (the stream is just after the chunk header).
  virtual bool IsChunk(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) const {
    return GetID() != 0 && GetID() == AID;
  }
};

class TzorChunkFileListChunkClass : public TzorChunkFileChunkClass {
 public:
  using TzorChunkFileChunkClass::TzorChunkFileChunkClass;
  // The list type this class stands for; 0 for none. Lists are found by their list type.
  virtual TzorRIFFID GetID2() const { return 0; }
  bool IsChunk(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) const override {
    return GetID2() != 0 && GetID2() == AID;
  }
  // The class of a plain sub-chunk with code AID, and of a sub-list of type AListType; none here.
  virtual const TzorChunkFileChunkClass* FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                        TzorStream& AStream) const {
    return nullptr;
  }
  virtual const TzorChunkFileChunkClass* FindListChunkClass(TzorRIFFID AListType, TzorRIFFSize ASize,
                                                            TzorStream& AStream) const {
    return nullptr;
  }
};

// Classes that only fix their code or list type.
template <class TBase, TzorRIFFID AID>
class TzorChunkClassOf : public TBase {
 public:
  using TBase::TBase;
  TzorRIFFID GetID() const override { return AID; }
};
template <class TBase, TzorRIFFID AID2>
class TzorListChunkClassOf : public TBase {
 public:
  using TBase::TBase;
  TzorRIFFID GetID2() const override { return AID2; }
};

// A registry of chunk classes, searched from the last registered class to the first; the stream is
// put back to where it was before every question and on return.
class TzorChunkClassRegistry {
 public:
  void Register(const TzorChunkFileChunkClass* AClass) { FClasses.push_back(AClass); }
  void Clear() { FClasses.clear(); }
  const std::vector<const TzorChunkFileChunkClass*>& Classes() const { return FClasses; }
  const TzorChunkFileChunkClass* Find(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) const;

 private:
  std::vector<const TzorChunkFileChunkClass*> FClasses;
};

// ---- chunks ----

class TzorChunkFileChunk : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorChunkFileChunkClass& ChunkClass() const {
    return static_cast<const TzorChunkFileChunkClass&>(ClassRef());
  }
  using TzorMetaFileSegment::TzorMetaFileSegment;

  TzorRIFFID ID() const { return FID; }
  // The data length after clamping to what the stream held.
  TzorRIFFSize Size() const { return FSize; }
  virtual std::string IDAsString() const { return ChunkIDToText(FID); }

  std::string GetName() const override { return IDAsString(); }
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  std::string GetHTMLColumnValue(TzorHTMLColumn AColumn) override;

  // The chunk file above this chunk, through chunks only; nullptr when there is none.
  TzorChunkFile* ChunkFile() const;
  // How many chunks stand above this one.
  int Depth() const;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;
  // Parses the data from a window that starts at it and is exactly the data long.
  virtual void LoadChunkData(TzorStream& AStream) {}

  TzorRIFFID FID = 0;
  TzorRIFFSize FSize = 0;
};

class TzorChunkFileListChunk : public TzorChunkFileChunk {
 public:
  using inherited = TzorChunkFileChunk;
  static const TzorChunkFileListChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorChunkFileListChunkClass& ListClass() const {
    return static_cast<const TzorChunkFileListChunkClass&>(ClassRef());
  }
  using TzorChunkFileChunk::TzorChunkFileChunk;

  TzorRIFFID ID2() const { return FID2; }
  std::string IDAsString() const override { return ChunkIDToText(FID2); }
  std::string GetName() const override { return ChunkIDToText(FID) + "-" + ChunkIDToText(FID2); }

  // Real files nest a handful of levels; a list this deep keeps its type and loads no sub-chunks,
  // so hostile nesting cannot exhaust the stack while loading, rendering or freeing.
  static constexpr int kMaxDepth = 32;

 protected:
  void LoadChunkData(TzorStream& AStream) override;
  // The class of the sub-chunk whose header starts at the stream position; the position is kept.
  virtual const TzorChunkFileChunkClass* GetChunkClass(TzorStream& AStream) { return nullptr; }

  TzorRIFFID FID2 = 0;
};

// The outermost chunk of a chunk file.
class TzorChunkFileMainChunk : public TzorChunkFileListChunk {
 public:
  using inherited = TzorChunkFileListChunk;
  static const TzorChunkFileListChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileListChunk::TzorChunkFileListChunk;
};

// ---- the file ----

class TzorChunkFileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  virtual TzorRIFFID GetSignatureEx() const { return GetMainChunkClass().GetID(); }
  // The form type a derived class requires.
  virtual TzorRIFFID GetSignatureEx2() const { return GetMainChunkClass().GetID2(); }
  virtual const TzorChunkFileListChunkClass& GetMainChunkClass() const;
  // The class that declares the format; classes below it also check the form type.
  virtual const TzorChunkFileClass& FormatClass() const;

  std::string GetSignature() const override;
  std::string GetDetectString() const override;
  bool IsFile(TzorStream& AStream) const override;
};

class TzorChunkFile : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorChunkFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorChunkFileClass& ChunkFileClass() const {
    return static_cast<const TzorChunkFileClass&>(ClassRef());
  }
  using TzorMetaFile::TzorMetaFile;

  // Whether chunk sizes are stored big-endian.
  virtual bool NeedSwap() const { return false; }

  void Clear() override;
  // Counts one more chunk; false once the file holds as many as it may. A file of nothing but
  // empty chunks would otherwise make a node of every eight bytes.
  bool ReserveChunk();
  static constexpr int kMaxChunks = 8192;
  // Counts one more decoded picture; false once the file has as many as it may. Each becomes a
  // report file in the user's temporary folder: animated cursors have tens of frames, not
  // thousands.
  bool ReservePicture();
  static constexpr int kMaxPictures = 256;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;

 private:
  int FChunkCount = 0;
  int FPictureCount = 0;
};

}  // namespace zor
