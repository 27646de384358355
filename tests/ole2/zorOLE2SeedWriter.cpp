// Writes the fuzz seeds of the compound-document readers (compound files with every kind of
// property set, JPEG files with FlashPix segments) into the folder given as the only argument.
#include <cstdio>
#include <string>

#include "zorCfbBuilder.h"
#include "zorJpegBuilder.h"
#include "zorPropertySetBuilder.h"
#include "zorTestFiles.h"

using namespace zor::test;

namespace {

// Builds one property set with a single section under kSummaryFmtId and code page 1251, holding
// properties 2 and 4 as VtLpstr strings, 12 as a VtFiletime, 14 as a VtI4 and 17 as a VtCf value.
// Each call builds the set anew, so the top-level stream, the ObjectPool copy and both JPEG seeds
// carry the same bytes.
std::vector<uint8_t> Summary() {
  PropertySetBuilder b;
  b.AddSection(kSummaryFmtId)
      .CodePage(1251)
      .Add(2, VtLpstr("\xCF\xF0\xE8\xE2\xE5\xF2"))
      .Add(4, VtLpstr("author"))
      .Add(12, VtFiletime(0x01C8F00012345678ull))
      .Add(14, VtI4(3))
      .Add(17,
           VtCf(3, ByteBuilder().U16LE(8).U16LE(2540).U16LE(2540).U16LE(0).Bytes({1, 0, 9, 0, 0, 3}).Data()));
  return b.Build();
}

// Builds a set of two sections: kDocSummaryFmtId with code page 1252, then kUserDefinedFmtId with
// code page 1200, whose dictionary at property 0 names the IDs 2, 3 and 4 used by the values after
// it.
std::vector<uint8_t> DocSummary() {
  ByteBuilder links;
  // The count of 6 matches the entries that follow: four entries of type word 3 holding 0 to 3,
  // then two of type word 31, one with length 5 holding "http" and one with length 1 holding a
  // single zero word, each followed by Fill(2).
  links.U32LE(6);
  for (int k = 0; k < 4; ++k) links.U16LE(3).U16LE(0).U32LE(static_cast<uint32_t>(k));
  links.U16LE(31).U16LE(0).U32LE(5).Bytes(Utf16Bytes(u"http")).Fill(2);
  links.U16LE(31).U16LE(0).U32LE(1).U16LE(0).Fill(2);
  PropertySetBuilder b;
  b.AddSection(kDocSummaryFmtId)
      .CodePage(1252)
      .Add(12, Vt(0x100C, ByteBuilder()
                              .U32LE(2)
                              .U16LE(30)
                              .U16LE(0)
                              .U32LE(6)
                              .Text("Fonts")
                              .U8(0)
                              .U16LE(3)
                              .U16LE(0)
                              .U32LE(1)
                              .Data()))
      .Add(13, Vt(0x101E, ByteBuilder().U32LE(2).U32LE(2).Text("a").U8(0).U32LE(3).Text("bb").U8(0).Data()))
      .Add(11, VtBool(-1));
  b.AddSection(kUserDefinedFmtId)
      .CodePage(1200)
      .Add(0, Dictionary16({{2, u"_PID_HLINKS"}, {3, u"_PID_LINKBASE"}, {4, u"Name"}}))
      .Add(2, VtBlob(links.Data()))
      .Add(3, VtBlob(Utf16Bytes(u"base")))
      .Add(4, Vt(72, std::vector<uint8_t>(kSummaryFmtId.begin(), kSummaryFmtId.end())));
  return b.Build();
}

// If the file can't be opened the seed is skipped without a message, and main still returns 0.
void Write(const std::string& AFolder, const char* AName, const std::vector<uint8_t>& ABytes) {
  FILE* f = std::fopen((AFolder + "/" + AName).c_str(), "wb");
  if (!f) return;
  std::fwrite(ABytes.data(), 1, ABytes.size(), f);
  std::fclose(f);
}

std::vector<uint8_t> Fpxr(uint8_t AType, const std::vector<uint8_t>& ABody) {
  // The string_view gets an explicit length of 5 so the zero byte after "FPXR" is kept; the zero
  // byte and the type byte come next, then the body.
  return Concat({Bytes(std::string_view("FPXR\0", 5)), {0, AType}, ABody});
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the target folder, is accepted; anything else prints usage and exits
  // with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorOLE2SeedWriter FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  {
    CfbBuilder b;
    b.Stream(u"\x05SummaryInformation", Summary());
    // The literal is split because "\x05D…" would be read as the single escape \x05D, since D is a
    // hex digit; "\x05S…" on the line above needs no split.
    b.Stream(
        u"\x05"
        u"DocumentSummaryInformation",
        DocSummary());
    // Storage returns the new entry's index, which the next call passes as the parent so that a
    // second summary stream sits inside ObjectPool.
    const int pool = b.Storage(u"ObjectPool");
    b.Stream(u"\x05SummaryInformation", Summary(), pool);
    Write(folder, "summary.doc", b.Build());
  }
  {
    CfbBuilder b;
    // 4200 bytes is above the 4096-byte cutoff, so this stream is stored in regular sectors rather
    // than in the mini-stream.
    b.Stream(u"WordDocument", std::vector<uint8_t>(4200, 0x20));
    // The 28-byte head (2+2+4+16+4) ends in a section count of 1, but where a section entry would
    // follow, the bytes of a RIFF header of length 4 tagged WAVE come instead.
    b.Stream(u"\x05SummaryInformation", ByteBuilder()
                                            .U16LE(0xFFFE)
                                            .U16LE(0)
                                            .U32LE(0)
                                            .Fill(16)
                                            .U32LE(1)
                                            .Text("RIFF")
                                            .U32LE(4)
                                            .Text("WAVE")
                                            .Data());
    Write(folder, "regular-and-sound.doc", b.Build());
  }
  {
    const auto set = Summary();
    // 47 zero bytes, then FF D8 FF D9 at offsets 47 to 50, padded to 70 bytes to match the size 70
    // that the first segment lists for "Preview".
    std::vector<uint8_t> preview(47, 0);
    for (uint8_t v : {0xFF, 0xD8, 0xFF, 0xD9}) preview.push_back(v);
    preview.resize(70, 0);
    JpegBuilder jpeg;
    // The type-1 segment lists three entries, each a big-endian size, a zero byte and a UTF-16
    // name: "/" with size 0xFFFFFFFF followed by 16 bytes of 1, "Props" with the set's size, and
    // "Preview" with 70.
    jpeg.Segment(0xE2, Fpxr(1, ByteBuilder()
                                   .U16BE(3)
                                   .U32BE(0xFFFFFFFF)
                                   .U8(0)
                                   .Bytes(Utf16Bytes(u"/"))
                                   .Fill(16, 1)
                                   .U32BE(static_cast<uint32_t>(set.size()))
                                   .U8(0)
                                   .Bytes(Utf16Bytes(u"Props"))
                                   .U32BE(70)
                                   .U8(0)
                                   .Bytes(Utf16Bytes(u"Preview"))
                                   .Data()))
        .Segment(0xE2, Fpxr(2, ByteBuilder().U16LE(1).U32BE(0).Bytes(set).Data()))
        .Segment(0xE2, Fpxr(2, ByteBuilder().U16LE(2).U32BE(0).Bytes(preview).Data()))
        .Segment(0xE2, Fpxr(2, ByteBuilder().U8(0).U8(9).U32BE(0).Bytes({1, 2, 3}).Data()))
        .Raw({0xFF, 0xD9});
    Write(folder, "fpxr-app2.jpg", jpeg.Data());
    // An APP4 variant: a single entry "P" of the set's size, whose contents are given under index
    // 0.
    JpegBuilder app4;
    app4.Segment(0xE4, Fpxr(1, ByteBuilder()
                                   .U16BE(1)
                                   .U32BE(static_cast<uint32_t>(set.size()))
                                   .U8(0)
                                   .Bytes(Utf16Bytes(u"P"))
                                   .Data()))
        .Segment(0xE4, Fpxr(2, ByteBuilder().U16LE(0).U32BE(0).Bytes(set).Data()))
        .Raw({0xFF, 0xD9});
    Write(folder, "fpxr-app4.jpg", app4.Data());
  }
  return 0;
}
