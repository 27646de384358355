#include "cli/zorQuillexCli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <sstream>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorQuillexDataSource.h"
#include "zorByteBuilder.h"
#include "zorTestFiles.h"
#include "zorTestFormat.h"

namespace zor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct QuillexRun {
  int Exit;
  std::string Out, Err;
};

QuillexRun Quillex(std::vector<std::string> AArgs, bool ATerminal = false) {
  std::ostringstream out, err;
  int code = RunQuillex(AArgs, out, err, ATerminal);
  return {code, out.str(), err.str()};
}

// A small JPEG-looking thumbnail: the report only needs its frame header for the size.
std::vector<uint8_t> Thumbnail() {
  return {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 2, 0, 3, 1, 0xFF, 0xD9};
}

class QuillexCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMetaFileClassRegistry();
    RegisterMetaFileClass(&test::TzorTestFormatFile::StaticClass());
    test::ByteBuilder file;
    file.Text("ZQTF").Text("I").U16LE(4).Text("k1v<").Text("H").U16LE(0);
    file.Text("T").U16LE(static_cast<uint16_t>(Thumbnail().size())).Bytes(Thumbnail());
    file.Text("X").U16LE(3).Text("xyz");
    Sample = In.Write("sample.zqtf", file.Data());
    Hidden = In.Write("hidden.zqtf", test::ByteBuilder().Text("ZQTF").Text("H").U16LE(0).Data());
  }
  void TearDown() override { ClearMetaFileClassRegistry(); }

  test::ScratchFolder In, Out;
  std::string Sample, Hidden;
};

TEST_F(QuillexCli, WritesOnePagePerInformationSegmentWithIndexAndPictures) {
  QuillexRun run = Quillex({Sample, "-o", Out.Path()});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, Out.Path() + "index.html\n");
  EXPECT_THAT(Out.Files(), ElementsAre("01-Info_k1v_.html", "02-TzorTestThumbSegment.html",
                                       "03-TzorTestExtraSegment.html", "img", "index.html"));

  std::string thumbPage = test::ReadTextFile(Out.Path() + "02-TzorTestThumbSegment.html");
  EXPECT_THAT(thumbPage,
              HasSubstr("<img src=\"./img/zorMetaTempFile0000.jpg\" width=\"3\" height=\"2\" alt=\"\" />"));
  EXPECT_EQ(test::ReadWholeFile(Out.Path() + "img/zorMetaTempFile0000.jpg"), Thumbnail());

  for (const auto& name : Out.Files()) {
    if (name == "img") continue;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((Out.Path() + name).c_str())) << name;
  }
  std::string index = test::ReadTextFile(Out.Path() + "index.html");
  EXPECT_THAT(index, HasSubstr("<a href=\"01-Info_k1v_.html\" target=\"page\">Info k1v&lt;</a>"));
}

TEST_F(QuillexCli, PagesAreWhatTheViewerBuildsApartFromPictureUrls) {
  ASSERT_EQ(Quillex({Sample, "-o", Out.Path()}).Exit, 0);
  TzorQuillexDataSource source;
  source.SetMetaFileName(Sample);
  auto* segment = source.MetaFile()->GetSegment(0);
  std::string viewerPage = JoinReportLines(BuildSegmentReport(*segment, ViewerImgRec()));
  std::string written = test::ReadTextFile(Out.Path() + "01-Info_k1v_.html");
  EXPECT_EQ(written, viewerPage);
}

TEST_F(QuillexCli, ListPrintsCaptionsAndWritesNothing) {
  QuillexRun run = Quillex({"--list", Sample, "-o", Out.Path()});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Out, "Info k1v<\nTzorTestThumbSegment\nTzorTestExtraSegment\n");
  EXPECT_TRUE(Out.Files().empty());
}

TEST_F(QuillexCli, ExitCodesAndMessagesPerFile) {
  std::string missing = In.Path() + "missing.zqtf";
  std::string unknown = In.Write("unknown.bin", {1, 2, 3, 4});
  QuillexRun run = Quillex({Sample, Hidden, missing, unknown, "-o", Out.Path()}, true);
  EXPECT_EQ(run.Exit, 2);
  EXPECT_THAT(run.Err, HasSubstr("quillex: " + Hidden + ": no metadata to show\n"));
  EXPECT_THAT(run.Err, HasSubstr("quillex: cannot open " + missing + ": No such file or directory\n"));
  EXPECT_THAT(run.Err, HasSubstr("quillex: " + unknown + ": no metadata to show\n"));
  EXPECT_THAT(run.Err, HasSubstr("[1/4] " + Sample));
  EXPECT_TRUE(test::ReadWholeFile(Out.Path() + "sample.zqtf.quillex/index.html").size() > 0)
      << "several files: one folder per file inside the output folder";

  EXPECT_EQ(Quillex({Hidden, "-o", Out.Path()}).Exit, 1);
  QuillexRun usage = Quillex({"--bogus"});
  EXPECT_EQ(usage.Exit, 2);
  EXPECT_THAT(usage.Err, HasSubstr("unknown option --bogus"));
  EXPECT_EQ(Quillex({}).Exit, 2);
  EXPECT_EQ(Quillex({Sample, "-o"}).Exit, 2);
}

TEST_F(QuillexCli, AFailingFileKeepsTheTabsBuiltBeforeAndReportsWhy) {
  // The failing file holds an information record before the record that fails its load: a load
  // that raises leaves the data source empty, so that half-built file shows nothing, while the
  // file shown before it keeps its pages.
  test::ByteBuilder file;
  file.Text("ZQTF").Text("I").U16LE(4).Text("half").Text("E").U16LE(0).Text("I").U16LE(4).Text("late");
  auto failing = In.Write("fail.zqtf", file.Data());

  QuillexRun listed = Quillex({"--list", Sample, failing});
  EXPECT_EQ(listed.Exit, 1);
  EXPECT_EQ(listed.Out, "Info k1v<\nTzorTestThumbSegment\nTzorTestExtraSegment\n");
  EXPECT_THAT(listed.Err, HasSubstr(failing + ": Test format error"));

  QuillexRun run = Quillex({Sample, failing, "-o", Out.Path()});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_THAT(run.Err, HasSubstr(failing + ": Test format error"));
  EXPECT_THAT(Out.Files(), ElementsAre("fail.zqtf.quillex", "sample.zqtf.quillex"));
  const std::string shown = Out.Path() + "sample.zqtf.quillex/";
  EXPECT_EQ(run.Out, shown + "index.html\n") << "only the shown file has an index";
  for (const char* page :
       {"01-Info_k1v_.html", "02-TzorTestThumbSegment.html", "03-TzorTestExtraSegment.html"}) {
    const std::string text = test::ReadTextFile(shown + page);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(text.data(), text.size())) << page;
  }
  EXPECT_THAT(test::ReadTextFile(shown + "01-Info_k1v_.html"), HasSubstr("<h1>Info k1v&lt;</h1>"));
  EXPECT_TRUE(std::filesystem::is_empty(Out.Path() + "fail.zqtf.quillex")) << "no page of a failed load";
}

TEST_F(QuillexCli, DetectStringHelpAndVersion) {
  QuillexRun detect = Quillex({"--detect-string"});
  EXPECT_EQ(detect.Exit, 0);
  EXPECT_EQ(detect.Out, "[0]=\"Z\"&[1]=\"Q\"&[2]=\"T\"&[3]=\"F\"|MULTIMEDIA\n");
  EXPECT_THAT(Quillex({"--help"}).Out, HasSubstr("Usage: quillex FILE..."));
  EXPECT_THAT(Quillex({"--version"}).Out, HasSubstr("zorQuillex"));
}

TEST(QuillexCaptions, BecomeSafeFileNames) {
  EXPECT_EQ(CaptionToFileName("APP1 Exif"), "APP1_Exif");
  EXPECT_EQ(CaptionToFileName("../etc/passwd"), ".._etc_passwd");
  EXPECT_EQ(CaptionToFileName(".."), "_..");
  EXPECT_EQ(CaptionToFileName(""), "_");
  EXPECT_EQ(CaptionToFileName(std::string(200, 'a')).size(), 80u);
}

}  // namespace
}  // namespace zor
