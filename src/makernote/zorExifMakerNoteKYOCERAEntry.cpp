/*
 * Builds the two fixed JPEG headers and reads KYOCERA-style maker notes as a list of blocks. The
 * maker note entry walks the 12-byte block headers. For each one it asks the classes in
 * BlockClasses, last added first, whether they accept the header, falls back to the plain block
 * class, and lets the chosen block load its own data. Text blocks turn their data into UTF-8 text,
 * and thumbnail blocks put headerless JPEG data behind header A. The "BK" entry is one such JPEG,
 * put behind header B.
 */
#include "makernote/zorExifMakerNoteKYOCERAEntry.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "meta/zorJpegTables.h"
#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

// ---- the fixed JPEG headers ----

constexpr int kJpegHeaderSize = 589;
using TzorTable = std::array<uint8_t, 64>;

// Header B's luminance table in zigzag order.
constexpr TzorTable kLuminanceB = {16, 11, 12,  14,  12,  10, 16, 14,  13,  14,  18,  17,  16, 19,  24,  40,
                                   26, 24, 22,  22,  24,  49, 35, 37,  29,  40,  58,  51,  61, 60,  57,  61,
                                   56, 55, 64,  72,  92,  78, 64, 68,  87,  69,  55,  56,  80, 109, 81,  87,
                                   95, 98, 103, 104, 103, 94, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};

// A natural-order table in zigzag order, as a DQT segment holds it.
constexpr TzorTable Zigzag(const uint8_t (&ANatural)[64]) {
  TzorTable result{};
  // kJpegZigzag gives the natural-order index for each zigzag position k, so result[k] is the k-th
  // value stored in the segment.
  for (size_t k = 0; k < 64; ++k) result[k] = ANatural[kJpegZigzag[k]];
  return result;
}

// Quality 44 by the usual scaling: 5000 / 44 = 113 per cent.
constexpr TzorTable ScaledForQuality44(const TzorTable& ATable) {
  TzorTable result{};
  for (size_t i = 0; i < 64; ++i)
    result[i] = static_cast<uint8_t>(std::clamp((ATable[i] * 113 + 50) / 100, 1, 255));
  return result;
}

std::string BuildJpegHeader(const TzorTable& ALuminance, const TzorTable& AChrominance) {
  // Appends, in order, the luminance table, the chrominance table, the Huffman tables from
  // AppendJpegHuffmanTables, then the frame and scan segments; the entropy-coded data has to
  // follow this header.
  std::string header = "\xFF\xD8\xFF\xDB";
  header += std::string("\x00\x84\x00", 3);
  header.append(ALuminance.begin(), ALuminance.end());
  header += '\x01';
  header.append(AChrominance.begin(), AChrominance.end());
  header += std::string("\xFF\xC4\x01\xA2", 4);
  AppendJpegHuffmanTables(header);
  // 8-bit, 480 x 640, three components: Y sampled 2 x 1 with table 0, Cb and Cr 1 x 1 with table 1.
  header += std::string("\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80\x03\x01\x21\x00\x02\x11\x01\x03\x11\x01", 19);
  header += std::string("\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 14);
  return header;
}

}  // namespace

std::string_view KyoceraJpegHeaderA() {
  // Built once on the first call and kept for the program's life, so the returned view stays
  // valid. A scales both tables for quality 44, while B uses them as they are.
  static const std::string header =
      BuildJpegHeader(ScaledForQuality44(kLuminanceB), ScaledForQuality44(Zigzag(kJpegChrominanceQuant)));
  return header;
}

std::string_view KyoceraJpegHeaderB() {
  static const std::string header = BuildJpegHeader(kLuminanceB, Zigzag(kJpegChrominanceQuant));
  return header;
}

// ---- blocks ----

const TzorExifMakerNoteKYOCERAEntryBlockClass& TzorExifMakerNoteKYOCERAEntryBlock::StaticClass() {
  static const TzorClassRef<TzorExifMakerNoteKYOCERAEntryBlock, TzorExifMakerNoteKYOCERAEntryBlockClass> ref(
      "TzorExifMakerNoteKYOCERAEntryBlock");
  return ref;
}

void TzorExifMakerNoteKYOCERAEntryBlock::LoadFromStream(TzorStream& AStream) {
  try {
    // Offset counts from the header's first byte, so the data starts at position + Offset; e.g. a
    // header at 24 with Offset 12 puts the data at 36.
    const int64_t position = AStream.Position();
    FHeader.Unknown = ReadU32LE(AStream);
    FHeader.Size = ReadU32LE(AStream);
    FHeader.Offset = ReadU32LE(AStream);
    AStream.SetPosition(position + FHeader.Offset);
    // Size is capped by what the stream still holds, so a Size reaching past the end copies only
    // the rest.
    const int64_t count = std::min<int64_t>(FHeader.Size, AStream.Remaining());
    FData.Clear();
    if (count > 0) FData.CopyFrom(AStream, count);
    // Rewinds the copy so that readers of FData start at its first byte.
    FData.SetPosition(0);
  } catch (const std::exception&) {
    // The block keeps what was read.
  }
}

std::string TzorExifMakerNoteKYOCERAEntryBlock::GetName() const {
  // Names the block after its kind, written by IntToHex with 8 digits.
  return "Tag " + IntToHex(FHeader.Unknown, 8);
}

void TzorExifMakerNoteKYOCERAEntryBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                                       const TzorHTMLImgRec& AImgRec,
                                                       TzorHTMLColumns AColumns) {
  // The position is reset before the dump because other readers may have moved it.
  FData.SetPosition(0);
  HtmlHexDump(AStrings, AHtmlTab, FData);
}

namespace {

class TzorKYOCERATextBlockClass : public TzorExifMakerNoteKYOCERAEntryBlockClass {
 public:
  using TzorExifMakerNoteKYOCERAEntryBlockClass::TzorExifMakerNoteKYOCERAEntryBlockClass;
  bool IsBlock(const TzorExifMakerNoteKYOCERAEntryBlockHeader& AHeader, TzorStream& AStream) const override {
    // Kinds 0x00070001 and 0x00070010 with more than 4 bytes count as text. Thumbnails share
    // 0x00070001, so the order of BlockClasses decides between the two.
    return (AHeader.Unknown == 0x00070001 || AHeader.Unknown == 0x00070010) && AHeader.Size > 4;
  }
};

class TzorKYOCERAThumbnailBlockClass : public TzorExifMakerNoteKYOCERAEntryBlockClass {
 public:
  using TzorExifMakerNoteKYOCERAEntryBlockClass::TzorExifMakerNoteKYOCERAEntryBlockClass;
  bool IsBlock(const TzorExifMakerNoteKYOCERAEntryBlockHeader& AHeader, TzorStream& AStream) const override {
    if (AHeader.Unknown != 0x00070001 || AHeader.Size <= 2) return false;
    char mark[2];
    // The stream stands 12 bytes past the header's start, so Position() - 12 + Offset is the
    // block's data, and its first two bytes must be "BK". This moves the stream, which the caller
    // resets.
    AStream.SetPosition(AStream.Position() - 12 + AHeader.Offset);
    return AStream.Read(mark, 2) == 2 && mark[0] == 'B' && mark[1] == 'K';
  }
};

}  // namespace

const TzorExifMakerNoteKYOCERAEntryBlockClass& TzorExifMakerNoteKYOCERAEntryTextBlock::StaticClass() {
  static const TzorClassRef<TzorExifMakerNoteKYOCERAEntryTextBlock, TzorKYOCERATextBlockClass> ref(
      "TzorExifMakerNoteKYOCERAEntryTextBlock");
  return ref;
}

void TzorExifMakerNoteKYOCERAEntryTextBlock::LoadFromStream(TzorStream& AStream) {
  TzorExifMakerNoteKYOCERAEntryBlock::LoadFromStream(AStream);
  // Example: data 05 00 00 00 'A' 'B' 00 00 starts at 4 and trims to size 6, giving "AB"; with
  // fewer than 4 bytes, or a first number above 255, the text starts at byte 0.
  const uint8_t* bytes = FData.Memory();
  int64_t size = FData.Size();
  // A leading number up to 255 is a length or kind, not text.
  const int64_t from = size >= 4 && GetU32LE(bytes) <= 255 ? 4 : 0;
  while (size > from && bytes[size - 1] == 0) --size;
  // When nothing is left after the trim, FText keeps its earlier value.
  if (size > from)
    FText = platform::AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes + from), size - from));
}

void TzorExifMakerNoteKYOCERAEntryTextBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                                           const TzorHTMLImgRec& AImgRec,
                                                           TzorHTMLColumns AColumns) {
  AStrings.push_back(AHtmlTab + HtmlEscape(FText));
}

const TzorExifMakerNoteKYOCERAEntryBlockClass& TzorExifMakerNoteKYOCERAEntryThumbnailBlock::StaticClass() {
  static const TzorClassRef<TzorExifMakerNoteKYOCERAEntryThumbnailBlock, TzorKYOCERAThumbnailBlockClass> ref(
      "TzorExifMakerNoteKYOCERAEntryThumbnailBlock");
  return ref;
}

void TzorExifMakerNoteKYOCERAEntryThumbnailBlock::LoadFromStream(TzorStream& AStream) {
  TzorExifMakerNoteKYOCERAEntryBlock::LoadFromStream(AStream);
  // Skips the two "BK" bytes and needs at least one byte after them.
  if (FData.Size() >= 3) CopyThumbnail(*this, FData, 2, KyoceraJpegHeaderA());
}

void TzorExifMakerNoteKYOCERAEntryThumbnailBlock::FillHTMLValue(const std::string& AHtmlTab,
                                                                TzorStrings& AStrings,
                                                                const TzorHTMLImgRec& AImgRec,
                                                                TzorHTMLColumns AColumns) {
  // Without a thumbnail the block falls back to the plain hex dump.
  if (!HasThumbnail()) {
    TzorExifMakerNoteKYOCERAEntryBlock::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
    return;
  }
  HtmlThumbTable(AStrings, AHtmlTab, *ThumbnailStream(), true, 0, 0, ThumbnailFileName(), AImgRec);
}

// ---- the maker notes ----

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteKYOCERAEntry::StaticClass() {
  static const TzorExifClassRef<
      TzorExifMakerNoteKYOCERAEntry,
      TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "KYOCERA            \0", "TOSHIBA            \0",
                              "KONICA             \0", "Rollei             \0">>
      ref("TzorExifMakerNoteKYOCERAEntry");
  return ref;
}

std::vector<const TzorExifMakerNoteKYOCERAEntryBlockClass*>& TzorExifMakerNoteKYOCERAEntry::BlockClasses() {
  static std::vector<const TzorExifMakerNoteKYOCERAEntryBlockClass*> classes;
  return classes;
}

void TzorExifMakerNoteKYOCERAEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                   TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  TzorMemoryStream& raw = Raw();
  try {
    // Skips two bytes from where the base left Raw, then reads the block count; the headers follow
    // back to back, 12 bytes each.
    raw.Seek(2, TzorSeekOrigin::soCurrent);
    const uint16_t count = ReadU16LE(raw);
    const int64_t first = raw.Position();
    TzorExifLoadLimits* limits = GetLoadLimits();
    // No more headers than the maker note holds.
    for (int64_t i = 0; i < count && first + 12 * (i + 1) <= raw.Size(); ++i) {
      if (limits && !limits->TakeEntry()) break;
      const int64_t at = first + 12 * i;
      // A failure inside one block is caught so the following headers are still tried; a failure
      // while reading the count leaves no blocks.
      try {
        raw.SetPosition(at);
        TzorExifMakerNoteKYOCERAEntryBlockHeader header;
        header.Unknown = ReadU32LE(raw);
        header.Size = ReadU32LE(raw);
        header.Offset = ReadU32LE(raw);
        const TzorExifMakerNoteKYOCERAEntryBlockClass* blockClass =
            &TzorExifMakerNoteKYOCERAEntryBlock::StaticClass();
        const auto& classes = BlockClasses();
        for (auto it = classes.rbegin(); it != classes.rend(); ++it) {
          // Each candidate starts right after the header, since IsBlock may move the stream.
          raw.SetPosition(at + 12);
          if ((*it)->IsBlock(header, raw)) {
            blockClass = *it;
            break;
          }
        }
        auto* block = static_cast<TzorExifMakerNoteKYOCERAEntryBlock*>(blockClass->Create(this));
        // The stream goes back to the header because the block's LoadFromStream reads the header
        // itself.
        raw.SetPosition(at);
        block->LoadFromStream(raw);
      } catch (const std::exception&) {
        // The block stays with what it read.
      }
    }
  } catch (const std::exception&) {
    // No blocks then.
  }
}

void TzorExifMakerNoteKYOCERAEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                                  const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // The entry's own value is only a non-breaking space.
  AStrings.push_back(AHtmlTab + "&nbsp;");
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteKYOCERAFC3300Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteKYOCERAFC3300Entry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "BK">>
      ref("TzorExifMakerNoteKYOCERAFC3300Entry");
  return ref;
}

void TzorExifMakerNoteKYOCERAFC3300Entry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                         TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteJpegPreviewEntry::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // Skips the two "BK" bytes and puts the rest behind header B.
  if (Raw().Size() > 2) CopyThumbnail(*this, Raw(), 2, KyoceraJpegHeaderB());
}

}  // namespace zor
