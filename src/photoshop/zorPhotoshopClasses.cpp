/*
 * Start-up entry points for the Photoshop classes: the PSD file class alone, the two APP13 segment
 * classes followed by the block classes, and a clear that empties only the block-class registry.
 */
#include "photoshop/zorPhotoshopClasses.h"

#include "meta/zorMetaRegistry.h"
#include "photoshop/zor8BIM.h"
#include "photoshop/zorJpegFilePhotoshopSegment.h"
#include "photoshop/zorPsdFile.h"

namespace zor {

void RegisterPsdFileClass() {
  RegisterMetaFileClass(&TzorPsdFile::StaticClass());
}

void RegisterPhotoshopClasses() {
  RegisterJpegFileSegmentClass(&TzorJpegFilePhotoshopSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileAdobePhotoshopSegment::StaticClass());
  Register8BIMBlockClasses();
}

void ClearPhotoshopClasses() {
  Clear8BIMBlockClassRegistry();
}

}  // namespace zor
