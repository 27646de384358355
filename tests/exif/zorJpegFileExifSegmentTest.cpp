/*
 * Reads EXIF APP1 segments of JPEG files built in code. JpegBuilder wraps TIFF structures made by
 * TiffBuilder in segments, Load picks a file class from the stream's content and loads it, and the
 * helpers pick out the info segments and the first EXIF segment. The fixture empties the
 * process-wide file, JPEG and EXIF entry-class registries before registering the JPEG and EXIF
 * classes, so each test starts from the same state, and it clears them again afterwards. The tests
 * cover which payloads are recognised, the report page, thumbnails outside the segment, the load
 * budgets many segments share, and directories cut short.
 */
#include "exif/zorJpegFileExifSegment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "exif/zorExifClasses.h"
#include "jpeg/zorJpegClasses.h"
#include "meta/zorMetaRegistry.h"
#include "zorExifTestSupport.h"
#include "zorJpegBuilder.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using test::JpegBuilder;
using test::ReportRows;
using test::TiffBuilder;
using ::testing::ElementsAre;

std::vector<uint8_t> TinyJpeg() {
  // SOI, a short frame segment and EOI: 17 bytes, whose exact bytes the thumbnail tests compare
  // against.
  return {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 6, 0, 8, 3, 1, 0x22, 0, 0xFF, 0xD9};
}

// The APP1 payload: AHead, "Exif", a zero byte, a pad byte, the TIFF structure.
std::vector<uint8_t> ExifPayload(const std::vector<uint8_t>& ATiff, std::vector<uint8_t> AHead = {}) {
  // A non-empty AHead shifts everything after it. With four head bytes the TIFF data starts at
  // payload offset 4 + 6 = 10, as the test at 328 relies on.
  std::vector<uint8_t> payload = std::move(AHead);
  payload.insert(payload.end(), {'E', 'x', 'i', 'f', 0, 0});
  payload.insert(payload.end(), ATiff.begin(), ATiff.end());
  return payload;
}

// One directory holding only Orientation (0x0112) = 6, in the chosen byte order.
std::vector<uint8_t> SmallTiff(bool ABigEndian = false) {
  TiffBuilder b(ABigEndian);
  b.Short(b.Ifd(), 0x0112, {6});
  return b.Build();
}

class JpegExifSegment : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing before registering makes leftovers of earlier tests irrelevant.
    ClearMetaFileClassRegistry();
    ClearJpegClasses();
    ClearExifEntryClassRegistries();
    RegisterJpegClasses();
    RegisterExifClasses();
  }
  void TearDown() override {
    ClearMetaFileClassRegistry();
    ClearJpegClasses();
    UnregisterExifClasses();
  }

  static TzorNodePtr<TzorMetaFile> Load(const JpegBuilder& ABuilder) {
    TzorMemoryStream stream = ABuilder.Stream();
    // EXPECT rather than ASSERT, since ASSERT_* can only be used in functions returning void.
    const TzorMetaFileClass* fileClass = FindMetaFileClass(stream);
    EXPECT_NE(fileClass, nullptr);
    auto file = fileClass->CreateFile();
    file->LoadFromStream(stream);
    return file;
  }
  static std::vector<std::string> Tabs(TzorMetaFile& AFile) {
    std::vector<std::string> tabs;
    // The captions of the info segments, in file order, as the page's tabs would show them.
    for (int i = 0; i < AFile.SegmentCount(); ++i)
      if (AFile.GetSegment(i)->SegmentClass().IsInfoSegment()) tabs.push_back(AFile.GetSegment(i)->GetName());
    return tabs;
  }
  static TzorJpegFileExifSegment* ExifSegment(TzorMetaFile& AFile) {
    for (int i = 0; i < AFile.SegmentCount(); ++i)
      if (auto* segment = MetaCast<TzorJpegFileExifSegment>(AFile.GetSegment(i))) return segment;
    return nullptr;
  }
};

TEST_F(JpegExifSegment, RecognisedByItsSignatureAndTiffHeader) {
  // The Exif signature followed by "XX" where the TIFF byte-order mark belongs, so no TIFF header
  // follows.
  std::vector<uint8_t> bad = {'E', 'x', 'i', 'f', 0, 0, 'X', 'X', 0, 42, 0, 0, 0, 8};
  auto file = Load(JpegBuilder()
                       .Segment(0xE1, ExifPayload(SmallTiff(true)))
                       .Segment(0xE1, bad)
                       .Segment(0xE1, ExifPayload(SmallTiff(), {1, 2, 3, 4}))
                       .Frame()
                       .Scan());
  // The big-endian block and the one with four bytes ahead of its signature are both read as EXIF.
  // The block without a TIFF header stays a plain APP1.
  EXPECT_THAT(Tabs(*file), ElementsAre("EXIF", "APP1", "EXIF"));
  auto* first = ExifSegment(*file);
  ASSERT_NE(first, nullptr);
  // The first block is big-endian, so its values are swapped, and Orientation 6 reads as "Rotate
  // 90 CW".
  EXPECT_TRUE(first->Exif().SwapBytes());
  EXPECT_EQ(first->Exif().IFDs(0)->FindEntry(0x0112, false)->GetValue(), "Rotate 90 CW");
  // The third APP1 segment, the one with the four head bytes.
  auto* late = static_cast<TzorJpegFileExifSegment*>(file->GetSegment(3));
  ASSERT_EQ(late->Exif().IFDCount(), 1) << "the TIFF data starts at payload offset 10";
  EXPECT_EQ(late->Exif().IFDs(0)->Entries(0)->Offset(), 0x12u);
  EXPECT_TRUE(TzorJpegFileExifSegment::StaticClass().CanStoreThumbnail());
  EXPECT_EQ(TzorJpegFileExifSegment::StaticClass().GetAboutName(), "EXIF");
}

TEST_F(JpegExifSegment, ThePageStartsWithTheByteOrder) {
  auto file = Load(JpegBuilder().Segment(0xE1, ExifPayload(SmallTiff())).Frame().Scan());
  auto* segment = ExifSegment(*file);
  ASSERT_NE(segment, nullptr);
  // The page must parse as XML with pugixml, and its one-line rows are read back as cells.
  TzorStrings page = BuildSegmentReport(*segment, TzorHTMLImgRec{platform::TempFolder(), "", false});
  std::string text = JoinReportLines(page);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_buffer(text.data(), text.size()));
  auto rows = ReportRows(page);
  // Three rows: the byte order, the directory, and its one entry. Orientation sits two levels
  // deep, that is, two "&nbsp;" were stripped from its first cell.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Cells[0], "Byte order");
  EXPECT_EQ(rows[1].Cells[0], "IFD0");
  EXPECT_EQ(rows[2].Cells[0], "Orientation");
  EXPECT_EQ(rows[2].Level, 2);
}

TEST_F(JpegExifSegment, ThumbnailsBeyondTheSegmentAreFoundInTheFile) {
  // IFD1's JPEG pair points past the APP1 segment, at the payload of the APP2 segment after it:
  // 4 bytes (its marker and length) after the end of the TIFF data, which ends with a 2-byte blob.
  TiffBuilder b;
  int ifd0 = b.Ifd(), ifd1 = b.Ifd();
  b.Short(ifd0, 0x0112, {1}).Next(ifd0, ifd1);
  int end = b.Blob({0, 0});
  // 0x0201 and 0x0202 are the TIFF tags for the JPEG thumbnail's offset and length; 17 is the size
  // of TinyJpeg.
  b.BlobOffset(ifd1, 0x0201, end, 4, 2 + 4).Long(ifd1, 0x0202, {17});
  auto file =
      Load(JpegBuilder().Segment(0xE1, ExifPayload(b.Build())).Segment(0xE2, TinyJpeg()).Frame().Scan());
  auto* segment = ExifSegment(*file);
  ASSERT_NE(segment, nullptr);
  ASSERT_EQ(segment->Exif().IFDCount(), 2);
  TzorExifCustomIFD* ifd1Node = segment->Exif().IFDs(1);
  // The bytes lie outside the APP1 payload, so they can only be found by reading the file itself.
  ASSERT_TRUE(ifd1Node->HasThumbnail()) << "the second pass counts from the TIFF header in the file";
  EXPECT_EQ(ifd1Node->ThumbnailStream()->Data(), TinyJpeg());
}

TEST_F(JpegExifSegment, ManyBlocksShareOneSecondPassBudget) {
  // 200 small EXIF blocks whose thumbnails all point at the same large picture after them (length
  // 0: up to the end of the file). Each copy would be 60 KB; together they may copy what the file
  // allows once.
  const int blocks = 200;
  // One directory whose thumbnail starts at AOffset with length 0.
  auto tiffFor = [](uint32_t AOffset) {
    TiffBuilder b;
    int ifd = b.Ifd();
    b.Long(ifd, 0x0201, {AOffset}).Long(ifd, 0x0202, {0});
    return b.Build();
  };
  const size_t tiffSize = tiffFor(8).size();
  // Each segment is 4 bytes of marker and length, 6 of "Exif\0\0", then the TIFF data.
  const size_t blockSize = 4 + 6 + tiffSize;
  // The picture's file offset: 2 for SOI, then every EXIF block, then 4 for the APP2 marker and
  // length.
  const size_t picture = 2 + blocks * blockSize + 4;
  JpegBuilder builder;
  for (int k = 0; k < blocks; ++k) {
    // The TIFF header of block k: SOI, k earlier blocks, 4 bytes of marker and length, 6 of
    // signature. For k = 0 it is 12, so that block stores picture - 12.
    const size_t header = 2 + k * blockSize + 10;
    builder.Segment(0xE1, ExifPayload(tiffFor(static_cast<uint32_t>(picture - header))));
  }
  std::vector<uint8_t> big(60000, 0x11);
  // The picture starts with FF D8 FF, like a JPEG.
  big[0] = 0xFF;
  big[1] = 0xD8;
  big[2] = 0xFF;
  builder.Segment(0xE2, big).Frame().Scan();
  auto file = Load(builder);
  int64_t copied = 0;
  int thumbnails = 0;
  for (int i = 0; i < file->SegmentCount(); ++i) {
    auto* segment = MetaCast<TzorJpegFileExifSegment>(file->GetSegment(i));
    if (!segment || segment->Exif().IFDCount() == 0) continue;
    TzorExifCustomIFD* ifd = segment->Exif().IFDs(0);
    if (!ifd->HasThumbnail()) continue;
    ++thumbnails;
    copied += ifd->ThumbnailStream()->Size();
  }
  EXPECT_GE(thumbnails, 1) << "the second pass still works";
  // If every block got its copy, the budget would not have been shared.
  EXPECT_LT(thumbnails, blocks);
  // All the copies together stay within the one budget derived from the file's size.
  EXPECT_LE(copied, TzorExifLoadLimits::ByteBudget(static_cast<int64_t>(builder.Size())));
}

TEST_F(JpegExifSegment, ManyBlocksShareOneFirstPassBudget) {
  // Each block's strip picture claims a bitmap six times its bytes: within what one block was
  // allowed on its own, so forty blocks built forty bitmaps; the file's one budget allows a few.
  const int blocks = 40;
  // A 250 x 250 uncompressed RGB strip (compression 1, photometric 2, three samples of 8 bits)
  // stored in 32000 bytes. Its bitmap needs 250 * 250 * 3 = 187500 bytes, about six times the
  // strip.
  auto tiff = [] {
    TiffBuilder b;
    int ifd = b.Ifd();
    int strip = b.Blob(std::vector<uint8_t>(32000, 0x40));
    b.Short(ifd, 0x0100, {250}).Short(ifd, 0x0101, {250}).Short(ifd, 0x0102, {8, 8, 8});
    b.Short(ifd, 0x0103, {1}).Short(ifd, 0x0106, {2}).BlobOffset(ifd, 0x0111, strip);
    b.Short(ifd, 0x0115, {3}).Short(ifd, 0x0116, {250}).Long(ifd, 0x0117, {32000});
    return b.Build();
  }();
  JpegBuilder builder;
  for (int k = 0; k < blocks; ++k) builder.Segment(0xE1, ExifPayload(tiff));
  builder.Frame().Scan();
  auto file = Load(builder);
  int64_t copied = 0;
  int thumbnails = 0;
  for (int i = 0; i < file->SegmentCount(); ++i) {
    auto* segment = MetaCast<TzorJpegFileExifSegment>(file->GetSegment(i));
    if (!segment || segment->Exif().IFDCount() == 0) continue;
    TzorExifCustomIFD* ifd = segment->Exif().IFDs(0);
    if (!ifd->HasThumbnail()) continue;
    ++thumbnails;
    copied += ifd->ThumbnailStream()->Size();
  }
  EXPECT_GE(thumbnails, 1) << "a block's picture is still built";
  // Fewer than half the blocks get a picture, so the blocks drew on one budget.
  EXPECT_LT(thumbnails, blocks / 2);
  EXPECT_LE(copied, TzorExifLoadLimits::ByteBudget(static_cast<int64_t>(builder.Size())));
}

// The thumbnail declares 1000 bytes, but only the 6-byte blob remains before the segment ends, so
// the copy stops there.
TEST_F(JpegExifSegment, AThumbnailRunningPastTheSegmentIsCutThere) {
  TiffBuilder b;
  int ifd0 = b.Ifd();
  int blob = b.Blob({0xFF, 0xD8, 0xFF, 0xE0, 1, 2});
  b.BlobOffset(ifd0, 0x0201, blob).Long(ifd0, 0x0202, {1000});
  auto file = Load(JpegBuilder().Segment(0xE1, ExifPayload(b.Build())).Frame().Scan());
  auto* segment = ExifSegment(*file);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->Exif().IFDs(0)->ThumbnailStream()->Size(), 6) << "the segment's bytes only";
}

TEST_F(JpegExifSegment, ADamagedDirectoryKeepsWhatWasRead) {
  TiffBuilder b;
  int ifd0 = b.Ifd(), ifd1 = b.Ifd();
  // IFD1 declares 256 entries. IFD0's one entry must survive, and IFD1 must be kept with none
  // read.
  b.Short(ifd0, 0x0112, {3}).Next(ifd0, ifd1).DeclaredCount(ifd1, 256);
  auto file = Load(JpegBuilder().Segment(0xE1, ExifPayload(b.Build())).Frame().Scan());
  auto* segment = ExifSegment(*file);
  ASSERT_NE(segment, nullptr);
  ASSERT_EQ(segment->Exif().IFDCount(), 2);
  EXPECT_EQ(segment->Exif().IFDs(0)->EntryCount(), 1);
  EXPECT_EQ(segment->Exif().IFDs(1)->EntryCount(), 0);
  // The damaged segment is still one EXIF tab, not a plain APP1.
  EXPECT_THAT(Tabs(*file), ElementsAre("EXIF"));
}

}  // namespace
}  // namespace zor
