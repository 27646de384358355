#include "platform/zorUtf.h"

namespace zor {

void AppendUtf8(std::string& AOut, uint32_t ACodePoint) {
  if (ACodePoint < 0x80) {
    AOut += static_cast<char>(ACodePoint);
  } else if (ACodePoint < 0x800) {
    AOut += static_cast<char>(0xC0 | (ACodePoint >> 6));
    AOut += static_cast<char>(0x80 | (ACodePoint & 0x3F));
  } else if (ACodePoint < 0x10000) {
    AOut += static_cast<char>(0xE0 | (ACodePoint >> 12));
    AOut += static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACodePoint & 0x3F));
  } else {
    AOut += static_cast<char>(0xF0 | (ACodePoint >> 18));
    AOut += static_cast<char>(0x80 | ((ACodePoint >> 12) & 0x3F));
    AOut += static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACodePoint & 0x3F));
  }
}

namespace {

template <class TUnitAt>
std::string Utf16UnitsToUtf8(size_t ACount, TUnitAt AUnitAt) {
  std::string out;
  out.reserve(ACount);
  for (size_t i = 0; i < ACount; ++i) {
    const uint32_t unit = AUnitAt(i);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < ACount) {
      const uint32_t low = AUnitAt(i + 1);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
  }
  return out;
}

}  // namespace

std::string Utf16ToUtf8(const char16_t* AUnits, size_t ACount) {
  return Utf16UnitsToUtf8(ACount, [AUnits](size_t i) { return static_cast<uint32_t>(AUnits[i]); });
}

std::string Utf16LEToUtf8(const uint8_t* ABytes, size_t AUnits) {
  return Utf16UnitsToUtf8(
      AUnits, [ABytes](size_t i) { return static_cast<uint32_t>(ABytes[2 * i] | (ABytes[2 * i + 1] << 8)); });
}

}  // namespace zor
