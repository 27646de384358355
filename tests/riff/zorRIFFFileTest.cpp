/*
 * Checks what the generic RIFF class shows for the chunks it knows: INFO texts and their name
 * table, DISP titles and bitmaps, JUNK filler, and movi lists. Bitmaps come back as BMP
 * thumbnails, and filler as a bounded hex dump read from the file when the page is built. A movi
 * list keeps its first video frame as a JPEG thumbnail, with Huffman tables put in when the frame
 * lacks them. EncodeJpeg makes real frames with libjpeg and WithoutHuffmanTables strips their
 * tables, so the inserted bytes can be checked exactly and the result trial-decoded.
 */
#include "riff/zorRIFFFile.h"

#include <gmock/gmock.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "meta/zorPictureCodecs.h"
#include "zorRiffTestUtil.h"

namespace zor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace test;

class RiffChunks : public RiffTest {
 protected:
  // The chunk node under the main chunk at the path of child indexes.
  TzorMetaObject* Node(TzorMetaFile& AFile, std::initializer_list<int> APath) {
    // Starts from the main segment and takes GetItem at each index in turn, so {1} is the second
    // child of the main chunk.
    TzorMetaObject* node = AFile.GetSegment(0);
    for (int index : APath) node = node->GetItem(index);
    return node;
  }
};

// ---- INFO texts and the digitizing date ----

TEST_F(RiffChunks, InfoItemsShowTheirNamesAndTexts) {
  auto file =
      Load(RiffFile("AVI ", {RiffList("LIST", "INFO",
                                      {RiffChunk("INAM", TextBytes(std::string("Test\0\0", 6))),
                                       RiffChunk("ISFX", TextBytes("odd")),
                                       RiffChunk("ICOP", TextBytes("\xA9 Zor")), RiffChunk("ISFT", {})}),
                             RiffChunk("IDIT", TextBytes(std::string("2024:01:02\0", 11)))}));
  ASSERT_NE(file, nullptr);
  const auto rows = Rows(*file->GetSegment(0));
  // Seven rows: the main chunk, the INFO list, its four items, and the IDIT chunk after the list.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(Unindented(rows[1].Tag), "Info");
  EXPECT_EQ(rows[1].ID, "INFO");
  EXPECT_EQ(Unindented(rows[2].Tag), "Title");
  EXPECT_EQ(rows[2].ID, "INAM");
  // Trailing NULs of the value are cut, so "Test" shows without them.
  EXPECT_EQ(rows[2].Value, "Test");
  EXPECT_EQ(Unindented(rows[3].Tag), "ISFX") << "a code not in the table shows itself";
  EXPECT_EQ(rows[3].Value, "odd");
  EXPECT_EQ(Unindented(rows[4].Tag), "Copyright");
  EXPECT_EQ(rows[4].Value, "\xC2\xA9 Zor") << "8-bit text in the system's code page";
  EXPECT_EQ(Unindented(rows[5].Tag), "Software");
  EXPECT_EQ(Unindented(rows[6].Tag), "DateTime digitized");
  EXPECT_EQ(rows[6].Value, "2024:01:02");
}

TEST_F(RiffChunks, TheInfoTableNamesEveryCodeItKnows) {
  const struct {
    const char* Code;
    const char* Name;
  } cases[] = {{"AGES", "Rate"},
               {"IARL", "Archival location"},
               {"ICRD", "Date creation"},
               {"IMBI", "More Info Banner Image"},
               {"ISMP", "SMPTE time code"},
               {"TCDO", "EndTimecode"},
               {"VMIN", "VegasVersionMinor"},
               {"YEAR", "Year"},
               {"ISFX", ""}};
  for (const auto& c : cases) {
    TzorRIFFID id = 0;
    // Packs the code with its first character in the low byte, the order ChunkIDToText reads;
    // "AGES" gives 0x53454741.
    for (int i = 3; i >= 0; --i) id = id << 8 | static_cast<uint8_t>(c.Code[i]);
    EXPECT_EQ(RIFFInfoName(id), c.Name) << c.Code;
  }
}

// ---- DISP ----

TEST_F(RiffChunks, ADisplayTextIsATitleAndADisplayBitmapAThumbnail) {
  ByteBuilder dib;
  // A 4-byte DISP type of 8, then a 40-byte header for a 2 by 2 picture with one plane and 24 bits
  // per pixel; the remaining header fields are zero.
  dib.U32LE(8)
      .U32LE(40)
      .U32LE(2)
      .U32LE(2)
      .U16LE(1)
      .U16LE(24)
      .U32LE(0)
      .U32LE(0)
      .U32LE(0)
      .U32LE(0)
      .U32LE(0)
      .U32LE(0);
  // Each 24-bit row of 2 pixels is 6 bytes, padded to 8. Pixels are in blue, green, red order, so
  // 0, 0, 255 makes the first stored pixel red.
  dib.Bytes({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0});  // two rows of 8 bytes
  auto file = Load(RiffFile("AVI ", {RiffChunk("DISP", Concat({LE32({1}), TextBytes("My <movie>")})),
                                     RiffChunk("DISP", dib.Data()), RiffChunk("DISP", LE32({5, 0}))}));
  ASSERT_NE(file, nullptr);
  const auto rows = Rows(*file->GetSegment(0));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Unindented(rows[1].Tag), "Title");
  EXPECT_EQ(rows[1].Value, "My <movie>");
  EXPECT_EQ(Unindented(rows[2].Tag), "Thumbnail");
  EXPECT_EQ(Unindented(rows[3].Tag), "DISP");
  TzorMetaObject* bitmap = Node(*file, {1});
  ASSERT_TRUE(bitmap->HasThumbnail());
  TzorMemoryStream& bmp = *bitmap->ThumbnailStream();
  // The thumbnail is a BMP: a 14-byte file header comes before the 40-byte header and the 16 bytes
  // of pixels.
  EXPECT_EQ(bmp.Size(), 14 + 40 + 16);
  bmp.SetPosition(0);
  const TzorPicture picture = BmpDecodePicture(bmp);
  EXPECT_EQ(picture.Width, 2);
  // BMP rows are stored bottom-up, so the first stored row is picture row 1.
  EXPECT_EQ(picture.Pixel(0, 1) & 0xFFFFFF, 0xFF0000u) << "bottom row first: red at the bottom left";
  EXPECT_THAT(Page(*file->GetSegment(0)), HasSubstr("<img src="));
}

TEST_F(RiffChunks, AShortDisplayBitmapKeepsWhatTheChunkHolds) {
  ByteBuilder dib;
  // 16 bytes of header fields plus 24 zero bytes fill the 40-byte header. The claimed picture size
  // is huge, but only 10 pixel bytes follow.
  dib.U32LE(8).U32LE(40).U32LE(0x7FFFFFFF).U32LE(0x80000000).U16LE(1).U16LE(32).Fill(24).Fill(10, 7);
  auto file = Load(RiffFile("AVI ", {RiffChunk("DISP", dib.Data())}));
  ASSERT_NE(file, nullptr);
  TzorMetaObject* disp = Node(*file, {0});
  ASSERT_TRUE(disp->HasThumbnail());
  EXPECT_EQ(disp->ThumbnailStream()->Size(), 14 + 40 + 10);
  Page(*file->GetSegment(0));  // a picture that cannot be shown still gives a page
}

// ---- JUNK ----

TEST_F(RiffChunks, FillerIsShownAsAHexDump) {
  auto file = Load(RiffFile("AVI ", {RiffChunk("JUNK", TextBytes("filler")), RiffChunk("JUNK", {})}));
  ASSERT_NE(file, nullptr);
  const std::string page = Page(*file->GetSegment(0));
  // The hex of the ASCII text "filler".
  EXPECT_THAT(page, HasSubstr("66 69 6C 6C 65 72"));
  EXPECT_EQ(Rows(*file->GetSegment(0))[2].Value, "&nbsp;") << "an empty filler shows &nbsp;";
}

TEST_F(RiffChunks, FillerIsNeverCopiedFromAFileOnlyReadForItsPage) {
  // A gigabyte of filler cost a gigabyte while the file was shown.
  std::vector<uint8_t> filler(kMaxHexDumpBytes + 4096, 0x5A);
  std::copy_n("start", 5, filler.begin());
  const Bytes bytes = RiffFile("AVI ", {RiffChunk("JUNK", filler), RiffChunk("IDIT", TextBytes("2024\n"))});
  auto file = LoadFile(bytes);
  ASSERT_NE(file, nullptr);
  auto* junk = MetaCast<TzorRIFFFileJUNKChunk>(file->GetSegment(0)->GetItem(0));
  ASSERT_NE(junk, nullptr);
  ASSERT_NE(junk->Data(), nullptr);
  // Loaded from a file, the JUNK data stays a stream over that file rather than a memory copy, yet
  // it reports the full size.
  EXPECT_EQ(dynamic_cast<TzorMemoryStream*>(junk->Data()), nullptr) << "not copied";
  EXPECT_EQ(junk->Data()->Size(), static_cast<int64_t>(filler.size()));
  const std::string page = Page(*file->GetSegment(0));
  // The first dump line begins with "start" followed by the 0x5A filler.
  EXPECT_THAT(page, HasSubstr("73 74 61 72 74 5A"));
  EXPECT_THAT(page, HasSubstr(HexDumpLeftOutText(4096)));
  EXPECT_THAT(Tags(*file->GetSegment(0)), ::testing::Contains("DateTime digitized"))
      << "the chunks after it are read";

  // Read from memory, the bytes are there already and are kept as they were.
  auto held = Load(bytes);
  EXPECT_NE(dynamic_cast<TzorMemoryStream*>(
                MetaCast<TzorRIFFFileJUNKChunk>(held->GetSegment(0)->GetItem(0))->Data()),
            nullptr);
  EXPECT_EQ(Page(*held->GetSegment(0)), page);

  // The file cut short since: the page shows what is left, and builds.
  std::filesystem::resize_file(FFiles.Path() + "file.bin", 12 + 8 + 100);
  const std::string cut = Page(*file->GetSegment(0));
  EXPECT_THAT(cut, HasSubstr("73 74 61 72 74 5A"));
  EXPECT_THAT(page, HasSubstr("FFF0</pre>")) << "the last line the whole dump shows";
  // Dump lines hold 16 bytes each, so 100 bytes end on the line at offset 0x60, which is 96.
  EXPECT_THAT(cut, HasSubstr("0060</pre>")) << "the last of the 100 bytes left";
}

// ---- movi ----

std::vector<uint8_t> EncodeJpeg(int AWidth, int AHeight) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates the output buffer itself; the bytes are copied into the vector and the
  // buffer is then released with std::free.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(AWidth);
  c.image_height = static_cast<JDIMENSION>(AHeight);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // jpeg_set_defaults sets up the standard Huffman tables, so the encoded frame carries its own
  // table segments.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(AWidth) * 3);
  while (c.next_scanline < c.image_height) {
    // A gradient over columns and rows, cut to 8 bits, gives the encoder real content to compress.
    for (int x = 0; x < AWidth * 3; ++x) row[x] = static_cast<uint8_t>(x * 5 + c.next_scanline * 3);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> file(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);
  return file;
}

// The frame without its Huffman tables, as Motion-JPEG cameras store it.
std::vector<uint8_t> WithoutHuffmanTables(const std::vector<uint8_t>& AJpeg) {
  std::vector<uint8_t> out(AJpeg.begin(), AJpeg.begin() + 2);
  size_t i = 2;
  // Walks the marker segments after the 2-byte start marker. Each segment is a 2-byte marker plus
  // a big-endian length that counts itself, so the next one starts at i + 2 + length. Segments
  // with marker 0xC4 are left out, and the walk stops at the start of scan (0xDA).
  while (i + 4 <= AJpeg.size() && AJpeg[i + 1] != 0xDA) {
    const size_t length = GetU16BE(&AJpeg[i + 2]);
    if (AJpeg[i + 1] != 0xC4) out.insert(out.end(), AJpeg.begin() + i, AJpeg.begin() + i + 2 + length);
    i += 2 + length;
  }
  // Everything from the start of scan on, the compressed data and the end marker, is copied
  // unchanged.
  out.insert(out.end(), AJpeg.begin() + i, AJpeg.end());
  return out;
}

TEST_F(RiffChunks, AMotionJpegFrameWithoutTablesGetsTheTypicalOnes) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(24, 16);
  const std::vector<uint8_t> bare = WithoutHuffmanTables(jpeg);
  ASSERT_LT(bare.size(), jpeg.size());
  // A sound chunk first, then the frame with trailing bytes after its end-of-image marker.
  auto file = Load(RiffFile(
      "AVI ", {RiffList("LIST", "movi",
                        {RiffChunk("01wb", Bytes(3, 9)), RiffChunk("00dc", Concat({bare, Bytes{0, 0, 0}})),
                         RiffChunk("00dc", jpeg)}),
               RiffChunk("idx1", Bytes(16, 0))}));
  ASSERT_NE(file, nullptr);
  EXPECT_THAT(Tags(*file->GetSegment(0)), ElementsAre("RIFF-AVI ", "LIST-movi", "idx1"))
      << "the frames themselves are not listed";
  TzorMetaObject* movi = Node(*file, {0});
  ASSERT_TRUE(movi->HasThumbnail());
  const std::vector<uint8_t>& thumb = movi->ThumbnailStream()->Data();
  // The inserted tables take 420 bytes: the marker FF C4 plus a length of 0x01A2, which is 418 and
  // counts its own two bytes. The frame's three trailing zeros are not copied.
  EXPECT_EQ(thumb.size(), bare.size() + 420);
  // The tables stand right before the start of scan, and the frame decodes.
  const uint8_t sosMarker[] = {0xFF, 0xDA};
  const auto sos = std::search(thumb.begin(), thumb.end(), std::begin(sosMarker), std::end(sosMarker));
  ASSERT_GE(sos - thumb.begin(), 420);
  EXPECT_EQ(std::vector<uint8_t>(sos - 420, sos - 416), (std::vector<uint8_t>{0xFF, 0xC4, 0x01, 0xA2}));
  // Everything before the tables matches the stripped frame, so the tables go right before the
  // start of scan and nothing else moves.
  EXPECT_EQ(std::vector<uint8_t>(thumb.begin(), sos - 420),
            std::vector<uint8_t>(bare.begin(), bare.begin() + (sos - 420 - thumb.begin())));
  EXPECT_TRUE(JpegTrialDecode(thumb.data(), thumb.size()));
  EXPECT_THAT(Page(*file->GetSegment(0)), HasSubstr("24x16"));
}

TEST_F(RiffChunks, AFrameWithItsOwnTablesIsCopiedUnchangedAndMayStartOneByteLate) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(8, 8);
  auto file =
      Load(RiffFile("AVI ", {RiffList("LIST", "movi", {RiffChunk("00dc", Concat({Bytes{0}, jpeg}))})}));
  ASSERT_NE(file, nullptr);
  TzorMetaObject* movi = Node(*file, {0});
  ASSERT_TRUE(movi->HasThumbnail());
  EXPECT_EQ(movi->ThumbnailStream()->Data(), jpeg);
}

TEST_F(RiffChunks, MoviListsKeepNoMoreThanADamagedFrameAndNothingWithoutOne) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(8, 8);
  struct Case {
    Bytes Data;
    bool Kept;           // the list keeps the frame as its picture
    size_t TablesAdded;  // bytes of tables put in after the start of image
  };
  // Four bytes that are no JPEG keep no picture, and a frame cut 40 bytes in is kept as it is. A
  // start marker followed at once by a scan gets the 420 bytes of tables right after the start
  // marker.
  const Case cases[] = {
      {{1, 2, 3, 4}, false, 0},
      {Bytes(jpeg.begin(), jpeg.begin() + 40), true, 0},  // breaks off inside a segment
      {{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x01}, true, 420},  // meets its scan before any table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Data));
    auto file = Load(
        RiffFile("AVI ", {RiffList("LIST", "movi", {RiffChunk("00dc", c.Data)}), RiffChunk("idx1", {})}));
    ASSERT_NE(file, nullptr);
    EXPECT_THAT(Tags(*file->GetSegment(0)), ElementsAre("RIFF-AVI ", "LIST-movi", "idx1"));
    TzorMetaObject* movi = Node(*file, {0});
    ASSERT_EQ(movi->HasThumbnail(), c.Kept);
    if (c.Kept) {
      // Never more than the frame's own chunk, plus the tables where they were missing.
      const std::vector<uint8_t>& thumb = movi->ThumbnailStream()->Data();
      ASSERT_EQ(thumb.size(), c.Data.size() + c.TablesAdded);
      EXPECT_EQ(Bytes(thumb.begin(), thumb.begin() + 2), Bytes(c.Data.begin(), c.Data.begin() + 2));
      // The frame's bytes after its first two end the thumbnail, so any inserted tables sit
      // between them.
      EXPECT_EQ(Bytes(thumb.end() - static_cast<ptrdiff_t>(c.Data.size() - 2), thumb.end()),
                Bytes(c.Data.begin() + 2, c.Data.end()));
      if (c.TablesAdded > 0) {
        EXPECT_EQ(Bytes(thumb.begin() + 2, thumb.begin() + 6), (Bytes{0xFF, 0xC4, 0x01, 0xA2}));
      }
    }
  }
}

TEST(MotionJpeg, FrameLengthsEndAtTheEndOfImageMarker) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(8, 8);
  TzorMemoryStream stream(Concat({jpeg, Bytes(10, 0xEE)}));
  // The length runs to the end-of-image marker, ignoring the 10 bytes after it, and the stream's
  // position is put back to 0.
  EXPECT_EQ(JpegImageLength(stream), static_cast<int64_t>(jpeg.size()));
  EXPECT_EQ(stream.Position(), 0);
  TzorMemoryStream notJpeg(Bytes{0xFF, 0xD9});
  // Two bytes with no start marker give a length of 0.
  EXPECT_EQ(JpegImageLength(notJpeg), 0);
}

}  // namespace
}  // namespace zor
