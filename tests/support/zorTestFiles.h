// Scratch folders for tests that write files, removed again at the end of the test.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zor::test {

// Owns a uniquely named folder under the system temporary directory. The folder is created on
// construction and removed with everything in it on destruction. Copying is deleted so only one
// object ever removes the folder.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zorTestXXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    // mkdtemp rewrites the trailing XXXXXX inside the buffer, hence the writable copy ending in a
    // zero byte.
    FPath = ::mkdtemp(buf.data());
  }
  ~ScratchFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing, even when the folder is already
    // gone.
    std::filesystem::remove_all(FPath, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder with its trailing separator.
  std::string Path() const { return FPath.string() + "/"; }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string full = Path() + name;
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // its path is returned. An existing file of that name is overwritten.
    std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return full;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // Lists only the folder's own entries, sorted so tests can compare them in a stable order.
    for (auto& e : std::filesystem::directory_iterator(FPath)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path FPath;
};

// The report pictures and sounds below the folder, at any depth, as paths relative to it.
inline std::vector<std::string> ReportFilesBelow(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The walk stops at the first error. rfind with position 0 tests whether the name starts with
  // "zorMetaTemp".
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->path().filename().string().rfind("zorMetaTemp", 0) == 0)
      names.push_back(std::filesystem::relative(it->path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep the declaration from being read as a function. A file that cannot
  // be opened gives an empty vector.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ReadTextFile(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace zor::test
