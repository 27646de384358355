// Enumerations and records shared by the metadata tree, the report writer and every format.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

// The six report columns, in table order.
enum TzorHTMLColumn : uint8_t { colTag, colID, colType, colSize, colOffset, colValue };
inline constexpr int kHTMLColumnCount = 6;

// A set of report columns: bit n stands for column n.
class TzorHTMLColumns {
 public:
  constexpr TzorHTMLColumns() = default;
  constexpr TzorHTMLColumns(std::initializer_list<TzorHTMLColumn> AColumns) {
    for (auto c : AColumns) Include(c);
  }
  constexpr void Include(TzorHTMLColumn AColumn) { FBits = static_cast<uint8_t>(FBits | (1u << AColumn)); }
  constexpr void Exclude(TzorHTMLColumn AColumn) { FBits = static_cast<uint8_t>(FBits & ~(1u << AColumn)); }
  constexpr bool Contains(TzorHTMLColumn AColumn) const { return (FBits >> AColumn) & 1u; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint8_t Bits() const { return FBits; }
  constexpr bool operator==(const TzorHTMLColumns&) const = default;

 private:
  uint8_t FBits = 0;
};

enum TzorMetaObjectEvent { moeCreate, moeDestroy, moeMove };

// The type of a report cell; selects the cell's style class.
enum TzorErrorType { etNoError, etWarning, etError };

// A report picture or sound the system refused to write.
struct TzorReportFileFailure {
  std::string Name;    // below ImgFolder: RelatedImgFolder and the file name
  std::string Reason;  // the system's
};

// Where report pictures are written and how pages refer to them.
struct TzorHTMLImgRec {
  std::string ImgFolder;         // folder the files go to, with its trailing separator
  std::string RelatedImgFolder;  // when set, a sub-path below ImgFolder and URLs become relative
  bool DeleteImgOnAppClose = false;
  // When set, receives the first picture or sound that could not be written, for a caller that
  // must not pass the report off as complete. The page says so in the file's place either way.
  TzorReportFileFailure* Failure = nullptr;
  // Whose files these are, when they are registered: deleted together with DeleteReportImagesOf
  // (the viewer's pages of one segment), else when the last window closes.
  const void* Owner = nullptr;
};

}  // namespace zor
