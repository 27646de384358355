/*
 * C-callable exports that let an outside driver work the headless toolkit: create and destroy host
 * windows, read tab bars and browser pages, send keys, open a popup menu and hook message boxes.
 * Each export runs through Guarded, which returns the export's failure value when the plugin
 * toolkit is not the headless one or an exception is thrown. Window handles cross the boundary as
 * host handles, cast in both directions. Text is returned with CopyText, which always reports the
 * full length, so a caller can call again with a bigger buffer.
 */
#include "shell/ui/headless/zorHeadlessExports.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "shell/ui/headless/zorHeadlessToolkit.h"

using namespace zor;
using namespace zor::ui;

namespace {

TzorHeadlessToolkit* Toolkit() {
  // Null when the plugin toolkit is of another kind.
  return dynamic_cast<TzorHeadlessToolkit*>(PluginToolkit());
}

TzorWindowHandle ToWindow(TzorHostHandle AHandle) {
  return reinterpret_cast<TzorWindowHandle>(AHandle);
}

TzorHostHandle ToHost(TzorWindowHandle AHandle) {
  return reinterpret_cast<TzorHostHandle>(AHandle);
}

int CopyText(const std::string& AText, char* ABuffer, int ASize) {
  if (ABuffer && ASize > 0) {
    // Room is kept for the terminator: "Hello" into 4 bytes gives "Hel" and returns 5; with a null
    // buffer or a size of 0, only the length is returned.
    const size_t count = std::min(AText.size(), static_cast<size_t>(ASize - 1));
    std::memcpy(ABuffer, AText.data(), count);
    ABuffer[count] = '\0';
  }
  return static_cast<int>(AText.size());
}

TzorHeadlessTabBar* TabBarOf(TzorHostHandle AWindow) {
  TzorHeadlessToolkit* toolkit = Toolkit();
  return toolkit ? toolkit->FindTabBar(ToWindow(AWindow)) : nullptr;
}

TzorHeadlessBrowser* BrowserOf(TzorHostHandle AWindow, int AIndex) {
  TzorHeadlessTabBar* bar = TabBarOf(AWindow);
  TzorPageList* pages = bar ? bar->PageList() : nullptr;
  if (!pages || AIndex < 0 || AIndex >= pages->PageCount()) return nullptr;
  // Toolkit() is not null here, because the tab bar was found through it.
  return Toolkit()->FindHeadlessBrowser(pages->Page(AIndex));
}

TzorMessageKind KindOf(int AKind) {
  switch (AKind) {
    case hkKeyDown:
      return TzorMessageKind::mkKeyDown;
    case hkKeyUp:
      return TzorMessageKind::mkKeyUp;
    case hkChar:
      return TzorMessageKind::mkChar;
    default:
      // Every other kind becomes mkOther.
      return TzorMessageKind::mkOther;
  }
}

// Runs AAction on the toolkit, giving AFailed when there is none or the action raised.
template <class TAction, class TResult>
TResult Guarded(TResult AFailed, TAction AAction) {
  try {
    TzorHeadlessToolkit* toolkit = Toolkit();
    return toolkit ? AAction(*toolkit) : AFailed;
  } catch (...) {
    return AFailed;
  }
}

}  // namespace

ZOR_EXPORT TzorHostHandle zorHeadlessCreateHostWindow(const char* AClassName, TzorHostHandle AParent,
                                                      int AMaximizeBox) {
  return Guarded(TzorHostHandle(nullptr), [&](TzorHeadlessToolkit& AToolkit) {
    return ToHost(
        AToolkit.CreateHostWindow(AClassName ? AClassName : "", ToWindow(AParent), AMaximizeBox != 0));
  });
}

ZOR_EXPORT void zorHeadlessDestroyWindow(TzorHostHandle AWindow) {
  // Exports with no result pass 0 only to satisfy Guarded's result type.
  Guarded(0, [&](TzorHeadlessToolkit& AToolkit) {
    AToolkit.DestroyWindow(ToWindow(AWindow));
    return 0;
  });
}

ZOR_EXPORT int zorHeadlessWindowCount(void) {
  // -1 means there is no headless toolkit, which sets it apart from a count of zero.
  return Guarded(-1, [](TzorHeadlessToolkit& AToolkit) { return static_cast<int>(AToolkit.WindowCount()); });
}

ZOR_EXPORT int zorHeadlessIsMaximized(TzorHostHandle AWindow) {
  return Guarded(
      0, [&](TzorHeadlessToolkit& AToolkit) { return AToolkit.IsMaximized(ToWindow(AWindow)) ? 1 : 0; });
}

ZOR_EXPORT int zorHeadlessIsVisible(TzorHostHandle AWindow) {
  return Guarded(
      0, [&](TzorHeadlessToolkit& AToolkit) { return AToolkit.IsVisible(ToWindow(AWindow)) ? 1 : 0; });
}

ZOR_EXPORT int zorHeadlessTabCount(TzorHostHandle AWindow) {
  return Guarded(-1, [&](TzorHeadlessToolkit&) {
    TzorHeadlessTabBar* bar = TabBarOf(AWindow);
    return bar ? bar->TabCount() : -1;
  });
}

ZOR_EXPORT int zorHeadlessTabCaption(TzorHostHandle AWindow, int AIndex, char* ABuffer, int ASize) {
  return Guarded(-1, [&](TzorHeadlessToolkit&) {
    TzorHeadlessTabBar* bar = TabBarOf(AWindow);
    if (!bar || AIndex < 0 || AIndex >= bar->TabCount()) return -1;
    return CopyText(bar->TabCaption(AIndex), ABuffer, ASize);
  });
}

ZOR_EXPORT int zorHeadlessSelectedTab(TzorHostHandle AWindow) {
  return Guarded(-1, [&](TzorHeadlessToolkit&) {
    TzorHeadlessTabBar* bar = TabBarOf(AWindow);
    return bar ? bar->SelectedTab() : -1;
  });
}

ZOR_EXPORT int zorHeadlessClickTab(TzorHostHandle AWindow, int AIndex) {
  return Guarded(-1, [&](TzorHeadlessToolkit&) {
    TzorHeadlessTabBar* bar = TabBarOf(AWindow);
    if (!bar) return -1;
    // Returns the tab selected after the click, so a caller can see whether the click changed the
    // selection.
    bar->ClickTab(AIndex);
    return bar->SelectedTab();
  });
}

ZOR_EXPORT int zorHeadlessSelectTabWithKeyboard(TzorHostHandle AWindow, int AIndex) {
  return Guarded(-1, [&](TzorHeadlessToolkit&) {
    TzorHeadlessTabBar* bar = TabBarOf(AWindow);
    if (!bar) return -1;
    bar->SelectTabWithKeyboard(AIndex);
    return bar->SelectedTab();
  });
}

ZOR_EXPORT TzorHostHandle zorHeadlessBrowserWindow(TzorHostHandle AWindow, int AIndex) {
  return Guarded(TzorHostHandle(nullptr), [&](TzorHeadlessToolkit&) {
    TzorHeadlessBrowser* browser = BrowserOf(AWindow, AIndex);
    return browser ? ToHost(browser->Handle()) : nullptr;
  });
}

ZOR_EXPORT int zorHeadlessBrowserHtml(TzorHostHandle AWindow, int AIndex, char* ABuffer, int ASize) {
  return Guarded(-1, [&](TzorHeadlessToolkit&) {
    TzorHeadlessBrowser* browser = BrowserOf(AWindow, AIndex);
    return browser ? CopyText(browser->Html(), ABuffer, ASize) : -1;
  });
}

ZOR_EXPORT void zorHeadlessSendKey(TzorHostHandle ATarget, int AKind, unsigned AKey) {
  Guarded(0, [&](TzorHeadlessToolkit& AToolkit) {
    AToolkit.PostKey(ToWindow(ATarget), KindOf(AKind), AKey);
    return 0;
  });
}

ZOR_EXPORT TzorHostHandle zorHeadlessOpenPopupMenu(void) {
  return Guarded(TzorHostHandle(nullptr),
                 [](TzorHeadlessToolkit& AToolkit) { return ToHost(AToolkit.OpenPopupMenu()); });
}

ZOR_EXPORT void zorHeadlessSetMessageBoxHook(TzorHeadlessMessageBoxHook AHook) {
  Guarded(0, [&](TzorHeadlessToolkit& AToolkit) {
    if (AHook)
      AToolkit.SetMessageBoxHook([AHook](const std::string& AText, const std::string& ACaption) {
        AHook(AText.c_str(), ACaption.c_str());
      });
    else
      AToolkit.SetMessageBoxHook(nullptr);
    return 0;
  });
}
