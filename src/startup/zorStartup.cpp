#include "startup/zorStartup.h"

#include "exif/zorExifClasses.h"
#include "jpeg/zorJpegClasses.h"
#include "makernote/zorMakerNoteClasses.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"

namespace zor {

namespace {
bool GInitialized = false;
}

void InitializeQuillex() {
  if (GInitialized) return;
  GInitialized = true;
  // File classes first, then each format's own registries, in the order of the formats' layers.
  // Format modules add their Register...Classes() calls here as they arrive.
  RegisterJpegClasses();       // file class 1 (JPEG), JPEG segment classes, TDHD items
  RegisterExifClasses();       // file classes 3 and 4 (TIFF), the EXIF segment, entry classes
  RegisterMakerNoteClasses();  // maker notes after the EXIF entry classes, vendor registries
}

void FinalizeQuillex() {
  if (!GInitialized) return;
  GInitialized = false;
  ClearMetaFileClassRegistry();
  ClearJpegClasses();
  UnregisterExifClasses();
  UnregisterMakerNoteClasses();
  DeleteReportImages();
}

}  // namespace zor
