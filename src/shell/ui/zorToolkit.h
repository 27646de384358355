// What the plug-in shell needs of a window toolkit, and nothing more: child windows of a window
// that belongs to the host, the parent chain with class names, the placement of the host's
// top-level window, focus, key messages with a message hook, and three controls (a tab bar, a page
// list kept in step with it, a browser showing an HTML page from memory). The shell is written
// against this interface only, so a toolkit slots in without touching it: headless/ for tests and
// the Linux build, a Win32 one for the file manager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zor::ui {

// Opaque and pointer-sized, like the handles the host passes; 0 is no window.
using TzorWindowHandle = uintptr_t;
inline constexpr TzorWindowHandle kNoWindow = 0;

// Key codes are the platform's virtual-key codes; the shell only needs F11.
inline constexpr uint32_t kKeyF11 = 0x7A;

// Raised when the toolkit cannot do what it is asked (no parent, a window that no longer exists).
class EzorToolkitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TzorMessageKind { mkOther, mkKeyDown, mkKeyUp, mkChar };

// A message as the thread's queue holds it. Id is the platform's own identifier, kept so that a
// forwarded message is exactly the one that was taken from the queue.
struct TzorMessage {
  TzorWindowHandle Window = kNoWindow;
  uint32_t Id = 0;
  TzorMessageKind Kind = TzorMessageKind::mkOther;
  uintptr_t WParam = 0;  // the key code for key and character messages
  intptr_t LParam = 0;
};

// Called for every message taken from the user-interface thread's queue; ARemoving is false when
// the message is only looked at and stays queued. The toolkit always passes the message on to the
// next hook of the chain afterwards, so the hook neither removes nor changes it.
using TzorMessageHook = void (*)(const TzorMessage& AMessage, bool ARemoving);

// What a window made with CreateChildWindow is told.
class TzorWindowListener {
 public:
  // The window received the focus; true when handled, so that the toolkit's default handling does
  // not run. Listeners let no exception out of these.
  virtual bool WindowFocusReceived() = 0;
  // A key-down message reached the window, after the toolkit's own handling of it.
  virtual void WindowKeyDown(uint32_t AKey) = 0;

 protected:
  ~TzorWindowListener() = default;
};

// What a tab bar tells the one who made it.
class TzorTabBarListener {
 public:
  // A mouse-button press on the tab bar. ADefault is the toolkit's handling of the press (which
  // selects the tab under the mouse); the listener runs it exactly once.
  virtual void TabBarMouseDown(const std::function<void()>& ADefault) = 0;
  // The tab at AIndex is about to be selected, by the mouse, the keyboard or the program, and the
  // toolkit's own check allowed it; false vetoes the selection.
  virtual bool TabSelecting(int AIndex) = 0;

 protected:
  ~TzorTabBarListener() = default;
};

// A stack of pages, one visible (the one of the selected tab when linked to a tab bar).
class TzorPageList {
 public:
  virtual ~TzorPageList() = default;
  virtual TzorWindowHandle Handle() const = 0;
  virtual int PageCount() const = 0;
  virtual TzorWindowHandle Page(int AIndex) const = 0;
};

// A row of tabs, each with a caption and a reference the toolkit does not interpret. Linked to a
// page list, every tab has the page at its own index: added and deleted with the tab. The page
// list must outlive the tab bar linked to it.
class TzorTabBar {
 public:
  virtual ~TzorTabBar() = default;
  virtual TzorWindowHandle Handle() const = 0;
  virtual void LinkPageList(TzorPageList* APageList) = 0;
  virtual TzorPageList* PageList() const = 0;

  // Adds a tab at the end and gives its index.
  virtual int AddTab(const std::string& ACaption, const void* AReference) = 0;
  virtual void DeleteTab(int AIndex) = 0;
  virtual int TabCount() const = 0;
  virtual std::string TabCaption(int AIndex) const = 0;
  virtual const void* TabReference(int AIndex) const = 0;
  // -1 when no tab is selected.
  virtual int SelectedTab() const = 0;
  // A selection by the program; it goes through the same checks as one by the user.
  virtual void SelectTab(int AIndex) = 0;
};

// An embedded browser filling its page.
class TzorBrowser {
 public:
  virtual ~TzorBrowser() = default;
  virtual TzorWindowHandle Handle() const = 0;
  // Shows a page given as UTF-8 XHTML without byte-order mark; pictures on it are local files
  // referenced by file URLs.
  virtual void LoadHtml(std::string_view AHtml) = 0;
};

class TzorToolkit {
 public:
  virtual ~TzorToolkit() = default;

  // The detect string in the form the host's parser reads; most hosts take the registry's text.
  virtual std::string HostDetectString(std::string AText) const { return AText; }

  // ---- windows ----
  // A window with exactly the styles child and maximized, inside AParent, which may belong to
  // another program (the host). Raises EzorToolkitError when AParent is no window.
  virtual TzorWindowHandle CreateChildWindow(TzorWindowHandle AParent, TzorWindowListener& AListener) = 0;
  // Destroys the window and every window inside it; a handle that is no window is ignored.
  virtual void DestroyWindow(TzorWindowHandle AWindow) = 0;
  virtual void ShowWindow(TzorWindowHandle AWindow) = 0;
  // kNoWindow for a top-level window (and for a handle that is no window).
  virtual TzorWindowHandle ParentWindow(TzorWindowHandle AWindow) const = 0;
  // The class name as the system reports it (at most 255 characters); empty when unknown.
  virtual std::string WindowClassName(TzorWindowHandle AWindow) const = 0;
  // The first child window in the window's child order, kNoWindow when it has none.
  virtual TzorWindowHandle FirstChildWindow(TzorWindowHandle AWindow) const = 0;
  virtual void SetFocus(TzorWindowHandle AWindow) = 0;
  virtual bool HasMaximizeBox(TzorWindowHandle AWindow) const = 0;
  virtual bool IsMaximized(TzorWindowHandle AWindow) const = 0;
  // Maximizes the window, or restores it when AMaximized is false.
  virtual void SetMaximized(TzorWindowHandle AWindow, bool AMaximized) = 0;
  // Whether a window of that class exists on the user-interface thread.
  virtual bool WindowOfClassExists(std::string_view AClassName) const = 0;

  // ---- messages ----
  // One hook at a time; installing replaces the one installed.
  virtual void InstallMessageHook(TzorMessageHook AHook) = 0;
  virtual void RemoveMessageHook() = 0;
  // Delivers the message to its window and returns when it was handled.
  virtual void SendMessage(const TzorMessage& AMessage) = 0;
  // A modal error message box.
  virtual void ShowErrorBox(const std::string& AText, const std::string& ACaption) = 0;

  // ---- controls ----
  virtual std::unique_ptr<TzorPageList> CreatePageList(TzorWindowHandle AParent) = 0;
  // Along the top edge of AParent, full width.
  virtual std::unique_ptr<TzorTabBar> CreateTabBar(TzorWindowHandle AParent,
                                                   TzorTabBarListener& AListener) = 0;
  // A browser filling the page, owned by the page: it goes when the page goes. Pictures on its
  // pages are files directly in APictureFolder (a full path ending in a separator); a toolkit that
  // guards what a page loads lets them, and nothing else, through.
  virtual TzorBrowser& CreateBrowser(TzorWindowHandle APage, const std::string& APictureFolder) = 0;
  // The first browser among the page's child windows, nullptr when there is none.
  virtual TzorBrowser* FindBrowser(TzorWindowHandle APage) const = 0;
};

// The toolkit of the platform the plug-in is built for (defined by the linked implementation).
std::unique_ptr<TzorToolkit> CreatePlatformToolkit();

}  // namespace zor::ui
