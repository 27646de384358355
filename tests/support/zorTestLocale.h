// A German locale (decimal comma) for the tests of locale-dependent texts, whether or not the
// machine has one installed: the system's de_DE.UTF-8, else one compiled with localedef into a
// folder of the build (once; later runs reuse it) and found through LOCPATH. Compiling needs no
// root. ./test.sh compiles it before the tests run, names the folder in ZOR_TEST_LOCPATH and sets
// ZOR_TEST_LOCALE_REQUIRED, so that there a missing locale fails the tests instead of skipping them.
#pragma once

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace zor::test {

struct TestLocale {
  std::string Name;     // empty when none could be had
  std::string LocPath;  // the folder to name in LOCPATH; empty for an installed locale
  std::string WhyNot;   // why there is none
};

// Sets or clears an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* AName, const std::string& AValue) : FName(AName) {
    if (const char* old = std::getenv(AName)) FOld = old;
    if (AValue.empty())
      ::unsetenv(AName);
    else
      ::setenv(AName, AValue.c_str(), 1);
  }
  ~ScopedEnv() {
    if (FOld)
      ::setenv(FName, FOld->c_str(), 1);
    else
      ::unsetenv(FName);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

// newlocale() with LOCPATH set: the C library never frees the folder list it builds from the
// variable, which the leak checker would blame on the test.
inline locale_t NewLocaleIn(int AMask, const char* AName, const std::string& ALocPath) {
  ScopedEnv path("LOCPATH", ALocPath);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  locale_t l = ::newlocale(AMask, AName, static_cast<locale_t>(0));
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  return l;
}

namespace locale_detail {

constexpr const char* kGermanName = "de_DE.UTF-8";

// Whether the locale can be opened, with LOCPATH naming AFolder (or unset). The C library
// remembers a failed look-up for the rest of the process, so a folder is only asked once the
// compiled locale stands in it.
inline bool Opens(const std::string& AFolder) {
  struct stat info;
  if (!AFolder.empty() && ::stat((AFolder + "/" + kGermanName + "/LC_NUMERIC").c_str(), &info) != 0)
    return false;
  locale_t l = NewLocaleIn(LC_NUMERIC_MASK, kGermanName, AFolder);
  if (l == static_cast<locale_t>(0)) return false;
  const bool comma = std::string(::nl_langinfo_l(RADIXCHAR, l)) == ",";
  ::freelocale(l);
  return comma;
}

// Runs localedef quietly; its exit status.
inline int RunLocaledef(const std::string& AOutput) {
  std::vector<std::string> args = {"localedef", "-i", "de_DE", "-f", "UTF-8", AOutput};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "localedef", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline TestLocale Find() {
  TestLocale result;
  if (Opens("")) {
    result.Name = kGermanName;
    return result;
  }
  std::vector<std::string> folders;
  if (const char* named = std::getenv("ZOR_TEST_LOCPATH"); named && *named) folders.push_back(named);
#ifdef ZOR_TEST_LOCALE_DIR
  folders.push_back(ZOR_TEST_LOCALE_DIR);
#endif
  for (const std::string& folder : folders) {
    if (Opens(folder)) {
      result.Name = kGermanName;
      result.LocPath = folder;
      return result;
    }
  }
#ifdef ZOR_TEST_LOCALE_DIR
  // Compiled under a name of this process's own, then moved into place in one step, so test
  // programs running side by side never see half a locale.
  const std::string folder = ZOR_TEST_LOCALE_DIR;
  ::mkdir(folder.c_str(), 0755);
  const std::string scratch = folder + "/.build-" + std::to_string(::getpid());
  ::mkdir(scratch.c_str(), 0755);
  const int status = RunLocaledef(scratch + "/" + kGermanName);
  // localedef answers 1 for warnings about the source it still compiled.
  if (status == 0 || status == 1)
    std::rename((scratch + "/" + kGermanName).c_str(), (folder + "/" + kGermanName).c_str());
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  if (Opens(folder)) {
    result.Name = kGermanName;
    result.LocPath = folder;
    return result;
  }
  result.WhyNot = "no de_DE.UTF-8 installed and localedef could not compile one into " + folder +
                  " (status " + std::to_string(status) +
                  "; the Debian package 'locales' provides the sources)";
#else
  result.WhyNot = "no de_DE.UTF-8 installed";
#endif
  return result;
}

}  // namespace locale_detail

// The German locale, looked for (and if need be compiled) once per test program.
inline const TestLocale& GermanLocale() {
  static const TestLocale locale = locale_detail::Find();
  return locale;
}

inline bool GermanLocaleRequired() {
  const char* required = std::getenv("ZOR_TEST_LOCALE_REQUIRED");
  return required && *required && std::string(required) != "0";
}

// Declares AVar as the German locale, or ends the test: skipped, or failed where it is required.
#define ZOR_GERMAN_LOCALE_OR_SKIP(AVar)                              \
  const ::zor::test::TestLocale& AVar = ::zor::test::GermanLocale(); \
  if (AVar.Name.empty()) {                                           \
    if (::zor::test::GermanLocaleRequired()) FAIL() << AVar.WhyNot;  \
    GTEST_SKIP() << AVar.WhyNot;                                     \
  }

// Switches one category of the process locale to ALocale for a test and back afterwards.
class ScopedProcessLocale {
 public:
  ScopedProcessLocale(int ACategory, const TestLocale& ALocale)
      : FCategory(ACategory), FPath("LOCPATH", ALocale.LocPath) {
    const char* old = std::setlocale(ACategory, nullptr);
    FOld = old ? old : "C";
    FActive = std::setlocale(ACategory, ALocale.Name.c_str()) != nullptr;
  }
  ~ScopedProcessLocale() { std::setlocale(FCategory, FOld.c_str()); }
  ScopedProcessLocale(const ScopedProcessLocale&) = delete;
  ScopedProcessLocale& operator=(const ScopedProcessLocale&) = delete;
  bool Active() const { return FActive; }

 private:
  int FCategory;
  std::string FOld;
  ScopedEnv FPath;
  bool FActive = false;
};

}  // namespace zor::test
