/*
 * Builds the --tags and --json listings of a file's segments. WalkEntries feeds each entry into a
 * sink. TzorTagsSink writes one tab-separated line per kept entry. TzorJsonSink writes nested JSON
 * rows straight into the output and cuts out any row that neither matches nor holds a match.
 * Filtering goes through MatchPattern, a case-insensitive wildcard matcher that backtracks to the
 * last "*". Both sinks hold references to the output string and the filter, so these must outlive
 * the walk.
 */
#include "cli/zorQuillexListing.h"

#include "cli/zorQuillexCli.h"
#include "cli/zorQuillexEntries.h"

namespace zor {

namespace {

// Lowercase digits for the "\xHH" escapes and for "fileHex".
constexpr char kHexDigits[] = "0123456789abcdef";

char FoldAscii(char c) {
  // Only A-Z is folded; bytes of 0x80 and above stay as they are, so non-ASCII text must match
  // exactly.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the well-formed UTF-8 sequence at AAt, or 0.
size_t Utf8Length(std::string_view AText, size_t AAt) {
  // The caller must give AAt < AText.size(); bytes past the first are read only after the bounds
  // test below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(AText[AAt + k]); };
  const unsigned char c = byte(0);
  if (c < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;
  // Lead bytes 0x80-0xC1 and 0xF5-0xFF begin no well-formed sequence and fall to the final else.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    // After 0xE0 the second byte must be at least 0xA0 (no overlong forms); after 0xED it must be
    // at most 0x9F (no surrogates). For example, E2 82 AC keeps 80-BF and gives 3.
    low = c == 0xE0 ? 0xA0 : low;
    high = c == 0xED ? 0x9F : high;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    // 0xF0 requires at least 0x90 against overlong forms; 0xF4 caps at 0x8F to stay within
    // U+10FFFF.
    low = c == 0xF0 ? 0x90 : low;
    high = c == 0xF4 ? 0x8F : high;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text gives 0.
  if (AAt + length > AText.size() || byte(1) < low || byte(1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  return length;
}

// The bytes of one character of the text: a UTF-8 sequence, or one byte that begins none.
size_t CharLength(std::string_view AText, size_t AAt) {
  const size_t length = Utf8Length(AText, AAt);
  // A stray byte counts as one character, so "?" and "*" step over it alone.
  return length ? length : 1;
}

// Matches the set that opens at APattern[AAt] ("[") against the character at AText[AText]; gives
// the set's length in APatternLength, 0 when it has no closing "]" (then "[" is an ordinary
// character).
bool MatchSet(std::string_view APattern, size_t AAt, std::string_view AText, size_t ATextAt,
              size_t& APatternLength) {
  size_t p = AAt + 1;
  const bool negated = p < APattern.size() && (APattern[p] == '!' || APattern[p] == '^');
  if (negated) ++p;
  // A "]" directly after "[" or "[!" is a member, not the close.
  const size_t first = p;
  bool found = false;
  const unsigned char c = static_cast<unsigned char>(AText[ATextAt]);
  const char folded = FoldAscii(static_cast<char>(c));
  // One item of the set, "\\" taking the next character as it is.
  const auto take = [&] {
    if (APattern[p] == '\\' && p + 1 < APattern.size()) ++p;
    return APattern[p++];
  };
  while (p < APattern.size() && (APattern[p] != ']' || p == first)) {
    const char low = take();
    char high = low;
    // A "-" just before "]" is literal: "[a-]" holds 'a' and '-'.
    if (p + 1 < APattern.size() && APattern[p] == '-' && APattern[p + 1] != ']') {
      ++p;
      high = take();
    }
    // A text byte of 0x80 or above never joins the set, so "[!a]" matches any non-ASCII character.
    if (c < 0x80 && ((folded >= FoldAscii(low) && folded <= FoldAscii(high)) ||
                     (static_cast<char>(c) >= low && static_cast<char>(c) <= high)))
      found = true;
  }
  if (p >= APattern.size()) {
    APatternLength = 0;
    return false;
  }
  // For "[a-c]x" at 0, p stops on the "]" at 4, giving length 5.
  APatternLength = p + 1 - AAt;
  return found != negated;
}

// Writes only entries that IsEntry accepts and the filter keeps, one line each: the optional file
// column, then group, id, name and the value capped at kMaxTagsValue.
class TzorTagsSink : public TzorQuillexEntrySink {
 public:
  TzorTagsSink(std::string& AOut, const std::string* AFileColumn, const TzorQuillexFilter& AFilter)
      : FOut(AOut), FFileColumn(AFileColumn), FFilter(AFilter) {}

  void Enter(const TzorQuillexEntry& AEntry) override {
    if (!AEntry.IsEntry() || !FFilter.Keeps(AEntry.Group, AEntry.Name)) return;
    if (FFileColumn) {
      AppendTagsField(FOut, *FFileColumn);
      FOut += '\t';
    }
    AppendTagsField(FOut, AEntry.Group);
    FOut += '\t';
    AppendTagsField(FOut, AEntry.Id);
    FOut += '\t';
    AppendTagsField(FOut, AEntry.Name);
    FOut += '\t';
    AppendTagsField(FOut, AEntry.Value, kMaxTagsValue);
    FOut += '\n';
  }

 private:
  std::string& FOut;
  const std::string* FFileColumn;
  const TzorQuillexFilter& FFilter;
};

// Rows as JSON, written where they belong at once; a row that neither matches nor holds a row
// that does is taken back out (with its comma) when it ends, so nothing is copied.
class TzorJsonSink : public TzorQuillexEntrySink {
 public:
  TzorJsonSink(std::string& AOut, const TzorQuillexFilter& AFilter) : FOut(AOut), FFilter(AFilter) {}

  void Enter(const TzorQuillexEntry& AEntry) override {
    TzorLevel level;
    // Start is taken before the comma, so cutting the row out also removes its separator.
    level.Start = FOut.size();
    level.Keep = FFilter.Keeps(AEntry.Group, AEntry.Name);
    // A comma is needed only after an earlier sibling that was kept, counted by the parent's Kept
    // or by FRows at the top.
    if (!FLevels.empty() ? FLevels.back().Kept > 0 : FRows > 0) FOut += ',';
    FOut += "{\"group\":";
    AppendJsonString(FOut, AEntry.Group);
    Member("name", AEntry.Name);
    Member("id", AEntry.Id);
    Member("type", AEntry.Type);
    Member("size", AEntry.Size);
    Member("offset", AEntry.Offset);
    Member("value", AEntry.Value);
    FOut += ",\"raw\":";
    const int64_t length = AppendRawJson(FOut, AEntry);
    if (length >= 0) FOut += ",\"rawLength\":" + std::to_string(length);
    FOut += ",\"children\":[";
    // The row stays open inside "children":[ until its matching Leave closes it.
    FLevels.push_back(level);
  }

  void Leave() override {
    const TzorLevel level = FLevels.back();
    FLevels.pop_back();
    // An unmatched parent whose child was kept has Kept 1, so it stays.
    if (!level.Keep && level.Kept == 0) {
      FOut.resize(level.Start);
      return;
    }
    FOut += "]}";
    // A closed row counts toward its parent or, at the top, toward FRows.
    ++(FLevels.empty() ? FRows : FLevels.back().Kept);
  }

  size_t Rows() const { return FRows; }

 private:
  struct TzorLevel {
    size_t Start = 0;
    bool Keep = false;
    size_t Kept = 0;  // children kept so far
  };

  void Member(const char* AKey, std::string_view AText) {
    FOut += ",\"";
    FOut += AKey;
    FOut += "\":";
    AppendJsonString(FOut, AText);
  }

  std::string& FOut;
  const TzorQuillexFilter& FFilter;
  std::vector<TzorLevel> FLevels;
  size_t FRows = 0;  // top-level rows kept
};

}  // namespace

bool MatchPattern(std::string_view APattern, std::string_view AText) {
  size_t p = 0, t = 0;
  size_t starPattern = std::string_view::npos, starText = 0;
  while (t < AText.size()) {
    if (p < APattern.size() && APattern[p] == '*') {
      // "*" first matches nothing; starText records where the text stood, for backtracking.
      starPattern = ++p;
      starText = t;
      continue;
    }
    if (p < APattern.size()) {
      const char c = APattern[p];
      if (c == '?') {
        ++p;
        t += CharLength(AText, t);
        continue;
      }
      if (c == '[') {
        size_t length = 0;
        const bool matched = MatchSet(APattern, p, AText, t, length);
        if (length > 0 && matched) {
          p += length;
          t += CharLength(AText, t);
          continue;
        }
        // A "[" without a closing "]" matches a literal "[".
        if (length == 0 && AText[t] == '[') {
          ++p, ++t;
          continue;
        }
      } else {
        // A trailing "\" matches itself.
        const size_t at = c == '\\' && p + 1 < APattern.size() ? p + 1 : p;
        if (FoldAscii(APattern[at]) == FoldAscii(AText[t])) {
          p = at + 1;
          ++t;
          continue;
        }
      }
    }
    // A mismatch: the last "*" takes one character more, or the match fails.
    if (starPattern == std::string_view::npos) return false;
    // For "a*c" against "abbc", a mismatch at 'b' makes the "*" take one more character, until 'c'
    // lines up at 3.
    starText += CharLength(AText, starText);
    p = starPattern;
    t = starText;
  }
  while (p < APattern.size() && APattern[p] == '*') ++p;
  return p == APattern.size();
}

bool TzorQuillexFilter::Keeps(std::string_view AGroup, std::string_view AName) const {
  if (FPatterns.empty()) return true;
  std::string qualified;
  qualified.reserve(AGroup.size() + 1 + AName.size());
  qualified.append(AGroup).append(1, ':').append(AName);
  for (const auto& pattern : FPatterns)
    if (MatchPattern(pattern, qualified) || MatchPattern(pattern, AName)) return true;
  return false;
}

void AppendTagsField(std::string& AOut, std::string_view AText, size_t ALimit) {
  // ALimit counts source bytes; escapes can make the written field longer.
  const size_t end = std::min(AText.size(), ALimit);
  size_t i = 0;
  while (i < end) {
    const auto c = static_cast<unsigned char>(AText[i]);
    const size_t length = c >= 0x80 ? Utf8Length(AText, i) : 1;
    if (c >= 0x80 && length > 0) {
      // Stopping here leaves i < size, so the length note below is written.
      if (i + length > end) break;  // a character the limit would split
      AOut.append(AText.substr(i, length));
      i += length;
      continue;
    }
    switch (c) {
      case '\\':
        AOut += "\\\\";
        break;
      case '\t':
        AOut += "\\t";
        break;
      case '\n':
        AOut += "\\n";
        break;
      case '\r':
        AOut += "\\r";
        break;
      default:
        // DEL and bytes that begin no valid sequence become hex: 0xFF gives "\xff".
        if (c < 0x20 || c >= 0x7F) {
          AOut += "\\x";
          AOut += kHexDigits[c >> 4];
          AOut += kHexDigits[c & 15];
        } else {
          AOut += static_cast<char>(c);
        }
    }
    ++i;
  }
  // A 5000-byte value cut at 4096 ends with " ... (5000 bytes)".
  if (i < AText.size()) AOut += " ... (" + std::to_string(AText.size()) + " bytes)";
}

void AppendTags(std::string& AOut, const std::vector<TzorMetaFileSegment*>& ASegments,
                const std::string* AFileColumn, const TzorQuillexFilter& AFilter) {
  TzorTagsSink sink(AOut, AFileColumn, AFilter);
  for (TzorMetaFileSegment* segment : ASegments) WalkEntries(*segment, segment->GetName(), sink);
}

void AppendJsonFile(std::string& AOut, const std::string& AFile,
                    const std::vector<TzorMetaFileSegment*>& ASegments, size_t ACut,
                    const std::string& AError, const TzorQuillexFilter& AFilter) {
  AOut += "{\"file\":";
  AppendJsonString(AOut, AFile);
  // When the name is not UTF-8, every byte of it is also given as two hex digits.
  if (ValidUtf8(AFile) != AFile) {
    AOut += ",\"fileHex\":\"";
    for (unsigned char c : AFile) {
      AOut += kHexDigits[c >> 4];
      AOut += kHexDigits[c & 15];
    }
    AOut += '"';
  }
  AOut += ",\"tabs\":[";
  size_t tabs = 0;
  for (TzorMetaFileSegment* segment : ASegments) {
    // Taken before the separator, so a dropped tab takes its comma and newline with it.
    const size_t start = AOut.size();
    const std::string caption = segment->GetName();
    // tabs counts only kept tabs, so the comma stays right after a dropped one.
    AOut += tabs ? ",\n" : "\n";
    AOut += "{\"caption\":";
    AppendJsonString(AOut, caption);
    AOut += ",\"rows\":[";
    // One sink per tab, so Rows counts only this tab's top-level rows.
    TzorJsonSink sink(AOut, AFilter);
    WalkEntries(*segment, caption, sink);
    // Without patterns, an empty tab is kept.
    if (AFilter.Active() && sink.Rows() == 0) {
      AOut.resize(start);
      continue;
    }
    AOut += "]}";
    ++tabs;
  }
  AOut += "]";
  if (ACut > 0) AOut += ",\"cut\":" + std::to_string(ACut);
  if (!AError.empty()) {
    AOut += ",\"error\":";
    AppendJsonString(AOut, AError);
  }
  AOut += "}";
}

}  // namespace zor
