/*
 * Reads a TIFF file as one segment whose single child is a TzorExifEx reader, and registers the
 * two file classes that accept such files.
 */
#include "exif/zorTiffFile.h"

#include "meta/zorMetaRegistry.h"

namespace zor {

const TzorTiffFileSegmentClass& TzorTiffFileSegment::StaticClass() {
  static const TzorClassRef<TzorTiffFileSegment, TzorTiffFileSegmentClass> ref("TzorTiffFileSegment");
  return ref;
}

void TzorTiffFileSegment::Clear() {
  TzorMetaFileSegment::Clear();
  FExif = nullptr;
}

void TzorTiffFileSegment::DoLoadFromStream(TzorStream& AStream) {
  // FExif is set before the load, so it is not null after DoLoadFromStream even when the load
  // fails. Load errors are swallowed, so the directories read before a failure stay.
  FExif = New<TzorExifEx>(this);
  try {
    FExif->LoadFromStream(AStream, 0);
  } catch (const std::exception&) {
    // A damaged directory ends the chain; the directories read before it are still the file's
    // report rather than nothing at all.
  }
}

void TzorTiffFileSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                      const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

const TzorTiffIIFileClass& TzorTiffIIFile::StaticClass() {
  static const TzorClassRef<TzorTiffIIFile, TzorTiffIIFileClass> ref("TzorTiffIIFile");
  return ref;
}

void TzorTiffIIFile::DoLoadFromStream(TzorStream& AStream) {
  // TzorTiffMMFile inherits this load, so both byte orders end up in one TzorTiffFileSegment.
  New<TzorTiffFileSegment>(this)->LoadFromStream(AStream);
}

const TzorTiffMMFileClass& TzorTiffMMFile::StaticClass() {
  static const TzorClassRef<TzorTiffMMFile, TzorTiffMMFileClass> ref("TzorTiffMMFile");
  return ref;
}

void RegisterTiffFileClasses() {
  RegisterMetaFileClass(&TzorTiffIIFile::StaticClass());
  RegisterMetaFileClass(&TzorTiffMMFile::StaticClass());
}

}  // namespace zor
