// Report-writer costs: the hex dump against plain hex formatting of the same bytes, and a whole
// page built from a large tree.
#include <benchmark/benchmark.h>

#include <random>

#include "meta/zorMeta.h"
#include "meta/zorMetaHtml.h"

namespace zor {
namespace {

// A fixed seed gives both dump benchmarks the same bytes on every run, so their times compare.
std::vector<uint8_t> RandomBytes(size_t ACount) {
  std::mt19937 rng(42);
  std::vector<uint8_t> bytes(ACount);
  for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

// 1 MiB is 65,536 lines of 16; being a multiple of 16, the inner loop in BM_PlainHexFormatting
// never reads past the end.
constexpr size_t kDumpSize = 1 << 20;

// The floor: every byte as two hex digits and a space, in lines of 16.
void BM_PlainHexFormatting(benchmark::State& AState) {
  auto bytes = RandomBytes(kDumpSize);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (auto _ : AState) {
    std::vector<std::string> lines;
    lines.reserve(bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); i += 16) {
      std::string line;
      // 16 bytes at three characters each.
      line.reserve(48);
      for (size_t k = i; k < i + 16; ++k) {
        // High nibble, then low: 0xA7 becomes "A7 ".
        line += kDigits[bytes[k] >> 4];
        line += kDigits[bytes[k] & 15];
        line += ' ';
      }
      lines.push_back(std::move(line));
    }
    benchmark::DoNotOptimize(lines);
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * bytes.size()));
}
BENCHMARK(BM_PlainHexFormatting)->Unit(benchmark::kMillisecond);

void BM_HtmlHexDump(benchmark::State& AState) {
  TzorMemoryStream stream(RandomBytes(kDumpSize));
  for (auto _ : AState) {
    // Each round restarts the dump at the stream's start, since the stream is built only once.
    stream.SetPosition(0);
    TzorStrings lines;
    HtmlHexDump(lines, "  ", stream);
    benchmark::DoNotOptimize(lines);
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * kDumpSize));
}
BENCHMARK(BM_HtmlHexDump)->Unit(benchmark::kMillisecond);

// A minimal tree node whose value is derived from its own index, so rows need no stored data.
class TzorBenchEntry : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass() {
    static const TzorClassRef<TzorBenchEntry, TzorMetaObjectClass> ref("TzorBenchEntry");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;
  // An entry at index 3 shows "value <3>".
  std::string GetValue() const override { return "value <" + std::to_string(Index()) + ">"; }
  // Only tag and value columns, keeping each row small and alike.
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override {
    AColumns.Include(colTag);
    AColumns.Include(colValue);
  }
};

// 100 directories of 100 entries each: 10,000 rows on one page.
void BM_PageOf10000Entries(benchmark::State& AState) {
  // The tree is built once, outside the loop, so only page building is timed.
  auto segment = NewRoot<TzorMetaFileSegment>();
  for (int d = 0; d < 100; ++d) {
    auto* directory = TzorMetaObject::New<TzorBenchEntry>(segment.get());
    for (int e = 0; e < 100; ++e) TzorMetaObject::New<TzorBenchEntry>(directory);
  }
  for (auto _ : AState) {
    std::string page = JoinReportLines(BuildSegmentReport(*segment, TzorHTMLImgRec{}));
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_PageOf10000Entries)->Unit(benchmark::kMillisecond);

void BM_BuildAndFreeTree(benchmark::State& AState) {
  for (auto _ : AState) {
    auto root = NewRoot<TzorMetaFileSegment>();
    // Each round both builds the tree and drops it when root leaves scope, so freeing is timed
    // too.
    for (int i = 0; i < AState.range(0); ++i) TzorMetaObject::New<TzorBenchEntry>(root.get());
    benchmark::DoNotOptimize(root.get());
  }
  AState.SetComplexityN(AState.range(0));
}
// Runs at 1,000, 10,000 and 100,000 entries, and the times are fitted to a linear curve.
BENCHMARK(BM_BuildAndFreeTree)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace
}  // namespace zor
