/*
 * Builds a 32 x 32 bitmap in 16-bit RGB 5-6-5 from an APP7 "<SIEMENS THUMBNAIL>" segment. It skips
 * 9 bytes after the base load, writes the bitmap headers with bit-field masks, and then copies
 * 2048 pixel bytes with the rows reversed, because bitmap rows run bottom-up.
 */
#include "jpeg/zorJpegFileSIEMENSSegment.h"

namespace zor {

const TzorJpegFileSegmentClass& TzorJpegFileSIEMENSTHUMBNAILSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileSIEMENSTHUMBNAILSegment,
                            TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, 0xE7, "<SIEMENS THUMBNAIL>">>
      ref("TzorJpegFileSIEMENSTHUMBNAILSegment");
  return ref;
}

void TzorJpegFileSIEMENSTHUMBNAILSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  // 32 pixels x 2 bytes is 64 bytes a row, and 32 rows make 2048 bytes. The headers are 14 + 40 +
  // 12 (masks) = 66 bytes.
  constexpr int kSide = 32, kRowBytes = 64, kPixelBytes = kSide * kRowBytes, kHeaders = 66;
  inherited::LoadPart(APart, AIndex);
  APart.Seek(9, TzorSeekOrigin::soCurrent);
  ClearThumbnail();
  TzorMemoryStream& thumb = ForceThumbnailStream();
  // File header, info header (bit fields) and the three masks of RGB 5-6-5.
  WriteU8(thumb, 'B');
  WriteU8(thumb, 'M');
  // The file size is 66 + 2048 = 2114.
  WriteU32LE(thumb, kHeaders + kPixelBytes);
  WriteU32LE(thumb, 0);
  WriteU32LE(thumb, kHeaders);
  WriteU32LE(thumb, 40);
  WriteU32LE(thumb, kSide);
  WriteU32LE(thumb, kSide);
  WriteU16LE(thumb, 1);
  WriteU16LE(thumb, 16);
  // Compression 3 means bit fields, which is why the three masks follow the info header.
  WriteU32LE(thumb, 3);
  WriteU32LE(thumb, kPixelBytes);
  for (int i = 0; i < 4; ++i) WriteU32LE(thumb, 0);
  WriteU32LE(thumb, 0xF800);
  WriteU32LE(thumb, 0x07E0);
  WriteU32LE(thumb, 0x001F);
  // Fewer pixel bytes than the picture needs: the headers alone stay.
  uint8_t pixels[kPixelBytes];
  APart.ReadBuffer(pixels, sizeof(pixels));
  // The last data row is written first, turning the rows into bottom-up order.
  for (int row = kSide - 1; row >= 0; --row) thumb.WriteBuffer(pixels + row * kRowBytes, kRowBytes);
  LoadExtraFromStream(APart);
}

}  // namespace zor
