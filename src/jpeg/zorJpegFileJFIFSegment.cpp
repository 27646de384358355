/*
 * Loads and reports the APP0 picture segments. JFIF skips one byte after the base load, reads a
 * seven-byte header, then a raw thumbnail and any extra bytes. JFXX chooses the thumbnail form
 * from an extension code byte. AVI1 only registers its class. Both loaders catch any
 * std::exception, so a damaged segment keeps the fields read before the failure, and loading the
 * file goes on.
 */
#include "jpeg/zorJpegFileJFIFSegment.h"

#include "meta/zorMetaHtml.h"

namespace zor {

// ---- JFIF ----

const TzorJpegFileSegmentClass& TzorJpegFileJFIFSegment::StaticClass() {
  // Marker 0xE0 is shared by the three APP0 types; the signature tells them apart.
  static const TzorClassRef<TzorJpegFileJFIFSegment,
                            TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xE0, "JFIF">>
      ref("TzorJpegFileJFIFSegment");
  return ref;
}

std::string TzorJpegFileJFIFSegment::Version() const {
  // Major 1 and minor 2 give "1.02"; minor 11 gives "1.11".
  return std::to_string(FHeader.VersionMajor) + "." + IntToPaddedStr(FHeader.VersionMinor, 2);
}

void TzorJpegFileJFIFSegment::Clear() {
  // Goes back to the TzorJFIFHeader defaults: 1.02, unit 1, 72 by 72.
  FHeader = TzorJFIFHeader();
  inherited::Clear();
}

void TzorJpegFileJFIFSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  try {
    inherited::LoadPart(APart, AIndex);
    // Skips one byte before the header fields.
    APart.Seek(1, TzorSeekOrigin::soCurrent);
    FHeader = TzorJFIFHeader();
    // A header cut short leaves the defaults: the fields are taken only when all seven bytes exist.
    uint8_t bytes[7];
    APart.ReadBuffer(bytes, sizeof(bytes));
    FHeader.VersionMajor = bytes[0];
    FHeader.VersionMinor = bytes[1];
    FHeader.ResolutionUnit = bytes[2];
    // The resolutions are big-endian: bytes 0x00 0x48 give 72.
    FHeader.ResolutionX = GetU16BE(bytes + 3);
    FHeader.ResolutionY = GetU16BE(bytes + 5);
    LoadRawThumbnail(APart, 24);
    // Bytes left after the thumbnail are kept as extra data.
    LoadExtraFromStream(APart);
  } catch (const std::exception&) {
    // The segment keeps what it read.
  }
}

void TzorJpegFileJFIFSegment::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colValue);
  inherited::GetHTMLColumns(AColumns);
}

void TzorJpegFileJFIFSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  static constexpr const char* kUnits[] = {"None", "Inch", "Centimetrer"};
  // Units 0 to 2 are named from the table; any larger value goes through UnknownValueText.
  const std::string unit = FHeader.ResolutionUnit < 3 ? kUnits[FHeader.ResolutionUnit]
                                                      : UnknownValueText(FHeader.ResolutionUnit);
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, Version(), "Version", AStrings);
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, unit, "Resolution unit", AStrings);
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, std::to_string(FHeader.ResolutionX), "X resolution", AStrings);
  FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, std::to_string(FHeader.ResolutionY), "Y resolution", AStrings);
  // The base class's rows follow the four header rows.
  inherited::FillHTMLRow(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

// ---- JFXX ----

const TzorJpegFileSegmentClass& TzorJpegFileJFXXSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileJFXXSegment,
                            TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xE0, "JFXX\0">>
      ref("TzorJpegFileJFXXSegment");
  return ref;
}

void TzorJpegFileJFXXSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  try {
    inherited::LoadPart(APart, AIndex);
    // The extension code chooses the thumbnail: 0x10 takes the rest of the part, 0x11 a raw
    // thumbnail read with 8, and 0x13 one read with 24. Any other code loads no thumbnail, but the
    // extra bytes are still read.
    switch (ReadU8(APart)) {
      case 0x10:
        SetThumbnailFromRest(APart);
        break;
      case 0x11:
        LoadRawThumbnail(APart, 8);
        break;
      case 0x13:
        LoadRawThumbnail(APart, 24);
        break;
      default:
        break;
    }
    LoadExtraFromStream(APart);
  } catch (const std::exception&) {
    // The segment keeps what it read.
  }
}

// ---- AVI1 ----

const TzorJpegFileSegmentClass& TzorJpegFileAVI1Segment::StaticClass() {
  // No LoadPart override: the segment is recognised, and the base load is all that runs.
  static const TzorClassRef<TzorJpegFileAVI1Segment,
                            TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xE0, "AVI1\0">>
      ref("TzorJpegFileAVI1Segment");
  return ref;
}

}  // namespace zor
