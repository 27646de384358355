// One image of an icon or cursor file, decoded into colour and mask rows (the classic
// device-independent bitmap form, or a PNG-compressed image), with per-pixel access and the
// conversion to a PNG picture that the animated-cursor report shows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "meta/zorPictureCodecs.h"
#include "meta/zorStream.h"

namespace zor {

enum TzorIconType { itIcon, itCursor };

// A colour as handed between the pixel operations: red in bits 0-7, green 8-15, blue 16-23,
// alpha 24-31 (255 opaque).
using TzorIconColor = uint32_t;

class TzorIconObject {
 public:
  using TzorIconChangeHandler = std::function<void(TzorIconObject&)>;

  TzorIconObject();
  ~TzorIconObject();
  TzorIconObject(const TzorIconObject&) = delete;
  TzorIconObject& operator=(const TzorIconObject&) = delete;

  // Objects alive in the process.
  static int LiveCount();

  void Clear();
  // Image number AIndex of the icon or cursor file that starts at the stream position.
  void LoadFromStream(TzorStream& AStream, int AIndex);
  // One image at the stream position, as a bitmap or a PNG.
  void LoadDataFromStream(TzorStream& AStream);
  void AssignPNGObject(const TzorPngImage& APNG);
  // A new PNG picture of the image: palette when opaque with 1 to 8 bits, RGB when opaque, else RGBA.
  TzorPngImage CreatePNGObject();

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t BitCount() const { return FBitCount; }
  uint16_t XHotSpot() const { return FXHotSpot; }
  uint16_t YHotSpot() const { return FYHotSpot; }
  TzorIconType Type_() const { return FType; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t ATag) { FTag = ATag; }
  // The PNG bytes as read, for an image read in PNG form.
  const TzorMemoryStream* PNGStream() const { return FPNGStream.get(); }
  // Entries of 4 bytes: blue, green, red, reserved.
  const std::array<uint8_t, 1024>& ColorPalette() const { return FColorPalette; }
  // The 2^BitCount entries of the palette for 1 to 8 bits, as PNG palette entries; empty otherwise.
  const std::vector<TzorPngPaletteEntry>& Palette();

  bool Opaque() const;
  TzorIconColor Pixel(int32_t AX, int32_t AY) const;
  void SetPixel(int32_t AX, int32_t AY, TzorIconColor AColor);

  void AddChangeHandler(TzorIconChangeHandler AHandler) { FOnChangeList.push_back(std::move(AHandler)); }

 private:
  class TzorUpdate;
  void BeginUpdate() { ++FUpdateRef; }
  void EndUpdate();
  // Allocates zeroed rows for the current size and bit count.
  void AllocateRows();
  size_t ColorRowSize() const;
  size_t MaskRowSize() const;
  uint32_t ReadBits(const uint8_t* ARow, int64_t ABit, int ACount) const;
  void WriteBits(uint8_t* ARow, int64_t ABit, int ACount, uint32_t AValue);
  int PaletteIndexOf(TzorIconColor AColor) const;

  int32_t FUpdateRef = 0;
  std::unique_ptr<TzorMemoryStream> FPNGStream;
  std::vector<uint8_t> FColorData;
  std::vector<uint8_t> FMaskData;
  int32_t FBitCount = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::array<uint8_t, 1024> FColorPalette{};
  std::vector<TzorPngPaletteEntry> FPalette;
  bool FPaletteMade = false;
  // Colour (red, green, blue) to the first palette entry holding it, for pixel writes.
  mutable std::unordered_map<uint32_t, int> FIndexOf;
  mutable bool FIndexValid = false;
  TzorIconType FType = itIcon;
  uint16_t FXHotSpot = 0;
  uint16_t FYHotSpot = 0;
  std::vector<TzorIconChangeHandler> FOnChangeList;
  int32_t FTag = 0;
};

}  // namespace zor
