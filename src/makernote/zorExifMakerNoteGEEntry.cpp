/*
 * Reads GE maker notes of two kinds from the bytes the base class keeps in Raw(). The first kind
 * reads a directory at byte 10. TzorExifGE_0IFD::OffsetBase picks that directory's offset base by
 * probing where its first out-of-line value lies, and a preview is copied from byte 1152 when the
 * bytes reach past it. The second kind reads a little-endian directory through TzorExifGE_CIFD,
 * which fixes the entry count and start, with a base chosen by the length of the signature.
 */
#include "makernote/zorExifMakerNoteGEEntry.h"

#include "platform/zorPlatform.h"

namespace zor {

namespace {

constexpr TzorMakerNoteLayout kGE_0Layout{mboTiffHeader, false, true, true};
constexpr TzorMakerNoteLayout kGE_CLayout{mboLittle, true, true, false};
// Where the first kind's preview starts.
constexpr int64_t kGE_0Preview = 1152;
// GE's cameras count the first kind's offsets from 12 bytes before its TIFF header.
constexpr int64_t kGE_0CameraBase = -12;

}  // namespace

const TzorExifEntryClass& TzorExifGE_0Entry0300::StaticClass() {
  static const TzorExifClassRef<TzorExifGE_0Entry0300, TzorExifTagClass<0x0300>> ref("TzorExifGE_0Entry0300");
  return ref;
}

std::string TzorExifGE_0Entry0300::GetValue() const {
  // Copies every byte and strips only trailing zeros, so zeros inside the text stay; AnsiToUtf8
  // then converts the result.
  std::string text(reinterpret_cast<const char*>(Data().RawData()), static_cast<size_t>(Data().ByteLength()));
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return platform::AnsiToUtf8(text);
}

const TzorExifCustomIFDClass& TzorExifGE_0IFD::StaticClass() {
  static const TzorClassRef<TzorExifGE_0IFD, TzorExifCustomIFDClass> ref("TzorExifGE_0IFD");
  return ref;
}

TzorMakerNoteEntryRegistry& TzorExifGE_0IFD::Registry() {
  static TzorMakerNoteEntryRegistry registry;
  return registry;
}

void TzorExifGE_0IFD::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) {
  // The whole directory read shifts by OffsetBase, which probes from the stream's current
  // position, where the directory's count stands.
  TzorExifCustomIFD::LoadFromStream(AStart + OffsetBase(AStart, AStream), AOffsetArray, AStream);
}

int64_t TzorExifGE_0IFD::OffsetBase(int64_t AStart, TzorStream& AStream) const {
  TzorPositionKeeper keeper(AStream);
  // SwapBytes picks the byte order for every number the probe reads.
  const auto u16 = [&] { return SwapBytes() ? ReadU16BE(AStream) : ReadU16LE(AStream); };
  const auto u32 = [&] { return SwapBytes() ? ReadU32BE(AStream) : ReadU32LE(AStream); };
  try {
    const int count = u16();
    if (count > 255) return 0;  // more than the directory reader takes
    // Where a writer puts the first value: after the entries, or after the link to a next directory.
    const int64_t end = AStream.Position() + 12 * int64_t{count};
    int64_t first = -1;
    for (int i = 0; i < count; ++i) {
      u16();  // the tag
      const uint16_t type = u16();
      // The product is formed in 64 bits, so a huge value count cannot overflow before it is
      // compared with 4.
      const uint64_t length = uint64_t{u32()} * static_cast<uint64_t>(ItemSizeOfType(type));
      const int64_t offset = u32();
      // An offset of 0 marks a value the camera left out.
      if (length > 4 && offset != 0 && (first < 0 || offset < first)) first = offset;
    }
    // Example: with AStart 10 and entries ending at 56, a smallest offset of 50 gives 60 = end +
    // 4, so the base is 0; a smallest offset of 62 fits only with -12, since 10 - 12 + 62 = 60.
    const auto followsEntries = [&](int64_t ABase) {
      return AStart + ABase + first == end || AStart + ABase + first == end + 4;
    };
    // With no out-of-line value, or one that already fits base 0, the base stays 0; -12 is chosen
    // only when that alone fits.
    if (first < 0 || followsEntries(0)) return 0;
    return followsEntries(kGE_0CameraBase) ? kGE_0CameraBase : 0;
  } catch (const std::exception&) {
    return 0;  // the directory's own reading tells what is wrong
  }
}

const TzorExifCustomIFDClass& TzorExifGE_CIFD::StaticClass() {
  static const TzorClassRef<TzorExifGE_CIFD, TzorExifCustomIFDClass> ref("TzorExifGE_CIFD");
  return ref;
}

void TzorExifGE_CIFD::AdjustEntryCount(uint16_t& ACount, TzorStream& AStream, int64_t AStart) {
  // Other counts pass unchanged. The position is set to byte 14 of the stream wherever it stood,
  // so the stream must be the maker note's own bytes.
  if (ACount == 22) ACount = 25;
  AStream.SetPosition(14);
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteGE_0Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteGE_0Entry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "GE\0", "GENIC\0">>
      ref("TzorExifMakerNoteGE_0Entry");
  return ref;
}

void TzorExifMakerNoteGE_0Entry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  TzorMemoryStream& raw = Raw();
  raw.SetPosition(10);
  LoadReader(kGE_0Layout, &TzorExifGE_0IFD::StaticClass(), raw, 0);
  // Only maker notes longer than 1152 bytes get a preview; shorter ones load the directory alone.
  if (raw.Size() > kGE_0Preview) CopyThumbnail(*this, raw, kGE_0Preview);
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteGE_CEntry::StaticClass() {
  static const TzorExifClassRef<
      TzorExifMakerNoteGE_CEntry,
      TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "GE\x0C", "GENERALE\x0C">>
      ref("TzorExifMakerNoteGE_CEntry");
  return ref;
}

void TzorExifMakerNoteGE_CEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  TzorMemoryStream& raw = Raw();
  raw.Seek(3, TzorSeekOrigin::soCurrent);
  // After the long signature offsets count from the maker note's first byte, else from here.
  const int64_t position = raw.Position();
  // After the nine-byte signature the three skipped bytes put the position at 12; after the
  // three-byte one they put it at 6.
  LoadReader(kGE_CLayout, &TzorExifGE_CIFD::StaticClass(), raw, position == 12 ? -12 : 0);
}

}  // namespace zor
