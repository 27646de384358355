#include "exif/zorExifClasses.h"

#include "exif/zorExifEx.h"
#include "exif/zorJpegFileExifSegment.h"
#include "exif/zorTiffFile.h"

namespace zor {

void RegisterExifClasses() {
  RegisterTiffFileClasses();
  RegisterJpegFileSegmentClass(&TzorJpegFileExifSegment::StaticClass());
  RegisterExifEntryClasses();
}

void UnregisterExifClasses() {
  ClearExifEntryClassRegistries();
}

}  // namespace zor
