/*
 * Checks the layer every chunk-based file class stands on. TzorLimitStream is tested as a
 * read-only window over a base stream: windows nest, and each read repositions the base.
 * ChunkIDToText is tested as the escaping of four-byte IDs into text. The RiffTest fixture's Load
 * turns builder bytes into a meta file, and Rows, Tags and Page read back what its main segment
 * shows; the tree tests cover padding, sizes clamped to the file and to the parent, cut headers,
 * and the kMaxDepth and kMaxChunks bounds. The last tests check that FindMetaFileClass picks the
 * class from the form type and leaves the stream position as it was.
 */
#include "riff/zorChunkFile.h"

#include <gmock/gmock.h>

#include "riff/zorRIFFACONFile.h"
#include "riff/zorRIFFPALFile.h"
#include "zorRiffTestUtil.h"

namespace zor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace test;

// ---- the window stream ----

TEST(LimitStream, ReadsOnlyItsWindowAndNests) {
  TzorMemoryStream base(TextBytes("0123456789"));
  base.SetPosition(2);
  // base sits at 2 when outer is made, so the window starts there: BaseOffset is 2 and the window
  // holds six bytes.
  TzorLimitStream outer(base, 6);  // "234567"
  EXPECT_EQ(outer.BaseOffset(), 2);
  EXPECT_EQ(outer.Size(), 6);
  outer.SetPosition(1);
  // inner is made while outer is at 1, so its three bytes start at base offset 3.
  TzorLimitStream inner(outer, 3);  // "345"
  char buffer[8] = {};
  EXPECT_EQ(inner.Read(buffer, 8), 3u);
  EXPECT_EQ(std::string(buffer, 3), "345");
  EXPECT_EQ(inner.Read(buffer, 1), 0u) << "at the end";
  EXPECT_EQ(inner.Seek(-1, TzorSeekOrigin::soEnd), 2);
  EXPECT_EQ(ReadBytes(inner, 1), "5");
  // Reading the outer window after the inner one moved the base stream: every read repositions.
  outer.SetPosition(5);
  EXPECT_EQ(ReadBytes(outer, 1), "7");
  // At the window's end Read gives 0, but ReadBytes throws EzorStreamError when fewer bytes come
  // than asked.
  EXPECT_THROW(ReadBytes(outer, 1), EzorStreamError);
  // Seeking is free, reads outside give nothing.
  EXPECT_EQ(outer.Seek(-10, TzorSeekOrigin::soCurrent), -4);
  EXPECT_EQ(outer.Read(buffer, 4), 0u);
  EXPECT_EQ(outer.Seek(100, TzorSeekOrigin::soBeginning), 100);
  EXPECT_EQ(outer.Read(buffer, 4), 0u);
}

// The write throws EzorError naming the class in its message, and the base's bytes stay as they
// were.
TEST(LimitStream, RefusesToWrite) {
  TzorMemoryStream base(TextBytes("abcd"));
  TzorLimitStream window(base, 4);
  try {
    window.Write("x", 1);
    FAIL() << "a write went through";
  } catch (const EzorError& e) {
    EXPECT_STREQ(e.what(), "Cannot write to TzorLimitStream");
  }
  EXPECT_EQ(base.Data(), TextBytes("abcd"));
}

TEST(ChunkIDText, PrintableCodesStandForThemselvesAndOtherBytesAreEscaped) {
  EXPECT_EQ(ChunkIDToText(RIFFID("WAVE")), "WAVE");
  EXPECT_EQ(ChunkIDToText(RIFFID("PAL ")), "PAL ");
  // Bytes are taken from the low byte up, so 0x41 gives 'A' and the others become \xHH escapes.
  // '&' and the backslash are escaped as well, while '<' stays as itself.
  EXPECT_EQ(ChunkIDToText(0x0A00E941), "A\\xE9\\x00\\x0A");
  EXPECT_EQ(ChunkIDToText(RIFFID("a&\\<")), "a\\x26\\x5C<");
}

// ---- RIFF trees ----

class ChunkTree : public RiffTest {};

TEST_F(ChunkTree, AWaveFileShowsOneTabWithItsChunksNested) {
  auto file = Load(RiffFile("WAVE", {RiffChunk("fmt ", Bytes(16, 1)), RiffChunk("data", Bytes(6, 0))}));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(&file->ClassRef(), &TzorRIFFFile::StaticClass());
  ASSERT_EQ(file->SegmentCount(), 1);
  TzorMetaFileSegment& main = *file->GetSegment(0);
  EXPECT_EQ(main.GetName(), "RIFF-WAVE");
  EXPECT_TRUE(main.SegmentClass().IsInfoSegment());
  const auto rows = Rows(main);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Tag, "RIFF-WAVE");
  EXPECT_EQ(rows[0].ID, "WAVE");
  // 42 is the 4-byte form type plus fmt (8 + 16) plus data (8 + 6).
  EXPECT_EQ(rows[0].Size, "42");
  EXPECT_EQ(rows[1].Tag, "&nbsp;&nbsp;fmt ");
  EXPECT_EQ(rows[1].Size, "16");
  EXPECT_EQ(rows[2].Tag, "&nbsp;&nbsp;data");
  EXPECT_EQ(rows[2].Size, "6");
  EXPECT_THAT(Page(main), HasSubstr("<th>Tag</th><th>ID</th><th>Size</th><th>Value</th>"));
}

TEST_F(ChunkTree, OddSizesArePaddedAndTheNextChunkFollowsThePad) {
  // odd1's 5 data bytes are followed by one pad byte, so next's header starts 6 bytes after odd1's
  // data begins.
  auto file = Load(RiffFile("TEST", {RiffChunk("odd1", Bytes(5, 'x')), RiffChunk("next", Bytes(2, 0)),
                                     RiffChunk("odd2", Bytes(1, 'y'), -1, false)}));
  ASSERT_NE(file, nullptr);
  // The last odd chunk has no pad byte: the file simply ends there.
  EXPECT_THAT(Tags(*file->GetSegment(0)), ElementsAre("RIFF-TEST", "odd1", "next", "odd2"));
}

TEST_F(ChunkTree, SizesPastTheEndArePastTheParentAreClamped) {
  // The RIFF size claims far more than the file; the LIST's first item claims more than the LIST.
  Bytes bytes = RiffFile("TEST",
                         {RiffList("LIST", "abcd", {RiffChunk("big1", Bytes(4, 1), 1000)}),
                          RiffChunk("afte", Bytes(2, 2)), RiffChunk("cut ", Bytes(8, 3))},
                         0x7FFFFFF0);
  bytes.resize(bytes.size() - 4);  // the last chunk loses half its data
  auto file = Load(bytes);
  ASSERT_NE(file, nullptr);
  const auto rows = Rows(*file->GetSegment(0));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].Size, std::to_string(bytes.size() - 8)) << "the main chunk is clamped to the file";
  EXPECT_EQ(Unindented(rows[2].Tag), "big1");
  // big1 claims 1000 bytes, but its LIST holds only 16 bytes: the 4-byte list type plus big1's
  // 8-byte header and 4 bytes of data. That leaves 4 for big1.
  EXPECT_EQ(rows[2].Size, "4") << "clamped to its list";
  EXPECT_EQ(Unindented(rows[3].Tag), "afte") << "the next chunk starts after the list";
  // cut claimed 8 bytes; the resize left 4 of them.
  EXPECT_EQ(rows[4].Size, "4");
}

TEST_F(ChunkTree, ACutHeaderEndsItsListAndTheFileKeepsWhatWasRead) {
  // The three trailing bytes cannot hold an 8-byte chunk header, so reading stops after "one ".
  Bytes bytes = RiffFile("TEST", {RiffChunk("one ", Bytes(2, 0)), Bytes{'t', 'w', 'o'}});
  auto file = Load(bytes);
  ASSERT_NE(file, nullptr);
  EXPECT_THAT(Tags(*file->GetSegment(0)), ElementsAre("RIFF-TEST", "one "));
  // A file that is only its header and form type.
  file = Load(RiffFile("EMPT", {}));
  ASSERT_NE(file, nullptr);
  EXPECT_THAT(Tags(*file->GetSegment(0)), ElementsAre("RIFF-EMPT"));
}

TEST_F(ChunkTree, EmptyListsAndChunksAlwaysMoveOn) {
  std::vector<Bytes> chunks;
  for (int i = 0; i < 50; ++i) chunks.push_back(RiffChunk("LIST", {}));
  for (int i = 0; i < 50; ++i) chunks.push_back(RiffChunk("zero", {}));
  auto file = Load(RiffListOf("RIFF", "TEST", chunks));
  ASSERT_NE(file, nullptr);
  // Each empty item still advances by its 8-byte header, so all 100 are read in turn.
  EXPECT_EQ(file->GetSegment(0)->ItemCount(), 100);
  EXPECT_EQ(Rows(*file->GetSegment(0))[1].Size, "0");
}

TEST_F(ChunkTree, NestingThousandsDeepStopsAtTheDepthBound) {
  // 5000 lists, each holding the next, written outside in: each list's size covers the rest.
  const int levels = 5000;
  const Bytes leaf = RiffChunk("leaf", Bytes(2, 0));
  ByteBuilder b;
  // Each LIST header is 12 bytes (ID, size and list type), so a list covers the 12-byte headers of
  // the lists inside it plus the leaf. With the 10-byte leaf, the innermost list's size is 4 + 10
  // = 14.
  b.Text("RIFF").U32LE(static_cast<uint32_t>(4 + 12 * levels + leaf.size())).Text("TEST");
  for (int i = 0; i < levels; ++i)
    b.Text("LIST").U32LE(static_cast<uint32_t>(4 + 12 * (levels - 1 - i) + leaf.size())).Text("deep");
  b.Bytes(leaf);
  const Bytes bytes = b.Data();
  auto file = Load(bytes);
  ASSERT_NE(file, nullptr);
  int depth = 0;
  // Follows the first child down until a node has no items, counting the levels that were kept.
  for (TzorMetaObject* node = file->GetSegment(0); node->ItemCount() > 0; node = node->GetItem(0)) ++depth;
  EXPECT_EQ(depth, TzorChunkFileListChunk::kMaxDepth);
  // One row for the main chunk plus one row per kept level.
  EXPECT_EQ(Rows(*file->GetSegment(0)).size(), static_cast<size_t>(TzorChunkFileListChunk::kMaxDepth) + 1);
}

TEST_F(ChunkTree, AFileOfCountlessEmptyChunksIsCutAtTheChunkBound) {
  std::vector<Bytes> chunks(TzorChunkFile::kMaxChunks + 500, RiffChunk("tiny", {}));
  auto file = Load(RiffListOf("RIFF", "TEST", chunks));
  ASSERT_NE(file, nullptr);
  // The 500 chunks past kMaxChunks are dropped.
  EXPECT_EQ(file->GetSegment(0)->ItemCount(), TzorChunkFile::kMaxChunks);
}

TEST_F(ChunkTree, AFormTypeOfAnyBytesShowsReadablyEverywhere) {
  auto file = Load(
      RiffFile(std::string_view("A\x01\xE9&", 4), {RiffChunk(std::string_view("<\x7F>\0", 4), Bytes(2))}));
  ASSERT_NE(file, nullptr);
  TzorMetaFileSegment& main = *file->GetSegment(0);
  EXPECT_EQ(main.GetName(), "RIFF-A\\x01\\xE9\\x26") << "the tab caption";
  const auto rows = Rows(main);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].ID, "A\\x01\\xE9\\x26");
  // The ID escape runs first and the page then HTML-escapes its output, so '<' shows as &lt; next
  // to the \x escapes.
  EXPECT_EQ(Unindented(rows[1].Tag), "<\\x7F>\\x00") << "escaped for the page, readable in it";
  EXPECT_THAT(Page(main), HasSubstr("<h1>RIFF-A\\x01\\xE9\\x26</h1>"));
  EXPECT_THAT(Page(main), HasSubstr("&lt;\\x7F&gt;\\x00"));
}

// ---- detection ----

TEST_F(ChunkTree, TheFormTypeChoosesTheClassAndThePositionIsKept) {
  struct Case {
    const char* Form;
    const TzorMetaFileClass* Class;
  } cases[] = {{"ACON", &TzorAniFile::StaticClass()},
               {"PAL ", &TzorPalFile::StaticClass()},
               {"AVI ", &TzorRIFFFile::StaticClass()},
               {"WAVE", &TzorRIFFFile::StaticClass()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Form);
    // Two leading bytes and a start position of 2 check that detection reads from the current
    // position and puts it back afterwards.
    Bytes bytes = Concat({Bytes{'x', 'y'}, RiffFile(c.Form, {})});
    TzorMemoryStream stream(bytes);
    stream.SetPosition(2);
    EXPECT_EQ(FindMetaFileClass(stream), c.Class);
    EXPECT_EQ(stream.Position(), 2);
  }
  // Too short for the form type: the derived classes cannot tell, the generic one takes it.
  TzorMemoryStream shortStream(TextBytes("RIFF\x04"));
  EXPECT_EQ(FindMetaFileClass(shortStream), &TzorRIFFFile::StaticClass());
  TzorMemoryStream other(TextBytes("RIFX\0\0\0\0WAVE"));
  // A RIFX header matches none of the classes' signatures.
  EXPECT_EQ(FindMetaFileClass(other), nullptr);
}

TEST_F(ChunkTree, EachFileClassGivesItsDetectClause) {
  // There is one clause per signature byte at offsets 0 to 3; the derived classes add their form
  // type at offsets 8 to 11.
  EXPECT_EQ(TzorRIFFFile::StaticClass().GetDetectString(), "[0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"");
  EXPECT_EQ(TzorPalFile::StaticClass().GetDetectString(),
            "[0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"P\"&[9]=\"A\"&[10]=\"L\"&[11]=\" \"");
  EXPECT_EQ(TzorAniFile::StaticClass().GetDetectString(),
            "[0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"A\"&[9]=\"C\"&[10]=\"O\"&[11]=\"N\"");
  EXPECT_EQ(TzorAniFile::StaticClass().GetSignature(), "RIFF");
}

}  // namespace
}  // namespace zor
