// The Photoshop and XMP readers over the shared public corpus, checked against values read from the
// files' bytes by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "../exif/zorExifTestSupport.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "photoshop/zorJpegFilePhotoshopSegment.h"
#include "photoshop/zorPsdFile.h"
#include "startup/zorStartup.h"
#include "xmp/zorJpegFileXMPSegment.h"
#include "zorTestCorpus.h"

namespace zor {
namespace {

using test::FindRow;
using test::ReportRow;
using test::ReportRows;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class PhotoshopCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    ZOR_CORPUS_OR_SKIP(ZOR_PUBLIC_CORPUS);
    InitializeQuillex();
  }
  void TearDown() override { FinalizeQuillex(); }

  // Detects the file class from the stream's content, then builds and loads the file. If no class
  // matches, it fails an expectation that names the file and returns null, so every caller asserts
  // non-null before using the result.
  static TzorNodePtr<TzorMetaFile> Load(const std::string& AName) {
    TzorFileStream stream(std::string(ZOR_PUBLIC_CORPUS) + "/" + AName);
    const TzorMetaFileClass* fileClass = FindMetaFileClass(stream);
    EXPECT_NE(fileClass, nullptr) << AName;
    if (!fileClass) return nullptr;
    auto file = fileClass->CreateFile();
    file->LoadFromStream(stream);
    return file;
  }
  // Renders the segment's report, with any images it writes going to the shared scratch folder,
  // and parses the report lines into rows.
  static std::vector<ReportRow> Rows(TzorMetaFileSegment& ASegment) {
    TzorStrings lines = BuildSegmentReport(ASegment, TzorHTMLImgRec{Images.Path(), "", false});
    return ReportRows(lines);
  }
  template <class T>
  static std::vector<T*> All(TzorMetaFile& AFile) {
    std::vector<T*> out;
    for (int i = 0; i < AFile.SegmentCount(); ++i)
      if (auto* s = MetaCast<T>(AFile.GetSegment(i))) out.push_back(s);
    return out;
  }
  // Declared static inline so that every test of the fixture shares one scratch folder for
  // rendered images.
  static inline test::ScratchFolder Images;
};

TEST_F(PhotoshopCorpus, PhotoshopPsdShowsEveryResourceBlock) {
  auto file = Load("Photoshop.psd");
  ASSERT_NE(file, nullptr);
  ASSERT_STREQ(file->ClassName(), "TzorPsdFile");
  auto resources = All<TzorPsdFileResourceSegment>(*file);
  ASSERT_EQ(resources.size(), 1u);
  // The identifiers in file order, as the section's bytes list them.
  std::vector<std::string> ids;
  const auto rows = Rows(*resources[0]);
  for (const ReportRow& row : rows)
    if (row.Level == 0 && row.Cells.size() >= 3) ids.push_back(row[1]);
  EXPECT_THAT(ids, ElementsAreArray({"0404", "0425", "0424", "03EA", "03E9", "03ED", "0426", "040D",
                                     "0419", "03F3", "040A", "040B", "2710", "03F5", "03F8", "0408",
                                     "041E", "041A", "040F", "0414", "0421", "0422"}));
  EXPECT_EQ((*FindRow(rows, "X resolution"))[1], "72");
  EXPECT_EQ((*FindRow(rows, "Writer"))[1], "Adobe Photoshop");
  EXPECT_EQ((*FindRow(rows, "photoshop:CaptionWriter")).Cells.back(), "Me too");
  EXPECT_EQ((*FindRow(rows, "Artist")).Cells.back(), "Phil Harvey");
}

TEST_F(PhotoshopCorpus, ExtendedXmpJoinsItsPortions) {
  auto file = Load("ExtendedXMP.jpg");
  ASSERT_NE(file, nullptr);
  auto portions = All<TzorJpegFileXMPExSegment>(*file);
  ASSERT_EQ(portions.size(), 2u);
  // All returns segments in file order, not in joined order, so index 0 is the portion stored at
  // offset 425.
  EXPECT_EQ(portions[0]->PortionOffset(), 425u) << "the file stores the second portion first";
  EXPECT_EQ(portions[1]->PortionOffset(), 0u);
  // The portion stored first renders no rows of its own. The joined XMP, 522 bytes in all, is
  // shown on the portion at offset 0.
  EXPECT_TRUE(Rows(*portions[0]).empty());
  const auto rows = Rows(*portions[1]);
  EXPECT_EQ(portions[1]->JoinedSize(), 522u);
  EXPECT_EQ(portions[1]->XMP()->ParseError(), "");
  ASSERT_NE(FindRow(rows, "pdf:Title"), nullptr);
  EXPECT_EQ(FindRow(rows, "pdf:Title")->Cells.back(), "PDF Title");
  auto main = All<TzorJpegFileXMPSegment>(*file);
  ASSERT_EQ(main.size(), 1u);
  // The main XMP segment carries the identifier that ties the extended portions to it.
  EXPECT_EQ(FindRow(Rows(*main[0]), "xmpNote:HasExtendedXMP")->Cells.back(),
            "04B9E48040A30A6308713BD1E4223B41");
}

TEST_F(PhotoshopCorpus, EveryPhotoshopAndXmpSegmentGivesATabWithRows) {
  // Each file may hold 8BIM segments, XMP segments or both.
  for (const char* name : {"IPTC.jpg", "XMP.jpg", "MWG.jpg", "PhotoMechanic.jpg", "ExifTool.jpg", "GPS.jpg",
                           "cameras/Nikon_D70.jpg", "cameras/Pentax_K10D.jpg"}) {
    SCOPED_TRACE(name);
    auto file = Load(name);
    ASSERT_NE(file, nullptr);
    int tabs = 0;
    for (auto* s : All<TzorJpegFilePhotoshopSegment>(*file)) {
      ++tabs;
      // Each 8BIM segment must parse at least one block and leave no unread bytes.
      EXPECT_GT(s->D8BIM().BlockCount(), 0);
      EXPECT_EQ(s->Extra().Size(), 0);
      EXPECT_FALSE(Rows(*s).empty());
    }
    for (auto* s : All<TzorJpegFileXMPSegment>(*file)) {
      ++tabs;
      EXPECT_EQ(s->XMP().ParseError(), "");
      EXPECT_NE(FindRow(Rows(*s), "rdf:RDF"), nullptr);
    }
    // The counter covers both kinds of segment, so a file that holds only one kind still passes.
    EXPECT_GT(tabs, 0);
  }
}

}  // namespace
}  // namespace zor
