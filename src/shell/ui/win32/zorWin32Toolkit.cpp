/*
 * Hosts the viewer inside the host's window. A form child window contains a tab bar along the top
 * and a page list below it, and each page in the list can hold a browser. Forms and pages keep a
 * TzorWin32WindowData in GWLP_USERDATA. Constructors and window procedures reach it through
 * DataOf, and it is freed on WM_NCDESTROY. The tab bar subclasses the common tab control and
 * routes every selection, whether by mouse, keyboard or code, through the listener's approval
 * before the page list shows the matching page. CreateChildWindow must come before CreateTabBar
 * and CreatePageList, since those register themselves in the form's data and ask it for a layout.
 */
#include "shell/ui/win32/zorWin32Toolkit.h"

#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <map>

namespace zor::ui {

namespace {

// What the toolkit keeps per window it made, reachable from the window procedures.
struct TzorWin32WindowData {
  TzorWindowListener* Listener = nullptr;  // the form's
  TzorWin32TabBar* TabBar = nullptr;       // a form's tab bar, laid out along its top edge
  TzorWin32PageList* PageList = nullptr;   // a form's page list, below the tab bar
  std::unique_ptr<TzorBrowser> Browser;    // a page's browser
  // Set on WM_DESTROY so that focus arriving while the form is torn down is not passed to the
  // listener.
  bool Destroying = false;
};

LRESULT CALLBACK FormProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam);
LRESULT CALLBACK PageProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam);

// Only our forms and pages carry our data: any other window (the host's among them) may keep
// something else in the same slot.
TzorWin32WindowData* DataOf(HWND AWindow) {
  // The window procedure is checked before GWLP_USERDATA is read, because only FormProc and
  // PageProc windows are known to hold a TzorWin32WindowData there.
  if (!AWindow || !IsWindow(AWindow)) return nullptr;
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(AWindow, GWLP_WNDPROC));
  if (proc != FormProc && proc != PageProc) return nullptr;
  return reinterpret_cast<TzorWin32WindowData*>(GetWindowLongPtrW(AWindow, GWLP_USERDATA));
}

// One hook for the whole module. GMessageHook is the callback it forwards to, and both are cleared
// together by RemoveMessageHook.
HHOOK GHook = nullptr;
TzorMessageHook GMessageHook = nullptr;

TzorMessageKind KindOf(UINT AMessage) {
  switch (AMessage) {
    case WM_KEYDOWN:
      return TzorMessageKind::mkKeyDown;
    case WM_KEYUP:
      return TzorMessageKind::mkKeyUp;
    case WM_CHAR:
      return TzorMessageKind::mkChar;
    default:
      return TzorMessageKind::mkOther;
  }
}

LRESULT CALLBACK GetMessageHook(int ACode, WPARAM AWParam, LPARAM ALParam) {
  if (ACode == HC_ACTION && GMessageHook) {
    const MSG* msg = reinterpret_cast<const MSG*>(ALParam);
    TzorMessage message{ToHandle(msg->hwnd), msg->message, KindOf(msg->message), msg->wParam, msg->lParam};
    // The second argument is true when the message is being removed from the queue and false when
    // it is only peeked at.
    GMessageHook(message, AWParam == PM_REMOVE);
  }
  // The hook always chains on, so other hooks still see every message.
  return CallNextHookEx(GHook, ACode, AWParam, ALParam);
}

// Every child fills its parent's client area (pages, browsers).
void FillWithChildren(HWND AWindow) {
  RECT rc;
  GetClientRect(AWindow, &rc);
  for (HWND child = GetWindow(AWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    MoveWindow(child, 0, 0, rc.right, rc.bottom, TRUE);
}

void LayoutForm(HWND AForm);

}  // namespace

// ---- page list ----

class TzorWin32PageList final : public TzorPageList {
 public:
  // The parent should be a form made by CreateChildWindow. Otherwise DataOf finds nothing, the
  // page list is not recorded, and LayoutForm does nothing.
  explicit TzorWin32PageList(HWND AParent) {
    FHandle = CreateWindowExW(0, kWin32PageListClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0,
                              0, AParent, nullptr, TzorWin32Toolkit::Instance(), nullptr);
    if (!FHandle) throw EzorToolkitError("Cannot create the page list");
    if (auto* data = DataOf(AParent)) data->PageList = this;
    LayoutForm(AParent);
  }
  ~TzorWin32PageList() override {
    if (IsWindow(FHandle)) {
      // The form's pointer is cleared only if it still points here, so a newer page list on the
      // same form stays registered.
      if (auto* data = DataOf(GetParent(FHandle)); data && data->PageList == this) data->PageList = nullptr;
      ::DestroyWindow(FHandle);
    }
  }
  TzorWindowHandle Handle() const override { return ToHandle(FHandle); }
  int PageCount() const override { return static_cast<int>(FPages.size()); }
  TzorWindowHandle Page(int AIndex) const override {
    if (AIndex < 0 || AIndex >= PageCount()) throw EzorToolkitError("Page index out of range");
    return ToHandle(FPages[static_cast<size_t>(AIndex)]);
  }

  void InsertPage(int AIndex) {
    // Out-of-range positions insert at an end. For example, -5 becomes 0, and 99 with three pages
    // becomes 3.
    AIndex = std::clamp(AIndex, 0, PageCount());
    RECT rc;
    GetClientRect(FHandle, &rc);
    // Pages are created without WS_VISIBLE; ShowPage is what makes one appear.
    HWND page = CreateWindowExW(0, kWin32PageClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, rc.right,
                                rc.bottom, FHandle, nullptr, TzorWin32Toolkit::Instance(), nullptr);
    if (!page) throw EzorToolkitError("Cannot create a page");
    // Each page gets its own data slot for a browser, which PageProc deletes on WM_NCDESTROY.
    SetWindowLongPtrW(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TzorWin32WindowData));
    FPages.insert(FPages.begin() + AIndex, page);
  }
  void DeletePage(int AIndex) {
    // Page throws on a bad index before anything is erased, so a failed call leaves the list
    // unchanged.
    HWND page = ToHwnd(Page(AIndex));
    FPages.erase(FPages.begin() + AIndex);
    // Clearing FShown keeps the next ShowPage from hiding a window that has already been
    // destroyed.
    if (page == FShown) FShown = nullptr;
    ::DestroyWindow(page);
  }
  // Only the page shown before and the one shown now change: a page per segment of a file with
  // thousands of them must not make every selection or deletion walk them all.
  void ShowPage(int AIndex) {
    // An index outside the list, such as -1 for no selected tab, hides the shown page and shows
    // none.
    HWND next = AIndex >= 0 && AIndex < PageCount() ? FPages[static_cast<size_t>(AIndex)] : nullptr;
    if (FShown && FShown != next) ::ShowWindow(FShown, SW_HIDE);
    if (next) ::ShowWindow(next, SW_SHOW);
    FShown = next;
  }
  // Focus asked of the page list goes on to what the visible page shows.
  void FocusVisiblePage() {
    if (!FShown || !IsWindowVisible(FShown)) return;
    // The first child is the page's browser window when it has one; otherwise the page itself
    // takes the focus.
    HWND inner = GetWindow(FShown, GW_CHILD);
    ::SetFocus(inner ? inner : FShown);
  }

 private:
  HWND FHandle = nullptr;
  std::vector<HWND> FPages;
  HWND FShown = nullptr;
};

// ---- tab bar ----

class TzorWin32TabBar final : public TzorTabBar {
 public:
  // TCS_FOCUSNEVER keeps the tab control from taking focus when clicked.
  TzorWin32TabBar(HWND AParent, TzorTabBarListener& AListener, HFONT AFont) : FListener(AListener) {
    FHandle = CreateWindowExW(0, WC_TABCONTROLW, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_TABS | TCS_FOCUSNEVER, 0, 0, 0, 0,
                              AParent, nullptr, TzorWin32Toolkit::Instance(), nullptr);
    if (!FHandle) throw EzorToolkitError("Cannot create the tab bar");
    if (AFont) ::SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(AFont), FALSE);
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The original procedure is kept so TabProc can pass messages on to it and the destructor can
    // put it back.
    FOriginalProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TzorWin32TabBar::TabProc)));
    if (auto* data = DataOf(AParent)) data->TabBar = this;
    LayoutForm(AParent);
  }
  ~TzorWin32TabBar() override {
    // If the window has already gone, for instance destroyed along with its form, there is nothing
    // to undo.
    if (!IsWindow(FHandle)) return;
    if (auto* data = DataOf(GetParent(FHandle)); data && data->TabBar == this) data->TabBar = nullptr;
    // The original procedure is restored and the self pointer cleared before DestroyWindow, so no
    // destruction message reaches TabProc with an object that is being destroyed.
    SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOriginalProc));
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    ::DestroyWindow(FHandle);
  }

  TzorWindowHandle Handle() const override { return ToHandle(FHandle); }
  void LinkPageList(TzorPageList* APageList) override {
    // The page list must be one created by this toolkit, since it is downcast without a check.
    FPageList = static_cast<TzorWin32PageList*>(APageList);
    // A newly linked list shows the page of the current selection, or no page when nothing is
    // selected.
    if (FPageList) FPageList->ShowPage(SelectedTab());
  }
  TzorPageList* PageList() const override { return FPageList; }

  int AddTab(const std::string& ACaption, const void* AReference) override {
    std::wstring caption = Utf8ToWide(ACaption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    const int index = TabCount();
    FTabs.push_back({ACaption, AReference});
    // The page is inserted at the same index as the tab, keeping one page per tab in step.
    if (FPageList) FPageList->InsertPage(index);
    ::SendMessageW(FHandle, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
    // The first tab changes StripHeight from its fallback of 24 to the real tab height, so the
    // form is laid out again.
    LayoutForm(GetParent(FHandle));
    // The control selects nothing by itself; the first tab becomes the selected one.
    if (SelectedTab() < 0 || index == 0) {
      ::SendMessageW(FHandle, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0);
      // Clearing the selection first makes TrySelect's "already selected" test fail, so the
      // listener is asked and the page is shown. If the listener refuses, no tab stays selected.
      TrySelect(index);
    }
    return index;
  }
  void DeleteTab(int AIndex) override {
    // Check throws for a bad index before anything changes.
    Check(AIndex);
    const int selected = SelectedTab();
    FTabs.erase(FTabs.begin() + AIndex);
    ::SendMessageW(FHandle, TCM_DELETEITEM, AIndex, 0);
    // A page is deleted only if the page list actually has one at that index.
    if (FPageList && AIndex < FPageList->PageCount()) FPageList->DeletePage(AIndex);
    // The selection stays on its tab; a deleted selected tab hands it to the tab taking its place.
    if (selected == AIndex && TabCount() > 0)
      ::SendMessageW(FHandle, TCM_SETCURSEL, std::min(AIndex, TabCount() - 1), 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page is shown here directly. For example,
    // deleting the selected last tab 3 of four moves the selection to min(3, 2) = 2.
    if (FPageList) FPageList->ShowPage(SelectedTab());
    LayoutForm(GetParent(FHandle));
  }
  int TabCount() const override { return static_cast<int>(FTabs.size()); }
  std::string TabCaption(int AIndex) const override { return FTabs[Check(AIndex)].Caption; }
  const void* TabReference(int AIndex) const override { return FTabs[Check(AIndex)].Reference; }
  int SelectedTab() const override { return static_cast<int>(::SendMessageW(FHandle, TCM_GETCURSEL, 0, 0)); }
  void SelectTab(int AIndex) override { TrySelect(AIndex); }

  // The height the tabs need.
  int StripHeight() const {
    RECT item{};
    if (TabCount() > 0 && ::SendMessageW(FHandle, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)))
      return item.bottom + 2;
    return 24;
  }

  // The control changed the selection itself (keyboard); the listener may still refuse it.
  void SelectionChanged() {
    const int index = SelectedTab();
    // A refused change puts back FApproved. Because TCM_SETCURSEL sends no notification, this does
    // not come back here again.
    if (index != FApproved && !FListener.TabSelecting(index)) {
      ::SendMessageW(FHandle, TCM_SETCURSEL, FApproved, 0);
      return;
    }
    FApproved = index;
    if (FPageList) FPageList->ShowPage(index);
  }

 private:
  struct TzorTab {
    std::string Caption;
    const void* Reference;
  };

  size_t Check(int AIndex) const {
    if (AIndex < 0 || AIndex >= TabCount()) throw EzorToolkitError("Tab index out of range");
    return static_cast<size_t>(AIndex);
  }

  // Returns false for an index out of range (including -1 from a missed hit test), for the tab
  // already selected, or for a tab the listener refuses.
  bool TrySelect(int AIndex) {
    if (AIndex < 0 || AIndex >= TabCount() || AIndex == SelectedTab()) return false;
    if (!FListener.TabSelecting(AIndex)) return false;
    FApproved = AIndex;
    ::SendMessageW(FHandle, TCM_SETCURSEL, AIndex, 0);
    if (FPageList) FPageList->ShowPage(AIndex);
    return true;
  }

  // Button presses never reach the original procedure, so the control cannot select a tab by mouse
  // on its own.
  static LRESULT CALLBACK TabProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    auto* self = reinterpret_cast<TzorWin32TabBar*>(GetWindowLongPtrW(AWindow, GWLP_USERDATA));
    if (!self) return DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
    if (AMessage == WM_LBUTTONDOWN) {
      // The press selects the tab under the mouse through our own check, so the listener learns
      // that this selection came from the mouse.
      TCHITTESTINFO hit{};
      // The short casts keep negative client coordinates negative.
      hit.pt.x = static_cast<short>(LOWORD(ALParam));
      hit.pt.y = static_cast<short>(HIWORD(ALParam));
      const int index =
          static_cast<int>(::SendMessageW(AWindow, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      try {
        // The listener receives a callback that performs the selection and decides whether and
        // when to run it. A press that misses every tab gives index -1, which TrySelect ignores.
        self->FListener.TabBarMouseDown([self, index] { self->TrySelect(index); });
      } catch (...) {
        // A failing listener must not unwind through the system's window procedure.
      }
      return 0;
    }
    // All other messages go to the tab control's own procedure.
    return CallWindowProcW(self->FOriginalProc, AWindow, AMessage, AWParam, ALParam);
  }

  TzorTabBarListener& FListener;
  HWND FHandle = nullptr;
  WNDPROC FOriginalProc = nullptr;
  TzorWin32PageList* FPageList = nullptr;
  std::vector<TzorTab> FTabs;
  // The last selection the listener approved, or -1 before any approval.
  int FApproved = -1;
};

namespace {

// Every tab added or deleted lays the form out again; a page list that did not change place must
// not be resized, or it would move every page in it, once per tab of a file with thousands.
void MoveIfMoved(HWND AWindow, const RECT& APlace) {
  // The current rectangle is converted from screen coordinates into the parent's client
  // coordinates so it can be compared with APlace.
  RECT now{};
  if (GetWindowRect(AWindow, &now)) {
    MapWindowPoints(HWND_DESKTOP, GetParent(AWindow), reinterpret_cast<POINT*>(&now), 2);
    if (EqualRect(&now, &APlace)) return;
  }
  // If the current rectangle cannot be read, the window is moved anyway.
  MoveWindow(AWindow, APlace.left, APlace.top, APlace.right - APlace.left, APlace.bottom - APlace.top, TRUE);
}

// Worked example: for a client height of 500 and a strip of 26, the tab bar gets 0 to 26 and the
// page list 26 to 500. Because of the min, a form shorter than the strip leaves the page list with
// zero height.
void LayoutForm(HWND AForm) {
  auto* data = DataOf(AForm);
  if (!data) return;
  RECT rc;
  GetClientRect(AForm, &rc);
  int top = 0;
  if (data->TabBar) {
    top = std::min<int>(data->TabBar->StripHeight(), rc.bottom);
    MoveIfMoved(ToHwnd(data->TabBar->Handle()), {0, 0, rc.right, top});
  }
  if (data->PageList) MoveIfMoved(ToHwnd(data->PageList->Handle()), {0, top, rc.right, rc.bottom});
}

LRESULT CALLBACK FormProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  TzorWin32WindowData* data = DataOf(AWindow);
  switch (AMessage) {
    case WM_SIZE:
      LayoutForm(AWindow);
      return 0;
    case WM_SETFOCUS:
      // Returning 1 when the listener takes the focus skips DefWindowProc.
      if (data && data->Listener && !data->Destroying && data->Listener->WindowFocusReceived()) return 1;
      break;
    case WM_KEYDOWN: {
      // Default handling runs first, and the listener hears about the key afterwards.
      LRESULT result = DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
      if (data && data->Listener) data->Listener->WindowKeyDown(static_cast<uint32_t>(AWParam));
      return result;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(ALParam);
      // Only selection changes from this form's own tab bar are handled here; other notifications
      // fall through to DefWindowProc.
      if (data && data->TabBar && header->hwndFrom == ToHwnd(data->TabBar->Handle()) &&
          header->code == static_cast<UINT>(TCN_SELCHANGE)) {
        try {
          data->TabBar->SelectionChanged();
        } catch (...) {
        }
        return 0;
      }
      break;
    }
    case WM_DESTROY:
      if (data) data->Destroying = true;
      break;
    case WM_NCDESTROY:
      // The slot is cleared before the data is freed, so DataOf returns null for any message that
      // comes later.
      SetWindowLongPtrW(AWindow, GWLP_USERDATA, 0);
      delete data;
      break;
  }
  return DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
}

LRESULT CALLBACK PageListProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case WM_SIZE:
      FillWithChildren(AWindow);
      return 0;
    case WM_SETFOCUS:
      // DataOf does not accept the page list's own window, so it reaches its page list object
      // through the form's data.
      if (auto* form = DataOf(GetParent(AWindow)); form && form->PageList) form->PageList->FocusVisiblePage();
      return 0;
  }
  return DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
}

LRESULT CALLBACK PageProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
  switch (AMessage) {
    case WM_SIZE:
      FillWithChildren(AWindow);
      return 0;
    case WM_NCDESTROY: {
      // The browser goes with its page.
      TzorWin32WindowData* data = DataOf(AWindow);
      // The slot is cleared first, then deleting the data destroys the page's browser.
      SetWindowLongPtrW(AWindow, GWLP_USERDATA, 0);
      delete data;
      break;
    }
  }
  return DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
}

struct TzorClassSearch {
  std::wstring Name;
  bool Found = false;
};

BOOL CALLBACK FindClassProc(HWND AWindow, LPARAM AData) {
  auto* search = reinterpret_cast<TzorClassSearch*>(AData);
  wchar_t name[256];
  int n = GetClassNameW(AWindow, name, 256);
  // The search stops at the first window whose class name matches exactly.
  if (n > 0 && search->Name == std::wstring_view(name, static_cast<size_t>(n))) {
    search->Found = true;
    return FALSE;
  }
  return TRUE;
}

// The registration result is not checked. GetSysColorBrush returns a system brush, so there is
// nothing to free later.
void RegisterWindowClass(const wchar_t* AName, WNDPROC AProc, UINT ABackground) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = AProc;
  wc.hInstance = TzorWin32Toolkit::Instance();
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = GetSysColorBrush(ABackground);
  wc.lpszClassName = AName;
  RegisterClassExW(&wc);
}

}  // namespace

// ---- toolkit ----

HINSTANCE TzorWin32Toolkit::Instance() {
  HMODULE module = nullptr;
  // Looking up the module by this function's address returns the module that contains this code
  // rather than the host's executable, and the module's reference count is left unchanged.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&TzorWin32Toolkit::Instance), &module);
  return module;
}

// Tab classes are initialised before any tab bar is created.
TzorWin32Toolkit::TzorWin32Toolkit() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  // OleInitialize is balanced in the destructor only when it succeeded, and S_FALSE counts as
  // success.
  FOleInitialized = SUCCEEDED(OleInitialize(nullptr));
  RegisterWindowClass(kWin32FormClass, FormProc, COLOR_BTNFACE);
  RegisterWindowClass(kWin32PageListClass, PageListProc, COLOR_BTNFACE);
  RegisterWindowClass(kWin32PageClass, PageProc, COLOR_WINDOW);
  HDC screen = GetDC(nullptr);
  // An 8-point height at the screen's DPI, where the negative sign asks for character height. At
  // 96 DPI, MulDiv(8, 96, 72) rounds 10.67 to 11, giving -11.
  const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  FFont = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

TzorWin32Toolkit::~TzorWin32Toolkit() {
  // The hook is removed first, because its procedure also lives in this module.
  RemoveMessageHook();
  // A class left registered would point at code that is about to be unloaded.
  for (const wchar_t* name : {kWin32FormClass, kWin32PageListClass, kWin32PageClass})
    UnregisterClassW(name, Instance());
  UnregisterWin32BrowserClass();
  if (FFont) DeleteObject(FFont);
  if (FOleInitialized) OleUninitialize();
}

TzorWindowHandle TzorWin32Toolkit::CreateChildWindow(TzorWindowHandle AParent,
                                                     TzorWindowListener& AListener) {
  HWND parent = ToHwnd(AParent);
  if (!parent || !IsWindow(parent)) throw EzorToolkitError("No parent window");
  RECT rc{};
  GetClientRect(parent, &rc);
  // The form is created without WS_VISIBLE; ShowWindow reveals it. Its data is attached only after
  // creation, so messages sent during CreateWindowExW find none, and LayoutForm returns early for
  // them.
  HWND window = CreateWindowExW(0, kWin32FormClass, L"", WS_CHILD | WS_MAXIMIZE, 0, 0, rc.right, rc.bottom,
                                parent, nullptr, Instance(), nullptr);
  if (!window) throw EzorToolkitError("Cannot create the viewer window");
  auto* data = new TzorWin32WindowData;
  data->Listener = &AListener;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
  return ToHandle(window);
}

void TzorWin32Toolkit::DestroyWindow(TzorWindowHandle AWindow) {
  if (IsWindow(ToHwnd(AWindow))) ::DestroyWindow(ToHwnd(AWindow));
}

void TzorWin32Toolkit::ShowWindow(TzorWindowHandle AWindow) {
  ::ShowWindow(ToHwnd(AWindow), SW_SHOW);
}

TzorWindowHandle TzorWin32Toolkit::ParentWindow(TzorWindowHandle AWindow) const {
  HWND window = ToHwnd(AWindow);
  if (!IsWindow(window)) return kNoWindow;
  // A top-level window's parent is the desktop, which is reported as kNoWindow.
  HWND parent = GetAncestor(window, GA_PARENT);
  return parent == GetDesktopWindow() ? kNoWindow : ToHandle(parent);
}

std::string TzorWin32Toolkit::WindowClassName(TzorWindowHandle AWindow) const {
  wchar_t name[256];
  int n = GetClassNameW(ToHwnd(AWindow), name, 256);
  return n > 0 ? WideToUtf8(std::wstring_view(name, static_cast<size_t>(n))) : std::string();
}

TzorWindowHandle TzorWin32Toolkit::FirstChildWindow(TzorWindowHandle AWindow) const {
  return ToHandle(GetWindow(ToHwnd(AWindow), GW_CHILD));
}

void TzorWin32Toolkit::SetFocus(TzorWindowHandle AWindow) {
  ::SetFocus(ToHwnd(AWindow));
}

bool TzorWin32Toolkit::HasMaximizeBox(TzorWindowHandle AWindow) const {
  return (GetWindowLongW(ToHwnd(AWindow), GWL_STYLE) & WS_MAXIMIZEBOX) != 0;
}

bool TzorWin32Toolkit::IsMaximized(TzorWindowHandle AWindow) const {
  return IsZoomed(ToHwnd(AWindow)) != 0;
}

void TzorWin32Toolkit::SetMaximized(TzorWindowHandle AWindow, bool AMaximized) {
  ::ShowWindow(ToHwnd(AWindow), AMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

bool TzorWin32Toolkit::WindowOfClassExists(std::string_view AClassName) const {
  TzorClassSearch search{Utf8ToWide(AClassName)};
  // Only the calling thread's top-level windows are searched.
  EnumThreadWindows(GetCurrentThreadId(), FindClassProc, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

void TzorWin32Toolkit::InstallMessageHook(TzorMessageHook AHook) {
  GMessageHook = AHook;
  // The hook watches only the calling thread. A second install swaps the callback without adding
  // another hook.
  if (!GHook) GHook = SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
}

void TzorWin32Toolkit::RemoveMessageHook() {
  if (GHook) UnhookWindowsHookEx(GHook);
  GHook = nullptr;
  GMessageHook = nullptr;
}

void TzorWin32Toolkit::SendMessage(const TzorMessage& AMessage) {
  ::SendMessageW(ToHwnd(AMessage.Window), AMessage.Id, AMessage.WParam, AMessage.LParam);
}

void TzorWin32Toolkit::ShowErrorBox(const std::string& AText, const std::string& ACaption) {
  // With no owner window, the box is not tied to any of the host's windows.
  MessageBoxW(nullptr, Utf8ToWide(AText).c_str(), Utf8ToWide(ACaption).c_str(), MB_OK | MB_ICONERROR);
}

std::unique_ptr<TzorPageList> TzorWin32Toolkit::CreatePageList(TzorWindowHandle AParent) {
  return std::make_unique<TzorWin32PageList>(ToHwnd(AParent));
}

std::unique_ptr<TzorTabBar> TzorWin32Toolkit::CreateTabBar(TzorWindowHandle AParent,
                                                           TzorTabBarListener& AListener) {
  return std::make_unique<TzorWin32TabBar>(ToHwnd(AParent), AListener, FFont);
}

TzorBrowser& TzorWin32Toolkit::CreateBrowser(TzorWindowHandle APage, const std::string& APictureFolder) {
  HWND page = ToHwnd(APage);
  auto* data = DataOf(page);
  if (!data) throw EzorToolkitError("Not a page");
  // An existing browser on the page is replaced and destroyed. DataOf also accepts a form, so the
  // check only rejects windows this toolkit did not make.
  data->Browser = CreateWin32Browser(page, APictureFolder);
  return *data->Browser;
}

TzorBrowser* TzorWin32Toolkit::FindBrowser(TzorWindowHandle APage) const {
  auto* data = DataOf(ToHwnd(APage));
  return data ? data->Browser.get() : nullptr;
}

std::unique_ptr<TzorToolkit> CreatePlatformToolkit() {
  return std::make_unique<TzorWin32Toolkit>();
}

}  // namespace zor::ui
