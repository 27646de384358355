/*
 * Checks the two RIFF forms that have their own classes, animated cursors and palettes. Each test
 * loads bytes from the shared fixtures or the builders through RiffTest, then reads the main
 * segment's tags, rows and page HTML. Picture checks rewind a thumbnail stream and decode it as
 * PNG to test single pixels. The cursor tests cover header rows cut by chunk and record size,
 * whole-value rate and sequence rows, frames that fail to decode and the kMaxPictures bound; the
 * palette tests cover the colour table, the drawn thumbnail and the entry cap.
 */
#include <gmock/gmock.h>

#include "meta/zorPictureCodecs.h"
#include "riff/zorRIFFACONFile.h"
#include "riff/zorRIFFPALFile.h"
#include "zorRiffFixtures.h"
#include "zorRiffTestUtil.h"

namespace zor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace test;

class AnimatedCursor : public RiffTest {};

TEST_F(AnimatedCursor, ShowsHeaderRatesSequenceAndOnePicturePerFrame) {
  auto file = Load(test::AnimatedCursor(3));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(&file->ClassRef(), &TzorAniFile::StaticClass());
  TzorMetaFileSegment& main = *file->GetSegment(0);
  EXPECT_EQ(main.GetName(), "RIFF-ACON");
  // Tags come in page order: the INFO list and its title, the header, rate and sequence chunks,
  // then the frame list with one Icon per frame.
  EXPECT_THAT(Tags(main), ElementsAre("RIFF-ACON", "Info", "Title", "Header", "Rate", "Sequence", "Icons",
                                      "Icon", "Icon", "Icon"));
  const auto rows = Rows(main);
  EXPECT_EQ(rows[2].Value, "Zor cursor");
  // Several 32-bit values in one chunk are joined with a comma and a space.
  EXPECT_EQ(rows[4].Value, "5, 10, 15");
  EXPECT_EQ(rows[5].Value, "2, 1, 0");
  const std::string page = Page(main);
  for (const char* row :
       {"<tr><td>Frames</td><td>3</td></tr>", "<tr><td>Steps</td><td>3</td></tr>",
        "<tr><td>X</td><td>0</td></tr>", "<tr><td>Y</td><td>0</td></tr>",
        "<tr><td>Bits per sample</td><td>0</td></tr>", "<tr><td>Planes</td><td>0</td></tr>",
        "<tr><td>Frame rate</td><td>10/60 sec</td></tr>", "<tr><td>Flags</td><td>00000001</td></tr>"})
    EXPECT_THAT(page, HasSubstr(row));
  EXPECT_THAT(page, HasSubstr("<table class=\"TableWithBorder\">"));
  // Three frames, three picture files (each page writes its own), each a PNG of the frame.
  const size_t before = FImages.Files().size();
  Page(main);
  EXPECT_EQ(FImages.Files().size(), before + 3);
  EXPECT_EQ(main.GetThumbnailCount(), 3);
  for (int i = 0; i < 3; ++i) {
    TzorMetaObject* owner = main.FindThumbnailOwner(i);
    ASSERT_NE(owner, nullptr);
    owner->ThumbnailStream()->SetPosition(0);
    const TzorPngImage png = PngDecode(*owner->ThumbnailStream());
    EXPECT_EQ(png.Width, 8u);
    EXPECT_EQ(png.ColorType, pctRGBA) << "the masked corner is transparent";
    EXPECT_EQ(png.Samples[3], 0);
    // Samples hold four bytes per pixel, so index 3 is the alpha of pixel (0, 0), and indexes 4
    // and 6 are the red and blue of pixel (1, 0). Frame 2 expects red 0x30 and blue 0x32.
    EXPECT_EQ(png.Samples[4], static_cast<uint8_t>((1 + i) * 0x10)) << "pixel (1, 0) takes entry 1 + " << i;
    EXPECT_EQ(png.Samples[6], static_cast<uint8_t>((1 + i) * 0x10 + i)) << "blue carries the frame number";
  }
}

TEST_F(AnimatedCursor, HeaderRowsFollowTheHeaderSize) {
  struct Case {
    Bytes Data;
    std::vector<std::string> Labels;
  } cases[] = {
      {LE32({36, 4, 4, 1, 2, 32, 1, 6, 3}),
       {"Frames", "Steps", "X", "Y", "Bits per sample", "Planes", "Frame rate", "Flags"}},
      {Concat({LE32({36, 4}), Bytes{4, 0}}), {"Frames"}},
      {LE32({36, 4, 4}), {"Frames", "Steps"}},
      {LE32({12, 4, 4, 1, 2, 32, 1, 6, 3}), {"Frames", "Steps"}},  // the record's own size is smaller
      {LE32({-1, 4, 4, 1, 2, 32, 1, 6, 3}), {}},                   // a negative size hides every field
  };
  // The first 32-bit value is the header's own size. A field gets a row only when both the chunk
  // and that size reach its end. 36 bytes show all eight fields; 10 bytes show only Frames, since
  // Steps needs four more; a size of 12 stops after Steps.
  for (const Case& c : cases) {
    auto file = Load(
        WithRiffSize(Concat({TextBytes("RIFF"), Bytes(4), TextBytes("ACON"), RiffChunk("anih", c.Data)})));
    ASSERT_NE(file, nullptr);
    const std::string page = Page(*file->GetSegment(0));
    std::vector<std::string> labels;
    for (const char* label :
         {"Frames", "Steps", "X", "Y", "Bits per sample", "Planes", "Frame rate", "Flags"})
      if (page.find(std::string("<tr><td>") + label + "</td>") != std::string::npos) labels.push_back(label);
    EXPECT_EQ(labels, c.Labels) << "header of " << c.Data.size() << " bytes";
  }
}

TEST_F(AnimatedCursor, RatesShowWholeValuesOnly) {
  auto file = Load(WithRiffSize(
      Concat({TextBytes("RIFF"), Bytes(4), TextBytes("ACON"), RiffChunk("rate", Bytes{7, 0, 0, 0, 1, 0}),
              RiffChunk("rate", Bytes{1, 2}), RiffChunk("seq ", LE32({-3})), RiffChunk("rate", {})})));
  ASSERT_NE(file, nullptr);
  const auto rows = Rows(*file->GetSegment(0));
  ASSERT_EQ(rows.size(), 5u);
  // Only whole 4-byte values are shown. The 6-byte chunk gives 7 and drops its last 2 bytes, a
  // 2-byte chunk gives an empty text, an empty chunk gives &nbsp;, and the seq value prints signed
  // as -3.
  EXPECT_EQ(rows[1].Value, "7");
  EXPECT_EQ(rows[2].Value, "") << "fewer than 4 bytes give an empty text";
  EXPECT_EQ(rows[3].Value, "-3");
  EXPECT_EQ(rows[4].Value, "&nbsp;");
}

TEST_F(AnimatedCursor, AFrameThatCannotBeDecodedHasNoPictureAndTheOthersStay) {
  Bytes png = BuildPng(TzorPngImage{2, 2, pctRGB, 8, Bytes(12, 0x80)});
  png[png.size() - 20] ^= 0x55;  // damage the compressed data
  // There are five frames: a good cursor frame, an icon holding the damaged PNG, an icon holding a
  // DIB, three loose bytes, and another good frame. Only the two good frames give pictures, and
  // the frame count in the header is shown as given.
  auto file = Load(WithRiffSize(
      Concat({TextBytes("RIFF"), Bytes(4), TextBytes("ACON"), RiffChunk("anih", LE32({36, 5000000, 5000000})),
              RiffListOf("LIST", "fram",
                         {RiffChunk("icon", CursorFrame(0)), RiffChunk("icon", BuildIconFile(1, {{png}})),
                          RiffChunk("icon", BuildIconFile(1, {{BuildDib({0, 0, 8})}})),
                          RiffChunk("icon", Bytes{0, 0, 1}), RiffChunk("icon", CursorFrame(1))})})));
  ASSERT_NE(file, nullptr);
  TzorMetaFileSegment& main = *file->GetSegment(0);
  EXPECT_EQ(main.GetThumbnailCount(), 2);
  EXPECT_THAT(Page(main), HasSubstr("<tr><td>Frames</td><td>5000000</td></tr>"));
  EXPECT_EQ(FImages.Files().size(), 2u) << "one page, two pictures";
}

TEST_F(AnimatedCursor, FramesInTheThousandsAreListedButOnlyTheFirstOnesDecoded) {
  // 100 frames past kMaxPictures: all of them are listed, but only the first kMaxPictures are
  // decoded.
  const int frames = TzorChunkFile::kMaxPictures + 100;
  std::vector<Bytes> icons(frames, RiffChunk("icon", CursorFrame(0)));
  auto file = Load(WithRiffSize(
      Concat({TextBytes("RIFF"), Bytes(4), TextBytes("ACON"), RiffListOf("LIST", "fram", icons)})));
  ASSERT_NE(file, nullptr);
  TzorMetaFileSegment& main = *file->GetSegment(0);
  ASSERT_EQ(main.ItemCount(), 1);
  EXPECT_EQ(main.GetItem(0)->ItemCount(), frames);
  EXPECT_EQ(main.GetThumbnailCount(), TzorChunkFile::kMaxPictures);
  EXPECT_FALSE(main.GetItem(0)->GetItem(frames - 1)->HasThumbnail());
}

TEST_F(AnimatedCursor, AnInfoListOrGenericChunkStillWorksInsideTheForm) {
  auto file = Load(WithRiffSize(Concat({TextBytes("RIFF"), Bytes(4), TextBytes("ACON"),
                                        RiffChunk("icon", CursorFrame(0)), RiffChunk("what", Bytes(3))})));
  ASSERT_NE(file, nullptr);
  EXPECT_THAT(Tags(*file->GetSegment(0)), ElementsAre("RIFF-ACON", "icon", "what"))
      << "icon chunks are frames only inside the frame list";
}

// ---- palettes ----

class RiffPalette : public RiffTest {};

TEST_F(RiffPalette, TwentyEntriesDrawTwoRowsAndWriteTwoTableRows) {
  auto file = Load(test::RiffPalette(20));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(&file->ClassRef(), &TzorPalFile::StaticClass());
  TzorMetaFileSegment& main = *file->GetSegment(0);
  EXPECT_THAT(Tags(main), ElementsAre("RIFF-PAL ", "Palette"));
  const std::string page = Page(main);
  // The page table holds 16 cells per row, so 20 entries give one full row and a row of 4 cells
  // for entries 16 to 19.
  EXPECT_THAT(page, HasSubstr("<table class=\"TableWithBorder, Palette\">"));
  const size_t first = page.find("<tr><td style=");
  ASSERT_NE(first, std::string::npos);
  EXPECT_THAT(
      page,
      HasSubstr("<td style=\"background-color: #00FF00\"></td><td style=\"background-color: #03FE07\">"));
  const std::string secondRow =
      "<tr><td style=\"background-color: #30EF70\"></td><td style=\"background-color: #33EE77\"></td><td "
      "style=\"background-color: #36ED7E\"></td><td style=\"background-color: #39EC85\"></td></tr>";
  EXPECT_THAT(page, HasSubstr(secondRow));
  EXPECT_THAT(page, Not(HasSubstr("<img"))) << "the drawn palette is the thumbnail, not shown in the page";

  TzorMetaObject* data = main.GetItem(0);
  ASSERT_TRUE(data->HasThumbnail());
  data->ThumbnailStream()->SetPosition(0);
  const TzorPngImage png = PngDecode(*data->ThumbnailStream());
  ASSERT_EQ(png.Width, 177u);
  ASSERT_EQ(png.Height, 23u);
  ASSERT_EQ(png.ColorType, pctRGBA);
  // Packs a pixel as ARGB, with alpha in the top byte and then red, green and blue, to compare it
  // with the constants below.
  auto pixel = [&png](int x, int y) {
    const uint8_t* p = &png.Samples[(static_cast<size_t>(y) * png.Width + x) * 4];
    return static_cast<uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
  };
  // Cells lie 11 pixels apart with 1-pixel border lines, so 16 columns give 16 * 11 + 1 = 177
  // pixels wide and two rows give 2 * 11 + 1 = 23 high. Cell c of row r spans x from 11c+1 to
  // 11c+10, so entry 19 (row 1, column 3) covers x 34 to 43 and y 12 to 21. Its right border is at
  // x 44, and x 50 lies where there is no cell.
  EXPECT_EQ(pixel(0, 0), 0xFF000000u) << "border";
  EXPECT_EQ(pixel(11, 5), 0xFF000000u) << "the border between the first two cells";
  EXPECT_EQ(pixel(5, 5), 0xFF00FF00u) << "entry 0";
  EXPECT_EQ(pixel(12, 1), 0xFF03FE07u) << "entry 1";
  EXPECT_EQ(pixel(44, 22), 0xFF000000u) << "the bottom border of the short row";
  EXPECT_EQ(pixel(40, 15), 0xFF39EC85u) << "entry 19";
  EXPECT_EQ(pixel(50, 15), 0u) << "no cell: transparent";
}

TEST_F(RiffPalette, AFullPaletteDrawsASquareAndTooManyEntriesStopAt256) {
  for (int entries : {256, 1000}) {
    Bytes bytes = test::RiffPalette(256);
    // Overwrites the 16-bit little-endian entry count, 2 bytes into the first chunk's data. That
    // chunk follows the 12-byte RIFF header and form type plus its own 8-byte header. A count of
    // 1000 still gives 256 cells.
    bytes[8 + 4 + 8 + 2] = static_cast<uint8_t>(entries);
    bytes[8 + 4 + 8 + 3] = static_cast<uint8_t>(entries >> 8);
    auto file = Load(bytes);
    ASSERT_NE(file, nullptr);
    TzorMetaObject* data = file->GetSegment(0)->GetItem(0);
    ASSERT_TRUE(data->HasThumbnail());
    data->ThumbnailStream()->SetPosition(0);
    const TzorPngImage png = PngDecode(*data->ThumbnailStream());
    EXPECT_EQ(png.Width, 177u);
    EXPECT_EQ(png.Height, 177u);
    EXPECT_EQ(png.ColorType, pctRGB) << "every cell filled: nothing transparent";
    const std::string page = Page(*file->GetSegment(0));
    size_t cells = 0;
    for (size_t at = page.find("<td style=\"background-color: #"); at != std::string::npos;
         at = page.find("<td style=\"background-color: #", at + 1))
      ++cells;
    EXPECT_EQ(cells, 256u);
  }
}

TEST_F(RiffPalette, AnUnknownVersionOrNoEntriesShowNothing) {
  // A version of 0x0200, zero entries, and a data chunk of only 2 bytes each leave the palette
  // item with no picture and an empty value.
  for (const Bytes& bytes : {test::RiffPalette(4, 0x0200), test::RiffPalette(0),
                             RiffFile("PAL ", {RiffChunk("data", Bytes{0, 3})})}) {
    auto file = Load(bytes);
    ASSERT_NE(file, nullptr);
    TzorMetaObject* data = file->GetSegment(0)->GetItem(0);
    EXPECT_FALSE(data->HasThumbnail());
    EXPECT_EQ(Rows(*file->GetSegment(0))[1].Value, "&nbsp;");
  }
}

}  // namespace
}  // namespace zor
