/*
 * Holds one icon or cursor picture as a bottom-up bitmap: colour rows at FBitCount bits per pixel,
 * a 1-bit mask where a set bit means transparent, and a blue-green-red palette for depths 1 to 8.
 * LoadFromStream finds a picture through an icon or cursor directory. LoadDataFromStream reads it
 * as a bitmap or as an embedded PNG, which AssignPNGObject converts pixel by pixel through
 * SetPixel. Pixel and SetPixel translate between stored rows and 32-bit colours; CreatePNGObject
 * turns the picture back into a PNG. Every change runs inside a TzorUpdate, so change handlers
 * fire once, when the outermost change ends.
 */
#include "icon/zorIcon.h"

#include <algorithm>

#include "meta/zorMetaReportImages.h"

namespace zor {

namespace {

int GLiveIconObjects = 0;

// Icons are at most 256 pixels square, cursors not much more; an image claiming more than this is
// refused before anything is allocated for it, so a few header bytes cannot size megabytes of rows
// (and the PNG it becomes) inside the host's 32-bit process.
constexpr int64_t kMaxIconPixels = int64_t{1} << 22;

constexpr uint8_t kPngSignature[4] = {0x89, 0x50, 0x4E, 0x47};

[[noreturn]] void FailIcon(const char* AMessage) {
  throw EzorPictureError(AMessage);
}

// Width and height from the header of the PNG at the position (signature, then the IHDR chunk);
// the position is kept. Zero when the header is not there.
void PeekPngSize(TzorStream& AStream, uint32_t& AWidth, uint32_t& AHeight) {
  TzorPositionKeeper keeper(AStream);
  uint8_t head[24] = {};
  AWidth = AHeight = 0;
  // The 24 bytes cover the 8-byte signature, the chunk length and type, then IHDR's width at 16
  // and height at 20. A shorter stream leaves both values zero, so the size check passes.
  if (AStream.Read(head, sizeof(head)) != sizeof(head)) return;
  AWidth = GetU32BE(head + 16);
  AHeight = GetU32BE(head + 20);
}

// One sample of a PNG row: channel AChannel of pixel AX, at the picture's own depth; 16-bit
// samples give their high byte.
uint32_t PngSample(const TzorPngImage& APng, const uint8_t* ARow, uint32_t AX, int AChannels, int AChannel) {
  const unsigned depth = APng.BitDepth;
  const uint64_t index = static_cast<uint64_t>(AX) * AChannels + AChannel;
  if (depth == 8) return ARow[index];
  // PNG stores 16-bit samples big-endian, so the first byte is the high one.
  if (depth == 16) return ARow[index * 2];
  const uint64_t bit = index * depth;
  // Below depth 8, samples pack from the high bits. At depth 4, index 2 is bit 8 with shift 4, the
  // high nibble of byte 1; index 3 is bit 12 with shift 0, its low nibble.
  const unsigned shift = 8 - depth - static_cast<unsigned>(bit & 7);
  return (ARow[bit >> 3] >> shift) & ((1u << depth) - 1);
}

int PngChannelCount(TzorPngColorType AType) {
  switch (AType) {
    case pctRGB:
      return 3;
    case pctGrayAlpha:
      return 2;
    case pctRGBA:
      return 4;
    default:
      return 1;
  }
}

TzorIconColor MakeColor(uint32_t AR, uint32_t AG, uint32_t AB, uint32_t AA) {
  // Red sits in bits 0 to 7, green in 8 to 15, blue in 16 to 23 and alpha in 24 to 31.
  return (AR & 0xFF) | (AG & 0xFF) << 8 | (AB & 0xFF) << 16 | (AA & 0xFF) << 24;
}

}  // namespace

// Raises the update depth for the time of one change, and calls the handlers when the outermost
// change ends, also when it fails.
class TzorIconObject::TzorUpdate {
 public:
  explicit TzorUpdate(TzorIconObject& AObject) : FObject(AObject) { FObject.BeginUpdate(); }
  ~TzorUpdate() { FObject.EndUpdate(); }
  TzorUpdate(const TzorUpdate&) = delete;
  TzorUpdate& operator=(const TzorUpdate&) = delete;

 private:
  TzorIconObject& FObject;
};

TzorIconObject::TzorIconObject() {
  ++GLiveIconObjects;
}

TzorIconObject::~TzorIconObject() {
  // Handlers are removed first: Clear runs in its own update, and the end of that update would
  // otherwise call them on an object being destroyed.
  FOnChangeList.clear();
  Clear();
  --GLiveIconObjects;
}

int TzorIconObject::LiveCount() {
  return GLiveIconObjects;
}

void TzorIconObject::EndUpdate() {
  // Nested updates call the handlers only once, when the depth falls back to zero. An example is
  // LoadFromStream calling LoadDataFromStream calling Clear.
  if (--FUpdateRef != 0) return;
  for (const auto& handler : FOnChangeList) handler(*this);
}

void TzorIconObject::Clear() {
  TzorUpdate update(*this);
  FPNGStream.reset();
  FColorData.clear();
  FColorData.shrink_to_fit();
  FMaskData.clear();
  FMaskData.shrink_to_fit();
  FPalette.clear();
  FPaletteMade = false;
  FIndexOf.clear();
  FIndexValid = false;
  FWidth = FHeight = FBitCount = 0;
  FXHotSpot = FYHotSpot = 0;
}

size_t TzorIconObject::ColorRowSize() const {
  return static_cast<size_t>(BitmapRowSize(FWidth, FBitCount));
}

size_t TzorIconObject::MaskRowSize() const {
  return static_cast<size_t>(BitmapRowSize(FWidth, 1));
}

void TzorIconObject::AllocateRows() {
  FColorData.assign(ColorRowSize() * static_cast<size_t>(FHeight), 0);
  FMaskData.assign(MaskRowSize() * static_cast<size_t>(FHeight), 0);
}

void TzorIconObject::LoadFromStream(TzorStream& AStream, int AIndex) {
  TzorUpdate update(*this);
  Clear();
  const int64_t start = AStream.Position();
  uint8_t header[6];
  AStream.ReadBuffer(header, sizeof(header));
  // The header is six bytes, with the word at offset 2 equal to 2 for a cursor. Then come 16-byte
  // directory entries: picture 2's entry starts at start + 38, and the offset at its byte 12
  // counts from start.
  FType = GetU16LE(header + 2) == 2 ? itCursor : itIcon;
  AStream.SetPosition(start + 6 + 16 * static_cast<int64_t>(AIndex));
  uint8_t entry[16];
  AStream.ReadBuffer(entry, sizeof(entry));
  const uint16_t xHotSpot = GetU16LE(entry + 4);
  const uint16_t yHotSpot = GetU16LE(entry + 6);
  AStream.SetPosition(start + GetU32LE(entry + 12));
  LoadDataFromStream(AStream);
  // The hot spot is set after the load because LoadDataFromStream clears it. It is kept only for
  // cursors, whose entries hold it at bytes 4 and 6.
  if (FType == itCursor) {
    FXHotSpot = xHotSpot;
    FYHotSpot = yHotSpot;
  }
}

void TzorIconObject::LoadDataFromStream(TzorStream& AStream) {
  TzorUpdate update(*this);
  Clear();
  uint8_t head[4] = {};
  const int64_t start = AStream.Position();
  AStream.ReadBuffer(head, sizeof(head));
  AStream.SetPosition(start);

  if (std::equal(std::begin(kPngSignature), std::end(kPngSignature), head)) {
    uint32_t width = 0, height = 0;
    PeekPngSize(AStream, width, height);
    // The size is checked from the header before decoding allocates anything.
    if (static_cast<uint64_t>(width) * height > kMaxIconPixels) FailIcon("Icon image too large");
    const TzorPngImage png = PngDecode(AStream);
    AssignPNGObject(png);
    const int64_t end = AStream.Position();
    if (end > start) {
      AStream.SetPosition(start);
      // The copy of the PNG's own bytes is made after AssignPNGObject, whose Clear would drop it.
      // It spans from start to where the decoder stopped.
      FPNGStream = std::make_unique<TzorMemoryStream>();
      FPNGStream->CopyFrom(AStream, end - start);
    }
    return;
  }

  // Otherwise a 40-byte bitmap header follows: width at byte 4, height at 8, bit count at 14.
  uint8_t info[40];
  AStream.ReadBuffer(info, sizeof(info));
  const auto width = static_cast<int32_t>(GetU32LE(info + 4));
  // The stored height covers the colour rows and the mask rows.
  const int32_t height = static_cast<int32_t>(GetU32LE(info + 8)) / 2;
  int bitCount = GetU16LE(info + 14);
  // A bit count of 15 is treated as 16, stored in 5-5-5 form.
  if (bitCount == 15) bitCount = 16;
  if (width <= 0 || height <= 0) FailIcon("Invalid icon size");
  if (static_cast<int64_t>(width) * height > kMaxIconPixels) FailIcon("Icon image too large");

  const int paletteEntries = BitmapPaletteSize(bitCount);
  AStream.ReadBuffer(FColorPalette.data(), static_cast<size_t>(paletteEntries) * 4);
  // Both row blocks must be in the stream before either is allocated.
  const int64_t colorRow = BitmapRowSize(width, bitCount);
  const int64_t maskRow = BitmapRowSize(width, 1);
  // Written as divisions so no product can overflow. The colour rows must fit in what remains,
  // then the mask rows in what is left after them. colorRow * height is formed only once it is
  // known to be at most remaining.
  const int64_t remaining = AStream.Remaining();
  if (colorRow > remaining / height || maskRow > (remaining - colorRow * height) / height)
    throw EzorStreamError("Stream read error");
  // The sizes are set only after every check, so a failed load leaves them cleared.
  FWidth = width;
  FHeight = height;
  FBitCount = bitCount;
  AllocateRows();
  AStream.ReadBuffer(FColorData.data(), FColorData.size());
  AStream.ReadBuffer(FMaskData.data(), FMaskData.size());
}

void TzorIconObject::AssignPNGObject(const TzorPngImage& APNG) {
  TzorUpdate update(*this);
  Clear();
  if (APNG.Width == 0 || APNG.Height == 0) return;
  if (static_cast<uint64_t>(APNG.Width) * APNG.Height > kMaxIconPixels) FailIcon("Icon image too large");
  if (APNG.Samples.size() != APNG.RowBytes() * APNG.Height)
    FailIcon("PNG: sample count does not match the size");

  // d is the palette depth the picture maps to: 2 becomes 4, 16 becomes 8, and 1, 4 and 8 stay as
  // they are.
  int d = APNG.BitDepth == 2 ? 4 : APNG.BitDepth == 16 ? 8 : APNG.BitDepth;
  bool hasT = false;
  TzorIconColor t = 0;
  // Palette entries hold blue, green, red and a spare byte, so a lookup swaps them into a colour
  // with zero alpha.
  auto paletteColor = [this](uint32_t AIndex) {
    const uint8_t* e = &FColorPalette[(AIndex & 0xFF) * 4];
    return MakeColor(e[2], e[1], e[0], 0);
  };
  switch (APNG.ColorType) {
    case pctRGB:
      FBitCount = 24;
      if (APNG.HasTransparentColor) {
        // A 16-bit transparent colour keeps its high byte, as the samples do.
        const int shift = APNG.BitDepth == 16 ? 8 : 0;
        hasT = true;
        t = MakeColor(APNG.TransparentR >> shift, APNG.TransparentG >> shift, APNG.TransparentB >> shift, 0);
      }
      break;
    case pctGrayAlpha:
    case pctRGBA:
      FBitCount = 32;
      break;
    case pctGray:
    case pctPalette: {
      if (APNG.ColorType == pctPalette) {
        for (size_t i = 0; i < APNG.Palette.size() && i < 256; ++i) {
          FColorPalette[i * 4] = APNG.Palette[i].B;
          FColorPalette[i * 4 + 1] = APNG.Palette[i].G;
          FColorPalette[i * 4 + 2] = APNG.Palette[i].R;
          FColorPalette[i * 4 + 3] = 0;
        }
        // One entry fully transparent and every other entry opaque: a single transparent colour.
        int transparent = -1, count = 0;
        bool bitOnly = true;
        for (size_t i = 0; i < APNG.PaletteAlpha.size(); ++i) {
          if (APNG.PaletteAlpha[i] == 0) {
            transparent = static_cast<int>(i);
            ++count;
          } else if (APNG.PaletteAlpha[i] != 255) {
            bitOnly = false;
          }
        }
        // With alphas 255, 0, 255, the colour of entry 1 becomes the transparent one. A second
        // zero or any partial alpha leaves hasT false, and every pixel stays opaque.
        if (count == 1 && bitOnly) {
          hasT = true;
          t = paletteColor(static_cast<uint32_t>(transparent));
        }
      } else {
        // The grey levels of the picture's own depth, as a palette.
        const unsigned levels = 1u << std::min<unsigned>(APNG.BitDepth, 8);
        for (unsigned i = 0; i < levels; ++i) {
          // At depth 2 the four levels are 0, 85, 170 and 255; depth 16 is capped at 256 levels.
          const auto level = static_cast<uint8_t>(levels == 1 ? 0 : i * 255 / (levels - 1));
          FColorPalette[i * 4] = FColorPalette[i * 4 + 1] = FColorPalette[i * 4 + 2] = level;
          FColorPalette[i * 4 + 3] = 0;
        }
        if (APNG.HasTransparentColor) {
          hasT = true;
          t = paletteColor(APNG.BitDepth == 16 ? APNG.TransparentGray >> 8 : APNG.TransparentGray);
        }
      }
      bool blackInPalette = false;
      for (int i = 0; i < (1 << d); ++i)
        if (paletteColor(static_cast<uint32_t>(i)) == 0) blackInPalette = true;
      // A transparent colour with no black among the first 2^d entries takes twice d bits, rounded
      // up to 1, 4, 8, 24 or 32: d = 4 gives 8 and d = 8 gives 24. Otherwise the bit count is d.
      if (hasT && !blackInPalette) {
        const int bits = 2 * d;
        FBitCount = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : bits <= 24 ? 24 : 32;
      } else {
        FBitCount = d;
      }
      break;
    }
  }
  FWidth = static_cast<int32_t>(APNG.Width);
  FHeight = static_cast<int32_t>(APNG.Height);
  AllocateRows();

  const int channels = PngChannelCount(APNG.ColorType);
  const size_t rowBytes = APNG.RowBytes();
  for (uint32_t y = 0; y < APNG.Height; ++y) {
    const uint8_t* row = APNG.Samples.data() + rowBytes * y;
    for (uint32_t x = 0; x < APNG.Width; ++x) {
      TzorIconColor color;
      switch (APNG.ColorType) {
        case pctRGB:
        case pctRGBA:
          color = MakeColor(PngSample(APNG, row, x, channels, 0), PngSample(APNG, row, x, channels, 1),
                            PngSample(APNG, row, x, channels, 2), 0);
          break;
        case pctGrayAlpha: {
          // The grey level itself: no grey ramp stands in the palette for these pictures.
          const uint32_t level = PngSample(APNG, row, x, channels, 0);
          color = MakeColor(level, level, level, 0);
          break;
        }
        default:
          color = paletteColor(PngSample(APNG, row, x, channels, 0));
          break;
      }
      // Pictures with an alpha channel take it from their last sample. The others stay opaque
      // unless they match the transparent colour, which becomes black with zero alpha.
      uint32_t alpha = 255;
      if (APNG.ColorType == pctGrayAlpha || APNG.ColorType == pctRGBA)
        alpha = PngSample(APNG, row, x, channels, channels - 1);
      else if (hasT && color == t)
        color = 0, alpha = 0;
      SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), color | alpha << 24);
    }
  }
}

uint32_t TzorIconObject::ReadBits(const uint8_t* ARow, int64_t ABit, int ACount) const {
  uint32_t value = 0;
  for (int k = 0; k < ACount; ++k) {
    const int64_t bit = ABit + k;
    // Bits count from the most significant bit of each byte. Bit 5 with a count of 4 reads the
    // sixth to eighth bits of byte 0, then the top bit of byte 1, first bit highest.
    value = value << 1 | ((ARow[bit >> 3] >> (7 - (bit & 7))) & 1u);
  }
  return value;
}

// Writes AValue's low ACount bits in the order ReadBits reads them, setting or clearing each bit.
void TzorIconObject::WriteBits(uint8_t* ARow, int64_t ABit, int ACount, uint32_t AValue) {
  for (int k = 0; k < ACount; ++k) {
    const int64_t bit = ABit + k;
    const auto mask = static_cast<uint8_t>(0x80u >> (bit & 7));
    if ((AValue >> (ACount - 1 - k)) & 1u)
      ARow[bit >> 3] |= mask;
    else
      ARow[bit >> 3] &= static_cast<uint8_t>(~mask);
  }
}

TzorIconColor TzorIconObject::Pixel(int32_t AX, int32_t AY) const {
  if (AX < 0 || AY < 0 || AX >= FWidth || AY >= FHeight) return 0;
  // Rows are stored bottom-up, so picture row 0 is the last stored row.
  const size_t stored = static_cast<size_t>(FHeight - 1 - AY);
  uint32_t alpha = 255;
  // A set mask bit means transparent. 32-bit pixels take the alpha byte of their own data instead.
  if (!FMaskData.empty() && ReadBits(&FMaskData[stored * MaskRowSize()], AX, 1)) alpha = 0;
  if (FColorData.empty()) return alpha << 24;
  const uint8_t* row = &FColorData[stored * ColorRowSize()];
  if (FBitCount >= 1 && FBitCount <= 8) {
    const uint32_t index = ReadBits(row, static_cast<int64_t>(AX) * FBitCount, FBitCount);
    const uint8_t* e = &FColorPalette[index * 4];
    return MakeColor(e[2], e[1], e[0], alpha);
  }
  switch (FBitCount) {
    case 16: {
      const uint16_t w = GetU16LE(row + static_cast<size_t>(AX) * 2);
      // Each 5-bit channel is shifted up 3 bits, so 31 becomes 248.
      return MakeColor(((w >> 10) & 31) << 3, ((w >> 5) & 31) << 3, (w & 31) << 3, alpha);
    }
    case 24: {
      const uint8_t* p = row + static_cast<size_t>(AX) * 3;
      return MakeColor(p[2], p[1], p[0], alpha);
    }
    case 32: {
      const uint8_t* p = row + static_cast<size_t>(AX) * 4;
      return MakeColor(p[2], p[1], p[0], p[3]);
    }
    default:
      return alpha << 24;
  }
}

int TzorIconObject::PaletteIndexOf(TzorIconColor AColor) const {
  // Built once per image: a search through 256 entries for every pixel would be slow for the
  // largest images.
  if (!FIndexValid) {
    FIndexOf.clear();
    // Filled from the last entry down, so when entries repeat a colour the lowest index keeps it:
    // entries 0 and 5 both black give 0.
    for (int i = (1 << FBitCount) - 1; i >= 0; --i) {
      const uint8_t* e = &FColorPalette[static_cast<size_t>(i) * 4];
      FIndexOf[MakeColor(e[2], e[1], e[0], 0)] = i;
    }
    FIndexValid = true;
  }
  const auto it = FIndexOf.find(AColor & 0xFFFFFF);
  // No entry holds the colour: the first entry stands in.
  return it == FIndexOf.end() ? 0 : it->second;
}

void TzorIconObject::SetPixel(int32_t AX, int32_t AY, TzorIconColor AColor) {
  if (AX < 0 || AY < 0 || AX >= FWidth || AY >= FHeight) return;
  const size_t stored = static_cast<size_t>(FHeight - 1 - AY);
  const uint32_t alpha = AColor >> 24;
  // Any non-zero alpha counts as opaque in the mask; only 32-bit rows keep the alpha value itself.
  if (!FMaskData.empty()) WriteBits(&FMaskData[stored * MaskRowSize()], AX, 1, alpha == 0 ? 1 : 0);
  if (FColorData.empty()) return;
  uint8_t* row = &FColorData[stored * ColorRowSize()];
  const auto r = static_cast<uint8_t>(AColor), g = static_cast<uint8_t>(AColor >> 8),
             b = static_cast<uint8_t>(AColor >> 16);
  if (FBitCount >= 1 && FBitCount <= 8) {
    WriteBits(row, static_cast<int64_t>(AX) * FBitCount, FBitCount,
              static_cast<uint32_t>(PaletteIndexOf(AColor)));
    return;
  }
  switch (FBitCount) {
    case 16: {
      // The reverse of Pixel's 16-bit case: the top 5 bits of each channel, red highest, stored
      // little-endian.
      const auto w = static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      row[static_cast<size_t>(AX) * 2] = static_cast<uint8_t>(w);
      row[static_cast<size_t>(AX) * 2 + 1] = static_cast<uint8_t>(w >> 8);
      break;
    }
    case 24: {
      uint8_t* p = row + static_cast<size_t>(AX) * 3;
      p[0] = b, p[1] = g, p[2] = r;
      break;
    }
    case 32: {
      uint8_t* p = row + static_cast<size_t>(AX) * 4;
      p[0] = b, p[1] = g, p[2] = r, p[3] = static_cast<uint8_t>(alpha);
      break;
    }
    default:
      break;
  }
}

bool TzorIconObject::Opaque() const {
  for (int32_t y = 0; y < FHeight; ++y)
    for (int32_t x = 0; x < FWidth; ++x)
      if ((Pixel(x, y) >> 24) != 255) return false;
  return true;
}

const std::vector<TzorPngPaletteEntry>& TzorIconObject::Palette() {
  // Built once until Clear, as 2^FBitCount RGB entries for depths 1 to 8, and left empty for other
  // depths.
  if (!FPaletteMade) {
    FPalette.clear();
    if (FBitCount >= 1 && FBitCount <= 8)
      for (int i = 0; i < (1 << FBitCount); ++i) {
        const uint8_t* e = &FColorPalette[static_cast<size_t>(i) * 4];
        FPalette.push_back({e[2], e[1], e[0]});
      }
    FPaletteMade = true;
  }
  return FPalette;
}

TzorPngImage TzorIconObject::CreatePNGObject() {
  if (FWidth <= 0 || FHeight <= 0) FailIcon("PNG: empty picture");
  TzorPngImage png;
  png.Width = static_cast<uint32_t>(FWidth);
  png.Height = static_cast<uint32_t>(FHeight);
  png.ColorType = pctRGBA;
  png.BitDepth = 8;
  // Any transparency gives 8-bit RGBA. An opaque picture with a palette becomes a palette PNG at
  // its own depth; any other opaque picture becomes 8-bit RGB.
  if (Opaque()) {
    png.ColorType = pctRGB;
    if (FBitCount >= 1 && FBitCount <= 8) {
      png.ColorType = pctPalette;
      png.BitDepth = static_cast<uint8_t>(FBitCount);
      // The writer takes palette depths of 1, 2, 4 and 8 bits only.
      if (FBitCount != 1 && FBitCount != 2 && FBitCount != 4 && FBitCount != 8)
        FailIcon("PNG: unsupported colour type or bit depth");
      png.Palette = Palette();
    }
  }
  const size_t rowBytes = png.RowBytes();
  png.Samples.assign(rowBytes * png.Height, 0);
  for (int32_t y = 0; y < FHeight; ++y) {
    uint8_t* row = png.Samples.data() + rowBytes * static_cast<size_t>(y);
    for (int32_t x = 0; x < FWidth; ++x) {
      // Pixel's colour has red in its low byte, so bytes go out as red, green, blue, then alpha.
      const TzorIconColor color = Pixel(x, y);
      switch (png.ColorType) {
        case pctPalette:
          WriteBits(row, static_cast<int64_t>(x) * png.BitDepth, png.BitDepth,
                    static_cast<uint32_t>(PaletteIndexOf(color)));
          break;
        case pctRGB:
          row[x * 3] = static_cast<uint8_t>(color);
          row[x * 3 + 1] = static_cast<uint8_t>(color >> 8);
          row[x * 3 + 2] = static_cast<uint8_t>(color >> 16);
          break;
        default:
          row[x * 4] = static_cast<uint8_t>(color);
          row[x * 4 + 1] = static_cast<uint8_t>(color >> 8);
          row[x * 4 + 2] = static_cast<uint8_t>(color >> 16);
          row[x * 4 + 3] = static_cast<uint8_t>(color >> 24);
          break;
      }
    }
  }
  return png;
}

}  // namespace zor
