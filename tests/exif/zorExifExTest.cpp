/*
 * Tests the EXIF reader's entry classes by building small TIFF files in memory with TiffBuilder,
 * loading them as TzorExifEx through LoadReader, and checking the text each entry shows through
 * GetValue or in the HTML report lines. The registry tests pin the order of the registered entry
 * classes. They also check that TzorExifEntryClassIndex gives for a tag the same classes as a
 * reverse walk of its list, and that it is rebuilt when the list grows or
 * ExifEntryClassListsChanged is called. The other tests cover coded, APEX, version, user comment,
 * flash, text, GPS, table, pointer and PrintIM entries, some in both byte orders, and the typed
 * setters that write values back. test::RegisterExifEntryClassesOnce must run before any test
 * reads the registry.
 */
#include "exif/zorExifEx.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "exif/zorPrintIM.h"
#include "meta/zorMetaHtml.h"
#include "zorExifTestSupport.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using test::FindRow;
using test::LoadReader;
using test::ReportLines;
using test::ReportRows;
using test::TiffBuilder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One directory built by AFill, loaded through the EXIF reader, both byte orders alike.
template <class TFill>
TzorNodePtr<TzorExifEx> LoadOne(TFill AFill, bool ABigEndian = false) {
  // The whole file is written in the chosen byte order; the first directory made by b.Ifd() is the
  // one AFill fills and the reader later sees as IFD0.
  TiffBuilder b(ABigEndian);
  AFill(b, b.Ifd());
  return LoadReader<TzorExifEx>(b.Build());
}

std::string ValueOf(TzorExifEx& AExif, TzorExifTag ATag) {
  TzorExifEntry* entry = AExif.IFD0()->FindEntry(ATag, false);
  // A missing entry yields a string that fails the comparison instead of a null pointer being
  // dereferenced.
  return entry ? entry->GetValue() : "<missing>";
}

TEST(ExifEntryRegistry, ClassesAreRegisteredInTheirOrder) {
  test::RegisterExifEntryClassesOnce();
  const TzorExifEntryClassList* main = GetExifEntryClassList();
  ASSERT_NE(main, nullptr);
  // The count and the positions checked below pin the registration order, so inserting or moving a
  // class must update them.
  ASSERT_EQ(main->size(), 97u) << "the three maker-note classes come with the maker-note unit";
  EXPECT_STREQ(main->front()->ClassName(), "TzorExifProcessingSoftwareEntry");
  EXPECT_STREQ((*main)[6]->ClassName(), "TzorExifExifOffsetEntry");
  EXPECT_STREQ((*main)[92]->ClassName(), "TzorExifInteroperabilityVersion");
  EXPECT_STREQ((*main)[95]->ClassName(), "TzorExifExifPrintIM");
  EXPECT_STREQ(main->back()->ClassName(), "TzorExifXPEntry");
  const TzorExifEntryClassList* gps = GetExifGPSEntryClassList();
  ASSERT_NE(gps, nullptr);
  ASSERT_EQ(gps->size(), 1u);
  EXPECT_STREQ(gps->front()->ClassName(), "TzorExifGPSVersionIDEntry");
  // No two of these classes take the same tag.
  std::set<TzorExifTag> tags;
  // insert reports false for a tag already in the set, which flags two classes sharing one tag.
  for (const TzorExifEntryClass* entryClass : *main) EXPECT_TRUE(tags.insert(entryClass->GetTag()).second);
}

// The classes a directory asks about an entry, newest first: those bound to its tag merged in
// list order with those that take any tag.
std::vector<const TzorExifEntryClass*> ClassesFor(const TzorExifEntryClassIndex& AIndex, TzorExifTag ATag) {
  // The range from For is copied into a vector so that whole results can be compared with
  // EXPECT_EQ.
  const auto classes = AIndex.For(ATag);
  return {classes.begin(), classes.end()};
}

const TzorExifEntryClass* MainClassNamed(const char* AName) {
  for (const TzorExifEntryClass* entryClass : *GetExifEntryClassList())
    if (std::string(entryClass->ClassName()) == AName) return entryClass;
  return nullptr;
}

TEST(ExifEntryClassIndex, HoldsTheClassesOfATagAndThoseOfAnyTagNewestFirst) {
  test::RegisterExifEntryClassesOnce();
  using Classes = std::vector<const TzorExifEntryClass*>;
  const TzorExifEntryClass* xp = MainClassNamed("TzorExifXPEntry");
  const TzorExifEntryClass* software = MainClassNamed("TzorExifProcessingSoftwareEntry");
  const TzorExifEntryClass* exifOffset = MainClassNamed("TzorExifExifOffsetEntry");
  ASSERT_TRUE(xp && software && exifOffset);
  ASSERT_FALSE(xp->IsTagBound());
  // software appears twice and xp is not bound to any tag, so xp joins the result for every tag.
  const TzorExifEntryClassList list = {software, xp, exifOffset, software};
  const TzorExifEntryClassIndex index(list);
  // Newest first: index 3 (software), index 1 (xp), index 0 (software); exifOffset is skipped
  // because its tag differs.
  EXPECT_EQ(ClassesFor(index, software->GetTag()), (Classes{software, xp, software}));
  EXPECT_EQ(ClassesFor(index, exifOffset->GetTag()), (Classes{exifOffset, xp}));
  // A tag no bound class in the list takes still gets the unbound xp class.
  EXPECT_EQ(ClassesFor(index, 0x9C9C), (Classes{xp}));
  EXPECT_EQ(ClassesFor(index, 0), (Classes{xp}));
  // An empty list yields nothing, not even for a tag that some registered class takes.
  EXPECT_TRUE(ClassesFor(TzorExifEntryClassIndex(TzorExifEntryClassList{}), 0x010F).empty());

  // The registry's own index gives for every tag what a walk through the whole list would.
  const TzorExifEntryClassList& main = *GetExifEntryClassList();
  const TzorExifEntryClassIndex& mainIndex = TzorExifEntryClassIndex::Of(main);
  // Tags that may belong to no bound class are added so that the unbound-only case is compared
  // too.
  std::set<TzorExifTag> tags = {0, 0x9C9C, 0x9C9F, 0xFFFF};
  for (const TzorExifEntryClass* entryClass : main) tags.insert(entryClass->GetTag());
  for (TzorExifTag tag : tags) {
    Classes walked;
    // The reference result: walk the list from its end, keeping unbound classes and those bound to
    // this tag.
    for (auto it = main.rbegin(); it != main.rend(); ++it)
      if (!(*it)->IsTagBound() || (*it)->GetTag() == tag) walked.push_back(*it);
    EXPECT_EQ(ClassesFor(mainIndex, tag), walked) << "tag " << tag;
  }
}

TEST(ExifEntryClassIndex, IsBuiltAgainWhenItsListChanges) {
  test::RegisterExifEntryClassesOnce();
  const TzorExifEntryClass* software = MainClassNamed("TzorExifProcessingSoftwareEntry");
  const TzorExifEntryClass* exifOffset = MainClassNamed("TzorExifExifOffsetEntry");
  ASSERT_TRUE(software && exifOffset);
  static TzorExifEntryClassList list;  // as long-lived as a registry
  list = {software};
  // Announces the new contents so that an index built earlier for this list is not reused.
  ExifEntryClassListsChanged();
  EXPECT_TRUE(ClassesFor(TzorExifEntryClassIndex::Of(list), exifOffset->GetTag()).empty());
  // Grown: seen by its size alone.
  list.reserve(16);
  // The list now has two members, and Of notices the change from the size alone, without an
  // announcement.
  list.push_back(exifOffset);
  EXPECT_EQ(ClassesFor(TzorExifEntryClassIndex::Of(list), exifOffset->GetTag()),
            std::vector<const TzorExifEntryClass*>{exifOffset});
  // Changed in place, of the same size: the change is announced.
  list[1] = software;
  ExifEntryClassListsChanged();
  EXPECT_TRUE(ClassesFor(TzorExifEntryClassIndex::Of(list), exifOffset->GetTag()).empty());
  // Both slots now hold software, so its tag gets two classes.
  EXPECT_EQ(ClassesFor(TzorExifEntryClassIndex::Of(list), software->GetTag()).size(), 2u);
  // Empty the static list and announce it, so that no index built for it outlives this test.
  list.clear();
  ExifEntryClassListsChanged();
}

TEST(ExifCodedEntries, ShowTheTextOfTheirCode) {
  struct Case {
    TzorExifTag Tag;
    std::vector<uint16_t> Value;
    const char* Text;
  };
  // Codes missing from a table show "Unknown value (…)" with every stored number, as 0xA409 {7, 1}
  // shows; 0x0128 {2, 9} shows "Inch", the text of its first code.
  const Case cases[] = {{0x0112, {6}, "Rotate 90 CW"},
                        {0x0112, {9}, "Unknown value (9)"},
                        {0xA001, {0xFFFF}, "Uncalibrated"},
                        {0x0103, {99}, "JPEG"},
                        {0x9207, {255}, "Other"},
                        {0xC65A, {21}, "D65"},
                        {0x9210, {4}, "Millimeter"},
                        {0xFE4E, {1}, "Manual"},
                        {0xBC02, {4}, "Rotate 90 CW"},
                        {0xA409, {7, 1}, "Unknown value (7 1)"},
                        {0x0128, {2, 9}, "Inch"}};
  // Every case runs in both byte orders, so SHORT decoding is checked for each.
  for (bool bigEndian : {false, true}) {
    for (const Case& c : cases) {
      auto exif = LoadOne([&](TiffBuilder& b, int ifd) { b.Short(ifd, c.Tag, c.Value); }, bigEndian);
      EXPECT_EQ(ValueOf(*exif, c.Tag), c.Text) << IntToHex(c.Tag, 4);
    }
  }
}

TEST(ExifCodedEntries, TheStoredTypeDecidesTheValueClass) {
  // The tags get the same classes whatever type is stored; the value is decoded from the stored
  // type.
  auto exif = LoadOne([](TiffBuilder& b, int ifd) {
    b.Long(ifd, 0x0112, {6})
        .Ascii(ifd, 0x0128, std::string("3\0", 2))
        .Ascii(ifd, 0x0103, std::string("x\0", 2));
    b.Undefined(ifd, 0xA301, {1});
  });
  EXPECT_EQ(ValueOf(*exif, 0x0112), "Rotate 90 CW") << "an Orientation stored as LONG";
  EXPECT_STREQ(exif->IFD0()->FindEntry(0x0112, false)->ClassName(), "TzorExifOrientationEntry");
  // The ASCII "3" is read as the number 3 and looked up in the table.
  EXPECT_EQ(ValueOf(*exif, 0x0128), "Centimetrer") << "ASCII digits are a number too";
  // A text that is not a number is shown as it stands inside the fallback.
  EXPECT_EQ(ValueOf(*exif, 0x0103), "Unknown value (x)");
  EXPECT_EQ(ValueOf(*exif, 0xA301), "Directly photographed");
}

TEST(ExifCodedEntries, AnEmptyValueShowsUnknownAndStaysEmpty) {
  // An Orientation entry is written with no items, so there is no code to look up.
  auto exif = LoadOne([](TiffBuilder& b, int ifd) { b.Field(ifd, 0x0112, etyShort, 3, 0); });
  TzorExifEntry* entry = exif->IFD0()->FindEntry(0x0112, false);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetValue(), "Unknown value");
  EXPECT_EQ(entry->Data().ItemCount(), 0) << "building a report does not change the tree";
}

TEST(ExifCodedEntries, TypedPropertiesMapCodesToMembers) {
  auto exif = LoadOne([](TiffBuilder& b, int ifd) { b.Short(ifd, 0x0112, {8}).Short(ifd, 0xA001, {3}); });
  auto* orientation = static_cast<TzorExifOrientationEntry*>(exif->IFD0()->FindEntry(0x0112, false));
  // RowOf turns a code into the row number that the typed property uses; for orientation the row
  // equals the code.
  EXPECT_EQ(orientation->Orientation(), kExifOrientationValues.RowOf(8));
  orientation->SetOrientation(kExifOrientationValues.RowOf(4));
  // Setting a row stores its code back into the entry, keeping the SHORT type.
  EXPECT_EQ(orientation->Data().GetAsString(), "4");
  EXPECT_EQ(orientation->Type_(), etyShort);
  auto* colorSpace = static_cast<TzorExifColorSpaceEntry*>(exif->IFD0()->FindEntry(0xA001, false));
  // Code 3 is not in the colour space table, so the property gives row 0.
  EXPECT_EQ(colorSpace->ColorSpace(), 0) << "a code the table does not hold";
  try {
    // Row 0 stands for no table row, so setting it throws instead of storing a code.
    colorSpace->SetColorSpace(0);
    FAIL();
  } catch (const EzorExifException& e) {
    EXPECT_STREQ(e.what(), "Cannot set unknown value");
  }
  auto subfile = NewRoot<TzorExifSubfileTypeNewEntry>();
  subfile->SetSubfileTypeNew(kExifSubfileTypeNewValues.RowOf(4));
  // An entry created without a file gets the type its class writes, here LONG.
  EXPECT_EQ(subfile->Type_(), etyLong);
  EXPECT_EQ(subfile->Data().GetAsInteger(), 4);
  auto transformation = NewRoot<TzorExifTransformationEntry>();
  // Stored code 1 shows its text, while the property gives row 2: rows follow table order, not
  // code values.
  transformation->ShortData().SetData(1);
  EXPECT_EQ(transformation->GetValue(), "Mirror vertical");
  EXPECT_EQ(transformation->Transformation(), 2) << "members by row, as the table lists them";
}

TEST(ExifApexEntries, AperturesShowAsFNumbers) {
  auto exif = LoadOne([](TiffBuilder& b, int ifd) {
    // APEX values become F-numbers as 2^(v/2) for 0x9205: 5/1 gives 2^2.5 ≈ 5.66, and 4/1 on
    // 0x9202 shows "F 4".
    b.Rational(ifd, 0x9202, {{4, 1}}).Rational(ifd, 0x9205, {{5, 1}});
  });
  EXPECT_EQ(ValueOf(*exif, 0x9202), "F 4 (4/1)");
  EXPECT_EQ(ValueOf(*exif, 0x9205), "F 5.66 (5/1)");
  // A zero denominator cannot be turned into a number, so "?" stands in front of the raw fraction.
  auto zero = LoadOne([](TiffBuilder& b, int ifd) { b.Rational(ifd, 0x9202, {{5, 0}}); });
  EXPECT_EQ(ValueOf(*zero, 0x9202), "? (5/0)");
  // With more than one rational the F form is dropped and each value is shown plainly with its
  // fraction.
  auto two = LoadOne([](TiffBuilder& b, int ifd) { b.Rational(ifd, 0x9202, {{4, 1}, {2, 1}}); });
  EXPECT_EQ(ValueOf(*two, 0x9202), "4 (4/1) 2 (2/1)");
  // A signed rational works too: -2/1 gives 2^-1 = 0.5.
  auto sign = LoadOne([](TiffBuilder& b, int ifd) { b.SRational(ifd, 0x9205, {{-2, 1}}); });
  EXPECT_EQ(ValueOf(*sign, 0x9205), "F 0.5 (-2/1)");
}

TEST(ExifVersionEntries, FourDigitsOrThePlainValue) {
  auto exif = LoadOne([](TiffBuilder& b, int ifd) {
    // Entries are read back by position in IFD0, in the order they are written here, including the
    // second 0x9000.
    b.Undefined(ifd, 0x9000, {'0', '2', '2', '0'}).Undefined(ifd, 0xA000, {'0', '1', '0', '0'});
    b.Undefined(ifd, 0x0002, {'0', '1', 'x', '0'}).Long(ifd, 0x9000, {220});
  });
  EXPECT_EQ(exif->IFD0()->Entries(0)->GetValue(), "2.20");
  EXPECT_EQ(exif->IFD0()->Entries(1)->GetValue(), "1.00");
  EXPECT_EQ(exif->IFD0()->Entries(2)->GetValue(), "48 49 120 48") << "not four digits";
  // The class is chosen by stored type too: a LONG 0x9000 gets the generic class but keeps the
  // tag's name.
  EXPECT_STREQ(exif->IFD0()->Entries(3)->ClassName(), "TzorExifEntryEx")
      << "a LONG version is no version entry";
  EXPECT_EQ(exif->IFD0()->Entries(3)->GetValue(), "220");
  EXPECT_EQ(exif->IFD0()->Entries(3)->GetName(), "Exif version");

  auto version = NewRoot<TzorExifFlashPixVersionEntry>();
  version->SetVersion("2.21");
  // SetVersion stores four ASCII digits with the dot removed and a leading zero added: "2.21"
  // becomes "0221".
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(version->Data().RawData()), 4), "0221");
  EXPECT_EQ(version->Version(), "2.21");
  version->SetVersion("10.00");
  EXPECT_EQ(version->GetValue(), "10.00");
  // Anything other than one or two digits, a dot and two digits is refused with
  // EzorExifConvertError.
  EXPECT_THROW(version->SetVersion("2.2"), EzorExifConvertError);
  EXPECT_THROW(version->SetVersion("x.yz"), EzorExifConvertError);
}

TEST(ExifUserComment, HeaderNamesTheCharacterCode) {
  // Finds the "User comments" name line in the report and returns the line two below it, where the
  // value stands, without its indent.
  auto render = [](std::vector<uint8_t> AValue) {
    auto exif = LoadOne([&](TiffBuilder& b, int ifd) { b.Undefined(ifd, 0x9286, AValue); });
    auto lines = ReportLines(*exif);
    for (size_t i = 0; i + 2 < lines.size(); ++i)
      if (lines[i].find("User comments") != std::string::npos)
        return lines[i + 2].substr(lines[i + 2].find_first_not_of(' '));
    return std::string("<missing>");
  };
  auto bytes = [](std::string AText) { return std::vector<uint8_t>(AText.begin(), AText.end()); };
  // An eight-byte header names the character code; trailing spaces and NULs of the text are
  // dropped, so "Hello  \0" shows as "Hello".
  EXPECT_EQ(render(bytes(std::string("ASCII\0\0\0Hello  \0", 16))), "(ASCII character code) Hello");
  // The little-endian file decodes UTF-16 as little-endian: "H\0i\0" becomes "Hi".
  EXPECT_EQ(render(bytes(std::string("UNICODE\0H\0i\0", 12))), "(Unicode character code) Hi");
  EXPECT_EQ(render(bytes(std::string("JIS\0\0\0\0\0abc", 11))), "(JIS character code) abc");
  // Eight NUL bytes mean an undefined code; the text is HTML-escaped in the report.
  EXPECT_EQ(render(bytes(std::string(8, '\0') + "x<y")), "(Undefined character code) x&lt;y");
  EXPECT_EQ(render(bytes("FOREIGN!text")), "(Unknown character code) FOREIGN!text");
  // A value shorter than the eight-byte header is shown as its byte numbers.
  EXPECT_EQ(render({1, 2, 3, 4, 5, 6}), "(Unknown character code) 1 2 3 4 5 6");

  auto entry = NewRoot<TzorExifUserCommentEntry>();
  // With the default ASCII code, UTF-8 text is stored and read back unchanged.
  entry->SetUserComment("Gr\xC3\xBC\xC3\x9F");
  EXPECT_EQ(entry->CharacterCode(), usccASCII);
  EXPECT_EQ(entry->UserComment(), "Gr\xC3\xBC\xC3\x9F");
  entry->SetCharacterCode(usccUnicode);
  EXPECT_EQ(entry->CharacterCode(), usccUnicode);
  entry->SetUserComment("\xE2\x82\xAC");
  // Eight header bytes plus one UTF-16 unit for the three-byte UTF-8 character make 10 bytes.
  EXPECT_EQ(entry->Data().ByteLength(), 10);
  EXPECT_EQ(entry->UserComment(), "\xE2\x82\xAC");
  EXPECT_THROW(entry->SetCharacterCode(usccUnknown), EzorExifException);
}

TEST(ExifUserComment, AGiantCommentShowsItsStartAndHowMuchWasLeftOut) {
  // Tens of megabytes of comment became a page line of the same size, and more when escaped.
  std::string comment = std::string("ASCII\0\0\0", 8) + std::string(kMaxHexDumpBytes * 4, '<');
  auto exif = LoadOne([&](TiffBuilder& b, int ifd) {
    b.Undefined(ifd, 0x9286, std::vector<uint8_t>(comment.begin(), comment.end()));
  });
  std::string line;
  for (const auto& l : ReportLines(*exif))
    if (l.find("(ASCII character code)") != std::string::npos) line = l;
  // Only kMaxHexDumpBytes characters are shown, so 3 × kMaxHexDumpBytes are reported as left out.
  EXPECT_THAT(line, ::testing::HasSubstr("&lt;&lt; [" + std::to_string(kMaxHexDumpBytes * 3) +
                                         " more bytes not shown]"));
  // Each shown '<' becomes four characters ("&lt;"), about 4 × kMaxHexDumpBytes in all, which
  // stays below the 5 × kMaxHexDumpBytes bound.
  EXPECT_LT(line.size(), static_cast<size_t>(kMaxHexDumpBytes) * 5);
}

TEST(ExifFlashEntry, OnePartPerLine) {
  auto exif = LoadOne([](TiffBuilder& b, int ifd) { b.Short(ifd, 0x9209, {0x10}); });
  // GetValue joins the five flash parts with commas; 0x10 sets the mode field to compulsory
  // suppression.
  EXPECT_EQ(
      ValueOf(*exif, 0x9209),
      "Flash did not fire, No strobe return detection function, Compulsory flash suppression, Flash function "
      "present, No red-eye reduction mode or unknown");
  std::string page = test::JoinLines(ReportLines(*exif));
  // The report shows the same parts with "<br />" between them instead of commas.
  EXPECT_THAT(page,
              HasSubstr("Flash did not fire<br />No strobe return detection function<br />Compulsory flash "
                        "suppression<br />Flash function present<br />No red-eye reduction mode or unknown"));
}

TEST(ExifTextEntries, ComponentsFileSourceSampleFormatAndXP) {
  auto exif = LoadOne([](TiffBuilder& b, int ifd) {
    // SampleFormat {0, 1, 9, 3} shows only its known codes, 1 and 3, as "Unsigned, Float".
    b.Undefined(ifd, 0x9101, {1, 2, 3, 0}).Undefined(ifd, 0xA300, {3}).Short(ifd, 0x0153, {0, 1, 9, 3});
    // XPTitle is stored as UTF-16 little-endian bytes ending in a NUL unit; 0x9C9C is stored as
    // SHORTs.
    b.Byte(ifd, 0x9C9B, {'T', 0, 'e', 0, 's', 0, 't', 0, 0, 0}).Short(ifd, 0x9C9C, {0x263A, 0});
    b.Undefined(ifd, 0xA300, {9});
  });
  EXPECT_EQ(exif->IFD0()->Entries(0)->GetValue(), "YCbCr");
  EXPECT_EQ(exif->IFD0()->Entries(1)->GetValue(), "Digital Camera");
  EXPECT_EQ(exif->IFD0()->Entries(2)->GetValue(), "Unsigned, Float");
  EXPECT_EQ(exif->IFD0()->Entries(3)->GetValue(), "Test");
  EXPECT_EQ(exif->IFD0()->Entries(3)->GetName(), "XPTitle");
  EXPECT_EQ(exif->IFD0()->Entries(4)->GetValue(), "\xE2\x98\xBA") << "any type: the raw bytes are UTF-16";
  // The second 0xA300 entry holds code 9, which the file source table does not know.
  EXPECT_EQ(exif->IFD0()->Entries(5)->GetValue(), "Unknown value (9)");
  auto empty = LoadOne([](TiffBuilder& b, int ifd) {
    b.Short(ifd, 0x0153, {0, 7}).Undefined(ifd, 0x9101, {0, 0, 0, 0});
  });
  // When no code of SampleFormat is known, the fallback lists all stored numbers.
  EXPECT_EQ(empty->IFD0()->Entries(0)->GetValue(), "Unknown value (0 7)");
  // All-zero component bytes give an empty text, not the "Unknown value" fallback.
  EXPECT_EQ(empty->IFD0()->Entries(1)->GetValue(), "") << "no fallback for components";
}

TEST(ExifGPSEntries, VersionAndNames) {
  TiffBuilder b;
  int ifd0 = b.Ifd(), gps = b.Ifd();
  // The 0x8825 pointer in IFD0 makes the reader load the second directory as a GPS directory.
  b.Pointer(ifd0, 0x8825, gps);
  b.Byte(gps, 0x0000, {2, 2, 0, 0}).Ascii(gps, 0x0001, std::string("N\0", 2)).Short(gps, 0x0112, {6});
  b.Rational(gps, 0x0002, {{51, 1}, {30, 1}, {0, 1}});
  auto exif = LoadReader<TzorExifEx>(b.Build());
  auto* pointer = static_cast<TzorExifOffsetEntry*>(exif->IFD0()->FindEntry(0x8825, false));
  ASSERT_EQ(pointer->IFDCount(), 1);
  EXPECT_STREQ(pointer->IFDs(0)->ClassName(), "TzorExifGPSIFD");
  auto rows = ReportRows(ReportLines(*exif));
  // Cells[5] is the value column of a report row.
  EXPECT_EQ(FindRow(rows, "GPS Version ID")->Cells[5], "2.2");
  EXPECT_EQ(FindRow(rows, "GPS Latitude Ref")->Cells[5], "N");
  EXPECT_EQ(FindRow(rows, "GPS Latitude")->Cells[5], "51 (51/1) 30 (30/1) 0 (0/1)");
  ASSERT_NE(FindRow(rows, "Tag 0112"), nullptr) << "a GPS directory knows only GPS names";
  EXPECT_EQ(FindRow(rows, "Tag 0112")->Cells[5], "6");
  // The unnamed tag's row is marked with the warning class.
  EXPECT_EQ(FindRow(rows, "Tag 0112")->Classes[0], "tdWarning");

  TiffBuilder odd;
  int o0 = odd.Ifd(), og = odd.Ifd();
  // A version byte of 12 is not a single digit, so the dotted form is refused and the plain bytes
  // are shown.
  odd.Pointer(o0, 0x8825, og).Byte(og, 0x0000, {2, 12, 0, 0});
  auto oddExif = LoadReader<TzorExifEx>(odd.Build());
  EXPECT_EQ(FindRow(ReportRows(ReportLines(*oddExif)), "GPS Version ID")->Cells[5], "2 12 0 0");
}

TEST(ExifTableEntries, CFAPatternsAreColourTables) {
  for (bool asText : {false, true}) {
    auto exif = LoadOne([&](TiffBuilder& b, int ifd) {
      std::vector<uint8_t> value =
          asText ? std::vector<uint8_t>{'0', '2', '0', '2'} : std::vector<uint8_t>{2, 0, 2, 0};
      // Cell codes: 0 red, 1 green, 1 green, 2 blue, laid out as two rows of two.
      value.insert(value.end(), {0, 1, 1, 2});
      b.Undefined(ifd, 0xA302, value);
    });
    auto* entry = static_cast<TzorExifLinesEntry*>(exif->IFD0()->FindEntry(0xA302, false));
    ASSERT_NE(entry->Lines(), nullptr) << asText;
    std::string page = test::JoinLines(ReportLines(*exif));
    EXPECT_THAT(page, HasSubstr("<tr><td bgcolor=\"red\">Red</td><td bgcolor=\"green\">Green</td></tr>"));
    EXPECT_THAT(page, HasSubstr("<tr><td bgcolor=\"green\">Green</td><td bgcolor=\"blue\">Blue</td></tr>"));
  }
  // A 1 × 1 table reads one cell, the byte '6', and ignores the trailing 99.
  auto odd = LoadOne([](TiffBuilder& b, int ifd) { b.Undefined(ifd, 0xA302, {1, 0, 1, 0, '6', 99}); });
  EXPECT_THAT(test::JoinLines(ReportLines(*odd)), HasSubstr("<tr><td bgcolor=\"white\">White</td></tr>"));
  // The first count is the number of columns: 2 columns and 1 row hold 5 (Yellow) and 99, a code
  // with no colour.
  auto bigger = LoadOne([](TiffBuilder& b, int ifd) { b.Undefined(ifd, 0xA302, {2, 0, 1, 0, 5, 99}); });
  EXPECT_THAT(test::JoinLines(ReportLines(*bigger)),
              HasSubstr("<tr><td bgcolor=\"yellow\">Yellow</td><td>Unknown color (99)</td></tr>"));
}

TEST(ExifTableEntries, DimensionsInTheOtherByteOrderAreTurned) {
  // A big-endian file whose table was written little-endian.
  auto exif = LoadOne([](TiffBuilder& b, int ifd) { b.Undefined(ifd, 0xA302, {2, 0, 1, 0, 3, 4}); }, true);
  EXPECT_THAT(test::JoinLines(ReportLines(*exif)),
              HasSubstr("<tr><td bgcolor=\"aqua\">Cyan</td><td bgcolor=\"fuchsia\">Magenta</td></tr>"));
}

TEST(ExifTableEntries, OECFCellsAreShortsOrNamedRationals) {
  // Two columns and one row of 16-bit values 7 and 8.
  auto shorts = LoadOne([](TiffBuilder& b, int ifd) { b.Undefined(ifd, 0x8828, {2, 0, 1, 0, 7, 0, 8, 0}); });
  EXPECT_THAT(test::JoinLines(ReportLines(*shorts)), HasSubstr("<tr><td>7</td><td>8</td></tr>"));
  // A 1 × 1 table starts with a row of NUL-terminated names, here "EV", followed by signed
  // rationals, here 1/3.
  std::vector<uint8_t> named = {1, 0, 1, 0, 'E', 'V', 0, 0};
  named.insert(named.end(), {1, 0, 0, 0, 3, 0, 0, 0});
  auto withNames = LoadOne([&](TiffBuilder& b, int ifd) { b.Undefined(ifd, 0x8828, named); });
  std::string page = test::JoinLines(ReportLines(*withNames));
  EXPECT_THAT(page, HasSubstr("<tr><td>EV</td></tr>"));
  EXPECT_THAT(page, HasSubstr("<tr><td>0.33 (1/3)</td></tr>"));
  // The same layout, but the name is empty.
  std::vector<uint8_t> unnamed = {1, 0, 1, 0, 0, 0};
  unnamed.insert(unnamed.end(), {1, 0, 0, 0, 4, 0, 0, 0});
  auto noNames = LoadOne([&](TiffBuilder& b, int ifd) { b.Undefined(ifd, 0x8828, unnamed); });
  // Only the rational row is left.
  auto* entry = static_cast<TzorExifLinesEntry*>(noNames->IFD0()->FindEntry(0x8828, false));
  ASSERT_NE(entry->Lines(), nullptr);
  EXPECT_EQ(entry->Lines()->ItemCount(), 1) << "a row of empty names is dropped";
}

TEST(ExifTableEntries, DeviceSettingsAndSpatialFrequencyResponse) {
  std::vector<uint8_t> settings = {2, 0, 1, 0, 'a', 0, 0, 0, 'b', 0};
  auto device = LoadOne([&](TiffBuilder& b, int ifd) { b.Undefined(ifd, 0xA40B, settings); });
  EXPECT_THAT(test::JoinLines(ReportLines(*device)), HasSubstr("<tr><td>a</td></tr>"));
  std::vector<uint8_t> sfr = {1, 0, 1, 0, 'F', 0};
  // The numerator 0xFFFFFFFF is signed, so -1/2 is shown as -0.5.
  sfr.insert(sfr.end(), {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0});
  auto response = LoadOne([&](TiffBuilder& b, int ifd) { b.Undefined(ifd, 0xA20C, sfr); });
  std::string page = test::JoinLines(ReportLines(*response));
  EXPECT_THAT(page, HasSubstr("<tr><td>F</td></tr>"));
  EXPECT_THAT(page, HasSubstr("<tr><td>-0.5 (-1/2)</td></tr>"));
  // A table that claims 65535 × 65535 cells is read as far as its bytes go.
  auto huge = LoadOne([](TiffBuilder& b, int ifd) {
    // The counts are 0xFFFF and 0xFEFF, but only two bytes of cells follow, so at most one row can
    // be read.
    b.Undefined(ifd, 0xA302, {0xFF, 0xFF, 0xFF, 0xFE, 1, 2});
  });
  auto* entry = static_cast<TzorExifLinesEntry*>(huge->IFD0()->FindEntry(0xA302, false));
  ASSERT_NE(entry->Lines(), nullptr);
  EXPECT_LE(entry->Lines()->ItemCount(), 1);
  auto shortType = LoadOne([](TiffBuilder& b, int ifd) { b.Short(ifd, 0xA302, {2, 2, 0, 0}); });
  // A CFA pattern stored as SHORT is not parsed into a table.
  EXPECT_EQ(static_cast<TzorExifLinesEntry*>(shortType->IFD0()->FindEntry(0xA302, false))->Lines(), nullptr);
}

TEST(ExifPointerEntries, OnlyTheThreeKnownPointersLeadToDirectories) {
  TiffBuilder b;
  int ifd0 = b.Ifd(), sub = b.Ifd(), interop = b.Ifd();
  // SubIFD (0x014A) points at the same directory as ExifOffset, and 0xA005 in IFD0 is stored as a
  // SHORT.
  b.Pointer(ifd0, 0x014A, sub).Pointer(ifd0, 0x8769, sub).Short(ifd0, 0xA005, {0});
  // Only the 0xA005 in the Exif directory is a LONG pointer, so only it leads to the
  // interoperability directory.
  b.Pointer(sub, 0xA005, interop).Ascii(interop, 0x0001, std::string("R98\0", 4));
  auto exif = LoadReader<TzorExifEx>(b.Build());
  TzorExifEntry* subIfd = exif->IFD0()->FindEntry(0x014A, false);
  EXPECT_EQ(subIfd->GetName(), "SubIFD");
  EXPECT_EQ(subIfd->ItemCount(), 0) << "SubIFD stays a number";
  // The SubIFD value is the offset of its directory, written out as a decimal number.
  EXPECT_EQ(subIfd->GetValue(), std::to_string(b.IfdOffset(sub)));
  EXPECT_STREQ(exif->IFD0()->FindEntry(0xA005, false)->ClassName(), "TzorExifEntryEx")
      << "a SHORT is no pointer";
  TzorExifIFD* exifIfd = exif->IFD0ExifOffsetIFD0();
  auto* interopPointer = static_cast<TzorExifOffsetEntry*>(exifIfd->FindEntry(0xA005, false));
  ASSERT_EQ(interopPointer->IFDCount(), 1);
  EXPECT_STREQ(interopPointer->IFDs(0)->ClassName(), "TzorExifIFD");
  // The interoperability directory is a plain TzorExifIFD, but its entries still take names from
  // the main table.
  EXPECT_EQ(interopPointer->IFDs(0)->Entries(0)->GetName(), "Interoperability index");
}

TEST(ExifPrintIM, BlockRowsFollowTheEntry) {
  for (bool bigEndian : {false, true}) {
    // Header: "PrintIM", NUL, version "0300" and two zero bytes, followed by a 16-bit count and
    // items of a 16-bit tag and a 32-bit value each.
    std::vector<uint8_t> block = {'P', 'r', 'i', 'n', 't', 'I', 'M', 0, '0', '3', '0', '0', 0, 0};
    // put16 and put32 write in the byte order chosen for the block alone; the TIFF around it stays
    // little-endian.
    auto put16 = [&](uint16_t v) {
      block.push_back(bigEndian ? v >> 8 : v & 0xFF);
      block.push_back(bigEndian ? v & 0xFF : v >> 8);
    };
    auto put32 = [&](uint32_t v) {
      put16(bigEndian ? v >> 16 : v & 0xFFFF);
      put16(bigEndian ? v & 0xFFFF : v >> 16);
    };
    // Two items: tag 0x000A with value 0x101, and tag 0x0100 with value 0xDEADBEEF.
    put16(2);
    put16(0x000A);
    put32(0x00000101);
    put16(0x0100);
    put32(0xDEADBEEF);
    auto exif = LoadOne([&](TiffBuilder& b, int ifd) { b.Undefined(ifd, 0xC4A5, block); });
    auto* entry = static_cast<TzorExifExifPrintIM*>(exif->IFD0()->FindEntry(0xC4A5, false));
    ASSERT_NE(entry->PrintIM(), nullptr);
    // SwapBytes is true exactly when the block was written big-endian.
    EXPECT_EQ(entry->PrintIM()->SwapBytes(), bigEndian);
    auto rows = ReportRows(ReportLines(*exif));
    const test::ReportRow* version = FindRow(rows, "Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->Cells.back(), "0300");
    // The byte order row follows directly after the version row.
    EXPECT_EQ(version[1].Cells[0], "Byte order");
    EXPECT_EQ(version[1].Cells.back(), bigEndian ? "Motorola (MM)" : "Intel (II)");
    const test::ReportRow* named = FindRow(rows, "PIM Brightness");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->Cells,
              (std::vector<std::string>{"PIM Brightness", "000A", "&nbsp;", "&nbsp;", "&nbsp;", "00000101"}));
    const test::ReportRow* unnamed = FindRow(rows, "Tag 0100");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->Classes[0], "tdWarning");
    EXPECT_EQ(unnamed->Cells.back(), "DEADBEEF");
    // Item rows sit two levels below the PrintIM entry row.
    EXPECT_EQ(named->Level, FindRow(rows, "PrintIM")->Level + 2);
  }
}

TEST(ExifPrintIM, CountsReadBothWaysAndCutBlocksKeepWholeItems) {
  auto load = [](std::vector<uint8_t> ABytes) {
    auto block = NewRoot<TzorPrintIM>();
    TzorMemoryStream stream(std::move(ABytes));
    // A block cut short throws while loading; the exception is swallowed so that the items read so
    // far can be checked.
    try {
      block->LoadFromStream(stream);
    } catch (const EzorStreamError&) {
      // Cut short.
    }
    return block;
  };
  std::vector<uint8_t> head = {'P', 'r', 'i', 'n', 't', 'I', 'M', 0, '0', '2', '5', '0', 0, 0};
  auto bigEndian = head;
  // The count 5 stored big-endian is 0x0005, while stored little-endian it is 0x0500; both
  // readings must give 5 items of six bytes each.
  bigEndian.insert(bigEndian.end(), {0, 5});
  for (int i = 0; i < 5; ++i) bigEndian.insert(bigEndian.end(), {0, static_cast<uint8_t>(9 + i), 0, 0, 0, 1});
  auto little = head;
  little.insert(little.end(), {5, 0});
  for (int i = 0; i < 5; ++i) little.insert(little.end(), {static_cast<uint8_t>(9 + i), 0, 1, 0, 0, 0});
  auto b = load(bigEndian), l = load(little);
  EXPECT_TRUE(b->SwapBytes());
  EXPECT_FALSE(l->SwapBytes());
  ASSERT_EQ(b->ItemCount(), 5);
  ASSERT_EQ(l->ItemCount(), 5);
  EXPECT_EQ(b->Version(), "0250");
  EXPECT_EQ(static_cast<TzorPrintIMItem*>(b->GetItem(4))->GetName(), "PIM Sharpness");
  EXPECT_EQ(static_cast<TzorPrintIMItem*>(l->GetItem(4))->GetValue(), "00000001");
  // Dropping three bytes leaves the fifth item incomplete.
  little.resize(little.size() - 3);
  EXPECT_EQ(load(little)->ItemCount(), 4) << "the cut item is not kept";
  TzorMemoryStream saved;
  b->SaveToStream(saved);
  // Saving writes the block back byte for byte in its original big-endian order.
  EXPECT_EQ(saved.Data(), bigEndian);
  TzorMemoryStream notBlock(std::vector<uint8_t>{'P', 'r', 'i', 'n', 't'});
  EXPECT_FALSE(TzorPrintIM::IsPrintIM(notBlock));
  // IsPrintIM rewinds the stream after peeking, even when the header is too short.
  EXPECT_EQ(notBlock.Position(), 0);
}

TEST(ExifPrintIM, OtherBytesShowAsAHexDump) {
  auto exif = LoadOne([](TiffBuilder& b, int ifd) {
    // The bytes do not start with the PrintIM header, so no block is parsed.
    b.Undefined(ifd, 0xC4A5, {'P', 'r', 'i', 'n', 't', 'X', 0, 0, 1});
  });
  auto* entry = static_cast<TzorExifExifPrintIM*>(exif->IFD0()->FindEntry(0xC4A5, false));
  EXPECT_EQ(entry->PrintIM(), nullptr);
  // All nine bytes are shown as hex, in upper case and separated by spaces.
  EXPECT_THAT(test::JoinLines(ReportLines(*exif)), HasSubstr("<pre>50 72 69 6E 74 58 00 00 01</pre>"));
}

}  // namespace
}  // namespace zor
