// Maker notes of the shared public sample files (skipped when absent), loaded as the viewer loads
// them. The expected facts were checked by hand against the files' bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "exif/zorJpegFileExifSegment.h"
#include "makernote/zorExifMakerNoteKYOCERAEntry.h"
#include "makernote/zorExifMakerNoteOlympEntry.h"
#include "meta/zorMetaRegistry.h"
#include "startup/zorStartup.h"
#include "zorMakerNoteTestSupport.h"
#include "zorTestCorpus.h"

namespace zor {
namespace {

class MakerNoteCorpus : public ::testing::Test {
 protected:
  // Each test runs only when the public corpus root is present. The library is finalized and then
  // initialized, so each test starts from a fresh initialization whatever an earlier test left
  // behind.
  void SetUp() override {
    ZOR_CORPUS_OR_SKIP(Root());
    FinalizeQuillex();
    InitializeQuillex();
  }
  // Finalizing again after each test means the next test or suite does not inherit this test's
  // initialized state.
  void TearDown() override { FinalizeQuillex(); }

  static std::filesystem::path Root() { return ZOR_PUBLIC_CORPUS; }

  // Picks the file class from the stream's contents and returns null when no class claims it, so
  // every caller's ASSERT_NE stops on a file that was not recognized. The stream is local, so the
  // file must be read within LoadFromStream.
  static TzorNodePtr<TzorMetaFile> Load(const std::filesystem::path& APath) {
    TzorFileStream stream(APath.string());
    const TzorMetaFileClass* fileClass = FindMetaFileClass(stream);
    if (!fileClass) return nullptr;
    auto file = fileClass->CreateFile();
    file->LoadFromStream(stream);
    return file;
  }

  // The maker-note entry of the file's first EXIF segment.
  static TzorExifMakerNoteEntryEx* NoteOf(TzorMetaFile& AFile) {
    // Segments are tried in order, and the first EXIF segment that has a directory decides the
    // result. If that segment's first directory lacks the EXIF pointer 0x8769, or the pointer
    // leads to no directory, the result is null and later segments are never searched.
    for (int i = 0; i < AFile.SegmentCount(); ++i) {
      auto* segment = MetaCast<TzorJpegFileExifSegment>(AFile.GetSegment(i));
      if (!segment || !segment->HasExif() || segment->Exif().IFDCount() == 0) continue;
      auto* pointer = MetaCast<TzorExifOffsetEntry>(segment->Exif().IFDs(0)->FindEntry(0x8769, false));
      if (!pointer || pointer->IFDCount() == 0) return nullptr;
      // 0x927C is looked up only in the first directory behind the EXIF pointer. The callers
      // assert the result before using it.
      return MetaCast<TzorExifMakerNoteEntryEx>(pointer->IFDs(0)->FindEntry(0x927C, false));
    }
    return nullptr;
  }
};

// Expectations for one sample file. Values are found by tag number. Named entries are found by the
// name the entry shows, so a naming table that changes makes them fail even when the tag still
// reads correctly.
struct CorpusNote {
  const char* File;
  const char* Class;
  bool BigEndian;
  int Tags;  // distinct tags of the vendor's first directory, as its entry count in the file says
  std::vector<std::pair<TzorExifTag, std::string>> Values;
  // Rows found by the name they show, with the value another reader gives for that name.
  std::vector<std::pair<std::string, std::string>> Named = {};
};

// Removes only trailing NULs, so a fixed-length "SR951\0" compares as "SR951". Trailing spaces
// survive, which is why the Nikon quality value is expected as "FINE   ".
std::string TextOf(TzorExifEntry& AEntry) {
  std::string text = AEntry.GetValue();
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

TEST_F(MakerNoteCorpus, VendorDirectoriesHoldTheEntriesOfTheFiles) {
  const CorpusNote notes[] = {
      {"Olympus.jpg",
       "TzorExifMakerNoteOlympEntry",
       false,
       11,
       {{0x0207, "SR951"}, {0x0209, "OLYMPUS DIGITAL CAMERA"}, {0x0201, "1"}}},
      {"Olympus2.jpg", "TzorExifMakerNoteOlympusEntry", false, 14, {}},
      {"OlympusE1.jpg",
       "TzorExifMakerNoteOlympEntry",
       false,
       26,
       {},
       {{"RedBalance", "412 64"}, {"BlueBalance", "290 64"}}},
      {"cameras/corrupted.jpg",
       "TzorExifMakerNoteOlympusEntry",
       false,
       7,
       {{0x0209, "OLYMPUS DIGITAL CAMERA"}}},
      {"NikonD2Hs.jpg", "TzorExifMakerNoteNikon2Entry", true, 45, {{0x0002, "0 800"}, {0x0004, "FINE   "}}},
      {"NikonD70.jpg", "TzorExifMakerNoteNikon2Entry", true, 42, {}},
      {"cameras/Nikon_COOLPIX_P1.jpg", "TzorExifMakerNoteNikon2Entry", false, 30, {}},
      {"Sigma.jpg", "TzorExifMakerNoteSIGMAEntry", false, 23, {{0x0002, "02000019"}, {0x0003, "SINGLE"}}},
      {"Casio2.jpg", "TzorExifMakerNoteQVCEntry", true, 35, {{0x0002, "320 240"}, {0x3006, "New York"}}},
      {"Pentax.jpg", "TzorExifMakerNoteAOCEntry", true, 72, {}},
      {"Ricoh.jpg", "TzorExifMakerNoteRicohEntry", true, 11, {{0x0001, "RDC"}, {0x0002, "Rev0104"}}},
      {"Ricoh2.jpg", "TzorExifMakerNoteRicohEntry", true, 9, {{0x0002, "Rev2219"}}},
      // GE counts its offsets from 2 bytes before the maker note: the make and model stand there.
      {"GE.jpg",
       "TzorExifMakerNoteGE_0Entry",
       true,
       11,
       {{0x0104, "1694568960"},
        {0x0204, "1 (10/10)"},
        {0x0205, "9.47 (9470/1000)"},
        {0x0207, "E1035"},
        {0x0300, "GE DIGITAL CAMERA"}}},
  };
  // ASSERT failures return from the whole test, so a missing file or note hides the checks of
  // every file after it. SCOPED_TRACE names the file in each failure message.
  for (const CorpusNote& expected : notes) {
    SCOPED_TRACE(expected.File);
    auto file = Load(Root() / expected.File);
    ASSERT_NE(file, nullptr);
    TzorExifMakerNoteEntryEx* note = NoteOf(*file);
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->ClassName(), expected.Class);
    ASSERT_NE(note->Exif(), nullptr);
    ASSERT_GT(note->Exif()->IFDCount(), 0);
    // The expected flag is true for the big-endian vendor directories (Nikon D2Hs, Casio2, Ricoh,
    // GE), so SwapBytes must be set for exactly those files.
    EXPECT_EQ(note->Exif()->SwapBytes(), expected.BigEndian);
    TzorExifCustomIFD* directory = note->Exif()->IFDs(0);
    std::set<TzorExifTag> tags;
    // Collecting tags in a set counts a repeated tag once, which matches the Tags field's
    // "distinct tags".
    for (int i = 0; i < directory->EntryCount(); ++i) tags.insert(directory->Entries(i)->Tag());
    EXPECT_EQ(static_cast<int>(tags.size()), expected.Tags);
    for (const auto& [tag, value] : expected.Values) {
      TzorExifEntry* entry = directory->FindEntry(tag, false);
      ASSERT_NE(entry, nullptr) << std::hex << tag;
      EXPECT_EQ(TextOf(*entry), value) << std::hex << tag;
    }
    for (const auto& [name, value] : expected.Named) {
      TzorExifEntry* entry = nullptr;
      // A linear search that takes the first entry whose shown name matches, then stops.
      for (int i = 0; i < directory->EntryCount() && !entry; ++i)
        if (directory->Entries(i)->GetName() == name) entry = directory->Entries(i);
      ASSERT_NE(entry, nullptr) << name;
      EXPECT_EQ(TextOf(*entry), value) << name;
    }
  }
}

// Olympus2 keeps five sub-directories behind pointer entries in its first vendor directory. Each
// one must be followed and its entries read.
TEST_F(MakerNoteCorpus, OlympusSubDirectoriesOfType13AreRead) {
  auto file = Load(Root() / "Olympus2.jpg");
  ASSERT_NE(file, nullptr);
  TzorExifMakerNoteEntryEx* note = NoteOf(*file);
  ASSERT_NE(note, nullptr);
  ASSERT_NE(note->Exif(), nullptr);
  ASSERT_GT(note->Exif()->IFDCount(), 0);
  TzorExifCustomIFD* directory = note->Exif()->IFDs(0);
  // Each sub-directory with its entry count in the file and a few values checked by hand.
  const struct {
    TzorExifTag Tag;
    int Entries;
    std::vector<std::pair<TzorExifTag, std::string>> Values;
  } expected[] = {
      {0x2010, 6, {{0x0100, "D4328"}, {0x0101, "C90500055"}, {0x0102, "0171612001128001"}, {0x0104, "4097"}}},
      {0x2020, 36, {{0x0200, "2"}, {0x0202, "5"}}},
      {0x2030, 2, {}},
      {0x2040, 24, {}},
      {0x2050, 54, {}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Tag);
    auto* entry = MetaCast<TzorOlympEntry>(directory->FindEntry(e.Tag, false));
    ASSERT_NE(entry, nullptr);
    // Every pointer entry shows the same size text, because each holds a single four-byte
    // directory offset.
    EXPECT_EQ(entry->GetHTMLColumnValue(colSize), "4 (1)");
    ASSERT_NE(entry->SubIFD(), nullptr);
    EXPECT_EQ(entry->SubIFD()->EntryCount(), e.Entries);
    for (const auto& [tag, value] : e.Values) {
      TzorExifEntry* sub = entry->SubIFD()->FindEntry(tag, false);
      ASSERT_NE(sub, nullptr) << std::hex << tag;
      std::string text = sub->GetValue();
      while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
      EXPECT_EQ(text, value) << std::hex << tag;
    }
  }
}

TEST_F(MakerNoteCorpus, APreviewThatCannotBeReadShowsOnce) {
  // Casio's preview offset points outside the maker note, so neither class can read it.
  auto file = Load(Root() / "Casio2.jpg");
  ASSERT_NE(file, nullptr);
  TzorExifMakerNoteEntryEx* note = NoteOf(*file);
  ASSERT_NE(note, nullptr);
  ASSERT_NE(note->Exif(), nullptr);
  ASSERT_GT(note->Exif()->IFDCount(), 0);
  TzorExifCustomIFD* directory = note->Exif()->IFDs(0);
  int previews = 0;
  // Adding the comparison's bool counts the entries with tag 0x2000. The directory must hold
  // exactly one.
  for (int i = 0; i < directory->EntryCount(); ++i) previews += directory->Entries(i)->Tag() == 0x2000;
  EXPECT_EQ(previews, 1);
  const std::string report = test::JoinLines(test::ReportLines(*directory));
  size_t rows = 0;
  // Searching again from at + 1 moves past the previous match, so each row's occurrence is counted
  // once. A row written twice would make the count 2.
  for (size_t at = report.find(";PreviewImage</td>"); at != std::string::npos;
       at = report.find(";PreviewImage</td>", at + 1))
    ++rows;
  EXPECT_EQ(rows, 1u) << report;
}

TEST_F(MakerNoteCorpus, BlockListsAndPicturesInsideMakerNotes) {
  // Rollei writes the KYOCERA block list; its first block is the camera's text.
  auto rollei = Load(Root() / "Unknown.jpg");
  ASSERT_NE(rollei, nullptr);
  // The cast gives null unless the note was read as the KYOCERA block list, so a wrong class
  // choice stops the test here.
  auto* blocks = MetaCast<TzorExifMakerNoteKYOCERAEntry>(NoteOf(*rollei));
  ASSERT_NE(blocks, nullptr);
  ASSERT_GT(blocks->BlockCount(), 1);
  // Block 0 must be the text block. The expected text was checked by hand against the file.
  auto* text = MetaCast<TzorExifMakerNoteKYOCERAEntryTextBlock>(blocks->GetItem(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), "DM0000037036");

  // Samsung stores a whole JPEG picture as its maker note.
  auto samsung = Load(Root() / "cameras/Samsung_Digimax_i50_MP3.jpg");
  ASSERT_NE(samsung, nullptr);
  TzorExifMakerNoteEntryEx* picture = NoteOf(*samsung);
  ASSERT_NE(picture, nullptr);
  // A note that starts with FF D8 FF is taken whole as the picture. The thumbnail must therefore
  // be the full 40960-byte note.
  EXPECT_STREQ(picture->ClassName(), "TzorExifMakerNoteJpegPreviewEntry1");
  ASSERT_TRUE(picture->HasThumbnail());
  EXPECT_EQ(picture->ThumbnailStream()->Size(), 40960);

  // The report writes the picture as a file.
  TzorExifMakerNoteEntryEx* note = picture;
  // The folder is emptied before the report is written, so a file left by an earlier run cannot
  // satisfy the is_empty check. It is removed again afterwards.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zorMakerNoteCorpusImages";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The folder path gets a trailing slash because the report is given it as a prefix for the
  // picture files it writes.
  const std::string report = test::JoinLines(test::ReportLines(*note, folder.string() + "/"));
  EXPECT_NE(report.find("<img"), std::string::npos);
  EXPECT_FALSE(std::filesystem::is_empty(folder));
  std::filesystem::remove_all(folder);
}

// With no signature matched, the base class keeps the bytes as a hex dump and parses no vendor
// directory.
TEST_F(MakerNoteCorpus, MakerNotesWithoutAKnownSignatureStayHexDumps) {
  // Nikon.jpg and Casio.jpg start their directories without a signature.
  for (const char* name : {"Nikon.jpg", "Casio.jpg"}) {
    SCOPED_TRACE(name);
    auto file = Load(Root() / name);
    ASSERT_NE(file, nullptr);
    TzorExifMakerNoteEntryEx* note = NoteOf(*file);
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->ClassName(), "TzorExifMakerNoteEntryEx");
    EXPECT_EQ(note->Exif(), nullptr);
  }
}

// Canon notes have no header, so the class comes from the make. This test also checks that tags
// map to the names another reader uses.
TEST_F(MakerNoteCorpus, CanonMakerNotesAreChosenByTheMakeAndNamed) {
  // Values as another reader gives them for this file.
  auto file = Load(Root() / "Canon.jpg");
  ASSERT_NE(file, nullptr);
  TzorExifMakerNoteEntryEx* note = NoteOf(*file);
  ASSERT_NE(note, nullptr);
  EXPECT_STREQ(note->ClassName(), "TzorExifMakerNoteCanonEntry");
  ASSERT_NE(note->Exif(), nullptr);
  ASSERT_GT(note->Exif()->IFDCount(), 0);
  TzorExifCustomIFD* directory = note->Exif()->IFDs(0);
  const std::pair<TzorExifTag, std::string> named[] = {
      {0x0006, "CanonImageType"}, {0x0007, "CanonFirmwareVersion"}, {0x0009, "OwnerName"}};
  for (const auto& [tag, name] : named) {
    TzorExifEntry* entry = directory->FindEntry(tag, false);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->GetName(), name);
  }
  EXPECT_EQ(TextOf(*directory->FindEntry(0x0006, false)), "CRW:EOS DIGITAL REBEL CMOS RAW");
  EXPECT_EQ(TextOf(*directory->FindEntry(0x0007, false)), "Firmware Version 1.1.1");
  EXPECT_EQ(TextOf(*directory->FindEntry(0x0009, false)), "Phil Harvey");
  // Tag 0x0001 is shown as one string of "Name: value" pairs joined by "; ". Checking substrings
  // keeps the test independent of the fields around them.
  const std::string settings = directory->FindEntry(0x0001, false)->GetValue();
  EXPECT_NE(settings.find("Quality: RAW; CanonFlashMode: Off"), std::string::npos) << settings;
  EXPECT_NE(settings.find("FocusMode: Manual Focus"), std::string::npos) << settings;
}

}  // namespace
}  // namespace zor
