/*
 * Tests PSD loading and 8BIM block parsing from bytes built in the test. They cover how the block
 * registry picks a class from a signature and ID, the segments a PSD file is split into, oversized
 * blocks that stay on the file, truncation that fails the load, blocks split across APP13
 * segments, unreadable bytes kept as extra data, and the older four-value segment. The fixture
 * clears the block registry and registers the PSD, 8BIM and Exif classes before each test, so each
 * test starts from a known registry. Rows renders a segment's page and splits it at CRLF into
 * report rows.
 */
#include "photoshop/zorPsdFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "../exif/zorExifTestSupport.h"
#include "../jpeg/zorJpegTestUtil.h"
#include "exif/zorExifClasses.h"
#include "exif/zorTiffFile.h"
#include "photoshop/zorJpegFilePhotoshopSegment.h"
#include "photoshop/zorPhotoshopClasses.h"
#include "startup/zorStartup.h"
#include "zorPhotoshopBuilder.h"

namespace zor {
namespace {

using test::BlockListBuilder;
using test::FindRow;
using test::JpegBuilder;
using test::ReportRow;
using test::ReportRows;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

TEST(PhotoshopStartup, EveryBlockGoesToItsOwnClassAndTheCatchAllsComeLast) {
  InitializeQuillex();
  TzorMemoryStream psd(test::PsdFile({}));
  EXPECT_EQ(FindMetaFileClass(psd), &TzorPsdFile::StaticClass());
  // The detect string of the registry must contain the four-byte signature test that PSD detection
  // relies on.
  EXPECT_THAT(BuildRegistryDetectString(), HasSubstr("([0]=\"8\"&[1]=\"B\"&[2]=\"P\"&[3]=\"S\")"));

  // Builds a six-byte head: the four-byte signature, then the ID high byte first. For example, ID
  // 1028 (0x0404) adds the bytes 0x04, 0x04. It then asks the registry which block class reads
  // that head.
  auto chosen = [](std::string_view ASignature, Tzor8BIMID AID) {
    std::vector<uint8_t> head(ASignature.begin(), ASignature.end());
    head.push_back(static_cast<uint8_t>(AID >> 8));
    head.push_back(static_cast<uint8_t>(AID));
    TzorMemoryStream stream(head);
    return Find8BIMBlockClass(stream);
  };
  std::vector<const Tzor8BIMBlockClass*> blocks;
  Get8BIMBlockClassList(blocks);
  std::set<Tzor8BIMID> decoded;
  for (const Tzor8BIMBlockClass* block : blocks) {
    // Classes with ID 0 accept any ID, so no exact match can be checked for them.
    if (block->GetID() == 0) continue;  // the catch-alls
    SCOPED_TRACE(block->ClassName());
    decoded.insert(block->GetID());
    EXPECT_EQ(chosen("8BIM", block->GetID()), block);
    // Under this signature every ID goes to the single PHUT class, including IDs that have a
    // decoded class under 8BIM.
    EXPECT_EQ(chosen("PHUT", block->GetID()), &TzorPHUTBlock::StaticClass());
  }
  EXPECT_GE(decoded.size(), 10u) << "the decoded blocks are registered";
  // Counts up from 1 to the smallest ID with no decoded class. That ID must fall through to the
  // 8BIM catch-all.
  Tzor8BIMID unknown = 1;
  while (decoded.count(unknown)) ++unknown;
  EXPECT_EQ(chosen("8BIM", unknown), &Tzor8BIMAnyBlock::StaticClass());
  EXPECT_EQ(chosen("8BIM", 0xFFFF), &Tzor8BIMAnyBlock::StaticClass());
  EXPECT_EQ(chosen("PHUT", unknown), &TzorPHUTBlock::StaticClass());
  // A signature that matches no class gives null rather than a catch-all.
  EXPECT_EQ(chosen("8BIX", unknown), nullptr);

  FinalizeQuillex();
  blocks.clear();
  Get8BIMBlockClassList(blocks);
  // Finalization unregisters every block class, including the catch-alls.
  EXPECT_THAT(blocks, IsEmpty());
}

class PhotoshopFiles : public test::JpegTest {
 protected:
  void SetUp() override {
    JpegTest::SetUp();
    // Clearing before registering leaves the registry holding only what the following calls add.
    // TearDown clears it again so later tests do not see these classes.
    Clear8BIMBlockClassRegistry();
    RegisterPsdFileClass();
    RegisterPhotoshopClasses();
    test::RegisterExifEntryClassesOnce();
  }
  void TearDown() override {
    Clear8BIMBlockClassRegistry();
    JpegTest::TearDown();
  }
  static TzorNodePtr<TzorMetaFile> LoadPsd(const std::vector<uint8_t>& ABytes) {
    TzorMemoryStream stream(ABytes);
    auto file = TzorPsdFile::StaticClass().CreateFile();
    file->LoadFromStream(stream);
    return file;
  }
  // Only text that ends in CRLF becomes a line. For example, "a\r\nb\r\nc" gives "a" and "b", and
  // the "c" is dropped.
  std::vector<ReportRow> Rows(TzorMetaFileSegment& ASegment) {
    std::string page = Page(ASegment);
    TzorStrings lines;
    size_t at = 0;
    for (size_t next; (next = page.find("\r\n", at)) != std::string::npos; at = next + 2)
      lines.push_back(page.substr(at, next - at));
    return ReportRows(lines);
  }
  // The Tag cells of the top-level rows.
  std::vector<std::string> TopTags(TzorMetaFileSegment& ASegment) {
    std::vector<std::string> tags;
    for (const ReportRow& row : Rows(ASegment))
      if (row.Level == 0 && row.Cells.size() > 2) tags.push_back(row[0]);
    return tags;
  }
};

// Builds four blocks in order; the third carries the name "digest". The second block holds two
// groups of four U16BE values, and its 300 is what later tests read back as X resolution. Tests
// add blocks to this list or cut bytes from it.
BlockListBuilder SampleBlocks() {
  BlockListBuilder b;
  b.Block(1028, std::vector<uint8_t>{0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04})
      .Block(1005, test::ByteBuilder()
                       .U16BE(300)
                       .U16BE(0)
                       .U16BE(1)
                       .U16BE(1)
                       .U16BE(300)
                       .U16BE(0)
                       .U16BE(1)
                       .U16BE(1)
                       .Data())
      .Block(1061, std::vector<uint8_t>(16, 0xA5), "digest")
      .Block(2001, "path data");
  return b;
}

TEST_F(PhotoshopFiles, APsdFileShowsItsResourcesAsOneTab) {
  // A non-empty colour-mode section comes before the resources, so the resource section is only
  // found if its length is skipped correctly.
  auto file = LoadPsd(test::PsdFile(SampleBlocks().Data(), std::vector<uint8_t>(768, 7)));
  EXPECT_THAT(ClassNames(*file),
              ElementsAre("TzorPsdFileHeaderSegment", "TzorPsdFileSegment", "TzorPsdFileResourceSegment"));
  EXPECT_THAT(Tabs(*file), ElementsAre("Adobe resource"));
  auto* resources = Find<TzorPsdFileResourceSegment>(*file);
  ASSERT_NE(resources, nullptr);
  ASSERT_NE(resources->D8BIM(), nullptr);
  // Tags follow block order, and the named block shows its name in place of a tag label.
  EXPECT_THAT(TopTags(*resources), ElementsAre("IPTC", "ResolutionInfo", "digest", "Path Information?"));
  EXPECT_EQ(Find<TzorPsdFileHeaderSegment>(*file)->Header().Signature, GetU32LE(test::Bytes("8BPS").data()));
}

TEST_F(PhotoshopFiles, ABlockTooLargeToHoldStaysOnTheFileAndShowsItsStart) {
  // A resource of hundreds of megabytes was copied twice (section and block) and decoded.
  const int64_t size = kMaxHeldUnitBytes + 3;
  std::vector<uint8_t> data(static_cast<size_t>(size), 'A');
  std::copy_n("<x:xmp", 6, data.begin());
  BlockListBuilder blocks;
  // The sample blocks follow the oversized one, so the test also shows that parsing continues past
  // it.
  blocks.Block(1060, data).Raw(SampleBlocks().Data());
  // Releases the large buffer before the file is built and loaded.
  data = {};
  auto file = LoadFile(TzorPsdFile::StaticClass(), test::PsdFile(blocks.Data()));
  auto* resources = Find<TzorPsdFileResourceSegment>(*file);
  ASSERT_NE(resources, nullptr);
  EXPECT_THAT(TopTags(*resources),
              ElementsAre("XMP", "IPTC", "ResolutionInfo", "digest", "Path Information?"));
  Tzor8BIMBlock* xmp = resources->D8BIM()->Blocks(0);
  // The block stays the undecoded base class and holds no data. DataSize still reports the full
  // length given in the file.
  EXPECT_EQ(&xmp->ClassRef(), &Tzor8BIMBlock::StaticClass()) << "not decoded";
  EXPECT_EQ(xmp->Data().Size(), 0) << "not held";
  EXPECT_EQ(xmp->DataSize(), size);
  const std::vector<ReportRow> rows = Rows(*resources);
  const ReportRow* row = FindRow(rows, "XMP");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ((*row)[2], std::to_string(size)) << "its size as the file gives it";
  const std::string page = Page(*resources);
  // The dump starts with the bytes written at the block's start, read back from the file.
  EXPECT_THAT(page, HasSubstr("3C 78 3A 78 6D 70 41 41"));
  // The dump is capped at kMaxHexDumpBytes, and a note counts the rest: size minus
  // kMaxHexDumpBytes bytes.
  EXPECT_THAT(page, HasSubstr(HexDumpLeftOutText(size - kMaxHexDumpBytes)));
  EXPECT_EQ((*FindRow(rows, "X resolution"))[1], "300") << "the blocks after it are decoded";
}

TEST_F(PhotoshopFiles, AnEmptyResourceSectionShowsATabWithoutATable) {
  auto file = LoadPsd(test::PsdFile({}));
  EXPECT_THAT(Tabs(*file), ElementsAre("Adobe resource"));
  const std::string page = Page(*Find<TzorPsdFileResourceSegment>(*file));
  // An empty resource section still gives a tab, but the page has no table.
  EXPECT_THAT(page, Not(HasSubstr("<table")));
}

TEST_F(PhotoshopFiles, SectionsOrBlocksRunningPastTheEndFailTheLoad) {
  const std::vector<uint8_t> blocks = SampleBlocks().Data();
  const std::vector<uint8_t> whole = test::PsdFile(blocks);
  struct Case {
    const char* What;
    std::vector<uint8_t> File;
  } cases[] = {
      {"colour-mode length past the end", test::PsdFile(blocks, {1, 2, 3}, UINT32_MAX, 0xFFFFFFF0u)},
      {"resource length past the end", test::PsdFile(blocks, {}, static_cast<uint32_t>(blocks.size() + 1))},
      {"a block header cut by the section",
       test::PsdFile(std::vector<uint8_t>(blocks.begin(), blocks.end() - 19))},
      {"a head cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_THROW(LoadPsd(c.File), std::exception);
  }
  // A data size past the end of the section is only cut.
  BlockListBuilder cut;
  // This block declares 0xFFFFFF00 data bytes but holds only 4. It is cut at the section's end and
  // still listed, and the load does not fail.
  cut.Block(1028, "x").ShortBlock(1030, 0xFFFFFF00u, 4);
  auto file = LoadPsd(test::PsdFile(cut.Data()));
  EXPECT_THAT(TopTags(*Find<TzorPsdFileResourceSegment>(*file)), ElementsAre("IPTC", "JPEG quality"));
}

TEST_F(PhotoshopFiles, BlocksStraddleTheApp13SegmentsThatCarryThem) {
  BlockListBuilder blocks = SampleBlocks();
  // A fifth block is added, which shows up as the Thumbnail tag.
  blocks.Block(1036, std::vector<uint8_t>(5, 0));
  // Pieces of 7 bytes: every block header and name is cut somewhere.
  auto file =
      Load(JpegBuilder()
               .MultiPart(0xED, blocks.Data(), 7, [](int) { return test::Bytes(test::kPhotoshopSignature); })
               .Frame());
  EXPECT_THAT(Tabs(*file), ElementsAre("PHOTOSHOP"));
  auto* segment = Find<TzorJpegFilePhotoshopSegment>(*file);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->D8BIM().BlockCount(), 5);
  EXPECT_THAT(TopTags(*segment),
              ElementsAre("IPTC", "ResolutionInfo", "digest", "Path Information?", "Thumbnail"));
  EXPECT_EQ(segment->Extra().Size(), 0);
  EXPECT_EQ((*FindRow(Rows(*segment), "X resolution"))[1], "300");
}

TEST_F(PhotoshopFiles, WhatTheBlockListCannotReadBecomesExtraData) {
  BlockListBuilder blocks;
  // The 13 raw bytes after the valid block ("JUNK and more": 4 + 1 + 3 + 1 + 4) do not start a
  // block, so all 13 become extra data.
  blocks.Block(1028, "abc").Raw(test::Bytes("JUNK and more"));
  auto file = Load(JpegBuilder().Segment(0xED, test::kPhotoshopSignature, blocks.Data()).Frame());
  auto* segment = Find<TzorJpegFilePhotoshopSegment>(*file);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->D8BIM().BlockCount(), 1);
  EXPECT_EQ(segment->Extra().Size(), 13);
  EXPECT_THAT(Page(*segment), HasSubstr("Extra data"));

  // A name running past the data: the block read so far stays, the rest is extra data.
  BlockListBuilder broken;
  // After the signature and the ID comes a name-length byte that claims more than the four bytes
  // that follow.
  broken.Block(1028, "abc").Raw(test::Bytes("8BIM\x04\x04\x40tiny"));
  file = Load(JpegBuilder().Segment(0xED, test::kPhotoshopSignature, broken.Data()).Frame());
  segment = Find<TzorJpegFilePhotoshopSegment>(*file);
  EXPECT_EQ(TopTags(*segment).front(), "IPTC");
  EXPECT_GT(segment->Extra().Size(), 0);
}

TEST_F(PhotoshopFiles, TheOldSegmentShowsItsFourValuesThenItsBlocks) {
  // The four U16BE values 72, 1, 96 and 2 come back in order as X resolution, Unknown tag 1, Y
  // resolution and Unknown tag 2.
  const std::vector<uint8_t> values = test::ByteBuilder().U16BE(72).U16BE(1).U16BE(96).U16BE(2).Data();
  // One 8BIM list, then three old-style segments: the values alone, the values followed by a block
  // list, and only three bytes.
  auto file = Load(JpegBuilder()
                       .Segment(0xED, test::kPhotoshopSignature, SampleBlocks().Data())
                       .Segment(0xED, test::kAdobePhotoshopSignature, values)
                       .Segment(0xED, test::kAdobePhotoshopSignature,
                                test::Concat({values, BlockListBuilder().Block(1028, "x").Data()}))
                       .Segment(0xED, test::kAdobePhotoshopSignature, {0, 1, 0})
                       .Frame());
  EXPECT_THAT(Tabs(*file), ElementsAre("PHOTOSHOP", "ADOBEPHOTOSHOP", "ADOBEPHOTOSHOP", "ADOBEPHOTOSHOP"));
  // The index counts only segments of the requested class, so 0, 1 and 2 are the three old-style
  // segments.
  auto* bare = Find<TzorJpegFileAdobePhotoshopSegment>(*file, 0);
  ASSERT_NE(bare, nullptr);
  // Values with nothing after them give no block list at all.
  EXPECT_EQ(bare->D8BIM(), nullptr);
  std::vector<std::string> rows;
  for (const ReportRow& row : Rows(*bare)) rows.push_back(row[0] + "=" + row[1]);
  EXPECT_THAT(rows, ElementsAre("X resolution=72", "Unknown tag 1=1", "Y resolution=96", "Unknown tag 2=2"));

  auto* withBlocks = Find<TzorJpegFileAdobePhotoshopSegment>(*file, 1);
  rows.clear();
  for (const ReportRow& row : Rows(*withBlocks)) rows.push_back(row[0]);
  EXPECT_THAT(rows, ElementsAre("X resolution", "Unknown tag 1", "Y resolution", "Unknown tag 2", "IPTC"));

  auto* cut = Find<TzorJpegFileAdobePhotoshopSegment>(*file, 2);
  // Three bytes are fewer than the 8-byte record, so no value is read and XResolution stays 0.
  EXPECT_EQ(cut->XResolution(), 0) << "a record cut short is not taken";
}

}  // namespace
}  // namespace zor
