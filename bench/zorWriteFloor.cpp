// What writing a report folder costs the system alone: the folders and files of a finished quillex
// output, read into memory first, are made again with one mkdir per folder and one
// open/write/close per file, nothing else. No program that writes those bytes as those files can
// take less; bench/compare.sh sets it beside quillex's own time.
//
// Usage: zorWriteFloor TREE DEST [ROUNDS]
// Prints the best wall and the best CPU seconds (user + system) of ROUNDS rounds, then the number
// of folders and files: "<wall> <cpu> <folders> <files>".
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TFile {
  std::string Path;
  std::string Bytes;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool WriteAll(const std::string& APath, const std::string& ABytes) {
  int fd = ::open(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = ::write(fd, ABytes.data(), ABytes.size()) == static_cast<ssize_t>(ABytes.size());
  return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zorWriteFloor TREE DEST [ROUNDS]\n");
    return 2;
  }
  const fs::path tree = argv[1];
  const std::string dest = argv[2];
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

  std::vector<std::string> folders;
  std::vector<TFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    const std::string relative = fs::relative(entry.path(), tree).string();
    if (entry.is_directory()) {
      folders.push_back(relative);
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      files.push_back({relative, std::string(std::istreambuf_iterator<char>(in), {})});
    }
  }
  // Parents before their children.
  std::sort(folders.begin(), folders.end());

  double bestWall = 1e30, bestCpu = 1e30;
  for (int round = 0; round < rounds; ++round) {
    fs::remove_all(dest);
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    bool ok = ::mkdir(dest.c_str(), 0777) == 0;
    for (const auto& folder : folders) ok = ok && ::mkdir((dest + "/" + folder).c_str(), 0777) == 0;
    for (const auto& file : files) ok = ok && WriteAll(dest + "/" + file.Path, file.Bytes);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = CpuSeconds() - cpu0;
    if (!ok) {
      std::perror("zorWriteFloor");
      return 1;
    }
    bestWall = std::min(bestWall, wall);
    bestCpu = std::min(bestCpu, cpu);
  }
  fs::remove_all(dest);
  std::printf("%.6f %.6f %zu %zu\n", bestWall, bestCpu, folders.size() + 1, files.size());
  return 0;
}
