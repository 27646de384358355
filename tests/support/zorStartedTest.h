// Tests over every registered format, as the viewer starts them: loading bytes through the
// registry, the rows of name and value a node holds, and a segment's page checked to be
// well-formed.
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaItem.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"
#include "startup/zorStartup.h"
#include "zorTestFiles.h"

namespace zor::test {

class StartedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FinalizeQuillex();
    InitializeQuillex();
  }
  void TearDown() override {
    FinalizeQuillex();
    DeleteReportImages();
  }

  static TzorNodePtr<TzorMetaFile> Load(const std::vector<uint8_t>& ABytes) {
    TzorMemoryStream stream(ABytes);
    return Load(stream);
  }
  static TzorNodePtr<TzorMetaFile> Load(TzorStream& AStream) {
    const TzorMetaFileClass* fileClass = FindMetaFileClass(AStream);
    if (!fileClass) return nullptr;
    auto file = fileClass->CreateFile();
    file->LoadFromStream(AStream);
    return file;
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

  ScratchFolder FImages;
};

// A row of a name and a value, with the style of its Tag cell.
struct ItemRow {
  std::string Name, Value;
  TzorErrorType Kind = etNoError;
  bool operator==(const ItemRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& AOut, const ItemRow& ARow) {
  return AOut << "{" << ARow.Name << ", " << ARow.Value << ", " << ARow.Kind << "}";
}

// The name-and-value rows directly below ANode.
inline std::vector<ItemRow> Items(TzorMetaObject& ANode) {
  std::vector<ItemRow> rows;
  for (int i = 0; i < ANode.ItemCount(); ++i)
    if (auto* item = MetaCast<TzorMetaItem>(ANode.GetItem(i)))
      rows.push_back({item->GetName(), item->GetValue(), item->Kind()});
  return rows;
}

// The first child of ANode of class T (after ASkip others of it), or nullptr.
template <class T>
T* ChildOf(TzorMetaObject& ANode, int ASkip = 0) {
  for (int i = 0; i < ANode.ItemCount(); ++i)
    if (auto* child = MetaCast<T>(ANode.GetItem(i)); child && ASkip-- == 0) return child;
  return nullptr;
}

}  // namespace zor::test
