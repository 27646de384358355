#include "meta/zorMetaHtml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>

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
  uint64_t magnitude = AValue < 0 ? 0 - static_cast<uint64_t>(AValue) : static_cast<uint64_t>(AValue);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < AMinWidth) digits.insert(0, AMinWidth - digits.size(), '0');
  return AValue < 0 ? "-" + digits : digits;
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

std::string FloatToText(double AValue, int ADecimals, bool AKeepTrailingZeros) {
  // to_chars, unlike printf, never takes the process locale's decimal point.
  char buffer[512];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), AValue, std::chars_format::fixed,
                                 std::max(0, std::min(ADecimals, 100)));
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::to_string(AValue);
  size_t point = text.find('.');
  if (point == std::string::npos) return text == "-0" ? "0" : text;
  if (!AKeepTrailingZeros)
    while (text.size() > point + 1 && text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") return "0";
  point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, LocaleDecimalSeparator());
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
  char buffer[16];
  char* start = buffer + sizeof(buffer);
  do {
    *--start = kHexDigits[AValue & 0xF];
    AValue >>= 4;
  } while (AValue != 0);
  std::string text(start, buffer + sizeof(buffer));
  if (static_cast<int>(text.size()) < AMinDigits) text.insert(0, AMinDigits - text.size(), '0');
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
  static constexpr const char* kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    switch (c) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\t':
      case '\n':
      case '\r':
        out += c;
        break;
      default:
        // Pages are XHTML: control characters and the non-characters U+FFFE and U+FFFF may not
        // stand in them. A zero character (padding of fixed-length texts) shows as nothing, as a
        // browser shows it; the others as U+FFFD.
        if (static_cast<unsigned char>(c) < 0x20) {
          if (c != '\0') out += kReplacement;
        } else if (static_cast<unsigned char>(c) == 0xEF && i + 2 < AText.size() &&
                   static_cast<unsigned char>(AText[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(AText[i + 2]) & 0xFE) == 0xBE) {
          out += kReplacement;
          i += 2;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string HtmlIndent(int ACount) {
  std::string out;
  for (int i = 0; i < ACount; ++i) out += "&nbsp;";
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

void HtmlBeginDocument(TzorStrings& AStrings, const std::string& ATitle, bool AUseSystemColors,
                       const std::string& ALang, int AThumbMaxWidth) {
  std::string background = "FFFFFF", foreground = "000000";
  if (AUseSystemColors) {
    background = ColorToHtml(platform::SysColorRgb(platform::TzorSysColor::scWindow));
    foreground = ColorToHtml(platform::SysColorRgb(platform::TzorSysColor::scWindowText));
  }
  AStrings.insert(
      AStrings.end(),
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
       "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"" + ALang + "\" lang=\"" + ALang + "\" >",
       "<head>",
       "  <meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" />",
       "  <title>" + HtmlEscape(ATitle) + "</title>",
       "  <style type=\"text/css\">",
       "    ul,ol,dl,li,dt,dd,h1,h2,h3,h4,h5,h6,pre,form,body,html,p,blockquote,div { margin: 0; padding: 0; "
       "}",
       "    body { background-color: #" + background + "; color: #" + foreground +
           "; font-family: Tahoma, Arial, sans-serif; font-size: 8pt; }",
       "    h1 { font-size: 14pt; }",
       "    h2 { font-size: 13pt; }",
       "    h3 { font-size: 12pt; }",
       "    h4 { font-size: 11pt; }",
       "    h5 { font-size: 10pt; }",
       "    h6 { font-size: 9pt; }",
       "    h1 + table { margin-top: 8px; }",
       "    h1 + div { margin-top: 8px; }",
       "    pre { font-family: monospace; white-space: pre; line-height: 100%; }",
       "    table { border-collapse: collapse; border-spacing: 0px; }",
       "    th, td { border: 1px solid; padding: 1px; }",
       "    .TableWithoutBorder>tbody>tr>th, .TableWithoutBorder>tbody>tr>td {border-width: 0px; padding: "
       "0;}",
       "    .TableWithBorder>tbody>tr>th, .TableWithBorder>tbody>tr>td {border-width: 1px; padding: 1px;}",
       "    .tdWarning {background-color: #FFFF00;}",
       "    .tdError {background-color: #FF0000;}",
       "    .tdSeparator td { border-width: 1px 0px; }",
       "    .ThumbTable td { padding: 0; border-width: 0px; }"});
  if (AThumbMaxWidth > 0)
    AStrings.push_back("    .ThumbTable img { max-width: " + IntToPaddedStr(AThumbMaxWidth, 0) + "px; }");
  AStrings.insert(
      AStrings.end(),
      {"    .ThumbSize { display: block; text-align: center; }", "    ul.RootUl li {padding-left: 0;}",
       "    ul.RootUl li li { padding-left: 10px; }", "    li { padding-left: 10px; list-style-type: none; }",
       "    .Palette td { padding: 0; width: 8px; height: 9px; }"});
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

struct TzorHexDumpColumns {
  TzorStrings Offset, Hex, Text;
};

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

void AppendHexLine(TzorHexDumpColumns& AColumns, uint64_t AOffset, const uint8_t* ABytes, size_t ACount,
                   const TzorHexTextTable& ATextOf) {
  AColumns.Offset.push_back(IntToHex(AOffset, 4));
  char hex[16 * 3];
  char text[16 * sizeof(TzorHexTextPiece::Text)];
  size_t textSize = 0;
  for (size_t i = 0; i < ACount; ++i) {
    hex[i * 3] = kHexDigits[ABytes[i] >> 4];
    hex[i * 3 + 1] = kHexDigits[ABytes[i] & 0xF];
    hex[i * 3 + 2] = ' ';
    const TzorHexTextPiece& piece = ATextOf[ABytes[i]];
    std::memcpy(text + textSize, piece.Text, sizeof(piece.Text));
    textSize += piece.Size;
  }
  AColumns.Hex.emplace_back(hex, ACount * 3 - 1);
  AColumns.Text.emplace_back(text, textSize);
}

void AppendSeparatorLine(TzorHexDumpColumns& AColumns) {
  AColumns.Offset.emplace_back(4, '-');
  AColumns.Hex.emplace_back(47, '-');
  AColumns.Text.emplace_back(16, '-');
}

void WriteHexColumn(TzorStrings& AStrings, const std::string& AHtmlTab, const char* AClassName,
                    TzorStrings& ALines) {
  AStrings.push_back(AHtmlTab + "      <td class=\"" + AClassName + "\">");
  ALines.front().insert(0, "<pre>");
  ALines.back() += "</pre>";
  for (auto& line : ALines) AStrings.push_back(std::move(line));
  AStrings.push_back(AHtmlTab + "      </td>");
}

}  // namespace

void HtmlHexDump(TzorStrings& AStrings, const std::string& AHtmlTab, TzorStream& AStream) {
  const int64_t n = AStream.Size() - AStream.Position();
  if (n <= 0) return;
  // A page shows the start of a giant value and says how much more there is: the dump of a value
  // of tens of megabytes took six times its size in memory and no reader scrolls through it.
  const int64_t leftOut = n - TakeReportBytes(n);
  std::vector<uint8_t> bytes(static_cast<size_t>(n - leftOut));
  AStream.ReadBuffer(bytes.data(), bytes.size());
  if (leftOut > 0) AStream.Seek(leftOut, TzorSeekOrigin::soCurrent);
  if (bytes.empty()) {
    AStrings.push_back(AHtmlTab + "<p>" + HtmlEscape(HexDumpLeftOutText(leftOut)) + "</p>");
    return;
  }

  const TzorHexTextTable& textOf = HexTextTable();

  // Lines of equal bytes are equal hex texts; a run of four or more keeps its first and last line
  // around a separator, so a block of padding costs three lines.
  const size_t lineCount = (bytes.size() + 15) / 16;
  auto lineEquals = [&](size_t a, size_t b) {
    size_t lenA = std::min<size_t>(16, bytes.size() - a * 16),
           lenB = std::min<size_t>(16, bytes.size() - b * 16);
    return lenA == lenB && std::equal(&bytes[a * 16], &bytes[a * 16] + lenA, &bytes[b * 16]);
  };
  auto appendLine = [&](TzorHexDumpColumns& AColumns, size_t k) {
    AppendHexLine(AColumns, k * 16, &bytes[k * 16], std::min<size_t>(16, bytes.size() - k * 16), textOf);
  };
  TzorHexDumpColumns columns;
  for (auto* column : {&columns.Offset, &columns.Hex, &columns.Text}) column->reserve(lineCount);
  for (size_t first = 0; first < lineCount;) {
    size_t last = first;
    while (last + 1 < lineCount && lineEquals(first, last + 1)) ++last;
    if (last - first + 1 >= 4) {
      appendLine(columns, first);
      AppendSeparatorLine(columns);
      appendLine(columns, last);
    } else {
      for (size_t k = first; k <= last; ++k) appendLine(columns, k);
    }
    first = last + 1;
  }

  AStrings.push_back(AHtmlTab + "<table class=\"TableWithBorder\">");
  AStrings.push_back(AHtmlTab + "  <tbody>");
  AStrings.push_back(AHtmlTab + "    <tr><th>" + HtmlEscape("Offset") + "</th><th>" + HtmlEscape("Hex") +
                     "</th><th>" + HtmlEscape("Text") + "</th></tr>");
  AStrings.push_back(AHtmlTab + "    <tr>");
  WriteHexColumn(AStrings, AHtmlTab, "Offset", columns.Offset);
  WriteHexColumn(AStrings, AHtmlTab, "Hex", columns.Hex);
  WriteHexColumn(AStrings, AHtmlTab, "Text", columns.Text);
  AStrings.push_back(AHtmlTab + "    </tr>");
  if (leftOut > 0)
    AStrings.push_back(AHtmlTab + "    <tr><td colspan=\"3\">" + HtmlEscape(HexDumpLeftOutText(leftOut)) +
                       "</td></tr>");
  AStrings.push_back(AHtmlTab + "  </tbody>");
  AStrings.push_back(AHtmlTab + "</table>");
}

// ---- thumbnail table ----

void HtmlThumbTable(TzorStrings& AStrings, const std::string& AHtmlTab, TzorStream& AStream, bool ARewind,
                    int AWidth, int AHeight, std::string& ACachedFileName, const TzorHTMLImgRec& AImgRec) {
  if (ARewind) AStream.SetPosition(0);
  std::string url = SaveReportImage(AStream, AImgRec, ACachedFileName);
  AStrings.insert(AStrings.end(), {AHtmlTab + "<table class=\"ThumbTable\">", AHtmlTab + "  <tbody>",
                                   AHtmlTab + "    <tr>", AHtmlTab + "      <td>"});
  AStream.SetPosition(0);
  int bitDepth = 0;
  if (AWidth == 0 || AHeight == 0) {
    TzorSize size = GetImageDimensions(AStream, &bitDepth);
    AWidth = size.cx;
    AHeight = size.cy;
  }
  const bool sized = AWidth != 0 && AHeight != 0;
  std::string attributes = sized ? "width=\"" + IntToPaddedStr(AWidth, 0) + "\" height=\"" +
                                       IntToPaddedStr(AHeight, 0) + "\" alt=\"\""
                                 : "alt=\"\"";
  AStrings.push_back(AHtmlTab + "        <img src=\"" + url + "\" " + attributes + " />");
  if (sized) {
    std::string caption = std::to_string(AWidth) + "x" + std::to_string(AHeight);
    if (bitDepth != 0) caption += "x" + std::to_string(bitDepth);
    AStrings.push_back(AHtmlTab + "        <span class=\"ThumbSize\">" + HtmlEscape(caption) + "</span>");
  }
  AStrings.insert(AStrings.end(), {AHtmlTab + "      </td>", AHtmlTab + "    </tr>", AHtmlTab + "  </tbody>",
                                   AHtmlTab + "</table>"});
}

// ---- report pages ----

TzorHTMLImgRec ViewerImgRec() {
  return {platform::TempFolder(), "", true};
}

TzorStrings BuildSegmentReport(TzorMetaFileSegment& ASegment, const TzorHTMLImgRec& AImgRec) {
  TzorMetaObject* root = &ASegment;
  while (root->Owner()) root = root->Owner();
  auto* file = MetaCast<TzorMetaFile>(root);
  TzorReportBudgetScope budget(file ? &file->ReportBytes() : nullptr);
  TzorStrings lines;
  HtmlBeginDocument(lines, "zorQuillex report", true, "en-gb", 0);
  HtmlEndHead(lines);
  HtmlBeginBody(lines);
  // Names can carry text taken from the file, so they are escaped like every other cell.
  lines.push_back("  <h1>" + HtmlEscape(ASegment.GetName()) + "</h1>");
  TzorHTMLColumns columns;
  ASegment.GetHTMLColumns(columns);
  ASegment.FillHTML("  ", lines, AImgRec, columns);
  lines.push_back("  <hr />");
  lines.push_back("  <i>" + HtmlEscape("Report generated by zorQuillex") + "</i>");
  HtmlEndDocument(lines);
  return lines;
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

std::string HtmlValueText(std::string_view AText) {
  const auto wanted = static_cast<int64_t>(AText.size());
  // Short texts (names, numbers) never touch the budget: only values that could be giant do.
  if (wanted <= 256) return HtmlEscape(AText);
  size_t shown = static_cast<size_t>(TakeReportBytes(wanted));
  // Never cut a UTF-8 sequence: back off over continuation bytes.
  while (shown > 0 && shown < AText.size() && (static_cast<uint8_t>(AText[shown]) & 0xC0) == 0x80) --shown;
  std::string text = HtmlEscape(AText.substr(0, shown));
  if (shown < AText.size()) {
    if (!text.empty()) text += " ";
    text += "[" + HexDumpLeftOutText(wanted - static_cast<int64_t>(shown)) + "]";
  }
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

std::string JoinReportLines(const TzorStrings& ALines) {
  size_t total = 0;
  for (const auto& line : ALines) total += line.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& line : ALines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace zor
