// Builds TIFF structures in code: header, directories with entries of every field type, out-of-line
// values, pointers to sub-directories, next-directory links and data blobs, in either byte order.
// Values are given as numbers and written in the file's byte order; raw fields let a test write
// offsets, counts and links that lie.
//
// Layout: the 8-byte header, then the directories in the order they were added, each followed
// by its out-of-line values (each started on an even offset), then the blobs.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zor::test {

class TiffBuilder {
 public:
  explicit TiffBuilder(bool ABigEndian = false) : FBigEndian(ABigEndian) {}

  bool BigEndian() const { return FBigEndian; }

  // A new directory; its index.
  int Ifd() {
    FIfds.emplace_back();
    return static_cast<int>(FIfds.size()) - 1;
  }
  // Data placed after all directories; its index.
  int Blob(std::vector<uint8_t> ABytes) {
    FBlobs.push_back(std::move(ABytes));
    return static_cast<int>(FBlobs.size()) - 1;
  }

  // ---- entries of each field type; values in machine order ----
  TiffBuilder& Byte(int AIfd, uint16_t ATag, const std::vector<uint8_t>& AValues) {
    return Add(AIfd, ATag, 1, AValues.size(), Bytes(AValues));
  }
  // The characters as given: add the terminating zero to the text when it needs one.
  TiffBuilder& Ascii(int AIfd, uint16_t ATag, const std::string& AText) {
    return Add(AIfd, ATag, 2, AText.size(), std::vector<uint8_t>(AText.begin(), AText.end()));
  }
  TiffBuilder& Short(int AIfd, uint16_t ATag, const std::vector<uint16_t>& AValues) {
    return Add(AIfd, ATag, 3, AValues.size(), Items(AValues));
  }
  TiffBuilder& Long(int AIfd, uint16_t ATag, const std::vector<uint32_t>& AValues) {
    return Add(AIfd, ATag, 4, AValues.size(), Items(AValues));
  }
  TiffBuilder& Rational(int AIfd, uint16_t ATag, const std::vector<std::pair<uint32_t, uint32_t>>& AValues) {
    return Add(AIfd, ATag, 5, AValues.size(), Fractions(AValues));
  }
  TiffBuilder& SByte(int AIfd, uint16_t ATag, const std::vector<int8_t>& AValues) {
    return Add(AIfd, ATag, 6, AValues.size(), Items(AValues));
  }
  TiffBuilder& Undefined(int AIfd, uint16_t ATag, const std::vector<uint8_t>& ABytes) {
    return Add(AIfd, ATag, 7, ABytes.size(), ABytes);
  }
  TiffBuilder& SShort(int AIfd, uint16_t ATag, const std::vector<int16_t>& AValues) {
    return Add(AIfd, ATag, 8, AValues.size(), Items(AValues));
  }
  TiffBuilder& SLong(int AIfd, uint16_t ATag, const std::vector<int32_t>& AValues) {
    return Add(AIfd, ATag, 9, AValues.size(), Items(AValues));
  }
  TiffBuilder& SRational(int AIfd, uint16_t ATag, const std::vector<std::pair<int32_t, int32_t>>& AValues) {
    std::vector<std::pair<uint32_t, uint32_t>> bits;
    for (auto [n, d] : AValues) bits.emplace_back(static_cast<uint32_t>(n), static_cast<uint32_t>(d));
    return Add(AIfd, ATag, 10, AValues.size(), Fractions(bits));
  }
  TiffBuilder& Float(int AIfd, uint16_t ATag, const std::vector<float>& AValues) {
    return Add(AIfd, ATag, 11, AValues.size(), Items(AValues));
  }
  TiffBuilder& Double(int AIfd, uint16_t ATag, const std::vector<double>& AValues) {
    return Add(AIfd, ATag, 12, AValues.size(), Items(AValues));
  }
  // Any type code: the value's bytes exactly as they stand in the file, and the count to declare.
  TiffBuilder& Raw(int AIfd, uint16_t ATag, uint16_t AType, uint32_t ACount,
                   std::vector<uint8_t> AFileBytes) {
    return Add(AIfd, ATag, AType, ACount, std::move(AFileBytes));
  }
  // An entry whose 4-byte value field holds AField (in the file's order), whatever type and count say.
  TiffBuilder& Field(int AIfd, uint16_t ATag, uint16_t AType, uint32_t ACount, uint32_t AField) {
    Entry e{ATag, AType, ACount, {}, AField};
    FIfds[AIfd].Entries.push_back(std::move(e));
    return *this;
  }
  // An entry pointing to directory ATarget: a LONG, or another 4-byte type some writers use.
  TiffBuilder& Pointer(int AIfd, uint16_t ATag, int ATarget, uint16_t AType = 4) {
    Entry e{ATag, AType, 1, {}, std::nullopt, ATarget};
    FIfds[AIfd].Entries.push_back(std::move(e));
    return *this;
  }
  // An entry of AType (count 1) holding the offset of blob ABlob plus ADelta.
  TiffBuilder& BlobOffset(int AIfd, uint16_t ATag, int ABlob, uint16_t AType = 4, int32_t ADelta = 0) {
    Entry e{ATag, AType, 1, {}, std::nullopt, -1, ABlob, ADelta};
    FIfds[AIfd].Entries.push_back(std::move(e));
    return *this;
  }

  // ---- directory shape ----
  // The next-directory link of AIfd points to ATarget (default: none, 0).
  TiffBuilder& Next(int AIfd, int ATarget) {
    FIfds[AIfd].Next = ATarget;
    return *this;
  }
  TiffBuilder& NextRaw(int AIfd, uint32_t ALink) {
    FIfds[AIfd].NextRaw = ALink;
    return *this;
  }
  // The header points to this directory (default: directory 0), or holds a raw offset.
  TiffBuilder& First(int AIfd) {
    FFirst = AIfd;
    return *this;
  }
  TiffBuilder& FirstRaw(uint32_t AOffset) {
    FFirstRaw = AOffset;
    return *this;
  }
  // The directory declares ACount entries, whatever it holds.
  TiffBuilder& DeclaredCount(int AIfd, uint16_t ACount) {
    FIfds[AIfd].DeclaredCount = ACount;
    return *this;
  }
  // Two zero bytes between the count and the entries (a writer's quirk for six entries).
  TiffBuilder& GapAfterCount(int AIfd) {
    FIfds[AIfd].Gap = true;
    return *this;
  }
  // The directory ends after its entries, without a next-directory link.
  TiffBuilder& NoLink(int AIfd) {
    FIfds[AIfd].NoLink = true;
    return *this;
  }

  std::vector<uint8_t> Build() {
    Layout();
    std::vector<uint8_t> out;
    out.insert(out.end(),
               {static_cast<uint8_t>(FBigEndian ? 'M' : 'I'), static_cast<uint8_t>(FBigEndian ? 'M' : 'I')});
    Put16(out, 42);
    Put32(out, FFirstRaw ? *FFirstRaw : FIfds.empty() ? 0 : FIfdOffsets[FFirst]);
    for (size_t i = 0; i < FIfds.size(); ++i) {
      const Directory& d = FIfds[i];
      out.resize(FIfdOffsets[i], 0);
      Put16(out, d.DeclaredCount ? *d.DeclaredCount : static_cast<uint16_t>(d.Entries.size()));
      if (d.Gap) Put16(out, 0);
      for (const Entry& e : d.Entries) {
        Put16(out, e.Tag);
        Put16(out, e.Type);
        Put32(out, e.Count);
        if (e.RawField) {
          Put32(out, *e.RawField);
        } else if (e.Target >= 0) {
          Put32(out, FIfdOffsets[e.Target]);
        } else if (e.Blob >= 0) {
          PutItem(out, e.Type, FBlobOffsets[e.Blob] + e.Delta);
        } else if (e.Bytes.size() <= 4) {
          std::vector<uint8_t> field = e.Bytes;
          field.resize(4, 0);
          out.insert(out.end(), field.begin(), field.end());
        } else {
          Put32(out, e.ValueOffset);
        }
      }
      if (!d.NoLink) Put32(out, d.NextRaw ? *d.NextRaw : d.Next >= 0 ? FIfdOffsets[d.Next] : 0);
      for (const Entry& e : d.Entries) {
        if (e.RawField || e.Target >= 0 || e.Blob >= 0 || e.Bytes.size() <= 4) continue;
        out.resize(e.ValueOffset, 0);
        out.insert(out.end(), e.Bytes.begin(), e.Bytes.end());
      }
    }
    for (size_t k = 0; k < FBlobs.size(); ++k) {
      out.resize(FBlobOffsets[k], 0);
      out.insert(out.end(), FBlobs[k].begin(), FBlobs[k].end());
    }
    return out;
  }

  // Offsets from the header's first byte, known once built.
  uint32_t IfdOffset(int AIfd) const { return FIfdOffsets.at(AIfd); }
  uint32_t BlobOffsetOf(int ABlob) const { return FBlobOffsets.at(ABlob); }
  // The offset of the 4-byte value field of entry AEntry of directory AIfd.
  uint32_t ValueFieldOffset(int AIfd, int AEntry) const {
    return FIfdOffsets.at(AIfd) + 2 + (FIfds[AIfd].Gap ? 2 : 0) + 12 * AEntry + 8;
  }

  // Numbers in the file's byte order.
  std::vector<uint8_t> U16(uint16_t AValue) const {
    std::vector<uint8_t> b;
    Put16(b, AValue);
    return b;
  }
  std::vector<uint8_t> U32(uint32_t AValue) const {
    std::vector<uint8_t> b;
    Put32(b, AValue);
    return b;
  }

 private:
  struct Entry {
    uint16_t Tag = 0, Type = 0;
    uint32_t Count = 0;
    std::vector<uint8_t> Bytes;  // file order
    std::optional<uint32_t> RawField;
    int Target = -1;
    int Blob = -1;
    int32_t Delta = 0;
    uint32_t ValueOffset = 0;
  };
  struct Directory {
    std::vector<Entry> Entries;
    int Next = -1;
    std::optional<uint32_t> NextRaw;
    std::optional<uint16_t> DeclaredCount;
    bool Gap = false;
    bool NoLink = false;
  };

  TiffBuilder& Add(int AIfd, uint16_t ATag, uint16_t AType, size_t ACount, std::vector<uint8_t> ABytes) {
    Entry e;
    e.Tag = ATag;
    e.Type = AType;
    e.Count = static_cast<uint32_t>(ACount);
    e.Bytes = std::move(ABytes);
    FIfds.at(AIfd).Entries.push_back(std::move(e));
    return *this;
  }

  void Layout() {
    uint32_t at = 8;
    FIfdOffsets.clear();
    for (Directory& d : FIfds) {
      FIfdOffsets.push_back(at);
      at += 2 + (d.Gap ? 2 : 0) + 12 * static_cast<uint32_t>(d.Entries.size()) + (d.NoLink ? 0 : 4);
      for (Entry& e : d.Entries) {
        if (e.RawField || e.Target >= 0 || e.Blob >= 0 || e.Bytes.size() <= 4) continue;
        e.ValueOffset = at;
        at += static_cast<uint32_t>(e.Bytes.size() + (e.Bytes.size() & 1));
      }
    }
    FBlobOffsets.clear();
    for (const auto& blob : FBlobs) {
      FBlobOffsets.push_back(at);
      at += static_cast<uint32_t>(blob.size() + (blob.size() & 1));
    }
  }

  void Put16(std::vector<uint8_t>& AOut, uint16_t AValue) const {
    uint8_t b[2] = {static_cast<uint8_t>(AValue), static_cast<uint8_t>(AValue >> 8)};
    if (FBigEndian) std::swap(b[0], b[1]);
    AOut.insert(AOut.end(), b, b + 2);
  }
  void Put32(std::vector<uint8_t>& AOut, uint32_t AValue) const {
    if (FBigEndian) {
      Put16(AOut, static_cast<uint16_t>(AValue >> 16));
      Put16(AOut, static_cast<uint16_t>(AValue));
    } else {
      Put16(AOut, static_cast<uint16_t>(AValue));
      Put16(AOut, static_cast<uint16_t>(AValue >> 16));
    }
  }
  // One item of a 1-, 2- or 4-byte type, padded to the 4-byte value field.
  void PutItem(std::vector<uint8_t>& AOut, uint16_t AType, uint32_t AValue) const {
    if (AType == 3 || AType == 8) {
      Put16(AOut, static_cast<uint16_t>(AValue));
      Put16(AOut, 0);
    } else {
      Put32(AOut, AValue);
    }
  }

  static std::vector<uint8_t> Bytes(const std::vector<uint8_t>& AValues) { return AValues; }
  template <class T>
  std::vector<uint8_t> Items(const std::vector<T>& AValues) const {
    std::vector<uint8_t> out;
    for (T v : AValues) {
      uint8_t b[sizeof(T)];
      std::memcpy(b, &v, sizeof(T));
      if (FBigEndian)
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
      out.insert(out.end(), b, b + sizeof(T));
    }
    return out;
  }
  std::vector<uint8_t> Fractions(const std::vector<std::pair<uint32_t, uint32_t>>& AValues) const {
    std::vector<uint8_t> out;
    for (auto [n, d] : AValues) {
      Put32(out, n);
      Put32(out, d);
    }
    return out;
  }

  bool FBigEndian;
  std::vector<Directory> FIfds;
  std::vector<std::vector<uint8_t>> FBlobs;
  int FFirst = 0;
  std::optional<uint32_t> FFirstRaw;
  std::vector<uint32_t> FIfdOffsets, FBlobOffsets;
};

}  // namespace zor::test
