/*
 * Tests the EXIF reader, its entries and its writer by building TIFF byte images with TiffBuilder
 * (or raw bytes with ByteBuilder), loading them through LoadReader and checking the resulting
 * directory tree, entry values and HTML report rows. LoadReader<TzorExif> gives generic entries,
 * while LoadReader<TzorExifEx> maps known tags to named entry classes and pointer tags to
 * TzorExifOffsetEntry sub-directories. The limit tests check that directories, entries, copied
 * value bytes and nesting depth stay within TzorExifLoadLimits budgets derived from the stream
 * size. The serialising tests save through Save, reload, and compare both the report and the saved
 * bytes.
 */
#include "exif/zorExif.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "exif/zorExifEx.h"
#include "exif/zorExifExTiffEntries.h"
#include "zorByteBuilder.h"
#include "zorExifTestSupport.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using test::FindRow;
using test::LoadReader;
using test::ReportLines;
using test::ReportRows;
using test::TiffBuilder;
using ::testing::HasSubstr;

// A plain reader: directories of TzorExifCustomIFD, every entry a TzorExifEntry.
TzorNodePtr<TzorExif> LoadPlain(const std::vector<uint8_t>& ABytes, bool AOnlyIFD0 = false) {
  // Reads with the base class, so no tag is mapped to a named entry class. AOnlyIFD0 is passed
  // through to stop after the first directory.
  return LoadReader<TzorExif>(ABytes, AOnlyIFD0);
}

TzorExifEntry* EntryOf(TzorExifCustomIFD* AIFD, TzorExifTag ATag) {
  // Passing false makes FindEntry a pure lookup; passing true would append a new entry, as the
  // directory tests show. A null directory gives null instead of a call through it.
  return AIFD ? AIFD->FindEntry(ATag, false) : nullptr;
}

// ---- entries ----

TEST(ExifEntry, ValuesOfFourBytesStandInTheEntry) {
  // The TIFF value field holds four bytes: two SHORTs (4 bytes) and four BYTEs fit in place, while
  // five BYTEs and three RATIONALs (24 bytes) must be stored elsewhere.
  TiffBuilder b;
  int ifd = b.Ifd();
  b.Short(ifd, 0x1001, {1, 2}).Byte(ifd, 0x1002, {1, 2, 3, 4}).Byte(ifd, 0x1003, {1, 2, 3, 4, 5});
  b.Rational(ifd, 0x1004, {{1, 3}, {2, 3}, {3, 3}});
  auto exif = LoadPlain(b.Build());
  auto* directory = exif->IFDs(0);
  // Four entries: the three chained on the first line plus the rational.
  ASSERT_EQ(directory->EntryCount(), 3 + 1);
  EXPECT_EQ(EntryOf(directory, 0x1001)->Offset(), 0x12u) << "8 + 2 for the count + 8 for tag, type and count";
  EXPECT_EQ(EntryOf(directory, 0x1002)->Offset(), b.ValueFieldOffset(ifd, 1));
  EXPECT_NE(EntryOf(directory, 0x1003)->Offset(), b.ValueFieldOffset(ifd, 2)) << "5 bytes stand outside";
  EXPECT_EQ(EntryOf(directory, 0x1003)->Data().GetAsString(), "1 2 3 4 5");

  auto rows = ReportRows(ReportLines(*exif));
  const test::ReportRow* row = FindRow(rows, "Tag 1001");
  ASSERT_NE(row, nullptr);
  // Columns are name, hex tag, type, byte size with the item count in brackets, hex offset and
  // value; 2 SHORTs give "4 (2)".
  EXPECT_EQ(row->Cells, (std::vector<std::string>{"Tag 1001", "1001", "Short", "4 (2)", "0012", "1 2"}));
  EXPECT_EQ(row->Classes[0], "tdWarning") << "the plain entry knows no tag name";
  EXPECT_EQ(row->Level, 2) << "entries stand two levels below their directory";
  // Three RATIONALs of 8 bytes each give 24 bytes.
  EXPECT_EQ(FindRow(rows, "Tag 1004")->Cells[3], "24 (3)");
  EXPECT_EQ(FindRow(rows, "Tag 1004")->Cells[5], "0.33 (1/3) 0.67 (2/3) 1 (3/3)");
}

TEST(ExifEntry, UnknownTypesAreErrorsAndReadAsBytes) {
  TiffBuilder b;
  int ifd = b.Ifd();
  // Raw writes tag 0x0100 with type code 13 and count 2, which the plain reader does not know as a
  // type, so it keeps the two bytes as they are.
  b.Raw(ifd, 0x0100, 13, 2, {7, 9});
  auto exif = LoadPlain(b.Build());
  auto rows = ReportRows(ReportLines(*exif));
  const test::ReportRow* row = FindRow(rows, "Tag 0100");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Cells[2], "Unknown (13)");
  EXPECT_EQ(row->Classes[2], "tdError");
  EXPECT_EQ(row->Cells[5], "7 9");
}

// Eight bytes still show as text in the value cell; nine switch to a hex dump that spans its own
// lines. ASCII stays text even at 99 characters.
TEST(ExifEntry, LongValuesWithoutTextOfTheirOwnShowAHexDump) {
  TiffBuilder b;
  int ifd = b.Ifd();
  b.Byte(ifd, 0x2001, {1, 2, 3, 4, 5, 6, 7, 8});
  b.Byte(ifd, 0x2002, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  b.Ascii(ifd, 0x2003, std::string(99, 'x') + '\0');
  auto exif = LoadPlain(b.Build());
  auto lines = ReportLines(*exif);
  auto rows = ReportRows(lines);
  EXPECT_EQ(FindRow(rows, "Tag 2001")->Cells.size(), 6u);
  EXPECT_EQ(FindRow(rows, "Tag 2001")->Cells[5], "1 2 3 4 5 6 7 8");
  // With the value moved below the row, the row itself ends after the offset cell.
  EXPECT_EQ(FindRow(rows, "Tag 2002")->Cells.size(), 5u) << "the value cell spans lines";
  EXPECT_EQ(FindRow(rows, "Tag 2003")->Cells[5], std::string(99, 'x')) << "ASCII stays text however long";
  std::string all = test::JoinLines(lines);
  EXPECT_THAT(all, HasSubstr("<pre>01 02 03 04 05 06 07 08 09</pre>"));
}

// Checks that each entry's own AppendHTMLRowCells writes exactly what the base TzorMetaObject
// version builds from the column texts. The cases are a mapped orientation, a maker text with HTML
// special characters, an out-of-place byte value, a rational and an unknown type.
TEST(ExifEntry, CellsWrittenInPlaceAreThoseTheColumnTextsGive) {
  TiffBuilder b;
  int ifd = b.Ifd();
  b.Short(ifd, 0x0112, {6})
      .Ascii(ifd, 0x010F, std::string("Maker <&>") + '\0')
      .Byte(ifd, 0x1003, {1, 2, 3, 4, 5});
  b.Rational(ifd, 0x011A, {{72, 1}}).Raw(ifd, 0x0100, 13, 2, {7, 9});
  // The named entry classes must be registered before LoadReader<TzorExifEx> can map tags to them.
  test::RegisterExifEntryClassesOnce();
  auto exif = LoadReader<TzorExifEx>(b.Build());
  auto* directory = exif->IFDs(0);
  ASSERT_GE(directory->EntryCount(), 5);
  TzorHTMLColumns all, some;
  // One column set with every column and one with only type and offset, each tried at indentation
  // levels 0 and 4.
  for (auto c : {colTag, colID, colType, colSize, colOffset, colValue}) all.Include(c);
  for (auto c : {colType, colOffset}) some.Include(c);
  for (int i = 0; i < directory->EntryCount(); ++i) {
    TzorExifEntry* entry = directory->Entries(i);
    for (TzorHTMLColumns columns : {all, some}) {
      for (int level : {0, 4}) {
        std::string direct, fromTexts;
        entry->AppendHTMLRowCells(direct, level, columns);
        entry->TzorMetaObject::AppendHTMLRowCells(fromTexts, level, columns);
        EXPECT_EQ(direct, fromTexts) << entry->GetName() << " at level " << level;
      }
    }
  }
}

// A new entry is Undefined. ShortData() switches the entry to SHORT, so the later
// SetType_(etyShort) keeps "5". Switching to LONG clears the items. Between two unknown codes (20
// to 21) the stored value is kept and only the code changes.
TEST(ExifEntry, TypeChangesReplaceTheValue) {
  auto entry = NewRoot<TzorExifEntry>();
  EXPECT_EQ(entry->Type_(), etyUndefined) << "a new entry holds an empty Undefined value";
  entry->ShortData().SetData(5);
  entry->SetType_(etyShort);
  EXPECT_EQ(entry->Data().GetAsString(), "5") << "the same type keeps the value";
  entry->SetType_(etyLong);
  EXPECT_EQ(entry->Data().ItemCount(), 0);
  entry->SetType_(20);
  EXPECT_EQ(entry->Type_(), 20);
  entry->UnknownData().SetItemAsInteger(0, 3);
  entry->SetType_(21);
  EXPECT_EQ(entry->Type_(), 21);
  EXPECT_EQ(entry->Data().GetAsString(), "3") << "an unknown value stays, only its code changes";
  // Asking for RationalData switches the type to RATIONAL.
  entry->RationalData();
  EXPECT_EQ(entry->Type_(), etyRational);
  // The default name formats the tag as four upper-case hex digits.
  EXPECT_EQ(entry->DefaultName(), "Tag 0000");
  entry->SetTag(0x9C9B);
  EXPECT_EQ(entry->DefaultName(), "Tag 9C9B");
}

TEST(ExifEntry, TypedEntriesPresetTheirValueClass) {
  // SetValue stores the text plus a terminating NUL, so "Nikon" gives 6 items.
  auto ascii = NewRoot<TzorExifAsciiEntry>();
  ascii->SetValue("Nikon");
  EXPECT_EQ(ascii->Data().ItemCount(), 6);
  EXPECT_EQ(ascii->Value(), "Nikon");
  auto dt = NewRoot<TzorExifDTEntry>();
  std::tm when{};
  when.tm_year = 2004 - 1900;
  // tm_mon counts from zero, so 1 is February and the value reads 2004:02:09.
  when.tm_mon = 1;
  when.tm_mday = 9;
  when.tm_hour = 8;
  when.tm_min = 7;
  when.tm_sec = 5;
  dt->SetDateTime(when);
  EXPECT_EQ(dt->Value(), "2004:02:09 08:07:05");
  // An offset entry starts as a LONG holding 0.
  auto offset = NewRoot<TzorExifOffsetEntry>();
  EXPECT_EQ(offset->Type_(), etyLong);
  EXPECT_EQ(offset->Data().GetAsString(), "0");
  auto rational = NewRoot<TzorExifRationalEntry>();
  rational->SetValue({3, 4});
  EXPECT_EQ(rational->Real(), 0.75);
  auto shortEntry = NewRoot<TzorExifShortEntry>();
  // A SHORT holds 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
  shortEntry->SetInt(70000);
  EXPECT_EQ(shortEntry->Value(), 70000 - 65536);
}

// ---- the reader ----

TEST(ExifReader, RecognisesTheHeaderAndKeepsThePosition) {
  // Valid headers are "II" followed by 42 little-endian or "MM" followed by 42 big-endian. A
  // mismatched order, unknown or mixed marks, or a header cut to three bytes are rejected.
  struct Case {
    std::vector<uint8_t> Bytes;
    bool Expected;
  };
  const Case cases[] = {{{'I', 'I', 42, 0}, true},  {{'M', 'M', 0, 42}, true},  {{'I', 'I', 0, 42}, false},
                        {{'M', 'M', 42, 0}, false}, {{'X', 'X', 42, 0}, false}, {{'I', 'I', 42}, false},
                        {{'I', 'M', 42, 0}, false}};
  for (const Case& c : cases) {
    // A leading 0xAA byte with the position set to 1 checks that IsExif reads from the current
    // position and puts the position back.
    std::vector<uint8_t> bytes = {0xAA};
    bytes.insert(bytes.end(), c.Bytes.begin(), c.Bytes.end());
    TzorMemoryStream stream(bytes);
    stream.SetPosition(1);
    EXPECT_EQ(TzorExif::IsExif(stream), c.Expected);
    EXPECT_EQ(stream.Position(), 1);
  }
}

TEST(ExifReader, ChainsEndAtLinksBelowEightAndAtLoops) {
  // A next link of 0, 1 or 7 would point into the 8-byte header, so each ends the chain after the
  // first directory.
  for (uint32_t link : {0u, 1u, 7u}) {
    TiffBuilder b;
    b.Ifd();
    b.Ifd();
    b.NextRaw(0, link);
    EXPECT_EQ(LoadPlain(b.Build())->IFDCount(), 1) << link;
  }
  TiffBuilder loop;
  int a = loop.Ifd(), c = loop.Ifd();
  loop.Short(a, 0x100, {1}).Short(c, 0x100, {2});
  // a links to c and c links back to a; the reader stops at the already visited offset and keeps
  // just the two directories.
  loop.Next(a, c).Next(c, a);
  auto exif = LoadPlain(loop.Build());
  ASSERT_EQ(exif->IFDCount(), 2) << "the second directory's link back to the first ends the chain";
  EXPECT_EQ(exif->IFDs(1)->GetName(), "IFD1");
}

// The header's own first-IFD field points to offset 8, where the directory starts.
TEST(ExifReader, ALinkOfEightIsFollowed) {
  // The header's own first-IFD field points to offset 8, where the directory starts.
  TiffBuilder b;
  int ifd = b.Ifd();
  b.Short(ifd, 0x0100, {5});
  auto bytes = b.Build();
  EXPECT_EQ(b.IfdOffset(ifd), 8u);
  EXPECT_EQ(LoadPlain(bytes)->IFDCount(), 1);
}

TEST(ExifReader, PointersToVisitedDirectoriesGetNoSubDirectory) {
  TiffBuilder b;
  int ifd0 = b.Ifd(), sub = b.Ifd();
  // The GPS pointer aims at IFD0 itself and the interoperability pointer at its own directory;
  // neither may be read again, or the tree would recurse without end.
  b.Pointer(ifd0, 0x8769, sub).Pointer(ifd0, 0x8825, ifd0);
  b.Short(sub, 0x9000, {1}).Pointer(sub, 0xA005, sub);
  auto exif = LoadReader<TzorExifEx>(b.Build());
  auto* exifPointer = static_cast<TzorExifOffsetEntry*>(exif->IFDs(0)->FindEntry(0x8769, false));
  auto* gpsPointer = static_cast<TzorExifOffsetEntry*>(exif->IFDs(0)->FindEntry(0x8825, false));
  ASSERT_EQ(exifPointer->IFDCount(), 1);
  EXPECT_EQ(gpsPointer->IFDCount(), 0) << "IFD0's own offset";
  auto* interop = static_cast<TzorExifOffsetEntry*>(exifPointer->IFDs(0)->FindEntry(0xA005, false));
  EXPECT_EQ(interop->IFDCount(), 0) << "its own directory";
}

// A sub-directory reached through a pointer has its own chain of next links, named IFD0, IFD1
// within that pointer.
TEST(ExifReader, SubChainsFollowTheirLinks) {
  TiffBuilder b;
  int ifd0 = b.Ifd(), first = b.Ifd(), second = b.Ifd();
  b.Pointer(ifd0, 0x8769, first);
  b.Short(first, 0x9207, {2}).Next(first, second);
  b.Short(second, 0x9207, {3});
  auto exif = LoadReader<TzorExifEx>(b.Build());
  auto* pointer = static_cast<TzorExifOffsetEntry*>(exif->IFDs(0)->FindEntry(0x8769, false));
  ASSERT_EQ(pointer->IFDCount(), 2);
  EXPECT_EQ(pointer->IFDs(1)->GetName(), "IFD1");
  // With AOnlyIFD0 set, the sub-chain also stops after its first directory.
  auto only = LoadReader<TzorExifEx>(b.Build(), true);
  EXPECT_EQ(static_cast<TzorExifOffsetEntry*>(only->IFDs(0)->FindEntry(0x8769, false))->IFDCount(), 1)
      << "OnlyIFD0 stops sub-chains too";
}

TEST(ExifReader, OnlyIFD0ReadsTheFirstDirectoryOfTheMainChain) {
  TiffBuilder b;
  b.Ifd();
  b.Ifd();
  b.Next(0, 1);
  EXPECT_EQ(LoadPlain(b.Build())->IFDCount(), 2);
  EXPECT_EQ(LoadPlain(b.Build(), true)->IFDCount(), 1);
}

TEST(ExifReader, DirectoriesHoldAtMost255Entries) {
  // 255 entries is the largest directory the reader accepts; 256 must raise an EzorError whose
  // message is "Too many tags...".
  for (int count : {255, 256}) {
    TiffBuilder b;
    int ifd = b.Ifd();
    for (int i = 0; i < count; ++i) b.Short(ifd, static_cast<uint16_t>(0x1000 + i), {1});
    auto bytes = b.Build();
    auto exif = NewRoot<TzorExif>();
    TzorMemoryStream stream(bytes);
    if (count == 255) {
      exif->LoadFromStream(stream, 0);
      EXPECT_EQ(exif->IFDs(0)->EntryCount(), 255);
    } else {
      // The EzorExifException handler comes first, so the test fails if the error is of that type
      // and passes only on another EzorError.
      try {
        exif->LoadFromStream(stream, 0);
        FAIL() << "256 entries must raise";
      } catch (const EzorExifException&) {
        FAIL() << "not an EXIF exception";
      } catch (const EzorError& e) {
        EXPECT_STREQ(e.what(), "Too many tags...");
      }
      // The directory is added before its entries are read, so it stays in the tree, empty, after
      // the error.
      ASSERT_EQ(exif->IFDCount(), 1) << "the directory created for it stays";
      EXPECT_EQ(exif->IFDs(0)->EntryCount(), 0);
    }
  }
}

TEST(ExifReader, SixEntriesMayStartTwoBytesLate) {
  // The reader must find all six entries and the next link whether or not two extra bytes follow
  // the entry count.
  for (bool gap : {false, true}) {
    TiffBuilder b;
    int ifd = b.Ifd(), next = b.Ifd();
    for (int i = 0; i < 6; ++i) b.Short(ifd, static_cast<uint16_t>(0x100 + i), {static_cast<uint16_t>(i)});
    if (gap) b.GapAfterCount(ifd);
    b.Next(ifd, next);
    b.Short(next, 0x200, {9});
    auto exif = LoadPlain(b.Build());
    ASSERT_EQ(exif->IFDCount(), 2) << gap;
    EXPECT_EQ(exif->IFDs(0)->EntryCount(), 6);
    EXPECT_EQ(EntryOf(exif->IFDs(0), 0x105)->Data().GetAsString(), "5");
    EXPECT_EQ(exif->IFDs(1)->EntryCount(), 1) << "the link after the entries is found";
  }
}

TEST(ExifReader, AnEntryThatFailsCostsOnlyItself) {
  TiffBuilder b;
  int ifd = b.Ifd();
  // Field writes tag, type, count and the raw value field: an ASCII value at an offset past the
  // end, a LONG count of 0xFFFFFFFF, and a LONG count of 0x40000001 whose byte size, 4 x
  // 0x40000001, wraps to 4 in 32 bits.
  b.Field(ifd, 0x010F, etyAscii, 20, 0x7FFFFFF0);  // Make, its text far beyond the end
  b.Field(ifd, 0x1234, etyLong, 0xFFFFFFFF, 16);   // counts that claim gigabytes
  b.Field(ifd, 0x1235, etyLong, 0x40000001, 16);   // 4 bytes if the product wrapped
  b.Short(ifd, 0x0112, {6});
  auto exif = LoadReader<TzorExifEx>(b.Build());
  auto* directory = exif->IFDs(0);
  ASSERT_EQ(directory->EntryCount(), 4) << "one row per directory entry";
  EXPECT_EQ(directory->Entries(0)->Tag(), 0x010F);
  // When the named Make entry cannot read its value, a generic TzorExifEntryEx takes its place,
  // and no Make entry is left in the directory.
  EXPECT_STREQ(directory->Entries(0)->ClassName(), "TzorExifEntryEx") << "the failed Make attempt gave way";
  EXPECT_EQ(directory->IndexOfEntryClass(TzorExifMakeEntry::StaticClass()), -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(directory->Entries(i)->Data().ItemCount(), 0) << i;
  // The value field of 16 must be kept as an offset even though the wrapped size would fit in
  // place.
  EXPECT_EQ(EntryOf(directory, 0x1235)->Offset(), 16u) << "read as an offset, not as a value in place";
  // Orientation 6 reads as "Rotate 90 CW", so reading goes on after the three failures.
  EXPECT_EQ(EntryOf(directory, 0x0112)->GetValue(), "Rotate 90 CW") << "the entries after it are read";
}

TEST(ExifReader, AFailedPointerStaysOnlyWithTheDirectoriesItRead) {
  {
    // The sub-directory declares 0x1000 entries, more than 255, so reading it fails before any
    // directory is kept; the pointer then stays as a plain LONG holding the offset.
    TiffBuilder b;
    int ifd = b.Ifd(), broken = b.Ifd();
    b.Pointer(ifd, 0x8769, broken);
    b.DeclaredCount(broken, 0x1000);  // too many tags: nothing read below the pointer
    auto reader = LoadReader<TzorExifEx>(b.Build());
    auto* directory = reader->IFDs(0);
    ASSERT_EQ(directory->EntryCount(), 1) << "one row for the pointer";
    EXPECT_EQ(MetaCast<TzorExifOffsetEntry>(directory->Entries(0)), nullptr) << "the plain value row";
    EXPECT_EQ(directory->Entries(0)->Data().GetAsString(), std::to_string(b.IfdOffset(broken)));
  }
  {
    // Here the pointer's chain fails only at its second directory; the pointer keeps the first
    // directory it read, with its 640 value.
    TiffBuilder b;
    int ifd = b.Ifd(), exif = b.Ifd(), broken = b.Ifd();
    b.Pointer(ifd, 0x8769, exif);
    b.Short(exif, 0xA002, {640});
    b.Next(exif, broken);
    b.DeclaredCount(broken, 0x1000);  // the chain fails at its second directory
    auto reader = LoadReader<TzorExifEx>(b.Build());
    auto* directory = reader->IFDs(0);
    ASSERT_GE(directory->EntryCount(), 1);
    auto* pointer = MetaCast<TzorExifOffsetEntry>(directory->Entries(0));
    ASSERT_NE(pointer, nullptr) << "the pointer that read a directory stays";
    ASSERT_GE(pointer->IFDCount(), 1);
    EXPECT_EQ(EntryOf(pointer->IFDs(0), 0xA002)->Data().GetAsString(), "640");
  }
}

TEST(ExifReader, ACutDirectoryKeepsItsEntries) {
  TiffBuilder b;
  int ifd = b.Ifd();
  // The count says 40 entries but only two follow, so reading runs out of bytes for the next link.
  b.Short(ifd, 0x100, {1}).Short(ifd, 0x101, {2}).DeclaredCount(ifd, 40);
  auto bytes = b.Build();
  auto exif = NewRoot<TzorExif>();
  TzorMemoryStream stream(bytes);
  // The stream error for the missing next link reaches the caller, yet the two entries read before
  // it stay.
  EXPECT_THROW(exif->LoadFromStream(stream, 0), EzorStreamError) << "the next link lies beyond the end";
  ASSERT_EQ(exif->IFDCount(), 1);
  EXPECT_EQ(exif->IFDs(0)->EntryCount(), 2) << "entries beyond the end cost nothing";
}

TEST(ExifReader, BothByteOrdersGiveTheSameReport) {
  // Builds the same tree in either byte order, covering every value type and two sub-directories,
  // so the reports must match except the row naming the byte order.
  auto build = [](bool ABigEndian) {
    TiffBuilder b(ABigEndian);
    int ifd0 = b.Ifd(), exifIfd = b.Ifd(), gps = b.Ifd(), ifd1 = b.Ifd();
    b.Ascii(ifd0, 0x010F, std::string("Canon\0", 6)).Short(ifd0, 0x0112, {8});
    b.Rational(ifd0, 0x011A, {{72, 1}}).Pointer(ifd0, 0x8769, exifIfd).Pointer(ifd0, 0x8825, gps);
    b.Next(ifd0, ifd1);
    b.Rational(exifIfd, 0x829A, {{1, 250}}).SRational(exifIfd, 0x9204, {{-1, 3}});
    b.Undefined(exifIfd, 0x9000, {'0', '2', '2', '0'}).Short(exifIfd, 0x9209, {0x19});
    b.Double(exifIfd, 0xC62A, {0.5}).Float(exifIfd, 0xC62B, {1.25f}).SShort(exifIfd, 0xA500, {-7, 8, 9});
    b.SLong(exifIfd, 0xBC80, {-100000});
    b.Byte(gps, 0x0000, {2, 2, 0, 0}).Rational(gps, 0x0002, {{51, 1}, {30, 1}, {1234, 100}});
    b.Short(ifd1, 0x0103, {6});
    return b.Build();
  };
  auto little = LoadReader<TzorExifEx>(build(false));
  auto big = LoadReader<TzorExifEx>(build(true));
  auto littleLines = ReportLines(*little), bigLines = ReportLines(*big);
  ASSERT_EQ(littleLines.size(), bigLines.size());
  int differences = 0;
  for (size_t i = 0; i < littleLines.size(); ++i) {
    if (littleLines[i] == bigLines[i]) continue;
    ++differences;
    EXPECT_THAT(littleLines[i], HasSubstr("Intel (II)"));
    EXPECT_THAT(bigLines[i], HasSubstr("Motorola (MM)"));
  }
  EXPECT_EQ(differences, 1);
  EXPECT_TRUE(big->SwapBytes());
  EXPECT_FALSE(little->SwapBytes());
  // An entry has no byte order of its own; it takes its reader's.
  EXPECT_EQ(big->IFDs(0)->Entries(0)->SwapBytes(), true) << "entries ask their reader";
}

TEST(ExifReader, TheReportShowsTheDirectoryTreeByIndentation) {
  TiffBuilder b;
  int ifd0 = b.Ifd(), exifIfd = b.Ifd(), ifd1 = b.Ifd();
  b.Short(ifd0, 0x0112, {1}).Pointer(ifd0, 0x8769, exifIfd).Next(ifd0, ifd1);
  b.Short(exifIfd, 0x9207, {5});
  b.Short(ifd1, 0x0103, {6});
  auto exif = LoadReader<TzorExifEx>(b.Build());
  std::vector<std::pair<std::string, int>> tree;
  // Collects each row's first cell and level. Directories stand at 0, their entries at 2, a
  // pointer's directory at 4 and its entries at 6; a sub-directory is named IFD0 within its
  // pointer.
  for (const auto& row : ReportRows(ReportLines(*exif))) tree.emplace_back(row.Cells[0], row.Level);
  EXPECT_EQ(tree, (std::vector<std::pair<std::string, int>>{{"Byte order", 0},
                                                            {"IFD0", 0},
                                                            {"Orientation", 2},
                                                            {"ExifOffset", 2},
                                                            {"IFD0", 4},
                                                            {"Metering mode", 6},
                                                            {"IFD1", 0},
                                                            {"Compression", 2}}));
  // Hiding the byte order drops the first row, so IFD0 leads.
  exif->SetHideByteOrder(true);
  EXPECT_EQ(ReportRows(ReportLines(*exif)).front().Cells[0], "IFD0");
}

// ---- bounds on what a file can make the reader build ----

TEST(ExifLimits, BudgetsFollowTheStreamSize) {
  // Worked budgets: 60 bytes allow 26 directories, 1200 bytes allow 116 entries, and 1000 bytes
  // allow 10000 value bytes. For very large streams the directory and entry budgets stop at their
  // maxima.
  EXPECT_EQ(TzorExifLoadLimits::DirectoryBudget(60), 26);
  EXPECT_EQ(TzorExifLoadLimits::EntryBudget(1200), 116);
  EXPECT_EQ(TzorExifLoadLimits::ByteBudget(1000), 2000 + 8000);
  EXPECT_EQ(TzorExifLoadLimits::DirectoryBudget(int64_t{1} << 40), TzorExifLoadLimits::kMaxDirectories);
  EXPECT_EQ(TzorExifLoadLimits::EntryBudget(int64_t{1} << 40), TzorExifLoadLimits::kMaxEntries);
  EXPECT_EQ(TzorExifLoadLimits::ByteBudget(int64_t{1} << 20),
            (int64_t{2} << 20) + TzorExifLoadLimits::kByteAllowance);
  // Reset sets the budgets for a stream of 1200 bytes; TakeEntry succeeds 116 times and then
  // fails.
  TzorExifLoadLimits limits;
  limits.Reset(1200);
  int entries = 0;
  while (limits.TakeEntry()) ++entries;
  EXPECT_EQ(entries, 116);
  EXPECT_TRUE(limits.TakeBytes(2400));
  // A request larger than what is left fails and takes nothing, so the following 9600 still fits
  // and spends the budget exactly.
  EXPECT_FALSE(limits.TakeBytes(9601)) << "2 x 1200 + 8 x 1200 in all";
  EXPECT_TRUE(limits.TakeBytes(9600));
  int64_t pool = 10;
  // With the own budget spent, the 10 bytes come from the shared pool, and afterwards neither is
  // left.
  limits.ShareBytes(&pool);
  EXPECT_TRUE(limits.TakeBytes(10));
  EXPECT_EQ(pool, 0);
  EXPECT_FALSE(limits.TakeBytes(1));
}

TEST(ExifLimits, OverlappingDirectoriesCannotMultiplyTheEntries) {
  // Directory A holds 40 pointers to offsets inside its own entries, where each reads a count of
  // 4 from the type field and four entries from the bytes after it: 40 directories of 4 entries
  // from under 600 bytes.
  test::ByteBuilder bytes;
  // Header, first-IFD offset 8, and 40 entries. Each is tag 0x8769, type 4, count 1, with a value
  // pointing two bytes into its own entry, at the type field. A directory read there finds 4 as
  // its count and the following bytes as entries. Fill adds 64 trailing bytes.
  bytes.Text("II").U16LE(42).U32LE(8).U16LE(40);
  for (int k = 0; k < 40; ++k) bytes.U16LE(0x8769).U16LE(4).U32LE(1).U32LE(8 + 2 + 12 * k + 2);
  bytes.U32LE(0).Fill(64);
  auto exif = LoadReader<TzorExifEx>(bytes.Data());
  int directories = 0, entries = 0;
  // Walks the whole item tree recursively, counting directories and entries by their class.
  std::function<void(TzorMetaObject*)> count = [&](TzorMetaObject* ANode) {
    for (int i = 0; i < ANode->ItemCount(); ++i) {
      TzorMetaObject* child = ANode->GetItem(i);
      directories += MetaCast<TzorExifCustomIFD>(child) != nullptr;
      entries += MetaCast<TzorExifEntry>(child) != nullptr;
      count(child);
    }
  };
  count(exif.get());
  const int64_t size = static_cast<int64_t>(bytes.Size());
  EXPECT_GT(directories, 1) << "the pointers are followed";
  EXPECT_LE(directories, TzorExifLoadLimits::DirectoryBudget(size));
  EXPECT_LE(entries, TzorExifLoadLimits::EntryBudget(size));
  // Reading must stop because the entry budget is spent, not because the file runs out.
  EXPECT_EQ(entries, TzorExifLoadLimits::EntryBudget(size)) << "the budget, not the file, ends the reading";
}

TEST(ExifLimits, LongChainsStopAtTheDirectoryLimit) {
  TiffBuilder b;
  const int count = TzorExifLoadLimits::kMaxDirectories + 50;
  for (int i = 0; i < count; ++i) b.Ifd();
  // Links every directory to the next, making a chain 50 longer than the directory limit.
  for (int i = 0; i + 1 < count; ++i) b.Next(i, i + 1);
  auto exif = LoadPlain(b.Build());
  EXPECT_EQ(exif->IFDCount(), TzorExifLoadLimits::kMaxDirectories);
}

TEST(ExifLimits, EntriesStopAtTheEntryLimit) {
  TiffBuilder b;
  // Enough full 255-entry directories to pass the entry limit. The directories after it are still
  // added, but empty, and the total equals the limit exactly.
  const int directories = TzorExifLoadLimits::kMaxEntries / 255 + 3;
  for (int i = 0; i < directories; ++i) {
    b.Ifd();
    for (int e = 0; e < 255; ++e) b.Byte(i, static_cast<uint16_t>(e), {1});
    if (i > 0) b.Next(i - 1, i);
  }
  auto exif = LoadPlain(b.Build());
  ASSERT_EQ(exif->IFDCount(), directories) << "directories after the limit are still read, empty";
  int total = 0;
  for (int i = 0; i < exif->IFDCount(); ++i) total += exif->IFDs(i)->EntryCount();
  EXPECT_EQ(total, TzorExifLoadLimits::kMaxEntries);
}

TEST(ExifLimits, TheSameBytesAreNotCopiedWithoutEnd) {
  // 255 entries sharing one value of 64 KiB: 16 MiB if each kept a copy.
  TiffBuilder b;
  int ifd = b.Ifd();
  // Every entry first gets a pointer to the same 64 KiB blob.
  int blob = b.Blob(std::vector<uint8_t>(65536, 0x55));
  for (int e = 0; e < 255; ++e) b.BlobOffset(ifd, static_cast<uint16_t>(0x1000 + e), blob);
  auto bytes = b.Build();
  for (int e = 0; e < 255; ++e) {
    // Turn each entry into 65536 BYTE items at the blob.
    const size_t field = b.ValueFieldOffset(ifd, e);
    // Six bytes before the value field is the type; the four bytes before it are the count. In
    // little-endian 00 00 01 00 is 65536, so each entry claims the whole blob as BYTEs.
    bytes[field - 6] = 1;  // type BYTE
    bytes[field - 4] = 0;
    bytes[field - 3] = 0;
    bytes[field - 2] = 1;  // count 65536, little-endian
    bytes[field - 1] = 0;
  }
  auto exif = LoadPlain(bytes);
  ASSERT_EQ(exif->IFDs(0)->EntryCount(), 255);
  int64_t copied = 0;
  int loaded = 0;
  for (int e = 0; e < 255; ++e) {
    copied += exif->IFDs(0)->Entries(e)->Data().ByteLength();
    loaded += exif->IFDs(0)->Entries(e)->Data().ByteLength() > 0;
  }
  const int64_t budget = TzorExifLoadLimits::ByteBudget(static_cast<int64_t>(bytes.size()));
  EXPECT_LE(copied, budget);
  // Each full copy costs 65536 bytes of the byte budget, so budget / 65536 entries get their value
  // and the rest stay empty.
  EXPECT_EQ(loaded, budget / 65536) << "values are read until the budget is spent";
}

TEST(ExifLimits, SubDirectoriesNestAtMostSixteenDeep) {
  TiffBuilder b;
  const int depth = 30;
  for (int i = 0; i < depth; ++i) b.Ifd();
  // A chain of 30 directories, each holding an ExifOffset pointer to the next.
  for (int i = 0; i + 1 < depth; ++i) b.Pointer(i, 0x8769, i + 1);
  auto exif = LoadReader<TzorExifEx>(b.Build());
  int levels = 0;
  TzorExifCustomIFD* directory = exif->IFDs(0);
  // Follows the pointers down until one has no directory or no pointer is found; the depth reached
  // must equal kMaxNesting.
  while (auto* pointer = static_cast<TzorExifOffsetEntry*>(directory->FindEntry(0x8769, false))) {
    if (pointer->IFDCount() == 0) break;
    directory = pointer->IFDs(0);
    ++levels;
  }
  EXPECT_EQ(levels, TzorExifLoadLimits::kMaxNesting);
}

// ---- directory operations ----

TEST(ExifDirectory, FindsEntriesByTagAndClass) {
  TiffBuilder b;
  int ifd = b.Ifd();
  // Two orientation entries with values 1 and 3 around a Make entry, to check that lookups return
  // the first match.
  b.Short(ifd, 0x0112, {1}).Ascii(ifd, 0x010F, std::string("A\0", 2)).Short(ifd, 0x0112, {3});
  auto exif = LoadReader<TzorExifEx>(b.Build());
  TzorExifIFD* directory = exif->IFD0();
  EXPECT_EQ(directory->IndexOfTag(0x0112), 0);
  EXPECT_EQ(directory->IndexOfTag(0x9999), -1);
  EXPECT_TRUE(directory->HasTag(0x010F));
  EXPECT_EQ(directory->IndexOfEntryClass(TzorExifMakeEntry::StaticClass()), 1);
  // HasEntryClass matches the exact class only, so a base ASCII class does not match the Make
  // entry.
  EXPECT_FALSE(directory->HasEntryClass(TzorExifAsciiEntryEx::StaticClass())) << "the exact class only";
  EXPECT_EQ(directory->FindEntry(0x0112, false)->Data().GetAsString(), "1") << "the first one";
  EXPECT_EQ(directory->FindEntry(0x4444, false), nullptr);
  // Passing true appends a new generic entry when the tag is absent, raising the count from 3 to
  // 4.
  TzorExifEntry* created = directory->FindEntry(0x4444, true);
  EXPECT_STREQ(created->ClassName(), "TzorExifEntry");
  EXPECT_EQ(directory->EntryCount(), 4);
  // Creating by class sets that class's tag, 0x0110 for Model, and a second call returns the same
  // entry.
  TzorExifEntry* model = directory->FindEntryByClass(TzorExifModelEntry::StaticClass(), true);
  EXPECT_EQ(model->Tag(), 0x0110);
  EXPECT_EQ(directory->FindEntryByClass(TzorExifModelEntry::StaticClass(), true), model);
  // Creates the ExifOffset pointer and its directory on first use and returns the same directory
  // afterwards.
  TzorExifIFD* exifIfd = exif->IFD0ExifOffsetIFD0();
  EXPECT_EQ(exif->IFD0ExifOffsetIFD0(), exifIfd) << "created once";
  EXPECT_TRUE(directory->HasEntryClass(TzorExifExifOffsetEntry::StaticClass()));
}

TEST(ExifDirectory, SortOrdersEntriesByTagStably) {
  TiffBuilder b;
  int ifd0 = b.Ifd(), sub = b.Ifd();
  b.Short(ifd0, 0x3000, {1}).Short(ifd0, 0x2000, {1}).Short(ifd0, 0x3000, {2}).Pointer(ifd0, 0x8769, sub);
  b.Short(sub, 0x9207, {0}).Short(sub, 0x829A, {0});
  auto exif = LoadReader<TzorExifEx>(b.Build());
  // Sort(false) leaves every directory as it was.
  exif->Sort(false);
  EXPECT_EQ(exif->IFDs(0)->Entries(0)->Tag(), 0x3000) << "without AllowChilds nothing moves";
  // Sort(true) orders by tag, keeps equal tags in their earlier order and descends into
  // sub-directories.
  exif->Sort(true);
  auto tags = [](TzorExifCustomIFD* AIFD) {
    std::vector<std::string> out;
    for (int i = 0; i < AIFD->EntryCount(); ++i)
      out.push_back(IntToHex(AIFD->Entries(i)->Tag(), 4) + "=" + AIFD->Entries(i)->GetValue());
    return out;
  };
  EXPECT_EQ(tags(exif->IFDs(0)), (std::vector<std::string>{"2000=1", "3000=1", "3000=2",
                                                           "8769=" + std::to_string(b.IfdOffset(sub))}))
      << "equal tags keep their order";
  EXPECT_EQ(exif->IFD0ExifOffsetIFD0()->Entries(0)->Tag(), 0x829A) << "sub-directories are sorted too";
}

// ---- serialising ----

std::vector<uint8_t> Save(TzorExif& AExif) {
  TzorMemoryStream out;
  AExif.SaveToStream(out);
  return out.Data();
}

TEST(ExifSerialising, SaveAndLoadAgainGivesTheSameDirectories) {
  for (bool bigEndian : {false, true}) {
    TiffBuilder b(bigEndian);
    int ifd0 = b.Ifd(), exifIfd = b.Ifd(), interop = b.Ifd(), ifd1 = b.Ifd();
    b.Ascii(ifd0, 0x010F, std::string("Maker\0", 6))
        .Short(ifd0, 0x0112, {6})
        .Rational(ifd0, 0x011A, {{300, 1}});
    b.Pointer(ifd0, 0x8769, exifIfd).Next(ifd0, ifd1);
    b.SRational(exifIfd, 0x9204, {{-2, 3}}).Double(exifIfd, 0xC62A, {1.5, -2.25});
    b.Undefined(exifIfd, 0x9101, {1, 2, 3, 0}).Byte(exifIfd, 0x2000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    b.Pointer(exifIfd, 0xA005, interop);
    b.Ascii(interop, 0x0001, std::string("R98\0", 4));
    b.Short(ifd1, 0x0103, {6}).SShort(ifd1, 0x3000, {-1, -2, -3});
    auto original = LoadReader<TzorExifEx>(b.Build());
    // A second save of the reloaded tree must give the same bytes, so the layout depends only on
    // the tree.
    const auto firstSave = Save(*original);
    auto reloaded = LoadReader<TzorExifEx>(firstSave);
    const auto secondSave = Save(*reloaded);
    EXPECT_EQ(firstSave, secondSave) << "saving is stable";

    // Same tags, types, counts and values (pointer values and offsets move with the layout).
    auto describe = [](TzorExif& AExif) {
      std::vector<std::string> rows;
      for (const auto& row : ReportRows(ReportLines(AExif))) {
        if (row.Cells.size() < 6) {
          rows.push_back(row.Cells[0]);
          continue;
        }
        const bool pointer = row.Cells[1] == "8769" || row.Cells[1] == "A005";
        rows.push_back(row.Cells[0] + "|" + row.Cells[1] + "|" + row.Cells[2] + "|" + row.Cells[3] + "|" +
                       (pointer ? "" : row.Cells[5]) + "|" + std::to_string(row.Level));
      }
      return rows;
    };
    EXPECT_EQ(describe(*original), describe(*reloaded)) << bigEndian;
    EXPECT_EQ(reloaded->SwapBytes(), bigEndian);
    // The saved image has an even length.
    EXPECT_EQ(firstSave.size() % 2, 0u);
  }
}

TEST(ExifSerialising, PointersStoredAsSLongOrIFDLeadToTheirDirectoriesAndKeepTheirType) {
  // Some writers store the three sub-directory pointers as SLONG, or as the TIFF/EP type 13.
  struct Case {
    uint16_t Type;
    const char* TypeText;
  };
  // Pointers stored as SLONG (9) or type 13 must still lead to their directories, report their
  // stored type, and keep it across a save.
  for (const Case& c : {Case{9, "SLong"}, Case{13, "Unknown (13)"}}) {
    for (bool bigEndian : {false, true}) {
      TiffBuilder b(bigEndian);
      int ifd0 = b.Ifd(), exifIfd = b.Ifd(), interop = b.Ifd(), gps = b.Ifd();
      b.Short(ifd0, 0x0112, {6}).Pointer(ifd0, 0x8769, exifIfd, c.Type).Pointer(ifd0, 0x8825, gps, c.Type);
      b.Short(exifIfd, 0x9207, {5}).Pointer(exifIfd, 0xA005, interop, c.Type);
      b.Ascii(interop, 0x0001, std::string("R98\0", 4));
      b.Byte(gps, 0x0000, {2, 3, 0, 0});
      auto exif = LoadReader<TzorExifEx>(b.Build());
      const std::string where = std::string(c.TypeText) + (bigEndian ? " MM" : " II");
      auto check = [&](TzorExifEx& AExif, const std::string& AWhen) {
        const auto rows = ReportRows(ReportLines(AExif));
        for (const char* name : {"ExifOffset", "GPSInfo", "Interoperability IFD pointer"}) {
          const auto* row = FindRow(rows, name);
          ASSERT_NE(row, nullptr) << name << " " << where << AWhen;
          EXPECT_EQ(row->Cells[2], c.TypeText) << name << " " << where << AWhen;
        }
        ASSERT_NE(FindRow(rows, "Metering mode"), nullptr) << where << AWhen;
        // Metering mode 5 must report "Multi-segment" and the GPS version bytes 2,3,0,0 must
        // report "2.3", showing that each sub-directory's tags were mapped there.
        EXPECT_EQ(FindRow(rows, "Metering mode")->Cells[5], "Multi-segment") << where << AWhen;
        ASSERT_NE(FindRow(rows, "GPS Version ID"), nullptr) << where << AWhen;
        EXPECT_EQ(FindRow(rows, "GPS Version ID")->Cells[5], "2.3") << where << AWhen;
        ASSERT_NE(FindRow(rows, "Interoperability index"), nullptr) << where << AWhen;
        EXPECT_EQ(FindRow(rows, "Interoperability index")->Cells[5], "R98") << where << AWhen;
      };
      check(*exif, "");
      // Saved as read: the same type, pointing at where the directories now stand.
      const auto saved = Save(*exif);
      auto reloaded = LoadReader<TzorExifEx>(saved);
      check(*reloaded, " after saving");
      // The reloaded GPS pointer still carries the type it was read with.
      EXPECT_EQ(reloaded->IFDs(0)->FindEntry(0x8825, false)->Type_(), c.Type) << where;
      // Saving the reloaded tree gives the same bytes again.
      EXPECT_EQ(Save(*reloaded), saved) << where;
    }
  }
}

TEST(ExifSerialising, AlignmentPadsHeaderDirectoriesAndValues) {
  TiffBuilder b;
  int ifd0 = b.Ifd(), ifd1 = b.Ifd();
  b.Byte(ifd0, 0x2000, {1, 2, 3, 4, 5}).Next(ifd0, ifd1);
  b.Short(ifd1, 0x0100, {1});
  auto exif = LoadReader<TzorExifEx>(b.Build());
  // An alignment of 16 pads the 8-byte header, directories and out-of-place values to multiples of
  // 16.
  exif->SetByteAlignment(16);
  auto saved = Save(*exif);
  // Byte 4 is the low byte of the little-endian first-IFD offset, which becomes 16 after the
  // padded header.
  EXPECT_EQ(saved[4], 16) << "the first directory starts after the padded header";
  auto reloaded = LoadReader<TzorExifEx>(saved);
  ASSERT_EQ(reloaded->IFDCount(), 2);
  // The five-byte value stands out of place at an offset that is a multiple of 16, and both
  // directories read back with their values.
  EXPECT_EQ(reloaded->IFDs(0)->Entries(0)->Offset() % 16, 0u) << "values start aligned";
  EXPECT_EQ(reloaded->IFDs(0)->Entries(0)->Data().GetAsString(), "1 2 3 4 5");
  EXPECT_EQ(reloaded->IFDs(1)->Entries(0)->Data().GetAsString(), "1");
}

}  // namespace
}  // namespace zor
