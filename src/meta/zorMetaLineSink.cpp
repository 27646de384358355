#include "meta/zorMetaLineSink.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace zor {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes the escape has to look at; every other byte is copied as it is, in runs.
constexpr std::array<bool, 256> kEscapeAttention = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = c != '\t' && c != '\n' && c != '\r';
  table['"'] = table['&'] = table['<'] = table['>'] = true;
  table[0xEF] = true;  // may start U+FFFE or U+FFFF
  return table;
}();

}  // namespace

void AppendHtmlEscaped(std::string& AOut, std::string_view AText) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  const char* const data = AText.data();
  const size_t size = AText.size();
  size_t run = 0;
  for (size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (!kEscapeAttention[c]) continue;
    std::string_view piece;
    size_t skip = 1;
    switch (c) {
      case '"':
        piece = "&quot;";
        break;
      case '&':
        piece = "&amp;";
        break;
      case '<':
        piece = "&lt;";
        break;
      case '>':
        piece = "&gt;";
        break;
      case 0xEF:
        // Pages are XHTML: the non-characters U+FFFE and U+FFFF may not stand in them.
        if (i + 2 < size && static_cast<unsigned char>(data[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(data[i + 2]) & 0xFE) == 0xBE) {
          piece = kReplacement;
          skip = 3;
          break;
        }
        continue;
      default:
        // Neither may control characters. A zero character (padding of fixed-length texts)
        // shows as nothing, as a browser shows it; the others as U+FFFD.
        if (c != 0) piece = kReplacement;
    }
    AOut.append(data + run, i - run).append(piece);
    i += skip - 1;
    run = i + 1;
  }
  AOut.append(data + run, size - run);
}

void AppendInt(std::string& AOut, int64_t AValue, int AMinWidth) {
  uint64_t magnitude = AValue < 0 ? 0 - static_cast<uint64_t>(AValue) : static_cast<uint64_t>(AValue);
  char buffer[24];
  char* start = buffer + sizeof(buffer);
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const int digits = static_cast<int>(buffer + sizeof(buffer) - start);
  if (AValue < 0) AOut.push_back('-');
  if (digits < AMinWidth) AOut.append(static_cast<size_t>(AMinWidth - digits), '0');
  AOut.append(start, static_cast<size_t>(digits));
}

size_t FormatHex(char* AOut, uint64_t AValue, int AMinDigits) {
  // Digits written from the last one back, so no copy is needed; the leading zeros come from the
  // value running out.
  size_t digits = 1;
  for (uint64_t rest = AValue >> 4; rest != 0; rest >>= 4) ++digits;
  if (AMinDigits > 0 && digits < static_cast<size_t>(AMinDigits)) digits = static_cast<size_t>(AMinDigits);
  for (size_t i = digits; i-- > 0; AValue >>= 4) AOut[i] = kHexDigits[AValue & 0xF];
  return digits;
}

void AppendHex(std::string& AOut, uint64_t AValue, int AMinDigits) {
  char text[16];
  const size_t digits = FormatHex(text, AValue, 0);
  if (AMinDigits > 0 && digits < static_cast<size_t>(AMinDigits))
    AOut.append(static_cast<size_t>(AMinDigits) - digits, '0');
  AOut.append(text, digits);
}

void AppendNbsp(std::string& AOut, int ACount) {
  // Indents are a few dozen spaces at most: one append from a ready run instead of one per space.
  static constexpr int kRun = 32;
  static const std::string kSpaces = [] {
    std::string run;
    for (int i = 0; i < kRun; ++i) run += "&nbsp;";
    return run;
  }();
  for (; ACount > 0; ACount -= kRun)
    AOut.append(kSpaces.data(), 6 * static_cast<size_t>(std::min(ACount, kRun)));
}

TzorLineSink& TzorLineSink::AddIndent(int ACount) {
  AppendNbsp(FText, ACount);
  return *this;
}

void TzorLineSink::AddLines(const TzorLineSink& AOther) {
  const size_t base = FText.size();
  FText.append(AOther.FText);
  FEnds.reserve(FEnds.size() + AOther.FEnds.size());
  for (size_t end : AOther.FEnds) FEnds.push_back(base + end);
}

TzorLineSink::const_iterator TzorLineSink::InsertLines(size_t AIndex, const TzorLineSink& ALines) {
  if (AIndex > size()) throw std::out_of_range("line index");
  const size_t at = AIndex == 0 ? 0 : FEnds[AIndex - 1];
  const size_t added = ALines.FEnds.empty() ? 0 : ALines.FEnds.back();
  FText.insert(at, ALines.FText, 0, added);
  for (size_t i = AIndex; i < FEnds.size(); ++i) FEnds[i] += added;
  std::vector<size_t> ends;
  ends.reserve(ALines.FEnds.size());
  for (size_t end : ALines.FEnds) ends.push_back(at + end);
  FEnds.insert(FEnds.begin() + static_cast<std::ptrdiff_t>(AIndex), ends.begin(), ends.end());
  return {this, AIndex};
}

const std::string TzorLineSink::at(size_t AIndex) const {
  if (AIndex >= size()) throw std::out_of_range("line index");
  return (*this)[AIndex];
}

}  // namespace zor
