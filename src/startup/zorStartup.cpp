#include "startup/zorStartup.h"

#include "exif/zorExifClasses.h"
#include "jpeg/zorJpegClasses.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"
#include "riff/zorRIFFClasses.h"

namespace zor {

namespace {
bool GInitialized = false;
}

void InitializeQuillex() {
  if (GInitialized) return;
  GInitialized = true;
  // File classes first, then each format's own registries, in the order of the formats' layers.
  // Format modules add their Register...Classes() calls here as they arrive.
  RegisterJpegClasses();  // file class 1 (JPEG), JPEG segment classes, TDHD items
  RegisterExifClasses();  // file classes 3 and 4 (TIFF), the EXIF segment, entry classes
  RegisterRIFFClasses();  // the last file classes (RIFF, PAL, ANI), their chunk classes
}

void FinalizeQuillex() {
  if (!GInitialized) return;
  GInitialized = false;
  ClearMetaFileClassRegistry();
  ClearJpegClasses();
  UnregisterExifClasses();
  UnregisterRIFFClasses();
  DeleteReportImages();
}

}  // namespace zor
