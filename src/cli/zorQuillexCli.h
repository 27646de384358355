// quillex: renders a file's report pages into a folder, exactly as the viewer builds them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zor {

enum TzorQuillexExit { qeShown = 0, qeNothingToShow = 1, qeFailure = 2 };

// Runs the command with its arguments (without the program name). The registries must be filled.
int RunQuillex(const std::vector<std::string>& AArgs, std::ostream& AOut, std::ostream& AErr,
               bool AErrIsTerminal);

// A caption made safe as part of a file name: letters, digits, "-", "_" and "." stay, every other
// byte becomes "_".
std::string CaptionToFileName(const std::string& ACaption);

}  // namespace zor
