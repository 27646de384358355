/*
 * Converts between code points, UTF-8 and UTF-16 without the platform. AppendUtf8 encodes, and one
 * template decodes UTF-16 from either native units or little-endian bytes. NextUtf8CodePoint
 * checks UTF-8 one sequence at a time, and both Utf8ToUtf16LE and RepairUtf8 are built on it.
 */
#include "platform/zorUtf.h"

namespace zor {

void AppendUtf8(std::string& AOut, uint32_t ACodePoint) {
  // Picks 1 to 4 bytes by magnitude: U+00E9 becomes 0xC3 0xA9, and U+20AC becomes 0xE2 0x82 0xAC.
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
  // Units are read through AUnitAt so one loop serves both sources. A high surrogate followed by a
  // low one joins into one code point, so D83D DE00 gives 0x1F600.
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
    // A surrogate left unpaired, high or low, is written as U+FFFD.
    AppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
  }
  return out;
}

}  // namespace

std::string Utf16ToUtf8(const char16_t* AUnits, size_t ACount) {
  return Utf16UnitsToUtf8(ACount, [AUnits](size_t i) { return static_cast<uint32_t>(AUnits[i]); });
}

std::string Utf16LEToUtf8(const uint8_t* ABytes, size_t AUnits) {
  // Each unit is byte 2i plus byte 2i+1 shifted up eight bits.
  return Utf16UnitsToUtf8(
      AUnits, [ABytes](size_t i) { return static_cast<uint32_t>(ABytes[2 * i] | (ABytes[2 * i + 1] << 8)); });
}

uint32_t NextUtf8CodePoint(std::string_view AText, size_t& AIndex) {
  const auto c = static_cast<unsigned char>(AText[AIndex]);
  // AIndex must be below the size. The lead byte's top bits give the length: 0xxxxxxx is 1,
  // 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4; a continuation byte or 0xF8 and above gives 0.
  const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  const auto malformed = [&AIndex] {
    ++AIndex;
    return uint32_t{0xFFFD};
  };
  if (length == 0 || AIndex + length > AText.size()) return malformed();
  // 0x7F >> length keeps the lead byte's payload bits: 5 for two bytes, 4 for three and 3 for
  // four.
  uint32_t code = length == 1 ? c : c & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(AText[AIndex + k]);
    // A lead byte followed by anything but continuation bytes must not swallow what follows it.
    if ((next & 0xC0) != 0x80) return malformed();
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not text either.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // For example, C0 80 decodes to 0, which is below the two-byte least of 0x80, so it is rejected
  // and only one byte is skipped.
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return malformed();
  AIndex += length;
  return code;
}

std::string Utf8ToUtf16LE(std::string_view AText) {
  std::string out;
  auto put = [&out](uint32_t AUnit) {
    out += static_cast<char>(AUnit & 0xFF);
    out += static_cast<char>(AUnit >> 8);
  };
  for (size_t i = 0; i < AText.size();) {
    const uint32_t code = NextUtf8CodePoint(AText, i);
    // Code points above U+FFFF split into a surrogate pair: 0x1F600 gives D83D then DE00, each
    // stored low byte first.
    if (code >= 0x10000) {
      put(0xD800 + ((code - 0x10000) >> 10));
      put(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      put(code);
    }
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (const char c : AText) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string RepairUtf8(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size();) {
    const size_t start = i;
    const uint32_t code = NextUtf8CodePoint(AText, i);
    // A real U+FFFD in the input uses three bytes, so only a one-byte step marks a malformed byte
    // and gets the replacement; valid sequences are copied unchanged.
    if (code == 0xFFFD && i == start + 1)
      AppendUtf8(out, code);
    else
      out.append(AText.substr(start, i - start));
  }
  return out;
}

}  // namespace zor
