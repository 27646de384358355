// QVC and DCI maker notes (Casio): signature (4), 2 bytes, then one big-endian directory read from
// the maker note's own bytes, its offsets counted from the enclosing TIFF header (so values outside
// the maker note cannot be reached). Tag 0x2000 holds the preview.
#pragma once

#include <string>

#include "makernote/zorExifMakerNote.h"

namespace zor {

std::string GetQVCTagName(TzorExifTag ATag);

class TzorQVCEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  std::string GetName() const override;
};

class TzorQVC2000Entry : public TzorQVCEntry {
 public:
  using inherited = TzorQVCEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorQVCEntry::TzorQVCEntry;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
};

class TzorQVCIFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  static TzorMakerNoteEntryRegistry& Registry();
  const TzorExifEntryClassList* GetEntryClassList() const override { return Registry().List(); }
  const TzorExifEntryClass* GetDefaultEntryClass() const override { return &TzorQVCEntry::StaticClass(); }
};

class TzorExifMakerNoteQVCEntry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

}  // namespace zor
