/*
 * Tests the registry that picks a file class from a stream's leading bytes. Classes are registered
 * in order. FindMetaFileClass asks them from the last registered back to the first, then asks the
 * later list, and in every case tested puts the stream position back. The Build*DetectString
 * functions join each class's byte clauses into one detection string for the plug-in. The fixture
 * registers its eight classes in SetUp in a fixed order. Because the registry is global, it is
 * cleared both before and after each fixture test.
 */
#include "meta/zorMetaRegistry.h"

#include <gtest/gtest.h>

#include "meta/zorMeta.h"
#include "zorByteBuilder.h"

namespace zor {
namespace {

// Stand-ins for the eight file classes the plug-in registers: the same signatures, offsets and
// order, with the simple tests the detection order depends on.
class TzorStandInClass : public TzorMetaFileClass {
 public:
  // AFormOffset and AForm add a second byte test at a fixed offset; an empty AForm leaves only the
  // signature test, as for Jpeg, Psd and Riff.
  TzorStandInClass(const char* AName, std::string ASignature, int AFormOffset = 0, std::string AForm = {})
      : TzorMetaFileClass(AName, &TzorMetaFile::StaticClass()),
        FSignature(std::move(ASignature)),
        FFormOffset(AFormOffset),
        FForm(std::move(AForm)) {}
  TzorMetaObject* Create(TzorMetaObject*) const override { return nullptr; }
  const TzorMetaObjectClass* FillHTMLValueClass() const override { return &TzorMetaObject::StaticClass(); }
  std::string GetSignature() const override { return FSignature; }
  // Gives the signature clause at offset 0, joined with "&" to a form clause when there is one;
  // for Pal that is the four RIFF bytes, then [8]="P" through [11]=" ".
  std::string GetDetectString() const override {
    std::string clause = BuildDetectString(0, FSignature);
    return FForm.empty() ? clause : clause + "&" + BuildDetectString(FFormOffset, FForm);
  }
  bool IsFile(TzorStream& AStream) const override {
    if (!TzorMetaFileClass::IsFile(AStream)) return false;
    if (FForm.empty()) return true;
    // The seek is relative to the position left after the signature check, so the skip is the form
    // offset minus the signature length: for Pal, 8 − 4 = 4 bytes, the RIFF size field.
    AStream.Seek(FFormOffset - static_cast<int64_t>(FSignature.size()), TzorSeekOrigin::soCurrent);
    return ReadBytes(AStream, FForm.size()) == FForm;
  }

 private:
  std::string FSignature;
  int FFormOffset;
  std::string FForm;
};

// Both TIFF classes accept either byte order, as the real header test does.
class TzorTiffStandIn : public TzorStandInClass {
 public:
  using TzorStandInClass::TzorStandInClass;
  // Ignores the signature given, so TiffII and TiffMM accept the same files and only the order of
  // asking decides which one is returned.
  bool IsFile(TzorStream& AStream) const override {
    std::string head = ReadBytes(AStream, 4);
    return head == std::string("II*\0", 4) || head == std::string("MM\0*", 4);
  }
};

class MetaRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMetaFileClassRegistry();
    // The registration order sets the clause order of the detect string, and the reverse of that
    // order is the order FindMetaFileClass asks in.
    for (const TzorMetaFileClass* c : std::initializer_list<const TzorMetaFileClass*>{
             &Jpeg, &Psd, &TiffII, &TiffMM, &Ole2, &Riff, &Pal, &Ani})
      RegisterMetaFileClass(c);
  }
  void TearDown() override { ClearMetaFileClassRegistry(); }

  TzorStandInClass Jpeg{"TzorJpegFile", "\xFF\xD8\xFF"};
  TzorStandInClass Psd{"TzorPsdFile", "8BPS"};
  TzorTiffStandIn TiffII{"TzorTiffIIFile", "II"};
  TzorTiffStandIn TiffMM{"TzorTiffMMFile", "MM"};
  TzorStandInClass Ole2{"TzorOLE2File", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"};
  TzorStandInClass Riff{"TzorRIFFFile", "RIFF"};
  TzorStandInClass Pal{"TzorPalFile", "RIFF", 8, "PAL "};
  TzorStandInClass Ani{"TzorAniFile", "RIFF", 8, "ACON"};
};

TEST_F(MetaRegistry, DetectStringOfTheEightClasses) {
  const std::string expected =
      "([0]=255&[1]=216&[2]=255)|([0]=\"8\"&[1]=\"B\"&[2]=\"P\"&[3]=\"S\")|([0]=\"I\"&[1]=\"I\")|([0]=\"M\"&["
      "1]="
      "\"M\")|([0]=208&[1]=207&[2]=17&[3]=224&[4]=161&[5]=177&[6]=26&[7]=225)|([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&"
      "[3]="
      "\"F\")|([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"P\"&[9]=\"A\"&[10]=\"L\"&[11]=\" "
      "\")|([0]=\"R\"&[1]="
      "\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"A\"&[9]=\"C\"&[10]=\"O\"&[11]=\"N\")";
  const std::string built = BuildRegistryDetectString();
  EXPECT_EQ(built, expected);
  // 329 is the joined string of the eight classes; 340 is that plus the 11 characters of
  // "|MULTIMEDIA" that PluginDetectString appends.
  EXPECT_EQ(built.size(), 329u);
  EXPECT_EQ(PluginDetectString().size(), 340u);
  std::vector<const TzorMetaFileClass*> list;
  GetMetaFileClassList(list);
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.front(), &Jpeg);
  EXPECT_EQ(list.back(), &Ani);
}

TEST_F(MetaRegistry, DetectStringWithOneOrNoClass) {
  ClearMetaFileClassRegistry();
  EXPECT_EQ(BuildRegistryDetectString(), "");
  RegisterMetaFileClass(&TiffII);
  EXPECT_EQ(BuildRegistryDetectString(), "[0]=\"I\"&[1]=\"I\"") << "one clause stands without parentheses";
}

TEST(MetaDetectString, BuildDetectStringQuotesPrintableBytes) {
  EXPECT_EQ(BuildDetectString(0, ""), "");
  EXPECT_EQ(BuildDetectString(0, std::string("A\0", 2)), "[0]=\"A\"&[1]=0");
  EXPECT_EQ(BuildDetectString(8, "ACON"), "[8]=\"A\"&[9]=\"C\"&[10]=\"O\"&[11]=\"N\"");
  // Bytes from space through 0x7F are quoted as they are, the quote character included without
  // escaping; 0x80 and 0x1F are written as decimal numbers.
  EXPECT_EQ(BuildDetectString(0, "\" \x7F\x80\x1F"), "[0]=\"\"\"&[1]=\" \"&[2]=\"\x7F\"&[3]=128&[4]=31");
}

TEST_F(MetaRegistry, FindTriesTheLastRegisteredFirstAndRestoresThePosition) {
  struct Case {
    std::vector<uint8_t> Bytes;
    const TzorMetaFileClass* Expected;
  };
  // A RIFF header: the signature, a 4-byte size, then the four form bytes at offset 8, where Pal
  // and Ani look.
  auto riff = [](const char* form) { return test::ByteBuilder().Text("RIFF").U32LE(4).Text(form).Data(); };
  // The II header resolves to TiffMM, because TiffMM was registered after TiffII and accepts
  // either byte order, so it is asked first; an AVI form falls through Ani and Pal to plain Riff.
  std::vector<Case> cases = {
      {riff("ACON"), &Ani},
      {riff("PAL "), &Pal},
      {riff("AVI "), &Riff},
      {test::ByteBuilder().Text("II").U16LE(42).Data(), &TiffMM},
      {test::ByteBuilder().Text("MM").U16BE(42).Data(), &TiffMM},
      {test::ByteBuilder().Bytes({0xFF, 0xD8, 0xFF, 0xE1}).Data(), &Jpeg},
      {test::ByteBuilder().Text("RIF").Data(), nullptr},  // too short for every test
      {test::ByteBuilder().Text("8BPS").Data(), &Psd},
      {test::ByteBuilder().Text("nothing known").Data(), nullptr},
  };
  for (const auto& c : cases) {
    // Two prefix bytes and a start at position 2 check that each class reads from the current
    // position rather than from 0, and that position 2 comes back.
    test::ByteBuilder withPrefix;
    withPrefix.Text("xy").Bytes(c.Bytes);
    TzorMemoryStream stream(withPrefix.Data());
    stream.SetPosition(2);
    EXPECT_EQ(FindMetaFileClass(stream), c.Expected) << withPrefix.Str();
    EXPECT_EQ(stream.Position(), 2);
  }
}

// A later format that takes anything starting with "RIFF" (as a careless test could): it must not
// take a file one of the first formats reads.
class TzorGreedyStandIn : public TzorStandInClass {
 public:
  using TzorStandInClass::TzorStandInClass;
  // Accepts any stream that starts with RIFF, so it would take every RIFF case if it were asked
  // before the first classes.
  bool IsFile(TzorStream& AStream) const override { return ReadBytes(AStream, 4) == "RIFF"; }
};

TEST_F(MetaRegistry, LaterClassesAreAskedOnlyWhenNoFirstClassTakesTheFileAndTheirClausesFollowTheSuffix) {
  TzorGreedyStandIn later{"TzorLater", "RIFF"};
  TzorStandInClass png{"TzorPng", "\x89PNG"};
  // Later classes keep their own order in a list of their own: later, then png.
  RegisterLaterMetaFileClass(&later);
  RegisterLaterMetaFileClass(&png);
  auto riff = [](const char* form) { return test::ByteBuilder().Text("RIFF").U32LE(4).Text(form).Data(); };
  struct Case {
    std::vector<uint8_t> Bytes;
    const TzorMetaFileClass* Expected;
  };
  const Case cases[] = {{riff("ACON"), &Ani},
                        {riff("WAVE"), &Riff},
                        {test::ByteBuilder().Text("\x89PNG").Data(), &png},
                        {test::ByteBuilder().Text("RIF").Data(), nullptr}};
  for (const Case& c : cases) {
    TzorMemoryStream stream(c.Bytes);
    // ACON and WAVE are still answered by Ani and Riff even though the greedy later class would
    // accept them; only the PNG bytes reach the later list.
    EXPECT_EQ(FindMetaFileClass(stream), c.Expected);
    EXPECT_EQ(stream.Position(), 0);
  }
  // The first formats' string stays whole in front, the suffix included; a short buffer cuts the
  // later clauses first.
  EXPECT_EQ(BuildRegistryDetectString().size(), 329u);
  EXPECT_EQ(BuildLaterDetectString(),
            "|([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\")|([0]=137&[1]=\"P\"&[2]=\"N\"&[3]=\"G\")");
  // Each later clause begins with "|", so the plug-in string is the first classes' clauses, then
  // the suffix, then the later clauses, with no separator added between them.
  EXPECT_EQ(PluginDetectString(), BuildRegistryDetectString() + "|MULTIMEDIA" + BuildLaterDetectString());
  std::vector<const TzorMetaFileClass*> list;
  GetMetaFileClassList(list);
  EXPECT_EQ(list.size(), 8u) << "the later classes are not among the first";
  list.clear();
  GetLaterMetaFileClassList(list);
  EXPECT_EQ(list, (std::vector<const TzorMetaFileClass*>{&later, &png}));
}

// Runs without the fixture, so it clears the registry itself; with no class to ask, the stream
// must still be at position 1 afterwards.
TEST(MetaRegistryEmpty, FindsNothingAndLeavesTheStreamAlone) {
  ClearMetaFileClassRegistry();
  auto stream = test::ByteBuilder().Text("RIFF").Stream();
  stream.SetPosition(1);
  EXPECT_EQ(FindMetaFileClass(stream), nullptr);
  EXPECT_EQ(stream.Position(), 1);
}

}  // namespace
}  // namespace zor
