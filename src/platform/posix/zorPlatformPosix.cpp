#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/zorPlatform.h"
#include "platform/zorUtf.h"

namespace zor::platform {

namespace {

unsigned GAnsiCodePage = 1252;

// Windows-1252 code points for 0x80..0x9F; the rest of the page equals Latin-1. Bytes the code page
// leaves undefined map to the C1 control of the same value, as Windows itself does.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t Cp1252ToCode(uint8_t AByte) {
  return (AByte >= 0x80 && AByte < 0xA0) ? kCp1252High[AByte - 0x80] : AByte;
}

std::string Cp1252ToUtf8(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (unsigned char c : AText) AppendUtf8(out, Cp1252ToCode(c));
  return out;
}

std::string Latin1ToUtf8(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (unsigned char c : AText) AppendUtf8(out, c);
  return out;
}

// iconv names of the Windows code pages the formats name; anything else is tried as "CP<n>".
std::string IconvName(unsigned ACodePage) {
  switch (ACodePage) {
    case 65001:
      return "UTF-8";
    case 1200:
      return "UTF-16LE";
    case 1201:
      return "UTF-16BE";
    case 20127:
      return "ASCII";
    case 28591:
      return "ISO-8859-1";
    case 10000:
      return "MACINTOSH";
    case 932:
      return "SHIFT_JIS";
    case 936:
      return "GBK";
    case 949:
      return "CP949";
    case 950:
      return "BIG5";
    default:
      return "CP" + std::to_string(ACodePage);
  }
}

TzorFileStamp StampOf(const struct stat& AStat) {
  return {static_cast<uint64_t>(AStat.st_size),
          static_cast<int64_t>(AStat.st_mtim.tv_sec) * 1000000000 + AStat.st_mtim.tv_nsec};
}

class TzorPosixReadFile final : public TzorReadFile {
 public:
  TzorPosixReadFile(int AFd, const TzorFileStamp& AStamp) : FFd(AFd), FStamp(AStamp) {}
  ~TzorPosixReadFile() override { ::close(FFd); }
  size_t ReadAt(uint64_t AOffset, void* ABuffer, size_t ACount) override {
    size_t done = 0;
    while (done < ACount) {
      ssize_t n =
          ::pread(FFd, static_cast<char*>(ABuffer) + done, ACount - done, static_cast<off_t>(AOffset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }
  uint64_t Size() const override { return FStamp.Size; }
  TzorFileStamp Stamp() const override { return FStamp; }

 private:
  int FFd;
  TzorFileStamp FStamp;
};

class TzorPosixNewFile final : public TzorNewFile {
 public:
  explicit TzorPosixNewFile(int AFd) : FFd(AFd) {}
  ~TzorPosixNewFile() override {
    if (FFd >= 0) ::close(FFd);
  }
  void Write(const void* ABuffer, size_t ACount) override {
    const char* p = static_cast<const char*>(ABuffer);
    while (ACount > 0) {
      ssize_t n = ::write(FFd, p, ACount);
      if (n < 0 && errno == EINTR) continue;
      // A write of nothing would repeat forever; the system says no more fits.
      if (n <= 0) throw EzorFileError(std::strerror(n < 0 ? errno : ENOSPC));
      p += n;
      ACount -= static_cast<size_t>(n);
    }
  }
  void Close() override {
    const int fd = FFd;
    FFd = -1;
    // Closed even when it fails: EINTR does not leave the descriptor open on this system.
    if (::close(fd) != 0) throw EzorFileError(std::strerror(errno));
  }

 private:
  int FFd;
};

// The mark of an owned folder: a file locked for the life of the process that made the folder.
constexpr char kFolderMark[] = "zorQuillex.lock";

class TzorPosixOwnedFolder final : public TzorOwnedFolder {
 public:
  TzorPosixOwnedFolder(std::string APath, int AMark) : FPath(std::move(APath)), FMark(AMark) {}
  ~TzorPosixOwnedFolder() override {
    ::unlink((FPath + kFolderMark).c_str());
    ::close(FMark);
    ::rmdir(FPath.c_str());
  }
  const std::string& Path() const override { return FPath; }

 private:
  std::string FPath;
  int FMark;
};

// Whatever is closed when the scope ends.
struct TzorFd {
  int Fd = -1;
  ~TzorFd() {
    if (Fd >= 0) ::close(Fd);
  }
};

// Deletes the abandoned folder's files named AFilePrefix..., its mark, then the folder itself.
bool RemoveAbandonedFolder(int AParent, const char* AName, int AFolder, const std::string& AFilePrefix) {
  TzorFd listing{::dup(AFolder)};
  if (listing.Fd < 0) return false;
  DIR* dir = ::fdopendir(listing.Fd);
  if (!dir) return false;
  listing.Fd = -1;  // the listing owns it now
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    // unlinkat without AT_REMOVEDIR leaves a folder of that name alone.
    if (name.size() > AFilePrefix.size() && name.compare(0, AFilePrefix.size(), AFilePrefix) == 0)
      ::unlinkat(AFolder, entry->d_name, 0);
  }
  ::closedir(dir);
  ::unlinkat(AFolder, kFolderMark, 0);
  return ::unlinkat(AParent, AName, AT_REMOVEDIR) == 0;
}

}  // namespace

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = (dir && *dir) ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

char PathSeparator() {
  return '/';
}

bool FileUrlKeepsNonAscii() {
  return false;
}

std::string QueryLocaleDecimalSeparator() {
  // Whatever locale the calling thread uses now: the one a host set for the thread, else the
  // process locale the host (or quillex at its start) adopted. Setting a locale is the program's
  // business; the library only asks.
  const locale_t current = uselocale(static_cast<locale_t>(0));
  const char* sep = current == LC_GLOBAL_LOCALE ? nl_langinfo(RADIXCHAR) : nl_langinfo_l(RADIXCHAR, current);
  return sep ? std::string(sep) : std::string();
}

void SetAnsiCodePage(unsigned ACodePage) {
  GAnsiCodePage = ACodePage;
}
unsigned AnsiCodePage() {
  return GAnsiCodePage;
}

std::string AnsiToUtf8(std::string_view AText) {
  return CodePageToUtf8(GAnsiCodePage, AText);
}

std::string CodePageToUtf8(unsigned ACodePage, std::string_view AText) {
  if (ACodePage == 1252) return Cp1252ToUtf8(AText);
  if (ACodePage == 28591) return Latin1ToUtf8(AText);
  iconv_t cd = iconv_open("UTF-8", IconvName(ACodePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // An unknown code page: the system's own, as the Win32 conversion does.
    if (ACodePage != GAnsiCodePage) return CodePageToUtf8(GAnsiCodePage, AText);
    return Cp1252ToUtf8(AText);
  }
  std::string out;
  std::string in(AText);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof(buffer);
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // An invalid or incomplete sequence: show it as the replacement character and go on.
      AppendUtf8(out, 0xFFFD);
      ++inPtr;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

std::string Utf8ToAnsi(std::string_view AText) {
  std::string out;
  for (size_t i = 0; i < AText.size();) {
    const uint32_t code = NextUtf8CodePoint(AText, i);
    char mapped = '?';
    if (code < 0x80 || (code >= 0xA0 && code < 0x100)) {
      mapped = static_cast<char>(code);
    } else {
      for (size_t k = 0; k < kCp1252High.size(); ++k)
        if (kCp1252High[k] == code) mapped = static_cast<char>(0x80 + k);
    }
    out += mapped;
  }
  return out;
}

bool FileTimeToLocalText(uint64_t AFileTime, std::string& AText) {
  if (AFileTime >= kFileTimeLimit) return false;
  constexpr int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 in file-time units
  constexpr int64_t kTicksPerSecond = 10000000;
  // Whole seconds, rounded down on both sides of 1970: times before it are negative.
  const int64_t ticks = static_cast<int64_t>(AFileTime) - kUnixEpoch;
  const int64_t seconds = ticks / kTicksPerSecond - (ticks % kTicksPerSecond < 0 ? 1 : 0);
  if constexpr (sizeof(time_t) < sizeof(int64_t))
    if (seconds < std::numeric_limits<time_t>::min() || seconds > std::numeric_limits<time_t>::max())
      return false;
  const time_t when = static_cast<time_t>(seconds);
  struct tm local;
  // As on Windows, a local time before the first file time is none.
  if (!localtime_r(&when, &local) || local.tm_year < 1601 - 1900) return false;
  char date[128], clock[128];
  if (!strftime(date, sizeof(date), "%x", &local)) return false;
  AText = date;
  if (local.tm_hour != 0 || local.tm_min != 0 || local.tm_sec != 0) {
    if (!strftime(clock, sizeof(clock), "%X", &local)) return false;
    AText += std::string(" ") + clock;
  }
  return true;
}

uint32_t SysColorRgb(TzorSysColor AColor) {
  switch (AColor) {
    case TzorSysColor::scWindow:
      return 0xFFFFFF;
    case TzorSysColor::scWindowText:
      return 0x000000;
    case TzorSysColor::scButtonFace:
      return 0xF0F0F0;
    case TzorSysColor::scGrayText:
      return 0x6D6D6D;
  }
  return 0;
}

bool FileExists(const std::string& APath) {
  struct stat st;
  return ::lstat(APath.c_str(), &st) == 0;
}

bool RemoveFile(const std::string& APath) {
  return ::unlink(APath.c_str()) == 0;
}

bool ForceDirectories(const std::string& APath) {
  if (APath.empty()) return false;
  std::string path = APath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(path.substr(0, slash))) return false;
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

TzorCreateResult CreateNewFile(const std::string& APath, std::unique_ptr<TzorNewFile>& AFile,
                               std::string* AReason) {
  int fd = ::open(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return TzorCreateResult::crExists;
    if (AReason) *AReason = std::strerror(errno);
    return TzorCreateResult::crFailed;
  }
  AFile = std::make_unique<TzorPosixNewFile>(fd);
  return TzorCreateResult::crCreated;
}

std::unique_ptr<TzorReadFile> OpenReadFile(const std::string& APath) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come, and a device
  // may wait for its hardware; what is not a regular file is refused once opened.
  int fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw EzorFileError(std::strerror(errno));
  struct stat st;
  std::string error;
  if (::fstat(fd, &st) != 0)
    error = std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    error = std::strerror(EISDIR);
  else if (!S_ISREG(st.st_mode))
    error = kNotARegularFile;
  if (!error.empty()) {
    ::close(fd);
    throw EzorFileError(error);
  }
  return std::make_unique<TzorPosixReadFile>(fd, StampOf(st));
}

bool GetFileStamp(const std::string& APath, TzorFileStamp& AStamp) {
  struct stat st;
  if (::stat(APath.c_str(), &st) != 0) return false;
  AStamp = StampOf(st);
  return true;
}

std::unique_ptr<TzorOwnedFolder> CreateOwnedFolder(const std::string& AParent, const std::string& APrefix) {
  std::string name = AParent + APrefix + "XXXXXX";
  if (!::mkdtemp(name.data())) return nullptr;
  const std::string folder = name + "/";
  // The mark is made under another name and shows up already locked, so a process looking for
  // abandoned folders never takes one that is still being made.
  const std::string draft = folder + kFolderMark + ".new";
  const int mark = ::open(draft.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (mark >= 0 && ::flock(mark, LOCK_EX | LOCK_NB) == 0 &&
      ::rename(draft.c_str(), (folder + kFolderMark).c_str()) == 0)
    return std::make_unique<TzorPosixOwnedFolder>(folder, mark);
  if (mark >= 0) ::close(mark);
  ::unlink(draft.c_str());
  ::rmdir(name.c_str());
  return nullptr;
}

int RemoveAbandonedFolders(const std::string& AParent, const std::string& APrefix,
                           const std::string& AFilePrefix) {
  TzorFd parent{::open(AParent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (parent.Fd < 0) return 0;
  DIR* dir = ::opendir(AParent.c_str());
  if (!dir) return 0;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() > APrefix.size() && name.compare(0, APrefix.size(), APrefix) == 0)
      names.emplace_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : names) {
    // Opened without following a link; only the user's own folders are looked into.
    TzorFd folder{::openat(parent.Fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat info;
    if (folder.Fd < 0 || ::fstat(folder.Fd, &info) != 0 || info.st_uid != ::geteuid()) continue;
    TzorFd mark{::openat(folder.Fd, kFolderMark, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
    if (mark.Fd < 0 || ::fstat(mark.Fd, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // The lock is free only when the process that took it is gone.
    if (::flock(mark.Fd, LOCK_EX | LOCK_NB) != 0) continue;
    if (RemoveAbandonedFolder(parent.Fd, name.c_str(), folder.Fd, AFilePrefix)) ++removed;
  }
  return removed;
}

}  // namespace zor::platform
