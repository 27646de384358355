/*
 * Tests the POSIX platform layer: code-page conversion with 1252 as the default, file-time
 * formatting in local time, the decimal separator taken from the calling thread's locale, UTF-16
 * and UTF-8 decoding with U+FFFD replacement, the temp folder, exclusive file creation, write
 * failures reported with the system's reason, and opening for read limited to regular files. Tests
 * that change process-wide state (TZ, the locale, a file-size limit) restore it through scoped
 * helpers or make the change in a forked child.
 */
#include "platform/zorPlatform.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/zorUtf.h"
#include "zorTestFiles.h"
#include "zorTestLocale.h"

namespace zor::platform {
namespace {

TEST(Platform, AnsiDecodingUsesWindows1252ByDefault) {
  EXPECT_EQ(AnsiCodePage(), 1252u);
  // Each input byte above 0x7F becomes a multi-byte UTF-8 sequence, and none is dropped.
  EXPECT_EQ(AnsiToUtf8("A\x80\x9F\xE9\x81"), "A\xE2\x82\xAC\xC5\xB8\xC3\xA9\xC2\x81");
  // A character with no code in the code page becomes '?', so three characters give three bytes.
  EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC\xC3\xA9\xE4\xB8\x80"), "\x80\xE9?");
  EXPECT_EQ(CodePageToUtf8(28591, "\x80"), "\xC2\x80");
  EXPECT_EQ(CodePageToUtf8(1251, "\xC0"), "\xD0\x90") << "Cyrillic A through iconv";
  // Code page 65001 passes UTF-8 through unchanged.
  EXPECT_EQ(CodePageToUtf8(65001, "\xE2\x82\xAC"), "\xE2\x82\xAC");
}

TEST(Platform, FileTimesBecomeLocalDateAndTimeFrom1601On) {
  // The C locale writes %x as mm/dd/yy and %X as hh:mm:ss.
  const struct {
    const char* What;
    const char* TZ;
    uint64_t FileTime;
    // File times count 100-ns ticks from 1601-01-01 UTC. For example, 6000000000 ticks are 600 s,
    // shown as 00:10:00 on the first day. %x writes only two digits of the year.
    const char* Text;  // nullptr: no conversion
  } cases[] = {
      {"2001-02-03 04:05:06", "UTC", 126256467060000000ull, "02/03/01 04:05:06"},
      {"midnight shows the date alone", "UTC", 126256320000000000ull, "02/03/01"},
      {"a duration of 10 minutes", "UTC", 6000000000ull, "01/01/01 00:10:00"},
      {"1900-01-01 12:00:00", "UTC", 94355280000000000ull, "01/01/00 12:00:00"},
      {"1969-12-31 23:59:59.9 rounds down", "UTC", 116444735999000000ull, "12/31/69 23:59:59"},
      {"the first file time", "UTC", 1, "01/01/01"},
      {"the last file time, in 30828", "UTC", kFileTimeLimit - 1, "09/14/28 02:48:05"},
      {"beyond the last", "UTC", kFileTimeLimit, nullptr},
      {"a local time before 1601", "EST5", 1, nullptr},
      {"1601 in local time", "EST5", 18000ull * 10000000, "01/01/01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    test::ScopedEnv zone("TZ", c.TZ);
    // Each TZ change needs a tzset for the C library to read it again. The final tzset runs after
    // ScopedEnv has restored TZ.
    tzset();
    std::string text;
    ASSERT_EQ(FileTimeToLocalText(c.FileTime, text), c.Text != nullptr);
    if (c.Text) {
      EXPECT_EQ(text, c.Text);
    }
  }
  tzset();
}

TEST(Platform, TheDecimalSeparatorIsTheCallersCurrentLocale) {
  // A host may give the plug-in's thread a locale of its own: the separator is asked of that one,
  // and nothing of ours changes the process locale.
  EXPECT_EQ(QueryLocaleDecimalSeparator(), ".") << "the tests start in the C locale";
  ZOR_GERMAN_LOCALE_OR_SKIP(german);
  locale_t thread = test::NewLocaleIn(LC_ALL_MASK, german.Name.c_str(), german.LocPath);
  ASSERT_NE(thread, static_cast<locale_t>(0));
  // uselocale changes only this thread's locale. The previous locale is restored before
  // freelocale, because a locale still in use must not be freed.
  const locale_t previous = uselocale(thread);
  EXPECT_EQ(QueryLocaleDecimalSeparator(), ",");
  uselocale(previous);
  freelocale(thread);
  EXPECT_EQ(QueryLocaleDecimalSeparator(), ".");
  {
    // A process-wide LC_NUMERIC change is also seen by the query, and the scope puts it back.
    test::ScopedProcessLocale numeric(LC_NUMERIC, german);
    ASSERT_TRUE(numeric.Active());
    EXPECT_EQ(QueryLocaleDecimalSeparator(), ",");
  }
  EXPECT_EQ(QueryLocaleDecimalSeparator(), ".");
}

TEST(Platform, Utf16BecomesUtf8WithLoneSurrogatesReplaced) {
  const char16_t units[] = {u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0xDC00, 0xD800};
  // The pair D83D DE00 gives one four-byte sequence. The lone DC00 and the trailing lone D800 each
  // give one U+FFFD (EF BF BD).
  EXPECT_EQ(zor::Utf16ToUtf8(units, 7), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
  const uint8_t bytes[] = {0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE};
  // The count is in 16-bit units: 3 units read all 6 bytes, while 2 cut the pair in half.
  EXPECT_EQ(zor::Utf16LEToUtf8(bytes, 3), "A\xF0\x9F\x98\x80");
  EXPECT_EQ(zor::Utf16LEToUtf8(bytes, 2), "A\xEF\xBF\xBD") << "a high surrogate cut off at the end";
}

TEST(Platform, TempFolderEndsWithTheSeparator) {
  std::string folder = TempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), PathSeparator());
}

TEST(Platform, NewFilesAreCreatedExclusively) {
  test::ScratchFolder scratch;
  std::string path = scratch.Path() + "a/b/c/";
  ASSERT_TRUE(ForceDirectories(path));
  std::unique_ptr<TzorNewFile> file;
  ASSERT_EQ(CreateNewFile(path + "x", file), TzorCreateResult::crCreated);
  EXPECT_NO_THROW(file->Write("hi", 2));
  EXPECT_NO_THROW(file->Close());
  file.reset();
  EXPECT_EQ(CreateNewFile(path + "x", file), TzorCreateResult::crExists);
  // A link planted under a name counts as taken and is not followed.
  ASSERT_EQ(::symlink((path + "target").c_str(), (path + "link").c_str()), 0);
  EXPECT_TRUE(FileExists(path + "link"));
  EXPECT_EQ(CreateNewFile(path + "link", file), TzorCreateResult::crExists);
  EXPECT_FALSE(FileExists(path + "target"));
  EXPECT_TRUE(RemoveFile(path + "x"));
  EXPECT_FALSE(FileExists(path + "x"));
}

// A size limit refuses the write part-way, as a full disk does; the writer must say so with the
// system's reason instead of leaving a cut file that looks written. In a child: the limit is the
// child's own.
TEST(Platform, AWriteTheSystemRefusesRaisesItsReason) {
  test::ScratchFolder scratch;
  // The file-size limit is set only in the child, so the test process keeps its own limit.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1) << std::strerror(errno);
  if (child == 0) {
    // Without this, going over the limit raises SIGXFSZ, which ends the child instead of letting
    // the write fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is 4096 bytes, so the 10000-byte write below goes over it part-way.
    const struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::unique_ptr<TzorNewFile> file;
    // Exit codes: 0 means the expected reason was raised, 1 means nothing was raised, 2 means
    // another reason, 3 means the file could not be created. _exit skips atexit handlers and stdio
    // flushing in the child.
    if (CreateNewFile(scratch.Path() + "big", file) != TzorCreateResult::crCreated) ::_exit(3);
    const std::vector<char> bytes(10000, 'x');
    try {
      file->Write(bytes.data(), bytes.size());
    } catch (const EzorFileError& e) {
      ::_exit(std::string(e.what()) == std::strerror(EFBIG) ? 0 : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write passed for done; 2: another reason";
  // A folder that is not there: the system's reason comes with crFailed.
  std::unique_ptr<TzorNewFile> file;
  std::string reason;
  // The optional out-string receives the system's reason when creation fails.
  EXPECT_EQ(CreateNewFile(scratch.Path() + "missing/x", file, &reason), TzorCreateResult::crFailed);
  EXPECT_EQ(reason, std::strerror(ENOENT));
}

TEST(Platform, ReadFilesReportSizeAndTheSystemsReason) {
  test::ScratchFolder scratch;
  std::string path = scratch.Write("f", {1, 2, 3});
  auto file = OpenReadFile(path);
  EXPECT_EQ(file->Size(), 3u);
  uint8_t buffer[8];
  // Reading at offset 1 with room for 8 bytes returns the 2 bytes that exist, and buffer[1] holds
  // the last one, 3.
  EXPECT_EQ(file->ReadAt(1, buffer, 8), 2u);
  EXPECT_EQ(buffer[1], 3);
  try {
    OpenReadFile(scratch.Path() + "missing");
    FAIL() << "opening a missing file must raise";
  } catch (const EzorFileError& e) {
    EXPECT_STREQ(e.what(), "No such file or directory");
  }
  EXPECT_THROW(OpenReadFile(scratch.Path()), EzorFileError) << "a folder is not a file";
}

TEST(Platform, PipesAndDevicesAreRefusedWithoutWaiting) {
  // Opening a named pipe for reading used to wait for a writer, forever.
  test::ScratchFolder scratch;
  const std::string pipe = scratch.Path() + "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The named pipe and both devices must all be rejected with the same message.
  for (const std::string& path : {pipe, std::string("/dev/null"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    try {
      OpenReadFile(path);
      FAIL() << "only regular files are read";
    } catch (const EzorFileError& e) {
      EXPECT_STREQ(e.what(), "not a regular file");
    }
  }
}

}  // namespace
}  // namespace zor::platform

TEST(Platform, MalformedUtf8GivesOneReplacementPerBadByte) {
  struct Case {
    const char* Text;
    std::vector<uint32_t> Codes;
  };
  const Case cases[] = {
      {"\xC3\xA9", {0xE9}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC3(", {0xFFFD, '('}},                                // lead byte without its continuation
      {"\xE2\x82(", {0xFFFD, 0xFFFD, '('}},                    // cut short before an ASCII byte
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},                          // overlong '/'
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
      {"\x80", {0xFFFD}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> codes;
    const std::string_view text(c.Text);
    // NextUtf8CodePoint advances i itself, so the loop has no increment. Each bad byte gives one
    // U+FFFD and moves on one byte. For example, "\xE2\x82(" gives two replacements, then '('.
    for (size_t i = 0; i < text.size();) codes.push_back(zor::NextUtf8CodePoint(text, i));
    EXPECT_EQ(codes, c.Codes) << c.Text;
  }
}
