// Unicode transformations every part of the system needs and no platform has to supply: code
// points to UTF-8, and UTF-16 (from files, from the host) to UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

void AppendUtf8(std::string& AOut, uint32_t ACodePoint);
// ACount code units; a surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* AUnits, size_t ACount);
// AUnits code units stored low byte first, as files hold them.
std::string Utf16LEToUtf8(const uint8_t* ABytes, size_t AUnits);

// The code point of the UTF-8 sequence at AIndex, which moves past it; a malformed or cut-off
// sequence gives U+FFFD and moves one byte.
uint32_t NextUtf8CodePoint(std::string_view AText, size_t& AIndex);
// UTF-8 text as UTF-16 code units stored low byte first.
std::string Utf8ToUtf16LE(std::string_view AText);

// ISO 8859-1 text (each byte its own code point) as UTF-8.
std::string Latin1ToUtf8(std::string_view AText);
// Text that claims to be UTF-8 with every malformed sequence replaced by U+FFFD, so that it can
// stand in a page.
std::string RepairUtf8(std::string_view AText);

}  // namespace zor
