/*
 * Keeps every window of the headless toolkit in a map from handle to record, and builds page
 * lists, tab bars and browsers as windows in that map. A tab bar holds tab i and page i of its
 * linked page list at the same index, and every change to its selection goes through the listener
 * and then to the page list's active page. Destroying a window takes its children with it first,
 * so a page list's or tab bar's destructor clears everything beneath it. Messages are logged on
 * the window they reach, and key-downs also go to that window's listener.
 */
#include "shell/ui/headless/zorHeadlessToolkit.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace zor::ui {

namespace {

// Handles start one step above this value and grow by kHandleStep, so CheckParent can tell by
// arithmetic alone whether the toolkit made a handle.
constexpr TzorWindowHandle kFirstHandle = 0x7A000000;
constexpr TzorWindowHandle kHandleStep = 4;

// Kinds other than the three key kinds get id 0.
uint32_t MessageIdOf(TzorMessageKind AKind) {
  switch (AKind) {
    case TzorMessageKind::mkKeyDown:
      return kHeadlessKeyDownId;
    case TzorMessageKind::mkKeyUp:
      return kHeadlessKeyUpId;
    case TzorMessageKind::mkChar:
      return kHeadlessCharId;
    default:
      return 0;
  }
}

}  // namespace

// ---- TzorHeadlessPageList ----

TzorHeadlessPageList::TzorHeadlessPageList(TzorHeadlessToolkit& AToolkit, TzorWindowHandle AParent)
    : FToolkit(AToolkit), FHandle(AToolkit.NewWindow(AParent, kHeadlessPageListClass)) {}

// DestroyWindow takes the pages along, and any browser on them.
TzorHeadlessPageList::~TzorHeadlessPageList() {
  FToolkit.DestroyWindow(FHandle);
}

TzorWindowHandle TzorHeadlessPageList::Page(int AIndex) const {
  if (AIndex < 0 || AIndex >= PageCount()) throw EzorToolkitError("Page index out of range");
  return FPages[static_cast<size_t>(AIndex)];
}

// Out-of-range indexes are clamped: with 3 pages, index 7 appends at 3. The active index moves up
// so that it still names the same page.
void TzorHeadlessPageList::InsertPage(int AIndex) {
  AIndex = std::clamp(AIndex, 0, PageCount());
  FPages.insert(FPages.begin() + AIndex, FToolkit.NewWindow(FHandle, kHeadlessPageClass));
  if (FActivePage >= AIndex) ++FActivePage;
}

// Page() checks the index and throws before anything is erased.
void TzorHeadlessPageList::DeletePage(int AIndex) {
  const TzorWindowHandle page = Page(AIndex);
  FPages.erase(FPages.begin() + AIndex);
  FToolkit.DestroyWindow(page);
  if (FActivePage == AIndex)
    FActivePage = -1;
  else if (FActivePage > AIndex)
    --FActivePage;
}

// FShownPage may name a page DeletePage has already destroyed; Find then returns nullptr and
// nothing is hidden.
void TzorHeadlessPageList::SetActivePage(int AIndex) {
  // Only the page shown before and the one shown now change: a page per segment of a file with
  // thousands of them must not make every selection or deletion walk them all.
  if (FShownPage != kNoWindow)
    if (auto* page = FToolkit.Find(FShownPage)) page->Visible = false;
  // Any out-of-range index, not only -1, means no page is shown.
  FActivePage = AIndex >= 0 && AIndex < PageCount() ? AIndex : -1;
  FShownPage = FActivePage >= 0 ? FPages[static_cast<size_t>(FActivePage)] : kNoWindow;
  if (auto* page = FToolkit.Find(FShownPage)) page->Visible = true;
}

// ---- TzorHeadlessTabBar ----

TzorHeadlessTabBar::TzorHeadlessTabBar(TzorHeadlessToolkit& AToolkit, TzorWindowHandle AParent,
                                       TzorTabBarListener& AListener)
    : FToolkit(AToolkit), FListener(AListener), FHandle(AToolkit.NewWindow(AParent, kHeadlessTabBarClass)) {
  // FindTabBar finds a bar through this pointer on its window.
  FToolkit.Find(FHandle)->TabBar = this;
}

TzorHeadlessTabBar::~TzorHeadlessTabBar() {
  // The window may already be gone with a destroyed parent; DestroyWindow ignores a handle it no
  // longer knows.
  if (auto* window = FToolkit.Find(FHandle)) window->TabBar = nullptr;
  FToolkit.DestroyWindow(FHandle);
}

// A null list only unlinks; otherwise the list at once shows the page of the selected tab.
void TzorHeadlessTabBar::LinkPageList(TzorPageList* APageList) {
  // Only page lists of the same toolkit can be kept in step.
  FPageList = static_cast<TzorHeadlessPageList*>(APageList);
  ShowSelectedPage();
}

const TzorHeadlessTabBar::TzorTab& TzorHeadlessTabBar::TabAt(int AIndex) const {
  if (AIndex < 0 || AIndex >= TabCount()) throw EzorToolkitError("Tab index out of range");
  return FTabs[static_cast<size_t>(AIndex)];
}

// A linked page list gets a page at the same index, so tab i and page i stay paired.
int TzorHeadlessTabBar::AddTab(const std::string& ACaption, const void* AReference) {
  FTabs.push_back({ACaption, AReference});
  FTabLog.push_back("+" + ACaption);
  const int index = TabCount() - 1;
  if (FPageList) FPageList->InsertPage(index);
  // Like most tab controls, the first tab becomes the selected one.
  if (FSelected < 0) TrySelect(index);
  return index;
}

void TzorHeadlessTabBar::DeleteTab(int AIndex) {
  // TabAt throws for a bad index before anything is logged or erased.
  FTabLog.push_back("-" + TabAt(AIndex).Caption);
  FTabs.erase(FTabs.begin() + AIndex);
  // A page is deleted only if the list has one at that index.
  if (FPageList && AIndex < FPageList->PageCount()) FPageList->DeletePage(AIndex);
  // The selection stays on its tab; a deleted selected tab hands it to the tab taking its place.
  if (FSelected > AIndex)
    --FSelected;
  else if (FSelected == AIndex)
    FSelected = std::min(AIndex, TabCount() - 1);
  // DeletePage left the list with no active page if its page was the one shown, so the selection
  // is applied to the list again.
  ShowSelectedPage();
}

void TzorHeadlessTabBar::ClickTab(int AIndex) {
  // The listener decides whether and when to run the selection it is handed.
  FListener.TabBarMouseDown([this, AIndex] { TrySelect(AIndex); });
}

// Returns true only when the selection changed. The state stays untouched until the listener
// agrees.
bool TzorHeadlessTabBar::TrySelect(int AIndex) {
  if (AIndex < 0 || AIndex >= TabCount() || AIndex == FSelected) return false;
  if (!FListener.TabSelecting(AIndex)) return false;
  FSelected = AIndex;
  ShowSelectedPage();
  return true;
}

void TzorHeadlessTabBar::ShowSelectedPage() {
  if (FPageList) FPageList->SetActivePage(FSelected);
}

// ---- TzorHeadlessToolkit ----

TzorHeadlessToolkit::~TzorHeadlessToolkit() = default;

// Example: after two windows, 0x7A000008 was made here; once destroyed it is rejected. Foreign
// handles, and values between steps such as 0x7A000006, are accepted.
void TzorHeadlessToolkit::CheckParent(TzorWindowHandle AParent) const {
  if (AParent == kNoWindow) throw EzorToolkitError("No parent window");
  const bool madeHere =
      AParent > kFirstHandle && AParent <= FLastHandle && (AParent - kFirstHandle) % kHandleStep == 0;
  if (madeHere && !WindowExists(AParent)) throw EzorToolkitError("Invalid window handle");
}

// Makes no check on the parent, so CreateHostWindow can use it for top-level windows. Only a
// parent of our own records the child; a foreign one gets no child list.
TzorWindowHandle TzorHeadlessToolkit::AddWindow(TzorWindowHandle AParent, const std::string& AClassName) {
  auto window = std::make_unique<TzorWindow>();
  window->Parent = AParent;
  window->ClassName = AClassName;
  FLastHandle += kHandleStep;
  const TzorWindowHandle handle = FLastHandle;
  if (TzorWindow* parent = Find(AParent)) parent->Children.push_back(handle);
  FWindows.emplace(handle, std::move(window));
  return handle;
}

TzorWindowHandle TzorHeadlessToolkit::NewWindow(TzorWindowHandle AParent, const std::string& AClassName) {
  CheckParent(AParent);
  return AddWindow(AParent, AClassName);
}

TzorHeadlessToolkit::TzorWindow* TzorHeadlessToolkit::Find(TzorWindowHandle AWindow) const {
  auto it = FWindows.find(AWindow);
  return it == FWindows.end() ? nullptr : it->second.get();
}

TzorWindowHandle TzorHeadlessToolkit::CreateChildWindow(TzorWindowHandle AParent,
                                                        TzorWindowListener& AListener) {
  // Forms start out maximized and hidden until ShowWindow.
  const TzorWindowHandle handle = NewWindow(AParent, kHeadlessFormClass);
  TzorWindow* window = Find(handle);
  window->Listener = &AListener;
  window->Maximized = true;
  return handle;
}

TzorWindowHandle TzorHeadlessToolkit::CreateHostWindow(const std::string& AClassName,
                                                       TzorWindowHandle AParent, bool AMaximizeBox) {
  // A null parent makes a top-level window; host windows are visible at once.
  if (AParent != kNoWindow) CheckParent(AParent);
  const TzorWindowHandle handle = AddWindow(AParent, AClassName);
  TzorWindow* window = Find(handle);
  window->MaximizeBox = AMaximizeBox;
  window->Visible = true;
  return handle;
}

// A handle the toolkit does not know, or has already destroyed, is ignored.
void TzorHeadlessToolkit::DestroyWindow(TzorWindowHandle AWindow) {
  TzorWindow* window = Find(AWindow);
  if (!window) return;
  // Children first, as the system tears a window down; a copy, because each one unlinks itself.
  const std::vector<TzorWindowHandle> children = window->Children;
  // Reverse order takes the newest children first. The record behind window stays valid, because
  // erasing other map entries leaves it in place.
  for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyWindow(*it);
  if (TzorWindow* parent = Find(window->Parent)) {
    // Windows mostly go last-first (pages of a closing file), so the search starts at the back.
    auto& siblings = parent->Children;
    auto it = std::find(siblings.rbegin(), siblings.rend(), AWindow);
    // std::next(it).base() is the forward iterator to the element found by the reverse search.
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
  }
  // A destroyed window can no longer hold the focus.
  if (FFocused == AWindow) FFocused = kNoWindow;
  FWindows.erase(AWindow);
}

void TzorHeadlessToolkit::ShowWindow(TzorWindowHandle AWindow) {
  TzorWindow* window = Find(AWindow);
  if (!window) throw EzorToolkitError("Invalid window handle");
  window->Visible = true;
}

TzorWindowHandle TzorHeadlessToolkit::ParentWindow(TzorWindowHandle AWindow) const {
  const TzorWindow* window = Find(AWindow);
  return window ? window->Parent : kNoWindow;
}

std::string TzorHeadlessToolkit::WindowClassName(TzorWindowHandle AWindow) const {
  const TzorWindow* window = Find(AWindow);
  return window ? window->ClassName : std::string();
}

TzorWindowHandle TzorHeadlessToolkit::FirstChildWindow(TzorWindowHandle AWindow) const {
  const TzorWindow* window = Find(AWindow);
  return window && !window->Children.empty() ? window->Children.front() : kNoWindow;
}

void TzorHeadlessToolkit::SetFocus(TzorWindowHandle AWindow) {
  TzorWindow* window = Find(AWindow);
  if (!window) return;
  // Focus moves before the listener is told, and the listener's answer is ignored.
  FFocused = AWindow;
  // Nothing of the default handling is visible without a screen, so a refusal changes nothing.
  if (window->Listener) window->Listener->WindowFocusReceived();
}

bool TzorHeadlessToolkit::HasMaximizeBox(TzorWindowHandle AWindow) const {
  const TzorWindow* window = Find(AWindow);
  return window && window->MaximizeBox;
}

bool TzorHeadlessToolkit::IsMaximized(TzorWindowHandle AWindow) const {
  const TzorWindow* window = Find(AWindow);
  return window && window->Maximized;
}

void TzorHeadlessToolkit::SetMaximized(TzorWindowHandle AWindow, bool AMaximized) {
  if (TzorWindow* window = Find(AWindow)) window->Maximized = AMaximized;
}

bool TzorHeadlessToolkit::WindowOfClassExists(std::string_view AClassName) const {
  // A linear scan over every window alive.
  return std::any_of(FWindows.begin(), FWindows.end(),
                     [&](const auto& AEntry) { return AEntry.second->ClassName == AClassName; });
}

// Messages for windows the toolkit does not know are dropped. Each delivered message is logged,
// but only key-downs reach the listener, with WParam as the key.
void TzorHeadlessToolkit::Deliver(const TzorMessage& AMessage) {
  TzorWindow* window = Find(AMessage.Window);
  if (!window) return;
  window->Received.push_back(AMessage);
  if (AMessage.Kind == TzorMessageKind::mkKeyDown && window->Listener)
    window->Listener->WindowKeyDown(static_cast<uint32_t>(AMessage.WParam));
}

// Sent messages skip the hook, unlike PostKey.
void TzorHeadlessToolkit::SendMessage(const TzorMessage& AMessage) {
  Deliver(AMessage);
}

void TzorHeadlessToolkit::PostKey(TzorWindowHandle ATarget, TzorMessageKind AKind, uint32_t AKey,
                                  bool ARemoving) {
  // LParam is always 0; the id comes from the kind.
  const TzorMessage message{ATarget, MessageIdOf(AKind), AKind, AKey, 0};
  // The hook sees the message even when it is only looked at. Delivery happens only when it is
  // removed.
  if (FHook) FHook(message, ARemoving);
  if (ARemoving) Deliver(message);
}

// Never blocks: the box is logged, printed and handed to the hook.
void TzorHeadlessToolkit::ShowErrorBox(const std::string& AText, const std::string& ACaption) {
  FMessageBoxes.emplace_back(AText, ACaption);
  std::fprintf(stderr, "%s: %s\n", ACaption.c_str(), AText.c_str());
  if (FMessageBoxHook) FMessageBoxHook(AText, ACaption);
}

std::unique_ptr<TzorPageList> TzorHeadlessToolkit::CreatePageList(TzorWindowHandle AParent) {
  return std::make_unique<TzorHeadlessPageList>(*this, AParent);
}

std::unique_ptr<TzorTabBar> TzorHeadlessToolkit::CreateTabBar(TzorWindowHandle AParent,
                                                              TzorTabBarListener& AListener) {
  return std::make_unique<TzorHeadlessTabBar>(*this, AParent, AListener);
}

TzorBrowser& TzorHeadlessToolkit::CreateBrowser(TzorWindowHandle APage, const std::string& APictureFolder) {
  // Unlike NewWindow, a foreign handle is refused: the page must be one of the toolkit's.
  if (!Find(APage)) throw EzorToolkitError("Invalid window handle");
  const TzorWindowHandle handle = NewWindow(APage, kHeadlessBrowserClass);
  TzorWindow* window = Find(handle);
  window->Browser = std::make_unique<TzorHeadlessBrowser>(handle, APictureFolder);
  // The browser is visible itself; whether it can be seen still depends on its page.
  window->Visible = true;
  return *window->Browser;
}

TzorBrowser* TzorHeadlessToolkit::FindBrowser(TzorWindowHandle APage) const {
  return FindHeadlessBrowser(APage);
}

// Only the page's direct children are searched, and the first one holding a browser wins.
TzorHeadlessBrowser* TzorHeadlessToolkit::FindHeadlessBrowser(TzorWindowHandle APage) const {
  const TzorWindow* page = Find(APage);
  if (!page) return nullptr;
  for (TzorWindowHandle child : page->Children)
    if (const TzorWindow* window = Find(child); window && window->Browser) return window->Browser.get();
  return nullptr;
}

bool TzorHeadlessToolkit::IsVisible(TzorWindowHandle AWindow) const {
  const TzorWindow* window = Find(AWindow);
  return window && window->Visible;
}

std::vector<TzorWindowHandle> TzorHeadlessToolkit::ChildWindows(TzorWindowHandle AWindow) const {
  const TzorWindow* window = Find(AWindow);
  return window ? window->Children : std::vector<TzorWindowHandle>();
}

std::vector<TzorMessage> TzorHeadlessToolkit::ReceivedMessages(TzorWindowHandle AWindow) const {
  const TzorWindow* window = Find(AWindow);
  return window ? window->Received : std::vector<TzorMessage>();
}

// The window itself is checked before its children, and children in creation order, depth first.
TzorHeadlessTabBar* TzorHeadlessToolkit::FindTabBar(TzorWindowHandle AWindow) const {
  const TzorWindow* window = Find(AWindow);
  if (!window) return nullptr;
  if (window->TabBar) return window->TabBar;
  for (TzorWindowHandle child : window->Children)
    if (TzorHeadlessTabBar* bar = FindTabBar(child)) return bar;
  return nullptr;
}

// The toolkit this build provides to the shell.
std::unique_ptr<TzorToolkit> CreatePlatformToolkit() {
  return std::make_unique<TzorHeadlessToolkit>();
}

}  // namespace zor::ui
