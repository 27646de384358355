/*
 * Reads the two APP13 Photoshop segment kinds and shows their image-resource blocks as HTML rows.
 * The "Photoshop 3.0" segment receives its pieces already joined and parses them as one block
 * list. Whatever the list does not consume is kept as extra data. The older segment reads four
 * big-endian 16-bit values from its part, then a block list if bytes remain. Each segment holds
 * its block list as a child made with New(this), and Clear resets that pointer before the base
 * clear.
 */
#include "photoshop/zorJpegFilePhotoshopSegment.h"

namespace zor {

// ---- Photoshop 3.0 ----

const TzorJpegFilePhotoshopSegmentClass& TzorJpegFilePhotoshopSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFilePhotoshopSegment, TzorJpegFilePhotoshopSegmentClass> ref(
      "TzorJpegFilePhotoshopSegment");
  return ref;
}

Tzor8BIM& TzorJpegFilePhotoshopSegment::D8BIM() {
  // Made on first use, so callers always get a reference, including after Clear or when nothing
  // was loaded.
  if (!F8BIM) F8BIM = New<Tzor8BIM>(this);
  return *F8BIM;
}

void TzorJpegFilePhotoshopSegment::Clear() {
  // Reset so that a later D8BIM call makes a fresh empty list.
  F8BIM = nullptr;
  inherited::Clear();
}

void TzorJpegFilePhotoshopSegment::LoadJoinedParts(TzorMemoryStream& AJoined) {
  // A new list for each load, parented to this segment.
  F8BIM = New<Tzor8BIM>(this);
  try {
    F8BIM->LoadFromStream(AJoined);
  } catch (const std::exception&) {
    // The blocks read so far stay; the rest of the data is kept below.
  }
  // Reads from the stream's current position, so the extra data starts where the block parser
  // stopped, whether it finished or threw.
  LoadExtraFromStream(AJoined);
}

void TzorJpegFilePhotoshopSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                               const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // The segment adds no row of its own; only its children do.
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

// ---- Adobe_Photoshop2.5: ----

const TzorJpegFileAdobePhotoshopSegmentClass& TzorJpegFileAdobePhotoshopSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileAdobePhotoshopSegment, TzorJpegFileAdobePhotoshopSegmentClass> ref(
      "TzorJpegFileAdobePhotoshopSegment");
  return ref;
}

void TzorJpegFileAdobePhotoshopSegment::Clear() {
  FRec = {};
  F8BIM = nullptr;
  inherited::Clear();
}

void TzorJpegFileAdobePhotoshopSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  uint8_t b[8];
  // For example, the bytes 00 48 00 01 00 48 00 01 give X resolution 72, Unknown1 1, Y resolution
  // 72 and Unknown2 1.
  APart.ReadBuffer(b, sizeof(b));
  FRec = {GetU16BE(b), GetU16BE(b + 2), GetU16BE(b + 4), GetU16BE(b + 6)};
  // Blocks are read only when bytes remain after the eight; otherwise F8BIM stays null, so D8BIM()
  // can return null for this class.
  if (APart.Remaining() > 0) {
    F8BIM = New<Tzor8BIM>(this);
    F8BIM->LoadFromStream(APart);
  }
}

void TzorJpegFileAdobePhotoshopSegment::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  // Added before the base columns so the name/value rows below have their tag and value columns.
  AColumns.Include(colTag);
  AColumns.Include(colValue);
  inherited::GetHTMLColumns(AColumns);
}

void TzorJpegFileAdobePhotoshopSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel,
                                                    TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                                                    TzorHTMLColumns AColumns) {
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, std::to_string(FRec.XResolution), "X resolution",
                       AStrings);
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, std::to_string(FRec.Unknown1), "Unknown tag 1", AStrings);
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, std::to_string(FRec.YResolution), "Y resolution",
                       AStrings);
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, std::to_string(FRec.Unknown2), "Unknown tag 2", AStrings);
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

}  // namespace zor
