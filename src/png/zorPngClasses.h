// Start-up registration of the PNG module.
#pragma once

namespace zor {

// The PNG file class (after the first formats), then its chunk classes in their fixed order.
void RegisterPngClasses();
void UnregisterPngClasses();

}  // namespace zor
