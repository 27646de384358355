/*
 * Reads and writes EXIF/TIFF directory trees and renders them as HTML rows. TzorExif resets its
 * load limits and joins a byte pool for the whole file, reads the byte-order header, and follows
 * the chain of directories. Each TzorExifCustomIFD reads up to 255 twelve-byte entries and picks a
 * class for each through a per-tag TzorExifEntryClassIndex, which is cached until the registries
 * change. TzorExifOffsetEntry follows its value into a nested chain. The directory, entry, nesting
 * and byte budgets are reached through the owner chain and cap what a file can make the reader
 * allocate. Writing takes two passes: WriteEntries lays out each directory with value fields left
 * blank, then WriteValues appends the values that do not fit in place and patches their offsets.
 */
#include "exif/zorExif.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "exif/zorExifTags.h"
#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

// Whether a failed entry read more than part of its value: a picture, or a directory or reader that
// got entries of its own. Such an entry stays on show; any other gives way to the next class.
bool HoldsReadContent(const TzorMetaObject& AEntry) {
  // A child counts as read content when it has its own children or a thumbnail, for example an
  // offset entry that has already read a sub-directory.
  if (AEntry.HasThumbnail()) return true;
  for (int i = 0; i < AEntry.ItemCount(); ++i)
    if (const TzorMetaObject* child = AEntry.GetItem(i); child->ItemCount() > 0 || child->HasThumbnail())
      return true;
  return false;
}

// Leaves a sub-chain's nesting level again however the chain's reading ends.
class TzorSubChainGuard {
 public:
  // With null limits the destructor does nothing, which matches the cases where EnterSubChain was
  // never called.
  explicit TzorSubChainGuard(TzorExifLoadLimits* ALimits) : FLimits(ALimits) {}
  ~TzorSubChainGuard() {
    if (FLimits) FLimits->LeaveSubChain();
  }
  TzorSubChainGuard(const TzorSubChainGuard&) = delete;
  TzorSubChainGuard& operator=(const TzorSubChainGuard&) = delete;

 private:
  TzorExifLoadLimits* FLimits;
};

// Writes in chunks of up to 16 bytes; 20 writes 16 and then 4. A count of zero or less writes
// nothing.
void WriteZeros(TzorStream& AStream, int64_t ACount) {
  static constexpr uint8_t kZeros[16] = {};
  for (; ACount > 0; ACount -= 16)
    AStream.WriteBuffer(kZeros, static_cast<size_t>(std::min<int64_t>(ACount, 16)));
}

// Zero bytes that make ALength a multiple of AAlignment.
int64_t PaddingFor(int64_t ALength, int AAlignment) {
  // Alignment must be at least 1, and callers ensure this with max(1, ...). Length 10 with
  // alignment 4 gives (4-2)%4 = 2. Length 12 gives (4-0)%4 = 0.
  return (AAlignment - ALength % AAlignment) % AAlignment;
}

// Stays null until the first Register call, so the list getters return null while nothing is
// registered.
std::unique_ptr<TzorExifEntryClassList>& MainRegistry() {
  static std::unique_ptr<TzorExifEntryClassList> registry;
  return registry;
}

std::unique_ptr<TzorExifEntryClassList>& GPSRegistry() {
  static std::unique_ptr<TzorExifEntryClassList> registry;
  return registry;
}

// Every change raises the version number, so IndexCache drops the indexes it built from the older
// lists.
void Register(std::unique_ptr<TzorExifEntryClassList>& ARegistry, const TzorExifEntryClass* AClass) {
  if (!ARegistry) ARegistry = std::make_unique<TzorExifEntryClassList>();
  ARegistry->push_back(AClass);
  ExifEntryClassListsChanged();
}

uint64_t& EntryClassListsVersion() {
  static uint64_t version = 0;
  return version;
}

// The indexes built so far, each with the list it was built from and how that list stood.
struct TzorBuiltIndex {
  // Data and Size record the list's buffer and length at build time. Of compares them to catch a
  // list that changed without ExifEntryClassListsChanged being called.
  const TzorExifEntryClassList* List;
  const TzorExifEntryClass* const* Data;
  size_t Size;
  std::unique_ptr<TzorExifEntryClassIndex> Index;
};

struct TzorIndexCache {
  uint64_t Version = 0;
  std::vector<TzorBuiltIndex> Built;
};

TzorIndexCache& IndexCache() {
  static TzorIndexCache cache;
  return cache;
}

}  // namespace

// ---- TzorExifOffsetArray ----

bool TzorExifOffsetArray::Contains(TzorExifValueOffset AOffset) const {
  // Relies on FOffsets being sorted, which Add maintains.
  return std::binary_search(FOffsets.begin(), FOffsets.end(), AOffset);
}

void TzorExifOffsetArray::Add(TzorExifValueOffset AOffset) {
  // Inserts at the sorted position. An offset that is already present is not added again.
  auto at = std::lower_bound(FOffsets.begin(), FOffsets.end(), AOffset);
  if (at == FOffsets.end() || *at != AOffset) FOffsets.insert(at, AOffset);
}

// ---- TzorExifLoadLimits ----

int TzorExifLoadLimits::DirectoryBudget(int64_t AStreamSize) {
  // Allows one directory per six bytes of stream plus 16, capped at kMaxDirectories. A 600-byte
  // stream gets 116. A negative size counts as zero and gets 16.
  return static_cast<int>(std::min<int64_t>(kMaxDirectories, std::max<int64_t>(0, AStreamSize) / 6 + 16));
}

int TzorExifLoadLimits::EntryBudget(int64_t AStreamSize) {
  // Allows one entry per twelve bytes of stream plus 16, so a 600-byte stream gets 66.
  return static_cast<int>(std::min<int64_t>(kMaxEntries, std::max<int64_t>(0, AStreamSize) / 12 + 16));
}

int64_t TzorExifLoadLimits::ByteBudget(int64_t AStreamSize) {
  const int64_t size = std::max<int64_t>(0, AStreamSize);
  // Allows twice the stream size, plus an allowance of at most eight times the size. A size of 100
  // gives 200 + min(kByteAllowance, 800). An empty or negative size gives 0.
  return 2 * size + std::min(kByteAllowance, 8 * size);
}

// Refills every budget and sets nesting back to zero. A shared byte pool set earlier is left as it
// is.
void TzorExifLoadLimits::Reset(int64_t AStreamSize) {
  FDirectories = DirectoryBudget(AStreamSize);
  FEntries = EntryBudget(AStreamSize);
  FNesting = 0;
  FBytes = ByteBudget(AStreamSize);
}

bool TzorExifLoadLimits::TakeDirectory() {
  if (FDirectories <= 0) return false;
  --FDirectories;
  return true;
}

bool TzorExifLoadLimits::TakeEntry() {
  if (FEntries <= 0) return false;
  --FEntries;
  return true;
}

bool TzorExifLoadLimits::TakeBytes(uint64_t ACount) {
  // While a shared pool is set, bytes come from it instead of this object's own budget. A request
  // larger than what is left fails and takes nothing.
  int64_t& bytes = FSharedBytes ? *FSharedBytes : FBytes;
  if (ACount > static_cast<uint64_t>(bytes)) return false;
  bytes -= static_cast<int64_t>(ACount);
  return true;
}

// Each successful call must be paired with LeaveSubChain. TzorSubChainGuard makes that call on
// every way out.
bool TzorExifLoadLimits::EnterSubChain() {
  if (FNesting >= kMaxNesting) return false;
  ++FNesting;
  return true;
}

// ---- TzorExifObject ----

const TzorMetaObjectClass& TzorExifObject::StaticClass() {
  static const TzorClassRef<TzorExifObject, TzorMetaObjectClass> ref("TzorExifObject");
  return ref;
}

// Only passes the request down to child objects. Directories override Sort to order their own
// entries.
void TzorExifObject::Sort(bool AllowChilds) {
  if (!AllowChilds) return;
  for (int i = 0; i < ItemCount(); ++i)
    if (auto* child = MetaCast<TzorExifObject>(GetItem(i))) child->Sort(true);
}

// Children are visited from the last to the first. Each starts from the same stream position, and
// a child that throws is skipped. The position is restored at the end so the caller's reading is
// not shifted.
void TzorExifObject::PostLoadFromStream(int64_t AStart, TzorStream& AStream) {
  const int64_t position = AStream.Position();
  for (int i = ItemCount() - 1; i >= 0; --i) {
    auto* child = MetaCast<TzorExifObject>(GetItem(i));
    if (!child) continue;
    try {
      AStream.SetPosition(position);
      child->PostLoadFromStream(AStart, AStream);
    } catch (const std::exception&) {
      // The second pass only adds; what it cannot add stays missing.
    }
  }
  AStream.SetPosition(position);
}

// Removes the current items, then reads the first link at the stream position. A new directory of
// AIFDClass is created for each link followed.
void TzorExifObject::ReadIFDChain(TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                                  TzorExifIFDClass AIFDClass, int64_t AStart) {
  Clear();
  ReadChainFrom(ReadLink(AStream), AOffsetArray, AStream, AStart,
                [&] { return static_cast<TzorExifCustomIFD*>(AIFDClass->Create(this)); });
}

void TzorExifObject::WriteEntries(TzorStream& AStream, int64_t AStart) {
  for (int i = 0; i < ItemCount(); ++i)
    if (auto* child = MetaCast<TzorExifObject>(GetItem(i))) child->WriteEntries(AStream, AStart);
}

void TzorExifObject::WriteValues(TzorStream& AStream, int64_t AStart) {
  for (int i = 0; i < ItemCount(); ++i)
    if (auto* child = MetaCast<TzorExifObject>(GetItem(i))) child->WriteValues(AStream, AStart);
}

// Asks the nearest EXIF owner up the tree. With no EXIF owner the answer is false. The same holds
// for GetOnlyIFD0 below.
bool TzorExifObject::GetSwapBytes() const {
  auto* owner = MetaCast<TzorExifObject>(Owner());
  return owner && owner->GetSwapBytes();
}

bool TzorExifObject::GetOnlyIFD0() const {
  auto* owner = MetaCast<TzorExifObject>(Owner());
  return owner && owner->GetOnlyIFD0();
}

// Returns null when there is no EXIF owner. MayCopy then allows any count that passes its size
// check.
TzorExifLoadLimits* TzorExifObject::GetLoadLimits() {
  auto* owner = MetaCast<TzorExifObject>(Owner());
  return owner ? owner->GetLoadLimits() : nullptr;
}

// Links are stored in the file's byte order. They are read as little-endian and swapped when
// SwapBytes is set.
TzorExifValueOffset TzorExifObject::ReadLink(TzorStream& AStream) const {
  uint32_t link = ReadU32LE(AStream);
  return SwapBytes() ? SwapLong(link) : link;
}

void TzorExifObject::WriteWord(TzorStream& AStream, uint16_t AValue) const {
  if (SwapBytes())
    WriteU16BE(AStream, AValue);
  else
    WriteU16LE(AStream, AValue);
}

void TzorExifObject::WriteLong(TzorStream& AStream, uint32_t AValue) const {
  if (SwapBytes())
    WriteU32BE(AStream, AValue);
  else
    WriteU32LE(AStream, AValue);
}

// The size check comes first, so no budget is taken for a count that could never be allocated.
bool TzorExifObject::MayCopy(uint64_t ACount) {
  // Never more than one block of memory can hold (a 32-bit build reading a file beyond 4 GB).
  if (ACount > static_cast<uint64_t>(std::numeric_limits<ptrdiff_t>::max())) return false;
  TzorExifLoadLimits* limits = GetLoadLimits();
  return !limits || limits->TakeBytes(ACount);
}

// Starts at this object and walks up to the nearest TzorExif. An alignment below 1, or no TzorExif
// at all, gives 1.
int TzorExifObject::ByteAlignment() const {
  for (TzorMetaObject* node = const_cast<TzorExifObject*>(this); node; node = node->Owner())
    if (auto* exif = MetaCast<TzorExif>(node)) return std::max(1, exif->GetByteAlignment());
  return 1;
}

// Writes the directories back to back. Each link first points just past itself, and the last link
// is 0. With alignment 4, a directory of three entries is 2 + 36 + 4 = 42 bytes. It gets 2 padding
// bytes, and its link is patched to start + 44. The values of all directories follow the whole
// chain.
void TzorExifObject::WriteIFDChain(TzorStream& AStream, int64_t AStart) {
  const int alignment = ByteAlignment();
  std::vector<TzorExifCustomIFD*> directories;
  for (int i = 0; i < ItemCount(); ++i)
    if (auto* directory = MetaCast<TzorExifCustomIFD>(GetItem(i))) directories.push_back(directory);
  for (size_t k = 0; k < directories.size(); ++k) {
    const int64_t directoryStart = AStream.Position();
    directories[k]->WriteEntries(AStream, AStart);
    const int64_t linkPosition = AStream.Position();
    // The next directory follows right after this one (values come after the whole chain).
    const bool last = k + 1 == directories.size();
    // This provisional offset assumes no padding. It is patched below when padding is added.
    WriteLong(AStream, last ? 0 : static_cast<uint32_t>(linkPosition + 4 - AStart));
    const int64_t padding = PaddingFor(AStream.Position() - directoryStart, alignment);
    WriteZeros(AStream, padding);
    if (padding > 0 && !last) {
      const int64_t end = AStream.Position();
      AStream.SetPosition(linkPosition);
      WriteLong(AStream, static_cast<uint32_t>(end - AStart));
      AStream.SetPosition(end);
    }
  }
  // Each entry's WriteValues patches the value field it saved in WriteEntries, so this pass must
  // run after every directory has been written.
  for (auto* directory : directories) directory->WriteValues(AStream, AStart);
}

// ---- TzorExifEntry ----

const TzorExifEntryClass& TzorExifEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifEntry, TzorExifEntryClass> ref("TzorExifEntry");
  return ref;
}

// FData starts out pointing at the first alternative held in FStore.
TzorExifEntry::TzorExifEntry(TzorMetaObject* AOwner) : TzorExifObject(AOwner), FData(&std::get<0>(FStore)) {}

// Choosing the current type does nothing, so the existing data is kept. Each known type switches
// FData to its own holder. An unknown type uses the generic holder and records the type code
// there.
void TzorExifEntry::SetType_(TzorExifType AType) {
  if (AType == Type_()) return;
  switch (AType) {
    case etyByte:
      ByteData();
      break;
    case etyAscii:
      AsciiData();
      break;
    case etyShort:
      ShortData();
      break;
    case etyLong:
      LongData();
      break;
    case etyRational:
      RationalData();
      break;
    case etySByte:
      SByteData();
      break;
    case etyUndefined:
      UndefinedData();
      break;
    case etySShort:
      SShortData();
      break;
    case etySLong:
      SLongData();
      break;
    case etySRational:
      SRationalData();
      break;
    case etyFloat:
      FloatData();
      break;
    case etyDouble:
      DoubleData();
      break;
    default:
      UnknownData().SetType(AType);
  }
}

std::string TzorExifEntry::DefaultName() const {
  return DefaultExifTagName(FTag);
}

// A value of at most 4 bytes is read from the value field itself, and FOffset records that field's
// position. The stream position is kept for the directory. A longer value is read at its link, for
// example three 2-byte items make 6 bytes. A large byte-only value is viewed through a window on
// the stream instead of being copied. Any other value must first get its bytes from the budget.
void TzorExifEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                                   TzorExifValueCount ACount) {
  Clear();
  FFileValue.reset();
  const bool swap = SwapBytes();
  // 64 bits: a count near 2^32 times the item size must not wrap into a small in-place value.
  const uint64_t length = uint64_t{ACount} * static_cast<uint64_t>(FData->ItemSize());
  if (length <= 4) {
    FOffset = static_cast<TzorExifValueOffset>(AStream.Position() - AStart);
    TzorPositionKeeper keeper(AStream);
    FData->Read(AStream, ACount, swap);
    return;
  }
  FOffset = ReadLink(AStream);
  // A zero link leaves the entry without a value and does not raise an error.
  if (FOffset == 0) return;
  AStream.SetPosition(AStart + FOffset);
  // This check runs before any budget is taken or memory allocated, so a count that reaches past
  // the end of the stream costs nothing.
  if (length > static_cast<uint64_t>(AStream.Remaining())) throw EzorStreamError("Stream read error");
  // When Window returns nothing, reading falls back to a budgeted copy.
  if (length > static_cast<uint64_t>(kMaxHeldUnitBytes) && ShowsOnlyBytes())
    if ((FFileValue = AStream.Window(AStream.Position(), static_cast<int64_t>(length)))) return;
  if (!MayCopy(length)) throw EzorExifLimitError("Too much data");
  FData->Read(AStream, ACount, swap);
}

void TzorExifEntry::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  for (int c = 0; c < kHTMLColumnCount; ++c) AColumns.Include(static_cast<TzorHTMLColumn>(c));
}

TzorErrorType TzorExifEntry::GetHTMLColumnType(TzorHTMLColumn AColumn) {
  switch (AColumn) {
    case colTag:
      // A tag shown under its default name is marked as a warning.
      return IsDefaultExifTagName(GetName(), FTag) ? etWarning : etNoError;
    case colType:
      // A type code outside byte to double is marked as an error.
      return Type_() >= etyByte && Type_() <= etyDouble ? etNoError : etError;
    default:
      return etNoError;
  }
}

TzorErrorType TzorExifEntry::GetHTMLTagCell(std::string& AText) {
  AText = GetName();
  return IsDefaultExifTagName(AText, FTag) ? etWarning : etNoError;
}

std::string TzorExifEntry::GetHTMLColumnValue(TzorHTMLColumn AColumn) {
  switch (AColumn) {
    case colTag:
      return GetName();
    case colID:
      return IntToHex(FTag, 4);
    case colType:
      return ExifTypeText(Type_());
    case colSize:
      return std::to_string(ValueBytes()) + " (" + std::to_string(ValueItems()) + ")";
    case colOffset:
      return IntToHex(FOffset, 4);
    case colValue:
      return GetValue();
  }
  return {};
}

// Appends the tag, ID, type, size and offset cells that AColumns contains, in that order. The
// first flag tells AppendHTMLCellStart which cell comes first.
void TzorExifEntry::AppendHTMLRowCells(std::string& AOut, int ALevel, TzorHTMLColumns AColumns) {
  // An EXIF table is most of a camera file's report: its numbers go into the page as they are
  // formatted, not through a text per cell. None of them is long or needs escaping.
  bool first = true;
  if (AColumns.Contains(colTag)) {
    std::string name;
    AppendHTMLCellStart(AOut, GetHTMLTagCell(name), ALevel, first);
    AppendHTMLCellText(AOut, name);
    AppendHTMLCellEnd(AOut);
  }
  if (AColumns.Contains(colID)) {
    AppendHTMLCellStart(AOut, GetHTMLColumnType(colID), ALevel, first);
    AppendHex(AOut, FTag, 4);
    AppendHTMLCellEnd(AOut);
  }
  if (AColumns.Contains(colType)) {
    AppendHTMLCellStart(AOut, GetHTMLColumnType(colType), ALevel, first);
    AppendExifTypeText(AOut, Type_());
    AppendHTMLCellEnd(AOut);
  }
  if (AColumns.Contains(colSize)) {
    AppendHTMLCellStart(AOut, GetHTMLColumnType(colSize), ALevel, first);
    AppendInt(AOut, ValueBytes());
    AOut.append(" (");
    AppendInt(AOut, ValueItems());
    AOut.push_back(')');
    AppendHTMLCellEnd(AOut);
  }
  if (AColumns.Contains(colOffset)) {
    AppendHTMLCellStart(AOut, GetHTMLColumnType(colOffset), ALevel, first);
    AppendHex(AOut, FOffset, 4);
    AppendHTMLCellEnd(AOut);
  }
}

// True when the entry's class uses the base entry as its value class and the data is not ASCII.
bool TzorExifEntry::ShowsOnlyBytes() const {
  return EntryClass().GetValueClass() == &TzorExifEntry::StaticClass() && FData->Type_() != etyAscii;
}

// Used for a value viewed through a window, or a raw byte value of more than 8 items.
bool TzorExifEntry::ShowsHexDump() const {
  return FFileValue || (ShowsOnlyBytes() && FData->ItemCount() > 8);
}

// Without a value column, with a value produced by the class itself, or with no hex dump, the base
// row is used. Otherwise the row's cells are followed by a value cell holding a hex dump, and then
// the child rows.
void TzorExifEntry::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (!AColumns.Contains(colValue) || DoFillHTMLValueExist() || !ShowsHexDump()) {
    TzorExifObject::FillHTMLRow(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
    return;
  }
  AStrings.push_back(AHtmlTab + "<tr>" + HTMLRowCells(ALevel, AColumns));
  AStrings.push_back(AHtmlTab + "  <td>");
  TzorStream& bytes = FFileValue ? *FFileValue : static_cast<TzorStream&>(FData->OriginalRawData());
  // The dump always starts from the first byte, however far an earlier read left the stream.
  bytes.SetPosition(0);
  HtmlHexDump(AStrings, AHtmlTab + "    ", bytes);
  AStrings.push_back(AHtmlTab + "  </td>");
  AStrings.push_back(AHtmlTab + "</tr>");
  FillHTMLChildRows(AHtmlTab + "  ", ALevel + 2, AStrings, AImgRec, AColumns);
}

// Writes a 12-byte entry: tag, type, count and a 4-byte value field. FSavePosition records the
// field for WriteValues. A value of at most 4 bytes is stored in place and padded with zeros, so 3
// bytes get 1 zero. A longer value leaves 4 zeros to be patched later.
void TzorExifEntry::WriteEntries(TzorStream& AStream, int64_t AStart) {
  WriteWord(AStream, FTag);
  WriteWord(AStream, Type_());
  WriteLong(AStream, static_cast<uint32_t>(FData->ItemCount()));
  FSavePosition = AStream.Position() - AStart;
  FOffset = static_cast<TzorExifValueOffset>(FSavePosition);
  if (FData->ByteLength() <= 4) {
    FData->Write(AStream, SwapBytes());
    WriteZeros(AStream, 4 - FData->ByteLength());
  } else {
    WriteZeros(AStream, 4);
  }
}

// Points the saved value field at the current position, then writes the value there and pads it to
// the root's alignment.
void TzorExifEntry::WriteValues(TzorStream& AStream, int64_t AStart) {
  if (FData->ByteLength() <= 4) return;
  const int64_t here = AStream.Position();
  AStream.SetPosition(AStart + FSavePosition);
  WriteLong(AStream, static_cast<uint32_t>(here - AStart));
  AStream.SetPosition(here);
  FData->Write(AStream, SwapBytes());
  WriteZeros(AStream, PaddingFor(FData->ByteLength(), ByteAlignment()));
}

// ---- entries of one value class ----

const TzorExifEntryClass& TzorExifUndefinedEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifUndefinedEntry, TzorExifEntryClass> ref("TzorExifUndefinedEntry");
  return ref;
}

TzorExifUndefinedEntry::TzorExifUndefinedEntry(TzorMetaObject* AOwner) : TzorExifEntry(AOwner) {
  UndefinedData();
}

const TzorExifEntryClass& TzorExifAsciiEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifAsciiEntry, TzorExifEntryClass> ref("TzorExifAsciiEntry");
  return ref;
}

TzorExifAsciiEntry::TzorExifAsciiEntry(TzorMetaObject* AOwner) : TzorExifEntry(AOwner) {
  AsciiData();
}

// The UTF-8 text is converted with platform::Utf8ToAnsi before it is stored as ASCII data.
void TzorExifAsciiEntry::SetValue(const std::string& AText) {
  AsciiData().SetAscii(platform::Utf8ToAnsi(AText));
}

const TzorExifEntryClass& TzorExifIntEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifIntEntry, TzorExifEntryClass> ref("TzorExifIntEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifByteEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifByteEntry, TzorExifEntryClass> ref("TzorExifByteEntry");
  return ref;
}

TzorExifByteEntry::TzorExifByteEntry(TzorMetaObject* AOwner) : TzorExifIntEntry(AOwner) {
  ByteData();
}

const TzorExifEntryClass& TzorExifShortEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifShortEntry, TzorExifEntryClass> ref("TzorExifShortEntry");
  return ref;
}

TzorExifShortEntry::TzorExifShortEntry(TzorMetaObject* AOwner) : TzorExifIntEntry(AOwner) {
  ShortData();
}

const TzorExifEntryClass& TzorExifLongEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifLongEntry, TzorExifEntryClass> ref("TzorExifLongEntry");
  return ref;
}

TzorExifLongEntry::TzorExifLongEntry(TzorMetaObject* AOwner) : TzorExifIntEntry(AOwner) {
  LongData();
}

const TzorExifEntryClass& TzorExifRealEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifRealEntry, TzorExifEntryClass> ref("TzorExifRealEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifRationalEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifRationalEntry, TzorExifEntryClass> ref("TzorExifRationalEntry");
  return ref;
}

TzorExifRationalEntry::TzorExifRationalEntry(TzorMetaObject* AOwner) : TzorExifRealEntry(AOwner) {
  RationalData();
}

const TzorExifEntryClass& TzorExifSRationalEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSRationalEntry, TzorExifEntryClass> ref("TzorExifSRationalEntry");
  return ref;
}

TzorExifSRationalEntry::TzorExifSRationalEntry(TzorMetaObject* AOwner) : TzorExifRealEntry(AOwner) {
  SRationalData();
}

const TzorExifEntryClass& TzorExifDTEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifDTEntry, TzorExifEntryClass> ref("TzorExifDTEntry");
  return ref;
}

// Converts the tm fields, which count years from 1900 and months from 0, into colon-separated EXIF
// text.
void TzorExifDTEntry::SetDateTime(const std::tm& ADateTime) {
  char text[64];
  std::snprintf(text, sizeof(text), "%04d:%02d:%02d %02d:%02d:%02d", ADateTime.tm_year + 1900,
                ADateTime.tm_mon + 1, ADateTime.tm_mday, ADateTime.tm_hour, ADateTime.tm_min,
                ADateTime.tm_sec);
  SetValue(text);
}

// ---- TzorExifCustomIFD ----

const TzorExifCustomIFDClass& TzorExifCustomIFD::StaticClass() {
  static const TzorClassRef<TzorExifCustomIFD, TzorExifCustomIFDClass> ref("TzorExifCustomIFD");
  return ref;
}

// The count is read in the file's byte order and may be adjusted before it is checked, and more
// than 255 raises an error. Each entry is read from its own slot at first + 12*i, so a failed
// entry does not shift the ones after it. When the entry budget runs out, reading stops.
void TzorExifCustomIFD::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                       TzorStream& AStream) {
  uint16_t count = ReadU16LE(AStream);
  if (SwapBytes()) count = SwapWord(count);
  AdjustEntryCount(count, AStream, AStart);
  if (count > 255) throw EzorError("Too many tags...");
  if (count == 6 && MayPadSixEntries()) {
    // Some writers put two zero bytes between the count of a six-entry directory and its entries.
    uint8_t gap[2];
    AStream.ReadBuffer(gap, 2);
    // Nonzero bytes are the start of the first entry, so the two bytes are read again as part of
    // it.
    if (gap[0] != 0 || gap[1] != 0) AStream.Seek(-2, TzorSeekOrigin::soCurrent);
  }
  if (count == 0) return;
  // At most 255 rows, each one a child: one allocation for the directory rather than one per doubling.
  ReserveItems(count);
  // Taken after the optional gap, so the entry slots start where the entries really begin.
  const int64_t first = AStream.Position();
  const TzorExifEntryClassList* classes = GetEntryClassList();
  const TzorExifEntryClassIndex* index = classes ? &TzorExifEntryClassIndex::Of(*classes) : nullptr;
  TzorExifLoadLimits* limits = GetLoadLimits();
  for (int i = 0; i < count; ++i) {
    const int64_t entryPosition = first + 12 * int64_t{i};
    if (limits && !limits->TakeEntry()) break;
    try {
      AStream.SetPosition(entryPosition);
      LoadEntry(index, AStart, AOffsetArray, AStream);
    } catch (const std::exception&) {
      // A value that cannot be read costs only its entry.
    }
  }
  // Always ends after all the entry slots, even after an early stop, so the next-directory link
  // that follows is read from the right place.
  AStream.SetPosition(first + 12 * int64_t{count});
}

TzorExifEntry* TzorExifCustomIFD::CreateEntry(const TzorExifEntryClass& AClass, TzorExifTag ATag,
                                              TzorExifType AType) {
  auto* entry = static_cast<TzorExifEntry*>(AClass.Create(this));
  entry->SetTag(ATag);
  entry->SetType_(AType);
  return entry;
}

// Reads the 8-byte head (tag, type and count), then tries the candidate classes against the value
// field that follows. The first class whose IsValidIn accepts and whose load succeeds keeps the
// entry. A failed attempt is freed unless it already read content. When no candidate succeeds, the
// default class, or TzorExifEntry, loads the entry. An exception from that load reaches the loop
// in LoadFromStream.
void TzorExifCustomIFD::LoadEntry(const TzorExifEntryClassIndex* AIndex, int64_t AStart,
                                  TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) {
  const bool swap = SwapBytes();
  uint8_t head[8];
  AStream.ReadBuffer(head, sizeof(head));
  const TzorExifTag tag = swap ? GetU16BE(head) : GetU16LE(head);
  const TzorExifType type = swap ? GetU16BE(head + 2) : GetU16LE(head + 2);
  const TzorExifValueCount count = swap ? GetU32BE(head + 4) : GetU32LE(head + 4);
  const int64_t valueField = AStream.Position();
  // Newest class first: later, more specific classes win.
  const std::span<const TzorExifEntryClass* const> candidates =
      AIndex ? AIndex->For(tag) : std::span<const TzorExifEntryClass* const>{};
  for (const TzorExifEntryClass* candidate : candidates) {
    TzorExifEntry* entry = nullptr;
    try {
      AStream.SetPosition(valueField);
      if (!candidate->IsValidIn(*this, tag, type, count, AStart, AStream, swap)) continue;
      entry = CreateEntry(*candidate, tag, type);
      AStream.SetPosition(valueField);
      entry->LoadFromStream(AStart, AOffsetArray, AStream, count);
      return;
    } catch (const std::exception&) {
      // One row per directory entry: a half-read attempt must not stay beside the class that
      // reads the entry next.
      if (entry && !HoldsReadContent(*entry)) entry->Free();
    }
  }
  const TzorExifEntryClass* fallback = GetDefaultEntryClass();
  TzorExifEntry* entry = CreateEntry(fallback ? *fallback : TzorExifEntry::StaticClass(), tag, type);
  AStream.SetPosition(valueField);
  entry->LoadFromStream(AStart, AOffsetArray, AStream, count);
}

// Returns the first child with this tag. When ACreate is set and no child matches, a new plain
// TzorExifEntry carrying the tag is added.
TzorExifEntry* TzorExifCustomIFD::FindEntry(TzorExifTag ATag, bool ACreate) {
  int index = IndexOfTag(ATag);
  if (index >= 0) return Entries(index);
  if (!ACreate) return nullptr;
  auto* entry = New<TzorExifEntry>(this);
  entry->SetTag(ATag);
  return entry;
}

int TzorExifCustomIFD::IndexOfTag(TzorExifTag ATag) const {
  for (int i = 0; i < ItemCount(); ++i)
    if (auto* entry = MetaCast<TzorExifEntry>(GetItem(i)); entry && entry->Tag() == ATag) return i;
  return -1;
}

// Matches only the exact class, not classes derived from it.
int TzorExifCustomIFD::IndexOfEntryClass(const TzorExifEntryClass& AClass) const {
  for (int i = 0; i < ItemCount(); ++i)
    if (&GetItem(i)->ClassRef() == &AClass) return i;
  return -1;
}

TzorExifEntry* TzorExifCustomIFD::FindEntryByClass(const TzorExifEntryClass& AClass, bool ACreate) {
  int index = IndexOfEntryClass(AClass);
  if (index >= 0) return Entries(index);
  if (!ACreate) return nullptr;
  auto* entry = static_cast<TzorExifEntry*>(AClass.Create(this));
  entry->SetTag(AClass.GetTag());
  return entry;
}

// Does nothing when a thumbnail exists or either tag is missing. The offset must be a positive
// integer. Errors leave the entry without a thumbnail.
void TzorExifCustomIFD::ReadThumbnailFromTags(TzorStream& AStream, TzorExifTag AOffsetTag,
                                              TzorExifTag ALengthTag, int64_t ABase) {
  if (HasThumbnail()) return;
  TzorExifEntry* offsetEntry = FindEntry(AOffsetTag, false);
  TzorExifEntry* lengthEntry = FindEntry(ALengthTag, false);
  if (!offsetEntry || !lengthEntry) return;
  try {
    int64_t offset = 0, length = 0;
    if (!offsetEntry->Data().TryAsInteger(offset) || offset < 1) return;
    // An empty length counts as 0 (everything to the end); one that is no number as a failure.
    if (lengthEntry->Data().ItemCount() > 0 && !lengthEntry->Data().TryAsInteger(length)) return;
    ReadJpegThumbnail(AStream, ABase, offset, length);
  } catch (const std::exception&) {
    // No thumbnail then.
  }
}

// A length of 0 takes everything up to the end of the stream. Any other length is limited to the
// bytes left. Fewer than 4 bytes, or a refused budget, gives no thumbnail. The stream position is
// restored on return.
void TzorExifCustomIFD::ReadJpegThumbnail(TzorStream& AStream, int64_t ABase, int64_t AOffset,
                                          int64_t ALength) {
  TzorPositionKeeper keeper(AStream);
  AStream.SetPosition(ABase + AOffset);
  const int64_t available = AStream.Size() - AStream.Position();
  const int64_t count = ALength == 0 ? available : std::min(ALength, available);
  if (count < 4) return;
  if (!MayCopy(static_cast<uint64_t>(count))) return;
  TzorMemoryStream& thumbnail = ForceThumbnailStream();
  thumbnail.SetSize(count);
  AStream.ReadBuffer(thumbnail.Memory(), static_cast<size_t>(count));
  uint8_t* bytes = thumbnail.Memory();
  // Some writers damage the first byte of the start marker.
  if (bytes[1] == 0xD8 && bytes[2] == 0xFF) bytes[0] = 0xFF;
  // Bytes that do not start with FF D8 FF leave an empty thumbnail stream.
  if (bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) thumbnail.Clear();
  thumbnail.SetPosition(0);
}

void TzorExifCustomIFD::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                    const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  TzorExifObject::FillHTMLRow(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
  if (HasThumbnail()) FillHTMLThumbnailRow(AHtmlTab + "  ", ALevel + 1, nullptr, AColumns, AImgRec, AStrings);
}

// Repeats passes until none moves anything, each time moving a smaller tag one place ahead. Equal
// tags keep their order. Items that are not entries count as tag 0 and end up first. The children
// are sorted afterwards.
void TzorExifCustomIFD::Sort(bool AllowChilds) {
  auto tagAt = [this](int AIndex) {
    auto* entry = MetaCast<TzorExifEntry>(GetItem(AIndex));
    return entry ? entry->Tag() : 0;
  };
  for (bool moved = true; moved;) {
    moved = false;
    for (int i = 0; i + 1 < ItemCount(); ++i) {
      if (tagAt(i + 1) < tagAt(i)) {
        GetItem(i + 1)->SetIndex(i);
        moved = true;
      }
    }
  }
  TzorExifObject::Sort(AllowChilds);
}

// Writes the count word first, then each entry's 12 bytes.
void TzorExifCustomIFD::WriteEntries(TzorStream& AStream, int64_t AStart) {
  WriteWord(AStream, static_cast<uint16_t>(EntryCount()));
  TzorExifObject::WriteEntries(AStream, AStart);
}

// ---- TzorExifOffsetEntry ----

TzorExifIFDClass TzorExifOffsetEntryClass::GetIFDClass() const {
  return &TzorExifCustomIFD::StaticClass();
}

// Requires the class's own tag and a count of exactly 1. Long and IFD types are always accepted.
// Signed long is accepted only for the three tags listed.
bool TzorExifOffsetEntryClass::IsValid(TzorExifTag ATag, TzorExifType AType, TzorExifValueCount ACount,
                                       int64_t AStart, TzorStream& AStream, bool ASwapBytes) const {
  if (ATag != GetTag() || ACount != 1) return false;
  // Type 13 says "offset of a directory" by itself, whichever tag carries it (cameras write their
  // preview directories with it too).
  if (AType == etyLong || AType == etyIFD) return true;
  // Other readers follow these pointers whatever 4-byte type they carry; refusing them would
  // silently lose the whole directory behind.
  const bool standardPointer = ATag == 0x8769 || ATag == 0x8825 || ATag == 0xA005;
  return standardPointer && AType == etySLong;
}

const TzorExifOffsetEntryClass& TzorExifOffsetEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifOffsetEntry, TzorExifOffsetEntryClass> ref("TzorExifOffsetEntry");
  return ref;
}

TzorExifOffsetEntry::TzorExifOffsetEntry(TzorMetaObject* AOwner) : TzorExifLongEntry(AOwner) {
  LongData().SetData(0);
}

// Once the 4-byte value is read, it is followed as a nested chain. Links below 8 are not followed,
// nor is any link once the nesting limit is reached. The guard leaves the nesting level on every
// way out.
void TzorExifOffsetEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                         TzorStream& AStream, TzorExifValueCount ACount) {
  // Type 13 holds one 4-byte offset; as an unknown type it would be read as a single byte.
  if (Type_() == etyIFD) Typed<TzorExifIFDOffsetData>();
  TzorExifEntry::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  TzorExifValueOffset link = 0;
  if (FData->ByteLength() == 4) std::memcpy(&link, FData->RawData(), 4);
  TzorPositionKeeper keeper(AStream);
  TzorExifLoadLimits* limits = GetLoadLimits();
  if (link < 8 || (limits && !limits->EnterSubChain())) return;
  TzorSubChainGuard nesting(limits);
  ReadChainFrom(link, AOffsetArray, AStream, AStart, [this] { return IFDs(AddIFD()); });
}

// Returns the index of the directory just created, which is the owner's last child.
int TzorExifOffsetEntry::AddIFD() {
  static_cast<const TzorExifOffsetEntryClass&>(ClassRef()).GetIFDClass()->Create(this);
  return ItemCount() - 1;
}

// With sub-directories present, the pointer is patched to the current position and the chain is
// written there, after all earlier values.
void TzorExifOffsetEntry::WriteValues(TzorStream& AStream, int64_t AStart) {
  // Without sub-directories the pointer keeps its value: pointing it at what follows would make
  // the next reader take those bytes for a directory.
  if (FData->ItemCount() != 1 || FData->ItemSize() != 4 || IFDCount() == 0) {
    TzorExifLongEntry::WriteValues(AStream, AStart);
    return;
  }
  const int64_t here = AStream.Position();
  AStream.SetPosition(AStart + FSavePosition);
  WriteLong(AStream, static_cast<uint32_t>(here - AStart));
  AStream.SetPosition(here);
  WriteIFDChain(AStream, AStart);
}

// ---- TzorExif ----

const TzorMetaObjectClass& TzorExif::StaticClass() {
  static const TzorClassRef<TzorExif, TzorMetaObjectClass> ref("TzorExif");
  return ref;
}

// Uses the base directory class for every directory in the main chain.
TzorExif::TzorExif(TzorMetaObject* AOwner) : TzorExif(&TzorExifCustomIFD::StaticClass(), AOwner) {}

TzorExif::TzorExif(TzorExifIFDClass AIFDClass, TzorMetaObject* AOwner)
    : TzorExifObject(AOwner), FIFDClass(AIFDClass) {}

// Accepts "II" followed by 42 as little-endian, or "MM" followed by 42 as big-endian. A stream too
// short to read gives false. The position is always restored.
bool TzorExif::IsExif(TzorStream& AStream) {
  TzorPositionKeeper keeper(AStream);
  try {
    uint8_t head[4];
    AStream.ReadBuffer(head, sizeof(head));
    if (head[0] == 'I' && head[1] == 'I') return GetU16LE(head + 2) == 42;
    if (head[0] == 'M' && head[1] == 'M') return GetU16BE(head + 2) == 42;
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// The steps run in a fixed order: reset the budgets to the stream size, share the file's byte
// pool, read the header, then follow the chain. Offsets in the data count from position +
// AStartOffset. TzorShareScope removes the shared pool on every way out, including exceptions.
void TzorExif::LoadFromStream(TzorStream& AStream, int AStartOffset) {
  Clear();
  const int64_t position = AStream.Position();
  FLoadLimits.Reset(AStream.Size());
  // The readers of one file take the bytes they copy from one pool of that file.
  struct TzorShareScope {
    TzorExifLoadLimits& Limits;
    ~TzorShareScope() { Limits.ShareBytes(nullptr); }
  } share{FLoadLimits};
  FLoadLimits.ShareBytes(FileLoadBytes(AStream.Size()));
  ReadHeader(AStream);
  TzorExifOffsetArray offsets;
  ReadIFDChain(offsets, AStream, FIFDClass, position + AStartOffset);
}

// Walks up to the root and notes whether another TzorExif lies above this one. A negative pool
// means it has not started yet, so it is set to the allowance. Only top-level blocks add twice
// their size. Blocks of 1000 and 500 bytes give the allowance + 2000 + 1000. A root that is not a
// TzorMetaFile gives null, so the object's own budget is used.
int64_t* TzorExif::FileLoadBytes(int64_t AStreamSize) {
  TzorMetaObject* root = this;
  bool nested = false;
  while (root->Owner()) {
    root = root->Owner();
    nested = nested || MetaCast<TzorExif>(root) != nullptr;
  }
  auto* file = MetaCast<TzorMetaFile>(root);
  if (!file) return nullptr;
  // Each block brings twice its own bytes, the allowance comes once per file, and a reader inside
  // another reader's bytes (a maker note) brings nothing: so neither many small blocks nor many
  // maker notes pointing at the same bytes multiply what may be copied.
  int64_t& pool = file->LoadBytes();
  if (pool < 0) pool = TzorExifLoadLimits::kByteAllowance;
  if (!nested) pool += 2 * std::max<int64_t>(0, AStreamSize);
  return &pool;
}

// The byte-order word is kept as stored, and the version is swapped when SwapBytes is set.
void TzorExif::ReadHeader(TzorStream& AStream) {
  FByteOrder = ReadU16LE(AStream);
  FVersion = ReadU16LE(AStream);
  if (SwapBytes()) FVersion = SwapWord(FVersion);
}

int TzorExif::AddIFD() {
  FIFDClass->Create(this);
  return ItemCount() - 1;
}

// The shared pool is removed again once the pass is over.
void TzorExif::PostLoadFromStream(int64_t AStart, TzorStream& AStream) {
  // The second pass copies from the whole file, once for every EXIF block in it: the readers of
  // one file share one budget of that file's bytes.
  FLoadLimits.ShareBytes(&SecondPassBytes(AStream.Size()));
  TzorExifObject::PostLoadFromStream(AStart, AStream);
  FLoadLimits.ShareBytes(nullptr);
}

// One static pool, reset whenever the root or the stream size changes. A second EXIF block in the
// same file therefore continues the first block's pool.
int64_t& TzorExif::SecondPassBytes(int64_t AStreamSize) {
  // The file is the root of the tree. A new file at a freed one's address and of the same size
  // continues the old budget: at worst a thumbnail fewer, never more copying.
  const TzorMetaObject* root = this;
  while (root->Owner()) root = root->Owner();
  static struct {
    const TzorMetaObject* Root = nullptr;
    int64_t StreamSize = -1;
    int64_t Bytes = 0;
  } pool;
  if (pool.Root != root || pool.StreamSize != AStreamSize)
    pool = {root, AStreamSize, TzorExifLoadLimits::ByteBudget(AStreamSize)};
  return pool.Bytes;
}

// Adds the byte-order row unless it is hidden, then the child rows.
void TzorExif::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                           const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (!FHideByteOrder)
    FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, SwapBytes() ? "Motorola (MM)" : "Intel (II)",
                         "Byte order", AStrings);
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

// Writes the 8-byte header with its first link set to 8. When the alignment needs padding, the
// link is patched to 8 + padding. With alignment 16 there are 8 padding bytes, and the chain
// starts at offset 16.
void TzorExif::SaveToStream(TzorStream& AStream) {
  const int64_t start = AStream.Position();
  const int alignment = std::max(1, FByteAlignment);
  WriteU16LE(AStream, FByteOrder);
  WriteWord(AStream, FVersion);
  WriteLong(AStream, 8);
  const int64_t padding = PaddingFor(8, alignment);
  if (padding > 0) {
    WriteZeros(AStream, padding);
    AStream.SetPosition(start + 4);
    WriteLong(AStream, static_cast<uint32_t>(8 + padding));
    AStream.SetPosition(start + 8 + padding);
  }
  WriteIFDChain(AStream, start);
}

// ---- registries ----

void RegisterExifEntryClass(const TzorExifEntryClass* AClass) {
  Register(MainRegistry(), AClass);
}

void RegisterExifGPSEntryClass(const TzorExifEntryClass* AClass) {
  Register(GPSRegistry(), AClass);
}

const TzorExifEntryClassList* GetExifEntryClassList() {
  return MainRegistry().get();
}

const TzorExifEntryClassList* GetExifGPSEntryClassList() {
  return GPSRegistry().get();
}

// Removes both lists and raises the version number, so every cached index is dropped.
void ClearExifEntryClassRegistries() {
  MainRegistry().reset();
  GPSRegistry().reset();
  ExifEntryClassListsChanged();
}

void ExifEntryClassListsChanged() {
  ++EntryClassListsVersion();
}

// ---- TzorExifEntryClassIndex ----

TzorExifEntryClassIndex::TzorExifEntryClassIndex(const TzorExifEntryClassList& AList) {
  // Each class's answers are asked once, as the directory did before the index existed.
  struct TzorItem {
    const TzorExifEntryClass* Class;
    TzorExifTag Tag;
    bool Bound;
  };
  // FTags holds the sorted distinct tags of the tag-bound classes. FClasses first holds every
  // class that is not tag-bound, newest first; that span is FAnyTag. Then, for each bound tag, it
  // holds a range of the unbound classes and that tag's classes, newest first. For the list [A
  // any, B tag 5, C any], FAnyTag is [C, A] and tag 5 gets [C, B, A].
  std::vector<TzorItem> items;
  items.reserve(AList.size());
  for (const TzorExifEntryClass* entryClass : AList)
    items.push_back({entryClass, entryClass->GetTag(), entryClass->IsTagBound()});
  for (const TzorItem& item : items)
    if (item.Bound) FTags.push_back(item.Tag);
  std::sort(FTags.begin(), FTags.end());
  FTags.erase(std::unique(FTags.begin(), FTags.end()), FTags.end());

  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (!it->Bound) FClasses.push_back(it->Class);
  FAnyTag = {0, static_cast<uint32_t>(FClasses.size())};
  FRanges.reserve(FTags.size());
  for (TzorExifTag tag : FTags) {
    const auto first = static_cast<uint32_t>(FClasses.size());
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      if (!it->Bound || it->Tag == tag) FClasses.push_back(it->Class);
    FRanges.push_back({first, static_cast<uint32_t>(FClasses.size()) - first});
  }
}

// A tag that no class is bound to gets the classes that are not tag-bound.
std::span<const TzorExifEntryClass* const> TzorExifEntryClassIndex::For(TzorExifTag ATag) const {
  TzorRange range = FAnyTag;
  const auto found = std::lower_bound(FTags.begin(), FTags.end(), ATag);
  if (found != FTags.end() && *found == ATag) range = FRanges[static_cast<size_t>(found - FTags.begin())];
  return {FClasses.data() + range.First, range.Count};
}

// The whole cache is cleared when the version has changed. An index is found by the list's address
// and rebuilt when that list's buffer or size has changed. The reference returned stays valid
// until that rebuild or the next change of version.
const TzorExifEntryClassIndex& TzorExifEntryClassIndex::Of(const TzorExifEntryClassList& AList) {
  TzorIndexCache& cache = IndexCache();
  if (cache.Version != EntryClassListsVersion()) {
    cache.Built.clear();
    cache.Version = EntryClassListsVersion();
  }
  for (TzorBuiltIndex& built : cache.Built) {
    if (built.List != &AList) continue;
    // A list changed without telling: build its index again rather than trust the old one.
    if (built.Data != AList.data() || built.Size != AList.size()) {
      built.Index = std::make_unique<TzorExifEntryClassIndex>(AList);
      built.Data = AList.data();
      built.Size = AList.size();
    }
    return *built.Index;
  }
  cache.Built.push_back(
      {&AList, AList.data(), AList.size(), std::make_unique<TzorExifEntryClassIndex>(AList)});
  return *cache.Built.back().Index;
}

}  // namespace zor
