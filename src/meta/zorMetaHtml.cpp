#include "meta/zorMetaHtml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <typeinfo>

#include "meta/zorMeta.h"
#include "meta/zorMetaReportImages.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string& CachedDecimalSeparator() {
  static std::string separator;
  return separator;
}

// Length of the UTF-8 sequence that starts with AByte (1 for anything malformed).
size_t Utf8SequenceLength(unsigned char AByte) {
  if (AByte >= 0xF0 && AByte < 0xF8) return 4;
  if (AByte >= 0xE0) return AByte < 0xF0 ? 3 : 1;
  if (AByte >= 0xC0) return 2;
  return 1;
}

}  // namespace

// ---- text formatters ----

std::string IntToPaddedStr(int64_t AValue, int AMinWidth) {
  std::string text;
  AppendInt(text, AValue, AMinWidth);
  return text;
}

const std::string& LocaleDecimalSeparator() {
  std::string& separator = CachedDecimalSeparator();
  if (separator.empty()) {
    std::string answer = platform::QueryLocaleDecimalSeparator();
    if (answer.empty()) {
      separator = ".";
    } else {
      size_t len = std::min(Utf8SequenceLength(static_cast<unsigned char>(answer[0])), answer.size());
      separator = answer.substr(0, len);
    }
  }
  return separator;
}

void ResetLocaleDecimalSeparator() {
  CachedDecimalSeparator().clear();
}

void UseLocaleDecimalSeparator(std::string& ANumberText) {
  const size_t point = ANumberText.find('.');
  if (point != std::string::npos) ANumberText.replace(point, 1, LocaleDecimalSeparator());
}

std::string FloatToText(double AValue, int ADecimals, bool AKeepTrailingZeros) {
  // to_chars, unlike printf, never takes the process locale's decimal point.
  char buffer[512];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), AValue, std::chars_format::fixed,
                                 std::max(0, std::min(ADecimals, 100)));
  // The buffer holds any double with 100 decimals; the fallback only keeps the C library's
  // locale-dependent formatting out for good.
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("?");
  size_t point = text.find('.');
  if (point == std::string::npos) return text == "-0" ? "0" : text;
  if (!AKeepTrailingZeros)
    while (text.size() > point + 1 && text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") return "0";
  UseLocaleDecimalSeparator(text);
  return text;
}

std::string FloatToGeneralText(double AValue, int APrecision) {
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue < 0 ? "-INF" : "INF";
  // to_chars's general form picks fixed or scientific as the format does (the exponent below -4
  // or at least the precision) and never takes the process locale's decimal point.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), AValue, std::chars_format::general,
                                 std::clamp(APrecision, 1, 17));
  if (ec != std::errc()) return "?";
  std::string text(buffer, end);
  // "e+20" and "e-07" become "E20" and "E-7".
  if (const size_t e = text.find('e'); e != std::string::npos) {
    const bool negative = text[e + 1] == '-';
    size_t digits = e + 2;
    while (digits + 1 < text.size() && text[digits] == '0') ++digits;
    text = text.substr(0, e) + (negative ? "E-" : "E") + text.substr(digits);
  }
  UseLocaleDecimalSeparator(text);
  return text;
}

std::string FourCCToText(uint32_t ACode) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((ACode >> (8 * i)) & 0xFF);
  return platform::AnsiToUtf8(bytes);
}

std::string UnknownValueText(const std::string& AText) {
  return AText.empty() ? "Unknown value" : "Unknown value (" + AText + ")";
}

std::string UnknownValueText(int64_t AValue) {
  return UnknownValueText(IntToPaddedStr(AValue, 0));
}

std::string ColorToHtml(uint32_t ARgb) {
  return IntToHex(ARgb & 0xFFFFFF, 6);
}

std::string IntToHex(uint64_t AValue, int AMinDigits) {
  std::string text;
  AppendHex(text, AValue, AMinDigits);
  return text;
}

void ReplaceAll(std::string& AText, std::string_view AFrom, std::string_view ATo) {
  if (AFrom.empty()) return;
  std::string out;
  out.reserve(AText.size());
  size_t at = 0;
  for (size_t found; (found = AText.find(AFrom, at)) != std::string::npos; at = found + AFrom.size())
    out.append(AText, at, found - at).append(ATo);
  out.append(AText, at, std::string::npos);
  AText.swap(out);
}

// ---- HTML pieces ----

std::string HtmlEscape(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  AppendHtmlEscaped(out, AText);
  return out;
}

std::string HtmlIndent(int ACount) {
  std::string out;
  AppendNbsp(out, ACount);
  return out;
}

std::string HtmlTdOpen(std::string_view AClassName) {
  return AClassName.empty() ? "<td>" : "<td class=\"" + std::string(AClassName) + "\">";
}

std::string HtmlColumnTdOpen(TzorErrorType AType) {
  static constexpr const char* kClassNames[] = {"", "tdWarning", "tdError"};
  return HtmlTdOpen(kClassNames[AType]);
}

const char* HtmlColumnCaption(TzorHTMLColumn AColumn) {
  static constexpr const char* kCaptions[kHTMLColumnCount] = {"Tag", "ID", "Type", "Size", "Offset", "Value"};
  return kCaptions[AColumn];
}

namespace {

// The stretches of a page head that never change, each built once: every page begins with them,
// and a file of many pages paid for them line by line.
struct TzorHeadStretches {
  TzorLineSink Doctype, StyleStart, Styles, ThumbStyles;
};

const TzorHeadStretches& HeadStretches() {
  static const TzorHeadStretches stretches = [] {
    TzorHeadStretches s;
    s.Doctype.push_back(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
    s.StyleStart.insert(
        s.StyleStart.end(),
        {"  <style type=\"text/css\">",
         "    ul,ol,dl,li,dt,dd,h1,h2,h3,h4,h5,h6,pre,form,body,html,p,blockquote,div { margin: 0; padding: "
         "0; }"});
    s.Styles.insert(
        s.Styles.end(),
        {"    h1 { font-size: 14pt; }", "    h2 { font-size: 13pt; }", "    h3 { font-size: 12pt; }",
         "    h4 { font-size: 11pt; }", "    h5 { font-size: 10pt; }", "    h6 { font-size: 9pt; }",
         "    h1 + table { margin-top: 8px; }", "    h1 + div { margin-top: 8px; }",
         "    pre { font-family: monospace; white-space: pre; line-height: 100%; }",
         "    table { border-collapse: collapse; border-spacing: 0px; }",
         "    th, td { border: 1px solid; padding: 1px; }",
         "    .TableWithoutBorder>tbody>tr>th, .TableWithoutBorder>tbody>tr>td {border-width: 0px; padding: "
         "0;}",
         "    .TableWithBorder>tbody>tr>th, .TableWithBorder>tbody>tr>td {border-width: 1px; padding: 1px;}",
         "    .tdWarning {background-color: #FFFF00;}", "    .tdError {background-color: #FF0000;}",
         "    .tdSeparator td { border-width: 1px 0px; }",
         "    .ThumbTable td { padding: 0; border-width: 0px; }"});
    s.ThumbStyles.insert(s.ThumbStyles.end(), {"    .ThumbSize { display: block; text-align: center; }",
                                               "    ul.RootUl li {padding-left: 0;}",
                                               "    ul.RootUl li li { padding-left: 10px; }",
                                               "    li { padding-left: 10px; list-style-type: none; }",
                                               "    .Palette td { padding: 0; width: 8px; height: 9px; }"});
    return s;
  }();
  return stretches;
}

}  // namespace

void HtmlBeginDocument(TzorStrings& AStrings, const std::string& ATitle, bool AUseSystemColors,
                       const std::string& ALang, int AThumbMaxWidth) {
  uint32_t background = 0xFFFFFF, foreground = 0x000000;
  if (AUseSystemColors) {
    background = platform::SysColorRgb(platform::TzorSysColor::scWindow);
    foreground = platform::SysColorRgb(platform::TzorSysColor::scWindowText);
  }
  const TzorHeadStretches& head = HeadStretches();
  AStrings.AddLines(head.Doctype);
  AStrings.Add("<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"")
      .Add(ALang)
      .Add("\" lang=\"")
      .Add(ALang)
      .Add("\" >")
      .EndLine();
  AStrings.push_back("<head>");
  AStrings.push_back("  <meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" />");
  AStrings.Add("  <title>").AddEscaped(ATitle).Add("</title>").EndLine();
  AStrings.AddLines(head.StyleStart);
  AStrings.Add("    body { background-color: #")
      .AddHex(background & 0xFFFFFF, 6)
      .Add("; color: #")
      .AddHex(foreground & 0xFFFFFF, 6)
      .Add("; font-family: Tahoma, Arial, sans-serif; font-size: 8pt; }")
      .EndLine();
  AStrings.AddLines(head.Styles);
  if (AThumbMaxWidth > 0)
    AStrings.Add("    .ThumbTable img { max-width: ").AddInt(AThumbMaxWidth).Add("px; }").EndLine();
  AStrings.AddLines(head.ThumbStyles);
}

void HtmlEndHead(TzorStrings& AStrings) {
  AStrings.insert(AStrings.end(), {"  </style>", "</head>"});
}

void HtmlBeginBody(TzorStrings& AStrings) {
  AStrings.push_back("<body>");
}

void HtmlEndDocument(TzorStrings& AStrings) {
  AStrings.insert(AStrings.end(), {"</body>", "</html>"});
}

// ---- hex dump ----

namespace {

// What each byte shows in the text column (at most "&nbsp;", six bytes): built once per 8-bit
// code page, not per dump, since pages hold many small dumps.
struct TzorHexTextPiece {
  char Text[8];
  uint8_t Size;
};
using TzorHexTextTable = std::array<TzorHexTextPiece, 256>;

const TzorHexTextTable& HexTextTable() {
  static TzorHexTextTable table;
  static unsigned codePage = 0;
  static bool built = false;
  const unsigned current = platform::AnsiCodePage();
  if (!built || codePage != current) {
    for (int b = 0; b < 256; ++b) {
      std::string text = b > 32 ? HtmlEscape(platform::AnsiToUtf8(std::string(1, static_cast<char>(b))))
                                : std::string("&nbsp;");
      if (text.size() > sizeof(table[b].Text)) text = "?";
      table[b] = {};
      std::memcpy(table[b].Text, text.data(), text.size());
      table[b].Size = static_cast<uint8_t>(text.size());
    }
    codePage = current;
    built = true;
  }
  return table;
}

// "00 " to "FF ": each byte's hex text with the space after it.
constexpr auto kHexByteTexts = [] {
  std::array<std::array<char, 4>, 256> texts{};
  for (int b = 0; b < 256; ++b) texts[b] = {kHexDigits[b >> 4], kHexDigits[b & 0xF], ' ', '\0'};
  return texts;
}();

// Which lines a dump shows, by index; runs of equal lines show a separator instead of their middle.
constexpr size_t kHexSeparatorLine = SIZE_MAX;

// The longest line a column formats: sixteen text pieces, with room for the CR LF.
constexpr size_t kMaxHexColumnLine = 16 * sizeof(TzorHexTextPiece::Text) + 2;

// One column of the dump, its lines written straight into the page between "<pre>" and "</pre>".
// AFormatLine(k, out) writes line k into out and gives its length; each line goes into the page
// with its line end in one piece.
template <class TFormatLine>
void WriteHexColumn(TzorStrings& AStrings, const std::string& AHtmlTab, std::string_view AClassName,
                    const std::vector<size_t>& AShown, std::string_view ASeparator, TFormatLine AFormatLine) {
  AStrings.Add(AHtmlTab).Add("      <td class=\"").Add(AClassName).Add("\">").EndLine();
  AStrings.Add("<pre>");
  char line[kMaxHexColumnLine];
  for (size_t i = 0; i < AShown.size(); ++i) {
    size_t length;
    if (AShown[i] == kHexSeparatorLine) {
      std::memcpy(line, ASeparator.data(), ASeparator.size());
      length = ASeparator.size();
    } else {
      length = AFormatLine(AShown[i], line);
    }
    if (i + 1 == AShown.size()) {
      AStrings.Add(std::string_view(line, length));
      break;
    }
    line[length++] = '\r';
    line[length++] = '\n';
    AStrings.AddEndedLine(std::string_view(line, length));
  }
  AStrings.Add("</pre>").EndLine();
  AStrings.Add(AHtmlTab).Add("      </td>").EndLine();
}

}  // namespace

void HtmlHexDump(TzorStrings& AStrings, const std::string& AHtmlTab, TzorStream& AStream) {
  const int64_t n = AStream.Size() - AStream.Position();
  if (n <= 0) return;
  // A page shows the start of a giant value and says how much more there is: the dump of a value
  // of tens of megabytes took six times its size in memory and no reader scrolls through it.
  const int64_t leftOut = n - TakeReportBytes(n);
  const size_t shownBytes = static_cast<size_t>(n - leftOut);
  // Bytes already in memory are dumped where they are; others are read once into a buffer that
  // the read fills whole (or raises), so it needs no zeroing first.
  std::unique_ptr<uint8_t[]> copy;
  std::span<const uint8_t> bytes;
  // Only a plain memory stream: a derived one may read otherwise.
  if (typeid(AStream) == typeid(TzorMemoryStream)) {
    auto& memory = static_cast<TzorMemoryStream&>(AStream);
    bytes = {memory.Memory() + memory.Position(), shownBytes};
    AStream.Seek(static_cast<int64_t>(shownBytes), TzorSeekOrigin::soCurrent);
  } else {
    copy.reset(new uint8_t[shownBytes]);
    // A window onto a file that shrank since it was read gives fewer: those are shown.
    bytes = {copy.get(), AStream.Read(copy.get(), shownBytes)};
  }
  if (leftOut > 0) AStream.Seek(leftOut, TzorSeekOrigin::soCurrent);
  if (bytes.empty()) {
    if (leftOut > 0) AStrings.push_back(AHtmlTab + "<p>" + HtmlEscape(HexDumpLeftOutText(leftOut)) + "</p>");
    return;
  }

  const TzorHexTextTable& textOf = HexTextTable();

  // Lines of equal bytes are equal hex texts; a run of four or more keeps its first and last line
  // around a separator, so a block of padding costs three lines.
  const size_t lineCount = (bytes.size() + 15) / 16;
  auto lineEquals = [&](size_t a, size_t b) {
    size_t lenA = std::min<size_t>(16, bytes.size() - a * 16),
           lenB = std::min<size_t>(16, bytes.size() - b * 16);
    return lenA == lenB && std::memcmp(&bytes[a * 16], &bytes[b * 16], lenA) == 0;
  };
  auto lineLength = [&](size_t k) { return std::min<size_t>(16, bytes.size() - k * 16); };
  std::vector<size_t> shown;
  shown.reserve(lineCount);
  for (size_t first = 0; first < lineCount;) {
    size_t last = first;
    while (last + 1 < lineCount && lineEquals(first, last + 1)) ++last;
    if (last - first + 1 >= 4) {
      shown.insert(shown.end(), {first, kHexSeparatorLine, last});
    } else {
      for (size_t k = first; k <= last; ++k) shown.push_back(k);
    }
    first = last + 1;
  }

  // A dump line takes about 80 bytes over its three columns.
  AStrings.reserve(AStrings.Text().size() + shown.size() * 80 + 512);
  AStrings.Add(AHtmlTab).Add("<table class=\"TableWithBorder\">").EndLine();
  AStrings.Add(AHtmlTab).Add("  <tbody>").EndLine();
  AStrings.Add(AHtmlTab).Add("    <tr><th>Offset</th><th>Hex</th><th>Text</th></tr>").EndLine();
  AStrings.Add(AHtmlTab).Add("    <tr>").EndLine();
  WriteHexColumn(AStrings, AHtmlTab, "Offset", shown, "----",
                 [&](size_t k, char* AOut) { return FormatHex(AOut, k * 16, 4); });
  WriteHexColumn(AStrings, AHtmlTab, "Hex", shown, "-----------------------------------------------",
                 [&](size_t k, char* AOut) {
                   const uint8_t* line = &bytes[k * 16];
                   const size_t count = lineLength(k);
                   // Four bytes a time, one store: each next byte's text overwrites the fourth.
                   for (size_t i = 0; i < count; ++i)
                     std::memcpy(AOut + i * 3, kHexByteTexts[line[i]].data(), 4);
                   return count * 3 - 1;
                 });
  WriteHexColumn(AStrings, AHtmlTab, "Text", shown, "----------------", [&](size_t k, char* AOut) {
    const uint8_t* line = &bytes[k * 16];
    const size_t count = lineLength(k);
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
      const TzorHexTextPiece& piece = textOf[line[i]];
      std::memcpy(AOut + length, piece.Text, sizeof(piece.Text));
      length += piece.Size;
    }
    return length;
  });
  AStrings.Add(AHtmlTab).Add("    </tr>").EndLine();
  if (leftOut > 0)
    AStrings.push_back(AHtmlTab + "    <tr><td colspan=\"3\">" + HtmlEscape(HexDumpLeftOutText(leftOut)) +
                       "</td></tr>");
  AStrings.Add(AHtmlTab).Add("  </tbody>").EndLine();
  AStrings.Add(AHtmlTab).Add("</table>").EndLine();
}

// ---- thumbnail table ----

void HtmlThumbTable(TzorStrings& AStrings, const std::string& AHtmlTab, TzorStream& AStream, bool ARewind,
                    int AWidth, int AHeight, std::string& ACachedFileName, const TzorHTMLImgRec& AImgRec) {
  if (ARewind) AStream.SetPosition(0);
  std::string url;
  try {
    url = SaveReportImage(AStream, AImgRec, ACachedFileName);
  } catch (const EzorReportFileError& e) {
    HtmlReportFileFailure(AStrings, AHtmlTab, "picture", e, AImgRec);
    return;
  }
  for (std::string_view line : {"<table class=\"ThumbTable\">", "  <tbody>", "    <tr>", "      <td>"})
    AStrings.Add(AHtmlTab).Add(line).EndLine();
  AStream.SetPosition(0);
  int bitDepth = 0;
  if (AWidth == 0 || AHeight == 0) {
    TzorSize size = GetImageDimensions(AStream, &bitDepth);
    AWidth = size.cx;
    AHeight = size.cy;
  }
  const bool sized = AWidth != 0 && AHeight != 0;
  // The folder is the user's: quotes and ampersands in it must not close or change the attribute.
  AStrings.Add(AHtmlTab).Add("        <img src=\"").AddEscaped(url).Add("\" ");
  if (sized) AStrings.Add("width=\"").AddInt(AWidth).Add("\" height=\"").AddInt(AHeight).Add("\" ");
  AStrings.Add("alt=\"\" />").EndLine();
  if (sized) {
    // The caption holds digits and "x" only: nothing to escape.
    AStrings.Add(AHtmlTab).Add("        <span class=\"ThumbSize\">").AddInt(AWidth).Add('x').AddInt(AHeight);
    if (bitDepth != 0) AStrings.Add('x').AddInt(bitDepth);
    AStrings.Add("</span>").EndLine();
  }
  for (std::string_view line : {"      </td>", "    </tr>", "  </tbody>", "</table>"})
    AStrings.Add(AHtmlTab).Add(line).EndLine();
}

void HtmlReportFileFailure(TzorStrings& AStrings, const std::string& AHtmlTab, std::string_view AWhat,
                           const EzorReportFileError& AError, const TzorHTMLImgRec& AImgRec) {
  if (AImgRec.Failure && AImgRec.Failure->Reason.empty()) *AImgRec.Failure = AError.Failure();
  AStrings.Add(AHtmlTab)
      .Add("<div class=\"tdError\">The ")
      .Add(AWhat)
      .Add(" could not be written: ")
      .AddEscaped(AError.Failure().Reason)
      .Add("</div>")
      .EndLine();
}

// ---- report pages ----

TzorHTMLImgRec ViewerImgRec(const void* AOwner) {
  return {ViewerPictureFolder(), "", true, nullptr, AOwner};
}

TzorStrings BuildSegmentReport(TzorMetaFileSegment& ASegment, const TzorHTMLImgRec& AImgRec) {
  TzorMetaObject* root = &ASegment;
  while (root->Owner()) root = root->Owner();
  auto* file = MetaCast<TzorMetaFile>(root);
  TzorReportBudgetScope budget(file ? &file->ReportBytes() : nullptr);
  TzorStrings lines;
  // Most pages fit; the buffer doubles for the few that do not.
  lines.reserve(16 * 1024);
  HtmlBeginDocument(lines, "zorQuillex report", true, "en-gb", 0);
  HtmlEndHead(lines);
  HtmlBeginBody(lines);
  // Names can carry text taken from the file, so they are escaped like every other cell.
  lines.Add("  <h1>").AddEscaped(ASegment.GetName()).Add("</h1>").EndLine();
  TzorHTMLColumns columns;
  ASegment.GetHTMLColumns(columns);
  ASegment.FillHTML("  ", lines, AImgRec, columns);
  lines.push_back("  <hr />");
  lines.push_back("  <i>Report generated by zorQuillex</i>");
  HtmlEndDocument(lines);
  return lines;
}

const std::string& JoinReportLines(const TzorStrings& ALines) {
  return ALines.Text();
}

std::string JoinReportLines(TzorStrings&& ALines) {
  return std::move(ALines).TakeText();
}

namespace {

thread_local int64_t* GReportBudget = nullptr;

}  // namespace

TzorReportBudgetScope::TzorReportBudgetScope(int64_t* ABudget) : FSaved(GReportBudget) {
  GReportBudget = ABudget;
}

TzorReportBudgetScope::~TzorReportBudgetScope() {
  GReportBudget = FSaved;
}

int64_t TakeReportBytes(int64_t AWanted) {
  int64_t granted = std::clamp<int64_t>(AWanted, 0, kMaxHexDumpBytes);
  if (GReportBudget) {
    granted = std::min(granted, std::max<int64_t>(0, *GReportBudget));
    *GReportBudget -= granted;
  }
  return granted;
}

void AppendHtmlValueText(std::string& AOut, std::string_view AText) {
  const auto wanted = static_cast<int64_t>(AText.size());
  // Short texts (names, numbers) never touch the budget: only values that could be giant do.
  if (wanted <= 256) {
    AppendHtmlEscaped(AOut, AText);
    return;
  }
  size_t shown = static_cast<size_t>(TakeReportBytes(wanted));
  // Never cut a UTF-8 sequence: back off over continuation bytes.
  while (shown > 0 && shown < AText.size() && (static_cast<uint8_t>(AText[shown]) & 0xC0) == 0x80) --shown;
  AppendHtmlEscaped(AOut, AText.substr(0, shown));
  if (shown < AText.size()) {
    if (shown > 0) AOut += ' ';
    AOut.append("[").append(HexDumpLeftOutText(wanted - static_cast<int64_t>(shown))).append("]");
  }
}

std::string HtmlValueText(std::string_view AText) {
  std::string text;
  AppendHtmlValueText(text, AText);
  return text;
}

std::string HexDumpLeftOutText(int64_t ALeftOut) {
  return std::to_string(ALeftOut) + (ALeftOut == 1 ? " more byte" : " more bytes") + " not shown";
}

TzorStrings BuildLeftOutSegmentsReport(int64_t ALeftOut) {
  TzorStrings lines;
  HtmlBeginDocument(lines, "zorQuillex report", true, "en-gb", 0);
  HtmlEndHead(lines);
  HtmlBeginBody(lines);
  lines.push_back(std::string("  <h1>") + kLeftOutSegmentsCaption + "</h1>");
  lines.push_back("  <p>" + std::to_string(ALeftOut) +
                  (ALeftOut == 1 ? " more segment of this file is" : " more segments of this file are") +
                  " not shown: a report shows the first " + std::to_string(MaxReportPages) + ".</p>");
  lines.push_back("  <hr />");
  lines.push_back("  <i>" + HtmlEscape("Report generated by zorQuillex") + "</i>");
  HtmlEndDocument(lines);
  return lines;
}

}  // namespace zor
