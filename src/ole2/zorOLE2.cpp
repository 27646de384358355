/*
 * Reads a compound file lazily from a stream. The constructor keeps the 512-byte header and
 * derives the sector sizes, and every later read goes through GetSector, which loads and caches
 * whole sectors. NextSector follows the allocation table, whose own sectors are named by the
 * header's 109 entries and then by a linked run of continuation sectors. TzorOLE2Chain turns
 * next-links into positions within a chain and stops at the file's sector count. ReadDirEntry
 * reaches entries through the chain at header offset 48, BuildTree turns them into the storage
 * tree once, and SaveStream copies or records a stream's pieces from either mini sectors or
 * ordinary sectors.
 */
#include "ole2/zorOLE2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/zorUtf.h"

namespace zor {

namespace {

constexpr uint8_t kOLE2Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr int32_t kNoSector = -2;
// The header itself holds this many allocation-table sector numbers, four bytes each from offset
// 76: 76 + 109 × 4 = 512, the header's end.
constexpr int kMSAT1Count = 109;
constexpr size_t kMSAT1Offset = 76;

}  // namespace

// ---- TzorGUID ----

TzorGUID TzorGUID::FromBytes(const uint8_t* P) {
  TzorGUID g;
  // The first three fields are little-endian and the last eight bytes keep their stored order;
  // Bytes undoes exactly this layout.
  g.D1 = GetU32LE(P);
  g.D2 = GetU16LE(P + 4);
  g.D3 = GetU16LE(P + 6);
  std::memcpy(g.D4.data(), P + 8, 8);
  return g;
}

std::array<uint8_t, 16> TzorGUID::Bytes() const {
  std::array<uint8_t, 16> b{};
  // D1 goes out low byte first, so a D1 of 0x00112233 gives the bytes 33 22 11 00.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(D1 >> (8 * i));
  b[4] = static_cast<uint8_t>(D2);
  b[5] = static_cast<uint8_t>(D2 >> 8);
  b[6] = static_cast<uint8_t>(D3);
  b[7] = static_cast<uint8_t>(D3 >> 8);
  std::memcpy(b.data() + 8, D4.data(), 8);
  return b;
}

std::string TzorGUID::ToString() const {
  char text[40];
  // The 32 hex digits, four dashes and two braces make 38 characters, which with the terminator
  // fit the 40-byte buffer.
  std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0],
                D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
  return text;
}

TzorGUID ReadGUID(TzorStream& AStream) {
  uint8_t bytes[16];
  AStream.ReadBuffer(bytes, sizeof(bytes));
  return TzorGUID::FromBytes(bytes);
}

std::string OLE2VisibleName(std::string_view AName) {
  std::string text;
  text.reserve(AName.size());
  // Writes a backslash and exactly three octal digits, high digit first: code 5 gives \005, and
  // 0x9F gives \237.
  const auto escape = [&text](unsigned ACode) {
    text += '\\';
    for (int shift = 6; shift >= 0; shift -= 3) text += static_cast<char>('0' + ((ACode >> shift) & 7));
  };
  for (size_t i = 0; i < AName.size(); ++i) {
    const auto c = static_cast<unsigned char>(AName[i]);
    // U+0080 to U+009F stand in UTF-8 as C2 80 to C2 9F.
    const auto next = i + 1 < AName.size() ? static_cast<unsigned char>(AName[i + 1]) : 0u;
    // The second byte of such a pair equals the code point, so it alone is escaped and the index
    // steps past both bytes.
    if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      escape(next);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      escape(c);
    } else {
      // Every other byte, including the rest of any multi-byte UTF-8 sequence, passes through
      // unchanged.
      text += static_cast<char>(c);
    }
  }
  return text;
}

// ---- directory entries ----

TzorOLE2DirEntry TzorOLE2DirEntry::FromBytes(const uint8_t* P) {
  TzorOLE2DirEntry e;
  size_t length = 0;
  while (length < 32 && GetU16LE(P + 2 * length) != 0) ++length;
  e.Name = Utf16LEToUtf8(P, length);
  e.NameLength = GetU16LE(P + 64);
  e.Type_ = P[66];
  e.Flags = P[67];
  e.Left = static_cast<int32_t>(GetU32LE(P + 68));
  e.Right = static_cast<int32_t>(GetU32LE(P + 72));
  e.Child = static_cast<int32_t>(GetU32LE(P + 76));
  e.ID = TzorGUID::FromBytes(P + 80);
  e.UserFlags = GetU32LE(P + 96);
  // Each time is stored as two 32-bit halves, low half first, joined here into one 64-bit value.
  e.CreateTime = GetU32LE(P + 100) | (static_cast<uint64_t>(GetU32LE(P + 104)) << 32);
  e.ModifyTime = GetU32LE(P + 108) | (static_cast<uint64_t>(GetU32LE(P + 112)) << 32);
  e.Start = static_cast<int32_t>(GetU32LE(P + 116));
  e.Size = GetU32LE(P + 120);
  e.PropType = GetU16LE(P + 124);
  return e;
}

// ---- chain lists ----

bool TzorOLE2FileChainList::SaveToStream(TzorStream& ASource, TzorStream& ADest) const {
  try {
    for (const auto& chain : FList) {
      // Pieces of zero or negative size are skipped rather than copied.
      if (chain.Size <= 0) continue;
      ASource.SetPosition(chain.Offset);
      // A short copy stops everything with false; the pieces already written stay in ADest.
      if (ADest.CopyFrom(ASource, chain.Size) != chain.Size) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- tree nodes ----

TzorOLE2Base::TzorOLE2Base(TzorOLE2* AOLE2, TzorOLE2Dir* AOwner, const TzorOLE2DirEntry& AEntry)
    : FOwner(AOwner), FOLE2(AOLE2), FEntry(AEntry) {}

std::string TzorOLE2Base::FullName() const {
  std::string name = Name();
  // Prepends each owner's name while walking up, so the root's name comes first: root R, storage S
  // and stream T give R\S\T.
  for (const TzorOLE2Base* node = FOwner; node; node = node->FOwner) name = node->Name() + "\\" + name;
  return name;
}

bool TzorOLE2Dir::DirExist(const std::string& AName) const {
  return std::any_of(FDirList.begin(), FDirList.end(), [&](const auto& d) { return d->Name() == AName; });
}

bool TzorOLE2Dir::FileExist(const std::string& AName) const {
  return std::any_of(FFileList.begin(), FFileList.end(), [&](const auto& f) { return f->Name() == AName; });
}

int64_t TzorOLE2FileNode::SaveToStream(TzorStream& AStream, TzorOLE2FileChainList* AChainList,
                                       TzorOLE2SaveType ASaveType) {
  // The chain-list mode needs AChainList and reports 0 without one; the stream mode writes into
  // AStream.
  if (ASaveType == TzorOLE2SaveType::stChainList) {
    if (!AChainList) return 0;
    return OLE2()->SaveStream(Entry(), nullptr, AChainList);
  }
  return OLE2()->SaveStream(Entry(), &AStream, nullptr);
}

// ---- chains ----

TzorOLE2Chain::TzorOLE2Chain(TzorOLE2& AOwner, int32_t AStart) : FOwner(AOwner) {
  // A negative start gives an empty chain, and Sector then reports no sector for any index.
  if (AStart >= 0) FList.push_back(AStart);
}

int32_t TzorOLE2Chain::Sector(int64_t AIndex) {
  if (FList.empty() || AIndex < 0) return kNoSector;
  // Positions already learned are answered from FList without reading the table again.
  if (AIndex < static_cast<int64_t>(FList.size())) return FList[static_cast<size_t>(AIndex)];
  if (FEnded) return kNoSector;
  // A chain longer than the file has sectors runs in a circle: it ends there.
  const int64_t limit = FOwner.MaxSectorCount();
  // Extends the chain one link at a time from its last known sector until AIndex is reached; every
  // link is kept, so later calls for earlier positions cost nothing.
  while (static_cast<int64_t>(FList.size()) <= AIndex) {
    if (static_cast<int64_t>(FList.size()) >= limit) {
      FEnded = true;
      return kNoSector;
    }
    const int32_t next = FOwner.NextSector(FList.back());
    if (next < 0) {
      FEnded = true;
      // A negative link ends the chain, and that link value is returned as it stands.
      return next;
    }
    FList.push_back(next);
  }
  return FList.back();
}

// ---- TzorOLE2 ----

bool TzorOLE2::IsOLE2(TzorStream& AStream) {
  try {
    // The keeper is what leaves the caller's position untouched after the read, even when the read
    // throws.
    TzorPositionKeeper keeper(AStream);
    uint8_t head[8];
    // A stream shorter than eight bytes is not a compound file.
    if (AStream.Read(head, sizeof(head)) != sizeof(head)) return false;
    return std::memcmp(head, kOLE2Signature, sizeof(head)) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool TzorOLE2::IsOLE2(const std::string& AFileName) {
  try {
    TzorFileStream stream(AFileName);
    return IsOLE2(stream);
  } catch (const std::exception&) {
    return false;
  }
}

TzorOLE2::TzorOLE2(TzorStream& AStream) : FStream(AStream) {
  // Sector offsets are counted from this position, so a compound file may start anywhere in the
  // stream.
  FStart = FStream.Position();
  FStream.ReadBuffer(FHeader.data(), FHeader.size());
  // Shifts outside what any real file uses would overflow the offset arithmetic or size one sector
  // beyond memory; such a file has no readable sectors.
  const uint16_t shift = SectorShift();
  // A shift of 9 gives 512-byte sectors. A shift outside 7..30 leaves FSectorSize at 0, which
  // every reader checks before touching sectors.
  if (shift >= 7 && shift <= 30) FSectorSize = int64_t{1} << shift;
  const uint16_t miniShift = MiniSectorShift();
  // The mini-sector size is set only when the sector size is and the mini shift is not larger, so
  // a mini sector never exceeds a sector.
  if (FSectorSize != 0 && miniShift <= shift) FMiniSectorSize = int64_t{1} << miniShift;
}

TzorOLE2::TzorOLE2(const std::string& AFileName)
    : FOwnedStream(std::make_unique<TzorFileStream>(AFileName)), FStream(*FOwnedStream) {
  FStream.ReadBuffer(FHeader.data(), FHeader.size());
  const uint16_t shift = SectorShift();
  if (shift >= 7 && shift <= 30) FSectorSize = int64_t{1} << shift;
  const uint16_t miniShift = MiniSectorShift();
  if (FSectorSize != 0 && miniShift <= shift) FMiniSectorSize = int64_t{1} << miniShift;
}

TzorOLE2::~TzorOLE2() = default;

TzorGUID TzorOLE2::Class_() const {
  return TzorGUID::FromBytes(FHeader.data() + 8);
}

int64_t TzorOLE2::MaxSectorCount() const {
  if (FSectorSize == 0) return 0;
  // Counts whole sectors from the header start, the header's block included: 4096 bytes from
  // offset 0 with 512-byte sectors gives 8.
  return std::max<int64_t>(0, (FStream.Size() - FStart) / FSectorSize);
}

const uint8_t* TzorOLE2::GetSector(int32_t ASector) {
  if (ASector < 0 || FSectorSize == 0) return nullptr;
  auto found = FSectorList.find(ASector);
  if (found != FSectorList.end()) return found->second.data();
  // The header fills the first sector-sized block, so sector 0 follows it: with 512-byte sectors
  // from offset 0, sector 3 lies at (3 + 1) × 512 = 2048.
  const int64_t offset = FStart + (int64_t{ASector} + 1) * FSectorSize;
  // Only a sector the file holds whole gets a buffer; a miss is not remembered.
  if (offset + FSectorSize > FStream.Size()) return nullptr;
  std::vector<uint8_t> data(static_cast<size_t>(FSectorSize));
  try {
    FStream.SetPosition(offset);
    FStream.ReadBuffer(data.data(), data.size());
  } catch (const std::exception&) {
    return nullptr;
  }
  // The map owns the buffer, and no entry is ever erased or replaced, so the returned pointer
  // stays valid for the reader's life.
  return FSectorList.emplace(ASector, std::move(data)).first->second.data();
}

int32_t TzorOLE2::FatSector(int64_t AIndex) {
  if (AIndex < 0) return kNoSector;
  // The first 109 table sectors are named in the header itself.
  if (AIndex < kMSAT1Count) return HeaderI32(kMSAT1Offset + 4 * static_cast<size_t>(AIndex));
  if (FSectorSize == 0) return kNoSector;
  // Each continuation sector holds FSectorSize / 4 - 1 numbers, because its last four bytes link
  // to the next one. With 512-byte sectors that is 127, so index 236 gives (236 - 109) / 127 = 1
  // hop and entry 0 of the second continuation sector.
  const int64_t perSector = FSectorSize / 4 - 1;
  const int64_t hops = (AIndex - kMSAT1Count) / perSector;
  // The continuation sectors are learned once; more of them than the file has sectors is a loop.
  if (hops >= MaxSectorCount()) return kNoSector;
  if (FMSATLinks.empty() && !FMSATEnded) {
    // Header offset 68 names the first continuation sector; a negative value means there is none.
    const int32_t first = HeaderI32(68);
    if (first < 0)
      FMSATEnded = true;
    else
      FMSATLinks.push_back(first);
  }
  while (static_cast<int64_t>(FMSATLinks.size()) <= hops) {
    if (FMSATEnded) return kNoSector;
    const uint8_t* data = GetSector(FMSATLinks.back());
    // An unreadable continuation sector ends the run just as a negative link does.
    const int32_t next = data ? static_cast<int32_t>(GetU32LE(data + FSectorSize - 4)) : kNoSector;
    if (next < 0) {
      FMSATEnded = true;
      return kNoSector;
    }
    FMSATLinks.push_back(next);
  }
  const uint8_t* data = GetSector(FMSATLinks[static_cast<size_t>(hops)]);
  if (!data) return kNoSector;
  const int64_t entry = (AIndex - kMSAT1Count) % perSector;
  return static_cast<int32_t>(GetU32LE(data + 4 * entry));
}

int32_t TzorOLE2::NextSector(int32_t ASector) {
  if (ASector < 0 || FSectorSize == 0) return kNoSector;
  const int64_t perSector = FSectorSize / 4;
  // Each table sector holds FSectorSize / 4 links: with 512-byte sectors, sector 300's link is
  // entry 300 % 128 = 44 of table sector 300 / 128 = 2.
  const uint8_t* data = GetSector(FatSector(ASector / perSector));
  if (!data) return kNoSector;
  return static_cast<int32_t>(GetU32LE(data + 4 * (ASector % perSector)));
}

int32_t TzorOLE2::MiniFatSector(int64_t AIndex) {
  // The mini table's sectors form an ordinary chain starting at header offset 60, which is learned
  // only as far as it is asked.
  if (!FSSATChain) FSSATChain = std::make_unique<TzorOLE2Chain>(*this, HeaderI32(60));
  return FSSATChain->Sector(AIndex);
}

int32_t TzorOLE2::NextMiniSector(int32_t ASector) {
  if (ASector < 0 || FSectorSize == 0) return kNoSector;
  const int64_t perSector = FSectorSize / 4;
  const uint8_t* data = GetSector(MiniFatSector(ASector / perSector));
  if (!data) return kNoSector;
  return static_cast<int32_t>(GetU32LE(data + 4 * (ASector % perSector)));
}

bool TzorOLE2::ReadDirEntry(int32_t AIndex, TzorOLE2DirEntry& AEntry, int64_t& AKey) {
  if (AIndex < 0 || FSectorSize == 0) return false;
  if (!FFatChain) FFatChain = std::make_unique<TzorOLE2Chain>(*this, HeaderI32(48));
  // With 512-byte sectors, four 128-byte entries share a sector: entry 9 is slot 1 of the chain's
  // third sector.
  const int64_t perSector = FSectorSize / static_cast<int64_t>(kDirEntrySize);
  const int32_t sector = FFatChain->Sector(AIndex / perSector);
  const uint8_t* data = GetSector(sector);
  if (!data) return false;
  const int64_t slot = AIndex % perSector;
  AEntry = TzorOLE2DirEntry::FromBytes(data + slot * static_cast<int64_t>(kDirEntrySize));
  // The key comes from the physical sector and not the index. BuildTree's visited set relies on it
  // to stop at entries it has already placed.
  AKey = int64_t{sector} * perSector + slot;
  return true;
}

TzorOLE2Dir* TzorOLE2::RootDir() {
  if (!FTreeBuilt) {
    // The flag is set before building, so a failed or partial build is never retried and a null
    // root stays null.
    FTreeBuilt = true;
    BuildTree();
  }
  return FRootDir.get();
}

void TzorOLE2::BuildTree() {
  TzorOLE2DirEntry rootEntry;
  int64_t rootKey = 0;
  if (!ReadDirEntry(0, rootEntry, rootKey)) return;
  FRootDir = std::make_unique<TzorOLE2Dir>(this, nullptr, rootEntry);
  // The root's key is seeded so that a link leading back to the root entry is skipped.
  std::unordered_set<int64_t> visited{rootKey};
  // The sibling trees are walked with a stack of their own rather than by recursion, so a file
  // cannot make the walk as deep as it has entries. Popping a storage pushes its right sibling,
  // its left sibling and then its children: the children come out first, and every storage lists
  // its entries in pre-order of its sibling tree (node, left subtree, right subtree).
  struct TVisit {
    int32_t Index;
    TzorOLE2Dir* Owner;
    int Depth;
  };
  std::vector<TVisit> stack{{rootEntry.Child, FRootDir.get(), 1}};
  try {
    while (!stack.empty()) {
      const TVisit visit = stack.back();
      stack.pop_back();
      if (visit.Index < 0) continue;
      TzorOLE2DirEntry entry;
      int64_t key = 0;
      if (!ReadDirEntry(visit.Index, entry, key)) continue;
      // An entry already placed is skipped with its siblings and children, which ends any loop in
      // the links.
      if (!visited.insert(key).second) continue;
      stack.push_back({entry.Right, visit.Owner, visit.Depth});
      stack.push_back({entry.Left, visit.Owner, visit.Depth});
      // Type 1 entries become storages; every other type becomes a stream.
      if (entry.Type_ == 1) {
        // A storage nested too deep is dropped together with its children. Its siblings were
        // pushed above and are still listed.
        if (visit.Depth > kMaxDirDepth) continue;
        auto dir = std::make_unique<TzorOLE2Dir>(this, visit.Owner, entry);
        TzorOLE2Dir* added = dir.get();
        visit.Owner->FDirList.push_back(std::move(dir));
        stack.push_back({entry.Child, added, visit.Depth + 1});
      } else {
        visit.Owner->FFileList.push_back(std::make_unique<TzorOLE2FileNode>(this, visit.Owner, entry));
      }
    }
  } catch (const std::exception&) {
    // The tree keeps what was built.
  }
}

int64_t TzorOLE2::SaveStream(const TzorOLE2DirEntry& AEntry, TzorStream* AStream,
                             TzorOLE2FileChainList* AChainList) {
  // Without a usable sector size nothing is copied.
  if (FSectorSize == 0) return 0;
  int64_t remaining = AEntry.Size;
  int32_t sector = AEntry.Start;
  int64_t total = 0;
  // A table that leads back to a sector already copied would replay it: the copy ends there.
  std::unordered_set<int32_t> visited;
  // Streams smaller than the header's cutoff are read from mini sectors that lie inside a
  // container chain.
  if (remaining < MiniSectorCutoff()) {
    if (FMiniSectorSize == 0) return 0;
    if (!FShortStreamsChain) {
      TzorOLE2DirEntry root;
      int64_t key = 0;
      // The container chain starts at the root entry's Start, and the root entry is read only on
      // first use.
      const int32_t start = ReadDirEntry(0, root, key) ? root.Start : kNoSector;
      FShortStreamsChain = std::make_unique<TzorOLE2Chain>(*this, start);
    }
    while (remaining > 0 && sector >= 0 && visited.insert(sector).second) {
      const int64_t d = std::min(remaining, FMiniSectorSize);
      // A mini sector's byte position in the container: with 64-byte mini sectors and 512-byte
      // sectors, mini sector 10 is at 640, which is byte 128 of the container's second sector.
      const int64_t at = int64_t{sector} * FMiniSectorSize;
      const int32_t container = FShortStreamsChain->Sector(at / FSectorSize);
      const uint8_t* data = GetSector(container);
      if (!data) break;
      const int64_t offset = at % FSectorSize;
      if (AChainList) {
        // The recorded offset is absolute in the stream, so a chain list can copy straight from
        // the file.
        AChainList->AddChain(FStart + (int64_t{container} + 1) * FSectorSize + offset,
                             static_cast<int32_t>(d));
      } else {
        AStream->WriteBuffer(data + offset, static_cast<size_t>(d));
      }
      total += d;
      // The last piece ends the loop before the mini table is read again.
      if (d == remaining) break;
      remaining -= d;
      sector = NextMiniSector(sector);
    }
    // total counts the bytes handed out, which is less than Size when a chain ends early or a
    // sector is missing.
    return total;
  }
  std::vector<uint8_t> buffer;
  while (remaining > 0 && sector >= 0 && visited.insert(sector).second) {
    const int64_t d = std::min(remaining, FSectorSize);
    const int64_t offset = FStart + (int64_t{sector} + 1) * FSectorSize;
    // A sector cut off by the end of the file gives only the bytes that exist, and a sector wholly
    // past the end gives 0.
    const int64_t available = std::clamp<int64_t>(FStream.Size() - offset, 0, d);
    if (AChainList) {
      if (available > 0) AChainList->AddChain(offset, static_cast<int32_t>(available));
    } else if (available > 0) {
      buffer.resize(static_cast<size_t>(available));
      FStream.SetPosition(offset);
      // Read may return fewer bytes than asked. Only those bytes are written, and a short read
      // ends the copy.
      const size_t got = FStream.Read(buffer.data(), buffer.size());
      AStream->WriteBuffer(buffer.data(), got);
      total += static_cast<int64_t>(got);
      if (static_cast<int64_t>(got) < d) break;
      if (d == remaining) break;
      remaining -= d;
      sector = NextSector(sector);
      continue;
    }
    // The chain-list path counts recorded bytes. Stream mode reaches this line only when no bytes
    // are available, and then the check below ends the loop.
    total += available;
    // A piece shorter than a sector means the file ended inside it, so the copy ends there.
    if (available < d || d == remaining) break;
    remaining -= d;
    sector = NextSector(sector);
  }
  return total;
}

}  // namespace zor
