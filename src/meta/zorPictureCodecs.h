// Whole-picture JPEG and PNG coding over libjpeg-turbo and libspng. Every operation raises
// EzorPictureError on failure; callers decide whether to swallow it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "meta/zorStream.h"

namespace zor {

class EzorPictureError : public EzorError {
 public:
  using EzorError::EzorError;
};

// Decoders refuse pictures larger than this many pixels: a few header bytes can claim gigapixels.
inline constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 26;

// A decoded picture: 32-bit ARGB pixels (0xAARRGGBB), top row first.
struct TzorPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  // Whether the alpha channel is meant to be blended (picture with transparency) or ignored.
  bool Blend = false;

  uint32_t& Pixel(int X, int Y) { return Pixels[static_cast<size_t>(Y) * Width + X]; }
  uint32_t Pixel(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};

// 24-bit pixel rows, three bytes per pixel in R, G, B order, top row first, rows packed.
struct TzorRgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rows;

  uint8_t* Row(int Y) { return Rows.data() + static_cast<size_t>(Y) * Width * 3; }
  // Writes a bottom-up 24-bit BMP file image; each pixel's bytes are written in the order they
  // stand in Rows (a BMP reader takes them as B, G, R: swap first for true colours).
  void SaveAsBmp(TzorStream& AStream) const;
};

// ---- JPEG ----

// Decodes the JPEG file image at the stream position into a picture (opaque, alpha 0xFF).
TzorPicture JpegDecodePicture(TzorStream& AStream);
// Decodes a candidate picture only to learn whether it is whole: true when it decoded completely,
// false when the decoder failed or the coded data ended before the picture was complete.
bool JpegTrialDecode(const uint8_t* AData, size_t ASize);
// Decodes to 24-bit rows.
TzorRgbImage JpegDecodeRgb(const uint8_t* AData, size_t ASize);

// ---- PNG ----

enum TzorPngColorType : uint8_t {
  pctGray = 0,
  pctRGB = 2,
  pctPalette = 3,
  pctGrayAlpha = 4,
  pctRGBA = 6,
};

struct TzorPngPaletteEntry {
  uint8_t R = 0, G = 0, B = 0;
};

// A PNG picture as stored: samples packed per row as the colour type and bit depth say.
struct TzorPngImage {
  uint32_t Width = 0;
  uint32_t Height = 0;
  TzorPngColorType ColorType = pctRGB;
  uint8_t BitDepth = 8;
  // Rows of samples, each RowBytes() long, top row first, no filter bytes.
  std::vector<uint8_t> Samples;
  std::vector<TzorPngPaletteEntry> Palette;
  // tRNS: alpha per palette entry (palette pictures), or the transparent colour (gray/RGB).
  std::vector<uint8_t> PaletteAlpha;
  bool HasTransparentColor = false;
  uint16_t TransparentGray = 0, TransparentR = 0, TransparentG = 0, TransparentB = 0;

  size_t RowBytes() const;
};

// Encodes 8-bit RGB (pctRGB) or RGBA (pctRGBA) rows at a zlib level 0 to 9.
void PngEncode(TzorStream& AStream, uint32_t AWidth, uint32_t AHeight, TzorPngColorType AColorType,
               const uint8_t* ARows, int ACompressionLevel);
// Encodes any picture of the struct's form: RGB or RGBA at 8 bits, or a palette picture of 1, 2, 4
// or 8 bits with its palette and optional per-entry alpha.
void PngEncodeImage(TzorStream& AStream, const TzorPngImage& AImage, int ACompressionLevel);
// Decodes the PNG file image at the stream position, keeping palette and transparency as stored;
// the stream is left after the image.
TzorPngImage PngDecode(TzorStream& AStream);

// ---- BMP ----

// Decodes the BMP file image at the stream position: uncompressed 1, 4, 8, 16, 24 and 32 bits per
// pixel, BITMAPINFOHEADER (or a later, longer header) or the old 12-byte core header, bottom-up or
// top-down. 32-bit pictures carry alpha (Blend) only when the header gives an alpha mask. The
// stream is left after the pixel rows.
TzorPicture BmpDecodePicture(TzorStream& AStream);

}  // namespace zor
