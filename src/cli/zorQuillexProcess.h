// quillex as a process: standard descriptors that are really there, and the signals that end a run
// (SIGINT, SIGTERM, SIGHUP) without leaving half-written work folders behind. The handler passes
// the signal on to the run's workers and waits for them, removes the work folders of its own
// process, and then ends the process by the same signal, so its parent sees 128 + the signal's
// number (130 for SIGINT, 143 for SIGTERM).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace zor {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so no file, socket or pipe
// opened later takes their place and receives what is meant for standard output. Call it before
// anything else opens a descriptor. False (with errno set) when /dev/null cannot be opened.
bool MakeStandardDescriptorsValid();

// Installs the handler for each of the signals that is not ignored (a run started in the
// background with SIGINT ignored keeps ignoring it), and ignores SIGPIPE: a closed standard output
// is seen as the failed write (EPIPE) and the run ends as EndByClosedOutput says. For the program
// only: a test calling the library keeps its own signals.
void InstallSignalHandlers();

// Ends the process by SIGPIPE with its default action, quietly, as a tool whose reader went away.
[[noreturn]] void EndByClosedOutput();

// Holds the signals back for its lifetime, so a folder or worker is never made without the
// handler knowing of it.
class TzorSignalBlock {
 public:
  TzorSignalBlock();
  ~TzorSignalBlock();
  TzorSignalBlock(const TzorSignalBlock&) = delete;
  TzorSignalBlock& operator=(const TzorSignalBlock&) = delete;

 private:
  sigset_t FSaved;
};

// The folders the handler removes: watched from their making (under a TzorSignalBlock), forgotten
// once they are in place or gone. A process watches at most a few at a time (the report it writes
// and the earlier one it replaces).
void WatchWorkFolder(const std::string& AFolder);
void ForgetWorkFolder(const std::string& AFolder);
// The workers the handler passes the signal on to and waits for. Forgotten before they are reaped,
// so a number the system hands to another process is never signalled.
void WatchWorker(pid_t AWorker);
void ForgetWorker(pid_t AWorker);
// In a new worker: its parent's folders and workers are not its own.
void ForgetInheritedWatches();

// Removes a folder and everything below it without following links, using only calls a signal
// handler may make. Entries already gone count as removed. False with errno set when something
// stays.
bool RemoveFolderTree(const std::string& AFolder);

}  // namespace zor
