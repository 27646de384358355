// The JPEG file: the registry and its order, class selection, the file walk, multi-part reading, the
// comment, generic, catch-all and data segments, the raw thumbnail decoders and damaged input.
#include <gmock/gmock.h>

#include "jpeg/zorJpegFileAPPThumbSegment.h"
#include "jpeg/zorJpegFileHPSegment.h"
#include "jpeg/zorJpegFileJFIFSegment.h"
#include "meta/zorMetaReportImages.h"
#include "zorJpegTestUtil.h"

namespace zor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Collects the class names in the order GetJpegFileSegmentClassList hands them out, so tests can
// compare the registry's order as plain strings.
std::vector<std::string> RegistryNames() {
  std::vector<const TzorJpegFileSegmentClass*> list;
  GetJpegFileSegmentClassList(list);
  std::vector<std::string> names;
  for (auto* c : list) names.push_back(c->ClassName());
  return names;
}

// ---- classes of the tests' own, standing in for later subsystems' segment classes ----

struct PostLoadCall {
  // Class name of the segment that was post-loaded.
  std::string Class;
  // Start is the AStart argument, the offset where the file begins in the stream; Position is
  // where the stream stood when the call came in.
  int64_t Start, Position;
};
// Filled by every TzorTestSegment post-load and never emptied by the fixture, so a test that reads
// it must clear it first or it sees calls left by earlier tests.
std::vector<PostLoadCall> GPostLoadCalls;

// Each N is its own type with its own StaticClass specialization, so one template yields several
// independent segment classes that differ only in marker, signature and registered name.
template <int N>
class TzorTestSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  // Defined only by the explicit specializations below, for N from 0 to 6; any other N has no
  // definition to link against.
  static const TzorJpegFileSegmentClass& StaticClass();
  // Returning the specialized class makes each object report its own marker, signature and name,
  // not the base class's.
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;
  // Records the call, then forwards to the base so the normal post-load still runs.
  void PostLoadFromStream(int64_t AStart, TzorStream& AStream) override {
    GPostLoadCalls.push_back({ClassName(), AStart, AStream.Position()});
    inherited::PostLoadFromStream(AStart, AStream);
  }
};

// APP1 with the signature "Exif\0", registered under a name like the EXIF class's; its tab comes
// out as "EXIF".
template <>
const TzorJpegFileSegmentClass& TzorTestSegment<0>::StaticClass() {
  static const TzorClassRef<TzorTestSegment<0>,
                            TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xE1, "Exif\0">>
      ref("TzorJpegFileExifSegment");
  return ref;
}
// APP13 with "Adobe_Photoshop2.5:", used to check where a longer signature sorts against "Adobe"
// and "Adobe_CM".
template <>
const TzorJpegFileSegmentClass& TzorTestSegment<1>::StaticClass() {
  static const TzorClassRef<TzorTestSegment<1>,
                            TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xED, "Adobe_Photoshop2.5:">>
      ref("TzorJpegFileAdobePhotoshopSegment");
  return ref;
}
// APP2 and APP4 below share the signature "FPXR\0", so only the marker tells these two classes
// apart.
template <>
const TzorJpegFileSegmentClass& TzorTestSegment<2>::StaticClass() {
  static const TzorClassRef<TzorTestSegment<2>,
                            TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xE2, "FPXR\0">>
      ref("TzorJpegFileFPXR2Segment");
  return ref;
}
template <>
const TzorJpegFileSegmentClass& TzorTestSegment<3>::StaticClass() {
  static const TzorClassRef<TzorTestSegment<3>,
                            TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xE4, "FPXR\0">>
      ref("TzorJpegFileFPXR4Segment");
  return ref;
}
// A second APP13 class, with "Photoshop 3.0\0", to check it wins over the generic APP13 class.
template <>
const TzorJpegFileSegmentClass& TzorTestSegment<4>::StaticClass() {
  static const TzorClassRef<TzorTestSegment<4>,
                            TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xED, "Photoshop 3.0\0">>
      ref("TzorJpegFilePhotoshopSegment");
  return ref;
}
// Two classes for APP8 without signature.
template <>
const TzorJpegFileSegmentClass& TzorTestSegment<5>::StaticClass() {
  // Both this class and the next have marker 0xE8 and an empty signature, so only their order of
  // registration decides which one is asked first.
  static const TzorClassRef<TzorTestSegment<5>, TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xE8, "">>
      ref("TzorJpegFileFirstSegment");
  return ref;
}
template <>
const TzorJpegFileSegmentClass& TzorTestSegment<6>::StaticClass() {
  static const TzorClassRef<TzorTestSegment<6>, TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xE8, "">>
      ref("TzorJpegFileSecondSegment");
  return ref;
}

// Registers out of signature order (the Photoshop 2.5 class before Exif) on purpose, so the
// registry has to do the sorting itself.
void RegisterLaterSubsystems() {
  RegisterJpegFileSegmentClass(&TzorTestSegment<1>::StaticClass());
  RegisterJpegFileSegmentClass(&TzorTestSegment<0>::StaticClass());
  RegisterJpegFileSegmentClass(&TzorTestSegment<2>::StaticClass());
  RegisterJpegFileSegmentClass(&TzorTestSegment<3>::StaticClass());
  RegisterJpegFileSegmentClass(&TzorTestSegment<4>::StaticClass());
}

// A memory stream that remembers the furthest byte anybody read.
class CountingStream : public TzorMemoryStream {
 public:
  using TzorMemoryStream::TzorMemoryStream;
  // The position is taken before the base Read, since Read advances it. FWatchedRead adds the
  // overlap of [at, at + n) with the watched window, clamped at zero: at 10, n 5 and window [12,
  // 20) give min(15, 20) − max(10, 12) = 3 bytes.
  size_t Read(void* ABuffer, size_t ACount) override {
    const int64_t at = Position();
    const size_t n = TzorMemoryStream::Read(ABuffer, ACount);
    if (n) FHighWater = std::max(FHighWater, at + static_cast<int64_t>(n));
    FBytesRead += n;
    FWatchedRead +=
        std::max<int64_t>(0, std::min(at + static_cast<int64_t>(n), FWatchTo) - std::max(at, FWatchFrom));
    return n;
  }
  // Exclusive end of the furthest byte ever read; a read that returns nothing leaves it alone.
  int64_t FHighWater = 0;
  // All bytes returned by Read, counting bytes read more than once.
  int64_t FBytesRead = 0;
  // The bytes read inside [FWatchFrom, FWatchTo).
  int64_t FWatchFrom = 0, FWatchTo = 0, FWatchedRead = 0;
};

using JpegFile = JpegTest;

// ---- the registry ----

TEST_F(JpegFile, RegistryIsSortedBySignatureThenMarkerThenRegistration) {
  // Pins the exact order. Going by the test's name, classes sort by signature first, so the
  // unsigned classes lead, by marker, with the any-marker class (marker 0) ahead of APP0, and the
  // signed classes follow. Same-marker unsigned classes such as APP2, APP2_1Thumb and APP2_2Thumb
  // stay in registration order.
  EXPECT_THAT(
      RegistryNames(),
      ElementsAre("TzorJpegFileAnySegment", "TzorJpegFileAPP0Segment", "TzorJpegFileAPP1Segment",
                  "TzorJpegFileAPP2Segment", "TzorJpegFileAPP2_1ThumbSegment",
                  "TzorJpegFileAPP2_2ThumbSegment", "TzorJpegFileAPP3Segment", "TzorJpegFileAPP3ThumbSegment",
                  "TzorJpegFileAPP4Segment", "TzorJpegFileAPP4Thumb2Segment", "TzorJpegFileAPP5Segment",
                  "TzorJpegFileAPP5ThumbSegment", "TzorJpegFileAPP6Segment", "TzorJpegFileAPP7Segment",
                  "TzorJpegFileAPP8Segment", "TzorJpegFileAPP9Segment", "TzorJpegFileAPP10Segment",
                  "TzorJpegFileAPP11Segment", "TzorJpegFileAPP12Segment", "TzorJpegFileAPP13Segment",
                  "TzorJpegFileAPP14Segment", "TzorJpegFileAPP15Segment", "TzorJpegFileCommentSegment",
                  "TzorJpegFileSIEMENSTHUMBNAILSegment", "TzorJpegFileAVI1Segment",
                  "TzorJpegFileAdobeSegment", "TzorJpegFileAdobe_CMSegment", "TzorJpegFileH3X0Segment",
                  "TzorJpegFileHPSCSegment", "TzorJpegFileJFIFSegment", "TzorJpegFileJFXXSegment",
                  "TzorJpegFileAPP4Thumb1Segment", "TzorJpegFileQVCISegment",
                  "TzorJpegFileJpegQVGAThumbSegment", "TzorJpegFileSCRNAILSegment", "TzorJpegFileTDHDSegment",
                  "TzorJpegFilePrvSegment", "TzorJpegFileThumSegment"));
  // The file class must expose every registered segment class; only the count is compared.
  std::vector<const TzorMetaFileSegmentClass*> fromFileClass;
  TzorJpegFile::StaticClass().FillMetaSegmentClassList(fromFileClass);
  EXPECT_EQ(fromFileClass.size(), RegistryNames().size());
}

// The registry order must not depend on when the later classes arrive: after the JPEG module,
// before it, or in a mixed order around it. ClearJpegClasses empties the registry and
// RegisterJpegClasses refills the module's own classes.
TEST_F(JpegFile, LaterSubsystemsMayRegisterBeforeOrAfterTheJpegModule) {
  RegisterLaterSubsystems();
  const auto after = RegistryNames();
  ClearJpegClasses();
  RegisterLaterSubsystems();
  RegisterJpegClasses();
  EXPECT_EQ(RegistryNames(), after);
  ClearJpegClasses();
  RegisterJpegFileSegmentClass(&TzorTestSegment<4>::StaticClass());
  RegisterJpegClasses();
  RegisterJpegFileSegmentClass(&TzorTestSegment<3>::StaticClass());
  RegisterJpegFileSegmentClass(&TzorTestSegment<2>::StaticClass());
  RegisterJpegFileSegmentClass(&TzorTestSegment<0>::StaticClass());
  RegisterJpegFileSegmentClass(&TzorTestSegment<1>::StaticClass());
  EXPECT_EQ(RegistryNames(), after);
  // Adobe < Adobe_CM < Adobe_Photoshop2.5: (a prefix first); FPXR for APP2 before FPXR for APP4.
  auto at = [&](const char* AName) { return std::find(after.begin(), after.end(), AName) - after.begin(); };
  // A signature that is a prefix of another sorts first.
  EXPECT_LT(at("TzorJpegFileAdobeSegment"), at("TzorJpegFileAdobe_CMSegment"));
  EXPECT_LT(at("TzorJpegFileAdobe_CMSegment"), at("TzorJpegFileAdobePhotoshopSegment"));
  // Equal signatures sort by marker, so the APP2 FPXR class sits right before the APP4 one.
  EXPECT_EQ(at("TzorJpegFileFPXR2Segment") + 1, at("TzorJpegFileFPXR4Segment"));
  // Signatures outrank markers: the APP1 Exif class comes before the APP2 FPXR class.
  EXPECT_LT(at("TzorJpegFileExifSegment"), at("TzorJpegFileFPXR2Segment"));
}

// "Exi" is cut short of the Exif signature, so it falls back to the generic APP1 class. "Adobe_CM"
// on APP13 goes to the Adobe_CM class, not Photoshop. The FPXR4 and FPXR2 tabs follow the order in
// the file, not the registry's.
TEST_F(JpegFile, ASignatureWinsOverTheGenericClassOfItsMarker) {
  RegisterLaterSubsystems();
  auto file = Load(JpegBuilder()
                       .Segment(0xE1, std::string_view("Exif\0\0", 6), {1, 2})
                       .Segment(0xE1, "Exi", {1})
                       .Segment(0xED, std::string_view("Photoshop 3.0\0", 14))
                       .Segment(0xED, "Adobe_CM", {1})
                       .Segment(0xE4, std::string_view("FPXR\0", 5))
                       .Segment(0xE2, std::string_view("FPXR\0", 5)));
  EXPECT_THAT(Tabs(*file), ElementsAre("EXIF", "APP1", "PHOTOSHOP", "ADOBE_CM", "FPXR4", "FPXR2"));
}

// Registering class 5 a second time must not move it behind class 6; class 6 is still the later
// one and is asked first.
TEST_F(JpegFile, OfTwoClassesWithTheSameMarkerAndNoSignatureTheLaterRegisteredIsTriedFirst) {
  RegisterJpegFileSegmentClass(&TzorTestSegment<5>::StaticClass());
  RegisterJpegFileSegmentClass(&TzorTestSegment<6>::StaticClass());
  RegisterJpegFileSegmentClass(&TzorTestSegment<5>::StaticClass());  // again: keeps its place
  auto stream = JpegBuilder(false).Segment(0xE8, {1, 2}).Stream();
  EXPECT_EQ(FindJpegFileSegmentClass(stream, true), &TzorTestSegment<6>::StaticClass());
  // Finding a class must leave the stream where it was, since the caller loads from that spot
  // next.
  EXPECT_EQ(stream.Position(), 0);
}

// The registry is not frozen at the first search: a class added after it is asked in the next
// search, and being later it wins over class 5.
TEST_F(JpegFile, AClassRegisteredAfterASearchIsAskedFromThenOn) {
  auto stream = JpegBuilder(false).Segment(0xE8, {1, 2}).Stream();
  RegisterJpegFileSegmentClass(&TzorTestSegment<5>::StaticClass());
  EXPECT_EQ(FindJpegFileSegmentClass(stream, true), &TzorTestSegment<5>::StaticClass());
  RegisterJpegFileSegmentClass(&TzorTestSegment<6>::StaticClass());
  EXPECT_EQ(FindJpegFileSegmentClass(stream, true), &TzorTestSegment<6>::StaticClass());
}

// The any-marker class takes segments that no class bound to their marker accepts, but it still
// needs an FF marker at the current position.
TEST_F(JpegFile, TheClassOfAnyMarkerTakesWhatNoClassOfItsMarkerTakes) {
  RegisterLaterSubsystems();
  struct Case {
    std::vector<uint8_t> Bytes;
    const TzorJpegFileSegmentClass* Expected;
  } cases[] = {
      // No class is bound to these markers.
      {JpegBuilder(false).Segment(0xF0, {1, 2}).Data(), &TzorJpegFileAnySegment::StaticClass()},
      {JpegBuilder(false).Segment(0x02, {1, 2}).Data(), &TzorJpegFileAnySegment::StaticClass()},
      // A signature of another marker does not count.
      {JpegBuilder(false).Segment(0xF1, std::string_view("Exif\0", 5), {1}).Data(),
       &TzorJpegFileAnySegment::StaticClass()},
      {JpegBuilder(false).Segment(0xE1, std::string_view("Exif\0", 5), {1}).Data(),
       &TzorTestSegment<0>::StaticClass()},
      // No marker where one must begin: no class takes it.
      {{0x00, 0xE1, 0x00, 0x04, 0x00, 0x00}, nullptr},
  };
  for (const Case& c : cases) {
    TzorMemoryStream stream(c.Bytes);
    // The trace prints the marker byte, Bytes[1], to tell the cases apart.
    EXPECT_EQ(FindJpegFileSegmentClass(stream, true), c.Expected) << int(c.Bytes[1]);
    EXPECT_EQ(stream.Position(), 0);
  }
}

// From position 2 the stream holds FF E1 and just one length byte. Each class's test must fail on
// this, or raise, and a raise counts as no match, so the result is null and the position is
// restored. With the registry emptied there is nothing to ask, and the result is null again.
TEST_F(JpegFile, FindLeavesThePositionAndCountsARaisingTestAsNo) {
  auto stream = JpegBuilder(false).Raw({0, 0, 0xFF, 0xE1, 0}).Stream();
  stream.SetPosition(2);
  EXPECT_EQ(FindJpegFileSegmentClass(stream, true), nullptr);
  EXPECT_EQ(stream.Position(), 2);
  ClearJpegClasses();
  EXPECT_EQ(FindJpegFileSegmentClass(stream, true), nullptr);
}

// The about name is the class name without the "TzorJpegFile" prefix and the "Segment" suffix, in
// upper case. These are the same strings the tabs and page file names show.
TEST_F(JpegFile, AboutNames) {
  EXPECT_EQ(TzorJpegFileAPP15Segment::StaticClass().GetAboutName(), "APP15");
  EXPECT_EQ(TzorJpegFileAnySegment::StaticClass().GetAboutName(), "ANY");
  EXPECT_EQ(TzorJpegFileAPP1Segment::StaticClass().GetAboutName(), "APP1");
  EXPECT_EQ(TzorJpegFileCommentSegment::StaticClass().GetAboutName(), "COMMENT");
  EXPECT_EQ(TzorJpegFileJpegQVGAThumbSegment::StaticClass().GetAboutName(), "JPEGQVGATHUMB");
  EXPECT_EQ(TzorJpegFileAPP2_1ThumbSegment::StaticClass().GetAboutName(), "APP2_1THUMB");
}

// The any-marker class is known but not informational, so it gets no tab. A generic APPn is
// informational but not known. The detect string gives the first three bytes in decimal: 255, 216,
// 255.
TEST_F(JpegFile, ClassLevelValues) {
  const auto& any = TzorJpegFileAnySegment::StaticClass();
  EXPECT_FALSE(any.IsInfoSegment());
  EXPECT_TRUE(any.IsKnownSegment());
  EXPECT_EQ(any.GetMarker(), 0);
  const auto& app3 = TzorJpegFileAPP3Segment::StaticClass();
  EXPECT_TRUE(app3.IsInfoSegment());
  EXPECT_FALSE(app3.IsKnownSegment());
  EXPECT_EQ(app3.GetMarker(), 0xE3);
  EXPECT_FALSE(app3.CanStoreThumbnail());
  EXPECT_TRUE(TzorJpegFileThumbnailSegment::StaticClass().CanStoreThumbnail());
  EXPECT_FALSE(TzorJpegFileDataSegment::StaticClass().IsInfoSegment());
  EXPECT_FALSE(TzorJpegFileSignatureSegment::StaticClass().IsInfoSegment());
  EXPECT_EQ(TzorJpegFileCommentSegment::StaticClass().GetMarker(), 0xFE);
  EXPECT_EQ(TzorJpegFile::StaticClass().GetFileType(), "Jpeg");
  EXPECT_EQ(TzorJpegFile::StaticClass().GetDetectString(), "[0]=255&[1]=216&[2]=255");
}

// The JPEG class must come first in the file-class list. The third byte has to be FF, so FF D8 00
// matches no class.
TEST_F(JpegFile, TheFileClassIsTheFirstRegisteredAndRecognisesFFD8FF) {
  std::vector<const TzorMetaFileClass*> classes;
  GetMetaFileClassList(classes);
  ASSERT_FALSE(classes.empty());
  EXPECT_EQ(classes.front(), &TzorJpegFile::StaticClass());
  auto jpeg = TzorMemoryStream({0xFF, 0xD8, 0xFF});
  EXPECT_EQ(FindMetaFileClass(jpeg), &TzorJpegFile::StaticClass());
  auto other = TzorMemoryStream({0xFF, 0xD8, 0x00});
  EXPECT_EQ(FindMetaFileClass(other), nullptr);
}

// ---- the walk ----

TEST_F(JpegFile, OnlyFFD8FFGivesOneSignatureSegmentAndNoTabs) {
  // A file that is only the signature still gives its signature segment, but that segment is not
  // informational and shows no tab.
  auto file = Load(std::vector<uint8_t>{0xFF, 0xD8, 0xFF});
  EXPECT_THAT(ClassNames(*file), ElementsAre("TzorJpegFileSignatureSegment"));
  EXPECT_TRUE(Tabs(*file).empty());
}

// The walk expects FF at the start of each segment; the 00 stops it, so the comment after it is
// never reached.
TEST_F(JpegFile, AByteOtherThanFFAfterTheSignatureEndsTheWalk) {
  auto file = Load(JpegBuilder().Raw({0x00}).Segment(0xFE, "lost"));
  EXPECT_THAT(ClassNames(*file), ElementsAre("TzorJpegFileSignatureSegment"));
}

// The frame brings DQT and SOF0, and the scan SOS. Each has no class of its own and falls to the
// any-marker class. What follows SOS becomes a single data segment.
TEST_F(JpegFile, TablesFramesAndScanAreCatchAllSegmentsAndTheRestIsOneDataSegment) {
  JpegBuilder jpeg;
  jpeg.Segment(0xE1, "zz", {1, 2, 3}).Frame().Scan();
  auto file = Load(jpeg);
  EXPECT_THAT(ClassNames(*file),
              ElementsAre("TzorJpegFileSignatureSegment", "TzorJpegFileAPP1Segment", "TzorJpegFileAnySegment",
                          "TzorJpegFileAnySegment", "TzorJpegFileAnySegment", "TzorJpegFileDataSegment"));
  EXPECT_THAT(Tabs(*file), ElementsAre("APP1"));
  // Index 2 is the first segment the frame wrote, builder segment 1, which is DQT (FF DB).
  auto* dqt = static_cast<TzorJpegFileSegment*>(file->GetSegment(2));
  EXPECT_EQ(dqt->Marker(), 0xDB);
  EXPECT_EQ(dqt->StreamOffset(), static_cast<int64_t>(jpeg.OffsetOf(1)));
  EXPECT_EQ(static_cast<TzorJpegFileSegment*>(file->GetSegment(4))->Marker(), 0xDA);
  EXPECT_EQ(file->GetSegment(0)->StreamOffset(), 0);
  // The signature and data segments both report offset 0. APP1 reports 2, straight after FF D8.
  EXPECT_EQ(file->GetSegment(5)->StreamOffset(), 0);
  EXPECT_EQ(file->GetSegment(1)->StreamOffset(), 2);
}

// The window [ScanEnd, Size − 2) covers the 200000 entropy-coded bytes and leaves out the closing
// end-of-image marker. Any read inside the window would show the walk scanning the picture data.
TEST_F(JpegFile, TheEntropyCodedDataIsNeverRead) {
  JpegBuilder jpeg;
  jpeg.Segment(0xE0, "JFIF", {0, 1, 2, 1, 0, 72, 0, 72, 0, 0}).Segment(0xFE, "c").Frame().Scan(200000);
  CountingStream stream(jpeg.Data());
  // Only the end-of-image marker may be looked at: whether anything follows the picture.
  stream.FWatchFrom = static_cast<int64_t>(jpeg.ScanEnd());
  stream.FWatchTo = static_cast<int64_t>(jpeg.Size()) - 2;
  auto file = NewRoot<TzorJpegFile>();
  file->LoadFromStream(stream);
  // Seven segments: SOI, APP0, COM, DQT, SOF0, SOS, data.
  EXPECT_EQ(file->SegmentCount(), 7);  // SOI, APP0, COM, DQT, SOF0, SOS, data
  EXPECT_EQ(stream.FWatchedRead, 0);
  EXPECT_LT(stream.FBytesRead, 2000);
}

// Five junk bytes come before the JPEG and loading starts at position 5. Each post-load must get
// AStart 5 and find the stream at 5 plus that segment's offset in the builder data, so offsets
// count from where the file begins.
TEST_F(JpegFile, TheSecondPassVisitsEverySegmentAtItsOffset) {
  RegisterJpegFileSegmentClass(&TzorTestSegment<0>::StaticClass());
  GPostLoadCalls.clear();
  JpegBuilder jpeg;
  jpeg.Segment(0xE1, std::string_view("Exif\0", 5), {9}).Segment(0xE1, std::string_view("Exif\0", 5), {8});
  std::vector<uint8_t> bytes(5, 0x55);
  bytes.insert(bytes.end(), jpeg.Data().begin(), jpeg.Data().end());
  TzorMemoryStream stream(bytes);
  stream.SetPosition(5);
  auto file = NewRoot<TzorJpegFile>();
  file->LoadFromStream(stream);
  ASSERT_EQ(GPostLoadCalls.size(), 2u);
  EXPECT_EQ(GPostLoadCalls[0].Start, 5);
  EXPECT_EQ(GPostLoadCalls[0].Position, 5 + static_cast<int64_t>(jpeg.OffsetOf(0)));
  EXPECT_EQ(GPostLoadCalls[1].Position, 5 + static_cast<int64_t>(jpeg.OffsetOf(1)));
}

// A generic segment does not split off a signature: all nine name bytes plus the three data bytes
// go to Extra. The page shows them in hex, starting 4E 6F 62 6F 64 79 for "Nobody", with no tag
// table.
TEST_F(JpegFile, AGenericAPP1KeepsItsWholePayloadAsExtraData) {
  auto file = Load(JpegBuilder().Segment(0xE1, "Nobody<&>", {0, 1, 2}));
  auto* app1 = Find<TzorJpegFileAPP1Segment>(*file);
  ASSERT_NE(app1, nullptr);
  EXPECT_EQ(app1->Extra().Data(), Concat({Bytes("Nobody<&>"), {0, 1, 2}}));
  std::string page = Page(*app1);
  EXPECT_THAT(page, HasSubstr("<h1>APP1</h1>"));
  EXPECT_THAT(page, HasSubstr("Extra data"));
  EXPECT_THAT(page, HasSubstr("4E 6F 62 6F 64 79"));
  EXPECT_THAT(page, Not(HasSubstr("<th>Tag</th>")));
}

TEST_F(JpegFile, EveryAPPnMarkerHasItsGenericClass) {
  JpegBuilder jpeg;
  // Each APPn gets the signature "?" and one byte carrying n, so every payload is short and
  // distinct.
  for (int n = 0; n < 16; ++n) jpeg.Segment(static_cast<uint8_t>(0xE0 + n), "?", {static_cast<uint8_t>(n)});
  auto file = Load(jpeg);
  std::vector<std::string> expected;
  for (int n = 0; n < 16; ++n) expected.push_back("APP" + std::to_string(n));
  expected[4] = "APP4THUMB2";  // any APP4 payload of at least one byte is taken as a picture
  EXPECT_THAT(Tabs(*file), ElementsAreArray(expected));
}

// A declared length of 1000 with three bytes left keeps just those three, with no raise.
TEST_F(JpegFile, ALengthPastTheEndTakesWhatRemains) {
  auto file = Load(JpegBuilder().Header(0xE3, 1000).Raw({'a', 'b', 'c'}));
  auto* app3 = Find<TzorJpegFileAPP3Segment>(*file);
  ASSERT_NE(app3, nullptr);
  EXPECT_EQ(app3->Extra().Data(), Bytes("abc"));
}

// A length of 1 cannot even cover its own two length bytes. The walk stops there, keeps the
// comment before it and drops the one after, without raising.
TEST_F(JpegFile, ALengthBelowTwoStopsTheWalkSilently) {
  auto file =
      Load(JpegBuilder().Segment(0xFE, "kept").Header(0xE1, 1).Raw({1, 2, 3, 4}).Segment(0xFE, "lost"));
  EXPECT_THAT(Tabs(*file), ElementsAre("COMMENT"));
}

// cut 1 to 3 keeps FF, FF E1, or FF E1 00 of the last header. Each truncation must stop the walk
// and keep the earlier comment.
TEST_F(JpegFile, AStreamEndingInsideAMarkerHeaderStopsTheWalk) {
  for (size_t cut = 1; cut <= 3; ++cut) {
    auto bytes = JpegBuilder().Segment(0xFE, "kept").Data();
    bytes.insert(bytes.end(), {0xFF, 0xE1, 0x00});
    bytes.resize(bytes.size() - 3 + cut);
    auto file = Load(bytes);
    EXPECT_THAT(Tabs(*file), ElementsAre("COMMENT")) << cut;
  }
}

// A zero-byte payload leaves Extra empty, but the segment is still built and its page still
// renders.
TEST_F(JpegFile, AnEmptyPayloadIsNotLoadedButStillASegment) {
  auto file = Load(JpegBuilder().Segment(0xE7, std::vector<uint8_t>{}));
  auto* app7 = Find<TzorJpegFileAPP7Segment>(*file);
  ASSERT_NE(app7, nullptr);
  EXPECT_EQ(app7->Extra().Size(), 0);
  Page(*app7);
}

// ---- the comment ----

TEST_F(JpegFile, CommentLineBreaksAndEscaping) {
  // CR LF becomes one <br />, a lone CR becomes <br />, and a lone LF stays as it is. The five
  // special characters are escaped, while Text() keeps the raw string.
  auto file = Load(JpegBuilder().Segment(0xFE, "a<b>&\"\r\nx\ry\nz"));
  auto* comment = Find<TzorJpegFileCommentSegment>(*file);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->Text(), "a<b>&\"\r\nx\ry\nz");
  std::string page = Page(*comment);
  EXPECT_THAT(page, HasSubstr("<div>a&lt;b&gt;&amp;&quot;<br />x<br />y\nz</div>"));
  EXPECT_THAT(page, Not(HasSubstr("<table")));
}

// The literal is split so "\x01" and "b" stay two characters instead of being read as one hex
// escape. Text keeps all seven bytes. On the page the 01 byte turns into U+FFFD (EF BF BD), the
// NUL is dropped and the tab is kept.
TEST_F(JpegFile, CommentWithControlBytesStillRendersAPage) {
  auto file = Load(JpegBuilder().Segment(0xFE, std::string_view("a\x01"
                                                                "b\0c\td",
                                                                7)));
  auto* comment = Find<TzorJpegFileCommentSegment>(*file);
  EXPECT_EQ(comment->Text(), std::string("a\x01"
                                         "b\0c\td",
                                         7));
  EXPECT_THAT(Page(*comment), HasSubstr("<div>a\xEF\xBF\xBD"
                                        "bc\td</div>"));
}

// The expected output assumes the system code page maps byte E9 to the UTF-8 pair C3 A9.
TEST_F(JpegFile, CommentTextIsDecodedWithTheSystemCodePage) {
  auto file = Load(JpegBuilder().Segment(0xFE, "caf\xE9"));
  EXPECT_EQ(Find<TzorJpegFileCommentSegment>(*file)->Text(), "caf\xC3\xA9");
}

// With the marker check off, a JFIF payload under an APP1 marker is still taken by the JFIF class,
// and the segment keeps its real marker, E1.
TEST_F(JpegFile, WithoutMarkerChecksEveryClassIgnoresTheMarkerByte) {
  auto stream = JpegBuilder().Segment(0xE1, "JFIF", {0, 1, 2, 0, 0, 1, 0, 1, 0, 0}).Stream();
  auto file = NewRoot<TzorJpegFile>();
  file->LoadFromStreamEx(stream, false);
  EXPECT_THAT(Tabs(*file), ElementsAre("JFIF"));
  EXPECT_EQ(static_cast<TzorJpegFileSegment*>(file->GetSegment(1))->Marker(), 0xE1);
}

// ---- multi-part segments ----

TEST_F(JpegFile, AContinuationHeaderCutShortEndsTheSegmentNotTheFile) {
  // The first part holds 8 signature bytes plus 65525, and the second 65533, so both lengths reach
  // 65535, the largest 16-bit value. The three bytes appended after them are a continuation header
  // cut short; the thumbnail built from the earlier parts must survive it.
  auto bytes = JpegBuilder()
                   .Segment(0xE4, std::string_view("SCRNAIL\0", 8), std::vector<uint8_t>(65525, 128))
                   .Segment(0xE4, std::vector<uint8_t>(65533, 128))
                   .Data();
  bytes.insert(bytes.end(), {0xFF, 0xE4, 0x00});
  auto file = Load(bytes);
  auto* scrnail = Find<TzorJpegFileSCRNAILSegment>(*file);
  ASSERT_NE(scrnail, nullptr);
  EXPECT_TRUE(scrnail->HasThumbnail());
}

// The continuation's length of 1 must end the segment and the whole walk without raising, leaving
// the SCRNAIL segment as the last one.
TEST_F(JpegFile, AContinuationWithALengthBelowTwoEndsTheSegmentAndTheWalk) {
  auto bytes = JpegBuilder().Segment(0xE4, std::string_view("SCRNAIL\0", 8), {1}).Header(0xE4, 1).Data();
  TzorMemoryStream stream(bytes);
  auto file = NewRoot<TzorJpegFile>();
  EXPECT_NO_THROW(file->LoadFromStream(stream));
  EXPECT_THAT(ClassNames(*file), ElementsAre("TzorJpegFileSignatureSegment", "TzorJpegFileSCRNAILSegment"));
}

// The thumbnail class treats its first two APP2 parts as one logical segment and skips to the
// third. The generic APP2 class skips only one part.
TEST_F(JpegFile, SkipMovesPastAllPartsOfALogicalSegment) {
  JpegBuilder jpeg(false);
  jpeg.Segment(0xE2, {0xFF, 0xD8, 0xFF, 0xE0}).Segment(0xE2, "ICC").Segment(0xE2, "third");
  auto stream = jpeg.Stream();
  TzorJpegFileAPP2_1ThumbSegment::StaticClass().Skip(stream, true);
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(jpeg.OffsetOf(2)));
  stream.SetPosition(0);
  TzorJpegFileAPP2Segment::StaticClass().Skip(stream, true);
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(jpeg.OffsetOf(1)));
}

// ---- raw thumbnails ----

class RawThumbnail : public JpegTest {
 protected:
  // Built again for each test, so no thumbnail carries over from one test to the next.
  TzorNodePtr<TzorJpegFileThumbnailSegment> FSegment = NewRoot<TzorJpegFileThumbnailSegment>();
};

// The source is width 2, height 2, then RGB triplets. The BMP gets a 54-byte header, and each
// 6-byte row is padded to 8, giving 54 + 16 bytes. Offsets 10, 18 and 28 are the BMP's pixel-data
// start, width and bit count. Rows are stored bottom-up with bytes swapped to BGR.
TEST_F(RawThumbnail, TwentyFourBitRowsAreStoredBottomUpAsBGRWithPadding) {
  TzorMemoryStream source({2, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  FSegment->LoadRawThumbnail(source, 24);
  const auto bmp = ThumbBytes(*FSegment);
  ASSERT_EQ(bmp.size(), 54u + 2 * 8);
  EXPECT_EQ(GetU32LE(&bmp[10]), 54u);
  EXPECT_EQ(GetU32LE(&bmp[18]), 2u);
  EXPECT_EQ(GetU16LE(&bmp[28]), 24u);
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.end()),
            (std::vector<uint8_t>{9, 8, 7, 12, 11, 10, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0}));
  const TzorPicture* picture = FSegment->GetThumbnailGraphic(0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Pixel(0, 0) & 0xFFFFFF, 0x010203u);
  EXPECT_EQ(picture->Pixel(1, 1) & 0xFFFFFF, 0x0A0B0Cu);
}

// A 1×1 picture with 256 palette entries of R, G and B (i, 0x10, 0x20), then pixel index 7. The
// BMP palette takes 4 bytes per entry in B, G, R, 0 order, which is 1024 bytes, and the single
// pixel byte is padded to 4.
TEST_F(RawThumbnail, EightBitsReadAPaletteOf256RGBEntries) {
  ByteBuilder source;
  source.U8(1).U8(1);
  for (int i = 0; i < 256; ++i) source.U8(static_cast<uint8_t>(i)).U8(0x10).U8(0x20);
  source.U8(7);
  auto stream = source.Stream();
  FSegment->LoadRawThumbnail(stream, 8);
  const auto bmp = ThumbBytes(*FSegment);
  ASSERT_EQ(bmp.size(), 54u + 1024 + 4);
  EXPECT_EQ(GetU32LE(&bmp[10]), 54u + 1024);
  EXPECT_EQ((std::vector<uint8_t>(bmp.begin() + 54 + 7 * 4, bmp.begin() + 54 + 8 * 4)),
            (std::vector<uint8_t>{0x20, 0x10, 7, 0}));
  EXPECT_EQ(bmp[54 + 1024], 7);
  EXPECT_EQ(FSegment->GetThumbnailGraphic(0)->Pixel(0, 0) & 0xFFFFFF, 0x071020u);
}

TEST_F(RawThumbnail, ThreeRowsComeOutLastRowFirstAndShowTopDown) {
  // Every row differs, so a row order flipped, kept or shifted by one shows.
  ByteBuilder palette;
  for (int i = 0; i < 256; ++i) palette.U8(static_cast<uint8_t>(i)).U8(0x10).U8(0x20);
  struct Case {
    int BitCount;
    std::vector<uint8_t> Source;
    std::vector<uint8_t> BitmapRows;  // as stored, bottom row first, each padded to four bytes
    std::vector<uint32_t> Colours;    // top row first
  };
  // The 24-bit case is 1×3: each 3-byte row is padded to 4. The 8-bit case is 2×3: each 2-byte row
  // is padded to 4.
  const Case cases[] = {
      {24,
       {1, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       {9, 8, 7, 0, 6, 5, 4, 0, 3, 2, 1, 0},
       {0x010203, 0x040506, 0x070809}},
      {8,
       ByteBuilder().U8(2).U8(3).Bytes(palette.Data()).Bytes({1, 2, 3, 4, 5, 6}).Data(),
       {5, 6, 0, 0, 3, 4, 0, 0, 1, 2, 0, 0},
       {0x011020, 0x021020, 0x031020, 0x041020, 0x051020, 0x061020}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.BitCount);
    TzorMemoryStream source(c.Source);
    FSegment->LoadRawThumbnail(source, c.BitCount);
    const auto bmp = ThumbBytes(*FSegment);
    // Makes sure the four bytes at offset 10 exist before reading the pixel-data start.
    ASSERT_GE(bmp.size(), 14u);
    const uint32_t pixelStart = GetU32LE(&bmp[10]);
    ASSERT_EQ(bmp.size(), pixelStart + c.BitmapRows.size());
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + pixelStart, bmp.end()), c.BitmapRows);
    const TzorPicture* picture = FSegment->GetThumbnailGraphic(0);
    ASSERT_NE(picture, nullptr);
    const int width = c.Source[0];
    ASSERT_EQ(picture->Width, width);
    ASSERT_EQ(picture->Height, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x)
        EXPECT_EQ(picture->Pixel(x, y) & 0xFFFFFF, c.Colours[static_cast<size_t>(y * width + x)])
            << x << "," << y;
  }
}

// A width of 0 builds no picture and does not raise, although pixel bytes follow.
TEST_F(RawThumbnail, AZeroSideGivesNoPicture) {
  TzorMemoryStream source({0, 5, 1, 2, 3});
  FSegment->LoadRawThumbnail(source, 24);
  EXPECT_FALSE(FSegment->HasThumbnail());
}

// 3×3 at 24 bits needs 27 bytes and gets 3, so the load raises and no thumbnail is left behind.
// The Ex variant takes the sides as arguments. A side of 2^40 squared overflows 64 bits, and that
// must raise too rather than wrap around. At 8 bits the 768-byte palette alone is longer than the
// stream.
TEST_F(RawThumbnail, DataTooShortRaisesBeforeAnythingIsBuilt) {
  TzorMemoryStream source({3, 3, 1, 2, 3});
  EXPECT_THROW(FSegment->LoadRawThumbnail(source, 24), EzorJpegFileSegment);
  EXPECT_FALSE(FSegment->HasThumbnail());
  TzorMemoryStream small({1, 2, 3});
  EXPECT_THROW(FSegment->LoadRawThumbnailEx(small, 24, 65535, 65535), EzorJpegFileSegment);
  EXPECT_THROW(FSegment->LoadRawThumbnailEx(small, 24, int64_t{1} << 40, int64_t{1} << 40),
               EzorJpegFileSegment);
  EXPECT_THROW(FSegment->LoadRawThumbnailEx(small, 8, 1, 1), EzorJpegFileSegment);
  EXPECT_FALSE(FSegment->HasThumbnail());
}

}  // namespace
}  // namespace zor::test
