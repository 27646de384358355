// The chunks of RIFF files that carry EXIF, XMP and ICC blocks, and what WebP files say of their
// picture: built in code, loaded as the viewer loads them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "exif/zorExifEx.h"
#include "icc/zorICCProfile.h"
#include "riff/zorRIFFMetadataChunks.h"
#include "xmp/zorXMPPacket.h"
#include "zorRiffBuilder.h"
#include "zorStartedTest.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using namespace test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class RiffMetadataChunks : public StartedTest {
 protected:
  // The n-th chunk with the code anywhere in the file.
  TzorChunkFileChunk* Chunk(const Bytes& AFile, std::string_view AID, int ASkip = 0) {
    FFile = Load(AFile);
    if (!FFile || FFile->SegmentCount() != 1) {
      ADD_FAILURE() << "not read as one RIFF segment";
      return nullptr;
    }
    TzorChunkFileChunk* found = Find(*FFile->GetSegment(0), AID, ASkip);
    if (!found) ADD_FAILURE() << "no chunk " << AID;
    return found;
  }
  // Depth-first search in document order: each chunk is tested first, then its own items. Items
  // that are not chunks are skipped. ASkip is shared by reference across the recursion and only
  // drops on a matching code, because && stops before the decrement. Example for Chunk(file,
  // "strd", 1): the first "strd" compares 1 == 0, which fails, and leaves 0. Its items hold no
  // "strd", so the second "strd" compares 0 == 0 and is returned.
  static TzorChunkFileChunk* Find(TzorMetaObject& ANode, std::string_view AID, int& ASkip) {
    for (int i = 0; i < ANode.ItemCount(); ++i) {
      auto* chunk = MetaCast<TzorChunkFileChunk>(ANode.GetItem(i));
      if (!chunk) continue;
      if (ChunkIDToText(chunk->ID()) == AID && ASkip-- == 0) return chunk;
      if (TzorChunkFileChunk* inner = Find(*chunk, AID, ASkip)) return inner;
    }
    return nullptr;
  }
  // Lets callers pass a literal skip count. Inside, the named parameter is an lvalue, so the call
  // reaches the counting overload above.
  static TzorChunkFileChunk* Find(TzorMetaObject& ANode, std::string_view AID, int&& ASkip) {
    return Find(ANode, AID, ASkip);
  }

  TzorNodePtr<TzorMetaFile> FFile;
};

Bytes SmallTiff() {
  TiffBuilder tiff(false);
  const int ifd = tiff.Ifd();
  // The ASCII value is built with an explicit length so that its terminating NUL is part of the
  // six bytes. The tests expect these two IFD0 entries back as "Maker" and "Rotate 180".
  tiff.Ascii(ifd, 0x010F, std::string("Maker\0", 6)).Short(ifd, 0x0112, {3});
  return tiff.Build();
}

// Returns an empty list when the carrier has no EXIF child or that child found no IFD. A failed
// parse then shows up as a mismatch in ElementsAre rather than a crash.
std::vector<std::string> Ifd0Values(TzorMetaObject& ACarrier) {
  std::vector<std::string> values;
  auto* reader = ChildOf<TzorExifEx>(ACarrier);
  if (!reader || reader->IFDCount() == 0) return values;
  for (int i = 0; i < reader->IFDs(0)->EntryCount(); ++i)
    values.push_back(reader->IFDs(0)->Entries(i)->GetValue());
  return values;
}

const std::string kXmp =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
    "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>image/webp</dc:format>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>";

TEST_F(RiffMetadataChunks, WebPExifWithOrWithoutTheJpegHeaderGoesToTheExifReader) {
  // The same TIFF is tried bare and behind the six-byte "Exif\0\0" prefix. The string_view is
  // given its length because a plain literal would stop at the first NUL.
  for (const Bytes& data : {SmallTiff(), Concat({TextBytes(std::string_view("Exif\0\0", 6)), SmallTiff()})}) {
    SCOPED_TRACE(data.size());
    const Bytes file =
        RiffFile("WEBP", {RiffChunk("VP8X", {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0}), RiffChunk("EXIF", data)});
    TzorChunkFileChunk* exif = Chunk(file, "EXIF");
    ASSERT_NE(exif, nullptr);
    EXPECT_THAT(Ifd0Values(*exif), ElementsAre("Maker", "Rotate 180"));
    // The EXIF rows bring their columns to the RIFF table.
    const std::string page = Page(*FFile->GetSegment(0));
    EXPECT_THAT(page,
                HasSubstr("<th>Tag</th><th>ID</th><th>Type</th><th>Size</th><th>Offset</th><th>Value</th>"));
    // The size cell shows the whole chunk, prefix included. With the prefix it is therefore six
    // more than the bare TIFF, and the Type cell stays empty for a chunk row.
    EXPECT_THAT(page, HasSubstr("EXIF</td><td>EXIF</td><td>&nbsp;</td><td>" + std::to_string(data.size())));
  }
  // Data that does not open with a TIFF header still yields an EXIF chunk, carrying a warning and
  // an empty Data row.
  TzorChunkFileChunk* notExif = Chunk(RiffFile("WEBP", {RiffChunk("EXIF", TextBytes("garbage"))}), "EXIF");
  ASSERT_NE(notExif, nullptr);
  EXPECT_THAT(Items(*notExif), Contains(ItemRow{"EXIF", "No TIFF header opens the data", etWarning}));
  EXPECT_THAT(Items(*notExif), Contains(ItemRow{"Data", ""}));
}

TEST_F(RiffMetadataChunks, XmpAndIccChunksGoToTheirReaders) {
  Bytes profile(300, 0x22);
  profile[2] = 0x01, profile[3] = 0x2C;  // 300, its own size
  const Bytes file = RiffFile("WEBP", {RiffChunk("ICCP", profile), RiffChunk("XMP ", TextBytes(kXmp))});
  TzorChunkFileChunk* icc = Chunk(file, "ICCP");
  ASSERT_NE(icc, nullptr);
  auto* reader = ChildOf<TzorICCProfile>(*icc);
  ASSERT_NE(reader, nullptr);
  // The reader is handed the whole chunk body, so its bytes equal the 300-byte profile unchanged.
  EXPECT_EQ(reader->Bytes().Data(), profile);
  TzorChunkFileChunk* xmp = Chunk(file, "XMP ");
  ASSERT_NE(xmp, nullptr);
  ASSERT_NE(ChildOf<TzorXMPPacket>(*xmp), nullptr);
  // The dc:format value reaching the segment page shows that the XMP packet was parsed and
  // rendered, not just attached.
  EXPECT_THAT(Page(*FFile->GetSegment(0)), HasSubstr("<td>image/webp</td>"));
}

TEST_F(RiffMetadataChunks, TheWebPPictureChunksGiveTheirSizesFlagsAndFrames) {
  struct Case {
    Bytes Chunk;
    std::string Value;
    std::vector<ItemRow> Rows;
  };
  // VP8 key frame: frame tag (bit 0 clear), start code, 14-bit width and height, the height with
  // scaling bits set above them.
  const Bytes vp8 = {0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A, 0x40, 0x41, 0xF0, 0x80, 0xAA, 0xBB};
  // VP8L: 2F, then width - 1 = 399 and height - 1 = 299 in 14 bits each, alpha hint set.
  const uint32_t bits = 399 | (299u << 14) | (1u << 28);
  const Bytes vp8l = {0x2F,
                      static_cast<uint8_t>(bits),
                      static_cast<uint8_t>(bits >> 8),
                      static_cast<uint8_t>(bits >> 16),
                      static_cast<uint8_t>(bits >> 24),
                      0x00};
  const Case cases[] = {
      {RiffChunk("VP8X", {0x2E, 0, 0, 0, 0x3F, 0x01, 0x00, 0xEF, 0x00, 0x00}),
       "Canvas 320 x 240",
       {{"ICC profile", "Yes"},
        {"Alpha", "No"},
        {"EXIF", "Yes"},
        {"XMP", "Yes"},
        {"Animation", "Yes"},
        {"Canvas width", "320"},
        {"Canvas height", "240"}}},
      {RiffChunk("VP8 ", vp8), "Lossy, 320 x 240", {{"Width", "320"}, {"Height", "240"}}},
      {RiffChunk("VP8L", vp8l),
       "Lossless, 400 x 300",
       {{"Width", "400"}, {"Height", "300"}, {"Alpha used", "Yes"}}},
      {RiffChunk("ANMF", {0x05, 0, 0, 0x02, 0, 0, 0x0F, 0, 0, 0x07, 0, 0, 0x64, 0, 0, 0x03, 0xAA}),
       "16 x 8 at (10, 4), shown for 100 ms",
       {{"Offset, X", "10"},
        {"Offset, Y", "4"},
        {"Width", "16"},
        {"Height", "8"},
        {"Duration", "100 ms"},
        {"Blending", "Do not blend"},
        {"Disposal", "Background"}}},
      {RiffChunk("VP8X", {0x08, 0, 0}), "", {{"Data", "Too short: 10 bytes hold the header", etError}}},
      {RiffChunk("VP8 ", {0x11, 0x02, 0x00, 0x9D, 0x01, 0x2A, 0x40, 0x41, 0xF0, 0x80}),
       "",
       {{"Frame", "Not a key frame: it gives no size", etWarning}}},
  };
  for (const Case& c : cases) {
    // RiffChunk output begins with the four-character code, so the first four bytes name the chunk
    // to look for.
    const std::string id(c.Chunk.begin(), c.Chunk.begin() + 4);
    SCOPED_TRACE(id + " " + c.Value);
    TzorChunkFileChunk* chunk = Chunk(RiffFile("WEBP", {c.Chunk}), id);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->GetValue(), c.Value);
    EXPECT_EQ(Items(*chunk), c.Rows);
  }
  // Three identical, all-zero frames follow the ANIM chunk. The "3 frames" value is counted from
  // these ANMF siblings, not from anything inside ANIM.
  const Bytes frame = RiffChunk("ANMF", Bytes(16, 0));
  TzorChunkFileChunk* anim =
      Chunk(RiffFile("WEBP", {RiffChunk("ANIM", {0x10, 0x20, 0x30, 0xFF, 0x02, 0x00}), frame, frame, frame}),
            "ANIM");
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->GetValue(), "3 frames");
  // The first three ANIM bytes appear reversed in the colour, 10 20 30 giving #302010. The next
  // byte is the alpha, and the loop count comes from the following two bytes, 02 00.
  EXPECT_EQ(Items(*anim),
            (std::vector<ItemRow>{{"Background colour", "#302010, alpha 255"}, {"Loop count", "2"}}));
}

TEST_F(RiffMetadataChunks, AviXmpAndTheExifInACamerasStreamDataAreRead) {
  // Stream data counts as EXIF here only with this "AVIF" signature plus four bytes before the
  // TIFF. The second "strd" below lacks the signature.
  const Bytes strd = Concat({TextBytes("AVIF"), Bytes{0, 0, 0, 0}, SmallTiff()});
  const Bytes file = RiffFile(
      "AVI ",
      {RiffList("LIST", "hdrl",
                {RiffList("LIST", "strl",
                          {RiffChunk("strd", strd), RiffChunk("strd", TextBytes("plain stream data"))})}),
       RiffChunk("_PMX", TextBytes(kXmp))});
  TzorChunkFileChunk* exif = Chunk(file, "strd");
  ASSERT_NE(exif, nullptr);
  EXPECT_THAT(Ifd0Values(*exif), ElementsAre("Maker", "Rotate 180"));
  EXPECT_THAT(Items(*exif), Contains(ItemRow{"Signature", ""}));
  // Skip 1 passes over the EXIF stream data and returns the second "strd", which lies in the same
  // list.
  TzorChunkFileChunk* plain = Chunk(file, "strd", 1);
  ASSERT_NE(plain, nullptr);
  EXPECT_STREQ(plain->ClassName(), "TzorChunkFileChunk") << "stream data without EXIF stays a plain chunk";
  TzorChunkFileChunk* xmp = Chunk(file, "_PMX");
  ASSERT_NE(xmp, nullptr);
  EXPECT_NE(ChildOf<TzorXMPPacket>(*xmp), nullptr);
}

TEST_F(RiffMetadataChunks, TheFirstChunkClassesAreStillAskedFirstForTheirCodes) {
  const Bytes file = RiffFile("WEBP", {RiffChunk("JUNK", {1, 2}), RiffChunk("IDIT", TextBytes("2024")),
                                       RiffChunk("DISP", {1, 0, 0, 0, 'T'})});
  // Loaded directly rather than through Chunk, because the test looks at the classes of the
  // top-level items.
  FFile = Load(file);
  ASSERT_NE(FFile, nullptr);
  TzorMetaObject* main = FFile->GetSegment(0);
  ASSERT_EQ(main->ItemCount(), 3);
  EXPECT_STREQ(main->GetItem(0)->ClassName(), "TzorRIFFFileJUNKChunk");
  EXPECT_STREQ(main->GetItem(1)->ClassName(), "TzorRIFFFileIDITChunk");
  EXPECT_STREQ(main->GetItem(2)->ClassName(), "TzorRIFFFileDISPChunk");
  // A file without such blocks keeps the four columns of the chunk table.
  EXPECT_THAT(Page(*FFile->GetSegment(0)),
              HasSubstr("<tr><th>Tag</th><th>ID</th><th>Size</th><th>Value</th></tr>"));
}

// With 100000 passed as the chunk size, the chunk reaches past the end of the file. Size() then
// gives only the bytes actually present, and the EXIF still parses from them.
TEST_F(RiffMetadataChunks, AnExifChunkCutShortReadsWhatTheFileHolds) {
  const Bytes tiff = SmallTiff();
  Bytes file = RiffFile("WEBP", {RiffChunk("EXIF", tiff, 100000)});
  TzorChunkFileChunk* exif = Chunk(file, "EXIF");
  ASSERT_NE(exif, nullptr);
  EXPECT_EQ(exif->Size(), tiff.size());
  EXPECT_THAT(Ifd0Values(*exif), ElementsAre("Maker", "Rotate 180"));
}

}  // namespace
}  // namespace zor
