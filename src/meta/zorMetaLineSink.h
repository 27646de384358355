// The line sink report pages are written into: one growing buffer per page, each line ended by
// CR LF as the browser receives it. Writers append cells, escaped text and numbers to the open line
// in place and end it; nothing is joined afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zor {

// Appends AText to AOut with the four characters markup reserves replaced; zero characters are
// dropped and the other control characters XHTML forbids, and U+FFFE/U+FFFF, show as U+FFFD.
void AppendHtmlEscaped(std::string& AOut, std::string_view AText);
// Decimal digits of AValue, at least AMinWidth of them, a minus sign before them when negative.
void AppendInt(std::string& AOut, int64_t AValue, int AMinWidth = 0);
// ACount non-breaking spaces ("&nbsp;"); none for a count below one.
void AppendNbsp(std::string& AOut, int ACount);
// Upper-case hexadecimal digits, at least AMinDigits of them.
void AppendHex(std::string& AOut, uint64_t AValue, int AMinDigits);
// The same digits written to AOut, which has room for max(16, AMinDigits); gives their count.
size_t FormatHex(char* AOut, uint64_t AValue, int AMinDigits);

class TzorLineSink {
 public:
  // Reading gives each line without its CR LF. Lines are handed out as strings so that code
  // written against a list of strings (range loops binding const std::string&, find, substr,
  // regular expressions) keeps working; Line() gives a view without copying. They are const
  // copies: "lines.back() += ..." would change nothing, so it must not compile.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = const std::string;

    const_iterator() = default;
    const_iterator(const TzorLineSink* ASink, size_t AIndex) : FSink(ASink), FIndex(AIndex) {}
    const std::string operator*() const { return std::string(FSink->Line(FIndex)); }
    std::string_view View() const { return FSink->Line(FIndex); }
    size_t Index() const { return FIndex; }
    const_iterator& operator++() {
      ++FIndex;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++FIndex;
      return old;
    }
    const_iterator& operator--() {
      --FIndex;
      return *this;
    }
    const_iterator operator+(difference_type AOffset) const {
      return {FSink, static_cast<size_t>(static_cast<difference_type>(FIndex) + AOffset)};
    }
    const_iterator operator-(difference_type AOffset) const { return *this + -AOffset; }
    difference_type operator-(const_iterator AOther) const {
      return static_cast<difference_type>(FIndex) - static_cast<difference_type>(AOther.FIndex);
    }
    bool operator==(const const_iterator& AOther) const { return FIndex == AOther.FIndex; }
    bool operator!=(const const_iterator& AOther) const { return FIndex != AOther.FIndex; }

   private:
    const TzorLineSink* FSink = nullptr;
    size_t FIndex = 0;
  };
  using iterator = const_iterator;
  using value_type = std::string;
  using size_type = size_t;

  TzorLineSink() = default;
  TzorLineSink(std::initializer_list<std::string_view> ALines) { insert(end(), ALines); }

  // ---- the open line, piece by piece ----
  TzorLineSink& Add(std::string_view AText) {
    FText.append(AText);
    return *this;
  }
  TzorLineSink& Add(char AChar) {
    FText.push_back(AChar);
    return *this;
  }
  TzorLineSink& AddEscaped(std::string_view AText) {
    AppendHtmlEscaped(FText, AText);
    return *this;
  }
  TzorLineSink& AddInt(int64_t AValue, int AMinWidth = 0) {
    AppendInt(FText, AValue, AMinWidth);
    return *this;
  }
  TzorLineSink& AddHex(uint64_t AValue, int AMinDigits) {
    AppendHex(FText, AValue, AMinDigits);
    return *this;
  }
  // ACount non-breaking spaces.
  TzorLineSink& AddIndent(int ACount);
  // Ends the open line (which may be empty).
  void EndLine() {
    FText.append("\r\n", 2);
    FEnds.push_back(FText.size());
  }
  // A whole line whose text already ends with CR LF, for formatters that build lines elsewhere.
  void AddEndedLine(std::string_view ALine) {
    FText.append(ALine);
    FEnds.push_back(FText.size());
  }
  // The buffer itself, for formatters that append in place; anything but appending breaks the
  // line index.
  std::string& Buffer() { return FText; }

  // ---- whole lines, as onto a list of strings ----
  void push_back(std::string_view ALine) {
    Add(ALine);
    EndLine();
  }
  template <class... TArgs>
  void emplace_back(TArgs&&... AArgs) {
    push_back(std::string(std::forward<TArgs>(AArgs)...));
  }
  // Every line of AOther after the open line's text: AOther's first line continues the open line
  // and AOther's open line stays open here.
  void AddLines(const TzorLineSink& AOther);
  // Lines from any range whose elements give text; at the end they are simply appended.
  template <class TIterator>
  const_iterator insert(const_iterator APos, TIterator AFirst, TIterator ALast) {
    if (APos.Index() == size()) {
      const size_t at = size();
      if constexpr (std::is_same_v<TIterator, const_iterator>) {
        for (; AFirst != ALast; ++AFirst) push_back(AFirst.View());
      } else {
        for (; AFirst != ALast; ++AFirst) push_back(std::string_view(*AFirst));
      }
      return {this, at};
    }
    TzorLineSink lines;
    lines.insert(lines.end(), AFirst, ALast);
    return InsertLines(APos.Index(), lines);
  }
  const_iterator insert(const_iterator APos, std::initializer_list<std::string_view> ALines) {
    return insert(APos, ALines.begin(), ALines.end());
  }
  const_iterator insert(const_iterator APos, std::string_view ALine) {
    std::string_view one[] = {ALine};
    return insert(APos, std::begin(one), std::end(one));
  }
  void clear() {
    FText.clear();
    FEnds.clear();
  }
  void reserve(size_t ABytes) { FText.reserve(ABytes); }

  // ---- reading ----
  size_t size() const { return FEnds.size(); }
  bool empty() const { return FEnds.empty(); }
  std::string_view Line(size_t AIndex) const {
    const size_t start = AIndex == 0 ? 0 : FEnds[AIndex - 1];
    return std::string_view(FText).substr(start, FEnds[AIndex] - 2 - start);
  }
  const std::string operator[](size_t AIndex) const { return std::string(Line(AIndex)); }
  const std::string at(size_t AIndex) const;
  const std::string front() const { return (*this)[0]; }
  const std::string back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  // Every line with its CR LF, and the open line's text after them.
  const std::string& Text() const { return FText; }
  std::string TakeText() && {
    FEnds.clear();
    return std::move(FText);
  }

  bool operator==(const TzorLineSink& AOther) const { return FText == AOther.FText && FEnds == AOther.FEnds; }

 private:
  const_iterator InsertLines(size_t AIndex, const TzorLineSink& ALines);

  std::string FText;
  std::vector<size_t> FEnds;  // where each line ends, after its CR LF
};

// What report writers fill (FillHTML and its kin take one).
using TzorStrings = TzorLineSink;

}  // namespace zor
