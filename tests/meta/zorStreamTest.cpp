#include "meta/zorStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/zorPlatform.h"
#include "zorTestFiles.h"

namespace zor {
namespace {

TEST(TzorMemoryStream, EveryWriteMarksChangedEvenAnEmptyOne) {
  TzorMemoryStream stream(std::vector<uint8_t>{1, 2, 3});
  EXPECT_FALSE(stream.Changed());
  EXPECT_EQ(stream.Write(nullptr, 0), 0u);
  EXPECT_TRUE(stream.Changed());

  TzorMemoryStream other(std::vector<uint8_t>{1, 2, 3});
  const uint8_t same = 1;
  other.WriteBuffer(&same, 1);  // rewriting a byte with its own value still counts
  EXPECT_TRUE(other.Changed());
}

TEST(TzorMemoryStream, SetSizeMarksChangedOnlyWhenTheSizeMoves) {
  TzorMemoryStream stream(std::vector<uint8_t>{1, 2, 3});
  stream.SetSize(3);
  EXPECT_FALSE(stream.Changed());
  stream.SetPosition(3);
  stream.SetSize(1);
  EXPECT_TRUE(stream.Changed());
  EXPECT_EQ(stream.Position(), 1);  // the position follows a shrinking end
}

TEST(TzorMemoryStream, AssignReplacesTheBytesAndKeepsThePositionInside) {
  const uint8_t longer[] = {7, 8, 9, 10, 11};
  const uint8_t shorter[] = {4, 5};
  TzorMemoryStream stream(std::vector<uint8_t>{1, 2, 3});
  stream.SetPosition(2);
  stream.Assign(longer, 3);  // same size: the bytes change, the mark does not
  EXPECT_EQ(stream.Data(), (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_FALSE(stream.Changed());
  EXPECT_EQ(stream.Position(), 2);
  stream.Assign(longer, sizeof(longer));
  EXPECT_EQ(stream.Data(), (std::vector<uint8_t>{7, 8, 9, 10, 11}));
  EXPECT_TRUE(stream.Changed());
  EXPECT_EQ(stream.Position(), 2);
  stream.SetPosition(5);
  stream.Assign(shorter, sizeof(shorter));
  EXPECT_EQ(stream.Data(), (std::vector<uint8_t>{4, 5}));
  EXPECT_EQ(stream.Position(), 2);  // the position follows a shrinking end
  uint8_t byte = 0;
  EXPECT_EQ(stream.Read(&byte, 1), 0u);
  stream.Assign(nullptr, 0);
  EXPECT_EQ(stream.Size(), 0);
}

TEST(TzorMemoryStream, ReadBufferPastTheEndRaisesAndShortReadGivesWhatIsThere) {
  TzorMemoryStream stream(std::vector<uint8_t>{10, 20, 30});
  stream.SetPosition(1);
  uint8_t buffer[4] = {};
  EXPECT_EQ(stream.Read(buffer, 4), 2u);
  EXPECT_EQ(buffer[0], 20);
  EXPECT_EQ(buffer[1], 30);

  stream.SetPosition(2);
  try {
    stream.ReadBuffer(buffer, 2);
    FAIL() << "no exception";
  } catch (const EzorStreamError& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
  }
  stream.SetPosition(10);  // past the end is allowed; reading there gives nothing
  EXPECT_EQ(stream.Read(buffer, 1), 0u);
  EXPECT_EQ(stream.Remaining(), 0);
}

TEST(TzorMemoryStream, WritePastTheEndFillsTheGapWithZeros) {
  TzorMemoryStream stream;
  stream.SetPosition(3);
  WriteU16BE(stream, 0xABCD);
  EXPECT_EQ(stream.Data(), (std::vector<uint8_t>{0, 0, 0, 0xAB, 0xCD}));
  const uint8_t bytes[] = {7, 8, 9};
  stream.SetPosition(4);  // over the last byte and beyond
  stream.WriteBuffer(bytes, 3);
  EXPECT_EQ(stream.Data(), (std::vector<uint8_t>{0, 0, 0, 0xAB, 7, 8, 9}));
  EXPECT_EQ(stream.Position(), 7);
  stream.SetPosition(1);  // inside only
  stream.WriteBuffer(bytes, 2);
  EXPECT_EQ(stream.Data(), (std::vector<uint8_t>{0, 7, 8, 0xAB, 7, 8, 9}));
  EXPECT_EQ(stream.Position(), 3);
}

class TzorFileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Larger than two read buffers, with a byte pattern that tells every offset apart in one glance.
    Bytes.resize(150 * 1024 + 7);
    for (size_t i = 0; i < Bytes.size(); ++i) Bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    Path = Folder.Write("data.bin", Bytes);
  }

  std::vector<uint8_t> ReadAt(TzorFileStream& AStream, int64_t APosition, size_t ACount) {
    std::vector<uint8_t> out(ACount);
    AStream.SetPosition(APosition);
    out.resize(AStream.Read(out.data(), ACount));
    return out;
  }
  std::vector<uint8_t> Expected(size_t APosition, size_t ACount) {
    const size_t end = std::min(Bytes.size(), APosition + ACount);
    return std::vector<uint8_t>(Bytes.begin() + std::min(APosition, end), Bytes.begin() + end);
  }

  test::ScratchFolder Folder;
  std::vector<uint8_t> Bytes;
  std::string Path;
};

TEST_F(TzorFileStreamTest, ReadsMatchTheFileWhereverTheyFallAgainstTheBuffer) {
  TzorFileStream stream(Path);
  EXPECT_EQ(stream.Size(), static_cast<int64_t>(Bytes.size()));
  const struct {
    int64_t Position;
    size_t Count;
  } cases[] = {
      {0, 16},                                        // fills the buffer
      {100, 50},                                      // inside it
      {65536 - 10, 20},                               // runs over its end
      {30, 10},                                       // backwards, before the refilled buffer
      {1000, 140 * 1024},                             // large enough to bypass the buffer
      {100000, 2},                                    // a jump: a small window is filled
      {100000 + 4094, 8000},                          // runs over the small window's end
      {static_cast<int64_t>(Bytes.size()) - 5, 100},  // short at the end of the file
      {static_cast<int64_t>(Bytes.size()) + 10, 4},   // past the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Position);
    EXPECT_EQ(ReadAt(stream, c.Position, c.Count), Expected(static_cast<size_t>(c.Position), c.Count));
  }
}

TEST_F(TzorFileStreamTest, SeeksFromEveryOriginAndReadsInSequence) {
  TzorFileStream stream(Path);
  EXPECT_EQ(stream.Seek(-4, TzorSeekOrigin::soEnd), static_cast<int64_t>(Bytes.size()) - 4);
  EXPECT_EQ(ReadU32LE(stream), GetU32LE(Bytes.data() + Bytes.size() - 4));
  EXPECT_EQ(stream.Seek(-100, TzorSeekOrigin::soBeginning), 0);  // clamps at the start
  stream.Seek(65534, TzorSeekOrigin::soCurrent);
  // Consecutive small reads across the buffer boundary.
  EXPECT_EQ(ReadU16BE(stream), GetU16BE(Bytes.data() + 65534));
  EXPECT_EQ(ReadU16BE(stream), GetU16BE(Bytes.data() + 65536));
  EXPECT_EQ(stream.Position(), 65538);
  EXPECT_EQ(stream.Write("x", 1), 0u);
  stream.SetPosition(stream.Size());
  uint8_t b;
  EXPECT_THROW(stream.ReadBuffer(&b, 1), EzorStreamError);
}

TEST(TzorFileStream, MissingFileRaises) {
  test::ScratchFolder folder;
  EXPECT_THROW(TzorFileStream(folder.Path() + "missing.bin"), platform::EzorFileError);
}

}  // namespace
}  // namespace zor
