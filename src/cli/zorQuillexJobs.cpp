#include "cli/zorQuillexJobs.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace zor {

namespace {

// Index, outcome, and the lengths of the two texts, in the machine's own byte order: the worker is
// a copy of the same program.
constexpr size_t kHeaderSize = 8 + 4 + 8 + 8;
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

bool WriteAll(int AFd, std::string_view ABytes) {
  while (!ABytes.empty()) {
    ssize_t n = ::write(AFd, ABytes.data(), ABytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    ABytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int Reap(pid_t APid) {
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

[[noreturn]] void RunWorker(int AFd, size_t AFirst, size_t AStride, size_t ACount, const TzorJobWork& AWork) {
  // With the parent gone or no longer listening, the next record fails to go and the worker ends
  // between two files instead of being killed in the middle of a report.
  std::signal(SIGPIPE, SIG_IGN);
  // _exit everywhere: the worker's copies of the parent's objects (buffered streams, folders the
  // caller cleans up) are the parent's business, not the worker's.
  try {
    for (size_t i = AFirst; i < ACount; i += AStride)
      if (!WriteAll(AFd, EncodeJobRecord(i, AWork(i)))) ::_exit(1);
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

struct TzorWorker {
  pid_t Pid = -1;
  int Fd = -1;  // the read end of its pipe; -1 once it ended
  size_t First = 0;
  TzorJobRecordReader Reader;
};

// Worker k takes the files k, k + n, k + 2n ...; results wait in the parent until all earlier
// files are handed on.
class TzorJobBatch {
 public:
  TzorJobBatch(size_t ACount, const TzorJobWork& AWork, const TzorJobDeliver& ADeliver)
      : FCount(ACount), FWork(AWork), FDeliver(ADeliver), FResults(ACount), FReceived(ACount, false) {}
  ~TzorJobBatch() { StopAll(); }
  TzorJobBatch(const TzorJobBatch&) = delete;
  TzorJobBatch& operator=(const TzorJobBatch&) = delete;

  bool Start(size_t AWorkers);
  TzorJobsRun Collect();

 private:
  bool Fork(size_t AFirst);
  void RunInParent(size_t AFirst);
  void WaitAndRead();
  void Read(TzorWorker& AWorker);
  void Finish(TzorWorker& AWorker, std::string AWhy);
  bool DeliverReady();
  void StopAll();

  const size_t FCount;
  size_t FStride = 1;
  const TzorJobWork& FWork;
  const TzorJobDeliver& FDeliver;
  std::vector<TzorWorker> FWorkers;
  std::vector<std::optional<TzorJobResult>> FResults;
  std::vector<bool> FReceived;
  size_t FNext = 0;  // the first file not handed on
};

bool TzorJobBatch::Start(size_t AWorkers) {
  FStride = AWorkers;
  FWorkers.reserve(AWorkers);
  std::vector<size_t> unforked;
  for (size_t k = 0; k < AWorkers; ++k) {
    if (Fork(k)) continue;
    if (k == 0) return false;
    unforked.push_back(k);
  }
  // The system refused a worker after the first: its files are done here, while the others run.
  for (size_t k : unforked) RunInParent(k);
  return true;
}

bool TzorJobBatch::Fork(size_t AFirst) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  // Workers are processes, not threads: the report-picture register and name counters, the hex
  // table and the decimal-separator caches are process globals without locks (the plug-in runs
  // on one thread). A forked worker has its own copy of each, and every report is built in a
  // private work folder of its own, so picture names cannot collide and nothing needs a lock.
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    for (const auto& worker : FWorkers)
      if (worker.Fd >= 0) ::close(worker.Fd);
    RunWorker(fds[1], AFirst, FStride, FCount, FWork);
  }
  ::close(fds[1]);
  FWorkers.emplace_back();
  FWorkers.back().Pid = pid;
  FWorkers.back().Fd = fds[0];
  FWorkers.back().First = AFirst;
  return true;
}

void TzorJobBatch::RunInParent(size_t AFirst) {
  for (size_t i = AFirst; i < FCount; i += FStride) {
    FResults[i] = FWork(i);
    FReceived[i] = true;
  }
}

TzorJobsRun TzorJobBatch::Collect() {
  for (;;) {
    if (!DeliverReady()) return TzorJobsRun::jrStopped;
    if (FNext == FCount) return TzorJobsRun::jrDone;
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
    // Every worker ended and every file is accounted for: unreachable, but never a busy loop.
    for (size_t i = FNext; i < FCount; ++i) {
      if (FReceived[i]) continue;
      FResults[i] = TzorJobResult{0, {}, {}, "stopped"};
      FReceived[i] = true;
    }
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
    n = ::read(AWorker.Fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    Finish(AWorker, {});
    return;
  }
  AWorker.Reader.Feed({buffer, static_cast<size_t>(n)});
  size_t index = 0;
  TzorJobResult result;
  while (AWorker.Reader.Next(index, result)) {
    if (index >= FCount || index % FStride != AWorker.First || FReceived[index]) {
      ::kill(AWorker.Pid, SIGKILL);
      Finish(AWorker, "sent a damaged record");
      return;
    }
    FResults[index] = std::move(result);
    FReceived[index] = true;
  }
  if (AWorker.Reader.Damaged()) {
    ::kill(AWorker.Pid, SIGKILL);
    Finish(AWorker, "sent a damaged record");
  }
}

// The worker's pipe closed: it ended. Its files without a result are lost, and say why.
void TzorJobBatch::Finish(TzorWorker& AWorker, std::string AWhy) {
  ::close(AWorker.Fd);
  AWorker.Fd = -1;
  const int status = Reap(AWorker.Pid);
  AWorker.Pid = -1;
  if (AWhy.empty()) AWhy = StopReason(status);
  for (size_t i = AWorker.First; i < FCount; i += FStride) {
    if (FReceived[i]) continue;
    FResults[i] = TzorJobResult{0, {}, {}, AWhy};
    FReceived[i] = true;
  }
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

// Closing the pipes is the signal to stop: each worker's next record fails and it ends between two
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
  record.reserve(kHeaderSize + AResult.Out.size() + AResult.Err.size());
  PutU64(record, AIndex);
  const int32_t outcome = AResult.Outcome;
  record.append(reinterpret_cast<const char*>(&outcome), sizeof outcome);
  PutU64(record, AResult.Out.size());
  PutU64(record, AResult.Err.size());
  record += AResult.Out;
  record += AResult.Err;
  return record;
}

bool TzorJobRecordReader::Next(size_t& AIndex, TzorJobResult& AResult) {
  if (FDamaged || Pending() < kHeaderSize) return false;
  const char* at = FBuffer.data() + FTaken;
  const auto index = Get<uint64_t>(at);
  const auto outSize = Get<uint64_t>(at + 12), errSize = Get<uint64_t>(at + 20);
  if (outSize > kMaxRecordText || errSize > kMaxRecordText) {
    FDamaged = true;
    return false;
  }
  if (Pending() - kHeaderSize < outSize + errSize) return false;
  AIndex = static_cast<size_t>(index);
  AResult = TzorJobResult{Get<int32_t>(at + 8),
                          std::string(at + kHeaderSize, outSize),
                          std::string(at + kHeaderSize + outSize, errSize),
                          {}};
  FTaken += kHeaderSize + outSize + errSize;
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
  TzorJobBatch batch(ACount, AWork, ADeliver);
  if (!batch.Start(workers)) return TzorJobsRun::jrNotStarted;
  return batch.Collect();
}

}  // namespace zor
