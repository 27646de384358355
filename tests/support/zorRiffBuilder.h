// Builds RIFF fixtures in code: chunks with their headers and pad bytes, lists and whole files,
// with sizes that may be set to lie.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "zorByteBuilder.h"

namespace zor::test {

using Bytes = std::vector<uint8_t>;

inline Bytes Concat(std::initializer_list<Bytes> AParts) {
  Bytes all;
  for (const Bytes& part : AParts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Bytes TextBytes(std::string_view AText) {
  return Bytes(AText.begin(), AText.end());
}

// A chunk: code, size (the data's length unless ASize says otherwise), data, and a pad byte when
// the data's length is odd and APad holds.
inline Bytes RiffChunk(std::string_view AID, const Bytes& AData, int64_t ASize = -1, bool APad = true) {
  ByteBuilder b;
  b.Text(AID.substr(0, 4))
      .U32LE(ASize < 0 ? static_cast<uint32_t>(AData.size()) : static_cast<uint32_t>(ASize));
  b.Bytes(AData);
  if (APad && (AData.size() & 1)) b.U8(0);
  return b.Data();
}

// A list ("LIST" or "RIFF") of the given type holding the chunks.
inline Bytes RiffList(std::string_view AID, std::string_view AType, std::initializer_list<Bytes> AChunks,
                      int64_t ASize = -1) {
  Bytes data = TextBytes(AType.substr(0, 4));
  for (const Bytes& chunk : AChunks) data.insert(data.end(), chunk.begin(), chunk.end());
  return RiffChunk(AID, data, ASize);
}

inline Bytes RiffFile(std::string_view AForm, std::initializer_list<Bytes> AChunks, int64_t ASize = -1) {
  return RiffList("RIFF", AForm, AChunks, ASize);
}

// A list of many chunks built elsewhere.
inline Bytes RiffListOf(std::string_view AID, std::string_view AType, const std::vector<Bytes>& AChunks) {
  Bytes data = TextBytes(AType.substr(0, 4));
  for (const Bytes& chunk : AChunks) data.insert(data.end(), chunk.begin(), chunk.end());
  return RiffChunk(AID, data);
}

inline Bytes LE32(std::initializer_list<int32_t> AValues) {
  ByteBuilder b;
  for (int32_t v : AValues) b.U32LE(static_cast<uint32_t>(v));
  return b.Data();
}

}  // namespace zor::test
