// PNG files built in code: the chunk walk and its CRCs, the numbers, texts and profiles the chunks
// hold, and damaged files of every kind the walk must survive with a clear row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "exif/zorExifEx.h"
#include "icc/zorICCProfile.h"
#include "png/zorPngChunks.h"
#include "xmp/zorXMPPacket.h"
#include "zorPngBuilder.h"
#include "zorStartedTest.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using namespace test;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using namespace std::literals;

// The fixture keeps the most recently loaded file in FFile, so the segment and chunk pointers that
// Segment and Chunk return belong to that load. Each call to Segment, and through it each call to
// Chunk, replaces FFile with a new load.
class PngFileTest : public StartedTest {
 protected:
  // The segment of a PNG made of the bytes; fails when the bytes are not taken as PNG.
  TzorPngFileSegment* Segment(const PngBytes& ABytes) {
    // The loaded file is stored in the fixture instead of a local so that it lives on after this
    // method returns.
    FFile = Load(ABytes);
    // Three outcomes count as a failure: no class reads the bytes, the class is not TzorPngFile,
    // or there is more than one segment. ADD_FAILURE records the failure without leaving the test,
    // so callers must check the result with ASSERT_NE before using it.
    if (!FFile || !MetaCast<TzorPngFile>(FFile.get()) || FFile->SegmentCount() != 1) {
      ADD_FAILURE() << "not read as one PNG segment";
      return nullptr;
    }
    // MetaCast gives null when segment 0 is not a TzorPngFileSegment, and callers' ASSERT_NE
    // catches that case as well.
    return MetaCast<TzorPngFileSegment>(FFile->GetSegment(0));
  }
  // The n-th chunk of the type.
  TzorPngChunk* Chunk(const PngBytes& ABytes, std::string_view AType, int ASkip = 0) {
    TzorPngFileSegment* segment = Segment(ABytes);
    if (!segment) return nullptr;
    // Items that are not chunks, such as the Signature row, fail MetaCast and are passed over.
    // Because of &&, ASkip is counted down only on chunks of the wanted type. With ASkip 1, the
    // first match compares 1 == 0 and fails, leaving 0, and the second match compares 0 == 0 and
    // is returned.
    for (int i = 0; i < segment->ItemCount(); ++i)
      if (auto* chunk = MetaCast<TzorPngChunk>(segment->GetItem(i));
          chunk && FourCCToEscapedText(chunk->Type_()) == AType && ASkip-- == 0)
        return chunk;
    // This is reached when there are fewer than ASkip + 1 chunks of the type; Segment has already
    // reported a failure if the load itself failed.
    ADD_FAILURE() << "no chunk " << AType;
    return nullptr;
  }
  // Chunk rows (name, type, value) of the segment; other rows as (name, "", value).
  std::vector<std::vector<std::string>> ChunkRows(TzorPngFileSegment& ASegment) {
    // The row shape is the same for every item, so a whole row can be compared with one EXPECT_EQ.
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < ASegment.ItemCount(); ++i) {
      TzorMetaObject* node = ASegment.GetItem(i);
      auto* chunk = MetaCast<TzorPngChunk>(node);
      // Rows that are not chunks, such as the signature, get an empty type so they line up with
      // chunk rows.
      rows.push_back({node->GetName(), chunk ? FourCCToEscapedText(chunk->Type_()) : "", node->GetValue()});
    }
    return rows;
  }

  // Set only by Segment.
  TzorNodePtr<TzorMetaFile> FFile;
};

// ---- the walk ----

TEST_F(PngFileTest, EveryChunkIsARowWithItsTypeLengthOffsetAndCheckedCrc) {
  // PngFile places the given chunks between IHDR and IDAT and ends the file with IEND, which gives
  // the five rows checked below.
  const PngBytes file = PngFile({PngTEXt("Title", "Sea")});
  TzorPngFileSegment* segment = Segment(file);
  ASSERT_NE(segment, nullptr);
  // The segment is named after the format, not after the file.
  EXPECT_EQ(segment->GetName(), "PNG");
  const auto rows = ChunkRows(*segment);
  // Signature, IHDR, tEXt, IDAT and IEND: the signature shows as a row of its own even though it
  // is not a chunk.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Signature", "", "89 50 4E 47 0D 0A 1A 0A"}));
  EXPECT_EQ(rows[1][1], "IHDR");
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Title", "tEXt", "Sea"}));
  EXPECT_EQ(rows[3][1], "IDAT");
  EXPECT_EQ(rows[4][1], "IEND");

  auto* text = MetaCast<TzorPngChunk>(segment->GetItem(2));
  // A chunk's offset is where its length field starts. The 8-byte signature is followed by IHDR's
  // 25 bytes (4 length, 4 type, 13 data, 4 CRC), giving 33, which the page shows as 00000021.
  EXPECT_EQ(text->Offset(), 8 + 25);
  // The length counts the data only: "Title" (5 bytes), a zero byte (1) and "Sea" (3) make 9.
  EXPECT_EQ(text->Length(), 9u);
  EXPECT_EQ(text->Crc(), TzorPngCrc::pcCorrect);
  // The CRC row always comes first among a chunk's items. It is computed over the type and the
  // data, as PngCrc does here.
  EXPECT_EQ(Items(*text).front(),
            (ItemRow{"CRC", IntToHex(PngCrc("tEXt", PngText("Title\0Sea"sv)), 8) + " (correct)"}));

  const std::string page = Page(*segment);
  // The page columns run name, type, data length, hex offset, value.
  EXPECT_THAT(page, HasSubstr("<td>Title</td><td>tEXt</td><td>9</td><td>00000021</td><td>Sea</td>"));
}

TEST_F(PngFileTest, AWrongCrcIsShownAndTheChunkAndTheRestStillRead) {
  // Only the first tEXt gets a forced CRC. The second one keeps its computed CRC, so it can show
  // that the walk went on past the bad chunk.
  const PngBytes file =
      PngJoin({PngSignature(), PngIHDR(), PngChunk("tEXt", PngText("A\0b"sv), {.Crc = 0x12345678}),
               PngTEXt("C", "d"), PngIEND()});
  // With no skip, Chunk returns the first tEXt, which is the one with the wrong CRC.
  TzorPngChunk* bad = Chunk(file, "tEXt");
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->Crc(), TzorPngCrc::pcWrong);
  // A wrong CRC does not stop the data from being decoded: the text after the zero byte is still
  // the value.
  EXPECT_EQ(bad->GetValue(), "b");
  EXPECT_EQ(Items(*bad).front(),
            (ItemRow{"CRC",
                     "12345678, but the chunk's bytes give " + IntToHex(PngCrc("tEXt", PngText("A\0b"sv)), 8),
                     etError}));
  // Skipping one tEXt reaches the chunk after the damaged one.
  TzorPngChunk* next = Chunk(file, "tEXt", 1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetValue(), "d");
  EXPECT_EQ(next->Crc(), TzorPngCrc::pcCorrect);
}

// A stream that records whether any read reached into one of its watched byte ranges.
class TzorWatchedStream : public TzorMemoryStream {
 public:
  // Each range is half-open, from its first byte up to, but not including, its end.
  TzorWatchedStream(std::vector<uint8_t> AData, std::vector<std::pair<int64_t, int64_t>> ARanges)
      : TzorMemoryStream(std::move(AData)), FRanges(std::move(ARanges)) {}
  size_t Read(void* ABuffer, size_t ACount) override {
    // The position is taken before reading, because the read moves it forward.
    const int64_t at = Position();
    const size_t n = TzorMemoryStream::Read(ABuffer, ACount);
    for (auto [from, to] : FRanges)
      if (at < to && at + static_cast<int64_t>(n) > from) Touched = true;
    return n;
  }
  // Set once and never cleared.
  bool Touched = false;

 private:
  std::vector<std::pair<int64_t, int64_t>> FRanges;
};

TEST_F(PngFileTest, ImageDataIsWalkedOverAndNeverRead) {
  // Image data large enough that reading it by accident would cross the watched ranges.
  const PngBytes pixels(100000, 0xAB);
  const PngBytes head = PngJoin({PngSignature(), PngIHDR()});
  const PngBytes file =
      PngJoin({head, PngChunk("IDAT", pixels), PngChunk("fdAT", pixels), PngTEXt("K", "v"), PngIEND()});
  // head is 33 bytes (signature plus IHDR); adding 8 skips IDAT's length and type, so the IDAT
  // data starts at 41.
  const auto idat = static_cast<int64_t>(head.size()) + 8;
  // Past the IDAT data come its 4-byte CRC and fdAT's 4-byte length and 4-byte type, so the fdAT
  // data starts at 41 + 100000 + 12 = 100053.
  const auto fdat = idat + static_cast<int64_t>(pixels.size()) + 12;
  TzorWatchedStream stream(file, {{idat, idat + static_cast<int64_t>(pixels.size())},
                                  {fdat, fdat + static_cast<int64_t>(pixels.size())}});
  // Loading from the stream, rather than from bytes, sends every read through the watched Read.
  auto loaded = Load(stream);
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(stream.Touched) << "a byte of image data was read";
  auto* segment = loaded->GetSegment(0);
  // Item 0 is the signature and item 1 is IHDR, so items 2 and 3 are the IDAT and fdAT chunks.
  for (int i : {2, 3}) {
    auto* chunk = MetaCast<TzorPngChunk>(segment->GetItem(i));
    ASSERT_NE(chunk, nullptr);
    // Checking the CRC would mean reading the data, so these chunks are left unchecked.
    EXPECT_EQ(chunk->Crc(), TzorPngCrc::pcUnchecked);
    // There is not even a CRC row: image chunks carry no items at all.
    EXPECT_THAT(Items(*chunk), IsEmpty());
  }
  // Item 4 is the tEXt that follows both image chunks.
  EXPECT_EQ(segment->GetItem(4)->GetValue(), "v") << "the walk goes on after the image data";
}

// ---- numbers ----

TEST_F(PngFileTest, ChunksOfNumbersShowEachFieldAndASummary) {
  struct Case {
    PngBytes Chunk;
    std::string Summary;
    std::vector<ItemRow> Fields;  // after the CRC row
  };
  ByteBuilder time, phys, actl, fctl, chrm;
  // tIME holds the year as two big-endian bytes, then one byte each for month, day, hour, minute
  // and second.
  time.U16BE(2024).U8(2).U8(29).U8(23).U8(5).U8(9);
  // 2835 pixels per metre on each axis with unit 1 (metre). 2835 × 0.0254 is about 72.0, hence 72
  // dpi in the summary.
  phys.U32BE(2835).U32BE(2835).U8(1);
  // Zero plays is what the summary reads as "played without end".
  actl.U32BE(12).U32BE(0);
  // The delay of 1/10 gives the summary's 0.1 s, dispose op 1 shows as Background and blend op 0
  // as Source.
  fctl.U32BE(1).U32BE(16).U32BE(8).U32BE(0).U32BE(0).U16BE(1).U16BE(10).U8(1).U8(0);
  // The gAMA bytes 00 00 B1 8F are 45455; divided by 100000 this is 0.45455, whose inverse rounds
  // to 2.2. An empty Summary means that chunk kind is expected to have no summary. The last cICP
  // case expects primaries 200 to show as an unknown value and a range byte of 0 to show as
  // Narrow.
  const Case cases[] = {
      {PngIHDR(640, 480, 16, 6, 1),
       "640 x 480, 16 bits, Truecolour with alpha",
       {{"Width", "640"},
        {"Height", "480"},
        {"Bit depth", "16"},
        {"Colour type", "Truecolour with alpha"},
        {"Compression method", "Deflate"},
        {"Filter method", "Adaptive"},
        {"Interlace method", "Adam7"}}},
      {PngChunk("tIME", time.Data()),
       "2024-02-29 23:05:09 UTC",
       {{"Year", "2024"}, {"Month", "2"}, {"Day", "29"}, {"Hour", "23"}, {"Minute", "5"}, {"Second", "9"}}},
      {PngChunk("pHYs", phys.Data()),
       "2835 x 2835 pixels per metre (72 x 72 dpi)",
       {{"Pixels per unit, X", "2835"}, {"Pixels per unit, Y", "2835"}, {"Unit", "Metre"}}},
      {PngChunk("gAMA", {0, 0, 0xB1, 0x8F}), "0.45455 (display gamma 2.2)", {{"Gamma", "0.45455"}}},
      {PngChunk("sRGB", {3}), "", {{"Rendering intent", "Absolute colorimetric"}}},
      {PngChunk("cICP", {9, 16, 0, 1}),
       "",
       {{"Colour primaries", "BT.2020"},
        {"Transfer function", "PQ (SMPTE ST 2084)"},
        {"Matrix coefficients", "Identity (RGB)"},
        {"Video full range", "Full"}}},
      // The contents of sBIT and bKGD follow the colour type: the data's length tells which.
      {PngChunk("sBIT", {5, 6, 5}), "", {{"Red", "5"}, {"Green", "6"}, {"Blue", "5"}}},
      {PngChunk("sBIT", {4, 8}), "", {{"Grey", "4"}, {"Alpha", "8"}}},
      {PngChunk("bKGD", {7}), "", {{"Palette index", "7"}}},
      {PngChunk("bKGD", {0, 1, 0, 2, 0xFF, 0xFF}), "", {{"Red", "1"}, {"Green", "2"}, {"Blue", "65535"}}},
      {PngChunk("acTL", actl.Data()),
       "12 frames, played without end",
       {{"Number of frames", "12"}, {"Number of plays", "0"}}},
      {PngChunk("fcTL", fctl.Data()),
       "16 x 8, shown for 0.1 s",
       {{"Sequence number", "1"},
        {"Width", "16"},
        {"Height", "8"},
        {"Offset, X", "0"},
        {"Offset, Y", "0"},
        {"Delay numerator", "1"},
        {"Delay denominator", "10"},
        {"Disposal", "Background"},
        {"Blending", "Source"}}},
      {PngChunk("cICP", {200, 2, 0, 0}),
       "",
       {{"Colour primaries", "Unknown value (200)"},
        {"Transfer function", "Unspecified"},
        {"Matrix coefficients", "Identity (RGB)"},
        {"Video full range", "Narrow"}}},
  };
  for (const Case& c : cases) {
    // The type is bytes 4 to 7 of the built chunk, right after its 4-byte length.
    const std::string type(c.Chunk.begin() + 4, c.Chunk.begin() + 8);
    SCOPED_TRACE(type + " " + c.Summary);
    // These files have no IHDR, yet the chunk is still expected to be read as part of a single PNG
    // segment.
    TzorPngChunk* chunk = Chunk(PngJoin({PngSignature(), c.Chunk, PngIEND()}), type);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->GetValue(), c.Summary);
    std::vector<ItemRow> fields = Items(*chunk);
    // The CRC row is checked to be there and then removed, so the remaining field rows are
    // compared exactly and in order.
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields.front().Name, "CRC");
    fields.erase(fields.begin());
    EXPECT_EQ(fields, c.Fields);
  }
}

TEST_F(PngFileTest, AChunkOfNumbersTooShortShowsTheFieldsThereAndSaysSo) {
  // pHYs needs 9 bytes; these 6 hold a whole X value (0x00000B13, which is 2835) and half of the Y
  // value.
  TzorPngChunk* chunk =
      Chunk(PngJoin({PngSignature(), PngChunk("pHYs", {0, 0, 0x0B, 0x13, 0, 0}), PngIEND()}), "pHYs");
  ASSERT_NE(chunk, nullptr);
  // A summary needs every field, so a partial chunk has none.
  EXPECT_EQ(chunk->GetValue(), "") << "no summary from half the fields";
  EXPECT_THAT(Items(*chunk),
              Contains(ItemRow{"Length", "The data is 6 bytes long; this chunk holds 9", etWarning}));
  // Fields whose bytes are all there are still shown.
  EXPECT_THAT(Items(*chunk), Contains(ItemRow{"Pixels per unit, X", "2835"}));
  // The unit byte lies past the data, so no Unit row appears.
  EXPECT_THAT(Items(*chunk), Not(Contains(ItemRow{"Unit", "Metre"})));
}

// ---- texts ----

TEST_F(PngFileTest, EachTextKindShowsItsKeywordAndTextInItsEncoding) {
  struct Case {
    PngBytes Chunk;
    std::string Keyword, Text;
    std::vector<ItemRow> Rows;  // after the CRC row
  };
  // Latin-1 texts are shown as UTF-8, so E9 becomes C3 A9. This applies to keywords as well as to
  // texts.
  const Case cases[] = {
      // tEXt and zTXt are Latin-1: E9 is "é".
      {PngTEXt("Comment", "caf\xE9"), "Comment", "caf\xC3\xA9", {}},
      {PngTEXt("Auteur\xE9", "x"), "Auteur\xC3\xA9", "x", {}},
      {PngZTXt("Description", std::string(3000, 'a') + "\xE9"),
       "Description",
       std::string(3000, 'a') + "\xC3\xA9",
       {}},
      // iTXt is UTF-8, with a language and a translated keyword, compressed or not.
      {PngITXt("Title", "\xC3\xA9t\xC3\xA9", false, "fr", "Titre"),
       "Title",
       "\xC3\xA9t\xC3\xA9",
       {{"Language", "fr"}, {"Translated keyword", "Titre"}}},
      {PngITXt("Title", "\xE2\x82\xAC " + std::string(500, 'z'), true),
       "Title",
       "\xE2\x82\xAC " + std::string(500, 'z'),
       {}},
      // Bytes that are not UTF-8 show as replacement characters.
      {PngITXt("Title", "a\xFF"), "Title", "a\xEF\xBF\xBD", {}},
  };
  for (const Case& c : cases) {
    const std::string type(c.Chunk.begin() + 4, c.Chunk.begin() + 8);
    SCOPED_TRACE(type + " " + c.Keyword);
    // The cast to TzorPngTextChunk makes the ASSERT fail if a text chunk were read as a plain
    // chunk.
    auto* chunk = MetaCast<TzorPngTextChunk>(Chunk(PngFile({c.Chunk}), type));
    ASSERT_NE(chunk, nullptr);
    // A text chunk's name is its keyword and its value is its text.
    EXPECT_EQ(chunk->GetName(), c.Keyword);
    EXPECT_EQ(chunk->GetValue(), c.Text);
    std::vector<ItemRow> rows = Items(*chunk);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().Name, "CRC");
    rows.erase(rows.begin());
    // Only an iTXt with a language or a translated keyword gets rows beyond the CRC; the second
    // iTXt case, which has neither, expects none.
    EXPECT_EQ(rows, c.Rows);
  }
}

TEST_F(PngFileTest, ACompressedTextCutShortShowsWhatInflatedAndSaysSo) {
  const std::string text(20000, 'q');
  // The digits come last, so halving the compressed stream cuts the text before they are inflated.
  PngBytes deflated = PngDeflate(PngText(text + "0123456789"));
  // Halving the compressed bytes leaves a prefix that inflates only part of the way.
  deflated.resize(deflated.size() / 2);
  TzorPngChunk* chunk = Chunk(PngFile({PngZTXtRaw("Comment", deflated)}), "zTXt");
  ASSERT_NE(chunk, nullptr);
  const std::string shown = chunk->GetValue();
  EXPECT_FALSE(shown.empty());
  // Strictly shorter than the whole text, so something really was lost.
  EXPECT_LT(shown.size(), text.size() + 10);
  // What is shown must be an exact prefix of the text: only q characters.
  EXPECT_EQ(shown, std::string(shown.size(), 'q'));
  // The warning gives the same byte count that was shown.
  EXPECT_THAT(Items(*chunk),
              Contains(ItemRow{"Compressed data",
                               "The compressed data ends early; the " + std::to_string(shown.size()) +
                                   " bytes inflated before that are shown",
                               etWarning}));
}

TEST_F(PngFileTest, DeflateBombsStopAtTheBoundsOfAChunkAndOfTheFileAndSaySo) {
  // 20 MiB of zeros in 20 KB: each chunk could claim more than one may inflate, and five together
  // more than the whole file may.
  const PngBytes bomb = PngDeflateBomb(uint64_t{20} << 20);
  // The compressed form stays under 65,536 bytes, so the chunk itself is small.
  ASSERT_LT(bomb.size(), 64u << 10);
  const PngBytes chunk = PngZTXtRaw("Comment", bomb);
  // Five identical chunks, so the bound for the whole file is reached before the last one.
  TzorPngFileSegment* segment = Segment(PngFile({chunk, chunk, chunk, chunk, chunk}));
  ASSERT_NE(segment, nullptr);
  const int64_t perChunk = TzorPngFileSegment::kMaxInflatedBytesPerChunk;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto* text = MetaCast<TzorPngChunk>(segment->GetItem(2 + i));
    ASSERT_NE(text, nullptr);
    // The expected values say the first four chunks are each cut at the per-chunk bound and use up
    // what the file may inflate, leaving the fifth nothing.
    const int64_t expected = i < 4 ? perChunk : 0;
    EXPECT_EQ(static_cast<int64_t>(text->GetValue().size()), expected);
    // Every one of the five chunks expects the same wording, with only the byte count changing.
    EXPECT_THAT(Items(*text),
                Contains(ItemRow{"Compressed data",
                                 "Inflation stopped after " + std::to_string(expected) +
                                     " bytes, as much as one file may inflate; what follows is not shown",
                                 etWarning}));
  }
}

TEST_F(PngFileTest, BadCompressedDataAndUnknownMethodsAreErrorRows) {
  // A two-byte zlib header followed by bytes that do not inflate, so the damage comes before any
  // output: 0 bytes are shown.
  TzorPngChunk* damaged =
      Chunk(PngFile({PngZTXtRaw("Comment", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF})}), "zTXt");
  ASSERT_NE(damaged, nullptr);
  EXPECT_THAT(Items(*damaged),
              Contains(ItemRow{"Compressed data",
                               "The compressed data is damaged; the 0 bytes inflated before the "
                               "damage are shown",
                               etError}));
  // The zTXt data is keyword "K", its zero byte, compression method 7, then three bytes. Method 7
  // is unknown, so the compressed text row is left empty.
  TzorPngChunk* method = Chunk(PngFile({PngChunk("zTXt", PngJoin({PngText("K"), {0, 7, 1, 2, 3}}))}), "zTXt");
  ASSERT_NE(method, nullptr);
  EXPECT_THAT(Items(*method), Contains(ItemRow{"Compression method", "Unknown value (7)", etError}));
  // The row is still there, with an empty value.
  EXPECT_THAT(Items(*method), Contains(ItemRow{"Compressed text", ""}));
}

// Each case stops a text chunk at a different field. The 80-byte keyword only breaks a length
// rule, so it gives a warning where the others give errors.
TEST_F(PngFileTest, TextsWithoutTheirZeroBytesAreReadAsFarAsTheyGo) {
  struct Case {
    PngBytes Chunk;
    ItemRow Row;
  };
  const Case cases[] = {
      {PngChunk("tEXt", PngText("KeywordWithoutEnd")),
       {"Keyword", "No zero byte ends the keyword: the chunk holds no text", etError}},
      {PngChunk("iTXt", PngJoin({PngText("K"), {0, 0, 0}, PngText("en")})),
       {"Text", "No zero byte ends the language or the translated keyword", etError}},
      {PngChunk("iTXt", PngJoin({PngText("K"), {0, 1}})),
       {"Text", "The chunk ends before its compression flag and method", etError}},
      {PngChunk("zTXt", PngJoin({PngText("K"), {0}})),
       {"Text", "The chunk ends before its compression method", etError}},
      {PngTEXt(std::string(80, 'k'), "v"),
       {"Keyword", "A keyword is 1 to 79 bytes long; this one is 80", etWarning}},
  };
  for (const Case& c : cases) {
    const std::string type(c.Chunk.begin() + 4, c.Chunk.begin() + 8);
    // Cases are told apart by their expected message.
    SCOPED_TRACE(c.Row.Value);
    TzorPngChunk* chunk = Chunk(PngFile({c.Chunk}), type);
    ASSERT_NE(chunk, nullptr);
    EXPECT_THAT(Items(*chunk), Contains(c.Row));
  }
}

// ---- EXIF, XMP and the ICC profile ----

PngBytes SmallTiff() {
  // IFD0 holds Make (0x010F) and Orientation (0x0112) with value 6, which the EXIF reader shows as
  // "Rotate 90 CW".
  TiffBuilder tiff(true);
  const int ifd = tiff.Ifd();
  // The explicit length 6 keeps the terminating zero inside the ASCII value.
  tiff.Ascii(ifd, 0x010F, std::string("Maker\0", 6)).Short(ifd, 0x0112, {6});
  return tiff.Build();
}

// The names and values of IFD0's entries below a carrier.
std::vector<std::string> Ifd0Values(TzorMetaObject& ACarrier) {
  std::vector<std::string> values;
  // The result is empty when no EXIF reader stands below the carrier or when it has no IFD.
  auto* reader = ChildOf<TzorExifEx>(ACarrier);
  if (!reader || reader->IFDCount() == 0) return values;
  TzorExifCustomIFD* ifd0 = reader->IFDs(0);
  // Only the values are collected, in entry order.
  for (int i = 0; i < ifd0->EntryCount(); ++i) values.push_back(ifd0->Entries(i)->GetValue());
  return values;
}

TEST_F(PngFileTest, EXifChunksGoToTheExifReaderWithOrWithoutTheJpegHeader) {
  const PngBytes tiff = SmallTiff();
  // The same TIFF is given once bare and once after the six-byte "Exif\0\0" header. The explicit
  // string_view length keeps both zeros.
  for (const PngBytes& data : {tiff, PngJoin({PngText(std::string_view("Exif\0\0", 6)), tiff})}) {
    SCOPED_TRACE(data.size());
    TzorPngChunk* chunk = Chunk(PngFile({PngChunk("eXIf", data)}), "eXIf");
    ASSERT_NE(chunk, nullptr);
    EXPECT_THAT(Ifd0Values(*chunk), ElementsAre("Maker", "Rotate 90 CW"));
  }
  // Data that is not TIFF gives a warning row, and the bytes still appear in a Data row.
  TzorPngChunk* notExif = Chunk(PngFile({PngChunk("eXIf", PngText("no tiff here"))}), "eXIf");
  ASSERT_NE(notExif, nullptr);
  EXPECT_THAT(Items(*notExif), Contains(ItemRow{"EXIF", "No TIFF header opens the data", etWarning}));
  EXPECT_THAT(Items(*notExif), Contains(ItemRow{"Data", ""}));
}

TEST_F(PngFileTest, RawProfilesAreDecodedFromHexAndHandedToTheirReaders) {
  // The payload includes the six-byte JPEG-style header, so exif.size() counts it.
  const PngBytes exif = PngJoin({PngText(std::string_view("Exif\0\0", 6)), SmallTiff()});
  const std::string xmp =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/' "
      "dc:format='image/png'/></rdf:RDF></x:xmpmeta>";
  struct Case {
    PngBytes Chunk;
    std::string Type;
  };
  // The profile can ride in zTXt, tEXt or compressed iTXt, and type APP1 is expected to reach the
  // EXIF reader just as type exif does.
  const Case cases[] = {{PngZTXt("Raw profile type exif", PngRawProfileText("exif", exif)), "exif"},
                        {PngTEXt("Raw profile type APP1", PngRawProfileText("APP1", exif)), "APP1"},
                        {PngITXt("Raw profile type exif", PngRawProfileText("exif", exif), true), "exif"}};
  for (const Case& c : cases) {
    const std::string type(c.Chunk.begin() + 4, c.Chunk.begin() + 8);
    SCOPED_TRACE(type);
    TzorPngChunk* carrier = Chunk(PngFile({c.Chunk}), type);
    ASSERT_NE(carrier, nullptr);
    EXPECT_THAT(Ifd0Values(*carrier), ElementsAre("Maker", "Rotate 90 CW"));
    // The Profile row gives the declared type and the decoded byte count.
    EXPECT_THAT(Items(*carrier),
                Contains(ItemRow{"Profile", c.Type + ", " + std::to_string(exif.size()) + " bytes"}));
  }
  TzorPngChunk* carrier =
      Chunk(PngFile({PngZTXt("Raw profile type xmp", PngRawProfileText("xmp", PngText(xmp)))}), "zTXt");
  ASSERT_NE(carrier, nullptr);
  auto* packet = ChildOf<TzorXMPPacket>(*carrier);
  ASSERT_NE(packet, nullptr);
  // The carrier's owner is the segment, and its page must show the XMP property.
  EXPECT_THAT(Page(*static_cast<TzorMetaFileSegment*>(carrier->Owner())), HasSubstr("dc:format"));
}

TEST_F(PngFileTest, DamagedRawProfilesShowTheBytesBeforeTheDamageAndSaySo) {
  struct Case {
    std::string Text;
    size_t Bytes;
    std::string Problem;
  };
  // A raw profile text is a newline, the type, the length and then hex digits, each on its own
  // line. In the third case, "\niptc\n4\n" takes 8 characters and "0a0b" 4 more, so "zz" stands at
  // offset 12 and 2 bytes are kept. When the length line is not a number, no bytes are decoded at
  // all.
  const Case cases[] = {
      {"\niptc\n4\n0a0b0c0d\n", 4, ""},
      {"\niptc\n4\n0a0b0c0\n", 3, "The digits end in the middle of a byte; the half byte is left out"},
      {"\niptc\n4\n0a0bzz0d\n", 2,
       "A character that is not a hexadecimal digit stands at offset 12 of the text; the "
       "bytes before it are shown"},
      {"\niptc\n40000000000\n0a0b\n", 2, "The profile declares 40000000000 bytes, but its text holds 2"},
      {"\niptc\nabcd\n", 0, "The profile gives no length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // The decoder is checked on its own first, and then through a tEXt carrier.
    const TzorRawProfile profile = DecodeRawProfile(c.Text);
    EXPECT_EQ(profile.Type, "iptc");
    EXPECT_EQ(profile.Bytes.size(), c.Bytes);
    EXPECT_EQ(profile.Problem, c.Problem);
    TzorPngChunk* chunk = Chunk(PngFile({PngTEXt("Raw profile type iptc", c.Text)}), "tEXt");
    ASSERT_NE(chunk, nullptr);
    // For a clean profile, no Profile warning row may appear.
    if (c.Problem.empty())
      EXPECT_THAT(Items(*chunk), Not(Contains(ItemRow{"Profile", c.Problem, etWarning})));
    else
      EXPECT_THAT(Items(*chunk), Contains(ItemRow{"Profile", c.Problem, etWarning}));
    // The IPTC row appears in every case, even when no bytes were decoded.
    EXPECT_THAT(Items(*chunk), Contains(ItemRow{"IPTC-IIM data", ""}));
  }
}

TEST_F(PngFileTest, TheXmpTextGoesToTheXmpReader) {
  const std::string xmp =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>image/png</dc:format>"
      "</rdf:Description></rdf:RDF></x:xmpmeta>";
  // XMP in iTXt is expected to reach the XMP reader whether or not it is compressed.
  for (bool compressed : {false, true}) {
    TzorPngChunk* chunk = Chunk(PngFile({PngITXt("XML:com.adobe.xmp", xmp, compressed)}), "iTXt");
    ASSERT_NE(chunk, nullptr);
    // The packet is shown as rows below the chunk, so the chunk's own value stays empty.
    EXPECT_EQ(chunk->GetValue(), "") << "the packet's rows stand below, not its text";
    ASSERT_NE(ChildOf<TzorXMPPacket>(*chunk), nullptr);
    // This is the segment of the load Chunk just made.
    EXPECT_THAT(Page(*FFile->GetSegment(0)),
                HasSubstr("dc:format</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>"
                          "<td>image/png</td>"));
  }
}

TEST_F(PngFileTest, TheIccProfileIsInflatedAndHandedOver) {
  PngBytes profile(600, 0x11);
  // An ICC profile opens with its own size as a big-endian 32-bit number: 0x00000258 is 600.
  profile[0] = 0, profile[1] = 0, profile[2] = 0x02, profile[3] = 0x58;  // its own size, 600
  // The iCCP data is the profile name, a zero byte, compression method 0, then the compressed
  // profile.
  TzorPngChunk* chunk =
      Chunk(PngFile({PngChunk("iCCP", PngJoin({PngText("sRGB IEC61966-2.1"), {0, 0}, PngDeflate(profile)}))}),
            "iCCP");
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->GetValue(), "sRGB IEC61966-2.1");
  auto* icc = ChildOf<TzorICCProfile>(*chunk);
  ASSERT_NE(icc, nullptr);
  // The inflated bytes must match the original profile exactly.
  EXPECT_EQ(icc->Bytes().Data(), profile);
  EXPECT_EQ(icc->Kind(), etNoError);

  PngBytes cut = PngDeflate(profile);
  // Cutting the last four compressed bytes leaves a profile that is still handed over, but marked
  // with a warning rather than an error.
  cut.resize(cut.size() - 4);
  TzorPngChunk* shortChunk = Chunk(PngFile({PngChunk("iCCP", PngJoin({PngText("P"), {0, 0}, cut}))}), "iCCP");
  ASSERT_NE(shortChunk, nullptr);
  auto* partial = ChildOf<TzorICCProfile>(*shortChunk);
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->Kind(), etWarning);
}

// ---- damaged structure ----

TEST_F(PngFileTest, ALengthPastTheFileTakesWhatIsThereAndSaysSo) {
  const PngBytes file =
      PngJoin({PngSignature(), PngIHDR(),
               PngChunk("tEXt", PngText("Key\0value"sv), {.Length = 1000000, .NoCrc = true})});
  TzorPngChunk* chunk = Chunk(file, "tEXt");
  ASSERT_NE(chunk, nullptr);
  // "Key\0value" is 3 + 1 + 5 = 9 bytes.
  EXPECT_EQ(chunk->Available(), 9);
  // The text is decoded from the bytes that are there.
  EXPECT_EQ(chunk->GetValue(), "value");
  EXPECT_THAT(
      Items(*chunk),
      Contains(ItemRow{"Length", "The file ends 9 bytes into the chunk's 1000000 bytes of data", etError}));
  EXPECT_THAT(Items(*chunk), Contains(ItemRow{"CRC", "Missing: the file ends before it", etError}));
  // The missing trailer is reported on the segment, not on the chunk.
  EXPECT_THAT(Items(*FFile->GetSegment(0)),
              Contains(ItemRow{"End", "The file ends without an image trailer (IEND)", etWarning}));
}

TEST_F(PngFileTest, ABrokenChunkStructureEndsTheWalkWithAClearRow) {
  // The byte 0x01 in the type is not a letter, so the chunk structure cannot be trusted past this
  // chunk.
  const PngBytes file =
      PngJoin({PngSignature(), PngIHDR(), PngChunk("t\x01Xt", PngText("x")), PngTEXt("K", "v"), PngIEND()});
  TzorPngFileSegment* segment = Segment(file);
  ASSERT_NE(segment, nullptr);
  // The signature, IHDR and the broken chunk; the tEXt and IEND after it are not listed.
  ASSERT_EQ(segment->ItemCount(), 3) << "nothing is read after a chunk whose type is not letters";
  auto* chunk = MetaCast<TzorPngChunk>(segment->GetItem(2));
  ASSERT_NE(chunk, nullptr);
  // The error shows in the chunk's tag column.
  EXPECT_EQ(chunk->GetHTMLColumnType(colTag), etError);
  EXPECT_THAT(
      Items(*chunk),
      Contains(ItemRow{"Type", "Not four letters: the chunk structure is damaged from here on", etError}));
  // The bad byte is escaped on the page, not written out raw.
  EXPECT_THAT(Page(*segment), HasSubstr("t\\x01Xt"));
}

TEST_F(PngFileTest, BytesAfterTheTrailerOrTooFewForAHeaderAreShownAsBytes) {
  struct Case {
    PngBytes File;
    ItemRow Row;
  };
  const Case cases[] = {
      {PngJoin({PngFile({}), PngText("trailing")}), {"Data after the image trailer", "", etWarning}},
      {PngJoin({PngFile({}, false), {0, 0, 0}}), {"Data too short for a chunk header", "", etError}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Row.Name);
    TzorPngFileSegment* segment = Segment(c.File);
    ASSERT_NE(segment, nullptr);
    // The leftover bytes are always the segment's last item.
    EXPECT_EQ(Items(*segment).back(), c.Row);
    // The page is rendered only so these rows pass through the page code; its text is not checked.
    Page(*segment);
  }
}

TEST_F(PngFileTest, AFileOfCountlessEmptyChunksListsTheFirstAndSaysTheRestAreLeftOut) {
  PngBytes file = PngJoin({PngSignature(), PngIHDR()});
  // An empty chunk is 12 bytes: length, type and CRC.
  const PngBytes empty = PngChunk("tEXt", {});
  // 20000 of them come to 240,000 bytes, far past the listing bound.
  for (int i = 0; i < 20000; ++i) file.insert(file.end(), empty.begin(), empty.end());
  TzorPngFileSegment* segment = Segment(file);
  ASSERT_NE(segment, nullptr);
  // The signature row, kMaxChunks chunk rows (IHDR counted among them) and one closing "More
  // chunks" row.
  EXPECT_EQ(segment->ItemCount(), 1 + TzorPngFileSegment::kMaxChunks + 1);
  EXPECT_EQ(Items(*segment).back(),
            (ItemRow{"More chunks", "Only the first 8192 chunks are listed; the file goes on", etWarning}));
}

TEST_F(PngFileTest, UnknownChunksShowTheirBytesAndAWarningName) {
  const PngBytes data(70000, 0x5A);
  // 70000 bytes, more than the 65536 kept for an unknown chunk.
  TzorPngChunk* chunk = Chunk(PngFile({PngChunk("prVW", data)}), "prVW");
  ASSERT_NE(chunk, nullptr);
  // An unknown chunk is named by its type.
  EXPECT_EQ(chunk->GetName(), "prVW");
  EXPECT_EQ(chunk->GetHTMLColumnType(colTag), etWarning);
  EXPECT_EQ(chunk->Crc(), TzorPngCrc::pcCorrect) << "the CRC covers all the bytes, kept or not";
  // Index 1 is the first child after the CRC row.
  auto* bytes = ChildOf<TzorMetaItem>(*chunk, 1);
  ASSERT_NE(bytes, nullptr);
  // The value gives both the number of bytes kept and the full length.
  EXPECT_EQ(bytes->GetValue(), "The first 65536 of 70000 bytes");
  EXPECT_EQ(bytes->Bytes().Size(), 65536);
}

}  // namespace
}  // namespace zor
