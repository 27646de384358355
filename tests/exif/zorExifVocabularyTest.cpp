// The tag vocabulary checked against itself: every name its own and every code found where the
// search looks for it. Which name and text a tag shows is checked on real files (zorExifCorpusTest).
#include <gtest/gtest.h>

#include <string>

#include "exif/zorExifTags.h"
#include "meta/zorMetaHtml.h"

namespace zor {
namespace {

// A name with no default form, no edge spaces and no control characters.
void ExpectOwnName(const std::string& AName, TzorExifTag ATag) {
  // Failures inside the helper are traced with the tag in hex, so a bad name reports which code it
  // came from.
  SCOPED_TRACE(IntToHex(ATag, 4));
  EXPECT_FALSE(IsDefaultExifTagName(AName, ATag)) << AName;
  EXPECT_NE(AName.front(), ' ');
  EXPECT_NE(AName.back(), ' ');
  // Each byte is made unsigned before the comparison, so UTF-8 bytes of 0x80 and up pass while
  // control characters below the space fail.
  for (char c : AName) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << AName;
}

TEST(ExifVocabulary, EveryNamedTagHasANameOfItsOwn) {
  int named = 0;
  // All 65536 codes are tried; an empty name means the tag is unnamed and is skipped, so only
  // named tags are counted and checked.
  for (int tag = 0; tag <= 0xFFFF; ++tag) {
    const std::string name = GetExifTagName(static_cast<TzorExifTag>(tag));
    if (name.empty()) continue;
    ++named;
    ExpectOwnName(name, static_cast<TzorExifTag>(tag));
  }
  // The TIFF, EXIF, DNG and Windows tags: hundreds of them, far from all 65536.
  EXPECT_GT(named, 300);
  EXPECT_LT(named, 1000);
}

// Codes 0x00 to 0x1F must each be named. The ASSERT stops at the first gap, and every code above
// 0x1F must give an empty name.
TEST(ExifVocabulary, TheGPSDirectoryNamesItsThirtyTwoTagsAndNoOthers) {
  // The GPS directory of the EXIF standard defines tags 0x00 to 0x1F.
  for (int tag = 0; tag <= 0xFFFF; ++tag) {
    const std::string name = GetExifGPSTagName(static_cast<TzorExifTag>(tag));
    if (tag <= 0x1F) {
      ASSERT_FALSE(name.empty()) << IntToHex(static_cast<uint64_t>(tag), 4);
      ExpectOwnName(name, static_cast<TzorExifTag>(tag));
    } else {
      EXPECT_EQ(name, "") << IntToHex(static_cast<uint64_t>(tag), 4);
    }
  }
}

// One parameter of the table test: Name serves only for printing and for the test's name, and
// Table points at one of the global value tables.
struct ValueTableCase {
  const char* Name;
  const TzorExifValueTable* Table;
  // Lets gtest print a failing case by its name instead of dumping the struct's bytes.
  friend void PrintTo(const ValueTableCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }
};

class ExifValueVocabulary : public testing::TestWithParam<ValueTableCase> {};

// Rows are numbered from 1, and RowOf gives 0 for a code that no row holds; the checks below rely
// on both.
TEST_P(ExifValueVocabulary, EveryRowIsFoundByItsCodeAndNoOtherCodeHasAText) {
  const TzorExifValueTable& table = *GetParam().Table;
  ASSERT_GT(table.RowCount(), 0);
  for (int row = 1; row <= table.RowCount(); ++row) {
    const int64_t code = table.CodeOfRow(row);
    SCOPED_TRACE(code);
    if (row > 1) {
      // A strict less-than also rules out duplicate codes: codes 1, 2, 2 fail at row 3.
      EXPECT_LT(table.CodeOfRow(row - 1), code) << "codes ascend, each once";
    }
    EXPECT_EQ(table.RowOf(code), row);
    const std::string text = table.Describe(code);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), ' ');
    // The codes just around and between the rows have no text.
    for (int64_t near : {code - 1, code + 1}) {
      if (table.RowOf(near) == 0) {
        EXPECT_EQ(table.Describe(near), "") << near;
      }
    }
  }
  // Below the lowest code and above the highest, no row is found.
  EXPECT_EQ(table.RowOf(table.CodeOfRow(1) - 1), 0);
  EXPECT_EQ(table.RowOf(table.CodeOfRow(table.RowCount()) + 1), 0);
}

// gtest test names allow only letters, digits and underscores, so everything else is dropped:
// "Subfile type (new)" becomes "Subfiletypenew".
std::string CaseName(const testing::TestParamInfo<ValueTableCase>& AInfo) {
  std::string name;
  for (const char* p = AInfo.param.Name; *p; ++p)
    if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9')) name += *p;
  return name;
}

// Each table listed here is run through EveryRowIsFoundByItsCodeAndNoOtherCodeHasAText once.
const ValueTableCase kValueTables[] = {
    {"Subfile type (new)", &kExifSubfileTypeNewValues},
    {"Subfile type (old)", &kExifSubfileTypeOldValues},
    {"Compression", &kExifCompressionValues},
    {"Photometric interpretation", &kExifPhotometricInterpretationValues},
    {"Thresholding", &kExifThresholdingValues},
    {"Fill order", &kExifFillOrderValues},
    {"Orientation", &kExifOrientationValues},
    {"Planar configuration", &kExifPlanarConfigurationValues},
    {"Gray response unit", &kExifGrayResponseUnitValues},
    {"Resolution unit", &kExifResolutionUnitValues},
    {"Predictor", &kExifPredictorValues},
    {"Clean fax data", &kExifCleanFaxDataValues},
    {"Ink set", &kExifInkSetValues},
    {"Sample format", &kExifSampleFormatValues},
    {"Indexed", &kExifIndexedValues},
    {"OPI proxy", &kExifOPIProxyValues},
    {"Profile type", &kExifProfileTypeValues},
    {"Fax profile", &kExifFaxProfileValues},
    {"JPEG process", &kExifJpegProcValues},
    {"YCbCr positioning", &kExifYCbCrPositioningValues},
    {"Exposure program", &kExifExposureProgramValues},
    {"Metering mode", &kExifMeteringModeValues},
    {"Light source", &kExifLightSourceValues},
    {"Sensing method", &kExifSensingMethodValues},
    {"Color space", &kExifColorSpaceValues},
    {"Scene type", &kExifSceneTypeValues},
    {"Custom rendered", &kExifCustomRenderedValues},
    {"Exposure mode", &kExifExposureModeValues},
    {"White balance", &kExifWhiteBalanceValues},
    {"Scene capture type", &kExifSceneCaptureTypeValues},
    {"Gain control", &kExifGainControlValues},
    {"Contrast", &kExifContrastValues},
    {"Saturation", &kExifSaturationValues},
    {"Sharpness", &kExifSharpnessValues},
    {"Subject distance range", &kExifSubjectDistanceRangeValues},
    {"Pixel format", &kExifPixelFormatValues},
    {"Transformation", &kExifTransformationValues},
    {"Uncompressed", &kExifUncompressedValues},
    {"Data discard", &kExifDataDiscardValues},
    {"CFA layout", &kExifCFALayoutValues},
    {"Maker note safety", &kExifMakerNoteSafetyValues},
    {"Profile embed policy", &kExifProfileEmbedPolicyValues},
    {"Preview color space", &kExifPreviewColorSpaceValues},
};

// CaseName turns each table's printed name into its test name, so a failure names the table.
INSTANTIATE_TEST_SUITE_P(EveryTable, ExifValueVocabulary, testing::ValuesIn(kValueTables), CaseName);

TEST(ExifValueVocabulary, GrayResponseUnitsShowTheLocalesDecimalSeparator) {
  // Unit 1 is tenths of a unit, 5 millionths.
  EXPECT_EQ(kExifGrayResponseUnitValues.Describe(1), "0" + LocaleDecimalSeparator() + "1");
  // With "." as the separator, the texts are "0.1" and "0.000001"; with ",", they are "0,1" and
  // "0,000001".
  EXPECT_EQ(kExifGrayResponseUnitValues.Describe(5), "0" + LocaleDecimalSeparator() + "000001");
}

}  // namespace
}  // namespace zor
