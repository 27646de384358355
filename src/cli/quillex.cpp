#ifdef _WIN32
#include <io.h>
#define ZOR_STDERR_IS_TERMINAL() (_isatty(_fileno(stderr)) != 0)
#else
#include <unistd.h>
#define ZOR_STDERR_IS_TERMINAL() (::isatty(STDERR_FILENO) != 0)
#endif

#include <cstdio>
#include <iostream>

#include "cli/zorQuillexCli.h"
#include "startup/zorStartup.h"

int main(int argc, char** argv) {
  try {
    zor::InitializeQuillex();
    std::vector<std::string> args(argv + 1, argv + argc);
    int result = zor::RunQuillex(args, std::cout, std::cerr, ZOR_STDERR_IS_TERMINAL());
    // Report pictures stay: they belong to the pages written.
    return result;
  } catch (const std::exception& e) {
    std::cerr << "quillex: " << e.what() << "\n";
    return zor::qeFailure;
  }
}
