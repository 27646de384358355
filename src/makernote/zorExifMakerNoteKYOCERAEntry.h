// KYOCERA maker notes (also written as TOSHIBA, KONICA and Rollei): signature (20), 2 bytes, the
// block count (16-bit, little-endian), then 12-byte block headers (kind, size, offset from the
// header) from byte 24. One kind holds text, another a JPEG without its headers ("BK" and the
// entropy-coded data). "BK" maker notes are such a JPEG as a whole.
//
// Headerless JPEG data becomes a picture behind one of two fixed 589-byte headers (quantisation
// and the typical Huffman tables, a 640 x 480 YCbCr 4:2:2 frame and its scan).
#pragma once

#include <string>
#include <string_view>

#include "makernote/zorExifMakerNote.h"

namespace zor {

// The 589-byte JPEG headers: A for KYOCERA thumbnail blocks, B for "BK" maker notes.
std::string_view KyoceraJpegHeaderA();
std::string_view KyoceraJpegHeaderB();

struct TzorExifMakerNoteKYOCERAEntryBlockHeader {
  uint32_t Unknown = 0;  // the block kind
  uint32_t Size = 0;
  uint32_t Offset = 0;  // from the first byte of this header
};

class TzorExifMakerNoteKYOCERAEntryBlockClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
  // AStream stands right after the header.
  virtual bool IsBlock(const TzorExifMakerNoteKYOCERAEntryBlockHeader& AHeader, TzorStream& AStream) const {
    return true;
  }
};

class TzorExifMakerNoteKYOCERAEntryBlock : public TzorExifObject {
 public:
  using inherited = TzorExifObject;
  static const TzorExifMakerNoteKYOCERAEntryBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifObject::TzorExifObject;
  // AStream stands at the block's header.
  virtual void LoadFromStream(TzorStream& AStream);
  std::string GetName() const override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  const TzorExifMakerNoteKYOCERAEntryBlockHeader& Header() const { return FHeader; }
  TzorMemoryStream& BlockData() { return FData; }

 protected:
  TzorExifMakerNoteKYOCERAEntryBlockHeader FHeader;
  TzorMemoryStream FData;
};

class TzorExifMakerNoteKYOCERAEntryTextBlock : public TzorExifMakerNoteKYOCERAEntryBlock {
 public:
  using inherited = TzorExifMakerNoteKYOCERAEntryBlock;
  static const TzorExifMakerNoteKYOCERAEntryBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteKYOCERAEntryBlock::TzorExifMakerNoteKYOCERAEntryBlock;
  void LoadFromStream(TzorStream& AStream) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  const std::string& Text() const { return FText; }

 private:
  std::string FText;
};

class TzorExifMakerNoteKYOCERAEntryThumbnailBlock : public TzorExifMakerNoteKYOCERAEntryBlock {
 public:
  using inherited = TzorExifMakerNoteKYOCERAEntryBlock;
  static const TzorExifMakerNoteKYOCERAEntryBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteKYOCERAEntryBlock::TzorExifMakerNoteKYOCERAEntryBlock;
  void LoadFromStream(TzorStream& AStream) override;
  std::string GetName() const override { return "Thumbnail"; }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
};

class TzorExifMakerNoteKYOCERAEntry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  static std::vector<const TzorExifMakerNoteKYOCERAEntryBlockClass*>& BlockClasses();
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  int BlockCount() const { return ItemCount(); }
};

class TzorExifMakerNoteKYOCERAFC3300Entry : public TzorExifMakerNoteJpegPreviewEntry {
 public:
  using inherited = TzorExifMakerNoteJpegPreviewEntry;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteJpegPreviewEntry::TzorExifMakerNoteJpegPreviewEntry;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

}  // namespace zor
