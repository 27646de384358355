// Shared helpers of the RIFF tests: a fixture with the RIFF registries filled, loading from bytes
// through the file-class registry, and the rows of a page (checked to be well-formed XML).
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "riff/zorRIFFClasses.h"
#include "riff/zorRIFFFile.h"
#include "zorRiffBuilder.h"
#include "zorTestFiles.h"

namespace zor::test {

// One row of the chunk table: the tag cell (indent included, each "&nbsp;" as written), ID, size
// and the value cell's own text.
struct ChunkRow {
  std::string Tag, ID, Size, Value;
};

class RiffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMetaFileClassRegistry();
    UnregisterRIFFClasses();
    RegisterRIFFClasses();
  }
  void TearDown() override {
    DeleteReportImages();
    ClearMetaFileClassRegistry();
    UnregisterRIFFClasses();
  }

  // Found through the registry, as the viewer finds it; nullptr when no class takes the bytes.
  TzorNodePtr<TzorMetaFile> Load(const Bytes& ABytes) {
    TzorMemoryStream stream(ABytes);
    return LoadFrom(stream);
  }
  // The same from a file, as the viewer and quillex read: units it does not hold stay there.
  TzorNodePtr<TzorMetaFile> LoadFile(const Bytes& ABytes) {
    TzorFileStream stream(FFiles.Write("file.bin", ABytes));
    return LoadFrom(stream);
  }
  static TzorNodePtr<TzorMetaFile> LoadFrom(TzorStream& AStream) {
    const TzorMetaFileClass* fileClass = FindMetaFileClass(AStream);
    if (!fileClass) return nullptr;
    auto file = fileClass->CreateFile();
    AStream.SetPosition(0);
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

  std::vector<ChunkRow> Rows(TzorMetaFileSegment& ASegment) {
    std::string page = Page(ASegment);
    pugi::xml_document doc;
    doc.load_buffer(page.data(), page.size());
    std::vector<ChunkRow> rows;
    for (auto tr : doc.select_nodes("/html/body/table/tbody/tr[td]")) {
      std::vector<std::string> cells;
      for (auto td : tr.node().children("td")) {
        std::string text = td.text().get();
        // A rich value cell holds its content on lines of its own; a plain cell is taken as is.
        if (text.find('\n') == std::string::npos) {
          cells.push_back(text);
          continue;
        }
        const size_t first = text.find_first_not_of(" \r\n");
        text = first == std::string::npos ? std::string()
                                          : text.substr(first, text.find_last_not_of(" \r\n") - first + 1);
        cells.push_back(text);
      }
      cells.resize(4);
      rows.push_back({cells[0], cells[1], cells[2], cells[3]});
    }
    return rows;
  }

  // The tag cells without their indent.
  std::vector<std::string> Tags(TzorMetaFileSegment& ASegment) {
    std::vector<std::string> tags;
    for (const ChunkRow& row : Rows(ASegment)) tags.push_back(Unindented(row.Tag));
    return tags;
  }
  static std::string Unindented(const std::string& AText) {
    std::string text = AText;
    while (text.rfind("&nbsp;", 0) == 0) text.erase(0, 6);
    return text;
  }

  ScratchFolder FImages;
  ScratchFolder FFiles;
};

}  // namespace zor::test
