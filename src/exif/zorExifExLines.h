// Entries whose value is a small table (OECF, spatial frequency response, CFA pattern, device
// settings): the cells, the rows and the entry that reads its rows into them.
#pragma once

#include <cstdint>
#include <string>
#include "exif/zorExifEx.h"

namespace zor {

// ---- tables of lines (OECF, spatial frequency response, CFA pattern, device settings) ----

// One cell of a table value.
class TzorExifEntryLineEntry : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;
  virtual void ReadItem(TzorStream& AStream, bool ASwapBytes) {}
  // The complete table cell, "<td ...>" to "</td>".
  virtual std::string GetCellHtml() const { return "<td>&nbsp;</td>"; }
};

// A text up to and including a zero byte (the zero is not kept).
class TzorExifEntryLineAnsiStringEntry : public TzorExifEntryLineEntry {
 public:
  using inherited = TzorExifEntryLineEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryLineEntry::TzorExifEntryLineEntry;
  void ReadItem(TzorStream& AStream, bool ASwapBytes) override;
  std::string GetCellHtml() const override;
  const std::string& Data() const { return FData; }

 protected:
  std::string FData;
};

// As the former; a second zero byte after the text is consumed as well.
class TzorExifEntryLineAnsiStringEntryEx : public TzorExifEntryLineAnsiStringEntry {
 public:
  using inherited = TzorExifEntryLineAnsiStringEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryLineAnsiStringEntry::TzorExifEntryLineAnsiStringEntry;
  void ReadItem(TzorStream& AStream, bool ASwapBytes) override;
};

// One colour filter of a CFA pattern.
class TzorExifEntryLineCFAEntry : public TzorExifEntryLineEntry {
 public:
  using inherited = TzorExifEntryLineEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryLineEntry::TzorExifEntryLineEntry;
  void ReadItem(TzorStream& AStream, bool ASwapBytes) override { FData = ReadU8(AStream); }
  std::string GetCellHtml() const override;

 private:
  uint8_t FData = 0;
};

class TzorExifEntryLineSRationalEntry : public TzorExifEntryLineEntry {
 public:
  using inherited = TzorExifEntryLineEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryLineEntry::TzorExifEntryLineEntry;
  void ReadItem(TzorStream& AStream, bool ASwapBytes) override;
  std::string GetCellHtml() const override;

 private:
  TzorExifSRational FData;
};

class TzorExifEntryLineShortEntry : public TzorExifEntryLineEntry {
 public:
  using inherited = TzorExifEntryLineEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryLineEntry::TzorExifEntryLineEntry;
  void ReadItem(TzorStream& AStream, bool ASwapBytes) override;
  std::string GetCellHtml() const override { return "<td>" + std::to_string(FData) + "</td>"; }

 private:
  uint16_t FData = 0;
};

// A row of cells.
class TzorExifEntryLine : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;
  TzorExifEntryLineEntry* Cells(int AIndex) const {
    return static_cast<TzorExifEntryLineEntry*>(GetItem(AIndex));
  }
};

// The rows of a table value.
class TzorExifEntryLines : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;
  TzorExifEntryLine* Lines(int AIndex) const { return static_cast<TzorExifEntryLine*>(GetItem(AIndex)); }
};

class TzorExifLinesEntry : public TzorExifUndefinedEntryEx {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntryEx::TzorExifUndefinedEntryEx;

  // A table larger than this many cells is read up to it.
  static constexpr int kMaxCells = 65536;

  void Clear() override;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  // The table is shown inside the value cell, not as rows.
  void FillHTMLChildRows(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                         const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override {}
  virtual void AdjustDimensions(uint16_t& AColumns, uint16_t& ARows) {}
  // Reads the cells from the stream positioned after the two dimensions.
  virtual void ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) {}
  TzorExifEntryLines* Lines() const { return FLines; }

 protected:
  // Appends a row of AColumns cells of class TCell; nullptr once the table holds kMaxCells cells.
  template <class TCell>
  TzorExifEntryLine* ReadRow(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes);
  template <class TCell>
  void ReadRows(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows);
  // Reads a row of names, dropped again when every name is empty.
  template <class TCell>
  void ReadNameRow(TzorStream& AStream, uint16_t AColumns);

  TzorExifEntryLines* FLines = nullptr;
  int FCellCount = 0;
};

// ---- template members ----

template <class TCell>
TzorExifEntryLine* TzorExifLinesEntry::ReadRow(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes) {
  if (FCellCount >= kMaxCells) return nullptr;
  auto* line = New<TzorExifEntryLine>(FLines);
  for (int c = 0; c < AColumns && FCellCount < kMaxCells; ++c, ++FCellCount)
    New<TCell>(line)->ReadItem(AStream, ASwapBytes);
  return line;
}

template <class TCell>
void TzorExifLinesEntry::ReadRows(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) {
  for (int r = 0; r < ARows; ++r)
    if (!ReadRow<TCell>(AStream, AColumns, ASwapBytes)) return;
}

template <class TCell>
void TzorExifLinesEntry::ReadNameRow(TzorStream& AStream, uint16_t AColumns) {
  TzorExifEntryLine* line = ReadRow<TCell>(AStream, AColumns, false);
  if (!line) return;
  for (int c = 0; c < line->ItemCount(); ++c)
    if (!static_cast<TzorExifEntryLineAnsiStringEntry*>(line->GetItem(c))->Data().empty()) return;
  line->Free();
}

}  // namespace zor
