// EXIF engine costs per corpus file with EXIF: reading the whole EXIF block (the APP1 payload of a
// JPEG, the whole of a TIFF file) from memory, and reading it and building its report page.
// Maker notes are read by their vendor classes; with ZOR_BENCH_WITHOUT_MAKERNOTES set they stay
// raw bytes, which gives the engine's cost without them. Skips when the corpus is absent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "exif/zorExifEx.h"
#include "makernote/zorMakerNoteClasses.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaReportImages.h"

#ifndef ZOR_PUBLIC_CORPUS
#define ZOR_PUBLIC_CORPUS "../shared/corpus/public"
#endif

namespace zor {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The TIFF data of a JPEG's first APP1 "Exif" segment, or the whole TIFF file; empty otherwise.
std::vector<uint8_t> ExifBlock(const fs::path& APath) {
  std::vector<uint8_t> bytes = ReadAll(APath);
  if (APath.extension() == ".tif") return bytes;
  size_t at = 2;
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF && bytes[at + 1] != 0xDA) {
    const size_t length = (bytes[at + 2] << 8) | bytes[at + 3];
    if (bytes[at + 1] == 0xE1 && at + 10 <= bytes.size() && std::memcmp(&bytes[at + 4], "Exif\0", 5) == 0)
      return std::vector<uint8_t>(bytes.begin() + at + 10,
                                  bytes.begin() + std::min(bytes.size(), at + 2 + length));
    at += 2 + length;
  }
  return {};
}

int CountEntries(TzorMetaObject* ANode) {
  int count = MetaCast<TzorExifEntry>(ANode) ? 1 : 0;
  for (int i = 0; i < ANode->ItemCount(); ++i) count += CountEntries(ANode->GetItem(i));
  return count;
}

void BM_ExifLoad(benchmark::State& AState, std::vector<uint8_t> ABlock) {
  int entries = 0;
  for (auto _ : AState) {
    TzorMemoryStream stream(ABlock);
    auto exif = NewRoot<TzorExifEx>();
    exif->LoadFromStream(stream, 0);
    benchmark::DoNotOptimize(exif->IFDCount());
    entries = CountEntries(exif.get());
  }
  AState.counters["entries"] = entries;
  AState.counters["bytes"] = static_cast<double>(ABlock.size());
}

void BM_ExifLoadAndPage(benchmark::State& AState, std::vector<uint8_t> ABlock) {
  const fs::path scratch = fs::temp_directory_path() / "zorExifBench";
  fs::create_directories(scratch);
  // Pictures are written as the viewer writes them, and deleted again after each page.
  const TzorHTMLImgRec imgRec{scratch.string() + "/", "", true};
  size_t pageBytes = 0;
  for (auto _ : AState) {
    TzorMemoryStream stream(ABlock);
    auto segment = NewRoot<TzorMetaFileSegment>();
    auto* exif = TzorMetaObject::New<TzorExifEx>(segment.get());
    exif->LoadFromStream(stream, 0);
    std::string page = JoinReportLines(BuildSegmentReport(*segment, imgRec));
    pageBytes = page.size();
    benchmark::DoNotOptimize(page);
    DeleteReportImages();
  }
  AState.counters["page_bytes"] = static_cast<double>(pageBytes);
  fs::remove_all(scratch);
}

void RegisterCorpusBenchmarks() {
  std::error_code ec;
  if (!fs::is_directory(ZOR_PUBLIC_CORPUS, ec)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(ZOR_PUBLIC_CORPUS, ec)) {
    std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".jpg" || extension == ".tif"))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    std::vector<uint8_t> block = ExifBlock(path);
    if (block.empty()) continue;
    const std::string name = fs::relative(path, ZOR_PUBLIC_CORPUS).string();
    benchmark::RegisterBenchmark(("ExifLoad/" + name).c_str(), BM_ExifLoad, block)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("ExifLoadAndPage/" + name).c_str(), BM_ExifLoadAndPage, block)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace
}  // namespace zor

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zor::RegisterExifEntryClasses();
  if (!std::getenv("ZOR_BENCH_WITHOUT_MAKERNOTES")) zor::RegisterMakerNoteClasses();
  zor::RegisterCorpusBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
