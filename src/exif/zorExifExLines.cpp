/*
 * Reads the table-shaped values of byte-typed entries into a tree of rows and cells, then renders
 * that tree as an HTML table. TzorExifLinesEntry::LoadFromStream reads the column and row counts
 * from the start of the raw data and settles their byte order. It then creates the
 * TzorExifEntryLines root and hands the rest of the data to the virtual ReadLines, which fills
 * rows of cell objects through each cell's ReadItem. FillHTMLValue later walks the same rows and
 * joins each cell's GetCellHtml into table rows, falling back to the inherited output when no
 * table was built.
 */
#include "exif/zorExifExLines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exif/zorPrintIM.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaReportImages.h"
#include "platform/zorPlatform.h"
#include "platform/zorUtf.h"

namespace zor {

const TzorMetaObjectClass& TzorExifEntryLineEntry::StaticClass() {
  // A function-local static, so the class reference is built once on the first call and the same
  // object is returned afterwards; every StaticClass here follows this pattern.
  static const TzorClassRef<TzorExifEntryLineEntry, TzorMetaObjectClass> ref("TzorExifEntryLineEntry");
  return ref;
}

const TzorMetaObjectClass& TzorExifEntryLineAnsiStringEntry::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineAnsiStringEntry, TzorMetaObjectClass> ref(
      "TzorExifEntryLineAnsiStringEntry");
  return ref;
}

void TzorExifEntryLineAnsiStringEntry::ReadItem(TzorStream& AStream, bool ASwapBytes) {
  FData.clear();
  // Appends bytes until the first zero byte, which is read but not stored; FData is cleared first
  // so a reused cell never keeps an older text.
  for (uint8_t b = ReadU8(AStream); b != 0; b = ReadU8(AStream)) FData += static_cast<char>(b);
}

std::string TzorExifEntryLineAnsiStringEntry::GetCellHtml() const {
  return "<td>" + HtmlEscape(platform::AnsiToUtf8(FData)) + "</td>";
}

const TzorMetaObjectClass& TzorExifEntryLineAnsiStringEntryEx::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineAnsiStringEntryEx, TzorMetaObjectClass> ref(
      "TzorExifEntryLineAnsiStringEntryEx");
  return ref;
}

void TzorExifEntryLineAnsiStringEntryEx::ReadItem(TzorStream& AStream, bool ASwapBytes) {
  TzorExifEntryLineAnsiStringEntry::ReadItem(AStream, ASwapBytes);
  // Peeks only when bytes remain: a following zero is consumed and any other byte is stepped back
  // over so it starts the next cell. Example: both "AB\0\0C" and "AB\0C" leave the stream at "C".
  if (AStream.Position() < AStream.Size() && ReadU8(AStream) != 0)
    AStream.Seek(-1, TzorSeekOrigin::soCurrent);
}

const TzorMetaObjectClass& TzorExifEntryLineCFAEntry::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineCFAEntry, TzorMetaObjectClass> ref("TzorExifEntryLineCFAEntry");
  return ref;
}

std::string TzorExifEntryLineCFAEntry::GetCellHtml() const {
  struct TzorCFAColor {
    const char* Name;
    const char* Html;
  };
  static constexpr TzorCFAColor kColors[] = {{"Red", "red"},    {"Green", "green"},     {"Blue", "blue"},
                                             {"Cyan", "aqua"},  {"Magenta", "fuchsia"}, {"Yellow", "yellow"},
                                             {"White", "white"}};
  // The codes 0 to 6, or the digits "0" to "6".
  const int index = FData < 7 ? FData : FData >= '0' && FData < '7' ? FData - '0' : -1;
  // Example: FData 2 gives index 2 and a blue cell, FData 0x33 (the digit '3') gives index 3 and
  // Cyan, and FData 9 fails both tests and lands here as "Unknown color (9)".
  if (index < 0) return "<td>" + HtmlEscape("Unknown color (" + std::to_string(FData) + ")") + "</td>";
  return std::string("<td bgcolor=\"") + kColors[index].Html + "\">" + HtmlEscape(kColors[index].Name) +
         "</td>";
}

const TzorMetaObjectClass& TzorExifEntryLineSRationalEntry::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineSRationalEntry, TzorMetaObjectClass> ref(
      "TzorExifEntryLineSRationalEntry");
  return ref;
}

void TzorExifEntryLineSRationalEntry::ReadItem(TzorStream& AStream, bool ASwapBytes) {
  // Both words are read low byte first and swapped only when ASwapBytes is set, then reinterpreted
  // as signed, so 0xFFFFFFFF becomes -1.
  uint32_t numerator = ReadU32LE(AStream), denominator = ReadU32LE(AStream);
  if (ASwapBytes) {
    numerator = SwapLong(numerator);
    denominator = SwapLong(denominator);
  }
  FData = {static_cast<TzorExifSLong>(numerator), static_cast<TzorExifSLong>(denominator)};
}

std::string TzorExifEntryLineSRationalEntry::GetCellHtml() const {
  return "<td>" + HtmlEscape(ExifRationalText(FData.Numerator, FData.Denominator)) + "</td>";
}

const TzorMetaObjectClass& TzorExifEntryLineShortEntry::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineShortEntry, TzorMetaObjectClass> ref(
      "TzorExifEntryLineShortEntry");
  return ref;
}

void TzorExifEntryLineShortEntry::ReadItem(TzorStream& AStream, bool ASwapBytes) {
  // Example: bytes 01 02 give 0x0201 = 513, or 0x0102 = 258 when ASwapBytes is set.
  FData = ReadU16LE(AStream);
  if (ASwapBytes) FData = SwapWord(FData);
}

const TzorMetaObjectClass& TzorExifEntryLine::StaticClass() {
  static const TzorClassRef<TzorExifEntryLine, TzorMetaObjectClass> ref("TzorExifEntryLine");
  return ref;
}

const TzorMetaObjectClass& TzorExifEntryLines::StaticClass() {
  static const TzorClassRef<TzorExifEntryLines, TzorMetaObjectClass> ref("TzorExifEntryLines");
  return ref;
}

const TzorExifEntryClass& TzorExifLinesEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifLinesEntry, TzorExifEntryClass> ref("TzorExifLinesEntry");
  return ref;
}

void TzorExifLinesEntry::Clear() {
  FLines = nullptr;
  // Restarting the counter lets the kMaxCells cap apply anew to each load.
  FCellCount = 0;
  TzorExifUndefinedEntryEx::Clear();
}

void TzorExifLinesEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                        TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifUndefinedEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // Only a value of one-byte items is parsed as a table; any other value stays as the base class
  // loaded it.
  if (Data().ItemSize() != 1) return;
  try {
    TzorMemoryStream& raw = Data().OriginalRawData();
    raw.SetPosition(0);
    // The counts come low byte first from the first four bytes, which also leaves raw positioned
    // at the cells for ReadLines.
    uint16_t columns = ReadU16LE(raw), rows = ReadU16LE(raw);
    // The hook sees the counts as read, before any byte swap.
    AdjustDimensions(columns, rows);
    bool swap = SwapBytes();
    if (swap) {
      columns = SwapWord(columns);
      rows = SwapWord(rows);
    }
    // Dimensions that are smaller the other way round were written in the other byte order.
    if (SwapWord(columns) < columns && SwapWord(rows) < rows) {
      // Example: stored bytes 00 02 and 00 03 read as 512 and 768; their swaps 2 and 3 are both
      // smaller, so the table becomes 2 by 3 and the cells are read with the opposite swap flag.
      // If only one count shrinks, nothing changes.
      columns = SwapWord(columns);
      rows = SwapWord(rows);
      swap = !swap;
    }
    // A zero count creates no table here, so FillHTMLValue takes its fallback path.
    if (columns == 0 || rows == 0) return;
    FLines = New<TzorExifEntryLines>(this);
    ReadLines(raw, columns, swap, rows);
  } catch (const std::exception&) {
    // The table keeps the rows read so far.
  }
}

void TzorExifLinesEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                       const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // A table that exists but holds no rows still passes this test and is written as an empty tbody.
  if (Data().ItemSize() != 1 || !FLines) {
    TzorExifUndefinedEntryEx::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
    return;
  }
  AStrings.push_back(AHtmlTab + "<table class=\"TableWithBorder\">");
  AStrings.push_back(AHtmlTab + "  <tbody>");
  for (int r = 0; r < FLines->ItemCount(); ++r) {
    TzorExifEntryLine* line = FLines->Lines(r);
    std::string cells;
    for (int c = 0; c < line->ItemCount(); ++c) cells += line->Cells(c)->GetCellHtml();
    AStrings.push_back(AHtmlTab + "    <tr>" + cells + "</tr>");
  }
  AStrings.push_back(AHtmlTab + "  </tbody>");
  AStrings.push_back(AHtmlTab + "</table>");
}

}  // namespace zor
