/*
 * Wraps zlib for bounded inflation and CRC-32. InflateZlib grows its output vector in 64 KiB
 * steps, each capped by the caller's bound, calls inflate once per step and trims the vector back
 * to what was produced, so the result never holds more than AMaxOutput bytes. Crc32 feeds zlib's
 * crc32 in pieces no longer than a uInt can count.
 */
#include "meta/zorZlib.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace zor {

TzorInflated InflateZlib(const uint8_t* AData, size_t ASize, size_t AMaxOutput) {
  TzorInflated result;
  z_stream zs{};
  // When zlib cannot set up the stream, the result is damaged, with no data and Consumed 0.
  if (inflateInit(&zs) != Z_OK) {
    result.End = TzorInflateEnd::ieDamaged;
    return result;
  }
  // The output grows by what inflation produced, in steps, so a bomb costs at most the bound and a
  // small stream costs little.
  constexpr size_t kStep = 64 * 1024;
  size_t in = 0;
  int status = Z_OK;
  while (true) {
    if (result.Data.size() >= AMaxOutput) {
      result.End = TzorInflateEnd::ieLimit;
      break;
    }
    const size_t room = std::min(kStep, AMaxOutput - result.Data.size());
    const size_t used = result.Data.size();
    result.Data.resize(used + room);
    // avail_in is a uInt, so input beyond UINT_MAX goes in over several rounds, and in tracks how
    // far inflate got.
    const size_t feed = std::min<size_t>(ASize - in, UINT_MAX);
    zs.next_in = const_cast<Bytef*>(AData + in);
    zs.avail_in = static_cast<uInt>(feed);
    zs.next_out = result.Data.data() + used;
    zs.avail_out = static_cast<uInt>(room);
    status = inflate(&zs, Z_NO_FLUSH);
    in += feed - zs.avail_in;
    // Keeps only the bytes written: room 65536 with 65000 still in avail_out keeps 536 new bytes.
    result.Data.resize(used + (room - zs.avail_out));
    if (status == Z_STREAM_END) {
      result.End = TzorInflateEnd::ieComplete;
      break;
    }
    if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR ||
        status == Z_STREAM_ERROR) {
      result.End = TzorInflateEnd::ieDamaged;
      break;
    }
    // No progress with all input given: the stream stops short.
    if (status == Z_BUF_ERROR || (zs.avail_out != 0 && in == ASize)) {
      result.End = TzorInflateEnd::ieTruncated;
      break;
    }
  }
  // Only the bytes inflate took are counted, so data after the stream's end stays outside
  // Consumed.
  result.Consumed = in;
  inflateEnd(&zs);
  return result;
}

uint32_t Crc32(uint32_t ACrc, const uint8_t* AData, size_t ASize) {
  uLong crc = ACrc;
  while (ASize > 0) {
    // crc32 takes a uInt length, so larger buffers go in slices.
    const uInt n = static_cast<uInt>(std::min<size_t>(ASize, UINT_MAX));
    crc = crc32(crc, AData, n);
    AData += n;
    ASize -= n;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace zor
