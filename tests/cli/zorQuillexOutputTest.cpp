// The moment a report replaces its destination: what stands there is looked at again just before
// the swap, and a file system that cannot swap two folders in one step gets the earlier report
// moved aside instead. Both are reached through a whole quillex run: a format of the test's own
// runs a step of the test while its page is written, and renameat2 is taken over here so that the
// one-step swap can be refused as such a file system refuses it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli/zorQuillexCli.h"
#include "cli/zorQuillexOutput.h"
#include "meta/zorMeta.h"
#include "meta/zorMetaRegistry.h"
#include "zorByteBuilder.h"
#include "zorTestFiles.h"

namespace {

// The error the one-step swap fails with; 0 lets it through to the system.
int GExchangeError = 0;
int GExchangeCalls = 0;

}  // namespace

// Every renameat2 of the program comes here first.
extern "C" int renameat2(int AOldDir, const char* AOld, int ANewDir, const char* ANew,
                         unsigned AFlags) noexcept {
  if (AFlags & RENAME_EXCHANGE) {
    ++GExchangeCalls;
    if (GExchangeError != 0) {
      errno = GExchangeError;
      return -1;
    }
  }
  return static_cast<int>(::syscall(SYS_renameat2, AOldDir, AOld, ANewDir, ANew, AFlags));
}

namespace zor {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What runs while the report's page is written, between the first look at the destination and
// the commit.
std::function<void()> GWhileWriting;

// "ZQHK" and a text: one information segment with one row holding the text.
class TzorHookSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorMetaFileSegmentClass& StaticClass() {
    static const TzorClassRef<TzorHookSegment, TzorMetaFileSegmentClass> ref("TzorHookSegment");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

  std::string FText;
  std::string GetName() const override { return "Hook"; }
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override {
    AColumns.Include(colTag);
    AColumns.Include(colValue);
  }
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings, const TzorHTMLImgRec&,
                   TzorHTMLColumns AColumns) override {
    if (GWhileWriting) GWhileWriting();
    FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, "Text", FText, AStrings);
  }

 protected:
  void DoLoadFromStream(TzorStream& AStream) override {
    FText = ReadBytes(AStream, static_cast<size_t>(AStream.Remaining()));
  }
};

class TzorHookFileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  std::string GetSignature() const override { return "ZQHK"; }
};

class TzorHookFile : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorMetaFileClass& StaticClass() {
    static const TzorClassRef<TzorHookFile, TzorHookFileClass> ref("TzorHookFile");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFile::TzorMetaFile;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override {
    AStream.Seek(4, TzorSeekOrigin::soCurrent);
    auto* segment = static_cast<TzorMetaFileSegment*>(TzorHookSegment::StaticClass().Create(this));
    segment->LoadFromStream(AStream);
  }
};

std::vector<uint8_t> HookFile(const std::string& AText) {
  return test::ByteBuilder().Text("ZQHK").Text(AText).Data();
}

struct QuillexRun {
  int Exit;
  std::string Out, Err;
};

QuillexRun Quillex(const std::vector<std::string>& AArgs) {
  std::ostringstream out, err;
  const int code = RunQuillex(AArgs, out, err, false);
  return {code, out.str(), err.str()};
}

// Every entry below the folder, hidden ones included, as paths relative to it.
std::vector<std::string> Tree(const std::string& AFolder) {
  std::vector<std::string> names;
  for (auto& e : fs::recursive_directory_iterator(AFolder))
    names.push_back(fs::relative(e.path(), AFolder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// The entries below a folder, in name order, separated by spaces.
std::string Listing(const std::string& AFolder) {
  std::string text;
  for (const std::string& name : Tree(AFolder)) text += (text.empty() ? "" : " ") + name;
  return text;
}

// What stands under a name: "file: <text>", "folder: <listing>" or "link to <target>: <listing>".
std::string Describe(const std::string& APath) {
  if (fs::is_symlink(APath)) {
    const std::string target = fs::read_symlink(APath).string();
    return "link to " + target + ": " + Listing(target);
  }
  if (fs::is_directory(APath)) return "folder: " + Listing(APath);
  return "file: " + test::ReadTextFile(APath);
}

class ReportCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMetaFileClassRegistry();
    RegisterMetaFileClass(&TzorHookFile::StaticClass());
    File = In.Path() + "f.zqhk";
    Report = Out.Path() + "r";
  }
  void TearDown() override {
    GWhileWriting = nullptr;
    GExchangeError = 0;
    ClearMetaFileClassRegistry();
  }
  // An earlier report in place, then a run over it with "new" in the file, the one-step swap
  // failing with AExchangeError (0: not at all) and AWhileWriting run as the page is written.
  QuillexRun RunOverEarlierReport(int AExchangeError, std::function<void()> AWhileWriting = nullptr) {
    fs::remove_all(Report);
    In.Write("f.zqhk", HookFile("earlier"));
    const QuillexRun first = Quillex({File, "-o", Report});
    EXPECT_EQ(first.Exit, 0) << first.Err;
    EXPECT_TRUE(IsQuillexFolder(Report));
    In.Write("f.zqhk", HookFile("new"));
    GExchangeError = AExchangeError;
    GExchangeCalls = 0;
    GWhileWriting = std::move(AWhileWriting);
    QuillexRun run = Quillex({File, "-o", Report});
    GWhileWriting = nullptr;
    GExchangeError = 0;
    return run;
  }

  test::ScratchFolder In, Out, Elsewhere;
  std::string File, Report;
};

TEST_F(ReportCommit, ADestinationThatBecameSomeoneElsesWhileWritingIsKept) {
  const std::string target = Elsewhere.Path() + "target";
  struct Case {
    const char* What;
    std::function<void(const std::string&)> Plant;
    std::string Why;
    std::string Kept;  // what stands under the name afterwards
  } cases[] = {
      {"a folder with a file of its own",
       [](const std::string& AAt) {
         fs::create_directory(AAt);
         std::ofstream(AAt + "/mine.txt") << "mine";
       },
       "the folder holds files quillex did not write", "folder: mine.txt"},
      {"a file", [](const std::string& AAt) { std::ofstream(AAt) << "mine"; }, "it is a file, not a folder",
       "file: mine"},
      {"a link to a folder",
       [&](const std::string& AAt) {
         fs::create_directory(target);
         std::ofstream(target + "/mine.txt") << "mine";
         fs::create_directory_symlink(target, AAt);
       },
       "it is a symbolic link", "link to " + target + ": mine.txt"},
  };
  // The one-step swap and the fallback alike.
  for (int exchangeError : {0, EINVAL}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (exchangeError ? ", no one-step swap" : ""));
      fs::remove_all(target);
      const QuillexRun run = RunOverEarlierReport(exchangeError, [&] {
        fs::remove_all(Report);
        c.Plant(Report);
      });
      EXPECT_EQ(run.Exit, 2);
      EXPECT_THAT(run.Err, HasSubstr("cannot write the report to " + Report + ": " + c.Why));
      EXPECT_EQ(run.Out, "");
      EXPECT_THAT(Out.Files(), ElementsAre("r")) << "no work or old folder left beside it";
      EXPECT_EQ(Describe(Report), c.Kept);
    }
  }
}

TEST_F(ReportCommit, WithoutAOneStepSwapTheEarlierReportIsMovedAsideAndRemoved) {
  struct Case {
    int Error;
    int Exit;
    const char* Shown;  // the text the report in place holds
  } cases[] = {
      {EINVAL, 0, "new"},  // a file system without the swap
      {ENOSYS, 0, "new"},  // a kernel without it
      {ENOTSUP, 0, "new"},
      {EPERM, 2, "earlier"},  // any other refusal keeps the earlier report
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.Error));
    const QuillexRun run = RunOverEarlierReport(c.Error);
    EXPECT_EQ(GExchangeCalls, 1) << "the swap was tried";
    EXPECT_EQ(run.Exit, c.Exit) << run.Err;
    EXPECT_THAT(run.Err, c.Exit == 0 ? ::testing::Matcher<std::string>(::testing::IsEmpty())
                                     : HasSubstr("cannot replace " + Report + ": " + std::strerror(c.Error)));
    EXPECT_THAT(Out.Files(), ElementsAre("r")) << "no work or old folder left beside it";
    EXPECT_THAT(Tree(Report), ElementsAre(".quillex-report", "01-Hook.html", "index.html"));
    EXPECT_THAT(test::ReadTextFile(Report + "/01-Hook.html"),
                HasSubstr(std::string("<td>") + c.Shown + "</td>"));
  }
}

}  // namespace
}  // namespace zor
