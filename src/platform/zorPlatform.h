// The system services the viewer needs from its host platform. One header, one implementation per
// platform (posix/ now, win32/ with the Windows build); nothing here exposes a platform type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zor::platform {

// Raised when the file system refuses an operation; the text is the system's reason.
class EzorFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder for temporary files, always ending in the path separator.
std::string TempFolder();

// The path separator of the platform ('/' or '\\').
char PathSeparator();

// Whether the system's browser wants a file URL's characters beyond ASCII as they are. Windows'
// browser control reads "%XX" in a file URL as bytes of the 8-bit code page, so a percent-encoded
// UTF-8 name would not be found; every other browser decodes UTF-8 escapes.
bool FileUrlKeepsNonAscii();

// The decimal separator of the current locale as the system reports it; empty when it reports none.
std::string QueryLocaleDecimalSeparator();

// Decoding of 8-bit text. The system's own 8-bit code page is Windows-1252 unless overridden with
// SetAnsiCodePage (the Win32 build asks the system instead).
std::string AnsiToUtf8(std::string_view AText);
std::string CodePageToUtf8(unsigned ACodePage, std::string_view AText);
void SetAnsiCodePage(unsigned ACodePage);
unsigned AnsiCodePage();
// Encodes UTF-8 text into the system's 8-bit code page; characters it cannot hold become '?'.
std::string Utf8ToAnsi(std::string_view AText);

// A file time (100-nanosecond intervals since 1601-01-01 UTC) as local time in the locale's short
// date followed by its long time; the time is left out at exactly midnight. Every file time below
// kFileTimeLimit converts (durations stored as file times fall in 1601) unless its local time
// falls before 1601; false for those.
bool FileTimeToLocalText(uint64_t AFileTime, std::string& AText);
// Where the system's conversion of file times ends: 2^63, in the year 30828.
inline constexpr uint64_t kFileTimeLimit = uint64_t{1} << 63;

// System colours, as 0x00RRGGBB.
enum class TzorSysColor { scWindow, scWindowText, scButtonFace, scGrayText };
uint32_t SysColorRgb(TzorSysColor AColor);

// Files and folders.
bool FileExists(const std::string& APath);
bool RemoveFile(const std::string& APath);
// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(const std::string& APath);

// A file created exclusively: fails when anything (a file, a link) already stands under the name,
// so another process's file is never overwritten or followed.
class TzorNewFile {
 public:
  virtual ~TzorNewFile() = default;
  // Writes all ACount bytes; raises EzorFileError with the system's reason (a full disk, a size
  // limit) when it refuses any of them.
  virtual void Write(const void* ABuffer, size_t ACount) = 0;
  // Closes the file, raising EzorFileError as Write does: some file systems report a full disk
  // only now. Destroyed without Close, the file is closed and a failure goes unseen.
  virtual void Close() = 0;
};
enum class TzorCreateResult { crCreated, crExists, crFailed };
// AReason, when given, receives the system's reason for crFailed.
TzorCreateResult CreateNewFile(const std::string& APath, std::unique_ptr<TzorNewFile>& AFile,
                               std::string* AReason = nullptr);

// What tells one version of a file from another under the same name: its size and the time it
// was last written, in the system's own units (compared, never shown).
struct TzorFileStamp {
  uint64_t Size = 0;
  int64_t WriteTime = 0;
  bool operator==(const TzorFileStamp&) const = default;
};
// The stamp of the file the name stands for now; false when there is none.
bool GetFileStamp(const std::string& APath, TzorFileStamp& AStamp);

// A folder of the process's own: made under a unique name (APrefix and a random part) inside
// AParent and marked as in use by a lock the system drops when the process ends, however it ends.
// Destroying the object removes the mark, and the folder when nothing else is left in it.
class TzorOwnedFolder {
 public:
  virtual ~TzorOwnedFolder() = default;
  // With its trailing separator.
  virtual const std::string& Path() const = 0;
};
// nullptr when the folder cannot be made.
std::unique_ptr<TzorOwnedFolder> CreateOwnedFolder(const std::string& AParent, const std::string& APrefix);
// For every folder in AParent that CreateOwnedFolder made with APrefix for this user and whose
// process is gone: deletes the files in it whose names start with AFilePrefix, then its mark and
// the folder (kept when anything else is in it). Links, folders of other users, folders without a
// mark and folders still in use are left alone. Gives the number of folders removed.
int RemoveAbandonedFolders(const std::string& AParent, const std::string& APrefix,
                           const std::string& AFilePrefix);

// A file opened for reading with sharing allowed for other readers and writers.
class TzorReadFile {
 public:
  virtual ~TzorReadFile() = default;
  // Reads up to ACount bytes at AOffset; gives the number read (0 at the end).
  virtual size_t ReadAt(uint64_t AOffset, void* ABuffer, size_t ACount) = 0;
  virtual uint64_t Size() const = 0;
  // The stamp of the opened file as it was opened.
  virtual TzorFileStamp Stamp() const = 0;
};
// Raises EzorFileError with the system's reason when the file cannot be opened, and with
// kNotARegularFile for a pipe, device or socket (never waiting for one to become ready).
std::unique_ptr<TzorReadFile> OpenReadFile(const std::string& APath);
inline constexpr const char* kNotARegularFile = "not a regular file";

}  // namespace zor::platform
