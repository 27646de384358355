// Nikon maker notes.
//
// First layout ("Nikon\0\1\0"):  signature (8), then one little-endian directory (whatever the
//   enclosing byte order) whose offsets count from the enclosing TIFF header.
// Second layout ("Nikon\0\2"):  signature (7), 3 bytes, then a complete TIFF structure (header and
//   directory chain) whose offsets count from its own header; tag 0x0011 leads to the directory of
//   the preview.
#pragma once

#include <string>

#include "makernote/zorExifMakerNote.h"

namespace zor {

std::string GetNikon1TagName(TzorExifTag ATag);

class TzorNikon1Entry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  std::string GetName() const override;
};

class TzorNikon1IFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  const TzorExifEntryClass* GetDefaultEntryClass() const override { return &TzorNikon1Entry::StaticClass(); }
};

// Tag 0x0011: the directories of the preview, read like the main EXIF directories.
class TzorNikon2ThumbnailIFDOffset : public TzorExifOffsetEntryEx {
 public:
  using inherited = TzorExifOffsetEntryEx;
  static const TzorExifOffsetEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifOffsetEntryEx::TzorExifOffsetEntryEx;
  std::string GetName() const override { return DefaultName(); }
};

class TzorNikon2IFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  static TzorMakerNoteEntryRegistry& Registry();
  const TzorExifEntryClassList* GetEntryClassList() const override { return Registry().List(); }
};

class TzorExifMakerNoteNikon1Entry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

// A failure while reading this layout is not kept inside: the directory reader then goes on to
// the next class, and the base class shows the bytes as well.
class TzorExifMakerNoteNikon2Entry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

}  // namespace zor
