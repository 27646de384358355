// PNG costs: a picture's metadata chunks (texts, XMP, EXIF) before image data of a kilobyte and of
// 50 MB, loaded from a file through the registry with every page built. The two should cost alike:
// image data is walked over, never read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "meta/zorMeta.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"
#include "startup/zorStartup.h"
#include "zorPngBuilder.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Files are named by image size, so each size has its own file.
fs::path WritePng(size_t AImageBytes) {
  const fs::path path = fs::temp_directory_path() / ("zorPngBench" + std::to_string(AImageBytes) + ".png");
  // A file already present is reused as it stands, so the write happens once across runs.
  if (fs::exists(path)) return path;
  TiffBuilder tiff;
  const int ifd = tiff.Ifd();
  tiff.Ascii(ifd, 0x010F, std::string("Maker\0", 6)).Short(ifd, 0x0112, {1});
  std::string xmp =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
      "xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='image/png'/></rdf:RDF></x:xmpmeta>";
  std::ofstream out(path, std::ios::binary);
  auto put = [&out](const PngBytes& ABytes) {
    out.write(reinterpret_cast<const char*>(ABytes.data()), static_cast<std::streamsize>(ABytes.size()));
  };
  // Every metadata chunk comes before the image data, so reaching it never needs the IDAT chunks.
  put(PngJoin({PngSignature(), PngIHDR(4096, 4096), PngTEXt("Software", "bench"),
               PngZTXt("Comment", std::string(2000, 'c')), PngITXt("XML:com.adobe.xmp", xmp),
               PngChunk("eXIf", tiff.Build())}));
  // Each IDAT chunk carries 65,536 bytes; the same chunk is written again and again.
  const PngBytes block(64 * 1024, 0x5A);
  const PngBytes idat = PngChunk("IDAT", block);
  // Writes until the total reaches AImageBytes: 1024 gives one chunk; 50 << 20, which is
  // 52,428,800, gives exactly 800.
  for (size_t written = 0; written < AImageBytes; written += block.size()) put(idat);
  put(PngIEND());
  return path;
}

void BM_LoadAndPages(benchmark::State& AState) {
  // The file is written before the timed loop, so writing it is never measured.
  const fs::path path = WritePng(static_cast<size_t>(AState.range(0)));
  const fs::path scratch = fs::temp_directory_path() / "zorPngBenchPages";
  fs::create_directories(scratch);
  const TzorHTMLImgRec imgRec{scratch.string() + "/", "", false};
  for (auto _ : AState) {
    TzorFileStream stream(path.string());
    const TzorMetaFileClass* fileClass = FindMetaFileClass(stream);
    auto file = fileClass->CreateFile();
    file->LoadFromStream(stream);
    // Pages are built for every segment, information segments or not.
    for (int i = 0; i < file->SegmentCount(); ++i)
      benchmark::DoNotOptimize(JoinReportLines(BuildSegmentReport(*file->GetSegment(i), imgRec)).size());
  }
  AState.counters["file MB"] = static_cast<double>(fs::file_size(path)) / (1 << 20);
}
BENCHMARK(BM_LoadAndPages)->Arg(1024)->Arg(50 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor

int main(int argc, char** argv) {
  // Quillex is started before the benchmarks and finished after them, so every run shares one
  // startup.
  zor::InitializeQuillex();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  zor::FinalizeQuillex();
  return 0;
}
