// The interpreted entries of the EXIF and interoperability sub-directories (and the TIFF-EP and
// DNG tags that share their meaning), in the order of their registration.
#pragma once

#include <string>
#include "exif/zorExifEx.h"
#include "exif/zorExifExLines.h"

namespace zor {

// Versions stored as four digit characters: 0220 shows 2.20.
class TzorExifExifVersionEntry : public TzorExifUndefinedEntryEx {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  // Each class in this header declares its own StaticClass, so each has a registration object of
  // its own. A subclass that left it out would inherit its parent's StaticClass, and ClassRef
  // would then report the parent's class.
  static const TzorExifEntryClass& StaticClass();
  // ClassRef is virtual and returns the most derived StaticClass. Code that holds only a base
  // pointer or reference can therefore learn the exact entry class at run time and tell apart
  // subclasses that otherwise behave the same.
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntryEx::TzorExifUndefinedEntryEx;
  // Replaces the base text of the raw undefined bytes with the version reading. Version and
  // SetVersion work on the same four stored characters, so the three members see one value.
  std::string GetValue() const override;
  // The version text ("2.20"), empty when the value is no version.
  std::string Version() const;
  // Stores "2.21" (or "10.00") as the four characters 0221; raises on other texts.
  void SetVersion(const std::string& AVersion);
};

// Adds only a registration. Parsing, GetValue, Version and SetVersion all come from the EXIF
// version entry, so both tags accept and show versions in exactly the same way.
class TzorExifFlashPixVersionEntry : public TzorExifExifVersionEntry {
 public:
  using inherited = TzorExifExifVersionEntry;
  // Hides the parent's StaticClass, so this entry is reported as its own class even though its
  // behaviour is identical to the EXIF version entry.
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifExifVersionEntry::TzorExifExifVersionEntry;
};

// The coded base holds the value as a short and ties it to an enum through the
// kExifColorSpaceValues table. Here inherited names the short entry, not the coded template, so an
// inherited:: call bypasses the coded layer.
class TzorExifColorSpaceEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifColorSpaceValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifColorSpaceValues>::TzorExifCodedEntry;
  // Reads the stored code as a TzorExifColorSpace through the coded base's CodeMember template.
  TzorExifColorSpace ColorSpace() const { return CodeMember<TzorExifColorSpace>(); }
  // Hands the enum to the coded base, which stores it as the short value. ColorSpace then returns
  // this same value.
  void SetColorSpace(TzorExifColorSpace AValue) { SetCodeMember(AValue); }
};

// Component configuration: 01 02 03 00 gives YCbCr.
class TzorExifComponentConfigurationEntry : public TzorExifUndefinedEntryEx {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  // Registered separately from the generic undefined entry, so the component reading below is used
  // only for this tag.
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntryEx::TzorExifUndefinedEntryEx;
  // Replaces the base text of the raw bytes with their reading as a component order.
  std::string GetValue() const override;
};

// Keeps the plain unsigned rational behaviour unchanged; only the class object is new.
class TzorExifCompressedBitsPerPixelEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

// The character code that the 8-byte header of a user comment names. The uint8_t base fixes the
// storage at one byte, and the values run 0 to 4 in declaration order.
enum TzorExifUserCommentCharacterCode : uint8_t {
  // The first enumerator, so it has the value 0; a zero-initialised code reads as usccUnknown.
  usccUnknown,
  usccUndefined,
  usccASCII,
  usccJIS,
  usccUnicode
};

// A comment behind an 8-byte character-code header.
class TzorExifUserCommentEntry : public TzorExifUndefinedEntryEx {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  // The user comment entry gets its own class object, so the header-aware members below apply only
  // to it.
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntryEx::TzorExifUndefinedEntryEx;
  // Gives the text form of the comment. UserComment simply returns this override, so the two
  // always agree.
  std::string GetValue() const override;
  // Writes the comment into the HTML value cell by adding lines to AStrings, in place of the
  // undefined entry's own output.
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

  // Maps the header of the stored bytes to one of the five enumerators above.
  TzorExifUserCommentCharacterCode CharacterCode() const;
  // Rewrites the header, keeping the comment.
  void SetCharacterCode(TzorExifUserCommentCharacterCode ACode);
  // Forwards to the virtual GetValue. A subclass that overrides GetValue therefore changes what
  // UserComment returns as well.
  std::string UserComment() const { return GetValue(); }
  // Stores the header of the current character code (ASCII when there is none) and the text.
  void SetUserComment(const std::string& AText);

 private:
  // Private check for whether the stored bytes start with the 8-byte character-code header. Only
  // members of this class can call it.
  bool HasHeader() const;
};

// Shares all date-time handling with its base; only the registration differs.
class TzorExifDateTimeOriginalEntry : public TzorExifDTEntryEx {
 public:
  using inherited = TzorExifDTEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifDTEntryEx::TzorExifDTEntryEx;
};

// Like the original date-time entry, it keeps the date-time base unchanged and differs only in its
// class object.
class TzorExifDateTimeDigizedEntry : public TzorExifDTEntryEx {
 public:
  using inherited = TzorExifDTEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifDTEntryEx::TzorExifDTEntryEx;
};

// Exposure time is a plain unsigned rational entry with no behaviour of its own.
class TzorExifExposureTimeEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

// The F number is a plain unsigned rational entry.
class TzorExifFNumberEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

// A coded short that uses the kExifExposureProgramValues table. As with the other coded entries
// here, inherited skips the coded template and names the short entry.
class TzorExifExposureProgramEntry
    : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifExposureProgramValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifExposureProgramValues>::TzorExifCodedEntry;
  // Reads the stored short as a TzorExifExposureProgram through the coded base.
  TzorExifExposureProgram ExposureProgram() const { return CodeMember<TzorExifExposureProgram>(); }
  // Stores the enum through the coded base as the short value.
  void SetExposureProgram(TzorExifExposureProgram AValue) { SetCodeMember(AValue); }
};

// A plain short with no code table, so the value is not mapped to an enum here.
class TzorExifISOSpeedRatingEntry : public TzorExifShortEntryEx {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifShortEntryEx::TzorExifShortEntryEx;
};

// Opto-electric conversion factors: 16-bit cells, or a row of names and signed rationals.
class TzorExifOECFEntry : public TzorExifLinesEntry {
 public:
  using inherited = TzorExifLinesEntry;
  // The OECF entry has its own registration, so the ReadLines override below replaces the generic
  // line reading only for this tag.
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLinesEntry::TzorExifLinesEntry;
  // Overrides how the lines entry reads its grid from AStream. AColumns and ARows come from the
  // caller, ASwapBytes tells whether multi-byte values must be byte-swapped, and the class comment
  // names the two layouts it handles.
  void ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) override;
};

// Built on the signed rational entry, so a negative shutter speed value keeps its sign.
class TzorExifShutterSpeedValueEntry : public TzorExifSRationalEntryEx {
 public:
  using inherited = TzorExifSRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSRationalEntryEx::TzorExifSRationalEntryEx;
};

// Uses the APEX rational base, which it shares with the maximum aperture entry, so both are shown
// the same way.
class TzorExifApertureValueEntry : public TzorExifApexRationalEntryEx {
 public:
  using inherited = TzorExifApexRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifApexRationalEntryEx::TzorExifApexRationalEntryEx;
};

// Stays a plain rational entry; the FE53 subclass below inherits this behaviour.
class TzorExifBrightnessValueEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

// Registered apart from the brightness entry but derived from it, so it still passes a type check
// or cast for TzorExifBrightnessValueEntry.
class TzorExifBrightnessValueEntryFE53 : public TzorExifBrightnessValueEntry {
 public:
  using inherited = TzorExifBrightnessValueEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifBrightnessValueEntry::TzorExifBrightnessValueEntry;
};

// Built on the signed rational entry, so a negative exposure bias keeps its sign.
class TzorExifExposureBiasValueEntry : public TzorExifSRationalEntryEx {
 public:
  using inherited = TzorExifSRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSRationalEntryEx::TzorExifSRationalEntryEx;
};

// Shares the APEX rational base with the aperture entry.
class TzorExifMaxApertureValueEntry : public TzorExifApexRationalEntryEx {
 public:
  using inherited = TzorExifApexRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifApexRationalEntryEx::TzorExifApexRationalEntryEx;
};

// Subject distance is a plain unsigned rational entry.
class TzorExifSubjectDistanceEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

// A coded short that uses the kExifMeteringModeValues table.
class TzorExifMeteringModeEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifMeteringModeValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifMeteringModeValues>::TzorExifCodedEntry;
  // Reads the stored short as a TzorExifMeteringMode.
  TzorExifMeteringMode MeteringMode() const { return CodeMember<TzorExifMeteringMode>(); }
  void SetMeteringMode(TzorExifMeteringMode AValue) { SetCodeMember(AValue); }
};

// A coded short that uses the kExifLightSourceValues table. Both calibration illuminant entries
// further down derive from it.
class TzorExifLightSourceEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifLightSourceValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifLightSourceValues>::TzorExifCodedEntry;
  // Reads the stored short as a TzorExifLightSource. The calibration illuminant subclasses reuse
  // this getter.
  TzorExifLightSource LightSource() const { return CodeMember<TzorExifLightSource>(); }
  // Stores the light source code through the coded base; the calibration illuminant subclasses
  // reuse this setter too.
  void SetLightSource(TzorExifLightSource AValue) { SetCodeMember(AValue); }
};

// Flash: five parts from the bit fields, one per line of the value cell.
class TzorExifFlashEntry : public TzorExifShortEntryEx {
 public:
  using inherited = TzorExifShortEntryEx;
  // The flash entry is registered on its own, so its bit-field reading replaces the plain short
  // text only for this tag.
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifShortEntryEx::TzorExifShortEntryEx;
  // Replaces the plain number of the short entry with text decoded from the flash bit fields.
  std::string GetValue() const override;
  // Writes its own HTML value cell into AStrings instead of the short entry's single value.
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
};

// Focal length is a plain unsigned rational entry.
class TzorExifFocalLengthEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

// A plain short entry. Unlike the lines entries, it has no row reading of its own.
class TzorExifSubjectAreaEntry : public TzorExifShortEntryEx {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifShortEntryEx::TzorExifShortEntryEx;
};

// Flash energy is a plain unsigned rational entry; the 920B subclass below derives from it.
class TzorExifFlashEnergyEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

// Derives from the flash energy entry, so it shares that entry's rational handling and passes its
// type checks, while having a class object of its own.
class TzorExifFlashEnergyEntry920B : public TzorExifFlashEnergyEntry {
 public:
  using inherited = TzorExifFlashEnergyEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifFlashEnergyEntry::TzorExifFlashEnergyEntry;
};

// Spatial frequency response: a row of names, then signed rationals.
class TzorExifSpatialFrequencyResponseEntry : public TzorExifLinesEntry {
 public:
  using inherited = TzorExifLinesEntry;
  // Has its own registration, so its ReadLines override applies only to this tag.
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLinesEntry::TzorExifLinesEntry;
  // Overrides the base line reading with the layout in the class comment: a row of names, then
  // signed rationals. ASwapBytes controls the byte order of the numbers.
  void ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) override;
};

// Exposure index is a plain unsigned rational entry.
class TzorExifExposureIndexEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

// Despite its name, it derives straight from the rational entry and not from the exposure index
// entry. A type check for TzorExifExposureIndexEntry therefore does not match it.
class TzorExifExposureIndexEntry9215 : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

// A coded short that uses the kExifSensingMethodValues table; the 9217 subclass below inherits it.
class TzorExifSensingMethodEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifSensingMethodValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifSensingMethodValues>::TzorExifCodedEntry;
  // Reads the stored short as a TzorExifSensingMethod.
  TzorExifSensingMethod SensingMethod() const { return CodeMember<TzorExifSensingMethod>(); }
  void SetSensingMethod(TzorExifSensingMethod AValue) { SetCodeMember(AValue); }
};

// Derives from the sensing method entry, so it keeps SensingMethod, SetSensingMethod and the same
// code table under its own class object.
class TzorExifSensingMethod9217Entry : public TzorExifSensingMethodEntry {
 public:
  using inherited = TzorExifSensingMethodEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSensingMethodEntry::TzorExifSensingMethodEntry;
};

// Has its own registration, so the GetValue override below replaces the raw byte text only for
// this tag.
class TzorExifFileSourceEntry : public TzorExifUndefinedEntryEx {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifUndefinedEntryEx::TzorExifUndefinedEntryEx;
  // Replaces the base text of the raw undefined bytes with the file source reading.
  std::string GetValue() const override;
};

// The only coded entry in this header built on undefined bytes instead of a short. Its code is
// read through the kExifSceneTypeValues table.
class TzorExifSceneTypeEntry : public TzorExifCodedEntry<TzorExifUndefinedEntryEx, kExifSceneTypeValues> {
 public:
  using inherited = TzorExifUndefinedEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifUndefinedEntryEx, kExifSceneTypeValues>::TzorExifCodedEntry;
  // Reads the stored code as a TzorExifSceneType through the coded base.
  TzorExifSceneType SceneType() const { return CodeMember<TzorExifSceneType>(); }
  void SetSceneType(TzorExifSceneType AValue) { SetCodeMember(AValue); }
};

// The colour filter array: rows of colour cells.
class TzorExifCFAPatternEntry : public TzorExifLinesEntry {
 public:
  using inherited = TzorExifLinesEntry;
  // The CFA pattern entry overrides both dimension handling and line reading of the lines base.
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLinesEntry::TzorExifLinesEntry;
  // Dimensions stored as the characters "02" mean 2.
  void AdjustDimensions(uint16_t& AColumns, uint16_t& ARows) override;
  // Reads the colour cells from AStream as a grid. AdjustDimensions takes its counts by reference,
  // so it can change the column and row numbers before they are used here.
  void ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) override;
};

// A coded short that uses the kExifCustomRenderedValues table.
class TzorExifCustomRenderedEntry
    : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifCustomRenderedValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifCustomRenderedValues>::TzorExifCodedEntry;
  TzorExifCustomRendered CustomRendered() const { return CodeMember<TzorExifCustomRendered>(); }
  void SetCustomRendered(TzorExifCustomRendered AValue) { SetCodeMember(AValue); }
};

// A coded short that uses the kExifExposureModeValues table.
class TzorExifExposureModeEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifExposureModeValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifExposureModeValues>::TzorExifCodedEntry;
  TzorExifExposureMode ExposureMode() const { return CodeMember<TzorExifExposureMode>(); }
  void SetExposureMode(TzorExifExposureMode AValue) { SetCodeMember(AValue); }
};

// A coded short that uses the kExifWhiteBalanceValues table; the FE4E subclass below inherits it.
class TzorExifWhiteBalanceEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifWhiteBalanceValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifWhiteBalanceValues>::TzorExifCodedEntry;
  TzorExifWhiteBalance WhiteBalance() const { return CodeMember<TzorExifWhiteBalance>(); }
  void SetWhiteBalance(TzorExifWhiteBalance AValue) { SetCodeMember(AValue); }
};

// Derives from the white balance entry, so it keeps the same code table and accessors but reports
// its own class.
class TzorExifWhiteBalanceFE4EEntry : public TzorExifWhiteBalanceEntry {
 public:
  using inherited = TzorExifWhiteBalanceEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifWhiteBalanceEntry::TzorExifWhiteBalanceEntry;
};

// Digital zoom ratio is a plain unsigned rational entry.
class TzorExifDigitalZoomRatioEntry : public TzorExifRationalEntryEx {
 public:
  using inherited = TzorExifRationalEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifRationalEntryEx::TzorExifRationalEntryEx;
};

// A plain short with no code table, so the number is not mapped to an enum.
class TzorExifFocalLengthIn35mmFilmEntry : public TzorExifShortEntryEx {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifShortEntryEx::TzorExifShortEntryEx;
};

// A coded short that uses the kExifSceneCaptureTypeValues table.
class TzorExifSceneCaptureTypeEntry
    : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifSceneCaptureTypeValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifSceneCaptureTypeValues>::TzorExifCodedEntry;
  TzorExifSceneCaptureType SceneCaptureType() const { return CodeMember<TzorExifSceneCaptureType>(); }
  void SetSceneCaptureType(TzorExifSceneCaptureType AValue) { SetCodeMember(AValue); }
};

// A coded short that uses the kExifGainControlValues table.
class TzorExifGainControlEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifGainControlValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifGainControlValues>::TzorExifCodedEntry;
  TzorExifGainControl GainControl() const { return CodeMember<TzorExifGainControl>(); }
  void SetGainControl(TzorExifGainControl AValue) { SetCodeMember(AValue); }
};

// A coded short that uses the kExifContrastValues table; the FE54 subclass below inherits it.
class TzorExifContrastEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifContrastValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifContrastValues>::TzorExifCodedEntry;
  TzorExifContrast Contrast() const { return CodeMember<TzorExifContrast>(); }
  void SetContrast(TzorExifContrast AValue) { SetCodeMember(AValue); }
};

// Shares the contrast table and accessors with its base and differs only in its class object.
class TzorExifContrastFE54Entry : public TzorExifContrastEntry {
 public:
  using inherited = TzorExifContrastEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifContrastEntry::TzorExifContrastEntry;
};

// A coded short that uses the kExifSaturationValues table; the FE55 subclass below inherits it.
class TzorExifSaturationEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifSaturationValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifSaturationValues>::TzorExifCodedEntry;
  TzorExifSaturation Saturation() const { return CodeMember<TzorExifSaturation>(); }
  void SetSaturation(TzorExifSaturation AValue) { SetCodeMember(AValue); }
};

// Shares the saturation table and accessors with its base and differs only in its class object.
class TzorExifSaturationFE55Entry : public TzorExifSaturationEntry {
 public:
  using inherited = TzorExifSaturationEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSaturationEntry::TzorExifSaturationEntry;
};

// A coded short that uses the kExifSharpnessValues table; the FE56 subclass below inherits it.
class TzorExifSharpnessEntry : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifSharpnessValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifSharpnessValues>::TzorExifCodedEntry;
  TzorExifSharpness Sharpness() const { return CodeMember<TzorExifSharpness>(); }
  void SetSharpness(TzorExifSharpness AValue) { SetCodeMember(AValue); }
};

// Shares the sharpness table and accessors with its base and differs only in its class object.
class TzorExifSharpnessFE56Entry : public TzorExifSharpnessEntry {
 public:
  using inherited = TzorExifSharpnessEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifSharpnessEntry::TzorExifSharpnessEntry;
};

// Device settings: rows of texts; empty texts are left out.
class TzorExifDeviceSettingDescriptionEntry : public TzorExifLinesEntry {
 public:
  using inherited = TzorExifLinesEntry;
  // Has its own registration, so the text-row reading below is used only for this tag.
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLinesEntry::TzorExifLinesEntry;
  // Reads the rows of texts from AStream and, as the class comment says, drops the empty ones. The
  // resulting line count can therefore be smaller than ARows.
  void ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) override;
};

// A coded short that uses the kExifSubjectDistanceRangeValues table.
class TzorExifSubjectDistanceRangeEntry
    : public TzorExifCodedEntry<TzorExifShortEntryEx, kExifSubjectDistanceRangeValues> {
 public:
  using inherited = TzorExifShortEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifShortEntryEx, kExifSubjectDistanceRangeValues>::TzorExifCodedEntry;
  // Reads the stored short as a TzorExifSubjectDistanceRange through the coded base.
  TzorExifSubjectDistanceRange SubjectDistanceRange() const {
    return CodeMember<TzorExifSubjectDistanceRange>();
  }
  void SetSubjectDistanceRange(TzorExifSubjectDistanceRange AValue) { SetCodeMember(AValue); }
};

// Uses the ASCII entry unchanged; only the registration is its own.
class TzorExifImageUniqueIDEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

// Derives from the light source entry, so it reads and writes through LightSource and
// SetLightSource with the same code table.
class TzorExifCalibrationIlluminant1Entry : public TzorExifLightSourceEntry {
 public:
  using inherited = TzorExifLightSourceEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLightSourceEntry::TzorExifLightSourceEntry;
};

// Identical to the first calibration illuminant except for its class object.
class TzorExifCalibrationIlluminant2Entry : public TzorExifLightSourceEntry {
 public:
  using inherited = TzorExifLightSourceEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifLightSourceEntry::TzorExifLightSourceEntry;
};

// Inherits all version parsing and formatting from the EXIF version entry, like the FlashPix
// version entry.
class TzorExifInteroperabilityVersion : public TzorExifExifVersionEntry {
 public:
  using inherited = TzorExifExifVersionEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifExifVersionEntry::TzorExifExifVersionEntry;
};

// An offset entry. Its class object is of the offset class type rather than the plain entry class
// type.
class TzorExifInteroperabilityIFDPointerOffsetEntry : public TzorExifOffsetEntryEx {
 public:
  using inherited = TzorExifOffsetEntryEx;
  // Returns a TzorExifOffsetEntryClass, not a TzorExifEntryClass. ClassRef still returns it as a
  // TzorMetaObjectClass reference, so that type must convert to TzorMetaObjectClass.
  static const TzorExifOffsetEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifOffsetEntryEx::TzorExifOffsetEntryEx;
};

}  // namespace zor
