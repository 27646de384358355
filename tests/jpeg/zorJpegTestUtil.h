// Shared helpers of the JPEG tests: a fixture with the JPEG registries filled, loading from bytes,
// rendering pages (checked to be well-formed XML) and looking at the tree.
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "jpeg/zorJpegClasses.h"
#include "jpeg/zorJpegFile.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "zorJpegBuilder.h"
#include "zorTestFiles.h"

namespace zor::test {

class JpegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMetaFileClassRegistry();
    ClearJpegClasses();
    RegisterJpegClasses();
  }
  void TearDown() override {
    DeleteReportImages();
    ClearMetaFileClassRegistry();
    ClearJpegClasses();
  }

  TzorNodePtr<TzorJpegFile> Load(const std::vector<uint8_t>& ABytes) {
    TzorMemoryStream stream(ABytes);
    auto file = NewRoot<TzorJpegFile>();
    file->LoadFromStream(stream);
    return file;
  }
  TzorNodePtr<TzorJpegFile> Load(const JpegBuilder& ABuilder) { return Load(ABuilder.Data()); }
  // A file of class AClass read from a file, as the viewer and quillex read it: units the tree does
  // not hold stay there.
  TzorNodePtr<TzorMetaFile> LoadFile(const TzorMetaFileClass& AClass, const std::vector<uint8_t>& ABytes) {
    TzorFileStream stream(FFiles.Write("file.bin", ABytes));
    auto file = AClass.CreateFile();
    file->LoadFromStream(stream);
    return file;
  }

  // The class names of the file's segments, in order.
  static std::vector<std::string> ClassNames(TzorMetaFile& AFile) {
    std::vector<std::string> names;
    for (int i = 0; i < AFile.SegmentCount(); ++i) names.push_back(AFile.GetSegment(i)->ClassName());
    return names;
  }
  // The tab captions the viewer would show.
  static std::vector<std::string> Tabs(TzorMetaFile& AFile) {
    std::vector<std::string> names;
    for (int i = 0; i < AFile.SegmentCount(); ++i)
      if (AFile.GetSegment(i)->SegmentClass().IsInfoSegment())
        names.push_back(AFile.GetSegment(i)->GetName());
    return names;
  }
  // The first segment of class T.
  template <class T>
  static T* Find(TzorMetaFile& AFile, int ANth = 0) {
    for (int i = 0; i < AFile.SegmentCount(); ++i)
      if (auto* s = MetaCast<T>(AFile.GetSegment(i)); s && &s->ClassRef() == &T::StaticClass() && ANth-- == 0)
        return s;
    return nullptr;
  }

  // The segment's page; fails the test when it is not well-formed XML.
  std::string Page(TzorMetaFileSegment& ASegment) {
    TzorHTMLImgRec imgRec{FImages.Path(), "", false};
    std::string page = JoinReportLines(BuildSegmentReport(ASegment, imgRec));
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(page.data(), page.size());
    EXPECT_TRUE(parsed) << ASegment.GetName() << ": " << parsed.description() << " at " << parsed.offset;
    return page;
  }
  // The text cells of the page's entry table (not hex dumps, not picture tables), in order.
  std::vector<std::string> Cells(TzorMetaFileSegment& ASegment) {
    std::string page = Page(ASegment);
    pugi::xml_document doc;
    doc.load_buffer(page.data(), page.size());
    std::vector<std::string> cells;
    for (auto td : doc.select_nodes("//td[not(@class) and not(.//table) and not(ancestor::table[@class])]"))
      cells.push_back(td.node().child_value());
    return cells;
  }
  // How many pictures the page shows.
  int ImageCount(TzorMetaFileSegment& ASegment) {
    std::string page = Page(ASegment);
    pugi::xml_document doc;
    doc.load_buffer(page.data(), page.size());
    return static_cast<int>(doc.select_nodes("//img").size());
  }

  ScratchFolder FImages;
  ScratchFolder FFiles;
};

// Thumbnail bytes of a node (empty when it has none).
inline std::vector<uint8_t> ThumbBytes(TzorMetaObject& ANode) {
  if (!ANode.HasThumbnail()) return {};
  return ANode.ThumbnailStream()->Data();
}

}  // namespace zor::test
