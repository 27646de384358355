// Start-up registration of the Photoshop subsystem. The PSD file class registers on its own, so
// that it takes its place among the file classes (after JPEG, before TIFF); the JPEG segment
// classes and the image-resource block classes register with the rest of the subsystem.
#pragma once

namespace zor {

void RegisterPsdFileClass();
// The two APP13 segment classes and the image-resource block classes, in their fixed order.
void RegisterPhotoshopClasses();
// Empties the block-class registry (the file and segment registries are emptied by their owners).
void ClearPhotoshopClasses();

}  // namespace zor
