/*
 * Tests for the picture codecs: JPEG decoding to a TzorPicture and to RGB rows plus trial
 * decoding, PNG encoding and decoding round trips, BMP decoding across header variants, and
 * TzorRgbImage::SaveAsBmp. Fixtures are built in memory: JPEGs through libjpeg's compressor, PNGs
 * from chunks assembled by hand with zlib checksums and compression, and BMPs from ByteBuilder
 * headers. Decoders are often fed from a stream positioned inside a larger buffer, to check that
 * they start at the position and leave it just after the picture. Cases with forged sizes run
 * inside an allocation watch: under AddressSanitizer a malloc hook records the largest block,
 * which must stay under 1 MiB; elsewhere those tests skip after their throw checks have run.
 */
#include "meta/zorPictureCodecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

#include "zorByteBuilder.h"

#if defined(__SANITIZE_ADDRESS__)
// Defined when building under AddressSanitizer, detected either through the GCC macro or through
// Clang's feature test.
#define ZOR_TRACK_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOR_TRACK_ALLOCATIONS 1
#endif
#endif

#ifdef ZOR_TRACK_ALLOCATIONS
// A hook installer from the sanitizer runtime; it is declared only when that runtime is linked in.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

namespace zor {
namespace {

using test::ByteBuilder;

// ---- allocation watch ----

// Forged headers must be refused before anything is sized from them. Under AddressSanitizer every
// malloc - ours, libjpeg's, libspng's - is seen; elsewhere the watch reports nothing.
std::atomic<size_t> gLargestAllocation{0};

#ifdef ZOR_TRACK_ALLOCATIONS
// Raises the stored maximum without a lock; on failure compare_exchange_weak reloads seen, so the
// loop ends once the stored value is at least ASize, whichever thread allocated.
void OnMalloc(const volatile void*, size_t ASize) {
  size_t seen = gLargestAllocation.load(std::memory_order_relaxed);
  while (ASize > seen && !gLargestAllocation.compare_exchange_weak(seen, ASize, std::memory_order_relaxed)) {
  }
}
// The installer takes a free hook as well, but frees do not affect the largest allocation.
void OnFree(const volatile void*) {}
#endif

template <typename F>
size_t LargestAllocationDuring(F AAction) {
#ifdef ZOR_TRACK_ALLOCATIONS
  // The static installs the hooks once per process; the test treats a nonzero return as successful
  // installation.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  EXPECT_TRUE(installed);
#endif
  // Resetting before the action makes the reading cover only allocations made while it runs,
  // including any made by other threads at the time.
  gLargestAllocation = 0;
  AAction();
  return gLargestAllocation;
}

// 1 << 20 = 1048576 bytes, far below anything a forged size of thousands of pixels a side would
// need.
constexpr size_t kSmallAllocation = 1 << 20;

// The bound means something only where every malloc is seen; elsewhere the test says so instead
// of passing on a reading of 0.
#ifdef ZOR_TRACK_ALLOCATIONS
#define ZOR_EXPECT_SMALL_ALLOCATION(ALargest) EXPECT_LT(ALargest, kSmallAllocation)
// Under the sanitizer this expands to nothing, so the test finishes with its real result.
#define ZOR_SKIP_UNLESS_ALLOCATIONS_SEEN()
#else
// The cast only uses the value; without the hooks the reading is always 0 and means nothing.
#define ZOR_EXPECT_SMALL_ALLOCATION(ALargest) static_cast<void>(ALargest)
// The skip comes after the loop, so the throw expectations still run and can still fail.
#define ZOR_SKIP_UNLESS_ALLOCATIONS_SEEN()                                                                  \
  GTEST_SKIP() << "the decoders refused the forged sizes; their largest allocation is only measured under " \
                  "AddressSanitizer"
#endif

// ---- JPEG fixtures ----

struct TzorRgb {
  uint8_t R, G, B;
};

// Two flat 16x16 halves side by side: flat areas survive JPEG almost unchanged, whatever the
// chroma subsampling.
constexpr int kJpegWidth = 32, kJpegHeight = 16;
// The two colours differ in every channel, so a swapped or dropped channel shows up as a large
// error.
constexpr TzorRgb kLeft{200, 40, 30}, kRight{20, 90, 220};

// Writes the samples one scan line at a time into a buffer that libjpeg allocates. The colour
// space is set before jpeg_set_defaults because the defaults depend on it; quality 100 keeps the
// colours close to the input, and a given scan script replaces the one set by
// jpeg_simple_progression.
std::vector<uint8_t> CompressJpeg(int AWidth, int AHeight, J_COLOR_SPACE ASpace, int AComponents,
                                  const std::vector<uint8_t>& ASamples, bool AProgressive,
                                  const std::vector<jpeg_scan_info>& AScans = {}) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = AWidth;
  info.image_height = AHeight;
  info.input_components = AComponents;
  info.in_color_space = ASpace;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  if (AProgressive) jpeg_simple_progression(&info);
  if (!AScans.empty()) {
    info.scan_info = AScans.data();
    info.num_scans = static_cast<int>(AScans.size());
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row =
        const_cast<uint8_t*>(&ASamples[static_cast<size_t>(info.next_scanline) * AWidth * AComponents]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The bytes are copied before the buffer from jpeg_mem_dest is released with free.
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Samples of the two-halves picture in the given input colour space.
std::vector<uint8_t> TwoHalves(J_COLOR_SPACE ASpace, int AComponents) {
  std::vector<uint8_t> samples;
  for (int y = 0; y < kJpegHeight; ++y)
    for (int x = 0; x < kJpegWidth; ++x) {
      const TzorRgb c = x < kJpegWidth / 2 ? kLeft : kRight;
      if (ASpace == JCS_GRAYSCALE) {
        // Gray pictures carry only the green channel, which is why the test expects gray pixels of
        // kLeft.G and kRight.G.
        samples.push_back(c.G);
      } else if (ASpace == JCS_CMYK) {
        // Stored the Adobe way (inverted), with no black ink: the decoder reads 255 - ink.
        samples.insert(samples.end(), {c.R, c.G, c.B, 255});
      } else {
        samples.insert(samples.end(), {c.R, c.G, c.B});
      }
    }
  return samples;
}

std::vector<uint8_t> TwoHalvesJpeg(bool AProgressive = false) {
  return CompressJpeg(kJpegWidth, kJpegHeight, JCS_RGB, 3, TwoHalves(JCS_RGB, 3), AProgressive);
}

// A busy picture, so that its coded data is long enough to cut in the middle.
std::vector<uint8_t> NoisyJpeg() {
  // A linear congruential generator with a fixed seed; each sample takes bits 16 to 23 of the
  // state, so the noise is the same on every run.
  constexpr int kSide = 64;
  std::vector<uint8_t> samples(kSide * kSide * 3);
  uint32_t seed = 12345;
  for (uint8_t& s : samples) s = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  return CompressJpeg(kSide, kSide, JCS_RGB, 3, samples, false);
}

// Rewrites the picture size in the frame header.
std::vector<uint8_t> WithJpegSize(std::vector<uint8_t> AJpeg, uint16_t AWidth, uint16_t AHeight) {
  // The bound i + 9 < size keeps i + 8 in range. After the marker come a two-byte length and a
  // precision byte, then height and width in big-endian order; 8000 becomes 0x1F, 0x40.
  for (size_t i = 2; i + 9 < AJpeg.size(); ++i)
    if (AJpeg[i] == 0xFF && (AJpeg[i + 1] == 0xC0 || AJpeg[i + 1] == 0xC2)) {
      AJpeg[i + 5] = AHeight >> 8;
      AJpeg[i + 6] = AHeight & 0xFF;
      AJpeg[i + 7] = AWidth >> 8;
      AJpeg[i + 8] = AWidth & 0xFF;
      return AJpeg;
    }
  // Marks the test failed but still returns the data unchanged, so the caller can go on.
  ADD_FAILURE() << "no frame header";
  return AJpeg;
}

void ExpectNear(uint32_t AArgb, TzorRgb AExpected, int ATolerance) {
  // Alpha must be exactly opaque; each colour channel, unpacked from the ARGB word, only needs to
  // lie within the tolerance.
  EXPECT_EQ(AArgb >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((AArgb >> 16) & 0xFF), AExpected.R, ATolerance);
  EXPECT_NEAR(static_cast<int>((AArgb >> 8) & 0xFF), AExpected.G, ATolerance);
  EXPECT_NEAR(static_cast<int>(AArgb & 0xFF), AExpected.B, ATolerance);
}

// ---- JPEG ----

struct TzorJpegCase {
  const char* Name;
  J_COLOR_SPACE Space;
  int Components;
  bool Progressive;
};

// Lets failure messages name the case instead of dumping its bytes.
void PrintTo(const TzorJpegCase& ACase, std::ostream* AOut) {
  *AOut << ACase.Name;
}

class JpegDecodeTest : public ::testing::TestWithParam<TzorJpegCase> {};

TEST_P(JpegDecodeTest, PictureAndRgbRowsHoldTheColours) {
  const TzorJpegCase& c = GetParam();
  const std::vector<uint8_t> jpeg = CompressJpeg(kJpegWidth, kJpegHeight, c.Space, c.Components,
                                                 TwoHalves(c.Space, c.Components), c.Progressive);
  const bool gray = c.Space == JCS_GRAYSCALE;
  const TzorRgb left = gray ? TzorRgb{kLeft.G, kLeft.G, kLeft.G} : kLeft;
  const TzorRgb right = gray ? TzorRgb{kRight.G, kRight.G, kRight.G} : kRight;

  // The picture starts in the middle of the stream, as it does inside a container.
  ByteBuilder file;
  file.Text("head").Bytes(jpeg);
  TzorMemoryStream stream = file.Stream();
  // Position 4 skips "head", so the decoder must honour the current position rather than start at
  // 0.
  stream.SetPosition(4);
  const TzorPicture picture = JpegDecodePicture(stream);
  ASSERT_EQ(picture.Width, kJpegWidth);
  ASSERT_EQ(picture.Height, kJpegHeight);
  EXPECT_FALSE(picture.Blend);
  // Pixel (3,2) lies in the left half (x < 16) and (28,13) in the right; a tolerance of 4 absorbs
  // JPEG rounding.
  ExpectNear(picture.Pixel(3, 2), left, 4);
  ExpectNear(picture.Pixel(28, 13), right, 4);

  // The RGB rows are packed with no padding: 32 × 16 × 3 = 1536 bytes.
  const TzorRgbImage rgb = JpegDecodeRgb(jpeg.data(), jpeg.size());
  ASSERT_EQ(rgb.Width, kJpegWidth);
  ASSERT_EQ(rgb.Height, kJpegHeight);
  ASSERT_EQ(rgb.Rows.size(), size_t{kJpegWidth} * kJpegHeight * 3);
  for (int y = 0; y < kJpegHeight; ++y)
    for (int x = 0; x < kJpegWidth; ++x) {
      const uint8_t* p = &rgb.Rows[(static_cast<size_t>(y) * kJpegWidth + x) * 3];
      // Both decoders must agree exactly, each pixel packed as opaque ARGB from the R, G and B
      // bytes.
      ASSERT_EQ(picture.Pixel(x, y), 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2]) << x << "," << y;
    }
  EXPECT_TRUE(JpegTrialDecode(jpeg.data(), jpeg.size()));
}

INSTANTIATE_TEST_SUITE_P(ColourSpaces, JpegDecodeTest,
                         ::testing::Values(TzorJpegCase{"YCbCr", JCS_RGB, 3, false},
                                           TzorJpegCase{"Progressive", JCS_RGB, 3, true},
                                           TzorJpegCase{"Gray", JCS_GRAYSCALE, 1, false},
                                           TzorJpegCase{"AdobeCmyk", JCS_CMYK, 4, false}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(JpegTrialDecode, TrueOnlyForTheWholeData) {
  const std::vector<uint8_t> jpeg = NoisyJpeg();
  // At least 2000 bytes makes sure the half cut lands well inside the coded rows.
  ASSERT_GT(jpeg.size(), 2000u);
  EXPECT_TRUE(JpegTrialDecode(jpeg.data(), jpeg.size()));
  // Cut in the coded rows, and cut just before the end marker: both decode, with a warning only.
  for (size_t cut : {jpeg.size() / 2, jpeg.size() - 2}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(JpegTrialDecode(jpeg.data(), cut));
    TzorMemoryStream stream(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + cut));
    EXPECT_EQ(JpegDecodePicture(stream).Height, 64);  // the picture is still shown
  }
  // The coded data meeting an end marker before the picture is complete ended early too.
  std::vector<uint8_t> early(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
  early.insert(early.end(), {0xFF, 0xD9});
  EXPECT_FALSE(JpegTrialDecode(early.data(), early.size()));
}

TEST(JpegDecode, GarbageRaises) {
  const std::vector<uint8_t> jpeg = TwoHalvesJpeg();
  // Empty input, plain text, a signature followed by junk, and a header cut short all have to
  // raise in both decoders and fail the trial decode.
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'},
      {0xFF, 0xD8, 0xFF, 0xFF, 0x00, 0x00, 0x12, 0x34},
      // Only the start of the headers: no frame is ever reached.
      std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 30),
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    TzorMemoryStream stream(bytes);
    EXPECT_THROW(JpegDecodePicture(stream), EzorPictureError);
    EXPECT_THROW(JpegDecodeRgb(bytes.data(), bytes.size()), EzorPictureError);
    EXPECT_FALSE(JpegTrialDecode(bytes.data(), bytes.size()));
  }
}

TEST(JpegDecode, ForgedPictureSizeRaisesBeforeAnythingIsSized) {
  // 60000 x 60000 is over the pixel limit; 8000 x 8000 is under it but far more than 600 bytes of
  // coded data can describe.
  for (const uint16_t side : {60000, 8000}) {
    SCOPED_TRACE(side);
    // The size check confirms that the forged header really comes with only a few bytes of coded
    // data.
    const std::vector<uint8_t> jpeg = WithJpegSize(TwoHalvesJpeg(), side, side);
    ASSERT_LT(jpeg.size(), 2000u);
    TzorMemoryStream stream(jpeg);
    // All three decoders run inside one watch, so the largest allocation from any of them is
    // measured.
    const size_t largest = LargestAllocationDuring([&] {
      EXPECT_THROW(JpegDecodePicture(stream), EzorPictureError);
      EXPECT_THROW(JpegDecodeRgb(jpeg.data(), jpeg.size()), EzorPictureError);
      EXPECT_FALSE(JpegTrialDecode(jpeg.data(), jpeg.size()));
    });
    ZOR_EXPECT_SMALL_ALLOCATION(largest);
  }
  ZOR_SKIP_UNLESS_ALLOCATIONS_SEEN();
}

TEST(JpegDecode, ScanCountIsLimited) {
  // A grey progressive file sending each of the 63 AC coefficients in its own scan, refined in
  // ARefinements further scans: every scan is a pass over the whole picture.
  auto scans = [](int ARefinements) {
    // Fields: component count, component index, first and last coefficient, then the two
    // approximation bits. The first entry is the DC scan; each AC coefficient then gets one scan
    // at ARefinements plus one refinement per bit, which gives 1 + 63 × (1 + R) scans: 64 for R =
    // 0 and 316 for R = 4.
    std::vector<jpeg_scan_info> script{{1, {0}, 0, 0, 0, 0}};
    for (int k = 1; k < 64; ++k) {
      script.push_back({1, {0}, k, k, 0, ARefinements});
      for (int al = ARefinements; al > 0; --al) script.push_back({1, {0}, k, k, al, al - 1});
    }
    return script;
  };
  const std::vector<uint8_t> gray = TwoHalves(JCS_GRAYSCALE, 1);
  const std::vector<uint8_t> fewScans =
      CompressJpeg(kJpegWidth, kJpegHeight, JCS_GRAYSCALE, 1, gray, true, scans(0));
  const std::vector<uint8_t> manyScans =
      CompressJpeg(kJpegWidth, kJpegHeight, JCS_GRAYSCALE, 1, gray, true, scans(4));

  // Both files code the same picture; only the number of scans separates the accepted file from
  // the refused one.
  EXPECT_TRUE(JpegTrialDecode(fewScans.data(), fewScans.size()));  // 64 scans
  EXPECT_EQ(JpegDecodeRgb(fewScans.data(), fewScans.size()).Width, kJpegWidth);
  EXPECT_FALSE(JpegTrialDecode(manyScans.data(), manyScans.size()));  // 316 scans
  EXPECT_THROW(JpegDecodeRgb(manyScans.data(), manyScans.size()), EzorPictureError);
}

// ---- PNG fixtures ----

void AddChunk(ByteBuilder& APng, const char* AType, const std::vector<uint8_t>& AData) {
  // Length in big-endian, then type and data; the CRC covers the type and the data but not the
  // length.
  APng.U32BE(static_cast<uint32_t>(AData.size())).Text(AType).Bytes(AData);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(AType), 4);
  // zlib takes a null buffer as a request for the initial value, so empty data must not be passed.
  if (!AData.empty()) crc = crc32(crc, AData.data(), static_cast<uInt>(AData.size()));
  APng.U32BE(static_cast<uint32_t>(crc));
}

struct TzorPngParts {
  // Defaults: a 2 × 2 picture, 8 bits per sample, colour type 2, which is RGB under the PNG
  // standard.
  uint32_t Width = 2, Height = 2;
  uint8_t BitDepth = 8, ColorType = 2;
  std::vector<uint8_t> Filtered;  // rows with their filter bytes, before compression
  std::vector<std::pair<const char*, std::vector<uint8_t>>> Before;  // chunks before IDAT
};

std::vector<uint8_t> BuildPng(const TzorPngParts& AParts) {
  ByteBuilder png;
  png.Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  ByteBuilder ihdr;
  // After the size, depth and colour type come three zero bytes for compression method, filter
  // method and interlace.
  ihdr.U32BE(AParts.Width).U32BE(AParts.Height).U8(AParts.BitDepth).U8(AParts.ColorType).U8(0).U8(0).U8(0);
  AddChunk(png, "IHDR", ihdr.Data());
  for (const auto& [type, data] : AParts.Before) AddChunk(png, type, data);
  // compressBound sizes the buffer for the worst case, compress shrinks size to the real length,
  // and the vector is cut down to match.
  uLongf size = compressBound(static_cast<uLong>(AParts.Filtered.size()));
  std::vector<uint8_t> idat(size);
  EXPECT_EQ(compress(idat.data(), &size, AParts.Filtered.data(), static_cast<uLong>(AParts.Filtered.size())),
            Z_OK);
  idat.resize(size);
  AddChunk(png, "IDAT", idat);
  AddChunk(png, "IEND", {});
  return png.Data();
}

void ExpectSameImage(const TzorPngImage& AActual, const TzorPngImage& AExpected) {
  EXPECT_EQ(AActual.Width, AExpected.Width);
  EXPECT_EQ(AActual.Height, AExpected.Height);
  EXPECT_EQ(AActual.ColorType, AExpected.ColorType);
  EXPECT_EQ(AActual.BitDepth, AExpected.BitDepth);
  EXPECT_EQ(AActual.Samples, AExpected.Samples);
  ASSERT_EQ(AActual.Palette.size(), AExpected.Palette.size());
  for (size_t i = 0; i < AActual.Palette.size(); ++i) {
    EXPECT_EQ(AActual.Palette[i].R, AExpected.Palette[i].R) << i;
    EXPECT_EQ(AActual.Palette[i].G, AExpected.Palette[i].G) << i;
    EXPECT_EQ(AActual.Palette[i].B, AExpected.Palette[i].B) << i;
  }
  EXPECT_EQ(AActual.PaletteAlpha, AExpected.PaletteAlpha);
  EXPECT_EQ(AActual.HasTransparentColor, AExpected.HasTransparentColor);
  EXPECT_EQ(AActual.TransparentGray, AExpected.TransparentGray);
  EXPECT_EQ(AActual.TransparentR, AExpected.TransparentR);
  EXPECT_EQ(AActual.TransparentG, AExpected.TransparentG);
  EXPECT_EQ(AActual.TransparentB, AExpected.TransparentB);
}

// Decodes from the middle of a stream, as inside a container, and checks the stream is left on the
// byte after the PNG.
TzorPngImage DecodeEmbedded(const std::vector<uint8_t>& APng) {
  ByteBuilder file;
  file.Text("lead").Bytes(APng).Text("tail");
  TzorMemoryStream stream = file.Stream();
  stream.SetPosition(4);
  TzorPngImage image = PngDecode(stream);
  // "lead" is 4 bytes, so the stream must end exactly after the PNG and before "tail".
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(4 + APng.size()));
  return image;
}

// ---- PNG ----

TEST(PngEncode, RgbAndRgbaRoundTrip) {
  const struct {
    TzorPngColorType ColorType;
    uint32_t Width, Height;
    int Level;
  } cases[] = {{pctRGB, 5, 3, 0}, {pctRGB, 17, 9, 9}, {pctRGBA, 4, 6, 6}, {pctRGBA, 1, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.ColorType) << " " << c.Width << "x" << c.Height);
    const size_t channels = c.ColorType == pctRGB ? 3 : 4;
    std::vector<uint8_t> rows(c.Width * c.Height * channels);
    // i × 37 + i / 5, truncated to a byte, gives varied samples so that the filters and
    // compression have real work to do.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 37 + i / 5);
    TzorMemoryStream png;
    PngEncode(png, c.Width, c.Height, c.ColorType, rows.data(), c.Level);

    const TzorPngImage image = DecodeEmbedded(png.Data());
    EXPECT_EQ(image.Width, c.Width);
    EXPECT_EQ(image.Height, c.Height);
    EXPECT_EQ(image.ColorType, c.ColorType);
    EXPECT_EQ(image.BitDepth, 8);
    // At 8 bits a row holds width × channels bytes, with no padding.
    EXPECT_EQ(image.RowBytes(), c.Width * channels);
    EXPECT_EQ(image.Samples, rows);
    EXPECT_TRUE(image.Palette.empty());
    EXPECT_FALSE(image.HasTransparentColor);
  }
}

TEST(PngEncodeImage, PalettePicturesRoundTripAtEveryDepth) {
  for (const uint8_t depth : {1, 2, 4, 8}) {
    SCOPED_TRACE(int(depth));
    TzorPngImage image;
    image.Width = 7;  // rows end in a part-filled byte below 8 bits
    image.Height = 3;
    image.ColorType = pctPalette;
    image.BitDepth = depth;
    // One bit can index only 2 colours; the other depths use 3.
    const unsigned colors = depth == 1 ? 2 : 3;
    for (unsigned i = 0; i < colors; ++i)
      image.Palette.push_back(
          {static_cast<uint8_t>(10 + i), static_cast<uint8_t>(100 + i), static_cast<uint8_t>(200 + i)});
    image.PaletteAlpha = {0, 128};  // shorter than the palette: the rest are opaque
    // At width 7, a row is 1 byte at depth 1, 2 bytes at depth 2 (14 bits), 4 bytes at depth 4 and
    // 7 bytes at depth 8.
    image.Samples.assign(image.RowBytes() * image.Height, 0);
    for (uint32_t y = 0; y < image.Height; ++y)
      for (uint32_t x = 0; x < image.Width; ++x) {
        const size_t bit = x * depth;
        const unsigned index = (x + y) % colors;
        // Indices are packed from the most significant bit down: at depth 2 the pixel x = 1 starts
        // at bit 2 and is shifted left by 8 − 2 − 2 = 4.
        image.Samples[y * image.RowBytes() + bit / 8] |= static_cast<uint8_t>(index << (8 - depth - bit % 8));
      }
    TzorMemoryStream png;
    PngEncodeImage(png, image, 9);
    ExpectSameImage(DecodeEmbedded(png.Data()), image);
  }
}

TEST(PngDecode, SixteenBitSamplesStayInFileOrderWithTheirTransparentColour) {
  TzorPngParts parts;
  parts.BitDepth = 16;
  parts.ColorType = 0;
  // Each row is a zero filter byte followed by two 16-bit big-endian samples; the decoded Samples
  // keep that byte order, with the filter bytes dropped.
  parts.Filtered = {0, 0x12, 0x34, 0xAB, 0xCD, 0, 0x00, 0x01, 0xFF, 0xFE};
  // For a gray picture the tRNS chunk holds one 16-bit value, here 0x1234.
  parts.Before = {{"tRNS", {0x12, 0x34}}};
  TzorPngImage expected;
  expected.Width = expected.Height = 2;
  expected.ColorType = pctGray;
  expected.BitDepth = 16;
  expected.Samples = {0x12, 0x34, 0xAB, 0xCD, 0x00, 0x01, 0xFF, 0xFE};
  expected.HasTransparentColor = true;
  expected.TransparentGray = 0x1234;

  const TzorPngImage image = DecodeEmbedded(BuildPng(parts));
  ExpectSameImage(image, expected);
  TzorMemoryStream again;
  // Re-encoding the decoded picture must give back the same samples and the same transparent
  // colour.
  PngEncodeImage(again, image, 6);
  ExpectSameImage(DecodeEmbedded(again.Data()), expected);
}

TEST(PngDecode, BrokenOrForgedFilesRaise) {
  TzorPngParts valid;
  for (int row = 0; row < 2; ++row) {
    // Each row is a zero filter byte followed by 2 pixels × 3 bytes of 0x40.
    valid.Filtered.push_back(0);  // no filter
    valid.Filtered.insert(valid.Filtered.end(), 2 * 3, 0x40);
  }
  const std::vector<uint8_t> good = BuildPng(valid);
  ASSERT_NO_THROW(DecodeEmbedded(good));

  auto flipped = [&](size_t AAt, uint8_t ABits) {
    std::vector<uint8_t> v = good;
    v[AAt] ^= ABits;
    return v;
  };
  auto sized = [&](uint32_t AWidth, uint32_t AHeight, uint8_t AColorType) {
    TzorPngParts p = valid;
    p.Width = AWidth;
    p.Height = AHeight;
    p.ColorType = AColorType;
    return BuildPng(p);
  };
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"no signature", flipped(1, 0x20)},
      {"cut inside a chunk", std::vector<uint8_t>(good.begin(), good.end() - 20)},
      {"no IEND", std::vector<uint8_t>(good.begin(), good.end() - 12)},
      {"chunk length over 2^31", flipped(8, 0x80)},
      {"damaged header checksum", flipped(29, 0x01)},
      {"60000 x 60000", sized(60000, 60000, 6)},
      {"8000 x 8000 in a few bytes", sized(8000, 8000, 6)},
      {"palette picture without palette", sized(2, 2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TzorMemoryStream stream(c.Bytes);
    const size_t largest =
        LargestAllocationDuring([&] { EXPECT_THROW(PngDecode(stream), EzorPictureError); });
    ZOR_EXPECT_SMALL_ALLOCATION(largest);
  }
  ZOR_SKIP_UNLESS_ALLOCATIONS_SEEN();
}

TEST(PngEncodeImage, RefusesPicturesItCannotWriteFaithfully) {
  TzorPngImage base;
  base.Width = 2;
  base.Height = 1;
  base.ColorType = pctPalette;
  base.BitDepth = 2;
  base.Palette = {{1, 2, 3}, {4, 5, 6}};
  // At depth 2, 0x40 is binary 01 00 0000, which gives indices 1 then 0; 0x80 in a later case
  // gives index 2, past the two-entry palette.
  base.Samples = {0x40};  // indices 1, 0
  TzorMemoryStream ok;
  ASSERT_NO_THROW(PngEncodeImage(ok, base, 6));

  // Copies base and applies one change, so each case differs from the accepted picture in a single
  // way.
  auto with = [&](auto AChange) {
    TzorPngImage image = base;
    AChange(image);
    return image;
  };
  const struct {
    const char* Name;
    TzorPngImage Image;
    int Level;
  } cases[] = {
      {"level 10", base, 10},
      {"index beyond the palette", with([](TzorPngImage& i) { i.Samples = {0x80}; }), 6},
      {"more alpha than colours", with([](TzorPngImage& i) {
         i.PaletteAlpha = {1, 2, 3};
       }),
       6},
      {"palette too big for the depth", with([](TzorPngImage& i) { i.Palette.resize(5); }), 6},
      {"three-bit depth", with([](TzorPngImage& i) { i.BitDepth = 3; }), 6},
      {"samples too short", with([](TzorPngImage& i) { i.Samples.clear(); }), 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TzorMemoryStream stream;
    EXPECT_THROW(PngEncodeImage(stream, c.Image, c.Level), EzorPictureError);
  }
}

// ---- BMP fixtures ----

struct TzorBmpParts {
  // Defaults: a 2 × 2 picture at 24 bits, compression 0 and the 40-byte info header.
  int32_t Width = 2, Height = 2;
  uint16_t BitCount = 24;
  uint32_t Compression = 0;
  uint32_t HeaderSize = 40;  // 12 for the core header
  uint32_t ColorsUsed = 0;
  std::vector<uint32_t> Masks = {};   // R, G, B (, A): inside headers from 52 bytes on, else after it
  std::vector<uint8_t> Palette = {};  // as stored
  std::vector<uint8_t> Rows = {};     // as stored, padded
};

// The core header stores 16-bit width and height; the longer form writes width, height (negative
// means top-down), planes, bit count, compression, image size, two resolutions, colours used and
// colours important, then the masks, padded up to HeaderSize.
std::vector<uint8_t> BuildBmp(const TzorBmpParts& AParts) {
  ByteBuilder header;
  header.U32LE(AParts.HeaderSize);
  if (AParts.HeaderSize == 12) {
    header.U16LE(static_cast<uint16_t>(AParts.Width)).U16LE(static_cast<uint16_t>(AParts.Height));
    header.U16LE(1).U16LE(AParts.BitCount);
  } else {
    header.U32LE(AParts.Width).U32LE(static_cast<uint32_t>(AParts.Height)).U16LE(1).U16LE(AParts.BitCount);
    header.U32LE(AParts.Compression).U32LE(static_cast<uint32_t>(AParts.Rows.size())).U32LE(2835).U32LE(2835);
    header.U32LE(AParts.ColorsUsed).U32LE(0);
    for (uint32_t m : AParts.Masks) header.U32LE(m);
    // For the 124-byte header, 40 bytes plus four 4-byte masks makes 56, so 68 zero bytes follow.
    if (header.Size() < AParts.HeaderSize) header.Fill(AParts.HeaderSize - header.Size());
  }
  header.Bytes(AParts.Palette);
  ByteBuilder file;
  // The pixel offset 14 + header size already counts the palette, because the palette was appended
  // to header.
  file.Text("BM").U32LE(static_cast<uint32_t>(14 + header.Size() + AParts.Rows.size())).U32LE(0);
  file.U32LE(static_cast<uint32_t>(14 + header.Size())).Bytes(header.Data()).Bytes(AParts.Rows);
  return file.Data();
}

// ---- BMP ----

// Pixels as hex text, so that a mismatch reads as colours.
std::vector<std::string> Hex(const std::vector<uint32_t>& APixels) {
  std::vector<std::string> out;
  for (uint32_t p : APixels) {
    char text[12];
    // Eight hex digits plus the terminating null fit in the 12-byte buffer.
    std::snprintf(text, sizeof(text), "%08X", p);
    out.push_back(text);
  }
  return out;
}

struct TzorBmpCase {
  const char* Name;
  TzorBmpParts Parts;
  // Expected pixels, top row first.
  std::vector<uint32_t> Pixels;
  bool Blend = false;
};

void PrintTo(const TzorBmpCase& ACase, std::ostream* AOut) {
  *AOut << ACase.Name;
}

class BmpDecodeTest : public ::testing::TestWithParam<TzorBmpCase> {};

TEST_P(BmpDecodeTest, DecodesThePixels) {
  const TzorBmpCase& c = GetParam();
  const std::vector<uint8_t> bmp = BuildBmp(c.Parts);
  ByteBuilder file;
  file.Text("xx").Bytes(bmp).Text("after");
  TzorMemoryStream stream = file.Stream();
  // Offset 2 skips "xx"; afterwards the stream must stand just before "after".
  stream.SetPosition(2);
  const TzorPicture picture = BmpDecodePicture(stream);
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(2 + bmp.size()));
  EXPECT_EQ(picture.Width, c.Parts.Width);
  // A negative height marks a top-down file, so the picture height is its absolute value.
  EXPECT_EQ(picture.Height, std::abs(c.Parts.Height));
  EXPECT_EQ(picture.Blend, c.Blend);
  EXPECT_EQ(Hex(picture.Pixels), Hex(c.Pixels));
}

// A 2x2 picture throughout: top row red, green; bottom row blue, white (or its palette stand-ins).
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
const std::vector<uint32_t> kFour = {kRed, kGreen, kBlue, kWhite};
// Palette entries as stored (B, G, R, 0): red, green, blue, white.
const std::vector<uint8_t> kQuadPalette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};

INSTANTIATE_TEST_SUITE_P(
    Formats, BmpDecodeTest,
    ::testing::Values(
        TzorBmpCase{
            "Rgb24BottomUp", {.Rows = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}}, kFour},
        TzorBmpCase{"Rgb24TopDown",
                    {.Height = -2, .Rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
                    kFour},
        // Three colours used, so the palette stops after three entries; index 3 is beyond it.
        TzorBmpCase{"Palette8",
                    {.BitCount = 8,
                     .ColorsUsed = 3,
                     .Palette = std::vector<uint8_t>(kQuadPalette.begin(), kQuadPalette.begin() + 12),
                     .Rows = {2, 3, 0, 0, 0, 1, 0, 0}},
                    {kRed, kGreen, kBlue, 0xFF000000}},
        TzorBmpCase{
            "Palette4",
            {.BitCount = 4, .ColorsUsed = 4, .Palette = kQuadPalette, .Rows = {0x23, 0, 0, 0, 0x01, 0, 0, 0}},
            kFour},
        TzorBmpCase{"Palette1",
                    {.BitCount = 1,
                     .Palette = {0, 0, 0, 0, 255, 255, 255, 0},
                     .Rows = {0x40, 0, 0, 0, 0x80, 0, 0, 0}},
                    {kWhite, 0xFF000000, 0xFF000000, kWhite}},
        TzorBmpCase{"Core8",
                    {.BitCount = 8,
                     .HeaderSize = 12,
                     .Palette =
                         [] {
                           // Core palettes take three bytes per entry and carry no colours-used
                           // field, so the full 256 entries are written; the first four are red,
                           // green, blue and white.
                           std::vector<uint8_t> p(256 * 3, 0);
                           const uint8_t entries[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
                           std::copy(std::begin(entries), std::end(entries), p.begin());
                           return p;
                         }(),
                     .Rows = {2, 3, 0, 0, 0, 1, 0, 0}},
                    kFour},
        TzorBmpCase{
            "Rgb555", {.BitCount = 16, .Rows = {0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03}}, kFour},
        TzorBmpCase{"Bitfields565",
                    {.BitCount = 16,
                     .Compression = 3,
                     .Masks = {0xF800, 0x07E0, 0x001F},
                     .Rows = {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}},
                    kFour},
        // The fourth byte of plain 32-bit pixels means nothing.
        TzorBmpCase{"Rgb32",
                    {.BitCount = 32, .Rows = {255, 0, 0, 9, 255, 255, 255, 9, 0, 0, 255, 9, 0, 255, 0, 9}},
                    kFour},
        TzorBmpCase{"V5Alpha",
                    {.BitCount = 32,
                     .Compression = 3,
                     .HeaderSize = 124,
                     .Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                     .Rows = {255, 0, 0, 0x80, 255, 255, 255, 0x00, 0, 0, 255, 0xFF, 0, 255, 0, 0x10}},
                    {0xFFFF0000, 0x1000FF00, 0x800000FF, 0x00FFFFFF},
                    true},
        // An alpha mask over all-zero alpha bytes is how many writers say "opaque".
        TzorBmpCase{"V5ZeroAlpha",
                    {.BitCount = 32,
                     .Compression = 3,
                     .HeaderSize = 124,
                     .Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                     .Rows = {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0}},
                    kFour}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(BmpDecode, BrokenOrForgedFilesRaise) {
  // Each case starts from a valid 2 × 2, 24-bit file with 16 zero row bytes (two rows of 8) and
  // changes one field.
  auto bmp = [](auto AChange) {
    TzorBmpParts parts;
    parts.Rows.assign(16, 0);
    AChange(parts);
    return BuildBmp(parts);
  };
  std::vector<uint8_t> noSignature = bmp([](TzorBmpParts&) {});
  noSignature[0] = 'X';
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"no signature", noSignature},
      {"header size 20", bmp([](TzorBmpParts& p) { p.HeaderSize = 20; })},
      {"run-length compressed", bmp([](TzorBmpParts& p) { p.BitCount = 8, p.Compression = 1; })},
      {"bit count 2", bmp([](TzorBmpParts& p) { p.BitCount = 2; })},
      {"zero width", bmp([](TzorBmpParts& p) { p.Width = 0; })},
      {"overlapping masks", bmp([](TzorBmpParts& p) {
         // 0xFF and 0x0F share their low four bits, so the red and green masks overlap.
         p.BitCount = 16, p.Compression = 3, p.Masks = {0xFF, 0x0F, 0xF000};
       })},
      {"rows cut short", bmp([](TzorBmpParts& p) { p.Rows.resize(15); })},
      // Sizes a header can claim in a few bytes: over the pixel limit, and under it but far beyond the data.
      {"40000 x 40000", bmp([](TzorBmpParts& p) { p.Width = p.Height = 40000; })},
      {"1 x 60000000 at one bit",
       bmp([](TzorBmpParts& p) { p.Width = 1, p.Height = 60000000, p.BitCount = 1; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TzorMemoryStream stream(c.Bytes);
    const size_t largest =
        LargestAllocationDuring([&] { EXPECT_THROW(BmpDecodePicture(stream), EzorPictureError); });
    ZOR_EXPECT_SMALL_ALLOCATION(largest);
  }
  ZOR_SKIP_UNLESS_ALLOCATIONS_SEEN();
}

TEST(TzorRgbImage, SaveAsBmpReadsBackWithBytesTakenAsBgr) {
  TzorRgbImage image;
  // Width 3 gives 9 bytes a row, padded to 12, so the file is 54 + 2 × 12 = 78 bytes.
  image.Width = 3;  // nine bytes a row: three bytes of padding
  image.Height = 2;
  image.Rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  TzorMemoryStream stream;
  image.SaveAsBmp(stream);
  ASSERT_EQ(stream.Size(), 54 + 2 * 12);
  // Byte 2 holds the file size and byte 10 the pixel offset, both checked as 32-bit fields.
  EXPECT_EQ(GetU32LE(stream.Memory() + 2), 54u + 2 * 12);
  EXPECT_EQ(GetU32LE(stream.Memory() + 10), 54u);
  // Bottom row first: the file's first pixel row is the image's last.
  EXPECT_EQ(stream.Memory()[54], 10);

  stream.SetPosition(0);
  // Decoding reads the stored bytes as B, G, R, so image bytes 1, 2, 3 at (0,0) come back as
  // 0xFF030201.
  const TzorPicture picture = BmpDecodePicture(stream);
  ASSERT_EQ(picture.Width, 3);
  ASSERT_EQ(picture.Height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const uint8_t* p = image.Row(y) + 3 * x;
      EXPECT_EQ(picture.Pixel(x, y), 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0]) << x << "," << y;
    }
}

}  // namespace
}  // namespace zor
