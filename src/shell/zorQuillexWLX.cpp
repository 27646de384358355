#include "shell/zorQuillexWLX.h"

#include <cstring>
#include <memory>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"
#include "platform/zorPlatform.h"
#include "platform/zorUtf.h"
#include "shell/zorQuillexWLXMainFormUnit.h"
#include "startup/zorStartup.h"

namespace zor {

namespace {

// The plug-in's loaded life: started by the first call of any entry point, ended when the library
// is unloaded.
class TzorQuillexPlugin {
 public:
  TzorQuillexPlugin() {
    try {
      FToolkit = ui::CreatePlatformToolkit();
      new TzorVixListerRoot(*FToolkit);  // becomes the current root, which owns it from then on
      CreateMouseSelectHistory();
      InitializeQuillex();
      // Pictures of earlier viewer processes that were killed or never unloaded the plug-in.
      RemoveAbandonedPictureFolders();
    } catch (...) {
      // Without a root every entry point answers with its failure code.
      FreeWLXRoot();
    }
  }

  ~TzorQuillexPlugin() {
    RemoveKeyboardHook();
    const int live = LiveListerCount();
    // Windows the host never closed would outlive the code behind them; they go now.
    if (TzorWLXRoot* root = WLXRoot())
      while (root->Count() > 0) root->GetLister(root->Count() - 1)->Free();
    FreeWLXRoot();
    FinalizeQuillex();
    FreeMouseSelectHistory();
    if (live != 0 && FToolkit) FToolkit->ShowErrorBox(std::to_string(live) + " forms", "Memory outflow");
  }

  TzorQuillexPlugin(const TzorQuillexPlugin&) = delete;
  TzorQuillexPlugin& operator=(const TzorQuillexPlugin&) = delete;

  ui::TzorToolkit* Toolkit() const { return FToolkit.get(); }

 private:
  std::unique_ptr<ui::TzorToolkit> FToolkit;
};

// Plain values, so that no destructor of the library's own touches them.
TzorQuillexPlugin* GPlugin = nullptr;
bool GStaticsDestroyed = false;

// Destroyed with the library's other static objects. Unloading the library runs the unload hook
// before them; a process that exits without unloading it destroys them first, and then nothing
// the plug-in built (the class descriptors of its metadata trees above all) may be touched again.
struct TzorStaticsWatch {
  ~TzorStaticsWatch() { GStaticsDestroyed = true; }
} GStaticsWatch;

TzorQuillexPlugin& Plugin() {
  if (!GPlugin) GPlugin = new TzorQuillexPlugin();
  return *GPlugin;
}

TzorWLXRoot* StartedRoot() {
  Plugin();
  return WLXRoot();
}

ui::TzorWindowHandle ToWindow(TzorHostHandle AHandle) {
  return reinterpret_cast<ui::TzorWindowHandle>(AHandle);
}

TzorHostHandle ToHost(ui::TzorWindowHandle AHandle) {
  return reinterpret_cast<TzorHostHandle>(AHandle);
}

// The host's zero-terminated UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD, no text at all
// the empty string.
std::string Utf16ToUtf8(const TzorWideChar* AText) {
  if (!AText) return {};
  std::u16string units;
  for (size_t i = 0; AText[i] != 0; ++i) units += static_cast<char16_t>(AText[i]);
  return zor::Utf16ToUtf8(units.data(), units.size());
}

std::string AnsiFileName(const char* AText) {
  if (!AText) return {};
#if !defined(_WIN32)
  // Hosts on Linux hand over the file system's own bytes, UTF-8 on any current system: decoded
  // from the 8-bit code page, every name with a non-ASCII letter would name another file.
  const std::string_view name(AText);
  bool utf8 = true;
  for (size_t i = 0; i < name.size() && utf8;) utf8 = NextUtf8CodePoint(name, i) != 0xFFFD;
  struct stat info;
  if (utf8 && ::stat(AText, &info) == 0) return std::string(name);
#endif
  return platform::AnsiToUtf8(AText);
}

int LoadNext(ui::TzorWindowHandle AListWin, const std::string& AFileName, int AShowFlags) {
  try {
    TzorWLXRoot* root = StartedRoot();
    if (!root) return 1;
    TzorWLXForm* form = root->FindLister(AListWin);
    if (!form) return 1;
    form->SetFlags(static_cast<uint32_t>(AShowFlags));
    return form->LoadFromFile(AFileName);
  } catch (...) {
    return 1;
  }
}

TzorHostHandle Load(TzorHostHandle AParentWin, const std::string& AFileName, int AShowFlags) {
  try {
    TzorWLXRoot* root = StartedRoot();
    if (!root) return nullptr;
    TzorWLXForm* form = root->CreateLister(ToWindow(AParentWin));
    if (!form) return nullptr;
    const ui::TzorWindowHandle handle = form->Handle();
    if (LoadNext(handle, AFileName, AShowFlags) == 0) return ToHost(handle);
    // Looked up again rather than trusted: loading may have closed it already.
    if (TzorWLXForm* failed = root->FindLister(handle)) failed->Free();
    return nullptr;
  } catch (...) {
    return nullptr;
  }
}

// Cuts whole "|" clauses off the end until the text fits AMaxLen characters.
void FitDetectString(std::string& AText, int AMaxLen) {
  while (!AText.empty() && AText.size() > static_cast<size_t>(AMaxLen)) {
    const size_t bar = AText.rfind('|');
    AText.resize(bar == std::string::npos ? 0 : bar);
  }
}

}  // namespace

ui::TzorToolkit* PluginToolkit() {
  return Plugin().Toolkit();
}

void UnloadQuillexPlugin() {
  if (GStaticsDestroyed) return;  // the process is ending and takes everything with it
  delete GPlugin;
  GPlugin = nullptr;
}

#if !defined(_WIN32)
// Runs when the library is unloaded, before its static objects are destroyed.
__attribute__((destructor)) static void QuillexLibraryUnload() {
  UnloadQuillexPlugin();
}
#endif

}  // namespace zor

using namespace zor;

ZOR_EXPORT TzorHostHandle ZOR_STDCALL ListLoad(TzorHostHandle ParentWin, const char* FileToLoad,
                                               int ShowFlags) {
  try {
    return Load(ParentWin, AnsiFileName(FileToLoad), ShowFlags);
  } catch (...) {
    return nullptr;
  }
}

ZOR_EXPORT TzorHostHandle ZOR_STDCALL ListLoadW(TzorHostHandle ParentWin, const TzorWideChar* FileToLoad,
                                                int ShowFlags) {
  try {
    return Load(ParentWin, Utf16ToUtf8(FileToLoad), ShowFlags);
  } catch (...) {
    return nullptr;
  }
}

ZOR_EXPORT int ZOR_STDCALL ListLoadNext(TzorHostHandle ParentWin, TzorHostHandle ListWin,
                                        const char* FileToLoad, int ShowFlags) {
  try {
    return LoadNext(ToWindow(ListWin), AnsiFileName(FileToLoad), ShowFlags);
  } catch (...) {
    return 1;
  }
}

ZOR_EXPORT int ZOR_STDCALL ListLoadNextW(TzorHostHandle ParentWin, TzorHostHandle ListWin,
                                         const TzorWideChar* FileToLoad, int ShowFlags) {
  try {
    return LoadNext(ToWindow(ListWin), Utf16ToUtf8(FileToLoad), ShowFlags);
  } catch (...) {
    return 1;
  }
}

ZOR_EXPORT void ZOR_STDCALL ListCloseWindow(TzorHostHandle ListWin) {
  try {
    TzorWLXRoot* root = StartedRoot();
    if (!root) return;
    if (TzorWLXForm* form = root->FindLister(ToWindow(ListWin))) form->Free();
  } catch (...) {
    // Nothing to report to: the host has already let go of the window.
  }
}

ZOR_EXPORT void ZOR_STDCALL ListGetDetectString(char* DetectString, int maxlen) {
  if (!DetectString || maxlen <= 0) return;
  const size_t size = static_cast<size_t>(maxlen);
  std::memset(DetectString, 0, size);
  try {
    TzorWLXRoot* root = StartedRoot();
    if (!root) return;
    std::string text = platform::Utf8ToAnsi(PluginToolkit()->HostDetectString(
        root->GetDetectString(maxlen - 1) + kDetectStringSuffix + BuildLaterDetectString()));
    FitDetectString(text, maxlen - 1);
    std::memcpy(DetectString, text.data(), text.size());
  } catch (...) {
    std::memset(DetectString, 0, size);
  }
}

ZOR_EXPORT void ZOR_STDCALL ListSetDefaultParams(TzorListDefaultParamRec* dps) {
  try {
    TzorWLXRoot* root = StartedRoot();
    if (root && dps) root->SetDefaultParams(*dps);
  } catch (...) {
    // The record only informs; a failure to keep it leaves the defaults as they were.
  }
}
