// The rows scripts get from quillex: their groups and their values as data (from EXIF directories
// built in code and from the public corpus), the escaping of --tags lines, the --only patterns,
// and the run index's rows.
#include "cli/zorQuillexEntries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "cli/zorQuillexCli.h"
#include "cli/zorQuillexListing.h"
#include "cli/zorQuillexRunIndex.h"
#include "meta/zorMetaRegistry.h"
#include "startup/zorStartup.h"
#include "zorJsonReader.h"
#include "zorTestCorpus.h"
#include "zorTestFiles.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using test::JsonReader;
using test::JsonValue;
using ::testing::HasSubstr;

// One entry as the sink received it. RawLength stays -1 when Raw holds the whole value, and
// becomes the full item or byte count when the raw JSON was cut short (C106 and C10C in the first
// test).
struct Row {
  std::string Group, Id, Name, Value, Raw;
  int64_t RawLength = -1;
};

// Copies every entry a walk hands it into a Row, and renders the raw value to JSON on the way in,
// so tests compare plain strings.
class RowRecorder : public TzorQuillexEntrySink {
 public:
  void Enter(const TzorQuillexEntry& AEntry) override {
    // Raw starts empty, and RawLength keeps its -1 default until the next line, because
    // AppendRawJson appends to the string and reports the length separately.
    Row row{AEntry.Group, AEntry.Id, AEntry.Name, AEntry.Value, {}};
    row.RawLength = AppendRawJson(row.Raw, AEntry);
    Rows.push_back(std::move(row));
  }
  std::vector<Row> Rows;
};

// Each test gets a freshly initialized program state, whatever an earlier test in the same binary
// left behind.
class QuillexEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    // Finalizing before initializing means SetUp does not depend on whether the previous test tore
    // down cleanly.
    FinalizeQuillex();
    InitializeQuillex();
  }
  void TearDown() override { FinalizeQuillex(); }

  // Every row of every information segment of the file.
  std::vector<Row> RowsOf(const std::vector<uint8_t>& ABytes) {
    // The bytes go to a real file, because the format is picked from a stream over a path, not
    // from memory.
    const std::string path = Scratch.Write("file.tif", ABytes);
    TzorFileStream stream(path);
    // A null class means no registered format recognized the bytes. The test is marked failed, and
    // the empty result makes every later Find return nullptr.
    const TzorMetaFileClass* fileClass = FindMetaFileClass(stream);
    EXPECT_NE(fileClass, nullptr);
    if (!fileClass) return {};
    // Loaded is a fixture member, so the loaded file lives until the fixture is destroyed.
    Loaded = fileClass->CreateFile();
    Loaded->LoadFromStream(stream);
    RowRecorder recorder;
    // Only information segments are walked, each with its own name as the second argument; other
    // segments contribute no rows.
    for (int i = 0; i < Loaded->SegmentCount(); ++i)
      if (Loaded->GetSegment(i)->SegmentClass().IsInfoSegment())
        WalkEntries(*Loaded->GetSegment(i), Loaded->GetSegment(i)->GetName(), recorder);
    return recorder.Rows;
  }

  // Linear search that returns the first row with the id, so a duplicate id is never seen. Returns
  // nullptr when the id is absent.
  static const Row* Find(const std::vector<Row>& ARows, const std::string& AId) {
    for (const auto& row : ARows)
      if (row.Id == AId) return &row;
    return nullptr;
  }

  test::ScratchFolder Scratch;
  TzorNodePtr<TzorMetaFile> Loaded;
};

// ---- values as data ----

TEST_F(QuillexEntries, EveryExifTypeGivesItsValueAsData) {
  test::TiffBuilder tiff;
  const int ifd = tiff.Ifd();
  // One more than kMaxRawItems plus four, so the raw list must be cut after kMaxRawItems values
  // while RawLength reports all of them.
  std::vector<uint16_t> many(kMaxRawItems + 5);
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint16_t>(i);
  // Tags no class of the vocabulary reads, so each value is read by its type alone.
  tiff.Byte(ifd, 0xC101, {7})
      .Byte(ifd, 0xC102, {1, 2, 255})
      .Ascii(ifd, 0xC103, std::string("Canon EOS  \0\0\0", 14))
      .Ascii(ifd, 0xC104, std::string("two\0parts\0", 10))
      .Short(ifd, 0xC105, {160})
      .Short(ifd, 0xC106, many)
      .Long(ifd, 0xC107, {4000000000u})
      .Rational(ifd, 0xC108, {{4, 1}})
      .Rational(ifd, 0xC109, {{1, 3}, {5, 0}})
      .SByte(ifd, 0xC10A, {-5, 6})
      .Undefined(ifd, 0xC10B, {0x30, 0x32, 0x32, 0x31})
      .Undefined(ifd, 0xC10C, std::vector<uint8_t>(kMaxRawBytes + 44, 0xAB))
      .SShort(ifd, 0xC10D, {-2})
      .SLong(ifd, 0xC10E, {std::numeric_limits<int32_t>::min(), 7})
      .SRational(ifd, 0xC10F, {{-1, 3}})
      .Float(ifd, 0xC110, {0.5f, 1.1f})
      .Double(ifd, 0xC111, {-2.25})
      .Double(ifd, 0xC112, {std::numeric_limits<double>::quiet_NaN()})
      .Raw(ifd, 0xC113, 13, 2, {1, 2})        // type 13 outside a pointer: bytes
      .Raw(ifd, 0xC114, 99, 3, {1, 2, 0xFF})  // a type beyond the standard ones: bytes
      .Ascii(ifd, 0x0132, std::string("2003:12:04 06:46:52\0", 20))
      .Ascii(ifd, 0x0131, std::string("Tab\there\0", 9));
  const std::vector<Row> rows = RowsOf(tiff.Build());
  // Expected raw value of C10C: only kMaxRawBytes of the bytes, each as lowercase "ab", quoted as
  // one JSON string; the 44 extra bytes are dropped.
  const std::string hexAB = [] {
    std::string text;
    for (size_t i = 0; i < kMaxRawBytes; ++i) text += "ab";
    return "\"" + text + "\"";
  }();
  // Builds "[0,1,…]" up to kMaxRawItems - 1. If kMaxRawItems were 3, it would be "[0,1,2]".
  std::string manyShown = "[";
  for (size_t i = 0; i < kMaxRawItems; ++i) manyShown += (i ? "," : "") + std::to_string(i);
  manyShown += "]";
  // Each tag's expected raw JSON. ASCII loses trailing spaces and NULs ("Canon EOS") and stops at
  // the first NUL ("two"). A single value is a scalar, several are an array, and a rational is a
  // two-item array. NaN becomes null, byte-like types become a hex string, and the DateTime tag
  // comes back as ISO 8601.
  const struct {
    const char* Id;
    std::string Raw;
    int64_t Length;
  } kCases[] = {
      {"C101", "7", -1},
      {"C102", "[1,2,255]", -1},
      {"C103", "\"Canon EOS\"", -1},
      {"C104", "\"two\"", -1},
      {"C105", "160", -1},
      {"C106", manyShown, static_cast<int64_t>(kMaxRawItems + 5)},
      {"C107", "4000000000", -1},
      {"C108", "[4,1]", -1},
      {"C109", "[[1,3],[5,0]]", -1},
      {"C10A", "[-5,6]", -1},
      {"C10B", "\"30323231\"", -1},
      {"C10C", hexAB, static_cast<int64_t>(kMaxRawBytes + 44)},
      {"C10D", "-2", -1},
      {"C10E", "[-2147483648,7]", -1},
      {"C10F", "[-1,3]", -1},
      {"C110", "[0.5,1.1]", -1},
      {"C111", "-2.25", -1},
      {"C112", "null", -1},
      {"C113", "\"0102\"", -1},
      {"C114", "\"0102ff\"", -1},
      {"0132", "\"2003-12-04T06:46:52\"", -1},
      {"0131", "\"Tab\\there\"", -1},
  };
  // All tags sit in the first directory, so every case must also report the group EXIF/IFD0.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Id);
    const Row* row = Find(rows, c.Id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Raw, c.Raw);
    EXPECT_EQ(row->RawLength, c.Length);
    EXPECT_EQ(row->Group, "EXIF/IFD0");
  }
}

// The group comes from the pointer or link that reached a directory, not from the directory's
// position in the file.
TEST_F(QuillexEntries, DirectoriesAreGroupedByWhatLeadsToThem) {
  test::TiffBuilder tiff(true);
  // Five directories. IFD1 is reached only through IFD0's next-directory link, not through a
  // pointer tag.
  const int ifd0 = tiff.Ifd(), exif = tiff.Ifd(), gps = tiff.Ifd(), interop = tiff.Ifd(), ifd1 = tiff.Ifd();
  // Giving the Exif pointer type 13 checks that this type is still followed as a pointer here,
  // while C113 in the previous test shows it read as bytes elsewhere.
  tiff.Ascii(ifd0, 0x010F, std::string("Make\0", 5))
      .Pointer(ifd0, 0x8769, exif, 13)  // some writers give the pointer type 13
      .Pointer(ifd0, 0x8825, gps)
      .Next(ifd0, ifd1);
  // Interop hangs off the Exif directory, two steps from IFD0, yet gets a group of its own.
  tiff.Short(exif, 0xA002, {160}).Pointer(exif, 0xA005, interop);
  tiff.Byte(gps, 0x0000, {2, 2, 0, 0});
  tiff.Ascii(interop, 0x0001, std::string("R98\0", 4));
  tiff.Short(ifd1, 0x0103, {6});
  const std::vector<Row> rows = RowsOf(tiff.Build());
  const std::pair<const char*, const char*> kGroups[] = {
      {"010F", "EXIF/IFD0"},    {"8769", "EXIF/IFD0"}, {"A002", "EXIF/Exif"}, {"A005", "EXIF/Exif"},
      {"0001", "EXIF/Interop"}, {"0000", "EXIF/GPS"},  {"0103", "EXIF/IFD1"}};
  // Each listed tag must be present and carry the group of the directory that holds it.
  for (const auto& [id, group] : kGroups) {
    const Row* row = Find(rows, id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(row->Group, group) << id;
  }
  // Find's result is used without a check here, relying on the loop above having asserted that
  // "0000" exists.
  EXPECT_EQ(Find(rows, "0000")->Raw, "[2,2,0,0]");
  // A pointer row's raw value is its offset as a plain positive decimal, with no leading zero.
  EXPECT_THAT(Find(rows, "8769")->Raw, ::testing::MatchesRegex("[1-9][0-9]*"))
      << "a pointer gives its offset";
  // No row is named after a class of the program.
  for (const auto& row : rows) EXPECT_EQ(row.Name.rfind("Tzor", 0), std::string::npos) << row.Name;
  ASSERT_FALSE(rows.empty());
  // The second row walked is expected to be the byte-order entry, with the two-letter TIFF marker
  // as a JSON string.
  EXPECT_EQ(rows[1].Name, "Byte order");
  EXPECT_EQ(rows[1].Raw, "\"MM\"");
}

// Captions map to short group names. A trailing space is dropped ("RIFF-AVI "), two captions can
// share one group, a slash becomes an underscore, and an empty caption becomes "_".
TEST(QuillexGroups, NamesOfSegmentsAndMakers) {
  const std::pair<const char*, const char*> kSegments[] = {{"EXIF", "EXIF"},
                                                           {"RIFF-AVI ", "RIFF"},
                                                           {"RIFF-WEBP", "RIFF"},
                                                           {"Adobe resource", "Photoshop"},
                                                           {"PHOTOSHOP", "Photoshop"},
                                                           {"a/b", "a_b"},
                                                           {"", "_"}};
  for (const auto& [caption, group] : kSegments) EXPECT_EQ(SegmentGroup(caption), group) << caption;
  // Known makes reduce to one short name; surrounding spaces are trimmed ("  GE  "). An empty make
  // leaves the bare "MakerNote", and slashes in an unknown make become underscores.
  const std::pair<const char*, const char*> kMakers[] = {
      {"OLYMPUS OPTICAL CO.,LTD", "MakerNote/Olympus"},
      {"NIKON CORPORATION", "MakerNote/Nikon"},
      {"Canon", "MakerNote/Canon"},
      {"Eastman Kodak Company", "MakerNote/Kodak"},
      {"  GE  ", "MakerNote/GE"},
      {"SEIKO EPSON CORP.", "MakerNote/Epson"},
      {"", "MakerNote"},
      {"Maker/With/Slashes", "MakerNote/Maker_With_Slashes"}};
  for (const auto& [make, group] : kMakers) EXPECT_EQ(MakerNoteGroup(make), group) << make;
}

// Only a complete, plausible "YYYY:MM:DD HH:MM:SS" converts, and trailing spaces are tolerated.
// Blanks, all zeros, month 13, dashes, missing seconds and a "T" separator all give an empty
// string.
TEST(QuillexTimes, ExifTimesBecomeIso8601OnlyWhenTheyAreTimes) {
  const std::pair<const char*, const char*> kCases[] = {{"2003:12:04 06:46:52", "2003-12-04T06:46:52"},
                                                        {"2003:12:04 06:46:52  ", "2003-12-04T06:46:52"},
                                                        {"    :  :     :  :  ", ""},
                                                        {"0000:00:00 00:00:00", ""},
                                                        {"2003:13:04 06:46:52", ""},
                                                        {"2003-12-04 06:46:52", ""},
                                                        {"2003:12:04 06:46", ""},
                                                        {"2003:12:04T06:46:52", ""}};
  for (const auto& [exif, iso] : kCases) EXPECT_EQ(ExifTimeToIso(exif), iso) << exif;
}

// ---- --tags lines and --only patterns ----

TEST(QuillexTags, FieldsStayOnOneLineAndKeepEveryByte) {
  // Tab, newline, CR and backslash get C-style escapes; other control bytes and DEL become \xHH.
  // Valid UTF-8 passes through, while stray bytes and an encoded surrogate are escaped byte by
  // byte. A limit cuts at a character boundary and adds the full byte count: "ab\xC3\xA9xyz" at 3
  // keeps "ab", not half of the é.
  const struct {
    std::string In;
    size_t Limit;
    std::string Out;
  } kCases[] = {
      {"plain text", std::string::npos, "plain text"},
      {"a\tb\nc\rd\\e", std::string::npos, "a\\tb\\nc\\rd\\\\e"},
      {std::string("nul\0x\x01\x1f\x7f", 8), std::string::npos, "nul\\x00x\\x01\\x1f\\x7f"},
      {"caf\xC3\xA9 \xE2\x82\xAC", std::string::npos, "caf\xC3\xA9 \xE2\x82\xAC"},
      {"bad \xFF\xC3 end", std::string::npos, "bad \\xff\\xc3 end"},
      {"\xED\xA0\x80", std::string::npos, "\\xed\\xa0\\x80"},  // a surrogate is no UTF-8
      {"abcdef", 4, "abcd ... (6 bytes)"},
      {"ab\xC3\xA9xyz", 3, "ab ... (7 bytes)"},  // never half a character
      {"abcd", 4, "abcd"},
  };
  // The output is reset per case, because AppendTagsField appends rather than assigns.
  for (const auto& c : kCases) {
    std::string out;
    AppendTagsField(out, c.In, c.Limit);
    EXPECT_EQ(out, c.Out) << c.In;
  }
}

// Patterns must cover the whole text and ignore case. "?" takes one UTF-8 character, sets hold
// ASCII only, and both "!" and "^" negate. A backslash makes the next character literal, an
// unclosed "[" is literal, and "]" first in a set is a member.
TEST(QuillexTags, PatternsAreShellWildcardsOfAnyCase) {
  const struct {
    const char* Pattern;
    const char* Text;
    bool Match;
  } kCases[] = {
      {"Model", "Model", true},
      {"model", "MODEL", true},
      {"Mod", "Model", false},
      {"*", "", true},
      {"*", "anything", true},
      {"", "", true},
      {"", "a", false},
      {"EXIF/*:Model", "EXIF/IFD0:Model", true},
      {"EXIF/*:Model", "XMP/tiff:Model", false},
      {"*date*", "DateTime creation", true},
      {"?odel", "Model", true},
      {"?odel", "odel", false},
      {"?", "\xC3\xA9", true},  // one character, two bytes
      {"??", "\xC3\xA9", false},
      {"[mM]odel", "model", true},
      {"[a-c]x", "Bx", true},
      {"[!a-c]x", "bx", false},
      {"[^a-c]x", "dx", true},
      {"[!a]", "\xC3\xA9", true},
      {"[\xC3\xA9]", "\xC3\xA9", false},  // sets hold ASCII
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"a[", "a[", true},
      {"a[b", "a[b", true},
      {"*a*b*c", "xxaxxbxxc", true},
      {"*a*b*c", "xxaxxbxx", false},
      {"[]]", "]", true},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(MatchPattern(c.Pattern, c.Text), c.Match) << c.Pattern << " / " << c.Text;
}

// A filter with no patterns keeps everything. Otherwise an entry is kept when some pattern matches
// either "group:name" or the name alone.
TEST(QuillexTags, AFilterTakesGroupAndNameOrTheNameAlone) {
  const TzorQuillexFilter none;
  EXPECT_TRUE(none.Keeps("EXIF/IFD0", "Model"));
  const TzorQuillexFilter filter({"model", "XMP/dc:*"});
  EXPECT_TRUE(filter.Keeps("EXIF/IFD0", "Model"));
  EXPECT_TRUE(filter.Keeps("XMP/dc", "dc:title"));
  // "tiff:Make" fails both ways: "XMP/tiff:tiff:Make" is outside "XMP/dc:*", and the name is not
  // "model".
  EXPECT_FALSE(filter.Keeps("XMP/tiff", "tiff:Make"));
  EXPECT_FALSE(filter.Keeps("EXIF/IFD0", "Make"));
}

// ---- the run index ----

TEST(QuillexRunIndex, RowsComeBackFromAWorkersRecordAsTheyWere) {
  // The second row carries tab, newline, an invalid UTF-8 byte, empty fields and a zero count. An
  // encode-decode round trip must give every byte back unchanged.
  const TzorRunIndexRow rows[] = {
      {"/a/b c.jpg", "b c.jpg.quillex", "img/zorMetaTempFile0000.jpg", "JPEG", "Canon EOS",
       "2003-12-04T06:46:52", "160x120", 3},
      {"tab\there\nline\xFF", "x.quillex", "", "", "", "", "", 0},
  };
  for (const auto& row : rows) {
    TzorRunIndexRow back;
    ASSERT_TRUE(DecodeRunIndexRow(EncodeRunIndexRow(row), back));
    EXPECT_EQ(back, row);
  }
  TzorRunIndexRow back;
  // Decoding refuses a record with too few NUL-separated fields. The next record has as many
  // fields as a row has values, yet is refused too: it has "x" where the row's last, numeric value
  // goes.
  EXPECT_FALSE(DecodeRunIndexRow(std::string("too\0few", 7), back));
  EXPECT_FALSE(DecodeRunIndexRow(std::string("a\0b\0c\0d\0e\0f\0g\0x", 15), back));
}

// The thumbnail is the first image inside a ThumbTable, with its "./" prefix removed. An image
// outside such a table, or a path climbing out with "..", gives "". UrlPathStep percent-encodes
// space, %, #, ? and non-ASCII bytes in uppercase hex, and keeps the dot.
TEST(QuillexRunIndex, TheThumbnailIsThePicturePagesAlreadyShow) {
  EXPECT_EQ(PageThumbnail("<p><img src=\"./img/x.png\" /><table class=\"ThumbTable\"><tbody><tr><td>"
                          "<img src=\"./img/zorMetaTempFile0001.jpg\" width=\"3\" />"),
            "img/zorMetaTempFile0001.jpg");
  EXPECT_EQ(PageThumbnail("<img src=\"./img/a.jpg\" />"), "") << "only a picture in a thumbnail table";
  EXPECT_EQ(PageThumbnail("<table class=\"ThumbTable\"><img src=\"./../../etc/passwd\" />"), "");
  EXPECT_EQ(UrlPathStep("a b%#?\xFF.jpg"), "a%20b%25%23%3F%FF.jpg");
}

// ---- the public corpus ----

class QuillexEntriesCorpus : public QuillexEntries {
 protected:
  static std::string Corpus(const std::string& AName) { return std::string(ZOR_PUBLIC_CORPUS) + "/" + AName; }

  // Puts --json ahead of the caller's arguments, requires exit code 0 (stderr is shown on
  // failure), and parses stdout. The result holds one item per input file.
  static JsonValue Json(const std::vector<std::string>& AArgs) {
    std::ostringstream out, err;
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    EXPECT_EQ(RunQuillex(args, out, err, false), 0) << err.str();
    return JsonReader::Read(out.str());
  }

  // Every row of a file's JSON, depth first.
  static void Flatten(const JsonValue& ARows, std::vector<const JsonValue*>& AOut) {
    // Parent before children. The pointers point into ARows, so they are valid only while that
    // JsonValue lives.
    for (const auto& row : ARows.Items) {
      AOut.push_back(&row);
      Flatten(row["children"], AOut);
    }
  }
  // The rows of all tabs are concatenated in tab order.
  static std::vector<const JsonValue*> Rows(const JsonValue& AFile) {
    std::vector<const JsonValue*> rows;
    for (const auto& tab : AFile["tabs"].Items) Flatten(tab["rows"], rows);
    return rows;
  }
  // Returns the first row with the id, or nullptr.
  static const JsonValue* ById(const std::vector<const JsonValue*>& ARows, const std::string& AId) {
    for (const JsonValue* row : ARows)
      if ((*row)["id"].Text == AId) return row;
    return nullptr;
  }
};

// Corpus values keep their JSON types. A SHORT width is a number, a rational exposure is a [4,1]
// array, Model's raw and shown values agree, and the original date is ISO 8601.
TEST_F(QuillexEntriesCorpus, CanonValuesAreTyped) {
  ZOR_CORPUS_OR_SKIP(Corpus("Canon.jpg"));
  const JsonValue files = Json({Corpus("Canon.jpg")});
  const auto rows = Rows(files[0]);
  const JsonValue* width = ById(rows, "A002");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ((*width)["raw"].Kind, JsonValue::jkNumber);
  EXPECT_EQ((*width)["raw"].Text, "160");
  EXPECT_EQ((*width)["group"].Text, "EXIF/Exif");
  const JsonValue* exposure = ById(rows, "829A");
  ASSERT_NE(exposure, nullptr);
  ASSERT_EQ((*exposure)["raw"].Kind, JsonValue::jkArray);
  EXPECT_EQ((*exposure)["raw"][0].Text, "4");
  EXPECT_EQ((*exposure)["raw"][1].Text, "1");
  const JsonValue* model = ById(rows, "0110");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ((*model)["raw"].Text, "Canon EOS DIGITAL REBEL");
  EXPECT_EQ((*model)["value"].Text, "Canon EOS DIGITAL REBEL");
  EXPECT_EQ((*ById(rows, "9003"))["raw"].Text, "2003-12-04T06:46:52");
  for (const JsonValue* row : rows) EXPECT_EQ((*row)["name"].Text.rfind("Tzor", 0), std::string::npos);
}

// Each file is checked before the run. The result's items are indexed in argument order, which the
// indexes 0–3 below rely on.
TEST_F(QuillexEntriesCorpus, EveryFormatsRowsHaveTheirGroups) {
  for (const char* name : {"Olympus.jpg", "XMP.jpg", "FlashPix.ppt", "RIFF.avi"})
    ZOR_CORPUS_OR_SKIP(Corpus(name));
  const JsonValue files =
      Json({Corpus("Olympus.jpg"), Corpus("XMP.jpg"), Corpus("FlashPix.ppt"), Corpus("RIFF.avi")});
  ASSERT_EQ(files.Items.size(), 4u);
  // Despite its name, returns the first row with the given name, not its group; nullptr if none.
  const auto groupOf = [&](size_t AFile, const std::string& AName) -> const JsonValue* {
    for (const JsonValue* row : Rows(files[AFile]))
      if ((*row)["name"].Text == AName) return row;
    return nullptr;
  };
  const JsonValue* olympus = groupOf(0, "CameraType");
  ASSERT_NE(olympus, nullptr);
  EXPECT_EQ((*olympus)["group"].Text, "MakerNote/Olympus");
  EXPECT_EQ((*olympus)["raw"].Text, "SR951");
  const JsonValue* description = groupOf(0, "Image description");
  ASSERT_NE(description, nullptr);
  EXPECT_EQ((*description)["raw"].Text, "OLYMPUS DIGITAL CAMERA") << "without its padding";
  const JsonValue* subject = groupOf(1, "dc:subject");
  ASSERT_NE(subject, nullptr);
  EXPECT_EQ((*subject)["group"].Text, "XMP/dc");
  const JsonValue* title = groupOf(2, "Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*title)["group"].Text, "OLE2/SummaryInformation");
  EXPECT_EQ((*title)["raw"].Text, "title");
  const JsonValue* created = groupOf(2, "Create date/time");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ((*created)["raw"].Kind, JsonValue::jkString);
  // The OLE2 creation time is a string in ISO 8601 UTC form, with a trailing Z.
  EXPECT_THAT((*created)["raw"].Text, ::testing::MatchesRegex("20[0-9][0-9]-[0-9][0-9]-[0-9][0-9]T.*Z"));
  const JsonValue* software = groupOf(3, "Software");
  ASSERT_NE(software, nullptr);
  EXPECT_EQ((*software)["group"].Text, "RIFF/INFO");
  EXPECT_EQ((*software)["raw"].Text, "CanonMVI01");
}

// --tags prints one line per entry with group, id, name and value separated by tabs.
TEST_F(QuillexEntriesCorpus, TagsListTheModelOnItsOwnLine) {
  ZOR_CORPUS_OR_SKIP(Corpus("Canon.jpg"));
  std::ostringstream out, err;
  ASSERT_EQ(RunQuillex({"--tags", Corpus("Canon.jpg")}, out, err, false), 0) << err.str();
  EXPECT_THAT(out.str(), HasSubstr("\nEXIF/IFD0\t0110\tModel\tCanon EOS DIGITAL REBEL\n"));
  std::istringstream lines(out.str());
  size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
  EXPECT_GT(count, 40u) << "one line per EXIF entry";
}

}  // namespace
}  // namespace zor
