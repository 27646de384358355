// GE maker notes, two kinds, both read from the maker note's own bytes.
//
// First kind ("GE\0", "GENIC\0"):  a TIFF header at byte 10, only the first directory; a preview
//   from byte 1152 to the end. GE's cameras count the offsets from 2 bytes before the maker note;
//   offsets laid out from the TIFF header count from there.
// Second kind ("GE\x0C", "GENERALE\x0C"):  one little-endian directory whose entries always start
//   at byte 14 (a count of 22 stands for 25); offsets from byte 6, or from the maker note's first
//   byte after the long signature.
#pragma once

#include <string>

#include "makernote/zorExifMakerNote.h"

namespace zor {

// Tag 0x0300: the bytes as text without trailing zero bytes.
class TzorExifGE_0Entry0300 : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  std::string GetValue() const override;
};

class TzorExifGE_0IFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  static TzorMakerNoteEntryRegistry& Registry();
  const TzorExifEntryClassList* GetEntryClassList() const override { return Registry().List(); }
  // Reads the entries with the base their values show (OffsetBase).
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) override;

 private:
  // What to add to AStart for the values' offsets: -12 where the first value begins right after
  // the directory's entries or its link (as a writer lays values out) only when counted from 12
  // bytes before the TIFF header; 0 otherwise.
  int64_t OffsetBase(int64_t AStart, TzorStream& AStream) const;
};

class TzorExifGE_CIFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  void AdjustEntryCount(uint16_t& ACount, TzorStream& AStream, int64_t AStart) override;
};

class TzorExifMakerNoteGE_0Entry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

class TzorExifMakerNoteGE_CEntry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

}  // namespace zor
