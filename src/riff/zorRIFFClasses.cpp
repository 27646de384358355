#include "riff/zorRIFFClasses.h"

#include "riff/zorRIFFACONFile.h"
#include "riff/zorRIFFFile.h"
#include "riff/zorRIFFMetadataChunks.h"
#include "riff/zorRIFFPALFile.h"

namespace zor {

namespace {

// Each RIFF form with the undoing of its registration; the generic RIFF file first, so that the
// palette and the animated cursor, registered after it, are tried before it.
struct TzorRIFFFormRegistration {
  void (*Register)();
  void (*Clear)();  // nullptr: cleared by another row
};

constexpr TzorRIFFFormRegistration kForms[] = {
    // The chunks that carry EXIF, XMP and ICC, and WebP's picture chunks: ahead of the first chunk
    // classes in the registry, so those are asked first; cleared with the RIFF file's registries.
    {RegisterRIFFMetadataChunkClasses, nullptr},
    {RegisterRIFFFileClasses, ClearRIFFFileClasses},
    {RegisterPalFileClasses, ClearPalFileClasses},
    {RegisterAniFileClasses, ClearAniFileClasses},
};

}  // namespace

void RegisterRIFFClasses() {
  for (const TzorRIFFFormRegistration& form : kForms) form.Register();
}

void UnregisterRIFFClasses() {
  for (const TzorRIFFFormRegistration& form : kForms)
    if (form.Clear) form.Clear();
}

}  // namespace zor
