// What quillex prints for scripts: --tags (one line per entry, tab-separated) and --json (every
// tab's rows with their groups and values as data), both narrowed by --only patterns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "meta/zorMeta.h"

namespace zor {

// A shell-style wildcard pattern matched without regard to ASCII case: "*" any run of characters,
// "?" one character, "[a-z]" one of a set ("[!...]" or "[^...]" none of it; sets hold ASCII),
// "\" takes the next character as it is.
bool MatchPattern(std::string_view APattern, std::string_view AText);

// The --only patterns of a run. A row is kept when there are none, or when one matches
// "group:name" or the name alone.
class TzorQuillexFilter {
 public:
  TzorQuillexFilter() = default;
  explicit TzorQuillexFilter(std::vector<std::string> APatterns) : FPatterns(std::move(APatterns)) {}
  bool Active() const { return !FPatterns.empty(); }
  bool Keeps(std::string_view AGroup, std::string_view AName) const;

 private:
  std::vector<std::string> FPatterns;
};

// A value longer than this (in bytes) is cut in a --tags line, which then says how long it was.
inline constexpr size_t kMaxTagsValue = 4096;

// A field of a --tags line: "\" "\t" "\n" "\r" escaped as written here, other control characters
// and bytes that are not UTF-8 as "\xHH", so the line keeps its columns and every byte can be read
// back. Beyond ALimit bytes of the field, the rest is left out and " ... (N bytes)" says how long it
// was.
void AppendTagsField(std::string& AOut, std::string_view AText, size_t ALimit = std::string_view::npos);

// One file's segments as --tags lines (each starting with AFileColumn and a tab when it is not
// null), appended to AOut.
void AppendTags(std::string& AOut, const std::vector<TzorMetaFileSegment*>& ASegments,
                const std::string* AFileColumn, const TzorQuillexFilter& AFilter);

// One file's object of --json appended to AOut: "file" (and "fileHex", the name's bytes, when they
// are not UTF-8), "tabs" with each tab's caption and rows, "cut" (segments beyond the page limit)
// and "error" when given. With patterns, only the rows that match and the rows above them stay,
// and tabs left without rows go.
void AppendJsonFile(std::string& AOut, const std::string& AFile,
                    const std::vector<TzorMetaFileSegment*>& ASegments, size_t ACut,
                    const std::string& AError, const TzorQuillexFilter& AFilter);

}  // namespace zor
