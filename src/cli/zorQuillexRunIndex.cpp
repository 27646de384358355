/*
 * Builds the index page of a multi-file run and the rows it lists. For each loaded file,
 * FillRunIndexFacts derives the format from the file's class and the camera, time taken and
 * dimensions from EXIF entries in its shown segments, and PageThumbnail takes the thumbnail URL
 * from the finished report page. EncodeRunIndexRow and DecodeRunIndexRow turn a row into
 * NUL-separated text and back, so rows can pass through a worker's record. BuildRunIndexPage then
 * writes a single HTML table with one linked row per report, the run index mark and a small
 * sorting script. The only shared state is the style list, built once and held in a
 * function-static.
 */
#include "cli/zorQuillexRunIndex.h"

#include "cli/zorQuillexCli.h"
#include "cli/zorQuillexEntries.h"
#include "exif/zorExif.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaLineSink.h"

namespace zor {

namespace {

// The fields of an encoded row, in order; NUL bytes never occur in them (file names cannot hold
// one, and facts lose theirs).
constexpr char kFieldSeparator = '\0';

// Removes every NUL byte, so an encoded field can never hold the separator; for example "ab\0c"
// becomes "abc".
std::string WithoutNuls(std::string_view AText) {
  std::string text;
  text.reserve(AText.size());
  for (char c : AText)
    if (c != '\0') text += c;
  return text;
}

// Cuts the end first. When every character is blank, find_last_not_of gives npos, erase(0) empties
// the text, and the second search then returns "".
std::string Trimmed(std::string AText) {
  const size_t end = AText.find_last_not_of(" \t\r\n");
  AText.erase(end == std::string::npos ? 0 : end + 1);
  const size_t start = AText.find_first_not_of(" \t\r\n");
  return start == std::string::npos ? std::string() : AText.substr(start);
}

// The file formats by the name their classes give, as people call them.
struct TzorFormatName {
  std::string_view FileType, Name;
};
// Checked before the generic name rule. Both TIFF byte-order classes show as "TIFF".
constexpr TzorFormatName kFormatNames[] = {
    {"Jpeg", "JPEG"},       {"OLE2", "OLE2"},         {"TzorAniFile", "ANI"},     {"TzorPalFile", "PAL"},
    {"TzorPsdFile", "PSD"}, {"TzorRIFFFile", "RIFF"}, {"TzorTiffIIFile", "TIFF"}, {"TzorTiffMMFile", "TIFF"}};

// Picks the first rule that applies. A RIFF file whose first segment caption is "RIFF-WEBP" gives
// "WEBP". A class found in the table gives the table's name. Any other type loses a leading "Tzor"
// and a trailing "File", so "TzorXyzFile" gives "Xyz". A type of exactly "File" is kept whole,
// because it is no longer than the suffix.
std::string FormatName(const TzorMetaFile& AFile, const std::vector<TzorMetaFileSegment*>& ASegments) {
  const std::string type = AFile.FileClass().GetFileType();
  // A RIFF file is known by its form: AVI, WAVE, WEBP.
  if (type == "TzorRIFFFile" && !ASegments.empty()) {
    const std::string caption = Trimmed(ASegments[0]->GetName());
    // A caption that is exactly "RIFF-", with nothing after it, falls through to the table, which
    // gives "RIFF".
    if (caption.rfind("RIFF-", 0) == 0 && caption.size() > 5) return caption.substr(5);
  }
  for (const auto& row : kFormatNames)
    if (row.FileType == type) return std::string(row.Name);
  // A class named "Tzor<Format>File" names its format.
  std::string name = type;
  if (name.rfind("Tzor", 0) == 0) name.erase(0, 4);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "File") == 0) name.resize(name.size() - 4);
  return name;
}

// The EXIF entries the index shows, as the first EXIF block of the file holds them.
class TzorFactsSink : public TzorQuillexEntrySink {
 public:
  // Counts only EXIF nodes in the groups "EXIF/IFD0" and "EXIF/Exif". The first four string tags
  // and the two image sizes are taken only from IFD0. The original time and the pixel sizes are
  // taken only from the Exif group.
  void Enter(const TzorQuillexEntry& AEntry) override {
    auto* entry =
        AEntry.RawKind == TzorQuillexRawKind::rkExif ? static_cast<TzorExifEntry*>(AEntry.Node) : nullptr;
    if (!entry) return;
    const bool main = AEntry.Group == "EXIF/IFD0", exif = AEntry.Group == "EXIF/Exif";
    if (!main && !exif) return;
    switch (entry->Tag()) {
      case 0x010F:
        Keep(Make, main, entry->Data().GetAsString());
        break;
      case 0x0110:
        Keep(Model, main, entry->Data().GetAsString());
        break;
      case 0x0132:
        Keep(DateTime, main, entry->Data().GetAsString());
        break;
      case 0x9003:
        Keep(Original, exif, entry->Data().GetAsString());
        break;
      case 0x0100:
        KeepNumber(ImageWidth, main, *entry);
        break;
      case 0x0101:
        KeepNumber(ImageHeight, main, *entry);
        break;
      case 0xA002:
        KeepNumber(PixelWidth, exif, *entry);
        break;
      case 0xA003:
        KeepNumber(PixelHeight, exif, *entry);
        break;
      default:
        break;
    }
  }

  // These stay empty or zero until a matching entry fills them. FillRunIndexFacts reads them after
  // the walk.
  std::string Make, Model, DateTime, Original;
  int64_t ImageWidth = 0, ImageHeight = 0, PixelWidth = 0, PixelHeight = 0;

 private:
  // The first usable value wins. Later entries for the same field, for example from a second EXIF
  // block, are ignored. A value that is empty after trimming leaves the field empty, so a later
  // entry can still fill it.
  static void Keep(std::string& AField, bool AInGroup, std::string AText) {
    if (AInGroup && AField.empty()) AField = Trimmed(WithoutNuls(AText));
  }
  // Skips zero, negative and non-integer values, so a later entry can still supply the number.
  static void KeepNumber(int64_t& AField, bool AInGroup, const TzorExifEntry& AEntry) {
    int64_t value = 0;
    if (AInGroup && AField == 0 && AEntry.Data().TryAsInteger(value) && value > 0) AField = value;
  }
};

// "Canon EOS 300D" rather than "Canon Canon EOS 300D": most models repeat the maker's first word.
std::string Camera(const std::string& AMake, const std::string& AModel) {
  // The maker's first word is searched for anywhere in the model, ignoring case. Make "Foo Ltd"
  // with model "FOO 10" gives "FOO 10". With model "X1" it gives "Foo Ltd X1". An empty model
  // gives the make alone. A make that starts with a space has an empty first word and gives the
  // model alone.
  if (AModel.empty()) return AMake;
  const std::string word = AMake.substr(0, AMake.find(' '));
  if (word.empty()) return AModel;
  std::string model = AModel, first = word;
  for (char& c : model) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return model.find(first) != std::string::npos ? AModel : AMake + " " + AModel;
}

// Built on the first call and shared by every page after that.
const TzorStrings& RunIndexStyles() {
  static const TzorStrings styles = {
      "    body { padding: 4px; }",
      "    table.Files { margin-top: 8px; }",
      "    table.Files th { cursor: pointer; background-color: #E0E0E0; text-align: left; }",
      "    table.Files td { vertical-align: middle; }",
      "    table.Files img { max-width: 96px; max-height: 96px; display: block; }",
      "    .File { overflow-wrap: anywhere; }"};
  return styles;
}

// The order matches the cells each row writes. zorSort(c) uses these indexes to choose the cell to
// compare.
constexpr const char* kColumns[] = {"Picture", "File", "Format", "Camera", "Taken", "Dimensions", "Tabs"};

}  // namespace

// Writes seven text fields, each followed by a NUL, then Tabs in decimal with no separator after
// it. With every field empty and Tabs 3, the text is seven NULs followed by "3".
std::string EncodeRunIndexRow(const TzorRunIndexRow& ARow) {
  std::string text;
  for (const std::string* field : {&ARow.File, &ARow.Report, &ARow.Thumbnail, &ARow.Format, &ARow.Camera,
                                   &ARow.Taken, &ARow.Dimensions}) {
    text += WithoutNuls(*field);
    text += kFieldSeparator;
  }
  text += std::to_string(ARow.Tabs);
  return text;
}

// Splits off seven fields at NULs. The rest must be 1 to 18 decimal digits, which always fits in
// the 64-bit result of stoull, so it cannot throw. ARow is only replaced when the whole text
// parses.
bool DecodeRunIndexRow(std::string_view AText, TzorRunIndexRow& ARow) {
  TzorRunIndexRow row;
  for (std::string* field :
       {&row.File, &row.Report, &row.Thumbnail, &row.Format, &row.Camera, &row.Taken, &row.Dimensions}) {
    const size_t end = AText.find(kFieldSeparator);
    if (end == std::string_view::npos) return false;
    *field = AText.substr(0, end);
    AText.remove_prefix(end + 1);
  }
  if (AText.empty() || AText.size() > 18 || AText.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  row.Tabs = std::stoull(std::string(AText));
  ARow = std::move(row);
  return true;
}

// Tabs counts every shown segment. The EXIF facts are gathered by walking all of them with one
// sink, so the first matching value in segment order wins.
void FillRunIndexFacts(TzorMetaFile& AFile, const std::vector<TzorMetaFileSegment*>& ASegments,
                       TzorRunIndexRow& ARow) {
  ARow.Format = FormatName(AFile, ASegments);
  ARow.Tabs = ASegments.size();
  TzorFactsSink facts;
  for (TzorMetaFileSegment* segment : ASegments) WalkEntries(*segment, segment->GetName(), facts);
  ARow.Camera = Camera(facts.Make, facts.Model);
  // The original time is preferred. When it is missing, the general DateTime is used instead.
  ARow.Taken = ExifTimeToIso(facts.Original.empty() ? facts.DateTime : facts.Original);
  // The Exif-group pixel sizes are preferred over the IFD0 image sizes. Dimensions is set only
  // when both sides are positive, so 4000 and 3000 give "4000x3000".
  const int64_t width = facts.PixelWidth ? facts.PixelWidth : facts.ImageWidth;
  const int64_t height = facts.PixelHeight ? facts.PixelHeight : facts.ImageHeight;
  if (width > 0 && height > 0) ARow.Dimensions = std::to_string(width) + "x" + std::to_string(height);
}

// Finds the first image after the thumbnail table's opening tag and returns its URL without the
// leading "./". The URL is returned as the page wrote it, already escaped. Any failed search
// returns "".
std::string PageThumbnail(std::string_view APage) {
  // Thumbnails stand in a table of their own; the page writer gives their URLs relative to the
  // report, after "./".
  const size_t table = APage.find("<table class=\"ThumbTable\">");
  if (table == std::string_view::npos) return {};
  constexpr std::string_view kSource = "<img src=\"./";
  const size_t start = APage.find(kSource, table);
  if (start == std::string_view::npos) return {};
  const size_t from = start + kSource.size(), end = APage.find('"', from);
  if (end == std::string_view::npos) return {};
  const std::string_view url = APage.substr(from, end - from);
  // Only a picture inside the report: never a URL that leads elsewhere.
  if (url.find("..") != std::string_view::npos || url.find(':') != std::string_view::npos) return {};
  return std::string(url);
}

// Percent-encodes each byte that is not unreserved, in upper-case hex. For example, "my file#1"
// becomes "my%20file%231", so any report name stays a single path step.
std::string UrlPathStep(std::string_view AName) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  for (unsigned char c : AName) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

// The heading counts the rows and names the files without a report. One row and two such files
// give "1 reports"-free text "1 report (2 files without one)". Each row links to its report
// folder's index.html. The folder name is percent-encoded and then HTML-escaped. The thumbnail URL
// is added unescaped, because it comes from the page already escaped.
std::string BuildRunIndexPage(const std::vector<TzorRunIndexRow>& ARows, size_t AWithoutReport) {
  TzorStrings lines;
  HtmlBeginDocument(lines, "zorQuillex reports", true, "en-gb", 0);
  lines.AddLines(RunIndexStyles());
  HtmlEndHead(lines);
  HtmlBeginBody(lines);
  // This line opens an HTML comment with the run index mark and closes it with "-->". That is how
  // a later run recognises the page as one it may replace.
  lines.Add("  ")
      .Add(kRunIndexMark)
      .Add(
          " the reports of one run over several files. The next such run into this folder replaces this "
          "page. -->")
      .EndLine();
  lines.Add("  <h1>")
      .AddInt(static_cast<int64_t>(ARows.size()))
      .Add(ARows.size() == 1 ? " report" : " reports");
  if (AWithoutReport > 0)
    lines.Add(" (")
        .AddInt(static_cast<int64_t>(AWithoutReport))
        .Add(AWithoutReport == 1 ? " file" : " files")
        .Add(" without one)");
  lines.Add("</h1>").EndLine();
  lines.push_back("  <table class=\"Files\" id=\"files\">");
  lines.Add("    <thead><tr>");
  for (size_t c = 0; c < std::size(kColumns); ++c)
    lines.Add("<th onclick=\"zorSort(")
        .AddInt(static_cast<int64_t>(c))
        .Add(")\">")
        .Add(kColumns[c])
        .Add("</th>");
  lines.Add("</tr></thead>").EndLine();
  lines.push_back("    <tbody>");
  for (const auto& row : ARows) {
    // Percent-encoding turns any report name into a single URL path step, for example "a/b"
    // becomes "a%2Fb".
    const std::string folder = UrlPathStep(row.Report) + "/";
    lines.Add("      <tr><td>");
    // The thumbnail's URL is the page's own, escaped already.
    if (!row.Thumbnail.empty())
      lines.Add("<a href=\"")
          .AddEscaped(folder + "index.html")
          .Add("\"><img src=\"")
          .Add(folder)
          .Add(row.Thumbnail)
          .Add("\" alt=\"\" /></a>");
    lines.Add("</td><td class=\"File\"><a href=\"")
        .AddEscaped(folder + "index.html")
        .Add("\">")
        .AddEscaped(ValidUtf8(row.File))
        .Add("</a></td>");
    // Each fact is made valid UTF-8 before escaping, so a stray byte from a file cannot break the
    // page's encoding.
    for (const std::string* fact : {&row.Format, &row.Camera, &row.Taken, &row.Dimensions})
      lines.Add("<td>").AddEscaped(ValidUtf8(*fact)).Add("</td>");
    lines.Add("<td>").AddInt(static_cast<int64_t>(row.Tabs)).Add("</td></tr>").EndLine();
  }
  lines.push_back("    </tbody>");
  lines.push_back("  </table>");
  // Sorts by the column whose heading was clicked, again to reverse. No "<" or "&": the page stays
  // well-formed without a CDATA section. Without scripts the table stays in input order.
  lines.push_back("  <script type=\"text/javascript\">");
  // Clicking the same column twice changes dir from 1 to -1. The numeric localeCompare puts "10"
  // after "9". Rows are moved by appending them back to the table body in sorted order.
  lines.push_back(
      "    function zorSort(ACol) { var body = document.getElementById('files').tBodies[0]; "
      "var rows = Array.prototype.slice.call(body.rows); "
      "var dir = body.getAttribute('data-col') == String(ACol) ? -Number(body.getAttribute('data-dir')) : 1; "
      "rows.sort(function (a, b) { return dir * a.cells[ACol].textContent.localeCompare("
      "b.cells[ACol].textContent, undefined, {numeric: true}); }); "
      "rows.forEach(function (r) { body.appendChild(r); }); "
      "body.setAttribute('data-col', String(ACol)); body.setAttribute('data-dir', String(dir)); }");
  lines.push_back("  </script>");
  HtmlEndDocument(lines);
  return JoinReportLines(lines);
}

}  // namespace zor
