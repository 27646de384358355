#include "startup/zorStartup.h"

#include "exif/zorExifClasses.h"
#include "jpeg/zorJpegClasses.h"
#include "makernote/zorMakerNoteClasses.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"
#include "ole2/zorOLE2Classes.h"
#include "photoshop/zorPhotoshopClasses.h"
#include "png/zorPngClasses.h"
#include "riff/zorRIFFClasses.h"
#include "xmp/zorJpegFileXMPSegment.h"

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
  RegisterPsdFileClass();      // file class 2 (PSD); its blocks register below, after the EXIF engine's
  RegisterExifClasses();       // file classes 3 and 4 (TIFF), the EXIF segment, entry classes
  RegisterMakerNoteClasses();  // maker notes after the EXIF entry classes, vendor registries
  RegisterOLE2Classes();       // file class 5 (OLE2), the FlashPix segments, property-set classes
  RegisterXMPClasses();        // the XMP segments
  RegisterPhotoshopClasses();  // the Photoshop segments, image-resource block classes
  RegisterRIFFClasses();       // the last of the first file classes (RIFF, PAL, ANI), their chunk classes
  // The later formats: asked only when none of the first ones recognises a file.
  RegisterPngClasses();  // PNG files and their chunk classes
}

void FinalizeQuillex() {
  if (!GInitialized) return;
  GInitialized = false;
  ClearMetaFileClassRegistry();
  ClearJpegClasses();
  UnregisterExifClasses();
  UnregisterMakerNoteClasses();
  UnregisterOLE2Classes();
  ClearPhotoshopClasses();
  UnregisterRIFFClasses();
  UnregisterPngClasses();
  DeleteReportImages();
}

}  // namespace zor
