// EXIF handed over by a carrier other than the JPEG segment (PNG eXIf chunks and raw profiles,
// WebP and AVI chunks, ...): a TIFF structure, perhaps behind the six bytes "Exif", 0, 0 that JPEG
// puts before it, read by the same reader as every other EXIF block.
#pragma once

#include "exif/zorExifEx.h"

namespace zor {

// Reads the block from the stream's position to its end as a child of AOwner, with offsets counted
// from its TIFF header. nullptr, and nothing added, when the bytes hold no TIFF header or not one
// directory could be read; a damaged chain keeps the directories read before the damage.
TzorExifEx* LoadExifBlock(TzorMetaObject& AOwner, TzorStream& AStream);
// Whether the stream holds such a block at its position (which is kept).
bool IsExifBlock(TzorStream& AStream);

}  // namespace zor
