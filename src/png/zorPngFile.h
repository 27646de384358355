// PNG files: the eight-byte signature, then chunks, each a 32-bit big-endian length, a four-letter
// type, the data and a CRC-32 over type and data. The file is one segment, "PNG", whose table
// lists the signature and every chunk in file order, each with its CRC checked (a wrong one is
// shown, not fatal) and its contents decoded below it. Image data is walked over, never read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meta/zorMeta.h"

namespace zor {

class TzorPngFileSegment;

// ---- chunks ----

class TzorPngChunkClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
  // Whether this class reads chunks of the type.
  virtual bool IsChunk(TzorFourCC AType) const { return false; }
  // How many bytes of the data the chunk keeps for its report: image data none (it is not even
  // read, so its CRC stays unchecked), bytes nobody decodes as much as a hex dump shows, what a
  // reader decodes all of it.
  virtual int64_t DataLimit() const;
  virtual bool ReadsData() const { return true; }
};

// The class reference of a chunk class that stands for the given types.
template <class TBase, TzorFourCC... ATypes>
class TzorPngChunkClassOf : public TBase {
 public:
  using TBase::TBase;
  bool IsChunk(TzorFourCC AType) const override { return ((AType == ATypes) || ...); }
};

enum class TzorPngCrc { pcUnchecked, pcCorrect, pcWrong, pcMissing };

// One chunk, and the base of every chunk class: a type nobody reads shows its bytes. The row:
// the type's name (warning style for a type the vocabulary does not know), the type, the length,
// the chunk's offset in the file and a summary; below it the CRC and the decoded contents.
class TzorPngChunk : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorPngChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorPngChunkClass& ChunkClass() const { return static_cast<const TzorPngChunkClass&>(ClassRef()); }
  using TzorMetaObject::TzorMetaObject;

  TzorFourCC Type_() const { return FType; }
  // The declared length and the bytes of it the file holds.
  uint32_t Length() const { return FLength; }
  int64_t Available() const { return FAvailable; }
  int64_t Offset() const { return FOffset; }
  TzorPngCrc Crc() const { return FCrc; }
  // Whether the type's four bytes are letters, as every chunk type's are.
  bool HasValidType() const;

  // Reads the chunk whose header starts at the stream position (a whole file); the stream ends
  // after its CRC, or at the file's end.
  void LoadFromStream(TzorStream& AStream);

  std::string GetName() const override;
  std::string GetValue() const override { return FSummary; }
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  TzorErrorType GetHTMLColumnType(TzorHTMLColumn AColumn) override;
  std::string GetHTMLColumnValue(TzorHTMLColumn AColumn) override;

 protected:
  // Decodes the data the chunk kept (DataLimit), positioned at 0; the base keeps it as a hex dump.
  virtual void LoadData(TzorMemoryStream& AData);
  // The segment that walks the chunks, for budgets shared by the file; nullptr outside one.
  TzorPngFileSegment* FileSegment() const;
  // Inflates zlib data within the file's allowance. A stream that stops early, is damaged or
  // would inflate past the allowance gives what was inflated, and a row below the chunk says so;
  // AComplete tells whether the whole stream came out.
  std::vector<uint8_t> Inflate(const uint8_t* AData, size_t ASize, bool& AComplete);

  std::string FSummary;

 private:
  // Reads the data from the stream, keeping the first DataLimit bytes, and the CRC after it.
  void ReadData(TzorStream& AStream, TzorMemoryStream& AKept);
  void AddCrcRow();

  TzorFourCC FType = 0;
  uint32_t FLength = 0;
  int64_t FAvailable = 0;
  int64_t FOffset = 0;
  TzorPngCrc FCrc = TzorPngCrc::pcUnchecked;
  uint32_t FStoredCrc = 0;
  uint32_t FComputedCrc = 0;
};

// The chunk classes of PNG files, asked from the last registered to the first.
void RegisterPngChunkClass(const TzorPngChunkClass* AClass);
void ClearPngChunkClassRegistry();
// The class for a chunk type: a registered one, else TzorPngChunk.
const TzorPngChunkClass& FindPngChunkClass(TzorFourCC AType);

// ---- the segment and the file ----

class TzorPngFileSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorMetaFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

  // Real files have tens of chunks (hundreds of image data chunks for large pictures); a file of
  // empty chunks would make a row of every twelve bytes.
  static constexpr int kMaxChunks = 8192;
  // What compressed texts and profiles of one file may inflate to, together and each: a kilobyte
  // of deflate data can claim a gigabyte.
  static constexpr int64_t kMaxInflatedBytes = int64_t{64} << 20;
  static constexpr int64_t kMaxInflatedBytesPerChunk = int64_t{16} << 20;

  std::string GetName() const override { return "PNG"; }
  void Clear() override;
  // The signature and chunk rows only.
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

  // The bytes one more inflation may produce, at most kMaxInflatedBytesPerChunk.
  int64_t InflateAllowance() const;
  void SpendInflated(int64_t ABytes) { FInflated += ABytes; }

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;

 private:
  int64_t FInflated = 0;
};

class TzorPngFileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  std::string GetFileType() const override { return "Png"; }
  std::string GetSignature() const override { return std::string("\x89PNG\r\n\x1A\n", 8); }
};

class TzorPngFile : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorPngFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFile::TzorMetaFile;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;
};

}  // namespace zor
