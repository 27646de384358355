#include "exif/zorExifBlock.h"

namespace zor {

namespace {

// Moves past the JPEG-style header "Exif", 0 and a pad byte when the block starts with it.
void SkipExifHeader(TzorStream& AStream) {
  const int64_t start = AStream.Position();
  uint8_t head[6] = {};
  if (AStream.Read(head, sizeof(head)) == sizeof(head) && head[0] == 'E' && head[1] == 'x' &&
      head[2] == 'i' && head[3] == 'f' && head[4] == 0)
    return;
  AStream.SetPosition(start);
}

}  // namespace

bool IsExifBlock(TzorStream& AStream) {
  TzorPositionKeeper keeper(AStream);
  SkipExifHeader(AStream);
  return TzorExif::IsExif(AStream);
}

TzorExifEx* LoadExifBlock(TzorMetaObject& AOwner, TzorStream& AStream) {
  SkipExifHeader(AStream);
  if (!TzorExif::IsExif(AStream)) return nullptr;
  auto* reader = TzorMetaObject::New<TzorExifEx>(&AOwner);
  try {
    reader->LoadFromStream(AStream, 0);
  } catch (const std::exception&) {
    // A damaged directory ends the chain; what was read before it stays.
  }
  if (reader->IFDCount() == 0) {
    reader->Free();
    return nullptr;
  }
  return reader;
}

}  // namespace zor
