// Builds maker notes in code: vendor directories in either byte order with values placed after
// them, and the TIFF block around a maker note, which always puts the maker note at offset 44 so
// that a test can write offsets counted from the TIFF header.
//
// TIFF block: header (8) | IFD0 at 8: one EXIF pointer | EXIF directory at 26: one maker-note entry
// | the maker note at 44 | padding.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "zorByteBuilder.h"

namespace zor::test {

class MakerNoteBuilder {
 public:
  static constexpr uint32_t kMakerNoteOffset = 44;

  explicit MakerNoteBuilder(bool ABigEndian = false) : FBig(ABigEndian) {}

  MakerNoteBuilder& Text(std::string_view AText) {
    FBytes.Text(AText);
    return *this;
  }
  MakerNoteBuilder& Bytes(const std::vector<uint8_t>& ABytes) {
    FBytes.Bytes(ABytes);
    return *this;
  }
  MakerNoteBuilder& Fill(size_t ACount, uint8_t AValue = 0) {
    FBytes.Fill(ACount, AValue);
    return *this;
  }
  MakerNoteBuilder& U16(uint16_t AValue) {
    FBig ? FBytes.U16BE(AValue) : FBytes.U16LE(AValue);
    return *this;
  }
  MakerNoteBuilder& U32(uint32_t AValue) {
    FBig ? FBytes.U32BE(AValue) : FBytes.U32LE(AValue);
    return *this;
  }
  // One 12-byte entry; AField is the value field as a number (offsets, or values by InlineShort).
  MakerNoteBuilder& Entry(uint16_t ATag, uint16_t AType, uint32_t ACount, uint32_t AField) {
    return U16(ATag).U16(AType).U32(ACount).U32(AField);
  }
  // The field of an entry whose one SHORT stands inside it.
  uint32_t InlineShort(uint16_t AValue) const { return FBig ? uint32_t{AValue} << 16 : AValue; }
  size_t Size() const { return FBytes.Size(); }
  const std::vector<uint8_t>& Data() const { return FBytes.Data(); }

  // The TIFF block holding AMakerNote as the UNDEFINED value of tag 0x927C (ACount: declared count,
  // default the note's size), in the given byte order.
  static std::vector<uint8_t> Tiff(const std::vector<uint8_t>& AMakerNote, bool ABigEndian = false,
                                   int64_t ACount = -1, uint16_t AType = 7) {
    ByteBuilder b;
    auto u16 = [&](uint16_t v) { ABigEndian ? b.U16BE(v) : b.U16LE(v); };
    auto u32 = [&](uint32_t v) { ABigEndian ? b.U32BE(v) : b.U32LE(v); };
    b.Text(ABigEndian ? "MM" : "II");
    u16(42);
    u32(8);
    u16(1);  // IFD0: the EXIF pointer
    u16(0x8769), u16(4), u32(1), u32(26);
    u32(0);
    u16(1);  // the EXIF directory: the maker note
    const uint32_t count =
        ACount < 0 ? static_cast<uint32_t>(AMakerNote.size()) : static_cast<uint32_t>(ACount);
    u16(0x927C), u16(AType), u32(count);
    if (AMakerNote.size() <= 4) {
      std::vector<uint8_t> field = AMakerNote;
      field.resize(4);
      b.Bytes(field);
    } else {
      u32(kMakerNoteOffset);
    }
    u32(0);
    if (AMakerNote.size() > 4) b.Bytes(AMakerNote);
    b.Fill(16);
    return b.Data();
  }

 private:
  bool FBig;
  ByteBuilder FBytes;
};

}  // namespace zor::test
