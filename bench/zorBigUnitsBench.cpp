// What a file of huge metadata units costs: peak memory and time to load it and build every page,
// as the viewer does when each tab is shown, for files built here with
//   - a PSD whose XMP resource block holds 600 MB,
//   - a RIFF file with a 1 GiB JUNK chunk,
//   - a JPEG with 300 MB of extended XMP in some 4,600 segments,
//   - a TIFF with one directory value of 300 MB (of an unknown tag, shown as bytes).
// Each file is read in a process of its own, so that each peak is its own; "peak MB" is that
// process's highest resident set, "loaded MB" the part of it that came with the file (the peak less
// the resident set before loading). The filler is written sparse where the format lets it be zero.
//
// The files go to $ZOR_BIG_FILES when set, else to the temporary folder; they are removed at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaReportImages.h"
#include "meta/zorQuillexDataSource.h"
#include "startup/zorStartup.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

void PutU16BE(std::string& AOut, uint32_t AValue) {
  AOut += static_cast<char>(AValue >> 8);
  AOut += static_cast<char>(AValue);
}
void PutU32BE(std::string& AOut, uint32_t AValue) {
  PutU16BE(AOut, AValue >> 16);
  PutU16BE(AOut, AValue & 0xFFFF);
}
void PutU32LE(std::string& AOut, uint32_t AValue) {
  for (int i = 0; i < 4; ++i) AOut += static_cast<char>(AValue >> (8 * i));
}

// Head, empty colour-mode section, a resource section of one XMP block of ASize bytes (its start
// real XMP, the rest zeros) and a resolution block after it.
void WritePsd(const fs::path& APath, uint32_t ASize) {
  const std::string start = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>";
  std::string resolution = "8BIM";
  PutU16BE(resolution, 1005);
  resolution += std::string(2, '\0');
  PutU32BE(resolution, 16);
  resolution += std::string(16, '\1');
  std::string head = "8BPS";
  PutU16BE(head, 1);
  head += std::string(6, '\0');
  PutU16BE(head, 3);
  PutU32BE(head, 8);
  PutU32BE(head, 8);
  PutU16BE(head, 8);
  PutU16BE(head, 3);
  PutU32BE(head, 0);
  PutU32BE(head, 12 + ASize + (ASize & 1) + static_cast<uint32_t>(resolution.size()));
  head += "8BIM";
  PutU16BE(head, 1060);
  head += std::string(2, '\0');
  PutU32BE(head, ASize);
  std::ofstream out(APath, std::ios::binary);
  out << head << start;
  out.seekp(static_cast<std::streamoff>(head.size() + ASize + (ASize & 1)));
  out << resolution;
}

// RIFF "AVI " with a JUNK chunk of ASize bytes and a digitizing date after it.
void WriteRiff(const fs::path& APath, uint32_t ASize) {
  std::string head = "RIFF";
  PutU32LE(head, 4 + 8 + ASize + 8 + 20);
  head += "AVI JUNK";
  PutU32LE(head, ASize);
  std::string date = "IDIT";
  PutU32LE(date, 20);
  date += "2024-01-02 03:04:05";
  date += '\0';
  std::ofstream out(APath, std::ios::binary);
  out << head;
  out.seekp(static_cast<std::streamoff>(head.size() + ASize));
  out << date;
}

// A JPEG whose extended XMP packet of about ASize bytes (properties of 100 characters each) comes in
// portions of at most 65,000 bytes, then a minimal frame.
void WriteJpeg(const fs::path& APath, uint32_t ASize) {
  std::string packet =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:ex='http://example.com/ns/'>";
  const std::string tail = "</rdf:Description></rdf:RDF></x:xmpmeta>";
  packet.reserve(ASize + 200);
  for (int i = 0; packet.size() + tail.size() < ASize; ++i)
    packet += "<ex:p" + std::to_string(i % 1000) + ">" + std::string(100, 'v') + "</ex:p" +
              std::to_string(i % 1000) + ">";
  packet += tail;
  std::ofstream out(APath, std::ios::binary);
  out << "\xFF\xD8";
  const std::string signature("http://ns.adobe.com/xmp/extension/\0", 35);
  const std::string guid = "0123456789ABCDEF0123456789ABCDEF";
  constexpr size_t kPortion = 65000;
  for (size_t at = 0; at < packet.size(); at += kPortion) {
    const size_t count = std::min(kPortion, packet.size() - at);
    std::string segment = "\xFF\xE1";
    PutU16BE(segment, static_cast<uint32_t>(2 + signature.size() + guid.size() + 8 + count));
    segment += signature + guid;
    PutU32BE(segment, static_cast<uint32_t>(packet.size()));
    PutU32BE(segment, static_cast<uint32_t>(at));
    out << segment;
    out.write(packet.data() + at, static_cast<std::streamsize>(count));
  }
  // A baseline frame of one 8x8 grey block.
  out << std::string("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00\xFF\xD9", 15);
}

// A little-endian TIFF of one directory whose only entry, of an unknown tag and type UNDEFINED,
// holds ASize bytes (zeros).
void WriteTiff(const fs::path& APath, uint32_t ASize) {
  std::string head = "II*";
  head += '\0';
  PutU32LE(head, 8);
  head += std::string("\x01\x00\xCD\xAB\x07\x00", 6);
  PutU32LE(head, ASize);
  PutU32LE(head, 26);
  PutU32LE(head, 0);
  std::ofstream out(APath, std::ios::binary);
  out << head;
  out.seekp(static_cast<std::streamoff>(head.size() + ASize - 1));
  out << '\0';
}

struct TzorCost {
  double PeakMB = 0, LoadedMB = 0, Seconds = 0, Pages = 0;
};

long ResidentKB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// In a child process: the file loaded as the viewer loads it, then every page built.
TzorCost MeasureInChild(const std::string& AFile) {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    InitializeQuillex();
    TzorCost cost;
    const long before = ResidentKB();
    const auto start = std::chrono::steady_clock::now();
    {
      TzorQuillexDataSource dataSource;
      std::vector<TzorMetaFileSegment*> segments;
      TzorQuillexDataSourceClient client(
          &dataSource, [&](TzorMetaFile*, TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t) {
            auto* segment = MetaCast<TzorMetaFileSegment>(AObject);
            if (AEvent == moeCreate && segment && segment->SegmentClass().IsInfoSegment() &&
                segments.size() < static_cast<size_t>(MaxReportPages))
              segments.push_back(segment);
          });
      try {
        dataSource.SetMetaFileName(AFile);
        for (TzorMetaFileSegment* segment : segments) {
          const std::string page = JoinReportLines(BuildSegmentReport(*segment, ViewerImgRec()));
          benchmark::DoNotOptimize(page.data());
        }
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", AFile.c_str(), e.what());
      }
      cost.Pages = static_cast<double>(segments.size());
      DeleteReportImages();
    }
    cost.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    cost.PeakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    cost.LoadedMB = static_cast<double>(usage.ru_maxrss - before) / 1024.0;
    const ssize_t written = ::write(channel[1], &cost, sizeof(cost));
    ::_exit(written == static_cast<ssize_t>(sizeof(cost)) ? 0 : 1);
  }
  ::close(channel[1]);
  TzorCost cost;
  const ssize_t got = ::read(channel[0], &cost, sizeof(cost));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return got == static_cast<ssize_t>(sizeof(cost)) ? cost : TzorCost{};
}

void BM_BigUnits(benchmark::State& AState, std::string AFile) {
  TzorCost cost;
  for (auto _ : AState) {
    cost = MeasureInChild(AFile);
    AState.SetIterationTime(cost.Seconds);
  }
  AState.counters["peak MB"] = cost.PeakMB;
  AState.counters["loaded MB"] = cost.LoadedMB;
  AState.counters["pages"] = cost.Pages;
  AState.counters["file MB"] = static_cast<double>(fs::file_size(AFile)) / (1024.0 * 1024.0);
}

}  // namespace
}  // namespace zor

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  benchmark::Initialize(&argc, argv);
  const char* where = std::getenv("ZOR_BIG_FILES");
  const fs::path folder = (where && *where ? fs::path(where) : fs::temp_directory_path()) /
                          ("zorBigUnits-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Case {
    const char* Name;
    void (*Write)(const fs::path&, uint32_t);
    uint32_t Size;
  };
  for (const Case& c : {Case{"psd-600MB-resource.psd", zor::WritePsd, 600u << 20},
                        Case{"riff-1GiB-junk.avi", zor::WriteRiff, 1u << 30},
                        Case{"jpeg-300MB-extended-xmp.jpg", zor::WriteJpeg, 300u << 20},
                        Case{"tiff-300MB-value.tif", zor::WriteTiff, 300u << 20}}) {
    const fs::path file = folder / c.Name;
    c.Write(file, c.Size);
    benchmark::RegisterBenchmark((std::string("BigUnits/") + c.Name).c_str(), zor::BM_BigUnits, file.string())
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(folder);
  return 0;
}
