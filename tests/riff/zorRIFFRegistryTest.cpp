// The file classes in the order the plug-in registers them, and the detect string they give.
#include <gtest/gtest.h>

#include "exif/zorTiffFile.h"
#include "jpeg/zorJpegFile.h"
#include "meta/zorMetaRegistry.h"
#include "riff/zorRIFFACONFile.h"
#include "riff/zorRIFFPALFile.h"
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

// A file class that only gives a signature's clause, for the formats this build does not have yet.
class TzorSignatureOnlyClass : public TzorMetaFileClass {
 public:
  TzorSignatureOnlyClass(const char* AName, std::string ASignature)
      : TzorMetaFileClass(AName, &TzorMetaFile::StaticClass()), FSignature(std::move(ASignature)) {}
  TzorMetaObject* Create(TzorMetaObject*) const override { return nullptr; }
  const TzorMetaObjectClass* FillHTMLValueClass() const override { return &TzorMetaObject::StaticClass(); }
  std::string GetSignature() const override { return FSignature; }
  bool IsFile(TzorStream&) const override { return false; }

 private:
  std::string FSignature;
};

class FileRegistry : public ::testing::Test {
 protected:
  void SetUp() override { InitializeQuillex(); }
  void TearDown() override { FinalizeQuillex(); }
};

// When the PSD and OLE2 classes arrive, this list gains them in their places.
TEST_F(FileRegistry, ThePluginRegistersItsFileClassesInTheFixedOrderRIFFFormsLast) {
  std::vector<const TzorMetaFileClass*> classes;
  GetMetaFileClassList(classes);
  std::vector<std::string> names;
  for (const TzorMetaFileClass* c : classes) names.push_back(c->ClassName());
  EXPECT_EQ(names, (std::vector<std::string>{"TzorJpegFile", "TzorTiffIIFile", "TzorTiffMMFile",
                                             "TzorRIFFFile", "TzorPalFile", "TzorAniFile"}));
  EXPECT_EQ(PluginDetectString(),
            "([0]=255&[1]=216&[2]=255)|([0]=\"I\"&[1]=\"I\")|([0]=\"M\"&[1]=\"M\")|"
            "([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\")|([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"P\"&[9]"
            "=\"A\"&"
            "[10]=\"L\"&[11]=\" "
            "\")|([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"A\"&[9]=\"C\"&[10]=\"O\"&[11]=\"N\")|"
            "MULTIMEDIA");
}

// The real classes with stand-ins for PSD and OLE2 in their places; once both formats are merged,
// the registry itself must give this string.
TEST_F(FileRegistry, AllEightClassesGiveTheFullDetectString) {
  const TzorSignatureOnlyClass psd("TzorPsdFile", "8BPS");
  const TzorSignatureOnlyClass ole2("TzorOLE2File", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  ClearMetaFileClassRegistry();
  for (const TzorMetaFileClass* c : std::initializer_list<const TzorMetaFileClass*>{
           &TzorJpegFile::StaticClass(), &psd, &TzorTiffIIFile::StaticClass(), &TzorTiffMMFile::StaticClass(),
           &ole2, &TzorRIFFFile::StaticClass(), &TzorPalFile::StaticClass(), &TzorAniFile::StaticClass()})
    RegisterMetaFileClass(c);
  EXPECT_EQ(PluginDetectString(), kFullDetectString);
  EXPECT_EQ(PluginDetectString().size(), 340u);
}

}  // namespace
}  // namespace zor
