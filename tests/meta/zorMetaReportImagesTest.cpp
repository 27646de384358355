/*
 * Tests the code that writes pictures and sounds from a parsed file out to report files, and the
 * image helpers around it. SaveReportImage and SaveReportAudio copy a stream from its current
 * position into a new, exclusively created file. The file name is a prefix, an upper-case hex
 * counter kept per folder and type, and the detected extension. Each save can register the file
 * for DeleteReportImages or DeleteReportImagesOf, and returns a relative or file URL shaped by
 * PathToUrl. Viewer folders live under TMPDIR, and RemoveAbandonedPictureFolders reclaims them
 * once their process has ended. The remaining tests run type and size detection and the bitmap and
 * PNG writers on hand-built headers.
 */
#include "meta/zorMetaReportImages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "meta/zorMetaHtml.h"
#include "zorByteBuilder.h"
#include "zorTestFiles.h"

namespace zor {
namespace {

using test::ByteBuilder;
using test::ReadWholeFile;
using test::ScratchFolder;

// These start with the bytes that DetectImageType reads as jpg and bmp, so each saved file gets
// that extension; the trailing bytes only make the written content checkable.
const std::vector<uint8_t> kJpegBytes = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
const std::vector<uint8_t> kBmpBytes = {'B', 'M', 9, 9, 9};

// The register is global: every test starts and ends with it empty.
class ReportFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteReportImages(); }
  void TearDown() override { DeleteReportImages(); }

  // With ARelated empty, files go straight into the scratch folder and URLs are file URLs; a
  // sub-folder makes the URL relative. ADelete marks the file for deletion with the register and
  // turns on name caching.
  TzorHTMLImgRec Rec(const std::string& ARelated = "", bool ADelete = false) const {
    return TzorHTMLImgRec{Folder.Path(), ARelated, ADelete};
  }
  // Starts from an empty cached name, so there is nothing to reuse and every call writes a new
  // file.
  std::string Save(const std::vector<uint8_t>& ABytes, const TzorHTMLImgRec& ARec) {
    TzorMemoryStream stream(ABytes);
    std::string cached;
    return SaveReportImage(stream, ARec, cached);
  }

  ScratchFolder Folder;
};

// The counter is searched per full name, extension included: with jpg 0000 and 0001 taken, the jpg
// gets 0002, while the bmp and the typeless file both still get 0000.
TEST_F(ReportFilesTest, CounterIsPerFullName) {
  Folder.Write("zorMetaTempFile0000.jpg", {1});
  Folder.Write("zorMetaTempFile0001.jpg", {1});

  EXPECT_EQ(Save(kJpegBytes, Rec()), "file://" + Folder.Path() + "zorMetaTempFile0002.jpg");
  EXPECT_EQ(Save(kBmpBytes, Rec()), "file://" + Folder.Path() + "zorMetaTempFile0000.bmp");
  // An unrecognised picture has no extension and no trailing dot.
  EXPECT_EQ(Save({'A', 'B', 'C', 'D'}, Rec()), "file://" + Folder.Path() + "zorMetaTempFile0000");

  EXPECT_EQ(ReadWholeFile(Folder.Path() + "zorMetaTempFile0002.jpg"), kJpegBytes);
  EXPECT_EQ(Folder.Files(), (std::vector<std::string>{"zorMetaTempFile0000", "zorMetaTempFile0000.bmp",
                                                      "zorMetaTempFile0000.jpg", "zorMetaTempFile0001.jpg",
                                                      "zorMetaTempFile0002.jpg"}));
}

TEST_F(ReportFilesTest, CounterIsUpperCaseHex) {
  // Names 0000 to 0009 are taken, so the next value, ten, is written as 000A.
  for (int i = 0; i < 10; ++i) Folder.Write("zorMetaTempFile000" + std::to_string(i) + ".jpg", {1});
  EXPECT_EQ(Save(kJpegBytes, Rec()), "file://" + Folder.Path() + "zorMetaTempFile000A.jpg");
}

TEST_F(ReportFilesTest, ANewFileContinuesAfterTheLastNameMadeForItsFolderAndType) {
  // Searching from 0000 for every picture made thousands of pictures quadratic: a name freed
  // behind the last one made is not looked at again.
  EXPECT_EQ(Save(kJpegBytes, Rec()), "file://" + Folder.Path() + "zorMetaTempFile0000.jpg");
  EXPECT_EQ(Save(kJpegBytes, Rec()), "file://" + Folder.Path() + "zorMetaTempFile0001.jpg");
  std::filesystem::remove(Folder.Path() + "zorMetaTempFile0000.jpg");
  EXPECT_EQ(Save(kJpegBytes, Rec()), "file://" + Folder.Path() + "zorMetaTempFile0002.jpg");

  // Each folder and each type counts on its own.
  EXPECT_EQ(Save(kBmpBytes, Rec()), "file://" + Folder.Path() + "zorMetaTempFile0000.bmp");
  // A sub-folder is a different folder, so its count starts again at 0000 and the URL is relative
  // to the report.
  EXPECT_EQ(Save(kJpegBytes, Rec("img/")), "./img/zorMetaTempFile0000.jpg");
  TzorMemoryStream sound(std::vector<uint8_t>{'R', 'I', 'F', 'F'});
  // Audio has its own prefix and its own count, so it starts at 0000 beside three pictures.
  EXPECT_EQ(SaveReportAudio(sound, Rec()), "file://" + Folder.Path() + "zorMetaTempAudioFile0000.wav");

  // Exclusive creation still decides: a name taken since is passed over, its file untouched.
  Folder.Write("zorMetaTempFile0003.jpg", {7});
  // 0003 was created by hand since the last save, so exclusive creation fails on it and the save
  // moves on to 0004 without touching the planted byte.
  EXPECT_EQ(Save(kJpegBytes, Rec()), "file://" + Folder.Path() + "zorMetaTempFile0004.jpg");
  EXPECT_EQ(ReadWholeFile(Folder.Path() + "zorMetaTempFile0003.jpg"), std::vector<uint8_t>{7});

  // Once the register deleted its files the names are free again.
  DeleteReportImages();
  std::filesystem::remove_all(Folder.Path() + "img");
  // Whatever is left, including the hand-made 0003, is removed by hand so that every name is free
  // before the counter is checked again.
  for (const std::string& name : Folder.Files()) std::filesystem::remove(Folder.Path() + name);
  EXPECT_EQ(Save(kJpegBytes, Rec()), "file://" + Folder.Path() + "zorMetaTempFile0000.jpg");
}

TEST_F(ReportFilesTest, WritesFromThePositionAndKeepsIt) {
  TzorMemoryStream stream(ByteBuilder().Text("xx").Bytes(kJpegBytes).Data());
  stream.SetPosition(2);
  std::string cached;
  // Writes from position 2, so the file holds kJpegBytes without the two prefix bytes.
  SaveReportImage(stream, Rec(), cached);

  EXPECT_EQ(stream.Position(), 2);
  EXPECT_EQ(ReadWholeFile(Folder.Path() + "zorMetaTempFile0000.jpg"), kJpegBytes);
  EXPECT_EQ(cached, "") << "only files deleted on close are cached for reuse";
}

TEST_F(ReportFilesTest, UrlIsRelativeWithASubFolderElseAFileUrl) {
  EXPECT_EQ(Save(kJpegBytes, Rec("a/b/")), "./a/b/zorMetaTempFile0000.jpg");
  EXPECT_EQ(ReadWholeFile(Folder.Path() + "a/b/zorMetaTempFile0000.jpg"), kJpegBytes);

  std::string url = Save(kJpegBytes, Rec());
  EXPECT_EQ(url, "file://" + Folder.Path() + "zorMetaTempFile0000.jpg");
  ASSERT_EQ(url.rfind("file:///", 0), 0u);
  // The folder path supplies the third slash, and index 8 must already be the first letter of the
  // path, not a fourth slash.
  EXPECT_NE(url[8], '/');
}

TEST(PathToUrl, EncodesWhatWouldEndOrChangeThePath) {
  // As the cases show, the first rule set encodes non-ASCII bytes and backslashes, while the
  // second turns backslashes into slashes and keeps non-ASCII letters and &; both encode space, #,
  // % and ?.
  const TzorUrlRules posix{false, false}, windows{true, true};
  struct Case {
    const char* Path;
    TzorUrlRules Rules;
    const char* Url;
  };
  const Case cases[] = {
      {"/tmp/we#ird %41 dir/zorMetaTempFile0000.jpg", posix,
       "/tmp/we%23ird%20%2541%20dir/zorMetaTempFile0000.jpg"},
      {"/a?b/c\\d", posix, "/a%3Fb/c%5Cd"},
      {"/tab\there\x7F\x01", posix, "/tab%09here%7F%01"},
      // Qt's browser reads UTF-8 escapes; Windows' browser control wants the letters themselves.
      {"/t\xC3\xA9mp/", posix, "/t%C3%A9mp/"},
      {"C:\\Users\\Ren\xC3\xA9 #1\\Temp\\", windows, "C:/Users/Ren\xC3\xA9%20%231/Temp/"},
      {"C:\\a&b\\50%\\x?.jpg", windows, "C:/a&b/50%25/x%3F.jpg"},
      {"./img/zorMetaTempFile0000.jpg", posix, "./img/zorMetaTempFile0000.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(PathToUrl(c.Path, c.Rules), c.Url) << c.Path;
}

TEST_F(ReportFilesTest, CachedNameIsReusedForTheSameFolder) {
  TzorMemoryStream stream(kJpegBytes);
  std::string cached;
  TzorHTMLImgRec rec = Rec("img/", true);
  // With ADelete set, the full name of the written file is stored in cached for the next call.
  std::string url = SaveReportImage(stream, rec, cached);
  EXPECT_EQ(url, "./img/zorMetaTempFile0000.jpg");
  EXPECT_EQ(cached, Folder.Path() + "img/zorMetaTempFile0000.jpg");

  // The second page for the same node, also with the folder spelled in another case.
  EXPECT_EQ(SaveReportImage(stream, rec, cached), url);
  std::string upper = cached;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // 23 is the length of "zorMetaTempFile0000.jpg", so only the folder part is upper-cased; reuse
  // then shows that the folder comparison ignores case.
  upper.replace(upper.size() - 23, 23, "zorMetaTempFile0000.jpg");
  EXPECT_EQ(SaveReportImage(stream, rec, upper), url);
  // Reuse writes no file and registers nothing new: there is one name in the register and one file
  // in img.
  EXPECT_EQ(RegisteredTempFileCount(), 1u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path() + "img"), {}), 1);

  // A name cached for another folder is not reused.
  std::string elsewhere = "/elsewhere/zorMetaTempFile0000.jpg";
  // The cached name's folder differs, so the next counter value is taken and cached is overwritten
  // with the new full name.
  EXPECT_EQ(SaveReportImage(stream, rec, elsewhere), "./img/zorMetaTempFile0001.jpg");
  EXPECT_EQ(elsewhere, Folder.Path() + "img/zorMetaTempFile0001.jpg");
}

TEST_F(ReportFilesTest, NoReuseWhenFilesAreKept) {
  TzorMemoryStream stream(kJpegBytes);
  // cached names a file in the same folder, but with ADelete false it is not used; the listing
  // shows that the file was written, and it did not exist before.
  std::string cached = Folder.Path() + "zorMetaTempFile0000.jpg";
  EXPECT_EQ(SaveReportImage(stream, Rec(), cached), "file://" + Folder.Path() + "zorMetaTempFile0000.jpg");
  EXPECT_EQ(Folder.Files(), std::vector<std::string>{"zorMetaTempFile0000.jpg"});
}

TEST_F(ReportFilesTest, PlantedLinkIsNeitherFollowedNorOverwritten) {
  std::string victim = Folder.Path() + "victim";
  Folder.Write("target", {7});
  // 0000 links to a missing victim and 0001 to an existing target; writing through either would
  // land outside the picture name, so both names are passed over.
  ASSERT_EQ(::symlink(victim.c_str(), (Folder.Path() + "zorMetaTempFile0000.jpg").c_str()), 0);
  ASSERT_EQ(
      ::symlink((Folder.Path() + "target").c_str(), (Folder.Path() + "zorMetaTempFile0001.jpg").c_str()), 0);

  EXPECT_EQ(Save(kJpegBytes, Rec()), "file://" + Folder.Path() + "zorMetaTempFile0002.jpg");
  EXPECT_FALSE(std::filesystem::exists(victim));
  EXPECT_EQ(ReadWholeFile(Folder.Path() + "target"), std::vector<uint8_t>{7});
}

TEST_F(ReportFilesTest, AnythingUnderAPictureNameCountsAsTaken) {
  // A folder, a file that cannot be written and a dangling link: each name is passed over untouched.
  ASSERT_EQ(::mkdir((Folder.Path() + "zorMetaTempFile0000.jpg").c_str(), 0700), 0);
  Folder.Write("zorMetaTempFile0001.jpg", {7});
  ASSERT_EQ(::chmod((Folder.Path() + "zorMetaTempFile0001.jpg").c_str(), 0400), 0);
  ASSERT_EQ(
      ::symlink((Folder.Path() + "nowhere/x").c_str(), (Folder.Path() + "zorMetaTempFile0002.jpg").c_str()),
      0);
  // ADelete is set so that the register count below shows which of the four names was registered.
  EXPECT_EQ(Save(kJpegBytes, Rec("", true)), "file://" + Folder.Path() + "zorMetaTempFile0003.jpg");
  EXPECT_EQ(ReadWholeFile(Folder.Path() + "zorMetaTempFile0003.jpg"), kJpegBytes);
  EXPECT_EQ(ReadWholeFile(Folder.Path() + "zorMetaTempFile0001.jpg"), std::vector<uint8_t>{7});
  EXPECT_TRUE(std::filesystem::is_directory(Folder.Path() + "zorMetaTempFile0000.jpg"));
  EXPECT_FALSE(std::filesystem::exists(Folder.Path() + "nowhere"));
  // Only the file written is ours to delete.
  EXPECT_EQ(RegisteredTempFileCount(), 1u);
  ::chmod((Folder.Path() + "zorMetaTempFile0001.jpg").c_str(), 0600);
}

TEST_F(ReportFilesTest, AMissingPictureFolderIsCreatedWithItsParents) {
  EXPECT_EQ(Save(kJpegBytes, Rec("x/y/z/")), "./x/y/z/zorMetaTempFile0000.jpg");
  // x/y/z is created with its parents on the first save; the second save finds the folder and
  // continues at 0001.
  EXPECT_EQ(Save(kJpegBytes, Rec("x/y/z/")), "./x/y/z/zorMetaTempFile0001.jpg");
  EXPECT_EQ(ReadWholeFile(Folder.Path() + "x/y/z/zorMetaTempFile0001.jpg"), kJpegBytes);
}

TEST_F(ReportFilesTest, DeleteReportImagesDeletesOnce) {
  Save(kJpegBytes, Rec("", true));
  Save(kBmpBytes, Rec("", true));
  // A name that was never written is registered too; the check below shows the two real files are
  // still deleted beside it.
  RegisterTempFile(Folder.Path() + "never-written");
  EXPECT_EQ(RegisteredTempFileCount(), 3u);

  DeleteReportImages();
  EXPECT_EQ(RegisteredTempFileCount(), 0u);
  EXPECT_TRUE(Folder.Files().empty());

  // Once the register is emptied, a file later written under a formerly registered name survives a
  // second DeleteReportImages: each name is deleted once.
  Folder.Write("zorMetaTempFile0000.jpg", {1});
  DeleteReportImages();
  EXPECT_EQ(Folder.Files(), std::vector<std::string>{"zorMetaTempFile0000.jpg"});
}

TEST_F(ReportFilesTest, AudioIsAlwaysANewFileAndLeavesTheStreamAtItsEnd) {
  TzorMemoryStream stream(std::vector<uint8_t>{'R', 'I', 'F', 'F', 1});
  stream.SetPosition(1);
  EXPECT_EQ(SaveReportAudio(stream, Rec("", true)),
            "file://" + Folder.Path() + "zorMetaTempAudioFile0000.wav");
  // The file holds the four bytes after position 1, and the stream ends at 5, its size; unlike
  // pictures, audio does not put the position back.
  EXPECT_EQ(stream.Position(), 5);
  EXPECT_EQ(ReadWholeFile(Folder.Path() + "zorMetaTempAudioFile0000.wav"),
            (std::vector<uint8_t>{'I', 'F', 'F', 1}));

  stream.SetPosition(0);
  // snd/ counts from 0000, and the main folder continues at 0001, so each audio save makes a new
  // file even for the same stream.
  EXPECT_EQ(SaveReportAudio(stream, Rec("snd/", true)), "./snd/zorMetaTempAudioFile0000.wav");
  EXPECT_EQ(SaveReportAudio(stream, Rec("", true)),
            "file://" + Folder.Path() + "zorMetaTempAudioFile0001.wav");
  EXPECT_EQ(RegisteredTempFileCount(), 3u);
}

TEST_F(ReportFilesTest, FilesOfAnOwnerGoTogetherAndTheRestStay) {
  const int first = 0, second = 0;
  // The two owners are told apart only by their addresses, which differ although both ints hold 0.
  TzorHTMLImgRec mine = Rec("", true), theirs = Rec("", true);
  mine.Owner = &first;
  theirs.Owner = &second;
  Save(kJpegBytes, mine);
  Save(kJpegBytes, theirs);
  Save(kBmpBytes, mine);
  Save(kBmpBytes, Rec("", true));
  // Saves gave mine jpg 0000 and bmp 0000, theirs jpg 0001, and the owner-less record bmp 0001;
  // only mine's two files go.
  DeleteReportImagesOf(&first);
  EXPECT_EQ(Folder.Files(), (std::vector<std::string>{"zorMetaTempFile0001.bmp", "zorMetaTempFile0001.jpg"}));
  EXPECT_EQ(RegisteredTempFileCount(), 2u);
  DeleteReportImagesOf(nullptr);
  EXPECT_EQ(RegisteredTempFileCount(), 2u) << "files without an owner wait for the last window";
  DeleteReportImages();
  EXPECT_TRUE(Folder.Files().empty());
}

// The viewer's picture folders in a temporary folder of the test's own.
class ViewerFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TMPDIR is pointed at a scratch folder so that viewer folders are made where the test can see
    // and remove them.
    if (const char* tmp = std::getenv("TMPDIR")) SavedTmpDir = tmp;
    ::setenv("TMPDIR", Temp.Path().c_str(), 1);
  }
  void TearDown() override {
    DeleteReportImages();
    if (SavedTmpDir.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", SavedTmpDir.c_str(), 1);
  }
  // A picture shown by the viewer of this process, or of a child process that then ends as a killed
  // viewer does, without a word; gives the picture's full name.
  static std::string ShowPicture(bool AInAnEndedProcess) {
    TzorMemoryStream stream(kJpegBytes);
    std::string cached;
    // In this process the cached name is the picture's full name.
    if (!AInAnEndedProcess) {
      SaveReportImage(stream, ViewerImgRec(), cached);
      return cached;
    }
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    // The child saves, sends the full name through the pipe and leaves with _exit, which runs no
    // destructors or exit handlers, so nothing it made is cleaned up.
    if (child == 0) {
      SaveReportImage(stream, ViewerImgRec(), cached);
      ssize_t written = ::write(channel[1], cached.data(), cached.size());
      ::_exit(written == static_cast<ssize_t>(cached.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    char name[4096];
    // A single read of up to 4096 bytes takes the name; a failed or empty read gives an empty
    // string, which the callers assert against.
    const ssize_t got = ::read(channel[0], name, sizeof(name));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return got > 0 ? std::string(name, static_cast<size_t>(got)) : std::string();
  }

  ScratchFolder Temp;
  std::string SavedTmpDir;
};

TEST_F(ViewerFoldersTest, PicturesGoToAFolderOfTheProcesssOwnRemovedWithTheLastWindow) {
  const std::string folder = ViewerPictureFolder();
  // The folder name begins with TMPDIR and a fixed prefix; the rest differs per process.
  ASSERT_EQ(folder.rfind(Temp.Path() + "zorQuillex-pictures-", 0), 0u) << folder;
  EXPECT_EQ(ViewerPictureFolder(), folder) << "one folder for the process's life";
  const std::string picture = ShowPicture(false);
  EXPECT_EQ(picture, folder + "zorMetaTempFile0000.jpg");
  DeleteReportImages();
  // Deleting the images also removes the process's folder, so TMPDIR is left empty.
  EXPECT_TRUE(Temp.Files().empty());
}

TEST_F(ViewerFoldersTest, OnlyTheFoldersOfEndedViewersAreRemovedAndOnlyWhatTheyWrote) {
  // Each ended child had a process and a folder of its own; the live picture is in this process's
  // folder.
  const std::string dead = ShowPicture(true), deadToo = ShowPicture(true), live = ShowPicture(false);
  ASSERT_FALSE(dead.empty());
  ASSERT_FALSE(deadToo.empty());
  const std::string deadFolder = dead.substr(0, dead.rfind('/') + 1);
  const std::string deadTooFolder = deadToo.substr(0, deadToo.rfind('/') + 1);
  ASSERT_NE(deadFolder, deadTooFolder);
  // Something of another program's in one of them is not ours to delete.
  std::ofstream(deadTooFolder + "notes.txt") << "keep";
  // Look-alikes: a folder of our name without our mark, and a link to an ended viewer's folder.
  ScratchFolder elsewhere;
  std::filesystem::create_directory(Temp.Path() + "zorQuillex-pictures-unmarked");
  std::ofstream(Temp.Path() + "zorQuillex-pictures-unmarked/zorMetaTempFile0000.jpg") << "x";
  const std::string linked = elsewhere.Path() + "zorQuillex-pictures-linked";
  // The copy of a dead folder, picture included, lies outside TMPDIR and is reached only through
  // the two links below.
  std::filesystem::copy(deadFolder, linked);
  ASSERT_EQ(::symlink(linked.c_str(), (Temp.Path() + "zorQuillex-pictures-link").c_str()), 0);
  // This link bears the prefix but points at the lock file inside the copy.
  ASSERT_EQ(::symlink((linked + "/zorQuillex.lock").c_str(), (Temp.Path() + "zorQuillex-pictures-x").c_str()),
            0);

  // Only deadFolder is removed whole and counted; deadTooFolder loses its report files but keeps
  // notes.txt, so it is not counted.
  EXPECT_EQ(RemoveAbandonedPictureFolders(), 1);
  EXPECT_FALSE(std::filesystem::exists(deadFolder));
  EXPECT_TRUE(std::filesystem::exists(live)) << "this process still shows it";
  EXPECT_EQ(test::ReportFilesBelow(deadTooFolder), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::exists(deadTooFolder + "notes.txt"));
  EXPECT_TRUE(std::filesystem::exists(Temp.Path() + "zorQuillex-pictures-unmarked/zorMetaTempFile0000.jpg"));
  EXPECT_EQ(test::ReportFilesBelow(linked).size(), 1u) << "a link is not followed";
  EXPECT_EQ(RemoveAbandonedPictureFolders(), 0) << "nothing more to do";
}

// Four bytes are needed: three bytes or none give dat, and four unknown bytes give an empty type;
// the stream goes back to 3 each time.
TEST(ReportImagesTest, DetectImageType) {
  const struct {
    std::vector<uint8_t> Bytes;
    const char* Type;
  } cases[] = {
      {{'B', 'M', 0, 0}, "bmp"},
      {{0xFF, 0xD8, 0xFF, 0xE1}, "jpg"},
      {{0, 0, 1, 0}, "ico"},
      {{0, 0, 2, 0}, "cur"},
      {{'G', 'I', 'F', '8'}, "gif"},
      {{0x89, 'P', 'N', 'G'}, "png"},
      {{0xD7, 0xCD, 0xC6, 0x9A}, "wmf"},
      {{'A', 'B', 'C', 'D'}, ""},
      {{'B', 'M', 0}, "dat"},
      {{}, "dat"},
  };
  for (const auto& c : cases) {
    TzorMemoryStream stream(ByteBuilder().Text("pre").Bytes(c.Bytes).Data());
    stream.SetPosition(3);
    EXPECT_EQ(DetectImageType(stream), c.Type) << c.Type;
    EXPECT_EQ(stream.Position(), 3);
  }
}

// A 14-byte file header ("BM" and 12 zero bytes), then a 40-byte info header: size, width, height,
// one plane, bit count and 24 zero bytes.
std::vector<uint8_t> BmpFile(int32_t AWidth, int32_t AHeight, uint16_t ABitCount) {
  return ByteBuilder()
      .Text("BM")
      .Fill(12)
      .U32LE(40)
      .U32LE(static_cast<uint32_t>(AWidth))
      .U32LE(static_cast<uint32_t>(AHeight))
      .U16LE(1)
      .U16LE(ABitCount)
      .Fill(24)
      .Data();
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> ABytes, size_t ASize) {
  ABytes.resize(ASize);
  return ABytes;
}

// A JPEG start marker, then the segments given.
std::vector<uint8_t> Jpeg(const std::vector<uint8_t>& ASegments) {
  return ByteBuilder().Bytes({0xFF, 0xD8}).Bytes(ASegments).Data();
}

TEST(ReportImagesTest, GetImageDimensions) {
  // Segment lengths are big-endian and count the length field itself: sof0's 11 is 2 + precision 1
  // + height 2 + width 2 + component count 1 + 3 filler bytes.
  const std::vector<uint8_t> app0 = ByteBuilder().Bytes({0xFF, 0xE0}).U16BE(6).Text("JFIF").Data();
  const std::vector<uint8_t> sof0 =
      ByteBuilder().Bytes({0xFF, 0xC0}).U16BE(11).U8(8).U16BE(480).U16BE(640).U8(3).Fill(3).Data();
  const std::vector<uint8_t> sos = ByteBuilder().Bytes({0xFF, 0xDA}).U16BE(8).Fill(6).Data();
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    TzorSize Size;
    // In both frames here the bit depth is precision times components, 8 × 3 = 24 and 12 × 1 = 12;
    // a frame without its component byte still gives the size but a depth of 0.
    int BitDepth;
  } cases[] = {
      {"bmp top-down", BmpFile(3, -2, 24), {3, 2}, 24},
      {"bmp without its info header", Truncated(BmpFile(3, 2, 8), 30), {0, 0}, 0},
      {"jpeg", Jpeg(ByteBuilder().Bytes(app0).Bytes(sof0).Data()), {640, 480}, 24},
      {"jpeg progressive",
       Jpeg(ByteBuilder().Bytes({0xFF, 0xC2}).U16BE(11).U8(12).U16BE(2).U16BE(5).U8(1).Data()),
       {5, 2},
       12},
      {"jpeg sos first", Jpeg(ByteBuilder().Bytes(sos).Bytes(sof0).Data()), {0, 0}, 0},
      {"jpeg huffman table is no frame",
       Jpeg(ByteBuilder().Bytes({0xFF, 0xC4}).U16BE(2).Bytes(sof0).Data()),
       {640, 480},
       24},
      {"jpeg truncated in a segment",
       Jpeg(ByteBuilder().Bytes({0xFF, 0xE1}).U16BE(100).Fill(10).Data()),
       {0, 0},
       0},
      {"jpeg truncated in the frame",
       Jpeg(ByteBuilder().Bytes({0xFF, 0xC0}).U16BE(11).U8(8).U16BE(480).Data()),
       {0, 0},
       0},
      {"jpeg without components",
       Jpeg(ByteBuilder().Bytes({0xFF, 0xC0}).U16BE(11).U8(8).U16BE(4).U16BE(6).Data()),
       {6, 4},
       0},
      {"jpeg height 0",
       Jpeg(ByteBuilder().Bytes({0xFF, 0xC0}).U16BE(11).U8(8).U16BE(0).U16BE(6).U8(3).Data()),
       {0, 0},
       0},
      {"jpeg segment length below 2",
       Jpeg(ByteBuilder().Bytes({0xFF, 0xE0}).U16BE(1).Bytes(sof0).Data()),
       {0, 0},
       0},
      {"jpeg no marker", Jpeg(ByteBuilder().Bytes({0x00, 0xC0}).Bytes(sof0).Data()), {0, 0}, 0},
      {"png", ByteBuilder().Bytes({0x89, 'P', 'N', 'G'}).Fill(40).Data(), {0, 0}, 0},
  };
  for (const auto& c : cases) {
    TzorMemoryStream stream(ByteBuilder().Text("pre").Bytes(c.Bytes).Data());
    stream.SetPosition(3);
    // bitDepth starts at -1, so a case that fails must still write 0 into it.
    int bitDepth = -1;
    EXPECT_EQ(GetImageDimensions(stream, &bitDepth), c.Size) << c.Name;
    EXPECT_EQ(bitDepth, c.BitDepth) << c.Name;
    EXPECT_EQ(stream.Position(), 3) << c.Name;
  }
}

TEST(ReportImagesTest, BitmapRowAndPaletteSizes) {
  // Rows are padded to a multiple of 4 bytes: 3 × 24 = 72 bits is 9 bytes, padded to 12; 10 × 15 =
  // 150 bits needs 19 bytes, padded to 20; 33 one-bit pixels need 5 bytes, padded to 8.
  EXPECT_EQ(BitmapRowSize(3, 24), 12);
  EXPECT_EQ(BitmapRowSize(3, 1), 4);
  EXPECT_EQ(BitmapRowSize(10, 15), 20);
  EXPECT_EQ(BitmapRowSize(33, 1), 8);
  EXPECT_EQ(BitmapRowSize(0, 32), 0);
  // Up to 8 bits a palette has 2 to the power of the bit count entries; 24 bits and 0 have none.
  EXPECT_EQ(BitmapPaletteSize(1), 2);
  EXPECT_EQ(BitmapPaletteSize(8), 256);
  EXPECT_EQ(BitmapPaletteSize(24), 0);
  EXPECT_EQ(BitmapPaletteSize(0), 0);
}

TEST(ReportImagesTest, WriteBitmapFileHeaderLayout) {
  TzorMemoryStream stream;
  // Returns the pixel data size: 3 eight-bit pixels are 3 bytes padded to 4, times 2 rows for
  // height -2, is 8. The offset and size fields count 1024 palette bytes, yet the stream is left
  // at 54, right after the headers.
  EXPECT_EQ(WriteBitmapFileHeader(stream, 3, -2, true, 8), 8);
  EXPECT_EQ(stream.Position(), 54);
  std::vector<uint8_t> expected = ByteBuilder()
                                      .Text("BM")
                                      .U32LE(54 + 1024 + 8)
                                      .U32LE(0)
                                      .U32LE(54 + 1024)
                                      .U32LE(40)
                                      .U32LE(3)
                                      .U32LE(static_cast<uint32_t>(-2))
                                      .U16LE(1)
                                      .U16LE(8)
                                      .U32LE(0)
                                      .U32LE(8)
                                      .U32LE(0)
                                      .U32LE(0)
                                      .U32LE(256)
                                      .U32LE(256)
                                      .Fill(8)
                                      .Data();
  // With the flag set, the 8 zeroed pixel bytes follow the 54 header bytes in the data.
  EXPECT_EQ(stream.Data(), expected);

  TzorMemoryStream plain;
  // 2 pixels at 24 bits are 6 bytes padded to 8, times 2 rows is 16; without the flag the stream
  // holds only the 54 header bytes.
  EXPECT_EQ(WriteBitmapFileHeader(plain, 2, 2, false, 24), 16);
  EXPECT_EQ(plain.Size(), 54);
}

TEST(ReportImagesTest, WriteBitmapFileHeaderRefusesGiantPictures) {
  const struct {
    int32_t Width, Height;
    int BitCount;
  } cases[] = {{0x7FFFFFFF, 0x7FFFFFFF, 32}, {-1, 1, 24}, {0x10000, -0x10000, 32}, {1, 1, -1}};
  for (const auto& c : cases) {
    TzorMemoryStream stream;
    try {
      WriteBitmapFileHeader(stream, c.Width, c.Height, true, c.BitCount);
      ADD_FAILURE() << c.Width << "x" << c.Height;
    } catch (const EzorError& e) {
      EXPECT_STREQ(e.what(), "Invalid bitmap size");
    }
    // The size check comes before anything is written.
    EXPECT_EQ(stream.Size(), 0);
  }
}

// A 1-pixel-wide 24-bit DIB: info header then the rows given.
std::vector<uint8_t> Dib(int32_t AHeight, const std::vector<uint8_t>& APixels, uint32_t ACompression = 0,
                         uint32_t AHeaderSize = 40) {
  // The header is 4+4+4+2+2+4+20 = 40 bytes whatever AHeaderSize claims; a 1-pixel 24-bit row is 3
  // bytes padded to 4.
  return ByteBuilder()
      .U32LE(AHeaderSize)
      .U32LE(1)
      .U32LE(static_cast<uint32_t>(AHeight))
      .U16LE(1)
      .U16LE(24)
      .U32LE(ACompression)
      .Fill(20)
      .Bytes(APixels)
      .Data();
}

std::vector<uint8_t> BmpFileHeader(uint32_t AFileSize) {
  // Expected file header: file size, a reserved zero and the pixel offset 54 = 14 + 40.
  return ByteBuilder().Text("BM").U32LE(AFileSize).U32LE(0).U32LE(54).Data();
}

TEST(ReportImagesTest, StripBitmapBytesCountsBitmapAndLumaPlaneOrRefuses) {
  TzorStripPicture rgb;
  rgb.Width = 3;
  rgb.Height = 2;
  EXPECT_EQ(StripBitmapBytes(rgb), 54 + 2 * 12);  // rows of 9 bytes padded to 12
  TzorStripPicture ycbcr = rgb;
  ycbcr.YCbCr = true;
  // The YCbCr form adds one luma byte per pixel: 3 × 2 = 6.
  EXPECT_EQ(StripBitmapBytes(ycbcr), 54 + 2 * 12 + 6);
  ycbcr.SubH = 3;
  EXPECT_EQ(StripBitmapBytes(ycbcr), -1);
  rgb.SubH = 3;  // factors only matter to YCbCr
  EXPECT_EQ(StripBitmapBytes(rgb), 54 + 2 * 12);
  TzorStripPicture big;
  big.Width = big.Height = 0xFFFF;
  EXPECT_EQ(StripBitmapBytes(big), -1) << "more pixels than any decoder takes";
  big.Width = -1;
  big.Height = 1;
  EXPECT_EQ(StripBitmapBytes(big), -1);
  TzorMemoryStream source;
  TzorMemoryStream bitmap;
  // WriteStripBitmap throws for the same picture that StripBitmapBytes refuses.
  EXPECT_THROW(WriteStripBitmap(source, big, bitmap), EzorError);
}

TEST(ReportImagesTest, DibToBitmapFileTurnsTopDownRowsOver) {
  TzorMemoryStream source(Dib(-2, {1, 2, 3, 0, 4, 5, 6, 0}));
  TzorMemoryStream dest;
  DibToBitmapFile(source, dest);
  // Height -2 becomes 2 and the two rows change places; the file size is 62 = 14 + 40 + 2 rows of
  // 4.
  EXPECT_EQ(dest.Data(),
            ByteBuilder().Bytes(BmpFileHeader(62)).Bytes(Dib(2, {4, 5, 6, 0, 1, 2, 3, 0})).Data());
}

TEST(ReportImagesTest, DibToBitmapFileCopiesBottomUpAndCompressedAsTheyAre) {
  const struct {
    int32_t Height;
    uint32_t Compression;
  } cases[] = {{2, 0}, {-2, 1}};
  for (const auto& c : cases) {
    std::vector<uint8_t> dib = Dib(c.Height, {1, 2, 3, 0, 4, 5, 6, 0}, c.Compression);
    TzorMemoryStream source(dib);
    TzorMemoryStream dest;
    DibToBitmapFile(source, dest);
    EXPECT_EQ(dest.Data(), ByteBuilder().Bytes(BmpFileHeader(62)).Bytes(dib).Data()) << c.Height;
  }
}

TEST(ReportImagesTest, DibToBitmapFileFillsMissingRowsWithZeros) {
  // Three rows need 12 bytes but only 6 are given: row 0 is 1,2,3,0, row 1 is 4,5,0,0 and row 2 is
  // all zeros; turned over, they come out in reverse, 14 + 40 + 12 = 66.
  TzorMemoryStream source(Dib(-3, {1, 2, 3, 0, 4, 5}));
  TzorMemoryStream dest;
  DibToBitmapFile(source, dest);
  EXPECT_EQ(
      dest.Data(),
      ByteBuilder().Bytes(BmpFileHeader(66)).Bytes(Dib(3, {0, 0, 0, 0, 4, 5, 0, 0, 1, 2, 3, 0})).Data());
}

TEST(ReportImagesTest, DibToBitmapFileIgnoresShortHeaders) {
  TzorMemoryStream source(Dib(-2, {1, 2, 3, 0}, 0, 12));
  TzorMemoryStream dest;
  // A header size of 12 is refused: nothing is written, and the source is left at 40.
  DibToBitmapFile(source, dest);
  EXPECT_EQ(dest.Size(), 0);
  EXPECT_EQ(source.Position(), 40);
}

TEST(ReportImagesTest, HostileDibHeaderGivesBoundedOutput) {
  const std::vector<uint8_t> data(10, 0xAB);
  // Heights of ±0x7FFFFFFF with 10 data bytes give only the headers plus those 10 bytes, within
  // two seconds.
  for (int32_t height : {0x7FFFFFFF, -0x7FFFFFFF}) {
    TzorMemoryStream source(Dib(height, data));
    TzorMemoryStream dest;
    auto start = std::chrono::steady_clock::now();
    DibToBitmapFile(source, dest);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << height;
    EXPECT_EQ(dest.Size(), 14 + 40 + 10) << height;
  }
  // A header size far beyond the data is copied only as far as the data goes.
  TzorMemoryStream source(Dib(-1, data, 0, 0xFFFFFFF0));
  TzorMemoryStream dest;
  DibToBitmapFile(source, dest);
  EXPECT_EQ(dest.Size(), 14 + 40 + 10);
}

TEST(ReportImagesTest, SaveBitmap32AsPngHeader) {
  for (bool blend : {false, true}) {
    TzorPicture picture;
    picture.Width = 2;
    picture.Height = 1;
    picture.Pixels = {0x80FF0000, 0xFF00FF00};
    picture.Blend = blend;
    TzorMemoryStream stream;
    SaveBitmap32AsPng(picture, stream, 6);
    ASSERT_GE(stream.Size(), 33);
    const uint8_t* p = stream.Memory();
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    // PNG layout: an 8-byte signature, then the IHDR length and type at 8 and 12, big-endian width
    // and height at 16 and 20, bit depth at 24, and colour type at 25: 6, with alpha, when
    // blending, else 2.
    EXPECT_EQ(std::string(p + 12, p + 16), "IHDR");
    EXPECT_EQ(GetU32BE(p + 16), 2u);
    EXPECT_EQ(GetU32BE(p + 20), 1u);
    EXPECT_EQ(p[24], 8);
    EXPECT_EQ(p[25], blend ? 6 : 2);
  }
}

}  // namespace
}  // namespace zor
