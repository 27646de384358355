// The file classes in the order the plug-in registers them, and the detect string they give.
#include <gtest/gtest.h>

#include "meta/zorMeta.h"
#include "meta/zorMetaRegistry.h"
#include "startup/zorStartup.h"

namespace zor {
namespace {

// The whole detect string of the eight file classes, as the host receives it.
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

TEST_F(FileRegistry, ThePluginRegistersItsFileClassesInTheFixedOrderRIFFFormsLast) {
  std::vector<const TzorMetaFileClass*> classes;
  GetMetaFileClassList(classes);
  std::vector<std::string> names;
  for (const TzorMetaFileClass* c : classes) names.push_back(c->ClassName());
  EXPECT_EQ(names,
            (std::vector<std::string>{"TzorJpegFile", "TzorPsdFile", "TzorTiffIIFile", "TzorTiffMMFile",
                                      "TzorOLE2File", "TzorRIFFFile", "TzorPalFile", "TzorAniFile"}));
}

TEST_F(FileRegistry, AllEightClassesGiveTheFullDetectString) {
  EXPECT_EQ(PluginDetectString(), kFullDetectString);
}

}  // namespace
}  // namespace zor
