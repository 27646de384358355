// How long the file manager waits for the first page: the Qt plug-in in a widget application on the
// offscreen platform, as Double Commander holds it, from the call that loads a file until the
// event loop has shown the window with its selected page. The files are the shipped sample with its
// EXIF segment (a table of entries and a thumbnail) repeated to 1, 200 and 1,000 segments, as
// cameras and tools that append segments leave them.
//
// ZOR_QT_PLUGIN names another build of the plug-in to hold against this one.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/zorQuillexWLX.h"

namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "zorQtViewerBench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

std::vector<uint8_t> ReadFile(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample with its EXIF segment written ACount times where it stood.
std::vector<uint8_t> WithExifSegments(const std::vector<uint8_t>& AJpeg, int ACount) {
  size_t at = 2;
  while (at + 4 <= AJpeg.size() && AJpeg[at] == 0xFF) {
    const size_t length = (size_t{AJpeg[at + 2]} << 8 | AJpeg[at + 3]) + 2;
    if (AJpeg[at + 1] == 0xE1 && at + 10 <= AJpeg.size() &&
        std::equal(AJpeg.begin() + at + 4, AJpeg.begin() + at + 8, "Exif")) {
      std::vector<uint8_t> file(AJpeg.begin(), AJpeg.begin() + at);
      for (int i = 0; i < ACount; ++i)
        file.insert(file.end(), AJpeg.begin() + at, AJpeg.begin() + at + length);
      file.insert(file.end(), AJpeg.begin() + at + length, AJpeg.end());
      return file;
    }
    at += length;
  }
  throw std::runtime_error("the sample has no EXIF segment");
}

class TzorQtPlugin {
 public:
  explicit TzorQtPlugin(const std::string& APath) : FHandle(dlopen(APath.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!FHandle) throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
    Load = reinterpret_cast<decltype(&ListLoadW)>(dlsym(FHandle, "ListLoadW"));
    Close = reinterpret_cast<decltype(&ListCloseWindow)>(dlsym(FHandle, "ListCloseWindow"));
    if (!Load || !Close) throw std::runtime_error("the plug-in lacks its entry points");
  }
  ~TzorQtPlugin() { dlclose(FHandle); }
  decltype(&ListLoadW) Load = nullptr;
  decltype(&ListCloseWindow) Close = nullptr;

 private:
  void* FHandle;
};

std::u16string Utf16(const std::string& AText) {
  return std::u16string(AText.begin(), AText.end());  // the bench's own ASCII names
}

void BM_FirstPage(benchmark::State& AState, TzorQtPlugin* APlugin, std::string AFile) {
  QWidget viewer;
  viewer.resize(900, 600);
  auto* layout = new QVBoxLayout(&viewer);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* container = new QWidget(&viewer);
  layout->addWidget(container);
  viewer.show();
  QApplication::processEvents();
  const std::u16string name = Utf16(AFile);
  for (auto _ : AState) {
    TzorHostHandle window = APlugin->Load(container, name.c_str(), 0);
    QApplication::processEvents();
    if (!window) {
      AState.SkipWithError("the plug-in showed nothing");
      break;
    }
    AState.PauseTiming();
    APlugin->Close(window);
    QApplication::processEvents();
    AState.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  App();
  const char* other = std::getenv("ZOR_QT_PLUGIN");
  TzorQtPlugin plugin(other && *other ? other : ZOR_WLX_QT_PATH);
  const std::vector<uint8_t> sample = ReadFile(ZOR_SAMPLE);
  const fs::path folder = fs::temp_directory_path() / ("zorQtViewerBench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (int count : {1, 200, 1000}) {
    const std::string file = (folder / ("exif-" + std::to_string(count) + ".jpg")).string();
    const std::vector<uint8_t> bytes = WithExifSegments(sample, count);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    benchmark::RegisterBenchmark(("FirstPage/segments:" + std::to_string(count)).c_str(), BM_FirstPage,
                                 &plugin, file)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(folder);
  return 0;
}
