#include "meta/zorPictureCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

// jpeglib.h leans on FILE and size_t being declared before it.
#include <jpeglib.h>
#include <jerror.h>
#include <spng.h>

namespace zor {

namespace {

[[noreturn]] void Fail(const std::string& AMessage) {
  throw EzorPictureError(AMessage);
}

// Reads exactly ACount bytes; a short read is the picture's failure, not the stream's.
void ReadExact(TzorStream& AStream, void* ABuffer, size_t ACount, const char* AWhat) {
  if (ACount != 0 && AStream.Read(ABuffer, ACount) != ACount) Fail(std::string(AWhat) + ": data truncated");
}

void WriteExact(TzorStream& AStream, const void* ABuffer, size_t ACount, const char* AWhat) {
  if (ACount != 0 && AStream.Write(ABuffer, ACount) != ACount)
    Fail(std::string(AWhat) + ": stream write error");
}

constexpr uint32_t Argb(uint8_t AR, uint8_t AG, uint8_t AB, uint8_t AA = 0xFF) {
  return (static_cast<uint32_t>(AA) << 24) | (static_cast<uint32_t>(AR) << 16) |
         (static_cast<uint32_t>(AG) << 8) | AB;
}

// ================================================================================================
// JPEG
// ================================================================================================

// A complete Huffman-coded picture spends at least one bit on every 8x8 block of its full-resolution
// component, so a picture cannot have more pixels than 512 per byte of file. Refusing earlier keeps a
// few forged header bytes from sizing a large output buffer; a file cut off before it holds that
// much is refused too, rather than shown as an almost all-grey picture.
constexpr uint64_t kJpegPixelsPerByteHuffman = 512;
// Arithmetic coding has no such floor; this bound is only a generous sanity limit.
constexpr uint64_t kJpegPixelsPerByteArithmetic = uint64_t{1} << 16;
// Every progressive scan is another pass over the whole picture; real files use about ten.
constexpr int kJpegMaxScans = 256;
// libjpeg's own working memory (whole-picture coefficient buffers of progressive files).
constexpr long kJpegMaxMemory = 512L * 1024 * 1024;
constexpr int64_t kJpegMaxInput = int64_t{1} << 30;

struct TzorJpegContext {
  jpeg_error_mgr Err;
  jpeg_progress_mgr Progress;
  std::jmp_buf Jump;
  bool Truncated;
  bool TooManyScans;
  char Message[JMSG_LENGTH_MAX];
};

TzorJpegContext& JpegContext(j_common_ptr AInfo) {
  return *static_cast<TzorJpegContext*>(AInfo->client_data);
}

// libjpeg's default handler ends the process; unwind to the setjmp in JpegRun instead. C++ exceptions
// must not cross libjpeg's C frames, so the throw happens only after the jump.
void JpegErrorExit(j_common_ptr AInfo) {
  TzorJpegContext& ctx = JpegContext(AInfo);
  (*AInfo->err->format_message)(AInfo, ctx.Message);
  std::longjmp(ctx.Jump, 1);
}

void JpegEmitMessage(j_common_ptr AInfo, int ALevel) {
  if (ALevel >= 0) return;  // trace messages
  AInfo->err->num_warnings++;
  // At the end of the data libjpeg warns and carries on with a fake end marker, giving a picture
  // whose rest is grey; a trial decode has to know.
  // The same when the coded data meets a marker (an end of image, say) before the picture is
  // complete: libjpeg warns once and fills the rest in just the same way.
  if (AInfo->err->msg_code == JWRN_JPEG_EOF || AInfo->err->msg_code == JWRN_HIT_MARKER)
    JpegContext(AInfo).Truncated = true;
}

void JpegOutputMessage(j_common_ptr) {}

void JpegProgress(j_common_ptr AInfo) {
  if (!AInfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(AInfo)->input_scan_number > kJpegMaxScans) {
    JpegContext(AInfo).TooManyScans = true;
    (*AInfo->err->error_exit)(AInfo);
  }
}

// Takes the decoded rows, three bytes R, G, B per pixel. Called from JpegRun between libjpeg calls,
// never from inside libjpeg, so it may throw.
class TzorJpegRowSink {
 public:
  virtual ~TzorJpegRowSink() = default;
  virtual void Begin(int AWidth, int AHeight) = 0;
  virtual void Row(int AY, const uint8_t* ARgb) = 0;
};

enum class TzorJpegRun { jrDone, jrFailed, jrTooLarge, jrColorSpace };

uint8_t MulDiv255(unsigned AA, unsigned AB) {
  return static_cast<uint8_t>((AA * AB + 127) / 255);
}

void CmykToRgb(const JSAMPLE* ACmyk, JSAMPLE* ARgb, JDIMENSION AWidth, bool AInverted) {
  for (JDIMENSION x = 0; x < AWidth; ++x, ACmyk += 4, ARgb += 3) {
    // Adobe's writers store CMYK inverted (0 = full ink); everyone else stores it plain.
    unsigned c = ACmyk[0], m = ACmyk[1], y = ACmyk[2], k = ACmyk[3];
    if (!AInverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    ARgb[0] = MulDiv255(c, k);
    ARgb[1] = MulDiv255(m, k);
    ARgb[2] = MulDiv255(y, k);
  }
}

// Every libjpeg call happens in this frame, which holds nothing with a destructor: the error handler's
// longjmp lands here and skips no C++ clean-up. The caller owns and destroys the decompressor.
TzorJpegRun JpegRun(jpeg_decompress_struct& AInfo, TzorJpegContext& ACtx, const uint8_t* AData, size_t ASize,
                    TzorJpegRowSink& ASink) {
  if (setjmp(ACtx.Jump)) return TzorJpegRun::jrFailed;
  jpeg_create_decompress(&AInfo);
  AInfo.mem->max_memory_to_use = kJpegMaxMemory;
  AInfo.progress = &ACtx.Progress;
  jpeg_mem_src(&AInfo, AData, static_cast<unsigned long>(ASize));
  jpeg_read_header(&AInfo, TRUE);

  const uint64_t pixels = static_cast<uint64_t>(AInfo.image_width) * AInfo.image_height;
  const uint64_t perByte = AInfo.arith_code ? kJpegPixelsPerByteArithmetic : kJpegPixelsPerByteHuffman;
  if (pixels > kMaxPicturePixels || pixels > static_cast<uint64_t>(ASize) * perByte)
    return TzorJpegRun::jrTooLarge;

  int components;
  switch (AInfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB:
    case JCS_YCbCr:
      AInfo.out_color_space = JCS_RGB;
      components = 3;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      AInfo.out_color_space = JCS_CMYK;
      components = 4;
      break;
    default:
      return TzorJpegRun::jrColorSpace;
  }
  jpeg_start_decompress(&AInfo);
  if (AInfo.output_components != components || AInfo.output_width != AInfo.image_width ||
      AInfo.output_height != AInfo.image_height)
    return TzorJpegRun::jrColorSpace;

  const JDIMENSION width = AInfo.output_width;
  ASink.Begin(static_cast<int>(width), static_cast<int>(AInfo.output_height));
  JSAMPARRAY row =
      (*AInfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&AInfo), JPOOL_IMAGE, width * components, 1);
  JSAMPARRAY rgb = components == 3 ? row
                                   : (*AInfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&AInfo),
                                                                JPOOL_IMAGE, width * 3, 1);
  while (AInfo.output_scanline < AInfo.output_height) {
    const int y = static_cast<int>(AInfo.output_scanline);
    // The memory source never suspends, so no rows means the decoder is stuck.
    if (jpeg_read_scanlines(&AInfo, row, 1) != 1) return TzorJpegRun::jrFailed;
    if (components == 4) CmykToRgb(row[0], rgb[0], width, AInfo.saw_Adobe_marker);
    ASink.Row(y, rgb[0]);
  }
  // Reads on to the end marker, so data cut off after the last row still counts as truncated.
  jpeg_finish_decompress(&AInfo);
  return TzorJpegRun::jrDone;
}

struct TzorJpegDecompressor {
  jpeg_decompress_struct Info;
  TzorJpegContext Ctx;

  TzorJpegDecompressor() {
    std::memset(&Info, 0, sizeof(Info));
    std::memset(&Ctx, 0, sizeof(Ctx));
    Info.err = jpeg_std_error(&Ctx.Err);
    Ctx.Err.error_exit = JpegErrorExit;
    Ctx.Err.emit_message = JpegEmitMessage;
    Ctx.Err.output_message = JpegOutputMessage;
    Ctx.Progress.progress_monitor = JpegProgress;
    Info.client_data = &Ctx;
  }
  // Also safe when jpeg_create_decompress never ran or failed half-way.
  ~TzorJpegDecompressor() { jpeg_destroy_decompress(&Info); }
  TzorJpegDecompressor(const TzorJpegDecompressor&) = delete;
  TzorJpegDecompressor& operator=(const TzorJpegDecompressor&) = delete;
};

// Decodes the whole picture into ASink; gives whether the data ended before the picture was complete.
bool JpegDecode(const uint8_t* AData, size_t ASize, TzorJpegRowSink& ASink) {
  if (AData == nullptr || ASize == 0) Fail("JPEG: no data");
  if (static_cast<uint64_t>(ASize) > static_cast<uint64_t>(kJpegMaxInput)) Fail("JPEG: data too large");
  auto decompressor = std::make_unique<TzorJpegDecompressor>();
  switch (JpegRun(decompressor->Info, decompressor->Ctx, AData, ASize, ASink)) {
    case TzorJpegRun::jrDone:
      break;
    case TzorJpegRun::jrFailed:
      if (decompressor->Ctx.TooManyScans) Fail("JPEG: too many scans");
      Fail(std::string("JPEG: ") + decompressor->Ctx.Message);
    case TzorJpegRun::jrTooLarge:
      Fail("JPEG: picture too large (" + std::to_string(decompressor->Info.image_width) + " x " +
           std::to_string(decompressor->Info.image_height) + ")");
    case TzorJpegRun::jrColorSpace:
      Fail("JPEG: unsupported colour space");
  }
  return decompressor->Ctx.Truncated;
}

class TzorJpegPictureSink : public TzorJpegRowSink {
 public:
  TzorPicture Picture;

  void Begin(int AWidth, int AHeight) override {
    Picture.Width = AWidth;
    Picture.Height = AHeight;
    Picture.Blend = false;
    Picture.Pixels.assign(static_cast<size_t>(AWidth) * AHeight, 0);
  }
  void Row(int AY, const uint8_t* ARgb) override {
    uint32_t* out = &Picture.Pixel(0, AY);
    for (int x = 0; x < Picture.Width; ++x, ARgb += 3) out[x] = Argb(ARgb[0], ARgb[1], ARgb[2]);
  }
};

class TzorJpegRgbSink : public TzorJpegRowSink {
 public:
  TzorRgbImage Image;

  void Begin(int AWidth, int AHeight) override {
    Image.Width = AWidth;
    Image.Height = AHeight;
    Image.Rows.assign(static_cast<size_t>(AWidth) * AHeight * 3, 0);
  }
  void Row(int AY, const uint8_t* ARgb) override {
    std::memcpy(Image.Row(AY), ARgb, static_cast<size_t>(Image.Width) * 3);
  }
};

class TzorJpegNullSink : public TzorJpegRowSink {
 public:
  void Begin(int, int) override {}
  void Row(int, const uint8_t*) override {}
};

// ================================================================================================
// PNG
// ================================================================================================

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kPngMaxChunkLength = 0x7FFFFFFF;
// A PNG file image is read whole before decoding.
constexpr int64_t kPngMaxFileSize = int64_t{1} << 30;
// Deflate expands by at most 1032 times (a 258-byte match in two bits).
constexpr uint64_t kDeflateMaxRatio = 1032;
// Ancillary chunks libspng keeps in memory (texts, profiles), each and all together: compressed
// text can be a bomb. Image data is not held to this.
constexpr size_t kPngMaxCachedChunks = size_t{64} << 20;

struct TzorSpngFree {
  void operator()(spng_ctx* ACtx) const { spng_ctx_free(ACtx); }
};
using TzorSpngContext = std::unique_ptr<spng_ctx, TzorSpngFree>;

void CheckSpng(int AError, const char* AWhat) {
  if (AError != 0) Fail(std::string("PNG: ") + AWhat + ": " + spng_strerror(AError));
}

int PngChannels(TzorPngColorType AColorType) {
  switch (AColorType) {
    case pctGray:
    case pctPalette:
      return 1;
    case pctGrayAlpha:
      return 2;
    case pctRGB:
      return 3;
    case pctRGBA:
      return 4;
  }
  return 0;
}

bool PngDepthAllowed(TzorPngColorType AColorType, unsigned ADepth) {
  switch (AColorType) {
    case pctGray:
      return ADepth == 1 || ADepth == 2 || ADepth == 4 || ADepth == 8 || ADepth == 16;
    case pctPalette:
      return ADepth == 1 || ADepth == 2 || ADepth == 4 || ADepth == 8;
    case pctRGB:
    case pctGrayAlpha:
    case pctRGBA:
      return ADepth == 8 || ADepth == 16;
  }
  return false;
}

// libspng takes 16-bit samples in host order with SPNG_FMT_PNG; the struct keeps them as the file
// stores them (big-endian), which is SPNG_FMT_RAW. Below 16 bits the two are the same.
int PngSampleFormat(unsigned ADepth) {
  return ADepth == 16 ? SPNG_FMT_RAW : SPNG_FMT_PNG;
}

// Palette indices beyond the palette make a file other readers treat differently; refuse them.
void CheckPaletteIndices(const TzorPngImage& AImage, const uint8_t* ASamples) {
  const size_t rowBytes = AImage.RowBytes();
  const unsigned depth = AImage.BitDepth;
  const unsigned mask = (1u << depth) - 1;
  for (uint32_t y = 0; y < AImage.Height; ++y) {
    const uint8_t* row = ASamples + y * rowBytes;
    for (uint32_t x = 0; x < AImage.Width; ++x) {
      const size_t bit = static_cast<size_t>(x) * depth;
      const unsigned index = (row[bit / 8] >> (8 - depth - bit % 8)) & mask;
      if (index >= AImage.Palette.size()) Fail("PNG: palette index out of range");
    }
  }
}

// Encodes AImage's header, palette and transparency with the samples at ASamples (the struct's own
// Samples are not looked at, so PngEncode need not copy its rows).
void PngWrite(TzorStream& AStream, const TzorPngImage& AImage, const uint8_t* ASamples, int ALevel) {
  if (ALevel < 0 || ALevel > 9) Fail("PNG: compression level out of range");
  if (AImage.Width == 0 || AImage.Height == 0 || AImage.Width > kPngMaxChunkLength ||
      AImage.Height > kPngMaxChunkLength)
    Fail("PNG: picture size out of range");
  if (static_cast<uint64_t>(AImage.Width) * AImage.Height > kMaxPicturePixels) Fail("PNG: picture too large");
  if (!PngDepthAllowed(AImage.ColorType, AImage.BitDepth)) Fail("PNG: unsupported colour type or bit depth");
  if (ASamples == nullptr) Fail("PNG: no samples");

  const bool palette = AImage.ColorType == pctPalette;
  if (palette) {
    if (AImage.Palette.empty() || AImage.Palette.size() > (size_t{1} << AImage.BitDepth))
      Fail("PNG: palette size does not suit the bit depth");
    if (AImage.PaletteAlpha.size() > AImage.Palette.size()) Fail("PNG: more alpha entries than colours");
    CheckPaletteIndices(AImage, ASamples);
  } else {
    // Truecolour pictures may carry a suggested palette; grey ones must not.
    const bool truecolor = AImage.ColorType == pctRGB || AImage.ColorType == pctRGBA;
    if (AImage.Palette.size() > 256 || (!truecolor && !AImage.Palette.empty()))
      Fail("PNG: palette not allowed");
    if (!AImage.PaletteAlpha.empty()) Fail("PNG: palette alpha needs a palette picture");
  }
  if (AImage.HasTransparentColor) {
    const uint32_t limit = 1u << AImage.BitDepth;
    if (AImage.ColorType == pctGray) {
      if (AImage.TransparentGray >= limit) Fail("PNG: transparent grey out of range");
    } else if (AImage.ColorType == pctRGB) {
      if (AImage.TransparentR >= limit || AImage.TransparentG >= limit || AImage.TransparentB >= limit)
        Fail("PNG: transparent colour out of range");
    } else {
      Fail("PNG: a transparent colour needs a grey or RGB picture");
    }
  }

  TzorSpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) Fail("PNG: out of memory");
  CheckSpng(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1), "encoder");
  CheckSpng(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, ALevel), "compression level");
  spng_ihdr ihdr{};
  ihdr.width = AImage.Width;
  ihdr.height = AImage.Height;
  ihdr.bit_depth = AImage.BitDepth;
  ihdr.color_type = AImage.ColorType;
  CheckSpng(spng_set_ihdr(ctx.get(), &ihdr), "header");
  if (!AImage.Palette.empty()) {
    spng_plte plte{};
    plte.n_entries = static_cast<uint32_t>(AImage.Palette.size());
    for (size_t i = 0; i < AImage.Palette.size(); ++i)
      plte.entries[i] = {AImage.Palette[i].R, AImage.Palette[i].G, AImage.Palette[i].B, 0xFF};
    CheckSpng(spng_set_plte(ctx.get(), &plte), "palette");
  }
  if (!AImage.PaletteAlpha.empty() || AImage.HasTransparentColor) {
    spng_trns trns{};
    trns.n_type3_entries = static_cast<uint32_t>(AImage.PaletteAlpha.size());
    std::copy(AImage.PaletteAlpha.begin(), AImage.PaletteAlpha.end(), trns.type3_alpha);
    trns.gray = AImage.TransparentGray;
    trns.red = AImage.TransparentR;
    trns.green = AImage.TransparentG;
    trns.blue = AImage.TransparentB;
    CheckSpng(spng_set_trns(ctx.get(), &trns), "transparency");
  }
  const size_t length = AImage.RowBytes() * AImage.Height;
  CheckSpng(
      spng_encode_image(ctx.get(), ASamples, length, PngSampleFormat(AImage.BitDepth), SPNG_ENCODE_FINALIZE),
      "encoding");
  size_t fileSize = 0;
  int error = 0;
  std::unique_ptr<void, decltype(&std::free)> file(spng_get_png_buffer(ctx.get(), &fileSize, &error),
                                                   &std::free);
  CheckSpng(error, "encoding");
  if (!file) Fail("PNG: encoder gave no data");
  WriteExact(AStream, file.get(), fileSize, "PNG");
}

// Walks the chunks from the signature to IEND and gives the length of the file image; the stream
// position is undefined afterwards.
int64_t PngFileLength(TzorStream& AStream) {
  const int64_t start = AStream.Position();
  const int64_t available = AStream.Remaining();
  uint8_t signature[8];
  if (available < 8) Fail("PNG: no signature");
  ReadExact(AStream, signature, 8, "PNG");
  if (std::memcmp(signature, kPngSignature, 8) != 0) Fail("PNG: no signature");
  int64_t offset = 8;
  for (;;) {
    if (available - offset < 12) Fail("PNG: data ends before IEND");
    uint8_t head[8];
    AStream.SetPosition(start + offset);
    ReadExact(AStream, head, 8, "PNG");
    const uint32_t length = GetU32BE(head);
    if (length > kPngMaxChunkLength) Fail("PNG: chunk length out of range");
    if (length > available - offset - 12) Fail("PNG: data ends inside a chunk");
    offset += 12 + static_cast<int64_t>(length);
    if (offset > kPngMaxFileSize) Fail("PNG: file image too large");
    if (std::memcmp(head + 4, "IEND", 4) == 0) return offset;
  }
}

// ================================================================================================
// BMP
// ================================================================================================

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;
constexpr uint32_t kBmpFileHeaderSize = 14, kBmpCoreHeaderSize = 12, kBmpInfoHeaderSize = 40;

// One colour channel of a 16- or 32-bit pixel.
struct TzorBmpChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;  // the largest value the channel holds

  static TzorBmpChannel Make(uint32_t AMask, int ABitCount) {
    TzorBmpChannel c;
    if (AMask == 0) return c;
    if (ABitCount < 32 && (AMask >> ABitCount) != 0) Fail("BMP: colour mask wider than the pixel");
    while (((AMask >> c.Shift) & 1) == 0) ++c.Shift;
    c.Max = AMask >> c.Shift;
    if ((c.Max & (c.Max + 1)) != 0) Fail("BMP: colour mask not contiguous");
    c.Mask = AMask;
    return c;
  }
  uint8_t Get(uint32_t APixel) const {
    if (Max == 0) return 0;
    const uint64_t v = (APixel & Mask) >> Shift;
    return static_cast<uint8_t>((v * 255 + Max / 2) / Max);
  }
};

}  // namespace

// ---- JPEG ----

TzorPicture JpegDecodePicture(TzorStream& AStream) {
  const int64_t size = AStream.Remaining();
  if (size <= 0) Fail("JPEG: no data");
  if (size > kJpegMaxInput) Fail("JPEG: data too large");
  std::vector<uint8_t> data(static_cast<size_t>(size));
  ReadExact(AStream, data.data(), data.size(), "JPEG");
  TzorJpegPictureSink sink;
  JpegDecode(data.data(), data.size(), sink);
  return std::move(sink.Picture);
}

bool JpegTrialDecode(const uint8_t* AData, size_t ASize) {
  try {
    TzorJpegNullSink sink;
    return !JpegDecode(AData, ASize, sink);
  } catch (...) {
    return false;
  }
}

TzorRgbImage JpegDecodeRgb(const uint8_t* AData, size_t ASize) {
  TzorJpegRgbSink sink;
  JpegDecode(AData, ASize, sink);
  return std::move(sink.Image);
}

// ---- PNG ----

size_t TzorPngImage::RowBytes() const {
  return (static_cast<size_t>(Width) * PngChannels(ColorType) * BitDepth + 7) / 8;
}

void PngEncode(TzorStream& AStream, uint32_t AWidth, uint32_t AHeight, TzorPngColorType AColorType,
               const uint8_t* ARows, int ACompressionLevel) {
  if (AColorType != pctRGB && AColorType != pctRGBA) Fail("PNG: PngEncode takes RGB or RGBA rows");
  TzorPngImage header;
  header.Width = AWidth;
  header.Height = AHeight;
  header.ColorType = AColorType;
  header.BitDepth = 8;
  PngWrite(AStream, header, ARows, ACompressionLevel);
}

void PngEncodeImage(TzorStream& AStream, const TzorPngImage& AImage, int ACompressionLevel) {
  if (!PngDepthAllowed(AImage.ColorType, AImage.BitDepth)) Fail("PNG: unsupported colour type or bit depth");
  if (AImage.Samples.size() != AImage.RowBytes() * AImage.Height)
    Fail("PNG: sample count does not match the size");
  PngWrite(AStream, AImage, AImage.Samples.data(), ACompressionLevel);
}

TzorPngImage PngDecode(TzorStream& AStream) {
  const int64_t start = AStream.Position();
  const int64_t length = PngFileLength(AStream);
  std::vector<uint8_t> file(static_cast<size_t>(length));
  AStream.SetPosition(start);
  ReadExact(AStream, file.data(), file.size(), "PNG");

  TzorSpngContext ctx(spng_ctx_new(0));
  if (!ctx) Fail("PNG: out of memory");
  constexpr uint32_t kMaxSide = static_cast<uint32_t>(kMaxPicturePixels);
  CheckSpng(spng_set_image_limits(ctx.get(), kMaxSide, kMaxSide), "limits");
  CheckSpng(spng_set_chunk_limits(ctx.get(), kPngMaxCachedChunks, kPngMaxCachedChunks), "limits");
  CheckSpng(spng_set_png_buffer(ctx.get(), file.data(), file.size()), "input");
  spng_ihdr ihdr{};
  CheckSpng(spng_get_ihdr(ctx.get(), &ihdr), "header");

  TzorPngImage image;
  image.Width = ihdr.width;
  image.Height = ihdr.height;
  image.ColorType = static_cast<TzorPngColorType>(ihdr.color_type);
  image.BitDepth = ihdr.bit_depth;
  if (!PngDepthAllowed(image.ColorType, image.BitDepth)) Fail("PNG: unsupported colour type or bit depth");
  if (static_cast<uint64_t>(image.Width) * image.Height > kMaxPicturePixels) Fail("PNG: picture too large");
  const int format = PngSampleFormat(image.BitDepth);
  size_t decodedSize = 0;
  CheckSpng(spng_decoded_image_size(ctx.get(), format, &decodedSize), "header");
  if (decodedSize != image.RowBytes() * image.Height) Fail("PNG: unexpected decoded size");
  // Every sample comes out of the compressed data; a header that claims more than the file could
  // expand to is forged or cut off, and must not size the buffer. Interlaced passes pad each of their
  // rows, which the height term covers.
  if (decodedSize > file.size() * kDeflateMaxRatio + image.Height)
    Fail("PNG: too little data for the picture size");
  image.Samples.resize(decodedSize);
  CheckSpng(spng_decode_image(ctx.get(), image.Samples.data(), decodedSize, format, 0), "decoding");

  spng_plte plte{};
  const int plteResult = spng_get_plte(ctx.get(), &plte);
  if (plteResult == 0) {
    const uint32_t count = std::min<uint32_t>(plte.n_entries, 256);
    image.Palette.resize(count);
    for (uint32_t i = 0; i < count; ++i)
      image.Palette[i] = {plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue};
  } else if (plteResult != SPNG_ECHUNKAVAIL) {
    CheckSpng(plteResult, "palette");
  }
  if (image.ColorType == pctPalette && image.Palette.empty()) Fail("PNG: palette picture without a palette");

  spng_trns trns{};
  const int trnsResult = spng_get_trns(ctx.get(), &trns);
  if (trnsResult == 0) {
    switch (image.ColorType) {
      case pctPalette:
        image.PaletteAlpha.assign(trns.type3_alpha,
                                  trns.type3_alpha + std::min<uint32_t>(trns.n_type3_entries, 256));
        break;
      case pctGray:
        image.HasTransparentColor = true;
        image.TransparentGray = trns.gray;
        break;
      case pctRGB:
        image.HasTransparentColor = true;
        image.TransparentR = trns.red;
        image.TransparentG = trns.green;
        image.TransparentB = trns.blue;
        break;
      default:
        break;
    }
  } else if (trnsResult != SPNG_ECHUNKAVAIL) {
    CheckSpng(trnsResult, "transparency");
  }
  AStream.SetPosition(start + length);
  return image;
}

// ---- BMP ----

void TzorRgbImage::SaveAsBmp(TzorStream& AStream) const {
  if (Width <= 0 || Height <= 0) Fail("BMP: empty picture");
  const size_t lineBytes = static_cast<size_t>(Width) * 3;
  if (Rows.size() != lineBytes * static_cast<size_t>(Height)) Fail("BMP: row data does not match the size");
  const size_t rowSize = (lineBytes + 3) & ~size_t{3};
  const uint64_t fileSize = kBmpFileHeaderSize + kBmpInfoHeaderSize + static_cast<uint64_t>(rowSize) * Height;
  if (fileSize > 0xFFFFFFFFu) Fail("BMP: picture too large");

  std::vector<uint8_t> file(static_cast<size_t>(fileSize), 0);
  uint8_t* p = file.data();
  auto put16 = [&p](uint16_t AValue) {
    p[0] = static_cast<uint8_t>(AValue);
    p[1] = static_cast<uint8_t>(AValue >> 8);
    p += 2;
  };
  auto put32 = [&p](uint32_t AValue) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(AValue >> (8 * i));
  };
  *p++ = 'B';
  *p++ = 'M';
  put32(static_cast<uint32_t>(fileSize));
  put32(0);
  put32(kBmpFileHeaderSize + kBmpInfoHeaderSize);
  put32(kBmpInfoHeaderSize);
  put32(static_cast<uint32_t>(Width));
  put32(static_cast<uint32_t>(Height));  // positive height: bottom row first
  put16(1);
  put16(24);
  put32(kBiRgb);
  put32(static_cast<uint32_t>(rowSize * Height));
  put32(2835);  // 72 dpi in pixels per metre
  put32(2835);
  put32(0);
  put32(0);
  for (int y = Height - 1; y >= 0; --y, p += rowSize)
    std::memcpy(p, Rows.data() + static_cast<size_t>(y) * lineBytes, lineBytes);
  WriteExact(AStream, file.data(), file.size(), "BMP");
}

TzorPicture BmpDecodePicture(TzorStream& AStream) {
  const int64_t start = AStream.Position();
  const int64_t available = AStream.Remaining();
  if (available < kBmpFileHeaderSize + kBmpCoreHeaderSize) Fail("BMP: data truncated");
  uint8_t fileHeader[kBmpFileHeaderSize];
  ReadExact(AStream, fileHeader, sizeof(fileHeader), "BMP");
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') Fail("BMP: no signature");
  const uint32_t pixelOffset = GetU32LE(fileHeader + 10);

  // The fields looked at all lie in the first 56 bytes of any header version.
  uint8_t header[56] = {};
  ReadExact(AStream, header, 4, "BMP");
  const uint32_t headerSize = GetU32LE(header);
  const bool core = headerSize == kBmpCoreHeaderSize;
  if (!core && (headerSize < kBmpInfoHeaderSize || headerSize > available - kBmpFileHeaderSize))
    Fail("BMP: unsupported header size " + std::to_string(headerSize));
  ReadExact(AStream, header + 4, std::min<uint32_t>(headerSize, sizeof(header)) - 4, "BMP");

  int64_t width, height;
  unsigned bitCount;
  uint32_t compression = kBiRgb, colorsUsed = 0;
  if (core) {
    width = GetU16LE(header + 4);
    height = GetU16LE(header + 6);
    bitCount = GetU16LE(header + 10);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
      Fail("BMP: unsupported bit count " + std::to_string(bitCount));
  } else {
    width = static_cast<int32_t>(GetU32LE(header + 4));
    height = static_cast<int32_t>(GetU32LE(header + 8));
    bitCount = GetU16LE(header + 14);
    compression = GetU32LE(header + 16);
    colorsUsed = GetU32LE(header + 32);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
      Fail("BMP: unsupported bit count " + std::to_string(bitCount));
  }
  const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
  if (compression != kBiRgb && !(bitfields && (bitCount == 16 || bitCount == 32)))
    Fail("BMP: unsupported compression " + std::to_string(compression));
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) Fail("BMP: empty picture");
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPicturePixels)
    Fail("BMP: picture too large");

  int64_t headerEnd = kBmpFileHeaderSize + headerSize;
  TzorBmpChannel red, green, blue, alpha;
  if (bitCount == 16 && !bitfields) {
    red = TzorBmpChannel::Make(0x7C00, 16);
    green = TzorBmpChannel::Make(0x03E0, 16);
    blue = TzorBmpChannel::Make(0x001F, 16);
  } else if (bitfields) {
    // The masks follow a 40-byte header; later headers hold them inside.
    if (headerSize == kBmpInfoHeaderSize) {
      const int maskBytes = compression == kBiAlphaBitfields ? 16 : 12;
      if (available - headerEnd < maskBytes) Fail("BMP: data truncated");
      ReadExact(AStream, header + 40, maskBytes, "BMP");
      headerEnd += maskBytes;
    } else if (headerSize < 52) {
      Fail("BMP: colour masks missing");
    }
    red = TzorBmpChannel::Make(GetU32LE(header + 40), bitCount);
    green = TzorBmpChannel::Make(GetU32LE(header + 44), bitCount);
    blue = TzorBmpChannel::Make(GetU32LE(header + 48), bitCount);
    if (compression == kBiAlphaBitfields || headerSize >= 56)
      alpha = TzorBmpChannel::Make(GetU32LE(header + 52), bitCount);
    if ((red.Mask & green.Mask) || (red.Mask & blue.Mask) || (green.Mask & blue.Mask) ||
        (alpha.Mask & (red.Mask | green.Mask | blue.Mask)))
      Fail("BMP: colour masks overlap");
  }

  // Unused palette entries stay opaque black, so stray indices need no check per pixel.
  uint32_t palette[256];
  std::fill(std::begin(palette), std::end(palette), Argb(0, 0, 0));
  int64_t paletteEnd = headerEnd;
  if (bitCount <= 8) {
    const uint32_t maxColors = 1u << bitCount;
    const uint32_t colors = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
    const int entrySize = core ? 3 : 4;
    const int64_t paletteBytes = static_cast<int64_t>(colors) * entrySize;
    if (available - headerEnd < paletteBytes) Fail("BMP: palette truncated");
    uint8_t entries[256 * 4];
    AStream.SetPosition(start + headerEnd);
    ReadExact(AStream, entries, static_cast<size_t>(paletteBytes), "BMP");
    for (uint32_t i = 0; i < colors; ++i) {
      const uint8_t* e = entries + i * entrySize;
      palette[i] = Argb(e[2], e[1], e[0]);
    }
    paletteEnd += paletteBytes;
  }

  // Some writers leave the offset 0; the rows then follow the palette.
  const int64_t rowsStart = pixelOffset == 0 ? paletteEnd : pixelOffset;
  if (rowsStart < headerEnd || rowsStart > available) Fail("BMP: pixel offset out of range");
  const uint64_t rowSize = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  if (rowSize * static_cast<uint64_t>(height) > static_cast<uint64_t>(available - rowsStart))
    Fail("BMP: pixel rows truncated");

  TzorPicture picture;
  picture.Width = static_cast<int>(width);
  picture.Height = static_cast<int>(height);
  picture.Blend = alpha.Mask != 0;
  picture.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::vector<uint8_t> row(static_cast<size_t>(rowSize));
  AStream.SetPosition(start + rowsStart);
  bool anyAlpha = false;
  for (int fileRow = 0; fileRow < picture.Height; ++fileRow) {
    ReadExact(AStream, row.data(), row.size(), "BMP");
    uint32_t* out = &picture.Pixel(0, topDown ? fileRow : picture.Height - 1 - fileRow);
    const uint8_t* in = row.data();
    switch (bitCount) {
      case 1:
      case 4:
      case 8: {
        const unsigned mask = (1u << bitCount) - 1;
        for (int x = 0; x < picture.Width; ++x) {
          const size_t bit = static_cast<size_t>(x) * bitCount;
          out[x] = palette[(in[bit / 8] >> (8 - bitCount - bit % 8)) & mask];
        }
        break;
      }
      case 24:
        for (int x = 0; x < picture.Width; ++x, in += 3) out[x] = Argb(in[2], in[1], in[0]);
        break;
      case 32:
        if (!bitfields) {
          // The fourth byte is unused in plain 32-bit pictures, whatever it holds.
          for (int x = 0; x < picture.Width; ++x, in += 4) out[x] = Argb(in[2], in[1], in[0]);
          break;
        }
        [[fallthrough]];
      case 16:
        for (int x = 0; x < picture.Width; ++x) {
          const uint32_t v = bitCount == 16 ? GetU16LE(in + 2 * x) : GetU32LE(in + 4 * x);
          const uint8_t a = alpha.Mask ? alpha.Get(v) : 0xFF;
          anyAlpha = anyAlpha || a != 0;
          out[x] = Argb(red.Get(v), green.Get(v), blue.Get(v), a);
        }
        break;
    }
  }
  // Writers that fill in an alpha mask but leave every alpha byte zero mean an opaque picture.
  if (picture.Blend && !anyAlpha) {
    picture.Blend = false;
    for (uint32_t& pixel : picture.Pixels) pixel |= 0xFF000000u;
  }
  return picture;
}

}  // namespace zor
