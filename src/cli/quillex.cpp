#ifdef _WIN32
#include <io.h>
#define ZOR_STDERR_IS_TERMINAL() (_isatty(_fileno(stderr)) != 0)
#else
#include <unistd.h>
#define ZOR_STDERR_IS_TERMINAL() (::isatty(STDERR_FILENO) != 0)
#endif

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/zorQuillexCli.h"
#include "cli/zorQuillexProcess.h"
#include "startup/zorStartup.h"

int main(int argc, char** argv) {
  // Before anything opens a descriptor: a closed standard output would otherwise be the next file
  // or socket opened, and what is printed would go there.
  if (!zor::MakeStandardDescriptorsValid()) {
    const int error = errno;
    std::cerr << "quillex: cannot open /dev/null for a closed standard stream: " << std::strerror(error)
              << "\n";
    return zor::qeFailure;
  }
  zor::InstallSignalHandlers();
  // The user's decimal separator and date and time formats. Only the program adopts a locale:
  // the library asks for the current one, so it never changes a host's. Numbers are formatted
  // and parsed without the C library's locale-dependent functions.
  std::setlocale(LC_ALL, "");
  try {
    zor::InitializeQuillex();
    std::vector<std::string> args(argv + 1, argv + argc);
    int result = zor::RunQuillex(args, std::cout, std::cerr, ZOR_STDERR_IS_TERMINAL());
    if (result == zor::qeOutputClosed) zor::EndByClosedOutput();
    // Report pictures stay: they belong to the pages written.
    // What is still buffered can fail too (a full disk, a closed pipe): that is no success.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      if (errno == EPIPE) zor::EndByClosedOutput();
      if (result != zor::qeFailure)
        std::cerr << "quillex: cannot write to standard output" << (errno ? ": " : "")
                  << (errno ? std::strerror(errno) : "") << "\n";
      return zor::qeFailure;
    }
    return result;
  } catch (const std::exception& e) {
    std::cerr << "quillex: " << e.what() << "\n";
    return zor::qeFailure;
  }
}
