/*
 * Tests the reader of 8BIM block lists on bytes built by BlockListBuilder. The Blocks fixture
 * resets the block-class registry around each test, loads bytes into a Tzor8BIM root while keeping
 * any thrown message and the final stream position, and reads the HTML report back as rows. The
 * tests cover layout (names, fill bytes, sizes), which class reads which identifier, where reading
 * stops on unknown signatures, damage or the block limit, the decoded value tables, raw and JPEG
 * thumbnails with their fallback to a hex dump, and the child rows of Exif, XMP and XML blocks.
 */
#include "photoshop/zor8BIM.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdlib>

#include "../exif/zorExifTestSupport.h"
#include "exif/zorExifEx.h"
#include "meta/zorPictureCodecs.h"
#include "photoshop/zorPhotoshopClasses.h"
#include "zorJpegBuilder.h"
#include "zorPhotoshopBuilder.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using test::BlockListBuilder;
using test::FindRow;
using test::ReportRow;
using test::ReportRows;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using namespace std::string_view_literals;

class Blocks : public ::testing::Test {
 protected:
  // Clearing before registering gives every test exactly the classes Register8BIMBlockClasses
  // adds, whatever an earlier test registered; the Exif entry classes are registered once per
  // process.
  void SetUp() override {
    Clear8BIMBlockClassRegistry();
    RegisterPhotoshopBlockClassesForTest();
    test::RegisterExifEntryClassesOnce();
  }
  void TearDown() override {
    // Clearing again keeps this suite's classes out of other suites, and the images that the
    // report wrote are removed.
    Clear8BIMBlockClassRegistry();
    DeleteReportImages();
  }
  static void RegisterPhotoshopBlockClassesForTest() { Register8BIMBlockClasses(); }

  // Loads the list; a read error out of the list is kept in Error.
  TzorNodePtr<Tzor8BIM> Load(const std::vector<uint8_t>& ABytes) {
    auto list = NewRoot<Tzor8BIM>();
    TzorMemoryStream stream(ABytes);
    // Error is reset so a message from an earlier load can't leak into this one.
    Error.clear();
    try {
      list->LoadFromStream(stream);
    } catch (const std::exception& e) {
      // The throw is caught so a test can still inspect the blocks that were read before the
      // damage.
      Error = e.what();
    }
    // The position is taken even after a throw, to show where reading stopped.
    Position = stream.Position();
    return list;
  }
  TzorNodePtr<Tzor8BIM> Load(const BlockListBuilder& ABuilder) { return Load(ABuilder.Data()); }

  // Every line of the list's table (the blocks as rows, values written inside).
  TzorStrings Lines(Tzor8BIM& AList) { return test::ReportLines(AList, Images.Path()); }
  std::string Text(Tzor8BIM& AList) {
    std::string all;
    for (const auto& line : Lines(AList)) all += line + "\n";
    return all;
  }

  std::string Error;
  int64_t Position = 0;
  // The folder the report writes thumbnail images into.
  test::ScratchFolder Images;
};

TEST_F(Blocks, NamesFillBytesAndStylesFollowTheBlockLayout) {
  BlockListBuilder b;
  // For example, the first block takes 4+2+1+1+4 = 12 bytes of head plus 10 of data; a name of 3
  // with its length byte makes 4 bytes, an even count, while a name of 2 makes 3 and needs a fill
  // byte.
  b.Block(1028, "iptc-bytes")  // no name: one fill byte after the length byte
      .Block(4000, "odd")      // unknown identifier, odd size: a fill byte follows
      .Block(2500, "path")     // a path resource
      .Block(1028, std::vector<uint8_t>{1, 2, 3, 4, 5}, "abc")  // own name of 3: no fill byte
      .Block(10000, std::vector<uint8_t>{0, 1}, "ab");          // own name of 2: one fill byte
  auto list = Load(b);
  EXPECT_EQ(Error, "");
  EXPECT_EQ(Position, static_cast<int64_t>(b.Size()));
  ASSERT_EQ(list->BlockCount(), 5);

  struct {
    const char* Tag;
    const char* ID;
    const char* Size;
    const char* Class;
  } expected[] = {{"IPTC", "0404", "10", ""},
                  {"Block 0FA0", "0FA0", "3", "tdWarning"},
                  {"Path Information?", "09C4", "4", ""},
                  {"abc", "0404", "5", "tdWarning"},
                  {"ab", "2710", "2", "tdWarning"}};
  std::vector<ReportRow> rows;
  for (const ReportRow& row : ReportRows(Lines(*list)))
    if (row.Cells.size() == 3) rows.push_back(row);
  ASSERT_EQ(rows.size(), 5u);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i][0], expected[i].Tag);
    EXPECT_EQ(rows[i][1], expected[i].ID);
    EXPECT_EQ(rows[i][2], expected[i].Size);
    EXPECT_EQ(rows[i].Classes[0], expected[i].Class);
  }
  EXPECT_THAT(Text(*list), HasSubstr("iptc-bytes")) << "the hex dump's text column";
}

TEST_F(Blocks, TheNewestClassThatAcceptsABlockReadsIt) {
  BlockListBuilder b;
  // Each identifier maps to the class at the same place in the expected list; 1234 has no class of
  // its own and falls to Tzor8BIMAnyBlock.
  for (uint16_t id : {1005, 1030, 1033, 1036, 1057, 1058, 1060, 1002, 1006, 1045, 1061, 10000, 1234})
    b.Block(id, std::vector<uint8_t>{});
  // Signature "PHUT" with identifier 7 goes to TzorPHUTBlock, which keeps its marker.
  b.Block(7, std::vector<uint8_t>{9}, "", "PHUT");
  auto list = Load(b);
  std::vector<std::string> classes;
  for (int i = 0; i < list->BlockCount(); ++i) classes.push_back(list->Blocks(i)->ClassName());
  EXPECT_THAT(classes, ElementsAre("Tzor8BIMResolutionInfoBlock", "Tzor8BIMJPEGQualityBlock",
                                   "Tzor8BIMOldThumbnailBlock", "Tzor8BIMThumbnailBlock",
                                   "Tzor8BIMVersionInfoBlock", "Tzor8BIMExifBlock", "Tzor8BIMXMPBlock",
                                   "Tzor8BIMXMLBlock", "Tzor8BIMAlphaChannelNamesBlock",
                                   "Tzor8BIMUnicodeAlphaChannelNamesBlock", "Tzor8BIMIPTCDigestBlock",
                                   "Tzor8BIMPrintFlagsInfoBlock", "Tzor8BIMAnyBlock", "TzorPHUTBlock"));
  EXPECT_EQ(list->Blocks(13)->Marker(), kPHUTMarker);
}

TEST_F(Blocks, AnUnknownSignatureEndsTheListAndLeavesTheRestUnread) {
  BlockListBuilder b;
  // The first block takes 4+2+1+1+4+1+1 = 14 bytes, including the one-byte data and its fill, so
  // the reader is left at the start of "ABCD".
  b.Block(1028, "x").Raw(test::Bytes("ABCD\x04\x04\x00\x00\x00\x00\x00\x00"sv));
  auto list = Load(b);
  EXPECT_EQ(list->BlockCount(), 1);
  EXPECT_EQ(Error, "");
  EXPECT_EQ(Position, static_cast<int64_t>(b.OffsetOf(0) + 14));
}

TEST_F(Blocks, DamagedListsKeepTheBlocksReadBeforeTheDamage) {
  struct Case {
    const char* What;
    std::vector<uint8_t> Tail;
    int Blocks;
    bool Raises;
  } cases[] = {
      {"ends inside the signature", test::Bytes("8BI"), 1, true},
      {"ends inside the identifier", test::Bytes("8BIM\x04"), 1, true},
      {"name longer than the block", test::Bytes("8BIM\x04\x04\x20short"), 2, true},
      {"ends inside the size", test::Bytes("8BIM\x04\x04\x00\x00\x00\x00"sv), 2, true},
      {"size past the end is cut",
       test::Bytes(std::string("8BIM\x04\x04\x00\x00\x7F\xFF\xFF\xFF", 12) + "xyz"), 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    BlockListBuilder b;
    b.Block(1028, "first").Raw(c.Tail);
    auto list = Load(b);
    EXPECT_EQ(list->BlockCount(), c.Blocks);
    EXPECT_EQ(!Error.empty(), c.Raises) << Error;
    EXPECT_EQ(list->Blocks(0)->Data().Size(), 5);
  }
  BlockListBuilder cut;
  cut.ShortBlock(1028, 0x7FFFFFFF, 3);
  auto list = Load(cut);
  ASSERT_EQ(list->BlockCount(), 1);
  EXPECT_EQ(list->Blocks(0)->Data().Size(), 3) << "the size is cut to what remains";
}

TEST_F(Blocks, AListOfTinyBlocksStopsAtTheBlockLimit) {
  // Each empty block costs 12 bytes of the file and a node of the tree.
  BlockListBuilder b;
  // 16400 empty blocks of 12 bytes each; reading stops at 16384 without an error, leaving the last
  // 16 blocks.
  for (int i = 0; i < 16400; ++i) b.Block(4000, std::vector<uint8_t>{});
  auto list = Load(b);
  EXPECT_EQ(Error, "");
  EXPECT_EQ(list->BlockCount(), 16384);
  EXPECT_EQ(Position, static_cast<int64_t>(b.OffsetOf(16384))) << "the rest is left for the caller";
}

TEST_F(Blocks, ValueTablesOfTheDecodedBlocks) {
  test::ByteBuilder resolution, quality, print, printShort, version, unicode;
  // 72 + 0x8000/65536 gives 72.5, unit 1 and display 2, then 300 + 0, unit 9 (not a known value)
  // and display 5.
  resolution.U16BE(72).U16BE(0x8000).U16BE(1).U16BE(2).U16BE(300).U16BE(0).U16BE(9).U16BE(5);
  quality.U16BE(8).U16BE(257).U16BE(1).U8(0);
  // 3·2580 shows as a bleed width of 3; the short form holds only the version, so the missing
  // fields show as 0.
  print.U16BE(1).U8(1).U8(0).U32BE(3 * 2580).U16BE(2);
  printShort.U16BE(7);
  // Writes a big-endian count of UTF-16 units, then each unit big-endian.
  auto utf16 = [](test::ByteBuilder& AB, std::u16string_view AText) {
    AB.U32BE(static_cast<uint32_t>(AText.size()));
    for (char16_t c : AText) AB.U16BE(c);
  };
  version.U32BE(1).U8(1);
  utf16(version, u"Adobe Photoshop");
  // The empty second string produces no row; the file version 1 follows it.
  utf16(version, u"");
  version.U32BE(1);
  utf16(unicode, u"Alpha \u00E9");
  utf16(unicode, u"Beta");
  BlockListBuilder b;
  b.Block(1005, resolution.Data())
      .Block(1030, quality.Data())
      .Block(10000, print.Data())
      .Block(10000, printShort.Data())
      .Block(1057, version.Data())
      .Block(1061, std::vector<uint8_t>{0xDE, 0xAD, 0x01})
      .Block(1006, test::Bytes("\x05"
                               "Alpha"
                               "\x02"
                               "<2"))
      .Block(1045, unicode.Data());
  auto list = Load(b);
  ASSERT_EQ(list->BlockCount(), 8);

  std::vector<std::string> values;
  for (const ReportRow& row : ReportRows(Lines(*list)))
    if (row.Cells.size() == 2) values.push_back(row[0] + "=" + row[1]);
  EXPECT_THAT(
      values,
      ElementsAre("X resolution=72.5", "X resolution unit=Inch", "Display width as=Centimetrer",
                  "Y resolution=300", "Y resolution unit=Unknown value (9)", "Display height as=Column",
                  "Quality=12 of 12", "Format=Progressive", "Scans=3", "Version=1", "Bleed width=3",
                  "Bleed unit=Centimetrer", "Version=7", "Bleed width=0", "Bleed unit=Unknown value (0)",
                  "Version=1", "Has real merged data=1", "Writer=Adobe Photoshop", "File version=1"));
  const std::string text = Text(*list);
  EXPECT_THAT(text, HasSubstr("DEAD01\n"));
  EXPECT_THAT(text, HasSubstr("Alpha<br />\n"));
  EXPECT_THAT(text, HasSubstr("&lt;2\n"));
  EXPECT_THAT(text, HasSubstr("Alpha \u00E9<br />\n"));
  EXPECT_THAT(text, HasSubstr("<table class=\"TableWithBorder\">")) << "version information is bordered";
}

TEST_F(Blocks, FixedPointValuesRoundIntoTheIntegerPart) {
  EXPECT_EQ(AdobeFixedToText({72, 0}), "72");
  EXPECT_EQ(AdobeFixedToText({72, 0x8000}), "72.5");
  EXPECT_EQ(AdobeFixedToText({72, 0x4000}), "72.25");
  EXPECT_EQ(AdobeFixedToText({72, 0xFFFF}), "73");
  // The fraction is 0x8000/65536 = 0.5 and is added to the integer part, so −2 + 0.5 gives −1.5.
  // With 0xFFFF the sum 72.99998 is shown as 73.
  EXPECT_EQ(AdobeFixedToText({-2, 0x8000}), "-1.5");
}

// A solid picture from libjpeg.
std::vector<uint8_t> SolidJpeg(int AWidth, int AHeight, uint8_t AR, uint8_t AG, uint8_t AB) {
  // Compresses into memory at quality 95, with the same RGB row written for every scan line.
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(AWidth);
  c.image_height = static_cast<JDIMENSION>(AHeight);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(AWidth) * 3);
  for (int x = 0; x < AWidth; ++x) {
    row[3 * x] = AR;
    row[3 * x + 1] = AG;
    row[3 * x + 2] = AB;
  }
  while (c.next_scanline < c.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  // Finishing first fixes the final size; the libjpeg buffer is copied and then freed with free.
  jpeg_finish_compress(&c);
  std::vector<uint8_t> file(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);
  return file;
}

// The decoded thumbnail of a block (an empty picture when it has none).
TzorPicture Thumbnail(Tzor8BIMBlock& ABlock) {
  // A block without a thumbnail gives a default, empty picture.
  if (!ABlock.HasThumbnail()) return {};
  ABlock.ThumbnailStream()->SetPosition(0);
  std::string type = DetectImageType(*ABlock.ThumbnailStream());
  // Detection reads from the stream, so it is rewound again before decoding.
  ABlock.ThumbnailStream()->SetPosition(0);
  return type == "bmp" ? BmpDecodePicture(*ABlock.ThumbnailStream())
                       : JpegDecodePicture(*ABlock.ThumbnailStream());
}

TEST_F(Blocks, RawThumbnailsSwapRedAndBlueOnlyInTheNewResource) {
  // Two rows of two pixels, rows padded to 8 bytes; the top row red, the bottom row green.
  test::ByteBuilder raw = test::ThumbnailHead(0, 2, 2, 8, 16);
  raw.Bytes({255, 0, 0, 255, 0, 0, 0, 0}).Bytes({0, 255, 0, 0, 255, 0, 0, 0});
  BlockListBuilder b;
  b.Block(1036, raw.Data()).Block(1033, raw.Data());
  auto list = Load(b);
  ASSERT_EQ(list->BlockCount(), 2);
  const TzorPicture now = Thumbnail(*list->Blocks(0)), old = Thumbnail(*list->Blocks(1));
  ASSERT_EQ(now.Width, 2);
  ASSERT_EQ(now.Height, 2);
  EXPECT_EQ(now.Pixel(0, 0) & 0xFFFFFF, 0xFF0000u) << "red stays red";
  EXPECT_EQ(now.Pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
  ASSERT_EQ(old.Width, 2);
  // The old resource's first byte lands in the blue channel, so a red pixel reads as 0x0000FF.
  EXPECT_EQ(old.Pixel(0, 0) & 0xFFFFFF, 0x0000FFu) << "the old resource's bytes are used as they stand";
  EXPECT_EQ(list->GetThumbnailCount(), 2);
  const std::string text = Text(*list);
  EXPECT_THAT(text, HasSubstr("class=\"ThumbTable\""));
  EXPECT_THAT(text, HasSubstr("<img"));
}

TEST_F(Blocks, JpegThumbnailsShowAsPicturesTheOldOneWithRedAndBlueExchanged) {
  // A picture of R 128, G 112, B 63: the new resource shows it as it is; the old one (Photoshop 4
  // stored it with red and blue exchanged) becomes a bitmap with the first and third byte of every
  // pixel exchanged.
  const std::vector<uint8_t> jpeg = SolidJpeg(16, 8, 128, 112, 63);
  // 16 pixels of 3 bytes make the 48-byte row width; the JPEG follows the head.
  test::ByteBuilder data = test::ThumbnailHead(1, 16, 8, 48, static_cast<uint32_t>(jpeg.size()));
  data.Bytes(jpeg);
  const struct {
    uint16_t ID;
    const char* Type;
    int R, G, B;
  } cases[] = {
      {1036, "jpg", 128, 112, 63},
      {1033, "bmp", 63, 112, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ID);
    BlockListBuilder b;
    b.Block(c.ID, data.Data());
    auto list = Load(b);
    ASSERT_EQ(list->BlockCount(), 1);
    Tzor8BIMBlock& block = *list->Blocks(0);
    ASSERT_TRUE(block.HasThumbnail());
    block.ThumbnailStream()->SetPosition(0);
    EXPECT_EQ(DetectImageType(*block.ThumbnailStream()), c.Type);
    const TzorPicture picture = Thumbnail(block);
    ASSERT_EQ(picture.Width, 16);
    ASSERT_EQ(picture.Height, 8);
    const uint32_t pixel = picture.Pixel(0, 0);
    // JPEG coding moves a solid colour by a step or two.
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), c.R, 3) << std::hex << pixel;
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), c.G, 3) << std::hex << pixel;
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), c.B, 3) << std::hex << pixel;
    // A block shown as a picture has a single row and no hex rows.
    EXPECT_EQ(ReportRows(Lines(*list)).size(), 1u);
  }
  BlockListBuilder b;
  b.Block(1036, data.Data());
  EXPECT_EQ(Load(b)->Blocks(0)->ThumbnailStream()->Data(), jpeg) << "the new resource keeps the JPEG bytes";
}

TEST_F(Blocks, ThumbnailsThatCannotBeMadeFallBackToTheHexDump) {
  struct Case {
    const char* What;
    uint16_t ID;
    test::ByteBuilder Data;
    bool KeepsBytes;
  } cases[] = {
      {"old JPEG that does not decode keeps its bytes", 1033, test::ThumbnailHead(1, 8, 8, 24, 6), true},
      {"rows claimed beyond the data", 1036, test::ThumbnailHead(0, 60000, 60000, 180000, 0), false},
      {"rows too short for their pixels", 1036, test::ThumbnailHead(0, 4, 1, 3, 0), false},
      {"a palette depth without a palette", 1036, test::ThumbnailHead(0, 8, 1, 4, 0, 8), false},
      {"an unknown format", 1036, test::ThumbnailHead(7, 1, 1, 4, 0), false},
      {"a header cut short", 1036, test::ByteBuilder().U32BE(0).U32BE(1), false},
  };
  // The bodies are appended after the array is built: each ByteBuilder returns a copy in the
  // initializer, so chaining there is not possible.
  cases[0].Data.Text("\xFF\xD8\xFF\xE0junk");
  cases[2].Data.Fill(3, 1);
  cases[3].Data.Fill(4, 1);
  cases[4].Data.Fill(4, 1);
  for (Case& c : cases) {
    SCOPED_TRACE(c.What);
    BlockListBuilder b;
    // The block after the damaged one must still be read.
    b.Block(c.ID, c.Data.Data()).Block(1028, "next");
    auto list = Load(b);
    ASSERT_EQ(list->BlockCount(), 2) << "the list goes on";
    Tzor8BIMBlock& block = *list->Blocks(0);
    EXPECT_EQ(block.HasThumbnail(), c.KeepsBytes);
    if (!c.KeepsBytes) {
      EXPECT_THAT(Text(*list), HasSubstr("<th>Hex</th>"));
    }
  }
}

TEST_F(Blocks, TheExifBlockShowsItsDirectoriesOneLevelDown) {
  test::TiffBuilder tiff(true);
  tiff.Short(tiff.Ifd(), 0x0112, {6});
  BlockListBuilder b;
  b.Block(1058, tiff.Build()).Block(1058, test::Bytes("not a tiff"));
  auto list = Load(b);
  ASSERT_EQ(list->BlockCount(), 2);
  auto* exif = static_cast<Tzor8BIMExifBlock*>(list->Blocks(0));
  ASSERT_NE(exif->Exif(), nullptr);
  const auto rows = ReportRows(Lines(*list));
  const ReportRow* orientation = FindRow(rows, "Orientation");
  ASSERT_NE(orientation, nullptr);
  // Level 4 is two steps of 2 below the block row, the same scale as
  // XmpAndXmlBlocksShowTheDocumentAsChildRows, which divides levels by 2.
  EXPECT_EQ(orientation->Level, 4) << "the directory at level 1, its entries at level 2";
  EXPECT_EQ(orientation->Cells.back(), "Rotate 90 CW");
  // The bytes of "not a" open the hex dump of the second block.
  EXPECT_THAT(Text(*list), HasSubstr("6E 6F 74 20 61"))
      << "a block the reader cannot read keeps its hex dump";
}

TEST_F(Blocks, XmpAndXmlBlocksShowTheDocumentAsChildRows) {
  BlockListBuilder b;
  b.Block(1060, "<x:xmpmeta xmlns:x='adobe:ns:meta/'><dc:title>Caf\xC3\xA9</dc:title></x:xmpmeta>")
      .Block(1002, "<plist version='1.0'><key>k</key></plist>");
  auto list = Load(b);
  ASSERT_EQ(list->BlockCount(), 2);
  const auto rows = ReportRows(Lines(*list));
  std::vector<std::string> outline;
  // Halving the report level gives the tree depth; attributes such as xmlns:x appear one level
  // below their element, beside the child elements.
  for (const ReportRow& row : rows) outline.push_back(row[0] + "@" + std::to_string(row.Level / 2));
  EXPECT_THAT(outline, ElementsAre("XMP@0", "x:xmpmeta@1", "xmlns:x@2", "dc:title@2", "XMLData@0", "plist@1",
                                   "version@2", "key@2"));
  EXPECT_EQ(FindRow(rows, "dc:title")->Cells.back(), "Caf\xC3\xA9");
}

}  // namespace
}  // namespace zor
