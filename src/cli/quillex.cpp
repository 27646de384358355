#include <unistd.h>

#include <iostream>

#include "cli/zorQuillexCli.h"
#include "startup/zorStartup.h"

int main(int argc, char** argv) {
  try {
    zor::InitializeQuillex();
    std::vector<std::string> args(argv + 1, argv + argc);
    int result = zor::RunQuillex(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
    // Report pictures stay: they belong to the pages written.
    return result;
  } catch (const std::exception& e) {
    std::cerr << "quillex: " << e.what() << "\n";
    return zor::qeFailure;
  }
}
