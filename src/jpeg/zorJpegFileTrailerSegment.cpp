/*
 * Reads what follows a JPEG file's picture. AddJpegTrailer decides whether to look and where the
 * picture ends. LoadTrailer then splits the rest into consecutive JPEG pictures, each copied as a
 * thumbnail, plus one final row for anything else. TrailerName names that row from the signature
 * tables, or by whether its bytes are all zero. Every step moves the shared stream's position, so
 * each one sets the position before reading.
 */
#include "jpeg/zorJpegFileTrailerSegment.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "meta/zorJpegMarkers.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaItem.h"

namespace zor {

namespace {

// What a trailer that is not a JPEG picture may be, by bytes at an offset from its start.
struct TzorTrailerSignature {
  int Offset;
  std::string_view Bytes;
  const char* Name;
};
constexpr TzorTrailerSignature kStartSignatures[] = {
    {0, std::string_view("\x89PNG\r\n\x1A\n", 8), "PNG picture"},
    {4, "ftyp", "ISO media file (MP4, QuickTime, HEIF)"},
    {0, "RIFF", "RIFF file"},
    {0, "AXS!", "AFCP trailer"},
};
// Trailers known by their last bytes: the offset counts back from the end of the file.
constexpr TzorTrailerSignature kEndSignatures[] = {
    {4, "SEFT", "Samsung trailer"},
    {12, "AXS!", "AFCP trailer"},
    {4, "\xA1\xB2\xC3\xD4", "FotoStation trailer"},
    {8, "cbipcbbl", "Photo Mechanic trailer"},
};

bool HasBytesAt(TzorStream& AStream, int64_t AAt, std::string_view ABytes) {
  // The range is checked first, so an offset before the start or a signature running past the end
  // is a plain mismatch, and no read goes past the end.
  if (AAt < 0 || AAt + static_cast<int64_t>(ABytes.size()) > AStream.Size()) return false;
  AStream.SetPosition(AAt);
  return ReadBytes(AStream, ABytes.size()) == ABytes;
}

// The name of the bytes from AFrom to the end of the stream.
std::string TrailerName(TzorStream& AStream, int64_t AFrom) {
  // Tables are tried in order and the first match names the trailer; start signatures take
  // precedence over end ones.
  for (const TzorTrailerSignature& signature : kStartSignatures)
    if (HasBytesAt(AStream, AFrom + signature.Offset, signature.Bytes)) return signature.Name;
  for (const TzorTrailerSignature& signature : kEndSignatures)
    if (HasBytesAt(AStream, AStream.Size() - signature.Offset, signature.Bytes)) return signature.Name;
  // Zero bytes only: padding.
  AStream.SetPosition(AFrom);
  uint8_t buffer[4096];
  // Read in blocks of 4096 bytes: a single non-zero byte makes the range data, and an empty range
  // counts as zero padding.
  for (int64_t left = AStream.Size() - AFrom; left > 0;) {
    const size_t n = AStream.Read(buffer, static_cast<size_t>(std::min<int64_t>(left, sizeof(buffer))));
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i)
      if (buffer[i] != 0) return "Data";
    left -= static_cast<int64_t>(n);
  }
  return "Zero padding";
}

bool IndexesFurtherPictures(const TzorJpegFile& AFile) {
  // Built with an explicit length because the signature includes its NUL, which a plain literal
  // would cut off.
  static const std::string kMPF("MPF\0", 4);
  for (int i = 0; i < AFile.SegmentCount(); ++i)
    if (auto* segment = MetaCast<TzorJpegFileSegment>(AFile.GetSegment(i));
        segment && segment->JpegClass().GetSignature() == kMPF)
      return true;
  return false;
}

}  // namespace

const TzorJpegFileTrailerSegmentClass& TzorJpegFileTrailerSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileTrailerSegment, TzorJpegFileTrailerSegmentClass> ref(
      "TzorJpegFileTrailerSegment");
  return ref;
}

void TzorJpegFileTrailerSegment::LoadTrailer(TzorStream& AStream, int64_t AFrom) {
  FStreamOffset = AFrom;
  const int64_t size = AStream.Size();
  int64_t at = AFrom;
  // The pictures follow each other: together they copy no more than the file holds.
  for (int pictures = 0; at < size; ++pictures) {
    AStream.SetPosition(at);
    if (pictures == kMaxPictures || !IsJpegImageAt(AStream)) break;
    const int64_t end = FindJpegImageEnd(AStream, at, false);
    // A picture without an end marker runs to the end of the file. Example: a picture at 400 in a
    // 1000-byte file, ending at 700, is 300 bytes long, and the next one starts at 700. With no
    // end it is 600 bytes long and the loop ends.
    const int64_t length = (end < 0 ? size : end) - at;
    TzorMetaItem* picture = TzorMetaItem::Add(this, "JPEG picture", {});
    picture->SetOffset(at).SetSize(length);
    if (end < 0) TzorMetaItem::Add(picture, "End", "The picture has no end-of-image marker", etWarning);
    // FindJpegImageEnd moved the stream, so it is set back to the picture's start before copying.
    AStream.SetPosition(at);
    picture->ForceThumbnailStream().CopyFrom(AStream, length);
    at += length;
  }
  // Whatever no picture accounts for, including everything after kMaxPictures pictures, becomes a
  // single row.
  if (at < size) {
    TzorMetaItem* rest = TzorMetaItem::Add(this, TrailerName(AStream, at), {});
    rest->SetOffset(at).SetSize(size - at);
    AStream.SetPosition(at);
    // Only the first kMaxHexDumpBytes bytes are kept for the dump, and the row's value says when
    // that is fewer than its size.
    rest->Bytes().CopyFrom(AStream, std::min(size - at, kMaxHexDumpBytes));
    if (size - at > kMaxHexDumpBytes)
      rest->SetValue("The first " + std::to_string(kMaxHexDumpBytes) + " bytes");
  }
  AStream.Seek(0, TzorSeekOrigin::soEnd);
}

void TzorJpegFileTrailerSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                             const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

void AddJpegTrailer(TzorJpegFile& AFile, TzorStream& AStream, int64_t AScanData) {
  const int64_t size = AStream.Size();
  // Nothing is searched when there is no Multi-Picture segment and the last two bytes are the JPEG
  // end-of-image marker.
  if (!IndexesFurtherPictures(AFile) && HasBytesAt(AStream, size - 2, "\xFF\xD9")) {
    AStream.Seek(0, TzorSeekOrigin::soEnd);
    return;
  }
  const int64_t end = FindJpegImageEnd(AStream, AScanData, true);
  // An end at or before 0 means none was found, and an end equal to the size means nothing
  // follows; in both cases no segment is added.
  if (end > 0 && end < size)
    TzorMetaObject::New<TzorJpegFileTrailerSegment>(&AFile)->LoadTrailer(AStream, end);
  AStream.Seek(0, TzorSeekOrigin::soEnd);
}

}  // namespace zor
