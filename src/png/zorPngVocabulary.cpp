/*
 * Holds the PNG chunk vocabulary. A sorted table lists each chunk type with its name, optional
 * fixed layouts and optional summary function, and code tables turn coded field values into names.
 * FindPngChunkType looks a type up in that table, and FindPngLayout picks the layout matching the
 * data's size. PngFieldText renders one field's number by its format and code table. Summaries
 * receive the field values in layout order plus the data size; those that index values first check
 * how many they got and return empty text when there are too few.
 */
#include "png/zorPngVocabulary.h"

#include "meta/zorMetaHtml.h"

namespace zor {

namespace {

// ---- coded values ----

constexpr TzorCodeName<uint32_t> kColourTypes[] = {{0, "Greyscale"},
                                                   {2, "Truecolour"},
                                                   {3, "Indexed colour"},
                                                   {4, "Greyscale with alpha"},
                                                   {6, "Truecolour with alpha"}};
// Each code table with more than one row is checked at compile time to be ascending, so a new code
// must go in its numeric place. Codes missing from a table, such as 1 and 5 here, show as unknown
// values.
static_assert(IsAscendingByCode(kColourTypes));
constexpr TzorCodeName<uint32_t> kCompressionMethods[] = {{0, "Deflate"}};
constexpr TzorCodeName<uint32_t> kFilterMethods[] = {{0, "Adaptive"}};
constexpr TzorCodeName<uint32_t> kInterlaceMethods[] = {{0, "None"}, {1, "Adam7"}};
static_assert(IsAscendingByCode(kInterlaceMethods));
// Unit 0 means only the ratio of the two counts is known; PHYSSummary treats only 1 as metres.
constexpr TzorCodeName<uint32_t> kPhysUnits[] = {{0, "Unknown (aspect ratio only)"}, {1, "Metre"}};
static_assert(IsAscendingByCode(kPhysUnits));
constexpr TzorCodeName<uint32_t> kOffsetUnits[] = {{0, "Pixel"}, {1, "Micrometre"}};
static_assert(IsAscendingByCode(kOffsetUnits));
constexpr TzorCodeName<uint32_t> kRenderingIntents[] = {
    {0, "Perceptual"}, {1, "Relative colorimetric"}, {2, "Saturation"}, {3, "Absolute colorimetric"}};
static_assert(IsAscendingByCode(kRenderingIntents));
// Colour primaries, transfer characteristics and matrix coefficients of ITU-T H.273.
constexpr TzorCodeName<uint32_t> kColourPrimaries[] = {{1, "BT.709"},
                                                       {2, "Unspecified"},
                                                       {4, "BT.470 System M"},
                                                       {5, "BT.470 System B, G"},
                                                       {6, "BT.601"},
                                                       {7, "SMPTE 240M"},
                                                       {8, "Generic film"},
                                                       {9, "BT.2020"},
                                                       {10, "SMPTE ST 428-1 (CIE XYZ)"},
                                                       {11, "SMPTE RP 431-2 (DCI-P3)"},
                                                       {12, "SMPTE EG 432-1 (Display P3)"},
                                                       {22, "EBU Tech. 3213-E"}};
static_assert(IsAscendingByCode(kColourPrimaries));
constexpr TzorCodeName<uint32_t> kTransferFunctions[] = {{1, "BT.709"},
                                                         {2, "Unspecified"},
                                                         {4, "Gamma 2.2"},
                                                         {5, "Gamma 2.8"},
                                                         {6, "BT.601"},
                                                         {7, "SMPTE 240M"},
                                                         {8, "Linear"},
                                                         {9, "Logarithmic (100:1)"},
                                                         {10, "Logarithmic (316.2:1)"},
                                                         {11, "IEC 61966-2-4"},
                                                         {12, "BT.1361"},
                                                         {13, "sRGB (IEC 61966-2-1)"},
                                                         {14, "BT.2020 (10 bits)"},
                                                         {15, "BT.2020 (12 bits)"},
                                                         {16, "PQ (SMPTE ST 2084)"},
                                                         {17, "SMPTE ST 428-1"},
                                                         {18, "HLG (ARIB STD-B67)"}};
static_assert(IsAscendingByCode(kTransferFunctions));
constexpr TzorCodeName<uint32_t> kMatrixCoefficients[] = {{0, "Identity (RGB)"}};
constexpr TzorCodeName<uint32_t> kVideoRanges[] = {{0, "Narrow"}, {1, "Full"}};
static_assert(IsAscendingByCode(kVideoRanges));
constexpr TzorCodeName<uint32_t> kDisposeOps[] = {{0, "None"}, {1, "Background"}, {2, "Previous"}};
static_assert(IsAscendingByCode(kDisposeOps));
constexpr TzorCodeName<uint32_t> kBlendOps[] = {{0, "Source"}, {1, "Over"}};
static_assert(IsAscendingByCode(kBlendOps));

// ---- layouts ----

constexpr TzorPngField kIHDRFields[] = {{"Width", 4},
                                        {"Height", 4},
                                        {"Bit depth", 1},
                                        {"Colour type", 1, pffUnsigned, kColourTypes},
                                        {"Compression method", 1, pffUnsigned, kCompressionMethods},
                                        {"Filter method", 1, pffUnsigned, kFilterMethods},
                                        {"Interlace method", 1, pffUnsigned, kInterlaceMethods}};
// The layout's size, 13, is the sum of its fields' widths (4 + 4 + 1 x 5). Every layout here keeps
// that sum, and FindPngLayout matches it against the data's length.
constexpr TzorPngLayout kIHDR[] = {{13, kIHDRFields}};

// Gamma is stored times 100000, so 45455 shows as 0.45455.
constexpr TzorPngField kGAMAFields[] = {{"Gamma", 4, pffPer100000}};
constexpr TzorPngLayout kGAMA[] = {{4, kGAMAFields}};

constexpr TzorPngField kCHRMFields[] = {
    {"White point x", 4, pffPer100000}, {"White point y", 4, pffPer100000}, {"Red x", 4, pffPer100000},
    {"Red y", 4, pffPer100000},         {"Green x", 4, pffPer100000},       {"Green y", 4, pffPer100000},
    {"Blue x", 4, pffPer100000},        {"Blue y", 4, pffPer100000}};
// Eight four-byte values make 32 bytes; each is stored times 100000.
constexpr TzorPngLayout kCHRM[] = {{32, kCHRMFields}};

constexpr TzorPngField kSRGBFields[] = {{"Rendering intent", 1, pffUnsigned, kRenderingIntents}};
constexpr TzorPngLayout kSRGB[] = {{1, kSRGBFields}};

constexpr TzorPngField kCICPFields[] = {{"Colour primaries", 1, pffUnsigned, kColourPrimaries},
                                        {"Transfer function", 1, pffUnsigned, kTransferFunctions},
                                        {"Matrix coefficients", 1, pffUnsigned, kMatrixCoefficients},
                                        {"Video full range", 1, pffUnsigned, kVideoRanges}};
constexpr TzorPngLayout kCICP[] = {{4, kCICPFields}};

// Chromaticities come in steps of 1/50000 and luminances in steps of 1/10000, so a stored 15635
// shows as 0.31270.
constexpr TzorPngField kMDCVFields[] = {{"Red x", 2, pffPer50000},
                                        {"Red y", 2, pffPer50000},
                                        {"Green x", 2, pffPer50000},
                                        {"Green y", 2, pffPer50000},
                                        {"Blue x", 2, pffPer50000},
                                        {"Blue y", 2, pffPer50000},
                                        {"White point x", 2, pffPer50000},
                                        {"White point y", 2, pffPer50000},
                                        {"Maximum luminance", 4, pffPer10000},
                                        {"Minimum luminance", 4, pffPer10000}};
constexpr TzorPngLayout kMDCV[] = {{24, kMDCVFields}};

constexpr TzorPngField kCLLIFields[] = {{"Maximum content light level", 4, pffPer10000},
                                        {"Maximum frame-average light level", 4, pffPer10000}};
// Two four-byte values make 8 bytes, each shown with four decimals.
constexpr TzorPngLayout kCLLI[] = {{8, kCLLIFields}};

// Significant bits and background follow the colour type; the data's size tells which.
constexpr TzorPngField kGreyBits[] = {{"Grey", 1}};
constexpr TzorPngField kGreyAlphaBits[] = {{"Grey", 1}, {"Alpha", 1}};
constexpr TzorPngField kColourBits[] = {{"Red", 1}, {"Green", 1}, {"Blue", 1}};
constexpr TzorPngField kColourAlphaBits[] = {{"Red", 1}, {"Green", 1}, {"Blue", 1}, {"Alpha", 1}};
// The data's size picks the layout: 1 byte is grey, 2 grey and alpha, 3 red, green and blue, and 4
// adds alpha.
constexpr TzorPngLayout kSBIT[] = {
    {1, kGreyBits}, {2, kGreyAlphaBits}, {3, kColourBits}, {4, kColourAlphaBits}};

constexpr TzorPngField kPaletteBackground[] = {{"Palette index", 1}};
constexpr TzorPngField kGreyBackground[] = {{"Grey", 2}};
constexpr TzorPngField kColourBackground[] = {{"Red", 2}, {"Green", 2}, {"Blue", 2}};
// One byte is a palette index, two a 16-bit grey, and six a 16-bit red, green and blue. Any other
// size falls back to the first layout, the palette index.
constexpr TzorPngLayout kBKGD[] = {{1, kPaletteBackground}, {2, kGreyBackground}, {6, kColourBackground}};

constexpr TzorPngField kPHYSFields[] = {
    {"Pixels per unit, X", 4}, {"Pixels per unit, Y", 4}, {"Unit", 1, pffUnsigned, kPhysUnits}};
constexpr TzorPngLayout kPHYS[] = {{9, kPHYSFields}};

// Only these two positions are marked signed, since an offset may lie left of or above the origin.
constexpr TzorPngField kOFFSFields[] = {
    {"Position, X", 4, pffSigned}, {"Position, Y", 4, pffSigned}, {"Unit", 1, pffUnsigned, kOffsetUnits}};
constexpr TzorPngLayout kOFFS[] = {{9, kOFFSFields}};

constexpr TzorPngField kTIMEFields[] = {{"Year", 2}, {"Month", 1},  {"Day", 1},
                                        {"Hour", 1}, {"Minute", 1}, {"Second", 1}};
// Seven bytes: a two-byte year followed by five one-byte parts.
constexpr TzorPngLayout kTIME[] = {{7, kTIMEFields}};

constexpr TzorPngField kACTLFields[] = {{"Number of frames", 4}, {"Number of plays", 4}};
constexpr TzorPngLayout kACTL[] = {{8, kACTLFields}};

constexpr TzorPngField kFCTLFields[] = {{"Sequence number", 4},
                                        {"Width", 4},
                                        {"Height", 4},
                                        {"Offset, X", 4},
                                        {"Offset, Y", 4},
                                        {"Delay numerator", 2},
                                        {"Delay denominator", 2},
                                        {"Disposal", 1, pffUnsigned, kDisposeOps},
                                        {"Blending", 1, pffUnsigned, kBlendOps}};
// Twenty-six bytes; the delay is numerator over denominator seconds, as FCTLSummary works it out.
constexpr TzorPngLayout kFCTL[] = {{26, kFCTLFields}};

// ---- summaries ----

std::string Fixed(int64_t AValue, int ADivisor, int ADecimals) {
  // Divides and formats with ADecimals places: Fixed(45455, 100000, 5) gives 0.45455.
  return FloatToText(static_cast<double>(AValue) / ADivisor, ADecimals, false);
}

std::string IHDRSummary(std::span<const int64_t> AValues, uint32_t) {
  // Needs width, height, bit depth and colour type: 640, 480, 8 and 6 give "640 x 480, 8 bits,
  // Truecolour with alpha".
  if (AValues.size() < 4) return {};
  std::string text = std::to_string(AValues[0]) + " x " + std::to_string(AValues[1]) + ", " +
                     std::to_string(AValues[2]) + " bits, ";
  const std::string_view colour = FindCodeName(kColourTypes, static_cast<uint32_t>(AValues[3]));
  return text + (colour.empty() ? UnknownValueText(AValues[3]) : std::string(colour));
}

std::string GAMASummary(std::span<const int64_t> AValues, uint32_t) {
  // A zero or negative value would divide by zero or give a negative gamma, so no summary is made.
  // 45455 gives "0.45455 (display gamma 2.20)", since 100000 / 45455 is about 2.19998.
  if (AValues.empty() || AValues[0] <= 0) return {};
  return Fixed(AValues[0], 100000, 5) + " (display gamma " + FloatToText(100000.0 / AValues[0], 2, false) +
         ")";
}

// At 2835 pixels per metre, 2835 x 254 / 10000 = 72.009, which is shown as 72 dpi with no
// decimals.
std::string PHYSSummary(std::span<const int64_t> AValues, uint32_t) {
  if (AValues.size() < 3) return {};
  std::string text = std::to_string(AValues[0]) + " x " + std::to_string(AValues[1]);
  // Any unit other than 1, including codes the table lacks, shows the counts as a bare ratio.
  if (AValues[2] != 1) return text + " (aspect ratio)";
  // 0.0254 metres to the inch.
  return text + " pixels per metre (" + Fixed(AValues[0] * 254, 10000, 0) + " x " +
         Fixed(AValues[1] * 254, 10000, 0) + " dpi)";
}

std::string TIMESummary(std::span<const int64_t> AValues, uint32_t) {
  if (AValues.size() < 6) return {};
  // The year is padded to four digits and the other parts to two, with UTC appended. The values
  // are shown as stored, without checking that they form a valid time.
  return IntToPaddedStr(AValues[0], 4) + "-" + IntToPaddedStr(AValues[1], 2) + "-" +
         IntToPaddedStr(AValues[2], 2) + " " + IntToPaddedStr(AValues[3], 2) + ":" +
         IntToPaddedStr(AValues[4], 2) + ":" + IntToPaddedStr(AValues[5], 2) + " UTC";
}

std::string ACTLSummary(std::span<const int64_t> AValues, uint32_t) {
  if (AValues.size() < 2) return {};
  // A play count of 0 means the animation loops without end; 3 gives "played 3 times".
  return std::to_string(AValues[0]) + " frames, " +
         (AValues[1] == 0 ? std::string("played without end")
                          : "played " + std::to_string(AValues[1]) + " times");
}

std::string FCTLSummary(std::span<const int64_t> AValues, uint32_t) {
  // Reads width and height (values 1 and 2) and the delay (values 5 and 6), so at least seven
  // values are needed.
  if (AValues.size() < 7) return {};
  // A denominator of 0 stands for hundredths of a second.
  const int64_t denominator = AValues[6] == 0 ? 100 : AValues[6];
  // A delay of 1 over 0 becomes 1/100 = 0.010 s; 3 over 30 gives 0.100 s.
  return std::to_string(AValues[1]) + " x " + std::to_string(AValues[2]) + ", shown for " +
         FloatToText(static_cast<double>(AValues[5]) / static_cast<double>(denominator), 3, false) + " s";
}

std::string PLTESummary(std::span<const int64_t>, uint32_t ADataSize) {
  // Three bytes per entry. Integer division drops a stray remainder, so 770 bytes give 256
  // entries.
  return std::to_string(ADataSize / 3) + " entries";
}

std::string HISTSummary(std::span<const int64_t>, uint32_t ADataSize) {
  // Two bytes per entry, so 512 bytes give 256 entries.
  return std::to_string(ADataSize / 2) + " entries";
}

// Sorted by the code's value, whose lowest byte is the type's first letter.
constexpr TzorPngChunkType kChunkTypes[] = {
    {FourCC("gAMA"), "Image gamma", kGAMA, GAMASummary},
    {FourCC("sRGB"), "Standard RGB colour space", kSRGB},
    {FourCC("bKGD"), "Background colour", kBKGD},
    {FourCC("IEND"), "Image trailer"},
    {FourCC("tIME"), "Image last-modification time", kTIME, TIMESummary},
    {FourCC("PLTE"), "Palette", {}, PLTESummary},
    {FourCC("dSIG"), "Digital signature"},
    {FourCC("CgBI"), "Apple optimised PNG"},
    {FourCC("cLLI"), "Content light level", kCLLI},
    {FourCC("pCAL"), "Pixel calibration"},
    {FourCC("sCAL"), "Physical scale"},
    {FourCC("acTL"), "Animation control", kACTL, ACTLSummary},
    {FourCC("fcTL"), "Frame control", kFCTL, FCTLSummary},
    {FourCC("cHRM"), "Primary chromaticities", kCHRM},
    {FourCC("iCCP"), "Embedded ICC profile"},
    {FourCC("cICP"), "Coding-independent code points", kCICP},
    {FourCC("IHDR"), "Image header", kIHDR, IHDRSummary},
    {FourCC("sTER"), "Stereo image"},
    {FourCC("tRNS"), "Transparency"},
    {FourCC("IDAT"), "Image data"},
    {FourCC("fdAT"), "Frame data"},
    {FourCC("sBIT"), "Significant bits", kSBIT},
    {FourCC("sPLT"), "Suggested palette"},
    {FourCC("hIST"), "Image histogram", {}, HISTSummary},
    {FourCC("mDCV"), "Mastering display colour volume", kMDCV},
    {FourCC("eXIf"), "EXIF"},
    {FourCC("vpAg"), "Virtual page"},
    {FourCC("gIFg"), "GIF graphic control"},
    {FourCC("oFFs"), "Image offset", kOFFS},
    {FourCC("pHYs"), "Physical pixel dimensions", kPHYS, PHYSSummary},
    {FourCC("tEXt"), "Textual data"},
    {FourCC("iTXt"), "International textual data"},
    {FourCC("zTXt"), "Compressed textual data"},
    {FourCC("gIFx"), "GIF application extension"},
};
// Because the lowest byte holds the first letter, rows are ordered by the fourth letter, then the
// third, second and first. bKGD comes before IEND because both end in D and G sorts before N. The
// assertion rejects a row placed out of that order. Rows without layouts or summaries give only a
// name.
static_assert(IsAscendingByCode(kChunkTypes));

}  // namespace

const TzorPngChunkType* FindPngChunkType(TzorFourCC AType) {
  // GetName checks the result for null and falls back to the escaped type text for types not
  // listed here.
  return FindCodeRow(kChunkTypes, AType);
}

const TzorPngLayout* FindPngLayout(const TzorPngChunkType& AType, uint32_t ADataSize) {
  // An exact size match wins. Otherwise the first layout is used, so a 12-byte IHDR is still read
  // with the 13-byte layout and a 5-byte bKGD as a palette index.
  for (const TzorPngLayout& layout : AType.Layouts)
    if (layout.Size == ADataSize) return &layout;
  // Types with no layout, such as PLTE or IEND, give nullptr.
  return AType.Layouts.empty() ? nullptr : &AType.Layouts.front();
}

std::string PngFieldText(const TzorPngField& AField, int64_t AValue) {
  // The fixed-point formats ignore any code table; every other format falls through to the plain
  // or coded text below.
  switch (AField.Format) {
    case pffPer100000:
      return Fixed(AValue, 100000, 5);
    case pffPer50000:
      return Fixed(AValue, 50000, 5);
    case pffPer10000:
      return Fixed(AValue, 10000, 4);
    default:
      break;
  }
  // Without a code table the number is shown in decimal; with one, a code the table lacks is shown
  // through UnknownValueText.
  if (AField.Values.empty()) return std::to_string(AValue);
  // The cast means a negative value is looked up by its 32-bit pattern.
  const std::string_view name = FindCodeName(AField.Values, static_cast<uint32_t>(AValue));
  return name.empty() ? UnknownValueText(AValue) : std::string(name);
}

}  // namespace zor
