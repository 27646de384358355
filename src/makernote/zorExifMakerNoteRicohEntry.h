// Ricoh maker notes: signature (5), 3 bytes, then one directory (byte order by guess; 2 bytes later
// when its first entry reads as nonsense) whose offsets count from the enclosing TIFF header. Tag
// 0x2001 points to "[Ric" data, whose bytes found elsewhere put wrong offsets right; tag 0x1001
// describes the preview.
#pragma once

#include <string>

#include "exif/zorPrintIM.h"
#include "makernote/zorExifMakerNote.h"

namespace zor {

// Entry for tag 0x0E00. Its value bytes are parsed as PrintIM right after the base load.
class TzorRicohPrintIMEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  void Clear() override;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  // The HTML value is written only when parsing returned a non-null result.
  bool DoFillHTMLValueExist() override { return FPrintIM != nullptr; }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 private:
  // Set from TzorPrintIM::LoadFromValue and null before a load and after Clear.
  TzorPrintIM* FPrintIM = nullptr;
};

// Entry for tag 0x1001, whose value holds two 16-bit fields at bytes 28 and 30. LoadFromStream
// uses them to copy the preview into this entry's thumbnail stream.
class TzorRicohImageInfoEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  void Clear() override;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;
  // This may be 12 less than the stored value when the preview was found 12 bytes earlier, and it
  // is 0 when the value was too short.
  int ThumbnailOffset() const { return FThumbnailOffset; }
  int ThumbnailSize() const { return FThumbnailSize; }
  // Lets the maker-note entry read and set the private preview fields when it finds a preview by
  // scanning.
  friend class TzorExifMakerNoteRicohEntry;

 private:
  // Counted from the AStart passed to LoadFromStream.
  int FThumbnailOffset = 0;
  int FThumbnailSize = 0;
};

// Unlike TzorQVCIFD, this class sets no default entry class.
class TzorRicohIFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  static TzorMakerNoteEntryRegistry& Registry();
  const TzorExifEntryClassList* GetEntryClassList() const override { return Registry().List(); }
};

class TzorExifMakerNoteRicohEntry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

}  // namespace zor
