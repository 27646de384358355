// Start-up and shutdown of the format modules: every class registry is filled here, in one fixed
// order, so the order that decides detection is visible in one place.
#pragma once

namespace zor {

// Fills every registry once; further calls do nothing.
void InitializeQuillex();
// Empties the registries and deletes the report files still registered.
void FinalizeQuillex();

}  // namespace zor
