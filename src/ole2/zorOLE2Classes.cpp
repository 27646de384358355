/*
 * Registers the compound-file class, both FlashPix JPEG segment classes and the property classes
 * with the shared registries; unregistering clears only the property classes.
 */
#include "ole2/zorOLE2Classes.h"

#include "jpeg/zorJpegFile.h"
#include "meta/zorMetaRegistry.h"
#include "ole2/zorJpegFileFPXRSegment.h"
#include "ole2/zorOLE2File.h"
#include "ole2/zorOLE2PropertySet.h"

namespace zor {

void RegisterOLE2Classes() {
  RegisterMetaFileClass(&TzorOLE2File::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileFPXR2Segment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileFPXR4Segment::StaticClass());
  RegisterOLE2PropertyClasses();
}

void UnregisterOLE2Classes() {
  ClearOLE2PropertyClasses();
}

}  // namespace zor
