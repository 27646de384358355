// The EXIF engine over real files: the shared public sample files (skipped when absent), loaded
// through the registered file classes as the viewer loads them, and quillex's pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <functional>
#include <sstream>

#include "cli/zorQuillexCli.h"
#include "exif/zorJpegFileExifSegment.h"
#include "exif/zorTiffFile.h"
#include "meta/zorMetaRegistry.h"
#include "startup/zorStartup.h"
#include "zorExifTestSupport.h"
#include "zorJpegBuilder.h"
#include "zorTiffBuilder.h"
#include "zorTestCorpus.h"

namespace zor {
namespace {

using ::testing::HasSubstr;

// SetUp finalizes before initializing, so every test starts from the same start-up state whatever
// the previous test left behind, and TearDown finalizes again.
class ExifCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    FinalizeQuillex();
    InitializeQuillex();
  }
  void TearDown() override { FinalizeQuillex(); }

  static std::filesystem::path Root() { return ZOR_PUBLIC_CORPUS; }

  // If the root is not a folder, the list is empty. The extension match is exact, so ".JPG" files
  // are not taken. Sorting keeps the order of failures the same from run to run.
  static std::vector<std::filesystem::path> Files() {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(Root())) return files;
    for (auto& entry : std::filesystem::recursive_directory_iterator(Root())) {
      std::string extension = entry.path().extension().string();
      if (extension == ".jpg" || extension == ".tif") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  // The file class is chosen from the stream's contents by FindMetaFileClass, and null means no
  // class claimed the file. Nothing here catches what LoadFromStream throws, which is why the
  // first test wraps Load in ASSERT_NO_THROW.
  static TzorNodePtr<TzorMetaFile> Load(const std::filesystem::path& APath) {
    TzorFileStream stream(APath.string());
    const TzorMetaFileClass* fileClass = FindMetaFileClass(stream);
    if (!fileClass) return nullptr;
    auto file = fileClass->CreateFile();
    file->LoadFromStream(stream);
    return file;
  }

  // The EXIF reader of a file: its TIFF segment's, or its first EXIF segment's.
  static TzorExifEx* ReaderOf(TzorMetaFile& AFile) {
    // Segments are scanned in order and the first match wins. A JPEG EXIF segment whose HasExif is
    // false is passed over. The result is null when no segment qualifies.
    for (int i = 0; i < AFile.SegmentCount(); ++i) {
      if (auto* tiff = MetaCast<TzorTiffFileSegment>(AFile.GetSegment(i))) return tiff->Exif();
      if (auto* exif = MetaCast<TzorJpegFileExifSegment>(AFile.GetSegment(i)); exif && exif->HasExif())
        return &exif->Exif();
    }
    return nullptr;
  }
};

TEST_F(ExifCorpus, EveryFileLoadsAndItsExifPagesAreWellFormed) {
  ZOR_CORPUS_OR_SKIP(Root());
  auto files = Files();
  ASSERT_FALSE(files.empty()) << "no files in " << Root();
  test::ScratchFolder folder;
  int withExif = 0;
  for (const auto& path : files) {
    TzorNodePtr<TzorMetaFile> file;
    ASSERT_NO_THROW(file = Load(path)) << path;
    ASSERT_NE(file, nullptr) << path;
    for (int i = 0; i < file->SegmentCount(); ++i) {
      TzorMetaFileSegment* segment = file->GetSegment(i);
      // Only segments of the two EXIF-bearing classes are reported. Each one adds to withExif, so
      // a file with two such segments counts twice.
      if (!MetaCast<TzorTiffFileSegment>(segment) && !MetaCast<TzorJpegFileExifSegment>(segment)) continue;
      ++withExif;
      // The joined report lines are parsed as one XML document by pugixml, so any unbalanced tag
      // or unescaped character fails the file.
      std::string page =
          JoinReportLines(BuildSegmentReport(*segment, TzorHTMLImgRec{folder.Path(), "", false}));
      pugi::xml_document document;
      pugi::xml_parse_result parsed = document.load_buffer(page.data(), page.size());
      EXPECT_TRUE(parsed) << path << ": " << parsed.description();
      EXPECT_THAT(page, HasSubstr("Byte order")) << path;
    }
  }
  // The threshold counts segments, not files.
  EXPECT_GE(withExif, 50) << "most sample files carry EXIF";
}

// Directory shapes, and GPS.jpg's GPS directory in detail, checked by hand against the files'
// bytes (dumped with a hex viewer and cross-read with exiftool -v3).
TEST_F(ExifCorpus, DirectoriesMatchTheFiles) {
  struct Sample {
    const char* File;
    // The test expects SwapBytes() to be true only for the big-endian sample.
    bool BigEndian;
    // Entries are listed in walk order: a directory comes before the directories below it.
    std::vector<std::pair<std::string, int>> Directories;  // path of names, entry count
  };
  const Sample samples[] = {
      {"GPS.jpg", false, {{"IFD0", 15}, {"IFD0/ExifOffset/IFD0", 24}, {"IFD0/GPSInfo/IFD0", 7}, {"IFD1", 6}}},
      {"Canon.jpg",
       false,
       {{"IFD0", 9},
        {"IFD0/ExifOffset/IFD0", 31},
        {"IFD0/ExifOffset/IFD0/Interoperability IFD pointer/IFD0", 4}}},
      {"ExifTool.tif", true, {{"IFD0", 22}}},
      {"cameras/Nikon_D70.jpg", false, {{"IFD0", 9}, {"IFD0/ExifOffset/IFD0", 16}, {"IFD1", 6}}},
  };
  ZOR_CORPUS_OR_SKIP(Root());
  for (const Sample& sample : samples) {
    auto file = Load(Root() / sample.File);
    ASSERT_NE(file, nullptr) << sample.File;
    TzorExifEx* exif = ReaderOf(*file);
    ASSERT_NE(exif, nullptr) << sample.File;
    EXPECT_EQ(exif->SwapBytes(), sample.BigEndian) << sample.File;
    std::vector<std::pair<std::string, int>> found;
    // The walk is depth first. Each IFD is recorded with its entry count before its children are
    // visited. An offset entry is not recorded itself, but its name joins the path of the
    // directories it points to, so GPS.jpg's GPS directory reads "IFD0/GPSInfo/IFD0". No other
    // entry is descended into.
    std::function<void(TzorMetaObject*, const std::string&)> walk = [&](TzorMetaObject* ANode,
                                                                        const std::string& APrefix) {
      for (int i = 0; i < ANode->ItemCount(); ++i) {
        TzorMetaObject* child = ANode->GetItem(i);
        const std::string path = APrefix + child->GetName();
        if (auto* directory = MetaCast<TzorExifCustomIFD>(child)) {
          found.emplace_back(path, directory->EntryCount());
          walk(directory, path + "/");
        } else if (MetaCast<TzorExifOffsetEntry>(child)) {
          walk(child, path + "/");
        }
      }
    };
    // Starting from the reader with an empty prefix makes the top-level directories read "IFD0"
    // and "IFD1".
    walk(exif, "");
    EXPECT_EQ(found, sample.Directories) << sample.File;
  }

  auto file = Load(Root() / "GPS.jpg");
  // Tag 0x8825 is the GPS IFD pointer in the EXIF standard. The entry is cast without a check, so
  // the sample must store it as an offset entry.
  auto* pointer = static_cast<TzorExifOffsetEntry*>(ReaderOf(*file)->IFD0()->FindEntry(0x8825, false));
  ASSERT_NE(pointer, nullptr);
  ASSERT_EQ(pointer->IFDCount(), 1);
  std::vector<std::string> entries;
  // Each row gives the tag as four hex digits, the type name, the item count, and the value text
  // as GetValue gives it.
  for (int i = 0; i < pointer->IFDs(0)->EntryCount(); ++i) {
    TzorExifEntry* entry = pointer->IFDs(0)->Entries(i);
    entries.push_back(IntToHex(entry->Tag(), 4) + " " + ExifTypeText(entry->Type_()) + " " +
                      std::to_string(entry->Data().ItemCount()) + " " + entry->GetValue());
  }
  EXPECT_EQ(entries,
            (std::vector<std::string>{
                "0000 Byte 4 2.", "0001 Ascii 2 N", "0002 Rational 3 54 (54/1) 59.38 (5938/100) 0 (0/1)",
                "0003 Ascii 2 W", "0004 Rational 3 1 (1/1) 54.85 (5485/100) 0 (0/1)",
                "0007 Rational 3 14 (14/1) 58 (58/1) 24 (24/1)", "0012 Ascii 6 WGS84"}));
}

// Every EXIF entry below ANode, in tree order.
void CollectEntries(TzorMetaObject& ANode, std::vector<TzorExifEntry*>& AEntries) {
  // The walk is pre-order, so a node is added before anything below it, and entries nested under
  // entries are collected too.
  if (auto* entry = MetaCast<TzorExifEntry>(&ANode)) AEntries.push_back(entry);
  for (int i = 0; i < ANode.ItemCount(); ++i) CollectEntries(*ANode.GetItem(i), AEntries);
}

TEST_F(ExifCorpus, TagsShowTheirNamesAndValueTextsAsOnRealFiles) {
  ZOR_CORPUS_OR_SKIP(Root());
  struct Row {
    const char* File;
    TzorExifTag Tag;
    const char* Name;
    const char* Value;  // the code's meaning as another reader gives it
  };
  const Row rows[] = {
      {"Canon.jpg", 0x010F, "Make", "Canon"},
      {"Canon.jpg", 0x0110, "Model", "Canon EOS DIGITAL REBEL"},
      {"Canon.jpg", 0x0112, "Orientation", "Horizontal"},
      {"Canon.jpg", 0x0128, "Resolution unit", "Inch"},
      {"Canon.jpg", 0x0213, "YCbCr positioning", "Centered"},
      {"Canon.jpg", 0x8827, "ISO speed ratings", "100"},
      {"Canon.jpg", 0x9207, "Metering mode", "Average"},
      {"Canon.jpg", 0xA001, "Color space", "sRGB"},
      {"Canon.jpg", 0xA002, "Pixel X Dimension", "160"},
      {"Canon.jpg", 0xA003, "Pixel Y Dimension", "120"},
      {"Canon.jpg", 0xA210, "Focal plane resolution unit", "Inch"},
      {"Canon.jpg", 0xA217, "Sensing method", "One-chip color area"},
      {"Canon.jpg", 0xA300, "File source", "Digital Camera"},
      {"Canon.jpg", 0xA401, "Custom rendered", "Normal"},
      {"Canon.jpg", 0xA402, "Exposure mode", "Manual"},
      {"Canon.jpg", 0xA403, "White balance", "Auto"},
      {"Canon.jpg", 0xA406, "Scene capture type", "Standard"},
      {"GPS.jpg", 0x0213, "YCbCr positioning", "Co-sited"},
      {"GPS.jpg", 0x8822, "Exposure program", "Shutter priority"},
      {"GPS.jpg", 0x9207, "Metering mode", "Multi-segment"},
      {"GPS.jpg", 0x0001, "GPS Latitude Ref", "N"},
      {"GPS.jpg", 0x0003, "GPS Longitude Ref", "W"},
      {"ExifTool.jpg", 0x8822, "Exposure program", "Normal program"},
      {"ExifTool.jpg", 0xA210, "Focal plane resolution unit", "Centimetrer"},
      {"ExifTool.jpg", 0xA301, "Scene type", "Directly photographed"},
      {"ExifTool.jpg", 0x0103, "Compression", "JPEG (old-style)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.File) + " " + row.Name);
    auto file = Load(Root() / row.File);
    ASSERT_NE(file, nullptr);
    TzorExifEx* reader = ReaderOf(*file);
    ASSERT_NE(reader, nullptr);
    std::vector<TzorExifEntry*> entries;
    CollectEntries(*reader, entries);
    // The same tag number can recur in different directories, so tag and name are matched
    // together, and the first match in tree order is taken.
    const auto found = std::find_if(entries.begin(), entries.end(), [&](TzorExifEntry* AEntry) {
      return AEntry->Tag() == row.Tag && AEntry->GetName() == row.Name;
    });
    ASSERT_NE(found, entries.end()) << "no entry named so";
    std::string value = (*found)->GetValue();
    while (!value.empty() && value.back() == '\0') value.pop_back();
    EXPECT_EQ(value, row.Value);
  }
}

TEST_F(ExifCorpus, QuillexShowsTheExifPage) {
  test::ScratchFolder in, out;
  test::TiffBuilder b(true);
  int ifd0 = b.Ifd(), exifIfd = b.Ifd();
  // The Make text carries its own terminating zero, as a camera writes it.
  b.Ascii(ifd0, 0x010F, std::string("Maker\0", 6)).Pointer(ifd0, 0x8769, exifIfd);
  b.Short(exifIfd, 0x9209, {0x19});
  std::string tiff = in.Write("built.tif", b.Build());
  std::ostringstream listed, errors;
  ASSERT_EQ(RunQuillex({"--list", tiff}, listed, errors, false), 0) << errors.str();
  EXPECT_EQ(listed.str(), "Tiff\n");
  std::ostringstream written;
  ASSERT_EQ(RunQuillex({tiff, "-o", out.Path()}, written, errors, false), 0) << errors.str();
  std::string page = test::ReadTextFile(out.Path() + "01-Tiff.html");
  pugi::xml_document document;
  EXPECT_TRUE(document.load_buffer(page.data(), page.size()));
  // These three texts are the expected spelling of the single Flash value set above.
  EXPECT_THAT(page, HasSubstr("Flash fired<br />No strobe return detection function<br />Auto mode"));

  // A camera-like JPEG: IFD0 with the EXIF and GPS directories, IFD1 with its thumbnail.
  const std::vector<uint8_t> thumbnail = {0xFF, 0xD8, 0xFF, 0xC0, 0,    11, 8,    0,   6,
                                          0,    8,    3,    1,    0x22, 0,  0xFF, 0xD9};
  test::TiffBuilder t;
  // The test makes four directories: IFD0 points to the EXIF and GPS directories, and Next chains
  // IFD1 after IFD0 as the thumbnail's directory.
  int i0 = t.Ifd(), ie = t.Ifd(), ig = t.Ifd(), i1 = t.Ifd();
  t.Ascii(i0, 0x010F, std::string("Maker\0", 6)).Pointer(i0, 0x8769, ie).Pointer(i0, 0x8825, ig).Next(i0, i1);
  t.Rational(ie, 0x829A, {{1, 125}}).Byte(ig, 0x0000, {2, 3, 0, 0});
  int picture = t.Blob(thumbnail);
  // The length 17 written under 0x0202 equals the thumbnail's byte count, and 0x0201 receives the
  // thumbnail's position once it is built.
  t.Short(i1, 0x0103, {6}).BlobOffset(i1, 0x0201, picture).Long(i1, 0x0202, {17});
  // The APP1 payload is "Exif", two zero bytes, then the whole TIFF structure. JpegBuilder wraps
  // it in segment 0xE1.
  std::vector<uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
  std::vector<uint8_t> tiffBytes = t.Build();
  app1.insert(app1.end(), tiffBytes.begin(), tiffBytes.end());
  std::string jpeg = in.Write("camera.jpg", test::JpegBuilder().Segment(0xE1, app1).Frame().Scan().Data());
  test::ScratchFolder jpegOut;
  ASSERT_EQ(RunQuillex({jpeg, "-o", jpegOut.Path()}, written, errors, false), 0) << errors.str();
  std::string exifPage = test::ReadTextFile(jpegOut.Path() + "01-EXIF.html");
  ASSERT_TRUE(document.load_buffer(exifPage.data(), exifPage.size()));
  EXPECT_THAT(exifPage, HasSubstr("Intel (II)"));
  EXPECT_THAT(exifPage, HasSubstr("ExifOffset"));
  TzorStrings pageLines;
  // The page is split at CRLF line ends, and any text after the last CRLF is not taken as a line.
  for (size_t at = 0, end; (end = exifPage.find("\r\n", at)) != std::string::npos; at = end + 2)
    pageLines.push_back(exifPage.substr(at, end - at));
  const auto pageRows = test::ReportRows(pageLines);
  const auto* gpsVersion = test::FindRow(pageRows, "GPS Version ID");
  ASSERT_NE(gpsVersion, nullptr);
  // The expected layout is six cells, with the tag in cell 1, the type in cell 2 and the value
  // text in cell 5.
  ASSERT_EQ(gpsVersion->Cells.size(), 6u);
  EXPECT_EQ(gpsVersion->Cells[1], "0000");
  EXPECT_EQ(gpsVersion->Cells[2], "Byte");
  EXPECT_EQ(gpsVersion->Cells[5], "2.3") << "bytes 2 3 0 0";
  EXPECT_THAT(exifPage, HasSubstr("IFD1"));
  EXPECT_THAT(exifPage, HasSubstr("Thumbnail"));
  EXPECT_THAT(exifPage, HasSubstr("<img src=\"./img/"));
  // No IFD1 entry gives a width or height, so these must come from the thumbnail's own bytes.
  EXPECT_THAT(exifPage, HasSubstr("width=\"8\" height=\"6\""));

  // The one check that needs the sample files comes last, after everything that uses only built
  // files.
  ZOR_CORPUS_OR_SKIP(Root());
  std::ostringstream camera;
  ASSERT_EQ(RunQuillex({"--list", (Root() / "GPS.jpg").string()}, camera, errors, false), 0);
  EXPECT_THAT(camera.str(), HasSubstr("EXIF\n"));
}

}  // namespace
}  // namespace zor
