/*
 * Loads a test format whose files begin with the "ZQRF" signature, followed by segment names
 * separated by commas. Loading makes one TzorReportFailSegment per name. Writing a segment's
 * report throws EzorError when its name starts with '!', so a test can make one segment's report
 * fail among others that succeed.
 */
#include "zorShellTestFiles.h"

namespace zor::test {

namespace {

class TzorReportFailFileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  std::string GetSignature() const override { return "ZQRF"; }
};

class TzorReportFailSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorMetaFileSegmentClass& StaticClass() {
    static const TzorClassRef<TzorReportFailSegment, TzorMetaFileSegmentClass> ref("TzorReportFailSegment");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

  std::string FName;
  std::string GetName() const override { return FName; }
  void FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                TzorHTMLColumns AColumns) override {
    // Only a leading '!' raises, and it does so before the base writes anything for the segment.
    // An empty name skips the check and is reported like any other name.
    if (!FName.empty() && FName[0] == '!') throw EzorError("Report failed");
    TzorMetaFileSegment::FillHTML(AHtmlTab, AStrings, AImgRec, AColumns);
  }
};

}  // namespace

const TzorMetaFileClass& TzorReportFailFile::StaticClass() {
  static const TzorClassRef<TzorReportFailFile, TzorReportFailFileClass> ref("TzorReportFailFile");
  return ref;
}

void TzorReportFailFile::DoLoadFromStream(TzorStream& AStream) {
  // Steps four bytes past the current position, the length of the signature; every byte after that
  // is read as the name list.
  AStream.Seek(4, TzorSeekOrigin::soCurrent);
  std::string names = ReadBytes(AStream, static_cast<size_t>(AStream.Remaining()));
  size_t start = 0;
  // Using '<=' yields one segment even for empty input, and an empty last name after a trailing
  // comma: "a,,b," gives "a", "", "b", "". The loop ends once start passes the size after the
  // final piece.
  while (start <= names.size()) {
    size_t end = names.find(',', start);
    if (end == std::string::npos) end = names.size();
    New<TzorReportFailSegment>(this)->FName = names.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace zor::test
