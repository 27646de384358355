// Start-up registration of the EXIF/TIFF subsystem.
#pragma once

namespace zor {

// The TIFF file classes (after the JPEG file class, so they come third and fourth), the EXIF
// segment of JPEG files, and the main and GPS entry classes.
void RegisterExifClasses();
// Empties the entry-class registries (the file-class registry is emptied by its owner).
void UnregisterExifClasses();

}  // namespace zor
