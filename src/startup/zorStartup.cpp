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

// Each format's registration with the undoing of it, in the order of the formats' layers: the
// file classes first, then each format's own registries. Start-up runs the first column top down,
// shutdown the second; a format module that arrives adds its row here.
struct TzorFormatRegistration {
  void (*Register)();
  void (*Unregister)();  // nullptr: undone by a later row
};

constexpr TzorFormatRegistration kFormats[] = {
    {RegisterJpegClasses, ClearJpegClasses},                 // file class 1 (JPEG), segments, TDHD items
    {RegisterPsdFileClass, nullptr},                         // file class 2 (PSD); its blocks come below
    {RegisterExifClasses, UnregisterExifClasses},            // file classes 3 and 4 (TIFF), EXIF
    {RegisterMakerNoteClasses, UnregisterMakerNoteClasses},  // after the EXIF entry classes
    {RegisterOLE2Classes, UnregisterOLE2Classes},            // file class 5 (OLE2), FlashPix segments
    {RegisterXMPClasses, nullptr},                           // the XMP segments (cleared with JPEG's)
    {RegisterPhotoshopClasses, ClearPhotoshopClasses},       // Photoshop segments, resource blocks
    {RegisterRIFFClasses, UnregisterRIFFClasses},            // the last of the first file classes
    // The later formats: asked only when none of the first ones recognises a file.
    {RegisterPngClasses, UnregisterPngClasses},  // PNG files and their chunk classes
};

}  // namespace

void InitializeQuillex() {
  if (GInitialized) return;
  GInitialized = true;
  for (const TzorFormatRegistration& format : kFormats) format.Register();
}

void FinalizeQuillex() {
  if (!GInitialized) return;
  GInitialized = false;
  ClearMetaFileClassRegistry();
  for (const TzorFormatRegistration& format : kFormats)
    if (format.Unregister) format.Unregister();
  DeleteReportImages();
}

}  // namespace zor
