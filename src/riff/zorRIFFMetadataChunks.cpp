/*
 * Turns the RIFF chunks that carry EXIF, XMP or ICC blocks, and the fixed-layout WebP chunks, into
 * rows of metadata items under each chunk. A block chunk copies its whole data into memory and
 * passes it to the virtual LoadBlock, which gives it to a reader; when LoadBlock returns false,
 * the first bytes stay as a hex dump. The "strd" class only claims a chunk when a TIFF header sits
 * near its start, and its loader skips the bytes before that header. A WebP chunk reads only its
 * first 16 bytes into fields and a summary, and an "ANIM" chunk counts its "ANMF" siblings each
 * time its value is asked for.
 */
#include "riff/zorRIFFMetadataChunks.h"

#include <array>

#include "exif/zorExifBlock.h"
#include "icc/zorICCProfile.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaItem.h"
#include "xmp/zorXMPPacket.h"

namespace zor {

namespace {

// How far into a "strd" chunk a TIFF header is looked for: past a camera's signature of a few
// bytes, not through the chunk.
constexpr int kStrdHeaderReach = 16;

// The offset of the first TIFF header in the first bytes, or -1.
int FindTiffHeader(const uint8_t* AData, size_t ASize) {
  // Tries offsets 0 to 16 and needs all four bytes inside the buffer, so 20 bytes
  // (kStrdHeaderReach + 4) cover every offset; e.g. "AVIF" followed by "II*\0" returns 4.
  for (size_t at = 0; at + 4 <= ASize && at <= kStrdHeaderReach; ++at) {
    const uint8_t* p = AData + at;
    // "II" takes the 42 in little-endian order, "MM" in big-endian order.
    if ((p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0) ||
        (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42))
      return static_cast<int>(at);
  }
  return -1;
}

// Three bytes, least significant first: FF 01 00 gives 0x01FF = 511.
uint32_t U24LE(const uint8_t* P) {
  return P[0] | (P[1] << 8) | (P[2] << 16);
}

std::string Dimensions(uint32_t AWidth, uint32_t AHeight) {
  return std::to_string(AWidth) + " x " + std::to_string(AHeight);
}

// The flags of the extended header, from its highest bit used.
struct TzorWebPFlag {
  uint8_t Bit;
  const char* Name;
};
// The rows are added in this order, so the flag with bit 0x20 comes first.
constexpr TzorWebPFlag kVP8XFlags[] = {
    {0x20, "ICC profile"}, {0x10, "Alpha"}, {0x08, "EXIF"}, {0x04, "XMP"}, {0x02, "Animation"}};

std::string YesNo(bool AValue) {
  return AValue ? "Yes" : "No";
}

}  // namespace

// ---- blocks ----

const TzorChunkFileChunkClass& TzorRIFFFileBlockChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileBlockChunk, TzorChunkFileChunkClass> ref("TzorRIFFFileBlockChunk");
  return ref;
}

void TzorRIFFFileBlockChunk::LoadChunkData(TzorStream& AStream) {
  // The window is the chunk's data, which the file holds.
  TzorMemoryStream block;
  // Copies the whole chunk data, so a reader can seek anywhere in it; readers then start from
  // position 0.
  block.CopyFrom(AStream, AStream.Size());
  block.SetPosition(0);
  // A reader that takes the block ends the load, and no dump is added.
  if (LoadBlock(block)) return;
  TzorMetaItem* bytes = TzorMetaItem::Add(this, "Data", {});
  // The dump keeps at most kMaxHexDumpBytes, and a note gives the full size when bytes were cut.
  bytes->Bytes().Assign(block.Memory(), static_cast<size_t>(std::min(block.Size(), kMaxHexDumpBytes)));
  if (block.Size() > kMaxHexDumpBytes)
    bytes->SetValue("The first " + std::to_string(kMaxHexDumpBytes) + " of " + std::to_string(block.Size()) +
                    " bytes");
}

const TzorChunkFileChunkClass& TzorRIFFFileEXIFChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileEXIFChunk, TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("EXIF")>>
      ref("TzorRIFFFileEXIFChunk");
  return ref;
}

bool TzorRIFFFileEXIFChunk::LoadBlock(TzorMemoryStream& ABlock) {
  // On failure the warning is added before the hex dump, because returning false lets the caller
  // add the dump.
  if (LoadExifBlock(*this, ABlock)) return true;
  TzorMetaItem::Add(this, "EXIF", "No TIFF header opens the data", etWarning);
  return false;
}

bool TzorRIFFFileStrdChunkClass::IsChunk(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) const {
  if (!TzorChunkClassOf::IsChunk(AID, ASize, AStream)) return false;
  std::array<uint8_t, kStrdHeaderReach + 4> head{};
  // Reads 20 bytes, or fewer when the chunk is smaller; the search only looks at the bytes that
  // arrived.
  const size_t got = AStream.Read(head.data(), std::min<size_t>(head.size(), ASize));
  return FindTiffHeader(head.data(), got) >= 0;
}

const TzorChunkFileChunkClass& TzorRIFFFileStrdChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileStrdChunk, TzorRIFFFileStrdChunkClass> ref("TzorRIFFFileStrdChunk");
  return ref;
}

bool TzorRIFFFileStrdChunk::LoadBlock(TzorMemoryStream& ABlock) {
  // Uses the same 16-byte reach as IsChunk, so it finds the header that let the class claim this
  // chunk.
  const int at = FindTiffHeader(ABlock.Memory(), static_cast<size_t>(ABlock.Size()));
  if (at < 0) return false;
  // The bytes in front of the header are kept as the camera's signature.
  if (at > 0)
    TzorMetaItem::Add(this, "Signature", {})->Bytes().Assign(ABlock.Memory(), static_cast<size_t>(at));
  // Offsets count from the TIFF header.
  ABlock.SetPosition(at);
  // Covers the block from the header to its end: with a 4-byte signature in 100 bytes, the EXIF
  // reader sees 96 bytes, and its offset 0 is the header.
  TzorLimitStream block(ABlock, ABlock.Size() - at);
  return LoadExifBlock(*this, block) != nullptr;
}

const TzorChunkFileChunkClass& TzorRIFFFileXMPChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileXMPChunk, TzorRIFFFileXMPChunkClass> ref("TzorRIFFFileXMPChunk");
  return ref;
}

bool TzorRIFFFileXMPChunk::LoadBlock(TzorMemoryStream& ABlock) {
  // Always taken, so an XMP chunk never gets a hex dump; the ICC loader below works the same way.
  LoadXMPPacket(*this, ABlock.Memory(), static_cast<size_t>(ABlock.Size()));
  return true;
}

const TzorChunkFileChunkClass& TzorRIFFFileICCPChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileICCPChunk, TzorChunkClassOf<TzorChunkFileChunkClass, RIFFID("ICCP")>>
      ref("TzorRIFFFileICCPChunk");
  return ref;
}

bool TzorRIFFFileICCPChunk::LoadBlock(TzorMemoryStream& ABlock) {
  LoadICCProfile(*this, ABlock.Memory(), static_cast<size_t>(ABlock.Size()));
  return true;
}

// ---- WebP picture chunks ----

bool TzorRIFFFileWebPChunkClass::IsChunk(TzorRIFFID AID, TzorRIFFSize ASize, TzorStream& AStream) const {
  // The ID alone decides; the size and stream are not read.
  return AID == RIFFID("VP8X") || AID == RIFFID("VP8 ") || AID == RIFFID("VP8L") || AID == RIFFID("ANIM") ||
         AID == RIFFID("ANMF");
}

const TzorChunkFileChunkClass& TzorRIFFFileWebPChunk::StaticClass() {
  static const TzorClassRef<TzorRIFFFileWebPChunk, TzorRIFFFileWebPChunkClass> ref("TzorRIFFFileWebPChunk");
  return ref;
}

void TzorRIFFFileWebPChunk::LoadChunkData(TzorStream& AStream) {
  // Zeroed, but each case checks got before it uses bytes, so missing bytes never count as data.
  uint8_t head[16] = {};
  const size_t got = AStream.Read(head, sizeof(head));
  auto field = [this](const char* AName, std::string AValue) {
    TzorMetaItem::Add(this, AName, std::move(AValue));
  };
  auto tooShort = [this](size_t ANeeded) {
    TzorMetaItem::Add(this, "Data", "Too short: " + std::to_string(ANeeded) + " bytes hold the header",
                      etError);
  };
  switch (FID) {
    case RIFFID("VP8X"): {
      // One flags byte, three reserved bytes, then the 24-bit width and height, ten bytes in all.
      if (got < 10) return tooShort(10);
      for (const TzorWebPFlag& flag : kVP8XFlags) field(flag.Name, YesNo(head[0] & flag.Bit));
      // Both are stored less one: bytes 7F 02 00 give 0x027F + 1 = 640.
      const uint32_t width = U24LE(head + 4) + 1, height = U24LE(head + 7) + 1;
      field("Canvas width", std::to_string(width));
      field("Canvas height", std::to_string(height));
      FSummary = "Canvas " + Dimensions(width, height);
      return;
    }
    case RIFFID("VP8 "): {
      // A key frame: 3 bytes of frame tag, the start code 9D 01 2A, then 14 bits of width and of
      // height, each followed by 2 bits of scaling.
      if (got < 10) return tooShort(10);
      // A set lowest bit in the frame tag, or a wrong start code, means the frame carries no size.
      if ((head[0] & 1) != 0 || head[3] != 0x9D || head[4] != 0x01 || head[5] != 0x2A) {
        TzorMetaItem::Add(this, "Frame", "Not a key frame: it gives no size", etWarning);
        return;
      }
      // The mask drops the two scaling bits: 0x4280 gives 0x0280 = 640.
      const uint32_t width = GetU16LE(head + 6) & 0x3FFF, height = GetU16LE(head + 8) & 0x3FFF;
      field("Width", std::to_string(width));
      field("Height", std::to_string(height));
      FSummary = "Lossy, " + Dimensions(width, height);
      return;
    }
    case RIFFID("VP8L"): {
      // The signature 2F, then 14 bits of width - 1, 14 of height - 1, the alpha hint and 3 bits of
      // version, from the lowest bit up.
      if (got < 5) return tooShort(5);
      if (head[0] != 0x2F) {
        TzorMetaItem::Add(this, "Signature", "Not the lossless signature 2F", etWarning);
        return;
      }
      // Bytes 1 to 4 hold the packed fields, which is why five bytes are needed.
      const uint32_t bits = GetU32LE(head + 1);
      // Low 14 bits 0x27F give a width of 640; the next 14 bits give the height in the same way.
      const uint32_t width = (bits & 0x3FFF) + 1, height = ((bits >> 14) & 0x3FFF) + 1;
      field("Width", std::to_string(width));
      field("Height", std::to_string(height));
      field("Alpha used", YesNo((bits >> 28) & 1));
      FSummary = "Lossless, " + Dimensions(width, height);
      return;
    }
    case RIFFID("ANIM"): {
      if (got < 6) return tooShort(6);
      // Blue, green, red, alpha.
      field("Background colour", "#" + IntToHex(head[2], 2) + IntToHex(head[1], 2) + IntToHex(head[0], 2) +
                                     ", alpha " + std::to_string(head[3]));
      const uint16_t loops = GetU16LE(head + 4);
      // A stored 0 means the animation repeats without end.
      field("Loop count", loops == 0 ? std::string("Without end") : std::to_string(loops));
      return;
    }
    case RIFFID("ANMF"): {
      // Three 24-bit offsets, width, height and duration take 15 bytes, and the flags byte makes
      // 16.
      if (got < 16) return tooShort(16);
      // The offsets are stored halved: a stored 5 gives 10.
      const uint32_t x = 2 * U24LE(head), y = 2 * U24LE(head + 3);
      const uint32_t width = U24LE(head + 6) + 1, height = U24LE(head + 9) + 1;
      const uint32_t duration = U24LE(head + 12);
      field("Offset, X", std::to_string(x));
      field("Offset, Y", std::to_string(y));
      field("Width", std::to_string(width));
      field("Height", std::to_string(height));
      field("Duration", std::to_string(duration) + " ms");
      // Bit 1 turns blending off and bit 0 clears to the background.
      field("Blending", (head[15] & 2) ? "Do not blend" : "Alpha-blend");
      field("Disposal", (head[15] & 1) ? "Background" : "None");
      FSummary = Dimensions(width, height) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                 "), shown for " + std::to_string(duration) + " ms";
      return;
    }
    default:
      return;
  }
}

std::string TzorRIFFFileWebPChunk::GetValue() const {
  // "ANIM" never sets FSummary, so without an owner its value is empty.
  if (FID != RIFFID("ANIM") || !Owner()) return FSummary;
  // The frames follow the animation header: counted when the report asks.
  int frames = 0;
  // Counts the owner's "ANMF" chunks on every call, so frames loaded after the header are
  // included.
  for (int i = 0; i < Owner()->ItemCount(); ++i)
    if (auto* chunk = MetaCast<TzorChunkFileChunk>(Owner()->GetItem(i));
        chunk && chunk->ID() == RIFFID("ANMF"))
      ++frames;
  return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

// ---- start-up ----

void RegisterRIFFMetadataChunkClasses() {
  RegisterRIFFChunkClass(&TzorRIFFFileWebPChunk::StaticClass());
  RegisterRIFFChunkClass(&TzorRIFFFileEXIFChunk::StaticClass());
  RegisterRIFFChunkClass(&TzorRIFFFileXMPChunk::StaticClass());
  RegisterRIFFChunkClass(&TzorRIFFFileICCPChunk::StaticClass());
  RegisterRIFFChunkClass(&TzorRIFFFileStrdChunk::StaticClass());
}

}  // namespace zor
