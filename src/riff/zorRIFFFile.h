// RIFF files (AVI, WAV, WebP and every other form): one tab, the main chunk, listing every chunk
// of the file nested by level, with the display title or picture, filler bytes, the digitizing
// date, INFO texts and the first Motion-JPEG frame of a video as its thumbnail.
#pragma once

#include <memory>

#include "riff/zorChunkFile.h"

namespace zor {

// ---- main chunk and lists ----

class TzorRIFFFileMainChunkClass : public TzorChunkClassOf<TzorChunkFileListChunkClass, RIFFID("RIFF")> {
 public:
  using TzorChunkClassOf::TzorChunkClassOf;
  const TzorChunkFileChunkClass* FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                TzorStream& AStream) const override;
  const TzorChunkFileChunkClass* FindListChunkClass(TzorRIFFID AListType, TzorRIFFSize ASize,
                                                    TzorStream& AStream) const override;
};

class TzorRIFFFileMainChunk : public TzorChunkFileMainChunk {
 public:
  using inherited = TzorChunkFileMainChunk;
  static const TzorRIFFFileMainChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileMainChunk::TzorChunkFileMainChunk;

 protected:
  const TzorChunkFileChunkClass* GetChunkClass(TzorStream& AStream) override;
};

class TzorRIFFFileLISTChunkClass : public TzorChunkClassOf<TzorChunkFileListChunkClass, RIFFID("LIST")> {
 public:
  using TzorChunkClassOf::TzorChunkClassOf;
  const TzorChunkFileChunkClass* FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                TzorStream& AStream) const override;
  const TzorChunkFileChunkClass* FindListChunkClass(TzorRIFFID AListType, TzorRIFFSize ASize,
                                                    TzorStream& AStream) const override;
};

class TzorRIFFFileLISTChunk : public TzorChunkFileListChunk {
 public:
  using inherited = TzorChunkFileListChunk;
  static const TzorRIFFFileLISTChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileListChunk::TzorChunkFileListChunk;

 protected:
  const TzorChunkFileChunkClass* GetChunkClass(TzorStream& AStream) override;
};

// The sub-chunk class a RIFF list gives: lists by their type, plain chunks by their code, through
// the list class's own searches, falling back to the generic list and chunk. The position is kept.
const TzorChunkFileChunkClass* RIFFGetChunkClass(const TzorChunkFileListChunkClass& AListClass,
                                                 TzorStream& AStream);

// ---- string chunks ----

class TzorRIFFFileStringChunk : public TzorChunkFileChunk {
 public:
  using inherited = TzorChunkFileChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileChunk::TzorChunkFileChunk;

  const std::string& RawValue() const { return FValue; }
  std::string GetValue() const override;
  void Clear() override;

 protected:
  void LoadChunkData(TzorStream& AStream) override;

  std::string FValue;  // 8-bit, as stored, without trailing zeros
};

class TzorRIFFFileIDITChunk : public TzorRIFFFileStringChunk {
 public:
  using inherited = TzorRIFFFileStringChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileStringChunk::TzorRIFFFileStringChunk;
  std::string GetName() const override { return "DateTime digitized"; }
};

class TzorRIFFFileLISTINFOChunkClass
    : public TzorListChunkClassOf<TzorRIFFFileLISTChunkClass, RIFFID("INFO")> {
 public:
  using TzorListChunkClassOf::TzorListChunkClassOf;
  // Every item of an INFO list is a text.
  const TzorChunkFileChunkClass* FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                TzorStream& AStream) const override;
};

class TzorRIFFFileLISTINFOChunk : public TzorRIFFFileLISTChunk {
 public:
  using inherited = TzorRIFFFileLISTChunk;
  static const TzorRIFFFileLISTINFOChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileLISTChunk::TzorRIFFFileLISTChunk;
  std::string GetName() const override { return "Info"; }
};

class TzorRIFFFileLISTINFOChunkItem : public TzorRIFFFileStringChunk {
 public:
  using inherited = TzorRIFFFileStringChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileStringChunk::TzorRIFFFileStringChunk;
  // The name of the code in the INFO table, or the code itself.
  std::string GetName() const override;
};

// The name of an INFO code; empty when the table has none.
std::string RIFFInfoName(TzorRIFFID AID);

// ---- DISP, JUNK, movi ----

class TzorRIFFFileDISPChunk : public TzorChunkFileChunk {
 public:
  using inherited = TzorChunkFileChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileChunk::TzorChunkFileChunk;

  // The clipboard format of the contents: 1 a text, 8 a device-independent bitmap.
  TzorRIFFID Type_() const { return FType; }
  std::string GetName() const override;
  std::string GetValue() const override;
  void Clear() override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadChunkData(TzorStream& AStream) override;

 private:
  TzorRIFFID FType = 0;
  std::string FValue;
};

class TzorRIFFFileJUNKChunkClass : public TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("JUNK")> {
 public:
  using TzorChunkClassOf::TzorChunkClassOf;
  // Bytes that must follow the chunk header for the class to apply; none for filler.
  virtual std::string GetSignature() const { return {}; }
  bool IsChunk(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) const override;
};

class TzorRIFFFileJUNKChunk : public TzorChunkFileChunk {
 public:
  using inherited = TzorChunkFileChunk;
  static const TzorRIFFFileJUNKChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileChunk::TzorChunkFileChunk;

  // Filler: never copied from a file, only read there for the page (held when it comes from memory).
  TzorStream* Data() const { return FData.get(); }
  void Clear() override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadChunkData(TzorStream& AStream) override;

 private:
  std::unique_ptr<TzorStream> FData;
};

class TzorRIFFFileLISTMoviChunk : public TzorRIFFFileLISTChunk {
 public:
  using inherited = TzorRIFFFileLISTChunk;
  static const TzorRIFFFileLISTChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileLISTChunk::TzorRIFFFileLISTChunk;

  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  // Reads the list type and looks for a Motion-JPEG frame in the first two sub-chunks; the frames
  // themselves are not listed.
  void LoadChunkData(TzorStream& AStream) override;

 private:
  // Whether a JPEG starts at the position (at it or one byte later); takes it as the thumbnail.
  bool ExtractFrame(TzorStream& AStream);
};

// The length of the JPEG file image at the position, through its end-of-image marker (or to the
// end of the stream when none comes); 0 when no JPEG starts there. The position is kept.
int64_t JpegImageLength(TzorStream& AStream);
// Inserts the four typical Huffman tables before the first start-of-scan marker of a frame that
// meets one before any table of its own; other frames stay as they are.
void CompleteMotionJpegFrame(TzorMemoryStream& AFrame);

// ---- the file ----

class TzorRIFFFileClass : public TzorChunkFileClass {
 public:
  using TzorChunkFileClass::TzorChunkFileClass;
  const TzorChunkFileListChunkClass& GetMainChunkClass() const override;
  const TzorChunkFileClass& FormatClass() const override;
};

class TzorRIFFFile : public TzorChunkFile {
 public:
  using inherited = TzorChunkFile;
  static const TzorRIFFFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFile::TzorChunkFile;
};

// The general RIFF chunk and list registries.
void RegisterRIFFChunkClass(const TzorChunkFileChunkClass* AClass);
const TzorChunkFileChunkClass* FindRIFFChunkClass(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream);
void RegisterRIFFListChunkClass(const TzorChunkFileChunkClass* AClass);
const TzorChunkFileChunkClass* FindRIFFListChunkClass(TzorRIFFID AListType, TzorRIFFSize ASize,
                                                      TzorStream& AStream);

// TzorRIFFFile as a file class, then its chunk and list classes.
void RegisterRIFFFileClasses();
void ClearRIFFFileClasses();

}  // namespace zor
