/*
 * Checks how EXIF directories read from TIFF bytes yield thumbnails, and how TIFF files are
 * recognised, split into segments and reported. Each test builds a TIFF byte image with
 * TiffBuilder, which places directories, tagged values and blobs and resolves their offsets.
 * LoadReader then loads that image, and the test inspects the resulting IFDs. JPEG thumbnails come
 * from an offset/length pair or an offset-only entry, and a second pass over the whole stream can
 * complete them. Uncompressed RGB or YCbCr strips become a 24-bit bottom-up bitmap. The TiffFiles
 * fixture resets the shared file-class registry around each test.
 */
#include "exif/zorTiffFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "meta/zorMetaRegistry.h"
#include "meta/zorQuillexDataSource.h"
#include "startup/zorStartup.h"
#include "zorExifTestSupport.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using test::FindRow;
using test::LoadReader;
using test::ReportLines;
using test::ReportRows;
using test::TiffBuilder;
using ::testing::HasSubstr;

// A picture that passes for a JPEG: start marker, a frame header with its size, end marker.
std::vector<uint8_t> TinyJpeg() {
  return {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 6, 0, 8, 3, 1, 0x22, 0, 0xFF, 0xD9};
}

TzorExifIFD* FirstIFD(TzorExifEx& AExif) {
  // Returns IFD 0 cast to the directory type, or null when the load produced no directory.
  return AExif.IFDCount() > 0 ? static_cast<TzorExifIFD*>(AExif.IFDs(0)) : nullptr;
}

std::vector<uint8_t> ThumbnailOf(TzorMetaObject* ANode) {
  // Gives an empty vector both for a null node and for one without a thumbnail, so an expectation
  // of {} covers either case.
  return ANode && ANode->HasThumbnail() ? ANode->ThumbnailStream()->Data() : std::vector<uint8_t>{};
}

// ---- JPEG thumbnails from the offset/length pair ----

TEST(ExifThumbnail, JpegPointerPair) {
  // One offset/length case: the bytes stored as the blob, the length written to 0x0202, and the
  // thumbnail expected in IFD1.
  struct Case {
    std::vector<uint8_t> Data;
    int Length;  // -1: the data's own length
    std::vector<uint8_t> Expected;
  };
  auto jpeg = TinyJpeg();
  // damaged differs from the picture only in its first byte and broken only in its third; the
  // table expects the first to be restored and the second rejected.
  auto damaged = jpeg;
  damaged[0] = 0x00;
  auto broken = jpeg;
  broken[2] = 0x00;
  const Case cases[] = {
      {jpeg, -1, jpeg},     {damaged, -1, jpeg},  // 00 D8 FF is repaired
      {broken, -1, {}},                           // FF D8 00 is no JPEG
      {jpeg, 0, jpeg},                            // 0: everything up to the end
      {jpeg, 3, {}},                              // fewer than 4 bytes
      {jpeg, 100000, jpeg},                       // a length beyond the end is cut there
  };
  for (const Case& c : cases) {
    TiffBuilder b;
    // IFD1 is chained after IFD0 and carries compression 6, the blob's offset in 0x0201 and the
    // length in 0x0202. With Length -1 the blob's own size, 17 for TinyJpeg, is written.
    int ifd0 = b.Ifd(), ifd1 = b.Ifd();
    int blob = b.Blob(c.Data);
    b.Next(ifd0, ifd1).Short(ifd1, 0x0103, {6}).BlobOffset(ifd1, 0x0201, blob);
    b.Long(ifd1, 0x0202, {static_cast<uint32_t>(c.Length < 0 ? c.Data.size() : c.Length)});
    auto exif = LoadReader<TzorExifEx>(b.Build());
    ASSERT_EQ(exif->IFDCount(), 2);
    EXPECT_EQ(ThumbnailOf(exif->IFDs(1)), c.Expected) << c.Length;
  }
}

TEST(ExifThumbnail, TheThumbnailRowShowsThePicture) {
  test::ScratchFolder folder;
  TiffBuilder b;
  int ifd0 = b.Ifd(), ifd1 = b.Ifd();
  int blob = b.Blob(TinyJpeg());
  // No compression tag here: the offset/length pair alone is enough for a thumbnail.
  b.Next(ifd0, ifd1).BlobOffset(ifd1, 0x0201, blob).Long(ifd1, 0x0202, {17});
  auto exif = LoadReader<TzorExifEx>(b.Build());
  auto lines = ReportLines(*exif, folder.Path());
  auto rows = ReportRows(lines);
  const test::ReportRow* thumbnail = FindRow(rows, "Thumbnail");
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->Level, 1) << "one level below its directory";
  EXPECT_THAT(test::JoinLines(lines), HasSubstr("width=\"8\" height=\"6\""));
  // Writing the report saves the thumbnail as one picture file in the folder, and the img element
  // carries the size from the JPEG frame header.
  EXPECT_EQ(folder.Files().size(), 1u);
}

TEST(ExifThumbnail, AZeroOffsetMeansNoneAndNothingElseIsTried) {
  TiffBuilder b;
  int ifd = b.Ifd();
  int blob = b.Blob(TinyJpeg());
  // Offset 0 in 0x0201 ends the search: the 0x9286 entry pointing at a valid JPEG is not taken as
  // a fallback.
  b.Long(ifd, 0x0201, {0}).Long(ifd, 0x0202, {17}).BlobOffset(ifd, 0x9286, blob);
  EXPECT_FALSE(FirstIFD(*LoadReader<TzorExifEx>(b.Build()))->HasThumbnail());
}

TEST(ExifThumbnail, ALongUserCommentCanPointToAJpeg) {
  TiffBuilder b;
  int ifd = b.Ifd();
  int other = b.Blob({1, 2, 3, 4});
  int blob = b.Blob(TinyJpeg());
  // IFD0 holds three 0x9286 entries: one points at four non-JPEG bytes, one at the JPEG, and one
  // is ASCII. The thumbnail comes from the one whose target starts with the JPEG.
  b.Short(ifd, 0x0103, {6}).BlobOffset(ifd, 0x9286, other).BlobOffset(ifd, 0x9286, blob);
  b.Ascii(ifd, 0x9286, std::string("not\0", 4));
  auto exif = LoadReader<TzorExifEx>(b.Build());
  std::vector<uint8_t> thumbnail = ThumbnailOf(FirstIFD(*exif));
  ASSERT_GE(thumbnail.size(), 17u) << "everything from the offset to the end";
  // With no length given, the data may carry trailing bytes, so only the first 17 are compared.
  EXPECT_EQ(std::vector<uint8_t>(thumbnail.begin(), thumbnail.begin() + 17), TinyJpeg());
}

TEST(ExifThumbnail, OrientationReachesTheDirectory) {
  TiffBuilder b;
  // Orientation 6 in 0x0112 is passed on unchanged as the directory's rotate/mirror value.
  b.Short(b.Ifd(), 0x0112, {6});
  EXPECT_EQ(FirstIFD(*LoadReader<TzorExifEx>(b.Build()))->ThumbnailRotateMirror(), 6);
}

TEST(ExifThumbnail, TheSecondPassFindsThumbnailsBeyondTheLoadedBlock) {
  TiffBuilder b;
  int ifd0 = b.Ifd(), ifd1 = b.Ifd();
  // 40 zero bytes sit between the directories and the JPEG. A block cut inside them keeps IFD1
  // readable while its JPEG offset points past the block's end.
  int filler = b.Blob(std::vector<uint8_t>(40, 0));
  int blob = b.Blob(TinyJpeg());
  b.Next(ifd0, ifd1).BlobOffset(ifd1, 0x0201, blob).Long(ifd1, 0x0202, {17});
  auto whole = b.Build();
  // The first load sees only the bytes up to the filler, as an APP1 segment sees its own payload.
  std::vector<uint8_t> block(whole.begin(), whole.begin() + b.BlobOffsetOf(filler) + 10);
  auto exif = LoadReader<TzorExifEx>(block);
  ASSERT_EQ(exif->IFDCount(), 2);
  EXPECT_FALSE(exif->IFDs(1)->HasThumbnail());
  TzorMemoryStream file(whole);
  // The second pass gets the whole file at base offset 0 and fetches the missing thumbnail. It
  // must leave the stream position where it found it, 0 here.
  exif->PostLoadFromStream(0, file);
  EXPECT_EQ(ThumbnailOf(exif->IFDs(1)), TinyJpeg());
  EXPECT_EQ(file.Position(), 0);

  // One that starts inside the block keeps the part the block holds.
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + b.BlobOffsetOf(blob) + 10);
  auto shortened = LoadReader<TzorExifEx>(cut);
  const std::vector<uint8_t> jpeg = TinyJpeg();
  // The first load keeps the 10 JPEG bytes inside the cut block, shortened rather than dropped.
  EXPECT_EQ(ThumbnailOf(shortened->IFDs(1)), std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 10));
  shortened->PostLoadFromStream(0, file);
  EXPECT_EQ(ThumbnailOf(shortened->IFDs(1)).size(), 10u) << "the second pass adds only what is missing";
}

// ---- uncompressed strips ----

struct StripPicture {
  // Width and height are 16-bit because they are written as SHORT tags. Photometric defaults to 2
  // (RGB) and Bits to three 8-bit samples.
  uint16_t Width = 0, Height = 0;
  uint16_t Photometric = 2;
  std::vector<uint16_t> Bits = {8, 8, 8};
  std::vector<uint32_t> Subsampling;  // empty: no tag
  bool SubsamplingLong = false;       // written as LONG instead of SHORT
  std::vector<uint8_t> Strip;
};

TzorNodePtr<TzorExifEx> LoadStrips(const StripPicture& APicture) {
  // Writes one directory describing a single uncompressed strip. It holds the size, bits per
  // sample, compression 1, photometric, strip offset, three samples per pixel, rows per strip
  // equal to the height, and the strip's byte count.
  TiffBuilder b;
  int ifd = b.Ifd();
  int strip = b.Blob(APicture.Strip);
  b.Short(ifd, 0x0100, {APicture.Width})
      .Short(ifd, 0x0101, {APicture.Height})
      .Short(ifd, 0x0102, APicture.Bits);
  b.Short(ifd, 0x0103, {1}).Short(ifd, 0x0106, {APicture.Photometric}).BlobOffset(ifd, 0x0111, strip);
  b.Short(ifd, 0x0115, {3}).Short(ifd, 0x0116, {APicture.Height});
  b.Long(ifd, 0x0117, {static_cast<uint32_t>(APicture.Strip.size())});
  // Subsampling is written only when requested. SHORT factors are narrowed from 32 bits, so values
  // above 65535 need SubsamplingLong.
  if (APicture.SubsamplingLong)
    b.Long(ifd, 0x0212, APicture.Subsampling);
  else if (!APicture.Subsampling.empty())
    b.Short(ifd, 0x0212, std::vector<uint16_t>(APicture.Subsampling.begin(), APicture.Subsampling.end()));
  return LoadReader<TzorExifEx>(b.Build());
}

// The B, G, R bytes of pixel (x, y), y counted from the top.
std::vector<uint8_t> Pixel(const std::vector<uint8_t>& ABitmap, int AX, int AY) {
  // Reads the BMP header fields, all little-endian: the pixel data offset at byte 10, the width at
  // 18 and the height at 22.
  const int32_t width = static_cast<int32_t>(GetU32LE(&ABitmap[18]));
  const int32_t height = static_cast<int32_t>(GetU32LE(&ABitmap[22]));
  const uint32_t pixels = GetU32LE(&ABitmap[10]);
  // Rows are padded to 4 bytes: width 80 gives (1920 + 31) / 32 * 4 = 240 bytes, and width 4 gives
  // 12.
  const size_t rowSize = (width * 24 + 31) / 32 * 4;
  // Rows are stored bottom-up, so top row y is stored row height - 1 - y; with height 60, y 0 is
  // stored row 59.
  const size_t at = pixels + (height - 1 - AY) * rowSize + AX * 3;
  return {ABitmap[at], ABitmap[at + 1], ABitmap[at + 2]};
}

TEST(ExifStripThumbnail, RgbRowsBecomeABottomUpBitmap) {
  StripPicture picture;
  picture.Width = 80;
  picture.Height = 60;
  // A varied fill makes a swapped channel or a shifted row show up. The i / 240 term shifts the
  // pattern by one per 80-pixel row.
  for (int i = 0; i < 80 * 60 * 3; ++i) picture.Strip.push_back(static_cast<uint8_t>(i * 7 + i / 240));
  auto exif = LoadStrips(picture);
  std::vector<uint8_t> bitmap = ThumbnailOf(FirstIFD(*exif));
  ASSERT_GT(bitmap.size(), 54u);
  TzorMemoryStream stream(bitmap);
  int depth = 0;
  // The result must be a 24-bit picture of the strip's size.
  EXPECT_EQ(GetImageDimensions(stream, &depth), (TzorSize{80, 60}));
  EXPECT_EQ(depth, 24);
  for (int x = 0; x < 80; ++x) {
    const uint8_t* rgb = &picture.Strip[x * 3];
    // Each strip pixel is stored R, G, B; the bitmap holds it as B, G, R.
    EXPECT_EQ(Pixel(bitmap, x, 0), (std::vector<uint8_t>{rgb[2], rgb[1], rgb[0]})) << x;
  }
  const uint8_t* last = &picture.Strip[(59 * 80 + 79) * 3];
  EXPECT_EQ(Pixel(bitmap, 79, 59), (std::vector<uint8_t>{last[2], last[1], last[0]}));
}

TEST(ExifStripThumbnail, AStripCutShortLeavesTheRestBlack) {
  StripPicture picture;
  picture.Width = 4;
  picture.Height = 3;
  picture.Strip = std::vector<uint8_t>(4 * 3 + 6, 0x40);  // one row and two pixels
  auto exif = LoadStrips(picture);
  std::vector<uint8_t> bitmap = ThumbnailOf(FirstIFD(*exif));
  ASSERT_FALSE(bitmap.empty());
  // Width 4 gives 12 bytes a row, so the 18 bytes fill row 0 and pixels 0 and 1 of row 1. Pixel 2
  // of row 1 and all of row 2 stay zero.
  EXPECT_EQ(Pixel(bitmap, 3, 0), (std::vector<uint8_t>{0x40, 0x40, 0x40}));
  EXPECT_EQ(Pixel(bitmap, 1, 1), (std::vector<uint8_t>{0x40, 0x40, 0x40}));
  EXPECT_EQ(Pixel(bitmap, 2, 1), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(Pixel(bitmap, 0, 2), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(ExifStripThumbnail, YCbCrDataUnitsFillTheLumaPlane) {
  StripPicture wide;
  wide.Width = 4;
  wide.Height = 2;
  wide.Photometric = 6;
  wide.Subsampling = {2, 1};
  // With 2 x 1 subsampling a data unit is two luma samples followed by Cb and Cr, 4 bytes. Width 4
  // takes two units a row, so row 0 reads luma 10 20 30 40 and row 1 reads 50 60 70 80.
  wide.Strip = {10, 20, 0, 0, 30, 40, 0, 0, 50, 60, 0, 0, 70, 80, 0, 0};
  std::vector<uint8_t> bitmap = ThumbnailOf(FirstIFD(*LoadStrips(wide)));
  ASSERT_FALSE(bitmap.empty());
  // Index 0 is the blue byte; pixel 1 of row 1 is expected as grey 60 in all three channels.
  EXPECT_EQ(Pixel(bitmap, 0, 0)[0], 10);
  EXPECT_EQ(Pixel(bitmap, 3, 0)[0], 40);
  EXPECT_EQ(Pixel(bitmap, 1, 1), (std::vector<uint8_t>{60, 60, 60}));
  EXPECT_EQ(Pixel(bitmap, 2, 1)[0], 70);

  StripPicture square = wide;
  square.Subsampling.clear();  // (2, 2) without the tag
  // A 2 x 2 unit is four luma samples, the top pair then the bottom pair, followed by Cb and Cr.
  // The first unit covers columns 0-1 and the second columns 2-3.
  square.Strip = {1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0};
  bitmap = ThumbnailOf(FirstIFD(*LoadStrips(square)));
  ASSERT_FALSE(bitmap.empty());
  const uint8_t expected[2][4] = {{1, 2, 5, 6}, {3, 4, 7, 8}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(bitmap, x, y)[1], expected[y][x]) << x << "," << y;
}

TEST(ExifStripThumbnail, PicturesThatCannotBeBuiltAreLeftOut) {
  StripPicture base;
  base.Width = 2;
  base.Height = 2;
  base.Strip = std::vector<uint8_t>(12, 9);
  // Applies one change to a copy of the base picture and returns true when no thumbnail results.
  auto without = [](StripPicture APicture, auto AChange) {
    AChange(APicture);
    return !FirstIFD(*LoadStrips(APicture))->HasThumbnail();
  };
  EXPECT_FALSE(without(base, [](StripPicture&) {})) << "the base picture is built";
  // Two samples, a 16-bit third sample, photometric 1, zero width or 60000 x 60000 are all
  // refused.
  EXPECT_TRUE(without(base, [](StripPicture& p) { p.Bits = {8, 8}; }));
  EXPECT_TRUE(without(base, [](StripPicture& p) { p.Bits = {8, 8, 16}; }));
  EXPECT_TRUE(without(base, [](StripPicture& p) { p.Photometric = 1; }));
  EXPECT_TRUE(without(base, [](StripPicture& p) { p.Width = 0; }));
  EXPECT_TRUE(without(base, [](StripPicture& p) { p.Width = p.Height = 60000; })) << "absurd dimensions";
  EXPECT_TRUE(without(base, [](StripPicture& p) {
    p.Photometric = 6;
    p.Subsampling = {0, 2};
  })) << "a subsampling of 0";
  EXPECT_TRUE(without(base, [](StripPicture& p) {
    p.Photometric = 6;
    p.Subsampling = {2};
  })) << "a missing vertical subsampling reads as 0";
  EXPECT_FALSE(without(base, [](StripPicture& p) {
    p.Photometric = 6;
    p.Subsampling = {4, 4};
  })) << "units larger than the picture give a black one";
}

TEST(ExifStripThumbnail, SubsamplingFactorsAreOnlyOneTwoOrFour) {
  // Any other factor means nothing to the data; a huge one made a few header bytes allocate and
  // clear gigabytes for one data unit, and a product of two LONG factors overflowed.
  struct Case {
    std::vector<uint32_t> Factors;
    bool Long;
    bool Built;
  };
  // Factors 1, 2 and 4 in either direction are accepted, as SHORT or as LONG. 3, 8 and larger
  // values, including pairs whose product does not fit 32 bits, give no thumbnail.
  const Case cases[] = {
      {{1, 1}, false, true},
      {{2, 1}, false, true},
      {{4, 2}, false, true},
      {{4, 4}, true, true},
      {{3, 1}, false, false},
      {{2, 8}, false, false},
      {{200, 200}, false, false},
      {{65535, 65535}, false, false},
      {{65536, 2}, true, false},
      {{0xFFFFFFFF, 0xFFFFFFFF}, true, false},
      {{0x80000000, 0x80000000}, true, false},
  };
  for (const Case& c : cases) {
    StripPicture picture;
    picture.Width = 16;
    picture.Height = 16;
    picture.Photometric = 6;
    picture.Subsampling = c.Factors;
    picture.SubsamplingLong = c.Long;
    // 768 bytes cover every accepted layout, because a unit of h x v luma samples plus two chroma
    // bytes never takes more than 3 bytes a pixel.
    picture.Strip = std::vector<uint8_t>(16 * 16 * 3, 0x55);
    auto exif = LoadStrips(picture);
    EXPECT_EQ(FirstIFD(*exif)->HasThumbnail(), c.Built) << c.Factors[0] << " x " << c.Factors[1];
    if (c.Built) {
      // The whole picture is there: every unit found its luma samples.
      std::vector<uint8_t> bitmap = ThumbnailOf(FirstIFD(*exif));
      // The bottom-right pixel is the last one filled, so grey 0x55 there shows that every unit
      // received its luma.
      EXPECT_EQ(Pixel(bitmap, 15, 15), (std::vector<uint8_t>{0x55, 0x55, 0x55})) << c.Factors[0];
    }
  }
}

TEST(ExifStripThumbnail, ALargePictureFromASmallFileIsRefused) {
  // 4000 x 4000 pixels would take 48 MB of bitmap for a file of a few hundred bytes.
  StripPicture picture;
  picture.Width = picture.Height = 4000;
  picture.Strip = std::vector<uint8_t>(30, 1);
  EXPECT_FALSE(FirstIFD(*LoadStrips(picture))->HasThumbnail());
}

// ---- TIFF files ----

class TiffFiles : public ::testing::Test {
 protected:
  // Each test starts from an empty registry holding only the TIFF classes, and TearDown empties it
  // again for later tests. Entry classes are registered once for all tests.
  void SetUp() override {
    ClearMetaFileClassRegistry();
    RegisterTiffFileClasses();
    test::RegisterExifEntryClassesOnce();
  }
  void TearDown() override { ClearMetaFileClassRegistry(); }

  static std::vector<uint8_t> SampleTiff(bool ABigEndian) {
    // IFD0 holds a Make string containing <, & and > plus a pointer to an EXIF directory, which
    // holds a date string and a 0x9209 SHORT. Each string's count includes its closing zero.
    TiffBuilder b(ABigEndian);
    int ifd0 = b.Ifd(), exifIfd = b.Ifd();
    b.Ascii(ifd0, 0x010F, std::string("Maker <&>\0", 10)).Pointer(ifd0, 0x8769, exifIfd);
    b.Ascii(exifIfd, 0x9003, std::string("2020:01:02 03:04:05\0", 20)).Short(exifIfd, 0x9209, {1});
    return b.Build();
  }
};

TEST_F(TiffFiles, BothByteOrdersAreFoundAsTheMMClass) {
  for (bool bigEndian : {false, true}) {
    TzorMemoryStream stream(SampleTiff(bigEndian));
    // Both byte orders map to the MM class, not to the II one.
    EXPECT_EQ(FindMetaFileClass(stream), &TzorTiffMMFile::StaticClass()) << bigEndian;
  }
  // II followed by 43 where a TIFF has 42 must not match.
  TzorMemoryStream notTiff(std::vector<uint8_t>{'I', 'I', 43, 0, 8, 0, 0, 0});
  EXPECT_EQ(FindMetaFileClass(notTiff), nullptr);
  // The detect string accepts either byte-order prefix by its first two characters.
  EXPECT_EQ(BuildRegistryDetectString(), "([0]=\"I\"&[1]=\"I\")|([0]=\"M\"&[1]=\"M\")");
}

TEST_F(TiffFiles, ATiffFileIsOneSegmentWithAWellFormedPage) {
  test::ScratchFolder folder;
  std::string path = folder.Write("sample.tif", SampleTiff(true));
  TzorQuillexDataSource source;
  source.SetMetaFileName(path);
  TzorMetaFile* file = source.MetaFile();
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->ClassName(), "TzorTiffMMFile");
  ASSERT_EQ(file->SegmentCount(), 1);
  TzorMetaFileSegment* segment = file->GetSegment(0);
  EXPECT_EQ(segment->GetName(), "Tiff");
  EXPECT_TRUE(segment->SegmentClass().IsInfoSegment());
  // The page must parse as XML, so the Make value has to appear with its <, & and > escaped.
  TzorStrings page = BuildSegmentReport(*segment, TzorHTMLImgRec{folder.Path(), "", false});
  std::string text = JoinReportLines(page);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_buffer(text.data(), text.size())) << text;
  auto rows = ReportRows(page);
  ASSERT_GE(rows.size(), 4u);
  // Row 0 names the byte order and row 1 the first directory; the date row sits at level 6 inside
  // the EXIF directory.
  EXPECT_EQ(rows[0].Cells.back(), "Motorola (MM)");
  EXPECT_EQ(rows[1].Cells[0], "IFD0");
  EXPECT_EQ(FindRow(rows, "Make")->Cells[5], "Maker &lt;&amp;&gt;");
  EXPECT_EQ(FindRow(rows, "DateTime creation")->Level, 6);
}

TEST_F(TiffFiles, ADamagedDirectoryKeepsWhatWasRead) {
  TiffBuilder b;
  int ifd0 = b.Ifd(), ifd1 = b.Ifd();
  // IFD1 declares 300 entries that are not present. The load must not throw, must still list IFD1
  // and must keep IFD0's values.
  b.Short(ifd0, 0x0112, {3}).Next(ifd0, ifd1).DeclaredCount(ifd1, 300);
  auto bytes = b.Build();
  TzorMemoryStream stream(bytes);
  auto file = TzorTiffMMFile::StaticClass().CreateFile();
  EXPECT_NO_THROW(file->LoadFromStream(stream));
  auto* segment = static_cast<TzorTiffFileSegment*>(file->GetSegment(0));
  ASSERT_EQ(segment->Exif()->IFDCount(), 2) << "IFD1 raised \"Too many tags...\"";
  // Orientation 3 is reported as Rotate 180.
  EXPECT_EQ(segment->Exif()->IFDs(0)->FindEntry(0x0112, false)->GetValue(), "Rotate 180");
}

TEST(ExifStartup, TiffClassesAreRegisteredAfterTheFormatsBeforeThem) {
  ClearMetaFileClassRegistry();
  ClearExifEntryClassRegistries();
  // Both registries were emptied above, so this call alone fills them.
  InitializeQuillex();
  std::vector<const TzorMetaFileClass*> classes;
  GetMetaFileClassList(classes);
  auto at = std::find(classes.begin(), classes.end(), &TzorTiffIIFile::StaticClass());
  ASSERT_NE(at, classes.end());
  ASSERT_NE(at + 1, classes.end());
  // The II class comes directly before the MM class in the list.
  EXPECT_EQ(*(at + 1), &TzorTiffMMFile::StaticClass());
  ASSERT_NE(GetExifEntryClassList(), nullptr);
  // The 97 EXIF entry classes, then the eighteen maker-note classes and the one vendor described
  // as data (Canon).
  EXPECT_EQ(GetExifEntryClassList()->size(), 97u + 18u + 1u);
  // Finalizing releases the entry class list, leaving null.
  FinalizeQuillex();
  EXPECT_EQ(GetExifEntryClassList(), nullptr);
}

}  // namespace
}  // namespace zor
