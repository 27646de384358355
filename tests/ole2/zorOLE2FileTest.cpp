// OLE2 files and FlashPix segments through the registered classes, as the viewer loads them:
// compound files from CfbBuilder holding sets from PropertySetBuilder, FPXR segments from
// JpegBuilder, and the shared corpus through quillex.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/zorQuillexCli.h"
#include "exif/zorTiffFile.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "ole2/zorJpegFileFPXRSegment.h"
#include "ole2/zorOLE2File.h"
#include "ole2/zorOLE2PropertySet.h"
#include "platform/zorPlatform.h"
#include "startup/zorStartup.h"
#include "zorCfbBuilder.h"
#include "zorJpegBuilder.h"
#include "zorPropertySetBuilder.h"
#include "zorTestFiles.h"
#include "zorTestCorpus.h"

namespace zor {
namespace {

using test::ByteBuilder;
using test::CfbBuilder;
using test::JpegBuilder;
using test::PropertySetBuilder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class OLE2Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // Finalizing before initializing means each test starts from a freshly initialized state,
    // whatever an earlier test left behind.
    FinalizeQuillex();
    InitializeQuillex();
  }
  void TearDown() override { FinalizeQuillex(); }

  // Picks the file class by looking at the stream's bytes and returns null when no registered
  // class claims them. Otherwise it creates a file of that class and loads it from the same
  // stream, so detection must leave the position where it found it (the first test checks this).
  static TzorNodePtr<TzorMetaFile> Load(const std::vector<uint8_t>& ABytes) {
    TzorMemoryStream stream(ABytes);
    const TzorMetaFileClass* fileClass = FindMetaFileClass(stream);
    if (!fileClass) return nullptr;
    auto file = fileClass->CreateFile();
    file->LoadFromStream(stream);
    return file;
  }
  // The segment's page, checked to be well-formed.
  static std::string Page(TzorMetaFileSegment& ASegment) {
    // Builds the segment's report with the viewer's image settings and parses it as XML. A parse
    // failure fails the test, but the text is still returned so the callers' substring checks
    // still run and show what went wrong.
    const std::string text = JoinReportLines(BuildSegmentReport(ASegment, ViewerImgRec()));
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(text.data(), text.size())) << text;
    return text;
  }
  // Keeps only segments whose class is an info segment, in segment order. These are the names the
  // viewer shows as tabs.
  static std::vector<std::string> Tabs(TzorMetaFile& AFile) {
    std::vector<std::string> names;
    for (int i = 0; i < AFile.SegmentCount(); ++i)
      if (AFile.GetSegment(i)->SegmentClass().IsInfoSegment())
        names.push_back(AFile.GetSegment(i)->GetName());
    return names;
  }
};

// A one-section set in the summary format, holding a code page and a VT_LPSTR under ID 2, which
// the reader names Title.
std::vector<uint8_t> SummarySet(const std::string& ATitle, int16_t ACodePage = 1252) {
  PropertySetBuilder b;
  b.AddSection(test::kSummaryFmtId).CodePage(ACodePage).Add(2, test::VtLpstr(ATitle));
  return b.Build();
}

TEST_F(OLE2Files, AreFoundAfterTheTiffClassesAndAddTheirDetectClause) {
  std::vector<const TzorMetaFileClass*> classes;
  GetMetaFileClassList(classes);
  // The OLE2 class must come directly after the big-endian TIFF class in the registry list, not
  // just somewhere after it.
  auto tiff = std::find(classes.begin(), classes.end(), &TzorTiffMMFile::StaticClass());
  ASSERT_NE(tiff, classes.end());
  ASSERT_NE(tiff + 1, classes.end());
  EXPECT_EQ(*(tiff + 1), &TzorOLE2File::StaticClass());
  // In the combined detect string the OLE2 clause follows the "MM" clause, joined by "|".
  EXPECT_THAT(
      BuildRegistryDetectString(),
      HasSubstr("|([0]=\"M\"&[1]=\"M\")|([0]=208&[1]=207&[2]=17&[3]=224&[4]=161&[5]=177&[6]=26&[7]=225)"));
  // A compound file with a single one-byte stream is already enough to be detected.
  CfbBuilder b;
  b.Stream(u"x", {1});
  TzorMemoryStream stream(b.Build());
  stream.SetPosition(0);
  EXPECT_EQ(FindMetaFileClass(stream), &TzorOLE2File::StaticClass());
  // Detection must not move the stream, because Load passes the same stream on to LoadFromStream.
  EXPECT_EQ(stream.Position(), 0);
}

TEST_F(OLE2Files, ShowEveryPropertySetStreamAndTheWholeStorageTree) {
  CfbBuilder b;
  b.Stream(u"\x05SummaryInformation", SummarySet("outer"));
  // 5000 bytes so the WordDocument row can be checked for a Size of 5000.
  b.Stream(u"WordDocument", std::vector<uint8_t>(5000, 0x11));
  // Storage returns an index that At and the parent argument of Stream take.
  const int pool = b.Storage(u"ObjectPool");
  // This creation time should appear, converted to local text, in the ObjectPool row of the file
  // system table.
  b.At(pool).CreateTime = 0x01C8F00012345678ull;
  // A second set in code page 949, nested one storage down. Its title is checked at 120 as UTF-8.
  b.Stream(u"\x05SummaryInformation", SummarySet("\xBE\xC8\xB3\xE7", 949), pool);
  // Two bytes are too short for a set, yet this stream still becomes item 2, with no children.
  b.Stream(u"\x05Summary<broken>", {1, 2}, pool);
  // The ampersand checks that names are HTML-escaped in the table.
  b.Stream(u"Data & more", {3}, pool);
  auto file = Load(b.Build());
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->ClassName(), "TzorOLE2File");
  // The whole compound file is a single segment, whatever the number of streams.
  ASSERT_EQ(file->SegmentCount(), 1);
  auto* segment = MetaCast<TzorOLE2FileSegment>(file->GetSegment(0));
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(Tabs(*file), std::vector<std::string>{"OLE2"});
  // The root storage's sets first, then those of its sub-storages; a stream too short for a set
  // still makes one, with nothing in it.
  ASSERT_EQ(segment->ItemCount(), 3);
  auto* outer = MetaCast<TzorOLE2PropertySet>(segment->GetItem(0));
  auto* inner = MetaCast<TzorOLE2PropertySet>(segment->GetItem(1));
  ASSERT_TRUE(outer && inner);
  // Name() keeps the raw character 5, while GetName() shows it escaped as backslash 005, as at
  // 119.
  EXPECT_EQ(outer->Name(), "Root Entry\\\x05SummaryInformation");
  EXPECT_EQ(inner->Name(), "Root Entry\\ObjectPool\\\x05SummaryInformation");
  EXPECT_EQ(outer->GetName(), "Root Entry\\\\005SummaryInformation") << "the shown name escapes the 5";
  // Item 0 is the set's first section. Within it, item 1 is the title, because the code page
  // property is always put first.
  EXPECT_EQ(inner->GetItem(0)->GetItem(1)->GetValue(), "\xEC\x95\x88\xEB\x85\x95");
  EXPECT_EQ(segment->GetItem(2)->ItemCount(), 0);

  const std::string page = Page(*segment);
  EXPECT_THAT(page, HasSubstr("<td>outer</td>"));
  EXPECT_THAT(page, HasSubstr("<td>\xEC\x95\x88\xEB\x85\x95</td>"));
  EXPECT_THAT(page, HasSubstr("<h4>File system</h4>"));
  EXPECT_THAT(page,
              HasSubstr("<tr><th>Name</th><th>Type</th><th>Flags</th><th>User flags</th><th>DateTime "
                        "creation</th><th>DateTime modification</th><th>PropType</th><th>Size</th></tr>"));
  std::string created;
  // Converting the time the same way the report does keeps the expected row independent of the
  // machine's time zone.
  ASSERT_TRUE(platform::FileTimeToLocalText(0x01C8F00012345678ull, created));
  // Sub-storages before the streams of each storage, one level deeper each.
  const std::vector<std::string> rows{
      "<tr><td>Root Entry</td><td>5</td>",
      "<tr><td>&nbsp;ObjectPool</td><td>1</td><td>1</td><td>0</td><td>" + HtmlEscape(created) +
          "</td><td>&nbsp;</td><td>0</td><td>0</td></tr>",
      "<tr><td>&nbsp;&nbsp;\\005SummaryInformation</td>",
      "<tr><td>&nbsp;&nbsp;Data &amp; more</td><td>2</td><td>1</td><td>0</td><td>&nbsp;</td>"
      "<td>&nbsp;</td><td>0</td><td>1</td></tr>",
      "<tr><td>&nbsp;\\005SummaryInformation</td>",
      "<tr><td>&nbsp;WordDocument</td><td>2</td><td>1</td><td>0</td><td>&nbsp;</td><td>&nbsp;</td><td>0</"
      "td><td>5000</td></tr>",
  };
  // Each row is searched from where the previous one was found, so both presence and order are
  // checked. The Type column is 5 for the root, 1 for a storage and 2 for a stream.
  size_t at = page.find("File system");
  for (const auto& row : rows) {
    SCOPED_TRACE(row);
    const size_t found = page.find(row, at);
    ASSERT_NE(found, std::string::npos);
    at = found;
  }
}

TEST_F(OLE2Files, AnUnreadableDirectoryShowsNoSetsAndAnEmptyTable) {
  CfbBuilder b;
  b.Stream(u"\x05SummaryInformation", SummarySet("outer"));
  auto bytes = b.Build();
  // Overwrites the little-endian 32-bit field at byte 48 of the built file with a huge value, so
  // the directory can't be read.
  test::PatchU32LE(bytes, 48, 0x7FFFFFFF);
  auto file = Load(bytes);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->SegmentCount(), 1);
  // The segment still exists but holds no property sets.
  EXPECT_EQ(file->GetSegment(0)->ItemCount(), 0);
  const std::string page = Page(*file->GetSegment(0));
  // The header row is followed directly by the end of the table body, so the table has no rows.
  EXPECT_THAT(page, HasSubstr("<th>Size</th></tr>\r\n    </tbody>"));
}

// ---- FlashPix segments ----

std::vector<uint8_t> Fpxr(uint8_t AType, const std::vector<uint8_t>& ABody) {
  // The five bytes "FPXR\0", a zero byte, the type byte and then the body. The tests below use
  // type 1 for a contents list, 2 for stream data and 7 for a type nothing reads.
  return test::Concat({test::Bytes(std::string_view("FPXR\0", 5)), {0, AType}, ABody});
}
// A big-endian entry count, then for each entry a big-endian size, a zero byte and the UTF-16
// name. An entry of size 0xFFFFFFFF also gets 16 bytes of 0xAB, which the reader takes as its
// class ID (D1 0xABABABAB at 212).
std::vector<uint8_t> ContentsList(const std::vector<std::pair<uint32_t, std::u16string>>& AEntries) {
  ByteBuilder b;
  b.U16BE(static_cast<uint16_t>(AEntries.size()));
  for (const auto& [size, name] : AEntries) {
    b.U32BE(size).U8(0).Bytes(test::Utf16Bytes(name));
    if (size == 0xFFFFFFFF) b.Fill(16, 0xAB);
  }
  return b.Data();
}
std::vector<uint8_t> StreamData(uint8_t AIndexLow, uint8_t AIndexHigh, const std::vector<uint8_t>& AData) {
  // Two index bytes as given, a big-endian offset of zero, then the data.
  return ByteBuilder().U8(AIndexLow).U8(AIndexHigh).U32BE(0).Bytes(AData).Data();
}

TEST_F(OLE2Files, FlashPixSegmentsAssembleTheirStreamsIntoPropertySets) {
  const auto set = SummarySet("from the camera");
  // Splitting the set at byte 40 across two segments makes the reader join stream data from
  // several segments.
  const std::vector<uint8_t> half1(set.begin(), set.begin() + 40), half2(set.begin() + 40, set.end());
  // Both markers are read. The tab is named after the marker, FPXR2 for 0xE2 and FPXR4 for 0xE4.
  for (uint8_t marker : {uint8_t{0xE2}, uint8_t{0xE4}}) {
    SCOPED_TRACE(static_cast<int>(marker));
    JpegBuilder jpeg;
    jpeg.Segment(
            marker,
            Fpxr(1, ContentsList({{0xFFFFFFFF, u"/Root"}, {static_cast<uint32_t>(set.size()), u"Props"}})))
        .Segment(marker, Fpxr(2, StreamData(1, 0, half1)))  // stored low byte first: 1
        .Segment(marker, Fpxr(2, StreamData(0, 1, half2)))  // 256 and more: stored the other way, 1
        .Segment(marker, Fpxr(2, StreamData(0, 5, {0xAA, 0xBB})))
        .Segment(marker, Fpxr(7, {1, 2, 3}))
        .Raw({0xFF, 0xD9});
    auto file = Load(jpeg.Data());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Tabs(*file), std::vector<std::string>{marker == 0xE2 ? "FPXR2" : "FPXR4"});
    TzorJpegFileFPXR2Segment* segment = nullptr;
    for (int i = 0; i < file->SegmentCount() && !segment; ++i)
      segment = MetaCast<TzorJpegFileFPXR2Segment>(file->GetSegment(i));
    ASSERT_NE(segment, nullptr);
    // Three entries: the storage, Props, and an orphan for index 5, which no contents list names.
    // The type 7 segment adds none.
    ASSERT_EQ(segment->EntryCount(), 3);
    auto* storage = MetaCast<TzorFPXREntry2>(segment->Entry(0));
    auto* props = MetaCast<TzorFPXREntry2>(segment->Entry(1));
    auto* orphan = MetaCast<TzorFPXREntry1>(segment->Entry(2));
    ASSERT_TRUE(storage && props && orphan);
    EXPECT_EQ(storage->GetName(), "/Root");
    EXPECT_EQ(storage->Size(), 0xFFFFFFFFu);
    EXPECT_EQ(storage->ClassID().D1, 0xABABABABu);
    EXPECT_EQ(props->GetName(), "Props");
    ASSERT_NE(props->PropertySet(), nullptr);
    EXPECT_EQ(props->PropertySet()->GetItem(0)->GetItem(1)->GetValue(), "from the camera");
    // Property sets are read with the global FlashPix mode raised, and it must be lowered again
    // once assembly ends.
    EXPECT_FALSE(FPXRMode()) << "the flag is down again";
    EXPECT_EQ(orphan->GetName(), "Entry 5");
    ASSERT_NE(orphan->Data(), nullptr);
    // 6 = the four offset bytes plus the two data bytes.
    EXPECT_EQ(orphan->Data()->Size(), 6) << "the offset field stays with the bytes";

    const std::string page = Page(*segment);
    EXPECT_THAT(page, HasSubstr("Props"));
    EXPECT_THAT(page, HasSubstr("<td>from the camera</td>"));
    EXPECT_THAT(page, HasSubstr("Entry 5"));
    EXPECT_THAT(page, HasSubstr("AA BB"));
    // The page has no cell holding just the tab name.
    EXPECT_THAT(page, Not(HasSubstr(">FPXR2</td>")));
  }
}

TEST_F(OLE2Files, FlashPixJpegStreamsBecomeThumbnails) {
  // 47 zero bytes, a 10-byte JPEG, then zeros up to 80 bytes, matching the size of 80 given in the
  // contents list.
  std::vector<uint8_t> preview(47, 0);
  const std::vector<uint8_t> jpegBytes{0xFF, 0xD8, 0xFF, 0xDB, 0, 4, 0, 0, 0xFF, 0xD9};
  preview.insert(preview.end(), jpegBytes.begin(), jpegBytes.end());
  preview.resize(80, 0);
  JpegBuilder jpeg;
  jpeg.Segment(0xE2, Fpxr(1, ContentsList({{80, u"Preview"}})))
      .Segment(0xE2, Fpxr(2, StreamData(0, 0, preview)))
      .Raw({0xFF, 0xD9});
  auto file = Load(jpeg.Data());
  ASSERT_NE(file, nullptr);
  TzorJpegFileFPXR2Segment* segment = nullptr;
  for (int i = 0; i < file->SegmentCount() && !segment; ++i)
    segment = MetaCast<TzorJpegFileFPXR2Segment>(file->GetSegment(i));
  ASSERT_NE(segment, nullptr);
  ASSERT_EQ(segment->EntryCount(), 1);
  ASSERT_TRUE(segment->Entry(0)->HasThumbnail());
  // The thumbnail runs from the JPEG's start to the stream's end, 33 bytes here, including the 23
  // zeros after the end marker.
  EXPECT_EQ(segment->Entry(0)->ThumbnailStream()->Data(),
            std::vector<uint8_t>(preview.begin() + 47, preview.end()));
}

TEST_F(OLE2Files, DamagedFlashPixPartsKeepWhatWasRead) {
  // A contents list announcing more entries than it holds; a name without its end; a property
  // set whose section offset points nowhere.
  ByteBuilder broken =
      ByteBuilder().U16BE(3).U32BE(10).U8(0).Bytes(test::Utf16Bytes(u"first")).U32BE(10).U8(0).U16LE('a');
  auto set = SummarySet("x");
  // Byte 44 is the lowest byte of the section offset, which sits after the 28-byte header and the
  // 16-byte format ID.
  set[44] = 0xF0;
  JpegBuilder jpeg;
  jpeg.Segment(0xE2, Fpxr(1, broken.Data()))
      .Segment(0xE2, Fpxr(2, StreamData(0, 0, set)))
      .Segment(0xE2, Fpxr(2, {0}))
      .Raw({0xFF, 0xD9});
  auto file = Load(jpeg.Data());
  ASSERT_NE(file, nullptr);
  TzorJpegFileFPXR2Segment* segment = nullptr;
  for (int i = 0; i < file->SegmentCount() && !segment; ++i)
    segment = MetaCast<TzorJpegFileFPXR2Segment>(file->GetSegment(i));
  ASSERT_NE(segment, nullptr);
  // At least the two announced entries that were begun must survive the truncated list.
  ASSERT_GE(segment->EntryCount(), 2);
  EXPECT_EQ(segment->Entry(0)->GetName(), "first");
  auto* first = MetaCast<TzorFPXREntry2>(segment->Entry(0));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->PropertySet(), nullptr);
  // The set keeps its one section, which holds no properties.
  EXPECT_EQ(first->PropertySet()->ItemCount(), 1);
  EXPECT_EQ(first->PropertySet()->GetItem(0)->ItemCount(), 0);
  // Called only for the well-formedness check inside Page.
  Page(*segment);
}

// ---- the shared corpus ----

class OLE2Corpus : public OLE2Files {
 protected:
  static std::string File(const char* AName) { return std::string(ZOR_PUBLIC_CORPUS) + "/" + AName; }
  // Every page quillex writes for the file, joined.
  static std::string QuillexPages(const std::string& AFile, std::vector<std::string>& ATabs) {
    std::ostringstream listed, written, errors;
    EXPECT_EQ(RunQuillex({"--list", AFile}, listed, errors, false), 0) << errors.str();
    std::istringstream lines(listed.str());
    for (std::string line; std::getline(lines, line);) ATabs.push_back(line);
    test::ScratchFolder out;
    EXPECT_EQ(RunQuillex({AFile, "-o", out.Path()}, written, errors, false), 0) << errors.str();
    std::string pages;
    for (const auto& name : out.Files())
      if (name != "index.html" && name.size() > 5 && name.substr(name.size() - 5) == ".html")
        pages += test::ReadTextFile(out.Path() + name);
    return pages;
  }
};

TEST_F(OLE2Corpus, AnOfficeDocumentShowsItsFileSystemAndEveryProperty) {
  const std::string ppt = File("FlashPix.ppt");
  ZOR_CORPUS_OR_SKIP(ppt);
  std::vector<std::string> tabs;
  const std::string page = QuillexPages(ppt, tabs);
  EXPECT_THAT(tabs, ElementsAre("OLE2"));
  // In each stream's row, the cell after the name holds type 2.
  for (const char* name :
       {"PowerPoint Document", "Current User", "\\005SummaryInformation", "\\005DocumentSummaryInformation"})
    EXPECT_THAT(page, HasSubstr(std::string(name) + "</td><td>2</td>")) << name;
  // The names' character 5 shows escaped, in the pages as in the JSON, never replaced.
  EXPECT_THAT(page, HasSubstr("\xE5\x88\x80\\\\005SummaryInformation</td>"));
  EXPECT_THAT(page, Not(HasSubstr("\xEF\xBF\xBD")));
  std::ostringstream json, errors;
  ASSERT_EQ(RunQuillex({"--json", ppt}, json, errors, false), 0) << errors.str();
  // In the JSON output each backslash of the page form is escaped once more, turning two into
  // four.
  EXPECT_THAT(json.str(), HasSubstr("\"name\":\"\xE5\x88\x80\\\\\\\\005DocumentSummaryInformation\""));
  EXPECT_THAT(json.str(), Not(HasSubstr("\\u0005")));
  // Each row reads name, eight-digit hex ID, type name and value. Link-like text in values becomes
  // anchors.
  for (const char* row :
       {"Title</td><td>00000002</td><td>VT_LPSTR</td><td>title</td>",
        "Author</td><td>00000004</td><td>VT_LPSTR</td><td>author</td>",
        "Name of creating application</td><td>00000012</td><td>VT_LPSTR</td><td>Microsoft PowerPoint</td>",
        "Company</td><td>0000000F</td><td>VT_LPSTR</td><td>company</td>",
        "Titles of parts</td><td>0000000D</td><td>Vector of VT_LPSTR</td><td>Times, Blank Presentation, "
        "Title</td>",
        "Custom Number</td><td>00000005</td><td>VT_I4</td><td>42</td>",
        "Custom Boolean</td><td>00000007</td><td>VT_BOOL</td><td>True</td>",
        "<a href=\"https://exiftool.org/", "<a href=\"mailto:phil?subject=subject\" target=\"_blank\">",
        " test<br/>"})
    EXPECT_THAT(page, HasSubstr(row));
}

TEST_F(OLE2Corpus, CameraFlashPixSegmentsShowTheirAssembledPropertySets) {
  for (const char* name : {"Kodak.jpg", "ExifTool.jpg"}) {
    SCOPED_TRACE(name);
    const std::string photo = File(name);
    ZOR_CORPUS_OR_SKIP(photo);
    std::vector<std::string> tabs;
    const std::string page = QuillexPages(photo, tabs);
    // Each photo yields exactly one FPXR2 tab, however many APP2 segments carry FPXR data.
    EXPECT_EQ(std::count(tabs.begin(), tabs.end(), "FPXR2"), 1);
    EXPECT_THAT(page, HasSubstr("Extension List"));
    EXPECT_THAT(page, HasSubstr("<td>Screen nail</td>"));
    EXPECT_THAT(page, HasSubstr("<td>Presized image for LCD display</td>"));
  }
}

}  // namespace
}  // namespace zor
