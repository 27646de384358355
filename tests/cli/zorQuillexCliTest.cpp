/*
 * Drives RunQuillex end to end against files of the tests' own format, registered in SetUp as the
 * only file class, and checks what it prints, its exit status and what lands on disk. Quillex
 * captures both streams as strings; TestFile, Thumbnail and HiddenOnly build inputs, and Tree,
 * TreeBytes and WellFormed inspect results. Each fixture test gets its own In and Out scratch
 * folders, with Sample and Hidden written into In before it starts. Tests that need a write limit
 * or a dying reader fork or run worker jobs, then check that the earlier report is untouched and
 * no child is left.
 */
#include "cli/zorQuillexCli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "cli/zorQuillexJobs.h"
#include "cli/zorQuillexOutput.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"
#include "meta/zorQuillexDataSource.h"
#include "zorByteBuilder.h"
#include "zorJsonReader.h"
#include "zorTestFiles.h"
#include "zorTestFormat.h"

namespace zor {
namespace {

namespace fs = std::filesystem;
using test::JsonReader;
using test::JsonValue;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// One run's exit status and everything it printed on standard output and standard error.
struct QuillexRun {
  int Exit;
  std::string Out, Err;
};

// Runs the command inside this process; ATerminal tells it standard error is a terminal, which is
// what turns the progress lines on, as the terminal tests show.
QuillexRun Quillex(std::vector<std::string> AArgs, bool ATerminal = false) {
  std::ostringstream out, err;
  int code = RunQuillex(AArgs, out, err, ATerminal);
  return {code, out.str(), err.str()};
}

// A small JPEG-looking thumbnail: the report only needs its frame header for the size.
std::vector<uint8_t> Thumbnail() {
  // The thumbnail page expects an img of width 3 and height 2 taken from these bytes, and the
  // written picture file must hold exactly these bytes.
  return {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 2, 0, 3, 1, 0xFF, 0xD9};
}

// A file of the tests' format from (kind, payload) records.
std::vector<uint8_t> TestFile(const std::vector<std::pair<char, std::string>>& ARecords) {
  // After the four-byte signature each record is its kind byte, its payload length as two
  // little-endian bytes, then the payload; payloads must stay below 65536 bytes to fit that
  // length.
  test::ByteBuilder file;
  file.Text("ZQTF");
  for (const auto& [kind, payload] : ARecords)
    file.U8(static_cast<uint8_t>(kind)).U16LE(static_cast<uint16_t>(payload.size())).Text(payload);
  return file.Data();
}

std::vector<uint8_t> HiddenOnly() {
  // A single 'H' record: a file that loads but yields no page, the case the runs report as no
  // metadata to show.
  return TestFile({{'H', ""}});
}

bool WellFormed(const std::string& AText) {
  pugi::xml_document doc;
  // Parses with pugixml's default options; true only when the whole text is well-formed XML.
  return static_cast<bool>(doc.load_buffer(AText.data(), AText.size()));
}

// Every entry below the folder, hidden ones included, as paths relative to it.
std::vector<std::string> Tree(const std::string& AFolder) {
  std::vector<std::string> names;
  // The default iteration does not descend into linked folders, so a link counts as one entry;
  // sorting gives an order the tests can compare.
  for (auto& e : fs::recursive_directory_iterator(AFolder))
    names.push_back(fs::relative(e.path(), AFolder).string());
  std::sort(names.begin(), names.end());
  return names;
}

class QuillexCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is global: clearing it first leaves the test format as the only one known, so
    // any other bytes read as an unknown format.
    ClearMetaFileClassRegistry();
    RegisterMetaFileClass(&test::TzorTestFormatFile::StaticClass());
    test::ByteBuilder file;
    // Four records: an information record whose payload reads as the pairs k=1 and v=<, a hidden
    // record, the thumbnail and an extra record; the three that are not hidden get pages.
    file.Text("ZQTF").Text("I").U16LE(4).Text("k1v<").Text("H").U16LE(0);
    file.Text("T").U16LE(static_cast<uint16_t>(Thumbnail().size())).Bytes(Thumbnail());
    file.Text("X").U16LE(3).Text("xyz");
    Sample = In.Write("sample.zqtf", file.Data());
    Hidden = In.Write("hidden.zqtf", HiddenOnly());
  }
  // Clearing again keeps a class one test registered, such as the stopping format, from reaching
  // the next test.
  void TearDown() override { ClearMetaFileClassRegistry(); }

  test::ScratchFolder In, Out;
  std::string Sample, Hidden;
};

// ---- the report folder ----

TEST_F(QuillexCli, WritesOnePagePerInformationSegmentWithIndexAndPictures) {
  // One file with -o writes the report straight into that folder and prints its index path; pages
  // are numbered from 01 in record order, the hidden record skipped, and the caption's space and
  // '<' become '_'.
  QuillexRun run = Quillex({Sample, "-o", Out.Path()});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, Out.Path() + "index.html\n");
  EXPECT_THAT(Out.Files(), ElementsAre(".quillex-report", "01-Info_k1v_.html", "02-TzorTestThumbSegment.html",
                                       "03-TzorTestExtraSegment.html", "img", "index.html"));

  // The picture goes under img with a numbered name, and the page refers to it relative to itself.
  std::string thumbPage = test::ReadTextFile(Out.Path() + "02-TzorTestThumbSegment.html");
  EXPECT_THAT(thumbPage,
              HasSubstr("<img src=\"./img/zorMetaTempFile0000.jpg\" width=\"3\" height=\"2\" alt=\"\" />"));
  EXPECT_EQ(test::ReadWholeFile(Out.Path() + "img/zorMetaTempFile0000.jpg"), Thumbnail());

  // Every page, not only the index, must parse as XML, which catches an unescaped '<' from the
  // caption.
  for (const auto& name : Out.Files()) {
    if (name.size() > 5 && name.substr(name.size() - 5) == ".html") {
      EXPECT_TRUE(WellFormed(test::ReadTextFile(Out.Path() + name))) << name;
    }
  }
  std::string index = test::ReadTextFile(Out.Path() + "index.html");
  // Each tab loads its page into the frame named page; the caption is escaped in the link text.
  EXPECT_THAT(index, HasSubstr("href=\"01-Info_k1v_.html\" target=\"page\""));
  EXPECT_THAT(index, HasSubstr(">Info k1v&lt;</a>"));
}

TEST_F(QuillexCli, IndexNamesTheFileMarksTheSelectedTabAndLetsTheFrameFillTheWindow) {
  ASSERT_EQ(Quillex({Sample, "-o", Out.Path()}).Exit, 0);
  std::string index = test::ReadTextFile(Out.Path() + "index.html");
  pugi::xml_document doc;
  // Parsed as XML so XPath can reach the heading and the tabs.
  ASSERT_TRUE(doc.load_buffer(index.data(), index.size()));
  EXPECT_STREQ(doc.select_node("//h1").node().child_value(), "sample.zqtf");
  EXPECT_THAT(index, HasSubstr(Sample)) << "the index says which file it shows";
  auto tabs = doc.select_nodes("//div[@id='tabs']/a");
  // Three tabs for three pages: only the first is marked Selected, and the others switch through a
  // script call on click.
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_STREQ(tabs[0].node().attribute("class").value(), "Selected");
  EXPECT_STREQ(tabs[1].node().attribute("class").value(), "");
  EXPECT_STREQ(tabs[1].node().attribute("onclick").value(), "zorSelectTab(this)");
  // A fixed share of the window height cuts the frame off in short windows.
  EXPECT_THAT(index, Not(HasSubstr("vh")));
  // The frame takes whatever height is left through flex instead.
  EXPECT_THAT(index, HasSubstr("iframe { flex: 1 1 auto;"));
}

TEST_F(QuillexCli, PagesAreWhatTheViewerBuildsApartFromPictureUrls) {
  // The written page must equal the viewer's page built from the same segment with the viewer's
  // picture record.
  ASSERT_EQ(Quillex({Sample, "-o", Out.Path()}).Exit, 0);
  TzorQuillexDataSource source;
  source.SetMetaFileName(Sample);
  // Segment 0 is the information segment shown by page 01; it has no picture, so the viewer's
  // picture URLs cannot make the pages differ.
  auto* segment = source.MetaFile()->GetSegment(0);
  std::string viewerPage = JoinReportLines(BuildSegmentReport(*segment, ViewerImgRec()));
  std::string written = test::ReadTextFile(Out.Path() + "01-Info_k1v_.html");
  EXPECT_EQ(written, viewerPage);
}

TEST_F(QuillexCli, FilesAndFoldersGetTheUsersPermissions) {
  // Under umask 027 the expected modes are 0777 & ~027 = 0750 for folders and 0666 & ~027 = 0640
  // for files; the old mask comes back right after the run so it reaches no other test.
  mode_t old = ::umask(027);
  QuillexRun run = Quillex({Sample, "-o", Out.Path() + "report"});
  ::umask(old);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  struct Case {
    const char* Name;
    mode_t Mode;
  } cases[] = {{"report", 0750},
               {"report/img", 0750},
               {"report/index.html", 0640},
               {"report/01-Info_k1v_.html", 0640},
               {"report/img/zorMetaTempFile0000.jpg", 0640}};
  for (const auto& c : cases) {
    struct stat st;
    ASSERT_EQ(::lstat((Out.Path() + c.Name).c_str(), &st), 0) << c.Name;
    // Only the permission bits are compared; lstat reports a link itself, whose bits would not
    // match the expected mode.
    EXPECT_EQ(st.st_mode & 07777, c.Mode) << c.Name;
  }
}

// ---- one folder per file, replaced whole, never mixed ----

TEST_F(QuillexCli, ANameMetTwiceGetsAFolderOfItsOwn) {
  // Two files named x.zqtf in different folders and one X.zqtf: the number after a name is shared
  // by names equal but for case, so the third gets .3, not .2.
  fs::create_directories(In.Path() + "a");
  fs::create_directories(In.Path() + "b");
  std::string first = In.Write("a/x.zqtf", TestFile({{'I', "aa"}}));
  std::string second = In.Write("b/x.zqtf", TestFile({{'I', "bb"}, {'I', "cc"}}));
  std::string third = In.Write("X.zqtf", TestFile({{'I', "dd"}}));
  QuillexRun run = Quillex({first, second, third, "-o", Out.Path()});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_THAT(Out.Files(),
              ElementsAre("X.zqtf.3.quillex", "index.html", "x.zqtf.2.quillex", "x.zqtf.quillex"));
  // Folders are printed in input order, and the run's own index last.
  EXPECT_EQ(run.Out, Out.Path() + "x.zqtf.quillex/index.html\n" + Out.Path() +
                         "x.zqtf.2.quillex/index.html\n" + Out.Path() + "X.zqtf.3.quillex/index.html\n" +
                         Out.Path() + "index.html\n");
  EXPECT_THAT(test::ReadTextFile(Out.Path() + "x.zqtf.quillex/index.html"), HasSubstr(first));
  EXPECT_THAT(test::ReadTextFile(Out.Path() + "x.zqtf.2.quillex/index.html"), HasSubstr(second));
  EXPECT_THAT(test::ReadTextFile(Out.Path() + "x.zqtf.2.quillex/02-Info_cc.html"), HasSubstr("Info cc"));
  // Each folder holds only its own file's pages: the first x.zqtf has one record, so it has no 02
  // page.
  EXPECT_FALSE(fs::exists(Out.Path() + "x.zqtf.quillex/02-Info_cc.html"));
}

TEST_F(QuillexCli, FolderNamesDifferEvenWhereTheFileSystemIgnoresCase) {
  // The second x.zqtf takes "x.zqtf.2"; a file named X.zqtf.2 then differs from it only by case,
  // which a file system that ignores case would take for the same folder.
  fs::create_directories(In.Path() + "a");
  fs::create_directories(In.Path() + "b");
  const std::string files[] = {In.Write("a/x.zqtf", TestFile({{'I', "aa"}})),
                               In.Write("b/x.zqtf", TestFile({{'I', "bb"}})),
                               In.Write("X.zqtf.2", TestFile({{'I', "cc"}}))};
  // A serial run and a run with three workers must choose the same folder names.
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    const std::string out = Out.Path() + "j" + jobs + "/";
    QuillexRun run = Quillex({files[0], files[1], files[2], "-o", out, "-j", jobs});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    // X.zqtf.2 would take X.zqtf.2.quillex, which folds to the second file's folder, so it is
    // numbered once more: X.zqtf.2.2.
    const std::string folders[] = {"x.zqtf.quillex", "x.zqtf.2.quillex", "X.zqtf.2.2.quillex"};
    EXPECT_EQ(run.Out, out + folders[0] + "/index.html\n" + out + folders[1] + "/index.html\n" + out +
                           folders[2] + "/index.html\n" + out + "index.html\n");
    // Lower-casing every entry name and collecting the distinct ones finds any two folders that
    // only case tells apart.
    std::set<std::string> folded;
    for (const auto& entry : fs::directory_iterator(out)) {
      std::string name = entry.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      folded.insert(name);
    }
    // Three folders must remain once the run's index is taken out.
    folded.erase("index.html");
    EXPECT_EQ(folded.size(), 3u) << "names equal but for case";
    for (size_t i = 0; i < 3; ++i)
      EXPECT_THAT(test::ReadTextFile(out + folders[i] + "/index.html"), HasSubstr(files[i])) << i;
  }
}

TEST_F(QuillexCli, ARunAgainReplacesTheWholeFolderItWroteBefore) {
  // The first report has two information pages and a picture; the second run's file has one
  // record, so nothing of the first may survive.
  std::string file = In.Write("f.zqtf", TestFile({{'I', "aa"}, {'I', "bb"}, {'T', std::string(14, 'x')}}));
  ASSERT_EQ(Quillex({file, "-o", Out.Path() + "r"}).Exit, 0);
  ASSERT_TRUE(fs::exists(Out.Path() + "r/02-Info_bb.html"));
  // Whatever lies in the old folder, a planted link included, goes with it and is never followed.
  std::string victim = In.Write("victim", {'k', 'e', 'e', 'p'});
  // Links under the temporary index name and under a page's name point at a file outside;
  // following either would change what the victim file reads.
  fs::create_symlink(victim, Out.Path() + "r/index.html.tmp");
  fs::remove(Out.Path() + "r/01-Info_aa.html");
  fs::create_symlink(victim, Out.Path() + "r/01-Info_aa.html");

  In.Write("f.zqtf", TestFile({{'I', "cc"}}));
  QuillexRun run = Quillex({file, "-o", Out.Path() + "r"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // No img folder and no 02 page remain: the old folder went as a whole, not file by file.
  EXPECT_THAT(Tree(Out.Path() + "r"), ElementsAre(".quillex-report", "01-Info_cc.html", "index.html"));
  EXPECT_THAT(Tree(Out.Path()), ElementsAre("r", "r/.quillex-report", "r/01-Info_cc.html", "r/index.html"))
      << "no work or old folder left beside it";
  EXPECT_EQ(test::ReadTextFile(victim), "keep");
}

// A run killed between making its work folder and marking it leaves the folder empty, or holding
// only an empty mark; the next run removes such a folder once it is clearly abandoned, and leaves
// everything else under a work folder's name alone. (Marked folders of killed runs are tested with
// the program itself.)
TEST_F(QuillexCli, AnUnmarkedWorkFolderGoesOnlyWhenLongAbandonedAndEmpty) {
  // Five minutes back counts as long abandoned for the folders marked Old; folders left with their
  // fresh time are kept however empty they are.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  const struct Case {
    std::string Name;
    std::vector<std::string> Files;
    bool Old, Removed;
  } cases[] = {
      {".a.zqtf.quillex-new-Ab12Cd", {}, true, true},
      {".b.zqtf.quillex-new-Ef34Gh", {".quillex-work"}, true, true},
      {".c.zqtf.quillex-old-Ij56Kl", {}, true, true},
      {".d.zqtf.quillex-new-Mn78Op", {}, false, false},  // a run may be about to mark it
      {".e.zqtf.quillex-new-Qr90St", {"mine.txt"}, true, false},
      {".f.zqtf.quillex-new-Uv12Wx", {".quillex-work", "mine.txt"}, true, false},
      {".g-new-abc", {}, true, false},                 // not a name quillex gives
      {"h.zqtf.quillex-new-Yz34Ab", {}, true, false},  // not hidden
  };
  // Each case folder gets its files first and is aged after, since writing a file into a folder
  // would set its time back to now.
  for (const auto& c : cases) {
    fs::create_directories(Out.Path() + c.Name);
    for (const auto& file : c.Files) Out.Write(c.Name + "/" + file, {});
    if (c.Old) fs::last_write_time(Out.Path() + c.Name, old);
  }
  // A hidden link with a work folder's name points at the first case folder; the cleanup must
  // leave the link itself in place.
  fs::create_directory_symlink(Out.Path() + ".a.zqtf.quillex-new-Ab12Cd",
                               Out.Path() + ".i.zqtf.quillex-new-Cd56Ef");
  QuillexRun run = Quillex({Sample, Hidden, "-o", Out.Path()});
  // Status 1 comes from Hidden showing nothing; the cleanup adds no error of its own.
  EXPECT_EQ(run.Exit, 1) << run.Err;
  // A removed case must be gone, a kept one still there.
  for (const auto& c : cases) EXPECT_EQ(fs::exists(Out.Path() + c.Name), !c.Removed) << c.Name;
  EXPECT_TRUE(fs::is_symlink(Out.Path() + ".i.zqtf.quillex-new-Cd56Ef"))
      << "a link is never taken for a folder";
}

TEST_F(QuillexCli, NothingIsCreatedForAFileThatShowsNothingOrCannotBeOpened) {
  // Four inputs that give no report: a file with no metadata, an unknown format, a file whose load
  // raises and a path that does not exist.
  std::string unknown = In.Write("unknown.bin", {1, 2, 3, 4});
  std::string failing = In.Write("fail.zqtf", TestFile({{'E', ""}}));
  // Each is run alone with -o and together with Hidden without -o; every run must end with a
  // nonzero status and create nothing.
  for (const std::string& file : {Hidden, unknown, failing, In.Path() + "missing.zqtf"}) {
    QuillexRun run = Quillex({file, "-o", Out.Path() + "r"});
    EXPECT_GT(run.Exit, 0) << file;
    QuillexRun several = Quillex({file, Hidden});
    EXPECT_GT(several.Exit, 0) << file;
  }
  EXPECT_TRUE(Out.Files().empty());
  // The relative path looks in the current folder for a folder named after the hidden file.
  EXPECT_FALSE(fs::exists("hidden.zqtf.quillex"));
}

// ---- output that cannot be written ----

TEST_F(QuillexCli, AFolderQuillexDidNotWriteIsNeverWrittenIntoNorReplaced) {
  // The output is In itself, which holds the inputs and a file of the test's own; holding files
  // the program did not write, it is refused with status 2 and nothing is added or printed.
  In.Write("mine.txt", {'m'});
  QuillexRun run = Quillex({Sample, "-o", In.Path()});
  EXPECT_EQ(run.Exit, 2);
  EXPECT_THAT(run.Err, HasSubstr("cannot write the report of " + Sample + " to " + In.Path() +
                                 ": the folder holds files quillex did not write"));
  EXPECT_THAT(In.Files(), ElementsAre("hidden.zqtf", "mine.txt", "sample.zqtf"));
  EXPECT_EQ(run.Out, "");
}

TEST_F(QuillexCli, AnOutputPathThatIsAFileOrALinkIsRefused) {
  // Three outputs refused with status 2: an existing file, a path below a file and a link to a
  // folder.
  std::string file = Out.Write("afile", {'a'});
  fs::create_directories(Out.Path() + "target");
  fs::create_directory_symlink(Out.Path() + "target", Out.Path() + "link");
  struct Case {
    std::string Output, Message;
  } cases[] = {
      {file, "cannot write the report of " + Sample + " to " + file + ": it is a file, not a folder"},
      {file + "/sub", file + " is a file, not a folder"},
      {Out.Path() + "link", "it is a symbolic link"},
  };
  for (const auto& c : cases) {
    QuillexRun run = Quillex({Sample, "-o", c.Output});
    EXPECT_EQ(run.Exit, 2) << c.Output;
    EXPECT_THAT(run.Err, HasSubstr(c.Message));
  }
  // None of the refused targets is touched: the file keeps its one byte and the link's target
  // stays empty.
  EXPECT_EQ(test::ReadTextFile(file), "a");
  EXPECT_TRUE(fs::is_empty(Out.Path() + "target"));
  EXPECT_THAT(Out.Files(), ElementsAre("afile", "link", "target"));
}

TEST_F(QuillexCli, AReadOnlyOutputFolderGivesTheSystemsReason) {
  // A process with user id 0 can write into a folder whatever its mode, so the permission error
  // cannot be produced then.
  if (::geteuid() == 0)
    GTEST_SKIP() << "running as root, which writes into read-only folders; the process test "
                    "(QuillexProcess) covers a read-only file system";
  ::chmod(Out.Path().c_str(), 0555);
  // The mode goes back to 0755 before any check, so the scratch folder can still be cleaned up
  // whichever check fails.
  QuillexRun run = Quillex({Sample, "-o", Out.Path() + "r"});
  ::chmod(Out.Path().c_str(), 0755);
  EXPECT_EQ(run.Exit, 2);
  EXPECT_THAT(run.Err, HasSubstr("Permission denied"));
  EXPECT_TRUE(Out.Files().empty());
}

// A full disk, as a write-size limit in a child process: the write fails the same way part-way
// through a page, and nothing may be left behind.
TEST_F(QuillexCli, AFailedWriteLeavesNeitherAPartialNorAMixedFolder) {
  // Every line of the dump must differ, so the payload is built to avoid repeats.
  std::string varied;  // no two lines alike, so the hex dump cannot fold them
  // i / 251 shifts the sequence of i * 7 by one every 251 bytes, so the pattern does not simply
  // repeat with the byte's period of 256.
  for (int i = 0; i < 20000; ++i) varied += static_cast<char>((i * 7 + i / 251) & 0xFF);
  // The 20000 payload bytes push big.zqtf's report past the 16 KiB the child may write, so the
  // write fails part-way.
  std::string big = In.Write("big.zqtf", TestFile({{'I', "aa"}, {'X', varied}}));
  // A good report of Sample is put in place first, giving the failed run something it must leave
  // exactly as it was.
  ASSERT_EQ(Quillex({Sample, "-o", Out.Path() + "r"}).Exit, 0);
  const std::vector<std::string> before = Tree(Out.Path());
  pid_t child = ::fork();
  if (child < 0) GTEST_SKIP() << "no child process for the size limit: " << std::strerror(errno);
  if (child == 0) {
    // With SIGXFSZ ignored, writing past the limit fails with EFBIG, File too large, instead of
    // killing the child.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::ostringstream out, err;
    // The run's outcome is folded into the child's exit status: 0 only for status 2 together with
    // the system's reason.
    int code = RunQuillex({big, "-o", Out.Path() + "r"}, out, err, false);
    bool said = err.str().find("File too large") != std::string::npos;
    ::_exit(code == 2 && said ? 0 : 1);
  }
  int status = 0;
  // Reaping the child here leaves no finished process behind for later tests.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit 2 with the system's reason";
  EXPECT_EQ(Tree(Out.Path()), before) << "the earlier report stays as it was, and nothing beside it";
}

// The pages fit under the size limit and the picture does not: the report must fail as a cut page
// does, not be committed with a cut or missing picture.
TEST_F(QuillexCli, APictureTheSystemRefusesFailsTheReport) {
  std::vector<uint8_t> picture = Thumbnail();
  // Padding the thumbnail to 60 KiB with 0x55 bytes makes the picture three times the 20 KiB limit
  // while the pages stay under it.
  picture.resize(60 * 1024, 0x55);
  std::string big =
      In.Write("big.zqtf", TestFile({{'I', "aa"}, {'T', std::string(picture.begin(), picture.end())}}));
  ASSERT_EQ(Quillex({Sample, "-o", Out.Path() + "r"}).Exit, 0);
  const std::vector<std::string> before = Tree(Out.Path());
  pid_t child = ::fork();
  ASSERT_NE(child, -1) << std::strerror(errno);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {20 * 1024, 20 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::ostringstream out, err;
    int code = RunQuillex({big, "-o", Out.Path() + "r"}, out, err, false);
    // The message must be the only text on standard error: the picture's full path and
    // strerror(EFBIG), with nothing on standard output.
    const std::string said = "quillex: " + big + ": cannot write " + Out.Path() +
                             "r/img/zorMetaTempFile0000.jpg: " + std::strerror(EFBIG) + "\n";
    ::_exit(code == 2 && err.str() == said && out.str().empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "exit 2, the picture's path and the system's reason";
  EXPECT_EQ(Tree(Out.Path()), before) << "the earlier report stays as it was, and nothing beside it";
}

struct TFailingBuffer : std::streambuf {
  // Every write reports failure, so the stream sets its error state at the first output and the
  // run must notice it.
  int overflow(int) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(QuillexCli, AFailedWriteToStandardOutputIsAnError) {
  TFailingBuffer buffer;
  std::ostream out(&buffer);
  std::ostringstream err;
  // Both the listing and --version must return 2 when standard output cannot take their text.
  EXPECT_EQ(RunQuillex({"--list", Sample}, out, err, false), 2);
  EXPECT_THAT(err.str(), HasSubstr("quillex: cannot write to standard output"));
  EXPECT_EQ(RunQuillex({"--version"}, out, err, false), 2);
}

// ---- listing, JSON, messages ----

TEST_F(QuillexCli, ListPrintsCaptionsAndWritesNothing) {
  // --list prints one caption per page, the hidden record having none, and writes nothing even
  // with -o.
  QuillexRun run = Quillex({"--list", Sample, "-o", Out.Path()});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Out, "Info k1v<\nTzorTestThumbSegment\nTzorTestExtraSegment\n");
  EXPECT_TRUE(Out.Files().empty());

  // With several files each block starts with '== ' and the path; Hidden gives a bare heading and
  // makes the status 1, and Sample named twice is listed twice.
  QuillexRun several = Quillex({"--list", Sample, Hidden, Sample});
  EXPECT_EQ(several.Exit, 1);
  EXPECT_EQ(several.Out, "== " + Sample +
                             "\nInfo k1v<\nTzorTestThumbSegment\nTzorTestExtraSegment\n== " + Hidden +
                             "\n== " + Sample + "\nInfo k1v<\nTzorTestThumbSegment\nTzorTestExtraSegment\n");
}

TEST_F(QuillexCli, JsonGivesEveryFilesTabsAndRowsFromTheTree) {
  // Sample, Hidden and a missing path: the missing one makes the status 2, yet every file still
  // gets an entry.
  QuillexRun run = Quillex({"--json", Sample, Hidden, In.Path() + "missing"});
  EXPECT_EQ(run.Exit, 2);
  // Sample's information tab: a root row named after the caption whose children are k=1 and v=<,
  // each carrying the caption as group and empty id, type, size and offset.
  const std::string row = [] {
    const std::string group = "{\"group\":\"Info k1v<\",";
    const std::string empty = "\"id\":\"\",\"type\":\"\",\"size\":\"\",\"offset\":\"\"";
    return group + "\"name\":\"Info k1v<\"," + empty + ",\"value\":\"\",\"raw\":null,\"children\":[" + group +
           "\"name\":\"k\"," + empty + ",\"value\":\"1\",\"raw\":null,\"children\":[]}," + group +
           "\"name\":\"v\"," + empty + ",\"value\":\"<\",\"raw\":null,\"children\":[]}]}";
  }();
  EXPECT_THAT(run.Out,
              HasSubstr("[{\"file\":\"" + Sample + "\",\"tabs\":[\n{\"caption\":\"Info k1v<\",\"rows\":[" +
                        row + "]},\n{\"caption\":\"TzorTestThumbSegment\""));
  // A file with nothing to show has an empty tab list; a file that cannot be opened carries an
  // error as well.
  EXPECT_THAT(run.Out, HasSubstr("{\"file\":\"" + Hidden + "\",\"tabs\":[]}"));
  EXPECT_THAT(run.Out,
              HasSubstr("{\"file\":\"" + In.Path() + "missing\",\"tabs\":[],\"error\":\"cannot open "));
  // The output is one JSON array closed by }] and a line break.
  EXPECT_EQ(run.Out.substr(run.Out.size() - 3), "}]\n");
  EXPECT_TRUE(Out.Files().empty());
}

TEST(QuillexText, JsonStringsEscapeEveryControlCharacter) {
  // Each byte below 0x20, put between two letters, must leave no raw control byte in the literal
  // and read back as the same three characters.
  for (int c = 0; c < 0x20; ++c) {
    SCOPED_TRACE(c);
    const std::string text = std::string("a") + static_cast<char>(c) + "b";
    const std::string literal = JsonString(text);
    EXPECT_EQ(std::count_if(literal.begin(), literal.end(), [](unsigned char b) { return b < 0x20; }), 0)
        << literal;
    JsonValue read;
    ASSERT_NO_THROW(read = JsonReader::Read(literal)) << literal;
    EXPECT_EQ(read.Kind, JsonValue::jkString);
    EXPECT_EQ(read.Text, text);
  }
  // The reader itself refuses what a JSON reader must.
  for (const std::string& bad :
       {std::string("\"a\x1f\""), std::string("\"\\x41\""), std::string("[1,]"), std::string("{\"a\":1} x")})
    EXPECT_THROW(JsonReader::Read(bad), std::runtime_error) << bad;
}

TEST_F(QuillexCli, JsonWithEveryControlCharacterInNamesAndValuesReadsBackAsJson) {
  // One row per byte below 0x20, named by a printable byte; the caption holds them all as well.
  std::string payload;
  // Row c is named '@' + c, so names run from '@' to '_' and each value is the byte c: 32 pairs,
  // 64 bytes of payload.
  for (int c = 0; c < 0x20; ++c) payload += std::string(1, static_cast<char>('@' + c)) + static_cast<char>(c);
  // The file name holds 0x01, 0x1F and 0x7F, so the file field has to escape control bytes too.
  const std::string named = In.Write("ctl\x01\x1f\x7f.zqtf", TestFile({{'I', payload}}));
  QuillexRun run = Quillex({"--json", named, Sample});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  JsonValue files;
  ASSERT_NO_THROW(files = JsonReader::Read(run.Out)) << run.Out;
  ASSERT_EQ(files.Items.size(), 2u);
  EXPECT_EQ(files[0]["file"].Text, named);
  const JsonValue& tab = files[0]["tabs"][0];
  EXPECT_EQ(tab["caption"].Text, "Info " + payload);
  const JsonValue& rows = tab["rows"][0]["children"];
  // All 32 rows sit under the tab's one root row.
  ASSERT_EQ(rows.Items.size(), 0x20u);
  for (size_t c = 0; c < 0x20; ++c) {
    EXPECT_EQ(rows[c]["name"].Text, std::string(1, static_cast<char>('@' + c)));
    EXPECT_EQ(rows[c]["value"].Text, std::string(1, static_cast<char>(c))) << c;
  }
  EXPECT_EQ(files[1]["tabs"][0]["caption"].Text, "Info k1v<");
}

TEST_F(QuillexCli, ExitCodesAndMessagesPerFile) {
  std::string missing = In.Path() + "missing.zqtf";
  std::string unknown = In.Write("unknown.bin", {1, 2, 3, 4});
  // Terminal mode on, so progress lines such as [1/4] reach standard error with the messages.
  QuillexRun run = Quillex({Sample, Hidden, missing, unknown, "-o", Out.Path()}, true);
  EXPECT_EQ(run.Exit, 2);
  EXPECT_THAT(run.Err, HasSubstr("quillex: " + Hidden + ": no metadata to show\n"));
  EXPECT_THAT(run.Err, HasSubstr("quillex: cannot open " + missing + ": No such file or directory\n"));
  EXPECT_THAT(run.Err, HasSubstr("quillex: " + unknown + ": unknown format (starts with 01 02 03 04)\n"));
  EXPECT_THAT(run.Err, HasSubstr("[1/4] "));
  // A named unknown file counts as without metadata: 4 files = 1 shown + 2 without metadata
  // (Hidden, unknown) + 1 error (missing), and the error makes the status 2.
  EXPECT_THAT(run.Err, HasSubstr("\n4 files, 1 shown, 2 without metadata, 1 error\n"));
  // Several files mean one folder per shown file plus the run's index, even when only one is
  // shown.
  EXPECT_THAT(Out.Files(), ElementsAre("index.html", "sample.zqtf.quillex"))
      << "several files: one folder per file";

  // Hidden alone gives 1, not the 2 of an error.
  EXPECT_EQ(Quillex({Hidden, "-o", Out.Path()}).Exit, 1);
  // Usage errors give 2: an unknown option, no file, -o without a folder, and --list, --tags and
  // --json taken two at a time.
  QuillexRun usage = Quillex({"--bogus"});
  EXPECT_EQ(usage.Exit, 2);
  EXPECT_THAT(usage.Err, HasSubstr("unknown option --bogus"));
  EXPECT_EQ(Quillex({}).Exit, 2);
  EXPECT_EQ(Quillex({Sample, "-o"}).Exit, 2);
  EXPECT_EQ(Quillex({"--list", "--json", Sample}).Exit, 2);
  EXPECT_EQ(Quillex({"--tags", "--json", Sample}).Exit, 2);
  EXPECT_EQ(Quillex({"--list", "--tags", Sample}).Exit, 2);
  // --only needs --tags or --json beside it, and a pattern after it.
  QuillexRun alone = Quillex({"--only", "x", Sample});
  EXPECT_EQ(alone.Exit, 2);
  EXPECT_THAT(alone.Err, HasSubstr("--only goes with --tags or --json"));
  EXPECT_EQ(Quillex({"--tags", Sample, "--only"}).Exit, 2);
}

TEST_F(QuillexCli, AFailingFileKeepsTheTabsBuiltBeforeAndReportsWhy) {
  // The failing file holds an information record before the record that fails its load: a load
  // that raises leaves the data source empty, so that half-built file shows nothing, while the
  // file shown before it keeps its pages.
  test::ByteBuilder file;
  file.Text("ZQTF").Text("I").U16LE(4).Text("half").Text("E").U16LE(0).Text("I").U16LE(4).Text("late");
  auto failing = In.Write("fail.zqtf", file.Data());

  // The listing heads the failing file with no captions and repeats the load's message; status 1.
  QuillexRun listed = Quillex({"--list", Sample, failing});
  EXPECT_EQ(listed.Exit, 1);
  EXPECT_EQ(listed.Out,
            "== " + Sample + "\nInfo k1v<\nTzorTestThumbSegment\nTzorTestExtraSegment\n== " + failing + "\n");
  EXPECT_THAT(listed.Err, HasSubstr(failing + ": Test format error"));

  QuillexRun run = Quillex({Sample, failing, "-o", Out.Path()});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_THAT(run.Err, HasSubstr(failing + ": Test format error"));
  // The failing file gets no folder, while Sample's three pages are written and each parses as
  // XML.
  EXPECT_THAT(Out.Files(), ElementsAre("index.html", "sample.zqtf.quillex")) << "no folder for a failed load";
  const std::string shown = Out.Path() + "sample.zqtf.quillex/";
  EXPECT_EQ(run.Out, shown + "index.html\n" + Out.Path() + "index.html\n")
      << "only the shown file has an index, then the run's own";
  for (const char* page :
       {"01-Info_k1v_.html", "02-TzorTestThumbSegment.html", "03-TzorTestExtraSegment.html"}) {
    const std::string text = test::ReadTextFile(shown + page);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(text.data(), text.size())) << page;
  }
  EXPECT_THAT(test::ReadTextFile(shown + "01-Info_k1v_.html"), HasSubstr("<h1>Info k1v&lt;</h1>"));
}

TEST_F(QuillexCli, DetectStringHelpAndVersion) {
  // With only the test format registered, the printed expression tests its four signature bytes.
  QuillexRun detect = Quillex({"--detect-string"});
  EXPECT_EQ(detect.Exit, 0);
  EXPECT_EQ(detect.Out, "[0]=\"Z\"&[1]=\"Q\"&[2]=\"T\"&[3]=\"F\"|MULTIMEDIA\n");
  EXPECT_THAT(Quillex({"--help"}).Out, HasSubstr("Usage: quillex [-r] FILE..."));
  EXPECT_THAT(Quillex({"--version"}).Out, HasSubstr("zorQuillex"));
}

TEST_F(QuillexCli, ManPageAndCompletionKnowEveryOptionOfTheUsage) {
  // The option set comes from the --help text, so any option added there must also appear in the
  // manual page and the bash completion.
  const std::string usage = Quillex({"--help"}).Out;
  const std::string page = test::ReadTextFile(std::string(ZOR_CLI_DIR) + "/quillex.1");
  const std::string completion = test::ReadTextFile(std::string(ZOR_CLI_DIR) + "/quillex.bash-completion");
  ASSERT_FALSE(page.empty());
  ASSERT_FALSE(completion.empty());
  // The page writes "-" as "\-".
  std::string roff;
  // Drops each backslash standing before a '-', turning roff's '\-' into the plain hyphen the
  // usage text has.
  for (size_t i = 0; i < page.size(); ++i)
    if (!(page[i] == '\\' && i + 1 < page.size() && page[i + 1] == '-')) roff += page[i];
  std::set<std::string> options;
  // Takes each word after a space that starts with '-', made of letters, digits and hyphens; end -
  // at > 2 leaves out a lone '-', and for ' --jobs=N' the word stops at '=', giving --jobs.
  for (size_t at = usage.find(" -"); at != std::string::npos; at = usage.find(" -", at + 1)) {
    size_t end = at + 1;
    while (end < usage.size() && (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-'))
      ++end;
    if (end - at > 2) options.insert(usage.substr(at + 1, end - at - 1));
  }
  // Twelve or more are expected, so a parse that found almost nothing cannot pass by checking
  // nothing.
  EXPECT_GE(options.size(), 12u);
  // The option as a word of its own, not the start of a longer one.
  const auto names = [](const std::string& AText, const std::string& AOption) {
    // A match counts only when the next character is no letter, digit or '-': '-j' found inside
    // '--json' is rejected, the 's' following it.
    for (size_t at = AText.find(AOption); at != std::string::npos; at = AText.find(AOption, at + 1)) {
      const size_t end = at + AOption.size();
      if (end == AText.size() || !(std::isalnum(static_cast<unsigned char>(AText[end])) || AText[end] == '-'))
        return true;
    }
    return false;
  };
  for (const auto& option : options) {
    EXPECT_TRUE(names(roff, option)) << "the manual page lacks " << option;
    EXPECT_TRUE(names(completion, option)) << "the completion lacks " << option;
  }
}

// ---- --tags, --only and --json for scripts ----

TEST_F(QuillexCli, TagsListOneLinePerEntryWithTheFileFirstWhenThereAreSeveral) {
  // One line per entry: caption, an empty column, name and value, joined by tabs; a single file
  // gets no file column.
  QuillexRun one = Quillex({"--tags", Sample});
  ASSERT_EQ(one.Exit, 0) << one.Err;
  EXPECT_EQ(one.Out, "Info k1v<\t\tk\t1\nInfo k1v<\t\tv\t<\n");

  // Names and values holding tabs, line breaks, backslashes and bytes that are not UTF-8 keep
  // every line to its columns.
  const std::string odd = In.Write("-odd\tname\nx\xFF.zqtf", TestFile({{'I', "a\tb\nc\\"}}));
  // The file name starts with '-' and holds a tab, a line break and 0xFF; the payload gives the
  // rows a=tab, b=line break and c=backslash.
  QuillexRun several = Quillex({"--tags", odd, Sample});
  ASSERT_EQ(several.Exit, 0) << several.Err;
  // The tab, line break and 0xFF show as \t, \n and \xff, so no line gains a column or splits;
  // caption, name and value are escaped the same way, a backslash as \\.
  const std::string oddColumn = In.Path() + "-odd\\tname\\nx\\xff.zqtf\t";
  EXPECT_EQ(several.Out, oddColumn + "Info a\\tb\\nc\\\\\t\ta\t\\t\n" + oddColumn +
                             "Info a\\tb\\nc\\\\\t\tb\t\\n\n" + oddColumn +
                             "Info a\\tb\\nc\\\\\t\tc\t\\\\\n" + Sample + "\tInfo k1v<\t\tk\t1\n" + Sample +
                             "\tInfo k1v<\t\tv\t<\n");
  EXPECT_TRUE(Out.Files().empty()) << "a listing writes nothing";

  // A folder stands for several files even when it holds one.
  fs::create_directories(In.Path() + "one");
  // A folder as the only argument still gets the file column, as several files would.
  const std::string only = In.Write("one/a.zqtf", TestFile({{'I', "k1"}}));
  EXPECT_EQ(Quillex({"--tags", In.Path() + "one"}).Out, only + "\tInfo k1\t\tk\t1\n");
}

TEST_F(QuillexCli, OnlyKeepsTheMatchingEntriesAndNothingMatchingIsNoError) {
  // V keeps v, so matching ignores case; info*:k keeps only k, the part before the colon matching
  // the tab's caption; two --only options keep entries matching either.
  EXPECT_EQ(Quillex({"--tags", "--only", "V", Sample}).Out, "Info k1v<\t\tv\t<\n");
  EXPECT_EQ(Quillex({"--tags", "--only=info*:k", Sample}).Out, "Info k1v<\t\tk\t1\n");
  EXPECT_EQ(Quillex({"--tags", "--only", "k", "--only", "v", Sample}).Out,
            "Info k1v<\t\tk\t1\nInfo k1v<\t\tv\t<\n");
  // Nothing matching prints nothing and still exits 0.
  QuillexRun none = Quillex({"--tags", "--only", "nothing*", Sample});
  EXPECT_EQ(none.Exit, 0);
  EXPECT_EQ(none.Out, "");

  // JSON keeps the rows above a kept row; tabs left without rows go.
  QuillexRun json = Quillex({"--json", "--only", "v", Sample});
  ASSERT_EQ(json.Exit, 0) << json.Err;
  JsonValue files;
  ASSERT_NO_THROW(files = JsonReader::Read(json.Out)) << json.Out;
  // Only the information tab has a matching row; its root row stays as the parent of the kept v
  // row, and k is dropped.
  ASSERT_EQ(files[0]["tabs"].Items.size(), 1u);
  const JsonValue& root = files[0]["tabs"][0]["rows"][0];
  EXPECT_EQ(root["name"].Text, "Info k1v<");
  ASSERT_EQ(root["children"].Items.size(), 1u);
  EXPECT_EQ(root["children"][0]["name"].Text, "v");
  EXPECT_EQ(root["children"][0]["group"].Text, "Info k1v<");
  EXPECT_EQ(root["children"][0]["raw"].Kind, JsonValue::jkNull);

  QuillexRun nothing = Quillex({"--json", "--only", "nothing", Sample});
  EXPECT_EQ(nothing.Exit, 0);
  // With nothing kept the file still appears, with an empty tab list.
  EXPECT_EQ(nothing.Out, "[{\"file\":\"" + Sample + "\",\"tabs\":[]}]\n");
}

TEST_F(QuillexCli, JsonKeepsTheBytesOfANameThatIsNotUtf8) {
  // The name holds 0xFF, which is not UTF-8, and a tab.
  const std::string name = In.Write("bad\xFF\tname.zqtf", TestFile({{'I', "k1"}}));
  QuillexRun run = Quillex({"--json", name, Sample});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  JsonValue files;
  ASSERT_NO_THROW(files = JsonReader::Read(run.Out)) << run.Out;
  // The file text has U+FFFD in place of 0xFF; fileHex gives back the exact path, every byte as
  // two lowercase hex digits.
  EXPECT_EQ(files[0]["file"].Text, In.Path() + "bad\xEF\xBF\xBD\tname.zqtf");
  std::string hex;
  for (unsigned char c : name) hex += IntToHex(c, 2);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(files[0]["fileHex"].Text, hex);
  // Sample's name is valid UTF-8, so its entry has no fileHex and the lookup throws.
  EXPECT_THROW(files[1]["fileHex"], std::out_of_range) << "a name in UTF-8 needs none";
}

// A folder holds whatever lies in it: files in no known format are counted, not errors, and only a
// FILE the user named says, by the exit status, that it held nothing.
TEST_F(QuillexCli, FolderRunsSkipUnknownFormatsAndOnlyNamedFilesSetTheStatus) {
  fs::create_directories(In.Path() + "mixed");
  fs::create_directories(In.Path() + "unknown");
  // mixed holds one shown file, one in no known format and one without metadata; unknown holds a
  // PDF header and an empty file.
  In.Write("mixed/a.zqtf", TestFile({{'I', "aa"}}));
  In.Write("mixed/b.txt", {'t', 'e', 'x', 't'});
  In.Write("mixed/c.zqtf", HiddenOnly());
  In.Write("unknown/x.pdf", {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', '%'});
  In.Write("unknown/y.bin", {});
  const std::string pdf = In.Path() + "unknown/x.pdf", empty = In.Path() + "unknown/y.bin";
  const std::string mixed = In.Path() + "mixed", unknown = In.Path() + "unknown";
  // Folders alone count unknown files as skipped and keep status 0; a named unknown file or file
  // without metadata gives 1 and a message, so {mixed, pdf} has 2 without metadata, c.zqtf and the
  // PDF, while {mixed, Sample} stays 0.
  const struct {
    std::vector<std::string> Args;
    int Exit;
    std::vector<std::string> Err;
  } kCases[] = {
      {{mixed}, 0, {"3 files, 1 shown, 1 without metadata, 0 errors, 1 file in an unknown format skipped\n"}},
      {{unknown},
       0,
       {"2 files, 0 shown, 0 without metadata, 0 errors, 2 files in unknown formats skipped\n"}},
      {{pdf}, 1, {pdf + ": unknown format (starts with 25 50 44 46 2D 31 2E 34)\n"}},
      {{empty}, 1, {empty + ": unknown format (an empty file)\n"}},
      {{Hidden}, 1, {Hidden + ": no metadata to show\n"}},
      {{mixed, pdf},
       1,
       {"4 files, 1 shown, 2 without metadata, 0 errors, 1 file in an unknown format skipped\n"}},
      {{mixed, Sample}, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Args[0]);
    // Every case is a listing, so the counts are checked with nothing written.
    std::vector<std::string> args{"--list"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    QuillexRun run = Quillex(args);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err;
    for (const auto& text : c.Err) EXPECT_THAT(run.Err, HasSubstr(text));
    EXPECT_THAT(run.Err, Not(HasSubstr("b.txt"))) << "skipped unknown files are counted, not named";
    EXPECT_THAT(run.Out, Not(HasSubstr("b.txt")));
  }
  // Writing reports for the folder makes a folder only for a.zqtf, plus the run's index.
  QuillexRun reports = Quillex({mixed, "-o", Out.Path()});
  EXPECT_EQ(reports.Exit, 0) << reports.Err;
  EXPECT_THAT(Out.Files(), ElementsAre("a.zqtf.quillex", "index.html"));
  EXPECT_THAT(Quillex({"--help"}).Out, HasSubstr("Formats read: JPEG"));
}

TEST_F(QuillexCli, ARunOverSeveralFilesWritesAnIndexOfItsReports) {
  // A space, '#' and '%' in the name test the percent-encoding of the index links: a%20b%23%25.
  const std::string odd = In.Write("a b#%.zqtf", TestFile({{'I', "aa"}}));
  QuillexRun run = Quillex({Sample, odd, Hidden, "-o", Out.Path()});
  // Hidden makes the status 1 and gets no row.
  ASSERT_EQ(run.Exit, 1) << run.Err;
  EXPECT_THAT(run.Out, testing::EndsWith("\n" + Out.Path() + "index.html\n"));
  const std::string index = test::ReadTextFile(Out.Path() + "index.html");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(index.data(), index.size())) << index;
  // Rows follow input order; Hidden has none, leaving two.
  const auto rows = doc.select_nodes("//table[@id='files']/tbody/tr");
  ASSERT_EQ(rows.size(), 2u) << "one row per report, in input order";
  EXPECT_STREQ(rows[0].node().select_node("td[2]/a").node().attribute("href").value(),
               "sample.zqtf.quillex/index.html");
  EXPECT_STREQ(rows[0].node().select_node("td[1]/a/img").node().attribute("src").value(),
               "sample.zqtf.quillex/img/zorMetaTempFile0000.jpg")
      << "the thumbnail is the report's own picture";
  EXPECT_TRUE(fs::exists(Out.Path() + "sample.zqtf.quillex/img/zorMetaTempFile0000.jpg"));
  // The third cell names the file format.
  EXPECT_STREQ(rows[0].node().select_node("td[3]").node().child_value(), "TestFormat");
  EXPECT_STREQ(rows[1].node().select_node("td[2]/a").node().attribute("href").value(),
               "a%20b%23%25.zqtf.quillex/index.html");
  EXPECT_STREQ(rows[1].node().select_node("td[2]/a").node().child_value(), odd.c_str());
  // The odd file has no thumbnail record, so its first cell holds no link.
  EXPECT_EQ(rows[1].node().select_node("td[1]/a").node(), pugi::xml_node()) << "no thumbnail, no picture";
  // Seven header cells each carry an onclick, so every column sorts.
  EXPECT_EQ(doc.select_nodes("//thead/tr/th[@onclick]").size(), 7u) << "every column sorts";
  EXPECT_THAT(index, HasSubstr("(1 file without one)"));

  // The next run replaces the index as a whole, and a folder run does not take it for a photo.
  ASSERT_EQ(Quillex({odd, Sample, "-o", Out.Path()}).Exit, 0);
  // The second run names the odd file first, so only a fully rewritten index puts its row before
  // Sample's.
  const std::string again = test::ReadTextFile(Out.Path() + "index.html");
  EXPECT_LT(again.find("a%20b%23%25.zqtf.quillex"), again.find("sample.zqtf.quillex"));
  EXPECT_THAT(Out.Files(), ElementsAre("a b#%.zqtf.quillex", "index.html", "sample.zqtf.quillex"))
      << "no work folder left";
  // Listing the output folder takes none of the report files as inputs: 0 files.
  QuillexRun listed = Quillex({"--list", Out.Path()});
  EXPECT_EQ(listed.Err, "0 files, 0 shown, 0 without metadata, 0 errors\n");

  // A single report needs no index.
  test::ScratchFolder single;
  // One file with -o writes only that folder, no index beside it.
  ASSERT_EQ(Quillex({Sample, "-o", single.Path() + "r"}).Exit, 0);
  EXPECT_THAT(single.Files(), ElementsAre("r"));
}

TEST_F(QuillexCli, AnIndexQuillexDidNotWriteIsNeverReplaced) {
  // An index.html the program did not write lies in In, and a second folder has a link to it; runs
  // into either must fail with status 2 over the index alone.
  const std::vector<uint8_t> mine = {'m', 'y', ' ', 'p', 'a', 'g', 'e'};
  const std::string other = In.Write("other.zqtf", TestFile({{'I', "aa"}}));
  In.Write("index.html", mine);
  test::ScratchFolder linked;
  fs::create_symlink(In.Path() + "index.html", linked.Path() + "index.html");
  for (const std::string& folder : {In.Path(), linked.Path()}) {
    SCOPED_TRACE(folder);
    QuillexRun run = Quillex({Sample, other, "-o", folder});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_THAT(run.Err, HasSubstr("quillex: the run's index: cannot write " + folder + "index.html: "));
    // The reports themselves are still written and printed before the index fails.
    EXPECT_THAT(run.Out, HasSubstr(folder + "sample.zqtf.quillex/index.html\n")) << "the reports are written";
    EXPECT_EQ(test::ReadWholeFile(In.Path() + "index.html"), mine);
  }
  // The link stays a link, not replaced by a file.
  EXPECT_TRUE(fs::is_symlink(linked.Path() + "index.html"));
}

// What a terminal shows when standard output and standard error share it: "\r" goes back to the
// start of the line, ESC [ K clears the rest of it.
std::vector<std::string> TerminalLines(const std::string& AText) {
  // The screen's lines; column is the cursor within the last one.
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    std::string& line = lines.back();
    // ESC [ K cuts the line at the cursor; i += 2 skips the '[' and 'K' after the escape byte.
    if (AText.compare(i, 3, "\x1b[K") == 0) {
      line.resize(std::min(line.size(), column));
      i += 2;
    } else if (AText[i] == '\r') {
      // A carriage return moves to column 0 without clearing, so later text overwrites what stands
      // there.
      column = 0;
    } else if (AText[i] == '\n') {
      lines.emplace_back();
      column = 0;
    } else {
      // Inside the line a character is replaced, past its end the line grows.
      if (column < line.size())
        line[column] = AText[i];
      else
        line += AText[i];
      ++column;
    }
  }
  return lines;
}

TEST_F(QuillexCli, OnATerminalProgressNeverSharesALineWithWhatIsPrinted) {
  const std::string other = In.Write("other.zqtf", TestFile({{'I', "aa"}}));
  // Serial and worker report runs, --tags and --json, each with both streams going into one buffer
  // as they would to one terminal.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{Sample, other, Hidden, "-o", Out.Path() + "serial", "-j", "1"},
        std::vector<std::string>{Sample, other, Hidden, "-o", Out.Path() + "workers", "-j", "2"},
        std::vector<std::string>{"--tags", Sample, other, Hidden},
        std::vector<std::string>{"--json", Sample, other}}) {
    SCOPED_TRACE(args[0] + " " + args.back());
    std::ostringstream screen;
    // Output and messages land in one buffer in the order they were written.
    RunQuillex(args, screen, screen, true);
    EXPECT_THAT(screen.str(), HasSubstr("[2/")) << "the progress is shown";
    // A line still starting with '[' and holding '] ' after the screen is replayed is a progress
    // line nothing cleared; lines starting '[{' are the JSON output and are allowed.
    for (const std::string& line : TerminalLines(screen.str()))
      EXPECT_TRUE(line.find('[') != 0 || line.find("] ") == std::string::npos || line.rfind("[{", 0) == 0)
          << "a progress line was left standing: " << line;
  }
  std::ostringstream out, err;
  RunQuillex({"--tags", Sample, other}, out, err, false);
  // Without a terminal no progress is written at all.
  EXPECT_THAT(err.str(), Not(HasSubstr("[1/"))) << "no progress where standard error is no terminal";
}

// ---- folders as arguments ----

TEST_F(QuillexCli, AFolderStandsForItsFilesInNameOrder) {
  fs::create_directories(In.Path() + "photos/sub/deeper");
  In.Write("photos/b.zqtf", TestFile({{'I', "bb"}}));
  In.Write("photos/a.zqtf", TestFile({{'I', "aa"}}));
  // A hidden file and files in subfolders are left out of a plain folder run; -r adds the
  // subfolders but never the hidden file.
  In.Write("photos/.hidden.zqtf", TestFile({{'I', "hh"}}));
  In.Write("photos/sub/c.zqtf", TestFile({{'I', "cc"}}));
  In.Write("photos/sub/deeper/d.zqtf", TestFile({{'I', "dd"}}));
  const std::string photos = In.Path() + "photos";

  QuillexRun flat = Quillex({"--list", photos});
  EXPECT_EQ(flat.Exit, 0) << flat.Err;
  // Files come in name order, a before b, whatever order they were written in.
  EXPECT_EQ(flat.Out, "== " + photos + "/a.zqtf\nInfo aa\n== " + photos + "/b.zqtf\nInfo bb\n");
  EXPECT_EQ(flat.Err, "2 files, 2 shown, 0 without metadata, 0 errors\n");

  // The trailing slash changes neither names nor count: four files with -r.
  QuillexRun deep = Quillex({photos + "/", "-r", "-o", Out.Path()});
  EXPECT_EQ(deep.Exit, 0) << deep.Err;
  EXPECT_THAT(Out.Files(), ElementsAre("a.zqtf.quillex", "b.zqtf.quillex", "c.zqtf.quillex", "d.zqtf.quillex",
                                       "index.html"));
  EXPECT_EQ(deep.Err, "4 files, 4 shown, 0 without metadata, 0 errors\n");

  // Reports written inside the folder are not taken for photos on the next run.
  ASSERT_EQ(Quillex({photos, "-r", "-o", photos}).Exit, 0);
  // After reports were written into the photos folder itself, the listing still counts only the
  // four photos.
  QuillexRun again = Quillex({"--list", "-r", photos});
  EXPECT_EQ(again.Err, "4 files, 4 shown, 0 without metadata, 0 errors\n");
}

// What a folder run does not read is named and counted, never passed over in silence; it is no
// error of the run.
TEST_F(QuillexCli, AFolderRunNamesAndCountsWhatItSkips) {
  const std::string photos = In.Path() + "photos";
  fs::create_directories(photos + "/sub");
  In.Write("photos/a.zqtf", TestFile({{'I', "aa"}}));
  In.Write("photos/sub/b.zqtf", TestFile({{'I', "bb"}}));
  // A named pipe, a dangling link, a link to the pipe, a link to a file and a link to a folder.
  ASSERT_EQ(::mkfifo((photos + "/fifo").c_str(), 0600), 0) << std::strerror(errno);
  fs::create_symlink(photos + "/nowhere", photos + "/dangling");
  fs::create_symlink(photos + "/fifo", photos + "/to-fifo");
  fs::create_symlink(photos + "/a.zqtf", photos + "/to-a.zqtf");
  fs::create_directory_symlink(photos + "/sub", photos + "/to-sub");

  // Flat run: 5 entries counted; a.zqtf and the file link shown, the dangling link, the pipe and
  // the link to it skipped with a message each, and skips keep status 0.
  QuillexRun flat = Quillex({"--list", photos});
  EXPECT_EQ(flat.Exit, 0) << flat.Err;
  EXPECT_EQ(flat.Out, "== " + photos + "/a.zqtf\nInfo aa\n== " + photos + "/to-a.zqtf\nInfo aa\n");
  EXPECT_EQ(flat.Err, "quillex: " + photos + "/dangling: skipped: a link to nothing\n" +
                          "quillex: " + photos + "/fifo: skipped: a named pipe\n" + "quillex: " + photos +
                          "/to-fifo: skipped: a link to a named pipe\n" +
                          "5 files, 2 shown, 0 without metadata, 0 errors, 3 skipped\n");

  // With -r, sub/b.zqtf joins and the folder link is skipped, not followed: 7 files, 3 shown, 4
  // skipped.
  QuillexRun deep = Quillex({"-r", photos, "-o", Out.Path()});
  EXPECT_EQ(deep.Exit, 0) << deep.Err;
  EXPECT_THAT(deep.Err,
              HasSubstr("quillex: " + photos + "/to-sub: skipped: a link to a folder, not followed\n"));
  EXPECT_THAT(deep.Err, HasSubstr("7 files, 3 shown, 0 without metadata, 0 errors, 4 skipped\n"));
  // The link to a file gets a report under the link's own name.
  EXPECT_THAT(Out.Files(),
              ElementsAre("a.zqtf.quillex", "b.zqtf.quillex", "index.html", "to-a.zqtf.quillex"));
}

TEST_F(QuillexCli, ThousandsOfFilesInOneRun) {
  fs::create_directories(In.Path() + "many");
  // 2000 files with the odd-numbered ones hidden: 1000 reports.
  constexpr int kFiles = 2000;
  for (int i = 0; i < kFiles; ++i) {
    std::string name = "many/f" + std::to_string(i) + ".zqtf";
    In.Write(name, i % 2 ? HiddenOnly() : TestFile({{'I', std::to_string(i)}}));
  }
  // Files without metadata met inside a folder keep status 0.
  QuillexRun run = Quillex({In.Path() + "many", "-o", Out.Path()});
  EXPECT_EQ(run.Exit, 0) << "files met in a folder that show nothing leave the status alone";
  EXPECT_THAT(run.Err, HasSubstr("2000 files, 1000 shown, 1000 without metadata, 0 errors\n"));
  // 1000 report folders plus the run's index, and one printed line for each.
  EXPECT_EQ(Out.Files().size(), 1001u) << "a folder per report and the run's index";
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1001);
}

TEST_F(QuillexCli, ABatchKeepsNothingOfTheReportsItFinished) {
  // The number of report folder counters held before the run; it must be the same after it.
  const size_t counters = ReportFolderCounterCount();
  // In this process: workers would remember (and forget) in their own.
  QuillexRun run = Quillex({Sample, Sample, Sample, "-o", Out.Path(), "-j", "1"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // Each of the three reports of the same file numbers its pictures from 0000 again.
  for (const char* folder : {"sample.zqtf.quillex", "sample.zqtf.2.quillex", "sample.zqtf.3.quillex"})
    EXPECT_TRUE(fs::is_regular_file(Out.Path() + folder + "/img/zorMetaTempFile0000.jpg")) << folder;
  EXPECT_EQ(ReportFolderCounterCount(), counters);
}

// ---- hostile names ----

TEST_F(QuillexCli, NamesWithAnyBytesGiveWellFormedPagesAndOneLineMessages) {
  // Names with a line break, quotes, markup characters, bytes that are not UTF-8 and an overlong
  // slash.
  const std::string names[] = {"new\nline.zqtf", "quo\"te's.zqtf", "<a>&b.zqtf", "bad\xff\xfe utf8.zqtf",
                               "\xc0\xafslash.zqtf"};
  std::vector<std::string> args;
  for (const auto& name : names) args.push_back(In.Write(name, TestFile({{'I', "k1"}})));
  // A hidden file named with a line break and 0xFF gives the one message checked below.
  args.push_back(In.Write("quiet\n\xff.zqtf", HiddenOnly()));
  args.push_back("-o");
  args.push_back(Out.Path());
  QuillexRun run = Quillex(args);
  EXPECT_EQ(run.Exit, 1) << run.Err;
  for (const auto& name : names) {
    std::string index = test::ReadTextFile(Out.Path() + name + ".quillex/index.html");
    ASSERT_FALSE(index.empty()) << name;
    EXPECT_TRUE(WellFormed(index)) << name;
    // ValidUtf8 leaving the index unchanged shows it is already valid UTF-8.
    EXPECT_EQ(ValidUtf8(index), index) << name;
  }
  std::string bad = test::ReadTextFile(Out.Path() + "bad\xff\xfe utf8.zqtf.quillex/index.html");
  EXPECT_THAT(bad, HasSubstr("<title>zorQuillex report: bad\xEF\xBF\xBD\xEF\xBF\xBD utf8.zqtf</title>"));
  EXPECT_THAT(test::ReadTextFile(Out.Path() + "<a>&b.zqtf.quillex/index.html"),
              HasSubstr("<h1>&lt;a&gt;&amp;b.zqtf</h1>"));
  // In messages the line break becomes '?' and 0xFF becomes U+FFFD.
  EXPECT_THAT(run.Err, HasSubstr("quiet?\xEF\xBF\xBD.zqtf: no metadata to show\n"));
  // Two lines in all, that message and the summary: no name split a line.
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 2) << run.Err;

  // args[0] holds the line break and args[3] the invalid bytes; JSON escapes the one and replaces
  // the others.
  QuillexRun json = Quillex({"--json", args[0], args[3]});
  EXPECT_THAT(json.Out, HasSubstr("\"file\":\"" + In.Path() + "new\\nline.zqtf\""));
  EXPECT_THAT(json.Out, HasSubstr("\"file\":\"" + In.Path() + "bad\xEF\xBF\xBD\xEF\xBF\xBD utf8.zqtf\""));
}

// The printed path of a report is text for a terminal: a name's escape sequence must not reach
// it, nor its line break split the line. It is printed as --list and messages print names.
TEST_F(QuillexCli, ReportPathsArePrintedWithControlCharactersShown) {
  // An escape sequence started by ESC and ended by BEL, a line break, and the C1 control U+009B
  // written as C2 9B.
  const std::string names[] = {"esc\x1b]0;title\x07.zqtf", "new\nline.zqtf",
                               "c1\xc2\x9b"
                               "31m.zqtf"};
  std::vector<std::string> args;
  for (const auto& name : names) args.push_back(In.Write(name, TestFile({{'I', "k1"}})));
  args.insert(args.end(), {"-o", Out.Path()});
  QuillexRun run = Quillex(args);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // Each control character, one byte or the two of U+009B, prints as one '?', while the folders on
  // disk keep the real names.
  EXPECT_EQ(run.Out, Out.Path() + "esc?]0;title?.zqtf.quillex/index.html\n" + Out.Path() +
                         "new?line.zqtf.quillex/index.html\n" + Out.Path() +
                         "c1?31m.zqtf.quillex/index.html\n" + Out.Path() + "index.html\n");
  for (const auto& name : names) EXPECT_TRUE(fs::exists(Out.Path() + name + ".quillex/index.html")) << name;
  QuillexRun list = Quillex({"--list", args[0], args[1]});
  EXPECT_THAT(list.Out, HasSubstr("== " + In.Path() + "esc?]0;title?.zqtf\n"));
}

TEST(QuillexText, ValidUtf8ReplacesEveryByteThatBeginsNoWellFormedSequence) {
  struct Case {
    std::string In, Out;
  } cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\xF0\x9F\x93\xB7", "\xF0\x9F\x93\xB7"},                                  // four bytes
      {"\xFF", "\xEF\xBF\xBD"},                                                  // never a lead byte
      {"\xC3", "\xEF\xBF\xBD"},                                                  // cut off
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // cut off after two
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong "/"
      {"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong, three bytes
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
      {"a\xC3(", "a\xEF\xBF\xBD("},                                              // no continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.In), c.Out) << c.In;
  EXPECT_EQ(DisplayName("a\nb\tc\x7F\xC2\x85"
                        "d"),
            "a?b?c??d");
  EXPECT_EQ(JsonString("q\"\\\n\x01\xFF"), "\"q\\\"\\\\\\n\\u0001\xEF\xBF\xBD\"");
}

// ---- limits ----

TEST_F(QuillexCli, AFileOfCountlessSegmentsStopsAtThePageLimitAndSaysSo) {
  std::vector<std::pair<char, std::string>> records;
  // MaxReportPages + 5 empty information records: the run stops at the limit and reports the 5 it
  // left out.
  for (int i = 0; i < MaxReportPages + 5; ++i) records.push_back({'I', ""});
  std::string many = In.Write("many.zqtf", TestFile(records));
  QuillexRun run = Quillex({many, "-o", Out.Path() + "r"});
  // The cut is no error: status 0.
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("many.zqtf: 5 more segments not shown: at most 1000 pages per file\n"));
  EXPECT_EQ(Out.Files().size(), 1u);
  // The folder holds the 1000 pages, index.html and the report mark, MaxReportPages + 2 entries;
  // with no picture there is no img folder.
  EXPECT_EQ(Tree(Out.Path() + "r").size(), static_cast<size_t>(MaxReportPages) + 2);
  // Page numbers widen past two digits; the empty payload leaves the caption 'Info ', its space
  // turned to '_'.
  EXPECT_TRUE(fs::exists(Out.Path() + "r/1000-Info_.html"));
  std::string index = test::ReadTextFile(Out.Path() + "r/index.html");
  EXPECT_THAT(index,
              HasSubstr("<span class=\"Cut\">5 more segments not shown: at most 1000 pages per file</span>"));

  QuillexRun json = Quillex({"--json", many});
  // JSON gives the count of unshown segments in a cut field after the tabs, and the listing prints
  // just the 1000 captions.
  EXPECT_THAT(json.Out, HasSubstr("]}],\"cut\":5}]\n"));
  QuillexRun list = Quillex({"--list", many});
  EXPECT_EQ(std::count(list.Out.begin(), list.Out.end(), '\n'), MaxReportPages);
}

// ---- batches in worker processes ----

// Every file of the tree below the folder with its bytes (folders as empty), by relative path.
std::map<std::string, std::vector<uint8_t>> TreeBytes(const std::string& AFolder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& name : Tree(AFolder)) {
    // A folder's value stays empty, so the map shows which entries exist and what every file
    // holds.
    const std::string path = AFolder + "/" + name;
    files[name] = fs::is_directory(path) ? std::vector<uint8_t>{} : test::ReadWholeFile(path);
  }
  return files;
}

// No child of this process is left, running or unreaped.
bool NoChildLeft() {
  // With WNOHANG a running child gives 0 and an unreaped one its pid, so only -1 with ECHILD means
  // no child at all.
  return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST_F(QuillexCli, ABatchInWorkersPrintsAndWritesWhatTheSerialRunDoes) {
  fs::create_directories(In.Path() + "a");
  const std::vector<uint8_t> picture = Thumbnail();
  const std::string thumb(picture.begin(), picture.end());
  // Thirteen files: these six, six more, and a/sample.zqtf again through the folder a. Shown are
  // Sample, SAMPLE, a/sample twice and the six more, 10; Hidden and fail are without metadata; the
  // missing file is the one error.
  std::vector<std::string> files = {
      Sample,
      Hidden,
      In.Write("a/sample.zqtf", TestFile({{'T', thumb}, {'I', "ab"}, {'T', thumb}})),
      In.Path() + "missing.zqtf",
      In.Write("fail.zqtf", TestFile({{'I', "x"}, {'E', ""}})),
      In.Write("SAMPLE.zqtf", TestFile({{'I', "cd"}, {'X', "extra"}})),
  };
  // more0 has an empty payload, each next one a 'k' more.
  for (int i = 0; i < 6; ++i)
    files.push_back(In.Write("more" + std::to_string(i) + ".zqtf", TestFile({{'I', std::string(i, 'k')}})));
  files.push_back(In.Path() + "a");

  auto runWith = [&](const char* AJobs) {
    std::vector<std::string> args = files;
    args.insert(args.end(), {"-j", AJobs, "-o", Out.Path() + "r"});
    return Quillex(args);
  };
  // The serial report is moved aside so the worker run writes to the same path, which keeps the
  // printed paths comparable.
  const QuillexRun serial = runWith("1");
  ASSERT_THAT(serial.Err, HasSubstr("13 files, 10 shown, 2 without metadata, 1 error\n"));
  fs::rename(Out.Path() + "r", Out.Path() + "serial");
  const QuillexRun parallel = runWith("3");
  // Every worker has been reaped by the time the run returns.
  EXPECT_TRUE(NoChildLeft());

  EXPECT_EQ(parallel.Exit, serial.Exit);
  EXPECT_EQ(parallel.Out, serial.Out);
  EXPECT_EQ(parallel.Err, serial.Err);
  // Compared byte for byte, pictures included: a/sample.zqtf's second thumbnail is picture 0001 of
  // the second sample folder.
  const auto written = TreeBytes(Out.Path() + "r");
  EXPECT_EQ(written, TreeBytes(Out.Path() + "serial"));
  EXPECT_EQ(written.count("sample.zqtf.2.quillex/img/zorMetaTempFile0001.jpg"), 1u)
      << "pictures compared too";
}

TEST_F(QuillexCli, TheNumberOfJobsIsAWholeNumberFromOneTo64) {
  // Zero, letters, 65, -1, a fraction and an empty value draw the first message; a missing value
  // the second.
  const std::string wrong = "takes a number of jobs from 1 to 64, not", none = "needs a number of jobs";
  const struct Case {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{"-j", "0"}, wrong},   {{"-j", "x"}, wrong},   {{"--jobs", "65"}, wrong},
      {{"--jobs=-1"}, wrong}, {{"-j", "2.5"}, wrong}, {{"--jobs="}, wrong},
      {{"-j"}, none},         {{"--jobs"}, none},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {Sample, Hidden, "-o", Out.Path()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    QuillexRun run = Quillex(args);
    EXPECT_EQ(run.Exit, 2) << c.Args[0];
    EXPECT_THAT(run.Err, HasSubstr(c.Message)) << c.Args[0];
  }
  // No refused run writes anything.
  EXPECT_TRUE(Out.Files().empty());
  // Both ends of the range work, also in the attached forms -j64 and --jobs=1.
  for (const char* jobs : {"-j64", "--jobs=1"})
    EXPECT_EQ(Quillex({Sample, jobs, "-o", Out.Path()}).Exit, 0) << jobs;
}

// Files of a format of this test's own whose loading ends the process that reads it, as a crash in
// a decoder would: "ZQKL" then 'K' (killed by a signal) or 'X' (ends with status 3).
class TzorStoppingFileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  // The four bytes a stopping file starts with.
  std::string GetSignature() const override { return "ZQKL"; }
};

class TzorStoppingFile : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorMetaFileClass& StaticClass() {
    static const TzorClassRef<TzorStoppingFile, TzorStoppingFileClass> ref("TzorStoppingFile");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFile::TzorMetaFile;

 protected:
  // Skips the four signature bytes, then ends the process: SIGKILL for 'K', status 3 for any other
  // byte.
  void DoLoadFromStream(TzorStream& AStream) override {
    AStream.Seek(4, TzorSeekOrigin::soCurrent);
    if (ReadU8(AStream) == 'K') ::raise(SIGKILL);
    ::_exit(3);
  }
};

// Only ever read in a worker: read here, it would end the test program.
TEST_F(QuillexCli, AWorkerThatStopsCostsOnlyTheFileItWasReading) {
  // Registered only here; TearDown clears it, so no later test reads such a file in its own
  // process.
  RegisterMetaFileClass(&TzorStoppingFile::StaticClass());
  const std::map<char, std::string> why = {{'K', "stopped (signal 9)"}, {'X', "stopped (exit status 3)"}};
  // File index to stopping kind: first only f1 killed, then f0 ending with status 3 and f4 and f5
  // killed.
  const std::map<size_t, char> cases[] = {{{1, 'K'}}, {{0, 'X'}, {4, 'K'}, {5, 'K'}}};
  for (const auto& stopping : cases) {
    test::ScratchFolder out;
    std::vector<std::string> args;
    std::string expectedOut, expectedErr;
    // Seven files f0 to f6: stopping ones are expected in messages, the rest as printed report
    // paths.
    for (size_t i = 0; i < 7; ++i) {
      const std::string name = "f" + std::to_string(i);
      const auto stop = stopping.find(i);
      if (stop == stopping.end()) {
        args.push_back(In.Write(name, TestFile({{'I', name}})));
        expectedOut += out.Path() + name + ".quillex/index.html\n";
      } else {
        args.push_back(In.Write(name, {'Z', 'Q', 'K', 'L', static_cast<uint8_t>(stop->second)}));
        expectedErr +=
            "quillex: " + args.back() + ": the worker writing its report " + why.at(stop->second) + "\n";
      }
    }
    args.insert(args.end(), {"-j", "2", "-o", out.Path()});
    QuillexRun run = Quillex(args);
    EXPECT_TRUE(NoChildLeft());
    // Any stopped worker makes the status 2; the other files' reports are printed as usual.
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Out, expectedOut + out.Path() + "index.html\n");
    // With three stopping files, for example: 7 files, 4 shown, 0 without metadata, 3 errors.
    EXPECT_EQ(run.Err, expectedErr + "7 files, " + std::to_string(7 - stopping.size()) +
                           " shown, 0 without metadata, " + std::to_string(stopping.size()) +
                           (stopping.size() == 1 ? " error\n" : " errors\n"));
  }
}

TEST_F(QuillexCli, AFailedStandardOutputStopsTheWorkersBetweenTwoReports) {
  std::vector<std::string> args;
  // Eight reports across three workers while standard output fails.
  for (int i = 0; i < 8; ++i) args.push_back(In.Write("f" + std::to_string(i), TestFile({{'I', "aa"}})));
  args.insert(args.end(), {"-j", "3", "-o", Out.Path()});
  TFailingBuffer buffer;
  std::ostream out(&buffer);
  std::ostringstream err;
  EXPECT_EQ(RunQuillex(args, out, err, false), 2);
  EXPECT_TRUE(NoChildLeft());
  EXPECT_THAT(err.str(), HasSubstr("quillex: cannot write to standard output"));
  // Whatever folders exist are complete: no hidden work folder, and each holds its index.
  for (const auto& name : Out.Files()) {
    EXPECT_NE(name[0], '.') << "a work folder stays: " << name;
    EXPECT_TRUE(fs::exists(Out.Path() + name + "/index.html")) << name;
  }
}

TEST(QuillexJobRecords, ComeWholeHoweverTheBytesAreCut) {
  // One result with a line of output and facts holding a zero byte, one with 300 bytes of error
  // text, and an empty one.
  const TzorJobResult sent[] = {{1, "a line\n", "", "", std::string("facts\0of a file", 15)},
                                {2, "", std::string(300, 'e'), "", ""},
                                {0, "", "", "", ""}};
  std::string stream;
  // Indexes 7, 10 and 13 travel with the records, so the reader must give back each index with its
  // result.
  for (size_t i = 0; i < 3; ++i) stream += EncodeJobRecord(7 + i * 3, sent[i]);
  // Pieces of 1, 5 and 29 bytes and the whole stream must all give the same three records and
  // leave nothing pending.
  for (size_t cut : {size_t{1}, size_t{5}, size_t{29}, stream.size()}) {
    TzorJobRecordReader reader;
    std::vector<std::pair<size_t, TzorJobResult>> got;
    for (size_t at = 0; at < stream.size(); at += cut) {
      reader.Feed(std::string_view(stream).substr(at, cut));
      size_t index;
      TzorJobResult result;
      while (reader.Next(index, result)) got.emplace_back(index, result);
    }
    ASSERT_EQ(got.size(), 3u) << cut;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(got[i].first, 7 + i * 3);
      EXPECT_EQ(got[i].second.Outcome, sent[i].Outcome);
      EXPECT_EQ(got[i].second.Out, sent[i].Out);
      EXPECT_EQ(got[i].second.Err, sent[i].Err);
      EXPECT_EQ(got[i].second.Facts, sent[i].Facts);
    }
    EXPECT_EQ(reader.Pending(), 0u);
  }
  // A worker that ended in the middle of a record leaves the rest waiting, never a record.
  TzorJobRecordReader cutShort;
  // Without its last byte the third record is unfinished: two come out, the third waits, and no
  // damage is reported.
  cutShort.Feed(std::string_view(stream).substr(0, stream.size() - 1));
  size_t index;
  TzorJobResult result;
  EXPECT_TRUE(cutShort.Next(index, result));
  EXPECT_TRUE(cutShort.Next(index, result));
  EXPECT_FALSE(cutShort.Next(index, result));
  EXPECT_FALSE(cutShort.Damaged());
  // Lengths no record can have are damage, not a wait for gigabytes.
  for (size_t at : {12, 20, 28}) {
    // Eight bytes at each of the three offsets are overwritten with 0xFF; the reader must stop
    // with Damaged set instead of waiting for more input.
    std::string damaged = EncodeJobRecord(0, sent[0]);
    damaged.replace(at, 8, std::string(8, '\xFF'));
    TzorJobRecordReader reader;
    reader.Feed(damaged);
    EXPECT_FALSE(reader.Next(index, result)) << at;
    EXPECT_TRUE(reader.Damaged()) << at;
  }
}

TEST(QuillexCaptions, BecomeSafeFileNames) {
  // Spaces and slashes become '_', '..' gets a leading '_', an empty caption becomes '_', and long
  // captions stop at 80 bytes.
  EXPECT_EQ(CaptionToFileName("APP1 Exif"), "APP1_Exif");
  EXPECT_EQ(CaptionToFileName("../etc/passwd"), ".._etc_passwd");
  EXPECT_EQ(CaptionToFileName(".."), "_..");
  EXPECT_EQ(CaptionToFileName(""), "_");
  EXPECT_EQ(CaptionToFileName(std::string(200, 'a')).size(), 80u);
}

}  // namespace
}  // namespace zor
