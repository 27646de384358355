// Maker notes (EXIF tag 0x927C): the base entry that every vendor class derives from, the two
// classes for maker notes that are a JPEG picture, and what the vendor readers share: the
// directory reader configured by a layout row, the byte-order guess, the JPEG start scan and the
// scan behind the offset-base repair.
//
// A vendor class is chosen by the first bytes of the maker note (its signatures); the main EXIF
// registry asks the newest class first, so the vendors registered last are tried first and the
// base class, which accepts every maker note, last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exif/zorExifEx.h"
#include "jpeg/zorJpegFile.h"

namespace zor {

// ---- class references ----

class TzorExifMakerNoteEntryClass : public TzorExifTagClass<0x927C> {
 public:
  using TzorExifTagClass::TzorExifTagClass;
  virtual int GetSignatureCount() const { return GetSignature(0).empty() ? 0 : 1; }
  virtual std::string GetSignature(int AIndex) const { return {}; }
  // Whether the data holds one of the class's signatures; the base class takes every maker note.
  bool IsValid(TzorExifTag ATag, TzorExifType AType, TzorExifValueCount ACount, int64_t AStart,
               TzorStream& AStream, bool ASwapBytes) const override;
};

// The signatures of a class as string literals ("OLYMP\0" is six bytes).
template <class TBase, TzorJpegSignatureText... ASignatures>
class TzorMakerNoteSignatures : public TBase {
 public:
  using TBase::TBase;
  int GetSignatureCount() const override { return sizeof...(ASignatures); }
  std::string GetSignature(int AIndex) const override {
    int index = 0;
    std::string result;
    ((index++ == AIndex ? (void)(result = ASignatures.Str()) : (void)0), ...);
    return result;
  }
};

// ---- scans over a maker note's bytes ----

// The scan the vendors' repairs share: a window of AWidth bytes moves over the data one byte at a
// time while more than AWidth bytes remain unread, so a match must begin at least 2 * AWidth bytes
// before the end. The first place where AMatches(bytes) holds, or nothing.
template <class TMatch>
std::optional<int64_t> ScanMakerNote(const TzorMemoryStream& ARaw, int64_t AWidth, TMatch AMatches) {
  const uint8_t* bytes = ARaw.Memory();
  for (int64_t at = 0; at + 2 * AWidth <= ARaw.Size(); ++at)
    if (AMatches(bytes + at)) return at;
  return std::nullopt;
}
// The first FF D8 FF that begins at least eight bytes before the end of the data; the stream is
// left on it. Without one the stream's position is undefined and the result empty.
std::optional<int64_t> FindJpegStart(TzorMemoryStream& ARaw);
// The first place where ABytes stand, by the shared scan with a window as long as ABytes.
std::optional<int64_t> FindBytes(const TzorMemoryStream& ARaw, std::string_view ABytes);
// Copies ARaw from AFrom to its end (after APrefix) into the node's thumbnail, when the reader's
// limits allow it.
void CopyThumbnail(TzorExifObject& ANode, const TzorMemoryStream& ARaw, int64_t AFrom,
                   std::string_view APrefix = {});

// Whether the three bytes at ABytes open a JPEG picture (start of image, then a marker).
inline bool IsJpegStart(const uint8_t* ABytes) {
  return ABytes[0] == 0xFF && ABytes[1] == 0xD8 && ABytes[2] == 0xFF;
}
// Preview entries whose value is a whole JPEG picture: the value becomes the entry's thumbnail
// when it opens like one, and the row shows the picture, or else the value's bytes.
void TakeJpegValueAsThumbnail(TzorExifEntry& AEntry);
void FillHTMLThumbnailOrHexDump(TzorExifEntry& AEntry, const std::string& AHtmlTab, TzorStrings& AStrings,
                                const TzorHTMLImgRec& AImgRec);

// A value's bytes as 8-bit text up to the first zero byte, without leading and trailing blanks.
std::string BytesAsTrimmedText(const TzorExifData& AData);

// A read-only view of a maker note's bytes whose positions may lie before its first byte: reads
// there fail instead of landing on byte 0 (for directories whose offsets count from before the
// maker note but may only reach inside it).
class TzorMakerNoteBytesStream : public TzorStream {
 public:
  explicit TzorMakerNoteBytesStream(const TzorMemoryStream& ABytes) : FBytes(ABytes) {}
  size_t Read(void* ABuffer, size_t ACount) override;
  size_t Write(const void* ABuffer, size_t ACount) override { return 0; }
  int64_t Seek(int64_t AOffset, TzorSeekOrigin AOrigin) override;
  int64_t Size() const override { return FBytes.Size(); }

 protected:
  int64_t GetPosition() const override { return FPosition; }

 private:
  const TzorMemoryStream& FBytes;
  int64_t FPosition = 0;
};

// ---- vendor directory readers ----

// How a vendor directory finds its byte order.
enum TzorMakerNoteByteOrder : uint8_t {
  mboTiffHeader,   // a standard TIFF header ("II"/"MM", 42, link to the first directory)
  mboGuess,        // the byte-order guess at the entry count
  mboSkip2Guess,   // 2 bytes skipped, then the guess
  mboOlympusOld,   // 2 bytes kept as FUnknown, then the guess
  mboOlympusNew,   // "II"/"MM" as written, then 2 bytes kept as FUnknown
  mboMarkOrGuess,  // "II" or "MM" when there, else the guess at the next 2 bytes (left unread)
  mboLittle,       // nothing read, always little-endian
  mboBig,          // nothing read, always big-endian
  mboCarrier,      // nothing read, the byte order of the EXIF block the maker note stands in
};

// What tells one vendor directory from another when their reading is the same.
struct TzorMakerNoteLayout {
  TzorMakerNoteByteOrder ByteOrder;
  bool SingleDirectory;  // one directory at the position, no chain
  bool OnlyIFD0;
  bool RecordOffset;  // a single directory enters its offset in the offset array
};

// The byte-order guess: the entry count read little-endian as N is big-endian when its swapped
// value is smaller than N.
bool GuessBigEndian(uint16_t ACount);

// The vendor directory reader: a TzorExif whose header and chain follow a layout row. Its limits
// are those of the reader the maker note stands in, so a file cannot multiply its budget with
// maker notes.
class TzorExifMakerNoteReader : public TzorExif {
 public:
  using inherited = TzorExif;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorExifMakerNoteReader(TzorMetaObject* AOwner) : TzorExif(AOwner) {}
  void Configure(const TzorMakerNoteLayout& ALayout, TzorExifIFDClass AIFDClass);

  void ReadHeader(TzorStream& AStream) override;
  void ReadIFDChain(TzorExifOffsetArray& AOffsetArray, TzorStream& AStream, TzorExifIFDClass AIFDClass,
                    int64_t AStart) override;
  TzorExifLoadLimits* GetLoadLimits() override;
  uint16_t Unknown() const { return FUnknown; }

 private:
  TzorMakerNoteLayout FLayout{};
  uint16_t FUnknown = 0;
};

// ---- entries ----

class TzorExifMakerNoteEntryEx : public TzorExifEntryEx {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorExifMakerNoteEntryClass& MakerNoteClass() const {
    return static_cast<const TzorExifMakerNoteEntryClass&>(ClassRef());
  }
  using TzorExifEntryEx::TzorExifEntryEx;

  void Clear() override;
  // Leaves the raw data and AStream after the signature that matched (on the first byte of the
  // maker note when none did).
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

  TzorExif* Exif() const { return FExif; }
  TzorMemoryStream& Raw() { return Data().OriginalRawData(); }
  // The stream position of the maker note's first byte.
  int64_t MakerNoteStart() const { return FMakerNoteStart; }

 protected:
  // Creates FExif for ALayout and loads it from AStream's position with offsets counted from that
  // position + AStartOffset. Failures keep what was read; with APropagate they are raised after.
  TzorExifMakerNoteReader* LoadReader(const TzorMakerNoteLayout& ALayout, TzorExifIFDClass AIFDClass,
                                      TzorStream& AStream, int64_t AStartOffset, bool APropagate = false);
  // The offset repair: some cameras write offsets that do not point where the format says. When the
  // bytes an anchor entry's offset AAnchorOffset should point at were found AFound bytes into the
  // maker note instead, FExif is read again from ADirectoryStart with the offset base moved so
  // that the anchor lands on them. AMakerNoteStart is where the maker note starts in AStream.
  void LoadWithAnchorAt(const TzorMakerNoteLayout& ALayout, TzorExifIFDClass AIFDClass, TzorStream& AStream,
                        int64_t ADirectoryStart, int64_t AMakerNoteStart, int64_t AFound,
                        int64_t AAnchorOffset);
  // Drops FExif (and its rows).
  void DropExif();
  // The first directory of FExif, or nullptr.
  TzorExifCustomIFD* FirstIFD() const;
  // Gives FExif an empty directory when it has none.
  TzorExifCustomIFD* ForceFirstIFD();

  TzorExif* FExif = nullptr;
  int64_t FMakerNoteStart = 0;
};

// Maker notes that are a JPEG picture: the picture is the entry's thumbnail.
class TzorExifMakerNoteJpegPreviewEntry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
};

class TzorExifMakerNoteJpegPreviewEntry1 : public TzorExifMakerNoteJpegPreviewEntry {
 public:
  using inherited = TzorExifMakerNoteJpegPreviewEntry;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteJpegPreviewEntry::TzorExifMakerNoteJpegPreviewEntry;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

// The same after one zero byte, which the picture leaves out.
class TzorExifMakerNoteJpegPreviewEntry2 : public TzorExifMakerNoteJpegPreviewEntry {
 public:
  using inherited = TzorExifMakerNoteJpegPreviewEntry;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteJpegPreviewEntry::TzorExifMakerNoteJpegPreviewEntry;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

// ---- vendor entry-class registries ----

// One list per vendor directory class, filled at start-up and searched newest first like the
// main list.
class TzorMakerNoteEntryRegistry {
 public:
  void Register(const TzorExifEntryClass* AClass);
  void Clear();
  const TzorExifEntryClassList* List() const { return FClasses.empty() ? nullptr : &FClasses; }

 private:
  TzorExifEntryClassList FClasses;
};

}  // namespace zor
