/*
 * Tests TzorLineSink, which keeps its lines as one text buffer with CRLF after each line plus an
 * index of where the lines end, and reads like a vector of strings. Lines are added whole with
 * push_back, emplace_back or insert, or built piece by piece with Add, AddEscaped, AddInt, AddHex
 * and AddIndent until EndLine closes them. AddLines carries another sink into the open line. The
 * tests check that text and index stay in step after inserts anywhere, and they cover the free
 * helpers AppendHtmlEscaped and AppendInt.
 */
#include "meta/zorMetaLineSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <regex>

#include "meta/zorMetaHtml.h"

namespace zor {
namespace {

using ::testing::ElementsAre;

// The lines as a list, read through the iterator the way list-of-strings code reads them.
std::vector<std::string> LinesOf(const TzorLineSink& ASink) {
  std::vector<std::string> lines;
  // Reads through begin and end, so the iterator is tested as well as the indexing.
  for (const std::string& line : ASink) lines.push_back(line);
  return lines;
}

TEST(LineSink, LinesEndInCrLfAndReadBackWithoutIt) {
  TzorLineSink sink;
  sink.push_back("<html>");
  sink.Add("  <td>").AddEscaped("a<b").Add("</td>").EndLine();
  sink.push_back(std::string("built"));
  sink.EndLine();  // an empty line is a line
  // Each line ends in CRLF, the empty last line too, while reading a line back returns it without
  // the CRLF.
  EXPECT_EQ(sink.Text(), "<html>\r\n  <td>a&lt;b</td>\r\nbuilt\r\n\r\n");
  ASSERT_EQ(sink.size(), 4u);
  EXPECT_EQ(sink[1], "  <td>a&lt;b</td>");
  EXPECT_EQ(sink.front(), "<html>");
  EXPECT_EQ(sink.back(), "");
  EXPECT_THAT(LinesOf(sink), ElementsAre("<html>", "  <td>a&lt;b</td>", "built", ""));
  // Like a vector, at throws past the last line.
  EXPECT_THROW(sink.at(4), std::out_of_range);
}

TEST(LineSink, ALineHoldingCrLfStaysOneLine) {
  // Escaping keeps CR and LF of file texts; the index, not a scan, says where lines end.
  TzorLineSink sink;
  sink.Add("<td>").AddEscaped("two\r\nrows").Add("</td>").EndLine();
  sink.push_back("next");
  ASSERT_EQ(sink.size(), 2u);
  EXPECT_EQ(sink[0], "<td>two\r\nrows</td>");
  EXPECT_EQ(sink[1], "next");
}

TEST(LineSink, InsertTakesLinesFromAnyRange) {
  const std::vector<std::string> vectorLines = {"v1", "v2"};
  const std::list<const char*> listLines = {"l1"};
  TzorLineSink other;
  other.push_back("s1");
  other.push_back("s2");

  TzorLineSink sink;
  sink.push_back("first");
  // insert takes iterators over strings, over const char*, and over another sink, and also takes
  // an initializer list.
  sink.insert(sink.end(), vectorLines.begin(), vectorLines.end());
  sink.insert(sink.end(), listLines.begin(), listLines.end());
  sink.insert(sink.end(), other.begin(), other.end());
  sink.insert(sink.end(), {"i1", "i2"});
  EXPECT_THAT(LinesOf(sink), ElementsAre("first", "v1", "v2", "l1", "s1", "s2", "i1", "i2"));
  EXPECT_EQ(sink.Text(), "first\r\nv1\r\nv2\r\nl1\r\ns1\r\ns2\r\ni1\r\ni2\r\n");

  // Into the middle and at the front: text and line index move together.
  sink.insert(sink.begin() + 1, {"m1", "m2"});
  sink.insert(sink.begin(), std::string_view("head"));
  EXPECT_THAT(LinesOf(sink),
              ElementsAre("head", "first", "m1", "m2", "v1", "v2", "l1", "s1", "s2", "i1", "i2"));
  EXPECT_EQ(sink.Text(), "head\r\nfirst\r\nm1\r\nm2\r\nv1\r\nv2\r\nl1\r\ns1\r\ns2\r\ni1\r\ni2\r\n");
}

TEST(LineSink, AddLinesContinuesTheOpenLine) {
  TzorLineSink part;
  part.Add("<pre>").Add("0000").EndLine();
  part.Add("0010");  // left open
  TzorLineSink page;
  page.push_back("<td>");
  page.Add("  ");
  // The first line of part joins page's open "  ", and part's still-open last line stays open in
  // page, so "</pre>" ends it.
  page.AddLines(part);
  page.Add("</pre>").EndLine();
  EXPECT_THAT(LinesOf(page), ElementsAre("<td>", "  <pre>0000", "0010</pre>"));
  EXPECT_EQ(page.Text(), "<td>\r\n  <pre>0000\r\n0010</pre>\r\n");
}

TEST(LineSink, JoinHandsOutOrTakesTheBuffer) {
  TzorLineSink sink{"a", "b"};
  const std::string& view = JoinReportLines(sink);
  // A sink passed as an lvalue gives back a reference to its own buffer, while an rvalue has its
  // buffer moved out.
  EXPECT_EQ(&view, &sink.Text()) << "no copy for a page that stays";
  EXPECT_EQ(view, "a\r\nb\r\n");
  std::string taken = JoinReportLines(std::move(sink));
  EXPECT_EQ(taken, "a\r\nb\r\n");
}

TEST(LineSink, ListOfStringsIdiomsKeepWorking) {
  // Code written against a vector of strings: find, substr, concatenation and regular expressions
  // on each line.
  TzorLineSink sink;
  sink.emplace_back("    <tr><td>Make</td><td>Canon</td></tr>");
  // The arguments go to a std::string constructor, so this gives "---".
  sink.emplace_back(3, '-');
  std::string joined;
  for (const auto& line : sink) joined += line + "\n";
  EXPECT_EQ(joined, "    <tr><td>Make</td><td>Canon</td></tr>\n---\n");
  // The line is copied into a std::string, because std::smatch needs one to search.
  const std::string line = sink[0];
  std::smatch match;
  ASSERT_TRUE(std::regex_search(line, match, std::regex("<td>([^<]*)</td>")));
  EXPECT_EQ(match[1], "Make");
  EXPECT_EQ(sink[0].substr(sink[0].find_first_not_of(' '), 4), "<tr>");
  EXPECT_EQ(std::distance(sink.begin(), sink.end()), 2);
  TzorLineSink copy = sink;
  // Copies compare equal until their lines differ.
  EXPECT_EQ(copy, sink);
  copy.push_back("x");
  EXPECT_FALSE(copy == sink);
  copy.clear();
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(copy.Text(), "");
}

TEST(LineSink, EscapeInPlaceHandlesTheEdgesOfPlainRuns) {
  // The in-place escape copies plain runs in one piece; the edges of those runs are where it
  // could go wrong.
  struct Case {
    std::string Text, Escaped;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"<", "&lt;"},
      {"&&&", "&amp;&amp;&amp;"},
      {"a\"b'c>", "a&quot;b'c&gt;"},
      {std::string("\0x\0", 3), "x"},
      {"\x01z\x1F", "\xEF\xBF\xBDz\xEF\xBF\xBD"},
      {"tab\there\r\nline", "tab\there\r\nline"},
      {"\xEF", "\xEF"},
      {"ends in \xEF\xBF", "ends in \xEF\xBF"},
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},
      {"\xEF\xBF\xBF tail", "\xEF\xBF\xBD tail"},
      {"\xEF\xBF\xBD kept", "\xEF\xBF\xBD kept"},
      {"\xEF\xBB\xBF bom", "\xEF\xBB\xBF bom"},
      {"<\xEF\xBF\xBE>", "&lt;\xEF\xBF\xBD&gt;"},
      {"caf\xC3\xA9 \x7F", "caf\xC3\xA9 \x7F"},
  };
  for (const Case& c : cases) {
    std::string out = "prefix:";
    AppendHtmlEscaped(out, c.Text);
    // The prefix checks that escaping appends rather than overwrites. Incomplete three-byte
    // sequences at the end are kept, U+FFFE and U+FFFF become U+FFFD, and U+FFFD, the byte-order
    // mark and 0x7F stay as they are.
    EXPECT_EQ(out, "prefix:" + c.Escaped) << "for " << ::testing::PrintToString(c.Text);
  }
}

TEST(LineSink, NumbersAppendWithTheirWidth) {
  struct Case {
    int64_t Value;
    int Width;
    const char* Text;
  } decimals[] = {{0, 0, "0"},
                  {7, 3, "007"},
                  {-7, 3, "-007"},
                  {1234, 2, "1234"},
                  {-1, 0, "-1"},
                  {INT64_MAX, 0, "9223372036854775807"},
                  {INT64_MIN, 0, "-9223372036854775808"}};
  for (const auto& c : decimals) {
    std::string out = "=";
    // The width rules match IntToPaddedStr: the sign sits outside the width, and INT64_MIN prints
    // in full.
    AppendInt(out, c.Value, c.Width);
    EXPECT_EQ(out, std::string("=") + c.Text) << c.Value;
  }
  struct HexCase {
    uint64_t Value;
    int Digits;
    const char* Text;
  } hexes[] = {{0, 4, "0000"},
               {0xAB, 0, "AB"},
               {0x1F, 4, "001F"},
               {0x12345, 4, "12345"},
               {UINT64_MAX, 0, "FFFFFFFFFFFFFFFF"},
               {0x1234, 20, "00000000000000001234"},
               {1, 50, "00000000000000000000000000000000000000000000000001"}};
  for (const auto& c : hexes) {
    TzorLineSink sink;
    sink.AddHex(c.Value, c.Digits).EndLine();
    // Digits is a minimum. It pads with zeros beyond 16 digits, up to 50, and never cuts a longer
    // value.
    EXPECT_EQ(sink[0], c.Text) << c.Value;
  }
  TzorLineSink sink;
  sink.AddIndent(2).AddInt(-5, 2).EndLine();
  // AddIndent(2) writes two &nbsp; before the number, and -5 at width 2 becomes "-05".
  EXPECT_EQ(sink[0], "&nbsp;&nbsp;-05");
}

}  // namespace
}  // namespace zor
