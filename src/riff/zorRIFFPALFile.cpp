/*
 * Reads RIFF palette files. The "PAL " form's chunk class looks in its own registry first and
 * falls back to the general RIFF lookup. The "data" chunk reads the palette into a fixed 1028-byte
 * array, checks its version and entry count, and draws a PNG that becomes its thumbnail. The HTML
 * report shows the entries as a table with 16 cells per row. RegisterPalFileClasses fills the
 * registry, and ClearPalFileClasses empties it.
 */
#include "riff/zorRIFFPALFile.h"

#include <algorithm>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"

namespace zor {

namespace {

// A function-local static, built on first use.
TzorChunkClassRegistry& PalChunkRegistry() {
  static TzorChunkClassRegistry registry;
  return registry;
}

// The cells of the drawn palette when no thumbnail size is set.
constexpr double kDefaultCellSize = 10;

}  // namespace

const TzorChunkFileChunkClass* TzorPalFileChunkClass::FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                                     TzorStream& AStream) const {
  // A class in the palette registry wins over a general class for the same ID.
  const TzorChunkFileChunkClass* found = PalChunkRegistry().Find(AID, ASize, AStream);
  return found ? found : TzorRIFFFileMainChunkClass::FindChunkClass(AID, ASize, AStream);
}

const TzorPalFileChunkClass& TzorPalFileChunk::StaticClass() {
  static const TzorClassRef<TzorPalFileChunk, TzorPalFileChunkClass> ref("TzorPalFileChunk");
  return ref;
}

const TzorChunkFileChunkClass& TzorPalFiledataChunk::StaticClass() {
  static const TzorClassRef<TzorPalFiledataChunk, TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("data")>>
      ref("TzorPalFiledataChunk");
  return ref;
}

int TzorPalFiledataChunk::EntryCount() const {
  // The count sits in bytes 2 and 3; a stored 300 gives 256, because the array holds 256 entries.
  return std::min<int>(GetU16LE(FPalette.data() + 2), 256);
}

uint32_t TzorPalFiledataChunk::EntryColor(int AIndex) const {
  // Entry i starts at byte 4 + 4 × i, so entry 2 starts at byte 12; the fourth byte, the flags, is
  // not used.
  const uint8_t* e = FPalette.data() + 4 + static_cast<size_t>(AIndex) * 4;
  return static_cast<uint32_t>(e[0]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[2];
}

void TzorPalFiledataChunk::Clear() {
  TzorChunkFileChunk::Clear();
  FPalette.fill(0);
  // Byte 1 set to 3 makes Version() read 0x0300 with a count of 0, so Valid() is false until a
  // load.
  FPalette[1] = 0x03;
}

void TzorPalFiledataChunk::LoadChunkData(TzorStream& AStream) {
  const int64_t n = AStream.Size();
  if (n < 1) return;
  // At most 1028 bytes; with less data, the bytes past the end keep their earlier contents.
  AStream.ReadBuffer(FPalette.data(), static_cast<size_t>(std::min<int64_t>(n, FPalette.size())));
  if (!Valid()) return;

  const int count = EntryCount();
  const int columns = std::min(count, 16);
  // 16 entries to a row: 20 entries give 16 columns and 2 rows.
  const int rows = (count + 15) / 16;
  const TzorSize size = DefThumbnailSize();
  double cell = kDefaultCellSize;
  if (size.cx >= 2 && size.cy >= 2)
    cell = std::max(1.0, std::min((size.cx - 1.0) / columns - 1, (size.cy - 1.0) / rows - 1));
  std::vector<uint32_t> colors;
  for (int i = 0; i < count; ++i) colors.push_back(EntryColor(i));
  TzorMemoryStream png;
  SaveBitmap32AsPng(DrawPalettePicture(colors, cell), png, 0);
  ForceThumbnailStream() = std::move(png);
}

void TzorPalFiledataChunk::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                         const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // An invalid palette falls back to the base class's output.
  if (!Valid()) {
    TzorChunkFileChunk::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
    return;
  }
  AStrings.push_back(AHtmlTab + "<table class=\"TableWithBorder, Palette\">");
  AStrings.push_back(AHtmlTab + "  <tbody>");
  const int count = EntryCount();
  // Each row holds up to 16 cells; the last row may hold fewer.
  for (int row = 0; row * 16 < count; ++row) {
    std::string line = AHtmlTab + "    <tr>";
    for (int i = row * 16; i < count && i < row * 16 + 16; ++i)
      line += "<td style=\"background-color: #" + ColorToHtml(EntryColor(i)) + "\"></td>";
    AStrings.push_back(line + "</tr>");
  }
  AStrings.push_back(AHtmlTab + "  </tbody>");
  AStrings.push_back(AHtmlTab + "</table>");
}

const TzorChunkFileListChunkClass& TzorPalFileClass::GetMainChunkClass() const {
  return TzorPalFileChunk::StaticClass();
}

const TzorPalFileClass& TzorPalFile::StaticClass() {
  static const TzorClassRef<TzorPalFile, TzorPalFileClass> ref("TzorPalFile");
  return ref;
}

void RegisterPalFileClasses() {
  RegisterMetaFileClass(&TzorPalFile::StaticClass());
  PalChunkRegistry().Register(&TzorPalFiledataChunk::StaticClass());
}

void ClearPalFileClasses() {
  // Empties only the chunk registry; the file class stays registered.
  PalChunkRegistry().Clear();
}

}  // namespace zor
