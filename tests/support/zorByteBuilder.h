// Builds byte fixtures in code: little- and big-endian integers, texts and raw bytes, with
// back-patching of sizes and offsets once they are known.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "meta/zorStream.h"

namespace zor::test {

// Appends to one growing vector. The append methods return the builder so fields can be chained,
// and the Patch methods overwrite bytes already appended once a size or offset is known.
class ByteBuilder {
 public:
  ByteBuilder& U8(uint8_t v) { FBytes.push_back(v); return *this; }
  ByteBuilder& U16LE(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  ByteBuilder& U16BE(uint16_t v) { return U8(v >> 8).U8(v & 0xFF); }
  // Built from two 16-bit halves, low half first: 0x11223344 gives 44 33 22 11, and U32BE gives 11
  // 22 33 44.
  ByteBuilder& U32LE(uint32_t v) { return U16LE(v & 0xFFFF).U16LE(v >> 16); }
  ByteBuilder& U32BE(uint32_t v) { return U16BE(v >> 16).U16BE(v & 0xFFFF); }
  ByteBuilder& Bytes(std::initializer_list<uint8_t> v) { FBytes.insert(FBytes.end(), v); return *this; }
  ByteBuilder& Bytes(const std::vector<uint8_t>& v) { FBytes.insert(FBytes.end(), v.begin(), v.end()); return *this; }
  ByteBuilder& Text(std::string_view s) { FBytes.insert(FBytes.end(), s.begin(), s.end()); return *this; }
  ByteBuilder& Fill(size_t n, uint8_t v = 0) { FBytes.insert(FBytes.end(), n, v); return *this; }

  size_t Size() const { return FBytes.size(); }
  // Patches use operator[] with no bounds check, so every byte they touch, up to at + 1 or at + 3,
  // must lie below Size().
  void PatchU16BE(size_t at, uint16_t v) { FBytes[at] = v >> 8; FBytes[at + 1] = v & 0xFF; }
  void PatchU16LE(size_t at, uint16_t v) { FBytes[at] = v & 0xFF; FBytes[at + 1] = v >> 8; }
  void PatchU32LE(size_t at, uint32_t v) { PatchU16LE(at, v & 0xFFFF); PatchU16LE(at + 2, v >> 16); }
  void PatchU32BE(size_t at, uint32_t v) { PatchU16BE(at, v >> 16); PatchU16BE(at + 2, v & 0xFFFF); }

  const std::vector<uint8_t>& Data() const { return FBytes; }
  std::string Str() const { return std::string(FBytes.begin(), FBytes.end()); }
  TzorMemoryStream Stream() const { return TzorMemoryStream(FBytes); }

 private:
  std::vector<uint8_t> FBytes;
};

}  // namespace zor::test
