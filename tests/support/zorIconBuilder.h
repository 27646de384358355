// Builds icon and cursor files in code: device-independent bitmaps of any bit depth with their
// masks, PNG images, and the directory that lists them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "meta/zorMetaReportImages.h"
#include "meta/zorPictureCodecs.h"
#include "zorByteBuilder.h"

namespace zor::test {

struct DibPicture {
  int32_t Width = 0;
  int32_t Height = 0;  // the picture's own height; the header stores twice this
  int BitCount = 0;
  std::vector<uint32_t> Palette;  // 0x00RRGGBB, written as blue, green, red, 0
  // The stored value of pixel (x, y), y = 0 the top row: a palette index, a 5-5-5 word, or the
  // colour as 0xAARRGGBB for 24 and 32 bits.
  std::function<uint32_t(int, int)> Pixel = [](int, int) { return 0u; };
  std::function<bool(int, int)> Masked = [](int, int) { return false; };
  // When set, the header claims these instead.
  int32_t HeaderWidth = 0, HeaderHeight = 0;
  bool WriteRows = true;
};

inline void PutBits(std::vector<uint8_t>& ARow, int64_t ABit, int ACount, uint32_t AValue) {
  for (int k = 0; k < ACount; ++k) {
    const int64_t bit = ABit + k;
    if ((AValue >> (ACount - 1 - k)) & 1u) ARow[bit >> 3] |= static_cast<uint8_t>(0x80u >> (bit & 7));
  }
}

inline std::vector<uint8_t> BuildDib(const DibPicture& APicture) {
  ByteBuilder b;
  b.U32LE(40)
      .U32LE(static_cast<uint32_t>(APicture.HeaderWidth ? APicture.HeaderWidth : APicture.Width))
      .U32LE(static_cast<uint32_t>(APicture.HeaderHeight ? APicture.HeaderHeight : APicture.Height * 2))
      .U16LE(1)
      .U16LE(static_cast<uint16_t>(APicture.BitCount))
      .U32LE(0)
      .U32LE(0)
      .U32LE(0)
      .U32LE(0)
      .U32LE(0)
      .U32LE(0);
  for (int i = 0; i < BitmapPaletteSize(APicture.BitCount); ++i) {
    const uint32_t c = i < static_cast<int>(APicture.Palette.size()) ? APicture.Palette[i] : 0;
    b.U8(c & 0xFF).U8((c >> 8) & 0xFF).U8((c >> 16) & 0xFF).U8(0);
  }
  if (!APicture.WriteRows) return b.Data();
  const auto colorRow = static_cast<size_t>(BitmapRowSize(APicture.Width, APicture.BitCount));
  const auto maskRow = static_cast<size_t>(BitmapRowSize(APicture.Width, 1));
  for (int y = APicture.Height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(colorRow, 0);
    for (int x = 0; x < APicture.Width; ++x) {
      const uint32_t v = APicture.Pixel(x, y);
      switch (APicture.BitCount) {
        case 16:
          row[x * 2] = v & 0xFF, row[x * 2 + 1] = (v >> 8) & 0xFF;
          break;
        case 24:
          row[x * 3] = v & 0xFF, row[x * 3 + 1] = (v >> 8) & 0xFF, row[x * 3 + 2] = (v >> 16) & 0xFF;
          break;
        case 32:
          row[x * 4] = v & 0xFF, row[x * 4 + 1] = (v >> 8) & 0xFF, row[x * 4 + 2] = (v >> 16) & 0xFF;
          row[x * 4 + 3] = (v >> 24) & 0xFF;
          break;
        default:
          PutBits(row, static_cast<int64_t>(x) * APicture.BitCount, APicture.BitCount, v);
          break;
      }
    }
    b.Bytes(row);
  }
  for (int y = APicture.Height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRow, 0);
    for (int x = 0; x < APicture.Width; ++x)
      if (APicture.Masked(x, y)) PutBits(row, x, 1, 1);
    b.Bytes(row);
  }
  return b.Data();
}

inline std::vector<uint8_t> BuildPng(const TzorPngImage& AImage) {
  TzorMemoryStream out;
  PngEncodeImage(out, AImage, 6);
  return out.Data();
}

struct IconEntry {
  std::vector<uint8_t> Image;
  uint16_t XHotSpot = 0;  // planes for icons
  uint16_t YHotSpot = 0;  // bit count for icons
  uint8_t Width = 0, Height = 0;
};

// An icon (type 1) or cursor (type 2) file: header, directory, images in order.
inline std::vector<uint8_t> BuildIconFile(uint16_t AType, const std::vector<IconEntry>& AEntries) {
  ByteBuilder b;
  b.U16LE(0).U16LE(AType).U16LE(static_cast<uint16_t>(AEntries.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(AEntries.size());
  for (const IconEntry& e : AEntries) {
    b.U8(e.Width).U8(e.Height).U8(0).U8(0).U16LE(e.XHotSpot).U16LE(e.YHotSpot);
    b.U32LE(static_cast<uint32_t>(e.Image.size())).U32LE(offset);
    offset += static_cast<uint32_t>(e.Image.size());
  }
  for (const IconEntry& e : AEntries) b.Bytes(e.Image);
  return b.Data();
}

}  // namespace zor::test
