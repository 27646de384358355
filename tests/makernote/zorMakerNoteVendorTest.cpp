// Vendor maker notes built in code: signature, byte order, offset base, repairs and previews.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <tuple>

#include "makernote/zorExifMakerNote610Entry.h"
#include "makernote/zorExifMakerNoteAOCEntry.h"
#include "makernote/zorExifMakerNoteKYOCERAEntry.h"
#include "makernote/zorExifMakerNoteOlympEntry.h"
#include "makernote/zorExifMakerNoteRicohEntry.h"
#include "zorMakerNoteTestSupport.h"

namespace zor {
namespace {

using test::LoadNote;
using test::MakerNoteBuilder;
using test::NoteIFD;

// kMN is where the maker note built by MakerNoteBuilder begins, counted from the TIFF header.
// Vendors whose offsets count from that header therefore write kMN plus the position inside the
// note.
constexpr uint32_t kMN = MakerNoteBuilder::kMakerNoteOffset;  // the maker note, from the TIFF header
// Ten bytes that open a JPEG (the FF D8 start-of-image marker and an APP0 segment). The thumbnail
// tests compare extracted previews against it byte for byte, so its length doubles as the count of
// preview entries.
const std::vector<uint8_t> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};

// Turns bytes into a std::string so they compare directly with ThumbnailBytes, which returns a
// string.
std::string Str(const std::vector<uint8_t>& ABytes) {
  return std::string(ABytes.begin(), ABytes.end());
}

// The entry's value text without the zero bytes that pad stored texts.
std::string ValueOf(TzorExifCustomIFD* ADirectory, TzorExifTag ATag) {
  // A null directory is allowed, so a failed NoteIFD or SubIFD gives "<missing>" instead of
  // crashing the test.
  TzorExifEntry* entry = ADirectory ? ADirectory->FindEntry(ATag, false) : nullptr;
  if (!entry) return "<missing>";
  // Stored texts often carry zero padding up to their count; only trailing zeros are removed, so
  // leading or inner zeros would still show.
  std::string value = entry->GetValue();
  while (!value.empty() && value.back() == '\0') value.pop_back();
  return value;
}

// ---- Olympus ----

// Older layout: a directory at byte 8 with the camera type, the identifier and the camera
// settings; AShift is added to the offsets of the values (not to the sub-directory's).
std::vector<uint8_t> OlympNote(uint32_t AShift, const std::string& AIdentifier = "OLYMPUS DIGITAL CAMERA") {
  // The default builder order is used, and the values are read in that order.
  MakerNoteBuilder b;
  b.Text(std::string("OLYMP\0\1\0", 8));
  // The directory starts at byte 8: a 2-byte count, three 12-byte entries and a 4-byte link end at
  // 50, where the values begin.
  b.U16(3);
  b.Entry(0x0207, 2, 6, kMN + 50 + AShift);   // camera type at 50
  b.Entry(0x0209, 7, 32, kMN + 56 + AShift);  // identifier at 56
  // The sub-directory offset gets no AShift, so the shift tests show that only value offsets are
  // repaired.
  b.Entry(0x2020, 7, 18, kMN + 88);           // camera settings at 88
  b.U32(0);
  b.Text(std::string("SR951\0", 6));
  std::string id = AIdentifier;
  // The identifier is padded with spaces to its 32-byte count, so it ends at 88, exactly where the
  // camera settings start.
  id.resize(32, ' ');
  b.Text(id);
  // This is 18 bytes (2 count + 12 entry + 4 link), matching the count of the 0x2020 entry;
  // InlineShort places 7 in the entry's value field.
  b.U16(1).Entry(0x0100, 3, 1, b.InlineShort(7)).U32(0);
  b.Fill(8);
  return b.Data();
}

TEST(OlympusMakerNote, OffsetsCountFromTheTiffHeaderAndTheIdentifierVouchesForThem) {
  // A shift of 0 means every offset is already right, so no repair is involved.
  test::LoadedNote loaded = LoadNote(OlympNote(0));
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_STREQ(directory->ClassName(), "TzorOlympIFD");
  EXPECT_EQ(ValueOf(directory, 0x0207), "SR951");
  EXPECT_EQ(ValueOf(directory, 0x0209), "OLYMPUS DIGITAL CAMERA");
  EXPECT_EQ(directory->FindEntry(0x0207, false)->GetName(), "CameraType");
  auto* settings = directory->FindEntry(0x2020, false);
  ASSERT_EQ(settings->ItemCount(), 1);
  // Camera settings in this layout become one nested directory. The unnamed tag 0x0100 inside it
  // keeps its numeric name.
  auto* sub = static_cast<TzorExifCustomIFD*>(settings->GetItem(0));
  EXPECT_EQ(ValueOf(sub, 0x0100), "7");
  EXPECT_EQ(sub->Entries(0)->GetName(), "Tag 0100");
}

TEST(OlympusMakerNote, ShiftedOffsetsAreMovedBackByWhereTheIdentifierStands) {
  // Every value offset points 100 bytes too far. The reader has to find the identifier's real
  // position (56) and subtract the difference from the offset it names (156).
  test::LoadedNote loaded = LoadNote(OlympNote(100));
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(ValueOf(directory, 0x0207), "SR951");
  EXPECT_EQ(ValueOf(directory, 0x0209), "OLYMPUS DIGITAL CAMERA");
  // The repair applies when reading; the entry still reports the offset written in the file.
  EXPECT_EQ(directory->FindEntry(0x0209, false)->Offset(), kMN + 156) << "the stored offset stays";
  // The sub-directory still counts from the TIFF header.
  auto* settings = directory->FindEntry(0x2020, false);
  ASSERT_EQ(settings->ItemCount(), 1);
  EXPECT_EQ(ValueOf(static_cast<TzorExifCustomIFD*>(settings->GetItem(0)), 0x0100), "7");
}

TEST(OlympusMakerNote, WithoutAnyKnownIdentifierTheMakerNoteIsAHexDump) {
  // The identifier written at 56 is not recognised, so no shift can be derived and no vendor
  // directory results.
  test::LoadedNote loaded = LoadNote(OlympNote(100, "NOBODY KNOWS THIS CAMERA"));
  ASSERT_NE(loaded.Note, nullptr);
  EXPECT_EQ(loaded.Note->Exif(), nullptr);
  const std::string report = test::JoinLines(test::ReportLines(*loaded.Note));
  // The base-class report falls back to a hex dump, which here begins with the signature's first
  // five bytes.
  EXPECT_NE(report.find("4F 4C 59 4D 50"), std::string::npos) << report;
}

TEST(OlympusMakerNote, OlderLayoutGuessesTheByteOrderFromTheEntryCountNotTheTwoBytesBeforeIt) {
  // The two bytes after the signature read 1 little-endian; only the count tells big-endian.
  MakerNoteBuilder b(true);
  // In this signature, bytes 6 and 7 give 1 when read little-endian, a plausible value that would
  // mislead a guess taken from them.
  b.Text(std::string("OLYMP\0\1\0", 8));
  // Written big-endian, the count is 00 02. Read little-endian it would be 512 entries, far more
  // than the note holds, so only big-endian fits.
  b.U16(2);
  b.Entry(0x0207, 2, 6, kMN + 38);  // camera type at 38
  b.Entry(0x0209, 7, 8, kMN + 44);  // identifier at 44
  b.U32(0);
  // Camera type sits at 38 (8 + 2 + 2 × 12 + 4). The identifier follows at 44 with a trailing
  // space that the expected value below lacks.
  b.Text(std::string("SR951\0", 6)).Text("OLYMPUS ").Fill(8);
  test::LoadedNote loaded = LoadNote(b.Data(), true);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_TRUE(loaded.Note->Exif()->SwapBytes());
  EXPECT_EQ(directory->EntryCount(), 2);
  EXPECT_EQ(ValueOf(directory, 0x0207), "SR951");
  EXPECT_EQ(ValueOf(directory, 0x0209), "OLYMPUS");
}

// An older-layout maker note whose identifier entry points at zeros; the identifier itself stands
// ATrailing bytes before the end of the maker note.
std::vector<uint8_t> OlympNoteWithIdentifierBefore(size_t ATrailing) {
  MakerNoteBuilder b;
  b.Text(std::string("OLYMP\0\1\0", 8));
  // Header, count, one entry and the link end at 26. The entry points there, but 26 holds the 20
  // zero bytes that follow.
  b.U16(1).Entry(0x0209, 7, 8, kMN + 26).U32(0);
  // The real identifier starts at 46, and ATrailing zero bytes follow it.
  b.Fill(20).Text("OLYMPUS ").Fill(ATrailing);
  return b.Data();
}

TEST(OlympusMakerNote, TheIdentifierScanReachesUpToEightBytesBeforeTheEnd) {
  // The scan reads one byte while at least nine remain: its last window ends eight bytes before the
  // end of the maker note.
  test::LoadedNote found = LoadNote(OlympNoteWithIdentifierBefore(8));
  TzorExifCustomIFD* directory = NoteIFD(found);
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(ValueOf(directory, 0x0209), "OLYMPUS") << "read where the scan found it";

  // With 7 trailing bytes only eight remain at 46, the scan stops before it, and the maker note
  // stays undecoded.
  test::LoadedNote missed = LoadNote(OlympNoteWithIdentifierBefore(7));
  ASSERT_NE(missed.Note, nullptr);
  EXPECT_EQ(missed.Note->Exif(), nullptr) << "one byte further it is not found: the bytes show";
}

TEST(OlympusMakerNote, NewerLayoutCountsFromTheMakerNoteInItsOwnByteOrder) {
  MakerNoteBuilder b(true);
  // The newer signature carries its own byte-order mark, MM, which the reader follows even though
  // the file is little-endian.
  b.Text(std::string("OLYMPUS\0MM\3\0", 12));
  // Directory at 12 with five entries: 14 + 5 × 12 + 4 puts the first value at 78. The offsets
  // below count from the note's first byte.
  b.U16(5);
  b.Entry(0x0207, 2, 6, 78);  // camera type at 78 (from the maker note)
  b.Entry(0x0F04, 4, 1, 84);  // preview at 84
  // The preview is 10 bytes long, the size of kJpeg stored at 84.
  b.Entry(0x0F05, 4, 1, 10);
  b.Entry(0x2020, 7, 6, 94);    // camera settings: not read in this layout
  b.Entry(0x2050, 7, 10, 100);  // focus information
  b.U32(0);
  b.Text(std::string("E-300\0", 6));
  b.Bytes(kJpeg);
  b.Text(std::string("\0\1\0\0\0\0", 6));
  // At 100: the report should turn CR LF and a lone CR into breaks but leave the lone LF as it
  // stands.
  b.Text(std::string("a\r\nb\rc\nd\0\0", 10));
  b.Fill(8);
  // Checks the arithmetic of the offsets above: 78 + 6 + 10 + 6 + 10 + 8 padding = 118.
  ASSERT_EQ(b.Size(), 118u);
  test::LoadedNote loaded = LoadNote(b.Data(), false);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_TRUE(loaded.Note->Exif()->SwapBytes());
  EXPECT_EQ(ValueOf(directory, 0x0207), "E-300");
  // Unlike the older layout, the 0x2020 entry gets no nested directory here.
  EXPECT_EQ(directory->FindEntry(0x2020, false)->ItemCount(), 0);
  EXPECT_EQ(test::ThumbnailBytes(*directory), Str(kJpeg));
  const TzorStrings lines = test::ReportLines(*directory);
  const std::string report = test::JoinLines(lines);
  EXPECT_NE(report.find("<pre>a<br/>b<br/>c\nd</pre>"), std::string::npos) << report;
  // The preview shows twice: under the directory row and at the directory's own level.
  size_t images = 0;
  // Counts each "<img" occurrence, stepping one character past the previous match so none is
  // counted twice.
  for (size_t at = report.find("<img"); at != std::string::npos; at = report.find("<img", at + 1)) ++images;
  EXPECT_EQ(images, 2u);
}

// Newer cameras store their sub-directories as entries of type 13 holding one offset: Equipment,
// CameraSettings, FocusInfo here. Each directory begins with its version (tag 0x0000), Equipment's
// has six entries; tag 0x0104 holds 101, 202 and 505. The newer layout counts from the maker
// note, the older one from the TIFF header.
std::vector<uint8_t> OlympusIFDPointerNote(bool AOlder, bool ABigEndian) {
  // The newer signature's "II"/"MM" mark follows ABigEndian, so the builder and the mark always
  // agree.
  MakerNoteBuilder b(ABigEndian);
  if (AOlder)
    b.Text(std::string("OLYMP\0\1\0", 8));
  else
    b.Text(std::string("OLYMPUS\0", 8)).Text(ABigEndian ? "MM" : "II").Text(std::string("\3\0", 2));
  // Offsets count from the TIFF header in the older layout and from the note itself in the newer
  // one, hence kMN or 0.
  const uint32_t base = AOlder ? kMN : 0;
  // The top directory (2 + 3 × 12 + 4 bytes) comes right after the header. Equipment therefore
  // starts at 50 in the older layout and 54 in the newer.
  const uint32_t equipment = static_cast<uint32_t>(b.Size()) + 2 + 3 * 12 + 4;
  // Equipment spans 2 + 6 × 12 + 4 = 78 bytes and each later directory 2 + 2 × 12 + 4 = 30. In the
  // newer layout that gives 54, 132 and 162.
  const uint32_t settings = equipment + 2 + 6 * 12 + 4, focus = settings + 2 + 2 * 12 + 4;
  b.U16(3);
  b.Entry(0x2010, 13, 1, base + equipment);
  b.Entry(0x2020, 13, 1, base + settings);
  b.Entry(0x2050, 13, 1, base + focus);
  b.U32(0);
  // The version entry is type 7 with count 4, so the text "0100" fits in the value field itself.
  // It opens every sub-directory.
  const auto version = [&b] { b.U16(0x0000).U16(7).U32(4).Text("0100"); };
  b.U16(6);
  version();
  // Tags 0x0100 to 0x0103 hold their low digit (0 to 3). With the version and 0x0104 this gives
  // Equipment its six entries.
  for (uint16_t tag = 0x0100; tag <= 0x0103; ++tag) b.Entry(tag, 3, 1, b.InlineShort(tag & 0xF));
  b.Entry(0x0104, 3, 1, b.InlineShort(101)).U32(0);
  // CameraSettings, then FocusInfo, each with just a version and a 0x0104 value that identifies
  // which directory was reached.
  for (uint16_t value : {202, 505}) {
    b.U16(2);
    version();
    b.Entry(0x0104, 3, 1, b.InlineShort(value)).U32(0);
  }
  b.Fill(8);
  return b.Data();
}

TEST(OlympusMakerNote, EntriesOfType13LeadToTheirSubDirectories) {
  const struct {
    const char* What;
    bool Older, BigEndian;
  } cases[] = {
      {"newer layout, little-endian", false, false},
      {"newer layout, big-endian", false, true},
      {"older layout", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The file's byte order follows the note's, so the embedded MM/II mark and the outer header
    // agree in each case.
    test::LoadedNote loaded = LoadNote(OlympusIFDPointerNote(c.Older, c.BigEndian), c.BigEndian);
    TzorExifCustomIFD* directory = NoteIFD(loaded);
    ASSERT_NE(directory, nullptr);
    const std::string report = test::JoinLines(test::ReportLines(*directory));
    for (const auto& [tag, name, value] : {std::tuple{0x2010, "Equipment", "101"},
                                           {0x2020, "CameraSettings", "202"},
                                           {0x2050, "FocusInfo", "505"}}) {
      SCOPED_TRACE(name);
      auto* entry = static_cast<TzorOlympEntry*>(directory->FindEntry(static_cast<TzorExifTag>(tag), false));
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->GetName(), name);
      // The size column shows the one 4-byte offset of a type-13 entry, not the size of the
      // directory it leads to.
      EXPECT_EQ(entry->GetHTMLColumnValue(colSize), "4 (1)") << "one 4-byte offset";
      ASSERT_NE(entry->SubIFD(), nullptr);
      // The version is four raw bytes, and the reader shows raw bytes as their decimal values
      // separated by spaces.
      EXPECT_EQ(ValueOf(entry->SubIFD(), 0x0000), "48 49 48 48")
          << "the version \"0100\" is an entry, not padding";
      EXPECT_EQ(ValueOf(entry->SubIFD(), 0x0104), value);
      // The entry's row holds no value of its own; its directory's rows follow.
      const size_t row = report.find(std::string(name) + "</td>");
      ASSERT_NE(row, std::string::npos) << report;
      EXPECT_NE(report.find("&nbsp;", row), std::string::npos);
      EXPECT_NE(report.find("<td>" + std::string(value) + "</td>", row), std::string::npos) << report;
    }
  }
}

TEST(HostileMakerNote, Type13SubDirectoriesAreReadOncePerOffsetAndNeverTheirParent) {
  // Newer layout, directory at 12 with two entries: where each points.
  const struct {
    const char* What;
    uint32_t Equipment, CameraSettings;
    int EquipmentEntries, CameraSettingsEntries;  // -1: no sub-directory
  } cases[] = {
      {"the maker note's own directory", 12, 42, -1, 1},
      {"both at one directory: the later entry reads it", 42, 42, -1, 1},
      {"beyond the maker note", 0x7FFFFFF0, 42, 0, 1},
      {"no offset", 0, 42, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    MakerNoteBuilder b(false);
    // Newer layout, little-endian: the offsets below count from the note's first byte.
    b.Text(std::string("OLYMPUS\0II\3\0", 12));
    b.U16(2).Entry(0x2010, 13, 1, c.Equipment).Entry(0x2020, 13, 1, c.CameraSettings).U32(0);
    // Header 12, count 2, two entries 24 and link 4: the one real sub-directory begins at 42.
    ASSERT_EQ(b.Size(), 42u);
    // An 18-byte directory holding 7 under tag 0x0104, plus padding so the note does not end at
    // it.
    b.U16(1).Entry(0x0104, 3, 1, b.InlineShort(7)).U32(0).Fill(8);
    test::LoadedNote loaded = LoadNote(b.Data());
    TzorExifCustomIFD* directory = NoteIFD(loaded);
    ASSERT_NE(directory, nullptr);
    ASSERT_EQ(directory->EntryCount(), 2);
    for (const auto& [tag, entries] :
         {std::pair{0x2010, c.EquipmentEntries}, {0x2020, c.CameraSettingsEntries}}) {
      SCOPED_TRACE(tag);
      auto* entry = static_cast<TzorOlympEntry*>(directory->FindEntry(static_cast<TzorExifTag>(tag), false));
      ASSERT_NE(entry, nullptr);
      // -1 stands for no sub-directory at all, as opposed to one read with zero entries.
      EXPECT_EQ(entry->SubIFD() ? entry->SubIFD()->EntryCount() : -1, entries);
    }
  }
}

// ---- Nikon ----

TEST(NikonMakerNote, FirstLayoutIsLittleEndianInABigEndianFile) {
  // The note is built little-endian but loaded into a big-endian file; the expectations show the
  // first Nikon layout keeps little-endian.
  MakerNoteBuilder b(false);
  b.Text(std::string("Nikon\0\1\0", 8));
  // Count at 8, two entries and the link put the quality text at 38. Tag 0x000F has no name and
  // shows as its number.
  b.U16(2).Entry(0x0003, 2, 8, kMN + 38).Entry(0x000F, 3, 1, b.InlineShort(5)).U32(0);
  b.Text(std::string("FINE   \0", 8));
  test::LoadedNote loaded = LoadNote(b.Data(), true);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_FALSE(loaded.Note->Exif()->SwapBytes());
  EXPECT_EQ(directory->FindEntry(0x0003, false)->GetName(), "Quality");
  EXPECT_EQ(ValueOf(directory, 0x0003), "FINE   ");
  EXPECT_EQ(directory->FindEntry(0x000F, false)->GetName(), "Tag 000F");
  EXPECT_EQ(ValueOf(directory, 0x000F), "5");
}

// The preview pointer comes as LONG or, from some cameras, as type 13 (an IFD offset).
TEST(NikonMakerNote, SecondLayoutIsATiffStructureWithAPreviewDirectory) {
  for (const uint16_t pointerType : {uint16_t{4}, uint16_t{13}}) {
    SCOPED_TRACE(pointerType);
    MakerNoteBuilder b(true);
    // The ten-byte signature is followed by a TIFF header at byte 10, and every offset below
    // counts from that header.
    b.Text(std::string("Nikon\0\2\x10\0\0", 10));
    b.Text("MM").U16(42).U32(8);
    // IFD0 at 8 ends at 8 + 2 + 24 + 4 = 38, where the quality text stands. The preview directory
    // follows at 44.
    b.U16(2).Entry(0x0004, 2, 5, 38).Entry(0x0011, pointerType, 1, 44).U32(0);  // IFD0 at 8
    b.Text(std::string("FINE\0\0", 6));
    // This directory ends at 44 + 2 + 36 + 4 = 86, where the JPEG of length 10 begins; tags 0x0201
    // and 0x0202 give its offset and length.
    b.U16(3).Entry(0x0103, 3, 1, b.InlineShort(6)).Entry(0x0201, 4, 1, 86).Entry(0x0202, 4, 1, 10).U32(0);
    b.Bytes(kJpeg);
    b.Fill(8);
    test::LoadedNote loaded = LoadNote(b.Data(), false);
    TzorExifCustomIFD* directory = NoteIFD(loaded);
    ASSERT_NE(directory, nullptr);
    EXPECT_TRUE(loaded.Note->Exif()->SwapBytes());
    EXPECT_EQ(ValueOf(directory, 0x0004), "FINE");
    auto* pointer = MetaCast<TzorExifOffsetEntry>(directory->FindEntry(0x0011, false));
    ASSERT_NE(pointer, nullptr);
    ASSERT_EQ(pointer->IFDCount(), 1);
    EXPECT_STREQ(pointer->IFDs(0)->ClassName(), "TzorExifIFD");
    EXPECT_EQ(test::ThumbnailBytes(*pointer->IFDs(0)), Str(kJpeg));
  }
}

TEST(NikonMakerNote, AFailingSecondLayoutLeavesTheBaseClassToShowTheBytes) {
  MakerNoteBuilder b(true);
  b.Text(std::string("Nikon\0\2\x10\0\0", 10));
  b.Text("MM").U16(42).U32(8);
  // 4096 entries would need about 49 KB, but only 16 bytes follow. The Nikon reader gives up, and
  // LoadTiff then sees a second, base-class maker-note entry.
  b.U16(0x1000);  // far too many entries
  b.Fill(16);
  test::LoadedNote loaded = LoadNote(b.Data(), false);
  ASSERT_EQ(loaded.Notes.size(), 2u);
  EXPECT_STREQ(loaded.Notes[0]->ClassName(), "TzorExifMakerNoteNikon2Entry");
  EXPECT_STREQ(loaded.Notes[1]->ClassName(), "TzorExifMakerNoteEntryEx");
}

// ---- SIGMA and CREST ----

TEST(SIGMAMakerNote, TwoBytesAfterTheSignatureThenADirectoryWithItsPreview) {
  MakerNoteBuilder b(false);
  // Ten bytes of signature: the directory count comes at 10, two bytes later than in eight-byte
  // signatures.
  b.Text(std::string("FOVEON\0\0\1\0", 10));
  // 10 + 2 + 36 + 4 puts the text at 52, and its 9 bytes end at 61, where the JPEG starts. Offsets
  // count from the TIFF header.
  b.U16(3).Entry(0x0002, 2, 9, kMN + 52).Entry(0x001A, 4, 1, kMN + 61).Entry(0x001B, 4, 1, 10).U32(0);
  b.Text(std::string("02000019\0", 9));
  b.Bytes(kJpeg);
  test::LoadedNote loaded = LoadNote(b.Data(), true);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  // The file is big-endian but the note was written little-endian, and the reader follows the
  // note.
  EXPECT_FALSE(loaded.Note->Exif()->SwapBytes()) << "the guess, not the file's order";
  EXPECT_EQ(ValueOf(directory, 0x0002), "02000019");
  EXPECT_EQ(test::ThumbnailBytes(*directory), Str(kJpeg));
}

TEST(CRESTMakerNote, TextEntriesAreCutAtTheFirstZeroAndTrimmed) {
  MakerNoteBuilder b(true);
  b.Text(std::string("CREST\0", 6));
  // The text at 36 (6 + 2 + 24 + 4) has count 12. The second entry holds its four bytes inline;
  // written big-endian they end in a zero.
  b.U16(2).Entry(0x1208, 2, 12, kMN + 36).Entry(0x120A, 7, 4, 0x41424300).U32(0);
  // Leading and trailing spaces are dropped and everything from the first zero on is ignored,
  // leaving "CAM 1".
  b.Text(std::string("  CAM 1 \0xyz", 12));
  test::LoadedNote loaded = LoadNote(b.Data(), false);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_TRUE(loaded.Note->Exif()->SwapBytes());
  EXPECT_EQ(ValueOf(directory, 0x1208), "CAM 1");
  EXPECT_EQ(ValueOf(directory, 0x120A), "ABC");
  EXPECT_EQ(directory->FindEntry(0x1208, false)->GetName(), "Tag 1208");
}

// ---- AOC ----

TEST(AOCMakerNote, APreviewOffsetOneHundredBytesTooFarMovesAllOffsetsBack) {
  MakerNoteBuilder b(true);
  b.Text(std::string("AOC\0MM", 6));
  // The directory ends at 48 and the model and preview sit at 48 and 56, but both entries say 100
  // more. The preview's length is 10.
  b.U16(3).Entry(0x0003, 4, 1, 10).Entry(0x0004, 4, 1, kMN + 56 + 100).Entry(0x0005, 2, 8, kMN + 48 + 100);
  b.U32(0);
  b.Text(std::string("K10D   \0", 8));
  b.Bytes(kJpeg);
  b.Fill(8);
  test::LoadedNote loaded = LoadNote(b.Data(), true);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(ValueOf(directory, 0x0005), "K10D   ");
  EXPECT_EQ(test::ThumbnailBytes(*directory), Str(kJpeg));
}

TEST(AOCMakerNote, WithoutAPreviewEntryAnEmbeddedJpegIsTheDirectorysThumbnail) {
  MakerNoteBuilder b(false);
  b.Text(std::string("AOC\0II", 6));
  // One entry, no preview entry: the JPEG starts at 24, right after the 6 + 2 + 12 + 4 directory
  // bytes.
  b.U16(1).Entry(0x0001, 3, 1, 2).U32(0);
  b.Bytes(kJpeg);
  b.Fill(8);
  test::LoadedNote loaded = LoadNote(b.Data());
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  std::vector<uint8_t> expected = kJpeg;
  // With no length to go by, the thumbnail runs to the note's end, taking the 8 padding bytes too:
  // 18 bytes in all.
  expected.resize(expected.size() + 8, 0);
  EXPECT_EQ(test::ThumbnailBytes(*directory), Str(expected));
}

TEST(AOCMakerNote, APreviewClaimingMoreBytesThanExistTakesWhatIsThere) {
  MakerNoteBuilder b(true);
  b.Text(std::string("AOC\0MM", 6));
  // The length 0x7FFFFFFF far exceeds the data. The preview at 36 is cut where the stream ends.
  b.U16(2).Entry(0x0003, 4, 1, 0x7FFFFFFF).Entry(0x0004, 4, 1, kMN + 36).U32(0);
  b.Bytes(kJpeg);
  test::LoadedNote loaded = LoadNote(b.Data(), true);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  // The rest of the stream: the preview and the block's padding.
  EXPECT_EQ(test::ThumbnailBytes(*directory).substr(0, kJpeg.size()), Str(kJpeg));
  EXPECT_EQ(test::ThumbnailBytes(*directory).size(), kJpeg.size() + 16);
}

// ---- QVC ----

TEST(QVCMakerNote, ValuesOutsideTheMakerNoteCannotBeRead) {
  MakerNoteBuilder b(true);
  b.Text(std::string("QVC\0\0\0", 6));
  // Four entries end at 60 (6 + 2 + 48 + 4). The size 320 × 240 is stored inline as two shorts,
  // high half first in big-endian.
  b.U16(4).Entry(0x0002, 3, 2, (320u << 16) | 240u).Entry(0x0009, 2, 6, kMN + 60);
  // kMN + 200 lies past the note's 70 bytes and kMN - 20 before its start. Neither value may be
  // read, even where other file bytes exist.
  b.Entry(0x0014, 2, 6, kMN + 200).Entry(0x0020, 2, 6, kMN - 20);  // after and before the maker note
  b.U32(0);
  b.Text(std::string("2048\0\0", 6));
  b.Fill(4);
  test::LoadedNote loaded = LoadNote(b.Data(), false);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_TRUE(loaded.Note->Exif()->SwapBytes()) << "always big-endian";
  EXPECT_EQ(directory->FindEntry(0x0002, false)->GetName(), "PreviewImageSize");
  EXPECT_EQ(ValueOf(directory, 0x0002), "320 240");
  EXPECT_EQ(ValueOf(directory, 0x0009), "2048");
  for (TzorExifTag tag : {0x0014, 0x0020}) {
    TzorExifEntry* outside = directory->FindEntry(tag, false);
    // Such an entry may be dropped or kept without data; either is accepted.
    EXPECT_TRUE(outside == nullptr || outside->Data().ByteLength() == 0) << tag;
  }
}

TEST(QVCMakerNote, APreviewThatCannotBeReadShowsOnce) {
  MakerNoteBuilder b(true);
  b.Text(std::string("QVC\0\0\0", 6));
  // The preview offset lies far past this 40-byte note, so interpreting it fails.
  b.U16(2).Entry(0x2000, 7, 64, kMN + 400).Entry(0x0002, 3, 2, (320u << 16) | 240u);  // beyond the note
  b.U32(0);
  b.Fill(8);
  test::LoadedNote loaded = LoadNote(b.Data(), false);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  int previews = 0;
  // The bool comparison adds 0 or 1, counting every 0x2000 entry so a duplicate left by the failed
  // attempt would show.
  for (int i = 0; i < directory->EntryCount(); ++i) previews += directory->Entries(i)->Tag() == 0x2000;
  EXPECT_EQ(previews, 1) << "the interpreted attempt gives way to the default class";
  EXPECT_EQ(directory->FindEntry(0x2000, false)->GetName(), "PreviewImage");
  EXPECT_EQ(ValueOf(directory, 0x0002), "320 240") << "the entry after it is read";
}

// ---- Ricoh ----

TEST(RicohMakerNote, AFirstEntryOfNoKnownTypeMovesTheDirectoryTwoBytesOn) {
  MakerNoteBuilder b(true);
  b.Text(std::string("RICOH\0\0\0", 8));
  // Read as a directory at 8, this count is followed by an "entry" whose tag is 2 and whose type
  // is the real first tag, 0x1001. That type is unknown, so the reader retries at 10.
  b.U16(1);                           // read first: one entry whose type is the next tag
  b.U16(2);                           // the real directory, 2 bytes later
  // The two real entries end at 12 + 24 + 4 = 40, where the 32-byte image information starts.
  b.Entry(0x1001, 7, 32, kMN + 40);   // image information at 40
  b.Entry(0x0001, 2, 4, 0x52444300);  // "RDC"
  b.U32(0);
  MakerNoteBuilder info(true);
  // Width and height, 24 filler bytes, then a 16-bit thumbnail offset 12 past the JPEG at kMN + 72
  // and the JPEG's length. The info ends at 72.
  info.U16(640).U16(480).Fill(24).U16(kMN + 72 + 12).U16(static_cast<uint16_t>(kJpeg.size()));
  b.Bytes(info.Data());
  b.Bytes(kJpeg);
  b.Fill(8);
  test::LoadedNote loaded = LoadNote(b.Data(), true);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  ASSERT_EQ(directory->EntryCount(), 2);
  EXPECT_EQ(ValueOf(directory, 0x0001), "RDC");
  auto* imageInfo = MetaCast<TzorRicohImageInfoEntry>(directory->FindEntry(0x1001, false));
  ASSERT_NE(imageInfo, nullptr);
  // The offset pointed 12 bytes past the JPEG start: read from the start, shown as stored.
  EXPECT_EQ(imageInfo->ThumbnailOffset(), static_cast<int>(kMN + 72));
  EXPECT_EQ(test::ThumbnailBytes(*imageInfo), Str(kJpeg));
  const auto rows = test::ReportRows(test::ReportLines(*imageInfo));
  ASSERT_NE(test::FindRow(rows, "Thumbnail offset"), nullptr);
  EXPECT_EQ(test::FindRow(rows, "Thumbnail offset")->Cells.back(), std::to_string(kMN + 84));
  EXPECT_EQ(test::FindRow(rows, "Pixel X Dimension")->Cells.back(), "640");
}

TEST(RicohMakerNote, TheRicohDataFoundElsewhereMovesWrongOffsets) {
  MakerNoteBuilder b(false);
  b.Text(std::string("Ricoh\0\0\0", 8));
  // The directory ends at 38, yet both offsets point 40 further. The "[Ricoh]" text at 46 gives
  // the reader the amount to subtract.
  b.U16(2).Entry(0x0002, 2, 8, kMN + 38 + 40).Entry(0x2001, 7, 8, kMN + 46 + 40).U32(0);
  b.Text(std::string("Rev0104\0", 8));
  b.Text(std::string("[Ricoh]\0", 8));
  b.Fill(8);
  test::LoadedNote loaded = LoadNote(b.Data());
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(ValueOf(directory, 0x0002), "Rev0104");
}

// ---- self-contained maker notes ----

TEST(SEMCMSMakerNote, APkmTexturePreviewShowsOneColourPerBlock) {
  MakerNoteBuilder b(false);
  // A twelve-byte signature followed by an embedded little-endian TIFF header, against which the
  // offsets 38 and 8 count.
  b.Text(std::string("SEMC MS\0\0\0\0\0", 12));
  b.Text("II").U16(42).U32(8);
  // The thumbnail length is the 16-byte PKM header plus 80 × 60 blocks of 8 bytes, since 320 × 240
  // pixels in 4 × 4 blocks make 80 × 60.
  b.U16(2).Entry(0x0201, 4, 1, 38).Entry(0x0202, 4, 1, 16 + 80 * 60 * 8).U32(0);
  b.Text(std::string("PKM 10\0\0", 8)).U16(320).U16(240).Fill(4);
  // Every block carries the colour bytes 1, 2, 3, so every pixel of the preview should share one
  // colour.
  for (int i = 0; i < 80 * 60; ++i) b.Bytes({1, 2, 3, 0, 0, 0, 0, 0});
  test::LoadedNote loaded = LoadNote(b.Data());
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(directory->FindEntry(0x0201, false)->GetName(), "Thumbnail offset");
  const std::string bitmap = test::ThumbnailBytes(*directory);
  ASSERT_GE(bitmap.size(), 54u + 3);
  EXPECT_EQ(bitmap.substr(0, 2), "BM");
  // In a BMP the width sits at byte 18 and the height at 22, after the 14-byte file header. One
  // pixel per block gives 80 × 60.
  EXPECT_EQ(GetU32LE(reinterpret_cast<const uint8_t*>(bitmap.data()) + 18), 80u);
  EXPECT_EQ(GetU32LE(reinterpret_cast<const uint8_t*>(bitmap.data()) + 22), 60u);
  // Pixel data starts at 54, after the 54-byte headers, with blue first, so the block's 1, 2, 3
  // appear reversed.
  EXPECT_EQ(bitmap.substr(54, 3), std::string("\3\2\1", 3));
}

TEST(SEMCMSMakerNote, ATextureClaimingMoreBlocksThanStandThereGivesNoPicture) {
  MakerNoteBuilder b(false);
  b.Text(std::string("SEMC MS\0\0\0\0\0", 12));
  b.Text("II").U16(42).U32(8);
  b.U16(2).Entry(0x0201, 4, 1, 38).Entry(0x0202, 4, 1, 64).U32(0);
  // 0xFFFC by 0xFFFC pixels would need about 16383² blocks, but the entry gives only 64 bytes of
  // texture, so no bitmap is made.
  b.Text(std::string("PKM 10\0\0", 8)).U16(0xFFFC).U16(0xFFFC).Fill(4);
  b.Fill(64);
  test::LoadedNote loaded = LoadNote(b.Data());
  ASSERT_NE(NoteIFD(loaded), nullptr);
  EXPECT_FALSE(NoteIFD(loaded)->HasThumbnail());
}

TEST(GEMakerNote, SecondKindReadsTwentyFiveEntriesFromByte14WhenItSays22) {
  MakerNoteBuilder b(false);
  // Six bytes of signature, a count of 22 at 6, and six bytes of filler, so the entries begin at
  // 14.
  b.Text(std::string("GE\x0C\0\0\0", 6)).U16(22).Fill(6);
  // Each tag holds ten times its number, so tag 25 holds 250, proving all 25 entries were read
  // despite the count.
  for (uint16_t tag = 1; tag <= 25; ++tag) b.Entry(tag, 3, 1, b.InlineShort(tag * 10));
  b.Fill(8);
  test::LoadedNote loaded = LoadNote(b.Data());
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  ASSERT_EQ(directory->EntryCount(), 25);
  EXPECT_EQ(directory->Entries(0)->Tag(), 1);
  EXPECT_EQ(ValueOf(directory, 25), "250");
}

TEST(GEMakerNote, FirstKindReadsTheTiffStructureAtByte10WithTheBaseItsValuesShow) {
  // A TIFF header at byte 10 and its directory at 8; the model and the make stand after the
  // entries (ALinkBytes: after the link to a next directory too, as TIFF writers put it), their
  // offsets counted from the header, or from 12 bytes before it as GE's cameras count them.
  const struct {
    const char* What;
    uint32_t LinkBytes;
    uint32_t Gap;    // bytes between the directory and its values
    uint32_t Shift;  // added to the offsets
  } cases[] = {
      {"counted from the header, after the link", 4, 0, 0},
      {"counted from the header, after the entries", 0, 0, 0},
      {"counted from the header, elsewhere", 4, 20, 0},
      {"counted as GE's cameras count, after the entries", 0, 0, 12},
      {"counted as GE's cameras count, after the link", 4, 0, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    MakerNoteBuilder b(true);
    // A ten-byte signature, then a big-endian TIFF header at 10 whose directory sits at 8 relative
    // to it.
    b.Text(std::string("GE\0\0\0\0\1\0\0\0", 10));
    b.Text("MM").U16(42).U32(8);
    // The directory ends at 8 + 2 + 24 = 34, and the values start after the link, gap and shift. A
    // 12-shifted offset read from 12 bytes before the header lands on the same bytes.
    const uint32_t values = 8 + 2 + 2 * 12 + c.LinkBytes + c.Gap + c.Shift;
    b.U16(2).Entry(0x0207, 2, 6, values).Entry(0x0300, 7, 18, values + 6);
    // The link to a next directory is written as zeros along with the gap, so the directory has no
    // successor.
    b.Fill(c.LinkBytes + c.Gap);
    b.Text(std::string("E1035\0", 6)).Text(std::string("GE DIGITAL CAMERA\0", 18));
    b.Fill(16);
    test::LoadedNote loaded = LoadNote(b.Data(), false);
    TzorExifCustomIFD* directory = NoteIFD(loaded);
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(ValueOf(directory, 0x0207), "E1035");
    EXPECT_EQ(ValueOf(directory, 0x0300), "GE DIGITAL CAMERA");
  }
}

TEST(Maker610Note, APreviewOnA256ByteStepAndTheSecondText) {
  MakerNoteBuilder b;
  // "610", "first text" and zero filler make up 128 bytes, where the two-byte mark comes next.
  b.Text("610").Text("first text").Fill(115);
  // The mark plus 16 bytes of text fill 18 bytes, and filler completes 256, so the JPEG starts at
  // 384, one 256-byte step after 128.
  b.Text("\xCC\xBB").Text("line 1\r\nline <2>").Fill(256 - 18);
  b.Bytes(kJpeg);
  test::LoadedNote loaded = LoadNote(b.Data());
  ASSERT_STREQ(loaded.Note->ClassName(), "TzorExifMakerNote610Entry");
  auto* note = static_cast<TzorExifMakerNote610Entry*>(loaded.Note);
  EXPECT_EQ(test::ThumbnailBytes(*note), Str(kJpeg));
  const std::string report = test::JoinLines(test::ReportLines(*note));
  EXPECT_NE(report.find("<pre>line 1<br />"), std::string::npos) << report;
  EXPECT_NE(report.find("line &lt;2&gt;</pre>"), std::string::npos) << report;
}

TEST(Maker610Note, WithoutTheMarkTheValueIsEmpty) {
  MakerNoteBuilder b;
  // Zeros occupy the place of the mark and its text, but the JPEG still starts at 384.
  b.Text("610").Fill(125 + 256);
  b.Bytes(kJpeg);
  test::LoadedNote loaded = LoadNote(b.Data());
  auto* note = static_cast<TzorExifMakerNote610Entry*>(loaded.Note);
  EXPECT_TRUE(note->Text2().empty());
  EXPECT_EQ(test::ThumbnailBytes(*note), Str(kJpeg));
}

TEST(KYOCERAMakerNote, BlocksOfTextAndAHeaderlessThumbnail) {
  MakerNoteBuilder b(false);
  // A 20-byte name, a zero short and a block count of 3. The 12-byte block headers (tag, length,
  // offset) begin at 24.
  b.Text(std::string("KYOCERA            \0", 20)).U16(0).U16(3);
  // Each offset counts from its own block header: 24 + 36 reaches the text at 60, and the next
  // header at 36 + 36 reaches the picture at 72.
  b.U32(0x00070001).U32(12).U32(60 - 24);             // text at 60
  b.U32(0x00070001).U32(10).U32(72 - 36);             // "BK" picture at 72
  // Offset and length both lie far outside, yet the block is still listed under its unknown tag.
  b.U32(0x00090009).U32(0x7FFFFFFF).U32(0x7FFFFFF0);  // nothing where it points
  // The text block's 12 bytes are a 32-bit value followed by the eight-byte text. Only the text is
  // expected back.
  b.U32(1).Text(std::string("DSC-F1\0\0", 8));
  // The expected thumbnail drops "BK" and puts the fixed JPEG header A before the eight picture
  // bytes.
  b.Text("BK").Bytes({1, 2, 3, 4, 5, 6, 7, 8});
  test::LoadedNote loaded = LoadNote(b.Data());
  ASSERT_STREQ(loaded.Note->ClassName(), "TzorExifMakerNoteKYOCERAEntry");
  auto* note = static_cast<TzorExifMakerNoteKYOCERAEntry*>(loaded.Note);
  ASSERT_EQ(note->BlockCount(), 3);
  auto* text = MetaCast<TzorExifMakerNoteKYOCERAEntryTextBlock>(note->GetItem(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), "DSC-F1");
  auto* thumbnail = MetaCast<TzorExifMakerNoteKYOCERAEntryThumbnailBlock>(note->GetItem(1));
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(test::ThumbnailBytes(*thumbnail), std::string(KyoceraJpegHeaderA()) + "\1\2\3\4\5\6\7\10");
  EXPECT_EQ(note->GetItem(2)->GetName(), "Tag 00090009");
}

TEST(KYOCERAMakerNote, TextBlocksShowMarkupCharactersAsText) {
  MakerNoteBuilder b(false);
  b.Text(std::string("KYOCERA            \0", 20)).U16(0).U16(1);
  // Block header at 24 points 12 on, to 36, where eight bytes of text with all five markup
  // characters stand.
  b.U32(0x00070010).U32(8).U32(12).Text("<b>&\"x'\0");
  test::LoadedNote loaded = LoadNote(b.Data());
  ASSERT_STREQ(loaded.Note->ClassName(), "TzorExifMakerNoteKYOCERAEntry");
  const std::string report = test::JoinLines(test::ReportLines(*loaded.Note));
  EXPECT_NE(report.find("&lt;b&gt;&amp;"), std::string::npos) << report;
  EXPECT_EQ(report.find("<b>"), std::string::npos) << report;
  pugi::xml_document page;
  // Wrapping the report in one root element proves that it is well-formed XML after the escaping.
  EXPECT_TRUE(page.load_string(("<page>" + report + "</page>").c_str())) << report;
}

TEST(KYOCERAMakerNote, ABlockCountBeyondTheMakerNoteReadsOnlyTheHeadersThatStandThere) {
  MakerNoteBuilder b(false);
  // The count claims 65535 blocks, but only one 12-byte header follows. Another name in the
  // 20-byte field is still read as this kind.
  b.Text(std::string("Rollei             \0", 20)).U16(0).U16(0xFFFF);
  b.U32(0x00070010).U32(8).U32(12).Text("Rollei 1");
  test::LoadedNote loaded = LoadNote(b.Data());
  auto* note = static_cast<TzorExifMakerNoteKYOCERAEntry*>(loaded.Note);
  ASSERT_EQ(note->BlockCount(), 1);
  EXPECT_EQ(static_cast<TzorExifMakerNoteKYOCERAEntryTextBlock*>(note->GetItem(0))->Text(), "Rollei 1");
}

TEST(KYOCERAMakerNote, ABKMakerNoteIsAPictureBehindHeaderB) {
  // A note that is just "BK" and picture bytes gets its own class, whose thumbnail puts header B
  // before the bytes that follow "BK".
  test::LoadedNote loaded = LoadNote(test::TextBytes("BK\x11\x22\x33\x44\x55"));
  ASSERT_STREQ(loaded.Note->ClassName(), "TzorExifMakerNoteKYOCERAFC3300Entry");
  EXPECT_EQ(test::ThumbnailBytes(*loaded.Note), std::string(KyoceraJpegHeaderB()) + "\x11\x22\x33\x44\x55");
}

// ---- vendors described as data ----

// A Canon directory at the maker note's first byte, its values counted from the TIFF header.
std::vector<uint8_t> CanonNote(bool ABigEndian) {
  // TiffWithMake puts the maker note at byte 70, so offsets here count from the TIFF header
  // through kAt.
  constexpr uint32_t kAt = test::kMakeNoteOffset;
  MakerNoteBuilder b(ABigEndian);
  // There is no signature; the directory starts at byte 0 and ends at 2 + 24 + 4 = 30.
  b.U16(2);
  b.Entry(0x0001, 3, 4, kAt + 30);  // camera settings at 30: size, macro, self-timer, quality
  b.Entry(0x0006, 2, 8, kAt + 38);  // image type at 38
  b.U32(0);
  // Four shorts 8, 1, 0, 3 give the size, macro, self-timer and quality fields the value text
  // below decodes.
  b.U16(8).U16(1).U16(0).U16(3);
  b.Text(std::string("EOS 10D\0", 8));
  return b.Data();
}

TEST(CanonMakerNote, TheMakeChoosesTheVendorWhoseNotesHaveNoHeader) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "MM" : "II");
    test::LoadedNote loaded = test::LoadTiff(test::TiffWithMake("Canon", CanonNote(big), big));
    ASSERT_NE(loaded.Note, nullptr);
    EXPECT_STREQ(loaded.Note->ClassName(), "TzorExifMakerNoteCanonEntry");
    TzorExifCustomIFD* directory = NoteIFD(loaded);
    ASSERT_NE(directory, nullptr);
    ASSERT_EQ(directory->EntryCount(), 2);
    TzorExifEntry* settings = directory->FindEntry(0x0001, false);
    EXPECT_EQ(settings->GetName(), "CanonCameraSettings");
    // The first short (the size) does not appear; macro 1, self-timer 0 and quality 3 produce the
    // named parts.
    EXPECT_EQ(settings->GetValue(), "MacroMode: Macro; SelfTimer: 0; Quality: Fine");
    EXPECT_EQ(directory->FindEntry(0x0006, false)->GetName(), "CanonImageType");
    EXPECT_EQ(ValueOf(directory, 0x0006), "EOS 10D");
  }
  // Another make, or none, leaves the bytes to the base class.
  for (const char* make : {"Nikon", "", "canon"}) {
    SCOPED_TRACE(make);
    test::LoadedNote other = test::LoadTiff(test::TiffWithMake(make, CanonNote(false)));
    ASSERT_NE(other.Note, nullptr);
    EXPECT_STREQ(other.Note->ClassName(), "TzorExifMakerNoteEntryEx");
  }
}

TEST(CanonMakerNote, ASignatureStillWinsOverTheMake) {
  // A Canon camera's file whose maker note carries another vendor's header is read by that vendor.
  MakerNoteBuilder b;
  // A SIGMA signature with an empty directory; only the header should decide the vendor, not the
  // contents.
  b.Text(std::string("SIGMA\0\0\0", 8)).U16(0).U16(0).U32(0).Fill(16);
  test::LoadedNote loaded = test::LoadTiff(test::TiffWithMake("Canon", b.Data()));
  ASSERT_NE(loaded.Note, nullptr);
  EXPECT_STREQ(loaded.Note->ClassName(), "TzorExifMakerNoteSIGMAEntry");
}

// ---- hostile maker notes ----

TEST(HostileMakerNote, CameraSettingsPointingAtTheirOwnDirectoryAreReadOnce) {
  MakerNoteBuilder b;
  b.Text(std::string("OLYMP\0\1\0", 8));
  // Camera settings point at kMN + 8, the note's own directory, with count 30 = 2 + 24 + 4.
  // Reading it once must not nest it again inside itself.
  b.U16(2).Entry(0x0209, 7, 32, kMN + 38).Entry(0x2020, 7, 30, kMN + 8).U32(0);
  std::string id = "OLYMPUS DIGITAL CAMERA";
  id.resize(32, ' ');
  // The identifier at 38 is padded to its 32-byte count so it is recognised and the note decodes.
  b.Text(id).Fill(8);
  test::LoadedNote loaded = LoadNote(b.Data());
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  auto* settings = directory->FindEntry(0x2020, false);
  ASSERT_EQ(settings->ItemCount(), 1);
  auto* sub = static_cast<TzorExifCustomIFD*>(settings->GetItem(0));
  EXPECT_EQ(sub->EntryCount(), 2);
  for (int i = 0; i < sub->EntryCount(); ++i)
    EXPECT_EQ(sub->Entries(i)->ItemCount(), 0) << "plain entries only";
}

TEST(HostileMakerNote, OffsetsBeyondTheFileCostOnlyTheirValues) {
  MakerNoteBuilder b(true);
  b.Text(std::string("CREST\0", 6));
  // The text's offset lies far past the file. The inline short 9 after it must still be read.
  b.U16(2).Entry(0x1208, 7, 8, 0x7FFFFFF0).Entry(0x0001, 3, 1, b.InlineShort(9)).U32(0);
  b.Fill(8);
  test::LoadedNote loaded = LoadNote(b.Data(), true);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(ValueOf(directory, 0x0001), "9");
  const auto rows = test::ReportRows(test::ReportLines(*loaded.Reader));
  // Even with an entry whose value cannot be read, the reader's report still includes the maker
  // note.
  EXPECT_NE(test::FindRow(rows, "Maker note"), nullptr);
}

TEST(HostileMakerNote, RepairScansThatFindNothingKeepTheFirstReading) {
  MakerNoteBuilder b(true);
  b.Text(std::string("AOC\0MM", 6));
  // A preview offset far past the note, with no length entry, leaves a repair scan nothing to
  // find. The inline value 3 must survive unchanged.
  b.U16(2).Entry(0x0004, 4, 1, 0x00FFFFFF).Entry(0x0005, 3, 1, b.InlineShort(3)).U32(0);
  b.Fill(16);
  test::LoadedNote loaded = LoadNote(b.Data(), true);
  TzorExifCustomIFD* directory = NoteIFD(loaded);
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(ValueOf(directory, 0x0005), "3");
  EXPECT_FALSE(directory->HasThumbnail());
}

}  // namespace
}  // namespace zor
