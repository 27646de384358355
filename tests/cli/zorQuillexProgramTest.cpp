// The quillex program itself, started as users start it: what its own start-up decides (the
// locale it adopts) cannot be seen by calling the library in process.
#include <spawn.h>
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zorTestFiles.h"
#include "zorTestLocale.h"

extern char** environ;

namespace zor {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs quillex with the environment changed by AOverrides ("NAME=value"; "NAME=" removes it).
int RunQuillexProgram(const std::vector<std::string>& AArgs, const std::vector<std::string>& AOverrides) {
  // An inherited entry is dropped when its name, up to and including '=', matches an override's
  // name. For example, "LC_ALL=C" drops the inherited LC_ALL and then appends LC_ALL=C, while
  // "LOCPATH=" only drops LOCPATH.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& o : AOverrides)
      replaced = replaced || entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const std::string& o : AOverrides)
    if (o.back() != '=') env.push_back(o);
  std::vector<std::string> args = {ZOR_QUILLEX_PATH};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  // argv and envp hold pointers into args and env, so those vectors must stay alive and unchanged
  // until posix_spawn returns.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = 0;
  // The process inherits this test's standard streams, because no file actions are passed.
  if (posix_spawn(&pid, ZOR_QUILLEX_PATH, nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A run ended by a signal also yields -1, so the tests' expected 0 fails for it just as for a
  // spawn that never started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// If the file cannot be opened, the result is an empty string, so the HasSubstr checks fail
// instead of throwing.
std::string ReadText(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(QuillexProgram, ShowsRealsWithTheDecimalSeparatorOfTheUsersLocale) {
  const std::string sample = std::string(ZOR_SAMPLES_DIR) + "/zorQuillex-sample.jpg";
  // The sample's F-number is stored as 28/10.
  {
    test::ScratchFolder out;
    // This is the baseline: the C locale, with LC_NUMERIC and LOCPATH removed so nothing inherited
    // can override it, and a point as separator.
    ASSERT_EQ(RunQuillexProgram({sample, "-o", out.Path()}, {"LC_ALL=C", "LC_NUMERIC=", "LOCPATH="}), 0);
    const std::string page = ReadText(out.Path() + "02-EXIF.html");
    EXPECT_THAT(page, HasSubstr("<td>2.8 (28/10)</td>"));
  }
  ZOR_GERMAN_LOCALE_OR_SKIP(german);
  // Each pass sets the German locale through one variable only, clears the other and leaves LANG=C
  // as the fallback, so a comma can come only from that one variable.
  for (const std::string& variable : {"LC_ALL", "LC_NUMERIC"}) {
    test::ScratchFolder out;
    std::vector<std::string> overrides = {"LC_ALL=", "LC_NUMERIC=", "LANG=C", "LOCPATH=" + german.LocPath,
                                          variable + "=" + german.Name};
    ASSERT_EQ(RunQuillexProgram({sample, "-o", out.Path()}, overrides), 0) << variable;
    const std::string page = ReadText(out.Path() + "02-EXIF.html");
    EXPECT_THAT(page, HasSubstr("<td>2,8 (28/10)</td>")) << variable;
    // The ratio 1/125 is 0.008, which shows with two decimals as 0,01.
    EXPECT_THAT(page, HasSubstr("<td>0,01 (1/125)</td>")) << variable;
    // Versions are no numbers: their point stays.
    EXPECT_THAT(page, HasSubstr("<td>2.32</td>")) << variable;
    // This confirms that no real value kept the point alongside the comma form.
    EXPECT_THAT(page, Not(HasSubstr("2.8 (28/10)"))) << variable;
  }
}

}  // namespace
}  // namespace zor
