// The EXIF/TIFF tag vocabulary: names of the tags of the main and GPS directories, the texts of
// coded values, and the texts composed from bit fields and byte lists. Everything here is data
// searched by small functions; nothing reads a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "exif/zorExifData.h"
#include "meta/zorCodeTable.h"

namespace zor {

using TzorExifTagName = TzorCodeName<TzorExifTag>;
using TzorExifValueName = TzorCodeName<int64_t>;

// The texts of one coded tag (or group of tags with the same codes), sorted by code.
class TzorExifValueTable {
 public:
  template <size_t N>
  constexpr TzorExifValueTable(const TzorExifValueName (&AItems)[N], bool ALocaleDecimal = false)
      : FItems(AItems), FLocaleDecimal(ALocaleDecimal) {
    static_assert(N > 0 && N <= 255, "rows are counted in one byte, 0 standing for none");
    // The tables are constant expressions: an unsorted one does not compile.
    if (!IsAscendingByCode(AItems)) throw "a value table must ascend by code";
  }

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

// The value of a coded tag as the row of its value table, counting from 1 in code order; 0 stands
// for a code the table does not hold. Each coded tag's value has a type of this kind.
using TzorExifValueRow = uint8_t;
using TzorExifSubfileTypeNew = TzorExifValueRow;             // Subfile type (new) (0x00FE)
using TzorExifSubfileTypeOld = TzorExifValueRow;             // Subfile type (old) (0x00FF)
using TzorExifCompression = TzorExifValueRow;                // Compression (0x0103)
using TzorExifPhotometricInterpretation = TzorExifValueRow;  // Photometric interpretation (0x0106)
using TzorExifThresholding = TzorExifValueRow;               // Thresholding (0x0107)
using TzorExifFillOrder = TzorExifValueRow;                  // Fill order (0x010A)
using TzorExifOrientation = TzorExifValueRow;                // Orientation (0x0112)
using TzorExifPlanarConfiguration = TzorExifValueRow;        // Planar configuration (0x011C)
using TzorExifGrayResponseUnit = TzorExifValueRow;           // Gray response unit (0x0122)
using TzorExifResolutionUnit = TzorExifValueRow;             // Resolution unit (0x0128, 0xA210, 0x9210)
using TzorExifPredictor = TzorExifValueRow;                  // Predictor (0x013D)
using TzorExifCleanFaxData = TzorExifValueRow;               // Clean fax data (0x0147)
using TzorExifInkSet = TzorExifValueRow;                     // Ink set (0x014C)
using TzorExifIndexed = TzorExifValueRow;                    // Indexed (0x015A)
using TzorExifOPIProxy = TzorExifValueRow;                   // OPI proxy (0x015F)
using TzorExifProfileType = TzorExifValueRow;                // Profile type (0x0191)
using TzorExifFaxProfile = TzorExifValueRow;                 // Fax profile (0x0192)
using TzorExifJpegProc = TzorExifValueRow;                   // JPEG process (0x0200)
using TzorExifYCbCrPositioning = TzorExifValueRow;           // YCbCr positioning (0x0213)
using TzorExifExposureProgram = TzorExifValueRow;            // Exposure program (0x8822)
using TzorExifMeteringMode = TzorExifValueRow;               // Metering mode (0x9207)
using TzorExifLightSource = TzorExifValueRow;                // Light source (0x9208, 0xC65A, 0xC65B)
using TzorExifSensingMethod = TzorExifValueRow;              // Sensing method (0xA217, 0x9217)
using TzorExifColorSpace = TzorExifValueRow;                 // Color space (0xA001)
using TzorExifSceneType = TzorExifValueRow;                  // Scene type (0xA301)
using TzorExifCustomRendered = TzorExifValueRow;             // Custom rendered (0xA401)
using TzorExifExposureMode = TzorExifValueRow;               // Exposure mode (0xA402)
using TzorExifWhiteBalance = TzorExifValueRow;               // White balance (0xA403, 0xFE4E)
using TzorExifSceneCaptureType = TzorExifValueRow;           // Scene capture type (0xA406)
using TzorExifGainControl = TzorExifValueRow;                // Gain control (0xA407)
using TzorExifContrast = TzorExifValueRow;                   // Contrast (0xA408, 0xFE54)
using TzorExifSaturation = TzorExifValueRow;                 // Saturation (0xA409, 0xFE55)
using TzorExifSharpness = TzorExifValueRow;                  // Sharpness (0xA40A, 0xFE56)
using TzorExifSubjectDistanceRange = TzorExifValueRow;       // Subject distance range (0xA40C)
using TzorExifPixelFormat = TzorExifValueRow;                // Pixel format (0xBC01)
using TzorExifUncompressed = TzorExifValueRow;               // Uncompressed (0xBC03)
using TzorExifDataDiscard = TzorExifValueRow;                // Data discard (0xBCC4, 0xBCC5)
using TzorExifCFALayout = TzorExifValueRow;                  // CFA layout (0xC617)
using TzorExifMakerNoteSafety = TzorExifValueRow;            // Maker note safety (0xC635)
using TzorExifProfileEmbedPolicy = TzorExifValueRow;         // Profile embed policy (0xC6FD)
using TzorExifPreviewColorSpace = TzorExifValueRow;          // Preview color space (0xC71A)

}  // namespace zor
