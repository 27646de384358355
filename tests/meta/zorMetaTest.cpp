/*
 * Unit tests for the meta-object tree: ordering and reparenting of children, change marks,
 * thumbnails numbered across the tree, notification of segment creation and destruction, signature
 * detection by file classes, and HTML report rendering. Small node subclasses each publish a
 * static class reference through ClassRef and override name, value and HTML-column hooks, so the
 * tests control what the base classes render. Each test builds its own root with NewRoot and adds
 * children by passing the owner to New. Listener stores every notification as an Announcement, and
 * ElementsAre compares the stored list in order.
 */
#include "meta/zorMeta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "meta/zorMetaHtml.h"
#include "zorByteBuilder.h"

namespace zor {
namespace {

using ::testing::ElementsAre;

// ---- node classes of the tests ----

class TzorNamedNode : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  // The function-local static builds the class reference on the first call, and every later call
  // returns that same object; the string given here is what ClassName reports, as the test
  // expecting "TzorRichNode" shows.
  static const TzorMetaObjectClass& StaticClass() {
    static const TzorClassRef<TzorNamedNode, TzorMetaObjectClass> ref("TzorNamedNode");
    return ref;
  }
  // Returning StaticClass makes InheritsFrom, MetaCast and ClassName see this subclass rather than
  // its base.
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  // FName defaults to "n", which is the tag text in the rich-row test; an empty FValue or FID
  // renders as &nbsp; in the report tables.
  std::string FName = "n", FValue, FID;
  // Setting this to etWarning gives the tag cell the class "tdWarning" in the table test.
  TzorErrorType FTagType = etNoError;
  std::string GetName() const override { return FName; }
  std::string GetValue() const override { return FValue; }
  // Only the ID column is answered from FID; every other column falls back to the base
  // implementation.
  std::string GetHTMLColumnValue(TzorHTMLColumn AColumn) override {
    return AColumn == colID ? FID : TzorMetaObject::GetHTMLColumnValue(AColumn);
  }
  // Only the tag column reports a cell type, so the other cells of a row never get a CSS class.
  TzorErrorType GetHTMLColumnType(TzorHTMLColumn AColumn) override {
    return AColumn == colTag ? FTagType : etNoError;
  }
};

// Overrides FillHTMLValue, so its rows get a rich value cell.
class TzorRichNode : public TzorNamedNode {
 public:
  using inherited = TzorNamedNode;
  static const TzorMetaObjectClass& StaticClass() {
    static const TzorClassRef<TzorRichNode, TzorMetaObjectClass> ref("TzorRichNode");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorNamedNode::TzorNamedNode;
  // Writes a single line under the given tab and ignores the image record and the columns; the row
  // test shows it nested two spaces deeper inside the value cell.
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec&,
                     TzorHTMLColumns) override {
    AStrings.push_back(AHtmlTab + "rich");
  }
};

// Inherits the rich value without declaring its own.
class TzorRichChildNode : public TzorRichNode {
 public:
  using inherited = TzorRichNode;
  static const TzorMetaObjectClass& StaticClass() {
    static const TzorClassRef<TzorRichChildNode, TzorMetaObjectClass> ref("TzorRichChildNode");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRichNode::TzorRichNode;
};

// Makes its own FillHTMLValue the reference: its instances count as plain again.
class TzorRichReferenceNode : public TzorRichNode {
 public:
  using inherited = TzorRichNode;
  static const TzorMetaObjectClass& StaticClass() {
    static const TzorClassRef<TzorRichReferenceNode, TzorMetaObjectClass> ref("TzorRichReferenceNode");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorRichNode::TzorRichNode;
  // Naming TzorRichNode as the class whose FillHTMLValue is the reference makes
  // DoFillHTMLValueExist false here, even though the override is inherited.
  const TzorMetaObjectClass* GetBaseFillHTMLValue() const override { return &TzorRichNode::StaticClass(); }
};

class TzorTestSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorMetaFileSegmentClass& StaticClass() {
    static const TzorClassRef<TzorTestSegment, TzorMetaFileSegmentClass> ref("TzorTestSegment");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

 protected:
  // Reads two bytes as its own, keeps the rest as extra data.
  void DoLoadFromStream(TzorStream& AStream) override {
    // With the four bytes {1, 2, 'A', 'B'} the seek passes 1 and 2 and the extra data becomes 'A',
    // 'B'; with exactly two bytes the extra data stays empty.
    AStream.Seek(2, TzorSeekOrigin::soCurrent);
    LoadExtraFromStream(AStream);
  }
};

class TzorSignedFileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  // IsFile compares these three bytes with the stream at its current position, and GetDetectString
  // lists them as "[0]=255&[1]=216&[2]=255".
  std::string GetSignature() const override { return "\xFF\xD8\xFF"; }
};

class TzorJpegFile : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorMetaFileClass& StaticClass() {
    // Using TzorSignedFileClass as the class type puts the signature on this file type; the plain
    // TzorMetaFile class has none, so its IsFile returns false.
    static const TzorClassRef<TzorJpegFile, TzorSignedFileClass> ref("TzorJpegFile");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFile::TzorMetaFile;
};

struct Announcement {
  TzorMetaObject* Object;
  TzorMetaObjectEvent Event;
  // The defaulted comparison lets ElementsAre match recorded announcements against expected ones
  // field by field.
  bool operator==(const Announcement&) const = default;
};

struct Listener {
  std::vector<Announcement> Heard;
  // The file pointer and the trailing integer are ignored; only the object and the event are
  // recorded.
  void OnNotify(TzorMetaFile*, TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t) {
    Heard.push_back({AObject, AEvent});
  }
};

TzorNamedNode* Named(TzorMetaObject* AOwner, const std::string& AName) {
  auto* node = TzorMetaObject::New<TzorNamedNode>(AOwner);
  node->FName = AName;
  return node;
}

void GiveThumbnail(TzorMetaObject* ANode, std::vector<uint8_t> ABytes = {1, 2, 3}) {
  // The thumbnail stream is created on demand; the default three bytes make it non-empty, which is
  // what makes the node count as having a thumbnail.
  ANode->ForceThumbnailStream().WriteBuffer(ABytes.data(), ABytes.size());
}

// ---- ownership and tree ----

TEST(MetaTree, ChildrenAttachInOrderAndFreeingOneDetachesIt) {
  auto root = NewRoot<TzorNamedNode>();
  auto* a = Named(root.get(), "a");
  auto* b = Named(root.get(), "b");
  auto* c = Named(root.get(), "c");
  EXPECT_EQ(root->ItemCount(), 3);
  EXPECT_EQ(b->Index(), 1);
  // Freeing b detaches it from root, so c moves from index 2 to 1; the later IndexOf only compares
  // the stale pointer and never dereferences it.
  b->Free();
  EXPECT_EQ(root->ItemCount(), 2);
  EXPECT_EQ(root->GetItem(0), a);
  EXPECT_EQ(root->GetItem(1), c);
  EXPECT_EQ(root->IndexOf(b), -1);
}

TEST(MetaTree, ReparentingMovesTheNode) {
  auto first = NewRoot<TzorNamedNode>();
  auto second = NewRoot<TzorNamedNode>();
  auto* child = Named(first.get(), "x");
  // Assigning a new owner removes the child from the first list and appends it to the second.
  child->SetOwner(second.get());
  EXPECT_EQ(first->ItemCount(), 0);
  ASSERT_EQ(second->ItemCount(), 1);
  EXPECT_EQ(child->Owner(), second.get());
  // Writing the current owner again changes nothing: no duplicate in the list.
  child->SetOwner(second.get());
  EXPECT_EQ(second->ItemCount(), 1);
}

TEST(MetaTree, IndexWriteMovesWithinTheOwner) {
  auto root = NewRoot<TzorNamedNode>();
  auto* a = Named(root.get(), "a");
  Named(root.get(), "b");
  auto* c = Named(root.get(), "c");
  // Moving c to 0 shifts a to 1 and b to 2; a root has no owner, so its Index is -1.
  c->SetIndex(0);
  EXPECT_EQ(root->GetItem(0), c);
  EXPECT_EQ(root->GetItem(1), a);
  EXPECT_EQ(NewRoot<TzorNamedNode>()->Index(), -1);
}

TEST(MetaTree, FullNameJoinsOwnersWithDots) {
  auto file = NewRoot<TzorJpegFile>();
  auto* segment = TzorMetaObject::New<TzorTestSegment>(file.get());
  auto* entry = Named(segment, "Make");
  // Names are joined from the root down; the file and segment levels contribute their class names,
  // and the entry contributes its FName.
  EXPECT_EQ(segment->FullName(), "TzorJpegFile.TzorTestSegment");
  EXPECT_EQ(entry->FullName(), "TzorJpegFile.TzorTestSegment.Make");
}

TEST(MetaTree, ClassReferencesKnowTheirAncestry) {
  // InheritsFrom walks up through TzorRichNode to TzorNamedNode, but never downward, as the third
  // check shows.
  EXPECT_TRUE(TzorRichChildNode::StaticClass().InheritsFrom(TzorNamedNode::StaticClass()));
  EXPECT_TRUE(TzorJpegFile::StaticClass().InheritsFrom(TzorMetaObject::StaticClass()));
  EXPECT_FALSE(TzorNamedNode::StaticClass().InheritsFrom(TzorRichNode::StaticClass()));
  auto file = NewRoot<TzorJpegFile>();
  auto* segment = TzorMetaObject::New<TzorTestSegment>(file.get());
  // MetaCast returns the same pointer when the object's class derives from the target, and nullptr
  // otherwise.
  EXPECT_EQ(MetaCast<TzorMetaFileSegment>(segment), segment);
  EXPECT_EQ(MetaCast<TzorMetaFileSegment>(file.get()), nullptr);
  // Constructing through the class reference gives an instance of that class under the owner.
  TzorMetaObject* made = TzorRichNode::StaticClass().Create(file.get());
  EXPECT_STREQ(made->ClassName(), "TzorRichNode");
  EXPECT_EQ(made->Owner(), file.get());
}

// Construction marks every node; forgetting that mark shows what sets it again.
class TzorWatchedNode : public TzorNamedNode {
 public:
  using TzorNamedNode::TzorNamedNode;
  // Clears the protected flag directly, so that the next check shows only the marks set by the
  // step in between.
  void ForgetChange() { FChanged = false; }
};

TEST(MetaTree, ChangedMarksFollowConstructionChildrenAndThumbnails) {
  TzorMemoryStream stream;
  EXPECT_FALSE(stream.Changed());
  stream.SetSize(0);
  EXPECT_FALSE(stream.Changed()) << "setting the current size is no change";
  stream.Write("", 0);
  EXPECT_TRUE(stream.Changed()) << "even an empty write marks the stream";

  auto root = NewRoot<TzorNamedNode>();
  EXPECT_TRUE(root->GetChanged()) << "construction marks the node";
  auto segment = NewRoot<TzorTestSegment>();
  EXPECT_TRUE(segment->GetChanged());

  auto first = NewRoot<TzorWatchedNode>(), second = NewRoot<TzorWatchedNode>();
  auto* child = TzorMetaObject::New<TzorWatchedNode>(first.get());
  // Resetting all three nodes before each step keeps a mark left by an earlier step from hiding or
  // faking the next result.
  auto forgetAll = [&] {
    for (TzorWatchedNode* node : {first.get(), second.get(), child}) node->ForgetChange();
  };
  forgetAll();
  ASSERT_FALSE(first->GetChanged());
  child->Change();
  EXPECT_TRUE(first->GetChanged()) << "a child's mark shows on its owner";
  forgetAll();
  child->SetOwner(second.get());
  EXPECT_TRUE(first->GetChanged()) << "detaching marks the old owner";
  EXPECT_TRUE(second->GetChanged()) << "attaching marks the new owner";
  EXPECT_FALSE(child->GetChanged()) << "moving marks the owners, not the node";
  forgetAll();
  child->SetOwner(second.get());
  EXPECT_FALSE(second->GetChanged()) << "the same owner again is no change";
  // Creating the stream without writing to it leaves it empty, so the owner stays unmarked.
  first->ForceThumbnailStream();
  EXPECT_FALSE(first->GetChanged()) << "an empty thumbnail stream is no change";
  const uint8_t byte = 1;
  first->ForceThumbnailStream().Write(&byte, 1);
  EXPECT_TRUE(first->GetChanged()) << "writing the thumbnail marks the node";
}

// ---- thumbnails ----

TEST(MetaThumbnails, AreNumberedInPreOrder) {
  // Tree: root has first (children f1, f2) and second (its own thumbnail plus s1). Pre-order
  // numbering gives f1 = 0, f2 = 1, second = 2, s1 = 3; root and first have none, so the count is
  // 4.
  auto root = NewRoot<TzorNamedNode>();
  auto* first = Named(root.get(), "first");
  auto* second = Named(root.get(), "second");
  GiveThumbnail(Named(first, "f1"));
  GiveThumbnail(Named(first, "f2"));
  GiveThumbnail(second);
  auto* grandchild = Named(second, "s1");
  GiveThumbnail(grandchild, {9, 9, 9, 9, 9});

  EXPECT_EQ(root->GetThumbnailCount(), 4);
  EXPECT_EQ(root->FindThumbnailOwner(0), first->GetItem(0));
  EXPECT_EQ(root->FindThumbnailOwner(1), first->GetItem(1));
  EXPECT_EQ(root->FindThumbnailOwner(2), second) << "a parent's own thumbnail comes before its children's";
  EXPECT_EQ(root->FindThumbnailOwner(3), grandchild);
  EXPECT_EQ(root->FindThumbnailOwner(4), nullptr);
  EXPECT_EQ(root->FindThumbnailOwner(-1), nullptr);
  // Thumbnail 3 is the grandchild's, so its size is the five bytes it was given, and its first
  // byte is 9.
  EXPECT_EQ(root->GetThumbnailSize(3), 5);
  EXPECT_EQ(root->GetThumbnailData(3)[0], 9);
}

TEST(MetaThumbnails, AnEmptyStreamIsNoThumbnail) {
  auto root = NewRoot<TzorNamedNode>();
  // The stream exists but is empty, so there is no thumbnail, the count is 0, and no graphic is
  // decoded.
  root->ForceThumbnailStream();
  EXPECT_FALSE(root->HasThumbnail());
  EXPECT_EQ(root->GetThumbnailCount(), 0);
  EXPECT_EQ(root->GetThumbnailGraphic(0), nullptr);
}

TEST(MetaThumbnails, DimensionsAndGraphicOfABitmap) {
  // A 2x1 24-bit bitmap: blue then red pixel.
  test::ByteBuilder bmp;
  // File header: total size 14 + 40 + 8 = 62, and pixel data at 54 = 14 + 40. The next line is the
  // 40-byte info header: width 2, height 1, one plane, 24 bits, and 8 image bytes, because a row
  // of 2 × 3 = 6 bytes is padded to 8.
  bmp.Text("BM").U32LE(14 + 40 + 8).U32LE(0).U32LE(54);
  bmp.U32LE(40).U32LE(2).U32LE(1).U16LE(1).U16LE(24).U32LE(0).U32LE(8).U32LE(0).U32LE(0).U32LE(0).U32LE(0);
  bmp.Bytes({0xFF, 0, 0, 0, 0, 0xFF, 0, 0});
  auto root = NewRoot<TzorNamedNode>();
  GiveThumbnail(root.get(), bmp.Data());
  TzorSize size;
  root->GetThumbnailDimensions(0, size);
  EXPECT_EQ(size, (TzorSize{2, 1}));
  const TzorPicture* picture = root->GetThumbnailGraphic(0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width, 2);
  // Stored pixels are B, G, R, so the first pixel FF 00 00 is blue, which reads 0x0000FF once the
  // alpha byte is masked off.
  EXPECT_EQ(picture->Pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(root->GetThumbnailGraphic(0), picture) << "the decoded picture is cached";
}

TEST(MetaThumbnails, UndecodableJpegGivesNoGraphic) {
  auto root = NewRoot<TzorNamedNode>();
  // The bytes begin like the signature but do not decode; GetThumbnailGraphic reports this as
  // nullptr instead of throwing.
  GiveThumbnail(root.get(), {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF});
  EXPECT_EQ(root->GetThumbnailGraphic(0), nullptr);
}

TEST(MetaThumbnails, DefaultSizeIsInheritedUntilBothSidesAreSet) {
  auto root = NewRoot<TzorNamedNode>();
  auto* child = Named(root.get(), "c");
  root->SetDefThumbnailSize({160, 120});
  // One side is 0, so the child falls back to its owner's full size; only after both sides are set
  // does the child use its own.
  child->SetDefThumbnailSize({80, 0});
  EXPECT_EQ(child->DefThumbnailSize(), (TzorSize{160, 120}));
  child->SetDefThumbnailSize({80, 60});
  EXPECT_EQ(child->DefThumbnailSize(), (TzorSize{80, 60}));
}

// ---- notification ----

TEST(MetaNotify, SegmentsAnnounceCreationAndDestructionAtAnyDepth) {
  Listener listener;
  auto file = NewRoot<TzorJpegFile>();
  // MakeOnNotify binds Listener::OnNotify to this listener object as the file's handler.
  file->SetOnNotify(MakeOnNotify<&Listener::OnNotify>(&listener));
  auto* outer = TzorMetaObject::New<TzorTestSegment>(file.get());
  auto* inner = TzorMetaObject::New<TzorTestSegment>(outer);
  // Nodes that are not segments are never announced, so only the two segments appear in the list.
  Named(outer, "not a segment");
  EXPECT_THAT(listener.Heard, ElementsAre(Announcement{outer, moeCreate}, Announcement{inner, moeCreate}));
  listener.Heard.clear();
  // Freeing outer announces outer first, then the nested inner segment.
  outer->Free();
  EXPECT_THAT(listener.Heard, ElementsAre(Announcement{outer, moeDestroy}, Announcement{inner, moeDestroy}));
}

TEST(MetaNotify, ANewListenerHearsTheTopLevelSegmentsAndTheOldOneTheirEnd) {
  auto file = NewRoot<TzorJpegFile>();
  auto* s1 = TzorMetaObject::New<TzorTestSegment>(file.get());
  // Setting a handler replays creation only for the file's direct segments, in order; clearing it
  // announces their destruction in reverse, s2 before s1.
  TzorMetaObject::New<TzorTestSegment>(s1);  // nested: not announced to a late listener
  auto* s2 = TzorMetaObject::New<TzorTestSegment>(file.get());

  Listener first;
  file->SetOnNotify(MakeOnNotify<&Listener::OnNotify>(&first));
  EXPECT_THAT(first.Heard, ElementsAre(Announcement{s1, moeCreate}, Announcement{s2, moeCreate}));

  // The same method of another object counts as the handler already set.
  Listener same;
  // Because the handler counts as unchanged, nothing is replayed, and the new listener stays
  // empty.
  file->SetOnNotify(MakeOnNotify<&Listener::OnNotify>(&same));
  EXPECT_TRUE(same.Heard.empty());

  first.Heard.clear();
  file->SetOnNotify({});
  EXPECT_THAT(first.Heard, ElementsAre(Announcement{s2, moeDestroy}, Announcement{s1, moeDestroy}));
}

TEST(MetaNotify, LoadingClearsTheTreeFirst) {
  Listener listener;
  auto file = NewRoot<TzorJpegFile>();
  auto* old = TzorMetaObject::New<TzorTestSegment>(file.get());
  file->SetOnNotify(MakeOnNotify<&Listener::OnNotify>(&listener));
  listener.Heard.clear();
  TzorMemoryStream empty;
  // Loading first destroys the old segment, which is announced; the empty stream then yields no
  // segments.
  file->LoadFromStream(empty);
  EXPECT_THAT(listener.Heard, ElementsAre(Announcement{old, moeDestroy}));
  EXPECT_EQ(file->SegmentCount(), 0);
}

// ---- file class ----

TEST(MetaFileClass, IsFileComparesTheSignatureAtThePosition) {
  const TzorMetaFileClass& jpeg = TzorJpegFile::StaticClass();
  auto yes = test::ByteBuilder().Bytes({0xFF, 0xD8, 0xFF, 0xE0}).Stream();
  auto no = test::ByteBuilder().Bytes({0xFF, 0xD8, 0xFE, 0xE0}).Stream();
  auto shortStream = test::ByteBuilder().Bytes({0xFF, 0xD8}).Stream();
  // Reading the three signature bytes leaves the position at 3, as the next line checks.
  EXPECT_TRUE(jpeg.IsFile(yes));
  EXPECT_EQ(yes.Position(), 3) << "the stream is left after the bytes read";
  EXPECT_FALSE(jpeg.IsFile(no));
  // A stream shorter than the signature throws EzorStreamError instead of returning false.
  EXPECT_THROW(jpeg.IsFile(shortStream), EzorStreamError);
  auto any = test::ByteBuilder().Text("anything").Stream();
  EXPECT_FALSE(TzorMetaFile::StaticClass().IsFile(any)) << "no signature, no file";
  EXPECT_EQ(jpeg.GetDetectString(), "[0]=255&[1]=216&[2]=255");
  EXPECT_EQ(jpeg.GetFileType(), "TzorJpegFile");
}

TEST(MetaFileClass, LoadFromFileKeepsTheNameOnlyAfterSuccess) {
  auto file = NewRoot<TzorJpegFile>();
  // The failed load throws, and FileName stays empty because the name is kept only after success.
  EXPECT_THROW(file->LoadFromFile("/nonexistent/zorQuillex/file.jpg"), std::exception);
  EXPECT_EQ(file->FileName(), "");
}

// ---- report tables ----

TzorStrings Render(TzorMetaObject& ANode, TzorHTMLColumns AColumns) {
  TzorStrings lines;
  ANode.FillHTML("", lines, TzorHTMLImgRec{}, AColumns);
  return lines;
}

TEST(MetaReport, TableWithNestedRowsAndCellTypes) {
  auto root = NewRoot<TzorNamedNode>();
  root->FName = "Root";
  root->FID = "0x01";
  auto* child = Named(root.get(), "a<b");
  child->FValue = "x & y";
  child->FTagType = etWarning;
  // The root row sits four spaces in and the child row two more; the child's tag gets two &nbsp;
  // of depth padding, "<" and "&" are escaped, and empty cells become &nbsp;.
  EXPECT_THAT(
      Render(*root, {colTag, colID, colValue}),
      ElementsAre("<table>", "  <tbody>", "    <tr><th>Tag</th><th>ID</th><th>Value</th></tr>",
                  "    <tr><td>Root</td><td>0x01</td><td>&nbsp;</td></tr>",
                  "      <tr><td class=\"tdWarning\">&nbsp;&nbsp;a&lt;b</td><td>&nbsp;</td><td>x &amp; "
                  "y</td></tr>",
                  "  </tbody>", "</table>"));
}

TEST(MetaReport, EmptyColumnSetWritesNothing) {
  // With no columns, not even the table tags are written.
  EXPECT_TRUE(Render(*NewRoot<TzorNamedNode>(), {}).empty());
}

TEST(MetaReport, OnlyTheValueColumnCarriesNoIndentation) {
  auto root = NewRoot<TzorNamedNode>();
  Named(root.get(), "c")->FValue = "v";
  auto lines = Render(*root, {colValue});
  EXPECT_EQ(lines[4], "      <tr><td>v</td></tr>");
}

TEST(MetaReport, RichValueCellsFollowTheClassThatDeclaresFillHTMLValue) {
  auto root = NewRoot<TzorNamedNode>();
  EXPECT_FALSE(root->DoFillHTMLValueExist());
  auto* rich = TzorMetaObject::New<TzorRichNode>(root.get());
  auto* inherited = TzorMetaObject::New<TzorRichChildNode>(root.get());
  auto* reference = TzorMetaObject::New<TzorRichReferenceNode>(root.get());
  EXPECT_TRUE(rich->DoFillHTMLValueExist());
  EXPECT_TRUE(inherited->DoFillHTMLValueExist());
  EXPECT_FALSE(reference->DoFillHTMLValueExist());

  TzorStrings lines;
  // At level 0 the tag cell shares the opening line, while the rich value cell spans three lines
  // with its content nested two spaces deeper.
  rich->FillHTMLRow("", 0, lines, TzorHTMLImgRec{}, {colTag, colValue});
  EXPECT_THAT(lines, ElementsAre("<tr><td>n</td>", "  <td>", "    rich", "  </td>", "</tr>"));
}

TEST(MetaReport, NameValueAndThumbnailRows) {
  auto root = NewRoot<TzorNamedNode>();
  TzorStrings lines;
  // The empty second text leaves the tag cell holding only &nbsp; padding, the size column gets no
  // text and shows &nbsp;, and "1 < 2" lands escaped in the value cell.
  root->FillHTMLNameValueRow("  ", 2, {colTag, colSize, colValue}, "1 < 2", "", lines);
  EXPECT_THAT(lines, ElementsAre("  <tr><td>&nbsp;&nbsp;&nbsp;</td><td>&nbsp;</td><td>1 &lt; 2</td></tr>"));
}

TEST(MetaReport, SegmentAppendsExtraDataOnlyWhenBytesWereLeft) {
  auto whole = test::ByteBuilder().Bytes({1, 2}).Stream();
  auto segment = NewRoot<TzorTestSegment>();
  segment->LoadFromStream(whole);
  EXPECT_EQ(segment->Extra().Size(), 0);
  TzorStrings lines;
  // With no extra data and no columns, FillHTML writes nothing at all.
  segment->FillHTML("", lines, TzorHTMLImgRec{}, {});
  EXPECT_TRUE(lines.empty());

  auto longer = test::ByteBuilder().Bytes({1, 2, 'A', 'B'}).Stream();
  // Reloading the same segment with four bytes keeps 'A' and 'B' as extra data, which is shown in
  // hex under its own heading even with an empty column set.
  segment->LoadFromStream(longer);
  ASSERT_EQ(segment->Extra().Size(), 2);
  lines.clear();
  segment->FillHTML("", lines, TzorHTMLImgRec{}, {});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "<h5>Extra data</h5>");
  EXPECT_THAT(lines, ::testing::Contains("<pre>41 42</pre>"));
}

// Construction marks every segment; forgetting that mark leaves what the extra data sets.
class TzorWatchedTestSegment : public TzorTestSegment {
 public:
  using TzorTestSegment::TzorTestSegment;
  void ForgetChange() { FChanged = false; }
};

TEST(MetaReport, ExtraDataReadMarksTheSegmentChanged) {
  auto segment = NewRoot<TzorWatchedTestSegment>();
  segment->ForgetChange();
  EXPECT_FALSE(segment->GetChanged());
  auto longer = test::ByteBuilder().Bytes({1, 2, 'A', 'B'}).Stream();
  segment->LoadFromStream(longer);
  // Clearing the node's own flag after the load leaves only the extra stream's mark, so GetChanged
  // must be reading that stream's change state.
  segment->ForgetChange();
  ASSERT_EQ(segment->Extra().Size(), 2);
  EXPECT_TRUE(segment->GetChanged()) << "the extra stream was written";
}

}  // namespace
}  // namespace zor
