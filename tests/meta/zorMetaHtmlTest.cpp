/*
 * Tests the HTML report helpers: number formatting, XHTML escaping, the page header, hex dumps
 * with their shrinking of equal lines and their size bound, the byte budget shared by one file's
 * pages, thumbnail tables that write pictures to disk, and a whole segment page parsed back as
 * XML. Some tests lean on process state. The decimal separator is held until
 * ResetLocaleDecimalSeparator is called, and the budget is set by a nesting scope object. The Dump
 * helper sorts a dump's lines into its three column cells so each column can be compared on its
 * own.
 */
#include "meta/zorMetaHtml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>

#include "meta/zorMeta.h"
#include "meta/zorMetaReportImages.h"
#include "zorByteBuilder.h"
#include "zorTestFiles.h"
#include "zorTestLocale.h"

namespace zor {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

TEST(HtmlText, IntToPaddedStr) {
  struct Case {
    int64_t Value;
    int Width;
    const char* Text;
  } cases[] = {{7, 3, "007"}, {-7, 3, "-007"}, {1234, 2, "1234"},
               {0, 0, "0"},   {5, 0, "5"},     {INT64_MIN, 0, "-9223372036854775808"}};
  // Width counts digits only, with the sign outside it, so -7 at width 3 gives "-007". A longer
  // value is not cut: 1234 at width 2 stays "1234". INT64_MIN is included because its magnitude
  // does not fit in int64_t.
  for (const auto& c : cases) EXPECT_EQ(IntToPaddedStr(c.Value, c.Width), c.Text) << c.Value;
}

TEST(HtmlText, FloatToTextUsesTheLocaleSeparator) {
  ZOR_GERMAN_LOCALE_OR_SKIP(german);
  {
    test::ScopedProcessLocale numeric(LC_NUMERIC, german);
    ASSERT_TRUE(numeric.Active());
    // The separator is read again only after a reset, so without this call the C locale's "."
    // would still be used.
    ResetLocaleDecimalSeparator();
    EXPECT_EQ(LocaleDecimalSeparator(), ",");
    EXPECT_EQ(FloatToText(2.5, 2, false), "2,5");
    // With Keep false, trailing fraction zeros are trimmed, and the separator goes too once
    // nothing is left after it.
    EXPECT_EQ(FloatToText(2.0, 2, false), "2");
    // With Keep true the fraction is padded out to Decimals digits.
    EXPECT_EQ(FloatToText(2.5, 2, true), "2,50");
    EXPECT_EQ(FloatToText(-1234.125, 3, true), "-1234,125") << "no thousands grouping";
    EXPECT_EQ(FloatToGeneralText(1.5e-7, 15), "1,5E-7");
  }
  // Once the scope has restored the old locale, a second reset is needed, or "," would stay in
  // place for later tests.
  ResetLocaleDecimalSeparator();
  EXPECT_EQ(LocaleDecimalSeparator(), ".");
}

TEST(HtmlText, FloatToTextTrimsOnlyFractionZeros) {
  ResetLocaleDecimalSeparator();
  ASSERT_EQ(LocaleDecimalSeparator(), ".");  // the tests run in the C locale
  struct Case {
    double Value;
    int Decimals;
    bool Keep;
    const char* Text;
  } cases[] = {{100, 2, false, "100"},      {3.14159, 0, false, "3"}, {3.14159, 0, true, "3"},
               {-1.25, 1, false, "-1.2"},   {0.5, 3, false, "0.5"},   {-0.001, 2, false, "0"},
               {1.0 / 3, 4, true, "0.3333"}};
  // -1.25 at one decimal gives "-1.2", and -0.001 at two decimals gives "0" with no minus sign.
  // Zero decimals writes no separator even with Keep true.
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.Value, c.Decimals, c.Keep), c.Text) << c.Value;
}

TEST(HtmlText, TheGeneralFormatWritesExponentsWithoutPlusAndLeadingZeros) {
  ResetLocaleDecimalSeparator();
  ASSERT_EQ(LocaleDecimalSeparator(), ".");  // the tests run in the C locale
  const struct {
    double Value;
    const char* Text;
  } cases[] = {{1e20, "1E20"},
               {1.5e-7, "1.5E-7"},
               {-2.5e-300, "-2.5E-300"},
               {123456789012345.0, "123456789012345"},
               {1e15, "1E15"},
               {0.0001, "0.0001"},
               {0.00001, "1E-5"},
               {0.1 + 0.2, "0.3"},
               {0, "0"},
               {std::numeric_limits<double>::infinity(), "INF"},
               {-std::numeric_limits<double>::infinity(), "-INF"},
               {std::numeric_limits<double>::quiet_NaN(), "NAN"}};
  // There are 15 significant digits. So 0.1 + 0.2 prints as "0.3", 123456789012345 stays plain,
  // and 1e15 switches to an exponent. Small values stay plain down to 0.0001 and change to
  // exponents at 1E-5.
  for (const auto& c : cases) EXPECT_EQ(FloatToGeneralText(c.Value, 15), c.Text) << c.Value;
}

TEST(HtmlText, SmallFormatters) {
  // The three swaps reverse the byte order of 16-, 32- and 64-bit values.
  EXPECT_EQ(SwapWord(0x1234), 0x3412);
  EXPECT_EQ(SwapLong(0x12345678u), 0x78563412u);
  EXPECT_EQ(SwapInt64(0x0102030405060708ull), 0x0807060504030201ull);
  EXPECT_EQ(FourCCToText(0x46464952u), "RIFF");
  EXPECT_EQ(FourCCToText(0x20AC4180u),
            "\xE2\x82\xAC"
            "A\xC2\xAC ")
      << "8-bit bytes decode with the code page";
  // An empty detail gives no parentheses at all.
  EXPECT_EQ(UnknownValueText(""), "Unknown value");
  EXPECT_EQ(UnknownValueText("x"), "Unknown value (x)");
  EXPECT_EQ(UnknownValueText(int64_t{-3}), "Unknown value (-3)");
  EXPECT_EQ(ColorToHtml(0x0A0B0C), "0A0B0C");
  // The digit count is a minimum: 0x10000 at four digits still prints all five.
  EXPECT_EQ(IntToHex(0x10000, 4), "10000");
}

TEST(HtmlPieces, EscapeIndentAndCellOpeners) {
  EXPECT_EQ(HtmlEscape("a<b & \"c\""), "a&lt;b &amp; &quot;c&quot;");
  // An apostrophe is left as it is, while ">" is escaped.
  EXPECT_EQ(HtmlEscape("it's > 1"), "it's &gt; 1");
  EXPECT_EQ(HtmlEscape(std::string("Canon\0\0", 7)), "Canon") << "zero characters show as nothing";
  EXPECT_EQ(HtmlEscape("x\xEF\xBF\xBF\xEF\xBF\xBE\xEF\xBF\xBDy"), "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy")
      << "U+FFFF and U+FFFE may not stand in XML";
  EXPECT_EQ(HtmlEscape("a\x01\x1F\tb\r\n"), "a\xEF\xBF\xBD\xEF\xBF\xBD\tb\r\n")
      << "controls XML forbids become U+FFFD; tab and line ends stay";
  EXPECT_EQ(HtmlIndent(2), "&nbsp;&nbsp;");
  // A negative indent gives an empty string rather than failing.
  EXPECT_EQ(HtmlIndent(-1), "");
  // With no error the cell has no class. Warnings and errors get their own CSS class.
  EXPECT_EQ(HtmlColumnTdOpen(etNoError), "<td>");
  EXPECT_EQ(HtmlColumnTdOpen(etWarning), "<td class=\"tdWarning\">");
  EXPECT_EQ(HtmlColumnTdOpen(etError), "<td class=\"tdError\">");
}

TEST(HtmlPieces, PageFrameWithOptionalThumbWidth) {
  TzorStrings lines;
  HtmlBeginDocument(lines, "A & B", false, "en-gb", 0);
  // Without a thumbnail width the header has 30 lines. A width of 160 adds one rule, at index 25,
  // making 31.
  EXPECT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[1], "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en-gb\" lang=\"en-gb\" >");
  EXPECT_EQ(lines[4], "  <title>A &amp; B</title>");
  EXPECT_THAT(lines[7], ::testing::StartsWith("    body { background-color: #FFFFFF; color: #000000;"));
  TzorStrings withWidth;
  HtmlBeginDocument(withWidth, "t", false, "en", 160);
  ASSERT_EQ(withWidth.size(), 31u);
  EXPECT_EQ(withWidth[25], "    .ThumbTable img { max-width: 160px; }");
}

// The three column cells of a hex dump, each as its lines.
struct HexColumns {
  TzorStrings Offset, Hex, Text;
};

// Dumps ABytes from AStart and files each line between a column's opening <td> and its "</td>"
// under that column. Row and table tags outside the cells are dropped. The match depends on the
// exact six-space indent that HtmlHexDump gives these tags.
HexColumns Dump(const std::vector<uint8_t>& ABytes, int64_t AStart = 0) {
  TzorMemoryStream stream(ABytes);
  stream.SetPosition(AStart);
  TzorStrings lines;
  HtmlHexDump(lines, "", stream);
  HexColumns columns;
  TzorStrings* current = nullptr;
  for (const auto& line : lines) {
    if (line == "      <td class=\"Offset\">")
      current = &columns.Offset;
    else if (line == "      <td class=\"Hex\">")
      current = &columns.Hex;
    else if (line == "      <td class=\"Text\">")
      current = &columns.Text;
    else if (line == "      </td>")
      current = nullptr;
    else if (current)
      current->push_back(line);
  }
  return columns;
}

TEST(HtmlHexDump, OneShortLine) {
  auto c = Dump({'A', 'B', 'C', ' ', 0});
  EXPECT_THAT(c.Offset, ElementsAre("<pre>0000</pre>"));
  EXPECT_THAT(c.Hex, ElementsAre("<pre>41 42 43 20 00</pre>"));
  // Both the space and the zero byte appear as &nbsp; in the text column.
  EXPECT_THAT(c.Text, ElementsAre("<pre>ABC&nbsp;&nbsp;</pre>"));
}

TEST(HtmlHexDump, RunsOfFourOrMoreEqualLinesShrink) {
  // 96 bytes make six equal 16-byte lines. The first and last are kept and the four between them
  // become a single dash row. Its hex cell is 47 dashes (16 × 3 − 1) and its text cell is 16
  // dashes.
  auto six = Dump(std::vector<uint8_t>(96, 0));
  EXPECT_THAT(six.Offset, ElementsAre("<pre>0000", "----", "0050</pre>"));
  EXPECT_EQ(six.Hex[1], std::string(47, '-'));
  EXPECT_EQ(six.Text[1], std::string(16, '-'));
  EXPECT_THAT(Dump(std::vector<uint8_t>(48, 0)).Offset, ElementsAre("<pre>0000", "0010", "0020</pre>"));
  auto four = Dump(std::vector<uint8_t>(64, 0));
  EXPECT_THAT(four.Offset, ElementsAre("<pre>0000", "----", "0030</pre>")) << "four lines are a run already";
  EXPECT_EQ(four.Hex[1], std::string(47, '-'));
  // A run broken by one different line, and a short last line that only looks alike.
  std::vector<uint8_t> mixed(16 * 5 + 1, 7);
  mixed[16 * 2] = 8;
  EXPECT_THAT(Dump(mixed).Offset, ElementsAre("<pre>0000", "0010", "0020", "0030", "0040", "0050</pre>"));
  // This is five equal full lines plus a three-byte line. The five shrink to 0000, ----, 0040, and
  // the short line at 0050 stays apart although its bytes match.
  std::vector<uint8_t> tail(16 * 5 + 3, 1);
  EXPECT_THAT(Dump(tail).Offset, ElementsAre("<pre>0000", "----", "0040", "0050</pre>"));
}

TEST(HtmlHexDump, OffsetsCountFromThePosition) {
  // Starting at position 2, 17 bytes remain. Offsets count from there, and the second line holds
  // one byte.
  auto seventeen = Dump(std::vector<uint8_t>(19, 0x3C), 2);
  EXPECT_THAT(seventeen.Offset, ElementsAre("<pre>0000", "0010</pre>"));
  EXPECT_EQ(seventeen.Hex[1], "3C</pre>");
  EXPECT_EQ(seventeen.Text[1], "&lt;</pre>");
  EXPECT_TRUE(Dump({1, 2, 3}, 3).Offset.empty()) << "a stream at its end writes nothing";
}

// The lines of a dump that say what was left out.
std::vector<std::string> LeftOutLines(const TzorStrings& ALines) {
  std::vector<std::string> found;
  for (const auto& line : ALines)
    if (line.find("not shown") != std::string::npos) found.push_back(line);
  return found;
}

TEST(HtmlHexDump, AGiantValueShowsItsStartAndHowMuchWasLeftOut) {
  // A dump took six times its value in memory: tens of megabytes became hundreds.
  for (int64_t size : {kMaxHexDumpBytes - 1, kMaxHexDumpBytes, kMaxHexDumpBytes + 1, kMaxHexDumpBytes * 40}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Each 16-byte line gets a different value from its neighbours, so no lines shrink and the
    // output is as large as it can be.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i / 16);
    TzorMemoryStream stream(bytes);
    TzorStrings lines;
    HtmlHexDump(lines, "", stream);
    // The stream ends at its end even when bytes were left out of the dump.
    EXPECT_EQ(stream.Position(), size) << "the stream is left at its end";
    // Only bytes past the bound are reported, and a single byte takes the singular "byte".
    const int64_t leftOut = std::max<int64_t>(0, size - kMaxHexDumpBytes);
    if (leftOut == 0) {
      EXPECT_THAT(LeftOutLines(lines), IsEmpty());
    } else {
      EXPECT_THAT(LeftOutLines(lines),
                  ElementsAre("    <tr><td colspan=\"3\">" + std::to_string(leftOut) +
                              (leftOut == 1 ? " more byte" : " more bytes") + " not shown</td></tr>"));
    }
    size_t total = 0;
    for (const auto& line : lines) total += line.size();
    // The whole dump stays under eight text bytes per shown byte.
    EXPECT_LT(total, static_cast<size_t>(kMaxHexDumpBytes) * 8) << "bounded whatever the value's size";
    // At or above the bound the dump stops at the same last line whatever the size. Below it, the
    // last offset starts the line holding the final byte: size 33 gives (32 / 16) × 16 = 32, so
    // "0020".
    EXPECT_EQ(Dump(bytes).Offset.back(),
              size >= kMaxHexDumpBytes ? "FFF0</pre>" : IntToHex((size - 1) / 16 * 16, 4) + "</pre>");
  }
}

TEST(ReportBudget, ThePagesOfOneFileShareWhatTheyShowOfValues) {
  int64_t budget = kMaxHexDumpBytes + 100;
  {
    TzorReportBudgetScope scope(&budget);
    // A single value takes at most the per-value bound, leaving 100 in the budget.
    EXPECT_EQ(TakeReportBytes(kMaxHexDumpBytes * 2), kMaxHexDumpBytes) << "one value: the bound per value";
    TzorMemoryStream rest(std::vector<uint8_t>(300, 1));
    TzorStrings lines;
    HtmlHexDump(lines, "", rest);
    // The 300-byte dump shows the remaining 100 bytes and reports the other 200, which empties the
    // budget.
    EXPECT_THAT(LeftOutLines(lines),
                ElementsAre("    <tr><td colspan=\"3\">200 more bytes not shown</td></tr>"));
    EXPECT_EQ(budget, 0);
    // Spent: dumps and long texts only say what they leave out; short texts are never cut.
    TzorMemoryStream more(std::vector<uint8_t>(20, 2));
    lines.clear();
    HtmlHexDump(lines, "", more);
    // With nothing left, the dump writes no table, only one paragraph saying how much it left out.
    EXPECT_THAT(lines, ElementsAre("<p>20 more bytes not shown</p>"));
    EXPECT_EQ(HtmlValueText(std::string(1000, 'a')), "[1000 more bytes not shown]");
    EXPECT_EQ(HtmlValueText("Canon <EOS>"), "Canon &lt;EOS&gt;");
    {
      TzorReportBudgetScope none(nullptr);
      // A scope given nullptr hides the outer budget until it ends.
      EXPECT_EQ(TakeReportBytes(10), 10) << "scopes nest";
    }
    // The outer budget, now 0, applies again.
    EXPECT_EQ(TakeReportBytes(10), 0);
  }
  EXPECT_EQ(TakeReportBytes(10), 10) << "outside every scope only the bound per value holds";
}

TEST(ReportBudget, ALongTextIsCutBetweenCharacters) {
  // "é" is two bytes: a cut inside it would leave half a character on the page.
  std::string text = "x";
  for (int i = 0; i < kMaxHexDumpBytes; ++i) text += "\xC3\xA9";
  const std::string shown = HtmlValueText(text);
  // Keeping bound bytes would end partway into a two-byte character, so the cut stops at the last
  // whole one, one byte short.
  const size_t kept = static_cast<size_t>(kMaxHexDumpBytes) - 1;  // the x and whole characters
  EXPECT_EQ(shown,
            text.substr(0, kept) + " [" + std::to_string(text.size() - kept) + " more bytes not shown]");
  // The bound counts the text's own bytes, not its escaped form.
  std::string escaped;
  for (int i = 0; i < 300; ++i) escaped += "&lt;";
  EXPECT_EQ(HtmlValueText(std::string(300, '<')), escaped);
}

TEST(HtmlThumbTable, WritesThePictureAndItsSize) {
  test::ScratchFolder folder;
  // A JPEG whose first segment is the frame header: 8-bit, 120 high, 160 wide, 3 components.
  auto jpeg = test::ByteBuilder().Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 120, 0, 160, 3}).Stream();
  TzorStrings lines;
  std::string cached;
  // The picture is written under the folder's "img/" subfolder and linked by a relative path. The
  // image tag takes its size from the JPEG frame header, and the caption adds the bit depth: 8
  // bits times 3 components is 24.
  HtmlThumbTable(lines, "", jpeg, true, 0, 0, cached, TzorHTMLImgRec{folder.Path(), "img/", false});
  EXPECT_THAT(lines,
              ElementsAre("<table class=\"ThumbTable\">", "  <tbody>", "    <tr>", "      <td>",
                          "        <img src=\"./img/zorMetaTempFile0000.jpg\" width=\"160\" height=\"120\" "
                          "alt=\"\" />",
                          "        <span class=\"ThumbSize\">160x120x24</span>", "      </td>", "    </tr>",
                          "  </tbody>", "</table>"));
  // The saved file holds the stream's bytes exactly.
  EXPECT_EQ(test::ReadWholeFile(folder.Path() + "img/zorMetaTempFile0000.jpg"), jpeg.Data());

  auto unknown = test::ByteBuilder().Text("????").Stream();
  lines.clear();
  HtmlThumbTable(lines, "", unknown, true, 0, 0, cached, TzorHTMLImgRec{folder.Path(), "img/", false});
  // An unknown format gets no extension and no size attributes. Without the caption line the table
  // has 9 lines instead of 10.
  EXPECT_EQ(lines[4], "        <img src=\"./img/zorMetaTempFile0000\" alt=\"\" />");
  EXPECT_THAT(lines, Not(Contains(HasSubstr("ThumbSize")))) << "a picture of unknown size has no caption";
  EXPECT_EQ(lines.size(), 9u);
}

TEST(HtmlThumbTable, GivenDimensionsGiveACaptionWithoutBitDepth) {
  test::ScratchFolder folder;
  std::string cached;
  // The caller knows the size (a raw bitmap, say): the picture is not asked for a bit depth.
  struct Case {
    std::vector<uint8_t> Bytes;
    const char* Name;
  };
  for (const Case& c : {Case{{0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 120, 0, 160, 3}, "JPEG"},
                        Case{{'?', '?', '?', '?'}, "unknown"}}) {
    auto picture = test::ByteBuilder().Bytes(c.Bytes).Stream();
    TzorStrings lines;
    HtmlThumbTable(lines, "", picture, true, 8, 6, cached, TzorHTMLImgRec{folder.Path(), "img/", false});
    ASSERT_EQ(lines.size(), 10u) << c.Name;
    // The given 8 by 6 replaces the size read from the JPEG header, and it also gives a size to
    // the unknown picture.
    EXPECT_THAT(lines[4], HasSubstr("width=\"8\" height=\"6\" alt=\"\"")) << c.Name;
    EXPECT_EQ(lines[5], "        <span class=\"ThumbSize\">8x6</span>") << c.Name;
    cached.clear();
  }
}

// The viewer's case: the page shows without the picture and says why in its place; the file is
// neither kept nor registered, so the next page for the node tries again.
TEST(HtmlThumbTable, APictureTheSystemRefusesIsNotedInItsPlace) {
  test::ScratchFolder folder;
  // A plain file used as the folder makes the write fail with ENOTDIR.
  const std::string notAFolder = folder.Write("file", {1});
  auto jpeg = test::ByteBuilder().Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 120, 0, 160, 3}).Stream();
  const size_t registered = RegisteredTempFileCount();
  TzorReportFileFailure failure;
  // The loop runs once with a record to fill and once without one. The page line is the same
  // either way.
  for (TzorReportFileFailure* told : {&failure, static_cast<TzorReportFileFailure*>(nullptr)}) {
    TzorStrings lines;
    std::string cached;
    HtmlThumbTable(lines, "  ", jpeg, true, 0, 0, cached, TzorHTMLImgRec{notAFolder + "/", "", true, told});
    EXPECT_THAT(lines, ElementsAre("  <div class=\"tdError\">The picture could not be written: " +
                                   std::string(std::strerror(ENOTDIR)) + "</div>"));
    EXPECT_EQ(cached, "");
  }
  // The name carries no folder part here because the subfolder is empty.
  EXPECT_EQ(failure.Name, "zorMetaTempFile0000.jpg");
  EXPECT_EQ(failure.Reason, std::strerror(ENOTDIR));
  // The registered count is unchanged, so the failed file was not registered.
  EXPECT_EQ(RegisteredTempFileCount(), registered);
  // Sounds are refused the same way.
  auto sound = test::ByteBuilder().Text("RIFF").Stream();
  // Saving a sound throws EzorReportFileError instead of writing a note on the page.
  EXPECT_THROW(SaveReportAudio(sound, TzorHTMLImgRec{notAFolder + "/", "snd/", false}), EzorReportFileError);
}

// A write refused part-way (a full disk; here a size limit in a child process) leaves no cut
// picture behind: the page notes it and the caller who asked is told, with the system's reason.
TEST(HtmlThumbTable, APictureCutByTheSystemIsRemovedAndNoted) {
  test::ScratchFolder folder;
  std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 120, 0, 160, 3};
  bytes.resize(64 * 1024, 0x55);
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1) << std::strerror(errno);
  if (child == 0) {
    // With SIGXFSZ ignored, going over RLIMIT_FSIZE makes the write fail with EFBIG instead of
    // killing the child. The 16 KiB limit is below the 64 KiB picture, so the write fails partway.
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto picture = test::ByteBuilder().Bytes(bytes).Stream();
    TzorReportFileFailure failure;
    TzorStrings lines;
    std::string cached;
    HtmlThumbTable(lines, "", picture, true, 0, 0, cached,
                   TzorHTMLImgRec{folder.Path(), "img/", false, &failure});
    // Test checks in the child would not reach the parent. So the child sends the page text and
    // the failure record through the pipe, and _exit ends it without running the test framework's
    // exit handlers. A short write gives exit code 1.
    const std::string told = lines.Text() + failure.Name + "\n" + failure.Reason + "\n";
    ::_exit(::write(result[1], told.data(), told.size()) == static_cast<ssize_t>(told.size()) ? 0 : 1);
  }
  ::close(result[1]);
  std::string told;
  char buffer[4096];
  for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;)
    told.append(buffer, static_cast<size_t>(n));
  ::close(result[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string reason = std::strerror(EFBIG);
  EXPECT_EQ(told, "<div class=\"tdError\">The picture could not be written: " + reason + "</div>\r\n" +
                      "img/zorMetaTempFile0000.jpg\n" + reason + "\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "img/zorMetaTempFile0000.jpg"))
      << "the cut picture stays";
}

// The file a "file://" URL names, its "%XX" escapes read back as bytes.
std::string FileUrlToPath(const std::string& AUrl) {
  if (AUrl.rfind("file://", 0) != 0) return {};
  std::string path;
  for (size_t i = 7; i < AUrl.size(); ++i) {
    // A '%' with fewer than two characters after it is copied as it is.
    if (AUrl[i] == '%' && i + 2 < AUrl.size()) {
      path += static_cast<char>(std::stoi(AUrl.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += AUrl[i];
    }
  }
  return path;
}

TEST(HtmlThumbTable, APictureInAFolderOfAnyNameIsFoundThroughItsAttribute) {
  // A folder name can end the URL ("#", "?"), read as an escape ("%41"), or close the attribute and
  // add one of its own ('"'), as a temporary folder set by the user may.
  test::ScratchFolder scratch;
  const auto jpeg = test::ByteBuilder().Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 1, 0, 1, 3}).Data();
  for (const std::string name :
       {"we#ird %41 dir", "a\" onerror=\"x()&amp; #b", "q?x=1", "\xC3\xA9t\xC3\xA9"}) {
    SCOPED_TRACE(name);
    const std::string folder = scratch.Path() + name + "/";
    std::filesystem::create_directory(folder);
    auto picture = test::ByteBuilder().Bytes(jpeg).Stream();
    TzorStrings lines;
    std::string cached;
    HtmlThumbTable(lines, "", picture, true, 0, 0, cached, TzorHTMLImgRec{folder, "", false});
    pugi::xml_document document;
    // The page lines must parse as XML even with a quote or "&amp;" in the folder name.
    ASSERT_TRUE(document.load_string(JoinReportLines(lines).c_str()));
    const pugi::xml_node img = document.select_node("//img").node();
    ASSERT_TRUE(img);
    EXPECT_FALSE(img.attribute("onerror")) << "the attribute stays closed";
    const std::string url = img.attribute("src").value();
    // The URL must escape "#", spaces, "?" and raw non-ASCII bytes, none of which may appear
    // literally.
    EXPECT_EQ(url.find_first_of("# ?\x80\xC3"), std::string::npos) << url;
    // Reading the escapes back must give exactly the folder path plus the file name.
    EXPECT_EQ(FileUrlToPath(url), folder + "zorMetaTempFile0000.jpg") << url;
    EXPECT_EQ(test::ReadWholeFile(FileUrlToPath(url)), jpeg);
  }
}

// ---- whole pages ----

class TzorPageSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorMetaFileSegmentClass& StaticClass() {
    static const TzorClassRef<TzorPageSegment, TzorMetaFileSegmentClass> ref("TzorPageSegment");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;
  // The name holds markup characters, so the page heading must escape them.
  std::string GetName() const override { return "A <b> & c"; }
  // Only the tag column is included.
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override { AColumns.Include(colTag); }
};

TEST(HtmlReportPage, IsWellFormedXhtmlWithCrLfLines) {
  auto segment = NewRoot<TzorPageSegment>();
  // These 40 bytes of 0x80 appear in the page's dump of the segment's extra data.
  std::vector<uint8_t> extra(40, 0x80);
  segment->Extra().WriteBuffer(extra.data(), extra.size());
  TzorStrings lines = BuildSegmentReport(*segment, TzorHTMLImgRec{});
  EXPECT_THAT(lines, ::testing::Contains("  <h1>A &lt;b&gt; &amp; c</h1>"));
  EXPECT_EQ(lines.back(), "</html>");
  std::string page = JoinReportLines(lines);
  // The page ends with CRLF after the closing tag.
  EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");
  EXPECT_EQ(page.find("\xEF\xBB\xBF"), std::string::npos) << "no byte-order mark";

  pugi::xml_document doc;
  auto parsed = doc.load_buffer(page.data(), page.size());
  EXPECT_TRUE(parsed) << parsed.description();
  // The title is fixed whatever the segment's name.
  EXPECT_STREQ(doc.child("html").child("head").child("title").text().get(), "zorQuillex report");
  EXPECT_NE(page.find("\xE2\x82\xAC"), std::string::npos) << "0x80 appears as the euro sign";
}

}  // namespace
}  // namespace zor
