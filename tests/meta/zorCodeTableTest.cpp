/*
 * Checks the code-to-name lookup helpers: compile-time tables are first proved ascending by code,
 * then every row's code must find its row and codes beside or between rows must find nothing. The
 * same search is run over wide rows, signed 64-bit codes, sub-spans, an empty span and a
 * std::array of char codes.
 */
#include "meta/zorCodeTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>

namespace zor {
namespace {

constexpr TzorCodeName<uint16_t> kNames[] = {{0x0001, "one"}, {0x0010, "sixteen"}, {0xFFFF, "last"}};
// The codes must strictly increase: a repeated code fails just as a descending pair does.
static_assert(IsAscendingByCode(kNames));

constexpr TzorCodeName<int> kTwice[] = {{1, "a"}, {1, "b"}};
constexpr TzorCodeName<int> kDescending[] = {{2, "a"}, {1, "b"}};
static_assert(!IsAscendingByCode(kTwice) && !IsAscendingByCode(kDescending));

// A row with more columns than a name.
struct WideRow {
  int64_t Code;
  const char* Name;
  int Extra;
};
// The codes run from negative, through zero, up to 2^40, so ordering is checked on signed values
// wider than 32 bits.
constexpr WideRow kWide[] = {{-5, "minus five", 7}, {0, "zero", 8}, {1LL << 40, "big", 9}};
static_assert(IsAscendingByCode(kWide));

TEST(CodeTable, EveryRowIsFoundAndEveryOtherCodeIsNot) {
  for (const auto& row : kNames) EXPECT_EQ(FindCodeName(kNames, row.Code), row.Name);
  // These are the codes just beside each row, including 0 and the one below the 0xFFFF row; each
  // must give an empty name.
  for (uint16_t code : {0x0000, 0x0002, 0x000F, 0x0011, 0xFFFE})
    EXPECT_EQ(FindCodeName(kNames, code), "") << code;
  // The lookup also works in a constant expression.
  static_assert(FindCodeName(kNames, uint16_t{0x0010}) == "sixteen");
}

TEST(CodeTable, WideRowsSpansAndEmptyTablesAreSearchedAlike) {
  ASSERT_NE(FindCodeRow(kWide, int64_t{1} << 40), nullptr);
  EXPECT_EQ(FindCodeRow(kWide, int64_t{1} << 40)->Extra, 9);
  EXPECT_EQ(FindCodeRow(kWide, int64_t{-5})->Extra, 7);
  EXPECT_EQ(FindCodeRow(kWide, int64_t{-4}), nullptr);
  // Without its first row the table is {0x0010, 0xFFFF}, so code 1 is no longer found.
  EXPECT_EQ(FindCodeName(std::span(kNames).subspan(1), uint16_t{1}), "");
  EXPECT_EQ(FindCodeName(std::span<const TzorCodeName<int>>(), 0), "");
  constexpr std::array<TzorCodeName<char>, 2> letters = {{{'a', "A"}, {'b', "B"}}};
  EXPECT_EQ(FindCodeName(letters, 'b'), "B");
}

}  // namespace
}  // namespace zor
