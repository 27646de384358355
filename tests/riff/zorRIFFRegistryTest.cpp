// Which file class reads each kind of file, and the detect string the classes give.
#include <gtest/gtest.h>

#include "meta/zorMeta.h"
#include "meta/zorMetaRegistry.h"
#include "riff/zorRIFFFile.h"
#include "startup/zorStartup.h"
#include "zorCfbBuilder.h"
#include "zorPhotoshopBuilder.h"
#include "zorRiffBuilder.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using namespace test;

// The whole detect string of the eight first file classes, as a host with a short buffer receives
// it.
constexpr const char* kFullDetectString =
    "([0]=255&[1]=216&[2]=255)|([0]=\"8\"&[1]=\"B\"&[2]=\"P\"&[3]=\"S\")|([0]=\"I\"&[1]=\"I\")|"
    "([0]=\"M\"&[1]=\"M\")|([0]=208&[1]=207&[2]=17&[3]=224&[4]=161&[5]=177&[6]=26&[7]=225)|"
    "([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\")|([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"P\"&[9]=\"A\"&"
    "[10]=\"L\"&[11]=\" "
    "\")|([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"A\"&[9]=\"C\"&[10]=\"O\"&[11]=\"N\")|"
    "MULTIMEDIA";

class FileRegistry : public ::testing::Test {
 protected:
  void SetUp() override { InitializeQuillex(); }
  void TearDown() override { FinalizeQuillex(); }
};

TEST_F(FileRegistry, EachKindOfFileIsReadByItsOwnClassRIFFFormsBeforeTheGenericRIFF) {
  CfbBuilder compound;
  compound.Stream(u"x", {1, 2, 3});
  TiffBuilder ii(false), mm(true);
  ii.Short(ii.Ifd(), 0x0100, {8});
  mm.Short(mm.Ifd(), 0x0100, {8});
  const Bytes palette = RiffFile("PAL ", {RiffChunk("data", LE32({0x00010300}))});
  const Bytes cursor = RiffFile("ACON", {RiffChunk("anih", Bytes(36))});
  struct Case {
    const char* What;
    Bytes Data;
    const char* Class;
  };
  const Case cases[] = {
      {"JPEG", {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x03, 'x', 0xFF, 0xD9}, "TzorJpegFile"},
      {"PSD", PsdFile({}), "TzorPsdFile"},
      // Tried before the "II" class and sharing its test, the "MM" class takes both byte orders.
      {"TIFF II", ii.Build(), "TzorTiffMMFile"},
      {"TIFF MM", mm.Build(), "TzorTiffMMFile"},
      {"compound file", compound.Build(), "TzorOLE2File"},
      {"WAVE", RiffFile("WAVE", {RiffChunk("data", Bytes(4))}), "TzorRIFFFile"},
      {"palette", palette, "TzorPalFile"},
      {"animated cursor", cursor, "TzorAniFile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TzorMemoryStream stream(c.Data);
    const TzorMetaFileClass* found = FindMetaFileClass(stream);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->ClassName(), c.Class);
  }
  // The generic RIFF class takes the palette and the cursor too: only the order keeps them apart.
  for (const Bytes& data : {palette, cursor}) {
    TzorMemoryStream stream(data);
    EXPECT_TRUE(TzorRIFFFile::StaticClass().IsFile(stream));
  }
}

TEST_F(FileRegistry, TheFirstEightClassesGiveTheFullDetectStringAndTheLaterOnesFollowIt) {
  EXPECT_EQ(PluginDetectString(), std::string(kFullDetectString) +
                                      "|([0]=137&[1]=\"P\"&[2]=\"N\"&[3]=\"G\"&[4]=13&[5]=10&[6]=26&[7]=10)");
}

}  // namespace
}  // namespace zor
