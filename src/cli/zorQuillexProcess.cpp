#include "cli/zorQuillexProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace zor {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// ---- what the handler knows ----

// Written only with the signals held back, so the handler never sees half an entry.
struct TzorWatchedFolder {
  char Path[PATH_MAX];
  volatile sig_atomic_t Used;
};
constexpr size_t kMaxWatchedFolders = 4;
TzorWatchedFolder GFolders[kMaxWatchedFolders];

// Room for every worker a batch runs at once, and for those being replaced.
constexpr size_t kMaxWatchedWorkers = 128;
volatile pid_t GWorkers[kMaxWatchedWorkers];

// ---- removing a tree with system calls only ----

// Folders nest this deep at most in a report; deeper ones are refused rather than recursed into
// without end.
constexpr int kMaxTreeDepth = 32;

bool IsDotEntry(const char* AName) {
  return AName[0] == '.' && (AName[1] == '\0' || (AName[1] == '.' && AName[2] == '\0'));
}

bool EmptyFolder(int ADir, int ADepth);

// Removes one entry of the open folder ADir, a folder with all it holds.
bool RemoveEntryAt(int ADir, const char* AName, int ADepth) {
  if (::unlinkat(ADir, AName, 0) == 0 || errno == ENOENT) return true;
  // This system refuses to unlink a folder with EISDIR.
  if (errno != EISDIR) return false;
  if (ADepth >= kMaxTreeDepth) {
    errno = ELOOP;
    return false;
  }
  const int sub = ::openat(ADir, AName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (sub < 0) return errno == ENOENT;
  if (!EmptyFolder(sub, ADepth + 1)) return false;
  return ::unlinkat(ADir, AName, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Removes everything in the open folder ADir, and closes it. The folder is read again after a pass
// that removed something: no entry is missed however the file system orders a folder that changes
// while it is read.
bool EmptyFolder(int ADir, int ADepth) {
  alignas(dirent64) char buffer[2048];
  bool ok = true, removed = true;
  while (ok && removed) {
    removed = false;
    if (::lseek(ADir, 0, SEEK_SET) < 0) ok = false;
    while (ok) {
      const ssize_t n = ::getdents64(ADir, buffer, sizeof buffer);
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      for (ssize_t at = 0; ok && at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        if (IsDotEntry(entry->d_name)) continue;
        ok = RemoveEntryAt(ADir, entry->d_name, ADepth);
        removed = true;
      }
    }
  }
  const int error = errno;
  ::close(ADir);
  errno = error;
  return ok;
}

bool RemoveTree(const char* APath) {
  const int dir = ::open(APath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return errno == ENOENT;
  if (!EmptyFolder(dir, 0)) return false;
  return ::rmdir(APath) == 0 || errno == ENOENT;
}

// ---- the handler ----

[[noreturn]] void SetDefaultAndRaise(int ASignal) {
  struct sigaction fresh {};
  fresh.sa_handler = SIG_DFL;
  sigemptyset(&fresh.sa_mask);
  ::sigaction(ASignal, &fresh, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, ASignal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(ASignal);
  // Not reached: the signal's default action ends the process.
  ::_exit(128 + ASignal);
}

extern "C" void OnEndingSignal(int ASignal) {
  // Workers end first: each removes its own work folder, and none is left writing into the
  // output folder after this process has gone. (After Ctrl-C they have the signal already.)
  for (const pid_t worker : GWorkers)
    if (worker > 0) ::kill(worker, ASignal);
  for (const pid_t worker : GWorkers) {
    if (worker <= 0) continue;
    while (::waitpid(worker, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (auto& folder : GFolders)
    if (folder.Used) RemoveTree(folder.Path);
  SetDefaultAndRaise(ASignal);
}

}  // namespace

bool MakeStandardDescriptorsValid() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken, and every one below fd is open by now.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return false;
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  return true;
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kEndingSignals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

void EndByClosedOutput() {
  SetDefaultAndRaise(SIGPIPE);
}

TzorSignalBlock::TzorSignalBlock() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  ::pthread_sigmask(SIG_BLOCK, &set, &FSaved);
}

TzorSignalBlock::~TzorSignalBlock() {
  ::pthread_sigmask(SIG_SETMASK, &FSaved, nullptr);
}

void WatchWorkFolder(const std::string& AFolder) {
  // A longer path cannot name a folder the system made.
  if (AFolder.size() >= PATH_MAX) return;
  TzorSignalBlock block;
  for (auto& folder : GFolders) {
    if (folder.Used) continue;
    std::memcpy(folder.Path, AFolder.c_str(), AFolder.size() + 1);
    folder.Used = 1;
    return;
  }
}

void ForgetWorkFolder(const std::string& AFolder) {
  TzorSignalBlock block;
  for (auto& folder : GFolders)
    if (folder.Used && AFolder == folder.Path) folder.Used = 0;
}

void WatchWorker(pid_t AWorker) {
  TzorSignalBlock block;
  for (auto& worker : GWorkers) {
    if (worker > 0) continue;
    worker = AWorker;
    return;
  }
}

void ForgetWorker(pid_t AWorker) {
  TzorSignalBlock block;
  for (auto& worker : GWorkers)
    if (worker == AWorker) worker = 0;
}

void ForgetInheritedWatches() {
  TzorSignalBlock block;
  for (auto& folder : GFolders) folder.Used = 0;
  for (auto& worker : GWorkers) worker = 0;
}

bool RemoveFolderTree(const std::string& AFolder) {
  std::string folder = AFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return RemoveTree(folder.c_str());
}

}  // namespace zor
