// The window toolkit of the file manager's own platform: real child windows inside the host's
// viewer, a common-controls tab control over one page window per tab, and the system's web browser
// control hosted by a small OLE container of our own (zorWin32Browser).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/zorPlatformWin32.h"
#include "shell/ui/zorToolkit.h"

namespace zor::ui {

using platform::Utf8ToWide;
using platform::WideToUtf8;

inline HWND ToHwnd(TzorWindowHandle AHandle) {
  return reinterpret_cast<HWND>(AHandle);
}
inline TzorWindowHandle ToHandle(HWND AWindow) {
  return reinterpret_cast<TzorWindowHandle>(AWindow);
}

// A browser that shows pages through the system's web browser control, or, where the control
// cannot be had (no HTML engine), keeps the page and shows nothing: the tabs work all the same.
// Pictures are loaded from APictureFolder only.
std::unique_ptr<TzorBrowser> CreateWin32Browser(HWND APage, const std::string& APictureFolder);
void UnregisterWin32BrowserClass();

class TzorWin32PageList;
class TzorWin32TabBar;

class TzorWin32Toolkit final : public TzorToolkit {
 public:
  TzorWin32Toolkit();
  ~TzorWin32Toolkit() override;

  TzorWindowHandle CreateChildWindow(TzorWindowHandle AParent, TzorWindowListener& AListener) override;
  void DestroyWindow(TzorWindowHandle AWindow) override;
  void ShowWindow(TzorWindowHandle AWindow) override;
  TzorWindowHandle ParentWindow(TzorWindowHandle AWindow) const override;
  std::string WindowClassName(TzorWindowHandle AWindow) const override;
  TzorWindowHandle FirstChildWindow(TzorWindowHandle AWindow) const override;
  void SetFocus(TzorWindowHandle AWindow) override;
  bool HasMaximizeBox(TzorWindowHandle AWindow) const override;
  bool IsMaximized(TzorWindowHandle AWindow) const override;
  void SetMaximized(TzorWindowHandle AWindow, bool AMaximized) override;
  bool WindowOfClassExists(std::string_view AClassName) const override;
  void InstallMessageHook(TzorMessageHook AHook) override;
  void RemoveMessageHook() override;
  void SendMessage(const TzorMessage& AMessage) override;
  void ShowErrorBox(const std::string& AText, const std::string& ACaption) override;
  std::unique_ptr<TzorPageList> CreatePageList(TzorWindowHandle AParent) override;
  std::unique_ptr<TzorTabBar> CreateTabBar(TzorWindowHandle AParent, TzorTabBarListener& AListener) override;
  TzorBrowser& CreateBrowser(TzorWindowHandle APage, const std::string& APictureFolder) override;
  TzorBrowser* FindBrowser(TzorWindowHandle APage) const override;

  static HINSTANCE Instance();

 private:
  bool FOleInitialized = false;
  HFONT FFont = nullptr;
};

// Class names of the windows the toolkit makes.
inline constexpr const wchar_t* kWin32FormClass = L"TzorVixViewerWin";
inline constexpr const wchar_t* kWin32PageListClass = L"TzorQuillexPageList";
inline constexpr const wchar_t* kWin32PageClass = L"TzorQuillexPage";
inline constexpr const wchar_t* kWin32BrowserHostClass = L"TzorQuillexBrowser";

}  // namespace zor::ui
