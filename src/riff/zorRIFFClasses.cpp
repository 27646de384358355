#include "riff/zorRIFFClasses.h"

#include "riff/zorRIFFACONFile.h"
#include "riff/zorRIFFFile.h"
#include "riff/zorRIFFMetadataChunks.h"
#include "riff/zorRIFFPALFile.h"

namespace zor {

void RegisterRIFFClasses() {
  // The chunks that carry EXIF, XMP and ICC, and WebP's picture chunks: ahead of the first chunk
  // classes in the registry, so those are asked first.
  RegisterRIFFMetadataChunkClasses();
  RegisterRIFFFileClasses();
  RegisterPalFileClasses();
  RegisterAniFileClasses();
}

void UnregisterRIFFClasses() {
  ClearRIFFFileClasses();
  ClearPalFileClasses();
  ClearAniFileClasses();
}

}  // namespace zor
