/*
 * Tests of TzorQuillexDataSource, which loads a meta file when its name is set and tells each
 * attached TzorQuillexDataSourceClient of every segment created or destroyed. Recorder turns those
 * notifications into strings so that their order can be compared. The fixture registers only the
 * test format and writes a two-segment file. The tests cover the order of announcements, when the
 * same name is loaded again, files that fail to load, and what clients see when the source goes
 * away first.
 */
#include "meta/zorQuillexDataSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "meta/zorMetaRegistry.h"
#include "platform/zorPlatform.h"
#include "zorByteBuilder.h"
#include "zorTestFiles.h"
#include "zorTestFormat.h"

namespace zor {
namespace {

using ::testing::ElementsAre;

// What a client heard, as "+name" for a creation and "-name" for a destruction.
struct Recorder {
  // Entries in arrival order; tests clear it between steps so that each check covers only that
  // step.
  std::vector<std::string> Heard;
  // The callback captures this, so the Recorder must outlive any client using it. The tag prefixes
  // each entry to tell clients apart, as in "2+Info a", and any event other than moeCreate is
  // recorded as "-".
  TzorQuillexDataSourceClient::TNotifyProc Proc(const std::string& ATag = "") {
    return [this, ATag](TzorMetaFile*, TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t) {
      Heard.push_back(ATag + (AEvent == moeCreate ? "+" : "-") + AObject->GetName());
    };
  }
};

class DataSource : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is cleared first, so the test format is the only class that can recognise a
    // file here.
    ClearMetaFileClassRegistry();
    RegisterMetaFileClass(&test::TzorTestFormatFile::StaticClass());
    // After the header text, each segment is "I", a little-endian 16-bit length of 1, and a
    // one-byte name, so this file yields "Info a" and then "Info b".
    Two = Folder.Write(
        "two.zqtf",
        test::ByteBuilder().Text("ZQTF").Text("I").U16LE(1).Text("a").Text("I").U16LE(1).Text("b").Data());
  }
  // Clearing again keeps the test format from leaking into other tests.
  void TearDown() override { ClearMetaFileClassRegistry(); }

  test::ScratchFolder Folder;
  std::string Two;
};

TEST_F(DataSource, LoadingAnnouncesSegmentsInFileOrderAndUnloadingLastFirst) {
  TzorQuillexDataSource source;
  Recorder recorder;
  TzorQuillexDataSourceClient client(&source, recorder.Proc());
  int nameChanges = 0;
  source.OnMetaFileNameChange = [&](TzorQuillexDataSource&) { ++nameChanges; };
  source.SetMetaFileName(Two);
  EXPECT_THAT(recorder.Heard, ElementsAre("+Info a", "+Info b"));
  EXPECT_EQ(source.MetaFileName(), Two);
  EXPECT_EQ(nameChanges, 2) << "once when the file object is set, once when the name is";

  recorder.Heard.clear();
  source.SetMetaFileName(Two);
  EXPECT_TRUE(recorder.Heard.empty()) << "the same name is not loaded again";

  // An empty name unloads the file, and the segments are announced gone in reverse order.
  source.SetMetaFileName("");
  EXPECT_THAT(recorder.Heard, ElementsAre("-Info b", "-Info a"));
  EXPECT_EQ(source.MetaFile(), nullptr);
  EXPECT_EQ(nameChanges, 3);
}

TEST_F(DataSource, TheShownNameIsLoadedAgainOnlyWhenTheFileChanged) {
  // Steps on one name, in order; each with what the client hears when it is loaded again.
  const auto file = [](const char* ASegments) {
    test::ByteBuilder b;
    b.Text("ZQTF");
    // Each character becomes one segment of length 1, so "cd" yields "Info c" and "Info d".
    for (const char* s = ASegments; *s; ++s) b.Text("I").U16LE(1).U8(static_cast<uint8_t>(*s));
    return b.Data();
  };
  // Write times a whole second apart, whatever the file system's resolution.
  int64_t seconds = 1600000000;
  // Sets both access and write time to the counter, then advances it, so each stamp is one second
  // later than the previous one.
  const auto stamp = [&](const std::string& APath) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ++seconds;
    ASSERT_EQ(::utimensat(AT_FDCWD, APath.c_str(), times, 0), 0);
  };
  const struct {
    const char* What;
    const char* Segments;  // the file's new content; nullptr: left alone
    bool NewWriteTime;
    std::vector<std::string> Heard;
  } steps[] = {
      {"a true repeat", nullptr, false, {}},
      {"re-saved with other metadata", "cd", true, {"-Info b", "-Info a", "+Info c", "+Info d"}},
      {"the same size, written again", "ef", true, {"-Info d", "-Info c", "+Info e", "+Info f"}},
      {"another size, the same write time", "g", false, {"-Info f", "-Info e", "+Info g"}},
      {"touched, the bytes unchanged", nullptr, true, {"-Info g", "+Info g"}},
      {"a true repeat again", nullptr, false, {}},
  };
  const std::string path = Folder.Write("same.zqtf", file("ab"));
  stamp(path);
  TzorQuillexDataSource source;
  Recorder recorder;
  TzorQuillexDataSourceClient client(&source, recorder.Proc());
  source.SetMetaFileName(path);
  ASSERT_THAT(recorder.Heard, ElementsAre("+Info a", "+Info b"));
  struct stat before {};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.What);
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    if (step.Segments) Folder.Write("same.zqtf", file(step.Segments));
    if (step.NewWriteTime) {
      stamp(path);
    } else {
      // Restores the times read before the rewrite, so this step differs from the last only in
      // size or bytes.
      const timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    recorder.Heard.clear();
    source.SetMetaFileName(path);
    EXPECT_EQ(recorder.Heard, step.Heard);
    EXPECT_EQ(source.MetaFileName(), path);
  }
  // Removed from disk: loaded again, and failing like any file that cannot be opened.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  recorder.Heard.clear();
  // With the file gone, the name is loaded again: the old segment is announced gone before the
  // open throws, and no file is left.
  EXPECT_THROW(source.SetMetaFileName(path), platform::EzorFileError);
  EXPECT_THAT(recorder.Heard, ElementsAre("-Info g"));
  EXPECT_EQ(source.MetaFile(), nullptr);
}

// A client attached after loading hears the existing segments in file order. On leaving, it also
// hears them in file order, unlike an unload, which goes last first.
TEST_F(DataSource, LateClientsHearExistingSegmentsAndLeaveInFileOrder) {
  TzorQuillexDataSource source;
  source.SetMetaFileName(Two);
  Recorder recorder;
  auto client = std::make_unique<TzorQuillexDataSourceClient>(&source, recorder.Proc());
  EXPECT_THAT(recorder.Heard, ElementsAre("+Info a", "+Info b"));
  recorder.Heard.clear();
  client.reset();
  EXPECT_THAT(recorder.Heard, ElementsAre("-Info a", "-Info b"));
}

TEST_F(DataSource, TheLastAttachedClientHearsFirst) {
  TzorQuillexDataSource source;
  Recorder recorder;
  TzorQuillexDataSourceClient first(&source, recorder.Proc("1"));
  TzorQuillexDataSourceClient second(&source, recorder.Proc("2"));
  source.SetMetaFileName(Two);
  // Each segment reaches every client before the next segment is announced, with the most recently
  // attached client first.
  EXPECT_THAT(recorder.Heard, ElementsAre("2+Info a", "1+Info a", "2+Info b", "1+Info b"));
}

TEST_F(DataSource, UnrecognisedUnreadableAndFailingFilesLeaveItEmpty) {
  TzorQuillexDataSource source;
  Recorder recorder;
  TzorQuillexDataSourceClient client(&source, recorder.Proc());
  source.SetMetaFileName(Two);

  // An unrecognised file does not throw, but it clears both the file and the name.
  source.SetMetaFileName(Folder.Write("other.bin", {'n', 'o', 'p', 'e'}));
  EXPECT_EQ(source.MetaFile(), nullptr);
  EXPECT_EQ(source.MetaFileName(), "");

  EXPECT_THROW(source.SetMetaFileName(Folder.Path() + "missing.zqtf"), std::exception);
  EXPECT_EQ(source.MetaFile(), nullptr);

  // A named pipe is refused at once, not waited on.
  const std::string pipe = Folder.Path() + "pipe.zqtf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  try {
    source.SetMetaFileName(pipe);
    ADD_FAILURE() << "a pipe is not a file to show";
  } catch (const platform::EzorFileError& e) {
    EXPECT_STREQ(e.what(), "not a regular file");
  }
  EXPECT_EQ(source.MetaFile(), nullptr);

  recorder.Heard.clear();
  // The segment tagged "E" makes the load throw EzorError. The source is already empty after the
  // pipe, so Heard can only show what the failed load announced.
  auto failing = Folder.Write(
      "fail.zqtf", test::ByteBuilder().Text("ZQTF").Text("I").U16LE(1).Text("a").Text("E").U16LE(0).Data());
  EXPECT_THROW(source.SetMetaFileName(failing), EzorError);
  EXPECT_EQ(source.MetaFile(), nullptr);
  EXPECT_TRUE(recorder.Heard.empty()) << "segments of a failed load are never announced";
}

TEST_F(DataSource, DestroyingTheSourceFirstDetachesItsClients) {
  Recorder recorder;
  std::unique_ptr<TzorQuillexDataSourceClient> client;
  bool removed = false;
  {
    TzorQuillexDataSource source;
    source.SetMetaFileName(Two);
    // The third argument is called when the source detaches this client.
    client = std::make_unique<TzorQuillexDataSourceClient>(&source, recorder.Proc(), [&] { removed = true; });
    recorder.Heard.clear();
  }
  // Destroying the source runs the removal callback, clears the client's DataSource, and announces
  // the segments last first.
  EXPECT_TRUE(removed);
  EXPECT_EQ(client->DataSource(), nullptr);
  EXPECT_THAT(recorder.Heard, ElementsAre("-Info b", "-Info a"));
  client.reset();  // a detached client announces nothing more
  EXPECT_EQ(recorder.Heard.size(), 2u);
}

}  // namespace
}  // namespace zor
