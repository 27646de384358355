/*
 * Reads animated cursor files as RIFF chunk trees. Three registries tell the main chunk and the
 * frame list which classes read their members; RegisterAniFileClasses fills them and
 * ClearAniFileClasses empties them. Codes they do not know fall back to the general RIFF lookups.
 * The anih chunk keeps its raw header and renders the fields its declared size covers, and rate
 * keeps its data as 32-bit values. Each icon frame is decoded, encoded again as PNG and kept as
 * the chunk's thumbnail, within the file's picture budget.
 */
#include "riff/zorRIFFACONFile.h"

#include "icon/zorIcon.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"

namespace zor {

namespace {

// Plain chunks directly under the animated cursor's main chunk, found by their code.
TzorChunkClassRegistry& AniChunkRegistry() {
  static TzorChunkClassRegistry registry;
  return registry;
}

// List chunks under the main chunk, found by their list type.
TzorChunkClassRegistry& AniListRegistry() {
  static TzorChunkClassRegistry registry;
  return registry;
}

// Plain chunks inside the frame list, found by their code.
TzorChunkClassRegistry& FrameItemRegistry() {
  static TzorChunkClassRegistry registry;
  return registry;
}

// The PNG writer's usual level: frames are small.
constexpr int kFramePngCompression = 6;

}  // namespace

// ---- main chunk ----

const TzorChunkFileChunkClass* TzorAniFileChunkClass::FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                                     TzorStream& AStream) const {
  // The cursor's own classes come first; the general RIFF main chunk is asked only when none of
  // them claims the code.
  const TzorChunkFileChunkClass* found = AniChunkRegistry().Find(AID, ASize, AStream);
  return found ? found : TzorRIFFFileMainChunkClass::FindChunkClass(AID, ASize, AStream);
}

const TzorChunkFileChunkClass* TzorAniFileChunkClass::FindListChunkClass(TzorRIFFID AListType,
                                                                         TzorRIFFSize ASize,
                                                                         TzorStream& AStream) const {
  const TzorChunkFileChunkClass* found = AniListRegistry().Find(AListType, ASize, AStream);
  return found ? found : TzorRIFFFileMainChunkClass::FindListChunkClass(AListType, ASize, AStream);
}

const TzorAniFileChunkClass& TzorAniFileChunk::StaticClass() {
  static const TzorClassRef<TzorAniFileChunk, TzorAniFileChunkClass> ref("TzorAniFileChunk");
  return ref;
}

// ---- anih ----

const TzorChunkFileChunkClass& TzorAniFileanihChunk::StaticClass() {
  static const TzorClassRef<TzorAniFileanihChunk, TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("anih")>>
      ref("TzorAniFileanihChunk");
  return ref;
}

void TzorAniFileanihChunk::Clear() {
  TzorChunkFileChunk::Clear();
  FHeader.clear();
  FHeaderSize = 0;
}

void TzorAniFileanihChunk::LoadChunkData(TzorStream& AStream) {
  const int64_t n = AStream.Size();
  // Empty data leaves FHeader empty, which FillHTMLValue takes as no header.
  if (n <= 0) return;
  // The window is the chunk's data, which the file holds.
  FHeader.resize(static_cast<size_t>(n));
  AStream.ReadBuffer(FHeader.data(), FHeader.size());
  // FHeaderSize starts as the number of bytes held, capped to fit an int32.
  FHeaderSize = n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
  if (n >= 4) {
    const auto size = static_cast<int32_t>(GetU32LE(FHeader.data()));
    // The first field is the header's declared size, and it wins when smaller: 36 bytes declaring
    // 20 keep FHeaderSize at 20, so only Frames, Steps, X and Y show. A declared size read as
    // negative also wins, and then no row shows.
    if (size < n) FHeaderSize = size;
  }
}

TzorAniFileanihChunkHeader TzorAniFileanihChunk::Header() const {
  int32_t fields[9] = {};
  // Fields that the data does not fully cover stay zero: 22 bytes fill the first five fields and
  // leave the rest at 0.
  for (size_t i = 0; i < 9 && (i + 1) * 4 <= FHeader.size(); ++i)
    fields[i] = static_cast<int32_t>(GetU32LE(&FHeader[i * 4]));
  return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7], fields[8]};
}

void TzorAniFileanihChunk::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                         const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (FHeader.empty()) {
    TzorChunkFileChunk::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
    return;
  }
  const TzorAniFileanihChunkHeader h = Header();
  struct TzorRow {
    int32_t Shown;  // the row stands when the header size exceeds this
    const char* Label;
    std::string Value;
  };
  // Each threshold is the last byte offset of its field. Field k spans bytes 4k to 4k+3, so Frames
  // (k = 1) needs a header size over 7 and Flags (k = 8) over 35.
  const TzorRow rows[] = {
      {7, "Frames", std::to_string(h.Frames)},
      {11, "Steps", std::to_string(h.Steps)},
      {15, "X", std::to_string(h.X)},
      {19, "Y", std::to_string(h.Y)},
      {23, "Bits per sample", std::to_string(h.BitCount)},
      {27, "Planes", std::to_string(h.Planes)},
      {31, "Frame rate", std::to_string(h.JifRate) + "/60 " + "sec"},
      {35, "Flags", IntToHex(static_cast<uint32_t>(h.Flags), 8)},
  };
  AStrings.push_back(AHtmlTab + "<table class=\"TableWithBorder\">");
  AStrings.push_back(AHtmlTab + "  <tbody>");
  AStrings.push_back(AHtmlTab + "    <tr><th>" + HtmlEscape("Tag") + "</th><th>" + HtmlEscape("Value") +
                     "</th></tr>");
  for (const TzorRow& row : rows)
    if (FHeaderSize > row.Shown)
      AStrings.push_back(AHtmlTab + "    <tr><td>" + HtmlEscape(row.Label) + "</td><td>" +
                         HtmlEscape(row.Value) + "</td></tr>");
  AStrings.push_back(AHtmlTab + "  </tbody>");
  AStrings.push_back(AHtmlTab + "</table>");
}

// ---- rate and seq ----

const TzorChunkFileChunkClass& TzorAniFilerateChunk::StaticClass() {
  static const TzorClassRef<TzorAniFilerateChunk, TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("rate")>>
      ref("TzorAniFilerateChunk");
  return ref;
}

void TzorAniFilerateChunk::Clear() {
  TzorChunkFileChunk::Clear();
  FLongWords.reset();
}

void TzorAniFilerateChunk::LoadChunkData(TzorStream& AStream) {
  if (AStream.Size() < 1) return;
  FLongWords = std::make_unique<TzorMemoryStream>();
  // The whole window is copied, and ValueCount and Values then read the copy in 4-byte
  // little-endian steps.
  FLongWords->CopyFrom(AStream, AStream.Size());
}

int TzorAniFilerateChunk::ValueCount() const {
  // Trailing bytes that do not make a full value are ignored: 10 bytes give 2 values.
  return FLongWords ? static_cast<int>(FLongWords->Size() / 4) : 0;
}

int32_t TzorAniFilerateChunk::Values(int AIndex) const {
  // An index outside 0 to ValueCount() - 1 reads as 0.
  if (AIndex < 0 || AIndex >= ValueCount()) return 0;
  return static_cast<int32_t>(GetU32LE(FLongWords->Memory() + static_cast<size_t>(AIndex) * 4));
}

void TzorAniFilerateChunk::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                         const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // A chunk without data falls back to the default value rendering.
  if (!FLongWords) {
    TzorChunkFileChunk::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
    return;
  }
  std::string line = AHtmlTab;
  // All values go on one line, separated by commas.
  for (int i = 0; i < ValueCount(); ++i) {
    if (i > 0) line += ", ";
    line += std::to_string(Values(i));
  }
  AStrings.push_back(std::move(line));
}

const TzorChunkFileChunkClass& TzorAniFileseqChunk::StaticClass() {
  static const TzorClassRef<TzorAniFileseqChunk, TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("seq ")>>
      ref("TzorAniFileseqChunk");
  return ref;
}

// ---- the frames ----

const TzorChunkFileChunkClass* TzorAniFileLISTframChunkClass::FindChunkClass(TzorRIFFID AID,
                                                                             TzorRIFFSize ASize,
                                                                             TzorStream& AStream) const {
  // Frame list members check the frame registry first, then the general RIFF LIST lookup.
  const TzorChunkFileChunkClass* found = FrameItemRegistry().Find(AID, ASize, AStream);
  return found ? found : TzorRIFFFileLISTChunkClass::FindChunkClass(AID, ASize, AStream);
}

const TzorAniFileLISTframChunkClass& TzorAniFileLISTframChunk::StaticClass() {
  static const TzorClassRef<TzorAniFileLISTframChunk, TzorAniFileLISTframChunkClass> ref(
      "TzorAniFileLISTframChunk");
  return ref;
}

const TzorChunkFileChunkClass& TzorAniFileLISTframiconChunk::StaticClass() {
  static const TzorClassRef<TzorAniFileLISTframiconChunk,
                            TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("icon")>>
      ref("TzorAniFileLISTframiconChunk");
  return ref;
}

void TzorAniFileLISTframiconChunk::LoadChunkData(TzorStream& AStream) {
  if (AStream.Size() < 1) return;
  // Frames past the file's picture bound are listed without their picture.
  if (TzorChunkFile* file = ChunkFile(); file && !file->ReservePicture()) return;
  // The picture is reserved before decoding, so a frame whose decode throws still counts toward
  // the bound. The exception ends this chunk's load inside DoLoadFromStream, leaving the chunk
  // without a thumbnail.
  TzorIconObject icon;
  icon.LoadFromStream(AStream, 0);
  const TzorPngImage png = icon.CreatePNGObject();
  TzorMemoryStream encoded;
  PngEncodeImage(encoded, png, kFramePngCompression);
  // The encoded PNG becomes the chunk's thumbnail, which FillHTMLValue renders as a thumbnail
  // table.
  ForceThumbnailStream() = std::move(encoded);
}

void TzorAniFileLISTframiconChunk::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                                 const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // Frames without a thumbnail, whether empty, over the bound or stopped by a failed decode, get
  // the default rendering.
  if (HasThumbnail())
    HtmlThumbTable(AStrings, AHtmlTab, *ThumbnailStream(), true, 0, 0, ThumbnailFileName(), AImgRec);
  else
    TzorChunkFileChunk::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
}

// ---- the file ----

const TzorChunkFileListChunkClass& TzorAniFileClass::GetMainChunkClass() const {
  // The file's signature and form type come from this main chunk class through GetSignatureEx and
  // GetSignatureEx2.
  return TzorAniFileChunk::StaticClass();
}

const TzorAniFileClass& TzorAniFile::StaticClass() {
  static const TzorClassRef<TzorAniFile, TzorAniFileClass> ref("TzorAniFile");
  return ref;
}

void RegisterAniFileClasses() {
  // Order matters within each registry, since Find tries the last registered class first.
  RegisterMetaFileClass(&TzorAniFile::StaticClass());
  AniChunkRegistry().Register(&TzorAniFileanihChunk::StaticClass());
  AniChunkRegistry().Register(&TzorAniFilerateChunk::StaticClass());
  AniChunkRegistry().Register(&TzorAniFileseqChunk::StaticClass());
  AniListRegistry().Register(&TzorAniFileLISTframChunk::StaticClass());
  FrameItemRegistry().Register(&TzorAniFileLISTframiconChunk::StaticClass());
}

void ClearAniFileClasses() {
  // Empties only the chunk registries; this function leaves the file class registered with the
  // meta registry.
  AniChunkRegistry().Clear();
  AniListRegistry().Clear();
  FrameItemRegistry().Clear();
}

}  // namespace zor
