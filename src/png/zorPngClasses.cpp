#include "png/zorPngClasses.h"

#include "meta/zorMetaRegistry.h"
#include "png/zorPngChunks.h"

namespace zor {

void RegisterPngClasses() {
  RegisterLaterMetaFileClass(&TzorPngFile::StaticClass());
  // The layouts of the vocabulary first: the chunk types with readers of their own are asked
  // before it.
  RegisterPngChunkClass(&TzorPngFieldsChunk::StaticClass());
  RegisterPngChunkClass(&TzorPngImageDataChunk::StaticClass());
  RegisterPngChunkClass(&TzorPngTextChunk::StaticClass());
  RegisterPngChunkClass(&TzorPngExifChunk::StaticClass());
  RegisterPngChunkClass(&TzorPngICCChunk::StaticClass());
}

void UnregisterPngClasses() {
  ClearPngChunkClassRegistry();
}

}  // namespace zor
