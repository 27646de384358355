#include "exif/zorExifClasses.h"

#include "exif/zorExifEx.h"
#include "exif/zorJpegFileExifSegment.h"
#include "exif/zorJpegFileMPFSegment.h"
#include "exif/zorTiffFile.h"

namespace zor {

void RegisterExifClasses() {
  RegisterTiffFileClasses();
  RegisterJpegFileSegmentClass(&TzorJpegFileExifSegment::StaticClass());
  // Beyond the first segment classes: its signature keeps it from every segment they read.
  RegisterJpegFileSegmentClass(&TzorJpegFileMPFSegment::StaticClass());
  RegisterExifEntryClasses();
}

void UnregisterExifClasses() {
  ClearExifEntryClassRegistries();
}

}  // namespace zor
