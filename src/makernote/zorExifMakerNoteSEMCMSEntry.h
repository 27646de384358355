// SEMC MS maker notes (Sony Ericsson phones): signature (8), 4 bytes, then a complete TIFF
// structure read from the maker note's own bytes. Tags 0x0201/0x0202 give a preview that is either
// a JPEG or a PKM (ETC1) texture, shown as a bitmap of one colour per 4 x 4 block.
#pragma once

#include <string>

#include "makernote/zorExifMakerNote.h"

namespace zor {

// Tag 0x2000 "Version": one-byte items show as characters.
class TzorSEMCMS2000Entry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  std::string GetName() const override { return "Version"; }
  std::string GetValue() const override;
};

class TzorSEMCMS0200Entry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  std::string GetName() const override { return "Thumbnail offset"; }
};

class TzorSEMCMS0201Entry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  std::string GetName() const override { return "Thumbnail lenght"; }
};

class TzorSEMCMSIFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  static TzorMakerNoteEntryRegistry& Registry();
  const TzorExifEntryClassList* GetEntryClassList() const override { return Registry().List(); }
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) override;

 private:
  // The PKM texture at the stream's position as a 24-bit bitmap thumbnail.
  void ReadPkmThumbnail(TzorStream& AStream);
};

class TzorExifMakerNoteSEMCMSEntry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

}  // namespace zor
