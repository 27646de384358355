/*
 * Shows the thumbnail segment's pictures in the HTML report and builds its items. LoadJoinedParts
 * splits the joined bytes of all parts into length-prefixed records, and AddItem adds either a
 * picture copied from a stream or one that points at a file region. Items that hold their own
 * bytes show them directly, while stream items fetch theirs only when their row is written.
 */
#include "jpeg/zorJpegFileThumSegment.h"

#include <algorithm>

namespace zor {

// ---- items ----

const TzorMetaObjectClass& TzorJpegFileThumSegmentBaseItem::StaticClass() {
  static const TzorClassRef<TzorJpegFileThumSegmentBaseItem, TzorMetaObjectClass> ref(
      "TzorJpegFileThumSegmentBaseItem");
  return ref;
}

const TzorMetaObjectClass& TzorJpegFileThumSegmentItem::StaticClass() {
  static const TzorClassRef<TzorJpegFileThumSegmentItem, TzorMetaObjectClass> ref("TzorJpegFileThumSegmentItem");
  return ref;
}

void TzorJpegFileThumSegmentItem::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  // An item with no picture contributes no column, and below it writes no row.
  if (HasThumbnail()) AColumns.Include(colValue);
}

void TzorJpegFileThumSegmentItem::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                              const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (HasThumbnail()) FillHTMLThumbnailRow(AHtmlTab, ALevel, nullptr, AColumns, AImgRec, AStrings);
}

const TzorMetaObjectClass& TzorJpegFileThumSegmentStreamItem::StaticClass() {
  static const TzorClassRef<TzorJpegFileThumSegmentStreamItem, TzorMetaObjectClass> ref(
      "TzorJpegFileThumSegmentStreamItem");
  return ref;
}

void TzorJpegFileThumSegmentStreamItem::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colValue);
}

void TzorJpegFileThumSegmentStreamItem::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                                    const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  std::unique_ptr<TzorStream> image;
  try {
    // Any exception from fetching leaves image null, and the row is skipped.
    image = OpenImageStream();
  } catch (const std::exception&) {
    // A picture that cannot be fetched is not shown.
  }
  // An empty stream is treated like no picture.
  if (image && image->Size() > 0) FillHTMLThumbnailRow(AHtmlTab, ALevel, image.get(), AColumns, AImgRec, AStrings);
}

const TzorMetaObjectClass& TzorJpegFileThumSegmentFileStreamItem::StaticClass() {
  static const TzorClassRef<TzorJpegFileThumSegmentFileStreamItem, TzorMetaObjectClass> ref(
      "TzorJpegFileThumSegmentFileStreamItem");
  return ref;
}

std::unique_ptr<TzorStream> TzorJpegFileThumSegmentFileStreamItem::OpenImageStream() {
  TzorFileStream file(FImageStreamFilename);
  // An offset outside the file gives no picture, so an empty file never gives one.
  if (FImageStreamOffset < 0 || FImageStreamOffset >= file.Size()) return nullptr;
  file.SetPosition(FImageStreamOffset);
  // A size of 0 means to the end; otherwise the size is clamped. For example, offset 900 in a
  // 1000-byte file with a size of 500 copies 100 bytes.
  const int64_t size = FImageStreamSize == 0 ? file.Remaining() : std::min<int64_t>(FImageStreamSize, file.Remaining());
  auto image = std::make_unique<TzorMemoryStream>();
  // The picture is copied into memory, so the file is closed when file goes out of scope, before
  // the picture is used.
  image->CopyFrom(file, size);
  return image;
}

// ---- the segment ----

const TzorJpegFileSegmentClass& TzorJpegFileThumSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileThumSegment, TzorJpegFileThumSegmentClass> ref("TzorJpegFileThumSegment");
  return ref;
}

int TzorJpegFileThumSegment::AddItem(TzorStream& AStream, int64_t ASize) {
  auto* item = New<TzorJpegFileThumSegmentItem>(this);
  // A size of zero or less takes all remaining bytes; a larger size is clamped to them.
  const int64_t size = ASize <= 0 ? AStream.Remaining() : std::min(ASize, AStream.Remaining());
  if (size > 0) item->ForceThumbnailStream().CopyFrom(AStream, size);
  return item->Index();
}

int TzorJpegFileThumSegment::AddItem(const std::string& AImageStreamFilename, int64_t AImageStreamOffset,
                                     uint32_t AImageStreamSize) {
  auto* item = New<TzorJpegFileThumSegmentFileStreamItem>(this);
  item->FImageStreamFilename = AImageStreamFilename;
  item->FImageStreamOffset = AImageStreamOffset;
  item->FImageStreamSize = AImageStreamSize;
  return item->Index();
}

void TzorJpegFileThumSegment::LoadJoinedParts(TzorMemoryStream& AJoined) {
  while (AJoined.Position() < AJoined.Size()) {
    // The item exists before its record header is read: a header cut short leaves it empty.
    auto* item = New<TzorJpegFileThumSegmentItem>(this);
    const int64_t declared = ReadU32LE(AJoined);
    // A count past the end is cut to what remains: a declared 100 with 20 left copies 20 and ends
    // the loop. A count of 0 gives an empty item and moves on by the 4 header bytes.
    const int64_t count = std::min<int64_t>(declared, AJoined.Remaining());
    if (count > 0) item->ForceThumbnailStream().CopyFrom(AJoined, count);
  }
}

void TzorJpegFileThumSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // No row of its own; each item writes its own row.
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

}  // namespace zor
