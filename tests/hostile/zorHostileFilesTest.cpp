// Crafted files at full size, built in code, shown the way the viewer shows them: a tab bar over
// the headless toolkit bound to a data source. They take seconds each, so they carry the "slow"
// label. What they check is what one file may make the viewer build, whatever it claims.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "exif/zorExif.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaReportImages.h"
#include "meta/zorQuillexDataSource.h"
#include "shell/ui/headless/zorHeadlessToolkit.h"
#include "shell/zorQuillexTabBar.h"
#include "startup/zorStartup.h"
#include "zorJpegBuilder.h"
#include "zorPngBuilder.h"
#include "zorTestFiles.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using test::JpegBuilder;
using test::TiffBuilder;

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tmp = std::getenv("TMPDIR")) SavedTmpDir = tmp;
    ::setenv("TMPDIR", Temp.Path().c_str(), 1);
    InitializeQuillex();
    Host = Toolkit.CreateHostWindow("TLister");
    Pages = Toolkit.CreatePageList(Host);
    Bar = std::make_unique<TzorQuillexTabBar>(Toolkit, Host);
    Bar->Tabs().LinkPageList(Pages.get());
    Bar->SetDataSource(&Source);
  }
  void TearDown() override {
    Bar.reset();
    FinalizeQuillex();
    if (SavedTmpDir.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", SavedTmpDir.c_str(), 1);
  }

  void Show(const std::string& AName, const std::vector<uint8_t>& ABytes) {
    Source.SetMetaFileName(Files.Write(AName, ABytes));
  }
  ui::TzorHeadlessBrowser& Browser(int AIndex) { return *Toolkit.FindHeadlessBrowser(Pages->Page(AIndex)); }
  // Every page, each built when its tab is first shown.
  size_t PageBytes() {
    size_t total = 0;
    for (int i = 0; i < Pages->PageCount(); ++i) {
      Bar->Tabs().SelectTab(i);
      total += Browser(i).Html().size();
    }
    return total;
  }

  test::ScratchFolder Files;
  test::ScratchFolder Temp;
  std::string SavedTmpDir;
  ui::TzorHeadlessToolkit Toolkit;
  ui::TzorWindowHandle Host = ui::kNoWindow;
  std::unique_ptr<ui::TzorPageList> Pages;
  TzorQuillexDataSource Source;
  std::unique_ptr<TzorQuillexTabBar> Bar;
};

std::vector<uint8_t> RandomBytes(size_t ACount, unsigned ASeed) {
  std::mt19937 random(ASeed);
  std::vector<uint8_t> bytes(ACount);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

std::vector<uint8_t> ExifPayload(const std::vector<uint8_t>& ATiff) {
  std::vector<uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
  payload.insert(payload.end(), ATiff.begin(), ATiff.end());
  return payload;
}

TEST_F(HostileFiles, AHundredThousandEmptySegmentsMakeAThousandPages) {
  // 400 KB of empty APP2 segments once took minutes and hundreds of megabytes in one load.
  const int segments = 100000;
  JpegBuilder jpeg;
  for (int i = 0; i < segments; ++i) jpeg.Segment(0xE2, std::vector<uint8_t>{});
  Show("flood.jpg", jpeg.Data());
  ASSERT_EQ(Bar->Tabs().TabCount(), MaxReportPages + 1);
  EXPECT_EQ(Pages->PageCount(), MaxReportPages + 1);
  Bar->Tabs().SelectTab(MaxReportPages);
  EXPECT_EQ(Browser(MaxReportPages).Html(),
            JoinReportLines(BuildLeftOutSegmentsReport(segments - MaxReportPages)));

  // Closing the file takes every tab away again.
  Source.SetMetaFileName("");
  EXPECT_EQ(Bar->Tabs().TabCount(), 0);
  EXPECT_EQ(Pages->PageCount(), 0);
}

TEST_F(HostileFiles, AGiantValueMakesABoundedPage) {
  // 24 MB in one value of an unknown tag: its hex dump was six times that.
  TiffBuilder tiff;
  tiff.Undefined(tiff.Ifd(), 0xABCD, RandomBytes(24 << 20, 1));
  Show("giant.tif", tiff.Build());
  ASSERT_EQ(Bar->Tabs().TabCount(), 1);
  const std::string& page = Browser(0).Html();
  EXPECT_NE(page.find(HexDumpLeftOutText((24 << 20) - kMaxHexDumpBytes)), std::string::npos);
  EXPECT_LT(page.size(), size_t{1} << 20);
  EXPECT_NE(page.find("<td>25165824 (25165824)</td>"), std::string::npos) << "its size as the file gives it";
  // Nor does the tree hold it: the value is read from the file for the page.
  const TzorExifEntry* giant = nullptr;
  auto find = [&](auto&& AFind, TzorMetaObject* ANode) -> void {
    if (auto* entry = MetaCast<TzorExifEntry>(ANode); entry && entry->Tag() == 0xABCD) giant = entry;
    for (int i = 0; i < ANode->ItemCount(); ++i) AFind(AFind, ANode->GetItem(i));
  };
  find(find, Source.MetaFile());
  ASSERT_NE(giant, nullptr);
  EXPECT_EQ(giant->Data().ByteLength(), 0);
  EXPECT_EQ(giant->Data().OriginalRawData().Size(), 0);
}

TEST_F(HostileFiles, ManyBlocksOfValuesShareOneBudget) {
  // 800 EXIF blocks of 60 KB values each: every block's dump stays under the bound per value, so
  // only the file's one budget keeps the pages from holding six times the file.
  JpegBuilder jpeg;
  for (unsigned k = 0; k < 800; ++k) {
    TiffBuilder tiff;
    tiff.Undefined(tiff.Ifd(), 0xABCD, RandomBytes(60000, k));
    jpeg.Segment(0xE1, ExifPayload(tiff.Build()));
  }
  Show("blocks.jpg", jpeg.Data());
  ASSERT_EQ(Bar->Tabs().TabCount(), 800);
  EXPECT_LT(PageBytes(), static_cast<size_t>(kMaxReportValueBytes) * 8 + 800 * (size_t{16} << 10));
  EXPECT_NE(Browser(799).Html().find(HexDumpLeftOutText(60000)), std::string::npos)
      << "the last blocks only say what they leave out";
}

TEST_F(HostileFiles, AMillionEmptyPngChunksMakeOnePageOfTheFirstOnes) {
  std::vector<uint8_t> png = test::PngJoin({test::PngSignature(), test::PngIHDR()});
  const std::vector<uint8_t> empty = test::PngChunk("tEXt", {});
  png.reserve(png.size() + empty.size() * 1000000);
  for (int i = 0; i < 1000000; ++i) png.insert(png.end(), empty.begin(), empty.end());
  Show("flood.png", png);
  ASSERT_EQ(Bar->Tabs().TabCount(), 1);
  const std::string& page = Browser(0).Html();
  EXPECT_NE(page.find("Only the first 8192 chunks are listed; the file goes on"), std::string::npos);
  EXPECT_LT(page.size(), size_t{16} << 20);
}

TEST_F(HostileFiles, ManyDeflateBombsInflateNoMoreThanTheFileMay) {
  // Two hundred chunks of 64 KB, each claiming 64 MiB of text: twelve gigabytes together.
  const std::vector<uint8_t> bomb = test::PngDeflateBomb(uint64_t{64} << 20);
  std::vector<uint8_t> png = test::PngJoin({test::PngSignature(), test::PngIHDR()});
  for (int i = 0; i < 200; ++i) {
    const std::vector<uint8_t> chunk = test::PngZTXtRaw("Comment", bomb);
    png.insert(png.end(), chunk.begin(), chunk.end());
  }
  Show("bombs.png", png);
  ASSERT_EQ(Bar->Tabs().TabCount(), 1);
  EXPECT_LT(PageBytes(), static_cast<size_t>(kMaxReportValueBytes) * 8);
}

}  // namespace
}  // namespace zor
