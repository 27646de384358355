/*
 * Reads EXIF maker notes and the JPEG previews inside them. The entry class recognises a maker
 * note by its tag and by a signature at the value's offset. The entry loads the raw bytes, steps
 * past a matching signature, and can start a nested reader. A layout configures that reader: its
 * byte order and whether it reads a single directory or a chain. Nesting levels, directories and
 * copied bytes are charged to load limits shared with the owning file. Helpers locate embedded
 * JPEG previews, copy them into thumbnail streams, and show them in the HTML report in place of
 * hex dumps.
 */
#include "makernote/zorExifMakerNote.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

// Leaves a maker note's nesting level however its reading ends.
class TzorNestingGuard {
 public:
  // Null limits make the guard do nothing.
  explicit TzorNestingGuard(TzorExifLoadLimits* ALimits) : FLimits(ALimits) {}
  ~TzorNestingGuard() {
    // Pairs with the EnterSubChain in LoadReader, so the level is left even when loading throws
    // and the exception is passed on.
    if (FLimits) FLimits->LeaveSubChain();
  }
  TzorNestingGuard(const TzorNestingGuard&) = delete;
  TzorNestingGuard& operator=(const TzorNestingGuard&) = delete;

 private:
  TzorExifLoadLimits* FLimits;
};

}  // namespace

// ---- class references ----

bool TzorExifMakerNoteEntryClass::IsValid(TzorExifTag ATag, TzorExifType AType, TzorExifValueCount ACount,
                                          int64_t AStart, TzorStream& AStream, bool ASwapBytes) const {
  if (ATag != GetTag()) return false;
  const int count = GetSignatureCount();
  // A class with no signatures matches only when it is the generic maker note class itself, which
  // makes that class the fallback for the tag.
  if (count == 0) return this == &TzorExifMakerNoteEntryEx::StaticClass();
  // Computed in 64 bits, so a count near 2^32 times an 8-byte type cannot overflow.
  const uint64_t length = uint64_t{ACount} * static_cast<uint64_t>(ItemSizeOfType(AType));
  // Four bytes or fewer stand inside the entry: no vendor's signature and data fit there.
  if (length < 5) return false;
  // The stream must stand at the entry's value field, which holds the maker note's offset from
  // AStart.
  uint32_t offset = ReadU32LE(AStream);
  if (ASwapBytes) offset = SwapLong(offset);
  for (int i = 0; i < count; ++i) {
    const std::string signature = GetSignature(i);
    // A signature longer than the value cannot lie inside it; for example, an 8-byte signature is
    // skipped against a 7-byte value.
    if (signature.empty() || signature.size() > length) continue;
    try {
      // Each attempt seeks afresh, so a failed read leaves nothing to undo for the next signature.
      AStream.SetPosition(AStart + offset);
      std::string bytes(signature.size(), '\0');
      AStream.ReadBuffer(bytes.data(), bytes.size());
      if (bytes == signature) return true;
    } catch (const std::exception&) {
      // This signature cannot be read; the next may be shorter.
    }
  }
  return false;
}

// ---- scans ----

void TakeJpegValueAsThumbnail(TzorExifEntry& AEntry) {
  const TzorMemoryStream& raw = AEntry.Data().OriginalRawData();
  // Only a value that begins with a JPEG start is taken, whole and from offset 0, as the
  // thumbnail.
  if (raw.Size() > 4 && IsJpegStart(raw.Memory())) CopyThumbnail(AEntry, raw, 0);
}

void FillHTMLThumbnailOrHexDump(TzorExifEntry& AEntry, const std::string& AHtmlTab, TzorStrings& AStrings,
                                const TzorHTMLImgRec& AImgRec) {
  if (AEntry.HasThumbnail()) {
    HtmlThumbTable(AStrings, AHtmlTab, *AEntry.ThumbnailStream(), true, 0, 0, AEntry.ThumbnailFileName(),
                   AImgRec);
    return;
  }
  // Rewound so the dump covers the value from its first byte.
  AEntry.Data().OriginalRawData().SetPosition(0);
  HtmlHexDump(AStrings, AHtmlTab, AEntry.Data().OriginalRawData());
}

std::optional<int64_t> FindJpegStart(TzorMemoryStream& ARaw) {
  const uint8_t* bytes = ARaw.Memory();
  // A 4-byte window read while five bytes remain: a start within the last seven bytes is missed.
  const int64_t last = ARaw.Size() - 8;
  for (int64_t at = 0; at <= last; ++at) {
    // A start begins with FF: the bytes up to the next one are passed over at once.
    const void* mark = std::memchr(bytes + at, 0xFF, static_cast<size_t>(last - at + 1));
    if (!mark) break;
    // Jumps to the FF that was found; if it is no start, the loop's increment moves one byte past
    // it.
    at = static_cast<const uint8_t*>(mark) - bytes;
    if (IsJpegStart(bytes + at)) {
      // The stream is moved only on a match and is left at the start.
      ARaw.SetPosition(at);
      return at;
    }
  }
  return std::nullopt;
}

std::optional<int64_t> FindBytes(const TzorMemoryStream& ARaw, std::string_view ABytes) {
  // An empty pattern never matches.
  if (ABytes.empty()) return std::nullopt;
  return ScanMakerNote(ARaw, static_cast<int64_t>(ABytes.size()), [&](const uint8_t* AAt) {
    return std::memcmp(AAt, ABytes.data(), ABytes.size()) == 0;
  });
}

void CopyThumbnail(TzorExifObject& ANode, const TzorMemoryStream& ARaw, int64_t AFrom,
                   std::string_view APrefix) {
  // A start outside the bytes copies nothing and leaves any existing thumbnail untouched.
  if (AFrom < 0 || AFrom >= ARaw.Size()) return;
  const int64_t count = ARaw.Size() - AFrom;
  // The prefix and the bytes are charged to the load limits together; when the budget is refused,
  // no thumbnail is made and the old one stays.
  if (TzorExifLoadLimits* limits = ANode.GetLoadLimits();
      limits && !limits->TakeBytes(static_cast<uint64_t>(count) + APrefix.size()))
    return;
  TzorMemoryStream& thumbnail = ANode.ForceThumbnailStream();
  // Cleared so an earlier thumbnail is replaced, not extended. Example: 1000 raw bytes from offset
  // 1 with an empty prefix give 999 bytes.
  thumbnail.Clear();
  thumbnail.WriteBuffer(APrefix.data(), APrefix.size());
  thumbnail.WriteBuffer(ARaw.Memory() + AFrom, static_cast<size_t>(count));
  thumbnail.SetPosition(0);
}

std::string BytesAsTrimmedText(const TzorExifData& AData) {
  std::string text(reinterpret_cast<const char*>(AData.RawData()), static_cast<size_t>(AData.ByteLength()));
  // Cut at the first NUL; when there is none, find gives npos and min keeps the whole text.
  text.resize(std::min(text.size(), text.find('\0')));
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // Example: "  ABC \0xyz" gives "ABC", and text of only whitespace gives an empty string.
  return platform::AnsiToUtf8(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

size_t TzorMakerNoteBytesStream::Read(void* ABuffer, size_t ACount) {
  // A position before the start, or at or past the end, which Seek allows, reads nothing.
  if (FPosition < 0 || FPosition >= FBytes.Size()) return 0;
  const size_t count =
      static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(ACount), FBytes.Size() - FPosition));
  std::memcpy(ABuffer, FBytes.Memory() + FPosition, count);
  FPosition += static_cast<int64_t>(count);
  return count;
}

int64_t TzorMakerNoteBytesStream::Seek(int64_t AOffset, TzorSeekOrigin AOrigin) {
  const int64_t base = AOrigin == TzorSeekOrigin::soBeginning ? 0
                       : AOrigin == TzorSeekOrigin::soCurrent ? FPosition
                                                              : FBytes.Size();
  // Not clamped: the position can become negative or pass the end, and Read then returns 0.
  FPosition = base + AOffset;
  return FPosition;
}

// ---- the vendor directory reader ----

bool GuessBigEndian(uint16_t ACount) {
  // The count was read little-endian, and a count that is smaller when swapped is taken as
  // big-endian. Example: bytes 00 0C read as 0x0C00 = 3072, which swaps to 12 < 3072, so the order
  // is big-endian with 12 entries. Ties, such as 0x0101, count as little-endian.
  return SwapWord(ACount) < ACount;
}

const TzorMetaObjectClass& TzorExifMakerNoteReader::StaticClass() {
  static const TzorClassRef<TzorExifMakerNoteReader, TzorMetaObjectClass> ref("TzorExifMakerNoteReader");
  return ref;
}

// Must come before loading, since ReadHeader and ReadIFDChain both follow FLayout.
void TzorExifMakerNoteReader::Configure(const TzorMakerNoteLayout& ALayout, TzorExifIFDClass AIFDClass) {
  FLayout = ALayout;
  FIFDClass = AIFDClass;
  SetOnlyIFD0(ALayout.OnlyIFD0);
}

void TzorExifMakerNoteReader::ReadHeader(TzorStream& AStream) {
  auto guess = [&] {
    const uint16_t count = ReadU16LE(AStream);
    // Stepped back so the directory read that follows sees the count again.
    AStream.Seek(-2, TzorSeekOrigin::soCurrent);
    SetSwapBytes(GuessBigEndian(count));
  };
  switch (FLayout.ByteOrder) {
    case mboTiffHeader:
      TzorExif::ReadHeader(AStream);
      break;
    case mboGuess:
      guess();
      break;
    case mboSkip2Guess:
      AStream.Seek(2, TzorSeekOrigin::soCurrent);
      guess();
      break;
    case mboOlympusOld:
      // The first word is kept as FUnknown before the count is guessed.
      FUnknown = ReadU16LE(AStream);
      guess();
      break;
    case mboOlympusNew:
      // The TIFF byte-order mark: "MM" means big-endian and turns swapping on, and the word after
      // the mark is kept as FUnknown.
      SetSwapBytes(ReadU16LE(AStream) == 0x4D4D);
      FUnknown = ReadU16LE(AStream);
      break;
    case mboMarkOrGuess: {
      const uint16_t mark = ReadU16LE(AStream);
      if (mark == 0x4949 || mark == 0x4D4D)
        SetSwapBytes(mark == 0x4D4D);
      else
        guess();
      break;
    }
    case mboLittle:
      SetSwapBytes(false);
      break;
    case mboBig:
      SetSwapBytes(true);
      break;
    case mboCarrier:
      // Takes the byte order of the EXIF object that carries the maker note; with any other owner
      // the order stays as it was.
      if (auto* carrier = dynamic_cast<TzorExifObject*>(Owner())) SetSwapBytes(carrier->SwapBytes());
      break;
  }
}

void TzorExifMakerNoteReader::ReadIFDChain(TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                                           TzorExifIFDClass AIFDClass, int64_t AStart) {
  if (!FLayout.SingleDirectory) {
    TzorExif::ReadIFDChain(AOffsetArray, AStream, AIFDClass, AStart);
    return;
  }
  // Only one directory is read, and no next-directory link is followed.
  Clear();
  TzorExifLoadLimits* limits = GetLoadLimits();
  // A refused directory budget leaves the reader empty.
  if (limits && !limits->TakeDirectory()) return;
  const int64_t offset = AStream.Position() - AStart;
  // The directory's offset from AStart is recorded only when the layout asks for it and it fits
  // the offset type.
  if (FLayout.RecordOffset && offset >= 0 && offset <= std::numeric_limits<TzorExifValueOffset>::max())
    AOffsetArray.Add(static_cast<TzorExifValueOffset>(offset));
  auto* directory = static_cast<TzorExifCustomIFD*>(AIFDClass->Create(this));
  directory->LoadFromStream(AStart, AOffsetArray, AStream);
}

TzorExifLoadLimits* TzorExifMakerNoteReader::GetLoadLimits() {
  // The owner's limits come first, so a maker note reads within the budget of the file that holds
  // it.
  if (auto* owner = MetaCast<TzorExifObject>(Owner()))
    if (TzorExifLoadLimits* limits = owner->GetLoadLimits()) return limits;
  return TzorExif::GetLoadLimits();
}

// ---- TzorExifMakerNoteEntryEx ----

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteEntryEx, TzorExifMakerNoteEntryClass> ref(
      "TzorExifMakerNoteEntryEx");
  return ref;
}

void TzorExifMakerNoteEntryEx::Clear() {
  // Only the pointer is forgotten here; unlike DropExif, this does not Free the reader.
  FExif = nullptr;
  TzorExifEntryEx::Clear();
}

void TzorExifMakerNoteEntryEx::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                              TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // FOffset is relative to AStart, so this is the maker note's absolute position.
  FMakerNoteStart = AStart + FOffset;
  AStream.SetPosition(FMakerNoteStart);
  TzorMemoryStream& raw = Raw();
  raw.SetPosition(0);
  const TzorExifMakerNoteEntryClass& entryClass = MakerNoteClass();
  // The first signature, in class order, that the value begins with is skipped in both Raw and the
  // stream, so later reading starts after it.
  for (int i = 0; i < entryClass.GetSignatureCount(); ++i) {
    const std::string signature = entryClass.GetSignature(i);
    if (signature.empty() || raw.Size() < static_cast<int64_t>(signature.size())) continue;
    if (std::memcmp(raw.Memory(), signature.data(), signature.size()) != 0) continue;
    raw.SetPosition(static_cast<int64_t>(signature.size()));
    AStream.SetPosition(FMakerNoteStart + static_cast<int64_t>(signature.size()));
    break;
  }
  // Only the generic class itself scans for a preview; its subclasses do not.
  if (&ClassRef() != &StaticClass()) return;
  try {
    const int64_t position = raw.Position();
    if (auto start = FindJpegStart(raw)) CopyThumbnail(*this, raw, *start);
    // The scan moves Raw, so the position after the signature is restored.
    raw.SetPosition(position);
  } catch (const std::exception&) {
    // No preview then.
  }
}

TzorExifMakerNoteReader* TzorExifMakerNoteEntryEx::LoadReader(const TzorMakerNoteLayout& ALayout,
                                                              TzorExifIFDClass AIFDClass, TzorStream& AStream,
                                                              int64_t AStartOffset, bool APropagate) {
  DropExif();
  // The offset is passed on as an int, so one outside int's range gives no reader.
  if (AStartOffset < std::numeric_limits<int>::min() || AStartOffset > std::numeric_limits<int>::max())
    return nullptr;
  // Maker notes can hold directories that hold maker notes: each level counts as a sub-chain.
  TzorExifLoadLimits* limits = GetLoadLimits();
  // A refused nesting level gives no reader, and the guard is made only after entry succeeds, so
  // it never leaves a level it did not enter.
  if (limits && !limits->EnterSubChain()) return nullptr;
  TzorNestingGuard nesting(limits);
  auto* reader = New<TzorExifMakerNoteReader>(this);
  reader->Configure(ALayout, AIFDClass);
  // Set before loading, so a reader that fails part way stays attached with what it read.
  FExif = reader;
  try {
    reader->LoadFromStream(AStream, static_cast<int>(AStartOffset));
  } catch (const std::exception&) {
    // Without APropagate a failed load is swallowed, and the partial reader is still returned.
    if (APropagate) throw;
  }
  return reader;
}

void TzorExifMakerNoteEntryEx::LoadWithAnchorAt(const TzorMakerNoteLayout& ALayout,
                                                TzorExifIFDClass AIFDClass, TzorStream& AStream,
                                                int64_t ADirectoryStart, int64_t AMakerNoteStart,
                                                int64_t AFound, int64_t AAnchorOffset) {
  AStream.SetPosition(ADirectoryStart);
  // Example: a directory at 100, a maker note at 500, and an anchor found 10 bytes in that stands
  // 8 bytes after the reader's base give 500 + 10 - 8 - 100 = 402.
  LoadReader(ALayout, AIFDClass, AStream, AMakerNoteStart + AFound - AAnchorOffset - ADirectoryStart);
}

void TzorExifMakerNoteEntryEx::DropExif() {
  if (!FExif) return;
  TzorExif* exif = FExif;
  // Cleared before Free, so FExif never points at a reader that is being freed.
  FExif = nullptr;
  exif->Free();
}

TzorExifCustomIFD* TzorExifMakerNoteEntryEx::FirstIFD() const {
  return FExif && FExif->IFDCount() > 0 ? FExif->IFDs(0) : nullptr;
}

TzorExifCustomIFD* TzorExifMakerNoteEntryEx::ForceFirstIFD() {
  if (!FExif) return nullptr;
  // With no directory yet, one is added, so a present reader always gives a directory here.
  if (FExif->IFDCount() == 0) FExif->AddIFD();
  return FExif->IFDs(0);
}

void TzorExifMakerNoteEntryEx::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                             const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (FExif) {
    TzorExifEntryEx::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
    return;
  }
  if (Raw().Size() == 0) return;
  Raw().SetPosition(0);
  // Without a reader, the raw value is dumped from its first byte, indented four spaces; an empty
  // value writes nothing.
  HtmlHexDump(AStrings, AHtmlTab + "    ", Raw());
}

void TzorExifMakerNoteEntryEx::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                           const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  TzorExifEntryEx::FillHTMLRow(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
  if (!HasThumbnail()) return;
  ThumbnailStream()->SetPosition(0);
  // The preview gets its own row two levels deeper, below the entry's row.
  FillHTMLThumbnailRow(AHtmlTab + "  ", ALevel + 2, nullptr, AColumns, AImgRec, AStrings);
}

// ---- maker notes that are a JPEG picture ----

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteJpegPreviewEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteJpegPreviewEntry, TzorExifMakerNoteEntryClass> ref(
      "TzorExifMakerNoteJpegPreviewEntry");
  return ref;
}

void TzorExifMakerNoteJpegPreviewEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                                      const TzorHTMLImgRec& AImgRec,
                                                      TzorHTMLColumns AColumns) {
  if (HasThumbnail()) {
    // The picture is shown in its own row, so the value cell stays blank.
    AStrings.push_back(AHtmlTab + "&nbsp;");
    return;
  }
  TzorExifMakerNoteEntryEx::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteJpegPreviewEntry1::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteJpegPreviewEntry1,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "\xFF\xD8\xFF">>
      ref("TzorExifMakerNoteJpegPreviewEntry1");
  return ref;
}

void TzorExifMakerNoteJpegPreviewEntry1::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                        TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteJpegPreviewEntry::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // The value starts with the JPEG signature, so all of it is copied from its first byte.
  CopyThumbnail(*this, Raw(), 0);
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteJpegPreviewEntry2::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteJpegPreviewEntry2,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "\0\xFF\xD8\xFF">>
      ref("TzorExifMakerNoteJpegPreviewEntry2");
  return ref;
}

void TzorExifMakerNoteJpegPreviewEntry2::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                        TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteJpegPreviewEntry::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // The value has one leading byte before the JPEG signature, and that byte is skipped.
  CopyThumbnail(*this, Raw(), 1);
}

// ---- vendor registries ----

void TzorMakerNoteEntryRegistry::Register(const TzorExifEntryClass* AClass) {
  FClasses.push_back(AClass);
  // ExifEntryClassListsChanged is called after each change to the list, in Clear as well as here.
  ExifEntryClassListsChanged();
}

void TzorMakerNoteEntryRegistry::Clear() {
  FClasses.clear();
  ExifEntryClassListsChanged();
}

}  // namespace zor
