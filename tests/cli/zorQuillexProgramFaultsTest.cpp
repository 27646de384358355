// The quillex program as a process among others: interrupted (Ctrl-C reaches every process of its
// group; SIGTERM may reach only the first), killed outright, started with standard streams closed,
// or printing into a pipe whose reader is gone. What it leaves in the output folder and which
// processes outlive it are what these tests look at.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "zorTestFiles.h"

extern char** environ;

namespace zor {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kSample = std::string(ZOR_SAMPLES_DIR) + "/zorQuillex-sample.jpg";

// How quillex is started: descriptors to close, or to put in place of its standard streams.
struct Start {
  std::vector<int> Closed;
  int Out = -1;         // descriptor to become standard output
  std::string ErrFile;  // file to become standard error
};

// Starts quillex in a process group of its own (the group's number is its process number), with
// the default action for every signal the tests send, as an interactive shell starts it.
pid_t Spawn(const std::vector<std::string>& AArgs, const Start& AStart = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : AStart.Closed) posix_spawn_file_actions_addclose(&actions, fd);
  if (AStart.Out >= 0) posix_spawn_file_actions_adddup2(&actions, AStart.Out, 1);
  if (!AStart.ErrFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, AStart.ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  std::vector<std::string> args = {ZOR_QUILLEX_PATH};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, ZOR_QUILLEX_PATH, &actions, &attr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return pid;
}

int Wait(pid_t APid) {
  int status = 0;
  while (::waitpid(APid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Whether any process of the group is still there (a worker left writing, say).
bool GroupLives(pid_t AGroup) {
  return ::kill(-AGroup, 0) == 0 || errno != ESRCH;
}

std::vector<std::string> Hidden(const std::string& AFolder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(AFolder, ec)) {
    const std::string name = e.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool HoldsAPage(const std::string& AFolder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(AFolder, ec))
    if (e.path().extension() == ".html") return true;
  return false;
}

// Waits until a hidden folder that is not in ABefore appears in AFolder (a report being written),
// with a page in it when AWithPage; false after a generous time.
bool WaitForWorkFolder(const std::string& AFolder, const std::vector<std::string>& ABefore = {},
                       bool AWithPage = false) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    for (const auto& name : Hidden(AFolder))
      if (std::find(ABefore.begin(), ABefore.end(), name) == ABefore.end() &&
          (!AWithPage || HoldsAPage(AFolder + "/" + name)))
        return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

std::string SignalText(int AStatus) {
  if (WIFSIGNALED(AStatus)) return "ended by signal " + std::to_string(WTERMSIG(AStatus));
  if (WIFEXITED(AStatus)) return "exit status " + std::to_string(WEXITSTATUS(AStatus));
  return "status " + std::to_string(AStatus);
}

// Photos whose reports take a while to write (dozens of pages of hex dumps): a run spends most of
// its time inside a work folder.
class QuillexProgramFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> sample = test::ReadWholeFile(kSample);
    ASSERT_GT(sample.size(), 2u);
    // The start marker, 40 application segments of 60000 bytes of noise, then the sample's own.
    std::vector<uint8_t> photo = {sample[0], sample[1]};
    uint32_t noise = 1;
    for (int segment = 0; segment < 40; ++segment) {
      photo.insert(photo.end(), {0xFF, 0xEF, 60002 >> 8, 60002 & 0xFF});
      for (int i = 0; i < 60000; ++i) {
        noise = noise * 1103515245u + 12345u;
        photo.push_back(static_cast<uint8_t>(noise >> 23));
      }
    }
    photo.insert(photo.end(), sample.begin() + 2, sample.end());
    fs::create_directories(In.Path() + "photos");
    for (int i = 0; i < 8; ++i) In.Write("photos/p" + std::to_string(i) + ".jpg", photo);
    Photos = In.Path() + "photos";
  }

  test::ScratchFolder In, Out;
  std::string Photos;
};

TEST_F(QuillexProgramFaults, AnInterruptedBatchLeavesNoWorkFolderAndNoWorker) {
  const struct Case {
    int Signal;
    bool WholeGroup;  // Ctrl-C signals every process of the group; kill(1) only the one named
    const char* Jobs;
  } cases[] = {{SIGINT, true, "2"},  {SIGTERM, true, "2"}, {SIGTERM, false, "2"},
               {SIGINT, false, "2"}, {SIGINT, true, "1"},  {SIGHUP, false, "1"}};
  for (const Case& c : cases) {
    const std::string out = Out.Path() + "r" + std::to_string(c.Signal) + (c.WholeGroup ? "g" : "p") + c.Jobs;
    const pid_t quillex = Spawn({"-j", c.Jobs, "-o", out, Photos});
    ASSERT_GT(quillex, 0);
    ASSERT_TRUE(WaitForWorkFolder(out));
    ::kill(c.WholeGroup ? -quillex : quillex, c.Signal);
    const int status = Wait(quillex);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal)
        << "ends by the signal (status " << 128 + c.Signal << " in a shell), not " << SignalText(status);
    EXPECT_FALSE(GroupLives(quillex)) << "a worker outlives the run, signal " << c.Signal;
    EXPECT_THAT(Hidden(out), ::testing::IsEmpty()) << "signal " << c.Signal;
    ::kill(-quillex, SIGKILL);
  }
}

// A run killed outright cannot clean up; the next run into the same folder does, and leaves the
// work folder of a run that is still alive (here stopped) alone.
TEST_F(QuillexProgramFaults, ARunRemovesTheWorkFoldersOfRunsThatAreGoneAndOnlyThose) {
  const std::string out = Out.Path() + "r";
  const pid_t killed = Spawn({"-j", "2", "-o", out, Photos});
  ASSERT_GT(killed, 0);
  // Killed with pages written: a run killed before its first page is the in-process test's case.
  ASSERT_TRUE(WaitForWorkFolder(out, {}, true));
  ::kill(-killed, SIGKILL);
  Wait(killed);
  // Its workers end on their own time, and only then let go of their work folders.
  for (int i = 0; i < 10000 && GroupLives(killed); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::vector<std::string> stale = Hidden(out);
  ASSERT_FALSE(stale.empty()) << "killed while writing, the run leaves its work folder";

  const pid_t stopped = Spawn({"-j", "1", "-o", out, Photos});
  ASSERT_GT(stopped, 0);
  ASSERT_TRUE(WaitForWorkFolder(out, stale, true));
  ::kill(-stopped, SIGSTOP);
  std::vector<std::string> live;
  for (const auto& name : Hidden(out))
    if (std::find(stale.begin(), stale.end(), name) == stale.end()) live.push_back(name);

  const std::string err = In.Path() + "err";
  Start start;
  start.ErrFile = err;
  const pid_t again = Spawn({"-o", out, kSample, kSample}, start);
  const int status = Wait(again);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << SignalText(status);
  EXPECT_EQ(Hidden(out), live) << "the stale folders go, the live run's stays";
  EXPECT_EQ(test::ReadTextFile(err), "2 files, 2 shown, 0 without metadata, 0 errors\n");

  ::kill(-stopped, SIGCONT);
  const int resumed = Wait(stopped);
  EXPECT_TRUE(WIFEXITED(resumed) && WEXITSTATUS(resumed) == 0) << SignalText(resumed);
  EXPECT_THAT(Hidden(out), ::testing::IsEmpty());
  EXPECT_TRUE(fs::exists(out + "/p7.jpg.quillex/index.html"));
}

// With a standard stream closed, the next descriptor opened (a worker's socket, a report page)
// would take its number; quillex must write its reports all the same and print nowhere else.
TEST_F(QuillexProgramFaults, ClosedStandardStreamsMisrouteNothing) {
  const std::vector<std::vector<int>> closed = {{1}, {0}, {0, 1}, {2}, {0, 1, 2}};
  for (const auto& fds : closed) {
    std::string name = "r";
    for (int fd : fds) name += std::to_string(fd);
    const std::string out = Out.Path() + name, err = In.Path() + name + ".err";
    Start start;
    start.Closed = fds;
    const bool errOpen = std::find(fds.begin(), fds.end(), 2) == fds.end();
    if (errOpen) start.ErrFile = err;
    const pid_t quillex = Spawn({"-j", "2", "-o", out, kSample, kSample, kSample, kSample, kSample}, start);
    ASSERT_GT(quillex, 0);
    const int status = Wait(quillex);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ": " << SignalText(status);
    if (errOpen) {
      EXPECT_EQ(test::ReadTextFile(err), "5 files, 5 shown, 0 without metadata, 0 errors\n") << name;
    }
    for (const char* report : {"zorQuillex-sample.jpg.quillex", "zorQuillex-sample.jpg.5.quillex"})
      EXPECT_TRUE(fs::exists(out + "/" + report + "/index.html")) << name << ": " << report;
    EXPECT_THAT(Hidden(out), ::testing::IsEmpty()) << name;
  }
}

// The rule: a reader that went away has what it wanted. quillex ends quietly by SIGPIPE (status
// 141 in a shell) as other tools do, after stopping its workers between two reports.
TEST_F(QuillexProgramFaults, AClosedPipeEndsTheRunQuietlyBySigpipe) {
  const struct Case {
    std::string Name;
    std::vector<std::string> Args;
  } cases[] = {
      {"json", {"--json", kSample, kSample}},
      {"list", {"--list", "-r", Photos}},
      {"reports", {"-j", "2", "-o", Out.Path() + "r", Photos}},
  };
  for (const Case& c : cases) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]);  // the reader is gone before the first line
    const std::string err = In.Path() + c.Name + ".err";
    Start start;
    start.Out = pipe[1];
    start.ErrFile = err;
    const pid_t quillex = Spawn(c.Args, start);
    ::close(pipe[1]);
    ASSERT_GT(quillex, 0);
    const int status = Wait(quillex);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << c.Name << ": " << SignalText(status);
    EXPECT_FALSE(GroupLives(quillex)) << c.Name << ": a worker outlives the run";
    EXPECT_EQ(test::ReadTextFile(err), "") << c.Name;
    ::kill(-quillex, SIGKILL);
  }
  EXPECT_THAT(Hidden(Out.Path() + "r"), ::testing::IsEmpty());
}

}  // namespace
}  // namespace zor
