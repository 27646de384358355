// quillex batches in worker processes: each worker writes the reports of its share of the files and
// sends the parent, file by file, what the file's run would have printed; the parent prints it in
// input order, so a batch prints the same whatever the number of workers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

// The most workers a batch may have.
inline constexpr int kMaxJobs = 64;

// The processors this process may run on (its affinity mask); 1 when that cannot be read.
int UsableCores();

// What one file's run gave: its outcome (the caller's code) and the text it printed on standard
// output and standard error. Lost is empty, or says why no result came (the worker stopped
// while reading the file: "stopped (signal 11)"). Facts is what the caller keeps of the file
// beyond what was printed (its own encoding).
struct TzorJobResult {
  int Outcome = 0;
  std::string Out;
  std::string Err;
  std::string Lost;
  std::string Facts;
};

// Runs in a worker, for one file.
using TzorJobWork = std::function<TzorJobResult(size_t AIndex)>;
// Runs in the parent, for every file in index order; false stops the batch.
using TzorJobDeliver = std::function<bool(size_t AIndex, const TzorJobResult& AResult)>;

enum class TzorJobsRun { jrDone, jrStopped, jrNotStarted };

// Runs AWork for the files 0 .. ACount-1 in up to AWorkers worker processes, each given the next
// file when it sends back the last, and hands each result to ADeliver as soon as the results of all
// earlier files were handed on. A worker that stops loses the file it was reading (its result
// says why) and is replaced. jrNotStarted when not even one worker could be made (nothing ran: the
// caller runs the files itself); jrStopped when ADeliver stopped the batch: the workers end after
// the file each is writing and are reaped. The caller flushes its streams first.
TzorJobsRun RunJobs(size_t ACount, int AWorkers, const TzorJobWork& AWork, const TzorJobDeliver& ADeliver);

// ---- the records a worker sends ----

// One file's result as the bytes a worker sends.
std::string EncodeJobRecord(size_t AIndex, const TzorJobResult& AResult);

// Whole records out of a worker's byte stream, however the bytes are cut.
class TzorJobRecordReader {
 public:
  void Feed(std::string_view ABytes) { FBuffer.append(ABytes); }
  // Takes the next whole record out of what was fed; false when none is complete yet, or when the
  // bytes cannot be a record (then Damaged() is true and nothing more is taken).
  bool Next(size_t& AIndex, TzorJobResult& AResult);
  bool Damaged() const { return FDamaged; }
  // Bytes fed that are not yet part of a whole record.
  size_t Pending() const { return FBuffer.size() - FTaken; }

 private:
  std::string FBuffer;
  size_t FTaken = 0;
  bool FDamaged = false;
};

}  // namespace zor
