// The report vocabulary: page frame and style sheet, cell openers, escaping, hex dumps, thumbnail
// tables, the text formatters that fill cells, and the assembly of one segment's report page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "meta/zorMetaLineSink.h"
#include "meta/zorMetaTypes.h"
#include "meta/zorStream.h"

namespace zor {

class TzorMetaFileSegment;

// ---- text formatters ----

std::string IntToPaddedStr(int64_t AValue, int AMinWidth);
// The locale's decimal separator (one character, UTF-8), asked once and cached; "." when the
// system gives none.
const std::string& LocaleDecimalSeparator();
// Forgets the cached separator (tests switch locales).
void ResetLocaleDecimalSeparator();
// Puts the locale's decimal separator in place of the first "." of a number's text: the one
// place where number texts get their separator.
void UseLocaleDecimalSeparator(std::string& ANumberText);
std::string FloatToText(double AValue, int ADecimals, bool AKeepTrailingZeros);
// The general number format: up to APrecision significant digits without trailing zeros, fixed
// while the value has at most APrecision integer digits and is not below 1E-4, scientific
// otherwise, with "E", a minus sign only for a negative exponent and no leading zeros (1E20,
// 1.5E-7); "NAN", "INF" and "-INF" for what is no number. The locale's decimal separator.
std::string FloatToGeneralText(double AValue, int APrecision);
// The four bytes of a code, least significant first, decoded with the system's 8-bit code page.
std::string FourCCToText(uint32_t ACode);
std::string UnknownValueText(const std::string& AText);
std::string UnknownValueText(int64_t AValue);
// A colour (0x00RRGGBB; system colours are resolved by the platform first) as six upper-case hex
// digits, red first.
std::string ColorToHtml(uint32_t ARgb);
// Upper-case hexadecimal with at least AMinDigits digits.
std::string IntToHex(uint64_t AValue, int AMinDigits);

// Every occurrence of AFrom in AText replaced by ATo, in one pass.
void ReplaceAll(std::string& AText, std::string_view AFrom, std::string_view ATo);

// ---- HTML pieces ----

// Escapes the four characters markup reserves; drops zero characters and shows the other control
// characters XHTML forbids as U+FFFD, so text taken from files always gives a well-formed page.
std::string HtmlEscape(std::string_view AText);
std::string HtmlIndent(int ACount);
// A row of a name and a value: the Tag cell holds the name, indented by ALevel, the Value cell the
// value, every other column a non-breaking space. AAppendText(out, text) writes a cell's text.
template <class TAppendText>
void HtmlNameValueRow(TzorStrings& AStrings, const std::string& AHtmlTab, int ALevel,
                      TzorHTMLColumns AColumns, std::string_view AName, std::string_view AValue,
                      TAppendText AAppendText) {
  std::string& out = AStrings.Buffer();
  AStrings.Add(AHtmlTab).Add("<tr>");
  for (int c = 0; c < kHTMLColumnCount; ++c) {
    const auto column = static_cast<TzorHTMLColumn>(c);
    if (!AColumns.Contains(column)) continue;
    out.append("<td>");
    if (column == colTag) {
      AppendNbsp(out, ALevel);
      AAppendText(out, AName);
    } else if (column == colValue) {
      AAppendText(out, AValue);
    } else {
      out.append("&nbsp;");
    }
    out.append("</td>");
  }
  AStrings.Add("</tr>").EndLine();
}
std::string HtmlTdOpen(std::string_view AClassName);
std::string HtmlColumnTdOpen(TzorErrorType AType);
// The column captions "Tag", "ID", "Type", "Size", "Offset", "Value".
const char* HtmlColumnCaption(TzorHTMLColumn AColumn);

void HtmlBeginDocument(TzorStrings& AStrings, const std::string& ATitle, bool AUseSystemColors,
                       const std::string& ALang, int AThumbMaxWidth);
void HtmlEndHead(TzorStrings& AStrings);
void HtmlBeginBody(TzorStrings& AStrings);
void HtmlEndDocument(TzorStrings& AStrings);

// A three-column table (offset, hex, text) of the bytes from the stream's position to its end; of
// a value longer than kMaxHexDumpBytes only the first bytes, then a row with HexDumpLeftOutText.
// The stream is left at its end.
void HtmlHexDump(TzorStrings& AStrings, const std::string& AHtmlTab, TzorStream& AStream);
constexpr int64_t kMaxHexDumpBytes = int64_t{64} << 10;
std::string HexDumpLeftOutText(int64_t ALeftOut);
// A value's text for a cell, escaped: of a text longer than kMaxHexDumpBytes (or than the budget
// left) only the start, cut between characters, and then how many bytes were left out.
std::string HtmlValueText(std::string_view AText);
void AppendHtmlValueText(std::string& AOut, std::string_view AText);

// While one exists, hex dumps and value cells take what they show from ABudget (the pages of one
// file share it); without one only the bound per value holds. Scopes nest.
class TzorReportBudgetScope {
 public:
  explicit TzorReportBudgetScope(int64_t* ABudget);
  ~TzorReportBudgetScope();
  TzorReportBudgetScope(const TzorReportBudgetScope&) = delete;
  TzorReportBudgetScope& operator=(const TzorReportBudgetScope&) = delete;

 private:
  int64_t* FSaved;
};
// How many of AWanted bytes of a value may be shown (at most kMaxHexDumpBytes), taken from the
// budget in scope.
int64_t TakeReportBytes(int64_t AWanted);
// Writes the picture in the stream as a report file and a small table showing it with its size.
// Width and height 0 take the size from the picture. When the system refuses the file, the page
// says so in the picture's place (HtmlReportFileFailure).
void HtmlThumbTable(TzorStrings& AStrings, const std::string& AHtmlTab, TzorStream& AStream, bool ARewind,
                    int AWidth, int AHeight, std::string& ACachedFileName, const TzorHTMLImgRec& AImgRec);

class EzorReportFileError;

// In place of a report picture or sound (AWhat) the system refused to write: a note saying so and
// why. The failure also goes to AImgRec.Failure when that is set and holds none yet.
void HtmlReportFileFailure(TzorStrings& AStrings, const std::string& AHtmlTab, std::string_view AWhat,
                           const EzorReportFileError& AError, const TzorHTMLImgRec& AImgRec);

// ---- report pages ----

// The most pages (tabs) one file makes the viewer and quillex build. Real files have a few dozen
// segments; a crafted one can have a hundred thousand empty ones, each of which would cost a
// window, a browser and a page. Segments beyond the limit are counted on one closing page.
constexpr int MaxReportPages = 1000;
// The caption of the closing tab and its page, which says how many segments were left out.
inline constexpr const char* kLeftOutSegmentsCaption = "More segments";
TzorStrings BuildLeftOutSegmentsReport(int64_t ALeftOut);

// The image record of the viewer: pictures in the viewer's folder inside the system's temporary
// folder (ViewerPictureFolder), absolute URLs, registered for AOwner (see DeleteReportImagesOf).
TzorHTMLImgRec ViewerImgRec(const void* AOwner = nullptr);
// One segment's whole page.
TzorStrings BuildSegmentReport(TzorMetaFileSegment& ASegment, const TzorHTMLImgRec& AImgRec);
// The page as the browser receives it: UTF-8 without byte-order mark, each line ended by CR LF.
// The sink already holds it so: the first form hands out its buffer, the second takes it over.
const std::string& JoinReportLines(const TzorStrings& ALines);
std::string JoinReportLines(TzorStrings&& ALines);

}  // namespace zor
