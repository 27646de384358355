// Whole animated cursors and RIFF palettes for the tests, the conformance checks and the fuzz seeds.
#pragma once

#include <cstdint>
#include <vector>

#include "zorIconBuilder.h"
#include "zorRiffBuilder.h"

namespace zor::test {

// One cursor frame: an 8x8 picture of 4 bits whose colours follow the frame number, with a
// masked corner, hot spot (frame, frame + 1).
inline Bytes CursorFrame(int AFrame) {
  DibPicture dib{8, 8, 4};
  for (uint32_t i = 0; i < 16; ++i) dib.Palette.push_back(i * 0x101010u + static_cast<uint32_t>(AFrame));
  dib.Pixel = [AFrame](int x, int y) { return static_cast<uint32_t>((x + y + AFrame) % 16); };
  dib.Masked = [](int x, int y) { return x == 0 && y == 0; };
  return BuildIconFile(
      2, {{BuildDib(dib), static_cast<uint16_t>(AFrame), static_cast<uint16_t>(AFrame + 1), 8, 8}});
}

// Patches the RIFF size of a file built in pieces.
inline Bytes WithRiffSize(Bytes ABytes) {
  const auto size = static_cast<uint32_t>(ABytes.size() - 8);
  for (int i = 0; i < 4; ++i) ABytes[4 + i] = static_cast<uint8_t>(size >> (8 * i));
  return ABytes;
}

// An animated cursor: header (frames, steps, rate 10, flags 1), rates, sequence, and the frames.
inline Bytes AnimatedCursor(int AFrames = 3) {
  std::vector<Bytes> icons;
  std::vector<int32_t> rates, sequence;
  for (int i = 0; i < AFrames; ++i) {
    icons.push_back(RiffChunk("icon", CursorFrame(i)));
    rates.push_back(5 * (i + 1));
    sequence.push_back(AFrames - 1 - i);
  }
  ByteBuilder rate, seq;
  for (int32_t r : rates) rate.U32LE(static_cast<uint32_t>(r));
  for (int32_t s : sequence) seq.U32LE(static_cast<uint32_t>(s));
  return WithRiffSize(Concat({TextBytes("RIFF"), Bytes(4, 0), TextBytes("ACON"),
                              RiffList("LIST", "INFO", {RiffChunk("INAM", TextBytes("Zor cursor"))}),
                              RiffChunk("anih", LE32({36, AFrames, AFrames, 0, 0, 0, 0, 10, 1})),
                              RiffChunk("rate", rate.Data()), RiffChunk("seq ", seq.Data()),
                              RiffListOf("LIST", "fram", icons)}));
}

// A RIFF palette of AEntries colours: entry i is red i * 3, green 255 - i, blue i * 7.
inline Bytes RiffPalette(int AEntries, uint16_t AVersion = 0x0300) {
  ByteBuilder data;
  data.U16LE(AVersion).U16LE(static_cast<uint16_t>(AEntries));
  for (int i = 0; i < AEntries && i < 256; ++i)
    data.U8(static_cast<uint8_t>(i * 3))
        .U8(static_cast<uint8_t>(255 - i))
        .U8(static_cast<uint8_t>(i * 7))
        .U8(0);
  return RiffFile("PAL ", {RiffChunk("data", data.Data())});
}

}  // namespace zor::test
