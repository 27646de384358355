#include "makernote/zorExifMakerNote.h"

#include <gtest/gtest.h>

#include <set>

#include "makernote/zorExifMakerNoteKYOCERAEntry.h"
#include "zorMakerNoteTestSupport.h"

namespace zor {
namespace {

using test::LoadNote;
using test::MakerNoteBuilder;

// ---- which class reads a maker note ----

struct ChoiceCase {
  std::string Head;  // the maker note's first bytes; zeros follow up to 64 bytes
  const char* Class;
  friend void PrintTo(const ChoiceCase& ACase, std::ostream* AOut) { *AOut << ACase.Class; }
};

class MakerNoteChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MakerNoteChoice, TheFirstMatchingSignatureInTryOrderWins) {
  std::vector<uint8_t> note = test::TextBytes(GetParam().Head);
  note.resize(std::max<size_t>(note.size(), 64), 0);
  test::LoadedNote loaded = LoadNote(note);
  ASSERT_NE(loaded.Note, nullptr);
  EXPECT_STREQ(loaded.Note->ClassName(), GetParam().Class);
}

const ChoiceCase kChoiceCases[] = {
    ChoiceCase{std::string("SIGMA\0\0\0", 8), "TzorExifMakerNoteSIGMAEntry"},
    ChoiceCase{std::string("FOVEON\0\0", 8), "TzorExifMakerNoteSIGMAEntry"},
    ChoiceCase{std::string("CREST\0", 6), "TzorExifMakerNoteCRESTEntry"},
    // The sixth byte tells the two Olympus layouts apart.
    ChoiceCase{std::string("OLYMPUS\0", 8), "TzorExifMakerNoteOlympusEntry"},
    ChoiceCase{std::string("OLYMP\0", 6), "TzorExifMakerNoteOlympEntry"},
    ChoiceCase{std::string("CAMER\0", 6), "TzorExifMakerNoteOlympEntry"},
    ChoiceCase{std::string("EPSON\0", 6), "TzorExifMakerNoteOlympEntry"},
    ChoiceCase{"Ricoh", "TzorExifMakerNoteRicohEntry"}, ChoiceCase{"RICOH", "TzorExifMakerNoteRicohEntry"},
    ChoiceCase{std::string("AOC\0", 4), "TzorExifMakerNoteAOCEntry"},
    ChoiceCase{std::string("QVC\0", 4), "TzorExifMakerNoteQVCEntry"},
    ChoiceCase{std::string("DCI\0", 4), "TzorExifMakerNoteQVCEntry"},
    ChoiceCase{std::string("SEMC MS\0", 8), "TzorExifMakerNoteSEMCMSEntry"},
    ChoiceCase{"610", "TzorExifMakerNote610Entry"}, ChoiceCase{"GE\x0C", "TzorExifMakerNoteGE_CEntry"},
    ChoiceCase{"GENERALE\x0C", "TzorExifMakerNoteGE_CEntry"},
    ChoiceCase{std::string("GE\0", 3), "TzorExifMakerNoteGE_0Entry"},
    ChoiceCase{std::string("GENIC\0", 6), "TzorExifMakerNoteGE_0Entry"},
    ChoiceCase{"BK", "TzorExifMakerNoteKYOCERAFC3300Entry"},
    ChoiceCase{std::string("KYOCERA            \0", 20), "TzorExifMakerNoteKYOCERAEntry"},
    ChoiceCase{std::string("TOSHIBA            \0", 20), "TzorExifMakerNoteKYOCERAEntry"},
    ChoiceCase{std::string("KONICA             \0", 20), "TzorExifMakerNoteKYOCERAEntry"},
    ChoiceCase{std::string("Rollei             \0", 20), "TzorExifMakerNoteKYOCERAEntry"},
    ChoiceCase{std::string("Nikon\0\2", 7), "TzorExifMakerNoteNikon2Entry"},
    ChoiceCase{std::string("Nikon\0\1\0", 8), "TzorExifMakerNoteNikon1Entry"},
    ChoiceCase{std::string("\0\xFF\xD8\xFF", 4), "TzorExifMakerNoteJpegPreviewEntry2"},
    ChoiceCase{"\xFF\xD8\xFF", "TzorExifMakerNoteJpegPreviewEntry1"},
    // Signatures compare byte for byte and case-sensitively.
    ChoiceCase{"olympus", "TzorExifMakerNoteEntryEx"}, ChoiceCase{"ROLLEI", "TzorExifMakerNoteEntryEx"},
    ChoiceCase{std::string("Nikon\0\3", 7), "TzorExifMakerNoteEntryEx"},
    ChoiceCase{"Canon", "TzorExifMakerNoteEntryEx"}};

INSTANTIATE_TEST_SUITE_P(Signatures, MakerNoteChoice, ::testing::ValuesIn(kChoiceCases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& AInfo) {
                           return std::to_string(AInfo.index) + "_" +
                                  std::string(AInfo.param.Class).substr(4);
                         });

TEST(MakerNoteChoice, EveryRegisteredMakerNoteClassWinsForSomeMakerNote) {
  // With the cases above, a registered vendor that never wins (tried in the wrong order, or
  // answering the wrong signature) fails, and so does one added without a case.
  test::RegisterMakerNoteClassesOnce();
  std::set<std::string> registered;
  for (const TzorExifEntryClass* c : *GetExifEntryClassList())
    if (dynamic_cast<const TzorExifMakerNoteEntryClass*>(c)) registered.insert(c->ClassName());
  std::set<std::string> chosen;
  for (const ChoiceCase& c : kChoiceCases) chosen.insert(c.Class);
  // Vendors whose maker notes have no header are chosen by the make (zorMakerNoteVendorTest).
  chosen.insert("TzorExifMakerNoteCanonEntry");
  EXPECT_EQ(registered, chosen);
}

TEST(MakerNoteChoice, ShortDataNeverReachesAVendor) {
  // Four bytes stand inside the entry: the base class takes them and shows them as a hex dump.
  test::LoadedNote inEntry = LoadNote(test::TextBytes("BK\xFF\xD8"));
  ASSERT_NE(inEntry.Note, nullptr);
  EXPECT_STREQ(inEntry.Note->ClassName(), "TzorExifMakerNoteEntryEx");
  EXPECT_EQ(inEntry.Note->Raw().Size(), 4);
  const std::string report = test::JoinLines(test::ReportLines(*inEntry.Note));
  EXPECT_NE(report.find("42 4B FF D8"), std::string::npos) << report;
  // A signature longer than the data never matches, even when the bytes after the data would.
  std::vector<uint8_t> tiff =
      MakerNoteBuilder::Tiff(test::TextBytes(std::string("SIGMA\0\0\0", 8)), false, 7);
  test::LoadedNote shortNote = test::LoadTiff(tiff);
  ASSERT_NE(shortNote.Note, nullptr);
  EXPECT_STREQ(shortNote.Note->ClassName(), "TzorExifMakerNoteEntryEx");
}

TEST(MakerNoteChoice, AFailingMakerNoteKeepsTheEntriesAroundIt) {
  // EXIF directory: version, a second-layout Nikon maker note whose TIFF structure is damaged, and
  // the colour space after it.
  test::ByteBuilder b;
  b.Text("II").U16LE(42).U32LE(8);
  b.U16LE(1).U16LE(0x8769).U16LE(4).U32LE(1).U32LE(26).U32LE(0);
  b.U16LE(3);
  b.U16LE(0x9000).U16LE(7).U32LE(4).Text("0230");
  b.U16LE(0x927C).U16LE(7).U32LE(32).U32LE(68);
  b.U16LE(0xA001).U16LE(3).U32LE(1).U32LE(1);
  b.U32LE(0);
  b.Text(std::string("Nikon\0\2\x10\0\0MM\0\x2A\0\0\0\x08\xFF\xFF", 20)).Fill(12);
  test::LoadedNote loaded = test::LoadTiff(b.Data());
  ASSERT_EQ(loaded.Notes.size(), 2u) << "the vendor's row and the base class's";
  const auto rows = test::ReportRows(test::ReportLines(*loaded.Reader));
  ASSERT_NE(test::FindRow(rows, "Exif version"), nullptr);
  ASSERT_NE(test::FindRow(rows, "Color space"), nullptr);
  EXPECT_EQ(test::FindRow(rows, "Color space")->Cells.back(), "sRGB");
}

// ---- the base class and the JPEG-picture maker notes ----

TEST(MakerNoteFramework, AnUnknownMakerNoteShowsItsBytesAndAnEmbeddedJpeg) {
  std::vector<uint8_t> note = test::TextBytes("Vendor..");
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 6};
  note.insert(note.end(), jpeg.begin(), jpeg.end());
  test::LoadedNote loaded = LoadNote(note);
  ASSERT_NE(loaded.Note, nullptr);
  EXPECT_EQ(loaded.Note->Exif(), nullptr);
  EXPECT_EQ(test::ThumbnailBytes(*loaded.Note), std::string(jpeg.begin(), jpeg.end()));
  const TzorStrings lines = test::ReportLines(*loaded.Note);
  const std::string report = test::JoinLines(lines);
  EXPECT_NE(report.find("56 65 6E 64"), std::string::npos) << "hex dump of the bytes";
  EXPECT_NE(report.find("<img"), std::string::npos) << "thumbnail row";
}

TEST(MakerNoteFramework, AJpegStartWithinTheLastSevenBytesIsNotFound) {
  // FF D8 FF beginning 7 bytes before the end: the 4-byte window stops reading too early.
  std::vector<uint8_t> note = test::TextBytes("Vendor data.");
  note.insert(note.end(), {0xFF, 0xD8, 0xFF, 0, 0, 0, 0});
  EXPECT_FALSE(LoadNote(note).Note->HasThumbnail());
  note.push_back(0);  // now 8 bytes before the end
  EXPECT_TRUE(LoadNote(note).Note->HasThumbnail());
}

TEST(MakerNoteFramework, JpegPictureMakerNotesBecomeTheirThumbnail) {
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 9, 8, 7, 6};
  test::LoadedNote first = LoadNote(jpeg);
  EXPECT_STREQ(first.Note->ClassName(), "TzorExifMakerNoteJpegPreviewEntry1");
  EXPECT_EQ(test::ThumbnailBytes(*first.Note), std::string(jpeg.begin(), jpeg.end()));
  std::vector<uint8_t> padded = {0};
  padded.insert(padded.end(), jpeg.begin(), jpeg.end());
  test::LoadedNote second = LoadNote(padded);
  EXPECT_STREQ(second.Note->ClassName(), "TzorExifMakerNoteJpegPreviewEntry2");
  EXPECT_EQ(test::ThumbnailBytes(*second.Note), std::string(jpeg.begin(), jpeg.end()))
      << "without the zero byte";
}

TEST(MakerNoteFramework, ScansStopBeforeTheEndOfTheData) {
  TzorMemoryStream raw(test::TextBytes("....[Ric1234"));
  EXPECT_EQ(FindBytes(raw, "[Ric"), std::optional<int64_t>(4));
  TzorMemoryStream late(test::TextBytes(".....[Ric123"));  // ends within the last four bytes
  EXPECT_EQ(FindBytes(late, "[Ric"), std::nullopt);
  struct JpegCase {
    std::vector<uint8_t> Bytes;
    std::optional<int64_t> Start;
  } jpegCases[] = {
      {{0xFF, 0xD8, 0xFF, 0, 0, 0, 0, 0}, 0},
      {{1, 0xFF, 0xD9, 0xFF, 0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0, 0}, 4},  // FFs that start nothing come first
      {{1, 2, 0xFF, 0xD8, 0xFF, 0, 0, 0, 0}, std::nullopt},               // within the last seven bytes
      {{0xFF, 0xD8, 0xFF, 0, 0, 0, 0}, std::nullopt},                     // fewer than eight bytes
      {std::vector<uint8_t>(40, 0xD8), std::nullopt},
  };
  for (auto& c : jpegCases) {
    TzorMemoryStream stream(c.Bytes);
    EXPECT_EQ(FindJpegStart(stream), c.Start) << c.Bytes.size() << " bytes";
    if (c.Start) EXPECT_EQ(stream.Position(), *c.Start);
  }
  EXPECT_TRUE(GuessBigEndian(0x0A00));   // 10 entries written big-endian
  EXPECT_FALSE(GuessBigEndian(0x000A));  // 10 entries written little-endian
  EXPECT_FALSE(GuessBigEndian(0x0101));  // the same both ways counts as little-endian
}

// ---- the fixed JPEG headers ----

TEST(MakerNoteJpegHeaders, BothHeadersHaveTheFixedLayout) {
  for (std::string_view header : {KyoceraJpegHeaderA(), KyoceraJpegHeaderB()}) {
    ASSERT_EQ(header.size(), 589u);
    EXPECT_EQ(header.substr(0, 6), std::string_view("\xFF\xD8\xFF\xDB\x00\x84", 6));
    EXPECT_EQ(header.substr(136, 4), std::string_view("\xFF\xC4\x01\xA2", 4));
    EXPECT_EQ(header.substr(556, 9), std::string_view("\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80", 9));
    EXPECT_EQ(header.substr(575, 4), std::string_view("\xFF\xDA\x00\x0C", 4));
    // The Huffman values of the AC tables hold every run/size pair once.
    EXPECT_EQ(static_cast<uint8_t>(header[140 + 29]), 0x10) << "AC luminance class and id";
  }
  const std::string_view b = KyoceraJpegHeaderB();
  EXPECT_EQ(static_cast<uint8_t>(b[7 + 31]), 61) << "luminance at zigzag position 31";
  EXPECT_EQ(static_cast<uint8_t>(b[7 + 53]), 94) << "luminance at zigzag position 53";
  EXPECT_EQ(static_cast<uint8_t>(b[72 + 0]), 17) << "chrominance DC";
  EXPECT_EQ(static_cast<uint8_t>(b[72 + 11]), 66) << "chrominance at zigzag position 11";
  const std::string_view a = KyoceraJpegHeaderA();
  EXPECT_EQ(static_cast<uint8_t>(a[7]), (16 * 113 + 50) / 100) << "scaled for quality 44";
  EXPECT_EQ(static_cast<uint8_t>(a[72 + 63]), (99 * 113 + 50) / 100);
}

TEST(MakerNoteJpegHeaders, TheHuffmanSectionIsWellFormed) {
  const std::string_view header = KyoceraJpegHeaderB();
  size_t at = 140;
  for (int table = 0; table < 4; ++table) {
    ++at;  // class and id
    int total = 0;
    for (int i = 0; i < 16; ++i) total += static_cast<uint8_t>(header[at + i]);
    at += 16;
    std::vector<int> values;
    for (int i = 0; i < total; ++i) values.push_back(static_cast<uint8_t>(header[at + i]));
    at += total;
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "table " << table;
    EXPECT_EQ(total, table % 2 == 0 ? 12 : 162);
  }
  EXPECT_EQ(at, 556u);
}

}  // namespace
}  // namespace zor
