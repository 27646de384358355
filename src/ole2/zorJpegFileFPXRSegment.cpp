/*
 * Reads FlashPix extension segments piece by piece. In LoadPart, type 1 is the contents list and
 * creates one TzorFPXREntry2 per listed stream. Type 2 is a piece of stream data; it is appended
 * to the entry with the matching index, or to a new TzorFPXREntry1 when no entry has that index.
 * After all pieces are in, LoadJoinedParts has each contents entry Assemble its bytes into a
 * property set or a thumbnail. FujiFilm layouts are detected on an entry's first piece and decide
 * how its later pieces are skipped.
 */
#include "ole2/zorJpegFileFPXRSegment.h"

#include <cstring>

#include "meta/zorMetaHtml.h"
#include "platform/zorUtf.h"

namespace zor {

namespace {

// Reads three bytes at P, so callers make sure they exist.
bool IsJpegStart(const uint8_t* P) {
  return P[0] == 0xFF && P[1] == 0xD8 && P[2] == 0xFF;
}

// Whether the bytes AOffset ahead of the position begin FF D8 FF; the position is kept.
bool JpegStartAhead(TzorStream& AStream, int64_t AOffset) {
  TzorPositionKeeper keeper(AStream);
  AStream.Seek(AOffset, TzorSeekOrigin::soCurrent);
  uint8_t head[4] = {};
  // A read of fewer than 4 bytes counts as no JPEG start.
  return AStream.Read(head, 4) == 4 && IsJpegStart(head);
}

// Clears the per-thread FlashPix flag however the reading ends.
class TzorFPXRModeScope {
 public:
  // The destructor clears the flag, so an exception thrown while a property set is parsed still
  // leaves it off.
  TzorFPXRModeScope() { SetFPXRMode(true); }
  ~TzorFPXRModeScope() { SetFPXRMode(false); }
  TzorFPXRModeScope(const TzorFPXRModeScope&) = delete;
  TzorFPXRModeScope& operator=(const TzorFPXRModeScope&) = delete;
};

}  // namespace

// ---- entries ----

const TzorMetaObjectClass& TzorFPXRBaseEntry::StaticClass() {
  static const TzorClassRef<TzorFPXRBaseEntry, TzorMetaObjectClass> ref("TzorFPXRBaseEntry");
  return ref;
}

TzorMemoryStream& TzorFPXRBaseEntry::ForceData() {
  // The buffer is made on first need. An entry that never gets data has none, and FillHTMLValue
  // shows it as a blank cell.
  if (!FData) FData = std::make_unique<TzorMemoryStream>();
  return *FData;
}

void TzorFPXRBaseEntry::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colValue);
  TzorMetaObject::GetHTMLColumns(AColumns);
}

void TzorFPXRBaseEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                      const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // A thumbnail is shown in preference to the raw bytes, which appear as a hex dump.
  if (HasThumbnail()) {
    ThumbnailStream()->SetPosition(0);
    HtmlThumbTable(AStrings, AHtmlTab, *ThumbnailStream(), true, 0, 0, ThumbnailFileName(), AImgRec);
  } else if (FData) {
    FData->SetPosition(0);
    HtmlHexDump(AStrings, AHtmlTab, *FData);
  } else {
    AStrings.push_back(AHtmlTab + "&nbsp;");
  }
}

const TzorMetaObjectClass& TzorFPXREntry1::StaticClass() {
  static const TzorClassRef<TzorFPXREntry1, TzorMetaObjectClass> ref("TzorFPXREntry1");
  return ref;
}

void TzorFPXREntry1::LoadDataFromStream(TzorStream& AStream) {
  // Only the first piece is checked. Later pieces reuse the result, so each piece of such a stream
  // has 51 bytes skipped.
  if (!FLoaded) {
    FLoaded = true;
    // Some FujiFilm cameras put a JPEG picture 51 bytes into each piece.
    FFujiFilmMode = AStream.Remaining() > 55 && JpegStartAhead(AStream, 51);
  }
  if (FFujiFilmMode) {
    AStream.Seek(51, TzorSeekOrigin::soCurrent);
    // The pictures of successive pieces go into one thumbnail stream.
    if (AStream.Remaining() > 0) ForceThumbnailStream().CopyFrom(AStream, AStream.Remaining());
  } else if (AStream.Remaining() > 0) {
    ForceData().CopyFrom(AStream, AStream.Remaining());
  }
}

const TzorMetaObjectClass& TzorFPXREntry2::StaticClass() {
  static const TzorClassRef<TzorFPXREntry2, TzorMetaObjectClass> ref("TzorFPXREntry2");
  return ref;
}

void TzorFPXREntry2::LoadFromStream(TzorStream& AStream) {
  FSize = ReadU32BE(AStream);
  FDefaultValue = ReadU8(AStream);
  std::u16string name;
  for (;;) {
    const char16_t unit = static_cast<char16_t>(ReadU16LE(AStream));
    if (unit == 0) break;
    name += unit;
  }
  FName = Utf16ToUtf8(name.data(), name.size());
  // A size of 0xFFFFFFFF marks a storage, whose class identifier follows its name.
  if (FSize == 0xFFFFFFFFu) FClassID = ReadGUID(AStream);
}

void TzorFPXREntry2::LoadDataFromStream(TzorStream& AStream) {
  ReadU32BE(AStream);  // the piece's offset in the stream: pieces come in order
  // The FinePix check runs on the first piece only, when FData does not exist yet.
  if (!FData) {
    ForceData();
    // The FinePix S5 Pro puts a 47-byte header before each piece of its preview.
    FFujiFilmFinePixS5ProMode = AStream.Remaining() > 51 && JpegStartAhead(AStream, 47);
  } else if (FFujiFilmFinePixS5ProMode) {
    // On a later FinePix piece, a zero word starts a header: the 4 bytes just read and the 43
    // skipped make its 47 bytes. Any other word is data, so it is put back.
    if (ReadU32BE(AStream) == 0)
      AStream.Seek(43, TzorSeekOrigin::soCurrent);
    else
      AStream.Seek(-4, TzorSeekOrigin::soCurrent);
  }
  if (AStream.Remaining() > 0) FData->CopyFrom(AStream, AStream.Remaining());
}

void TzorFPXREntry2::Assemble() {
  if (!FData) return;
  const auto& data = FData->Data();
  // FE FF opens a property-set stream.
  if (data.size() > 2 && data[0] == 0xFE && data[1] == 0xFF) {
    TzorFPXRModeScope mode;
    FData->SetPosition(0);
    FPropertySet = TzorOLE2PropertySet::Create(this, *FData);
  } else if (data.size() > 64 && IsJpegStart(data.data() + 47)) {
    ClearThumbnail();
    ForceThumbnailStream().Write(data.data() + 47, data.size() - 47);
  }
}

// ---- the segments ----

namespace {
// Consecutive FPXR segments of one marker form one logical segment.
template <TzorJpegMarker2 AMarker>
class TzorFPXRSegmentClass
    : public TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, AMarker, "FPXR\0"> {
  using Base = TzorJpegSegmentClassOf<TzorJpegFileThumbnailSegmentClass, AMarker, "FPXR\0">;

 public:
  using Base::Base;
  // Consecutive segments of the marker are joined into one.
  bool IsMultiSegment() const override { return true; }
};
}  // namespace

const TzorJpegFileSegmentClass& TzorJpegFileFPXR2Segment::StaticClass() {
  static const TzorClassRef<TzorJpegFileFPXR2Segment, TzorFPXRSegmentClass<0xE2>> ref(
      "TzorJpegFileFPXR2Segment");
  return ref;
}

void TzorJpegFileFPXR2Segment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                           const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // The segment itself gets no row, only its entries.
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

void TzorJpegFileFPXR2Segment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  inherited::LoadPart(APart, AIndex);
  ReadU8(APart);  // version
  const uint8_t type = ReadU8(APart);
  if (type == 1) {
    const uint16_t count = ReadU16BE(APart);
    for (uint16_t i = 0; i < count; ++i) {
      auto* entry = New<TzorFPXREntry2>(this);
      entry->SetEntryIndex(i);
      entry->LoadFromStream(APart);
    }
  } else if (type == 2) {
    uint16_t index = ReadU16LE(APart);
    // The index is read little-endian and swapped when it comes out as 256 or more. For example,
    // bytes 00 01 read as 0x0100 and swap to 1.
    if (index >= 256) index = SwapWord(index);
    TzorFPXRBaseEntry* target = nullptr;
    // Contents entries and data entries made by earlier pieces are both searched; the first with
    // the index wins.
    for (int i = 0; i < ItemCount() && !target; ++i) {
      auto* entry = MetaCast<TzorFPXRBaseEntry>(GetItem(i));
      if (entry && entry->EntryIndex() == index) target = entry;
    }
    if (!target) {
      target = New<TzorFPXREntry1>(this);
      target->SetEntryIndex(index);
    }
    target->LoadDataFromStream(APart);
  }
  // The part counts as read to its end, whatever its type held.
  APart.Seek(0, TzorSeekOrigin::soEnd);
}

void TzorJpegFileFPXR2Segment::LoadJoinedParts(TzorMemoryStream& AJoined) {
  // This runs only once every part is loaded, because a stream's bytes can span several segments.
  for (int i = 0; i < ItemCount(); ++i) {
    if (auto* entry = MetaCast<TzorFPXREntry2>(GetItem(i))) {
      try {
        entry->Assemble();
      } catch (const std::exception&) {
        // The entry keeps its bytes; the other streams are still assembled.
      }
    }
  }
}

// The APP4 form differs only in its marker; reading is inherited from the APP2 class.
const TzorJpegFileSegmentClass& TzorJpegFileFPXR4Segment::StaticClass() {
  static const TzorClassRef<TzorJpegFileFPXR4Segment, TzorFPXRSegmentClass<0xE4>> ref(
      "TzorJpegFileFPXR4Segment");
  return ref;
}

}  // namespace zor
