// PNG and WebP files of the shared corpus (skipped when it is absent): every file loads through the
// registry and renders well-formed pages, and values checked by hand with exiv2 stand on them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "zorStartedTest.h"
#include "zorTestCorpus.h"

namespace zor {
namespace {

using namespace test;
using ::testing::AllOf;
using ::testing::HasSubstr;

class PngWebPCorpus : public StartedTest {
 protected:
  static std::filesystem::path Modern() { return std::filesystem::path(ZOR_PUBLIC_CORPUS) / ".." / "modern"; }

  // Every page of the file, joined.
  std::string Pages(const std::filesystem::path& APath) {
    TzorFileStream stream(APath.string());
    auto file = Load(stream);
    if (!file) {
      ADD_FAILURE() << "no class reads " << APath;
      return {};
    }
    std::string pages;
    for (int i = 0; i < file->SegmentCount(); ++i)
      if (file->GetSegment(i)->SegmentClass().IsInfoSegment()) pages += Page(*file->GetSegment(i));
    return pages;
  }
};

TEST_F(PngWebPCorpus, EveryFileLoadsAndRendersWellFormedPages) {
  ZOR_CORPUS_OR_SKIP(Modern());
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(Modern())) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".png" || extension == ".webp") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  EXPECT_GE(files.size(), 25u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    // Among them crash reproducers of other readers: each gives a page all the same.
    EXPECT_THAT(Pages(path), HasSubstr("<h1>"));
  }
}

TEST_F(PngWebPCorpus, HandCheckedValues) {
  ZOR_CORPUS_OR_SKIP(Modern());
  struct Case {
    const char* File;
    std::vector<std::string> Shown;
  };
  const Case cases[] = {
      // Text chunk, XMP properties.
      {"png_photoshop-8x12-rgb24-all-metadata.png",
       {"<td>Software</td><td>tEXt</td><td>25</td><td>00000021</td><td>Adobe ImageReady</td>",
        "xmp:CreatorTool</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>Adobe Photoshop CS6 "
        "(Windows)</td>",
        "dc:format</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>image/png</td>"}},
      // eXIf.
      {"exiv2_1343_exif.png",
       {"Image description</td><td>010E</td><td>Ascii</td><td>17 (17)</td><td>004A</td><td>Can you read "
        "me?</td>"}},
      // EXIF in a compressed raw profile, with the JPEG header before the TIFF structure.
      {"exiv2_ReaganSmallPng.png", {"Raw profile type exif</td><td>zTXt</td>", "<td>NIKON D1X</td>"}},
      // An iCCP profile, inflated.
      {"png_Issue_280_dotnet_.png",
       {"<td>Embedded ICC profile</td><td>iCCP</td><td>&nbsp;</td><td>3180</td>",
        "ICC profile</td><td>&nbsp;</td><td>&nbsp;</td><td>4088</td>"}},
      {"webp_Nikon_Coolpix_P7000.webp",
       {"Make</td><td>010F</td><td>Ascii</td><td>6 (6)</td>", "<td>COOLPIX P7000</td>", "tiff:Model"}},
      {"webp_HTC_Desire.webp", {"<td>Canvas 776 x 909</td>", "<td>HTC Desire</td>"}},
      {"webp_Animation_Lossless.webp", {"<td>101 frames</td>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string pages = Pages(Modern() / c.File);
    for (const std::string& shown : c.Shown) EXPECT_THAT(pages, HasSubstr(shown));
  }
  ZOR_CORPUS_OR_SKIP(std::string(ZOR_PUBLIC_CORPUS) + "/RIFF.webp");
  const std::string riff = Pages(std::string(ZOR_PUBLIC_CORPUS) + "/RIFF.webp");
  EXPECT_THAT(riff, AllOf(HasSubstr("<td>Motorola (MM)</td>"), HasSubstr("<td>Lossy, 1 x 1</td>")));
}

}  // namespace
}  // namespace zor
