// The compound-file reader over files built by CfbBuilder: the storage tree in sibling-tree order,
// stream copies from regular sectors and the mini-stream, large allocation tables, and damaged
// tables, directories and headers that must end every walk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "ole2/zorOLE2.h"
#include "platform/zorUtf.h"
#include "zorCfbBuilder.h"
#include "zorTestFiles.h"

namespace zor {
namespace {

using test::CfbBuilder;
using ::testing::ElementsAre;

// Byte i is ASeed + 7i + i/251, cut to 8 bits; for example seed 11, i=251 gives 1769, which is
// 233. Without the i/251 term the bytes would repeat every 256, so two 512-byte sectors would
// compare equal and a misplaced sector could go unnoticed.
std::vector<uint8_t> Pattern(size_t ASize, uint8_t ASeed) {
  std::vector<uint8_t> data(ASize);
  for (size_t i = 0; i < ASize; ++i) data[i] = static_cast<uint8_t>(ASeed + i * 7 + i / 251);
  return data;
}

std::vector<uint8_t> Copy(TzorOLE2FileNode& AFile) {
  TzorMemoryStream out;
  // stStream writes the whole stream to out, and the returned count must match what was written.
  const int64_t n = AFile.SaveToStream(out, nullptr, TzorOLE2SaveType::stStream);
  EXPECT_EQ(n, out.Size());
  return out.Data();
}

// Only streams are listed, in the reader's order; storages are reached through Dirs.
std::vector<std::string> FileNames(const TzorOLE2Dir& ADir) {
  std::vector<std::string> names;
  for (int i = 0; i < ADir.FileCount(); ++i) names.push_back(ADir.Files(i)->Name());
  return names;
}

TEST(OLE2Reader, RecognisesTheSignatureAndKeepsThePosition) {
  CfbBuilder b;
  b.Stream(u"a", {1, 2, 3});
  TzorMemoryStream good(b.Build());
  good.SetPosition(0);
  // IsOLE2 on a stream reads the signature but must leave the position where it found it.
  EXPECT_TRUE(TzorOLE2::IsOLE2(good));
  EXPECT_EQ(good.Position(), 0);
  // Seven signature bytes are one too few; the next stream has eight bytes, but its eighth differs
  // from the signature's.
  TzorMemoryStream shortStream(std::vector<uint8_t>{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A});
  EXPECT_FALSE(TzorOLE2::IsOLE2(shortStream));
  TzorMemoryStream other(std::vector<uint8_t>{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE2, 0});
  EXPECT_FALSE(TzorOLE2::IsOLE2(other));
  // The header must be there whole.
  TzorMemoryStream cut(std::vector<uint8_t>(good.Data().begin(), good.Data().begin() + 300));
  EXPECT_THROW(TzorOLE2 reader(cut), EzorError);
}

TEST(OLE2Reader, OpensFilesByName) {
  CfbBuilder b;
  b.Stream(u"a", {1, 2, 3});
  test::ScratchFolder folder;
  const std::string path = folder.Write("x.doc", b.Build());
  EXPECT_TRUE(TzorOLE2::IsOLE2(path));
  // A missing path gives false rather than an exception.
  EXPECT_FALSE(TzorOLE2::IsOLE2(folder.Path() + "missing.doc"));
  TzorOLE2 ole2(path);
  ASSERT_NE(ole2.RootDir(), nullptr);
  EXPECT_EQ(Copy(*ole2.RootDir()->Files(0)), (std::vector<uint8_t>{1, 2, 3}));
  // A shift of 9 means 512-byte sectors; streams under 4096 bytes go to the mini-stream.
  EXPECT_EQ(ole2.SectorShift(), 9);
  EXPECT_EQ(ole2.MiniSectorCutoff(), 4096u);
}

TEST(OLE2Reader, ListsChildrenInPreOrderOfTheirSiblingTree) {
  // Root's children as a sibling tree: "m" with left "c" (whose left is "a") and right "x";
  // the storage "s" hangs as c's right and holds "p" and "q".
  CfbBuilder b;
  const int m = b.Stream(u"m", {1});
  const int c = b.Stream(u"c", {2});
  const int a = b.Stream(u"a", {3});
  const int x = b.Stream(u"x", {4});
  const int s = b.Storage(u"s");
  const int p = b.Stream(u"p", {5}, s);
  const int q = b.Stream(u"q", {6}, s);
  // Child sets the root of a storage's sibling tree; Links(node, left, right) sets its two
  // siblings. Pre-order (node, left, right) gives m, c, a, s, x, and FileNames drops the storage
  // s.
  b.Child(0, m);
  b.Links(m, c, x);
  b.Links(c, a, s);
  b.Child(s, q);
  b.Links(q, p, CfbBuilder::kNone);
  // The storage's creation time is patched so it can be read back through CreateTime.
  b.At(s).CreateTime = 0x01C0000000000000ull;
  TzorMemoryStream stream(b.Build());
  TzorOLE2 ole2(stream);
  TzorOLE2Dir* root = ole2.RootDir();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "Root Entry");
  EXPECT_THAT(FileNames(*root), ElementsAre("m", "c", "a", "x"));
  ASSERT_EQ(root->DirCount(), 1);
  TzorOLE2Dir* sub = root->Dirs(0);
  EXPECT_EQ(sub->Name(), "s");
  EXPECT_EQ(sub->CreateTime(), 0x01C0000000000000ull);
  EXPECT_THAT(FileNames(*sub), ElementsAre("q", "p"));
  // FullName joins the names from the root down with backslashes.
  EXPECT_EQ(sub->Files(1)->FullName(), "Root Entry\\s\\p");
  EXPECT_TRUE(root->FileExist("x"));
  EXPECT_FALSE(root->FileExist("X")) << "names compare exactly";
  EXPECT_FALSE(root->FileExist("p")) << "only direct children count";
  EXPECT_TRUE(root->DirExist("s"));
  EXPECT_EQ(Copy(*sub->Files(0)), std::vector<uint8_t>{6});
  EXPECT_EQ(ole2.RootDir(), root) << "the tree is built once";
}

TEST(OLE2Reader, CopiesStreamsFromTheMiniStreamBelowTheCutoffAndFromSectorsFromIt) {
  struct Case {
    size_t Size;
    bool Mini;
  };
  // 4095 and 4096 sit on either side of the cutoff. For example, 130 bytes make (130+63)/64 = 3
  // mini pieces of 64, 64 and 2, and 5000 bytes make 10 sectors, the last holding 5000 − 9·512 =
  // 392.
  for (const Case c : {Case{4095, true}, Case{4096, false}, Case{1, true}, Case{64, true}, Case{130, true},
                       Case{5000, false}, Case{100000, false}}) {
    SCOPED_TRACE(c.Size);
    CfbBuilder b;
    // 77 bytes take two mini-sectors, so "data" starts 128 bytes into the mini-stream's first
    // sector.
    b.Stream(u"first", Pattern(77, 3));  // the mini-stream does not start with the stream under test
    const auto data = Pattern(c.Size, 11);
    b.Stream(u"data", data);
    auto bytes = b.Build();
    TzorMemoryStream stream(bytes);
    TzorOLE2 ole2(stream);
    ASSERT_NE(ole2.RootDir(), nullptr);
    TzorOLE2FileNode* file = ole2.RootDir()->Files(1);
    EXPECT_EQ(Copy(*file), data);
    TzorOLE2FileChainList chains;
    TzorMemoryStream unused;
    // stChainList writes nothing to the output stream; it fills chains with file offsets and sizes
    // and returns the stream's length.
    EXPECT_EQ(file->SaveToStream(unused, &chains, TzorOLE2SaveType::stChainList),
              static_cast<int64_t>(c.Size));
    EXPECT_EQ(unused.Size(), 0);
    // Where the reader found the stream shows in the pieces it lists: mini-sectors of 64 bytes, the
    // first two taken by "first" so the stream starts 128 bytes into a sector; or whole sectors.
    const int64_t piece = c.Mini ? 64 : 512;
    ASSERT_EQ(chains.Count(), static_cast<int>((c.Size + piece - 1) / piece));
    EXPECT_EQ(chains.Chain(0).Offset % 512, c.Mini ? 128 : 0);
    for (int i = 0; i < chains.Count(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(chains.Chain(i).Offset % piece, 0);
      EXPECT_EQ(chains.Chain(i).Size, std::min<int64_t>(piece, static_cast<int64_t>(c.Size) - i * piece));
    }
    TzorMemoryStream viaChains;
    // The listed pieces are read back from the source file and must join to the original bytes.
    EXPECT_TRUE(chains.SaveToStream(stream, viaChains));
    EXPECT_EQ(viaChains.Data(), data);
  }
}

TEST(OLE2Reader, ReadsAllocationTablesBeyondTheHeadersIndexThroughContinuationSectors) {
  // 109 table sectors of 128 entries cover 13,952 sectors of 512 bytes; a 16 MB stream needs about
  // 250 table sectors, listed in two continuation sectors of 127 entries each.
  CfbBuilder b;
  const auto data = Pattern(16 * 1024 * 1024, 5);
  b.Stream(u"big", data);
  TzorMemoryStream stream(b.Build());
  ASSERT_GT(b.FatSectorCount(), 109 + 127);
  ASSERT_EQ(b.DifatSectorCount(), 2);
  TzorOLE2 ole2(stream);
  ASSERT_NE(ole2.RootDir(), nullptr);
  EXPECT_TRUE(Copy(*ole2.RootDir()->Files(0)) == data);
}

TEST(OLE2Reader, ContinuationSectorsAreFollowedWhateverTheirSizeAndHowFewEntriesTheyHold) {
  struct Case {
    int Shift;
    size_t Size;
    int32_t FatSectors, ContinuationSectors;
  };
  // 512-byte sectors just past what the header lists: one continuation sector holding one entry.
  // 128-byte sectors: 31 entries a continuation sector, two of them from about half a megabyte on.
  for (const Case c : {Case{9, 109 * 128 * 512, 110, 1}, Case{7, 4500 * 128, 146, 2}}) {
    SCOPED_TRACE(c.Shift);
    CfbBuilder b(c.Shift);
    const auto data = Pattern(c.Size, 9);
    b.Stream(u"big", data);
    TzorMemoryStream stream(b.Build());
    ASSERT_EQ(b.FatSectorCount(), c.FatSectors);
    ASSERT_EQ(b.DifatSectorCount(), c.ContinuationSectors);
    TzorOLE2 ole2(stream);
    ASSERT_NE(ole2.RootDir(), nullptr);
    EXPECT_TRUE(Copy(*ole2.RootDir()->Files(0)) == data);
  }
}

TEST(OLE2Reader, ANameFillingAllCharactersIsUsedWhole) {
  CfbBuilder b;
  // 32 characters fill the whole 64-byte name field with no terminating zero, and the reader must
  // still take all of them.
  const std::u16string name = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  const int s = b.Stream(name, {1});
  b.At(s).RawName = true;
  TzorMemoryStream stream(b.Build());
  TzorOLE2 ole2(stream);
  ASSERT_NE(ole2.RootDir(), nullptr);
  EXPECT_EQ(ole2.RootDir()->Files(0)->Name(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST(OLE2Reader, ControlCharactersInNamesAreShownAsOctalEscapes) {
  // The names stay as stored for the reader; only the shown form escapes.
  const struct {
    std::u16string Stored;
    std::string Shown;
  } cases[] = {
      {u"\x05SummaryInformation", "\\005SummaryInformation"},
      {u"\x01\x1F\x7F", "\\001\\037\\177"},
      {u"tab\tand\nline", "tab\\011and\\012line"},
      {u"C1 \x85 and \x9F", "C1 \\205 and \\237"},
      {u"\u00A0\u00E9\u5200 stay", "\xC2\xA0\xC3\xA9\xE5\x88\x80 stay"},
  };
  CfbBuilder b;
  for (const auto& c : cases) b.Stream(c.Stored, {1});
  TzorMemoryStream stream(b.Build());
  TzorOLE2 ole2(stream);
  ASSERT_NE(ole2.RootDir(), nullptr);
  ASSERT_EQ(ole2.RootDir()->FileCount(), static_cast<int>(std::size(cases)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shown);
    const TzorOLE2FileNode* file = nullptr;
    // The file is found by its raw UTF-8 name, so Name keeps the control characters and only
    // OLE2VisibleName escapes them.
    for (int i = 0; i < ole2.RootDir()->FileCount(); ++i)
      if (ole2.RootDir()->Files(i)->Name() == Utf16ToUtf8(c.Stored.data(), c.Stored.size()))
        file = ole2.RootDir()->Files(i);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(OLE2VisibleName(file->Name()), c.Shown);
  }
}

// ---- damaged files ----

struct Damage {
  const char* Name;
  // Patches the built bytes in place, using the builder's offsets for table and directory entries.
  std::function<void(CfbBuilder&, std::vector<uint8_t>&)> Apply;
  // What must still come out: the names under the root and the bytes of the stream "big".
  std::vector<std::string> Names;
  size_t BigBytes;
};

TEST(OLE2Reader, DamagedTablesAndDirectoriesEndEveryWalk) {
  // Entries: 0 root, 1 big, 2 small, 3 other. Directory fields are at +68 left, +72 right, +116
  // start and +120 size; header fields are at 30 sector shift, 48 directory start, 68 first
  // continuation sector and 76 first table sector.
  const auto big = Pattern(5000, 9);   // ten regular sectors
  const auto small = Pattern(200, 1);  // four mini-sectors
  const std::vector<std::string> all{"big", "small", "other"};
  const Damage cases[] = {
      {"intact", [](CfbBuilder&, std::vector<uint8_t>&) {}, all, big.size()},
      {"a chain looping back to its own first sector",
       [](CfbBuilder& b, std::vector<uint8_t>& f) {
         test::PatchU32LE(f, b.FatEntryOffset(b.At(1).Start + 1), b.At(1).Start);
       },
       all, 1024},
      {"a chain pointing at itself",
       [](CfbBuilder& b, std::vector<uint8_t>& f) {
         test::PatchU32LE(f, b.FatEntryOffset(b.At(1).Start), b.At(1).Start);
       },
       all, 512},
      {"a chain ending early",
       [](CfbBuilder& b, std::vector<uint8_t>& f) {
         test::PatchU32LE(f, b.FatEntryOffset(b.At(1).Start + 1), 0xFFFFFFFE);
       },
       all, 1024},
      {"a chain leading past the file",
       [](CfbBuilder& b, std::vector<uint8_t>& f) {
         test::PatchU32LE(f, b.FatEntryOffset(b.At(1).Start), 0x7FFFFFF0);
       },
       all, 512},
      {"a start past the file",
       [](CfbBuilder& b, std::vector<uint8_t>& f) {
         test::PatchU32LE(f, b.DirEntryOffset(1) + 116, 0x7FFFFFFF);
       },
       all, 0},
      {"a size of 4 GB",
       [](CfbBuilder& b, std::vector<uint8_t>& f) {
         test::PatchU32LE(f, b.DirEntryOffset(1) + 120, 0xFFFFFFFF);
       },
       all, 5120},
      {"siblings linked in a circle",
       [](CfbBuilder& b, std::vector<uint8_t>& f) { test::PatchU32LE(f, b.DirEntryOffset(3) + 72, 1); }, all,
       big.size()},
      {"a child pointing back at the root",
       [](CfbBuilder& b, std::vector<uint8_t>& f) { test::PatchU32LE(f, b.DirEntryOffset(2) + 68, 0); }, all,
       big.size()},
      {"a sibling index past the directory",
       [](CfbBuilder& b, std::vector<uint8_t>& f) {
         // A right link past the directory loses "other", which is reached only through it.
         test::PatchU32LE(f, b.DirEntryOffset(2) + 72, 0x7FFFFFFF);
       },
       {"big", "small"},
       big.size()},
      {"a directory chain looping on itself",
       [](CfbBuilder& b, std::vector<uint8_t>& f) {
         test::PatchU32LE(f, b.FatEntryOffset(b.DirStart()), static_cast<uint32_t>(b.DirStart()));
         // A directory chain that loops means sector 2 is sector 1 again, so entry 4 would repeat
         // entry 0.
         test::PatchU32LE(f, b.DirEntryOffset(3) + 72, 4);  // entry 4 is entry 0 again
       },
       all, big.size()},
      {"a sector shift of 65535",
       [](CfbBuilder&, std::vector<uint8_t>& f) { test::PatchU16LE(f, 30, 0xFFFF); },
       {},
       0},
      {"a sector shift of 31",
       [](CfbBuilder&, std::vector<uint8_t>& f) { test::PatchU16LE(f, 30, 31); },
       {},
       0},
      {"a sector shift of 2",
       [](CfbBuilder&, std::vector<uint8_t>& f) { test::PatchU16LE(f, 30, 2); },
       {},
       0},
      {"a directory start past the file",
       [](CfbBuilder&, std::vector<uint8_t>& f) { test::PatchU32LE(f, 48, 0x7FFFFFFF); },
       {},
       0},
      {"a negative directory start",
       [](CfbBuilder&, std::vector<uint8_t>& f) { test::PatchU32LE(f, 48, 0xFFFFFFFE); },
       {},
       0},
      {"a table index pointing at the header's own place",
       [](CfbBuilder&, std::vector<uint8_t>& f) { test::PatchU32LE(f, 76, 0xFFFFFFFF); }, all, 512},
      {"a continuation index looping on itself",
       [](CfbBuilder& b, std::vector<uint8_t>& f) {
         // The directory's next sector lies far beyond the header's index, whose continuation
         // sector links to itself.
         test::PatchU32LE(f, 68, 0);
         test::PatchU32LE(f, b.FatEntryOffset(127), 0);
         test::PatchU32LE(f, b.FatEntryOffset(b.DirStart()), 0x7FFFFF00);
         // Entry 8 lies two directory sectors on, so reaching it needs the table entry far past
         // the header's index, which is found only through the looping continuation sector.
         test::PatchU32LE(f, b.DirEntryOffset(3) + 72, 8);
       },
       all, 5000},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.Name);
    CfbBuilder b;
    b.Stream(u"big", big);
    b.Stream(u"small", small);
    b.Stream(u"other", {7, 7});
    auto file = b.Build();
    d.Apply(b, file);
    TzorMemoryStream stream(file);
    TzorOLE2 ole2(stream);
    TzorOLE2Dir* root = ole2.RootDir();
    // With a broken header the reader may give no root or an empty one, and either passes.
    if (d.Names.empty()) {
      if (root) {
        EXPECT_EQ(root->FileCount(), 0);
      }
      continue;
    }
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(FileNames(*root), d.Names);
    const auto copied = Copy(*root->Files(0));
    EXPECT_EQ(copied.size(), d.BigBytes);
    // Whatever was copied must be a prefix of big.
    EXPECT_TRUE(
        std::equal(copied.begin(), copied.begin() + std::min(copied.size(), big.size()), big.begin()));
    EXPECT_EQ(Copy(*root->Files(1)), small) << "the other streams are untouched";
  }
}

TEST(OLE2Reader, AMiniChainLoopingOnItselfEndsTheCopy) {
  CfbBuilder b;
  const auto small = Pattern(200, 1);
  const int s = b.Stream(u"small", small);
  auto file = b.Build();
  // 200 bytes take four mini-sectors; pointing the second back at the first stops the copy after
  // two, at 128 bytes.
  test::PatchU32LE(file, b.MiniFatEntryOffset(b.At(s).Start + 1), static_cast<uint32_t>(b.At(s).Start));
  TzorMemoryStream stream(file);
  TzorOLE2 ole2(stream);
  ASSERT_NE(ole2.RootDir(), nullptr);
  const auto copied = Copy(*ole2.RootDir()->Files(0));
  EXPECT_EQ(copied, std::vector<uint8_t>(small.begin(), small.begin() + 128));
}

TEST(OLE2Reader, StoragesNestedBeyondAnyRealFileAreCutOffNotRecursedInto) {
  CfbBuilder b;
  int parent = 0;
  // Each storage becomes the parent of the next, making a chain 3000 deep.
  for (int i = 0; i < 3000; ++i) parent = b.Storage(u"d", parent);
  b.Stream(u"deep", {1}, parent);
  TzorMemoryStream stream(b.Build());
  TzorOLE2 ole2(stream);
  TzorOLE2Dir* dir = ole2.RootDir();
  ASSERT_NE(dir, nullptr);
  int depth = 0;
  while (dir->DirCount() > 0) {
    dir = dir->Dirs(0);
    ++depth;
  }
  // The tree stops at kMaxDirDepth levels, so the stream "deep" at the bottom is never reached.
  EXPECT_EQ(depth, TzorOLE2::kMaxDirDepth);
  EXPECT_EQ(dir->FileCount(), 0);
}

}  // namespace
}  // namespace zor
