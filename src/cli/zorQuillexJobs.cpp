#include "cli/zorQuillexJobs.h"

#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <set>

#include "cli/zorQuillexProcess.h"

namespace zor {

namespace {

// Index, outcome, and the lengths of the two texts, in the machine's own byte order: the worker is
// a copy of the same program.
constexpr size_t kHeaderSize = 8 + 4 + 8 + 8 + 8;
// A record carries one file's printed lines; lengths beyond this mean the stream is damaged.
constexpr uint64_t kMaxRecordText = uint64_t{1} << 30;

void PutU64(std::string& AOut, uint64_t AValue) {
  AOut.append(reinterpret_cast<const char*>(&AValue), sizeof AValue);
}

template <typename T>
T Get(const char* AAt) {
  T value;
  std::memcpy(&value, AAt, sizeof value);
  return value;
}

// Both ends send with MSG_NOSIGNAL: an end that is gone fails the send instead of killing the
// sender with SIGPIPE.
bool SendAll(int AFd, std::string_view ABytes) {
  while (!ABytes.empty()) {
    ssize_t n = ::send(AFd, ABytes.data(), ABytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    ABytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// False at the end of the stream or on an error.
bool ReceiveAll(int AFd, void* ABuffer, size_t ASize) {
  auto* at = static_cast<char*>(ABuffer);
  while (ASize > 0) {
    ssize_t n = ::recv(AFd, at, ASize, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    ASize -= static_cast<size_t>(n);
  }
  return true;
}

// The worker stays known to the signal handler until it has ended (a worker told to stop may
// finish a report first), and is forgotten before it is reaped: then its number may go to another
// process.
int Reap(pid_t APid) {
  siginfo_t ended;
  while (::waitid(P_PID, static_cast<id_t>(APid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  ForgetWorker(APid);
  int status = 0;
  while (::waitpid(APid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

std::string StopReason(int AStatus) {
  if (AStatus != -1 && WIFSIGNALED(AStatus))
    return "stopped (signal " + std::to_string(WTERMSIG(AStatus)) + ")";
  if (AStatus != -1 && WIFEXITED(AStatus))
    return "stopped (exit status " + std::to_string(WEXITSTATUS(AStatus)) + ")";
  return "stopped";
}

// A worker takes one file at a time from the parent and sends back its result, until the parent
// has no file left for it (or is gone, or no longer listens: then it ends between two files instead
// of in the middle of a report). _exit everywhere: the worker's copies of the parent's objects
// (buffered streams, folders the caller cleans up) are the parent's business.
[[noreturn]] void RunWorker(int AFd, size_t ACount, const TzorJobWork& AWork) {
  try {
    uint64_t index = 0;
    while (ReceiveAll(AFd, &index, sizeof index)) {
      if (index >= ACount) ::_exit(2);
      if (!SendAll(AFd, EncodeJobRecord(static_cast<size_t>(index), AWork(static_cast<size_t>(index)))))
        ::_exit(1);
    }
  } catch (...) {
    ::_exit(2);
  }
  ::_exit(0);
}

// A child's end must be seen by waitpid: with SIGCHLD ignored (a caller may hand that down), the
// system reaps children itself and waitpid waits for all of them, which would stall the batch.
class TzorChildSignalDefault {
 public:
  TzorChildSignalDefault() {
    struct sigaction fresh {};
    fresh.sa_handler = SIG_DFL;
    sigemptyset(&fresh.sa_mask);
    FSaved = ::sigaction(SIGCHLD, &fresh, &FOld) == 0;
  }
  ~TzorChildSignalDefault() {
    if (FSaved) ::sigaction(SIGCHLD, &FOld, nullptr);
  }
  TzorChildSignalDefault(const TzorChildSignalDefault&) = delete;
  TzorChildSignalDefault& operator=(const TzorChildSignalDefault&) = delete;

 private:
  struct sigaction FOld {};
  bool FSaved = false;
};

// Files a worker holds: the one it reads and the next, so it never waits for the parent between
// two files.
constexpr size_t kFilesAhead = 2;

struct TzorWorker {
  pid_t Pid = -1;
  int Fd = -1;              // the parent's end of its socket pair; -1 once it ended
  bool InputOpen = true;    // false once told that no file is left
  std::deque<size_t> Held;  // files given and not sent back, in the order it takes them
  TzorJobRecordReader Reader;
};

// Each worker is given the next file as soon as it sends back one, so a long file holds up no one
// else, and a worker that stops costs only the file it was reading: the file it held next goes to
// another worker, and a new worker takes its place. Results wait in the parent until all earlier
// files are handed on.
class TzorJobBatch {
 public:
  TzorJobBatch(size_t ACount, size_t AWorkers, const TzorJobWork& AWork, const TzorJobDeliver& ADeliver)
      : FCount(ACount), FWanted(AWorkers), FWork(AWork), FDeliver(ADeliver), FResults(ACount) {}
  ~TzorJobBatch() { StopAll(); }
  TzorJobBatch(const TzorJobBatch&) = delete;
  TzorJobBatch& operator=(const TzorJobBatch&) = delete;

  bool Start();
  TzorJobsRun Collect();

 private:
  bool Fork();
  std::optional<size_t> TakeFile();
  bool FilesLeft() const { return !FReturned.empty() || FGiven < FCount; }
  void Assign(TzorWorker& AWorker);
  size_t Running() const;
  void KeepWorkersGoing();
  void RunRestInParent();
  void WaitAndRead();
  void Read(TzorWorker& AWorker);
  void Finish(TzorWorker& AWorker, std::string AWhy);
  bool DeliverReady();
  void StopAll();

  const size_t FCount;
  const size_t FWanted;
  const TzorJobWork& FWork;
  const TzorJobDeliver& FDeliver;
  std::vector<TzorWorker> FWorkers;
  std::vector<std::optional<TzorJobResult>> FResults;
  size_t FGiven = 0;           // files 0 .. FGiven-1 were given to workers
  std::set<size_t> FReturned;  // given to a worker that ended before reading them
  size_t FNext = 0;            // the first file not handed on
};

bool TzorJobBatch::Start() {
  FWorkers.reserve(FWanted);
  for (size_t k = 0; k < FWanted && FilesLeft(); ++k)
    if (!Fork()) break;
  return !FWorkers.empty();
}

bool TzorJobBatch::Fork() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  // Workers are processes, not threads: the report-picture register and name counters, the hex
  // table and the decimal-separator caches are process globals without locks (the plug-in runs
  // on one thread). A forked worker has its own copy of each, and every report is built in a
  // private work folder of its own, so picture names cannot collide and nothing needs a lock.
  pid_t pid;
  {
    // The handler of an ending signal knows every worker from its first moment, and a worker
    // knows none of its parent's.
    TzorSignalBlock block;
    pid = ::fork();
    if (pid == 0)
      ForgetInheritedWatches();
    else if (pid > 0)
      WatchWorker(pid);
  }
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    for (const auto& worker : FWorkers)
      if (worker.Fd >= 0) ::close(worker.Fd);
    RunWorker(fds[1], FCount, FWork);
  }
  ::close(fds[1]);
  FWorkers.emplace_back();
  FWorkers.back().Pid = pid;
  FWorkers.back().Fd = fds[0];
  Assign(FWorkers.back());
  return true;
}

std::optional<size_t> TzorJobBatch::TakeFile() {
  if (!FReturned.empty()) {
    const size_t file = *FReturned.begin();
    FReturned.erase(FReturned.begin());
    return file;
  }
  if (FGiven < FCount) return FGiven++;
  return std::nullopt;
}

// Tops up the files the worker holds, and ends its input when none is left. A worker that is gone
// fails the send; the file goes back, and the worker's end shows at the next poll.
void TzorJobBatch::Assign(TzorWorker& AWorker) {
  while (AWorker.InputOpen && AWorker.Held.size() < kFilesAhead) {
    const std::optional<size_t> file = TakeFile();
    if (!file) {
      ::shutdown(AWorker.Fd, SHUT_WR);
      AWorker.InputOpen = false;
      return;
    }
    const uint64_t index = *file;
    if (!SendAll(AWorker.Fd, {reinterpret_cast<const char*>(&index), sizeof index})) {
      FReturned.insert(*file);
      return;
    }
    AWorker.Held.push_back(*file);
  }
}

size_t TzorJobBatch::Running() const {
  return static_cast<size_t>(std::count_if(FWorkers.begin(), FWorkers.end(),
                                           [](const TzorWorker& AWorker) { return AWorker.Fd >= 0; }));
}

// Files given back go to the workers that still take files; a worker that stopped is replaced while
// files are left. When the system makes no worker and none runs, the files left are done here, one
// after another.
void TzorJobBatch::KeepWorkersGoing() {
  for (auto& worker : FWorkers)
    if (worker.Fd >= 0) Assign(worker);
  while (FilesLeft() && Running() < FWanted) {
    if (Fork()) continue;
    if (Running() == 0) RunRestInParent();
    return;
  }
}

void TzorJobBatch::RunRestInParent() {
  while (const std::optional<size_t> file = TakeFile()) FResults[*file] = FWork(*file);
}

TzorJobsRun TzorJobBatch::Collect() {
  for (;;) {
    if (!DeliverReady()) return TzorJobsRun::jrStopped;
    if (FNext == FCount) return TzorJobsRun::jrDone;
    KeepWorkersGoing();
    WaitAndRead();
  }
}

void TzorJobBatch::WaitAndRead() {
  std::vector<pollfd> fds;
  std::vector<TzorWorker*> owners;
  for (auto& worker : FWorkers) {
    if (worker.Fd < 0) continue;
    fds.push_back({worker.Fd, POLLIN, 0});
    owners.push_back(&worker);
  }
  if (fds.empty()) {
    // Every file given was sent back or lost when its worker ended; never wait on nothing.
    for (size_t i = FNext; i < FGiven; ++i)
      if (!FResults[i] && FReturned.count(i) == 0) FResults[i] = TzorJobResult{0, {}, {}, "stopped", {}};
    return;
  }
  if (::poll(fds.data(), fds.size(), -1) < 0) {
    // Without poll a plain read of one worker still makes progress.
    if (errno != EINTR) Read(*owners.front());
    return;
  }
  for (size_t i = 0; i < fds.size(); ++i)
    if (fds[i].revents != 0) Read(*owners[i]);
}

void TzorJobBatch::Read(TzorWorker& AWorker) {
  char buffer[64 * 1024];
  ssize_t n;
  do {
    n = ::recv(AWorker.Fd, buffer, sizeof buffer, 0);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    Finish(AWorker, {});
    return;
  }
  AWorker.Reader.Feed({buffer, static_cast<size_t>(n)});
  size_t index = 0;
  TzorJobResult result;
  while (AWorker.Reader.Next(index, result)) {
    if (AWorker.Held.empty() || AWorker.Held.front() != index) {
      ::kill(AWorker.Pid, SIGKILL);
      Finish(AWorker, "sent a damaged record");
      return;
    }
    FResults[index] = std::move(result);
    AWorker.Held.pop_front();
    Assign(AWorker);
  }
  if (AWorker.Reader.Damaged()) {
    ::kill(AWorker.Pid, SIGKILL);
    Finish(AWorker, "sent a damaged record");
  }
}

// The worker's end closed: it ended. The file it was reading is lost, and says why; the files it
// held after that one go back.
void TzorJobBatch::Finish(TzorWorker& AWorker, std::string AWhy) {
  ::close(AWorker.Fd);
  AWorker.Fd = -1;
  const int status = Reap(AWorker.Pid);
  AWorker.Pid = -1;
  if (AWorker.Held.empty()) return;
  FResults[AWorker.Held.front()] = TzorJobResult{0, {}, {}, AWhy.empty() ? StopReason(status) : AWhy, {}};
  FReturned.insert(AWorker.Held.begin() + 1, AWorker.Held.end());
  AWorker.Held.clear();
}

bool TzorJobBatch::DeliverReady() {
  while (FNext < FCount && FResults[FNext]) {
    const bool go = FDeliver(FNext, *FResults[FNext]);
    FResults[FNext].reset();
    ++FNext;
    if (!go) return false;
  }
  return true;
}

// Closing its end is the signal to stop: a worker's next result fails to go and it ends between two
// files, leaving no half-built work folder behind. Then every worker is reaped.
void TzorJobBatch::StopAll() {
  for (auto& worker : FWorkers) {
    if (worker.Fd >= 0) ::close(worker.Fd);
    worker.Fd = -1;
  }
  for (auto& worker : FWorkers) {
    if (worker.Pid > 0) Reap(worker.Pid);
    worker.Pid = -1;
  }
}

}  // namespace

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(CPU_COUNT(&set), 1);
}

std::string EncodeJobRecord(size_t AIndex, const TzorJobResult& AResult) {
  std::string record;
  record.reserve(kHeaderSize + AResult.Out.size() + AResult.Err.size() + AResult.Facts.size());
  PutU64(record, AIndex);
  const int32_t outcome = AResult.Outcome;
  record.append(reinterpret_cast<const char*>(&outcome), sizeof outcome);
  PutU64(record, AResult.Out.size());
  PutU64(record, AResult.Err.size());
  PutU64(record, AResult.Facts.size());
  record += AResult.Out;
  record += AResult.Err;
  record += AResult.Facts;
  return record;
}

bool TzorJobRecordReader::Next(size_t& AIndex, TzorJobResult& AResult) {
  if (FDamaged || Pending() < kHeaderSize) return false;
  const char* at = FBuffer.data() + FTaken;
  const auto index = Get<uint64_t>(at);
  const auto outSize = Get<uint64_t>(at + 12), errSize = Get<uint64_t>(at + 20),
             factsSize = Get<uint64_t>(at + 28);
  if (outSize > kMaxRecordText || errSize > kMaxRecordText || factsSize > kMaxRecordText) {
    FDamaged = true;
    return false;
  }
  if (Pending() - kHeaderSize < outSize + errSize + factsSize) return false;
  AIndex = static_cast<size_t>(index);
  const char* text = at + kHeaderSize;
  AResult = TzorJobResult{Get<int32_t>(at + 8),
                          std::string(text, outSize),
                          std::string(text + outSize, errSize),
                          {},
                          std::string(text + outSize + errSize, factsSize)};
  FTaken += kHeaderSize + outSize + errSize + factsSize;
  // Taken bytes are dropped once they are the larger part, so the buffer stays near one record.
  if (FTaken > FBuffer.size() / 2) {
    FBuffer.erase(0, FTaken);
    FTaken = 0;
  }
  return true;
}

TzorJobsRun RunJobs(size_t ACount, int AWorkers, const TzorJobWork& AWork, const TzorJobDeliver& ADeliver) {
  if (ACount == 0 || AWorkers < 1) return TzorJobsRun::jrNotStarted;
  const size_t workers = std::min({ACount, static_cast<size_t>(AWorkers), static_cast<size_t>(kMaxJobs)});
  // What the C streams hold would otherwise be in every worker's copy too.
  std::fflush(nullptr);
  TzorChildSignalDefault childSignal;
  TzorJobBatch batch(ACount, workers, AWork, ADeliver);
  if (!batch.Start()) return TzorJobsRun::jrNotStarted;
  return batch.Collect();
}

}  // namespace zor
