/*
 * Builds the tree of a RIFF file and fills its page. Two registries, one for plain chunk classes
 * and one for list classes, answer RIFFGetChunkClass. That function reads each sub-chunk header,
 * looks lists up by their type and plain chunks by their code, and falls back to the generic
 * classes. The chunk classes then load their own data. Texts are kept as stored bytes. A DISP
 * bitmap becomes a BMP thumbnail through a file header placed ahead of it. Filler is shown as a
 * hex dump. The movi list scans the markers of its first JPEG frame and adds the usual Huffman
 * tables when the frame lacks them.
 */
#include "riff/zorRIFFFile.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "meta/zorCodeTable.h"
#include "meta/zorJpegTables.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

// A function-local static is built on first use, so registration works no matter which file's
// start-up code runs first.
TzorChunkClassRegistry& ChunkRegistry() {
  static TzorChunkClassRegistry registry;
  return registry;
}

// Kept apart from the chunk registry because lists are looked up by their list type, not by the
// "LIST" code they all share.
TzorChunkClassRegistry& ListRegistry() {
  static TzorChunkClassRegistry registry;
  return registry;
}

// ---- the INFO table ----

constexpr TzorCodeName<std::string_view> kInfoNames[] = {
    {"AGES", "Rate"},
    {"CMNT", "Comment"},
    {"CODE", "Technician"},
    {"COMM", "Comment"},
    {"DIRC", "Director"},
    {"DISP", "Title"},
    {"DTIM", "DateTime"},
    {"GENR", "Genre"},
    {"IARL", "Archival location"},
    {"IART", "Artist"},
    {"IAS1", "First language"},
    {"IAS2", "Second language"},
    {"IAS3", "Third language"},
    {"IAS4", "Fourth language"},
    {"IAS5", "Fifth language"},
    {"IAS6", "Sixth language"},
    {"IAS7", "Seventh language"},
    {"IAS8", "Eighth language"},
    {"IAS9", "Ninth language"},
    {"IBSU", "Base URL"},
    {"ICAS", "Default language"},
    {"ICDS", "Costume designer"},
    {"ICMS", "Commissioned"},
    {"ICMT", "Comment"},
    {"ICNM", "Cinematographer"},
    {"ICNT", "Country"},
    {"ICOP", "Copyright"},
    {"ICRD", "Date creation"},
    {"ICRP", "Cropped"},
    {"IDIM", "Dimensions"},
    {"IDIT", "DateTime digitized"},
    {"IDPI", "DPI"},
    {"IDST", "Distributor"},
    {"IEDT", "Editor"},
    {"IENC", "Technician"},
    {"IENG", "Engineer"},
    {"IFRM", "Number of parts"},
    {"IGNR", "Genre"},
    {"IKEY", "Keywords"},
    {"ILGT", "Lightness"},
    {"ILGU", "Logo URL"},
    {"ILIU", "Logo Icon URL"},
    {"ILNG", "Language"},
    {"IMBI", "More Info Banner Image"},
    {"IMBU", "More Info Banner URL"},
    {"IMED", "Medium"},
    {"IMIT", "More Info Text"},
    {"IMIU", "More Info URL"},
    {"IMUS", "Compositor"},
    {"INAM", "Title"},
    {"IPDS", "Production Designer"},
    {"IPLT", "Palette setting"},
    {"IPRD", "Product"},
    {"IPRO", "Producer"},
    {"IPRT", "Part"},
    {"IRIP", "Engineer"},
    {"IRTD", "Rating"},
    {"ISBJ", "Subject"},
    {"ISFT", "Software"},
    {"ISGN", "Genre"},
    {"ISHP", "Sharpness"},
    {"ISMP", "SMPTE time code"},
    {"ISRC", "Source"},
    {"ISRF", "Source form"},
    {"ISTD", "Production studio"},
    {"ISTR", "Starring"},
    {"ITCH", "Technician"},
    {"IWEB", "URL"},
    {"IWMU", "Watermark URL"},
    {"IWRI", "Writer"},
    {"LANG", "Language"},
    {"LOCA", "Location"},
    {"PRT1", "Part"},
    {"PRT2", "Number of parts"},
    {"RATE", "Rate"},
    {"STAR", "Starring"},
    {"STAT", "Statistics"},
    {"TAPE", "TapeName"},
    {"TCDO", "EndTimecode"},
    {"TCOD", "StartTimecode"},
    {"TITL", "Title"},
    {"TLEN", "Length"},
    {"TORG", "Organization"},
    {"TRCK", "Part"},
    {"TURL", "URL"},
    {"TVER", "Version"},
    {"VMAJ", "VegasVersionMajor"},
    {"VMIN", "VegasVersionMinor"},
    {"YEAR", "Year"},
};
// Fails the build when a row is added out of order by code, which is the order IsAscendingByCode
// demands of the table.
static_assert(IsAscendingByCode(kInfoNames));

// ---- the typical Huffman tables of baseline JPEG, for frames that leave them out ----

// The DHT segment Motion-JPEG frames leave out: marker, length 418, the DC tables, the AC tables.
const std::vector<uint8_t>& DhtSegment() {
  // Built once on the first call and shared by every frame that needs it.
  static const std::vector<uint8_t> segment = [] {
    std::vector<uint8_t> bytes = {0xFF, 0xC4, 0x01, 0xA2};
    // The length bytes 0x01A2 (418) above are right only while the four appended tables total 416
    // bytes, so changing this list means changing those two bytes too.
    for (TzorJpegHuffman table : {TzorJpegHuffman::DCLuminance, TzorJpegHuffman::DCChrominance,
                                  TzorJpegHuffman::ACLuminance, TzorJpegHuffman::ACChrominance})
      AppendJpegHuffmanTable(bytes, table);
    return bytes;
  }();
  return segment;
}

// A frame scan gives up past this many bytes without an end-of-image marker: a Motion-JPEG frame
// is a few hundred kilobytes, and the scan must not copy a whole damaged video.
constexpr int64_t kMaxFrameBytes = int64_t{64} << 20;

// Sequential bytes of a stream through a local buffer (the window re-seeks on every read).
class TzorByteScanner {
 public:
  explicit TzorByteScanner(TzorStream& AStream) : FStream(AStream) {}
  // The next byte, or -1 at the end.
  int Next() {
    // Refills once the buffer is used up; a short read only shrinks FCount, and a read of zero
    // bytes is the end.
    if (FAt == FCount) {
      FCount = FStream.Read(FBuffer.data(), FBuffer.size());
      FAt = 0;
      if (FCount == 0) return -1;
    }
    // Only bytes handed out are counted; the -1 at the end adds nothing, so Consumed() is the
    // length read so far.
    ++FConsumed;
    return FBuffer[FAt++];
  }
  int64_t Consumed() const { return FConsumed; }

 private:
  TzorStream& FStream;
  std::array<uint8_t, 4096> FBuffer{};
  size_t FAt = 0;
  size_t FCount = 0;
  int64_t FConsumed = 0;
};

}  // namespace

// ---- registries ----

void RegisterRIFFChunkClass(const TzorChunkFileChunkClass* AClass) {
  ChunkRegistry().Register(AClass);
}

const TzorChunkFileChunkClass* FindRIFFChunkClass(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) {
  // Yields nullptr when no registered class accepts the chunk, which the callers below turn into a
  // generic class.
  return ChunkRegistry().Find(AID, ASize, AStream);
}

void RegisterRIFFListChunkClass(const TzorChunkFileChunkClass* AClass) {
  ListRegistry().Register(AClass);
}

const TzorChunkFileChunkClass* FindRIFFListChunkClass(TzorRIFFID AListType, TzorRIFFSize ASize,
                                                      TzorStream& AStream) {
  return ListRegistry().Find(AListType, ASize, AStream);
}

// ---- main chunk and lists ----

const TzorChunkFileChunkClass* RIFFGetChunkClass(const TzorChunkFileListChunkClass& AListClass,
                                                 TzorStream& AStream) {
  // Restores the position on return, so the chunk chosen here loads from its own header.
  TzorPositionKeeper keeper(AStream);
  const TzorRIFFID id = ReadU32LE(AStream);
  const TzorRIFFSize size = ReadU32LE(AStream);
  // A LIST carries a four-byte type after its size, and that type, not the shared "LIST" code,
  // picks the class.
  if (id == RIFFID("LIST")) {
    const TzorRIFFID listType = ReadU32LE(AStream);
    const TzorChunkFileChunkClass* found = AListClass.FindListChunkClass(listType, size, AStream);
    // Unknown list types are still opened as generic lists, so their sub-chunks get listed.
    return found ? found : &TzorRIFFFileLISTChunk::StaticClass();
  }
  const TzorChunkFileChunkClass* found = AListClass.FindChunkClass(id, size, AStream);
  // Unknown codes become the plain chunk class, so every chunk appears in the tree even without
  // special handling.
  return found ? found : &TzorChunkFileChunk::StaticClass();
}

const TzorChunkFileChunkClass* TzorRIFFFileMainChunkClass::FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                                          TzorStream& AStream) const {
  // Both searches of the main chunk go to the general registries; form classes such as the ACON
  // chunk class override them.
  return FindRIFFChunkClass(AID, ASize, AStream);
}

const TzorChunkFileChunkClass* TzorRIFFFileMainChunkClass::FindListChunkClass(TzorRIFFID AListType,
                                                                              TzorRIFFSize ASize,
                                                                              TzorStream& AStream) const {
  return FindRIFFListChunkClass(AListType, ASize, AStream);
}

const TzorRIFFFileMainChunkClass& TzorRIFFFileMainChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileMainChunk, TzorRIFFFileMainChunkClass> ref("TzorRIFFFileMainChunk");
  return ref;
}

const TzorChunkFileChunkClass* TzorRIFFFileMainChunk::GetChunkClass(TzorStream& AStream) {
  // Asks the chunk's own class, so overrides in derived list classes (INFO, fram) take part in the
  // search.
  return RIFFGetChunkClass(ListClass(), AStream);
}

const TzorChunkFileChunkClass* TzorRIFFFileLISTChunkClass::FindChunkClass(TzorRIFFID AID, TzorRIFFSize ASize,
                                                                          TzorStream& AStream) const {
  return FindRIFFChunkClass(AID, ASize, AStream);
}

const TzorChunkFileChunkClass* TzorRIFFFileLISTChunkClass::FindListChunkClass(TzorRIFFID AListType,
                                                                              TzorRIFFSize ASize,
                                                                              TzorStream& AStream) const {
  return FindRIFFListChunkClass(AListType, ASize, AStream);
}

const TzorRIFFFileLISTChunkClass& TzorRIFFFileLISTChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileLISTChunk, TzorRIFFFileLISTChunkClass> ref("TzorRIFFFileLISTChunk");
  return ref;
}

const TzorChunkFileChunkClass* TzorRIFFFileLISTChunk::GetChunkClass(TzorStream& AStream) {
  return RIFFGetChunkClass(ListClass(), AStream);
}

// ---- string chunks ----

const TzorChunkFileChunkClass& TzorRIFFFileStringChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileStringChunk, TzorChunkFileChunkClass> ref("TzorRIFFFileStringChunk");
  return ref;
}

void TzorRIFFFileStringChunk::Clear() {
  TzorChunkFileChunk::Clear();
  FValue.clear();
}

// Reads the whole window and then drops trailing zero bytes, so "Title\0\0" is stored as "Title"
// and a chunk of zeros alone leaves an empty value.
void TzorRIFFFileStringChunk::LoadChunkData(TzorStream& AStream) {
  // The window is the chunk's data, which the file holds: its size is bounded by the file's.
  FValue = ReadBytes(AStream, static_cast<size_t>(AStream.Size()));
  while (!FValue.empty() && FValue.back() == '\0') FValue.pop_back();
}

std::string TzorRIFFFileStringChunk::GetValue() const {
  // Converts from the system's 8-bit code page only when asked, while RawValue keeps the bytes as
  // stored.
  return platform::AnsiToUtf8(FValue);
}

const TzorChunkFileChunkClass& TzorRIFFFileIDITChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileIDITChunk, TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("IDIT")>>
      ref("TzorRIFFFileIDITChunk");
  return ref;
}

const TzorChunkFileChunkClass* TzorRIFFFileLISTINFOChunkClass::FindChunkClass(TzorRIFFID, TzorRIFFSize,
                                                                              TzorStream&) const {
  // Ignores code, size and stream: every sub-chunk of an INFO list is taken as a text item.
  return &TzorRIFFFileLISTINFOChunkItem::StaticClass();
}

const TzorRIFFFileLISTINFOChunkClass& TzorRIFFFileLISTINFOChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileLISTINFOChunk, TzorRIFFFileLISTINFOChunkClass> ref(
      "TzorRIFFFileLISTINFOChunk");
  return ref;
}

const TzorChunkFileChunkClass& TzorRIFFFileLISTINFOChunkItem::StaticClass() {
  static const TzorClassRef<TzorRIFFFileLISTINFOChunkItem, TzorChunkFileChunkClass> ref(
      "TzorRIFFFileLISTINFOChunkItem");
  return ref;
}

std::string RIFFInfoName(TzorRIFFID AID) {
  std::string code(4, '\0');
  // Byte i of the packed code becomes character i, low byte first, giving the four letters in file
  // order, such as "INAM", for the table lookup.
  for (int i = 0; i < 4; ++i) code[i] = static_cast<char>(AID >> (8 * i));
  return std::string(FindCodeName(kInfoNames, std::string_view(code)));
}

std::string TzorRIFFFileLISTINFOChunkItem::GetName() const {
  std::string name = RIFFInfoName(FID);
  // Codes missing from the table show as the raw four-character code.
  return name.empty() ? IDAsString() : name;
}

// ---- DISP ----

const TzorChunkFileChunkClass& TzorRIFFFileDISPChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileDISPChunk, TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("DISP")>>
      ref("TzorRIFFFileDISPChunk");
  return ref;
}

void TzorRIFFFileDISPChunk::Clear() {
  TzorChunkFileChunk::Clear();
  FType = 0;
  FValue.clear();
}

void TzorRIFFFileDISPChunk::LoadChunkData(TzorStream& AStream) {
  // The clipboard format comes first, and the contents take the rest of the chunk.
  FType = ReadU32LE(AStream);
  if (FType == 1) {
    FValue = ReadBytes(AStream, static_cast<size_t>(AStream.Remaining()));
    return;
  }
  // Formats other than 1 and 8 keep only their type, with no value and no picture.
  if (FType != 8) return;
  // A 40-byte bitmap info header is read.
  uint8_t info[40];
  AStream.ReadBuffer(info, sizeof(info));
  // Only the 40-byte header version is handled; other sizes leave the chunk without a thumbnail.
  if (GetU32LE(info) != 40) return;
  const auto width = static_cast<int32_t>(GetU32LE(info + 4));
  const auto height = static_cast<int32_t>(GetU32LE(info + 8));
  const int bitCount = GetU16LE(info + 14);
  const int64_t palette = BitmapPaletteSize(bitCount);
  const int64_t rowSize = BitmapRowSize(width, bitCount);
  // A negative height marks a top-down bitmap, so only its magnitude counts rows; widening to
  // int64 first keeps the negation of INT32_MIN defined.
  const uint64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
  // The file header holds 32-bit fields: they wrap as they would in a file written by the system.
  // Saturating: a hostile header claims "more than any chunk holds", and the copy stops at its end.
  const uint64_t pixelBytes = rowSize <= 0 ? 0
                              : rows > UINT64_MAX / static_cast<uint64_t>(rowSize)
                                  ? UINT64_MAX
                                  : static_cast<uint64_t>(rowSize) * rows;
  // 14 bytes of file header plus the 40 of the info header make 54; a palette of 256 entries at 4
  // bytes each gives 54 + 1024 = 1078.
  const uint32_t offset = static_cast<uint32_t>(54 + 4 * palette);
  // With no palette, a row size of 300 and 50 rows give 15000 pixel bytes and a file size of 54 +
  // 15000 = 15054.
  const uint32_t fileSize = static_cast<uint32_t>(offset + pixelBytes);
  TzorMemoryStream& thumbnail = ForceThumbnailStream();
  // Cleared first so that reloading a chunk does not append to an earlier picture.
  thumbnail.Clear();
  // A 14-byte BMP file header: the signature, the file size, two zero reserved words and the
  // offset of the pixels, all little-endian.
  const uint8_t fileHeader[14] = {'B',
                                  'M',
                                  static_cast<uint8_t>(fileSize),
                                  static_cast<uint8_t>(fileSize >> 8),
                                  static_cast<uint8_t>(fileSize >> 16),
                                  static_cast<uint8_t>(fileSize >> 24),
                                  0,
                                  0,
                                  0,
                                  0,
                                  static_cast<uint8_t>(offset),
                                  static_cast<uint8_t>(offset >> 8),
                                  static_cast<uint8_t>(offset >> 16),
                                  static_cast<uint8_t>(offset >> 24)};
  // The file header goes first and the info header as read after it, so the stream forms a
  // complete BMP file.
  thumbnail.WriteBuffer(fileHeader, sizeof(fileHeader));
  thumbnail.WriteBuffer(info, sizeof(info));
  // What the header claims is copied only as far as the chunk holds it: a short chunk leaves the
  // picture short.
  const int64_t wanted = 4 * palette + static_cast<int64_t>(std::min<uint64_t>(pixelBytes, INT64_MAX / 2));
  const int64_t available = std::min(wanted, AStream.Remaining());
  if (available > 0) thumbnail.CopyFrom(AStream, available);
}

std::string TzorRIFFFileDISPChunk::GetName() const {
  if (FType == 1) return "Title";
  // The name follows the format, and other formats show their code.
  if (FType == 8) return "Thumbnail";
  return IDAsString();
}

std::string TzorRIFFFileDISPChunk::GetValue() const {
  return FType == 1 ? platform::AnsiToUtf8(FValue) : std::string();
}

void TzorRIFFFileDISPChunk::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // The stored picture needs both the bitmap format and a thumbnail stream; anything else falls
  // through to text or an empty cell.
  if (FType == 8 && HasThumbnail()) {
    HtmlThumbTable(AStrings, AHtmlTab, *ThumbnailStream(), true, 0, 0, ThumbnailFileName(), AImgRec);
  } else if (FType == 1 && !FValue.empty()) {
    AStrings.push_back(AHtmlTab + HtmlEscape(GetValue()));
  } else {
    // A non-breaking space keeps the table cell from collapsing.
    AStrings.push_back(AHtmlTab + "&nbsp;");
  }
}

// ---- JUNK ----

bool TzorRIFFFileJUNKChunkClass::IsChunk(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) const {
  // The base class test runs first; an empty signature then accepts every chunk it passed, while a
  // subclass with a signature also compares that many bytes read from the stream.
  if (!TzorChunkFileChunkClass::IsChunk(AID, ASize, AStream)) return false;
  const std::string signature = GetSignature();
  return signature.empty() || ReadBytes(AStream, signature.size()) == signature;
}

const TzorRIFFFileJUNKChunkClass& TzorRIFFFileJUNKChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileJUNKChunk, TzorRIFFFileJUNKChunkClass> ref("TzorRIFFFileJUNKChunk");
  return ref;
}

void TzorRIFFFileJUNKChunk::Clear() {
  TzorChunkFileChunk::Clear();
  FData.reset();
}

void TzorRIFFFileJUNKChunk::LoadChunkData(TzorStream& AStream) {
  FData = TakeUnitBytes(AStream, AStream.Size(), 0);
}

void TzorRIFFFileJUNKChunk::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (FData && FData->Size() > 0) {
    // Rewinds first, since an earlier dump leaves the position at the end and a second page would
    // show nothing.
    FData->SetPosition(0);
    HtmlHexDump(AStrings, AHtmlTab, *FData);
  } else {
    AStrings.push_back(AHtmlTab + "&nbsp;");
  }
}

// ---- movi ----

const TzorRIFFFileLISTChunkClass& TzorRIFFFileLISTMoviChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileLISTMoviChunk,
                            TzorListChunkClassOf<TzorRIFFFileLISTChunkClass, RIFFID("movi")>>
      ref("TzorRIFFFileLISTMoviChunk");
  return ref;
}

int64_t JpegImageLength(TzorStream& AStream) {
  TzorPositionKeeper keeper(AStream);
  TzorByteScanner in(AStream);
  // Requires the start-of-image marker FF D8; anything else gives 0.
  if (in.Next() != 0xFF || in.Next() != 0xD8) return 0;
  bool inScan = false;
  // Past the cap the loop stops and the function gives 0, so an oversized or unending frame counts
  // as no JPEG at all.
  while (in.Consumed() < kMaxFrameBytes) {
    int b = in.Next();
    if (b < 0) return in.Consumed();
    if (inScan) {
      // Entropy-coded data: only a marker that is neither stuffing nor a restart ends it.
      if (b != 0xFF) continue;
      // Runs of FF are fill bytes before a marker code.
      do b = in.Next();
      while (b == 0xFF);
      if (b < 0) return in.Consumed();
      // FF 00 is a stuffed data byte and FF D0 to FF D7 are restart markers; neither ends the
      // entropy-coded data.
      if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) continue;
    } else {
      if (b != 0xFF) return in.Consumed() - 1;  // the structure breaks off: the frame ends here
      do b = in.Next();
      while (b == 0xFF);
      if (b < 0) return in.Consumed();
    }
    // The count includes the D9 byte, so the length reaches through the end-of-image marker.
    if (b == 0xD9) return in.Consumed();
    inScan = false;
    // Marker 01 and the restart markers D0 to D7 stand alone with no length field.
    if (b == 0x01 || (b >= 0xD0 && b <= 0xD7)) continue;
    const int hi = in.Next();
    const int lo = in.Next();
    if (hi < 0 || lo < 0) return in.Consumed();
    // The big-endian length counts its own two bytes, so 0x0011 means 17 and the loop skips the
    // remaining 15.
    const int length = (hi << 8) | lo;
    // A length below 2 cannot hold itself, and the frame is taken to end there.
    if (length < 2) return in.Consumed();
    for (int i = 2; i < length; ++i)
      if (in.Next() < 0) return in.Consumed();
    // After a start-of-scan header comes entropy-coded data, which is scanned byte by byte until a
    // real marker.
    inScan = b == 0xDA;
  }
  return 0;
}

void CompleteMotionJpegFrame(TzorMemoryStream& AFrame) {
  const std::vector<uint8_t>& data = AFrame.Data();
  // Starts past the two SOI bytes and walks the segment headers in order.
  size_t at = 2;
  // Each step needs four bytes, the marker and its length.
  while (at + 4 <= data.size()) {
    if (data[at] != 0xFF) return;
    const uint8_t marker = data[at + 1];
    // The frame has its own table, and it stays unchanged.
    if (marker == 0xC4) return;
    // A scan reached before any DHT: the shared table segment is inserted just ahead of it, and
    // every byte from the scan on follows unchanged.
    if (marker == 0xDA) {
      std::vector<uint8_t> completed;
      const std::vector<uint8_t>& dht = DhtSegment();
      completed.reserve(data.size() + dht.size());
      completed.insert(completed.end(), data.begin(), data.begin() + static_cast<ptrdiff_t>(at));
      completed.insert(completed.end(), dht.begin(), dht.end());
      completed.insert(completed.end(), data.begin() + static_cast<ptrdiff_t>(at), data.end());
      AFrame = TzorMemoryStream(std::move(completed));
      return;
    }
    const size_t length = GetU16BE(&data[at + 2]);
    if (length < 2) return;
    // Moves past the marker and its segment: an APP0 of length 16 at offset 2 sends the walk to
    // offset 20.
    at += 2 + length;
  }
}

bool TzorRIFFFileLISTMoviChunk::ExtractFrame(TzorStream& AStream) {
  const int64_t start = AStream.Position();
  uint8_t head[4] = {};
  const size_t got = AStream.Read(head, sizeof(head));
  int64_t frameStart = start;
  // A JPEG may start right at the data or one byte later, as when a lone byte leads in front of FF
  // D8 FF; the first check needs all four bytes read.
  if (got >= 4 && head[1] == 0xFF && head[2] == 0xD8 && head[3] == 0xFF)
    frameStart = start + 1;
  else if (got < 3 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF)
    return false;
  // The head read moved the position, so the scan must start again at the frame itself.
  AStream.SetPosition(frameStart);
  // A length beyond the chunk's window is cut down to what the window holds.
  const int64_t length = std::min(JpegImageLength(AStream), AStream.Remaining());
  // Returning true even with no length ends the search, so the second sub-chunk is not tried.
  if (length <= 0) return true;
  TzorMemoryStream& thumbnail = ForceThumbnailStream();
  thumbnail.Clear();
  thumbnail.CopyFrom(AStream, length);
  // Completing can fail on a damaged frame, and the raw copy then stays as the thumbnail.
  try {
    CompleteMotionJpegFrame(thumbnail);
  } catch (const std::exception&) {
    // The frame stays as copied.
  }
  return true;
}

void TzorRIFFFileLISTMoviChunk::LoadChunkData(TzorStream& AStream) {
  // The list type comes first; the sub-chunk headers follow it.
  FID2 = ReadU32LE(AStream);
  try {
    for (int n = 0; n < 2; ++n) {
      // The sub-chunk's code is skipped; only its size is needed.
      AStream.Seek(4, TzorSeekOrigin::soCurrent);
      const TzorRIFFSize size = ReadU32LE(AStream);
      const int64_t data = AStream.Position();
      if (ExtractFrame(AStream)) return;
      // Sub-chunks are padded to even length, so a size of 7 puts the next header at data + 8.
      AStream.SetPosition(data + size + (size & 1));
    }
  } catch (const std::exception&) {
    // No frame then.
  }
}

void TzorRIFFFileLISTMoviChunk::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                              const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (HasThumbnail())
    HtmlThumbTable(AStrings, AHtmlTab, *ThumbnailStream(), true, 0, 0, ThumbnailFileName(), AImgRec);
  else
    AStrings.push_back(AHtmlTab + "&nbsp;");
}

// ---- the file ----

const TzorChunkFileListChunkClass& TzorRIFFFileClass::GetMainChunkClass() const {
  return TzorRIFFFileMainChunk::StaticClass();
}

const TzorChunkFileClass& TzorRIFFFileClass::FormatClass() const {
  return TzorRIFFFile::StaticClass();
}

const TzorRIFFFileClass& TzorRIFFFile::StaticClass() {
  static const TzorClassRef<TzorRIFFFile, TzorRIFFFileClass> ref("TzorRIFFFile");
  return ref;
}

void RegisterRIFFFileClasses() {
  // The file class is registered first, then the chunk classes for this form, then the lists keyed
  // by INFO and movi.
  RegisterMetaFileClass(&TzorRIFFFile::StaticClass());
  RegisterRIFFChunkClass(&TzorRIFFFileDISPChunk::StaticClass());
  RegisterRIFFChunkClass(&TzorRIFFFileJUNKChunk::StaticClass());
  RegisterRIFFChunkClass(&TzorRIFFFileIDITChunk::StaticClass());
  RegisterRIFFListChunkClass(&TzorRIFFFileLISTINFOChunk::StaticClass());
  RegisterRIFFListChunkClass(&TzorRIFFFileLISTMoviChunk::StaticClass());
}

void ClearRIFFFileClasses() {
  // Only the chunk and list registries are emptied here; the file-class registry belongs to its
  // owner.
  ChunkRegistry().Clear();
  ListRegistry().Clear();
}

}  // namespace zor
