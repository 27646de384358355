// Writes the sample JPEG that run.sh shows when it is given no file: a small gradient picture with
// a JFIF header, a comment, and an EXIF block (camera texts, orientation, a date, an EXIF
// sub-directory and a thumbnail in the second directory).
//
// Build and run: see scripts/make-sample.sh. The result is committed as samples/zorQuillex-sample.jpg.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using Bytes = std::vector<unsigned char>;

// Encodes an AWidth×AHeight gradient with libjpeg into memory and gives the finished file's bytes.
// Each (marker, data) pair in AMarkers is written as a marker segment, in the given order.
Bytes Compress(int AWidth, int AHeight, int AQuality, const std::vector<std::pair<int, Bytes>>& AMarkers) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest grows its own buffer and reports the final length in size, which is read only
  // after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = AWidth;
  cinfo.image_height = AHeight;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, AQuality, TRUE);
  // With no markers (the thumbnail) no JFIF header is written either, so the thumbnail goes into
  // the EXIF block bare.
  cinfo.write_JFIF_header = AMarkers.empty() ? FALSE : TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  // Markers must come after jpeg_start_compress and before the first scanline, so they follow the
  // headers libjpeg writes itself.
  for (const auto& [marker, data] : AMarkers) jpeg_write_marker(&cinfo, marker, data.data(), data.size());
  std::vector<unsigned char> row(AWidth * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = cinfo.next_scanline;
    for (int x = 0; x < AWidth; ++x) {
      // Red rises across the picture, green rises down it, and blue stays at 160. On the
      // 96-pixel-wide picture, x = 48 gives 255 * 48 / 96 = 127.
      row[x * 3] = static_cast<unsigned char>(255 * x / AWidth);
      row[x * 3 + 1] = static_cast<unsigned char>(255 * y / AHeight);
      row[x * 3 + 2] = 160;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The bytes are copied out before the compressor is destroyed, and the buffer libjpeg allocated
  // is then released with free.
  Bytes result(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return result;
}

// A big-endian TIFF directory writer: entries are collected, then laid out with their values.
struct Entry {
  unsigned short Tag, Type;
  unsigned Count;
  Bytes Value;  // already in big-endian order
};

// Writes the high byte first, so Put16(B, 0x1234) appends 0x12, 0x34. Only the low 16 bits of V
// are kept.
void Put16(Bytes& B, unsigned V) {
  B.insert(B.end(), {static_cast<unsigned char>(V >> 8), static_cast<unsigned char>(V)});
}
void Put32(Bytes& B, unsigned V) {
  Put16(B, V >> 16);
  Put16(B, V & 0xFFFF);
}

Entry Ascii(unsigned short ATag, const std::string& AText) {
  Bytes v(AText.begin(), AText.end());
  v.push_back(0);
  // The count includes the terminating zero, since TIFF counts an ASCII value's bytes with it.
  return {ATag, 2, static_cast<unsigned>(v.size()), v};
}
Entry Short(unsigned short ATag, unsigned AValue) {
  Bytes v;
  Put16(v, AValue);
  return {ATag, 3, 1, v};
}
Entry Long(unsigned short ATag, unsigned AValue) {
  Bytes v;
  Put32(v, AValue);
  return {ATag, 4, 1, v};
}
Entry Rational(unsigned short ATag, unsigned ANum, unsigned ADen) {
  Bytes v;
  Put32(v, ANum);
  Put32(v, ADen);
  return {ATag, 5, 1, v};
}
Entry Undefined(unsigned short ATag, const std::string& AText) {
  return {ATag, 7, static_cast<unsigned>(AText.size()), Bytes(AText.begin(), AText.end())};
}

// Lays out one directory at AStart (offsets count from the TIFF header); gives its bytes.
// APatchNext receives the position of the next-directory link within the result.
Bytes Directory(std::vector<Entry> AEntries, unsigned AStart, size_t* ANextLinkAt) {
  Bytes dir, values;
  // Values that do not fit in an entry go after the directory: 2 bytes of count, 12 per entry and
  // the 4-byte next link. So 9 entries at offset 8 put them at 8 + 2 + 108 + 4 = 122.
  unsigned valueStart = AStart + 2 + 12 * static_cast<unsigned>(AEntries.size()) + 4;
  Put16(dir, static_cast<unsigned>(AEntries.size()));
  for (const auto& e : AEntries) {
    Put16(dir, e.Tag);
    Put16(dir, e.Type);
    Put32(dir, e.Count);
    // Up to four bytes sit in the entry itself, left-aligned and padded with zeros, as a Short's
    // two bytes are.
    if (e.Value.size() <= 4) {
      Bytes inline4 = e.Value;
      inline4.resize(4, 0);
      dir.insert(dir.end(), inline4.begin(), inline4.end());
    } else {
      Put32(dir, valueStart + static_cast<unsigned>(values.size()));
      values.insert(values.end(), e.Value.begin(), e.Value.end());
      // Each out-of-line value starts on an even offset, so a value of odd length gets a pad byte.
      if (values.size() % 2) values.push_back(0);
    }
  }
  *ANextLinkAt = dir.size();
  // The next-directory link starts at zero; callers patch it through ANextLinkAt once the next
  // directory's place is known.
  Put32(dir, 0);
  dir.insert(dir.end(), values.begin(), values.end());
  return dir;
}

void Patch32(Bytes& B, size_t At, unsigned V) {
  B[At] = static_cast<unsigned char>(V >> 24);
  B[At + 1] = static_cast<unsigned char>(V >> 16);
  B[At + 2] = static_cast<unsigned char>(V >> 8);
  B[At + 3] = static_cast<unsigned char>(V);
}

Bytes ExifBlock(const Bytes& AThumbnail) {
  // Big-endian TIFF header: the byte order, the number 42, and the first directory at offset 8
  // from the header's start.
  Bytes tiff = {'M', 'M', 0, 42, 0, 0, 0, 8};
  size_t link0 = 0, linkExif = 0, link1 = 0;
  // The EXIF pointer's value is patched once the sub-directory's place is known.
  std::vector<Entry> ifd0 = {Ascii(0x010F, "zorQuillex"),
                             Ascii(0x0110, "Sample Camera 1"),
                             Short(0x0112, 1),
                             Rational(0x011A, 72, 1),
                             Rational(0x011B, 72, 1),
                             Short(0x0128, 2),
                             Ascii(0x0131, "make-sample"),
                             Ascii(0x0132, "2026:12:12 12:00:00"),
                             Long(0x8769, 0)};
  Bytes dir0 = Directory(ifd0, 8, &link0);
  // The EXIF pointer is IFD0's ninth entry. Its value lies at 114: the directory at 8, 2 bytes of
  // count, eight 12-byte entries before it, and 8 bytes of tag, type and count within it.
  size_t exifPointerAt = 8 + 2 + 12 * 8 + 8;
  tiff.insert(tiff.end(), dir0.begin(), dir0.end());
  unsigned exifStart = static_cast<unsigned>(tiff.size());
  // Offsets count from the TIFF header, which is tiff's first byte, so the sub-directory's offset
  // is simply tiff's size so far.
  Patch32(tiff, exifPointerAt, exifStart);
  std::vector<Entry> exif = {Rational(0x829A, 1, 125),
                             Rational(0x829D, 28, 10),
                             Short(0x8827, 200),
                             Undefined(0x9000, "0232"),
                             Ascii(0x9003, "2026:12:12 12:00:00"),
                             Rational(0x920A, 50, 1)};
  Bytes dirExif = Directory(exif, exifStart, &linkExif);
  tiff.insert(tiff.end(), dirExif.begin(), dirExif.end());
  unsigned ifd1Start = static_cast<unsigned>(tiff.size());
  // link0 counts from dir0's start, which lies at 8 in tiff. The EXIF sub-directory's own link
  // stays zero.
  Patch32(tiff, 8 + link0, ifd1Start);
  std::vector<Entry> ifd1 = {Short(0x0103, 6), Long(0x0201, 0),
                             Long(0x0202, static_cast<unsigned>(AThumbnail.size()))};
  Bytes dir1 = Directory(ifd1, ifd1Start, &link1);
  tiff.insert(tiff.end(), dir1.begin(), dir1.end());
  unsigned thumbStart = static_cast<unsigned>(tiff.size());
  // The thumbnail's offset is the value of IFD1's second entry (0x0201), which Directory wrote as
  // 0. The thumbnail follows IFD1 directly, since IFD1 has no out-of-line values.
  Patch32(tiff, ifd1Start + 2 + 12 * 1 + 8, thumbStart);
  tiff.insert(tiff.end(), AThumbnail.begin(), AThumbnail.end());
  // The APP1 payload begins with "Exif" and two zero bytes, then the TIFF data.
  Bytes block = {'E', 'x', 'i', 'f', 0, 0};
  block.insert(block.end(), tiff.begin(), tiff.end());
  return block;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample OUTPUT.jpg\n");
    return 2;
  }
  // The thumbnail is compressed without markers and then embedded whole in the main picture's EXIF
  // block.
  Bytes thumbnail = Compress(32, 24, 60, {});
  std::string comment = "zorQuillex sample picture";
  Bytes jpeg = Compress(
      96, 72, 75, {{JPEG_APP0 + 1, ExifBlock(thumbnail)}, {JPEG_COM, Bytes(comment.begin(), comment.end())}});
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  std::fwrite(jpeg.data(), 1, jpeg.size(), out);
  // The exit status is 1 when the output cannot be opened or closing it fails; 2 is kept for the
  // usage error.
  return std::fclose(out) == 0 ? 0 : 1;
}
