#include "exif/zorExifClasses.h"

#include "exif/zorExifEx.h"
#include "exif/zorTiffFile.h"

namespace zor {

void RegisterExifClasses() {
  RegisterTiffFileClasses();
  RegisterExifEntryClasses();
}

void UnregisterExifClasses() {
  ClearExifEntryClassRegistries();
}

}  // namespace zor
