// Builds PNG fixtures in code: chunks with their lengths and CRCs (either of which may be set to
// lie), the text chunk kinds, zlib data (whole, cut short, or a bomb), and raw-profile texts.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "zorByteBuilder.h"

namespace zor::test {

using PngBytes = std::vector<uint8_t>;

inline PngBytes PngText(std::string_view AText) {
  return PngBytes(AText.begin(), AText.end());
}

inline PngBytes PngJoin(std::initializer_list<PngBytes> AParts) {
  PngBytes all;
  for (const PngBytes& part : AParts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline uint32_t PngCrc(std::string_view AType, const PngBytes& AData) {
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(AType.data()), 4);
  return static_cast<uint32_t>(crc32(crc, AData.data(), static_cast<uInt>(AData.size())));
}

// Options for a chunk that lies: a length other than the data's, a CRC other than the right one,
// or no CRC at all (the file ends after the data).
struct PngChunkLie {
  int64_t Length = -1;
  int64_t Crc = -1;
  bool NoCrc = false;
};

inline PngBytes PngChunk(std::string_view AType, const PngBytes& AData, PngChunkLie ALie = {}) {
  ByteBuilder b;
  b.U32BE(ALie.Length < 0 ? static_cast<uint32_t>(AData.size()) : static_cast<uint32_t>(ALie.Length));
  b.Text(AType.substr(0, 4));
  b.Bytes(AData);
  if (!ALie.NoCrc) b.U32BE(ALie.Crc < 0 ? PngCrc(AType, AData) : static_cast<uint32_t>(ALie.Crc));
  return b.Data();
}

inline PngBytes PngSignature() {
  return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
}

inline PngBytes PngIHDR(uint32_t AWidth = 8, uint32_t AHeight = 8, uint8_t ABitDepth = 8,
                        uint8_t AColourType = 2, uint8_t AInterlace = 0) {
  ByteBuilder b;
  b.U32BE(AWidth).U32BE(AHeight).U8(ABitDepth).U8(AColourType).U8(0).U8(0).U8(AInterlace);
  return PngChunk("IHDR", b.Data());
}

inline PngBytes PngIEND() {
  return PngChunk("IEND", {});
}

// Signature, header, the chunks, image data and the trailer.
inline PngBytes PngFile(std::initializer_list<PngBytes> AChunks, bool AEnd = true) {
  PngBytes file = PngJoin({PngSignature(), PngIHDR()});
  for (const PngBytes& chunk : AChunks) file.insert(file.end(), chunk.begin(), chunk.end());
  file = PngJoin({file, PngChunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01})});
  return AEnd ? PngJoin({file, PngIEND()}) : file;
}

inline PngBytes PngDeflate(const PngBytes& AData) {
  uLongf size = compressBound(static_cast<uLong>(AData.size()));
  PngBytes out(size);
  compress2(out.data(), &size, AData.data(), static_cast<uLong>(AData.size()), 9);
  out.resize(size);
  return out;
}

// A zlib stream that inflates to ASize zero bytes: a few kilobytes for a gigabyte.
inline PngBytes PngDeflateBomb(uint64_t ASize) {
  z_stream zs{};
  deflateInit(&zs, 9);
  PngBytes out;
  std::vector<uint8_t> zeros(1 << 20, 0);
  std::vector<uint8_t> buffer(1 << 16);
  for (uint64_t left = ASize; left > 0 || zs.avail_in > 0;) {
    if (zs.avail_in == 0) {
      const auto n = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
      zs.next_in = zeros.data();
      zs.avail_in = n;
      left -= n;
    }
    zs.next_out = buffer.data();
    zs.avail_out = static_cast<uInt>(buffer.size());
    deflate(&zs, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    out.insert(out.end(), buffer.begin(), buffer.end() - zs.avail_out);
    if (left == 0 && zs.avail_in == 0) {
      int status;
      do {
        zs.next_out = buffer.data();
        zs.avail_out = static_cast<uInt>(buffer.size());
        status = deflate(&zs, Z_FINISH);
        out.insert(out.end(), buffer.begin(), buffer.end() - zs.avail_out);
      } while (status != Z_STREAM_END);
      break;
    }
  }
  deflateEnd(&zs);
  return out;
}

// tEXt: keyword, zero byte, Latin-1 text.
inline PngBytes PngTEXt(std::string_view AKeyword, std::string_view AText) {
  return PngChunk("tEXt", PngJoin({PngText(AKeyword), {0}, PngText(AText)}));
}

// zTXt: keyword, zero byte, method 0, the deflated text (or the bytes given as compressed data).
inline PngBytes PngZTXt(std::string_view AKeyword, std::string_view AText) {
  return PngChunk("zTXt", PngJoin({PngText(AKeyword), {0, 0}, PngDeflate(PngText(AText))}));
}
inline PngBytes PngZTXtRaw(std::string_view AKeyword, const PngBytes& ACompressed) {
  return PngChunk("zTXt", PngJoin({PngText(AKeyword), {0, 0}, ACompressed}));
}

// iTXt: keyword, zero, compression flag and method, language, zero, translated keyword, zero,
// the UTF-8 text (deflated when ACompressed).
inline PngBytes PngITXt(std::string_view AKeyword, std::string_view AText, bool ACompressed = false,
                        std::string_view ALanguage = {}, std::string_view ATranslated = {}) {
  const PngBytes text = ACompressed ? PngDeflate(PngText(AText)) : PngText(AText);
  return PngChunk("iTXt", PngJoin({PngText(AKeyword),
                                   {0, static_cast<uint8_t>(ACompressed ? 1 : 0), 0},
                                   PngText(ALanguage),
                                   {0},
                                   PngText(ATranslated),
                                   {0},
                                   text}));
}

// The text of a raw profile as ImageMagick writes it: type line, length line, hex digits in lines
// of 72. ADeclared other than -1 declares another length.
inline std::string PngRawProfileText(std::string_view AType, const PngBytes& ABytes, int64_t ADeclared = -1) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "\n" + std::string(AType) + "\n" +
                     std::to_string(ADeclared < 0 ? static_cast<int64_t>(ABytes.size()) : ADeclared) + "\n";
  for (size_t i = 0; i < ABytes.size(); ++i) {
    text += kHex[ABytes[i] >> 4];
    text += kHex[ABytes[i] & 15];
    if (i % 36 == 35) text += "\n";
  }
  return text + "\n";
}

}  // namespace zor::test
