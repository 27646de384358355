#include "cli/zorQuillexOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <vector>

#include "cli/zorQuillexProcess.h"

namespace zor {

namespace {

std::string Reason(int AError) {
  return std::strerror(AError);
}

[[noreturn]] void Fail(const std::string& AWhat, int AError) {
  throw EzorQuillexOutput(AWhat + ": " + Reason(AError));
}

std::string WithoutTrailingSeparators(std::string APath) {
  while (APath.size() > 1 && APath.back() == '/') APath.pop_back();
  return APath;
}

std::string ParentOf(const std::string& APath) {
  size_t slash = APath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return APath.substr(0, slash);
}

std::string LastComponent(const std::string& APath) {
  size_t slash = APath.find_last_of('/');
  return slash == std::string::npos ? APath : APath.substr(slash + 1);
}

// A name component short enough that a prefix and a random suffix still fit the file system's
// limit; cut on a character boundary.
std::string ShortStem(const std::string& AName) {
  constexpr size_t kMaxStem = 160;
  if (AName.size() <= kMaxStem) return AName;
  size_t cut = kMaxStem;
  while (cut > 0 && (static_cast<unsigned char>(AName[cut]) & 0xC0) == 0x80) --cut;
  return AName.substr(0, cut);
}

// A new private folder beside APath ("<parent>/.<name>-<tag>-XXXXXX"), created by mkdtemp and
// watched by the signal handler from the start; empty with errno set when it could not be made.
std::string TryMakePrivateFolderBeside(const std::string& APath, const char* ATag) {
  std::string name = ParentOf(APath) + "/." + ShortStem(LastComponent(APath)) + "-" + ATag + "-XXXXXX";
  TzorSignalBlock block;
  if (!::mkdtemp(name.data())) return {};
  WatchWorkFolder(name);
  return name;
}

// The tags of the private folders, which a stale one is known by.
constexpr const char* kWorkTags[] = {"new", "old"};

// Whether the name is one TryMakePrivateFolderBeside gives: "." ... "-<tag>-" and six letters or
// digits.
bool IsPrivateFolderName(const std::string& AName) {
  constexpr size_t kTail = 1 + 3 + 1 + 6;  // "-new-XXXXXX"
  if (AName.size() < 1 + kTail || AName[0] != '.') return false;
  const size_t at = AName.size() - kTail;
  bool tagged = false;
  for (const char* tag : kWorkTags)
    tagged = tagged || AName.compare(at, kTail - 6, "-" + std::string(tag) + "-") == 0;
  if (!tagged) return false;
  for (size_t i = AName.size() - 6; i < AName.size(); ++i) {
    const char c = AName[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// The mark of a private folder being filled or emptied: a file the process at work holds locked
// while it lives, and which a report in place never carries. Its text is written only after the
// lock is taken, so a mark with text whose lock is free was left by a process that is gone.
constexpr const char* kWorkMarkName = ".quillex-work";

// Creates the mark in AFolder and locks it; the descriptor, to be closed when the work is done, or
// -1 with errno set. A file system without locks gives a mark without text, which no run takes for
// stale.
int MarkWorkFolder(const std::string& AFolder) {
  const std::string path = AFolder + "/" + kWorkMarkName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fd;
  const std::string text = "quillex is writing here (process " + std::to_string(::getpid()) + ")\n";
  const ssize_t written = ::write(fd, text.data(), text.size());
  if (written != static_cast<ssize_t>(text.size())) {
    const int error = written < 0 ? errno : ENOSPC;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Creates APath exclusively (never through a link, never over an existing name) with the
// permissions the mask allows, and writes the whole text; failures name AShownPath, where the file
// is meant to end up.
void WriteNewFile(const std::string& APath, const std::string& AShownPath, const std::string& AText) {
  const int fd = ::open(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot write " + AShownPath, errno);
  size_t done = 0;
  while (done < AText.size()) {
    const ssize_t n = ::write(fd, AText.data() + done, AText.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      Fail("cannot write " + AShownPath, error);
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a full disk only when the file is closed.
  if (::close(fd) != 0) Fail("cannot write " + AShownPath, errno);
}

std::string MakePrivateFolderBeside(const std::string& APath, const char* ATag) {
  std::string folder = TryMakePrivateFolderBeside(APath, ATag);
  if (folder.empty()) Fail("cannot create folder " + ParentOf(APath), errno);
  return folder;
}

// Whether the folder holds nothing (but AIgnored, when given).
bool IsEmptyFolder(const std::string& AFolder, int& AError, const char* AIgnored = nullptr) {
  DIR* dir = ::opendir(AFolder.c_str());
  if (!dir) {
    AError = errno;
    return false;
  }
  bool empty = true;
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
        !(AIgnored && std::strcmp(entry->d_name, AIgnored) == 0)) {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  AError = 0;
  return empty;
}

// Gives the open folder ADir and everything below it the permissions of an ordinary folder or
// file under the creation mask; links are left as they are. Every entry is quillex's own, freshly
// made in a folder nobody else can enter. Closes ADir; false with errno set on failure.
bool OpenUpTree(int ADir, mode_t AMask) {
  const mode_t folderMode = 0777 & ~AMask, fileMode = 0666 & ~AMask;
  if (::fchmod(ADir, folderMode) != 0) {
    int error = errno;
    ::close(ADir);
    errno = error;
    return false;
  }
  DIR* dir = ::fdopendir(ADir);
  if (!dir) {
    int error = errno;
    ::close(ADir);
    errno = error;
    return false;
  }
  bool ok = true;
  for (;;) {
    errno = 0;
    dirent* entry = ::readdir(dir);
    if (!entry) {
      ok = errno == 0;
      break;
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(ADir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        ok = false;
        break;
      }
      type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
    if (type == DT_LNK) continue;
    if (type == DT_DIR) {
      int sub = ::openat(ADir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0 || !OpenUpTree(sub, AMask)) {
        ok = false;
        break;
      }
    } else if (::fchmodat(ADir, name, fileMode, 0) != 0) {
      ok = false;
      break;
    }
  }
  int error = errno;
  ::closedir(dir);
  errno = error;
  return ok;
}

}  // namespace

bool IsQuillexFolder(const std::string& AFolder) {
  struct stat st;
  return ::lstat((WithoutTrailingSeparators(AFolder) + "/" + kQuillexMarkerName).c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

namespace {

// CheckReportDestination, telling also whether something stands under the name, so the commit
// does not have to look again.
std::string CheckDestination(const std::string& AFolder, bool& AExists) {
  AExists = false;
  struct stat st;
  if (::lstat(AFolder.c_str(), &st) != 0) {
    // Missing (or below a missing or wrong parent): creating the path says what is wrong.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return Reason(errno);
  }
  AExists = true;
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link, and quillex writes only folders of its own";
  if (!S_ISDIR(st.st_mode)) return "it is a file, not a folder";
  if (IsQuillexFolder(AFolder)) return {};
  int error = 0;
  if (IsEmptyFolder(AFolder, error)) return {};
  if (error != 0) return Reason(error);
  return "the folder holds files quillex did not write (it replaces only its own report folders)";
}

}  // namespace

std::string CheckReportDestination(const std::string& AFolder) {
  bool exists = false;
  return CheckDestination(WithoutTrailingSeparators(AFolder), exists);
}

mode_t FileCreationMask() {
  // Reading the mask means setting it, so it is set back at once.
  mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

void CreateFolderPath(const std::string& AFolder) {
  const std::string folder = WithoutTrailingSeparators(AFolder);
  if (folder.empty()) return;
  // Usually there already, for every file of a batch: one look instead of a try per component.
  struct stat existing;
  if (::stat(folder.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return;
  size_t from = 0;
  for (;;) {
    size_t slash = folder.find('/', from);
    std::string prefix = slash == std::string::npos ? folder : folder.substr(0, slash);
    if (!prefix.empty() && prefix != "." && prefix != "..") {
      if (::mkdir(prefix.c_str(), 0777) != 0) {
        int error = errno;
        struct stat st;
        if (::stat(prefix.c_str(), &st) == 0) {
          if (!S_ISDIR(st.st_mode))
            throw EzorQuillexOutput("cannot create folder " + folder + ": " + prefix +
                                    " is a file, not a folder");
        } else {
          Fail("cannot create folder " + prefix, error);
        }
      }
    }
    if (slash == std::string::npos) return;
    from = slash + 1;
  }
}

namespace {

// A run killed between making its work folder and marking it leaves the folder empty, or holding
// only an empty mark. Such a folder counts as stale once it has been left alone far longer than a
// run takes for those two steps.
constexpr time_t kUnmarkedFolderAge = 60;

// Whether AFolder (found under a work folder's name) was left by a run that is gone. AMark
// receives the mark, locked, when there is one (else -1): held while the folder is removed, it
// keeps a second run from removing it at the same time.
bool LeftByAGoneRun(const std::string& AFolder, uid_t AOwner, int& AMark) {
  AMark = -1;
  struct stat folder;
  if (::lstat(AFolder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != AOwner)
    return false;
  AMark = ::open((AFolder + "/" + kWorkMarkName).c_str(),
                 O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (AMark >= 0) {
    // Held by the run that writes there, for as long as it lives.
    struct stat mark;
    if (::fstat(AMark, &mark) != 0 || !S_ISREG(mark.st_mode) || ::flock(AMark, LOCK_EX | LOCK_NB) != 0)
      return false;
    if (mark.st_size > 0) return true;
  } else if (errno != ENOENT) {
    return false;
  }
  int error = 0;
  return ::time(nullptr) - folder.st_mtime > kUnmarkedFolderAge &&
         IsEmptyFolder(AFolder, error, kWorkMarkName);
}

}  // namespace

void RemoveStaleWorkFolders(const std::vector<std::string>& ADestinations) {
  std::set<std::string> parents;
  for (const auto& destination : ADestinations)
    parents.insert(ParentOf(WithoutTrailingSeparators(destination)));
  const uid_t me = ::geteuid();
  for (const auto& parent : parents) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(parent.c_str())) {
      while (dirent* entry = ::readdir(dir))
        if (IsPrivateFolderName(entry->d_name)) names.emplace_back(entry->d_name);
      ::closedir(dir);
    }
    for (const auto& name : names) {
      const std::string folder = parent + "/" + name;
      int mark = -1;
      if (LeftByAGoneRun(folder, me, mark)) RemoveFolderTree(folder);
      if (mark >= 0) ::close(mark);
    }
  }
}

TzorReportFolder::TzorReportFolder(const std::string& AFolder, const std::string& APictureFolder,
                                   mode_t ACreationMask)
    : FFolder(WithoutTrailingSeparators(AFolder)),
      FPictureFolder(APictureFolder),
      FCreationMask(ACreationMask) {
  const std::string name = LastComponent(FFolder);
  if (FFolder.empty() || FFolder == "/" || name == "." || name == "..")
    throw EzorQuillexOutput("cannot write the report to " + FFolder + ": name a folder of its own");
  // The parent is there for every file of a batch but the first: it is made only when missing.
  FWork = TryMakePrivateFolderBeside(FFolder, "new");
  if (FWork.empty()) {
    if (errno != ENOENT && errno != ENOTDIR) Fail("cannot create folder " + ParentOf(FFolder), errno);
    CreateFolderPath(ParentOf(FFolder));
    FWork = MakePrivateFolderBeside(FFolder, "new");
  }
  FWorkMark = MarkWorkFolder(FWork);
  const int markError = errno;
  FWork += "/";
  try {
    if (FWorkMark < 0) Fail("cannot write " + FFolder + "/" + kWorkMarkName, markError);
    WriteFile(kQuillexMarkerName,
              "This folder is a report written by quillex (zorQuillex). Running quillex again for the same\n"
              "file replaces the whole folder.\n");
  } catch (...) {
    Discard();
    throw;
  }
}

TzorReportFolder::~TzorReportFolder() {
  if (!FCommitted) Discard();
  if (FWorkMark >= 0) ::close(FWorkMark);
}

void TzorReportFolder::Discard() {
  const std::string work = WithoutTrailingSeparators(FWork);
  RemoveFolderTree(work);
  ForgetWorkFolder(work);
}

void TzorReportFolder::WriteFile(const std::string& AName, const std::string& AText) {
  WriteNewFile(FWork + AName, FFolder + "/" + AName, AText);
}

void TzorReportFolder::OpenUp() {
  const std::string work = WithoutTrailingSeparators(FWork);
  int top = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (top < 0) Fail("cannot set the permissions of " + FFolder, errno);
  bool ok = ::fchmod(top, 0777 & ~FCreationMask) == 0;
  // Only WriteFile, whose files need nothing, and the picture writer, whose files and folders are
  // private, put anything into the work folder: just the picture folder is walked.
  if (ok && !FPictureFolder.empty()) {
    int pictures = ::openat(top, FPictureFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (pictures >= 0)
      ok = OpenUpTree(pictures, FCreationMask);
    else
      ok = errno == ENOENT;
  }
  int error = errno;
  ::close(top);
  if (!ok) Fail("cannot set the permissions of " + FFolder, error);
}

namespace {

// An earlier report moved aside is marked as work of this process before it is removed: killed
// meanwhile, the run leaves a folder the next run knows to remove.
void RemoveEarlierReport(const std::string& AOld) {
  const int mark = MarkWorkFolder(AOld);
  const bool removed = RemoveFolderTree(AOld);
  const int error = errno;
  if (mark >= 0) ::close(mark);
  ForgetWorkFolder(AOld);
  if (!removed) Fail("the earlier report stays in " + AOld, error);
}

}  // namespace

void TzorReportFolder::Commit() {
  OpenUp();
  // Looked at again: the destination may have changed while the pages were written.
  bool exists = false;
  std::string why = CheckDestination(FFolder, exists);
  if (!why.empty()) throw EzorQuillexOutput("cannot write the report to " + FFolder + ": " + why);
  const std::string work = WithoutTrailingSeparators(FWork);
  // A report in place never carries the work mark; the lock stays held until the work is done.
  if (::unlink((FWork + kWorkMarkName).c_str()) != 0 && errno != ENOENT)
    Fail("cannot write the report to " + FFolder, errno);
  if (!exists) {
    if (::rename(work.c_str(), FFolder.c_str()) != 0) Fail("cannot create folder " + FFolder, errno);
    FCommitted = true;
    ForgetWorkFolder(work);
    return;
  }
  // The earlier report goes as a whole: swapped with the new one in one step where the system can,
  // else moved aside first.
  std::string old;
  if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, FFolder.c_str(), RENAME_EXCHANGE) == 0) {
    old = work;
  } else if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
    // Between the two moves the earlier report is the only one: a signal must not remove it then.
    TzorSignalBlock block;
    old = MakePrivateFolderBeside(FFolder, "old");
    if (::rename(FFolder.c_str(), old.c_str()) != 0) {
      int error = errno;
      ::rmdir(old.c_str());
      ForgetWorkFolder(old);
      Fail("cannot replace " + FFolder, error);
    }
    if (::rename(work.c_str(), FFolder.c_str()) != 0) {
      int error = errno;
      ::rename(old.c_str(), FFolder.c_str());
      ForgetWorkFolder(old);
      Fail("cannot replace " + FFolder, error);
    }
    ForgetWorkFolder(work);
  } else {
    Fail("cannot replace " + FFolder, errno);
  }
  FCommitted = true;
  RemoveEarlierReport(old);
}

namespace {

// Looks at APath without following a link: ENOENT when absent, else 0 with AMarked telling
// whether it is a regular file whose first bytes hold AMark; another errno when it cannot be read.
// AWhy says what else it is.
int LookForMark(const std::string& APath, std::string_view AMark, bool& AMarked, std::string& AWhy) {
  AMarked = false;
  const int fd = ::open(APath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ELOOP) {
      AWhy = "it is a symbolic link, and quillex replaces only its own files";
      return 0;
    }
    return errno;
  }
  struct stat st;
  std::string head(16384, '\0');
  ssize_t got = -1;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular) got = ::read(fd, head.data(), head.size());
  const int error = errno;
  ::close(fd);
  if (!regular) {
    AWhy = "it is not a regular file";
    return 0;
  }
  if (got < 0) return error;
  head.resize(static_cast<size_t>(got));
  AMarked = head.find(AMark) != std::string::npos;
  if (!AMarked) AWhy = "the file was not written by quillex (it replaces only its own)";
  return 0;
}

// Empty when APath may be replaced (absent, or marked); else why not.
std::string CheckMarkedFile(const std::string& APath, std::string_view AMark) {
  bool marked = false;
  std::string why;
  const int error = LookForMark(APath, AMark, marked, why);
  if (error == ENOENT || marked) return {};
  return error ? Reason(error) : why;
}

}  // namespace

bool HoldsMark(const std::string& APath, std::string_view AMark) {
  bool marked = false;
  std::string why;
  return LookForMark(APath, AMark, marked, why) == 0 && marked;
}

void ReplaceMarkedFile(const std::string& APath, const std::string& AText, std::string_view AMark) {
  std::string why = CheckMarkedFile(APath, AMark);
  if (!why.empty()) throw EzorQuillexOutput("cannot write " + APath + ": " + why);
  std::string work = TryMakePrivateFolderBeside(APath, "new");
  if (work.empty()) {
    if (errno != ENOENT && errno != ENOTDIR) Fail("cannot create folder " + ParentOf(APath), errno);
    CreateFolderPath(ParentOf(APath));
    work = MakePrivateFolderBeside(APath, "new");
  }
  // The work folder goes whatever happens; the mark tells a later run it was work in progress.
  struct TzorWork {
    std::string Folder;
    int Mark;
    ~TzorWork() {
      RemoveFolderTree(Folder);
      ForgetWorkFolder(Folder);
      if (Mark >= 0) ::close(Mark);
    }
  } guard{work, MarkWorkFolder(work)};
  if (guard.Mark < 0) Fail("cannot write " + work + "/" + kWorkMarkName, errno);
  const std::string file = work + "/" + LastComponent(APath);
  WriteNewFile(file, APath, AText);
  // Looked at again: the file may have changed hands while this one was written.
  why = CheckMarkedFile(APath, AMark);
  if (!why.empty()) throw EzorQuillexOutput("cannot write " + APath + ": " + why);
  if (::rename(file.c_str(), APath.c_str()) != 0) Fail("cannot write " + APath, errno);
}

}  // namespace zor
