// Writes the small RIFF, animated-cursor, palette and icon files the fuzzer starts from, built by
// the same builders as the tests. Usage: zorRiffSeeds FOLDER (fuzz/seeds); it fills FOLDER/riff,
// FOLDER/ani, FOLDER/pal and FOLDER/ico (icons reach the icon reader as frames of a cursor).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "zorRiffFixtures.h"

using namespace zor;
using namespace zor::test;

namespace {

// Creating the folder on every call is harmless when it already exists. The unnamed stream is
// flushed and closed at the end of the statement.
void Write(const std::filesystem::path& AFolder, const std::string& AName, const Bytes& ABytes) {
  std::filesystem::create_directories(AFolder);
  std::ofstream(AFolder / AName, std::ios::binary)
      .write(reinterpret_cast<const char*>(ABytes.data()), static_cast<std::streamsize>(ABytes.size()));
}

Bytes CursorOf(const Bytes& AIconFile) {
  // The four zero bytes occupy the RIFF size field, and WithRiffSize is given the whole file. The
  // anih body is nine 32-bit values, 36 bytes, which matches its first value of 36. The icon file
  // goes in as an "icon" chunk inside a "fram" list.
  return WithRiffSize(Concat({TextBytes("RIFF"), Bytes(4), TextBytes("ACON"),
                              RiffChunk("anih", LE32({36, 1, 1, 0, 0, 0, 0, 6, 1})),
                              RiffListOf("LIST", "fram", {RiffChunk("icon", AIconFile)})}));
}

}  // namespace

int main(int argc, char** argv) {
  // Any argument count other than one folder prints usage and exits with status 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorRiffSeeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];

  ByteBuilder dib;
  dib.U32LE(8).U32LE(40).U32LE(2).U32LE(2).U16LE(1).U16LE(24).Fill(24).Fill(16, 0x80);
  // Each RIFF seed sits under root/riff, and each name ends in its form type's usual extension.
  Write(root / "riff", "wave.wav",
        RiffFile("WAVE",
                 {RiffChunk("fmt ", Bytes(16, 1)),
                  RiffList("LIST", "INFO",
                           {RiffChunk("INAM", TextBytes("Seed\0")), RiffChunk("ICRD", TextBytes("2026"))}),
                  RiffChunk("data", Bytes(5, 0))}));
  // The AVI seed carries two DISP chunks: one with a 32-bit value followed by text, and one with
  // the dib bytes built above.
  Write(
      root / "riff", "video.avi",
      RiffFile("AVI ", {RiffList("LIST", "hdrl",
                                 {RiffChunk("avih", Bytes(56, 0)),
                                  RiffList("LIST", "strl", {RiffChunk("strh", Bytes(56, 0))})}),
                        RiffChunk("IDIT", TextBytes("Mon Jan 01 00:00:00 2026\n")),
                        RiffChunk("DISP", Concat({LE32({1}), TextBytes("Title")})),
                        RiffChunk("DISP", dib.Data()), RiffChunk("JUNK", Bytes(7, 0)),
                        RiffList("LIST", "movi",
                                 {RiffChunk("00dc", Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x00, 0x00,
                                                          0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9})}),
                        RiffChunk("idx1", Bytes(16, 0))}));
  Write(root / "riff", "webp.webp",
        RiffFile("WEBP", {RiffChunk("VP8X", Bytes(10, 0)), RiffChunk("EXIF", Bytes(9, 1))}));

  Write(root / "ani", "cursor.ani", AnimatedCursor(3));
  Write(root / "pal", "palette20.pal", RiffPalette(20));
  Write(root / "pal", "palette256.pal", RiffPalette(256));

  // One 5 x 3 icon for each of six bit depths. Pixel yields (x + y) % 3 in every byte, so x = 1, y
  // = 1 gives 0x02020202, i.e. palette index 2. Masked marks the diagonal.
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    DibPicture dib{5, 3, bits};
    dib.Palette = {0xFF0000, 0x00FF00, 0x0000FF};
    dib.Pixel = [](int x, int y) { return static_cast<uint32_t>((x + y) % 3) * 0x01010101u; };
    dib.Masked = [](int x, int y) { return x == y; };
    Write(root / "ico", "icon" + std::to_string(bits) + ".ani",
          CursorOf(BuildIconFile(1, {{BuildDib(dib)}})));
  }
  // At 2 bits a pixel, a 3-pixel row fills 6 bits and so takes one byte. Samples therefore holds
  // one byte for each of the two rows. With only two alpha entries, the third palette colour stays
  // opaque, as PNG defines.
  TzorPngImage png;
  png.Width = 3;
  png.Height = 2;
  png.ColorType = pctPalette;
  png.BitDepth = 2;
  png.Palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  png.PaletteAlpha = {255, 0};
  png.Samples = {0x24, 0x90};
  Write(root / "ico", "png-icon.ani", CursorOf(BuildIconFile(1, {{BuildPng(png)}})));
  Write(root / "ico", "hotspot-cursor.ani", CursorOf(CursorFrame(5)));
  return 0;
}
