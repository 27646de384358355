// Adobe's APP14 "Adobe" segment (DCT encoder version, flags, colour transform) and the
// APP13 "Adobe_CM" segment (shown as a hex dump).
#pragma once

#include "jpeg/zorJpegFile.h"

namespace zor {

// The Adobe record in file order. All fields start at zero, and Clear puts them back to zero.
struct TzorAdobeRec {
  uint16_t DCTVersion = 0;
  uint16_t Flags0 = 0;
  uint16_t Flags1 = 0;
  uint8_t ColorTransform = 0;
};

// The Adobe segment's values live only in FRec. Edits made through the setters are announced with
// Change.
class TzorJpegFileAdobeSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  const TzorAdobeRec& Rec() const { return FRec; }
  uint16_t DCTVersion() const { return FRec.DCTVersion; }
  void SetDCTVersion(uint16_t AValue);
  uint8_t ColorTransform() const { return FRec.ColorTransform; }
  void SetColorTransform(uint8_t AValue);
  // Fixed at one per flag word; FlagsText and the report loop depend on this count.
  int FlagCount() const { return 2; }
  // The set bits of Flags0 (AIndex 0) or Flags1, as the report lists them.
  std::string FlagsText(int AIndex) const;

  void Clear() override;
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                   TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  // Filled by LoadPart, reset by Clear, changed by the two setters.
  TzorAdobeRec FRec;
};

// The payload is kept as uninterpreted bytes.
class TzorJpegFileAdobe_CMSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  // Returns the stream itself, so callers can change its content and position; FillHTML rewinds it
  // before dumping.
  TzorMemoryStream& Data() { return FData; }

  void Clear() override;
  void FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  // The bytes left after the base load; emptied by Clear and by each LoadPart.
  TzorMemoryStream FData;
};

}  // namespace zor
