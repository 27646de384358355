// Canon maker notes, described as data (zorMakerNoteVendor.h).
#pragma once

#include "makernote/zorExifMakerNote.h"

namespace zor {

const TzorExifMakerNoteEntryClass& CanonMakerNoteClass();

}  // namespace zor
