// Builds property-set streams in code: the 28-byte header, the FMTID/offset pairs, and sections
// whose properties are typed values (each padded to four bytes), with dictionaries in 8-bit or
// UTF-16 form. Values are byte vectors made by the Vt... helpers, so a test can also hand in bytes
// no writer would produce.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zorByteBuilder.h"

namespace zor::test {

using Bytes16 = std::array<uint8_t, 16>;

// A GUID's stored bytes from its registry parts.
inline Bytes16 Guid(uint32_t D1, uint16_t D2, uint16_t D3, std::array<uint8_t, 8> D4) {
  Bytes16 b{};
  for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(D1 >> (8 * i));
  b[4] = static_cast<uint8_t>(D2);
  b[5] = static_cast<uint8_t>(D2 >> 8);
  b[6] = static_cast<uint8_t>(D3);
  b[7] = static_cast<uint8_t>(D3 >> 8);
  for (int i = 0; i < 8; ++i) b[static_cast<size_t>(8 + i)] = D4[static_cast<size_t>(i)];
  return b;
}
inline const Bytes16 kSummaryFmtId =
    Guid(0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9});
inline const Bytes16 kDocSummaryFmtId =
    Guid(0xD5CDD502, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE});
inline const Bytes16 kUserDefinedFmtId =
    Guid(0xD5CDD505, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE});

inline void Pad4(ByteBuilder& AB) {
  while (AB.Size() % 4 != 0) AB.U8(0);
}

// ---- typed values: the 4-byte type, the data, padding to four bytes ----

inline std::vector<uint8_t> Vt(uint32_t AType, const std::vector<uint8_t>& AData, bool APad = true) {
  ByteBuilder b;
  b.U32LE(AType).Bytes(AData);
  if (APad) Pad4(b);
  return b.Data();
}
inline std::vector<uint8_t> VtI2(int16_t v) {
  return Vt(2, ByteBuilder().U16LE(static_cast<uint16_t>(v)).Data());
}
inline std::vector<uint8_t> VtI4(int32_t v) {
  return Vt(3, ByteBuilder().U32LE(static_cast<uint32_t>(v)).Data());
}
inline std::vector<uint8_t> VtBool(int16_t v) {
  return Vt(11, ByteBuilder().U16LE(static_cast<uint16_t>(v)).Data());
}
inline std::vector<uint8_t> VtLpstr(const std::string& AText, uint32_t AType = 30) {
  ByteBuilder b;
  b.U32LE(static_cast<uint32_t>(AText.size() + 1)).Text(AText).U8(0);
  return Vt(AType, b.Data());
}
// UTF-16 text given as code units.
inline std::vector<uint8_t> Utf16Bytes(const std::u16string& AText, bool ATerminator = true) {
  ByteBuilder b;
  for (char16_t c : AText) b.U16LE(c);
  if (ATerminator) b.U16LE(0);
  return b.Data();
}
inline std::vector<uint8_t> VtLpwstr(const std::u16string& AText) {
  ByteBuilder b;
  b.U32LE(static_cast<uint32_t>(AText.size() + 1)).Bytes(Utf16Bytes(AText));
  return Vt(31, b.Data());
}
inline std::vector<uint8_t> VtFiletime(uint64_t AValue) {
  return Vt(
      64,
      ByteBuilder().U32LE(static_cast<uint32_t>(AValue)).U32LE(static_cast<uint32_t>(AValue >> 32)).Data());
}
inline std::vector<uint8_t> VtBlob(const std::vector<uint8_t>& AData) {
  return Vt(65, ByteBuilder().U32LE(static_cast<uint32_t>(AData.size())).Bytes(AData).Data());
}
// Clipboard data: size, the tag -1 (a Windows clipboard format follows), the format, the data.
inline std::vector<uint8_t> VtCf(uint32_t AFormat, const std::vector<uint8_t>& AData) {
  return Vt(71, ByteBuilder()
                    .U32LE(static_cast<uint32_t>(AData.size() + 8))
                    .U32LE(0xFFFFFFFF)
                    .U32LE(AFormat)
                    .Bytes(AData)
                    .Data());
}

// ---- dictionaries ----

struct DictEntry {
  uint32_t ID;
  std::string Name;  // 8-bit bytes without terminator
};
// 8-bit names, each with its terminating zero, packed without padding.
inline std::vector<uint8_t> Dictionary8(const std::vector<DictEntry>& AEntries) {
  ByteBuilder b;
  b.U32LE(static_cast<uint32_t>(AEntries.size()));
  for (const auto& e : AEntries)
    b.U32LE(e.ID).U32LE(static_cast<uint32_t>(e.Name.size() + 1)).Text(e.Name).U8(0);
  Pad4(b);
  return b.Data();
}
// UTF-16 names (given as ASCII or UTF-16 units), each padded to four bytes; the length counts
// characters with the terminator.
inline std::vector<uint8_t> Dictionary16(const std::vector<std::pair<uint32_t, std::u16string>>& AEntries) {
  ByteBuilder b;
  b.U32LE(static_cast<uint32_t>(AEntries.size()));
  for (const auto& [id, name] : AEntries) {
    b.U32LE(id).U32LE(static_cast<uint32_t>(name.size() + 1)).Bytes(Utf16Bytes(name));
    Pad4(b);
  }
  return b.Data();
}

// ---- the set ----

class PropertySetBuilder {
 public:
  struct Section {
    Bytes16 FmtId;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Properties;  // identifier, value bytes
    Section& Add(uint32_t AID, const std::vector<uint8_t>& AValue) {
      Properties.push_back({AID, AValue});
      return *this;
    }
    Section& CodePage(int16_t ACodePage) { return Add(1, VtI2(ACodePage)); }
  };

  Section& AddSection(const Bytes16& AFmtId) {
    FSections.push_back({AFmtId, {}});
    return FSections.back();
  }
  // The section count the header declares, when it should differ from the sections built.
  void DeclareSectionCount(uint32_t ACount) {
    FDeclared = ACount;
    FDeclare = true;
  }

  std::vector<uint8_t> Build() const {
    ByteBuilder b;
    b.U16LE(0xFFFE).U16LE(0).U32LE(0x00020005).Fill(16);
    b.U32LE(FDeclare ? FDeclared : static_cast<uint32_t>(FSections.size()));
    std::vector<size_t> offsetFields;
    for (const auto& s : FSections) {
      b.Bytes(std::vector<uint8_t>(s.FmtId.begin(), s.FmtId.end()));
      offsetFields.push_back(b.Size());
      b.U32LE(0);
    }
    for (size_t i = 0; i < FSections.size(); ++i) {
      const Section& s = FSections[i];
      const size_t start = b.Size();
      b.PatchU32LE(offsetFields[i], static_cast<uint32_t>(start));
      b.U32LE(0).U32LE(static_cast<uint32_t>(s.Properties.size()));
      std::vector<size_t> pairs;
      for (const auto& p : s.Properties) {
        b.U32LE(p.first);
        pairs.push_back(b.Size());
        b.U32LE(0);
      }
      for (size_t k = 0; k < s.Properties.size(); ++k) {
        b.PatchU32LE(pairs[k], static_cast<uint32_t>(b.Size() - start));
        b.Bytes(s.Properties[k].second);
        Pad4(b);
      }
      b.PatchU32LE(start, static_cast<uint32_t>(b.Size() - start));
    }
    return b.Data();
  }

 private:
  std::vector<Section> FSections;
  uint32_t FDeclared = 0;
  bool FDeclare = false;
};

}  // namespace zor::test
