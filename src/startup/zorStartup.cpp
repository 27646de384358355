#include "startup/zorStartup.h"

#include "exif/zorExifClasses.h"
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
  RegisterExifClasses();
}

void FinalizeQuillex() {
  if (!GInitialized) return;
  GInitialized = false;
  ClearMetaFileClassRegistry();
  UnregisterExifClasses();
  DeleteReportImages();
}

}  // namespace zor
