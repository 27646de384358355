// RIFF palettes (form "PAL "): one "data" chunk holding a logical palette, shown as a table of
// coloured cells, with a drawn picture of the palette as the chunk's thumbnail.
#pragma once

#include <array>

#include "riff/zorRIFFFile.h"

namespace zor {

class TzorPalFileChunkClass : public TzorListChunkClassOf<TzorRIFFFileMainChunkClass, RIFFID("PAL ")> {
 public:
  using TzorListChunkClassOf::TzorListChunkClassOf;
  const TzorChunkFileChunkClass* FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                TzorStream& AStream) const override;
};

class TzorPalFileChunk : public TzorRIFFFileMainChunk {
 public:
  using inherited = TzorRIFFFileMainChunk;
  static const TzorPalFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFileMainChunk::TzorRIFFFileMainChunk;
  std::string GetName() const override { return "RIFF-PAL "; }
};

class TzorPalFiledataChunk : public TzorChunkFileChunk {
 public:
  using inherited = TzorChunkFileChunk;
  static const TzorChunkFileChunkClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorChunkFileChunk::TzorChunkFileChunk;

  static constexpr uint16_t kPaletteVersion = 0x0300;

  std::string GetName() const override { return "Palette"; }
  uint16_t Version() const { return GetU16LE(FPalette.data()); }
  // The entries the report shows: the stored count, but never more than the 256 the palette holds.
  int EntryCount() const;
  // Entry AIndex as 0x00RRGGBB.
  uint32_t EntryColor(int AIndex) const;
  void Clear() override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadChunkData(TzorStream& AStream) override;

 private:
  bool Valid() const { return Version() == kPaletteVersion && EntryCount() > 0; }
  // Version, entry count, then 256 entries of red, green, blue, flags.
  std::array<uint8_t, 1028> FPalette{0x00, 0x03};
};

class TzorPalFileClass : public TzorRIFFFileClass {
 public:
  using TzorRIFFFileClass::TzorRIFFFileClass;
  const TzorChunkFileListChunkClass& GetMainChunkClass() const override;
};

class TzorPalFile : public TzorRIFFFile {
 public:
  using inherited = TzorRIFFFile;
  static const TzorPalFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRIFFFile::TzorRIFFFile;
};

// TzorPalFile as a file class, then its chunk class.
void RegisterPalFileClasses();
void ClearPalFileClasses();

}  // namespace zor
