// Compound files (OLE2 structured storage), read only: the header, the sector and mini-sector
// allocation tables, the directory as a tree of storages and streams, and copies of a stream's
// bytes. Everything is read on demand and each sector at most once per reader.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "meta/zorStream.h"

namespace zor {

// A class or format identifier as the formats store it: three little-endian fields, eight bytes.
struct TzorGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};

  static TzorGUID FromBytes(const uint8_t* P);
  // The sixteen bytes in stored order.
  std::array<uint8_t, 16> Bytes() const;
  // Registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
  std::string ToString() const;
  bool operator==(const TzorGUID&) const = default;
};
TzorGUID ReadGUID(TzorStream& AStream);

// A stream or storage name as it is shown: a control character (C0, DEL, C1) becomes a backslash
// and its three octal digits, as such names are commonly written ("\005SummaryInformation").
// Pages may hold no control character, and a replacement character would not tell which it was.
std::string OLE2VisibleName(std::string_view AName);

class TzorOLE2;
class TzorOLE2Dir;

// One 128-byte directory entry, decoded.
struct TzorOLE2DirEntry {
  std::string Name;  // UTF-8, cut before the first zero character
  uint16_t NameLength = 0;
  uint8_t Type_ = 0;
  uint8_t Flags = 0;
  int32_t Left = -1;
  int32_t Right = -1;
  int32_t Child = -1;
  TzorGUID ID;
  uint32_t UserFlags = 0;
  uint64_t CreateTime = 0;
  uint64_t ModifyTime = 0;
  int32_t Start = -2;
  uint32_t Size = 0;
  uint16_t PropType = 0;

  static TzorOLE2DirEntry FromBytes(const uint8_t* P);
};

// Where the pieces of a stream lie in the file.
class TzorOLE2FileChainList {
 public:
  struct TzorOLE2FileChain {
    int64_t Offset = 0;
    int32_t Size = 0;
  };
  int Count() const { return static_cast<int>(FList.size()); }
  const TzorOLE2FileChain& Chain(int AIndex) const { return FList.at(static_cast<size_t>(AIndex)); }
  void AddChain(int64_t AOffset, int32_t ASize) { FList.push_back({AOffset, ASize}); }
  // Copies every piece of positive size from ASource to ADest, in order; false when one failed.
  bool SaveToStream(TzorStream& ASource, TzorStream& ADest) const;

 private:
  std::vector<TzorOLE2FileChain> FList;
};

enum class TzorOLE2SaveType { stStream, stChainList };

// A node of the storage tree: a storage (TzorOLE2Dir) or a stream (TzorOLE2FileNode).
class TzorOLE2Base {
 public:
  TzorOLE2Base(TzorOLE2* AOLE2, TzorOLE2Dir* AOwner, const TzorOLE2DirEntry& AEntry);
  virtual ~TzorOLE2Base() = default;
  TzorOLE2Base(const TzorOLE2Base&) = delete;
  TzorOLE2Base& operator=(const TzorOLE2Base&) = delete;

  TzorOLE2Dir* Owner() const { return FOwner; }
  TzorOLE2* OLE2() const { return FOLE2; }
  const std::string& Name() const { return FEntry.Name; }
  // The names from the root down, joined by "\".
  std::string FullName() const;
  const TzorOLE2DirEntry& Entry() const { return FEntry; }
  const TzorGUID& ID() const { return FEntry.ID; }
  uint8_t Type_() const { return FEntry.Type_; }
  uint8_t Flags() const { return FEntry.Flags; }
  uint32_t UserFlags() const { return FEntry.UserFlags; }
  uint64_t CreateTime() const { return FEntry.CreateTime; }
  uint64_t ModifyTime() const { return FEntry.ModifyTime; }
  uint16_t PropType() const { return FEntry.PropType; }
  uint32_t Size() const { return FEntry.Size; }
  int Tag = 0;

 private:
  TzorOLE2Dir* FOwner;
  TzorOLE2* FOLE2;
  TzorOLE2DirEntry FEntry;
};

class TzorOLE2FileNode : public TzorOLE2Base {
 public:
  using TzorOLE2Base::TzorOLE2Base;
  // stStream appends the stream's bytes to AStream; stChainList records where its pieces lie in
  // AChainList. Gives the number of bytes written or recorded.
  int64_t SaveToStream(TzorStream& AStream, TzorOLE2FileChainList* AChainList, TzorOLE2SaveType ASaveType);
};

class TzorOLE2Dir : public TzorOLE2Base {
 public:
  using TzorOLE2Base::TzorOLE2Base;

  int DirCount() const { return static_cast<int>(FDirList.size()); }
  int FileCount() const { return static_cast<int>(FFileList.size()); }
  TzorOLE2Dir* Dirs(int AIndex) const { return FDirList.at(static_cast<size_t>(AIndex)).get(); }
  TzorOLE2FileNode* Files(int AIndex) const { return FFileList.at(static_cast<size_t>(AIndex)).get(); }
  // Exact, case-sensitive comparison with the direct children's names.
  bool DirExist(const std::string& AName) const;
  bool FileExist(const std::string& AName) const;

 private:
  friend class TzorOLE2;
  std::vector<std::unique_ptr<TzorOLE2Dir>> FDirList;
  std::vector<std::unique_ptr<TzorOLE2FileNode>> FFileList;
};

// The sector numbers of one chain, learned as far as a caller asks.
class TzorOLE2Chain {
 public:
  TzorOLE2Chain(TzorOLE2& AOwner, int32_t AStart);
  // The sector at position AIndex; -2 when the chain ends before it.
  int32_t Sector(int64_t AIndex);

 private:
  TzorOLE2& FOwner;
  std::vector<int32_t> FList;
  bool FEnded = false;
};

class TzorOLE2 {
 public:
  static constexpr size_t kHeaderSize = 512;
  static constexpr size_t kDirEntrySize = 128;
  // Storages nested deeper than this are left out of the tree: no real file comes near it, and
  // every walk over the tree recurses once per level.
  static constexpr int kMaxDirDepth = 128;

  // The signature D0 CF 11 E0 A1 B1 1A E1 at the stream position; the position is kept.
  static bool IsOLE2(TzorStream& AStream);
  static bool IsOLE2(const std::string& AFileName);

  // Reads the header at the stream's position (raises when 512 bytes are not there).
  explicit TzorOLE2(TzorStream& AStream);
  explicit TzorOLE2(const std::string& AFileName);
  ~TzorOLE2();
  TzorOLE2(const TzorOLE2&) = delete;
  TzorOLE2& operator=(const TzorOLE2&) = delete;

  // The storage tree, built on first use; nullptr when the root entry cannot be read.
  TzorOLE2Dir* RootDir();

  TzorGUID Class_() const;
  uint16_t MinorVersion() const { return HeaderU16(24); }
  uint16_t DllVersion() const { return HeaderU16(26); }
  uint16_t ByteOrder() const { return HeaderU16(28); }
  uint16_t SectorShift() const { return HeaderU16(30); }
  uint16_t MiniSectorShift() const { return HeaderU16(32); }
  uint16_t Reserved0() const { return HeaderU16(34); }
  uint32_t Reserved1() const { return HeaderU32(36); }
  uint32_t Reserved2() const { return HeaderU32(40); }
  uint32_t Signature() const { return HeaderU32(52); }
  uint32_t MiniSectorCutoff() const { return HeaderU32(56); }
  // 0 when the header's shift gives no usable size.
  int64_t SectorSize() const { return FSectorSize; }
  int64_t MiniSectorSize() const { return FMiniSectorSize; }

  // One sector of the file, cached; nullptr for a negative number or a sector the file lacks.
  const uint8_t* GetSector(int32_t ASector);
  int32_t NextSector(int32_t ASector);
  int32_t NextMiniSector(int32_t ASector);
  // Directory entry AIndex; false when it cannot be read. AKey identifies the entry's bytes in
  // the file (two indexes that reach the same bytes through a looping chain get the same key).
  bool ReadDirEntry(int32_t AIndex, TzorOLE2DirEntry& AEntry, int64_t& AKey);
  // How many sectors the file can hold: no chain is longer.
  int64_t MaxSectorCount() const;

 private:
  friend class TzorOLE2FileNode;
  uint16_t HeaderU16(size_t AOffset) const { return GetU16LE(FHeader.data() + AOffset); }
  uint32_t HeaderU32(size_t AOffset) const { return GetU32LE(FHeader.data() + AOffset); }
  int32_t HeaderI32(size_t AOffset) const { return static_cast<int32_t>(HeaderU32(AOffset)); }
  int32_t FatSector(int64_t AIndex);
  int32_t MiniFatSector(int64_t AIndex);
  void BuildTree();
  int64_t SaveStream(const TzorOLE2DirEntry& AEntry, TzorStream* AStream, TzorOLE2FileChainList* AChainList);

  std::unique_ptr<TzorStream> FOwnedStream;
  TzorStream& FStream;
  int64_t FStart = 0;  // where the header begins
  std::array<uint8_t, kHeaderSize> FHeader{};
  int64_t FSectorSize = 0;
  int64_t FMiniSectorSize = 0;
  std::unordered_map<int32_t, std::vector<uint8_t>> FSectorList;
  std::vector<int32_t> FMSATLinks;  // continuation sectors of the allocation-table index
  bool FMSATEnded = false;
  std::unique_ptr<TzorOLE2Dir> FRootDir;
  bool FTreeBuilt = false;
  std::unique_ptr<TzorOLE2Chain> FFatChain;
  std::unique_ptr<TzorOLE2Chain> FSSATChain;
  std::unique_ptr<TzorOLE2Chain> FShortStreamsChain;
};

}  // namespace zor
