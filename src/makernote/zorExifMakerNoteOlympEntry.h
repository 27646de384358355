// Olympus-family maker notes, a layout that Epson, Pentax, Ricoh and others wrote as well.
//
// Older layout ("OLYMP\0", "CAMER\0", "EPSON\0"):  signature (6), 2 bytes not interpreted, then one
//   directory whose offsets count from the enclosing TIFF header. Some cameras write those offsets
//   wrong: the camera identifier (tag 0x0209) tells, and its bytes found elsewhere in the maker note
//   move the offsets back into place. Tag 0x2020 leads to a camera-settings sub-directory.
// Newer layout ("OLYMPUS\0"):  signature (8), "II"/"MM", 2 bytes not interpreted, then one
//   directory whose offsets count from the maker note's first byte (in an EXIF block).
// In both, an entry of type 13 (Equipment, CameraSettings, RawDevelopment, ImageProcessing,
//   FocusInfo and the others in newer cameras) holds the offset of a sub-directory, read with the
//   directory's own base.
#pragma once

#include <string>

#include "exif/zorPrintIM.h"
#include "makernote/zorExifMakerNote.h"

namespace zor {

// The name of a tag of the Olympus directory, or the empty text.
std::string GetOlympusTagName(TzorExifTag ATag);
// The 8-byte camera identifiers at tag 0x0209 that vouch for the offsets.
bool IsKnownOlympusCameraID(const uint8_t* ABytes);

class TzorOlympEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  std::string GetName() const override;
  // Type 13 items are 4-byte directory offsets.
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  // Reads what the entry leads to once the whole directory is read: the sub-directory of an
  // entry of type 13 (the newer cameras' form of Equipment, CameraSettings and the others).
  virtual void LoadSubIFD(TzorExifOffsetArray& AOffsetArray, TzorStream& AStream, int64_t AStart);
  // One item of type 13: the offset of a directory.
  bool IsIFDPointer() const { return Type_() == etyIFD && Data().ByteLength() == 4; }
  TzorExifCustomIFD* SubIFD() const;

  // An entry with a sub-directory shows "&nbsp;" as its value and the directory's rows below.
  bool DoFillHTMLValueExist() override { return SubIFD() || inherited::DoFillHTMLValueExist(); }

 protected:
  // Reads the entry's sub-directory as its child: where a type-13 entry points, else at the
  // entry's own value; counted from AStart. Not when that offset was read before (its own parent,
  // say) or the reader's budget of directories is spent.
  void ReadSubIFD(TzorExifOffsetArray& AOffsetArray, TzorStream& AStream, int64_t AStart,
                  TzorExifIFDClass AIFDClass);
};

class TzorOlympUndefinedEntry : public TzorOlympEntry {
 public:
  using inherited = TzorOlympEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorOlympUndefinedEntry(TzorMetaObject* AOwner);
};

// Tag 0x0209: text, or bytes shown up to the first zero and trimmed.
class TzorOlympCameraIDEntry : public TzorOlympUndefinedEntry {
 public:
  using inherited = TzorOlympUndefinedEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorOlympCameraIDEntry(TzorMetaObject* AOwner);
  std::string GetValue() const override;
};

// A sub-directory (Equipment, CameraSettings ...): plain entries, the first of them its version,
// tag 0x0000, whose two zero bytes after a count of 6 are no padding.
class TzorOlympSubIFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  bool MayPadSixEntries() const override { return false; }
};

// The sub-directory of tag 0x2020, with its preview.
class TzorOlympCameraSettingsEntryIFD : public TzorOlympSubIFD {
 public:
  using inherited = TzorOlympSubIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOlympSubIFD::TzorOlympSubIFD;
  // The preview is taken at once, counted from the directory's own base.
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;
};

class TzorOlympCameraSettingsEntry : public TzorOlympEntry {
 public:
  using inherited = TzorOlympEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOlympEntry::TzorOlympEntry;
  // The sub-directory in either form: at the entry's offset (UNDEFINED bytes) or where it points
  // (type 13).
  void LoadSubIFD(TzorExifOffsetArray& AOffsetArray, TzorStream& AStream, int64_t AStart) override;
};

// Tag 0x2050: the bytes as lines of text.
class TzorOlympFocusInfoEntry : public TzorOlympUndefinedEntry {
 public:
  using inherited = TzorOlympUndefinedEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOlympUndefinedEntry::TzorOlympUndefinedEntry;
  void Clear() override;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  bool DoFillHTMLValueExist() override { return Type_() == etyUndefined || SubIFD(); }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  const std::string& FocusInfo() const { return FFocusInfo; }

 private:
  std::string FFocusInfo;
};

// Tag 0x0E00: an embedded PrintIM block.
class TzorOlympPrintIMEntry : public TzorOlympUndefinedEntry {
 public:
  using inherited = TzorOlympUndefinedEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOlympUndefinedEntry::TzorOlympUndefinedEntry;
  void Clear() override;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  TzorPrintIM* PrintIM() const { return FPrintIM; }

 private:
  TzorPrintIM* FPrintIM = nullptr;
};

// The directory of both layouts, with its preview at 0x0F04/0x0F05.
class TzorOlympIFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  static TzorMakerNoteEntryRegistry& Registry();
  const TzorExifEntryClassList* GetEntryClassList() const override { return Registry().List(); }
  const TzorExifEntryClass* GetDefaultEntryClass() const override { return &TzorOlympEntry::StaticClass(); }
  // The preview is taken at once, counted from the directory's own base.
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;
};

class TzorExifMakerNoteOlympEntry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;

 private:
  // False when the maker note ends here (an identifier offset below 1).
  bool CheckCameraID(int64_t AStart, TzorStream& AStream, int64_t ADirectoryStart);
};

class TzorExifMakerNoteOlympusEntry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

}  // namespace zor
