// Builds Photoshop image-resource block lists, PSD files and XMP segment payloads in code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zorByteBuilder.h"

namespace zor::test {

// A list of image-resource blocks, laid out with their fill bytes.
class BlockListBuilder {
 public:
  // One block: signature, identifier, length-prefixed name (padded to even), size, data (padded).
  BlockListBuilder& Block(uint16_t AID, const std::vector<uint8_t>& AData, std::string_view AName = {},
                          std::string_view ASignature = "8BIM") {
    FOffsets.push_back(FBytes.Size());
    FBytes.Text(ASignature).U16BE(AID).U8(static_cast<uint8_t>(AName.size())).Text(AName);
    if (AName.size() % 2 == 0) FBytes.U8(0);
    FBytes.U32BE(static_cast<uint32_t>(AData.size())).Bytes(AData);
    if (AData.size() % 2 != 0) FBytes.U8(0);
    return *this;
  }
  BlockListBuilder& Block(uint16_t AID, std::string_view AText, std::string_view AName = {}) {
    return Block(AID, std::vector<uint8_t>(AText.begin(), AText.end()), AName);
  }
  // A block header whose size field says ASize, followed by ACount data bytes only.
  BlockListBuilder& ShortBlock(uint16_t AID, uint32_t ASize, size_t ACount) {
    FOffsets.push_back(FBytes.Size());
    FBytes.Text("8BIM").U16BE(AID).U8(0).U8(0).U32BE(ASize).Fill(ACount, 0xAB);
    return *this;
  }
  BlockListBuilder& Raw(const std::vector<uint8_t>& ABytes) {
    FBytes.Bytes(ABytes);
    return *this;
  }

  size_t OffsetOf(size_t AIndex) const { return FOffsets.at(AIndex); }
  size_t Size() const { return FBytes.Size(); }
  const std::vector<uint8_t>& Data() const { return FBytes.Data(); }
  TzorMemoryStream Stream() const { return FBytes.Stream(); }

 private:
  ByteBuilder FBytes;
  std::vector<size_t> FOffsets;
};

// A PSD file: head, colour-mode section, image-resource section, then whatever the test adds.
inline std::vector<uint8_t> PsdFile(const std::vector<uint8_t>& AResources,
                                    const std::vector<uint8_t>& AColorMode = {},
                                    uint32_t AResourceLength = UINT32_MAX,
                                    uint32_t AColorModeLength = UINT32_MAX) {
  ByteBuilder b;
  b.Text("8BPS").U16BE(1).Fill(6).U16BE(3).U32BE(8).U32BE(8).U16BE(8).U16BE(3);
  b.U32BE(AColorModeLength == UINT32_MAX ? static_cast<uint32_t>(AColorMode.size()) : AColorModeLength)
      .Bytes(AColorMode);
  b.U32BE(AResourceLength == UINT32_MAX ? static_cast<uint32_t>(AResources.size()) : AResourceLength)
      .Bytes(AResources);
  return b.Data();
}

// The 28-byte head of a thumbnail resource.
inline ByteBuilder ThumbnailHead(uint32_t AFormat, uint32_t AWidth, uint32_t AHeight, uint32_t ARowSize,
                                 uint32_t ACompressed, uint16_t ABitCount = 24) {
  ByteBuilder b;
  b.U32BE(AFormat).U32BE(AWidth).U32BE(AHeight).U32BE(ARowSize).U32BE(ARowSize * AHeight).U32BE(ACompressed);
  b.U16BE(ABitCount).U16BE(1);
  return b;
}

inline constexpr std::string_view kXMPSignature{"http://ns.adobe.com/xap/1.0/\0", 29};
inline constexpr std::string_view kXMPExSignature{"http://ns.adobe.com/xmp/extension/\0", 35};
inline constexpr std::string_view kPhotoshopSignature{"Photoshop 3.0\0", 14};
inline constexpr std::string_view kAdobePhotoshopSignature{"Adobe_Photoshop2.5:", 19};

// The payload of one extended-XMP portion: signature, GUID, full length, offset, bytes.
inline std::vector<uint8_t> XMPExPortion(std::string_view AGUID, uint32_t AFullLength, uint32_t AOffset,
                                         std::string_view ABytes) {
  ByteBuilder b;
  b.Text(kXMPExSignature).Text(AGUID).U32BE(AFullLength).U32BE(AOffset).Text(ABytes);
  return b.Data();
}

}  // namespace zor::test
