// Writes the small PNG, WebP and multi-picture JPEG files the fuzzer starts from, built by the same
// builders as the tests. Usage: zorPngSeeds FOLDER (fuzz/seeds); it fills FOLDER/png, FOLDER/webp
// and FOLDER/mpf.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "zorPngBuilder.h"
#include "zorRiffBuilder.h"
#include "zorTiffBuilder.h"

using namespace zor::test;

namespace {

// Creates the folder on each call, since create_directories does nothing when it already exists.
// It then writes the bytes in binary mode through a temporary stream that closes at the end of the
// statement.
void Write(const std::filesystem::path& AFolder, const std::string& AName,
           const std::vector<uint8_t>& ABytes) {
  std::filesystem::create_directories(AFolder);
  std::ofstream(AFolder / AName, std::ios::binary)
      .write(reinterpret_cast<const char*>(ABytes.data()), static_cast<std::streamsize>(ABytes.size()));
}

std::vector<uint8_t> Tiff() {
  TiffBuilder tiff(true);
  const int ifd0 = tiff.Ifd();
  // The string is built with an explicit length of 6, so the trailing NUL is part of the ASCII
  // value; a plain literal would stop before it.
  tiff.Ascii(ifd0, 0x010F, std::string("Maker\0", 6)).Short(ifd0, 0x0112, {6});
  return tiff.Build();
}

const char* const kXmp =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
    "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/' "
    "dc:format='image/png'/></rdf:RDF></x:xmpmeta>";

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the seed folder, is accepted; anything else prints the usage and exits
  // with code 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorPngSeeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::vector<uint8_t> tiff = Tiff();
  // The TIFF block behind a six-byte prefix ending in two NULs, again given an explicit length.
  // This prefixed form goes into the raw profile text and the WebP EXIF chunk, while eXIf below
  // takes the bare block.
  const std::vector<uint8_t> exif = PngJoin({PngText(std::string_view("Exif\0\0", 6)), tiff});
  std::vector<uint8_t> profile(200, 0x11);
  profile[3] = 200;

  ByteBuilder numbers;
  // Seven bytes, one big-endian 16-bit value and five single bytes, which form the body of the
  // tIME chunk.
  numbers.U16BE(2024).U8(2).U8(29).U8(23).U8(5).U8(9);
  Write(root / "png", "texts.png",
        PngFile({PngTEXt("Title", "caf\xE9"), PngZTXt("Comment", "compressed"),
                 PngITXt("Author", "\xC3\xA9t\xC3\xA9", true, "fr", "Auteur"),
                 PngChunk("tIME", numbers.Data()), PngChunk("pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1}),
                 PngChunk("gAMA", {0, 0, 0xB1, 0x8F})}));
  Write(root / "png", "exif.png", PngFile({PngChunk("eXIf", tiff), PngITXt("XML:com.adobe.xmp", kXmp)}));
  Write(root / "png", "profiles.png",
        PngFile({PngZTXt("Raw profile type exif", PngRawProfileText("exif", exif)),
                 PngTEXt("Raw profile type iptc", PngRawProfileText("iptc", {0x1C, 2, 5, 0, 2, 'h', 'i'})),
                 PngChunk("iCCP", PngJoin({PngText("sRGB"), {0, 0}, PngDeflate(profile)})),
                 PngChunk("cICP", {9, 16, 0, 1}), PngChunk("sBIT", {5, 6, 5})}));
  ByteBuilder actl, fctl;
  actl.U32BE(2).U32BE(0);
  // The fcTL body is 26 bytes: five 32-bit values, two 16-bit values and two single bytes.
  fctl.U32BE(0).U32BE(8).U32BE(8).U32BE(0).U32BE(0).U16BE(1).U16BE(10).U8(0).U8(0);
  Write(root / "png", "animated.png",
        PngFile({PngChunk("acTL", actl.Data()), PngChunk("fcTL", fctl.Data())}));

  Write(root / "webp", "extended.webp",
        RiffFile("WEBP", {RiffChunk("VP8X", {0x2C, 0, 0, 0, 7, 0, 0, 7, 0, 0}), RiffChunk("ICCP", profile),
                          RiffChunk("VP8 ", {0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A, 0x08, 0x00, 0x08, 0x00}),
                          RiffChunk("EXIF", exif), RiffChunk("XMP ", TextBytes(kXmp))}));
  // The ANMF payload is 15 zero bytes, one byte of 2 and a whole nested VP8L chunk, joined with
  // Concat.
  Write(root / "webp", "animated.webp",
        RiffFile(
            "WEBP",
            {RiffChunk("VP8X", {0x02, 0, 0, 0, 7, 0, 0, 7, 0, 0}), RiffChunk("ANIM", {0, 0, 0, 0xFF, 0, 0}),
             RiffChunk("ANMF", Concat({Bytes(15, 0), Bytes{2}, RiffChunk("VP8L", {0x2F, 7, 0xC0, 1, 0})}))}));

  // A phone picture: the index in APP2, then a second picture after the first one's end.
  auto picture = [](const std::vector<uint8_t>& AApp2) {
    ByteBuilder jpeg;
    jpeg.U8(0xFF).U8(0xD8);
    // The APP2 length counts its own two bytes plus the payload, so a 40-byte payload writes 42.
    // An empty argument leaves the segment out, which is how the plain second picture is made.
    if (!AApp2.empty()) jpeg.U8(0xFF).U8(0xE2).U16BE(static_cast<uint16_t>(AApp2.size() + 2)).Bytes(AApp2);
    jpeg.Bytes({0xFF, 0xC0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
    jpeg.Bytes({0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD9});
    return jpeg.Data();
  };
  const std::vector<uint8_t> second = picture({});
  auto index = [&](uint32_t AFirst, uint32_t AOffset) {
    ByteBuilder entries;
    // Each entry is 16 bytes (4 + 4 + 4 + 2 + 2). The first gives size AFirst and offset 0; the
    // second gives the size of second and offset AOffset.
    entries.U32BE(0x20030000).U32BE(AFirst).U32BE(0).U16BE(0).U16BE(0);
    entries.U32BE(0x40010002).U32BE(static_cast<uint32_t>(second.size())).U32BE(AOffset).U16BE(0).U16BE(0);
    TiffBuilder mp(true);
    const int ifd = mp.Ifd();
    mp.Undefined(ifd, 0xB000, {'0', '1', '0', '0'})
        .Long(ifd, 0xB001, {2})
        .Undefined(ifd, 0xB002, entries.Data());
    return Concat({TextBytes(std::string_view("MPF\0", 4)), mp.Build()});
  };
  // The index's size does not depend on its values: lay the file out once, then fill them in.
  const auto firstSize = static_cast<uint32_t>(picture(index(0, 0)).size());
  // 10 bytes of the first picture come before its TIFF block: 2 for the start marker, 4 for the
  // APP2 marker and length, and 4 for the MPF prefix. The second picture's offset counts from
  // there, so a first picture of 200 bytes gives 190.
  const uint32_t tiffStart = 2 + 4 + 4;
  Write(root / "mpf", "phone.jpg", Concat({picture(index(firstSize, firstSize - tiffStart)), second}));
  return 0;
}
