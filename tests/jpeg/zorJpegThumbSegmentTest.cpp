// Thumbnail-bearing segments: every thumbnail-bearing segment class is chosen, parsed and rendered; the
// template agrees with libjpeg's tables; the HP, prv and raw decoders build the pictures their layouts
// describe.
#include <gmock/gmock.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "jpeg/zorJpegFileAPPThumbSegment.h"
#include "jpeg/zorJpegFileHPSegment.h"
#include "jpeg/zorJpegFileJFIFSegment.h"
#include "jpeg/zorJpegFilePrvSegment.h"
#include "jpeg/zorJpegFileSIEMENSSegment.h"
#include "jpeg/zorJpegFileThumSegment.h"
#include "zorJpegTestUtil.h"

namespace zor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// ---- real JPEG pictures from libjpeg ----

struct Encoded {
  // The whole encoded file, SOI to EOI, as libjpeg wrote it.
  std::vector<uint8_t> File;
  std::map<int, std::vector<uint8_t>> Quant;    // table id -> 64 values, zigzag order
  std::map<int, std::vector<uint8_t>> Huffman;  // class << 4 | id -> counts and values
  std::vector<uint8_t> Coded;                   // after the scan header, EOI included
};

// Baseline, standard Huffman tables, luminance sampled 2x1, no JFIF header.
Encoded EncodeJpeg(int AWidth, int AHeight, int AQuality) {
  // Encodes a synthetic gradient with libjpeg into memory, then walks the marker segments to lift
  // out the DQT and DHT tables and the entropy-coded data after SOS.
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // With the standard error manager a libjpeg error ends the process instead of returning, so no
  // error codes are checked below.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and sets size at finish; it is released with std::free
  // once copied.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(AWidth);
  c.image_height = static_cast<JDIMENSION>(AHeight);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // jpeg_set_defaults overwrites quality, header and sampling settings, so it must run before the
  // lines that change them.
  jpeg_set_defaults(&c);
  // Forcing baseline clamps every quantization value into 1..255, so each DQT entry is one byte
  // and each table is 65 bytes.
  jpeg_set_quality(&c, AQuality, TRUE);
  // With no JFIF APP0, the segment after SOI is the first DQT.
  c.write_JFIF_header = FALSE;
  // Only the luminance component is changed to 2x1; the chroma components keep their 1x1 default.
  c.comp_info[0].h_samp_factor = 2;
  c.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(AWidth) * 3);
  // Each scanline encodes red from x, green from the row and blue from x + row wrapped to a byte,
  // so the picture is not flat.
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < AWidth; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 255 / AWidth);
      row[3 * x + 1] = static_cast<uint8_t>(c.next_scanline * 255 / c.image_height);
      row[3 * x + 2] = static_cast<uint8_t>((x + c.next_scanline) & 0xFF);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  Encoded e;
  e.File.assign(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);

  // The walk starts after the two-byte SOI; each segment is FF, the marker byte and a big-endian
  // length that counts itself but not the marker.
  size_t i = 2;
  while (i + 4 <= e.File.size()) {
    const uint8_t marker = e.File[i + 1];
    // For the 16x8 picture used here, every segment up to SOS lies inside the buffer, so the reads
    // are not bounds-checked.
    const size_t length = GetU16BE(&e.File[i + 2]);
    const uint8_t* p = &e.File[i + 4];
    const uint8_t* end = &e.File[i + 2] + length;
    if (marker == 0xDB) {
      // Each 65-byte table starts with a byte whose low nibble is the table id; the 64 values
      // follow in zigzag order.
      for (; p < end; p += 65) e.Quant[p[0] & 15].assign(p + 1, p + 65);
    } else if (marker == 0xC4) {
      // A DHT segment may hold several tables: a class/id byte, 16 code counts and then as many
      // values as those counts add up to.
      while (p < end) {
        size_t n = 0;
        for (int k = 1; k <= 16; ++k) n += p[k];
        e.Huffman[p[0]].assign(p + 1, p + 17 + n);
        p += 17 + n;
      }
    } else if (marker == 0xDA) {
      // The scan header is skipped by its length; from there the bytes are entropy-coded and not
      // marker-structured, so the walk stops.
      e.Coded.assign(e.File.begin() + static_cast<long>(i + 2 + length), e.File.end());
      break;
    }
    // Step over the marker's two bytes and the length-counted body.
    i += 2 + length;
  }
  return e;
}

using ThumbSegments = JpegTest;

// ---- JFIF, JFXX, AVI1 ----

std::vector<uint8_t> JfifBody(uint8_t AMinor, uint8_t AUnit, std::vector<uint8_t> AThumb) {
  // The leading zero ends the JFIF identifier; then come the version (1 and AMinor), the density
  // unit, X density 300, Y density 0x1234 and AThumb, whose first two bytes are the thumbnail
  // width and height.
  ByteBuilder b;
  b.U8(0).U8(1).U8(AMinor).U8(AUnit).U16BE(300).U16BE(0x1234).Bytes(AThumb);
  return b.Data();
}

// The thumbnail is 1x1 with one RGB pixel FF 00 00, and the two bytes after it are extra data.
TEST_F(ThumbSegments, JfifHeaderRowsAndRawThumbnail) {
  auto file = Load(JpegBuilder().Segment(0xE0, "JFIF", JfifBody(2, 1, {1, 1, 0xFF, 0, 0, 'x', 'y'})));
  auto* jfif = Find<TzorJpegFileJFIFSegment>(*file);
  ASSERT_NE(jfif, nullptr);
  // The minor version is printed as two digits, so 2 gives "1.02" and 10 gives "1.10".
  EXPECT_EQ(jfif->Version(), "1.02");
  EXPECT_EQ(jfif->ResolutionX(), 300);
  EXPECT_EQ(jfif->ResolutionY(), 0x1234);
  ASSERT_NE(jfif->ThumbnailHandle(), nullptr);
  EXPECT_EQ(jfif->ThumbnailHandle()->Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(jfif->Extra().Data(), Bytes("xy"));
  // The "Thumbnail" label has no text cell beside it, because Cells skips the cell that holds the
  // picture table.
  EXPECT_THAT(Cells(*jfif), ElementsAre("Version", "1.02", "Resolution unit", "Inch", "X resolution", "300",
                                        "Y resolution", "4660", "Thumbnail"));
  EXPECT_EQ(ImageCount(*jfif), 1);
  EXPECT_THAT(Page(*jfif), HasSubstr("Extra data"));
}

TEST_F(ThumbSegments, JfifWithoutThumbnailStillShowsItsFourRows) {
  // A 0x7 thumbnail has no pixels, so no thumbnail is made, while the four header rows still show.
  auto file = Load(JpegBuilder().Segment(0xE0, "JFIF", JfifBody(10, 5, {0, 7})));
  auto* jfif = Find<TzorJpegFileJFIFSegment>(*file);
  ASSERT_NE(jfif, nullptr);
  EXPECT_FALSE(jfif->HasThumbnail());
  EXPECT_EQ(jfif->ThumbnailHandle(), nullptr);
  EXPECT_THAT(Cells(*jfif), ElementsAre("Version", "1.10", "Resolution unit", "Unknown value (5)",
                                        "X resolution", "300", "Y resolution", "4660"));
  EXPECT_EQ(ImageCount(*jfif), 0);
}

TEST_F(ThumbSegments, JfifUnitsAndAShortHeaderKeepingTheDefaults) {
  auto none = Load(JpegBuilder().Segment(0xE0, "JFIF", JfifBody(1, 0, {0, 0})));
  // Labels and values alternate in Cells, so index 3 is the value of the resolution-unit row.
  EXPECT_THAT(Cells(*Find<TzorJpegFileJFIFSegment>(*none))[3], "None");
  auto cm = Load(JpegBuilder().Segment(0xE0, "JFIF", JfifBody(1, 2, {0, 0})));
  EXPECT_THAT(Cells(*Find<TzorJpegFileJFIFSegment>(*cm))[3], "Centimetrer");
  // Three bytes stop before the unit and densities, so the defaults stay: version 1.02, unit 1, X
  // resolution 72.
  auto shortHeader = Load(JpegBuilder().Segment(0xE0, "JFIF", {0, 1, 1}));
  auto* jfif = Find<TzorJpegFileJFIFSegment>(*shortHeader);
  ASSERT_NE(jfif, nullptr);
  EXPECT_EQ(jfif->Version(), "1.02");
  EXPECT_EQ(jfif->ResolutionUnit(), 1);
  EXPECT_EQ(jfif->ResolutionX(), 72);
}

TEST_F(ThumbSegments, JfifThumbnailLargerThanThePayloadGivesNoPicture) {
  // 200x200 RGB needs 120000 bytes but only three follow, so there is no picture, though the
  // header is still read.
  auto file = Load(JpegBuilder().Segment(0xE0, "JFIF", JfifBody(2, 1, {200, 200, 1, 2, 3})));
  auto* jfif = Find<TzorJpegFileJFIFSegment>(*file);
  ASSERT_NE(jfif, nullptr);
  EXPECT_FALSE(jfif->HasThumbnail());
  EXPECT_EQ(jfif->Version(), "1.02");
}

TEST_F(ThumbSegments, JfxxJpegPaletteAndRgbThumbnails) {
  Encoded small = EncodeJpeg(16, 8, 75);
  ByteBuilder palette;
  // Extension code 0x11 with a 2x1 size, then 256 palette entries whose red equals the index, then
  // the pixel indices 5 and 9; pixel 1 therefore reads 0x090000.
  palette.U8(0x11).U8(2).U8(1);
  for (int i = 0; i < 256; ++i) palette.U8(static_cast<uint8_t>(i)).U8(0).U8(0);
  palette.U8(5).U8(9);
  // string_view with an explicit length keeps the NUL in the five-byte "JFXX\0" signature; the
  // codes are 0x10 JPEG, 0x11 palette, 0x13 RGB, 0x12 and a 0x10 with no data.
  auto file = Load(JpegBuilder()
                       .Segment(0xE0, std::string_view("JFXX\0", 5), Concat({{0x10}, small.File}))
                       .Segment(0xE0, std::string_view("JFXX\0", 5), palette.Data())
                       .Segment(0xE0, std::string_view("JFXX\0", 5), {0x13, 1, 1, 1, 2, 3, 'r'})
                       .Segment(0xE0, std::string_view("JFXX\0", 5), {0x12, 1, 1, 1, 2, 3})
                       .Segment(0xE0, std::string_view("JFXX\0", 5), {0x10}));
  EXPECT_THAT(Tabs(*file), ElementsAre("JFXX", "JFXX", "JFXX", "JFXX", "JFXX"));
  auto* jpeg = Find<TzorJpegFileJFXXSegment>(*file, 0);
  EXPECT_EQ(ThumbBytes(*jpeg), small.File);
  ASSERT_NE(jpeg->ThumbnailHandle(), nullptr);
  EXPECT_EQ(jpeg->ThumbnailHandle()->Width, 16);
  auto* pal = Find<TzorJpegFileJFXXSegment>(*file, 1);
  ASSERT_NE(pal->ThumbnailHandle(), nullptr);
  EXPECT_EQ(pal->ThumbnailHandle()->Pixel(1, 0) & 0xFFFFFF, 0x090000u);
  auto* rgb = Find<TzorJpegFileJFXXSegment>(*file, 2);
  EXPECT_EQ(rgb->ThumbnailHandle()->Pixel(0, 0) & 0xFFFFFF, 0x010203u);
  EXPECT_EQ(rgb->Extra().Data(), Bytes("r"));
  // Code 0x12 gives no picture, and all five bytes after the code go to Extra.
  EXPECT_FALSE(Find<TzorJpegFileJFXXSegment>(*file, 3)->HasThumbnail());
  EXPECT_EQ(Find<TzorJpegFileJFXXSegment>(*file, 3)->Extra().Size(), 5);
  EXPECT_FALSE(Find<TzorJpegFileJFXXSegment>(*file, 4)->HasThumbnail());
  // Only the JPEG, palette and RGB segments show a picture.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ImageCount(*Find<TzorJpegFileJFXXSegment>(*file, i)), 1);
}

TEST_F(ThumbSegments, Avi1ShowsOnlyItsHeading) {
  auto file = Load(JpegBuilder().Segment(0xE0, std::string_view("AVI1\0", 5), {1, 2, 3}));
  auto* avi = Find<TzorJpegFileAVI1Segment>(*file);
  ASSERT_NE(avi, nullptr);
  EXPECT_EQ(avi->GetName(), "AVI1");
  std::string page = Page(*avi);
  EXPECT_THAT(page, HasSubstr("<h1>AVI1</h1>"));
  EXPECT_THAT(page, Not(HasSubstr("<table")));
}

// Without the NUL that ends the signature ("JFXX", "AVI1") or with a shorter one ("JFI"), APP0
// segments stay generic.
TEST_F(ThumbSegments, APP0WithoutAKnownSignatureIsGeneric) {
  auto file =
      Load(JpegBuilder().Segment(0xE0, "JFXX", {0x10}).Segment(0xE0, "AVI1", {1}).Segment(0xE0, "JFI"));
  EXPECT_THAT(Tabs(*file), ElementsAre("APP0", "APP0", "APP0"));
}

// ---- APP2 ----

TEST_F(ThumbSegments, QvgaKeepsTheRestAsPicture) {
  Encoded small = EncodeJpeg(16, 8, 75);
  // Everything after the QVGA signature is taken as the thumbnail, unchanged.
  auto file = Load(JpegBuilder().Segment(0xE2, std::string_view("QVGA\0", 5), small.File));
  auto* qvga = Find<TzorJpegFileJpegQVGAThumbSegment>(*file);
  ASSERT_NE(qvga, nullptr);
  EXPECT_EQ(ThumbBytes(*qvga), small.File);
  EXPECT_EQ(ImageCount(*qvga), 1);
  EXPECT_THAT(Tabs(*file), ElementsAre("JPEGQVGATHUMB"));
}

TEST_F(ThumbSegments, App2PictureTakesTheNextApp2WhateverItHolds) {
  Encoded small = EncodeJpeg(16, 8, 75);
  const size_t half = small.File.size() / 2;
  std::vector<uint8_t> first(small.File.begin(), small.File.begin() + static_cast<long>(half));
  std::vector<uint8_t> second(small.File.begin() + static_cast<long>(half), small.File.end());
  // The first APP2 starts with the JPEG's own bytes; the second holds the rest and has no
  // signature of its own.
  auto file = Load(JpegBuilder().Segment(0xE2, first).Segment(0xE2, second).Segment(0xE2, "ICC_PROFILE"));
  // The second APP2 is absorbed into the thumbnail segment and gets no tab; the ICC_PROFILE one
  // after it stays generic.
  EXPECT_THAT(Tabs(*file), ElementsAre("APP2_1THUMB", "APP2"));
  auto* thumb = Find<TzorJpegFileAPP2_1ThumbSegment>(*file);
  EXPECT_EQ(ThumbBytes(*thumb), small.File);
  EXPECT_EQ(ImageCount(*thumb), 1);
}

TEST_F(ThumbSegments, App2PictureAfterOneLeadingByte) {
  Encoded small = EncodeJpeg(16, 8, 75);
  // One byte comes before the JPEG, and the following APP2 holds only "ICC".
  auto file = Load(JpegBuilder().Segment(0xE2, Concat({{0x07}, small.File})).Segment(0xE2, "ICC"));
  auto* thumb = Find<TzorJpegFileAPP2_2ThumbSegment>(*file);
  ASSERT_NE(thumb, nullptr);
  // The one leading byte is dropped, and the next APP2 is appended even though it is not picture
  // data.
  EXPECT_EQ(ThumbBytes(*thumb), Concat({small.File, Bytes("ICC")}));
  EXPECT_THAT(Tabs(*file), ElementsAre("APP2_2THUMB"));
}

TEST_F(ThumbSegments, App2PayloadsTooShortForTheirTestStayGeneric) {
  auto file =
      Load(JpegBuilder().Segment(0xE2, {0xFF, 0xD8}).Segment(0xE2, {0x00, 0xFF, 0xD8}).Segment(0xE2, "x"));
  EXPECT_THAT(Tabs(*file), ElementsAre("APP2", "APP2", "APP2"));
}

// ---- APP3 continued in APP4 and APP5 ----

TEST_F(ThumbSegments, App3PictureContinuedInApp4AndApp5IsOneSegment) {
  Encoded small = EncodeJpeg(16, 8, 75);
  const size_t third = small.File.size() / 3;
  auto part = [&](int k) {
    // The last part runs to the end so the bytes lost to the division by three are not dropped.
    size_t from = third * k, to = k == 2 ? small.File.size() : third * (k + 1);
    return std::vector<uint8_t>(small.File.begin() + static_cast<long>(from),
                                small.File.begin() + static_cast<long>(to));
  };
  auto file = Load(JpegBuilder()
                       .Segment(0xE3, part(0))
                       .Segment(0xE4, part(1))
                       .Segment(0xE5, part(2))
                       .Segment(0xE4, "next")
                       .Segment(0xE3, "Meta"));
  // APP4 and APP5 after the APP3 are taken as its continuation; the later APP4 "next" becomes an
  // APP4THUMB2 and the APP3 "Meta" stays generic.
  EXPECT_THAT(Tabs(*file), ElementsAre("APP3THUMB", "APP4THUMB2", "APP3"));
  auto* thumb = Find<TzorJpegFileAPP3ThumbSegment>(*file);
  EXPECT_EQ(ThumbBytes(*thumb), small.File);
  // The joined segment reports the marker of its last part, APP5.
  EXPECT_EQ(thumb->Marker(), 0xE5);
  EXPECT_EQ(ImageCount(*thumb), 1);
}

TEST_F(ThumbSegments, App3PictureWithoutContinuation) {
  // An APP5 that does not follow an APP4 continuation is not absorbed and keeps its own tab.
  auto file = Load(JpegBuilder().Segment(0xE3, {0xFF, 0xD8, 0xFF, 0xD9}).Segment(0xE5, "z"));
  EXPECT_THAT(Tabs(*file), ElementsAre("APP3THUMB", "APP5"));
}

// ---- APP4 ----

TEST_F(ThumbSegments, PdBigTnSkipsTenBytesBeforeThePicture) {
  Encoded small = EncodeJpeg(16, 8, 75);
  // The signature is the eight bytes "PDBigTN\0"; the ten 0xAA bytes before the JPEG are the ones
  // the decoder skips.
  auto file = Load(JpegBuilder().Segment(0xE4, std::string_view("PDBigTN\0", 8),
                                         Concat({std::vector<uint8_t>(10, 0xAA), small.File})));
  auto* thumb = Find<TzorJpegFileAPP4Thumb1Segment>(*file);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(ThumbBytes(*thumb), small.File);
  EXPECT_THAT(Tabs(*file), ElementsAre("APP4THUMB1"));
}

TEST_F(ThumbSegments, AnEmptyApp4PayloadStaysGeneric) {
  auto file =
      Load(JpegBuilder().Segment(0xE4, std::vector<uint8_t>{}).Segment(0xE4, std::vector<uint8_t>{0}));
  // An empty APP4 stays generic, while a single zero byte is already taken as APP4THUMB2.
  EXPECT_THAT(Tabs(*file), ElementsAre("APP4", "APP4THUMB2"));
}

TEST_F(ThumbSegments, TheTemplateHoldsLibjpegsTablesAtQuality85) {
  // libjpeg scales the Annex K tables by 200 - 2 x 85 = 30 % and uses the Annex K Huffman tables.
  Encoded reference = EncodeJpeg(16, 8, 85);
  // The template is a JPEG header missing only its coded data; the other APP4/APP5 tests show it
  // is 589 bytes long.
  const auto& t = JpegThumbTemplate();
  // Offsets 7..70 and 72..135 hold the two 64-byte quantization tables; byte 71 is the id byte of
  // the second table.
  EXPECT_EQ(std::vector<uint8_t>(t.begin() + 7, t.begin() + 71), reference.Quant[0]);
  EXPECT_EQ(std::vector<uint8_t>(t.begin() + 72, t.begin() + 136), reference.Quant[1]);
  EXPECT_EQ(t[71], 1);
  size_t at = 140;
  // The Huffman tables follow from offset 140, each as its class/id byte with counts and values,
  // in the order luminance DC, luminance AC, chroma DC, chroma AC.
  for (int id : {0x00, 0x10, 0x01, 0x11}) {
    EXPECT_EQ(t[at], id);
    const auto& table = reference.Huffman[id];
    EXPECT_EQ(std::vector<uint8_t>(t.begin() + static_cast<long>(at + 1),
                                   t.begin() + static_cast<long>(at + 1 + table.size())),
              table)
        << id;
    at += 1 + table.size();
  }
  // The four Huffman tables end exactly at offset 556.
  EXPECT_EQ(at, 556u);
  // The frame header stores height then width as big-endian words at 561 and 563, set by default
  // to 120x160.
  EXPECT_EQ(GetU16BE(&t[561]), 120);
  EXPECT_EQ(GetU16BE(&t[563]), 160);
  // The SOS marker at 575 starts the scan header that ends the template.
  EXPECT_EQ(t[575], 0xFF);
  EXPECT_EQ(t[576], 0xDA);
  // The template with libjpeg's coded data decodes whole.
  Encoded picture = EncodeJpeg(160, 120, 85);
  std::vector<uint8_t> whole(t.begin(), t.end());
  whole.insert(whole.end(), picture.Coded.begin(), picture.Coded.end());
  EXPECT_TRUE(JpegTrialDecode(whole.data(), whole.size()));
}

TEST_F(ThumbSegments, App4Thumb2Takes480x360WhenThatDecodesWhole) {
  Encoded picture = EncodeJpeg(480, 360, 85);
  std::vector<uint8_t> payload(11, 0x33);
  payload.insert(payload.end(), picture.Coded.begin(), picture.Coded.end());
  // The coded data here must not put 0x0100 at offset 128, the mark that makes the fallback test
  // below read tables from the payload, nor 0.
  ASSERT_NE(GetU16LE(&payload[128]), 0x0100);
  ASSERT_NE(GetU16LE(&payload[128]), 0);
  // The payload must fit in one segment, whose length word also counts its own two bytes.
  ASSERT_LE(payload.size(), 65533u);
  auto file = Load(JpegBuilder().Segment(0xE4, payload));
  auto* thumb = Find<TzorJpegFileAPP4Thumb2Segment>(*file);
  ASSERT_NE(thumb, nullptr);
  auto bytes = ThumbBytes(*thumb);
  // The 11 leading payload bytes are dropped and the rest is appended to the 589-byte template.
  ASSERT_EQ(bytes.size(), 589 + picture.Coded.size());
  EXPECT_EQ(GetU16BE(&bytes[561]), 360);
  EXPECT_EQ(GetU16BE(&bytes[563]), 480);
  EXPECT_EQ(ImageCount(*thumb), 1);
  ASSERT_NE(thumb->GetThumbnailGraphic(0), nullptr);
  EXPECT_EQ(thumb->GetThumbnailGraphic(0)->Width, 480);
}

TEST_F(ThumbSegments, App4Thumb2FallsBackTo320x240WithTablesFromThePayload) {
  Encoded picture = EncodeJpeg(320, 240, 60);
  // Two 64-byte tables, then 00 01, which reads as little-endian 0x0100 at offset 128, then
  // libjpeg's coded data.
  std::vector<uint8_t> payload = Concat({picture.Quant[0], picture.Quant[1], {0x00, 0x01}, picture.Coded});
  auto file = Load(JpegBuilder().Segment(0xE4, payload));
  auto* thumb = Find<TzorJpegFileAPP4Thumb2Segment>(*file);
  ASSERT_NE(thumb, nullptr);
  auto bytes = ThumbBytes(*thumb);
  // Coded data too short for 480x360 leads to the 320x240 size, written into the frame header.
  EXPECT_EQ(GetU16BE(&bytes[561]), 240);
  EXPECT_EQ(GetU16BE(&bytes[563]), 320);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 7, bytes.begin() + 71), picture.Quant[0]);
  EXPECT_TRUE(JpegTrialDecode(bytes.data(), bytes.size()));
}

TEST_F(ThumbSegments, ScrnailWithLittleDataMakesNoBigBitmaps) {
  JpegBuilder jpeg;
  for (int i = 0; i < 2000; ++i)
    jpeg.Segment(0xE4, std::string_view("SCRNAIL\0", 8), {1, 2}).Segment(0xFE, "");
  auto file = Load(jpeg);
  EXPECT_EQ(file->GetThumbnailCount(), 0);
}

TEST_F(ThumbSegments, App4Thumb2CodedDataTooShortForAWhole480x360IsTaken320x240) {
  auto file = Load(JpegBuilder().Segment(0xE4, std::vector<uint8_t>(3000, 0x11)));
  auto bytes = ThumbBytes(*Find<TzorJpegFileAPP4Thumb2Segment>(*file));
  // 3000 bytes of filler do not decode as a whole 480x360 picture, so 320x240 is used; 11 leading
  // bytes are dropped and the rest appended.
  ASSERT_EQ(bytes.size(), 589u + 3000 - 11);
  EXPECT_EQ(GetU16BE(&bytes[563]), 320);
}

TEST_F(ThumbSegments, App4Thumb2PayloadTooShortForItsMarkKeepsTheBareTemplate) {
  auto file = Load(JpegBuilder().Segment(0xE4, "tiny"));
  auto* thumb = Find<TzorJpegFileAPP4Thumb2Segment>(*file);
  ASSERT_NE(thumb, nullptr);
  // Four bytes are too few for the payload's mark, so only the bare 589-byte template is kept and
  // the page still renders.
  EXPECT_EQ(ThumbBytes(*thumb).size(), 589u);
  Page(*thumb);
}

// ---- APP5 ----

TEST_F(ThumbSegments, App5PictureOnTheTemplate) {
  std::vector<uint8_t> tables(128);
  for (int i = 0; i < 128; ++i) tables[i] = static_cast<uint8_t>(i + 1);
  ByteBuilder payload;
  // 128 table bytes, four bytes 0 0 0 1, then width 64 and height 48 as big-endian words, then the
  // coded data.
  payload.Bytes(tables).Bytes({0, 0, 0, 1}).U16BE(64).U16BE(48).Text("coded");
  auto file = Load(JpegBuilder().Segment(0xE5, payload.Data()).Segment(0xE5, std::vector<uint8_t>(131, 0)));
  // A 131-byte APP5 of zeros is not taken as a picture and stays generic.
  EXPECT_THAT(Tabs(*file), ElementsAre("APP5THUMB", "APP5"));
  auto bytes = ThumbBytes(*Find<TzorJpegFileAPP5ThumbSegment>(*file));
  ASSERT_EQ(bytes.size(), 589u + 5);
  EXPECT_EQ(bytes[7], 1);
  EXPECT_EQ(bytes[70], 64);
  EXPECT_EQ(bytes[72], 65);
  EXPECT_EQ(bytes[135], 128);
  // The width lands at offset 563 and the height at 561, in the frame header's order.
  EXPECT_EQ(GetU16BE(&bytes[563]), 64);
  EXPECT_EQ(GetU16BE(&bytes[561]), 48);
  EXPECT_EQ(std::string(bytes.end() - 5, bytes.end()), "coded");
}

// ---- HP ----

std::vector<uint8_t> HPHeader(int AWords, uint32_t AWidth, uint32_t AHeight, int32_t AIndex) {
  ByteBuilder b;
  // Big-endian header words with width in word 1, height in word 2 and the part index in word 4;
  // zero words pad it to AWords.
  b.U32BE(7).U32BE(AWidth).U32BE(AHeight).U32BE(0).U32BE(static_cast<uint32_t>(AIndex)).U32BE(2);
  for (int i = 6; i < AWords; ++i) b.U32BE(0);
  return b.Data();
}

TEST_F(ThumbSegments, H3x0PartsBuildOneYCbCrPicture) {
  // Two H3X0 parts with indices 1 and 2 and four data bytes each, for one 2x2 picture.
  auto file = Load(JpegBuilder()
                       .Segment(0xE4, "H3X0", Concat({HPHeader(6, 2, 2, 1), {138, 100, 108, 50}}))
                       .Segment(0xE4, "H3X0", Concat({HPHeader(6, 2, 2, 2), {0, 255, 255, 0}})));
  EXPECT_THAT(Tabs(*file), ElementsAre("H3X0"));
  auto* hp = Find<TzorJpegFileH3X0Segment>(*file);
  EXPECT_EQ(hp->Header().Width, 2u);
  EXPECT_EQ(hp->Header().Index, 2);
  auto bmp = ThumbBytes(*hp);
  // Each 2-pixel row takes 6 bytes, padded to 8, so two rows add 16 bytes to the 54-byte BMP
  // header.
  ASSERT_EQ(bmp.size(), 54u + 16);
  // Source row 1 is bitmap row 0; the first pixel of a pair has the new Cb and the previous Cr.
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.end()),
            (std::vector<uint8_t>{28, 255, 227, 0, 0, 178, 0, 0, 118, 97, 100, 68, 61, 22, 0, 0}));
  EXPECT_EQ(ImageCount(*hp), 1);
}

TEST_F(ThumbSegments, HpscHasEightHeaderWordsAndMissingDataStaysBlack) {
  auto file = Load(JpegBuilder().Segment(0xE4, "HPSC", Concat({HPHeader(8, 2, 2, 1), {128, 200, 128, 200}})));
  auto* hp = Find<TzorJpegFileHPSCSegment>(*file);
  ASSERT_NE(hp, nullptr);
  EXPECT_EQ(hp->HeaderWords().size(), 8u);
  auto bmp = ThumbBytes(*hp);
  ASSERT_EQ(bmp.size(), 54u + 16);
  // The two pixels of source row 0 fill the last bitmap row, followed by two padding bytes.
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 62, bmp.end()),
            (std::vector<uint8_t>{200, 200, 200, 200, 200, 200, 0, 0}));
  // Source row 1 has no data, so the first bitmap row stays zero.
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.begin() + 62), std::vector<uint8_t>(8, 0));
}

TEST_F(ThumbSegments, HpPartsNumbered124EndAfterTheSecond) {
  auto file = Load(JpegBuilder()
                       .Segment(0xE4, "H3X0", Concat({HPHeader(6, 2, 2, 1), {1, 2, 3, 4}}))
                       .Segment(0xE4, "H3X0", Concat({HPHeader(6, 2, 2, 2), {1, 2, 3, 4}}))
                       .Segment(0xE4, "H3X0", Concat({HPHeader(6, 2, 2, 4), {1, 2, 3, 4}})));
  // Index 4 does not follow 2, so the picture ends and that part becomes an APP4THUMB2.
  EXPECT_THAT(Tabs(*file), ElementsAre("H3X0", "APP4THUMB2"));
}

TEST_F(ThumbSegments, HpContinuationOfAnotherSizeIsDropped) {
  auto file = Load(JpegBuilder()
                       .Segment(0xE4, "H3X0", Concat({HPHeader(6, 2, 1, 1), {128, 10, 128, 20}}))
                       .Segment(0xE4, "H3X0", Concat({HPHeader(6, 4, 1, 2), {128, 99, 128, 99}})));
  auto* hp = Find<TzorJpegFileH3X0Segment>(*file);
  ASSERT_NE(hp, nullptr);
  EXPECT_THAT(Tabs(*file), ElementsAre("H3X0"));
  auto bmp = ThumbBytes(*hp);
  // The second part's 4x1 size differs from the first part's 2x1, so its data is dropped; the 2x1
  // picture is one row of 6 bytes padded to 8.
  ASSERT_EQ(bmp.size(), 54u + 8);
  EXPECT_EQ(bmp[54], 10);
  EXPECT_EQ(bmp[57], 20);
}

TEST_F(ThumbSegments, HpPictureNeedsAtLeastOneDataBytePerPixel) {
  auto file = Load(JpegBuilder()
                       .Segment(0xE4, "H3X0", Concat({HPHeader(6, 4, 2, 1), std::vector<uint8_t>(7, 128)}))
                       .Segment(0xE1, "x")
                       .Segment(0xE4, "H3X0", Concat({HPHeader(6, 4, 2, 1), std::vector<uint8_t>(8, 128)})));
  EXPECT_FALSE(Find<TzorJpegFileH3X0Segment>(*file, 0)->HasThumbnail());
  EXPECT_TRUE(Find<TzorJpegFileH3X0Segment>(*file, 1)->HasThumbnail());
}

TEST_F(ThumbSegments, HpHeaderClaimingMorePixelsThanTheFileCouldFillGivesNoPicture) {
  // Sizes that a file cannot fill, including ones whose pixel count overflows 32 bits, must give
  // no picture.
  for (auto size : {std::pair<uint32_t, uint32_t>{100000, 100000},
                    {0xFFFFFFFF, 0xFFFFFFFF},
                    {0x80000000, 1},
                    {1000, 1000}}) {
    auto file =
        Load(JpegBuilder().Segment(0xE4, "H3X0", Concat({HPHeader(6, size.first, size.second, 1), {1, 2}})));
    auto* hp = Find<TzorJpegFileH3X0Segment>(*file);
    ASSERT_NE(hp, nullptr);
    EXPECT_FALSE(hp->HasThumbnail()) << size.first;
    EXPECT_EQ(hp->Header().Width, size.first);
    Page(*hp);
  }
}

TEST_F(ThumbSegments, ScrnailTakesEveryFollowingApp4) {
  // A picture needs a data byte per pixel (76,800 bytes): the parts are as full as they can be.
  auto file = Load(JpegBuilder()
                       .Segment(0xE4, std::string_view("SCRNAIL\0", 8),
                                Concat({{128, 255, 128, 255}, std::vector<uint8_t>(65521, 128)}))
                       .Segment(0xE4, std::vector<uint8_t>(65533, 'a'))
                       .Segment(0xE4, std::vector<uint8_t>{})
                       .Segment(0xE1, "after"));
  EXPECT_THAT(Tabs(*file), ElementsAre("SCRNAIL", "APP1"));
  auto* hp = Find<TzorJpegFileSCRNAILSegment>(*file);
  EXPECT_EQ(hp->Header().Width, 320u);
  EXPECT_EQ(hp->Header().Height, 240u);
  auto bmp = ThumbBytes(*hp);
  // A 320-pixel row is 960 bytes, already a multiple of four, so the rows have no padding.
  ASSERT_EQ(bmp.size(), 54u + 960 * 240);
  // The first source row is the last bitmap row, which starts at this offset.
  const size_t top = 54 + 960 * 239;
  EXPECT_EQ(
      std::vector<uint8_t>(bmp.begin() + static_cast<long>(top), bmp.begin() + static_cast<long>(top + 6)),
      (std::vector<uint8_t>{255, 255, 255, 255, 255, 255}));
  EXPECT_EQ(ImageCount(*hp), 1);
}

TEST_F(ThumbSegments, ScrnailEndsAtAnApp4WhoseLengthCannotBeRight) {
  // FF E4 00 00 cannot be a segment: the picture ends before it and the tabs read so far stay.
  for (uint16_t length : {0, 1}) {
    // The length word is written as 0 or 1, less than the two bytes the length field itself takes.
    auto file = Load(JpegBuilder()
                         .Segment(0xE1, "before")
                         .Segment(0xE4, std::string_view("SCRNAIL\0", 8), std::vector<uint8_t>(64, 128))
                         .Header(0xE4, length)
                         .Segment(0xE1, "after"));
    EXPECT_THAT(Tabs(*file), ElementsAre("APP1", "SCRNAIL")) << length;
  }
}

// ---- SIEMENS ----

TEST_F(ThumbSegments, SiemensThumbnailIsA32x32Rgb565Bitmap) {
  std::vector<uint8_t> pixels(2048);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i / 64);
  auto file = Load(JpegBuilder().Segment(0xE7, "<SIEMENS THUMBNAIL>",
                                         Concat({std::vector<uint8_t>(9, 0xEE), pixels, Bytes("tail")})));
  auto* siemens = Find<TzorJpegFileSIEMENSTHUMBNAILSegment>(*file);
  ASSERT_NE(siemens, nullptr);
  auto bmp = ThumbBytes(*siemens);
  // The 14-byte file header, 40-byte info header and three 4-byte masks make 66 bytes, plus 2048
  // pixel bytes.
  ASSERT_EQ(bmp.size(), 2114u);
  EXPECT_EQ(GetU32LE(&bmp[2]), 2114u);
  EXPECT_EQ(GetU32LE(&bmp[10]), 66u);
  EXPECT_EQ(GetU16LE(&bmp[28]), 16u);
  // Compression 3 is BI_BITFIELDS, so the masks at 54 onward define the RGB565 layout, red first.
  EXPECT_EQ(GetU32LE(&bmp[30]), 3u);
  EXPECT_EQ(GetU32LE(&bmp[54]), 0xF800u);
  // Each 64-byte source row holds its row number, so bitmap byte 66 comes from row 31 and the last
  // byte from row 0.
  EXPECT_EQ(bmp[66], 31);  // the last source row first
  EXPECT_EQ(bmp[2113], 0);
  EXPECT_EQ(siemens->Extra().Data(), Bytes("tail"));
  EXPECT_NE(siemens->GetThumbnailGraphic(0), nullptr);
  EXPECT_EQ(ImageCount(*siemens), 1);
  EXPECT_THAT(Tabs(*file), ElementsAre("SIEMENSTHUMBNAIL"));
}

TEST_F(ThumbSegments, SiemensWithTooFewPixelsKeepsOnlyTheHeaders) {
  auto file = Load(JpegBuilder().Segment(0xE7, "<SIEMENS THUMBNAIL>", std::vector<uint8_t>(9 + 2047, 1)));
  auto* siemens = Find<TzorJpegFileSIEMENSTHUMBNAILSegment>(*file);
  ASSERT_NE(siemens, nullptr);
  // One pixel byte short of 2048, the bitmap keeps its 66 header bytes and gets no pixels, and
  // nothing goes to Extra.
  EXPECT_EQ(ThumbBytes(*siemens).size(), 66u);
  EXPECT_EQ(siemens->Extra().Size(), 0);
  Page(*siemens);
}

// ---- own thumbnail store ----

std::vector<uint8_t> TinyJpeg() {
  return {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 2, 0, 3, 1, 0xFF, 0xD9};
}

TEST_F(ThumbSegments, ThumStoreRecordsBecomeItemsAcrossParts) {
  ByteBuilder records;
  // Each record is a little-endian length and that many bytes, so the trailing zero word is a
  // record of its own with length 0.
  records.U32LE(static_cast<uint32_t>(TinyJpeg().size())).Bytes(TinyJpeg()).U32LE(0);
  records.U32LE(static_cast<uint32_t>(TinyJpeg().size())).Bytes(TinyJpeg()).U32LE(1000).Text("xy");
  const std::string_view sig("zorThumb\0", 9);
  // MultiPart spreads the records over APP9 segments, each starting with the signature, and the
  // parts join into one store.
  auto file = Load(JpegBuilder().MultiPart(0xE9, records.Data(), 10, [&](int) { return Bytes(sig); }));
  EXPECT_THAT(Tabs(*file), ElementsAre("THUM"));
  auto* thum = Find<TzorJpegFileThumSegment>(*file);
  // Four items: JPEG, empty, JPEG and a record that claims 1000 bytes.
  ASSERT_EQ(thum->ItemCount(), 4);
  EXPECT_EQ(ThumbBytes(*thum->GetItem(0)), TinyJpeg());
  EXPECT_FALSE(thum->GetItem(1)->HasThumbnail());
  // A record that claims more than remains takes what is left, here "xy".
  EXPECT_EQ(ThumbBytes(*thum->GetItem(3)), Bytes("xy"));
  std::string page = Page(*thum);
  EXPECT_THAT(page, HasSubstr("<tr><th>Value</th></tr>"));
  EXPECT_EQ(ImageCount(*thum), 3);
  EXPECT_EQ(thum->GetThumbnailCount(), 3);
}

TEST_F(ThumbSegments, ThumStoreRecordHeaderCutShortLeavesAnEmptyItem) {
  ByteBuilder records;
  // The two bytes 1 0 are half of the next length word, which still makes a second, empty item.
  records.U32LE(2).Text("ab").Bytes({1, 0});
  auto file = Load(JpegBuilder().Segment(0xE9, std::string_view("zorThumb\0", 9), records.Data()));
  auto* thum = Find<TzorJpegFileThumSegment>(*file);
  ASSERT_EQ(thum->ItemCount(), 2);
  EXPECT_FALSE(thum->GetItem(1)->HasThumbnail());
}

TEST_F(ThumbSegments, ThumStoreAddItemAndFileRegionItems) {
  auto segment = NewRoot<TzorJpegFileThumSegment>();
  TzorMemoryStream source(TinyJpeg());
  // AddItem returns the index of the new item, counting from 0.
  EXPECT_EQ(segment->AddItem(source, 0), 0);
  std::string path = FImages.Write("region.bin", Concat({Bytes("pad"), TinyJpeg()}));
  // Items can also come from a region of a file, given by path, offset and size.
  EXPECT_EQ(segment->AddItem(path, 3, 0), 1);
  EXPECT_EQ(segment->AddItem(path, 3, static_cast<uint32_t>(TinyJpeg().size())), 2);
  // A missing file still adds an item: four are added, while the page shows three pictures.
  EXPECT_EQ(segment->AddItem(path + ".missing", 0, 0), 3);
  EXPECT_EQ(ImageCount(*segment), 3);
}

// ---- prv ----

TEST_F(ThumbSegments, PrvPictureInOnePartIgnoresTheZeroPadding) {
  ByteBuilder body;
  // Part number '0', then bit count 24, width 10 and height 10 as big-endian words, then 16 zero
  // bytes before the pixels.
  body.U8('0').U16BE(24).U16BE(10).U16BE(10).Fill(16);
  for (int i = 0; i < 100; ++i) body.U8(static_cast<uint8_t>(i)).U8(1).U8(2);
  auto file = Load(JpegBuilder().Segment(0xEA, "prv", body.Data()));
  auto* prv = Find<TzorJpegFilePrvSegment>(*file);
  ASSERT_NE(prv, nullptr);
  EXPECT_EQ(prv->Width(), 10);
  EXPECT_EQ(prv->BitCount(), 24);
  auto bmp = ThumbBytes(*prv);
  // Each 10-pixel row is 30 bytes, padded to 32.
  ASSERT_EQ(bmp.size(), 54u + 32 * 10);
  EXPECT_EQ(prv->GetThumbnailGraphic(0)->Pixel(0, 0) & 0xFFFFFF, 0x000102u);
  // The last pixel takes its first byte from 99, which is 0x63.
  EXPECT_EQ(prv->GetThumbnailGraphic(0)->Pixel(9, 9) & 0xFFFFFF, 0x630102u);
  EXPECT_EQ(ImageCount(*prv), 1);
  EXPECT_THAT(Tabs(*file), ElementsAre("PRV"));
}

TEST_F(ThumbSegments, PrvPartsAreNumberedAndEachIsFollowedByEightZeros) {
  ByteBuilder first;
  first.U8('0').U16BE(24).U16BE(2).U16BE(2).Fill(16).Bytes({1, 2, 3, 4, 5, 6});
  // Part '1' continues part '0'; part '3' breaks the sequence, and the next '0' starts a new
  // picture with too short a header.
  auto file = Load(JpegBuilder()
                       .Segment(0xEA, "prv", first.Data())
                       .Segment(0xEA, "prv", {'1', 7, 8, 9, 10, 11, 12})
                       .Segment(0xEA, "prv", {'3', 1})
                       .Segment(0xEA, "prv", {'0', 0, 24}));
  // The out-of-order part stays a generic APP10.
  EXPECT_THAT(Tabs(*file), ElementsAre("PRV", "APP10", "PRV"));
  auto* prv = Find<TzorJpegFilePrvSegment>(*file);
  const TzorPicture* picture = prv->GetThumbnailGraphic(0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Pixel(1, 0) & 0xFFFFFF, 0x040506u);
  EXPECT_EQ(picture->Pixel(0, 1) & 0xFFFFFF, 0u);  // the zeros after part 0
  EXPECT_FALSE(Find<TzorJpegFilePrvSegment>(*file, 1)->HasThumbnail());
}

TEST_F(ThumbSegments, PrvSizeBeyondItsDataGivesNoPicture) {
  ByteBuilder body;
  // 65535x65535 pixels cannot come from three bytes, so no picture is made.
  body.U8('0').U16BE(24).U16BE(65535).U16BE(65535).Fill(16).Bytes({1, 2, 3});
  auto file = Load(JpegBuilder().Segment(0xEA, "prv", body.Data()));
  auto* prv = Find<TzorJpegFilePrvSegment>(*file);
  ASSERT_NE(prv, nullptr);
  EXPECT_FALSE(prv->HasThumbnail());
}

}  // namespace
}  // namespace zor::test
