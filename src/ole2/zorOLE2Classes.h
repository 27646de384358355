// Start-up registration of the compound-document module.
#pragma once

namespace zor {

// The OLE2 file class (file class 5), the FlashPix JPEG segments and the property value, property
// and section classes.
void RegisterOLE2Classes();
void UnregisterOLE2Classes();

}  // namespace zor
