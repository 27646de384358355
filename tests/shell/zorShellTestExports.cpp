#include "zorShellTestExports.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "meta/zorMeta.h"
#include "meta/zorMetaRegistry.h"
#include "zorTestFormat.h"

using namespace zor;

namespace {

// The clause of a real file class: its signature, and for the RIFF forms the form type at offset 8.
class TzorStandInClass : public TzorMetaFileClass {
 public:
  // AForm is empty for classes known by their signature alone.
  TzorStandInClass(const char* AName, std::string ASignature, std::string AForm = {})
      : TzorMetaFileClass(AName, &TzorMetaFile::StaticClass()),
        FSignature(std::move(ASignature)),
        FForm(std::move(AForm)) {}
  // Never creates a file object, and IsFile refuses everything, so these classes only shape the
  // detect string.
  TzorMetaObject* Create(TzorMetaObject*) const override { return nullptr; }
  const TzorMetaObjectClass* FillHTMLValueClass() const override { return &TzorMetaObject::StaticClass(); }
  std::string GetSignature() const override { return FSignature; }
  std::string GetDetectString() const override {
    const std::string clause = BuildDetectString(0, FSignature);
    // RIFF forms join an offset-8 clause with "&", so "PAL " yields the [8] to [11] terms seen in
    // kFullDetectString.
    return FForm.empty() ? clause : clause + "&" + BuildDetectString(8, FForm);
  }
  bool IsFile(TzorStream&) const override { return false; }

 private:
  std::string FSignature;
  std::string FForm;
};

// Their order here is the clause order that the detect-string tests expect.
const TzorStandInClass kStandIns[] = {
    {"TzorJpegFile", "\xFF\xD8\xFF"},
    {"TzorPsdFile", "8BPS"},
    {"TzorTiffIIFile", "II"},
    {"TzorTiffMMFile", "MM"},
    {"TzorOLE2File", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"},
    {"TzorRIFFFile", "RIFF"},
    {"TzorPalFile", "RIFF", "PAL "},
    {"TzorAniFile", "RIFF", "ACON"},
};

}  // namespace

ZOR_EXPORT int zorTestUseRegistry(const char* AName) {
  const std::string name = AName ? AName : "";
  // An unknown or null name returns 0 and leaves the registry untouched.
  if (name != "empty" && name != "test-format" && name != "stand-ins") return 0;
  PluginToolkit();  // the plug-in starts (and fills its registry) before the registry is replaced
  ClearMetaFileClassRegistry();
  if (name == "test-format") RegisterMetaFileClass(&test::TzorTestFormatFile::StaticClass());
  if (name == "stand-ins")
    for (const TzorStandInClass& standIn : kStandIns) RegisterMetaFileClass(&standIn);
  return 1;
}

ZOR_EXPORT int zorTestDefaultParams(uint32_t* AVersionLow, uint32_t* AVersionHi, char* AIniName, int ASize) {
  PluginToolkit();
  TzorWLXRoot* root = WLXRoot();
  if (!root) return -1;
  if (AVersionLow) *AVersionLow = root->InterfaceVersionLow();
  if (AVersionHi) *AVersionHi = root->InterfaceVersionHi();
  const std::string name = root->DefaultIniName();
  if (AIniName && ASize > 0) {
    // At most ASize - 1 bytes are copied and the text is always terminated. The full length is
    // still returned, so a caller can see that it was cut.
    const size_t count = std::min(name.size(), static_cast<size_t>(ASize - 1));
    std::memcpy(AIniName, name.data(), count);
    AIniName[count] = '\0';
  }
  return static_cast<int>(name.size());
}

// Passes on LiveListerCount without starting the plug-in.
ZOR_EXPORT int zorTestLiveListerCount(void) {
  return LiveListerCount();
}
