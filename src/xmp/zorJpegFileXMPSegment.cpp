/*
 * Defines the two APP1 segment classes for XMP. The main packet is parsed whenever a part is
 * loaded. Each extended portion stores an identifier, a total size, an offset and its remaining
 * bytes. The portion at offset 0 gathers every portion in the owning file that has the same
 * identifier and size, copies them into one buffer, parses that buffer once and caches the result.
 * When the joined packet exceeds the held-unit limit, it is shown as a hex dump of the first
 * portion.
 */
#include "xmp/zorJpegFileXMPSegment.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "meta/zorMetaHtml.h"

namespace zor {

namespace {
// Byte length of the identifier read at the start of each extended portion.
constexpr size_t kGUIDLength = 32;
}

// ---- the main packet ----

const TzorJpegFileSegmentClass& TzorJpegFileXMPSegment::StaticClass() {
  static const TzorClassRef<
      TzorJpegFileXMPSegment,
      TzorJpegSegmentClassOf<TzorJpegFileXMPSegmentClassBase, 0xE1, "http://ns.adobe.com/xap/1.0/\0">>
      ref("TzorJpegFileXMPSegment");
  return ref;
}

TzorXMP& TzorJpegFileXMPSegment::XMP() {
  // Creates an empty packet on demand, so callers always get an object.
  if (!FXMP) FXMP = std::make_unique<TzorXMP>();
  return *FXMP;
}

void TzorJpegFileXMPSegment::Clear() {
  inherited::Clear();
  // Drops the parsed packet so that it does not outlive the cleared data.
  FXMP.reset();
}

void TzorJpegFileXMPSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  // Each loaded part replaces the previous parse.
  FXMP = std::make_unique<TzorXMP>();
  FXMP->LoadFromStream(APart);
}

void TzorJpegFileXMPSegment::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colValue);
}

void TzorJpegFileXMPSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                         const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (FXMP) FXMP->FillHTML(AHtmlTab, AStrings, ALevel, AImgRec, AColumns);
}

// ---- extended portions ----

const TzorJpegFileSegmentClass& TzorJpegFileXMPExSegment::StaticClass() {
  static const TzorClassRef<
      TzorJpegFileXMPExSegment,
      TzorJpegSegmentClassOf<TzorJpegFileXMPSegmentClassBase, 0xE1, "http://ns.adobe.com/xmp/extension/\0">>
      ref("TzorJpegFileXMPExSegment");
  return ref;
}

void TzorJpegFileXMPExSegment::Clear() {
  FData.reset();
  FXMP.reset();
  FJoinedSize = 0;
  inherited::Clear();
}

void TzorJpegFileXMPExSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  FMD5 = ReadBytes(APart, kGUIDLength);
  FSize = ReadU32BE(APart);
  FOffset = ReadU32BE(APart);
  // A part with nothing after the header leaves FData null, and joining skips such portions.
  FData.reset();
  if (APart.Remaining() > 0) FData = TakePartRest(APart);
}

TzorXMP* TzorJpegFileXMPExSegment::XMP() {
  if (FXMP) return FXMP.get();
  // Only the first portion assembles the packet; the other portions return null and display
  // nothing.
  if (FOffset != 0 || !Owner()) return nullptr;
  TzorMetaObject* file = Owner();
  std::vector<TzorJpegFileXMPExSegment*> group;
  uint64_t held = 0, reach = 0;
  for (int i = 0; i < file->ItemCount(); ++i) {
    auto* portion = MetaCast<TzorJpegFileXMPExSegment>(file->GetItem(i));
    if (!portion || portion->FMD5 != FMD5 || portion->FSize != FSize || !portion->FData) continue;
    group.push_back(portion);
    const auto size = static_cast<uint64_t>(portion->FData->Size());
    held += size;
    // Example: portions at 0 (100 bytes) and 100 (50 bytes) give held 150 and reach 150. A lone
    // extra portion at 1000 (10 bytes) with one at 0 (100 bytes) gives length 110, and the one at
    // 1000 is skipped below.
    reach = std::max(reach, portion->FOffset + size);
  }
  // The portions come from the file, so what they hold together is bounded by its size; a buffer
  // longer than that could only be filled with zeros, which end the document anyway.
  const uint64_t length = std::min(reach, held);
  // Kept even when over the limit, so the row can report the size.
  FJoinedSize = length;
  // Nothing is cached on this path, so each call recomputes it.
  if (length > static_cast<uint64_t>(kMaxHeldUnitBytes)) return nullptr;
  std::vector<uint8_t> joined(static_cast<size_t>(length));
  for (TzorJpegFileXMPExSegment* portion : group) {
    if (portion->FOffset >= length) continue;
    const size_t count = static_cast<size_t>(
        std::min<uint64_t>(static_cast<uint64_t>(portion->FData->Size()), length - portion->FOffset));
    // Rewinds because the stream may have been read before.
    portion->FData->SetPosition(0);
    portion->FData->ReadBuffer(joined.data() + portion->FOffset, count);
  }
  FXMP = std::make_unique<TzorXMP>();
  FXMP->LoadFromBuffer(joined.data(), joined.size());
  return FXMP.get();
}

void TzorJpegFileXMPExSegment::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colValue);
}

void TzorJpegFileXMPExSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                           const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (TzorXMP* xmp = XMP()) {
    xmp->FillHTML(AHtmlTab, AStrings, ALevel, AImgRec, AColumns);
    return;
  }
  // The dump is only for a first portion whose joined packet was too large and which holds data;
  // otherwise the row stays empty.
  if (FOffset != 0 || FJoinedSize <= static_cast<uint64_t>(kMaxHeldUnitBytes) || !FData) return;
  // A packet this long is not parsed; its start is what a reader can use of it anyway.
  AStrings.Add(AHtmlTab)
      .Add("<tr><td>")
      .AddEscaped("Extended XMP of " + std::to_string(FJoinedSize) + " bytes");
  AStrings.Add("</td>").EndLine();
  AStrings.Add(AHtmlTab).Add("  <td>").EndLine();
  FData->SetPosition(0);
  // Dumps only this portion's own bytes, not the whole joined packet.
  HtmlHexDump(AStrings, AHtmlTab + "    ", *FData);
  AStrings.Add(AHtmlTab).Add("  </td>").EndLine();
  AStrings.Add(AHtmlTab).Add("</tr>").EndLine();
}

void RegisterXMPClasses() {
  RegisterJpegFileSegmentClass(&TzorJpegFileXMPSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileXMPExSegment::StaticClass());
}

}  // namespace zor
