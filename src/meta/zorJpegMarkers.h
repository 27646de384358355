// The marker structure of JPEG file images walked without decoding: where a picture ends, whether
// it starts at a position, or after the start of a scan. Marker segments are skipped by their
// lengths, entropy-coded data is searched for the next marker that is not stuffing or a restart.
#pragma once

#include <cstdint>

#include "meta/zorStream.h"

namespace zor {

// Whether FF D8 FF stands at the position (which is kept).
bool IsJpegImageAt(TzorStream& AStream);

// The position right after the end-of-image marker of the picture, walking from AFrom: at a marker
// (AInScan false) or inside entropy-coded data (AInScan true). -1 when the stream ends first or
// the structure breaks off. The stream's position is kept.
int64_t FindJpegImageEnd(TzorStream& AStream, int64_t AFrom, bool AInScan);

}  // namespace zor
