/*
 * Loads a compound file as one segment. The segment keeps a TzorOLE2 reader over the load stream,
 * builds its storage tree, and creates a property set for each stream anywhere in the tree whose
 * name starts with the character 5. FillHTML writes the inherited output first, then a table with
 * one row per storage and stream, indented by depth. RootDir is first called during the load, so
 * FillHTML only reuses the tree built then.
 */
#include "ole2/zorOLE2File.h"

#include "meta/zorMetaHtml.h"
#include "ole2/zorOLE2PropertySet.h"
#include "platform/zorPlatform.h"

namespace zor {

// ---- TzorOLE2FileSegment ----

const TzorMetaFileSegmentClass& TzorOLE2FileSegment::StaticClass() {
  static const TzorClassRef<TzorOLE2FileSegment, TzorMetaFileSegmentClass> ref("TzorOLE2FileSegment");
  return ref;
}

void TzorOLE2FileSegment::Clear() {
  TzorMetaFileSegment::Clear();
  // Drops the reader with its sector cache and tree; FillHTML then shows a table with only its
  // header row.
  FOLE2.reset();
}

void TzorOLE2FileSegment::DoLoadFromStream(TzorStream& AStream) {
  // The reader borrows AStream and reads sectors from it on demand.
  FOLE2 = std::make_unique<TzorOLE2>(AStream);
  if (TzorOLE2Dir* root = FOLE2->RootDir()) LoadPropertySets(*root);
}

void TzorOLE2FileSegment::LoadPropertySets(TzorOLE2Dir& ADir) {
  // Property-set streams are the ones whose names begin with the character 5.
  for (int i = 0; i < ADir.FileCount(); ++i) {
    TzorOLE2FileNode& file = *ADir.Files(i);
    if (!file.Name().empty() && file.Name()[0] == '\x05') TzorOLE2PropertySet::Create(this, file);
  }
  // Storages are searched after the streams at each level. Recursion depth is bounded because
  // BuildTree drops storages nested beyond kMaxDirDepth.
  for (int i = 0; i < ADir.DirCount(); ++i) LoadPropertySets(*ADir.Dirs(i));
}

std::string OLE2FileTimeCell(uint64_t AFileTime) {
  // A zero time, or one the platform cannot convert, gives an empty cell.
  if (AFileTime == 0) return "&nbsp;";
  std::string text;
  if (!platform::FileTimeToLocalText(AFileTime, text)) return "&nbsp;";
  return HtmlEscape(text);
}

void TzorOLE2FileSegment::FillFileSystemRows(TzorOLE2Base& ANode, int ALevel, const std::string& AHtmlTab,
                                             TzorStrings& AStrings) {
  const TzorOLE2DirEntry& e = ANode.Entry();
  const auto cell = [](const std::string& AText) { return "<td>" + AText + "</td>"; };
  // The name first gets its control characters turned into octal escapes and is then HTML-escaped.
  AStrings.push_back(
      AHtmlTab + "<tr>" + cell(HtmlIndent(ALevel) + HtmlEscape(OLE2VisibleName(ANode.Name()))) +
      cell(std::to_string(e.Type_)) + cell(std::to_string(e.Flags)) + cell(std::to_string(e.UserFlags)) +
      cell(OLE2FileTimeCell(e.CreateTime)) + cell(OLE2FileTimeCell(e.ModifyTime)) +
      cell(std::to_string(e.PropType)) + cell(std::to_string(e.Size)) + "</tr>");
  // Only storages have children, and at each level the storages are listed before the streams.
  auto* dir = dynamic_cast<TzorOLE2Dir*>(&ANode);
  if (!dir) return;
  for (int i = 0; i < dir->DirCount(); ++i)
    FillFileSystemRows(*dir->Dirs(i), ALevel + 1, AHtmlTab + "  ", AStrings);
  for (int i = 0; i < dir->FileCount(); ++i)
    FillFileSystemRows(*dir->Files(i), ALevel + 1, AHtmlTab + "  ", AStrings);
}

void TzorOLE2FileSegment::FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings,
                                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  TzorMetaFileSegment::FillHTML(AHtmlTab, AStrings, AImgRec, AColumns);
  AStrings.push_back(AHtmlTab + "<p></p>");
  AStrings.push_back(AHtmlTab + "<h4>" + HtmlEscape("File system") + "</h4>");
  AStrings.push_back(AHtmlTab + "<table class=\"TableWithBorder\">");
  AStrings.push_back(AHtmlTab + "  <tbody>");
  std::string header = AHtmlTab + "    <tr>";
  for (const char* caption : {"Name", "Type", "Flags", "User flags", "DateTime creation",
                              "DateTime modification", "PropType", "Size"})
    header += "<th>" + HtmlEscape(caption) + "</th>";
  AStrings.push_back(header + "</tr>");
  if (FOLE2)
    if (TzorOLE2Dir* root = FOLE2->RootDir()) FillFileSystemRows(*root, 0, AHtmlTab + "    ", AStrings);
  AStrings.push_back(AHtmlTab + "  </tbody>");
  AStrings.push_back(AHtmlTab + "</table>");
}

// ---- TzorOLE2File ----

const TzorOLE2FileClass& TzorOLE2File::StaticClass() {
  static const TzorClassRef<TzorOLE2File, TzorOLE2FileClass> ref("TzorOLE2File");
  return ref;
}

void TzorOLE2File::DoLoadFromStream(TzorStream& AStream) {
  New<TzorOLE2FileSegment>(this)->LoadFromStream(AStream);
}

}  // namespace zor
