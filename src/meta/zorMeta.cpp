/*
 * Implements the node tree every parsed metadata object lives in: each node owns its children in
 * FItems and knows its owner, and SetOwner keeps both sides and the changed flags in step. Free
 * runs BeforeDestruction, frees the subtree last child first, then deletes the node, whose
 * destructor detaches it from its owner. Thumbnails are numbered depth-first, a node's own before
 * its children's, and decoded on first request. HTML reports are nested table rows, one per node,
 * with children indented two levels deeper. Segments report their creation and destruction up the
 * owner chain to the file, which hands them to its notify handler.
 */
#include "meta/zorMeta.h"

#include <algorithm>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"

namespace zor {

// ---- class references ----

bool TzorMetaObjectClass::InheritsFrom(const TzorMetaObjectClass& AClass) const {
  // The walk starts at this class, so a class counts as inheriting from itself.
  for (const TzorMetaObjectClass* c = this; c; c = c->ClassParent())
    if (c == &AClass) return true;
  return false;
}

void TzorNodeDeleter::operator()(TzorMetaObject* ANode) const {
  // A null pointer is allowed; Free is used instead of delete so BeforeDestruction and Clear run.
  if (ANode) ANode->Free();
}

// Each class reference is a function-local static, built on the first call.
const TzorMetaObjectClass& TzorMetaObject::StaticClass() {
  static const TzorClassRef<TzorMetaObject, TzorMetaObjectClass> ref("TzorMetaObject");
  return ref;
}

const TzorMetaFileSegmentClass& TzorMetaFileSegment::StaticClass() {
  static const TzorClassRef<TzorMetaFileSegment, TzorMetaFileSegmentClass> ref("TzorMetaFileSegment");
  return ref;
}

const TzorMetaFileClass& TzorMetaFile::StaticClass() {
  static const TzorClassRef<TzorMetaFile, TzorMetaFileClass> ref("TzorMetaFile");
  return ref;
}

// ---- TzorMetaObject: lifetime and tree ----

TzorMetaObject::TzorMetaObject(TzorMetaObject* AOwner) {
  // Joining the owner marks the owner changed; the new node itself also starts changed.
  SetOwner(AOwner);
  FChanged = true;
}

TzorMetaObject::~TzorMetaObject() {
  // Free() has already cleared the subtree; this covers a node whose constructor failed.
  while (!FItems.empty()) FItems.back()->Free();
  // Detaching removes this node from the owner's FItems, so the owner keeps no pointer to a
  // deleted child.
  SetOwner(nullptr);
}

// BeforeDestruction runs while the node still has its owner and children, so segments can notify
// up the chain; Clear then frees the children before the node is deleted.
void TzorMetaObject::Free() {
  BeforeDestruction();
  Clear();
  delete this;
}

void TzorMetaObject::DetachChild(TzorMetaObject* AChild) {
  // Children are freed last-first, so looking from the back keeps clearing linear.
  auto it = std::find(FItems.rbegin(), FItems.rend(), AChild);
  // Only the last occurrence is erased, through the base of the next reverse iterator; a child not
  // found leaves FItems as it is.
  if (it != FItems.rend()) FItems.erase(std::next(it).base());
}

void TzorMetaObject::SetOwner(TzorMetaObject* AOwner) {
  // Re-setting the same owner changes nothing, not even the changed flags.
  if (AOwner == FOwner) return;
  if (FOwner) {
    FOwner->DetachChild(this);
    FOwner->FChanged = true;
  }
  FOwner = AOwner;
  if (FOwner) {
    // A node that changes owner becomes the new owner's last child.
    FOwner->FItems.push_back(this);
    FOwner->FChanged = true;
  }
}

int TzorMetaObject::IndexOf(const TzorMetaObject* AItem) const {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TzorMetaObject::SetIndex(int AIndex) {
  if (!FOwner) return;
  auto& items = FOwner->FItems;
  int current = Index();
  // An out-of-range or unchanged index is ignored. Erasing and then inserting at AIndex leaves the
  // node exactly there: moving index 1 to 3 among five children puts it at 3.
  if (AIndex == current || AIndex < 0 || AIndex >= static_cast<int>(items.size())) return;
  items.erase(items.begin() + current);
  items.insert(items.begin() + AIndex, this);
}

void TzorMetaObject::Clear() {
  // The thumbnail goes too; then children are freed from the back, each Free detaching the child
  // from FItems so the loop ends.
  ClearThumbnail();
  while (!FItems.empty()) FItems.back()->Free();
}

void TzorMetaObject::Notify(TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t AParam) {
  // Notifications climb to the root; TzorMetaFile overrides this to call its handler.
  if (FOwner) FOwner->Notify(AObject, AEvent, AParam);
}

std::string TzorMetaObject::GetName() const {
  return ClassName();
}

std::string TzorMetaObject::FullName() const {
  // A dotted path of names from the root down to this node.
  return FOwner ? FOwner->FullName() + "." + GetName() : GetName();
}

bool TzorMetaObject::GetChanged() const {
  // Changed when the thumbnail stream, this node's own flag or any descendant is, checked
  // recursively.
  if (FThumbnailStream && FThumbnailStream->Changed()) return true;
  if (FChanged) return true;
  return std::any_of(FItems.begin(), FItems.end(), [](const TzorMetaObject* c) { return c->GetChanged(); });
}

// ---- thumbnails ----

TzorSize TzorMetaObject::DefThumbnailSize() const {
  // A size with a zero side counts as unset and is asked of the owner; the root returns its own
  // even when unset.
  if (FDefThumbnailSize.cx != 0 && FDefThumbnailSize.cy != 0) return FDefThumbnailSize;
  return FOwner ? FOwner->DefThumbnailSize() : FDefThumbnailSize;
}

TzorMemoryStream& TzorMetaObject::ForceThumbnailStream() {
  // Made on first demand and kept until ClearThumbnail.
  if (!FThumbnailStream) FThumbnailStream = std::make_unique<TzorMemoryStream>();
  return *FThumbnailStream;
}

void TzorMetaObject::ClearThumbnail() {
  FThumbnailStream.reset();
  FThumbnailHandle.reset();
  FThumbnailFileName.clear();
}

int TzorMetaObject::GetThumbnailCount() const {
  int count = HasThumbnail() ? 1 : 0;
  for (const TzorMetaObject* child : FItems) count += child->GetThumbnailCount();
  return count;
}

// With its own thumbnail and children holding 2 and 1: index 0 is this node, 1 and 2 go to the
// first child as 0 and 1, 3 to the second as 0, and 4 gives nullptr.
TzorMetaObject* TzorMetaObject::FindThumbnailOwner(int AIndex) {
  if (HasThumbnail()) {
    if (AIndex == 0) return this;
    --AIndex;
  }
  // A negative index matches no thumbnail.
  if (AIndex < 0) return nullptr;
  for (TzorMetaObject* child : FItems) {
    int count = child->GetThumbnailCount();
    if (AIndex < count) return child->FindThumbnailOwner(AIndex);
    AIndex -= count;
  }
  return nullptr;
}

const uint8_t* TzorMetaObject::GetThumbnailData(int AIndex) {
  TzorMetaObject* owner = FindThumbnailOwner(AIndex);
  return owner ? owner->FThumbnailStream->Memory() : nullptr;
}

int64_t TzorMetaObject::GetThumbnailSize(int AIndex) {
  TzorMetaObject* owner = FindThumbnailOwner(AIndex);
  return owner ? owner->FThumbnailStream->Size() : 0;
}

void TzorMetaObject::GetThumbnailDimensions(int AIndex, TzorSize& ASize) {
  ASize = {};
  TzorMetaObject* owner = FindThumbnailOwner(AIndex);
  if (!owner) return;
  owner->FThumbnailStream->SetPosition(0);
  // Rewinds before reading; ASize stays zero when no node holds that index.
  ASize = GetImageDimensions(*owner->FThumbnailStream);
}

const TzorPicture* TzorMetaObject::GetThumbnailGraphic(int AIndex) {
  TzorMetaObject* owner = FindThumbnailOwner(AIndex);
  if (!owner) return nullptr;
  // The picture is decoded once and cached until ClearThumbnail; only bmp and jpg are decoded, so
  // other types leave it empty and are detected again on each call.
  if (!owner->FThumbnailHandle) {
    TzorMemoryStream& stream = *owner->FThumbnailStream;
    stream.SetPosition(0);
    std::string type = DetectImageType(stream);
    try {
      if (type == "bmp")
        owner->FThumbnailHandle = std::make_unique<TzorPicture>(BmpDecodePicture(stream));
      else if (type == "jpg")
        owner->FThumbnailHandle = std::make_unique<TzorPicture>(JpegDecodePicture(stream));
    } catch (const std::exception&) {
      // An undecodable thumbnail simply has no picture.
      owner->FThumbnailHandle.reset();
    }
  }
  return owner->FThumbnailHandle.get();
}

// ---- report tables ----

void TzorMetaObject::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  for (TzorMetaObject* child : FItems) child->GetHTMLColumns(AColumns);
}

void TzorMetaObject::FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings,
                              const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // Without columns nothing is written, not even an empty table.
  if (AColumns.Empty()) return;
  AStrings.Add(AHtmlTab).Add("<table>").EndLine();
  AStrings.Add(AHtmlTab).Add("  <tbody>").EndLine();
  AStrings.Add(AHtmlTab).Add("    <tr>");
  // Header cells follow the column enumeration's order, only for chosen columns.
  for (int c = 0; c < kHTMLColumnCount; ++c) {
    auto column = static_cast<TzorHTMLColumn>(c);
    // The captions are plain words: nothing to escape.
    if (AColumns.Contains(column)) AStrings.Add("<th>").Add(HtmlColumnCaption(column)).Add("</th>");
  }
  AStrings.Add("</tr>").EndLine();
  // The node's own row is level 0; its descendants come from FillHTMLRow's recursion.
  FillHTMLRow(AHtmlTab + "    ", 0, AStrings, AImgRec, AColumns);
  AStrings.Add(AHtmlTab).Add("  </tbody>").EndLine();
  AStrings.Add(AHtmlTab).Add("</table>").EndLine();
}

std::string TzorMetaObject::GetHTMLColumnValue(TzorHTMLColumn AColumn) {
  switch (AColumn) {
    case colTag:
      return GetName();
    case colValue:
      return GetValue();
    default:
      return {};
  }
}

TzorErrorType TzorMetaObject::GetHTMLTagCell(std::string& AText) {
  // The tag cell's type and text come together, so GetHTMLTagCell is what row building calls for
  // the tag column.
  const TzorErrorType type = GetHTMLColumnType(colTag);
  AText = GetHTMLColumnValue(colTag);
  return type;
}

void TzorMetaObject::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  AStrings.Add(AHtmlTab).Add("&nbsp;").EndLine();
}

bool TzorMetaObject::DoFillHTMLValueExist() {
  // A node renders its value by itself exactly when its class's FillHTMLValueClass differs from
  // the base one.
  return ClassRef().FillHTMLValueClass() != GetBaseFillHTMLValue();
}

void TzorMetaObject::AppendHTMLCellStart(std::string& AOut, TzorErrorType AType, int ALevel, bool& AFirst) {
  static constexpr std::string_view kTdOpen[] = {"<td>", "<td class=\"tdWarning\">",
                                                 "<td class=\"tdError\">"};
  // AType indexes a table of three openings, so it must be one of the first three TzorErrorType
  // values.
  AOut.append(kTdOpen[AType]);
  // Only a row's first cell gets the level's indent of non-breaking spaces.
  if (AFirst) AppendNbsp(AOut, ALevel);
  AFirst = false;
}

void TzorMetaObject::AppendHTMLCellText(std::string& AOut, std::string_view AText) {
  // An empty text becomes &nbsp; so no cell is written empty.
  if (AText.empty())
    AOut.append("&nbsp;");
  else
    AppendHtmlValueText(AOut, AText);
}

void TzorMetaObject::AppendHTMLRowCells(std::string& AOut, int ALevel, TzorHTMLColumns AColumns) {
  bool first = true;
  for (int c = colTag; c <= colOffset; ++c) {
    auto column = static_cast<TzorHTMLColumn>(c);
    if (!AColumns.Contains(column)) continue;
    std::string text;
    TzorErrorType type;
    if (column == colTag) {
      type = GetHTMLTagCell(text);
    } else {
      type = GetHTMLColumnType(column);
      text = GetHTMLColumnValue(column);
    }
    AppendHTMLCellStart(AOut, type, ALevel, first);
    AppendHTMLCellText(AOut, text);
    AppendHTMLCellEnd(AOut);
  }
}

std::string TzorMetaObject::HTMLRowCells(int ALevel, TzorHTMLColumns AColumns) {
  std::string cells;
  AppendHTMLRowCells(cells, ALevel, AColumns);
  return cells;
}

void TzorMetaObject::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                 const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  AStrings.Add(AHtmlTab).Add("<tr>");
  AppendHTMLRowCells(AStrings.Buffer(), ALevel, AColumns);
  // Without a value column the row closes; a node with its own rendering gets a nested value cell
  // on separate lines; otherwise the value text goes inline.
  if (!AColumns.Contains(colValue)) {
    AStrings.Add("</tr>").EndLine();
  } else if (DoFillHTMLValueExist()) {
    AStrings.EndLine();
    AStrings.Add(AHtmlTab).Add("  <td>").EndLine();
    FillHTMLValue(AHtmlTab + "    ", AStrings, AImgRec, AColumns);
    AStrings.Add(AHtmlTab).Add("  </td>").EndLine();
    AStrings.Add(AHtmlTab).Add("</tr>").EndLine();
  } else {
    AStrings.Add("<td>");
    AppendHTMLCellText(AStrings.Buffer(), GetHTMLColumnValue(colValue));
    AStrings.Add("</td></tr>").EndLine();
  }
  // Children follow as separate rows, two indent levels deeper and two spaces further in the
  // markup.
  FillHTMLChildRows(AHtmlTab + "  ", ALevel + 2, AStrings, AImgRec, AColumns);
}

void TzorMetaObject::FillHTMLChildRows(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                       const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  for (TzorMetaObject* child : FItems) child->FillHTMLRow(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

void TzorMetaObject::FillHTMLNameValueRow(const std::string& AHtmlTab, int ALevel, TzorHTMLColumns AColumns,
                                          const std::string& AValue, const std::string& AName,
                                          TzorStrings& AStrings) {
  // Passing AppendHTMLCellText gives empty values the same &nbsp; as other cells.
  HtmlNameValueRow(AStrings, AHtmlTab, ALevel, AColumns, AName, AValue, AppendHTMLCellText);
}

void TzorMetaObject::FillHTMLThumbnailRow(const std::string& AHtmlTab, int ALevel, TzorStream* AStream,
                                          TzorHTMLColumns AColumns, const TzorHTMLImgRec& AImgRec,
                                          TzorStrings& AStrings) {
  std::string& out = AStrings.Buffer();
  AStrings.Add(AHtmlTab).Add("<tr>");
  for (int c = colTag; c <= colOffset; ++c) {
    auto column = static_cast<TzorHTMLColumn>(c);
    if (!AColumns.Contains(column)) continue;
    out.append("<td>");
    if (column == colTag) {
      AppendNbsp(out, ALevel);
      out.append("Thumbnail");
    } else {
      out.append("&nbsp;");
    }
    out.append("</td>");
  }
  AStrings.EndLine();
  AStrings.Add(AHtmlTab).Add("  <td>").EndLine();
  // A given stream takes precedence over the node's own thumbnail; with neither, the value cell
  // stays empty.
  TzorStream* stream = AStream ? AStream : FThumbnailStream.get();
  if (stream) {
    stream->SetPosition(0);
    HtmlThumbTable(AStrings, AHtmlTab + "    ", *stream, true, 0, 0, FThumbnailFileName, AImgRec);
  }
  AStrings.Add(AHtmlTab).Add("  </td>").EndLine();
  AStrings.Add(AHtmlTab).Add("</tr>").EndLine();
}

// ---- TzorMetaFileSegment ----

void TzorMetaFileSegment::AfterConstruction() {
  // Creation is announced up the owner chain, reaching the file's handler.
  Notify(this, moeCreate, 0);
}

void TzorMetaFileSegment::BeforeDestruction() {
  Notify(this, moeDestroy, 0);
}

void TzorMetaFileSegment::Clear() {
  // Clears the children and thumbnail first, then the extra bytes.
  TzorMetaObject::Clear();
  FExtra.Clear();
}

void TzorMetaFileSegment::FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings,
                                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  TzorMetaObject::FillHTML(AHtmlTab, AStrings, AImgRec, AColumns);
  // Without extra bytes no heading or dump is written.
  if (FExtra.Size() == 0) return;
  FExtra.SetPosition(0);
  AStrings.Add(AHtmlTab).Add("<h5>Extra data</h5>").EndLine();
  HtmlHexDump(AStrings, AHtmlTab, FExtra);
}

bool TzorMetaFileSegment::GetChanged() const {
  // Changed extra bytes mark the segment changed even when no node is.
  return FExtra.Changed() || TzorMetaObject::GetChanged();
}

void TzorMetaFileSegment::LoadFromStream(TzorStream& AStream) {
  // Clearing first keeps nothing from an earlier load.
  Clear();
  DoLoadFromStream(AStream);
}

void TzorMetaFileSegment::LoadExtraFromStream(TzorStream& AStream) {
  FExtra.Clear();
  // Copies every byte from the position to the end; at the end nothing is copied.
  if (AStream.Size() > AStream.Position()) FExtra.CopyFrom(AStream, AStream.Size() - AStream.Position());
}

// ---- TzorMetaFile ----

std::string TzorMetaFileClass::GetDetectString() const {
  return BuildDetectString(0, GetSignature());
}

bool TzorMetaFileClass::IsFile(TzorStream& AStream) const {
  std::string signature = GetSignature();
  // A class without a signature never matches; otherwise exactly as many bytes as the signature
  // holds are read from the current position and compared.
  if (signature.empty()) return false;
  std::string head(signature.size(), '\0');
  AStream.ReadBuffer(head.data(), head.size());
  return head == signature;
}

TzorNodePtr<TzorMetaFile> TzorMetaFileClass::CreateFile() const {
  // Create(nullptr) makes a root without owner; the returned pointer owns it and frees it through
  // Free.
  return TzorNodePtr<TzorMetaFile>(static_cast<TzorMetaFile*>(Create(nullptr)));
}

void TzorMetaFile::Clear() {
  FFileName.clear();
  TzorMetaObject::Clear();
}

void TzorMetaFile::Notify(TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t AParam) {
  // The root of the notify chain: without a handler the event is dropped.
  if (FOnNotify) FOnNotify(this, AObject, AEvent, AParam);
}

void TzorMetaFile::LoadFromStream(TzorStream& AStream) {
  Clear();
  DoLoadFromStream(AStream);
}

void TzorMetaFile::LoadFromFile(const std::string& AFileName) {
  TzorFileStream stream(AFileName);
  LoadFromStream(stream);
  // The name is set only after loading, because LoadFromStream calls Clear, which empties it.
  FFileName = AFileName;
}

void TzorMetaFile::SetFileName(const std::string& AFileName) {
  Clear();
  LoadFromFile(AFileName);
}

void TzorMetaFile::SetOnNotify(const TzorMetaFileOnNotify& AHandler) {
  // The old handler sees every segment destroyed, last first, and the new one sees each created,
  // first first, so each handler sees a matching set.
  if (AHandler.SameMethod(FOnNotify)) return;
  if (FOnNotify)
    for (int i = SegmentCount() - 1; i >= 0; --i) FOnNotify(this, GetSegment(i), moeDestroy, 0);
  FOnNotify = AHandler;
  if (FOnNotify)
    for (int i = 0; i < SegmentCount(); ++i) FOnNotify(this, GetSegment(i), moeCreate, 0);
}

}  // namespace zor
