// The EXIF/TIFF tag vocabulary: names of the tags of the main and GPS directories, the texts of
// coded values, and the texts composed from bit fields and byte lists. Everything here is data
// searched by small functions; nothing reads a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "exif/zorExifData.h"

namespace zor {

struct TzorExifTagName {
  TzorExifTag Tag;
  const char* Name;
};

struct TzorExifValueName {
  int64_t Code;
  const char* Text;
};

// The texts of one coded tag (or group of tags with the same codes), sorted by code.
class TzorExifValueTable {
 public:
  constexpr TzorExifValueTable(std::span<const TzorExifValueName> AItems, bool ALocaleDecimal = false)
      : FItems(AItems), FLocaleDecimal(ALocaleDecimal) {}

  // The text of the code, or the empty text for a code the table does not hold.
  std::string Describe(int64_t ACode) const;
  // Rows count from 1 in code order; 0 is no row.
  int RowOf(int64_t ACode) const;
  int64_t CodeOfRow(int ARow) const { return FItems[static_cast<size_t>(ARow - 1)].Code; }
  int RowCount() const { return static_cast<int>(FItems.size()); }

 private:
  std::span<const TzorExifValueName> FItems;
  // Texts that are decimal numbers show the locale's decimal separator.
  bool FLocaleDecimal;
};

// Name tables are sorted by tag, which their definitions check at compile time with this.
template <size_t N>
constexpr bool IsSortedByTag(const TzorExifTagName (&AItems)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (AItems[i - 1].Tag >= AItems[i].Tag) return false;
  return true;
}

// The name of ATag in a sorted table, or the empty text.
std::string FindExifTagName(std::span<const TzorExifTagName> ANames, TzorExifTag ATag);
// The name of a tag of the main directories, or the empty text.
std::string GetExifTagName(TzorExifTag ATag);
// The name of a tag of a GPS directory, or the empty text.
std::string GetExifGPSTagName(TzorExifTag ATag);
// The name an entry shows: the looked-up name, else "Tag " and four hexadecimal digits.
std::string ExifNameOrDefault(std::string AName, TzorExifTag ATag);
// "Tag " and the tag's four hexadecimal digits: the name of a tag no table knows.
std::string DefaultExifTagName(TzorExifTag ATag);
// Whether AName is DefaultExifTagName(ATag), without building it.
bool IsDefaultExifTagName(std::string_view AName, TzorExifTag ATag);

// Flash (0x9209): five parts from the bit fields of the low byte, joined with ", ".
std::string GetExifFlashText(int64_t AValue);
// Component configuration (0x9101): Y, Cb, Cr, R, G, B per byte, concatenated.
std::string GetExifComponentConfigurationText(const uint8_t* ABytes, size_t ACount);
// File source (0xA300) by the value's length: one byte, or 16- and 32-bit numbers (machine order).
std::string GetExifFileSourceText(const uint8_t* ABytes, size_t ACount);
// EXIF, FlashPix and interoperability versions: four digit characters, 0220 giving 2.20.
std::string GetExifVersionText(const uint8_t* ABytes, size_t ACount);
// GPS version: four numbers below 10, 2 2 0 0 giving 2.2.
std::string GetExifGPSVersionText(const uint8_t* ABytes, size_t ACount);

extern const TzorExifValueTable kExifSubfileTypeNewValues;             // 0x00FE
extern const TzorExifValueTable kExifSubfileTypeOldValues;             // 0x00FF
extern const TzorExifValueTable kExifCompressionValues;                // 0x0103
extern const TzorExifValueTable kExifPhotometricInterpretationValues;  // 0x0106
extern const TzorExifValueTable kExifThresholdingValues;               // 0x0107
extern const TzorExifValueTable kExifFillOrderValues;                  // 0x010A
extern const TzorExifValueTable kExifOrientationValues;                // 0x0112
extern const TzorExifValueTable kExifPlanarConfigurationValues;        // 0x011C
extern const TzorExifValueTable kExifGrayResponseUnitValues;           // 0x0122
extern const TzorExifValueTable kExifResolutionUnitValues;             // 0x0128, 0xA210, 0x9210
extern const TzorExifValueTable kExifPredictorValues;                  // 0x013D
extern const TzorExifValueTable kExifCleanFaxDataValues;               // 0x0147
extern const TzorExifValueTable kExifInkSetValues;                     // 0x014C
extern const TzorExifValueTable kExifSampleFormatValues;               // 0x0153
extern const TzorExifValueTable kExifIndexedValues;                    // 0x015A
extern const TzorExifValueTable kExifOPIProxyValues;                   // 0x015F
extern const TzorExifValueTable kExifProfileTypeValues;                // 0x0191
extern const TzorExifValueTable kExifFaxProfileValues;                 // 0x0192
extern const TzorExifValueTable kExifJpegProcValues;                   // 0x0200
extern const TzorExifValueTable kExifYCbCrPositioningValues;           // 0x0213
extern const TzorExifValueTable kExifExposureProgramValues;            // 0x8822
extern const TzorExifValueTable kExifMeteringModeValues;               // 0x9207
extern const TzorExifValueTable kExifLightSourceValues;                // 0x9208, 0xC65A, 0xC65B
extern const TzorExifValueTable kExifSensingMethodValues;              // 0xA217, 0x9217
extern const TzorExifValueTable kExifColorSpaceValues;                 // 0xA001
extern const TzorExifValueTable kExifSceneTypeValues;                  // 0xA301
extern const TzorExifValueTable kExifCustomRenderedValues;             // 0xA401
extern const TzorExifValueTable kExifExposureModeValues;               // 0xA402
extern const TzorExifValueTable kExifWhiteBalanceValues;               // 0xA403, 0xFE4E
extern const TzorExifValueTable kExifSceneCaptureTypeValues;           // 0xA406
extern const TzorExifValueTable kExifGainControlValues;                // 0xA407
extern const TzorExifValueTable kExifContrastValues;                   // 0xA408, 0xFE54
extern const TzorExifValueTable kExifSaturationValues;                 // 0xA409, 0xFE55
extern const TzorExifValueTable kExifSharpnessValues;                  // 0xA40A, 0xFE56
extern const TzorExifValueTable kExifSubjectDistanceRangeValues;       // 0xA40C
extern const TzorExifValueTable kExifPixelFormatValues;                // 0xBC01
extern const TzorExifValueTable kExifTransformationValues;             // 0xBC02
extern const TzorExifValueTable kExifUncompressedValues;               // 0xBC03
extern const TzorExifValueTable kExifDataDiscardValues;                // 0xBCC4, 0xBCC5
extern const TzorExifValueTable kExifCFALayoutValues;                  // 0xC617
extern const TzorExifValueTable kExifMakerNoteSafetyValues;            // 0xC635
extern const TzorExifValueTable kExifProfileEmbedPolicyValues;         // 0xC6FD
extern const TzorExifValueTable kExifPreviewColorSpaceValues;          // 0xC71A

// Subfile type (new) (0x00FE): the first member stands for a code the table does not hold.
enum TzorExifSubfileTypeNew : uint8_t {
  stnUnknown,
  stnFullResolutionImage,                                // 0
  stnReducedResolutionImage,                             // 1
  stnSinglePageOfMultiPageImage,                         // 2
  stnSinglePageOfMultiPageReducedResolutionImage,        // 3
  stnTransparencyMask,                                   // 4
  stnTransparencyMaskOfReducedResolutionImage,           // 5
  stnTransparencyMaskOfMultiPageImage,                   // 6
  stnTransparencyMaskOfReducedResolutionMultiPageImage,  // 7
};

// Subfile type (old) (0x00FF): the first member stands for a code the table does not hold.
enum TzorExifSubfileTypeOld : uint8_t {
  stoUnknown,
  stoFullResolutionImage,         // 1
  stoReducedResolutionImage,      // 2
  stoSinglePageOfMultiPageImage,  // 3
};

// Compression (0x0103): the first member stands for a code the table does not hold.
enum TzorExifCompression : uint8_t {
  cmpUnknown,
  cmpUncompressed,                                          // 1
  cmpCCITT1D,                                               // 2
  cmpT4Group3Fax,                                           // 3
  cmpT6Group4Fax,                                           // 4
  cmpLZW,                                                   // 5
  cmpJPEGOldStyle,                                          // 6
  cmpJPEG,                                                  // 7
  cmpAdobeDeflate,                                          // 8
  cmpJBIGBW,                                                // 9
  cmpJBIGColor,                                             // 10
  cmpJPEG99,                                                // 99
  cmpKodak262,                                              // 262
  cmpNext,                                                  // 32766
  cmpSonyARWCompressed,                                     // 32767
  cmpEpsonERFCompressed,                                    // 32769
  cmpCCIRLEW,                                               // 32771
  cmpPackBits,                                              // 32773
  cmpThunderscan,                                           // 32809
  cmpKodakKDCCompressed,                                    // 32867
  cmpIT8CTPAD,                                              // 32895
  cmpIT8LW,                                                 // 32896
  cmpIT8MP,                                                 // 32897
  cmpIT8BL,                                                 // 32898
  cmpPixarFilm,                                             // 32908
  cmpPixarLog,                                              // 32909
  cmpDeflate,                                               // 32946
  cmpDCS,                                                   // 32947
  cmpJBIG,                                                  // 34661
  cmpSGILog,                                                // 34676
  cmpSGILog24,                                              // 34677
  cmpJPEG2000,                                              // 34712
  cmpNikonNEFCompressed,                                    // 34713
  cmpMicrosoftDocumentImagingMDIBinaryLevelCodec,           // 34718
  cmpMicrosoftDocumentImagingMDIProgressiveTransformCodec,  // 34719
  cmpMicrosoftDocumentImagingMDIVector,                     // 34720
  cmpKodakDCRCompressed,                                    // 65000
  cmpPentaxPEFCompressed,                                   // 65535
};

// Photometric interpretation (0x0106): the first member stands for a code the table does not hold.
enum TzorExifPhotometricInterpretation : uint8_t {
  piUnknown,
  piWhiteIsZero,       // 0
  piBlackIsZero,       // 1
  piRGB,               // 2
  piRGBPalette,        // 3
  piTransparencyMask,  // 4
  piCMYK,              // 5
  piYCbCr,             // 6
  piCIELab,            // 8
  piICCLab,            // 9
  piITULab,            // 10
  piColorFilterArray,  // 32803
  piPixarLogL,         // 32844
  piPixarLogLuv,       // 32845
  piLinearRaw,         // 34892
};

// Thresholding (0x0107): the first member stands for a code the table does not hold.
enum TzorExifThresholding : uint8_t {
  thrUnknown,
  thrNoDitheringOrHalftoning,  // 1
  thrOrderedDitherOrHalftone,  // 2
  thrRandomizedDither,         // 3
};

// Fill order (0x010A): the first member stands for a code the table does not hold.
enum TzorExifFillOrder : uint8_t {
  foUnknown,
  foNormal,    // 1
  foReversed,  // 2
};

// Orientation (0x0112): the first member stands for a code the table does not hold.
enum TzorExifOrientation : uint8_t {
  orUnknown,
  orHorizontal,                      // 1
  orMirrorHorizontal,                // 2
  orRotate180,                       // 3
  orMirrorVertical,                  // 4
  orMirrorHorizontalAndRotate270CW,  // 5
  orRotate90CW,                      // 6
  orMirrorHorizontalAndRotate90CW,   // 7
  orRotate270CW,                     // 8
};

// Planar configuration (0x011C): the first member stands for a code the table does not hold.
enum TzorExifPlanarConfiguration : uint8_t {
  pcUnknown,
  pcChunky,  // 1
  pcPlanar,  // 2
};

// Gray response unit (0x0122): the first member stands for a code the table does not hold.
enum TzorExifGrayResponseUnit : uint8_t {
  gruUnknown,
  gru0_1,       // 1
  gru0_001,     // 2
  gru0_0001,    // 3
  gru0_00001,   // 4
  gru0_000001,  // 5
};

// Resolution unit (0x0128, 0xA210, 0x9210): the first member stands for a code the table does not hold.
enum TzorExifResolutionUnit : uint8_t {
  ruUnknown,
  ruNone,         // 1
  ruInch,         // 2
  ruCentimetrer,  // 3
  ruMillimeter,   // 4
  ruUm,           // 5
};

// Predictor (0x013D): the first member stands for a code the table does not hold.
enum TzorExifPredictor : uint8_t {
  prdUnknown,
  prdNone,                                 // 1
  prdHorizontalDifferencing,               // 2
  prdFloatingPointHorizontalDifferencing,  // 3
};

// Clean fax data (0x0147): the first member stands for a code the table does not hold.
enum TzorExifCleanFaxData : uint8_t {
  cfdUnknown,
  cfdClean,        // 0
  cfdRegenerated,  // 1
  cfdUnclean,      // 2
};

// Ink set (0x014C): the first member stands for a code the table does not hold.
enum TzorExifInkSet : uint8_t {
  inkUnknown,
  inkCMYK,     // 1
  inkNotCMYK,  // 2
};

// Indexed (0x015A): the first member stands for a code the table does not hold.
enum TzorExifIndexed : uint8_t {
  idxUnknown,
  idxNotIndexed,  // 0
  idxIndexed,     // 1
};

// OPI proxy (0x015F): the first member stands for a code the table does not hold.
enum TzorExifOPIProxy : uint8_t {
  opiUnknown,
  opiHigherResolutionImageDoesNotExist,  // 0
  opiHigherResolutionImageExists,        // 1
};

// Profile type (0x0191): the first member stands for a code the table does not hold.
enum TzorExifProfileType : uint8_t {
  ptUnknown,
  ptUnspecified,  // 0
  ptGroup3FAX,    // 1
};

// Fax profile (0x0192): the first member stands for a code the table does not hold.
enum TzorExifFaxProfile : uint8_t {
  fxpUnknown,
  fxpUnknown0,                    // 0
  fxpMinimalBWLosslessS,          // 1
  fxpExtendedBWLosslessF,         // 2
  fxpLosslessJBIGBWJ,             // 3
  fxpLossyColorAndGrayscaleC,     // 4
  fxpLosslessColorAndGrayscaleL,  // 5
  fxpMixedRasterContentM,         // 6
};

// JPEG process (0x0200): the first member stands for a code the table does not hold.
enum TzorExifJpegProc : uint8_t {
  jpUnknown,
  jpBaseline,  // 1
  jpLossless,  // 14
};

// YCbCr positioning (0x0213): the first member stands for a code the table does not hold.
enum TzorExifYCbCrPositioning : uint8_t {
  ycpUnknown,
  ycpCentered,  // 1
  ycpCoSited,   // 2
};

// Exposure program (0x8822): the first member stands for a code the table does not hold.
enum TzorExifExposureProgram : uint8_t {
  epUnknown,
  epNotDefined,        // 0
  epManual,            // 1
  epNormalProgram,     // 2
  epAperturePriority,  // 3
  epShutterPriority,   // 4
  epCreativeProgram,   // 5
  epActionProgram,     // 6
  epPortraitMode,      // 7
  epLandscapeMode,     // 8
};

// Metering mode (0x9207): the first member stands for a code the table does not hold.
enum TzorExifMeteringMode : uint8_t {
  mmUnknown,
  mmUnknown0,               // 0
  mmAverage,                // 1
  mmCenterWeightedAverage,  // 2
  mmSpot,                   // 3
  mmMultiSpot,              // 4
  mmMultiSegment,           // 5
  mmPartial,                // 6
  mmOther,                  // 255
};

// Light source (0x9208, 0xC65A, 0xC65B): the first member stands for a code the table does not hold.
enum TzorExifLightSource : uint8_t {
  lsUnknown,
  lsUnknown0,              // 0
  lsDaylight,              // 1
  lsFluorescent,           // 2
  lsTungsten,              // 3
  lsFlash,                 // 4
  lsFineWeather,           // 9
  lsCloudy,                // 10
  lsShade,                 // 11
  lsDaylightFluorescent,   // 12
  lsDayWhiteFluorescent,   // 13
  lsCoolWhiteFluorescent,  // 14
  lsWhiteFluorescent,      // 15
  lsStandardLightA,        // 17
  lsStandardLightB,        // 18
  lsStandardLightC,        // 19
  lsD55,                   // 20
  lsD65,                   // 21
  lsD75,                   // 22
  lsD50,                   // 23
  lsISOStudioTungsten,     // 24
  lsOther,                 // 255
};

// Sensing method (0xA217, 0x9217): the first member stands for a code the table does not hold.
enum TzorExifSensingMethod : uint8_t {
  smUnknown,
  smMonochromeArea,         // 1
  smOneChipColorArea,       // 2
  smTwoChipColorArea,       // 3
  smThreeChipColorArea,     // 4
  smColorSequentialArea,    // 5
  smMonochromeLinear,       // 6
  smTrilinear,              // 7
  smColorSequentialLinear,  // 8
};

// Color space (0xA001): the first member stands for a code the table does not hold.
enum TzorExifColorSpace : uint8_t {
  csUnknown,
  csSRGB,          // 1
  csAdobeRGB,      // 2
  csUncalibrated,  // 65535
};

// Scene type (0xA301): the first member stands for a code the table does not hold.
enum TzorExifSceneType : uint8_t {
  stUnknown,
  stDirectlyPhotographed,  // 1
};

// Custom rendered (0xA401): the first member stands for a code the table does not hold.
enum TzorExifCustomRendered : uint8_t {
  crUnknown,
  crNormal,  // 0
  crCustom,  // 1
};

// Exposure mode (0xA402): the first member stands for a code the table does not hold.
enum TzorExifExposureMode : uint8_t {
  emUnknown,
  emAuto,         // 0
  emManual,       // 1
  emAutoBracket,  // 2
};

// White balance (0xA403, 0xFE4E): the first member stands for a code the table does not hold.
enum TzorExifWhiteBalance : uint8_t {
  wbUnknown,
  wbAuto,    // 0
  wbManual,  // 1
};

// Scene capture type (0xA406): the first member stands for a code the table does not hold.
enum TzorExifSceneCaptureType : uint8_t {
  sctUnknown,
  sctStandard,   // 0
  sctLandscape,  // 1
  sctPortrait,   // 2
  sctNight,      // 3
};

// Gain control (0xA407): the first member stands for a code the table does not hold.
enum TzorExifGainControl : uint8_t {
  gcUnknown,
  gcNone,          // 0
  gcLowGainUp,     // 1
  gcHighGainUp,    // 2
  gcLowGainDown,   // 3
  gcHighGainDown,  // 4
};

// Contrast (0xA408, 0xFE54): the first member stands for a code the table does not hold.
enum TzorExifContrast : uint8_t {
  conUnknown,
  conNormal,  // 0
  conLow,     // 1
  conHigh,    // 2
};

// Saturation (0xA409, 0xFE55): the first member stands for a code the table does not hold.
enum TzorExifSaturation : uint8_t {
  satUnknown,
  satNormal,  // 0
  satLow,     // 1
  satHigh,    // 2
};

// Sharpness (0xA40A, 0xFE56): the first member stands for a code the table does not hold.
enum TzorExifSharpness : uint8_t {
  shpUnknown,
  shpNormal,  // 0
  shpSoft,    // 1
  shpHard,    // 2
};

// Subject distance range (0xA40C): the first member stands for a code the table does not hold.
enum TzorExifSubjectDistanceRange : uint8_t {
  sdrUnknown,
  sdrUnknown0,     // 0
  sdrMacro,        // 1
  sdrCloseView,    // 2
  sdrDistantView,  // 3
};

// Pixel format (0xBC01): the first member stands for a code the table does not hold.
enum TzorExifPixelFormat : uint8_t {
  pfUnknown,
  pfBlackWhite,            // 5
  pf8BitGray,              // 8
  pf16BitBGR555,           // 9
  pf16BitBGR565,           // 10
  pf16BitGray,             // 11
  pf24BitBGR,              // 12
  pf24BitRGB,              // 13
  pf32BitBGR,              // 14
  pf32BitBGRA,             // 15
  pf32BitPBGRA,            // 16
  pf32BitGrayFloat,        // 17
  pf48BitRGBFixedPoint,    // 18
  pf32BitBGR101010,        // 19
  pf48BitRGB,              // 21
  pf64BitRGBA,             // 22
  pf64BitPRGBA,            // 23
  pf96BitRGBFixedPoint,    // 24
  pf128BitRGBAFloat,       // 25
  pf128BitPRGBAFloat,      // 26
  pf128BitRGBFloat,        // 27
  pf32BitCMYK,             // 28
  pf64BitRGBAFixedPoint,   // 29
  pf128BitRGBAFixedPoint,  // 30
  pf64BitCMYK,             // 31
  pf24Bit3Channels,        // 32
  pf32Bit4Channels,        // 33
  pf40Bit5Channels,        // 34
  pf48Bit6Channels,        // 35
  pf56Bit7Channels,        // 36
  pf64Bit8Channels,        // 37
  pf48Bit3Channels,        // 38
  pf64Bit4Channels,        // 39
  pf80Bit5Channels,        // 40
  pf96Bit6Channels,        // 41
  pf112Bit7Channels,       // 42
  pf128Bit8Channels,       // 43
  pf40BitCMYKAlpha,        // 44
  pf80BitCMYKAlpha,        // 45
  pf32Bit3ChannelsAlpha,   // 46
  pf40Bit4ChannelsAlpha,   // 47
  pf48Bit5ChannelsAlpha,   // 48
  pf56Bit6ChannelsAlpha,   // 49
  pf64Bit7ChannelsAlpha,   // 50
  pf72Bit8ChannelsAlpha,   // 51
  pf64Bit3ChannelsAlpha,   // 52
  pf80Bit4ChannelsAlpha,   // 53
  pf96Bit5ChannelsAlpha,   // 54
  pf112Bit6ChannelsAlpha,  // 55
  pf128Bit7ChannelsAlpha,  // 56
  pf144Bit8ChannelsAlpha,  // 57
  pf64BitRGBAHalf,         // 58
  pf48BitRGBHalf,          // 59
  pf32BitRGBE,             // 61
  pf16BitGrayHalf,         // 62
  pf32BitGrayFixedPoint,   // 63
};

// Uncompressed (0xBC03): the first member stands for a code the table does not hold.
enum TzorExifUncompressed : uint8_t {
  uncUnknown,
  uncNo,   // 0
  uncYes,  // 1
};

// Data discard (0xBCC4, 0xBCC5): the first member stands for a code the table does not hold.
enum TzorExifDataDiscard : uint8_t {
  ddUnknown,
  ddFullResolution,                            // 0
  ddFlexbitsDiscarded,                         // 1
  ddHighPassFrequencyDataDiscarded,            // 2
  ddHighpassAndLowPassFrequencyDataDiscarded,  // 3
};

// CFA layout (0xC617): the first member stands for a code the table does not hold.
enum TzorExifCFALayout : uint8_t {
  cfaUnknown,
  cfaRectangular,                                                  // 1
  cfaEvenColumnsOffsetDown1_2Row,                                  // 2
  cfaEvenColumnsOffsetUp1_2Row,                                    // 3
  cfaEvenRowsOffsetRight1_2Column,                                 // 4
  cfaEvenRowsOffsetLeft1_2Column,                                  // 5
  cfaEvenRowsOffsetUpBy1_2RowEvenColumnsOffsetLeftBy1_2Column,     // 6
  cfaEvenRowsOffsetUpBy1_2RowEvenColumnsOffsetRightBy1_2Column,    // 7
  cfaEvenRowsOffsetDownBy1_2RowEvenColumnsOffsetLeftBy1_2Column,   // 8
  cfaEvenRowsOffsetDownBy1_2RowEvenColumnsOffsetRightBy1_2Column,  // 9
};

// Maker note safety (0xC635): the first member stands for a code the table does not hold.
enum TzorExifMakerNoteSafety : uint8_t {
  mnsUnknown,
  mnsUnsafe,  // 0
  mnsSafe,    // 1
};

// Profile embed policy (0xC6FD): the first member stands for a code the table does not hold.
enum TzorExifProfileEmbedPolicy : uint8_t {
  pepUnknown,
  pepAllowCopying,    // 0
  pepEmbedIfUsed,     // 1
  pepNeverEmbed,      // 2
  pepNoRestrictions,  // 3
};

// Preview color space (0xC71A): the first member stands for a code the table does not hold.
enum TzorExifPreviewColorSpace : uint8_t {
  pcsUnknown,
  pcsUnknown0,      // 0
  pcsGrayGamma2_2,  // 1
  pcsSRGB,          // 2
  pcsAdobeRGB,      // 3
  pcsProPhotoRGB,   // 4
};

}  // namespace zor
