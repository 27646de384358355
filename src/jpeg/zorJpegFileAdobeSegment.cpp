/*
 * Reads and reports two Adobe segment types. For the Adobe segment, LoadPart reads a seven-byte
 * big-endian record (version, two flag words, transform byte) after the base load and keeps it in
 * FRec. The setters call Change only when a value really differs. The report writes one name/value
 * row per field, with the flag words turned into lists of set bits. Adobe_CM copies every byte
 * left after the base load into FData and reports them as a hex dump starting from position 0.
 */
#include "jpeg/zorJpegFileAdobeSegment.h"

#include "meta/zorMetaHtml.h"

namespace zor {

// ---- Adobe ----

const TzorJpegFileSegmentClass& TzorJpegFileAdobeSegment::StaticClass() {
  // Ties this type to marker 0xEE and the "Adobe" signature; as a function-local static it is
  // built once, on the first call.
  static const TzorClassRef<TzorJpegFileAdobeSegment, TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xEE, "Adobe">>
      ref("TzorJpegFileAdobeSegment");
  return ref;
}

void TzorJpegFileAdobeSegment::SetDCTVersion(uint16_t AValue) {
  // Returns early on an equal value, so Change fires only for real edits.
  if (AValue == FRec.DCTVersion) return;
  FRec.DCTVersion = AValue;
  Change();
}

void TzorJpegFileAdobeSegment::SetColorTransform(uint8_t AValue) {
  if (AValue == FRec.ColorTransform) return;
  FRec.ColorTransform = AValue;
  Change();
}

void TzorJpegFileAdobeSegment::Clear() {
  // Puts back the all-zero record before the base class clears its own state.
  FRec = TzorAdobeRec();
  inherited::Clear();
}

void TzorJpegFileAdobeSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  // The base load runs first; the record is read from wherever it leaves APart.
  inherited::LoadPart(APart, AIndex);
  // The record is taken whole or not at all (its words are big-endian).
  uint8_t bytes[7];
  APart.ReadBuffer(bytes, sizeof(bytes));
  // Fields follow TzorAdobeRec's order: bytes 0x00 0x64 at the start give DCTVersion 100, and byte
  // 6 is ColorTransform.
  FRec = {GetU16BE(bytes), GetU16BE(bytes + 2), GetU16BE(bytes + 4), bytes[6]};
  LoadExtraFromStream(APart);
}

std::string TzorJpegFileAdobeSegment::FlagsText(int AIndex) const {
  // Any index other than 0 reads Flags1.
  const uint16_t flags = AIndex == 0 ? FRec.Flags0 : FRec.Flags1;
  std::string text;
  for (int bit = 0; bit < 16; ++bit) {
    if (!(flags & (1u << bit))) continue;
    if (!text.empty()) text += ", ";
    // Bits are listed from 0 upward as one hex digit each; only bit 15 of Flags0 has a fixed text.
    // Flags1 = 0x0405 gives "0, 2, A", and Flags0 = 0x8001 gives "0, Encoder used Blend=1
    // downsampling". No set bits gives "".
    text += AIndex == 0 && bit == 15 ? std::string("Encoder used Blend=1 downsampling") : IntToHex(bit, 1);
  }
  return text;
}

void TzorJpegFileAdobeSegment::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colValue);
  inherited::GetHTMLColumns(AColumns);
}

void TzorJpegFileAdobeSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                           const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // Transform values 0 to 2 index this table; any larger value goes through UnknownValueText.
  static constexpr const char* kTransforms[] = {"RGB or CMYK", "YCbCr", "YCCK"};
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, std::to_string(FRec.DCTVersion), "DCT Encode Version", AStrings);
  // FlagCount is 2, so this writes the rows "Flag 0" and "Flag 1".
  for (int i = 0; i < FlagCount(); ++i)
    FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, FlagsText(i), "Flag " + std::to_string(i), AStrings);
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns,
                       FRec.ColorTransform < 3 ? kTransforms[FRec.ColorTransform]
                                               : UnknownValueText(FRec.ColorTransform),
                       "Color Transform", AStrings);
}

// ---- Adobe_CM ----

const TzorJpegFileSegmentClass& TzorJpegFileAdobe_CMSegment::StaticClass() {
  // Ties this type to marker 0xED and the "Adobe_CM" signature.
  static const TzorClassRef<TzorJpegFileAdobe_CMSegment,
                            TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xED, "Adobe_CM">>
      ref("TzorJpegFileAdobe_CMSegment");
  return ref;
}

void TzorJpegFileAdobe_CMSegment::Clear() {
  FData.Clear();
  inherited::Clear();
}

void TzorJpegFileAdobe_CMSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  // Emptied first so that loading again does not add to the old bytes.
  FData.Clear();
  // An empty remainder leaves FData empty.
  if (APart.Remaining() > 0) FData.CopyFrom(APart, APart.Remaining());
}

void TzorJpegFileAdobe_CMSegment::FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings,
                                           const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // Rewinds so the dump covers the whole buffer, wherever the last read or copy left the position.
  FData.SetPosition(0);
  HtmlHexDump(AStrings, AHtmlTab, FData);
}

}  // namespace zor
