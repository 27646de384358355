// quillex: renders a file's report pages into a folder, exactly as the viewer builds them.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

// qeOutputClosed: standard output's reader went away (EPIPE); nothing was said, and the program
// ends by SIGPIPE, as other tools do (status 141 in a shell).
enum TzorQuillexExit { qeShown = 0, qeNothingToShow = 1, qeFailure = 2, qeOutputClosed = 128 + 13 };

// Runs the command with its arguments (without the program name). The registries must be filled.
int RunQuillex(const std::vector<std::string>& AArgs, std::ostream& AOut, std::ostream& AErr,
               bool AErrIsTerminal);

// A caption made safe as part of a file name: letters, digits, "-", "_" and "." stay, every other
// byte becomes "_".
std::string CaptionToFileName(const std::string& ACaption);

// Text as valid UTF-8: every byte that does not begin a well-formed sequence (overlong forms and
// surrogates included) becomes U+FFFD. File names may hold any bytes; pages and JSON may not.
std::string ValidUtf8(std::string_view AText);

// A file name for messages on one line: valid UTF-8, control characters shown as "?".
std::string DisplayName(std::string_view APath);

// AText as a JSON string literal, quotes included.
std::string JsonString(std::string_view AText);

}  // namespace zor
