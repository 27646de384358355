// Byte streams: one interface with file, memory and limit streams, the byte-order helpers every
// format reader goes through, and the four-character codes of chunk and box formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/zorPlatform.h"

namespace zor {

// Base of every exception the system raises with its own message.
class EzorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read or write that could not move the bytes it was asked for.
class EzorStreamError : public EzorError {
 public:
  using EzorError::EzorError;
};

enum class TzorSeekOrigin { soBeginning, soCurrent, soEnd };

class TzorStream {
 public:
  virtual ~TzorStream() = default;

  // Moves up to ACount bytes; gives how many moved.
  virtual size_t Read(void* ABuffer, size_t ACount) = 0;
  virtual size_t Write(const void* ABuffer, size_t ACount) = 0;
  // Gives the new position. Positions past the end are allowed; reads there give nothing.
  virtual int64_t Seek(int64_t AOffset, TzorSeekOrigin AOrigin) = 0;
  virtual int64_t Size() const = 0;
  virtual void SetSize(int64_t ASize);

  int64_t Position() const { return GetPosition(); }
  void SetPosition(int64_t APosition) { Seek(APosition, TzorSeekOrigin::soBeginning); }
  // Bytes between the position and the end; 0 when the position is at or past the end.
  int64_t Remaining() const;

  // Exact forms: raise "Stream read error" / "Stream write error" on a short transfer.
  void ReadBuffer(void* ABuffer, size_t ACount);
  void WriteBuffer(const void* ABuffer, size_t ACount);
  // Copies ACount bytes from ASource's position (all remaining bytes when ACount is 0).
  int64_t CopyFrom(TzorStream& ASource, int64_t ACount);

  // ACount bytes from AOffset of this stream (cut to its end) as a stream of their own that reads
  // them from the file when asked and stays usable after this stream and its file stream are gone;
  // nullptr where the bytes are not on a file (they are in memory anyway).
  virtual std::unique_ptr<TzorStream> Window(int64_t AOffset, int64_t ACount) const { return nullptr; }

 protected:
  virtual int64_t GetPosition() const = 0;
};

// A growable block of bytes. Every owned byte buffer of the metadata tree is one of these.
class TzorMemoryStream : public TzorStream {
 public:
  TzorMemoryStream() = default;
  explicit TzorMemoryStream(std::vector<uint8_t> AData) : FData(std::move(AData)) {}

  size_t Read(void* ABuffer, size_t ACount) override;
  size_t Write(const void* ABuffer, size_t ACount) override;
  int64_t Seek(int64_t AOffset, TzorSeekOrigin AOrigin) override;
  int64_t Size() const override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t ASize) override;

  const uint8_t* Memory() const { return FData.data(); }
  uint8_t* Memory() { return FData.data(); }
  const std::vector<uint8_t>& Data() const { return FData; }
  void Clear();
  // Replaces the bytes by a copy of ACount bytes from elsewhere (not from this stream), without
  // zeroing the room first; the position stays within the new size.
  void Assign(const void* ABytes, size_t ACount);
  // Reads the whole of AStream from its start.
  void LoadFromStream(TzorStream& AStream);

  bool Changed() const { return FChanged; }

 protected:
  int64_t GetPosition() const override { return FPosition; }

 private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
  bool FChanged = false;
};

// A read-only, buffered view of a file: the format walks make many small reads.
class TzorFileStream : public TzorStream {
 public:
  // Raises the file system's error (platform::EzorFileError) when the file cannot be opened.
  explicit TzorFileStream(const std::string& AFileName);
  ~TzorFileStream() override;

  size_t Read(void* ABuffer, size_t ACount) override;
  size_t Write(const void* ABuffer, size_t ACount) override;
  int64_t Seek(int64_t AOffset, TzorSeekOrigin AOrigin) override;
  int64_t Size() const override { return FSize; }
  // Size and write time of the file as it was opened.
  platform::TzorFileStamp Stamp() const;
  // The window keeps the file open for as long as it lives.
  std::unique_ptr<TzorStream> Window(int64_t AOffset, int64_t ACount) const override;

 protected:
  int64_t GetPosition() const override { return FPosition; }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;
  static constexpr size_t kJumpFillSize = 4 * 1024;
  std::shared_ptr<platform::TzorReadFile> FFile;
  int64_t FSize = 0;
  int64_t FPosition = 0;
  std::unique_ptr<uint8_t[]> FBuffer;
  size_t FBufferCapacity = 0;
  size_t FBufferFill = 0;
  int64_t FBufferStart = 0;  // file offset of FBuffer[0]
};

// A read-only window of another stream: from that stream's position when the window is made, ASize
// bytes long. Every read repositions the underlying stream, so windows nest.
class TzorLimitStream : public TzorStream {
 public:
  TzorLimitStream(TzorStream& AStream, int64_t ASize);

  size_t Read(void* ABuffer, size_t ACount) override;
  // Raises "Cannot write to TzorLimitStream".
  size_t Write(const void* ABuffer, size_t ACount) override;
  int64_t Seek(int64_t AOffset, TzorSeekOrigin AOrigin) override;
  int64_t Size() const override { return FSize; }
  std::unique_ptr<TzorStream> Window(int64_t AOffset, int64_t ACount) const override;

  TzorStream& Stream() const { return FStream; }
  int64_t BaseOffset() const { return FBaseOffset; }

 protected:
  int64_t GetPosition() const override { return FPosition; }

 private:
  TzorStream& FStream;
  int64_t FSize;
  int64_t FBaseOffset;
  int64_t FPosition = 0;
};

// A unit of a file (a resource block, a chunk, a segment's data) larger than this is not held in
// memory: its node keeps a window onto the file and a page reads what it shows when it is built,
// so what a file costs stays bounded whatever sizes its units claim and have.
inline constexpr int64_t kMaxHeldUnitBytes = int64_t{16} << 20;

// The ACount bytes at the stream's position (cut to its end) as a unit keeps them: copied into
// memory when they are no more than AHeldAtMost or the stream is not on a file, else a window onto
// the file. The stream moves past them either way.
std::unique_ptr<TzorStream> TakeUnitBytes(TzorStream& AStream, int64_t ACount,
                                          int64_t AHeldAtMost = kMaxHeldUnitBytes);

// Byte order.
constexpr uint16_t SwapWord(uint16_t AValue) {
  return static_cast<uint16_t>((AValue >> 8) | (AValue << 8));
}
constexpr uint32_t SwapLong(uint32_t AValue) {
  return (AValue >> 24) | ((AValue >> 8) & 0x0000FF00u) | ((AValue << 8) & 0x00FF0000u) | (AValue << 24);
}
constexpr uint64_t SwapInt64(uint64_t AValue) {
  return (static_cast<uint64_t>(SwapLong(static_cast<uint32_t>(AValue))) << 32) | SwapLong(AValue >> 32);
}

uint8_t ReadU8(TzorStream& AStream);
uint16_t ReadU16BE(TzorStream& AStream);
uint16_t ReadU16LE(TzorStream& AStream);
uint32_t ReadU32BE(TzorStream& AStream);
uint32_t ReadU32LE(TzorStream& AStream);
uint64_t ReadU64LE(TzorStream& AStream);
uint64_t ReadU64BE(TzorStream& AStream);
// Reads exactly ACount bytes as an 8-bit string.
std::string ReadBytes(TzorStream& AStream, size_t ACount);

void WriteU8(TzorStream& AStream, uint8_t AValue);
void WriteU16BE(TzorStream& AStream, uint16_t AValue);
void WriteU16LE(TzorStream& AStream, uint16_t AValue);
void WriteU32BE(TzorStream& AStream, uint32_t AValue);
void WriteU32LE(TzorStream& AStream, uint32_t AValue);

// Little- and big-endian values in memory.
inline uint16_t GetU16LE(const uint8_t* P) {
  return static_cast<uint16_t>(P[0] | (P[1] << 8));
}
inline uint16_t GetU16BE(const uint8_t* P) {
  return static_cast<uint16_t>((P[0] << 8) | P[1]);
}
inline uint32_t GetU32LE(const uint8_t* P) {
  return P[0] | (P[1] << 8) | (P[2] << 16) | (static_cast<uint32_t>(P[3]) << 24);
}
inline uint32_t GetU32BE(const uint8_t* P) {
  return (static_cast<uint32_t>(P[0]) << 24) | (P[1] << 16) | (P[2] << 8) | P[3];
}

// Remembers a stream's position and puts it back when it goes out of scope, whatever happens.
class TzorPositionKeeper {
 public:
  explicit TzorPositionKeeper(TzorStream& AStream) : FStream(AStream), FPosition(AStream.Position()) {}
  ~TzorPositionKeeper() { FStream.SetPosition(FPosition); }
  TzorPositionKeeper(const TzorPositionKeeper&) = delete;
  TzorPositionKeeper& operator=(const TzorPositionKeeper&) = delete;

 private:
  TzorStream& FStream;
  int64_t FPosition;
};

// A four-character code (RIFF chunk, ISO box, ...) as its bytes stand in the file, the first in
// the lowest byte: read it with ReadU32LE whatever the format's byte order.
using TzorFourCC = uint32_t;

constexpr TzorFourCC FourCC(const char (&AText)[5]) {
  return static_cast<uint8_t>(AText[0]) | static_cast<uint8_t>(AText[1]) << 8 |
         static_cast<uint8_t>(AText[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(AText[3])) << 24;
}

// The four bytes of a code in file order. The code comes from the file and ends up in tab
// captions and file names, so only printable ASCII stands for itself; every other byte, and the
// backslash and ampersand (an escape and a caption mnemonic), is written as "\xHH".
std::string FourCCToEscapedText(TzorFourCC ACode);

}  // namespace zor
