// The functions the host's Lister calls, with C linkage and the host's calling convention. Every
// one of them catches everything: the plug-in runs inside the user's file manager, and an
// exception escaping into it would take the whole session down.
#pragma once

#include <cstdint>

#include "shell/zorWLXClasses4.h"

#if defined(_WIN32) && !defined(_WIN64)
#define ZOR_STDCALL __stdcall
#else
#define ZOR_STDCALL
#endif

#if defined(_WIN32)
#define ZOR_EXPORT extern "C" __declspec(dllexport)
#else
#define ZOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// UTF-16 text, whatever the width of wchar_t on the platform.
#if defined(_WIN32)
using TzorWideChar = wchar_t;
#else
using TzorWideChar = char16_t;
#endif

// The host's window handles.
using TzorHostHandle = void*;

// The plug-in's window under ParentWin showing FileToLoad, or null when it has nothing to show.
ZOR_EXPORT TzorHostHandle ZOR_STDCALL ListLoad(TzorHostHandle ParentWin, const char* FileToLoad,
                                               int ShowFlags);
ZOR_EXPORT TzorHostHandle ZOR_STDCALL ListLoadW(TzorHostHandle ParentWin, const TzorWideChar* FileToLoad,
                                                int ShowFlags);
// Shows another file in the plug-in's window ListWin: 0 on success, 1 on failure.
ZOR_EXPORT int ZOR_STDCALL ListLoadNext(TzorHostHandle ParentWin, TzorHostHandle ListWin,
                                        const char* FileToLoad, int ShowFlags);
ZOR_EXPORT int ZOR_STDCALL ListLoadNextW(TzorHostHandle ParentWin, TzorHostHandle ListWin,
                                         const TzorWideChar* FileToLoad, int ShowFlags);
ZOR_EXPORT void ZOR_STDCALL ListCloseWindow(TzorHostHandle ListWin);
// Fills the maxlen bytes of DetectString with the detect string, cut to fit, zero-terminated.
ZOR_EXPORT void ZOR_STDCALL ListGetDetectString(char* DetectString, int maxlen);
ZOR_EXPORT void ZOR_STDCALL ListSetDefaultParams(zor::TzorListDefaultParamRec* dps);

namespace zor {

// The toolkit of the loaded plug-in (starting the plug-in when it is not started yet); nullptr
// when start-up failed.
ui::TzorToolkit* PluginToolkit();

// Ends the plug-in's loaded life: removes the keyboard hook, closes the windows the host forgot,
// frees the root and the registries, deletes the report files and reports the forgotten windows.
// The platform's library-unload hook calls it (on POSIX a library destructor; on Windows it
// belongs in DllMain's detach from a library being freed, not from a process ending).
void UnloadQuillexPlugin();

}  // namespace zor
