// Deflate data and checksums from zlib, for the formats that compress their metadata: inflating
// never produces more than the caller allows, however little the compressed bytes are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zor {

// How an inflation ended.
enum class TzorInflateEnd {
  ieComplete,   // the stream's end was reached
  ieLimit,      // the bound was reached first; Data holds the bytes up to it
  ieTruncated,  // the input ended before the stream did
  ieDamaged     // the stream is not valid deflate data (or its check value is wrong)
};

struct TzorInflated {
  std::vector<uint8_t> Data;
  TzorInflateEnd End = TzorInflateEnd::ieComplete;
  // The number of compressed bytes the stream took (the rest of the input is not part of it).
  size_t Consumed = 0;
};

// Inflates a zlib stream (RFC 1950) into at most AMaxOutput bytes. Whatever the input holds, the
// output grows with what inflation actually produced, never ahead of it.
TzorInflated InflateZlib(const uint8_t* AData, size_t ASize, size_t AMaxOutput);

// The CRC-32 of ISO 3309 (as PNG, gzip and zip use it), continued from ACrc (0 to start).
uint32_t Crc32(uint32_t ACrc, const uint8_t* AData, size_t ASize);

}  // namespace zor
