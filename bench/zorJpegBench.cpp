// JPEG container costs: loading each corpus JPEG through the registry and building every page
// (pictures written to a scratch folder), and the walk alone. Skips when the corpus is absent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "jpeg/zorJpegClasses.h"
#include "jpeg/zorJpegFile.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"
#include "platform/zorPlatform.h"

#ifndef ZOR_PUBLIC_CORPUS
#define ZOR_PUBLIC_CORPUS "../shared/corpus/public"
#endif

namespace zor {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusJpegs() {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(ZOR_PUBLIC_CORPUS, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(ZOR_PUBLIC_CORPUS, ec)) {
    std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".jpg" || ext == ".JPG")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> ReadAll(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Load through the registry from the file, then every information segment's page.
void BM_LoadAndAllPages(benchmark::State& AState, fs::path APath) {
  // Pictures go to one scratch folder under the temporary directory, made once before the timed
  // loop; the same folder is shared by every file's run.
  const fs::path scratch = fs::temp_directory_path() / "zorJpegBench";
  fs::create_directories(scratch);
  const TzorHTMLImgRec imgRec{scratch.string() + "/", "", false};
  size_t pages = 0;
  for (auto _ : AState) {
    TzorFileStream stream(APath.string());
    // The class is chosen from the stream's contents; a null result marks the run as an error and
    // leaves the loop, so an unrecognised file reports no timings.
    const TzorMetaFileClass* fileClass = FindMetaFileClass(stream);
    if (!fileClass) {
      AState.SkipWithError("not recognised");
      break;
    }
    auto file = fileClass->CreateFile();
    file->LoadFromStream(stream);
    // Reset each round, so the counter holds the page count of the last round only.
    pages = 0;
    for (int i = 0; i < file->SegmentCount(); ++i) {
      TzorMetaFileSegment* segment = file->GetSegment(i);
      // Segments that are not information segments get no page, matching what the viewer shows as
      // tabs.
      if (!segment->SegmentClass().IsInfoSegment()) continue;
      std::string page = JoinReportLines(BuildSegmentReport(*segment, imgRec));
      benchmark::DoNotOptimize(page);
      ++pages;
    }
    // Inside the timed loop, so removing a round's pictures is part of its cost and pictures never
    // pile up across rounds.
    DeleteReportImages();
  }
  AState.counters["pages"] = static_cast<double>(pages);
  AState.counters["bytes"] = static_cast<double>(fs::file_size(APath));
}

// The walk alone, from memory: the cost of the registry tests and part copies.
void BM_WalkFromMemory(benchmark::State& AState, fs::path APath) {
  // Read once before the loop, so disk reads stay out of the timing.
  const std::vector<uint8_t> bytes = ReadAll(APath);
  for (auto _ : AState) {
    TzorMemoryStream stream(bytes);
    // Made straight from the JPEG class rather than through FindMetaFileClass, and no page is
    // built, so only the walk is timed.
    auto file = TzorJpegFile::StaticClass().CreateFile();
    file->LoadFromStream(stream);
    benchmark::DoNotOptimize(file->SegmentCount());
  }
}

void RegisterCorpusBenchmarks() {
  // Each corpus JPEG gets two benchmarks, named by its path relative to the corpus so runs on
  // different machines line up.
  for (const fs::path& path : CorpusJpegs()) {
    std::string name = fs::relative(path, ZOR_PUBLIC_CORPUS).string();
    benchmark::RegisterBenchmark(("LoadAndAllPages/" + name).c_str(), BM_LoadAndAllPages, path)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("WalkFromMemory/" + name).c_str(), BM_WalkFromMemory, path)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace
}  // namespace zor

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Must come before any benchmark runs, since BM_LoadAndAllPages finds and creates the file class
  // through the registry.
  zor::RegisterJpegClasses();
  zor::RegisterCorpusBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
