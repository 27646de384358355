// Builds JPEG fixtures in code: marker segments with their length fields, multi-part segments,
// damaged headers, and a minimal frame and scan so the walk has a start of scan to stop at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "zorByteBuilder.h"

namespace zor::test {

inline std::vector<uint8_t> Bytes(std::string_view AText) {
  return std::vector<uint8_t>(AText.begin(), AText.end());
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> AParts) {
  std::vector<uint8_t> out;
  for (const auto& p : AParts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class JpegBuilder {
 public:
  // Starts with the start-of-image marker unless told otherwise.
  explicit JpegBuilder(bool ASoi = true) {
    if (ASoi) FBytes.U8(0xFF).U8(0xD8);
  }

  // One marker segment: FF, marker, big-endian length (payload + 2), payload.
  JpegBuilder& Segment(uint8_t AMarker, const std::vector<uint8_t>& APayload) {
    FOffsets.push_back(FBytes.Size());
    FBytes.U8(0xFF).U8(AMarker).U16BE(static_cast<uint16_t>(APayload.size() + 2)).Bytes(APayload);
    return *this;
  }
  // A signature (may hold "\0": pass a string_view with its length) followed by a body.
  JpegBuilder& Segment(uint8_t AMarker, std::string_view ASignature, const std::vector<uint8_t>& ABody = {}) {
    return Segment(AMarker, Concat({Bytes(ASignature), ABody}));
  }
  // A marker header with a length of the test's choosing (below 2, past the end, ...).
  JpegBuilder& Header(uint8_t AMarker, uint16_t ALength) {
    FOffsets.push_back(FBytes.Size());
    FBytes.U8(0xFF).U8(AMarker).U16BE(ALength);
    return *this;
  }
  JpegBuilder& Raw(const std::vector<uint8_t>& ABytes) {
    FBytes.Bytes(ABytes);
    return *this;
  }

  // One logical segment over several marker segments of AMarker: part i holds APrefix(i) and then
  // at most AChunk bytes of AData (every part gets at least its prefix).
  JpegBuilder& MultiPart(uint8_t AMarker, const std::vector<uint8_t>& AData, size_t AChunk,
                         const std::function<std::vector<uint8_t>(int)>& APrefix) {
    size_t at = 0;
    int index = 0;
    do {
      size_t n = std::min(AChunk, AData.size() - at);
      std::vector<uint8_t> part = APrefix(index++);
      part.insert(part.end(), AData.begin() + static_cast<long>(at), AData.begin() + static_cast<long>(at + n));
      Segment(AMarker, part);
      at += n;
    } while (at < AData.size());
    return *this;
  }

  // A DQT and a baseline frame header: catch-all segments, never tabs.
  JpegBuilder& Frame(uint16_t AWidth = 8, uint16_t AHeight = 8) {
    std::vector<uint8_t> dqt(65, 1);
    dqt[0] = 0;
    Segment(0xDB, dqt);
    ByteBuilder sof;
    sof.U8(8).U16BE(AHeight).U16BE(AWidth).U8(1).U8(1).U8(0x11).U8(0);
    return Segment(0xC0, sof.Data());
  }
  // Start of scan, ACodedBytes of entropy-coded data (bytes that look like markers included) and EOI.
  JpegBuilder& Scan(size_t ACodedBytes = 32) {
    Segment(0xDA, {1, 1, 0x00, 0, 63, 0});
    FScanEnd = FBytes.Size();
    for (size_t i = 0; i < ACodedBytes; ++i) FBytes.U8(i % 7 == 0 ? 0xFF : static_cast<uint8_t>(0xE1 + i % 3));
    FBytes.U8(0xFF).U8(0xD9);
    return *this;
  }

  // Stream offset of the FF of the n-th segment added (headers included).
  size_t OffsetOf(size_t AIndex) const { return FOffsets.at(AIndex); }
  // The first byte after the start-of-scan header.
  size_t ScanEnd() const { return FScanEnd; }
  size_t Size() const { return FBytes.Size(); }
  const std::vector<uint8_t>& Data() const { return FBytes.Data(); }
  TzorMemoryStream Stream() const { return FBytes.Stream(); }

 private:
  ByteBuilder FBytes;
  std::vector<size_t> FOffsets;
  size_t FScanEnd = 0;
};

}  // namespace zor::test
