// Code tables: rows that give a number (a tag, a value code, a resource identifier, a box type) its
// name, and perhaps more (the table of the values a tag takes, a describer). Every table is sorted
// by code, which its definition checks at compile time with IsAscendingByCode, so one search by
// halves serves them all and no table keeps a count by hand.
//
//   constexpr TzorCodeName<uint16_t> kFlashNames[] = {{0x0000, "No flash"}, {0x0001, "Fired"}};
//   static_assert(IsAscendingByCode(kFlashNames));
//   std::string_view name = FindCodeName(kFlashNames, code);  // empty when the code has no row
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace zor {

// The row most tables need. A row type with more columns names its first two Code and Name, and
// every function below serves it as well.
template <class TCode>
struct TzorCodeName {
  TCode Code;
  const char* Name;
};

// Whether the codes of ARows strictly ascend: sorted, and each code once.
template <class TRow, size_t N>
constexpr bool IsAscendingByCode(const TRow (&ARows)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (!(ARows[i - 1].Code < ARows[i].Code)) return false;
  return true;
}

// The row of ACode in an ascending table (an array, std::array or span), or nullptr.
template <class TRows, class TCode>
constexpr auto FindCodeRow(const TRows& ARows, TCode ACode) -> decltype(&*std::begin(ARows)) {
  const auto end = std::end(ARows);
  const auto it = std::lower_bound(std::begin(ARows), end, ACode, [](const auto& ARow, TCode ACodeSought) {
    return ARow.Code < ACodeSought;
  });
  return it != end && it->Code == ACode ? &*it : nullptr;
}

// The name of ACode in an ascending table, or the empty text.
template <class TRows, class TCode>
constexpr std::string_view FindCodeName(const TRows& ARows, TCode ACode) {
  const auto* row = FindCodeRow(ARows, ACode);
  return row ? std::string_view(row->Name) : std::string_view();
}

}  // namespace zor
