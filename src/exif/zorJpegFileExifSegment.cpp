#include "exif/zorJpegFileExifSegment.h"

namespace zor {

namespace {

constexpr int kSignatureLength = 5;
// The writers that add bytes put four before the signature.
constexpr int kLateSignature = 4;

bool ReadSignature(TzorStream& AStream, const std::string& ASignature) {
  return ReadBytes(AStream, ASignature.size()) == ASignature;
}

}  // namespace

bool TzorJpegFileExifSegmentClass::IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const {
  if (ReadU8(AStream) != 0xFF) return false;
  const TzorJpegMarker2 marker = ReadU8(AStream);
  if (ACheckMarker && marker != GetMarker()) return false;
  if (ReadU16BE(AStream) < kSignatureLength + 2) return false;
  const std::string signature = GetSignature();
  if (!ReadSignature(AStream, signature)) {
    AStream.Seek(kLateSignature - kSignatureLength, TzorSeekOrigin::soCurrent);
    if (!ReadSignature(AStream, signature)) return false;
  }
  AStream.Seek(1, TzorSeekOrigin::soCurrent);
  return TzorExif::IsExif(AStream);
}

const TzorJpegFileExifSegmentClass& TzorJpegFileExifSegment::StaticClass() {
  static const TzorClassRef<TzorJpegFileExifSegment, TzorJpegFileExifSegmentClass> ref(
      "TzorJpegFileExifSegment");
  return ref;
}

TzorExifEx& TzorJpegFileExifSegment::Exif() {
  if (!FExif) FExif = New<TzorExifEx>(this);
  return *FExif;
}

void TzorJpegFileExifSegment::Clear() {
  TzorJpegFileSegment::Clear();
  FExif = nullptr;
}

void TzorJpegFileExifSegment::LoadPart(TzorMemoryStream& APart, int AIndex) {
  if (!ReadSignature(APart, JpegClass().GetSignature()))
    APart.Seek(kLateSignature, TzorSeekOrigin::soCurrent);
  APart.Seek(1, TzorSeekOrigin::soCurrent);
  // Offsets count from the byte after the pad; thumbnails can only use this segment's bytes here.
  Exif().LoadFromStream(APart, 0);
  APart.Seek(0, TzorSeekOrigin::soEnd);
}

void TzorJpegFileExifSegment::PostLoadFromStream(int64_t AStart, TzorStream& AStream) {
  if (!FExif) return;
  // Marker, length and signature; then the pad byte: the stream stands on the TIFF header.
  TzorJpegFileSegment::PostLoadFromStream(AStart, AStream);
  AStream.Seek(1, TzorSeekOrigin::soCurrent);
  FExif->PostLoadFromStream(AStart, AStream);
}

void TzorJpegFileExifSegment::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

}  // namespace zor
