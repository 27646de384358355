// The index of a run over several files: one page in the output folder that leads to every report
// written, with each file's thumbnail (the picture its report already holds), format and a few
// facts, in a table that sorts by any column where scripts run and reads in input order where they
// do not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "meta/zorMeta.h"

namespace zor {

// One report of the run. Report is the report folder's name inside the output folder, Thumbnail
// the picture's URL relative to the report (empty without one).
struct TzorRunIndexRow {
  std::string File, Report, Thumbnail, Format, Camera, Taken, Dimensions;
  size_t Tabs = 0;
  bool operator==(const TzorRunIndexRow&) const = default;
};

// A row as text for a worker's record, and back; false when the text is no row.
std::string EncodeRunIndexRow(const TzorRunIndexRow& ARow);
bool DecodeRunIndexRow(std::string_view AText, TzorRunIndexRow& ARow);

// The format, camera (make and model), time taken and pixel dimensions of a loaded file, as far
// as its shown segments tell them.
void FillRunIndexFacts(TzorMetaFile& AFile, const std::vector<TzorMetaFileSegment*>& ASegments,
                       TzorRunIndexRow& ARow);

// The relative URL of the first thumbnail a report page shows ("img/zorMetaTempFile0000.jpg"), as
// the page itself gives it; empty when it shows none.
std::string PageThumbnail(std::string_view APage);

// The words every run index carries: an index.html without them is not quillex's, and a run
// never replaces it.
inline constexpr std::string_view kRunIndexMark = "<!-- quillex run index:";

// The page: the rows in input order, and how many files got no report.
std::string BuildRunIndexPage(const std::vector<TzorRunIndexRow>& ARows, size_t AWithoutReport);

// A name inside a URL path: every byte but letters, digits and "-._~" percent-encoded.
std::string UrlPathStep(std::string_view AName);

}  // namespace zor
