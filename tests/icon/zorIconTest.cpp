/*
 * Checks loading icon and cursor images into TzorIconObject and converting its pixels to PNG.
 * BuildIconFile builds each file from DIB or PNG images, and the object reads it from a memory
 * stream. The test then reads it back per pixel, or encodes it to PNG and decodes it again. Pixel
 * colours keep red in the low byte and alpha in the top byte, so Icon converts the builder's
 * colours for comparison. The PNG colour type follows the pixels: palette or RGB while they are
 * opaque, RGBA once one is not.
 */
#include "icon/zorIcon.h"

#include <gtest/gtest.h>

#include "zorIconBuilder.h"

namespace zor {
namespace {

using test::BuildDib;
using test::BuildIconFile;
using test::BuildPng;
using test::DibPicture;

// True colours as 0x00RRGGBB; alpha stays 0 here, and the depth test adds 0xFF for 32-bit pixels.
constexpr uint32_t kRed = 0x00FF0000, kGreen = 0x0000FF00, kBlue = 0x000000FF, kWhite = 0x00FFFFFF;

// 0xAARRGGBB (as the builder stores true colours) to the icon object's colour (red lowest).
TzorIconColor Icon(uint32_t AArgb, uint32_t AAlpha = 255) {
  // Swaps the red and blue bytes and puts alpha on top: kRed 0x00FF0000 becomes 0xFF0000FF.
  return ((AArgb >> 16) & 0xFF) | (AArgb & 0xFF00) | (AArgb & 0xFF) << 16 | AAlpha << 24;
}

// Reads image index 0 of the file.
void Load(TzorIconObject& AIcon, const std::vector<uint8_t>& AFile) {
  TzorMemoryStream stream(AFile);
  AIcon.LoadFromStream(stream, 0);
}

// Encodes at compression level 6, then decodes from the start, so tests see the colour type and
// depth a PNG reader would get.
TzorPngImage EncodeAndDecode(TzorIconObject& AIcon) {
  TzorMemoryStream png;
  PngEncodeImage(png, AIcon.CreatePNGObject(), 6);
  png.SetPosition(0);
  return PngDecode(png);
}

// Each depth stores a known picture: the left column red, the top row green, the rest blue, and
// the bottom-right pixel masked.
struct DepthCase {
  int BitCount;
  bool Mask;
};

class IconDepths : public ::testing::TestWithParam<DepthCase> {};

TEST_P(IconDepths, PixelsReadBackAsStoredWithTheirMask) {
  const DepthCase c = GetParam();
  const int w = 5, h = 3;  // odd sizes: rows carry padding
  DibPicture dib{w, h, c.BitCount};
  const bool palette = c.BitCount <= 8;
  // Four entries: blue at index 0, red at 1, green at 2 and white at 3; stored() returns the index
  // for palette depths.
  if (palette) dib.Palette = {kBlue, kRed, kGreen, kWhite};
  auto stored = [&](uint32_t AColor, int AIndex) -> uint32_t {
    // One bit holds only indices 0 and 1, so green's index 2 becomes 0, which is blue.
    if (palette) return static_cast<uint32_t>(c.BitCount == 1 ? AIndex % 2 : AIndex);
    if (c.BitCount == 16)
      return ((AColor >> 19) & 31) << 10 | ((AColor >> 11) & 31) << 5 | ((AColor >> 3) & 31);
    // 32-bit pixels get alpha 0xFF so that they count as opaque.
    return AColor | (c.BitCount == 32 ? 0xFF000000u : 0);
  };
  dib.Pixel = [&](int x, int y) {
    if (x == 0) return stored(kRed, 1);
    if (y == 0) return stored(kGreen, 2);
    return stored(kBlue, 0);
  };
  // Only the bottom-right pixel is masked, and only in the Mask cases.
  dib.Masked = [&](int x, int y) { return c.Mask && x == w - 1 && y == h - 1; };
  TzorIconObject icon;
  Load(icon, BuildIconFile(1, {{BuildDib(dib)}}));
  EXPECT_EQ(icon.Width(), w);
  EXPECT_EQ(icon.Height(), h);
  EXPECT_EQ(icon.BitCount(), c.BitCount);
  EXPECT_EQ(icon.Type_(), itIcon);
  // Five bits a channel keep the top five bits of each.
  auto q = [&](uint32_t AColor) { return c.BitCount == 16 ? AColor & 0xF8F8F8 : AColor; };
  const uint32_t green = c.BitCount == 1 ? kBlue : kGreen;  // two entries only
  EXPECT_EQ(icon.Pixel(0, 1), Icon(q(kRed)));
  EXPECT_EQ(icon.Pixel(2, 0), Icon(q(green)));
  // The masked pixel gets alpha 0, except at 32 bits, where the pixel's own alpha 0xFF is kept.
  EXPECT_EQ(icon.Pixel(4, 2), Icon(q(kBlue), c.Mask && c.BitCount != 32 ? 0 : 255));
  EXPECT_EQ(icon.Pixel(3, 1), Icon(q(kBlue)));
  EXPECT_EQ(icon.Opaque(), !c.Mask || c.BitCount == 32) << "32-bit pixels take their alpha, not the mask";

  const TzorPngImage png = EncodeAndDecode(icon);
  EXPECT_EQ(png.Width, 5u);
  EXPECT_EQ(png.Height, 3u);
  // Opaque palette depths give a palette PNG and the other opaque depths RGB; any transparency
  // gives RGBA.
  if (icon.Opaque())
    EXPECT_EQ(png.ColorType, palette ? pctPalette : pctRGB);
  else
    EXPECT_EQ(png.ColorType, pctRGBA);
}

INSTANTIATE_TEST_SUITE_P(, IconDepths,
                         ::testing::Values(DepthCase{1, false}, DepthCase{1, true}, DepthCase{4, false},
                                           DepthCase{4, true}, DepthCase{8, false}, DepthCase{8, true},
                                           DepthCase{16, false}, DepthCase{16, true}, DepthCase{24, false},
                                           DepthCase{24, true}, DepthCase{32, false}, DepthCase{32, true}),
                         [](const auto& AInfo) {
                           // Names the instances, for example 8Masked or 24Plain.
                           return std::to_string(AInfo.param.BitCount) +
                                  (AInfo.param.Mask ? "Masked" : "Plain");
                         });

TEST(IconObject, ACursorTakesItsHotSpotFromTheDirectoryAndAnIconHasNone) {
  const auto image = BuildDib({2, 2, 24});
  TzorIconObject icon;
  // File type 2 is a cursor, so the directory entry's two extra values, 7 and 9, become the hot
  // spot.
  Load(icon, BuildIconFile(2, {{image, 7, 9}}));
  EXPECT_EQ(icon.Type_(), itCursor);
  EXPECT_EQ(icon.XHotSpot(), 7);
  EXPECT_EQ(icon.YHotSpot(), 9);
  // In an icon file (type 1) the same two values, 1 and 24, are not taken as a hot spot, which
  // stays 0.
  Load(icon, BuildIconFile(1, {{image, 1, 24}}));
  EXPECT_EQ(icon.Type_(), itIcon);
  EXPECT_EQ(icon.XHotSpot(), 0);
  EXPECT_EQ(icon.YHotSpot(), 0);
}

TEST(IconObject, TheImageAtTheIndexIsRead) {
  TzorIconObject icon;
  TzorMemoryStream stream(BuildIconFile(1, {{BuildDib({2, 2, 24})}, {BuildDib({3, 4, 8})}}));
  // Index 1 selects the second image, 3 x 4 at 8 bits, not the first.
  icon.LoadFromStream(stream, 1);
  EXPECT_EQ(icon.Width(), 3);
  EXPECT_EQ(icon.Height(), 4);
  EXPECT_EQ(icon.BitCount(), 8);
}

TEST(IconObject, AFourBitIconBecomesAPalettePngUntilOneMaskBitIsSet) {
  DibPicture dib{32, 32, 4};
  // Entry i is grey i * 0x11 in each channel, so entry 15 is white and entry 4 is 0x444444; pixel
  // x uses entry x % 16.
  for (uint32_t i = 0; i < 16; ++i) dib.Palette.push_back(i * 0x111111);
  dib.Pixel = [](int x, int) { return static_cast<uint32_t>(x % 16); };
  TzorIconObject icon;
  Load(icon, BuildIconFile(1, {{BuildDib(dib)}}));
  TzorPngImage png = EncodeAndDecode(icon);
  EXPECT_EQ(png.ColorType, pctPalette);
  EXPECT_EQ(png.BitDepth, 4);
  ASSERT_EQ(png.Palette.size(), 16u);
  EXPECT_EQ(png.Palette[15].R, 0xFF);
  EXPECT_EQ(png.Samples[0], 0x01) << "pixels 0 and 1 in one byte";

  // One masked pixel at (3, 2) forces RGBA at 8 bits, with 4 bytes a pixel, 32 pixels a row and
  // alpha last.
  dib.Masked = [](int x, int y) { return x == 3 && y == 2; };
  Load(icon, BuildIconFile(1, {{BuildDib(dib)}}));
  png = EncodeAndDecode(icon);
  EXPECT_EQ(png.ColorType, pctRGBA);
  EXPECT_EQ(png.BitDepth, 8);
  EXPECT_EQ(png.Samples[(2 * 32 + 3) * 4 + 3], 0);
  EXPECT_EQ(png.Samples[(2 * 32 + 4) * 4 + 3], 255);
  EXPECT_EQ(png.Samples[(2 * 32 + 4) * 4 + 0], 0x44) << "pixel 4 takes palette entry 4";
}

TEST(IconObject, ThirtyTwoBitPixelsWithoutAlphaAreTransparentWhateverTheMask) {
  DibPicture dib{4, 4, 32};
  // The alpha byte is 0 in every pixel.
  dib.Pixel = [](int, int) { return 0x00123456u; };
  TzorIconObject icon;
  Load(icon, BuildIconFile(1, {{BuildDib(dib)}}));
  EXPECT_FALSE(icon.Opaque());
  const TzorPngImage png = EncodeAndDecode(icon);
  ASSERT_EQ(png.ColorType, pctRGBA);
  // Byte 3 of every four is alpha.
  for (size_t i = 3; i < png.Samples.size(); i += 4) EXPECT_EQ(png.Samples[i], 0);
}

TEST(IconObject, SixteenBitPixelsSpreadFiveBitsToEight) {
  DibPicture dib{1, 1, 16};
  // 0x7FFF is 31 in each five-bit channel, spread as 31 << 3 = 0xF8, with alpha 0xFF.
  dib.Pixel = [](int, int) { return 0x7FFFu; };
  TzorIconObject icon;
  Load(icon, BuildIconFile(1, {{BuildDib(dib)}}));
  EXPECT_EQ(icon.Pixel(0, 0), 0xFFF8F8F8u);
  // Red 31 together with bit 15: only red shows, as 0xF8 in the low byte.
  dib.Pixel = [](int, int) { return 0x8000u | 31u << 10; };
  Load(icon, BuildIconFile(1, {{BuildDib(dib)}}));
  EXPECT_EQ(icon.Pixel(0, 0), 0xFF0000F8u) << "bit 15 is ignored";
}

TEST(IconObject, AStoredFifteenBitCountIsSixteen) {
  // A header claiming 15 bits is read as 16-bit pixels.
  DibPicture dib{2, 2, 15};
  TzorIconObject icon;
  Load(icon, BuildIconFile(1, {{BuildDib(dib)}}));
  EXPECT_EQ(icon.BitCount(), 16);
}

TEST(IconObject, PixelWritesFindTheFirstMatchingEntryAndSetTheMask) {
  DibPicture dib{8, 2, 4};
  // Red appears twice, at 1 and 2; as the checks below show, the unwritten pixels are index 0,
  // blue.
  dib.Palette = {kBlue, kRed, kRed, kGreen};
  TzorIconObject icon;
  Load(icon, BuildIconFile(1, {{BuildDib(dib)}}));
  icon.SetPixel(5, 1, Icon(kRed));
  // Alpha 0 sets the mask for (6, 1), which turns the PNG into RGBA.
  icon.SetPixel(6, 1, Icon(kGreen, 0));
  EXPECT_EQ(icon.Pixel(5, 1), Icon(kRed));
  EXPECT_EQ(icon.Pixel(6, 1), Icon(kGreen, 0));
  const TzorPngImage png = icon.CreatePNGObject();
  EXPECT_EQ(png.ColorType, pctRGBA);
  // Writing an opaque colour clears that mask bit again, so the PNG returns to a palette.
  icon.SetPixel(6, 1, Icon(kRed));
  const TzorPngImage opaque = icon.CreatePNGObject();
  ASSERT_EQ(opaque.ColorType, pctPalette);
  // Row 1 starts at RowBytes(); at 4 bits, byte 2 holds pixels 4 and 5 and byte 3 holds pixels 6
  // and 7, high nibble first.
  EXPECT_EQ(opaque.Samples[opaque.RowBytes() + 2], 0x01) << "pixels 4 and 5: blue, then the first red entry";
  EXPECT_EQ(opaque.Samples[opaque.RowBytes() + 3], 0x10) << "pixel 6 now red too, the first red entry";
  // Writes outside the picture go nowhere.
  icon.SetPixel(8, 0, Icon(kRed));
  icon.SetPixel(-1, 0, Icon(kRed));
  // Reading outside the 8 x 2 picture gives 0.
  EXPECT_EQ(icon.Pixel(8, 0), 0u);
}

// ---- PNG images ----

TzorPngImage RgbPng(uint32_t AWidth, uint32_t AHeight) {
  TzorPngImage png;
  png.Width = AWidth;
  png.Height = AHeight;
  png.ColorType = pctRGB;
  png.Samples.resize(png.RowBytes() * AHeight);
  // Sample i is i * 7 modulo 256, so neighbouring bytes differ.
  for (size_t i = 0; i < png.Samples.size(); ++i) png.Samples[i] = static_cast<uint8_t>(i * 7);
  return png;
}

TEST(IconObject, APngImageKeepsItsBytesAndIsReencodedFromItsPixels) {
  const std::vector<uint8_t> pngBytes = BuildPng(RgbPng(3, 2));
  TzorIconObject icon;
  // The image is stored as the PNG bytes themselves, not as a DIB.
  Load(icon, BuildIconFile(1, {{pngBytes}}));
  EXPECT_EQ(icon.Width(), 3);
  EXPECT_EQ(icon.Height(), 2);
  EXPECT_EQ(icon.BitCount(), 24);
  ASSERT_NE(icon.PNGStream(), nullptr);
  EXPECT_EQ(icon.PNGStream()->Data(), pngBytes);
  EXPECT_EQ(icon.Pixel(1, 0), Icon(0x151C23)) << "samples 3, 4, 5 of the first row: 21, 28, 35";
  // Re-encoding works from the decoded pixels and still yields RGB with the original samples.
  const TzorPngImage again = EncodeAndDecode(icon);
  EXPECT_EQ(again.ColorType, pctRGB);
  EXPECT_EQ(again.Samples, RgbPng(3, 2).Samples);
}

TEST(IconObject, APalettePngWithOneTransparentEntryAndNoBlackGrowsItsBitCount) {
  TzorPngImage png;
  png.Width = 4;
  png.Height = 1;
  png.ColorType = pctPalette;
  png.BitDepth = 1;
  // Entry 0 is opaque red and entry 1 fully transparent blue; neither is black.
  png.Palette = {{255, 0, 0}, {0, 0, 255}};
  png.PaletteAlpha = {255, 0};
  png.Samples = {0x50};  // 0 1 0 1
  TzorIconObject icon;
  icon.AssignPNGObject(png);
  // The bit count rises from the PNG's 1 to 4.
  EXPECT_EQ(icon.BitCount(), 4);
  EXPECT_EQ(icon.Pixel(0, 0), Icon(kRed));
  EXPECT_EQ(icon.Pixel(1, 0), 0u) << "transparent pixels are black with alpha 0";
  EXPECT_EQ(icon.CreatePNGObject().Samples.size(), 16u) << "RGBA: 4 pixels";

  // With black among the entries the depth stays.
  png.Palette = {{255, 0, 0}, {0, 0, 0}};
  icon.AssignPNGObject(png);
  EXPECT_EQ(icon.BitCount(), 1);
}

TEST(IconObject, GreyPngsTakeTheirLevelsAndTheTransparentGrey) {
  TzorPngImage png;
  png.Width = 4;
  png.Height = 1;
  png.ColorType = pctGray;
  png.BitDepth = 2;
  png.Samples = {0x1B};  // 0 1 2 3
  // Grey level 2 is the transparent one.
  png.HasTransparentColor = true;
  png.TransparentGray = 2;
  TzorIconObject icon;
  icon.AssignPNGObject(png);
  EXPECT_EQ(icon.BitCount(), 4) << "two bits are kept as four";
  // Two-bit level 1 scales to 0x55, a third of 0xFF.
  EXPECT_EQ(icon.Pixel(1, 0), 0xFF555555u);
  EXPECT_EQ(icon.Pixel(2, 0), 0u);
  EXPECT_EQ(icon.Pixel(3, 0), 0xFFFFFFFFu);

  // Grey with alpha keeps its grey level.
  TzorPngImage greyAlpha;
  greyAlpha.Width = 1;
  greyAlpha.Height = 1;
  greyAlpha.ColorType = pctGrayAlpha;
  greyAlpha.Samples = {0x80, 0x40};
  icon.AssignPNGObject(greyAlpha);
  EXPECT_EQ(icon.BitCount(), 32);
  // Alpha 0x40 lands in the top byte and grey 0x80 in all three channels.
  EXPECT_EQ(icon.Pixel(0, 0), 0x40808080u);
}

// ---- damaged images ----

struct BadIconCase {
  const char* Name;
  std::vector<uint8_t> File;
};

std::vector<BadIconCase> BadIcons() {
  // Each case damages one thing: zero width, negative header height, sizes near 2^31, unwritten
  // rows, a height far past the data, a PNG failing its checksum, a PNG claiming a huge width, an
  // image offset past the file, or a cut directory.
  DibPicture zeroWidth{0, 4, 8};
  DibPicture negative{4, 4, 8};
  negative.HeaderHeight = -8;
  DibPicture huge{4, 4, 32};
  huge.HeaderWidth = 0x7FFFFFFF;
  huge.HeaderHeight = 0x7FFFFFFE;
  DibPicture rowsMissing{64, 64, 32};
  rowsMissing.WriteRows = false;
  DibPicture tallButShort{1, 1, 1};
  tallButShort.HeaderHeight = 2000000;
  std::vector<uint8_t> badPng = BuildPng(RgbPng(4, 4));
  badPng[40] ^= 0xFF;  // inside the compressed data: the checksum no longer holds
  std::vector<uint8_t> bigPng = BuildPng(RgbPng(1, 1));
  bigPng[16] = 0x10;  // width 0x10000001
  std::vector<uint8_t> offsetPastEnd = BuildIconFile(1, {{BuildDib({2, 2, 24})}});
  // Byte 18 is the low byte of the first directory entry's image offset; 0xFF moves it past the
  // file's end.
  offsetPastEnd[18] = 0xFF;
  return {
      {"ZeroWidth", BuildIconFile(1, {{BuildDib(zeroWidth)}})},
      {"NegativeHeight", BuildIconFile(1, {{BuildDib(negative)}})},
      {"HugeSize", BuildIconFile(1, {{BuildDib(huge)}})},
      {"RowsMissing", BuildIconFile(1, {{BuildDib(rowsMissing)}})},
      {"HeightPastTheData", BuildIconFile(1, {{BuildDib(tallButShort)}})},
      {"UndecodablePng", BuildIconFile(1, {{badPng}})},
      {"PngTooLarge", BuildIconFile(1, {{bigPng}})},
      {"OffsetPastTheEnd", offsetPastEnd},
      {"DirectoryCut", {0, 0, 1, 0, 1, 0, 16}},
  };
}

TEST(IconObject, DamagedImagesFailCleanlyAndLeaveAnEmptyImage) {
  for (const BadIconCase& c : BadIcons()) {
    SCOPED_TRACE(c.Name);
    TzorIconObject icon;
    TzorMemoryStream stream(c.File);
    EXPECT_THROW(icon.LoadFromStream(stream, 0), std::exception);
    // The failed load must leave no partly read image behind, so encoding afterwards throws too.
    EXPECT_THROW(icon.CreatePNGObject(), std::exception) << "nothing to encode";
  }
}

TEST(IconObject, ChangeHandlersHearOnceAfterTheOutermostChangeAndObjectsAreCounted) {
  // LiveCount counts existing TzorIconObject instances, so it is compared with its value before
  // the block.
  const int before = TzorIconObject::LiveCount();
  {
    TzorIconObject icon;
    EXPECT_EQ(TzorIconObject::LiveCount(), before + 1);
    int calls = 0;
    // The handler is expected to run once per load, not once for every internal change.
    icon.AddChangeHandler([&calls](TzorIconObject&) { ++calls; });
    Load(icon, BuildIconFile(1, {{BuildDib({2, 2, 24})}}));
    EXPECT_EQ(calls, 1);
    // A header of type 1 that ends before its entry count.
    TzorMemoryStream bad(std::vector<uint8_t>{0, 0, 1, 0});
    EXPECT_THROW(icon.LoadFromStream(bad, 0), std::exception);
    EXPECT_EQ(calls, 2) << "a failed change is still announced";
  }
  // The icon is destroyed at the end of the block, which brings the count back.
  EXPECT_EQ(TzorIconObject::LiveCount(), before);
}

}  // namespace
}  // namespace zor
