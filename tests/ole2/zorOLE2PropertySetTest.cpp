// Property sets built by PropertySetBuilder: every value type, vectors, names, code pages and
// dictionaries, thumbnails, hyperlinks and sounds, and sets whose counts and sizes lie.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "meta/zorMetaHtml.h"
#include "ole2/zorOLE2PropertySet.h"
#include "platform/zorPlatform.h"
#include "zorPropertySetBuilder.h"
#include "zorTestFiles.h"
#include "zorTestLocale.h"

namespace zor {
namespace {

using test::ByteBuilder;
using test::PropertySetBuilder;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

class PropertySets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Property classes are registered per test and cleared in TearDown. The FlashPix mode is
    // lowered both before and after, so a test that fails with it raised can't change how later
    // tests read.
    RegisterOLE2PropertyClasses();
    SetFPXRMode(false);
  }
  void TearDown() override {
    ClearOLE2PropertyClasses();
    SetFPXRMode(false);
  }

  TzorOLE2PropertySet& Read(const std::vector<uint8_t>& ABytes) {
    // The previous set is released before the stream it was read from is replaced. The returned
    // reference stays valid until the next Read.
    Holder.reset();
    // The stream is kept as a member so tests can compare counts against its Size.
    Stream = std::make_unique<TzorMemoryStream>(ABytes);
    Holder.reset(TzorOLE2PropertySet::Create(nullptr, *Stream));
    return *Holder;
  }
  static TzorOLE2PropertySection* Section(TzorOLE2PropertySet& ASet, int AIndex) {
    // Null past the last item or when the item is not a section.
    return AIndex < ASet.ItemCount() ? MetaCast<TzorOLE2PropertySection>(ASet.GetItem(AIndex)) : nullptr;
  }
  static TzorOLE2Property* Property(TzorOLE2PropertySection* ASection, uint32_t AID) {
    // A null section gives null, so calls can be chained off Section without checks. The first
    // property with a matching ID wins.
    if (!ASection) return nullptr;
    for (int i = 0; i < ASection->ItemCount(); ++i) {
      auto* p = MetaCast<TzorOLE2Property>(ASection->GetItem(i));
      if (p && p->ID() == AID) return p;
    }
    return nullptr;
  }
  std::string Report(TzorOLE2PropertySet& ASet, const std::string& AFolder = "") {
    TzorHTMLColumns columns;
    ASet.GetHTMLColumns(columns);
    TzorStrings lines;
    TzorHTMLImgRec rec;
    // Files the report writes, such as sounds and pictures, go to the scratch folder unless a
    // folder is given.
    rec.ImgFolder = AFolder.empty() ? Folder.Path() : AFolder;
    ASet.FillHTML("", lines, rec, columns);
    return JoinReportLines(lines);
  }

  std::unique_ptr<TzorMemoryStream> Stream;
  TzorNodePtr<TzorOLE2PropertySet> Holder;
  test::ScratchFolder Folder;
};

std::vector<uint8_t> WithType(uint32_t AType, const std::vector<uint8_t>& AData) {
  // Prefixes the raw value bytes with the given variant type.
  return test::Vt(AType, AData);
}

TEST_F(PropertySets, EveryValueTypeReadsAndShowsItsValue) {
  uint64_t someTime = 0x01C8F00012345678ull;
  std::string timeText;
  ASSERT_TRUE(platform::FileTimeToLocalText(someTime, timeText));
  struct Case {
    std::vector<uint8_t> Value;
    const char* Type;
    std::string Text;
  };
  // IDs are given from 2 in table order. Floats show 15 significant digits of their double value.
  // The VT_VARIANT holds type 3 with two padding bytes, then 42. The string vector's lengths count
  // the terminating zero: 2, 3, 4. The variant vector holds a 6-byte VT_LPSTR and a VT_I4. An
  // empty vector shows as nothing.
  const Case cases[] = {
      {test::VtI2(-5), "VT_I2", "-5"},
      {test::VtI4(-70000), "VT_I4", "-70000"},
      {WithType(4, ByteBuilder().U32LE(0x3FC00000).Data()), "VT_R4", "1.5"},
      {WithType(4, ByteBuilder().U32LE(0x3DCCCCCD).Data()), "VT_R4", "0.100000001490116"},
      // Exponents as "E" and their digits, a sign only when negative: the single nearest 1E20,
      // the one nearest 1.5E-7, 2^-20, 2^64.
      {WithType(4, ByteBuilder().U32LE(0x60AD78EC).Data()), "VT_R4", "1.00000002004088E20"},
      {WithType(4, ByteBuilder().U32LE(0x34210FB0).Data()), "VT_R4", "1.50000005305628E-7"},
      {WithType(4, ByteBuilder().U32LE(0x35800000).Data()), "VT_R4", "9.5367431640625E-7"},
      {WithType(4, ByteBuilder().U32LE(0xDF800000).Data()), "VT_R4", "-1.84467440737096E19"},
      {WithType(4, ByteBuilder().U32LE(0x3A83126F).Data()), "VT_R4", "0.00100000004749745"},
      {WithType(4, ByteBuilder().U32LE(0x7F800000).Data()), "VT_R4", "INF"},
      {test::VtBool(-1), "VT_BOOL", "True"},
      {test::VtBool(0), "VT_BOOL", "False"},
      {WithType(18, ByteBuilder().U16LE(65535).Data()), "VT_UI2", "65535"},
      {WithType(19, ByteBuilder().U32LE(4000000000u).Data()), "VT_UI4", "4000000000"},
      {test::VtLpstr("Hello"), "VT_LPSTR", "Hello"},
      {test::VtLpwstr(u"Gr\u00FC\u00DFe"), "VT_LPWSTR",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {test::VtFiletime(0x01C8F00000000000ull), "VT_FILETIME", ""},
      {test::VtFiletime(0x0000000012345678ull), "VT_FILETIME", ""},
      {test::VtFiletime(someTime), "VT_FILETIME", timeText},
      {test::VtBlob({1, 2, 3, 4, 5}), "VT_BLOB", "<binary data (5 bytes)>"},
      {test::VtCf(2, {9, 9, 9}), "VT_CF", "<binary data (7 bytes)>"},
      {WithType(72, std::vector<uint8_t>(test::kSummaryFmtId.begin(), test::kSummaryFmtId.end())), "VT_CLSID",
       "{F29F85E0-4FF9-1068-AB91-08002B27B3D9}"},
      {WithType(12, ByteBuilder().U16LE(3).U16LE(0).U32LE(42).Data()), "VT_VARIANT", "42"},
      {WithType(20, ByteBuilder().U32LE(1).U32LE(2).Data()), "VT_I8", "<unsupported yet (20)>"},
      {WithType(0x101E, ByteBuilder()
                            .U32LE(3)
                            .U32LE(2)
                            .Text("a")
                            .U8(0)
                            .U32LE(3)
                            .Text("bb")
                            .U8(0)
                            .U32LE(4)
                            .Text("ccc")
                            .U8(0)
                            .Data()),
       "Vector of VT_LPSTR", "a, bb, ccc"},
      {WithType(0x100C, ByteBuilder()
                            .U32LE(2)
                            .U16LE(30)
                            .U16LE(0)
                            .U32LE(6)
                            .Text("Fonts")
                            .U8(0)
                            .U16LE(3)
                            .U16LE(0)
                            .U32LE(1)
                            .Data()),
       "Vector of VT_VARIANT", "Fonts, 1"},
      {WithType(0x1002, ByteBuilder().U32LE(0).Data()), "Vector of VT_I2", ""},
  };
  PropertySetBuilder b;
  auto& s = b.AddSection(test::kUserDefinedFmtId);
  uint32_t id = 2;
  // Each case gets the next ID, so the loop at 492 can find them again by counting the same way.
  for (const Case& c : cases) s.Add(id++, c.Value);
  s.Add(id, test::VtI4(7));  // after an unsupported type, the next property is still found
  TzorOLE2PropertySet& set = Read(b.Build());
  TzorOLE2PropertySection* section = Section(set, 0);
  ASSERT_NE(section, nullptr);
  id = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type + std::string(" ") + c.Text);
    TzorOLE2Property* p = Property(section, id++);
    ASSERT_NE(p, nullptr);
    // The type column shows the variant type name.
    EXPECT_EQ(p->GetHTMLColumnValue(colType), c.Type);
    EXPECT_EQ(p->GetValue(), c.Text);
  }
  ASSERT_NE(Property(section, id), nullptr);
  EXPECT_EQ(Property(section, id)->GetValue(), "7");
}

TEST_F(PropertySets, DurationsAndTimesBefore1970AreShown) {
  // A duration is stored as a file time counted from 1601: it shows as a time on 1601-01-01.
  test::ScopedEnv zone("TZ", "UTC");
  tzset();
  const struct {
    uint32_t ID;
    uint64_t FileTime;
    const char* Name;
    const char* Text;  // the C locale's short date and long time
  } cases[] = {
      {10, 6000000000ull, "Total editing time", "01/01/01 00:10:00"},
      {12, 94355280000000000ull, "Create date/time", "01/01/00 12:00:00"},
      {13, 116444736000000000ull - 864000000000ull, "Last saved date/time", "12/31/69"},
  };
  PropertySetBuilder b;
  auto& section = b.AddSection(test::kSummaryFmtId);
  for (const auto& c : cases) section.Add(c.ID, test::VtFiletime(c.FileTime));
  TzorOLE2PropertySet& set = Read(b.Build());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TzorOLE2Property* property = Property(Section(set, 0), c.ID);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetName(), c.Name);
    EXPECT_EQ(property->GetValue(), c.Text);
  }
}

TEST_F(PropertySets, VariantTypeNames) {
  // The 0x1000 bit adds "Vector of" and the 0x2000 bit "Array of". A base type without a name
  // shows the whole value as eight hex digits, flags included, as for 0x100F.
  EXPECT_EQ(VariantTypeName(0x1002), "Vector of VT_I2");
  EXPECT_EQ(VariantTypeName(0x2003), "Array of VT_I4");
  EXPECT_EQ(VariantTypeName(15), "0000000F");
  EXPECT_EQ(VariantTypeName(0x100F), "Vector of 0000100F");
  EXPECT_EQ(VariantTypeName(72), "VT_CLSID");
}

TEST_F(PropertySets, PropertiesAndSectionsAreNamedByTheirKind) {
  PropertySetBuilder b;
  b.AddSection(test::kSummaryFmtId)
      .CodePage(1252)
      .Add(2, test::VtLpstr("t"))
      .Add(17, test::VtI4(0))
      .Add(99, test::VtI4(0))
      .Add(0x80000000, WithType(19, ByteBuilder().U32LE(1033).Data()));
  b.AddSection(test::kDocSummaryFmtId).Add(15, test::VtLpstr("c")).Add(2, test::VtLpstr("x"));
  // This format ID is named GlobalInfo, but none of its IDs are named, so 2 falls back to a tag at
  // 569.
  b.AddSection(test::Guid(0x56616F00, 0xC154, 0x11CE, {0x85, 0x53, 0x00, 0xAA, 0x00, 0xA1, 0xF9, 0x5B}))
      .Add(2, test::VtI4(1));
  b.AddSection(test::kUserDefinedFmtId)
      .Add(0, test::Dictionary8({{5, "Custom <name>"}}))
      .Add(5, test::VtI4(1))
      .Add(6, test::VtI4(2));
  TzorOLE2PropertySet& set = Read(b.Build());
  ASSERT_EQ(set.ItemCount(), 4);
  EXPECT_EQ(set.GetName(), "Property set");
  EXPECT_EQ(Section(set, 0)->GetName(), "SummaryInformation");
  EXPECT_EQ(Section(set, 1)->GetName(), "DocumentSummaryInformation");
  EXPECT_EQ(Section(set, 2)->GetName(), "GlobalInfo");
  EXPECT_EQ(Section(set, 3)->GetName(), "UserDefinedProperties");
  EXPECT_EQ(Section(set, 0)->GetItem(0), Section(set, 0)->CodePageProperty()) << "the code page comes first";
  EXPECT_EQ(Section(set, 0)->CodePageProperty()->GetName(), "Code page");
  EXPECT_EQ(Section(set, 0)->CodePage(), 1252);
  EXPECT_EQ(Property(Section(set, 0), 2)->GetName(), "Title");
  EXPECT_EQ(Property(Section(set, 0), 17)->GetName(), "Thumbnail");
  // 99 has no name in the summary section and shows as "Tag" and its ID in eight hex digits,
  // 00000063.
  EXPECT_EQ(Property(Section(set, 0), 99)->GetName(), "Tag 00000063");
  EXPECT_EQ(Property(Section(set, 0), 0x80000000)->GetName(), "Locale");
  EXPECT_EQ(Property(Section(set, 1), 15)->GetName(), "Company");
  // The same ID 2 is Title in the summary section but Category in the document summary section.
  EXPECT_EQ(Property(Section(set, 1), 2)->GetName(), "Category");
  EXPECT_EQ(Property(Section(set, 2), 2)->GetName(), "Tag 00000002");
  EXPECT_EQ(Property(Section(set, 3), 5)->GetName(), "Custom <name>");
  EXPECT_EQ(Property(Section(set, 3), 6)->GetName(), "Tag 00000006");
  EXPECT_EQ(Property(Section(set, 3), 0), nullptr) << "the dictionary is no property";

  const std::string page = Report(set);
  EXPECT_THAT(
      page, HasSubstr("<td>&nbsp;&nbsp;&nbsp;&nbsp;Title</td><td>00000002</td><td>VT_LPSTR</td><td>t</td>"));
  EXPECT_THAT(page, HasSubstr("Custom &lt;name&gt;"));
}

TEST_F(PropertySets, OtherFormatIdentifiersAreNamedByTheirBits) {
  // Five bits a character, the first byte's lowest bit first; a letter whose bits begin a byte
  // (characters 0, 8, 16 and 24) is upper case.
  TzorGUID one;
  one.D1 = 0x21;  // bits 0 and 5: "b" then "b"
  const struct {
    const char* What;
    TzorGUID FmtId;
    std::string Name;
  } cases[] = {
      {"all bits clear", TzorGUID{}, "AaaaaaaaAaaaaaaaAaaaaaaaAa"},
      {"all bits set: digits, and the last three bits",
       TzorGUID{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
       std::string(25, '5') + "h"},
      {"bits 0 and 5", one, "Bb" + std::string(6, 'a') + "Aaaaaaaa" + "Aaaaaaaa" + "Aa"},
      {"IID_IPropertySetStorage", TzorGUID{0x0000013A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
       "0jaaaaaaAaaaaadaAaaaaaaaGc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The full name carries the character 5 before the 26 characters.
    EXPECT_EQ(FmtIdToPropStgName(c.FmtId), "\x05" + c.Name);
  }
  // A section of such a set is named so, without the character 5.
  PropertySetBuilder b;
  b.AddSection(test::Guid(0x0000013A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46})).Add(2, test::VtI4(1));
  TzorOLE2PropertySet& set = Read(b.Build());
  ASSERT_EQ(set.ItemCount(), 1);
  EXPECT_EQ(Section(set, 0)->GetName(), "0jaaaaaaAaaaaadaAaaaaaaaGc");
}

TEST_F(PropertySets, TextInTheSectionsCodePageIsDecoded) {
  struct Case {
    int16_t CodePage;
    std::string Stored;
    std::string Shown;
  };
  const Case cases[] = {
      {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},  // Привет
      {949, "\xBE\xC8\xB3\xE7", "\xEC\x95\x88\xEB\x85\x95"},                                   // 안녕
      {1252, "Caf\xE9", "Caf\xC3\xA9"},
      {12345, "Caf\xE9", "Caf\xC3\xA9"},  // unknown: the system's code page
      {0, "Caf\xE9", "Caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CodePage);
    PropertySetBuilder b;
    b.AddSection(test::kSummaryFmtId).CodePage(c.CodePage).Add(2, test::VtLpstr(c.Stored));
    TzorOLE2PropertySet& set = Read(b.Build());
    ASSERT_NE(Property(Section(set, 0), 2), nullptr);
    EXPECT_EQ(Property(Section(set, 0), 2)->GetValue(), c.Shown);
  }
  // Code page 1200: the 8-bit type holds UTF-16.
  PropertySetBuilder b;
  b.AddSection(test::kSummaryFmtId)
      .CodePage(1200)
      .Add(2, WithType(30, ByteBuilder().U32LE(6).Bytes(test::Utf16Bytes(u"\u041F\u0440")).Data()))
      .Add(3, test::VtI4(3));
  TzorOLE2PropertySet& set = Read(b.Build());
  EXPECT_EQ(Property(Section(set, 0), 2)->GetValue(), "\xD0\x9F\xD1\x80");
  EXPECT_EQ(Property(Section(set, 0), 3)->GetValue(), "3");
}

TEST_F(PropertySets, UnknownAndUnsetCodePagesMeanTheSystemsOwn) {
  const unsigned saved = platform::AnsiCodePage();
  platform::SetAnsiCodePage(1251);
  // With the system set to 1251, the unknown page 12345, the unset 0 and 1200 all decode the
  // single byte as 1251 would. 1252 decodes it differently.
  EXPECT_EQ(DecodeCodePageText("\xCF", 12345), "\xD0\x9F");
  EXPECT_EQ(DecodeCodePageText("\xCF", 0), "\xD0\x9F");
  EXPECT_EQ(DecodeCodePageText("\xCF", 1200), "\xD0\x9F");
  EXPECT_EQ(DecodeCodePageText("\xCF", 1252), "\xC3\x8F");
  EXPECT_EQ(DecodeCodePageText("", 1251), "");
  // Restores the system code page so later tests decode with the original one.
  platform::SetAnsiCodePage(saved);
}

TEST_F(PropertySets, ACodePageStoredAsANegativeShortIsTheUnsignedNumber) {
  // The code page is a signed 16-bit value: UTF-8, 65001, is stored as -535.
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  const std::string imya = "\xD0\x98\xD0\xBC\xD1\x8F";                            // Имя
  PropertySetBuilder b;
  // 65001 cast to int16 is 65001 - 65536 = -535, so both sections store the same value.
  b.AddSection(test::kSummaryFmtId).CodePage(static_cast<int16_t>(65001)).Add(2, test::VtLpstr(privet));
  b.AddSection(test::kUserDefinedFmtId)
      .CodePage(-535)
      .Add(0, test::Dictionary8({{2, imya}}))
      .Add(2, test::VtLpstr(privet));
  // Restores the system code page when the test leaves, even through a failed ASSERT.
  struct TRestore {
    unsigned Saved = platform::AnsiCodePage();
    ~TRestore() { platform::SetAnsiCodePage(Saved); }
  } restore;
  // Running under two system code pages shows the result depends only on the section's code page.
  for (unsigned system : {1252u, 1251u}) {
    SCOPED_TRACE(system);
    platform::SetAnsiCodePage(system);
    TzorOLE2PropertySet& set = Read(b.Build());
    ASSERT_EQ(set.ItemCount(), 2);
    for (int s = 0; s < 2; ++s) {
      EXPECT_EQ(Section(set, s)->CodePage(), 65001);
      ASSERT_NE(Property(Section(set, s), 2), nullptr);
      EXPECT_EQ(Property(Section(set, s), 2)->GetValue(), privet);
    }
    // Dictionary names are decoded in the section's code page too.
    EXPECT_EQ(Property(Section(set, 1), 2)->GetName(), imya);
  }
}

TEST_F(PropertySets, DictionariesIn8BitCodePagesAndInPaddedUtf16) {
  PropertySetBuilder b;
  b.AddSection(test::kUserDefinedFmtId)
      .CodePage(1251)
      .Add(0, test::Dictionary8({{2, "\xC8\xEC\xFF"}, {3, "Abc"}}))  // Имя
      .Add(2, test::VtI4(1))
      .Add(3, test::VtI4(2));
  // UTF-16 names of odd and even lengths: the writer pads each to four bytes without saying so.
  b.AddSection(test::kUserDefinedFmtId)
      .CodePage(1200)
      .Add(0, test::Dictionary16({{2, u"ab"}, {3, u"Kürze"}, {4, u"\u0418\u043C\u044F"}, {5, u"last"}}))
      .Add(2, test::VtI4(1))
      .Add(3, test::VtI4(2))
      .Add(4, test::VtI4(3))
      .Add(5, test::VtI4(4));
  TzorOLE2PropertySet& set = Read(b.Build());
  ASSERT_EQ(set.ItemCount(), 2);
  EXPECT_EQ(Property(Section(set, 0), 2)->GetName(), "\xD0\x98\xD0\xBC\xD1\x8F");
  EXPECT_EQ(Property(Section(set, 0), 3)->GetName(), "Abc");
  EXPECT_EQ(Section(set, 1)->DictionaryCount(), 4);
  EXPECT_EQ(Property(Section(set, 1), 2)->GetName(), "ab");
  EXPECT_EQ(Property(Section(set, 1), 3)->GetName(), "K\xC3\xBCrze");
  EXPECT_EQ(Property(Section(set, 1), 4)->GetName(), "\xD0\x98\xD0\xBC\xD1\x8F");
  EXPECT_EQ(Property(Section(set, 1), 5)->GetName(), "last");
}

TEST_F(PropertySets, ASoundAfterTheHeaderBecomesAPlayerWithoutADownloadAddress) {
  ByteBuilder b;
  // Byte order 0xFFFE, then zeros, a 16-byte class ID and a section count of 1. Where the section
  // list would begin come 12 bytes: "RIFF", a size of 4 and "WAVE".
  b.U16LE(0xFFFE).U16LE(0).U32LE(0).Fill(16).U32LE(1).Text("RIFF").U32LE(4).Text("WAVE");
  TzorOLE2PropertySet& set = Read(b.Data());
  ASSERT_NE(set.Audio(), nullptr);
  EXPECT_EQ(set.Audio()->Size(), 12);
  // The sound is taken instead of a section, so no sections are read.
  EXPECT_EQ(set.ItemCount(), 0);
  // The folder's quote, ampersand and "#" neither close the attributes nor end the URL.
  const std::string page = Report(set, Folder.Path() + "so\"und & #1/");
  // The sound is written as zorMetaTempAudioFile0000.wav. In the URL the quote and ampersand are
  // HTML-escaped and the space and # are percent-encoded.
  const std::string url =
      "file://" + Folder.Path() + "so&quot;und%20&amp;%20%231/zorMetaTempAudioFile0000.wav";
  EXPECT_THAT(page, HasSubstr("classid=\"CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95\""));
  EXPECT_THAT(page, HasSubstr("    <PARAM NAME=\"FileName\" VALUE=\"" + url + "\">"));
  EXPECT_THAT(page, HasSubstr("        src=\"" + url + "\""));
  EXPECT_THAT(page, Not(HasSubstr("codebase")));
  // The folder passed to Report is created inside the scratch folder and is its only entry.
  EXPECT_EQ(Folder.Files(), std::vector<std::string>{"so\"und & #1"})
      << "the sound went to the report folder";
}

TEST_F(PropertySets, TheSummaryThumbnailBecomesAPicture) {
  // Metafile picture: mapping mode, 2540 x 5080 hundredths of a millimetre, a handle, the metafile.
  const std::vector<uint8_t> metafile{1, 0, 9, 0, 0, 3, 0x11, 0x22};
  // Mapping mode 8, 2540 x 5080, a zero handle, then the metafile bytes.
  const auto mfp = ByteBuilder().U16LE(8).U16LE(2540).U16LE(5080).U16LE(0).Bytes(metafile).Data();
  // A packed 1x1 24-bit bitmap.
  const auto dib = ByteBuilder()
                       .U32LE(40)
                       .U32LE(1)
                       .U32LE(1)
                       .U16LE(1)
                       .U16LE(24)
                       .U32LE(0)
                       .U32LE(4)
                       .Fill(16)
                       .Bytes({1, 2, 3, 0})
                       .Data();
  struct Case {
    uint32_t Format;
    std::vector<uint8_t> Data;
    std::vector<uint8_t> PictureStart;
  };
  const Case cases[] = {
      {3, mfp, {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 96, 0, 192, 0, 96, 0, 0, 0, 0, 0}},
      {8, dib, {'B', 'M'}},
      {2, {1, 2, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    PropertySetBuilder b;
    b.AddSection(test::kSummaryFmtId).Add(17, test::VtCf(c.Format, c.Data));
    TzorOLE2PropertySet& set = Read(b.Build());
    TzorOLE2Property* p = Property(Section(set, 0), 17);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->ClassName(), "TzorOLE2SIThumbnailProperty");
    if (c.PictureStart.empty()) {
      EXPECT_FALSE(p->HasThumbnail());
      EXPECT_THAT(Report(set), HasSubstr("&lt;binary data (7 bytes)&gt;"));
      continue;
    }
    ASSERT_TRUE(p->HasThumbnail());
    const auto& picture = p->ThumbnailStream()->Data();
    ASSERT_GE(picture.size(), c.PictureStart.size());
    EXPECT_TRUE(std::equal(c.PictureStart.begin(), c.PictureStart.end(), picture.begin()));
    if (c.Format == 3) {
      uint16_t sum = 0;
      // The word at byte 20 must be the XOR of the first ten 16-bit words, and the metafile itself
      // follows from byte 22.
      for (int i = 0; i < 10; ++i) sum ^= GetU16LE(picture.data() + 2 * i);
      EXPECT_EQ(GetU16LE(picture.data() + 20), sum);
      EXPECT_EQ(std::vector<uint8_t>(picture.begin() + 22, picture.end()), metafile);
    }
    EXPECT_THAT(Report(set), HasSubstr("<img src="));
  }
}

TEST_F(PropertySets, HyperlinksShowTheirLinksAndUtf16BlobsTheirText) {
  // Each field is a 16-bit type, 16 zero bits and the data, padded to four bytes.
  const auto field = [](ByteBuilder& AB, uint16_t AType, const std::vector<uint8_t>& AData) {
    AB.U16LE(AType).U16LE(0).Bytes(AData);
    test::Pad4(AB);
  };
  const auto lpwstr = [](const std::u16string& AText) {
    // A count of characters including the terminator, then the UTF-16 text.
    return ByteBuilder().U32LE(static_cast<uint32_t>(AText.size() + 1)).Bytes(test::Utf16Bytes(AText)).Data();
  };
  ByteBuilder links;
  // 12 fields: two links of six fields each.
  links.U32LE(12);
  for (const auto& [link1, link2] :
       {std::pair<std::u16string, std::u16string>{u"HTTPS://example.org/?a=1&b=2", u""},
        {u"file.doc", u"Section<1>"}}) {
    // Each link has four VT_I4 fields, then two VT_LPWSTR fields for its two parts.
    for (int k = 0; k < 4; ++k) field(links, 3, ByteBuilder().U32LE(static_cast<uint32_t>(k)).Data());
    field(links, 31, lpwstr(link1));
    field(links, 31, lpwstr(link2));
  }
  PropertySetBuilder b;
  b.AddSection(test::kUserDefinedFmtId)
      .Add(0, test::Dictionary8({{2, "_PID_HLINKS"}, {3, "_PID_LINKBASE"}}))
      .Add(2, test::VtBlob(links.Data()))
      .Add(3, test::VtBlob(test::Utf16Bytes(u"base & more")));
  TzorOLE2PropertySet& set = Read(b.Build());
  TzorOLE2Property* hlinks = Property(Section(set, 0), 2);
  ASSERT_NE(hlinks, nullptr);
  EXPECT_STREQ(hlinks->ClassName(), "TzorOLE2_PID_HLINKSProperty");
  // The dictionary name _PID_HLINKS gives property 2 its own class, which adds one item per
  // hyperlink after the blob.
  EXPECT_EQ(hlinks->ItemCount(), 3) << "the blob and two hyperlinks";
  TzorOLE2Property* base = Property(Section(set, 0), 3);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetValue(), "base & more");
  const std::string page = Report(set);
  EXPECT_THAT(page, HasSubstr("<a href=\"HTTPS://example.org/?a=1&amp;b=2\" target=\"_blank\">"
                              "HTTPS://example.org/?a=1&amp;b=2</a><br/>"));
  EXPECT_THAT(page, HasSubstr("file.doc<br/>"));
  EXPECT_THAT(page, HasSubstr("Section&lt;1&gt;<br/>"));
  EXPECT_THAT(page, HasSubstr("base &amp; more"));
  // Only the first link becomes an anchor; file.doc is shown as text.
  EXPECT_THAT(page, Not(HasSubstr("<a href=\"file.doc")));
}

TEST_F(PropertySets, AJpegBlobIsAThumbnail) {
  PropertySetBuilder b;
  // A blob starting with the JPEG start and APP0 markers counts as a thumbnail.
  b.AddSection(test::kUserDefinedFmtId).Add(2, test::VtBlob({0xFF, 0xD8, 0xFF, 0xE0, 0, 0}));
  TzorOLE2PropertySet& set = Read(b.Build());
  ASSERT_NE(Property(Section(set, 0), 2), nullptr);
  EXPECT_TRUE(Property(Section(set, 0), 2)->HasThumbnail());
}

TEST_F(PropertySets, FlashPixModeKeepsLowOffsetBitsAndReadsEmptyBlobsToTheEnd) {
  PropertySetBuilder b;
  b.AddSection(test::kUserDefinedFmtId)
      .Add(2, test::VtI4(5))
      .Add(3, WithType(65, ByteBuilder().U32LE(0).Bytes({7, 7, 7}).Data()));
  auto bytes = b.Build();
  bytes[28 + 16 + 2] = 0x33;  // the section offset's high half, which FlashPix writers fill with noise
  TzorOLE2PropertySet& plain = Read(bytes);
  // Without FlashPix mode the noisy high half makes the offset point past the stream, so the
  // section has no property 2.
  EXPECT_EQ(Property(Section(plain, 0), 2), nullptr);
  SetFPXRMode(true);
  TzorOLE2PropertySet& set = Read(bytes);
  // Lowered at once so the mode can't change how the rest of the test reads.
  SetFPXRMode(false);
  ASSERT_NE(Property(Section(set, 0), 2), nullptr);
  EXPECT_EQ(Property(Section(set, 0), 2)->GetValue(), "5");
  EXPECT_EQ(Property(Section(set, 0), 3)->GetValue(), "<binary data (4 bytes)>")
      << "three bytes and the padding";
}

// ---- sets whose counts and sizes lie ----

TEST_F(PropertySets, CountsAndSizesPastTheStreamEndTheReadingAndKeepWhatWasRead) {
  struct Case {
    const char* Name;
    std::function<std::vector<uint8_t>()> Build;
    uint32_t GoodID;  // a property that must still be there with value "1"
  };
  const Case cases[] = {
      {"a property count of four billion",
       [] {
         PropertySetBuilder b;
         b.AddSection(test::kUserDefinedFmtId).Add(2, test::VtI4(1));
         auto bytes = b.Build();
         // The single section starts at byte 48: the 28-byte header, one 16-byte format ID and one
         // 4-byte offset. Its property count follows its 4-byte size.
         bytes[48 + 4] = bytes[48 + 5] = bytes[48 + 6] = bytes[48 + 7] = 0xFF;
         return bytes;
       },
       2},
      {"a property offset past the stream",
       [] {
         PropertySetBuilder b;
         b.AddSection(test::kUserDefinedFmtId).Add(3, test::VtI4(9)).Add(2, test::VtI4(1));
         auto bytes = b.Build();
         // 48 + 8 is the first property's ID, so 48 + 12 is its offset.
         bytes[48 + 12] = bytes[48 + 13] = 0xFF;  // the first property's offset
         return bytes;
       },
       2},
      {"a section count of four billion",
       [] {
         PropertySetBuilder b;
         b.AddSection(test::kUserDefinedFmtId).Add(2, test::VtI4(1));
         b.DeclareSectionCount(0xFFFFFFFF);
         return b.Build();
       },
       2},
      {"vectors claiming four billion elements",
       [] {
         PropertySetBuilder b;
         b.AddSection(test::kUserDefinedFmtId)
             .Add(3, WithType(0x1002, ByteBuilder().U32LE(0xFFFFFFFF).U16LE(1).Data()))
             .Add(4, WithType(0x1000, ByteBuilder().U32LE(0xFFFFFFFF).Data()))
             .Add(5, WithType(0x101E, ByteBuilder().U32LE(0xFFFFFFFF).U32LE(0x7FFFFFFF).Data()))
             .Add(2, test::VtI4(1));
         return b.Build();
       },
       2},
      {"texts and blobs longer than the stream",
       [] {
         PropertySetBuilder b;
         b.AddSection(test::kUserDefinedFmtId)
             .Add(3, WithType(30, ByteBuilder().U32LE(0x7FFFFFFF).Data()))
             .Add(4, WithType(31, ByteBuilder().U32LE(0xFFFFFFFF).Data()))
             .Add(5, WithType(65, ByteBuilder().U32LE(0xFFFFFFF0).Data()))
             .Add(6, WithType(71, ByteBuilder().U32LE(0xFFFFFFF0).U32LE(0).Data()))
             .Add(2, test::VtI4(1));
         return b.Build();
       },
       2},
      {"a dictionary of four billion names of four billion bytes",
       [] {
         PropertySetBuilder b;
         b.AddSection(test::kUserDefinedFmtId)
             .Add(0, ByteBuilder().U32LE(0xFFFFFFFF).U32LE(7).U32LE(0xFFFFFFF0).Data())
             .Add(2, test::VtI4(1));
         return b.Build();
       },
       2},
      {"variants inside variants",
       [] {
         ByteBuilder nested;
         // 5000 type-12 headers, each a variant holding the next, so nesting as deep as this must
         // be cut off before it exhausts the stack.
         for (int i = 0; i < 5000; ++i) nested.U16LE(12).U16LE(0);
         PropertySetBuilder b;
         b.AddSection(test::kUserDefinedFmtId).Add(3, WithType(12, nested.Data())).Add(2, test::VtI4(1));
         return b.Build();
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TzorOLE2PropertySet& set = Read(c.Build());
    TzorOLE2Property* good = Property(Section(set, 0), c.GoodID);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->GetValue(), "1");
    // A lying section count must not produce more sections than the stream holds.
    EXPECT_LT(set.ItemCount(), 3);
    int values = 0;
    for (int i = 0; i < Section(set, 0)->ItemCount(); ++i) values += Section(set, 0)->GetItem(i)->ItemCount();
    // Every value needs at least one byte of the stream, so more values than bytes would mean
    // counts were believed.
    EXPECT_LT(values, static_cast<int>(Stream->Size())) << "no more values than bytes";
  }
}

TEST_F(PropertySets, PropertiesSharingOneLargeValueStopAtWhatTheStreamCanAccountFor) {
  // Eight thousand properties all pointing at one 50 KB blob would copy 400 MB.
  PropertySetBuilder b;
  auto& s = b.AddSection(test::kUserDefinedFmtId);
  // 8000 properties with empty values, IDs 2 to 8001, then the blob at index 8000.
  for (uint32_t id = 2; id < 8002; ++id) s.Add(id, {});
  s.Add(9000, test::VtBlob(std::vector<uint8_t>(50000, 0x5A)));
  auto bytes = b.Build();
  // The entries start at 48 + 8, eight bytes each, with the offset in their last four bytes, so
  // this is the blob's offset.
  const uint32_t blobOffset = GetU32LE(bytes.data() + 48 + 8 + 8 * 8000 + 4);
  for (int k = 0; k < 8000; ++k)
    for (int i = 0; i < 4; ++i)
      bytes[static_cast<size_t>(48 + 8 + 8 * k + 4 + i)] = static_cast<uint8_t>(blobOffset >> (8 * i));
  TzorOLE2PropertySet& set = Read(bytes);
  int64_t copied = 0;
  for (int i = 0; i < Section(set, 0)->ItemCount(); ++i) {
    auto* p = MetaCast<TzorOLE2Property>(Section(set, 0)->GetItem(i));
    if (auto* blob = p ? p->OnlyChildAs<TzorOLE2PropertyValueVT_BLOB>() : nullptr)
      copied += blob->Data().Size();
  }
  EXPECT_GE(copied, 50000) << "the first properties are read";
  // The total copied must stay bounded by the stream's size, not grow with the number of
  // properties sharing the blob.
  EXPECT_LE(copied, 2 * Stream->Size() + 65536);
}

}  // namespace
}  // namespace zor
