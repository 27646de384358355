// The tables of ITU-T T.81 Annex K that most JPEG writers use. Cameras leave them out of some
// stored pictures (Motion-JPEG frames, headerless maker-note thumbnails, thumbnails built from a
// template), and the readers that rebuild such pictures put them back from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zor {

// The natural (row-major) index of the k-th coefficient in zigzag order.
inline constexpr uint8_t kJpegZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                            12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                            35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                            58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// K.1 and K.2, in natural order.
inline constexpr uint8_t kJpegLuminanceQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  //
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,  //
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,  //
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
inline constexpr uint8_t kJpegChrominanceQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,  //
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// K.3 to K.6.
enum class TzorJpegHuffman { DCLuminance, ACLuminance, DCChrominance, ACChrominance };

// Appends one table as a DHT segment holds it: class and identifier, the 16 code counts by
// length, then the values.
void AppendJpegHuffmanTable(std::vector<uint8_t>& AOut, TzorJpegHuffman ATable);
void AppendJpegHuffmanTable(std::string& AOut, TzorJpegHuffman ATable);
// Appends all four in the order of TzorJpegHuffman (luminance DC and AC, then chrominance).
void AppendJpegHuffmanTables(std::vector<uint8_t>& AOut);
void AppendJpegHuffmanTables(std::string& AOut);

}  // namespace zor
