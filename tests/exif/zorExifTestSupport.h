// Helpers of the EXIF tests: loading built TIFF bytes through a reader, and reading report rows
// back as cell texts.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "exif/zorExifEx.h"
#include "exif/zorExifExExifEntries.h"
#include "exif/zorExifExTiffEntries.h"
#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"
#include "zorTestFiles.h"

namespace zor::test {

// The entry-class registries are process-wide; the tests fill them as start-up does, once (again
// after a test emptied them).
inline void RegisterExifEntryClassesOnce() {
  if (!GetExifEntryClassList()) RegisterExifEntryClasses();
}

template <class TReader = TzorExifEx>
TzorNodePtr<TReader> LoadReader(const std::vector<uint8_t>& ABytes, bool AOnlyIFD0 = false) {
  RegisterExifEntryClassesOnce();
  auto reader = NewRoot<TReader>();
  reader->SetOnlyIFD0(AOnlyIFD0);
  TzorMemoryStream stream(ABytes);
  try {
    reader->LoadFromStream(stream, 0);
  } catch (const std::exception&) {
    // The directories read before the failure stay; tests look at them.
  }
  return reader;
}

// The report table of a node, as FillHTML writes it. Pictures go to AFolder when given.
inline TzorStrings ReportLines(TzorMetaObject& ANode, const std::string& AFolder = {}) {
  TzorStrings lines;
  TzorHTMLColumns columns;
  ANode.GetHTMLColumns(columns);
  TzorHTMLImgRec imgRec{AFolder.empty() ? platform::TempFolder() : AFolder, "", false};
  ANode.FillHTML("", lines, imgRec, columns);
  return lines;
}

// One table row: its cells' inner markup, the indentation of the first cell removed.
struct ReportRow {
  std::vector<std::string> Cells;
  std::vector<std::string> Classes;  // the cells' class attributes ("" for none)
  int Level = 0;
  const std::string& operator[](size_t AIndex) const { return Cells.at(AIndex); }
};

// The rows written on one line each (value cells written over several lines are left empty).
inline std::vector<ReportRow> ReportRows(const TzorStrings& ALines) {
  static const std::regex kCell(R"re(<td( class="([^"]*)")?>(.*?)</td>)re");
  std::vector<ReportRow> rows;
  for (const std::string& line : ALines) {
    size_t tr = line.find("<tr>");
    if (tr == std::string::npos || line.find("<th>") != std::string::npos) continue;
    ReportRow row;
    for (std::sregex_iterator it(line.begin() + tr, line.end(), kCell), end; it != end; ++it) {
      row.Classes.push_back((*it)[2]);
      row.Cells.push_back((*it)[3]);
    }
    if (row.Cells.empty()) continue;
    std::string& first = row.Cells.front();
    while (first.rfind("&nbsp;", 0) == 0) {
      first.erase(0, 6);
      ++row.Level;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The first row whose Tag cell is AName (nullptr when none).
inline const ReportRow* FindRow(const std::vector<ReportRow>& ARows, const std::string& AName) {
  for (const ReportRow& row : ARows)
    if (!row.Cells.empty() && row.Cells[0] == AName) return &row;
  return nullptr;
}

inline std::string JoinLines(const TzorStrings& ALines) {
  std::string all;
  for (const auto& line : ALines) all += line + "\n";
  return all;
}

}  // namespace zor::test
