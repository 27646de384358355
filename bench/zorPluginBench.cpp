// What the plug-in spends on opening a file: the data source loads it through the registry of every
// format, and each information segment's page is built, joined and handed over the moment the
// segment is announced, its pictures written to the temporary folder and registered for deletion,
// as the viewer's tab bar does. Google Benchmark's CPU column is the figure to hold against the
// budget of a few milliseconds per camera JPEG.
//
// The corpus is taken from $ZOR_PUBLIC_CORPUS when set (a worktree has no ../shared beside it),
// else from the build's default; without it nothing is registered.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaReportImages.h"
#include "meta/zorQuillexDataSource.h"
#include "startup/zorStartup.h"

#ifndef ZOR_PUBLIC_CORPUS
#define ZOR_PUBLIC_CORPUS "../shared/corpus/public"
#endif

namespace zor {
namespace {

namespace fs = std::filesystem;

fs::path CorpusFolder() {
  const char* fromEnvironment = std::getenv("ZOR_PUBLIC_CORPUS");
  return fromEnvironment && *fromEnvironment ? fs::path(fromEnvironment) : fs::path(ZOR_PUBLIC_CORPUS);
}

std::vector<fs::path> CorpusFiles(const fs::path& AFolder) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(AFolder, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(AFolder, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

void BM_OpenInViewer(benchmark::State& AState, fs::path APath) {
  size_t pages = 0, pageBytes = 0;
  for (auto _ : AState) {
    pages = pageBytes = 0;
    // The picture folder goes with the pictures below, so each round asks for it again.
    const TzorHTMLImgRec imgRec = ViewerImgRec();
    TzorQuillexDataSource dataSource;
    TzorQuillexDataSourceClient client(
        &dataSource, [&](TzorMetaFile*, TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t) {
          auto* segment = MetaCast<TzorMetaFileSegment>(AObject);
          if (AEvent != moeCreate || !segment || !segment->SegmentClass().IsInfoSegment()) return;
          std::string page = JoinReportLines(BuildSegmentReport(*segment, imgRec));
          benchmark::DoNotOptimize(page.data());
          ++pages;
          pageBytes += page.size();
        });
    try {
      dataSource.SetMetaFileName(APath.string());
    } catch (const std::exception&) {
      // The viewer keeps the tabs built before a failure; so does the measurement.
    }
    // The viewer deletes its pictures when the last window closes.
    DeleteReportImages();
  }
  AState.counters["pages"] = static_cast<double>(pages);
  AState.counters["page bytes"] = static_cast<double>(pageBytes);
  AState.counters["file bytes"] = static_cast<double>(fs::file_size(APath));
}

}  // namespace
}  // namespace zor

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zor::InitializeQuillex();
  const auto folder = zor::CorpusFolder();
  for (const auto& path : zor::CorpusFiles(folder)) {
    const std::string name = "OpenInViewer/" + std::filesystem::relative(path, folder).string();
    benchmark::RegisterBenchmark(name.c_str(), zor::BM_OpenInViewer, path)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zor::FinalizeQuillex();
  return 0;
}
