// Start-up registration of the JPEG container: the file class, the segment classes of this module
// in their fixed order, and the TDHD items. Segment classes
// of later subsystems (EXIF, Photoshop, FlashPix, XMP) register from their own modules with
// RegisterJpegFileSegmentClass, before or after this call: the registry's order does not depend on it.
#pragma once

namespace zor {

void RegisterJpegClasses();
// Empties the segment and TDHD item registries (the file-class registry is emptied by its owner).
void ClearJpegClasses();

}  // namespace zor
