/*
 * Provides the shared stream helpers and three concrete streams: a growable in-memory byte vector,
 * a read-only file stream with one read buffer, and a read-only view of a range of another stream.
 * Window hands out a range without copying it. TakeUnitBytes uses Window for large units and
 * copies small ones into memory, leaving the source after the unit either way. Seeks on the memory
 * and file streams clamp at zero but not at the end, and reads past the end return 0 bytes. The
 * byte-order readers and writers throw through ReadBuffer and WriteBuffer on a short transfer.
 */
#include "meta/zorStream.h"

#include <algorithm>
#include <cstring>

#include "platform/zorPlatform.h"

namespace zor {

// TzorMemoryStream overrides this; the file and window streams keep the throwing base.
void TzorStream::SetSize(int64_t) {
  throw EzorStreamError("Stream size cannot be changed");
}

int64_t TzorStream::Remaining() const {
  // Clamped so that a position seeked past the end gives 0, not a negative count.
  return std::max<int64_t>(0, Size() - Position());
}

void TzorStream::ReadBuffer(void* ABuffer, size_t ACount) {
  // A zero count never reaches Read, so an empty request does not throw even at the end.
  if (ACount != 0 && Read(ABuffer, ACount) != ACount) throw EzorStreamError("Stream read error");
}

void TzorStream::WriteBuffer(const void* ABuffer, size_t ACount) {
  if (ACount != 0 && Write(ABuffer, ACount) != ACount) throw EzorStreamError("Stream write error");
}

int64_t TzorStream::CopyFrom(TzorStream& ASource, int64_t ACount) {
  // A count of 0 or below copies all that is left: with 10 bytes remaining and ACount 0, ten bytes
  // are copied and 10 is returned.
  if (ACount <= 0) ACount = ASource.Remaining();
  uint8_t buffer[64 * 1024];
  int64_t left = ACount;
  while (left > 0) {
    size_t chunk = static_cast<size_t>(std::min<int64_t>(left, sizeof(buffer)));
    // A short source throws here, after earlier chunks are already written to this stream.
    ASource.ReadBuffer(buffer, chunk);
    WriteBuffer(buffer, chunk);
    left -= static_cast<int64_t>(chunk);
  }
  return ACount;
}

// ---- TzorMemoryStream ----

size_t TzorMemoryStream::Read(void* ABuffer, size_t ACount) {
  // The position may lie past the end after a seek; reads there return 0.
  if (FPosition >= Size()) return 0;
  size_t n = std::min<size_t>(ACount, static_cast<size_t>(Size() - FPosition));
  if (n) std::memcpy(ABuffer, FData.data() + FPosition, n);
  FPosition += static_cast<int64_t>(n);
  return n;
}

size_t TzorMemoryStream::Write(const void* ABuffer, size_t ACount) {
  // Marked changed even when the write is empty.
  FChanged = true;
  if (ACount == 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(ABuffer);
  const size_t at = static_cast<size_t>(FPosition);
  // Past the end the gap reads as zeros; what is written beyond the end is appended, not zeroed
  // first and then overwritten.
  if (at > FData.size()) FData.resize(at);
  // Size 10, position 8, 5 bytes: 2 overwrite bytes 8 and 9, 3 are appended, giving size 13 and
  // position 13. At position 12 the vector is first zero-padded to 12, and all 5 bytes are
  // appended for size 17.
  const size_t inside = std::min(ACount, FData.size() - at);
  if (inside) std::memcpy(FData.data() + at, bytes, inside);
  FData.insert(FData.end(), bytes + inside, bytes + ACount);
  FPosition = static_cast<int64_t>(at + ACount);
  return ACount;
}

int64_t TzorMemoryStream::Seek(int64_t AOffset, TzorSeekOrigin AOrigin) {
  int64_t base = AOrigin == TzorSeekOrigin::soBeginning ? 0
                 : AOrigin == TzorSeekOrigin::soCurrent ? FPosition
                                                        : Size();
  // Negative targets clamp to 0. A position past the end is kept, and the next Write pads up to it
  // with zeros.
  FPosition = std::max<int64_t>(0, base + AOffset);
  return FPosition;
}

void TzorMemoryStream::SetSize(int64_t ASize) {
  if (ASize < 0) ASize = 0;
  if (ASize != Size()) FChanged = true;
  FData.resize(static_cast<size_t>(ASize));
  // A shrink pulls the position back to the new end.
  if (FPosition > ASize) FPosition = ASize;
}

void TzorMemoryStream::Clear() {
  SetSize(0);
  FPosition = 0;
}

void TzorMemoryStream::Assign(const void* ABytes, size_t ACount) {
  // Only a change of length marks the stream changed; new content of the same length does not.
  if (ACount != FData.size()) FChanged = true;
  const auto* bytes = static_cast<const uint8_t*>(ABytes);
  FData.assign(bytes, bytes + ACount);
  if (FPosition > Size()) FPosition = Size();
}

void TzorMemoryStream::LoadFromStream(TzorStream& AStream) {
  // Reads the whole source from its start whatever its position, and leaves this stream at 0.
  AStream.SetPosition(0);
  int64_t n = AStream.Size();
  SetSize(n);
  FPosition = 0;
  // When n is 0, ReadBuffer skips the read, so an empty source is fine.
  AStream.ReadBuffer(FData.data(), static_cast<size_t>(n));
}

// ---- TzorFileStream ----

namespace {

// Bytes of a file opened elsewhere, read on demand without a buffer: pages read a window once.
class TzorFileWindow final : public TzorStream {
 public:
  // FOffset is the absolute file offset of the window's first byte, and FPosition counts from it.
  TzorFileWindow(std::shared_ptr<platform::TzorReadFile> AFile, int64_t AOffset, int64_t ASize)
      : FFile(std::move(AFile)), FOffset(AOffset), FSize(ASize) {}

  size_t Read(void* ABuffer, size_t ACount) override {
    if (FPosition >= FSize) return 0;
    const auto count =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(ACount), FSize - FPosition));
    size_t done = 0;
    // ReadAt may return fewer bytes than asked, so this loops until the count is met or ReadAt
    // returns 0.
    while (done < count) {
      const size_t n = FFile->ReadAt(static_cast<uint64_t>(FOffset + FPosition),
                                     static_cast<uint8_t*>(ABuffer) + done, count - done);
      if (n == 0) break;
      done += n;
      FPosition += static_cast<int64_t>(n);
    }
    return done;
  }
  // Read-only: nothing is transferred, so WriteBuffer throws.
  size_t Write(const void*, size_t) override { return 0; }
  int64_t Seek(int64_t AOffset, TzorSeekOrigin AOrigin) override {
    const int64_t base = AOrigin == TzorSeekOrigin::soBeginning ? 0
                         : AOrigin == TzorSeekOrigin::soCurrent ? FPosition
                                                                : FSize;
    FPosition = std::max<int64_t>(0, base + AOffset);
    return FPosition;
  }
  int64_t Size() const override { return FSize; }
  std::unique_ptr<TzorStream> Window(int64_t AOffset, int64_t ACount) const override {
    // Clamped into this window and made absolute, so nested windows share one open file. With
    // FOffset 100 and FSize 50, Window(40, 30) gives offset 140 and size 10.
    const int64_t offset = std::clamp<int64_t>(AOffset, 0, FSize);
    return std::make_unique<TzorFileWindow>(FFile, FOffset + offset,
                                            std::clamp<int64_t>(ACount, 0, FSize - offset));
  }

 protected:
  int64_t GetPosition() const override { return FPosition; }

 private:
  std::shared_ptr<platform::TzorReadFile> FFile;
  int64_t FOffset;
  int64_t FSize;
  int64_t FPosition = 0;
};

}  // namespace

// The size is taken once at opening; reads never go past it even if the file grows.
TzorFileStream::TzorFileStream(const std::string& AFileName)
    : FFile(platform::OpenReadFile(AFileName)), FSize(static_cast<int64_t>(FFile->Size())) {}

TzorFileStream::~TzorFileStream() = default;

platform::TzorFileStamp TzorFileStream::Stamp() const {
  return FFile->Stamp();
}

std::unique_ptr<TzorStream> TzorFileStream::Window(int64_t AOffset, int64_t ACount) const {
  const int64_t offset = std::clamp<int64_t>(AOffset, 0, FSize);
  // The window holds the open file through the shared_ptr, so it stays usable after this stream is
  // destroyed.
  return std::make_unique<TzorFileWindow>(FFile, offset, std::clamp<int64_t>(ACount, 0, FSize - offset));
}

size_t TzorFileStream::Read(void* ABuffer, size_t ACount) {
  auto* out = static_cast<uint8_t*>(ABuffer);
  size_t done = 0;
  while (done < ACount && FPosition < FSize) {
    int64_t bufEnd = FBufferStart + static_cast<int64_t>(FBufferFill);
    // Copy straight from the buffer when the position lies inside the bytes it holds.
    if (FPosition >= FBufferStart && FPosition < bufEnd) {
      size_t n = std::min<size_t>(ACount - done, static_cast<size_t>(bufEnd - FPosition));
      std::memcpy(out + done, FBuffer.get() + (FPosition - FBufferStart), n);
      done += n;
      FPosition += static_cast<int64_t>(n);
      continue;
    }
    // Large reads bypass the buffer; small ones refill it around the position.
    if (ACount - done >= kBufferSize) {
      // A short ReadAt loops again from the new position; 0 ends the read.
      size_t n = FFile->ReadAt(static_cast<uint64_t>(FPosition), out + done, ACount - done);
      if (n == 0) break;
      done += n;
      FPosition += static_cast<int64_t>(n);
      continue;
    }
    // Never larger than the file, and not zeroed: the read fills what is used.
    if (!FBuffer) {
      FBufferCapacity = static_cast<size_t>(std::min<int64_t>(FSize, kBufferSize));
      FBuffer.reset(new uint8_t[FBufferCapacity]);
    }
    // A read that jumps away from the buffer (a walk passing over image data to the next header)
    // fills a small window: the bytes after a header are often never wanted. A read that goes on
    // where the buffer ended fills it whole.
    const bool continues = FBufferFill == 0 || FPosition == bufEnd;
    const size_t fill = continues ? FBufferCapacity : std::min(FBufferCapacity, kJumpFillSize);
    // The buffer restarts at the current position, so a later read starting at its end counts as
    // continuing and gets a full fill.
    size_t n = FFile->ReadAt(static_cast<uint64_t>(FPosition), FBuffer.get(), fill);
    FBufferFill = n;
    FBufferStart = FPosition;
    // End of file or a failed read: return what was copied so far.
    if (n == 0) break;
  }
  return done;
}

size_t TzorFileStream::Write(const void*, size_t) {
  // Read-only: returning 0 makes WriteBuffer throw.
  return 0;
}

int64_t TzorFileStream::Seek(int64_t AOffset, TzorSeekOrigin AOrigin) {
  int64_t base = AOrigin == TzorSeekOrigin::soBeginning ? 0
                 : AOrigin == TzorSeekOrigin::soCurrent ? FPosition
                                                        : FSize;
  FPosition = std::max<int64_t>(0, base + AOffset);
  return FPosition;
}

// ---- TzorLimitStream ----

TzorLimitStream::TzorLimitStream(TzorStream& AStream, int64_t ASize)
    : FStream(AStream), FSize(ASize), FBaseOffset(AStream.Position()) {}

size_t TzorLimitStream::Read(void* ABuffer, size_t ACount) {
  // Seeking is free, but a read only ever sees the window.
  if (FPosition < 0 || FPosition >= FSize) return 0;
  const auto count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(ACount), FSize - FPosition));
  // The base stream is repositioned before every read, so moves made by other users of it do not
  // disturb this view. It is left just after the bytes read.
  FStream.SetPosition(FBaseOffset + FPosition);
  const size_t read = FStream.Read(ABuffer, count);
  FPosition += static_cast<int64_t>(read);
  return read;
}

size_t TzorLimitStream::Write(const void*, size_t) {
  // Throws at once, unlike the file streams, which report 0 bytes written.
  throw EzorStreamError("Cannot write to TzorLimitStream");
}

int64_t TzorLimitStream::Seek(int64_t AOffset, TzorSeekOrigin AOrigin) {
  switch (AOrigin) {
    case TzorSeekOrigin::soBeginning:
      // No clamping here: a negative or past-end position is kept, and Read returns 0 there.
      FPosition = AOffset;
      break;
    case TzorSeekOrigin::soCurrent:
      FPosition += AOffset;
      break;
    case TzorSeekOrigin::soEnd:
      FPosition = FSize + AOffset;
      break;
  }
  return FPosition;
}

std::unique_ptr<TzorStream> TzorLimitStream::Window(int64_t AOffset, int64_t ACount) const {
  const int64_t offset = std::clamp<int64_t>(AOffset, 0, FSize);
  // Offsets count from the base position captured at construction. Whatever the base stream's
  // Window returns is passed on, null included.
  return FStream.Window(FBaseOffset + offset, std::clamp<int64_t>(ACount, 0, FSize - offset));
}

// ---- units ----

std::unique_ptr<TzorStream> TakeUnitBytes(TzorStream& AStream, int64_t ACount, int64_t AHeldAtMost) {
  // Clamped to what remains: asking for 100 with 30 left takes 30.
  const int64_t count = std::clamp<int64_t>(ACount, 0, AStream.Remaining());
  const int64_t start = AStream.Position();
  // A unit larger than AHeldAtMost is returned as a window when the stream offers one. Otherwise,
  // and for smaller units, the bytes are copied into memory.
  if (count > AHeldAtMost) {
    if (std::unique_ptr<TzorStream> window = AStream.Window(start, count)) {
      // Making a window does not move the source, so the position is set past the unit here.
      AStream.SetPosition(start + count);
      return window;
    }
  }
  auto held = std::make_unique<TzorMemoryStream>();
  // CopyFrom takes 0 for "everything".
  if (count > 0) held->CopyFrom(AStream, count);
  // CopyFrom left the memory stream at its end; rewind so the caller reads from the unit's start.
  held->SetPosition(0);
  return held;
}

// ---- byte order ----

uint8_t ReadU8(TzorStream& AStream) {
  uint8_t b;
  AStream.ReadBuffer(&b, 1);
  return b;
}

uint16_t ReadU16BE(TzorStream& AStream) {
  uint8_t b[2];
  AStream.ReadBuffer(b, 2);
  return GetU16BE(b);
}

uint16_t ReadU16LE(TzorStream& AStream) {
  uint8_t b[2];
  AStream.ReadBuffer(b, 2);
  return GetU16LE(b);
}

uint32_t ReadU32BE(TzorStream& AStream) {
  uint8_t b[4];
  AStream.ReadBuffer(b, 4);
  return GetU32BE(b);
}

uint32_t ReadU32LE(TzorStream& AStream) {
  uint8_t b[4];
  AStream.ReadBuffer(b, 4);
  return GetU32LE(b);
}

uint64_t ReadU64LE(TzorStream& AStream) {
  // The low word is read in its own statement so that it is surely read first, as little-endian
  // order stores it.
  uint64_t lo = ReadU32LE(AStream);
  return lo | (static_cast<uint64_t>(ReadU32LE(AStream)) << 32);
}

uint64_t ReadU64BE(TzorStream& AStream) {
  uint64_t hi = ReadU32BE(AStream);
  return (hi << 32) | ReadU32BE(AStream);
}

std::string ReadBytes(TzorStream& AStream, size_t ACount) {
  // Never size a buffer beyond what the stream can still give.
  if (static_cast<int64_t>(ACount) > AStream.Remaining()) throw EzorStreamError("Stream read error");
  std::string s(ACount, '\0');
  AStream.ReadBuffer(s.data(), ACount);
  return s;
}

void WriteU8(TzorStream& AStream, uint8_t AValue) {
  AStream.WriteBuffer(&AValue, 1);
}

void WriteU16BE(TzorStream& AStream, uint16_t AValue) {
  uint8_t b[2] = {static_cast<uint8_t>(AValue >> 8), static_cast<uint8_t>(AValue)};
  AStream.WriteBuffer(b, 2);
}

void WriteU16LE(TzorStream& AStream, uint16_t AValue) {
  uint8_t b[2] = {static_cast<uint8_t>(AValue), static_cast<uint8_t>(AValue >> 8)};
  AStream.WriteBuffer(b, 2);
}

void WriteU32BE(TzorStream& AStream, uint32_t AValue) {
  uint8_t b[4] = {static_cast<uint8_t>(AValue >> 24), static_cast<uint8_t>(AValue >> 16),
                  static_cast<uint8_t>(AValue >> 8), static_cast<uint8_t>(AValue)};
  AStream.WriteBuffer(b, 4);
}

void WriteU32LE(TzorStream& AStream, uint32_t AValue) {
  uint8_t b[4] = {static_cast<uint8_t>(AValue), static_cast<uint8_t>(AValue >> 8),
                  static_cast<uint8_t>(AValue >> 16), static_cast<uint8_t>(AValue >> 24)};
  AStream.WriteBuffer(b, 4);
}

// ---- four-character codes ----

std::string FourCCToEscapedText(TzorFourCC ACode) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 4; ++i) {
    // Shifting by 8*i takes the lowest byte first, so the code's low byte comes first in the text.
    const auto b = static_cast<uint8_t>(ACode >> (8 * i));
    // Printable ASCII passes through except backslash and ampersand. These, control bytes and high
    // bytes become \x with two uppercase hex digits, so byte 0x0A gives \x0A.
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '&') {
      text += static_cast<char>(b);
    } else {
      text += "\\x";
      text += kHex[b >> 4];
      text += kHex[b & 15];
    }
  }
  return text;
}


}  // namespace zor
