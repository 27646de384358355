#include "meta/zorJpegMarkers.h"

#include <array>
#include <cstring>

namespace zor {

namespace {

// Sequential bytes through a local buffer; the searches of entropy-coded data look for FF a
// buffer at a time.
class TzorMarkerScanner {
 public:
  TzorMarkerScanner(TzorStream& AStream, int64_t AFrom) : FStream(AStream), FBase(AFrom) {
    FStream.SetPosition(AFrom);
  }
  // The next byte, or -1 at the end.
  int Next() {
    if (FAt == FCount && !Fill()) return -1;
    return FBuffer[FAt++];
  }
  // Moves to the next FF byte and past it; false at the end.
  bool SkipToFF() {
    for (;;) {
      if (FAt == FCount && !Fill()) return false;
      const void* ff = std::memchr(FBuffer.data() + FAt, 0xFF, FCount - FAt);
      if (ff) {
        FAt = static_cast<size_t>(static_cast<const uint8_t*>(ff) - FBuffer.data()) + 1;
        return true;
      }
      FAt = FCount;
    }
  }
  // Skips ACount bytes; false when the stream ends first.
  bool Skip(int64_t ACount) {
    const auto inBuffer = static_cast<int64_t>(FCount - FAt);
    if (ACount <= inBuffer) {
      FAt += static_cast<size_t>(ACount);
      return true;
    }
    const int64_t target = Position() + ACount;
    if (target > FStream.Size()) return false;
    FBase = target;
    FAt = FCount = 0;
    FStream.SetPosition(target);
    return true;
  }
  int64_t Position() const { return FBase + static_cast<int64_t>(FAt); }

 private:
  bool Fill() {
    FBase += static_cast<int64_t>(FCount);
    FCount = FStream.Read(FBuffer.data(), FBuffer.size());
    FAt = 0;
    return FCount > 0;
  }

  TzorStream& FStream;
  std::array<uint8_t, 64 * 1024> FBuffer{};
  int64_t FBase;
  size_t FAt = 0;
  size_t FCount = 0;
};

}  // namespace

bool IsJpegImageAt(TzorStream& AStream) {
  TzorPositionKeeper keeper(AStream);
  uint8_t head[3] = {};
  return AStream.Read(head, 3) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

int64_t FindJpegImageEnd(TzorStream& AStream, int64_t AFrom, bool AInScan) {
  TzorPositionKeeper keeper(AStream);
  TzorMarkerScanner in(AStream, AFrom);
  bool inScan = AInScan;
  for (;;) {
    int marker;
    if (inScan) {
      // Entropy-coded data: only a marker that is neither stuffing (FF 00) nor a restart ends it.
      if (!in.SkipToFF()) return -1;
      do marker = in.Next();
      while (marker == 0xFF);
      if (marker < 0) return -1;
      if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    } else {
      if (in.Next() != 0xFF) return -1;
      do marker = in.Next();
      while (marker == 0xFF);
      if (marker < 0) return -1;
    }
    if (marker == 0xD9) return in.Position();
    // Markers without a length: start of image, restarts, the temporary marker.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      inScan = false;
      continue;
    }
    const int high = in.Next(), low = in.Next();
    if (high < 0 || low < 0) return -1;
    const int length = (high << 8) | low;
    if (length < 2 || !in.Skip(length - 2)) return -1;
    inScan = marker == 0xDA;
  }
}

}  // namespace zor
