/*
 * Reads the MPF APP2 segment in two passes. LoadPart hands the payload to a TzorMPFReader, whose
 * directories build TzorMPFEntry items; the entry tagged 0xB002 splits its raw value into 16-byte
 * image records, stores them in FImages and adds a row of child rows for each. After the file is
 * read, PostLoadFromStream calls FindPictures with the TIFF header's file position; it checks each
 * record against the file and copies each JPEG it finds into that record's thumbnail stream.
 * FindPictures relies on FImages, so it must run after LoadFromStream.
 */
#include "exif/zorJpegFileMPFSegment.h"

#include <algorithm>

#include "meta/zorCodeTable.h"
#include "meta/zorJpegMarkers.h"
#include "meta/zorMetaHtml.h"

namespace zor {

namespace {

constexpr TzorExifTag kMPEntryTag = 0xB002;
// Three 32-bit fields (attributes, size, offset at 0, 4, 8), then two 16-bit dependent image
// numbers at 12 and 14.
constexpr size_t kMPEntrySize = 16;

// Names for GetName; the static_assert below rejects an unsorted table at compile time.
constexpr TzorCodeName<uint16_t> kTagNames[] = {
    {0xB000, "MP format version"},
    {0xB001, "Number of images"},
    {0xB002, "MP entries"},
    {0xB003, "Individual image unique IDs"},
    {0xB004, "Total number of captured frames"},
    {0xB101, "MP individual image number"},
    {0xB201, "Panorama scanning orientation"},
    {0xB202, "Panorama horizontal overlap"},
    {0xB203, "Panorama vertical overlap"},
    {0xB204, "Base viewpoint number"},
    {0xB205, "Convergence angle"},
    {0xB206, "Baseline length"},
    {0xB207, "Divergence angle"},
    {0xB208, "Horizontal axis distance"},
    {0xB209, "Vertical axis distance"},
    {0xB20A, "Collimation axis distance"},
    {0xB20B, "Yaw angle"},
    {0xB20C, "Pitch angle"},
    {0xB20D, "Roll angle"},
};
static_assert(IsAscendingByCode(kTagNames));

// The type code: the low 24 bits of an entry's attributes.
constexpr TzorCodeName<uint32_t> kImageTypes[] = {
    {0x000000, "Undefined"},
    {0x010001, "Large thumbnail (VGA equivalent)"},
    {0x010002, "Large thumbnail (full HD equivalent)"},
    {0x010003, "Large thumbnail (4K equivalent)"},
    {0x010004, "Large thumbnail (8K equivalent)"},
    {0x010005, "Large thumbnail (16K equivalent)"},
    {0x020001, "Multi-frame image (panorama)"},
    {0x020002, "Multi-frame image (disparity)"},
    {0x020003, "Multi-frame image (multi-angle)"},
    {0x030000, "Baseline MP primary image"},
    {0x040000, "Original preservation image"},
    {0x050000, "Gain map image"},
};
static_assert(IsAscendingByCode(kImageTypes));

// The flags in the attributes' highest bits.
struct TzorImageFlag {
  uint32_t Bit;
  const char* Name;
};
constexpr TzorImageFlag kImageFlags[] = {{0x80000000u, "Dependent parent image"},
                                         {0x40000000u, "Dependent child image"},
                                         {0x20000000u, "Representative image"}};

// For example, attributes 0x20030000 keep code 0x030000, "Baseline MP primary image"; an unlisted
// code such as 0x123456 goes to UnknownValueText with six hex digits.
std::string ImageTypeText(uint32_t AAttributes) {
  const uint32_t code = AAttributes & 0xFFFFFF;
  const std::string_view name = FindCodeName(kImageTypes, code);
  return name.empty() ? UnknownValueText(IntToHex(code, 6)) : std::string(name);
}

// For example, 0xA0000000 gives "Dependent parent image, Representative image"; with none of the
// three bits set, the text is "None".
std::string FlagsText(uint32_t AAttributes) {
  std::string text;
  for (const TzorImageFlag& flag : kImageFlags)
    if (AAttributes & flag.Bit) text += (text.empty() ? "" : ", ") + std::string(flag.Name);
  return text.empty() ? "None" : text;
}

std::string FileOffsetText(int64_t AOffset) {
  return "file offset " + IntToHex(static_cast<uint64_t>(AOffset), 8);
}

}  // namespace

// ---- directories and entries ----

const TzorExifCustomIFDClass& TzorMPFIFD::StaticClass() {
  static const TzorClassRef<TzorMPFIFD, TzorExifCustomIFDClass> ref("TzorMPFIFD");
  return ref;
}

// Makes TzorMPFEntry the default entry class, so GetName and the 0xB002 decoding below apply to
// entries of this directory.
const TzorExifEntryClass* TzorMPFIFD::GetDefaultEntryClass() const {
  return &TzorMPFEntry::StaticClass();
}

const TzorExifEntryClass& TzorMPFEntry::StaticClass() {
  static const TzorExifClassRef<TzorMPFEntry, TzorExifEntryClass> ref("TzorMPFEntry");
  return ref;
}

// Unlisted tags fall back to DefaultName.
std::string TzorMPFEntry::GetName() const {
  const std::string_view name = FindCodeName(kTagNames, Tag());
  return name.empty() ? DefaultName() : std::string(name);
}

void TzorMPFEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                                  TzorExifValueCount ACount) {
  // The base load runs first, so the raw value and the byte order are ready.
  inherited::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  if (Tag() != kMPEntryTag) return;
  const TzorMemoryStream& raw = Data().OriginalRawData();
  const bool swap = SwapBytes();
  // Whole entries only: a 40-byte value gives 2 entries, and the 8 bytes left are reported below.
  const auto count = static_cast<size_t>(raw.Size()) / kMPEntrySize;
  FImages.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = raw.Memory() + i * kMPEntrySize;
    // With SwapBytes set the fields are read big-endian, otherwise little-endian.
    auto u32 = [swap](const uint8_t* q) { return swap ? GetU32BE(q) : GetU32LE(q); };
    auto u16 = [swap](const uint8_t* q) { return swap ? GetU16BE(q) : GetU16LE(q); };
    TzorImage image{u32(p), u32(p + 4), u32(p + 8)};
    image.Row = TzorMetaItem::Add(this, "Image " + std::to_string(i + 1), ImageTypeText(image.Attributes));
    image.Row->SetSize(image.Size).SetOffset(image.Offset);
    TzorMetaItem::Add(image.Row, "Flags", FlagsText(image.Attributes));
    // Bits 24 to 26 give the format; only 0 has a name.
    const uint32_t format = (image.Attributes >> 24) & 7;
    TzorMetaItem::Add(image.Row, "Format", format == 0 ? std::string("JPEG") : UnknownValueText(format));
    TzorMetaItem::Add(image.Row, "Dependent image 1", std::to_string(u16(p + 12)));
    TzorMetaItem::Add(image.Row, "Dependent image 2", std::to_string(u16(p + 14)));
    FImages.push_back(image);
  }
  if (raw.Size() % kMPEntrySize != 0)
    TzorMetaItem::Add(
        this, "MP entries",
        "The last " + std::to_string(raw.Size() % kMPEntrySize) + " bytes are too few for an entry",
        etWarning);
}

void TzorMPFEntry::FindPictures(TzorStream& AStream, int64_t ATiffStart) {
  const int64_t size = AStream.Size();
  // The first picture is the file's own: from its first byte, as long as its entry says.
  int64_t firstEnd = ATiffStart;
  for (const TzorImage& image : FImages)
    if (image.Offset == 0) firstEnd = std::max(firstEnd, std::min<int64_t>(image.Size, size));
  // Entries may point at the same bytes: together they copy no more than the file holds.
  int64_t budget = size;
  int shown = 0;
  for (const TzorImage& image : FImages) {
    if (image.Offset == 0) {
      TzorMetaItem::Add(image.Row, "Picture", "The file's own, from its first byte");
      continue;
    }
    // Offsets count from the TIFF header, not from the file's start.
    const int64_t at = ATiffStart + image.Offset;
    const int64_t end = at + image.Size;
    // These checks run before any read, so a bad offset or size never moves the stream outside the
    // file.
    if (at < firstEnd) {
      TzorMetaItem::Add(image.Row, "Picture",
                        "The offset points back into the first picture, at " + FileOffsetText(at), etError);
    } else if (end > size) {
      TzorMetaItem::Add(image.Row, "Picture",
                        "The picture would end at " + FileOffsetText(end) + ", past the end of the file (" +
                            std::to_string(size) + " bytes)",
                        etError);
    } else {
      AStream.SetPosition(at);
      if (!IsJpegImageAt(AStream)) {
        TzorMetaItem::Add(image.Row, "Picture", "No JPEG picture starts at " + FileOffsetText(at), etWarning);
      } else if (shown == kMaxPictures || image.Size > budget) {
        TzorMetaItem::Add(image.Row, "Picture", "At " + FileOffsetText(at) + "; not shown: too many pictures",
                          etWarning);
      } else {
        TzorMetaItem::Add(image.Row, "Picture", "At " + FileOffsetText(at));
        budget -= image.Size;
        ++shown;
        // Copies image.Size bytes from the stream into the row's thumbnail stream.
        image.Row->ForceThumbnailStream().CopyFrom(AStream, image.Size);
      }
    }
  }
}

// ---- the reader ----

const TzorMetaObjectClass& TzorMPFReader::StaticClass() {
  static const TzorClassRef<TzorMPFReader, TzorMetaObjectClass> ref("TzorMPFReader");
  return ref;
}

// Looks only in the first directory. It returns null when there is no directory, or when that
// directory has no 0xB002 entry.
TzorMPFEntry* TzorMPFReader::Entries() const {
  if (IFDCount() == 0) return nullptr;
  TzorExifCustomIFD* index = IFDs(0);
  const int at = index->IndexOfTag(kMPEntryTag);
  return at < 0 ? nullptr : MetaCast<TzorMPFEntry>(index->Entries(at));
}

// ---- the segment ----

const TzorJpegFileSegmentClass& TzorJpegFileMPFSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileMPFSegment,
                            TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xE2, "MPF\0">>
      ref("TzorJpegFileMPFSegment");
  return ref;
}

void TzorJpegFileMPFSegment::Clear() {
  inherited::Clear();
  FReader = nullptr;
}

void TzorJpegFileMPFSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  // A new reader is made on each load; the previous one is no longer referenced.
  FReader = New<TzorMPFReader>(this);
  try {
    FReader->LoadFromStream(APart, 0);
  } catch (const std::exception&) {
    // A damaged directory ends the chain; the entries read before it stay.
  }
  APart.Seek(0, TzorSeekOrigin::soEnd);
}

void TzorJpegFileMPFSegment::PostLoadFromStream(int64_t AStart, TzorStream& AStream) {
  // Without a reader, no entries were loaded and there are no pictures to look for.
  if (!FReader) return;
  // Marker, length and signature: the stream stands on the TIFF header.
  inherited::PostLoadFromStream(AStart, AStream);
  // The current position is the TIFF header's file position, which FindPictures adds to each
  // offset.
  if (TzorMPFEntry* entries = FReader->Entries()) entries->FindPictures(AStream, AStream.Position());
}

void TzorJpegFileMPFSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                         const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // Only the reader's child rows are listed, with no row for the segment itself.
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

}  // namespace zor
