// The PNG vocabulary as data: the names of chunk types, the fixed layouts of the chunks that hold
// numbers (field by field, with the texts of coded values), and a summary per chunk type for the
// value cell of its row.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "meta/zorCodeTable.h"
#include "meta/zorStream.h"

namespace zor {

enum TzorPngFieldFormat : uint8_t {
  pffUnsigned,
  pffSigned,
  // Fixed-point numbers: the stored integer divided by the unit.
  pffPer100000,
  pffPer50000,
  pffPer10000,
};

// One big-endian field of a chunk's data.
struct TzorPngField {
  const char* Name;
  uint8_t Size;  // 1, 2 or 4 bytes
  TzorPngFieldFormat Format = pffUnsigned;
  std::span<const TzorCodeName<uint32_t>> Values = {};
};

// The fields of a chunk whose data is ASize bytes long. A chunk type with several layouts (those
// whose contents follow the colour type) picks the one of its data's size.
struct TzorPngLayout {
  uint32_t Size;
  std::span<const TzorPngField> Fields;
};

// The value cell of a chunk's row, from its fields' numbers (in layout order) and data size.
using TzorPngSummary = std::string (*)(std::span<const int64_t> AValues, uint32_t ADataSize);

struct TzorPngChunkType {
  TzorFourCC Code;
  const char* Name;
  std::span<const TzorPngLayout> Layouts = {};
  TzorPngSummary Summary = nullptr;
};

// The row of a chunk type; nullptr for a type the table does not know.
const TzorPngChunkType* FindPngChunkType(TzorFourCC AType);
// The layout for ADataSize bytes: the one of that size, else the first (read as far as the data
// goes); nullptr when the type has none.
const TzorPngLayout* FindPngLayout(const TzorPngChunkType& AType, uint32_t ADataSize);
// A field's number as text: a coded value's name (or "Unknown value (n)"), or the number itself.
std::string PngFieldText(const TzorPngField& AField, int64_t AValue);

}  // namespace zor
