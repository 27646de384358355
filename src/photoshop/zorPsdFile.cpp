/*
 * Loads a Photoshop document as three child segments read one after another from the same stream:
 * the fixed 26-byte head, a length-prefixed colour-mode section that is skipped, and a
 * length-prefixed image-resource section parsed as a block list. Each segment starts where the
 * previous one stopped, so the order of creation is the file's order. A section's length is
 * checked against the bytes left before it is parsed through a window of exactly that length. The
 * stream is then placed at the section's end.
 */
#include "photoshop/zorPsdFile.h"

namespace zor {

const TzorPsdFileClass& TzorPsdFile::StaticClass() {
  static const TzorClassRef<TzorPsdFile, TzorPsdFileClass> ref("TzorPsdFile");
  return ref;
}

void TzorPsdFile::DoLoadFromStream(TzorStream& AStream) {
  // The order is required: each segment reads from the position the previous one left.
  New<TzorPsdFileHeaderSegment>(this)->LoadFromStream(AStream);
  New<TzorPsdFileSegment>(this)->LoadFromStream(AStream);
  New<TzorPsdFileResourceSegment>(this)->LoadFromStream(AStream);
}

void TzorPsdFileSegmentClass::Skip(TzorStream& AStream) const {
  // For example, a length of 768 moves the stream 772 bytes on in all, counting the 4-byte length;
  // a length of 0 moves only past the length.
  const uint32_t length = ReadU32BE(AStream);
  AStream.Seek(length, TzorSeekOrigin::soCurrent);
}

const TzorPsdFileSegmentClass& TzorPsdFileSegment::StaticClass() {
  static const TzorClassRef<TzorPsdFileSegment, TzorPsdFileSegmentClass> ref("TzorPsdFileSegment");
  return ref;
}

void TzorPsdFileSegment::DoLoadFromStream(TzorStream& AStream) {
  // The offset points at the length field, not at the section data.
  FStreamOffset = AStream.Position();
  const uint32_t length = ReadU32BE(AStream);
  // An empty section calls no LoadSection, so the resource segment keeps a null F8BIM.
  if (length == 0) return;
  if (length > AStream.Remaining()) throw EzorStreamError("Section runs past the end of the file");
  // Not copied: the section may hold hundreds of megabytes of resources nobody shows.
  const int64_t start = AStream.Position();
  TzorLimitStream section(AStream, length);
  LoadSection(section);
  // For example, a section starting at 30 with length 1000 leaves the stream at 1030, however much
  // the parser read.
  AStream.SetPosition(start + length);
}

const TzorPsdFileSegmentClass& TzorPsdFileHeaderSegment::StaticClass() {
  static const TzorClassRef<TzorPsdFileHeaderSegment, TzorPsdFileHeaderSegmentClass> ref(
      "TzorPsdFileHeaderSegment");
  return ref;
}

void TzorPsdFileHeaderSegment::DoLoadFromStream(TzorStream& AStream) {
  FStreamOffset = AStream.Position();
  uint8_t b[26];
  AStream.ReadBuffer(b, sizeof(b));
  // Kept as the bytes stand: nothing shows the head.
  auto u16 = [&b](int AAt) { return GetU16LE(b + AAt); };
  auto u32 = [&b](int AAt) { return GetU32LE(b + AAt); };
  // Taken at offsets 0, 4, 6, 8, 12, 14, 18, 22 and 24, which together fill the 26 bytes.
  FHeader = {u32(0), u16(4), u16(6), u32(8), u16(12), u32(14), u32(18), u16(22), u16(24)};
}

const TzorPsdFileSegmentClass& TzorPsdFileResourceSegment::StaticClass() {
  static const TzorClassRef<TzorPsdFileResourceSegment, TzorPsdFileResourceSegmentClass> ref(
      "TzorPsdFileResourceSegment");
  return ref;
}

void TzorPsdFileResourceSegment::Clear() {
  inherited::Clear();
  F8BIM = nullptr;
}

void TzorPsdFileResourceSegment::LoadSection(TzorStream& ASection) {
  // The section is a limit stream, so the block parser cannot read past the section's end.
  F8BIM = New<Tzor8BIM>(this);
  F8BIM->LoadFromStream(ASection);
}

void TzorPsdFileResourceSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                             const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

}  // namespace zor
