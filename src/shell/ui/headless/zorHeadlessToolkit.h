// A window toolkit without a screen: windows, tabs, pages and browsers live in memory and keep
// what they were given, so the shell can be driven and inspected as the host and the user would
// drive it. Besides the toolkit interface it offers what a test needs: host windows, clicks and
// keyboard selections on tabs, keys sent through the message hook as a message loop would, pop-up
// menus, and the message boxes shown.
//
// A handle the toolkit did not make stands for a window of another program: any non-null one is
// accepted as a parent, with no parent of its own and an unknown class name. A handle it made and
// destroyed is no window any more.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/ui/zorToolkit.h"

namespace zor::ui {

class TzorHeadlessToolkit;
class TzorHeadlessPageList;

// The class names of the windows the toolkit makes.
inline constexpr const char* kHeadlessFormClass = "TzorHeadlessForm";
inline constexpr const char* kHeadlessTabBarClass = "TzorHeadlessTabBar";
inline constexpr const char* kHeadlessPageListClass = "TzorHeadlessPageList";
inline constexpr const char* kHeadlessPageClass = "TzorHeadlessPage";
inline constexpr const char* kHeadlessBrowserClass = "TzorHeadlessBrowser";
inline constexpr const char* kPopupMenuClass = "#32768";

// The message identifiers of the platform the messages imitate.
inline constexpr uint32_t kHeadlessKeyDownId = 0x0100;
inline constexpr uint32_t kHeadlessKeyUpId = 0x0101;
inline constexpr uint32_t kHeadlessCharId = 0x0102;

class TzorHeadlessBrowser final : public TzorBrowser {
 public:
  TzorHeadlessBrowser(TzorWindowHandle AHandle, std::string APictureFolder)
      : FHandle(AHandle), FPictureFolder(std::move(APictureFolder)) {}
  TzorWindowHandle Handle() const override { return FHandle; }
  void LoadHtml(std::string_view AHtml) override {
    FHtml.assign(AHtml);
    ++FLoadCount;
  }

  const std::string& Html() const { return FHtml; }
  int LoadCount() const { return FLoadCount; }
  const std::string& PictureFolder() const { return FPictureFolder; }

 private:
  TzorWindowHandle FHandle;
  std::string FPictureFolder;
  std::string FHtml;
  int FLoadCount = 0;
};

class TzorHeadlessPageList final : public TzorPageList {
 public:
  TzorHeadlessPageList(TzorHeadlessToolkit& AToolkit, TzorWindowHandle AParent);
  ~TzorHeadlessPageList() override;
  TzorWindowHandle Handle() const override { return FHandle; }
  int PageCount() const override { return static_cast<int>(FPages.size()); }
  TzorWindowHandle Page(int AIndex) const override;

  void InsertPage(int AIndex);
  void DeletePage(int AIndex);
  // The visible page, -1 for none.
  int ActivePage() const { return FActivePage; }
  void SetActivePage(int AIndex);

 private:
  TzorHeadlessToolkit& FToolkit;
  TzorWindowHandle FHandle;
  std::vector<TzorWindowHandle> FPages;
  int FActivePage = -1;
  TzorWindowHandle FShownPage = kNoWindow;
};

class TzorHeadlessTabBar final : public TzorTabBar {
 public:
  TzorHeadlessTabBar(TzorHeadlessToolkit& AToolkit, TzorWindowHandle AParent, TzorTabBarListener& AListener);
  ~TzorHeadlessTabBar() override;
  TzorWindowHandle Handle() const override { return FHandle; }
  void LinkPageList(TzorPageList* APageList) override;
  TzorPageList* PageList() const override { return FPageList; }
  int AddTab(const std::string& ACaption, const void* AReference) override;
  void DeleteTab(int AIndex) override;
  int TabCount() const override { return static_cast<int>(FTabs.size()); }
  std::string TabCaption(int AIndex) const override { return TabAt(AIndex).Caption; }
  const void* TabReference(int AIndex) const override { return TabAt(AIndex).Reference; }
  int SelectedTab() const override { return FSelected; }
  void SelectTab(int AIndex) override { TrySelect(AIndex); }

  // The user presses a mouse button over the tab at AIndex.
  void ClickTab(int AIndex);
  // The user moves to the tab at AIndex with the keyboard.
  void SelectTabWithKeyboard(int AIndex) { TrySelect(AIndex); }
  // "+caption" for each tab added and "-caption" for each deleted, in order.
  const std::vector<std::string>& TabLog() const { return FTabLog; }

 private:
  struct TzorTab {
    std::string Caption;
    const void* Reference;
  };
  const TzorTab& TabAt(int AIndex) const;
  // The toolkit's own check first (an existing tab that is not already selected), then the
  // listener's.
  bool TrySelect(int AIndex);
  void ShowSelectedPage();

  TzorHeadlessToolkit& FToolkit;
  TzorTabBarListener& FListener;
  TzorWindowHandle FHandle;
  TzorHeadlessPageList* FPageList = nullptr;
  std::vector<TzorTab> FTabs;
  int FSelected = -1;
  std::vector<std::string> FTabLog;
};

class TzorHeadlessToolkit final : public TzorToolkit {
 public:
  TzorHeadlessToolkit() = default;
  ~TzorHeadlessToolkit() override;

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
  void InstallMessageHook(TzorMessageHook AHook) override { FHook = AHook; }
  void RemoveMessageHook() override { FHook = nullptr; }
  void SendMessage(const TzorMessage& AMessage) override;
  void ShowErrorBox(const std::string& AText, const std::string& ACaption) override;
  std::unique_ptr<TzorPageList> CreatePageList(TzorWindowHandle AParent) override;
  std::unique_ptr<TzorTabBar> CreateTabBar(TzorWindowHandle AParent, TzorTabBarListener& AListener) override;
  TzorBrowser& CreateBrowser(TzorWindowHandle APage, const std::string& APictureFolder) override;
  TzorBrowser* FindBrowser(TzorWindowHandle APage) const override;

  // ---- for tests and the headless host ----

  // A window of the host (or of any other program) with the given class name.
  TzorWindowHandle CreateHostWindow(const std::string& AClassName, TzorWindowHandle AParent = kNoWindow,
                                    bool AMaximizeBox = true);
  // A pop-up menu window; destroy it to close the menu.
  TzorWindowHandle OpenPopupMenu() { return CreateHostWindow(kPopupMenuClass, kNoWindow, false); }
  // Takes a key message for ATarget from the queue as a message loop would: the hook sees it
  // first, then it is delivered (unless ARemoving is false: then it was only looked at).
  void PostKey(TzorWindowHandle ATarget, TzorMessageKind AKind, uint32_t AKey, bool ARemoving = true);

  bool WindowExists(TzorWindowHandle AWindow) const { return FWindows.count(AWindow) != 0; }
  // Windows made by the toolkit and not destroyed yet.
  size_t WindowCount() const { return FWindows.size(); }
  bool IsVisible(TzorWindowHandle AWindow) const;
  std::vector<TzorWindowHandle> ChildWindows(TzorWindowHandle AWindow) const;
  TzorWindowHandle FocusedWindow() const { return FFocused; }
  // The messages delivered to the window, in order.
  std::vector<TzorMessage> ReceivedMessages(TzorWindowHandle AWindow) const;
  bool MessageHookInstalled() const { return FHook != nullptr; }

  // The first tab bar inside the window (searched depth first), nullptr when there is none.
  TzorHeadlessTabBar* FindTabBar(TzorWindowHandle AWindow) const;
  TzorHeadlessBrowser* FindHeadlessBrowser(TzorWindowHandle APage) const;

  // Message boxes are written to standard error and kept; the hook, when set, hears each one.
  using TzorMessageBoxHook = std::function<void(const std::string& AText, const std::string& ACaption)>;
  void SetMessageBoxHook(TzorMessageBoxHook AHook) { FMessageBoxHook = std::move(AHook); }
  const std::vector<std::pair<std::string, std::string>>& MessageBoxes() const { return FMessageBoxes; }

 private:
  friend class TzorHeadlessPageList;
  friend class TzorHeadlessTabBar;

  struct TzorWindow {
    TzorWindowHandle Parent = kNoWindow;
    std::string ClassName;
    std::vector<TzorWindowHandle> Children;  // windows the toolkit made, in creation order
    TzorWindowListener* Listener = nullptr;
    TzorHeadlessTabBar* TabBar = nullptr;
    std::unique_ptr<TzorHeadlessBrowser> Browser;
    bool Visible = false;
    bool Maximized = false;
    bool MaximizeBox = false;
    std::vector<TzorMessage> Received;
  };

  // Raises unless AParent is a window: one of ours still alive, or any non-null foreign handle.
  void CheckParent(TzorWindowHandle AParent) const;
  TzorWindowHandle AddWindow(TzorWindowHandle AParent, const std::string& AClassName);
  TzorWindowHandle NewWindow(TzorWindowHandle AParent, const std::string& AClassName);
  // The toolkit's own window at AWindow, nullptr for a foreign handle or one no longer valid.
  TzorWindow* Find(TzorWindowHandle AWindow) const;
  void Deliver(const TzorMessage& AMessage);

  std::map<TzorWindowHandle, std::unique_ptr<TzorWindow>> FWindows;
  // Handles are never given out twice, so a destroyed window's handle stays recognisably dead.
  TzorWindowHandle FLastHandle = 0x7A000000;
  TzorWindowHandle FFocused = kNoWindow;
  TzorMessageHook FHook = nullptr;
  TzorMessageBoxHook FMessageBoxHook;
  std::vector<std::pair<std::string, std::string>> FMessageBoxes;
};

}  // namespace zor::ui
