/*
 * Implements the report row object. Add creates a row under its owner and sets its name, value and
 * kind; the chained setters fill in the optional ID, size and offset. GetHTMLColumns,
 * GetHTMLColumnValue and FillHTMLValue then supply the columns and cell contents. A negative size
 * or offset means the row has no such cell. The value cell shows a thumbnail if there is one,
 * otherwise the text above a hex dump of the bytes, otherwise a non-breaking space.
 */
#include "meta/zorMetaItem.h"

#include "meta/zorMetaHtml.h"

namespace zor {

const TzorMetaObjectClass& TzorMetaItem::StaticClass() {
  static const TzorClassRef<TzorMetaItem, TzorMetaObjectClass> ref("TzorMetaItem");
  return ref;
}

TzorMetaItem* TzorMetaItem::Add(TzorMetaObject* AOwner, std::string AName, std::string AValue,
                                TzorErrorType AKind) {
  auto* item = New<TzorMetaItem>(AOwner);
  item->FName = std::move(AName);
  item->FValue = std::move(AValue);
  item->FKind = AKind;
  return item;
}

TzorMetaItem& TzorMetaItem::SetName(std::string AName) {
  FName = std::move(AName);
  return *this;
}

TzorMetaItem& TzorMetaItem::SetValue(std::string AValue) {
  FValue = std::move(AValue);
  return *this;
}

TzorMetaItem& TzorMetaItem::SetID(std::string AID) {
  FID = std::move(AID);
  return *this;
}

TzorMetaItem& TzorMetaItem::SetSize(int64_t ASize) {
  FSize = ASize;
  return *this;
}

TzorMetaItem& TzorMetaItem::SetOffset(int64_t AOffset) {
  FOffset = AOffset;
  return *this;
}

TzorMetaItem& TzorMetaItem::SetKind(TzorErrorType AKind) {
  FKind = AKind;
  return *this;
}

void TzorMetaItem::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colValue);
  if (!FID.empty()) AColumns.Include(colID);
  // Size and offset start at -1, so only rows that had them set add these columns.
  if (FSize >= 0) AColumns.Include(colSize);
  if (FOffset >= 0) AColumns.Include(colOffset);
  inherited::GetHTMLColumns(AColumns);
}

TzorErrorType TzorMetaItem::GetHTMLColumnType(TzorHTMLColumn AColumn) {
  // Only the Tag cell takes the kind's warning or error style; every other cell stays unstyled.
  return AColumn == colTag ? FKind : etNoError;
}

std::string TzorMetaItem::GetHTMLColumnValue(TzorHTMLColumn AColumn) {
  switch (AColumn) {
    case colID:
      return FID;
    case colSize:
      return FSize >= 0 ? std::to_string(FSize) : std::string();
    case colOffset:
      // At least eight upper-case hex digits: an offset of 26 shows as "0000001A".
      return FOffset >= 0 ? IntToHex(static_cast<uint64_t>(FOffset), 8) : std::string();
    default:
      return inherited::GetHTMLColumnValue(AColumn);
  }
}

// Rows with neither a picture nor bytes report no value fill of their own, so their value is plain
// text.
bool TzorMetaItem::DoFillHTMLValueExist() {
  return HasThumbnail() || FBytes.Size() > 0;
}

void TzorMetaItem::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                 const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (HasThumbnail()) {
    HtmlThumbTable(AStrings, AHtmlTab, *ThumbnailStream(), true, 0, 0, ThumbnailFileName(), AImgRec);
  } else if (FBytes.Size() > 0) {
    if (!FValue.empty()) AStrings.Add(AHtmlTab).Add("<div>").AddEscaped(FValue).Add("</div>").EndLine();
    // HtmlHexDump reads from the current position to the end and leaves the stream there. Without
    // this rewind, a second fill would dump nothing.
    FBytes.SetPosition(0);
    HtmlHexDump(AStrings, AHtmlTab, FBytes);
  } else {
    AStrings.Add(AHtmlTab).Add("&nbsp;").EndLine();
  }
}

}  // namespace zor
