/*
 * Walks a PNG file chunk by chunk and builds its report. The segment steps from header to header
 * and picks each chunk's class from a registry searched newest first. The chunk then reads its
 * length, type, data and CRC. Each chunk checks its CRC while streaming the data past, keeps at
 * most its class's DataLimit bytes in a memory stream, and hands those bytes to LoadData.
 * Compressed contents are inflated against a budget held by the segment, shared by every chunk of
 * the file and reset by Clear. The walk ends at the file's end, at a damaged type, after the image
 * trailer, on a remainder too short for a header, or at the chunk cap.
 */
#include "png/zorPngFile.h"

#include <algorithm>
#include <array>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaItem.h"
#include "meta/zorZlib.h"
#include "png/zorPngVocabulary.h"

namespace zor {

namespace {

// A function-local static, so the registry exists before the first registration call whatever the
// start-up order. The order of registration matters; see FindPngChunkClass.
std::vector<const TzorPngChunkClass*>& ChunkRegistry() {
  static std::vector<const TzorPngChunkClass*> registry;
  return registry;
}

bool IsLetter(uint8_t AByte) {
  return (AByte >= 'A' && AByte <= 'Z') || (AByte >= 'a' && AByte <= 'z');
}

std::string CrcText(uint32_t ACrc) {
  return IntToHex(ACrc, 8);
}

}  // namespace

// ---- the chunk registry ----

void RegisterPngChunkClass(const TzorPngChunkClass* AClass) {
  ChunkRegistry().push_back(AClass);
}

void ClearPngChunkClassRegistry() {
  ChunkRegistry().clear();
}

const TzorPngChunkClass& FindPngChunkClass(TzorFourCC AType) {
  const auto& registry = ChunkRegistry();
  // Searched from the last registered back, so a class registered later takes precedence over an
  // earlier one for any type both claim. A type no class claims gets the base class, which shows a
  // hex dump.
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if ((*it)->IsChunk(AType)) return **it;
  return TzorPngChunk::StaticClass();
}

// ---- TzorPngChunk ----

int64_t TzorPngChunkClass::DataLimit() const {
  return kMaxHexDumpBytes;
}

const TzorPngChunkClass& TzorPngChunk::StaticClass() {
  static const TzorClassRef<TzorPngChunk, TzorPngChunkClass> ref("TzorPngChunk");
  return ref;
}

// FType was read little-endian, so the shift by 8*i reaches the type's i-th byte in file order.
// Any byte outside A-Z and a-z fails.
bool TzorPngChunk::HasValidType() const {
  for (int i = 0; i < 4; ++i)
    if (!IsLetter(static_cast<uint8_t>(FType >> (8 * i)))) return false;
  return true;
}

TzorPngFileSegment* TzorPngChunk::FileSegment() const {
  return MetaCast<TzorPngFileSegment>(Owner());
}

void TzorPngChunk::LoadFromStream(TzorStream& AStream) {
  FOffset = AStream.Position();
  FLength = ReadU32BE(AStream);
  // Read little-endian so the first letter in the file lands in the lowest byte, the order the
  // vocabulary's codes are sorted by.
  FType = ReadU32LE(AStream);
  const int64_t dataStart = AStream.Position();
  // Clamped to what the stream still holds: a chunk declaring 100 bytes with 40 left gets
  // FAvailable 40, and every later step works from that count.
  FAvailable = std::min<int64_t>(FLength, AStream.Remaining());
  TzorMemoryStream kept;
  // Only reading classes see the data and CRC. For image data the CRC stays unchecked unless the
  // data or its four CRC bytes run past the file's end, which marks it missing.
  if (ChunkClass().ReadsData()) {
    ReadData(AStream, kept);
  } else if (FAvailable < FLength || AStream.Size() - dataStart - FAvailable < 4) {
    FCrc = TzorPngCrc::pcMissing;
  }
  // Skips past data and CRC whether or not they were read. The clamp leaves the stream at its end
  // for a truncated chunk, where the segment's walk then stops.
  AStream.SetPosition(std::min(dataStart + FAvailable + 4, AStream.Size()));

  if (!HasValidType())
    TzorMetaItem::Add(this, "Type", "Not four letters: the chunk structure is damaged from here on", etError);
  if (FLength > 0x7FFFFFFFu)
    TzorMetaItem::Add(this, "Length", "Larger than a chunk may be (2^31 - 1 bytes)", etError);
  if (FAvailable < FLength)
    TzorMetaItem::Add(this, "Length",
                      "The file ends " + std::to_string(FAvailable) + " bytes into the chunk's " +
                          std::to_string(FLength) + " bytes of data",
                      etError);
  // The header and CRC rows are added before LoadData runs, so they sit above the decoded rows.
  AddCrcRow();
  // ReadData left the kept stream at its end; LoadData expects position 0.
  kept.SetPosition(0);
  // A decoder that throws keeps the rows it already added, and the failure becomes a warning.
  // Errors from reading the file stream itself happen before this point and reach the segment's
  // handler instead.
  try {
    LoadData(kept);
  } catch (const std::exception& e) {
    TzorMetaItem::Add(this, "Data", std::string("Read as far as it goes: ") + e.what(), etWarning);
  }
}

void TzorPngChunk::ReadData(TzorStream& AStream, TzorMemoryStream& AKept) {
  uint8_t type[4];
  for (int i = 0; i < 4; ++i) type[i] = static_cast<uint8_t>(FType >> (8 * i));
  // The CRC covers the type's four bytes, rebuilt in file order, then the data, but not the
  // length.
  uint32_t crc = Crc32(0, type, 4);
  // Every available byte is read so the CRC can be checked, but only the first keep bytes are
  // stored. With a DataLimit of 4096 and 100000 bytes, blocks of 65536 and 34464 are both
  // checksummed and only 4096 bytes are kept.
  const int64_t keep = std::min(FAvailable, ChunkClass().DataLimit());
  std::array<uint8_t, 64 * 1024> buffer;
  for (int64_t left = FAvailable; left > 0;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(left, buffer.size()));
    AStream.ReadBuffer(buffer.data(), n);
    crc = Crc32(crc, buffer.data(), n);
    const int64_t room = keep - AKept.Size();
    if (room > 0) AKept.WriteBuffer(buffer.data(), static_cast<size_t>(std::min<int64_t>(room, n)));
    left -= static_cast<int64_t>(n);
  }
  // Without the whole data or all four CRC bytes there is nothing to compare, and the stored CRC
  // is never read.
  if (FAvailable < FLength || AStream.Remaining() < 4) {
    FCrc = TzorPngCrc::pcMissing;
    return;
  }
  FComputedCrc = crc;
  FStoredCrc = ReadU32BE(AStream);
  FCrc = FStoredCrc == FComputedCrc ? TzorPngCrc::pcCorrect : TzorPngCrc::pcWrong;
}

void TzorPngChunk::AddCrcRow() {
  switch (FCrc) {
    case TzorPngCrc::pcCorrect:
      TzorMetaItem::Add(this, "CRC", CrcText(FStoredCrc) + " (correct)");
      break;
    case TzorPngCrc::pcWrong:
      TzorMetaItem::Add(this, "CRC",
                        CrcText(FStoredCrc) + ", but the chunk's bytes give " + CrcText(FComputedCrc),
                        etError);
      break;
    case TzorPngCrc::pcMissing:
      TzorMetaItem::Add(this, "CRC", "Missing: the file ends before it", etError);
      break;
    case TzorPngCrc::pcUnchecked:
      // Image data is not read, so there is nothing to check it against.
      break;
  }
}

std::vector<uint8_t> TzorPngChunk::Inflate(const uint8_t* AData, size_t ASize, bool& AComplete) {
  TzorPngFileSegment* segment = FileSegment();
  // Outside a segment only the per-chunk cap applies and nothing is spent.
  const int64_t allowance =
      segment ? segment->InflateAllowance() : TzorPngFileSegment::kMaxInflatedBytesPerChunk;
  TzorInflated inflated = InflateZlib(AData, ASize, static_cast<size_t>(allowance));
  const auto got = static_cast<int64_t>(inflated.Data.size());
  // Spending what came out shrinks the allowance of every later chunk in the file.
  if (segment) segment->SpendInflated(got);
  AComplete = inflated.End == TzorInflateEnd::ieComplete;
  switch (inflated.End) {
    case TzorInflateEnd::ieComplete:
      break;
    case TzorInflateEnd::ieLimit:
      TzorMetaItem::Add(this, "Compressed data",
                        "Inflation stopped after " + std::to_string(got) +
                            " bytes, as much as one file may inflate; what follows is not shown",
                        etWarning);
      break;
    case TzorInflateEnd::ieTruncated:
      TzorMetaItem::Add(this, "Compressed data",
                        "The compressed data ends early; the " + std::to_string(got) +
                            " bytes inflated before that are shown",
                        etWarning);
      break;
    case TzorInflateEnd::ieDamaged:
      TzorMetaItem::Add(this, "Compressed data",
                        "The compressed data is damaged; the " + std::to_string(got) +
                            " bytes inflated before the damage are shown",
                        etError);
      break;
  }
  return std::move(inflated.Data);
}

void TzorPngChunk::LoadData(TzorMemoryStream& AData) {
  // With nothing kept there is no Data row, so a zero-length chunk shows only its header and CRC
  // rows.
  if (AData.Size() == 0) return;
  TzorMetaItem* data = TzorMetaItem::Add(this, "Data", {});
  // The value is set only when DataLimit cut the dump short of the available bytes.
  if (AData.Size() < FAvailable)
    data->SetValue("The first " + std::to_string(AData.Size()) + " of " + std::to_string(FAvailable) +
                   " bytes");
  data->Bytes().LoadFromStream(AData);
}

std::string TzorPngChunk::GetName() const {
  const TzorPngChunkType* type = FindPngChunkType(FType);
  return type ? std::string(type->Name) : FourCCToEscapedText(FType);
}

void TzorPngChunk::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  for (TzorHTMLColumn column : {colTag, colID, colSize, colOffset, colValue}) AColumns.Include(column);
  inherited::GetHTMLColumns(AColumns);
}

TzorErrorType TzorPngChunk::GetHTMLColumnType(TzorHTMLColumn AColumn) {
  // Only the tag column is styled: error for a damaged type, warning for a type the vocabulary
  // does not list.
  if (AColumn != colTag) return etNoError;
  if (!HasValidType()) return etError;
  return FindPngChunkType(FType) ? etNoError : etWarning;
}

std::string TzorPngChunk::GetHTMLColumnValue(TzorHTMLColumn AColumn) {
  switch (AColumn) {
    case colID:
      return FourCCToEscapedText(FType);
    case colSize:
      return std::to_string(FLength);
    case colOffset:
      return IntToHex(static_cast<uint64_t>(FOffset), 8);
    default:
      return inherited::GetHTMLColumnValue(AColumn);
  }
}

// ---- TzorPngFileSegment ----

const TzorMetaFileSegmentClass& TzorPngFileSegment::StaticClass() {
  static const TzorClassRef<TzorPngFileSegment, TzorMetaFileSegmentClass> ref("TzorPngFileSegment");
  return ref;
}

void TzorPngFileSegment::Clear() {
  // Reset so that a reload starts with the whole inflation budget.
  FInflated = 0;
  inherited::Clear();
}

int64_t TzorPngFileSegment::InflateAllowance() const {
  // The smaller of the per-chunk cap and what the file has left, clamped at 0. After 60 MiB spent
  // this gives min(16 MiB, 4 MiB) = 4 MiB; after 64 MiB it gives 0.
  return std::max<int64_t>(0, std::min(kMaxInflatedBytesPerChunk, kMaxInflatedBytes - FInflated));
}

void TzorPngFileSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                     const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // No row for the segment itself; its children become the table's top rows.
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

void TzorPngFileSegment::DoLoadFromStream(TzorStream& AStream) {
  const int64_t start = AStream.Position();
  // The signature row is added without comparing its bytes here.
  TzorMetaItem::Add(this, "Signature", "89 50 4E 47 0D 0A 1A 0A")->SetSize(8).SetOffset(start);
  AStream.SetPosition(start + 8);
  bool ended = false;
  for (int count = 0;; ++count) {
    const int64_t at = AStream.Position();
    const int64_t left = AStream.Size() - at;
    // Reached at the file's end; only a file that never met IEND gets a warning.
    if (left <= 0) {
      if (!ended) TzorMetaItem::Add(this, "End", "The file ends without an image trailer (IEND)", etWarning);
      return;
    }
    // Anything after IEND, or a remainder too short for the eight bytes of length and type,
    // becomes one row that dumps at most kMaxHexDumpBytes of it.
    if (ended || left < 8) {
      TzorMetaItem* rest = TzorMetaItem::Add(
          this, ended ? "Data after the image trailer" : "Data too short for a chunk header", {},
          ended ? etWarning : etError);
      rest->SetSize(left).SetOffset(at);
      rest->Bytes().CopyFrom(AStream, std::min(left, kMaxHexDumpBytes));
      if (left > kMaxHexDumpBytes) rest->SetValue("The first " + std::to_string(kMaxHexDumpBytes) + " bytes");
      return;
    }
    // Checked before reading, so at most kMaxChunks chunk rows appear and one row stands for the
    // rest.
    if (count == kMaxChunks) {
      TzorMetaItem::Add(
          this, "More chunks",
          "Only the first " + std::to_string(kMaxChunks) + " chunks are listed; the file goes on", etWarning)
          ->SetOffset(at);
      return;
    }
    // Peeks at the type to choose the class, then rewinds so the chunk reads its own header from
    // the start.
    AStream.Seek(4, TzorSeekOrigin::soCurrent);
    const TzorFourCC type = ReadU32LE(AStream);
    AStream.SetPosition(at);
    auto* chunk = static_cast<TzorPngChunk*>(FindPngChunkClass(type).Create(this));
    // On a read failure the stream is set to where the 12 bytes of header and CRC plus the
    // available data would end, clamped to the file's end.
    try {
      chunk->LoadFromStream(AStream);
    } catch (const std::exception&) {
      // The chunk keeps what it read; the walk goes on after it.
      AStream.SetPosition(std::min(at + 12 + chunk->Available(), AStream.Size()));
    }
    // A type that is not four letters means the length cannot be relied on either, so the walk
    // stops with this chunk.
    if (!chunk->HasValidType()) return;
    // Nothing after IEND is read as a chunk; the next pass reports the remainder as trailing data.
    ended = type == FourCC("IEND");
  }
}

// ---- TzorPngFile ----

const TzorPngFileClass& TzorPngFile::StaticClass() {
  static const TzorClassRef<TzorPngFile, TzorPngFileClass> ref("TzorPngFile");
  return ref;
}

void TzorPngFile::DoLoadFromStream(TzorStream& AStream) {
  // The whole file is loaded as a single PNG segment.
  New<TzorPngFileSegment>(this)->LoadFromStream(AStream);
}

}  // namespace zor
