/*
 * Tests the tag name tables, the code-to-text value tables and the text builders of the EXIF tags
 * unit by calling them directly with chosen codes and bytes. Name lookups return an empty string
 * for tags they do not know, which ExifNameOrDefault turns into "Tag XXXX"; counts over all 65536
 * tags pin the table sizes. Value tables turn codes into texts and row numbers both ways. One
 * table and ExifRationalText follow the process locale's decimal separator, which
 * ResetLocaleDecimalSeparator reads again after the locale changes.
 */
#include "exif/zorExifTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>

#include "meta/zorMetaHtml.h"
#include "zorTestLocale.h"

namespace zor {
namespace {

TEST(ExifTagNames, MainTable) {
  struct Case {
    TzorExifTag Tag;
    const char* Name;
  };
  // Several tags share a name, such as 0x00FE and 0x00FF; unnamed neighbours of the later tags
  // check that no range is filled in by mistake.
  const Case cases[] = {{0x0001, "Interoperability index"},
                        {0x000B, "Software"},
                        {0x00FE, "Subfile type"},
                        {0x00FF, "Subfile type"},
                        {0x0100, "Pixel X Dimension"},
                        {0xA002, "Pixel X Dimension"},
                        {0x0131, "Software"},
                        {0x0132, "DateTime"},
                        {0x9003, "DateTime creation"},
                        {0x9286, "User comments"},
                        {0x8769, "ExifOffset"},
                        {0x927C, "Maker note"},
                        {0x9C9B, "XPTitle"},
                        {0xA005, "Interoperability IFD pointer"},
                        {0xC4A5, "PrintIM"},
                        {0xC6D2, "Panasonic title 1"},
                        {0xFE58, "MoireFilter"},
                        // Tags of the later EXIF versions.
                        {0x9010, "OffsetTime"},
                        {0x9012, "OffsetTimeDigitized"},
                        {0xA430, "CameraOwnerName"},
                        {0xA432, "LensSpecification"},
                        {0xA434, "LensModel"},
                        {0xA435, "LensSerialNumber"},
                        {0xA460, "CompositeImage"},
                        {0xA462, "SourceExposureTimesOfCompositeImage"},
                        {0x9013, ""},
                        {0xA436, ""},
                        {0xA463, ""},
                        {0x1234, ""},
                        {0x0000, ""},
                        {0xFFFF, ""}};
  for (const Case& c : cases) EXPECT_EQ(GetExifTagName(c.Tag), c.Name) << IntToHex(c.Tag, 4);
  // An empty name becomes "Tag" followed by four hex digits; a name that is given is returned
  // unchanged.
  EXPECT_EQ(ExifNameOrDefault(GetExifTagName(0x1234), 0x1234), "Tag 1234");
  EXPECT_EQ(ExifNameOrDefault("Make", 0x010F), "Make");
  int named = 0;
  // The loop variable is an int so that it can reach 0xFFFF and still stop.
  for (int tag = 0; tag <= 0xFFFF; ++tag) named += !GetExifTagName(static_cast<TzorExifTag>(tag)).empty();
  EXPECT_EQ(named, 445 + 12);
}

TEST(ExifTagNames, GPSTable) {
  EXPECT_EQ(GetExifGPSTagName(0x00), "GPS Version ID");
  EXPECT_EQ(GetExifGPSTagName(0x07), "GPS Timestamp");
  EXPECT_EQ(GetExifGPSTagName(0x1E), "GPS Differential");
  EXPECT_EQ(GetExifGPSTagName(0x1F), "GPSHPositioningError");
  EXPECT_EQ(GetExifGPSTagName(0x20), "");
  int named = 0;
  for (int tag = 0; tag <= 0xFFFF; ++tag) named += !GetExifGPSTagName(static_cast<TzorExifTag>(tag)).empty();
  // The GPS table names the tags 0x00 to 0x1F, which is 32 tags.
  EXPECT_EQ(named, 32);
}

TEST(ExifValueTables, CodesAndTheirTexts) {
  struct Case {
    const TzorExifValueTable& Table;
    int64_t Code;
    const char* Text;
  };
  // Describe returns an empty string for codes not in a table; different codes may share a text,
  // as compression 7 and 99 do.
  const Case cases[] = {
      {kExifColorSpaceValues, 0xFFFF, "Uncalibrated"},
      {kExifColorSpaceValues, 3, ""},
      {kExifCompressionValues, 99, "JPEG"},
      {kExifCompressionValues, 7, "JPEG"},
      {kExifCompressionValues, 32767, "Sony ARW Compressed"},
      {kExifCompressionValues, 65535, "Pentax PEF Compressed"},
      {kExifOrientationValues, 6, "Rotate 90 CW"},
      {kExifOrientationValues, 0, ""},
      {kExifResolutionUnitValues, 3, "Centimetrer"},
      {kExifLightSourceValues, 255, "Other"},
      {kExifLightSourceValues, 5, ""},
      {kExifPixelFormatValues, 63, "32-bit Gray Fixed Point"},
      {kExifPixelFormatValues, 60, ""},
      {kExifSubfileTypeNewValues, 0, "Full-resolution Image"},
      {kExifSubfileTypeOldValues, 0, ""},
      {kExifCFALayoutValues, 9, "Even rows offset down by 1/2 row, even columns offset right by 1/2 column"},
      {kExifSceneTypeValues, 1, "Directly photographed"},
      {kExifSampleFormatValues, 6, "Complex float"},
      {kExifPreviewColorSpaceValues, -1, ""}};
  for (const Case& c : cases) EXPECT_EQ(c.Table.Describe(c.Code), c.Text) << c.Code;
  // RowOf returns 0 for a code not in the table; orientation codes 1 to 8 sit in rows 1 to 8.
  EXPECT_EQ(kExifOrientationValues.RowOf(1), 1);
  EXPECT_EQ(kExifOrientationValues.RowOf(8), 8);
  EXPECT_EQ(kExifOrientationValues.RowOf(9), 0);
  // CodeOfRow goes the other way: row 3 of the colour space table holds 0xFFFF.
  EXPECT_EQ(kExifColorSpaceValues.CodeOfRow(3), 0xFFFF);
  EXPECT_EQ(kExifPixelFormatValues.RowCount(), 55);
  EXPECT_EQ(kExifCompressionValues.RowCount(), 37);
}

TEST(ExifValueTables, GrayResponseUnitFollowsTheLocaleSeparator) {
  EXPECT_EQ(kExifGrayResponseUnitValues.Describe(2), "0" + LocaleDecimalSeparator() + "001");
  // Skips the rest of the test when no German locale is installed.
  ZOR_GERMAN_LOCALE_OR_SKIP(german);
  {
    test::ScopedProcessLocale numeric(LC_NUMERIC, german);
    ASSERT_TRUE(numeric.Active());
    // The separator is read again so that the German comma takes effect.
    ResetLocaleDecimalSeparator();
    EXPECT_EQ(kExifGrayResponseUnitValues.Describe(2), "0,001");
    EXPECT_EQ(kExifGrayResponseUnitValues.Describe(5), "0,000001");
    EXPECT_EQ(ExifRationalText(28, 10), "2,8 (28/10)");
    // Parsing accepts both the locale's comma and a dot.
    EXPECT_EQ(ExifStrToFloat("2,5"), 2.5) << "the locale's separator is read back";
    EXPECT_EQ(ExifStrToFloat("2.5"), 2.5);
  }
  // Once the scope has restored the locale, the separator is read again so that later tests see
  // the original one.
  ResetLocaleDecimalSeparator();
}

TEST(ExifComposedTexts, FlashTakesFiveBitFields) {
  // 0x19 sets bit 0 (fired) and sets bits 3–4 to 3 (auto mode); bit 5 is clear, so the flash
  // function is present.
  EXPECT_EQ(GetExifFlashText(0x19),
            "Flash fired, No strobe return detection function, Auto mode, Flash function present, No red-eye "
            "reduction mode or unknown");
  EXPECT_EQ(
      GetExifFlashText(0),
      "Flash did not fire, No strobe return detection function, Unknown, Flash function present, No red-eye "
      "reduction mode or unknown");
  // 0x5F also sets bits 1–2 to 3 (return detected) and bit 6 (red-eye mode).
  EXPECT_EQ(
      GetExifFlashText(0x5F),
      "Flash fired, Strobe return light detected, Auto mode, Flash function present, Red-eye reduction mode");
  EXPECT_EQ(GetExifFlashText(0x20 | 0x100 | 0x80),
            "Flash did not fire, No strobe return detection function, Unknown, No flash function, No red-eye "
            "reduction mode or unknown")
      << "bit 7 and above are ignored";
  // Bits 1–2 equal to 1 are reserved; only the first two parts are compared.
  EXPECT_EQ(GetExifFlashText(0x02).substr(0, 28), "Flash did not fire, Reserved");
}

TEST(ExifComposedTexts, ComponentConfigurationAndFileSource) {
  auto components = [](std::vector<uint8_t> ABytes) {
    return GetExifComponentConfigurationText(ABytes.data(), ABytes.size());
  };
  // Each byte names one channel and 0 ends the list: 1, 2, 3 give Y, Cb, Cr and 4, 5, 6 give R, G,
  // B.
  EXPECT_EQ(components({1, 2, 3, 0}), "YCbCr");
  EXPECT_EQ(components({4, 5, 6, 0}), "RGB");
  EXPECT_EQ(components({0, 0, 0, 0}), "");
  // An unknown channel code shows as "?", and three bytes are enough.
  EXPECT_EQ(components({1, 7, 3}), "Y?Cr");
  auto source = [](std::vector<uint8_t> ABytes) {
    return GetExifFileSourceText(ABytes.data(), ABytes.size());
  };
  EXPECT_EQ(source({1}), "Film Scanner");
  EXPECT_EQ(source({2}), "Reflection Print Scanner");
  EXPECT_EQ(source({3}), "Digital Camera");
  EXPECT_EQ(source({4}), "");
  // The length selects the form: one byte is the standard code, while the two- and four-byte forms
  // of code 3 get their own texts and other lengths give "".
  EXPECT_EQ(source({3, 0}), "DoCoMo Digital Camera");
  EXPECT_EQ(source({3, 0, 0, 0}), "Sigma Digital Camera");
  EXPECT_EQ(source({3, 0, 0}), "");
  EXPECT_EQ(source({}), "");
}

TEST(ExifComposedTexts, Versions) {
  auto version = [](std::string ABytes) {
    return GetExifVersionText(reinterpret_cast<const uint8_t*>(ABytes.data()), ABytes.size());
  };
  // Four ASCII digits become two digits, a dot and two digits, with one leading zero dropped.
  EXPECT_EQ(version("0220"), "2.20");
  EXPECT_EQ(version("0230"), "2.30");
  EXPECT_EQ(version("0100"), "1.00");
  EXPECT_EQ(version("1000"), "10.00");
  EXPECT_EQ(version("0021"), "0.21") << "one leading zero only";
  EXPECT_EQ(version("02x0"), "");
  EXPECT_EQ(version("022"), "");
  // Bytes after the first four are ignored; fewer than four bytes or a non-digit give "".
  EXPECT_EQ(version("02201"), "2.20");
  auto gps = [](std::vector<uint8_t> ABytes) { return GetExifGPSVersionText(ABytes.data(), ABytes.size()); };
  // GPS versions join the bytes after a dot and drop trailing zeros: {2, 0, 0, 1} gives "2.001"
  // and {2, 0, 0, 0} gives "2.".
  EXPECT_EQ(gps({2, 2, 0, 0}), "2.2");
  EXPECT_EQ(gps({2, 0, 0, 0}), "2.");
  EXPECT_EQ(gps({2, 0, 0, 1}), "2.001");
  // A byte above 9 or fewer than four bytes give "".
  EXPECT_EQ(gps({2, 10, 0, 0}), "");
  EXPECT_EQ(gps({2, 2, 0}), "");
}

}  // namespace
}  // namespace zor
