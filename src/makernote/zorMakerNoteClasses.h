// Start-up registration of the maker-note classes.
#pragma once

namespace zor {

// Appends the maker-note classes to the main EXIF registry (after the EXIF entry classes, so that
// they are tried in reverse order of this list) and fills the vendors' own entry registries.
void RegisterMakerNoteClasses();
void UnregisterMakerNoteClasses();

}  // namespace zor
