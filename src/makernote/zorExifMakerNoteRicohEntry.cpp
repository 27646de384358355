/*
 * Reads Ricoh maker notes and two of their entries. TzorExifMakerNoteRicohEntry::LoadFromStream
 * loads the directory with LoadReader and TzorRicohIFD, may read it again (2 bytes further on, or
 * with an anchor found in the raw bytes), and then scans the raw bytes for a preview when the
 * image-info entry ended with a zero offset. TzorRicohImageInfoEntry takes the preview's offset
 * and size from its own value and copies the preview into its thumbnail stream.
 * TzorRicohPrintIMEntry hands its value bytes to TzorPrintIM.
 */
#include "makernote/zorExifMakerNoteRicohEntry.h"

#include <cstring>

#include "meta/zorMetaHtml.h"

namespace zor {

namespace {

// Every LoadReader and LoadWithAnchorAt call below uses this one layout, so each new read of the
// directory uses the same settings.
constexpr TzorMakerNoteLayout kRicohLayout{mboGuess, true, false, true};

// A 16-bit value of the data in the directory's byte order.
int ValueAt(const TzorMemoryStream& ARaw, int64_t AOffset, bool ASwapBytes) {
  // Nothing is checked here, so the caller must make sure AOffset + 2 <= size. For example, Size()
  // >= 30 is tested before reading at 28.
  const uint8_t* bytes = ARaw.Memory() + AOffset;
  // ASwapBytes selects a big-endian read. The bytes 0x01 0x02 give 258 when swapping and 513
  // otherwise.
  return ASwapBytes ? GetU16BE(bytes) : GetU16LE(bytes);
}

}  // namespace

const TzorExifEntryClass& TzorRicohPrintIMEntry::StaticClass() {
  // The function-local static is built on the first call and binds this class to tag 0x0E00.
  static const TzorExifClassRef<TzorRicohPrintIMEntry, TzorExifTagClass<0x0E00>> ref("TzorRicohPrintIMEntry");
  return ref;
}

void TzorRicohPrintIMEntry::Clear() {
  // With the pointer dropped, DoFillHTMLValueExist reports false until the next load.
  FPrintIM = nullptr;
  TzorExifEntry::Clear();
}

void TzorRicohPrintIMEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                           TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifEntry::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // The base load must run first, because it fills Data() with the value bytes that are parsed
  // here.
  FPrintIM = TzorPrintIM::LoadFromValue(this, Data().OriginalRawData());
}

void TzorRicohPrintIMEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // The value cell only gets a placeholder.
  AStrings.push_back(AHtmlTab + "&nbsp;");
}

const TzorExifEntryClass& TzorRicohImageInfoEntry::StaticClass() {
  static const TzorExifClassRef<TzorRicohImageInfoEntry, TzorExifTagClass<0x1001>> ref(
      "TzorRicohImageInfoEntry");
  return ref;
}

void TzorRicohImageInfoEntry::Clear() {
  FThumbnailOffset = 0;
  FThumbnailSize = 0;
  TzorExifEntry::Clear();
}

void TzorRicohImageInfoEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                             TzorStream& AStream, TzorExifValueCount ACount) {
  // The base load fills Data(), which holds the offset and size read below.
  TzorExifEntry::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  try {
    const TzorMemoryStream& raw = Data().OriginalRawData();
    const bool swap = SwapBytes();
    // The offset comes from bytes 28-29 and the size from bytes 30-31, each only if the value is
    // long enough. A shorter value leaves the field at what it held before, which is 0 after
    // Clear.
    if (raw.Size() >= 30) FThumbnailOffset = ValueAt(raw, 28, swap);
    if (raw.Size() >= 32) FThumbnailSize = ValueAt(raw, 30, swap);
    // The offset counts from AStart. With AStart 12 and offset 500, the preview is looked for at
    // 512.
    int64_t position = AStart + FThumbnailOffset;
    if (position > 2) {
      uint8_t bytes[4] = {};
      AStream.SetPosition(position);
      // If no JPEG start is at 512 but one is at 500, FThumbnailOffset drops from 500 to 488 and
      // position becomes 500. Positions below 12 are not moved back.
      if ((AStream.Read(bytes, 4) < 3 || !IsJpegStart(bytes)) && position >= 12) {
        // Some cameras count the preview's offset from 12 bytes further on.
        AStream.SetPosition(position - 12);
        if (AStream.Read(bytes, 4) >= 3 && IsJpegStart(bytes)) {
          FThumbnailOffset -= 12;
          position -= 12;
        }
      }
    }
    // The test reads above moved the stream, so it is set to the chosen position again.
    AStream.SetPosition(position);
    // The size is clipped to what the stream still holds. A size of 4000 with 1000 bytes left
    // copies 1000.
    const int64_t size = std::min<int64_t>(FThumbnailSize, AStream.Remaining());
    // A stored size of 0, or no bytes left at the position, means no preview is copied.
    if (size < 1) return;
    // If the load limits refuse this many bytes, the entry keeps no preview.
    if (TzorExifLoadLimits* limits = GetLoadLimits();
        limits && !limits->TakeBytes(static_cast<uint64_t>(size)))
      return;
    TzorMemoryStream& thumbnail = ForceThumbnailStream();
    // The stream is cleared first so no bytes from an earlier load stay behind the new preview.
    thumbnail.Clear();
    thumbnail.CopyFrom(AStream, size);
    thumbnail.SetPosition(0);
  } catch (const std::exception&) {
    // No preview then.
  }
}

void TzorRicohImageInfoEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                            const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  AStrings.push_back(AHtmlTab + "&nbsp;");
}

void TzorRicohImageInfoEntry::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  TzorExifEntry::FillHTMLRow(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
  // The child rows are indented two spaces and placed two levels below this entry's own row.
  const std::string tab = AHtmlTab + "  ";
  const TzorMemoryStream& raw = Data().OriginalRawData();
  const bool swap = SwapBytes();
  static constexpr struct {
    int64_t Offset;
    const char* Name;
  } kRows[] = {
      {0, "Pixel X Dimension"}, {2, "Pixel Y Dimension"}, {28, "Thumbnail offset"}, {30, "Thumbnail lenght"}};
  // Each row reads the stored value at its offset. The thumbnail offset shown is therefore the
  // stored one, even after FThumbnailOffset was moved back by 12.
  for (const auto& row : kRows)
    if (raw.Size() >= row.Offset + 2)
      FillHTMLNameValueRow(tab, ALevel + 2, AColumns, std::to_string(ValueAt(raw, row.Offset, swap)),
                           row.Name, AStrings);
  if (HasThumbnail()) {
    // The position is reset so that the row writer reads the preview from its first byte.
    ThumbnailStream()->SetPosition(0);
    FillHTMLThumbnailRow(tab, ALevel + 2, nullptr, AColumns, AImgRec, AStrings);
  }
}

const TzorExifCustomIFDClass& TzorRicohIFD::StaticClass() {
  static const TzorClassRef<TzorRicohIFD, TzorExifCustomIFDClass> ref("TzorRicohIFD");
  return ref;
}

TzorMakerNoteEntryRegistry& TzorRicohIFD::Registry() {
  // There is one registry per IFD class, shared by all TzorRicohIFD objects; GetEntryClassList
  // returns its list.
  static TzorMakerNoteEntryRegistry registry;
  return registry;
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteRicohEntry::StaticClass() {
  // Either spelling of the signature selects this class.
  static const TzorExifClassRef<TzorExifMakerNoteRicohEntry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "Ricoh", "RICOH">>
      ref("TzorExifMakerNoteRicohEntry");
  return ref;
}

void TzorExifMakerNoteRicohEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                 TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  AStream.Seek(3, TzorSeekOrigin::soCurrent);
  // start is the directory's position. The last argument to LoadReader is the TIFF header's
  // position minus that: a header at 12 and a directory at 900 give -888.
  int64_t start = AStream.Position();
  LoadReader(kRicohLayout, &TzorRicohIFD::StaticClass(), AStream, AStart - start);
  try {
    // A first entry of no known type: the directory starts 2 bytes later.
    if (TzorExifCustomIFD* directory = FirstIFD();
        directory && directory->EntryCount() > 0 && directory->Entries(0)->Type_() > 20) {
      start += 2;
      AStream.SetPosition(start);
      LoadReader(kRicohLayout, &TzorRicohIFD::StaticClass(), AStream, AStart - start);
    }
    // FirstIFD is called again after each possible reread instead of reusing the earlier pointer.
    TzorExifCustomIFD* directory = FirstIFD();
    if (TzorExifEntry* anchor = directory ? directory->FindEntry(0x2001, false) : nullptr) {
      const int64_t offset = anchor->Offset();
      // A 0x2001 entry with an offset below 1 ends the load here, so the preview scan at the end
      // does not run.
      if (offset < 1) return;
      char bytes[4] = {};
      AStream.SetPosition(AStart + offset);
      // The "[Ric" text is first looked for at the place the stored offset gives. Only if it is
      // not there are the raw maker-note bytes searched, and LoadWithAnchorAt then reloads using
      // both the found position and the stored offset. If the text is found nowhere, the directory
      // stays as it was read.
      if (AStream.Read(bytes, 4) != 4 || std::memcmp(bytes, "[Ric", 4) != 0) {
        if (const std::optional<int64_t> found = FindBytes(Raw(), "[Ric")) {
          LoadWithAnchorAt(kRicohLayout, &TzorRicohIFD::StaticClass(), AStream, start, FMakerNoteStart,
                           *found, offset);
        }
      }
    }
    directory = FirstIFD();
    auto* info = directory ? MetaCast<TzorRicohImageInfoEntry>(directory->FindEntry(0x1001, false)) : nullptr;
    // The scan only runs when a 0x1001 entry exists and its offset ended up 0.
    if (!info || info->ThumbnailOffset() != 0) return;
    const TzorMemoryStream& raw = Raw();
    // at + 4 <= Size() keeps four bytes available for IsJpegStart. The first match in the raw
    // bytes is used.
    for (int64_t at = 0; at + 4 <= raw.Size(); ++at)
      if (IsJpegStart(raw.Memory() + at)) {
        CopyThumbnail(*info, raw, at);
        return;
      }
  } catch (const std::exception&) {
    // The directory stays as read.
  }
}

}  // namespace zor
