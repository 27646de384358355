/*
 * Splits a JPEG stream into segment objects and keeps the registry of segment classes that decides
 * which object takes which segment. Walk reads the leading signature segment, then keeps asking
 * FindJpegFileSegmentClass for a class that accepts the bytes at the stream position. The chosen
 * segment reads its header and payload through ReadParts, which hands each part to LoadPart and
 * gathers the unread rests for LoadJoinedParts. After a start-of-scan segment the entropy-coded
 * data is read as a segment of its own. Once everything is read, each segment gets
 * PostLoadFromStream at its own offset.
 */
#include "jpeg/zorJpegFile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "jpeg/zorJpegFileTrailerSegment.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaReportImages.h"
#include "platform/zorPlatform.h"

namespace zor {

// ---- class references ----

namespace {

// Compares the first strlen(APrefix) characters through std::tolower; a text shorter than the
// prefix never matches.
bool StartsWithNoCase(const std::string& AText, const char* APrefix) {
  size_t n = std::strlen(APrefix);
  if (AText.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(AText[i])) !=
        std::tolower(static_cast<unsigned char>(APrefix[i])))
      return false;
  return true;
}

bool EndsWithNoCase(const std::string& AText, const char* ASuffix) {
  size_t n = std::strlen(ASuffix);
  return AText.size() >= n && StartsWithNoCase(AText.substr(AText.size() - n), ASuffix);
}

}  // namespace

// Drops a leading TzorJpegFile (12 characters) and a trailing Segment (7 characters), then
// upper-cases ASCII letters: TzorJpegFileAPP2_1ThumbSegment gives APP2_1THUMB,
// TzorJpegFileJFIFSegment gives JFIF.
std::string TzorJpegFileSegmentClass::GetAboutName() const {
  std::string name = ClassName();
  if (StartsWithNoCase(name, "TzorJpegFile")) name.erase(0, 12);
  if (EndsWithNoCase(name, "Segment")) name.erase(name.size() - 7);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

// Checks for 0xFF, the marker (only when ACheckMarker), a big-endian length that counts its own
// two bytes, and the signature opening the payload; AIndex is not used here. The length must leave
// room for the signature, so a 5-byte signature needs at least 7, and an empty signature accepts
// without reading further.
bool TzorJpegFileSegmentClass::IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const {
  if (ReadU8(AStream) != 0xFF) return false;
  const TzorJpegMarker2 marker = ReadU8(AStream);
  if (ACheckMarker && marker != GetMarker()) return false;
  const uint16_t length = ReadU16BE(AStream);
  const std::string signature = GetSignature();
  if (length < signature.size() + 2) return false;
  if (signature.empty()) return true;
  std::string head(signature.size(), '\0');
  if (AStream.Read(head.data(), head.size()) != head.size()) return false;
  return head == signature;
}

// Steps over 0xFF and marker, the length, then the payload clamped to what the stream has left; a
// length of 2 or less has no payload. A multi-segment class keeps going while the next bytes pass
// IsSegmentEx with the continuation count as AIndex; a test that throws ends the skip.
void TzorJpegFileSegmentClass::Skip(TzorStream& AStream, bool ACheckMarker) const {
  int count = 0;
  for (;;) {
    AStream.Seek(2, TzorSeekOrigin::soCurrent);
    const uint16_t length = ReadU16BE(AStream);
    if (length > 2)
      AStream.Seek(std::min<int64_t>(length - 2, AStream.Remaining()), TzorSeekOrigin::soCurrent);
    if (!IsMultiSegment()) return;
    ++count;
    if (AStream.Position() > AStream.Size()) return;
    bool more = false;
    {
      TzorPositionKeeper keeper(AStream);
      try {
        more = IsSegmentEx(AStream, ACheckMarker, count);
      } catch (const std::exception&) {
        more = false;
      }
    }
    if (!more) return;
  }
}

// Accepts 0xFF, any marker and a length of at least 2, ignoring ACheckMarker and signatures.
bool TzorJpegFileAnySegmentClass::IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const {
  if (ReadU8(AStream) != 0xFF) return false;
  AStream.Seek(1, TzorSeekOrigin::soCurrent);
  return ReadU16BE(AStream) >= 2;
}

// ---- the registry ----

namespace {

std::vector<const TzorJpegFileSegmentClass*>& SegmentRegistry() {
  static std::vector<const TzorJpegFileSegmentClass*> registry;
  return registry;
}

// For each marker, the registered classes that may take a segment of it, newest first: those
// bound to the marker merged in registry order with those that take any marker. A file of many
// segments would otherwise ask every class about every segment. Built again after the registry
// changes.
struct TzorMarkerIndex {
  bool Valid = false;
  std::vector<const TzorJpegFileSegmentClass*> Classes;
  std::array<uint32_t, 257> First{};  // marker m's classes: Classes[First[m], First[m + 1])
};

TzorMarkerIndex& MarkerIndex() {
  static TzorMarkerIndex index;
  return index;
}

// Rebuilt only when stale: caches each class's marker and binding in reverse registry order, then
// for each marker 0 to 255 appends, in that order, every class that is unbound or bound to it.
// With registry [A bound to 0xE0, B unbound], marker 0xE0 lists B then A and every other marker
// lists just B.
const TzorMarkerIndex& BuiltMarkerIndex() {
  TzorMarkerIndex& index = MarkerIndex();
  if (index.Valid) return index;
  const auto& registry = SegmentRegistry();
  struct TzorItem {
    const TzorJpegFileSegmentClass* Class;
    TzorJpegMarker2 Marker;
    bool Bound;
  };
  std::vector<TzorItem> items;
  items.reserve(registry.size());
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    items.push_back({*it, (*it)->GetMarker(), (*it)->IsMarkerBound()});
  index.Classes.clear();
  for (int marker = 0; marker < 256; ++marker) {
    index.First[marker] = static_cast<uint32_t>(index.Classes.size());
    for (const TzorItem& item : items)
      if (!item.Bound || item.Marker == marker) index.Classes.push_back(item.Class);
  }
  index.First[256] = static_cast<uint32_t>(index.Classes.size());
  index.Valid = true;
  return index;
}

// Unsigned byte-by-byte comparison; a proper prefix is the smaller.
int CompareSignatures(const std::string& A, const std::string& B) {
  // For example "AB" against "ABC" gives -1, and "Z" against "a" gives -1 because 90 is below 97.
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : A.size() < B.size() ? -1 : 1;
}

// The registry's order: signature, then marker.
bool SortsBefore(const TzorJpegFileSegmentClass* ALeft, const TzorJpegFileSegmentClass* ARight) {
  // Since lookups walk this order from the end, a signature is tested before any proper prefix of
  // it, and classes with an empty signature come last among a marker's candidates.
  const int bySignature = CompareSignatures(ALeft->GetSignature(), ARight->GetSignature());
  if (bySignature != 0) return bySignature < 0;
  return ALeft->GetMarker() < ARight->GetMarker();
}

}  // namespace

// A null pointer or a class already present is ignored; any insertion marks the marker index
// stale.
void RegisterJpegFileSegmentClass(const TzorJpegFileSegmentClass* AClass) {
  auto& registry = SegmentRegistry();
  if (!AClass || std::find(registry.begin(), registry.end(), AClass) != registry.end()) return;
  // After every class that does not sort after it: the same place appending and a stable sort give.
  auto at = std::upper_bound(registry.begin(), registry.end(), AClass, SortsBefore);
  registry.insert(at, AClass);
  MarkerIndex().Valid = false;
}

void GetJpegFileSegmentClassList(std::vector<const TzorJpegFileSegmentClass*>& AList) {
  AList.insert(AList.end(), SegmentRegistry().begin(), SegmentRegistry().end());
}

void ClearJpegFileSegmentClassRegistry() {
  SegmentRegistry().clear();
  MarkerIndex().Valid = false;
}

// Tries classes from the end of the registry order and returns the first whose IsSegmentEx
// accepts, or null. Each test restarts at the segment's first byte, where Walk then reads the
// chosen segment.
const TzorJpegFileSegmentClass* FindJpegFileSegmentClass(TzorStream& AStream, bool ACheckMarker) {
  const auto& registry = SegmentRegistry();
  if (registry.empty()) return nullptr;
  TzorPositionKeeper keeper(AStream);
  const int64_t start = AStream.Position();
  auto accepts = [&](const TzorJpegFileSegmentClass* AClass) {
    AStream.SetPosition(start);
    try {
      return AClass->IsSegmentEx(AStream, ACheckMarker, 0);
    } catch (const std::exception&) {
      // A test that cannot finish (the stream ends) is a "no".
      return false;
    }
  };
  uint8_t head[2];
  // With marker checking and two readable bytes only the classes indexed under the marker byte are
  // tried, and none accepting means null with no full scan.
  if (ACheckMarker && AStream.Read(head, 2) == 2) {
    const TzorMarkerIndex& index = BuiltMarkerIndex();
    for (uint32_t i = index.First[head[1]]; i < index.First[head[1] + 1]; ++i)
      if (accepts(index.Classes[i])) return index.Classes[i];
    return nullptr;
  }
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if (accepts(*it)) return *it;
  return nullptr;
}

// ---- TzorJpegFile ----

const TzorJpegFileClass& TzorJpegFile::StaticClass() {
  static const TzorClassRef<TzorJpegFile, TzorJpegFileClass> ref("TzorJpegFile");
  return ref;
}

void TzorJpegFileClass::FillMetaSegmentClassList(std::vector<const TzorMetaFileSegmentClass*>& AList) const {
  for (const TzorJpegFileSegmentClass* c : SegmentRegistry()) AList.push_back(c);
}

void TzorJpegFile::LoadFromStreamEx(TzorStream& AStream, bool ACheckMarker) {
  Clear();
  Walk(AStream, ACheckMarker);
}

// Stops at the end of the stream or at the first position no class accepts, leaving later bytes
// unread. After marker 0xDA the scan data is read as a data segment and AddJpegTrailer gets the
// offset where it began. The second pass runs only once every segment exists.
void TzorJpegFile::Walk(TzorStream& AStream, bool ACheckMarker) {
  const int64_t start = AStream.Position();
  New<TzorJpegFileSignatureSegment>(this)->LoadFromStream(AStream);
  while (AStream.Position() < AStream.Size()) {
    const TzorJpegFileSegmentClass* segmentClass = FindJpegFileSegmentClass(AStream, ACheckMarker);
    if (!segmentClass) break;
    // Every class in the segment registry must create a TzorJpegFileSegment descendant for this
    // cast to hold.
    auto* segment = static_cast<TzorJpegFileSegment*>(segmentClass->Create(this));
    segment->SetStreamOffset(AStream.Position());
    segment->LoadFromStreamEx(AStream, ACheckMarker);
    if (segment->Marker() == 0xDA) {
      const int64_t scanData = AStream.Position();
      New<TzorJpegFileDataSegment>(this)->LoadFromStreamEx(AStream, ACheckMarker);
      AddJpegTrailer(*this, AStream, scanData);
    }
  }
  for (int i = 0; i < SegmentCount(); ++i) {
    TzorMetaFileSegment* segment = GetSegment(i);
    AStream.SetPosition(segment->StreamOffset());
    segment->PostLoadFromStream(start, AStream);
  }
}

// ---- TzorJpegFileSignatureSegment ----

const TzorJpegFileSignatureSegmentClass& TzorJpegFileSignatureSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileSignatureSegment, TzorJpegFileSignatureSegmentClass> ref(
      "TzorJpegFileSignatureSegment");
  return ref;
}

// ---- TzorJpegFileSegment ----

const TzorJpegFileSegmentClass& TzorJpegFileSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileSegment, TzorJpegFileSegmentClass> ref("TzorJpegFileSegment");
  return ref;
}

void TzorJpegFileSegment::AfterConstruction() {
  // The class's marker; reading overwrites it with the marker found in the stream.
  FMarker = JpegClass().GetMarker();
  inherited::AfterConstruction();
}

// Steps over 0xFF, marker and length (4 bytes) plus the signature, so a 5-byte signature moves the
// stream 9 bytes to the data after it.
void TzorJpegFileSegment::PostLoadFromStream(int64_t AStart, TzorStream& AStream) {
  AStream.Seek(4 + static_cast<int64_t>(JpegClass().GetSignature().size()), TzorSeekOrigin::soCurrent);
}

void TzorJpegFileSegment::LoadFromStreamEx(TzorStream& AStream, bool ACheckMarker) {
  Clear();
  ReadParts(AStream, ACheckMarker);
}

// The signature opens every part's payload; it is skipped and the rest left for overrides or the
// joined data.
void TzorJpegFileSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  APart.Seek(static_cast<int64_t>(JpegClass().GetSignature().size()), TzorSeekOrigin::soCurrent);
}

// While ReadParts runs, FPartStart plus the part position names the same byte in the source, so a
// source window is tried first. Outside ReadParts, with an empty rest or no window, the bytes come
// from TakeUnitBytes; either way the part ends up past them.
std::unique_ptr<TzorStream> TzorJpegFileSegment::TakePartRest(TzorMemoryStream& APart) {
  const int64_t count = APart.Remaining();
  if (FPartSource && count > 0)
    if (std::unique_ptr<TzorStream> window = FPartSource->Window(FPartStart + APart.Position(), count)) {
      APart.Seek(count, TzorSeekOrigin::soCurrent);
      return window;
    }
  return TakeUnitBytes(APart, count);
}

// Reads one segment, or for a multi-segment class a run of consecutive ones, each payload being
// one part. Whatever LoadPart leaves unread is appended to one joined stream that LoadJoinedParts
// reads last. Errors in a part or the joined step are swallowed, but a length below 2 throws out
// of the method.
void TzorJpegFileSegment::ReadParts(TzorStream& AStream, bool ACheckMarker) {
  FSourceSize = AStream.Size();
  FPartSource = &AStream;
  // Clears FPartSource on every exit, a throw included, so TakePartRest uses the source only while
  // it is being read.
  struct TzorForgetPartSource {
    TzorStream*& Source;
    ~TzorForgetPartSource() { Source = nullptr; }
  } forget{FPartSource};
  TzorMemoryStream part, joined;
  int counter = 0;
  for (;;) {
    AStream.Seek(1, TzorSeekOrigin::soCurrent);
    FMarker = ReadU8(AStream);
    const uint16_t length = ReadU16BE(AStream);
    if (length < 2) throw EzorJpegFileSegment("Invalid segment size");
    // A length past the stream's end is cut to what remains, so a truncated last segment still
    // loads what it has.
    const int64_t payload = std::min<int64_t>(length - 2, AStream.Remaining());
    if (payload != 0) {
      FPartStart = AStream.Position();
      part.Clear();
      part.CopyFrom(AStream, payload);
      part.SetPosition(0);
      try {
        LoadPart(part, counter);
        const int64_t rest = part.Remaining();
        if (rest > 0) {
          // Parts are disjoint byte ranges of the source, so their rests never outgrow it.
          if (joined.Size() + rest > FSourceSize) throw EzorJpegFileSegment("Joined parts exceed the file");
          joined.CopyFrom(part, rest);
        }
        // Counts only parts that loaded without error, so a failed or empty part takes no index.
        ++counter;
      } catch (const std::exception&) {
        // The part contributes nothing; the segment keeps what it had read.
      }
    }
    if (!JpegClass().IsMultiSegment()) break;
    // A continuation is only looked for where a whole marker header could stand.
    if (AStream.Remaining() < 4) break;
    bool more = false;
    {
      TzorPositionKeeper keeper(AStream);
      try {
        // The continuation test gets the count of loaded parts as AIndex; the keeper leaves the
        // stream where this segment ended.
        more = JpegClass().IsSegmentEx(AStream, ACheckMarker, counter);
      } catch (const std::exception&) {
        more = false;
      }
    }
    if (!more) break;
  }
  joined.SetPosition(0);
  try {
    LoadJoinedParts(joined);
  } catch (const std::exception&) {
    // What the joined data built before the error stays.
  }
}

void TzorJpegFileSegment::SetThumbnailFrom(TzorStream& ASource, int64_t ACount) {
  ClearThumbnail();
  if (ACount > 0) ForceThumbnailStream().CopyFrom(ASource, ACount);
}

// ---- generic segments ----

const TzorJpegFileSegmentClass& TzorJpegFileAnySegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAnySegment, TzorJpegFileAnySegmentClass> ref(
      "TzorJpegFileAnySegment");
  return ref;
}

const TzorJpegFileSegmentClass& TzorJpegFileDataSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileDataSegment, TzorJpegFileDataSegmentClass> ref(
      "TzorJpegFileDataSegment");
  return ref;
}

const TzorJpegFileSegmentClass& TzorJpegFileCommentSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileCommentSegment,
                            TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xFE, "">>
      ref("TzorJpegFileCommentSegment");
  return ref;
}

std::string TzorJpegFileCommentSegment::Text() const {
  return platform::AnsiToUtf8(FText);
}

void TzorJpegFileCommentSegment::Clear() {
  FText.clear();
  inherited::Clear();
}

// Takes every byte after the empty signature as the text; an empty payload never reaches here,
// leaving the text cleared.
void TzorJpegFileCommentSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  const int64_t rest = APart.Remaining();
  if (rest > 0) FText = ReadBytes(APart, static_cast<size_t>(rest));
}

void TzorJpegFileCommentSegment::FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // Escapes before inserting tags so the breaks stay markup; CR LF pairs and lone CRs each become
  // one break, lone LFs stay.
  std::string text = HtmlEscape(Text());
  ReplaceAll(text, "\r\n", "<br />");
  ReplaceAll(text, "\r", "<br />");
  AStrings.push_back(AHtmlTab + "<div>" + text + "</div>");
}

const TzorJpegFileSegmentClass& TzorJpegFileAPP0Segment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAPP0Segment,
                            TzorJpegSegmentClassOf<TzorJpegFileAPPnSegmentClass, 0xE0, "">>
      ref("TzorJpegFileAPP0Segment");
  return ref;
}

void TzorJpegFileAPP0Segment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  APart.SetPosition(0);
  LoadExtraFromStream(APart);
}

namespace {
constexpr const char* kAPPnClassNames[16] = {
    "TzorJpegFileAPP0Segment",  "TzorJpegFileAPP1Segment",  "TzorJpegFileAPP2Segment",
    "TzorJpegFileAPP3Segment",  "TzorJpegFileAPP4Segment",  "TzorJpegFileAPP5Segment",
    "TzorJpegFileAPP6Segment",  "TzorJpegFileAPP7Segment",  "TzorJpegFileAPP8Segment",
    "TzorJpegFileAPP9Segment",  "TzorJpegFileAPP10Segment", "TzorJpegFileAPP11Segment",
    "TzorJpegFileAPP12Segment", "TzorJpegFileAPP13Segment", "TzorJpegFileAPP14Segment",
    "TzorJpegFileAPP15Segment"};
}

// Each APPn class takes marker 0xE0 + N, for example 0xED for N 13, with no signature.
template <int N>
const TzorJpegFileSegmentClass& TzorJpegFileAPPnSegment<N>::StaticClass() {
  static const TzorClassRef<TzorJpegFileAPPnSegment<N>,
                            TzorJpegSegmentClassOf<TzorJpegFileAPPnSegmentClass, 0xE0 + N, "">>
      ref(kAPPnClassNames[N]);
  return ref;
}

// Instantiated here for 1 to 15 so these definitions exist for other files; APP0 is a class of its
// own above.
template class TzorJpegFileAPPnSegment<1>;
template class TzorJpegFileAPPnSegment<2>;
template class TzorJpegFileAPPnSegment<3>;
template class TzorJpegFileAPPnSegment<4>;
template class TzorJpegFileAPPnSegment<5>;
template class TzorJpegFileAPPnSegment<6>;
template class TzorJpegFileAPPnSegment<7>;
template class TzorJpegFileAPPnSegment<8>;
template class TzorJpegFileAPPnSegment<9>;
template class TzorJpegFileAPPnSegment<10>;
template class TzorJpegFileAPPnSegment<11>;
template class TzorJpegFileAPPnSegment<12>;
template class TzorJpegFileAPPnSegment<13>;
template class TzorJpegFileAPPnSegment<14>;
template class TzorJpegFileAPPnSegment<15>;

// The table is built on the first call; N & 15 keeps any index within it, so 17 gives the APP1
// class.
const TzorJpegFileSegmentClass& JpegFileAPPnSegmentClass(int N) {
  static const TzorJpegFileSegmentClass* const classes[16] = {
      &TzorJpegFileAPP0Segment::StaticClass(),  &TzorJpegFileAPP1Segment::StaticClass(),
      &TzorJpegFileAPP2Segment::StaticClass(),  &TzorJpegFileAPP3Segment::StaticClass(),
      &TzorJpegFileAPP4Segment::StaticClass(),  &TzorJpegFileAPP5Segment::StaticClass(),
      &TzorJpegFileAPP6Segment::StaticClass(),  &TzorJpegFileAPP7Segment::StaticClass(),
      &TzorJpegFileAPP8Segment::StaticClass(),  &TzorJpegFileAPP9Segment::StaticClass(),
      &TzorJpegFileAPP10Segment::StaticClass(), &TzorJpegFileAPP11Segment::StaticClass(),
      &TzorJpegFileAPP12Segment::StaticClass(), &TzorJpegFileAPP13Segment::StaticClass(),
      &TzorJpegFileAPP14Segment::StaticClass(), &TzorJpegFileAPP15Segment::StaticClass()};
  return *classes[N & 15];
}

// ---- TzorJpegFileThumbnailSegment ----

const TzorJpegFileSegmentClass& TzorJpegFileThumbnailSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileThumbnailSegment, TzorJpegFileThumbnailSegmentClass> ref(
      "TzorJpegFileThumbnailSegment");
  return ref;
}

void TzorJpegFileThumbnailSegment::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  if (HasThumbnail()) {
    AColumns.Include(colTag);
    AColumns.Include(colValue);
  }
  inherited::GetHTMLColumns(AColumns);
}

void TzorJpegFileThumbnailSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                               const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (HasThumbnail()) FillHTMLThumbnailRow(AHtmlTab, ALevel, nullptr, AColumns, AImgRec, AStrings);
}

// Width and height are one byte each, at most 255 by 255; if either is zero nothing more is read
// and any current thumbnail stays.
void TzorJpegFileThumbnailSegment::LoadRawThumbnail(TzorStream& ASource, int ABitCount) {
  const uint8_t width = ReadU8(ASource);
  const uint8_t height = ReadU8(ASource);
  if (width * height != 0) LoadRawThumbnailEx(ASource, ABitCount, width, height);
}

// Turns palette entries of red, green, blue and then top-down unpadded pixel rows into a bitmap
// file in the thumbnail stream, with entries as blue, green, red, zero and rows bottom-up.
void TzorJpegFileThumbnailSegment::LoadRawThumbnailEx(TzorStream& ASource, int ABitCount, int64_t AWidth,
                                                      int64_t AHeight) {
  if (AWidth <= 0 || AHeight <= 0) return;
  // Everything the picture reads must be there before anything is allocated: width and height may
  // come from the file (16 bits each for prv pictures).
  const int64_t paletteCount = BitmapPaletteSize(ABitCount);
  // Only 8 and 24 bits get pixel rows copied; other bit counts get the palette and an untouched
  // pixel area.
  const int64_t bytesPerPixel = ABitCount == 8 ? 1 : ABitCount == 24 ? 3 : 0;
  const int64_t available = ASource.Remaining();
  // The source must hold 3 bytes per palette entry plus width * height * bytesPerPixel: with a
  // 256-entry palette at 8 bits, 80 by 60 needs 768 + 4800 = 5568 bytes.
  if (AWidth > INT32_MAX || AHeight > INT32_MAX || paletteCount * 3 > available ||
      (bytesPerPixel != 0 && (AWidth > available || AHeight > available ||
                              AWidth * AHeight > (available - paletteCount * 3) / bytesPerPixel)))
    throw EzorJpegFileSegment("Thumbnail data too short");
  // No pixels are read here, so the size is only held to at most 8 pixels per remaining byte.
  if (bytesPerPixel == 0 && AWidth * AHeight > available * 8)
    throw EzorJpegFileSegment("Thumbnail size not credible");

  const auto width = static_cast<int32_t>(AWidth), height = static_cast<int32_t>(AHeight);
  ClearThumbnail();
  TzorMemoryStream& thumb = ForceThumbnailStream();
  const int64_t image = WriteBitmapFileHeader(thumb, width, height, false, ABitCount);
  const int64_t pixelStart = thumb.Position() + 4 * paletteCount;
  thumb.SetSize(pixelStart + image);
  for (int64_t i = 0; i < paletteCount; ++i) {
    uint8_t rgb[3];
    ASource.ReadBuffer(rgb, 3);
    const uint8_t bgr0[4] = {rgb[2], rgb[1], rgb[0], 0};
    thumb.WriteBuffer(bgr0, 4);
  }
  if (bytesPerPixel == 0) return;
  const int64_t rowSize = BitmapRowSize(width, ABitCount);
  std::vector<uint8_t> row(static_cast<size_t>(width * bytesPerPixel));
  uint8_t* pixels = thumb.Memory() + pixelStart;
  for (int64_t i = 0; i < height; ++i) {
    ASource.ReadBuffer(row.data(), row.size());
    // Source row i lands at bitmap row height - i - 1, rows being rowSize apart: with height 60
    // the first source row becomes row 59.
    uint8_t* out = pixels + (height - i - 1) * rowSize;
    if (bytesPerPixel == 1) {
      std::memcpy(out, row.data(), row.size());
    } else {
      for (int32_t x = 0; x < width; ++x) {
        out[3 * x] = row[3 * x + 2];
        out[3 * x + 1] = row[3 * x + 1];
        out[3 * x + 2] = row[3 * x];
      }
    }
  }
}

}  // namespace zor
