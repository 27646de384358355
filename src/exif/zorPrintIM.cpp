/*
 * Reads, writes and shows the PrintIM block: an eight-byte signature, a zero-terminated version,
 * one more byte, a 16-bit item count, then six-byte items of a 16-bit tag and a 32-bit value.
 * TzorPrintIM finds the byte order from the count and keeps it in FSwapBytes. Each TzorPrintIMItem
 * child reads and writes in its owner's order, so that flag must be set before the items load.
 * TzorExifExifPrintIM loads the block from an EXIF entry's raw value and shows a hex dump when the
 * value holds no block.
 */
#include "exif/zorPrintIM.h"

#include <cstring>

#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

constexpr char kSignature[8] = {'P', 'r', 'i', 'n', 't', 'I', 'M', 0};

constexpr const char* kItemNames[] = {"PIM Contrast", "PIM Brightness", "PIM Color balance", "PIM Saturation",
                                      "PIM Sharpness"};
constexpr uint16_t kFirstNamedItem = 9;

// Tags 9 to 13 take the names of kItemNames in order; tag 11, for instance, is "PIM Color
// balance".
bool IsNamedItem(uint16_t ATag) {
  return ATag >= kFirstNamedItem && ATag < kFirstNamedItem + std::size(kItemNames);
}

}  // namespace

// ---- TzorPrintIM ----

const TzorMetaObjectClass& TzorPrintIM::StaticClass() {
  static const TzorClassRef<TzorPrintIM, TzorMetaObjectClass> ref("TzorPrintIM");
  return ref;
}

bool TzorPrintIM::IsPrintIM(TzorStream& AStream) {
  // The keeper restores the position, so LoadFromStream still starts at the signature and skips it
  // itself.
  TzorPositionKeeper keeper(AStream);
  char head[8];
  return AStream.Read(head, sizeof(head)) == sizeof(head) && std::memcmp(head, kSignature, sizeof(head)) == 0;
}

void TzorPrintIM::Clear() {
  FVersion.clear();
  FSwapBytes = false;
  TzorMetaObject::Clear();
}

void TzorPrintIM::LoadFromStream(TzorStream& AStream) {
  Clear();
  AStream.Seek(sizeof(kSignature), TzorSeekOrigin::soCurrent);
  // The version runs to its zero byte, which the loop consumes; the seek then passes the one byte
  // after it.
  for (uint8_t b = ReadU8(AStream); b != 0; b = ReadU8(AStream)) FVersion += static_cast<char>(b);
  AStream.Seek(1, TzorSeekOrigin::soCurrent);
  // Bytes 05 00 read as 5 and swap to 1280, so they stay little-endian. Bytes 00 05 read as 1280
  // and swap to 5, so the block is taken as big-endian and the count becomes 5.
  uint16_t count = ReadU16LE(AStream);
  // The count is small: read the other way round it would be smaller, the block is big-endian.
  if (SwapWord(count) < count) {
    FSwapBytes = true;
    count = SwapWord(count);
  }
  for (int i = 0; i < count; ++i) {
    // A cut block keeps its whole items only.
    auto* item = New<TzorPrintIMItem>(this);
    // An item that fails half-read is freed, so only whole items stay children; the rethrow lets
    // the caller decide what to keep.
    try {
      item->LoadFromStream(AStream);
    } catch (...) {
      item->Free();
      throw;
    }
  }
}

void TzorPrintIM::SaveToStream(TzorStream& AStream) {
  // Writes the layout LoadFromStream reads: the version's own terminator, then the extra zero byte
  // the load skips.
  AStream.WriteBuffer(kSignature, sizeof(kSignature));
  AStream.WriteBuffer(FVersion.c_str(), FVersion.size() + 1);
  WriteU8(AStream, 0);
  const auto count = static_cast<uint16_t>(ItemCount());
  if (FSwapBytes)
    WriteU16BE(AStream, count);
  else
    WriteU16LE(AStream, count);
  for (int i = 0; i < ItemCount(); ++i) static_cast<TzorPrintIMItem*>(GetItem(i))->SaveToStream(AStream);
}

std::string TzorPrintIM::Version() const {
  return platform::AnsiToUtf8(FVersion);
}

void TzorPrintIM::SetVersion(const std::string& AVersion) {
  std::string bytes = platform::Utf8ToAnsi(AVersion);
  // Cut at the first zero byte, so the terminator SaveToStream writes is the first one a reader
  // meets.
  FVersion = bytes.substr(0, bytes.find('\0'));
}

void TzorPrintIM::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                              const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, Version(), "Version", AStrings);
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, FSwapBytes ? "Motorola (MM)" : "Intel (II)", "Byte order",
                       AStrings);
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

// ---- TzorPrintIMItem ----

const TzorMetaObjectClass& TzorPrintIMItem::StaticClass() {
  static const TzorClassRef<TzorPrintIMItem, TzorMetaObjectClass> ref("TzorPrintIMItem");
  return ref;
}

bool TzorPrintIMItem::SwapBytes() const {
  // Items read and write their bytes through this, so they follow the order the block's
  // LoadFromStream found.
  auto* block = MetaCast<TzorPrintIM>(Owner());
  return block && block->SwapBytes();
}

void TzorPrintIMItem::LoadFromStream(TzorStream& AStream) {
  uint8_t bytes[6];
  AStream.ReadBuffer(bytes, sizeof(bytes));
  FTag = SwapBytes() ? GetU16BE(bytes) : GetU16LE(bytes);
  FData = SwapBytes() ? GetU32BE(bytes + 2) : GetU32LE(bytes + 2);
}

void TzorPrintIMItem::SaveToStream(TzorStream& AStream) {
  if (SwapBytes()) {
    WriteU16BE(AStream, FTag);
    WriteU32BE(AStream, FData);
  } else {
    WriteU16LE(AStream, FTag);
    WriteU32LE(AStream, FData);
  }
}

void TzorPrintIMItem::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colID);
  AColumns.Include(colValue);
}

TzorErrorType TzorPrintIMItem::GetHTMLColumnType(TzorHTMLColumn AColumn) {
  return AColumn == colTag && !IsNamedItem(FTag) ? etWarning : etNoError;
}

std::string TzorPrintIMItem::GetHTMLColumnValue(TzorHTMLColumn AColumn) {
  return AColumn == colID ? IntToHex(FTag, 4) : TzorMetaObject::GetHTMLColumnValue(AColumn);
}

std::string TzorPrintIMItem::GetName() const {
  return IsNamedItem(FTag) ? kItemNames[FTag - kFirstNamedItem] : "Tag " + IntToHex(FTag, 4);
}

std::string TzorPrintIMItem::GetValue() const {
  return IntToHex(FData, 8);
}

TzorPrintIM* TzorPrintIM::LoadFromValue(TzorMetaObject* AOwner, TzorMemoryStream& ARaw) {
  TzorPrintIM* block = nullptr;
  try {
    // The signature is looked for at the value's first byte, whatever the stream's position was.
    ARaw.SetPosition(0);
    if (!IsPrintIM(ARaw)) return nullptr;
    block = New<TzorPrintIM>(AOwner);
    block->LoadFromStream(ARaw);
  } catch (const std::exception&) {
    // The block keeps the items read.
  }
  // nullptr when the signature is missing. Otherwise this is the block, even when its load stopped
  // early; it then holds the items read before the failure.
  return block;
}

// ---- TzorExifExifPrintIM ----

const TzorExifEntryClass& TzorExifExifPrintIM::StaticClass() {
  static const TzorExifClassRef<TzorExifExifPrintIM, TzorExifTagClass<0xC4A5>> ref("TzorExifExifPrintIM");
  return ref;
}

void TzorExifExifPrintIM::Clear() {
  // FPrintIM refers to a child created with this entry as owner. Dropping it makes FillHTMLValue
  // fall back to the hex dump until the next load.
  FPrintIM = nullptr;
  TzorExifEntryEx::Clear();
}

void TzorExifExifPrintIM::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                         TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  FPrintIM = TzorPrintIM::LoadFromValue(this, Data().OriginalRawData());
}

void TzorExifExifPrintIM::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                        const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (FPrintIM) {
    TzorExifEntryEx::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
    return;
  }
  // The signature test and the block's load moved the raw stream's position, so the dump starts
  // again from its first byte.
  Data().OriginalRawData().SetPosition(0);
  HtmlHexDump(AStrings, AHtmlTab, Data().OriginalRawData());
}

}  // namespace zor
