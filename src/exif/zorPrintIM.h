// PrintIM: the print-matching block printers and cameras store as EXIF tag 0xC4A5 and inside maker
// notes. Its byte order is not declared; the item count tells it.
#pragma once

#include <string>

#include "exif/zorExifEx.h"

namespace zor {

class TzorPrintIM : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  // Whether the stream holds "PrintIM" and a zero byte at its position (which is kept).
  static bool IsPrintIM(TzorStream& AStream);
  void Clear() override;
  // Reads the block from the stream's position; a failure keeps the items read before it.
  void LoadFromStream(TzorStream& AStream);
  // The block an entry's value holds, read as a child of AOwner; nullptr when the value is not
  // PrintIM. A damaged block keeps the items read and never costs the entry its value.
  static TzorPrintIM* LoadFromValue(TzorMetaObject* AOwner, TzorMemoryStream& ARaw);
  void SaveToStream(TzorStream& AStream);
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

  // The version as text ("0300").
  std::string Version() const;
  void SetVersion(const std::string& AVersion);
  bool SwapBytes() const { return FSwapBytes; }
  void SetSwapBytes(bool AValue) { FSwapBytes = AValue; }

 private:
  std::string FVersion;  // 8-bit
  bool FSwapBytes = false;
};

// One tag and its 32-bit value.
class TzorPrintIMItem : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  void LoadFromStream(TzorStream& AStream);
  void SaveToStream(TzorStream& AStream);
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  TzorErrorType GetHTMLColumnType(TzorHTMLColumn AColumn) override;
  std::string GetHTMLColumnValue(TzorHTMLColumn AColumn) override;
  std::string GetName() const override;
  std::string GetValue() const override;

  uint16_t Tag() const { return FTag; }
  uint32_t Data() const { return FData; }

 private:
  // The owner's byte order (little-endian without a PrintIM owner).
  bool SwapBytes() const;

  uint16_t FTag = 0;
  uint32_t FData = 0;
};

// EXIF tag 0xC4A5: the block's rows follow the entry, or a hex dump when it is no PrintIM block.
class TzorExifExifPrintIM : public TzorExifEntryEx {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryEx::TzorExifEntryEx;

  void Clear() override;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  TzorPrintIM* PrintIM() const { return FPrintIM; }

 private:
  TzorPrintIM* FPrintIM = nullptr;
};

}  // namespace zor
