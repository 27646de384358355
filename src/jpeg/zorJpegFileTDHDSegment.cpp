/*
 * Reads the APP6 TDHD segment as a tree of groups and items. The segment reads top-level groups
 * from its part, and each group copies its body into its own memory stream and reads its children
 * from that copy. A child's kind is chosen by peeking at its 12-byte record before the child reads
 * it. Items get their class from the tag registry kept here, or the plain item class when no class
 * claims the tag. The tree then feeds the HTML report: names from the tag, and values as hex, text
 * or a hex dump.
 */
#include "jpeg/zorJpegFileTDHDSegment.h"

#include <algorithm>

#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"
#include "platform/zorUtf.h"

namespace zor {

// ---- TzorTDHDObject ----

const TzorMetaObjectClass& TzorTDHDObject::StaticClass() {
  static const TzorClassRef<TzorTDHDObject, TzorMetaObjectClass> ref("TzorTDHDObject");
  return ref;
}

std::string TzorTDHDObject::TypeAsString() const {
  // The type field as eight hex digits; a record cut short keeps its default of 0.
  return IntToHex(FRec.Type_, 8);
}

std::string TzorTDHDObject::FullName() const {
  auto* owner = MetaCast<TzorTDHDObject>(Owner());
  // Names are joined up through every owner that is a TDHD object. A top group's FullName is its
  // own name alone, and its child's is "group.child".
  return owner ? owner->FullName() + "." + GetName() : GetName();
}

std::string TzorTDHDObject::GetName() const {
  return FourCCToText(FRec.Tag);
}

int TzorTDHDObject::Depth() const {
  int depth = 0;
  // Counts only TDHD ancestors: a top group owned by the segment has depth 0, and its children
  // have depth 1.
  for (TzorMetaObject* o = Owner(); MetaCast<TzorTDHDObject>(o); o = o->Owner()) ++depth;
  return depth;
}

void TzorTDHDObject::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colID);
  AColumns.Include(colSize);
  AColumns.Include(colValue);
  inherited::GetHTMLColumns(AColumns);
}

std::string TzorTDHDObject::GetHTMLColumnValue(TzorHTMLColumn AColumn) {
  switch (AColumn) {
    case colID:
      // The tag's raw value in hex, next to the colTag column that shows it as text.
      return IntToHex(FRec.Tag, 8);
    case colSize:
      return std::to_string(FRec.Size);
    default:
      return inherited::GetHTMLColumnValue(AColumn);
  }
}

void TzorTDHDObject::LoadFromStream(TzorStream& AStream) {
  uint8_t bytes[12];
  const size_t n = AStream.Read(bytes, sizeof(bytes));
  if (n >= 4) FRec.Tag = GetU32LE(bytes);
  if (n >= 8) FRec.Type_ = GetU32LE(bytes + 4);
  if (n >= 12) FRec.Size = GetU32LE(bytes + 8);
}

// ---- groups ----

const TzorMetaObjectClass& TzorTDHDGroup::StaticClass() {
  static const TzorClassRef<TzorTDHDGroup, TzorMetaObjectClass> ref("TzorTDHDGroup");
  return ref;
}

void TzorTDHDGroup::LoadFromStream(TzorStream& AStream) {
  inherited::LoadFromStream(AStream);
  // A group with no body has no children and takes no more bytes than its record.
  if (FRec.Size == 0) return;
  TzorMemoryStream data;
  // The body is clamped to what the stream holds, so a size past the end takes the rest. The
  // parent's stream moves past the body either way, which is how the parent's loop reaches the
  // next sibling.
  const int64_t size = std::min<int64_t>(FRec.Size, AStream.Remaining());
  if (size > 0) data.CopyFrom(AStream, size);
  data.SetPosition(0);
  try {
    // Checked after the body is copied, so a group that is too deep still consumes its bytes and
    // is kept, only without children.
    if (Depth() >= kMaxDepth) throw EzorJpegFileSegment("TDHD groups nested too deep");
    // Each child reads at least its 12-byte record from data, so the loop always advances and
    // ends.
    while (data.Remaining() >= 12) {
      uint8_t record[12];
      {
        // The keeper puts data back where it was, so the child's own LoadFromStream reads the same
        // record again.
        TzorPositionKeeper keeper(data);
        data.ReadBuffer(record, sizeof(record));
      }
      TzorTDHDObject* child;
      // A type field of 1 makes the child an item; any other type is read as a nested group.
      if (GetU32LE(record + 4) == 1) {
        const TzorTDHDGroupItemClass* itemClass = FindTDHDItemClass(GetU32LE(record));
        if (!itemClass) itemClass = &TzorTDHDGroupItem::StaticClass();
        // Create makes the object owned by this group, so it stays a child even if its
        // LoadFromStream then throws.
        child = static_cast<TzorTDHDObject*>(itemClass->Create(this));
      } else {
        child = New<TzorTDHDGroup>(this);
      }
      child->LoadFromStream(data);
    }
  } catch (const std::exception&) {
    // The children read so far stay.
  }
}

// ---- items ----

const TzorTDHDGroupItemClass& TzorTDHDGroupItem::StaticClass() {
  static const TzorClassRef<TzorTDHDGroupItem, TzorTDHDGroupItemClass> ref("TzorTDHDGroupItem");
  return ref;
}

void TzorTDHDGroupItem::LoadFromStream(TzorStream& AStream) {
  uint8_t bytes[12];
  // Unlike the base, a short record throws here, and the owning group's catch then stops its loop.
  AStream.ReadBuffer(bytes, sizeof(bytes));
  FRec = {GetU32LE(bytes), GetU32LE(bytes + 4), GetU32LE(bytes + 8)};
  FData.Clear();
  // A size past the end throws before anything is copied, and FData stays empty because it was
  // cleared above. Example: a size of 20 with 8 bytes left throws.
  if (FRec.Size > AStream.Remaining()) throw EzorStreamError("Stream read error");
  if (FRec.Size > 0) FData.CopyFrom(AStream, FRec.Size);
}

std::string TzorTDHDGroupItem::GetValue() const {
  // Only 2- and 4-byte values have a short form; for example, the bytes 34 12 give "1234". Other
  // sizes give an empty value and are shown by FillHTMLValue instead.
  if (FData.Size() == 2) return IntToHex(GetU16LE(FData.Memory()), 4);
  if (FData.Size() == 4) return IntToHex(GetU32LE(FData.Memory()), 8);
  return {};
}

bool TzorTDHDGroupItem::DoFillHTMLValueExist() {
  return FData.Size() != 2 && FData.Size() != 4;
}

void TzorTDHDGroupItem::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                      const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (FData.Size() == 0) {
    AStrings.push_back(AHtmlTab + "&nbsp;");
    return;
  }
  // Rewound so the dump starts at the value's first byte.
  FData.SetPosition(0);
  HtmlHexDump(AStrings, AHtmlTab, FData);
}

const TzorTDHDGroupItemClass& TzorTDHDGroupAnsiStringItem::StaticClass() {
  static const TzorClassRef<TzorTDHDGroupAnsiStringItem, TzorTDHDGroupItemClass> ref(
      "TzorTDHDGroupAnsiStringItem");
  return ref;
}

std::string TzorTDHDGroupAnsiStringItem::GetValue() const {
  // Trailing NUL bytes are dropped before conversion, so padding is not part of the text.
  std::string text(FData.Data().begin(), FData.Data().end());
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return platform::AnsiToUtf8(text);
}

const TzorTDHDGroupItemClass& TzorTDHDGroupFWRVItem::StaticClass() {
  static const TzorClassRef<TzorTDHDGroupFWRVItem,
                            TzorTDHDItemClassOf<TzorTDHDGroupItemClass, TDHDTag("FWRV")>>
      ref("TzorTDHDGroupFWRVItem");
  return ref;
}

const TzorTDHDGroupItemClass& TzorTDHDGroupCMSNItem::StaticClass() {
  static const TzorClassRef<TzorTDHDGroupCMSNItem,
                            TzorTDHDItemClassOf<TzorTDHDGroupItemClass, TDHDTag("CMSN")>>
      ref("TzorTDHDGroupCMSNItem");
  return ref;
}

const TzorTDHDGroupItemClass& TzorTDHDGroupIPSRItem::StaticClass() {
  static const TzorClassRef<TzorTDHDGroupIPSRItem,
                            TzorTDHDItemClassOf<TzorTDHDGroupItemClass, TDHDTag("IPSR")>>
      ref("TzorTDHDGroupIPSRItem");
  return ref;
}

const TzorTDHDGroupItemClass& TzorTDHDGroupUnicodeStringItem::StaticClass() {
  static const TzorClassRef<TzorTDHDGroupUnicodeStringItem, TzorTDHDGroupItemClass> ref(
      "TzorTDHDGroupUnicodeStringItem");
  return ref;
}

std::string TzorTDHDGroupUnicodeStringItem::GetValue() const {
  // An odd last byte is ignored and trailing zero code units are dropped. For example, 10 bytes
  // holding "AB" followed by three zero units give 2 units.
  size_t count = static_cast<size_t>(FData.Size() / 2);
  while (count > 0 && GetU16LE(FData.Memory() + 2 * (count - 1)) == 0) --count;
  return Utf16LEToUtf8(FData.Memory(), count);
}

const TzorTDHDGroupItemClass& TzorTDHDGroupLVENItem::StaticClass() {
  static const TzorClassRef<TzorTDHDGroupLVENItem,
                            TzorTDHDItemClassOf<TzorTDHDGroupItemClass, TDHDTag("LVEN")>>
      ref("TzorTDHDGroupLVENItem");
  return ref;
}

// ---- the item registry ----

namespace {
std::vector<const TzorTDHDGroupItemClass*>& ItemRegistry() {
  // A function-local static built on first use, so it exists whenever RegisterTDHDItemClass is
  // first called, whatever the order of static initialisation.
  static std::vector<const TzorTDHDGroupItemClass*> registry;
  return registry;
}
}  // namespace

void RegisterTDHDItemClass(const TzorTDHDGroupItemClass* AClass) {
  // Null is ignored; the same class may be added more than once.
  if (AClass) ItemRegistry().push_back(AClass);
}

const TzorTDHDGroupItemClass* FindTDHDItemClass(uint32_t ATag) {
  const auto& registry = ItemRegistry();
  // Searched from the back, so a class registered later wins over an earlier one for the same tag.
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if ((*it)->IsItem(ATag)) return *it;
  return nullptr;
}

void ClearTDHDItemClassRegistry() {
  ItemRegistry().clear();
}

// ---- the segment ----

const TzorJpegFileSegmentClass& TzorJpegFileTDHDSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileTDHDSegment,
                            TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xE6, "TDHD">>
      ref("TzorJpegFileTDHDSegment");
  return ref;
}

void TzorJpegFileTDHDSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  // The signature is not skipped: it is the tag of the top group's record.
  try {
    while (APart.Remaining() >= 12) New<TzorTDHDGroup>(this)->LoadFromStream(APart);
  } catch (const std::exception&) {
    // The groups read so far stay.
  }
}

void TzorJpegFileTDHDSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // The segment has no row of its own; only its top groups are listed.
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

}  // namespace zor
