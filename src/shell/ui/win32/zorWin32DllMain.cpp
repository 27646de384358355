// The plug-in's unload on Windows: when the host frees the library (not when its process ends,
// where the system tears everything down itself and calling into other libraries is unsafe).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "shell/zorQuillexWLX.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD AReason, LPVOID AReserved) {
  if (AReason == DLL_PROCESS_DETACH && AReserved == nullptr) {
    try {
      zor::UnloadQuillexPlugin();
    } catch (...) {
      // Nothing may escape into the loader.
    }
  }
  return TRUE;
}
