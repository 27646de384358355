/*
 * Implements the platform services on Win32 through the wide-character API, converting each UTF-8
 * path or text to UTF-16 on the way in and back to UTF-8 on the way out. Files are handed out as
 * objects that own their handle. Read files read at explicit offsets and keep the size and write
 * time taken when opened. New files are created only where nothing stood, and every refused write
 * raises EzorFileError. Owned folders are marked by a file held open without sharing;
 * RemoveAbandonedFolders takes a mark it can open as the sign that its holder is gone, and one
 * global code-page override feeds every ANSI conversion.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "platform/zorPlatform.h"
#include "platform/win32/zorPlatformWin32.h"

namespace zor::platform {

namespace {

// 0 means "whatever the system's ANSI code page is".
unsigned GAnsiCodePageOverride = 0;

// Asks the system twice: first with no buffer to learn the byte count, then into a string of
// exactly that size. Empty text returns at once because the call refuses a zero length.
std::string WideToCodePage(unsigned ACodePage, std::wstring_view AText) {
  if (AText.empty()) return {};
  int n = WideCharToMultiByte(ACodePage, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(ACodePage, 0, AText.data(), static_cast<int>(AText.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// Takes the system's text for an error code from a buffer the system allocates and LocalFree
// releases, or "error " and the number when there is none. Trailing CR, LF and full stops are
// stripped so the reason can sit inside a sentence: a text ending in ".\r\n" loses those three
// characters.
std::string SystemMessage(DWORD AError) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      AError, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : L"error " + std::to_wstring(AError);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.'))
    text.pop_back();
  return WideToUtf8(text);
}

int64_t FileTimeValue(const FILETIME& ATime) {
  // Joins the high and low 32-bit halves into one count of 100-nanosecond units.
  return static_cast<int64_t>((uint64_t{ATime.dwHighDateTime} << 32) | ATime.dwLowDateTime);
}

// Owns a handle opened for reading and closes it when destroyed; the stamp is the one OpenReadFile
// took at open time, so Size and Stamp never query the file again.
class TzorWin32ReadFile final : public TzorReadFile {
 public:
  TzorWin32ReadFile(HANDLE AHandle, const TzorFileStamp& AStamp) : FHandle(AHandle), FStamp(AStamp) {}
  ~TzorWin32ReadFile() override { CloseHandle(FHandle); }
  size_t ReadAt(uint64_t AOffset, void* ABuffer, size_t ACount) override {
    size_t done = 0;
    while (done < ACount) {
      // Each read carries its own offset in an OVERLAPPED record, so reads need no shared file
      // position and each chunk starts where the last one ended.
      OVERLAPPED at{};
      uint64_t offset = AOffset + done;
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      // ReadFile takes a DWORD count, so a request is split into chunks of at most 1 GiB: a 3 GiB
      // request makes three calls.
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(ACount - done, 1u << 30));
      DWORD got = 0;
      // A failed or zero-byte read ends the loop, and the caller gets the bytes read so far, which
      // is 0 at the end of the file.
      if (!ReadFile(FHandle, static_cast<char*>(ABuffer) + done, chunk, &got, &at) || got == 0) break;
      done += got;
    }
    return done;
  }
  uint64_t Size() const override { return FStamp.Size; }
  TzorFileStamp Stamp() const override { return FStamp; }

 private:
  HANDLE FHandle;
  TzorFileStamp FStamp;
};

// Owns a handle from CreateNewFile; INVALID_HANDLE_VALUE marks one that Close has already
// released, so the destructor closes only a live handle.
class TzorWin32NewFile final : public TzorNewFile {
 public:
  explicit TzorWin32NewFile(HANDLE AHandle) : FHandle(AHandle) {}
  ~TzorWin32NewFile() override {
    if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  }
  void Write(const void* ABuffer, size_t ACount) override {
    const char* p = static_cast<const char*>(ABuffer);
    while (ACount > 0) {
      // WriteFile also takes a DWORD count, so at most 1 GiB goes per call, and the loop advances
      // by what each call reports as written.
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(ACount, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(FHandle, p, chunk, &written, nullptr))
        throw EzorFileError(SystemMessage(GetLastError()));
      // A write of nothing would repeat forever; the system says no more fits.
      if (written == 0) throw EzorFileError(SystemMessage(ERROR_DISK_FULL));
      p += written;
      ACount -= written;
    }
  }
  void Close() override {
    HANDLE handle = FHandle;
    // The handle is marked closed before CloseHandle is tried, so a Close that throws still leaves
    // the destructor with nothing to close.
    FHandle = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) throw EzorFileError(SystemMessage(GetLastError()));
  }

 private:
  HANDLE FHandle;
};

// The mark of an owned folder: a file held open without sharing for the life of the process that
// made the folder. The system closes it when the process ends; until then nobody else can open it.
constexpr wchar_t kFolderMark[] = L"zorQuillex.lock";

// Owns a folder made by CreateOwnedFolder together with its open mark handle; the path is kept in
// UTF-8 for Path and in UTF-16 for the cleanup calls.
class TzorWin32OwnedFolder final : public TzorOwnedFolder {
 public:
  TzorWin32OwnedFolder(std::string APath, std::wstring AWidePath, HANDLE AMark)
      : FPath(std::move(APath)), FWidePath(std::move(AWidePath)), FMark(AMark) {}
  ~TzorWin32OwnedFolder() override {
    // The mark is closed first because its handle grants no delete sharing, so DeleteFileW could
    // not remove it while the handle is open. RemoveDirectoryW then fails and keeps the folder
    // when any other entry is left in it.
    CloseHandle(FMark);
    DeleteFileW((FWidePath + kFolderMark).c_str());
    RemoveDirectoryW(FWidePath.c_str());
  }
  const std::string& Path() const override { return FPath; }

 private:
  std::string FPath;
  std::wstring FWidePath;
  HANDLE FMark;
};

HANDLE OpenMarkExclusively(const std::wstring& APath, DWORD ACreation) {
  // Share mode 0 makes the open fail while any other handle to the mark exists, and
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link standing at the name rather than its target.
  // CREATE_NEW makes a fresh mark; OPEN_EXISTING claims one that is already there.
  return CreateFileW(APath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, ACreation,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool IsPlainFolder(const WIN32_FIND_DATAW& AEntry) {
  // True only for a directory that is not a reparse point, so junctions and symbolic links to
  // folders are never entered.
  return (AEntry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (AEntry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Deletes the abandoned folder's files named AFilePrefix..., its mark, then the folder itself.
bool RemoveAbandonedFolder(const std::wstring& AFolder, const std::wstring& AFilePrefix, HANDLE AMark) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((AFolder + AFilePrefix + L"*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // Only non-folder entries matching the prefix are deleted; subfolders and other files stay,
      // and RemoveDirectoryW then fails.
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        DeleteFileW((AFolder + entry.cFileName).c_str());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  // The mark is held until every matching file is gone and is closed only now, because its own
  // handle blocks its deletion.
  CloseHandle(AMark);
  DeleteFileW((AFolder + kFolderMark).c_str());
  return RemoveDirectoryW(AFolder.c_str()) != 0;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view AText) {
  if (AText.empty()) return {};
  // The same two-pass size query as WideToCodePage, here from UTF-8 to UTF-16.
  int n = MultiByteToWideChar(CP_UTF8, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, AText.data(), static_cast<int>(AText.size()), wide.data(), n);
  return wide;
}

std::string WideToUtf8(std::wstring_view AText) {
  return WideToCodePage(CP_UTF8, AText);
}

std::string TempFolder() {
  wchar_t buffer[MAX_PATH + 2];
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  // A zero return means failure and falls back to a fixed folder; the next line adds a separator
  // when the result lacks one.
  std::string folder = n ? WideToUtf8(std::wstring_view(buffer, n)) : std::string("C:\\Windows\\Temp\\");
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

char PathSeparator() {
  return '\\';
}

bool FileUrlKeepsNonAscii() {
  return true;
}

std::string QueryLocaleDecimalSeparator() {
  wchar_t buffer[2] = {};
  // The buffer holds one character and its terminator. GetLocaleInfoW counts the terminator, so n
  // > 1 means exactly one character came back; a longer separator does not fit, the call returns
  // 0, and the result is empty.
  int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 2);
  return n > 1 ? WideToUtf8(std::wstring_view(buffer, 1)) : std::string();
}

void SetAnsiCodePage(unsigned ACodePage) {
  GAnsiCodePageOverride = ACodePage;
}

unsigned AnsiCodePage() {
  // An override of 0 means none, so the system's ANSI code page from GetACP is used.
  return GAnsiCodePageOverride ? GAnsiCodePageOverride : GetACP();
}

std::string CodePageToUtf8(unsigned ACodePage, std::string_view AText) {
  if (AText.empty()) return {};
  int n = MultiByteToWideChar(ACodePage, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0);
  if (n <= 0) {
    // An unknown code page: fall back to the system's own rather than lose the text.
    ACodePage = CP_ACP;
    // The second size query and the conversion below both use CP_ACP, so the buffer size and the
    // decoded text agree.
    n = MultiByteToWideChar(ACodePage, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0);
  }
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(ACodePage, 0, AText.data(), static_cast<int>(AText.size()), wide.data(), n);
  return WideToUtf8(wide);
}

std::string AnsiToUtf8(std::string_view AText) {
  return CodePageToUtf8(AnsiCodePage(), AText);
}

std::string Utf8ToAnsi(std::string_view AText) {
  return WideToCodePage(AnsiCodePage(), Utf8ToWide(AText));
}

bool FileTimeToLocalText(uint64_t AFileTime, std::string& AText) {
  // The system refuses the same: from 2^63 on, and a local time before 1601.
  if (AFileTime >= kFileTimeLimit) return false;
  // The 64-bit value is split into the low and high DWORDs that FILETIME holds.
  FILETIME utc{static_cast<DWORD>(AFileTime), static_cast<DWORD>(AFileTime >> 32)}, local;
  SYSTEMTIME time;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) return false;
  wchar_t date[128], clock[128];
  // The date uses the locale's short form; the 128-character buffers bound the text, and an
  // overflow makes the call fail and the function return false.
  if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 128)) return false;
  AText = WideToUtf8(date);
  // A local time of exactly 0:00:00 gives the date alone, with no clock part.
  if (time.wHour != 0 || time.wMinute != 0 || time.wSecond != 0) {
    if (!GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, 128)) return false;
    AText += " " + WideToUtf8(clock);
  }
  return true;
}

uint32_t SysColorRgb(TzorSysColor AColor) {
  int index = COLOR_WINDOW;
  switch (AColor) {
    case TzorSysColor::scWindow:
      index = COLOR_WINDOW;
      break;
    case TzorSysColor::scWindowText:
      index = COLOR_WINDOWTEXT;
      break;
    case TzorSysColor::scButtonFace:
      index = COLOR_BTNFACE;
      break;
    case TzorSysColor::scGrayText:
      index = COLOR_GRAYTEXT;
      break;
  }
  DWORD bgr = GetSysColor(index);  // 0x00BBGGRR
  // GetSysColor puts red in the low byte; swapping the outer bytes gives 0x00RRGGBB, so 0x00112233
  // becomes 0x00332211.
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

bool FileExists(const std::string& APath) {
  // True for anything the name stands for, a folder included, since any attribute answer counts.
  return GetFileAttributesW(Utf8ToWide(APath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveFile(const std::string& APath) {
  return DeleteFileW(Utf8ToWide(APath).c_str()) != 0;
}

bool ForceDirectories(const std::string& APath) {
  std::string path = APath;
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
  // When something is already there the result is true only if it is a folder, so a file in the
  // way makes the call fail.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  size_t slash = path.find_last_of("\\/");
  // Parents are made first by recursing on the text up to and including the last separator: C:\a\b
  // first makes C:\a\, which is trimmed to C:\a.
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(path.substr(0, slash + 1))) return false;
  // ERROR_ALREADY_EXISTS counts as success, so a folder that appeared between the check and the
  // create is accepted.
  return CreateDirectoryW(Utf8ToWide(path).c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

TzorCreateResult CreateNewFile(const std::string& APath, std::unique_ptr<TzorNewFile>& AFile,
                               std::string* AReason) {
  // CREATE_NEW fails when any entry stands at the name, and FILE_FLAG_OPEN_REPARSE_POINT keeps a
  // link there from being followed; no sharing is granted while the file is being written.
  HANDLE h = CreateFileW(Utf8ToWide(APath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // An occupied name is not a failure: crExists is returned and AReason is left untouched.
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return TzorCreateResult::crExists;
    if (AReason) *AReason = SystemMessage(error);
    return TzorCreateResult::crFailed;
  }
  AFile = std::make_unique<TzorWin32NewFile>(h);
  return TzorCreateResult::crCreated;
}

std::unique_ptr<TzorReadFile> OpenReadFile(const std::string& APath) {
  // Other processes may go on reading, writing or deleting the file while it is open here.
  HANDLE h = CreateFileW(Utf8ToWide(APath).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw EzorFileError(SystemMessage(GetLastError()));
  // Pipes, consoles and devices block or never end when read: only files on a disk are read.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    throw EzorFileError(kNotARegularFile);
  }
  LARGE_INTEGER size{};
  FILETIME written{};
  // Size and last write time are read from the open handle, so the stamp describes the very file
  // that will be read.
  if (!GetFileSizeEx(h, &size) || !GetFileTime(h, nullptr, nullptr, &written)) {
    DWORD error = GetLastError();
    CloseHandle(h);
    throw EzorFileError(SystemMessage(error));
  }
  return std::make_unique<TzorWin32ReadFile>(
      h, TzorFileStamp{static_cast<uint64_t>(size.QuadPart), FileTimeValue(written)});
}

bool GetFileStamp(const std::string& APath, TzorFileStamp& AStamp) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // Reads size and write time by name without opening the file, in the same units as
  // OpenReadFile's stamp, so the two stamps can be compared.
  if (!GetFileAttributesExW(Utf8ToWide(APath).c_str(), GetFileExInfoStandard, &data)) return false;
  AStamp = {(uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow, FileTimeValue(data.ftLastWriteTime)};
  return true;
}

std::unique_ptr<TzorOwnedFolder> CreateOwnedFolder(const std::string& AParent, const std::string& APrefix) {
  // Unique, not secret: the temporary folder is the user's own, and a name taken is passed over.
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  // The performance counter is mixed with the process id in the upper half, so two processes
  // starting at the same moment still draw different names.
  uint64_t seed = static_cast<uint64_t>(counter.QuadPart) ^ (uint64_t{GetCurrentProcessId()} << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Each attempt advances a 64-bit linear congruential generator, so a taken name leads to a
    // different one; after 100 taken names the call gives nullptr.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    char part[8];
    // Six base-36 characters come from the state shifted right by 16, 24 and so on up to 56 bits,
    // each taken modulo 36.
    for (int i = 0; i < 6; ++i) part[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[(seed >> (8 * i + 16)) % 36];
    part[6] = '\0';
    const std::string folder = AParent + APrefix + part + "\\";
    const std::wstring wide = Utf8ToWide(folder);
    if (!CreateDirectoryW(wide.c_str(), nullptr)) {
      // A taken name moves on to the next attempt; any other failure, such as a missing parent,
      // ends the call.
      if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return nullptr;
    }
    // Created and held in one call: there is no moment at which the folder looks abandoned.
    HANDLE mark = OpenMarkExclusively(wide + kFolderMark, CREATE_NEW);
    if (mark == INVALID_HANDLE_VALUE) {
      // A folder without its mark would look abandoned to RemoveAbandonedFolders, so it is removed
      // and the call fails.
      RemoveDirectoryW(wide.c_str());
      return nullptr;
    }
    return std::make_unique<TzorWin32OwnedFolder>(folder, wide, mark);
  }
  return nullptr;
}

int RemoveAbandonedFolders(const std::string& AParent, const std::string& APrefix,
                           const std::string& AFilePrefix) {
  const std::wstring parent = Utf8ToWide(AParent);
  const std::wstring prefix = Utf8ToWide(APrefix);
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  // The pattern finds every entry whose name starts with the prefix. Names are gathered first, and
  // the search is closed before any folder is touched.
  HANDLE find = FindFirstFileW((parent + prefix + L"*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    // Links and junctions are never followed.
    if (IsPlainFolder(entry) && wcslen(entry.cFileName) > prefix.size()) names.emplace_back(entry.cFileName);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  int removed = 0;
  for (const std::wstring& name : names) {
    const std::wstring folder = parent + name + L"\\";
    // Opened only when the process that held it is gone; a missing mark is no folder of ours.
    HANDLE mark = OpenMarkExclusively(folder + kFolderMark, OPEN_EXISTING);
    if (mark == INVALID_HANDLE_VALUE) continue;
    // A folder that still holds other entries is not counted.
    if (RemoveAbandonedFolder(folder, Utf8ToWide(AFilePrefix), mark)) ++removed;
  }
  return removed;
}

}  // namespace zor::platform
