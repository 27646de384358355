/*
 * Fills the JPEG registries at start-up (the file class, this module's segment classes and the
 * TDHD item classes) and empties the segment and item registries again.
 * RegisterJpegFileSegmentClass keeps its registry sorted by signature and then marker. The order
 * of the calls below therefore matters only between classes whose signature and marker are equal,
 * and of those the one registered later is tested first. Registering a class a second time has no
 * effect, so a repeated RegisterJpegClasses leaves the segment registry unchanged.
 */
#include "jpeg/zorJpegClasses.h"

#include "jpeg/zorJpegFile.h"
#include "jpeg/zorJpegFileAPPThumbSegment.h"
#include "jpeg/zorJpegFileAdobeSegment.h"
#include "jpeg/zorJpegFileHPSegment.h"
#include "jpeg/zorJpegFileJFIFSegment.h"
#include "jpeg/zorJpegFilePrvSegment.h"
#include "jpeg/zorJpegFileQVCISegment.h"
#include "jpeg/zorJpegFileSIEMENSSegment.h"
#include "jpeg/zorJpegFileTDHDSegment.h"
#include "jpeg/zorJpegFileThumSegment.h"
#include "meta/zorMetaRegistry.h"

namespace zor {

void RegisterJpegClasses() {
  RegisterMetaFileClass(&TzorJpegFile::StaticClass());

  // The generic classes first, then the application segments of this module in their fixed order;
  // EXIF, XMP, Photoshop and FlashPix segments register from their own modules.
  RegisterJpegFileSegmentClass(&TzorJpegFileAnySegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileCommentSegment::StaticClass());
  // Registers the sixteen classes for markers 0xE0 to 0xEF, one per application marker APP0 to
  // APP15.
  for (int n = 0; n <= 15; ++n) RegisterJpegFileSegmentClass(&JpegFileAPPnSegmentClass(n));
  RegisterJpegFileSegmentClass(&TzorJpegFileH3X0Segment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileHPSCSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileSCRNAILSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileJFIFSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileJFXXSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileAPP2_1ThumbSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileAPP2_2ThumbSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileAPP3ThumbSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileAPP4Thumb2Segment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileAPP4Thumb1Segment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileAPP5ThumbSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileJpegQVGAThumbSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFilePrvSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileSIEMENSTHUMBNAILSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileThumSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileAdobe_CMSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileAdobeSegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileAVI1Segment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileQVCISegment::StaticClass());
  RegisterJpegFileSegmentClass(&TzorJpegFileTDHDSegment::StaticClass());

  RegisterTDHDItemClass(&TzorTDHDGroupFWRVItem::StaticClass());
  RegisterTDHDItemClass(&TzorTDHDGroupCMSNItem::StaticClass());
  RegisterTDHDItemClass(&TzorTDHDGroupIPSRItem::StaticClass());
  RegisterTDHDItemClass(&TzorTDHDGroupLVENItem::StaticClass());
}

void ClearJpegClasses() {
  // Emptying the segment registry also marks its per-marker lookup index stale, so the next lookup
  // rebuilds it from whatever is registered afterwards.
  ClearJpegFileSegmentClassRegistry();
  ClearTDHDItemClassRegistry();
}

}  // namespace zor
