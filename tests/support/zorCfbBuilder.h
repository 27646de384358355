// Builds compound files in code: header, allocation table (with continuation sectors when it
// outgrows the header's 109 entries), mini allocation table and mini-stream, and the directory with
// sibling links. Streams below the cutoff go to the mini-stream. After Build, the layout tells
// where everything went, so a test can damage exactly one field.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "zorByteBuilder.h"

namespace zor::test {

class CfbBuilder {
 public:
  // Values of allocation-table entries; kNone, the "no sibling or child" link, shares kFree's
  // value of -1.
  static constexpr int32_t kFree = -1;
  static constexpr int32_t kEndOfChain = -2;
  static constexpr int32_t kFatSector = -3;
  static constexpr int32_t kDifatSector = -4;
  static constexpr int32_t kNone = -1;

  // One directory entry; index 0 is the root the constructor adds. Build fills Start for streams
  // that have data, and fills SizeField unless SizeOverride keeps a value set by hand.
  struct Entry {
    std::u16string Name;
    uint8_t Type = 2;  // 1 storage, 2 stream, 5 root
    int32_t Left = kNone, Right = kNone, Child = kNone;
    uint64_t CreateTime = 0, ModifyTime = 0;
    uint32_t UserFlags = 0;
    std::vector<uint8_t> Data;
    bool Regular = false;  // forced into regular sectors whatever its size
    int32_t Start = kEndOfChain;
    uint32_t SizeField = 0;
    bool SizeOverride = false;
    bool RawName = false;  // Name fills all 32 characters without terminator
    int32_t Parent = -1;   // for automatic sibling links
  };

  // Shift 9 gives 512-byte sectors. A stream of ACutoff bytes or more goes to regular sectors, and
  // a smaller one to the mini-stream.
  explicit CfbBuilder(int ASectorShift = 9, uint32_t ACutoff = 4096)
      : FShift(ASectorShift), FCutoff(ACutoff) {
    Entry root;
    root.Name = u"Root Entry";
    root.Type = 5;
    FEntries.push_back(root);
  }

  // Widens each byte to one UTF-16 unit, so only ASCII keeps its meaning.
  static std::u16string U16(const std::string& AAscii) {
    return std::u16string(AAscii.begin(), AAscii.end());
  }

  // Adds a storage or stream below AParent (0: the root); gives its entry index. Unless links are
  // set by hand, the children of a storage form a chain of right siblings in the order added.
  int Storage(const std::u16string& AName, int AParent = 0) { return Add(AName, 1, AParent, {}); }
  int Stream(const std::u16string& AName, const std::vector<uint8_t>& AData, int AParent = 0) {
    return Add(AName, 2, AParent, AData);
  }
  Entry& At(int AIndex) { return FEntries.at(static_cast<size_t>(AIndex)); }
  // Sibling links by hand: the child of a storage and left/right of each entry. Turns off the
  // automatic chain for AStorage's children.
  void Links(int AIndex, int32_t ALeft, int32_t ARight) {
    At(AIndex).Left = ALeft;
    At(AIndex).Right = ARight;
    // Sets the one builder-wide FManual flag, so Build then links no entry automatically, in any
    // storage.
    FManual = true;
  }
  void Child(int AStorage, int32_t AChild) {
    At(AStorage).Child = AChild;
    FManual = true;
  }

  std::vector<uint8_t> Build();

  // Layout after Build.
  int64_t SectorSize() const { return int64_t{1} << FShift; }
  // Sector n starts at (n + 1) sector sizes: with 512-byte sectors, sector 0 is at 512, just past
  // the header.
  int64_t SectorOffset(int32_t ASector) const { return (int64_t{ASector} + 1) * SectorSize(); }
  // Where allocation-table entry ASector lies in the file (the first 109 table sectors only).
  int64_t FatEntryOffset(int32_t ASector) const {
    // With 512-byte sectors there are 128 entries per table sector, so entry 300 lies in the third
    // table sector at its start plus 4 * 44 = 176.
    const int64_t perSector = SectorSize() / 4;
    return SectorOffset(FFatSectors.at(static_cast<size_t>(ASector / perSector))) + 4 * (ASector % perSector);
  }
  int64_t MiniFatEntryOffset(int32_t AMiniSector) const {
    return SectorOffset(FMiniFatStart) + 4 * AMiniSector;  // mini-FAT sectors are consecutive
  }
  int64_t DirEntryOffset(int AIndex) const {
    return SectorOffset(FDirStart) + 128 * static_cast<int64_t>(AIndex);  // directory sectors are consecutive
  }
  int32_t DirStart() const { return FDirStart; }
  int32_t FatSectorCount() const { return static_cast<int32_t>(FFatSectors.size()); }
  int32_t DifatSectorCount() const { return static_cast<int32_t>(FDifatSectors.size()); }

 private:
  // Records only the parent; sibling and child links are made in Build.
  int Add(const std::u16string& AName, uint8_t AType, int AParent, const std::vector<uint8_t>& AData) {
    Entry e;
    e.Name = AName;
    e.Type = AType;
    e.Data = AData;
    e.Parent = AParent;
    FEntries.push_back(e);
    return static_cast<int>(FEntries.size()) - 1;
  }

  int FShift;
  uint32_t FCutoff;
  bool FManual = false;
  std::vector<Entry> FEntries;
  std::vector<int32_t> FFatSectors, FDifatSectors;
  int32_t FDirStart = 0, FMiniFatStart = kEndOfChain;
};

inline std::vector<uint8_t> CfbBuilder::Build() {
  const int64_t ss = SectorSize();
  const int64_t perFat = ss / 4;
  constexpr int64_t kMini = 64;

  // Each parent's first child becomes its Child, and every later child becomes the Right of the
  // one added before it, giving a right-leaning chain in the order added.
  if (!FManual) {
    std::vector<int> last(FEntries.size(), -1);
    for (size_t i = 1; i < FEntries.size(); ++i) {
      const int parent = FEntries[i].Parent;
      if (last[static_cast<size_t>(parent)] < 0)
        FEntries[static_cast<size_t>(parent)].Child = static_cast<int32_t>(i);
      else
        FEntries[static_cast<size_t>(last[static_cast<size_t>(parent)])].Right = static_cast<int32_t>(i);
      last[static_cast<size_t>(parent)] = static_cast<int>(i);
    }
  }

  // Mini-stream placement.
  std::vector<uint8_t> miniStream;
  std::vector<int32_t> miniFat;
  for (size_t i = 1; i < FEntries.size(); ++i) {
    Entry& e = FEntries[i];
    // Empty streams, storages, forced-regular streams and streams of at least FCutoff bytes are
    // skipped, so a stream of exactly FCutoff bytes goes to regular sectors.
    if (e.Type != 2 || e.Data.empty() || e.Regular || e.Data.size() >= FCutoff) continue;
    // Mini sectors are 64 bytes, so 100 bytes take 2, chained as n, n + 1, then end of chain.
    const int64_t count = (static_cast<int64_t>(e.Data.size()) + kMini - 1) / kMini;
    e.Start = static_cast<int32_t>(miniFat.size());
    for (int64_t k = 0; k < count; ++k)
      miniFat.push_back(k + 1 < count ? static_cast<int32_t>(miniFat.size() + 1) : kEndOfChain);
    miniStream.insert(miniStream.end(), e.Data.begin(), e.Data.end());
    // Pads to whole mini sectors so the next stream starts on a mini-sector boundary: after 100
    // bytes the mini-stream is 128 long.
    miniStream.resize(static_cast<size_t>(miniFat.size() * kMini), 0);
  }
  const auto sectorsFor = [&](int64_t ABytes) { return (ABytes + ss - 1) / ss; };
  // Each directory entry takes 128 bytes; 5 entries in 512-byte sectors need 640 bytes, so 2
  // sectors.
  const int64_t dirSecs = sectorsFor(static_cast<int64_t>(FEntries.size()) * 128);
  const int64_t miniFatSecs = sectorsFor(static_cast<int64_t>(miniFat.size()) * 4);
  const int64_t containerSecs = sectorsFor(static_cast<int64_t>(miniStream.size()));
  int64_t streamSecs = 0;
  for (size_t i = 1; i < FEntries.size(); ++i) {
    const Entry& e = FEntries[i];
    if (e.Type == 2 && !e.Data.empty() && (e.Regular || e.Data.size() >= FCutoff))
      streamSecs += sectorsFor(static_cast<int64_t>(e.Data.size()));
  }
  // Sectors smaller than the 512-byte header would overlap it: those are left free.
  const int64_t headerSecs = ss < 512 ? 512 / ss - 1 : 0;
  const int64_t dataSecs = headerSecs + dirSecs + miniFatSecs + containerSecs + streamSecs;
  int64_t fatSecs = 1, difatSecs = 0;
  // Repeats until stable, because the table must also cover its own sectors and the continuation
  // sectors, each of which holds perFat - 1 entries beyond the header's 109. With 512-byte sectors
  // and 10000 data sectors, the total 10001 needs 79 table sectors, and 10079 still needs 79, so
  // the loop stops there.
  for (;;) {
    const int64_t total = dataSecs + fatSecs + difatSecs;
    const int64_t needFat = (total + perFat - 1) / perFat;
    const int64_t needDifat = needFat > 109 ? (needFat - 109 + perFat - 2) / (perFat - 1) : 0;
    if (needFat == fatSecs && needDifat == difatSecs) break;
    fatSecs = needFat;
    difatSecs = needDifat;
  }
  const int64_t totalSecs = dataSecs + fatSecs + difatSecs;
  // Sized to whole table sectors; entries past the last used sector remain kFree.
  std::vector<int32_t> fat(static_cast<size_t>(fatSecs * perFat), kFree);
  // Table sectors come right after the left-free header sectors, then continuation sectors, then
  // the chains in the order directory, mini table, mini-stream container and regular streams.
  auto next = static_cast<int32_t>(headerSecs);
  FFatSectors.clear();
  FDifatSectors.clear();
  for (int64_t k = 0; k < fatSecs; ++k) {
    FFatSectors.push_back(next);
    fat[static_cast<size_t>(next++)] = kFatSector;
  }
  for (int64_t k = 0; k < difatSecs; ++k) {
    FDifatSectors.push_back(next);
    fat[static_cast<size_t>(next++)] = kDifatSector;
  }
  // Takes ACount consecutive sectors from next, each pointing to the following one and the last to
  // kEndOfChain. A count of 0 takes nothing and returns kEndOfChain, which is why FMiniFatStart is
  // kEndOfChain when no stream is small.
  const auto chain = [&](int64_t ACount) {
    const int32_t start = next;
    for (int64_t k = 0; k < ACount; ++k, ++next)
      fat[static_cast<size_t>(next)] = k + 1 < ACount ? next + 1 : kEndOfChain;
    return ACount > 0 ? start : kEndOfChain;
  };
  FDirStart = chain(dirSecs);
  FMiniFatStart = chain(miniFatSecs);
  FEntries[0].Start = chain(containerSecs);
  // The root's size is the padded mini-stream length, not the sum of the stream sizes.
  FEntries[0].SizeField = static_cast<uint32_t>(miniStream.size());
  std::vector<std::pair<int32_t, const Entry*>> regular;
  for (size_t i = 1; i < FEntries.size(); ++i) {
    Entry& e = FEntries[i];
    if (e.Type == 2 && !e.Data.empty() && (e.Regular || e.Data.size() >= FCutoff)) {
      e.Start = chain(sectorsFor(static_cast<int64_t>(e.Data.size())));
      regular.push_back({e.Start, &e});
    }
    // Storages and empty streams get 0 unless SizeOverride keeps a size chosen by the test.
    if (!e.SizeOverride) e.SizeField = static_cast<uint32_t>(e.Data.size());
  }

  // One slot more than totalSecs: the slot before sector 0, which with 512-byte sectors is the
  // header itself. Bytes not written below stay zero.
  std::vector<uint8_t> out(static_cast<size_t>((totalSecs + 1) * ss), 0);
  const auto put32 = [&](int64_t AAt, uint32_t AValue) {
    for (int k = 0; k < 4; ++k) out[static_cast<size_t>(AAt + k)] = static_cast<uint8_t>(AValue >> (8 * k));
  };
  const auto put16 = [&](int64_t AAt, uint16_t AValue) {
    out[static_cast<size_t>(AAt)] = static_cast<uint8_t>(AValue);
    out[static_cast<size_t>(AAt + 1)] = static_cast<uint8_t>(AValue >> 8);
  };
  const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  for (int k = 0; k < 8; ++k) out[static_cast<size_t>(k)] = sig[k];
  put16(24, 0x3E);
  put16(26, FShift == 12 ? 4 : 3);
  put16(28, 0xFFFE);
  put16(30, static_cast<uint16_t>(FShift));
  put16(32, 6);
  put32(44, static_cast<uint32_t>(fatSecs));
  put32(48, static_cast<uint32_t>(FDirStart));
  put32(56, FCutoff);
  put32(60, static_cast<uint32_t>(FMiniFatStart));
  put32(64, static_cast<uint32_t>(miniFatSecs));
  // Points to the first continuation sector, or kEndOfChain when the header's 109 slots are
  // enough.
  put32(68, difatSecs > 0 ? static_cast<uint32_t>(FDifatSectors[0]) : static_cast<uint32_t>(kEndOfChain));
  put32(72, static_cast<uint32_t>(difatSecs));
  // The header lists the first 109 table sectors; unused slots are written as kFree.
  for (int k = 0; k < 109; ++k)
    put32(76 + 4 * k, k < fatSecs ? static_cast<uint32_t>(FFatSectors[static_cast<size_t>(k)])
                                  : static_cast<uint32_t>(kFree));
  // Continuation sectors: perFat - 1 entries each, then the link to the next.
  for (int64_t d = 0; d < difatSecs; ++d) {
    const int64_t base = SectorOffset(FDifatSectors[static_cast<size_t>(d)]);
    for (int64_t k = 0; k < perFat - 1; ++k) {
      // Continuation sector d carries table sectors from index 109 + d * (perFat - 1), so with
      // 512-byte sectors the first holds indices 109 to 235.
      const int64_t index = 109 + d * (perFat - 1) + k;
      put32(base + 4 * k, index < fatSecs ? static_cast<uint32_t>(FFatSectors[static_cast<size_t>(index)])
                                          : static_cast<uint32_t>(kFree));
    }
    put32(base + 4 * (perFat - 1), d + 1 < difatSecs
                                       ? static_cast<uint32_t>(FDifatSectors[static_cast<size_t>(d + 1)])
                                       : static_cast<uint32_t>(kEndOfChain));
  }
  // Writes every table entry, kFree ones included, to the table sectors in order.
  for (int64_t k = 0; k < fatSecs; ++k)
    for (int64_t j = 0; j < perFat; ++j)
      put32(SectorOffset(FFatSectors[static_cast<size_t>(k)]) + 4 * j,
            static_cast<uint32_t>(fat[static_cast<size_t>(k * perFat + j)]));
  // Directory.
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const Entry& e = FEntries[i];
    const int64_t at = SectorOffset(FDirStart) + 128 * static_cast<int64_t>(i);
    // Names longer than 32 units are cut. The length field is in bytes and counts the terminator,
    // so "Root Entry" gives 22; RawName writes 64 instead.
    const size_t chars = std::min<size_t>(e.Name.size(), 32);
    for (size_t c = 0; c < chars; ++c) put16(at + 2 * static_cast<int64_t>(c), e.Name[c]);
    put16(at + 64, static_cast<uint16_t>(e.RawName ? 64 : 2 * (chars + 1)));
    out[static_cast<size_t>(at + 66)] = e.Type;
    out[static_cast<size_t>(at + 67)] = 1;
    put32(at + 68, static_cast<uint32_t>(e.Left));
    put32(at + 72, static_cast<uint32_t>(e.Right));
    put32(at + 76, static_cast<uint32_t>(e.Child));
    put32(at + 96, e.UserFlags);
    put32(at + 100, static_cast<uint32_t>(e.CreateTime));
    put32(at + 104, static_cast<uint32_t>(e.CreateTime >> 32));
    put32(at + 108, static_cast<uint32_t>(e.ModifyTime));
    put32(at + 112, static_cast<uint32_t>(e.ModifyTime >> 32));
    put32(at + 116, static_cast<uint32_t>(e.Start));
    put32(at + 120, e.SizeField);
  }
  // Unused directory slots are empty entries with no links.
  for (int64_t i = static_cast<int64_t>(FEntries.size()); i < dirSecs * ss / 128; ++i) {
    const int64_t at = SectorOffset(FDirStart) + 128 * i;
    put32(at + 68, static_cast<uint32_t>(kNone));
    put32(at + 72, static_cast<uint32_t>(kNone));
    put32(at + 76, static_cast<uint32_t>(kNone));
  }
  // The mini table gets its used entries, then kFree up to the end of its last sector.
  for (size_t k = 0; k < miniFat.size(); ++k)
    put32(SectorOffset(FMiniFatStart) + 4 * static_cast<int64_t>(k), static_cast<uint32_t>(miniFat[k]));
  for (int64_t k = 0; k < miniFatSecs * perFat; ++k)
    if (k >= static_cast<int64_t>(miniFat.size()))
      put32(SectorOffset(FMiniFatStart) + 4 * k, static_cast<uint32_t>(kFree));
  // Both the mini-stream container and each regular stream were given consecutive sectors, so a
  // single copy each puts the bytes in place.
  if (!miniStream.empty())
    std::copy(miniStream.begin(), miniStream.end(), out.begin() + SectorOffset(FEntries[0].Start));
  for (const auto& [start, e] : regular)
    std::copy(e->Data.begin(), e->Data.end(), out.begin() + SectorOffset(start));
  return out;
}

// Writes a little-endian 32-bit value into built bytes.
inline void PatchU32LE(std::vector<uint8_t>& ABytes, int64_t AAt, uint32_t AValue) {
  for (int k = 0; k < 4; ++k)
    ABytes.at(static_cast<size_t>(AAt + k)) = static_cast<uint8_t>(AValue >> (8 * k));
}
inline void PatchU16LE(std::vector<uint8_t>& ABytes, int64_t AAt, uint16_t AValue) {
  ABytes.at(static_cast<size_t>(AAt)) = static_cast<uint8_t>(AValue);
  ABytes.at(static_cast<size_t>(AAt + 1)) = static_cast<uint8_t>(AValue >> 8);
}

}  // namespace zor::test
