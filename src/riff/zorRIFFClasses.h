// Start-up registration of the RIFF subsystem.
#pragma once

namespace zor {

// The file classes RIFF, PAL and ANI (the last three of the registry), each followed by its own
// chunk registries.
void RegisterRIFFClasses();
// Empties the chunk registries (the file-class registry is emptied by its owner).
void UnregisterRIFFClasses();

}  // namespace zor
