/*
 * Reads SEMC MS maker notes as a TIFF structure held inside the maker note's own bytes, and takes
 * their preview. TzorExifMakerNoteSEMCMSEntry skips past the header in Raw() and loads
 * TzorSEMCMSIFD from Raw(). Once its entries are read, TzorSEMCMSIFD looks up the offset and
 * length tags and either copies a JPEG as it stands or turns a PKM texture into a 24-bit bitmap.
 * Both ways need the load limits to allow the bytes, and any exception leaves the directory
 * without a preview.
 */
#include "makernote/zorExifMakerNoteSEMCMSEntry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "meta/zorMetaReportImages.h"

namespace zor {

namespace {

// The byte order comes from the TIFF header inside the maker note.
constexpr TzorMakerNoteLayout kSEMCMSLayout{mboTiffHeader, false, false, true};

bool IntegerOf(TzorExifEntry* AEntry, int64_t& AValue) {
  // Returns false for a missing entry as well as for a value that is not an integer.
  return AEntry && AEntry->Data().TryAsInteger(AValue);
}

}  // namespace

const TzorExifEntryClass& TzorSEMCMS2000Entry::StaticClass() {
  static const TzorExifClassRef<TzorSEMCMS2000Entry, TzorExifTagClass<0x2000>> ref("TzorSEMCMS2000Entry");
  return ref;
}

std::string TzorSEMCMS2000Entry::GetValue() const {
  // Only one-byte items are turned into text. Other item sizes keep the base formatting.
  if (Data().ItemSize() != 1) return TzorExifEntry::GetValue();
  // The length comes from ByteLength, not from a terminator, so any zero bytes in the value are
  // kept in the string.
  return std::string(reinterpret_cast<const char*>(Data().RawData()),
                     static_cast<size_t>(Data().ByteLength()));
}

const TzorExifEntryClass& TzorSEMCMS0200Entry::StaticClass() {
  // Bound to tag 0x0201, which LoadFromStream below reads as the preview's offset.
  static const TzorExifClassRef<TzorSEMCMS0200Entry, TzorExifTagClass<0x0201>> ref("TzorSEMCMS0200Entry");
  return ref;
}

const TzorExifEntryClass& TzorSEMCMS0201Entry::StaticClass() {
  // Bound to tag 0x0202, which LoadFromStream below reads as the preview's length.
  static const TzorExifClassRef<TzorSEMCMS0201Entry, TzorExifTagClass<0x0202>> ref("TzorSEMCMS0201Entry");
  return ref;
}

const TzorExifCustomIFDClass& TzorSEMCMSIFD::StaticClass() {
  static const TzorClassRef<TzorSEMCMSIFD, TzorExifCustomIFDClass> ref("TzorSEMCMSIFD");
  return ref;
}

TzorMakerNoteEntryRegistry& TzorSEMCMSIFD::Registry() {
  static TzorMakerNoteEntryRegistry registry;
  return registry;
}

void TzorSEMCMSIFD::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) {
  // The entries have to exist before the preview tags can be looked up.
  TzorExifCustomIFD::LoadFromStream(AStart, AOffsetArray, AStream);
  TzorPositionKeeper keeper(AStream);
  try {
    int64_t offset = 0, length = 0;
    // Both tags must hold integers and the offset must be positive, or no preview is read.
    if (!IntegerOf(FindEntry(0x0201, false), offset) || !IntegerOf(FindEntry(0x0202, false), length) ||
        offset <= 0)
      return;
    AStream.SetPosition(AStart + offset);
    // A length of 5000 with 3000 bytes left becomes 3000.
    length = std::min(length, AStream.Remaining());
    // A JPEG-start test needs 4 bytes, so 3 or fewer means no preview.
    if (length <= 3) return;
    uint8_t head[8] = {};
    AStream.ReadBuffer(head, 4);
    // The stream steps back so the copy, or the PKM reader, starts at the preview's first byte.
    AStream.Seek(-4, TzorSeekOrigin::soCurrent);
    if (IsJpegStart(head)) {
      if (TzorExifLoadLimits* limits = GetLoadLimits();
          limits && !limits->TakeBytes(static_cast<uint64_t>(length)))
        return;
      TzorMemoryStream& thumbnail = ForceThumbnailStream();
      thumbnail.Clear();
      thumbnail.CopyFrom(AStream, length);
      thumbnail.SetPosition(0);
      return;
    }
    // Anything that is not a JPEG is tried as PKM, which returns without a thumbnail when its
    // magic does not match.
    ReadPkmThumbnail(AStream);
  } catch (const std::exception&) {
    // No preview then.
  }
}

void TzorSEMCMSIFD::ReadPkmThumbnail(TzorStream& AStream) {
  char magic[8];
  AStream.ReadBuffer(magic, sizeof(magic));
  // All 8 bytes are compared, including the two embedded zero bytes.
  if (std::memcmp(magic, "PKM 10\0\0", 8) != 0) return;
  const bool swap = SwapBytes();
  const uint16_t width = swap ? ReadU16BE(AStream) : ReadU16LE(AStream);
  const uint16_t height = swap ? ReadU16BE(AStream) : ReadU16LE(AStream);
  // Each pixel stands for a 4 x 4 block: a width of 640 and a height of 480 give 160 columns and
  // 120 rows.
  const int64_t columns = width / 4, rows = height / 4;
  // A height below 4 would give 0 rows.
  if (columns == 0 || height < 4) return;
  // The next 4 header bytes are skipped, so the block data follows.
  AStream.Seek(4, TzorSeekOrigin::soCurrent);
  // One colour per 8-byte block: the blocks must be there before the bitmap is made.
  if (columns * rows * 8 > AStream.Remaining()) return;
  const int64_t rowSize = BitmapRowSize(columns, 24);
  // The budget is the padded pixel area plus 54 bytes.
  if (TzorExifLoadLimits* limits = GetLoadLimits();
      limits && !limits->TakeBytes(static_cast<uint64_t>(rowSize * rows + 54)))
    return;
  TzorMemoryStream& thumbnail = ForceThumbnailStream();
  thumbnail.Clear();
  WriteBitmapFileHeader(thumbnail, static_cast<int32_t>(columns), static_cast<int32_t>(rows), true, 24);
  // area is where the pixel rows begin, just after the bitmap header.
  const int64_t area = thumbnail.Position();
  std::vector<uint8_t> block(static_cast<size_t>(columns) * 8);
  for (int64_t r = 0; r < rows; ++r) {
    // Each texture row of blocks gives one bitmap row, and every 8-byte block is read although
    // only its first 3 bytes are used.
    AStream.ReadBuffer(block.data(), block.size());
    // The first row read is the bottom row of the bitmap, which is stored first.
    uint8_t* row = thumbnail.Memory() + area + r * rowSize;
    for (int64_t c = 0; c < columns; ++c) {
      // Block bytes 0, 1 and 2 go into pixel bytes 2, 1 and 0: a block starting 10 20 30 gives the
      // pixel bytes 30 20 10.
      row[c * 3] = block[static_cast<size_t>(c) * 8 + 2];
      row[c * 3 + 1] = block[static_cast<size_t>(c) * 8 + 1];
      row[c * 3 + 2] = block[static_cast<size_t>(c) * 8];
    }
  }
  thumbnail.SetPosition(0);
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteSEMCMSEntry::StaticClass() {
  // The signature includes its zero byte.
  static const TzorExifClassRef<TzorExifMakerNoteSEMCMSEntry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "SEMC MS\0">>
      ref("TzorExifMakerNoteSEMCMSEntry");
  return ref;
}

void TzorExifMakerNoteSEMCMSEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                  TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  TzorMemoryStream& raw = Raw();
  // The directory is read from Raw() and not from AStream, after 4 bytes that follow where the
  // base load left Raw().
  raw.Seek(4, TzorSeekOrigin::soCurrent);
  // Offsets count within Raw(), so the last argument is 0, while Ricoh and SIGMA pass the distance
  // to the enclosing TIFF header.
  LoadReader(kSEMCMSLayout, &TzorSEMCMSIFD::StaticClass(), raw, 0);
}

}  // namespace zor
