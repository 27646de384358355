// Conformance over the shared public corpus (skipped when it is absent) and the shipped sample:
// every JPEG loads, every information segment renders a well-formed page, and the tabs of the
// segments this subsystem owns are the ones checked by hand against the registry rules.
#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli/zorQuillexCli.h"
#include "jpeg/zorJpegFileJFIFSegment.h"
#include "jpeg/zorJpegFileQVCISegment.h"
#include "zorJpegTestUtil.h"
#include "zorTestCorpus.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<std::string> CorpusJpegs() {
  std::vector<std::string> files;
  const fs::path root(ZOR_PUBLIC_CORPUS);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".jpg" || ext == ".jpeg") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Tabs of the segments whose class belongs to the JPEG module and cannot be taken over by a
// later subsystem: generic APP1, APP2, APP4 and APP13 segments will go to the EXIF, XMP, FlashPix
// and Photoshop classes as those land, so they are left out.
std::vector<std::string> OwnTabs(TzorMetaFile& AFile) {
  std::vector<std::string> tabs;
  for (int i = 0; i < AFile.SegmentCount(); ++i) {
    auto* segment = AFile.GetSegment(i);
    if (!segment->SegmentClass().IsInfoSegment()) continue;
    const std::string name = segment->GetName();
    if (name == "APP1" || name == "APP2" || name == "APP4" || name == "APP13") continue;
    if (!std::string(segment->ClassName()).starts_with("TzorJpegFile")) continue;
    tabs.push_back(name);
  }
  return tabs;
}

class JpegCorpus : public JpegTest {
 protected:
  void SetUp() override {
    JpegTest::SetUp();
    ZOR_CORPUS_OR_SKIP(ZOR_PUBLIC_CORPUS);
    ASSERT_FALSE(CorpusJpegs().empty()) << "no JPEG files in " << ZOR_PUBLIC_CORPUS;
  }
  TzorNodePtr<TzorMetaFile> LoadFile(const std::string& AName) {
    TzorFileStream stream(std::string(ZOR_PUBLIC_CORPUS) + "/" + AName);
    const TzorMetaFileClass* fileClass = FindMetaFileClass(stream);
    EXPECT_EQ(fileClass, &TzorJpegFile::StaticClass()) << AName;
    auto file = TzorJpegFile::StaticClass().CreateFile();
    file->LoadFromStream(stream);
    return file;
  }
};

TEST_F(JpegCorpus, EveryJpegLoadsAndEveryInformationSegmentRendersWellFormed) {
  int files = 0, pages = 0;
  for (const std::string& path : CorpusJpegs()) {
    SCOPED_TRACE(path);
    TzorFileStream stream(path);
    ASSERT_EQ(FindMetaFileClass(stream), &TzorJpegFile::StaticClass());
    auto file = TzorJpegFile::StaticClass().CreateFile();
    ASSERT_NO_THROW(file->LoadFromStream(stream));
    ASSERT_GE(file->SegmentCount(), 1);
    EXPECT_STREQ(file->GetSegment(0)->ClassName(), "TzorJpegFileSignatureSegment");
    // Every walk of these files reaches its start of scan: the data segment closes it, followed by
    // the trailer when bytes follow the picture.
    int last = file->SegmentCount() - 1;
    if (std::string(file->GetSegment(last)->ClassName()) == "TzorJpegFileTrailerSegment") --last;
    EXPECT_STREQ(file->GetSegment(last)->ClassName(), "TzorJpegFileDataSegment");
    for (int i = 0; i < file->SegmentCount(); ++i) {
      auto* segment = file->GetSegment(i);
      if (!segment->SegmentClass().IsInfoSegment()) continue;
      std::string page = Page(*segment);
      EXPECT_NE(page.find("<h1>" + HtmlEscape(segment->GetName()) + "</h1>"), std::string::npos);
      ++pages;
    }
    ++files;
  }
  EXPECT_GE(files, 40);
  EXPECT_GE(pages, 80);
}

// Checked by hand with the marker list of each file (FF xx, length, first payload bytes).
TEST_F(JpegCorpus, HandCheckedTabs) {
  const std::map<std::string, std::vector<std::string>> expected = {
      // APP0 JFIF (no thumbnail), APP0 JFXX (code 10: JPEG), APP8 SPIFF, APP0 "II\x1a..HEAPJPGM",
      // APP0 AVI1, APP3 "Meta" (no FF D8 FF), APP5 "RMETA" (payload[128..131] = 00000000), APP6
      // EPPIM and NITF (not TDHD), APP7 Qualcomm, APP9 Media Jukebox, APP10 UNICODE (not prv),
      // APP11 x2, APP12 x2, APP13 Adobe_CM, APP14 Adobe, APP15 "Q 70", COM; after the picture's end
      // 3913 bytes the Multi-Picture index does not account for.
      {"ExifTool.jpg", {"JFIF",  "JFXX",  "APP8",     "APP0",  "AVI1",  "APP3",    "APP5",
                        "APP6",  "APP6",  "APP7",     "APP9",  "APP10", "APP11",   "APP11",
                        "APP12", "APP12", "ADOBE_CM", "ADOBE", "APP15", "COMMENT", "TRAILER"}},
      {"CasioQVCI.jpg", {"JFIF", "QVCI"}},
      {"IPTC.jpg", {"JFIF", "ADOBE"}},
      {"XMP.jpg", {"JFIF", "ADOBE"}},
      {"Ricoh2.jpg", {"APP5"}},
      {"GoPro.jpg", {"APP6"}},
      {"Pentax.jpg", {"JFIF"}},
      // The picture ends early; an AFCP trailer ("AXS!") follows it.
      {"AFCP.jpg", {"TRAILER"}},
      {"cameras/Nikon_D70.jpg", {"JFIF", "COMMENT"}},
      {"cameras/Reconyx_HC500_Hyperfire.jpg", {}},
  };
  for (const auto& [name, tabs] : expected) {
    SCOPED_TRACE(name);
    auto file = LoadFile(name);
    EXPECT_THAT(OwnTabs(*file), ElementsAreArray(tabs));
  }
}

TEST_F(JpegCorpus, HandCheckedContents) {
  auto exiftool = LoadFile("ExifTool.jpg");
  auto* jfxx = Find<TzorJpegFileJFXXSegment>(*exiftool);
  ASSERT_NE(jfxx, nullptr);
  ASSERT_NE(jfxx->ThumbnailHandle(), nullptr);
  EXPECT_GT(jfxx->ThumbnailHandle()->Width, 0);
  EXPECT_EQ(ImageCount(*jfxx), 1);
  auto* jfif = Find<TzorJpegFileJFIFSegment>(*exiftool);
  EXPECT_EQ(jfif->Version(), "1.01");
  EXPECT_EQ(jfif->ResolutionX(), 144);
  auto* comment = Find<TzorJpegFileCommentSegment>(*exiftool);
  EXPECT_EQ(comment->Text(), "a comment");

  auto casio = LoadFile("CasioQVCI.jpg");
  auto* qvci = Find<TzorJpegFileQVCISegment>(*casio);
  ASSERT_NE(qvci, nullptr);
  Page(*qvci);

  auto nikon = LoadFile("cameras/Nikon_D70.jpg");
  EXPECT_EQ(Find<TzorJpegFileJFIFSegment>(*nikon)->ResolutionX(), 240);
}

// ---- the shipped sample ----

TEST_F(JpegTest, TheSampleShowsItsTabsWithQuillexList) {
  std::ostringstream out, err;
  const std::string sample = std::string(ZOR_SAMPLES_DIR) + "/zorQuillex-sample.jpg";
  EXPECT_EQ(RunQuillex({"--list", sample}, out, err, false), qeShown) << err.str();
  EXPECT_EQ(out.str(), "JFIF\nAPP1\nCOMMENT\n");
}

TEST_F(JpegTest, TheSampleRendersItsPagesWithQuillex) {
  ScratchFolder output;
  std::ostringstream out, err;
  const std::string sample = std::string(ZOR_SAMPLES_DIR) + "/zorQuillex-sample.jpg";
  ASSERT_EQ(RunQuillex({sample, "-o", output.Path()}, out, err, false), qeShown) << err.str();
  EXPECT_THAT(output.Files(), ElementsAre(".quillex-report", "01-JFIF.html", "02-APP1.html",
                                          "03-COMMENT.html", "index.html"));
  for (const auto& name : output.Files()) {
    if (name.front() == '.') continue;  // quillex's mark on its report folder
    std::string page = ReadTextFile(output.Path() + name);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(page.data(), page.size())) << name;
  }
}

}  // namespace
}  // namespace zor::test
