#include "shell/ui/qt/zorQtToolkit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zor::ui {

namespace {

QWidget* ToWidget(TzorWindowHandle AHandle) {
  return reinterpret_cast<QWidget*>(AHandle);
}
TzorWindowHandle ToHandle(const QWidget* AWidget) {
  return reinterpret_cast<TzorWindowHandle>(AWidget);
}

struct TzorKeyPair {
  int QtKey;
  uint32_t VirtualKey;
};

constexpr TzorKeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},    {Qt::Key_Backtab, 0x09}, {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},  {Qt::Key_Control, 0x11}, {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},     {Qt::Key_Escape, 0x1B}, {Qt::Key_Space, 0x20},   {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},    {Qt::Key_Home, 0x24},    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},  {Qt::Key_Down, 0x28},    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
};

constexpr int kModifierMask = static_cast<int>(Qt::KeyboardModifierMask);

// ---- the viewer's window ----

class TzorQtForm final : public QWidget {
 public:
  TzorQtForm(QWidget* AParent, TzorWindowListener& AListener, TzorQtToolkit& AToolkit)
      : QWidget(AParent), FListener(&AListener), FToolkit(AToolkit) {
    setObjectName(kQtFormClass);
    setFocusPolicy(Qt::StrongFocus);
    // The host's container decides our size, as a maximized child window's parent does.
    AParent->installEventFilter(this);
    setGeometry(AParent->rect());
  }
  ~TzorQtForm() override { FListener = nullptr; }

  void ForgetListener() { FListener = nullptr; }
  void SetTabBar(QTabBar* ATabBar) {
    FTabBar = ATabBar;
    Layout();
  }
  void SetPageList(QWidget* APageList) {
    FPageList = APageList;
    Layout();
  }
  // Every tab is as high as the first; the strip's height is learnt once, not per tab added.
  void TabStripChanged(int AStripHeight) {
    if (AStripHeight == FStripHeight) return;
    FStripHeight = AStripHeight;
    Layout();
  }

  void Layout() {
    const QRect area = rect();
    int top = 0;
    if (FTabBar) {
      top = std::min(FStripHeight, area.height());
      const QRect place(0, 0, area.width(), top);
      if (FTabBar->geometry() != place) FTabBar->setGeometry(place);
    }
    if (FPageList) {
      const QRect place(0, top, area.width(), area.height() - top);
      if (FPageList->geometry() != place) FPageList->setGeometry(place);
    }
  }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AWatched == parent() && AEvent->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }

  void resizeEvent(QResizeEvent*) override { Layout(); }

  bool event(QEvent* AEvent) override {
    switch (AEvent->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        const bool press = AEvent->type() == QEvent::KeyPress;
        // The hook's copy, sent to us because the key was meant for the page: ours alone.
        if (FToolkit.IsBeingSent(AEvent)) {
          if (press && FListener) FListener->WindowKeyDown(VirtualKeyOfQtKey(key->key()));
          key->accept();
          return true;
        }
        if (press && FListener && FToolkit.IsFirstDelivery(AEvent, this))
          FListener->WindowKeyDown(VirtualKeyOfQtKey(key->key()));
        // Whatever else reaches us goes on to the host, which has keys of its own (Escape closes
        // its viewer). Qt hands a key up to the parents unmarked as the window system's, and hosts
        // built on the Free Pascal widget set drop unmarked keys: the host gets a marked copy and
        // the original stops here. The host may close us while it handles the copy.
        key->accept();
        PassToHost(*key);
        return true;
      }
      case QEvent::FocusIn:
        if (FListener && FListener->WindowFocusReceived()) return true;
        break;
      default:
        break;
    }
    return QWidget::event(AEvent);
  }

 private:
  void PassToHost(const QKeyEvent& AKey) {
    if (QWidget* host = parentWidget()) FToolkit.PassKey(host, AKey);
  }

  TzorWindowListener* FListener;
  TzorQtToolkit& FToolkit;
  QPointer<QTabBar> FTabBar;
  QPointer<QWidget> FPageList;
  int FStripHeight = 24;
};

// ---- pages ----

class TzorQtPage final : public QWidget {
 public:
  explicit TzorQtPage(QWidget* AParent) : QWidget(AParent) {
    setObjectName(kQtPageClass);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  // The browser's widget is a child of the page: it goes with it.
  TzorBrowser& SetBrowser(std::unique_ptr<TzorBrowser> ABrowser, QWidget* AView) {
    FBrowser = std::move(ABrowser);
    layout()->addWidget(AView);
    AView->show();
    return *FBrowser;
  }
  TzorBrowser* Browser() const { return FBrowser.get(); }
  QWidget* View() const { return FBrowser ? ToWidget(FBrowser->Handle()) : nullptr; }

 private:
  std::unique_ptr<TzorBrowser> FBrowser;
};

class TzorQtPageListWidget final : public QStackedWidget {
 public:
  explicit TzorQtPageListWidget(QWidget* AParent) : QStackedWidget(AParent) {
    setObjectName(kQtPageListClass);
    setFrameShape(QFrame::NoFrame);
  }

 protected:
  // Focus asked of the page list goes on to what the visible page shows.
  void focusInEvent(QFocusEvent* AEvent) override {
    if (auto* page = static_cast<TzorQtPage*>(currentWidget()))
      if (QWidget* view = page->View()) {
        view->setFocus(AEvent->reason());
        return;
      }
    QStackedWidget::focusInEvent(AEvent);
  }
};

// ---- the browser ----

class TzorQtBrowser final : public TzorBrowser {
 public:
  explicit TzorQtBrowser(QWidget* APage) : FView(new QTextBrowser(APage)) {
    FView->setObjectName(kQtBrowserClass);
    FView->setFrameShape(QFrame::NoFrame);
    // The page is built in memory; a link elsewhere must not replace it with whatever it points at.
    FView->setOpenLinks(false);
    QTextBrowser* view = FView;
    QObject::connect(view, &QTextBrowser::anchorClicked, view, [view](const QUrl& AUrl) {
      if (AUrl.hasFragment() && AUrl.path().isEmpty() && AUrl.scheme().isEmpty())
        view->scrollToAnchor(AUrl.fragment());
    });
  }
  TzorWindowHandle Handle() const override { return ToHandle(FView.data()); }
  void LoadHtml(std::string_view AHtml) override {
    if (FView) FView->setHtml(QString::fromUtf8(AHtml.data(), static_cast<int>(AHtml.size())));
  }
  QTextBrowser* View() const { return FView; }

 private:
  QPointer<QTextBrowser> FView;
};

}  // namespace

// ---- application events ----

class TzorQtEventFilter final : public QObject {
 public:
  explicit TzorQtEventFilter(TzorQtToolkit& AToolkit) : FToolkit(AToolkit) {}

 protected:
  bool eventFilter(QObject* AReceiver, QEvent* AEvent) override {
    try {
      return FToolkit.Filter(AReceiver, AEvent);
    } catch (...) {
      // The filter runs inside the host's event loop: nothing may escape into it.
      return false;
    }
  }

 private:
  TzorQtToolkit& FToolkit;
};

// ---- page list ----

class TzorQtPageList final : public TzorPageList {
 public:
  TzorQtPageList(TzorQtToolkit& AToolkit, QWidget* AForm, TzorQtPageListWidget* AWidget)
      : FToolkit(AToolkit), FWidget(AWidget) {
    if (auto* form = dynamic_cast<TzorQtForm*>(AForm)) form->SetPageList(AWidget);
  }
  ~TzorQtPageList() override { delete FWidget.data(); }
  TzorWindowHandle Handle() const override { return ToHandle(FWidget.data()); }
  int PageCount() const override { return static_cast<int>(FPages.size()); }
  TzorWindowHandle Page(int AIndex) const override {
    if (AIndex < 0 || AIndex >= PageCount()) throw EzorToolkitError("Page index out of range");
    return ToHandle(FPages[static_cast<size_t>(AIndex)].data());
  }

  void InsertPage(int AIndex) {
    if (!FWidget) throw EzorToolkitError("The page list is gone");
    AIndex = std::clamp(AIndex, 0, PageCount());
    auto* page = new TzorQtPage(FWidget);
    FToolkit.Adopt(page, nullptr);
    FWidget->insertWidget(AIndex, page);
    FPages.insert(FPages.begin() + AIndex, page);
  }
  void DeletePage(int AIndex) {
    QPointer<TzorQtPage> page = FPages.at(static_cast<size_t>(AIndex));
    FPages.erase(FPages.begin() + AIndex);
    delete page.data();
  }
  // Only the page shown before and the one shown now change, whatever the number of pages.
  void ShowPage(int AIndex) {
    if (!FWidget) return;
    if (AIndex >= 0 && AIndex < PageCount())
      FWidget->setCurrentWidget(FPages[static_cast<size_t>(AIndex)]);
    else if (QWidget* shown = FWidget->currentWidget())
      shown->hide();
  }

 private:
  TzorQtToolkit& FToolkit;
  QPointer<TzorQtPageListWidget> FWidget;
  std::vector<QPointer<TzorQtPage>> FPages;
};

// ---- tab bar ----

namespace {

class TzorQtTabBarWidget final : public QTabBar {
 public:
  explicit TzorQtTabBarWidget(QWidget* AParent) : QTabBar(AParent) {
    setObjectName(kQtTabBarClass);
    // The tabs are chosen with the mouse; the keyboard stays with the page.
    setFocusPolicy(Qt::NoFocus);
    setUsesScrollButtons(true);
    setExpanding(false);
    setDrawBase(true);
  }
  std::function<void(int)> OnMousePress;
  int TabHeight() const { return count() > 0 ? tabSizeHint(0).height() : 0; }

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override {
    if (AEvent->button() == Qt::LeftButton && OnMousePress) {
      OnMousePress(tabAt(AEvent->pos()));
      AEvent->accept();
      return;
    }
    QTabBar::mousePressEvent(AEvent);
  }
};

}  // namespace

class TzorQtTabBar final : public TzorTabBar {
 public:
  TzorQtTabBar(QWidget* AForm, TzorQtTabBarWidget* AWidget, TzorTabBarListener& AListener)
      : FListener(AListener), FWidget(AWidget), FForm(dynamic_cast<TzorQtForm*>(AForm)) {
    FWidget->OnMousePress = [this](int AIndex) {
      try {
        // The press selects the tab under the mouse through our own check, so the listener learns
        // that this selection came from the mouse.
        FListener.TabBarMouseDown([this, AIndex] { TrySelect(AIndex); });
      } catch (...) {
        // A failing listener must not unwind through Qt's event delivery.
      }
    };
    QObject::connect(FWidget.data(), &QTabBar::currentChanged, FWidget.data(), [this](int AIndex) {
      try {
        SelectionChanged(AIndex);
      } catch (...) {
      }
    });
    if (FForm) FForm->SetTabBar(FWidget);
  }
  ~TzorQtTabBar() override {
    if (!FWidget) return;
    FWidget->OnMousePress = nullptr;
    delete FWidget.data();
  }

  TzorWindowHandle Handle() const override { return ToHandle(FWidget.data()); }
  void LinkPageList(TzorPageList* APageList) override {
    FPageList = static_cast<TzorQtPageList*>(APageList);
    if (FPageList) FPageList->ShowPage(SelectedTab());
  }
  TzorPageList* PageList() const override { return FPageList; }

  int AddTab(const std::string& ACaption, const void* AReference) override {
    if (!FWidget) throw EzorToolkitError("The tab bar is gone");
    const int index = TabCount();
    FTabs.push_back({ACaption, AReference});
    DeferLayout();
    if (FPageList) FPageList->InsertPage(index);
    {
      TzorQuiet quiet(*this);
      FWidget->addTab(QString::fromStdString(ACaption));
    }
    if (FForm && index == 0) FForm->TabStripChanged(FWidget->TabHeight());
    // The bar selects the first tab by itself; the selection still goes through our check.
    if (FApproved < 0 || index == 0) {
      FApproved = -1;
      TrySelect(index);
    }
    return index;
  }
  void DeleteTab(int AIndex) override {
    Check(AIndex);
    FTabs.erase(FTabs.begin() + AIndex);
    DeferLayout();
    // The host may have destroyed its container, and our widgets with it, before closing us.
    if (FWidget) {
      TzorQuiet quiet(*this);
      FWidget->removeTab(AIndex);
    }
    if (FPageList && AIndex < FPageList->PageCount()) FPageList->DeletePage(AIndex);
    // The selection stays on its tab; a deleted selected tab hands it to the tab taking its place.
    if (FApproved > AIndex)
      --FApproved;
    else if (FApproved == AIndex)
      FApproved = TabCount() > 0 ? std::min(AIndex, TabCount() - 1) : -1;
    if (FWidget && FApproved >= 0 && FWidget->currentIndex() != FApproved) {
      TzorQuiet quiet(*this);
      FWidget->setCurrentIndex(FApproved);
    }
    if (FPageList) FPageList->ShowPage(FApproved);
  }
  int TabCount() const override { return static_cast<int>(FTabs.size()); }
  std::string TabCaption(int AIndex) const override { return FTabs[Check(AIndex)].Caption; }
  const void* TabReference(int AIndex) const override { return FTabs[Check(AIndex)].Reference; }
  int SelectedTab() const override { return FApproved; }
  void SelectTab(int AIndex) override { TrySelect(AIndex); }

 private:
  struct TzorTab {
    std::string Caption;
    const void* Reference;
  };
  // Changes the bar makes to its current tab while we add, delete or set tabs are ours, not the
  // user's: they are not put to the listener.
  struct TzorQuiet {
    explicit TzorQuiet(TzorQtTabBar& AOwner) : Owner(AOwner), Saved(AOwner.FQuiet) { Owner.FQuiet = true; }
    ~TzorQuiet() { Owner.FQuiet = Saved; }
    TzorQtTabBar& Owner;
    bool Saved;
  };

  // A visible bar lays out all its tabs on every tab added or deleted; hidden, it does so once
  // when shown again at the next turn of the event loop, which a file with many segments needs.
  void DeferLayout() {
    if (!FWidget || !FWidget->isVisible() || FShowPending) return;
    FShowPending = true;
    FWidget->hide();
    QPointer<TzorQtTabBarWidget> widget = FWidget;
    // The widget is the timer's context: gone with it, the call is dropped.
    QTimer::singleShot(0, widget.data(), [this, widget] {
      FShowPending = false;
      widget->show();
    });
  }

  size_t Check(int AIndex) const {
    if (AIndex < 0 || AIndex >= TabCount()) throw EzorToolkitError("Tab index out of range");
    return static_cast<size_t>(AIndex);
  }

  bool TrySelect(int AIndex) {
    if (AIndex < 0 || AIndex >= TabCount() || AIndex == SelectedTab()) return false;
    if (!FListener.TabSelecting(AIndex)) return false;
    FApproved = AIndex;
    if (FWidget && FWidget->currentIndex() != AIndex) {
      TzorQuiet quiet(*this);
      FWidget->setCurrentIndex(AIndex);
    }
    if (FPageList) FPageList->ShowPage(AIndex);
    return true;
  }

  // The bar changed its current tab itself (keyboard, wheel); the listener may still refuse it.
  void SelectionChanged(int AIndex) {
    if (FQuiet || AIndex == FApproved) return;
    if (AIndex < 0 || AIndex >= TabCount() || !FListener.TabSelecting(AIndex)) {
      TzorQuiet quiet(*this);
      if (FApproved >= 0) FWidget->setCurrentIndex(FApproved);
      return;
    }
    FApproved = AIndex;
    if (FPageList) FPageList->ShowPage(AIndex);
  }

  TzorTabBarListener& FListener;
  QPointer<TzorQtTabBarWidget> FWidget;
  QPointer<TzorQtForm> FForm;
  TzorQtPageList* FPageList = nullptr;
  std::vector<TzorTab> FTabs;
  int FApproved = -1;
  bool FQuiet = false;
  bool FShowPending = false;
};

// ---- keys ----

uint32_t VirtualKeyOfQtKey(int AQtKey) {
  if (AQtKey >= Qt::Key_F1 && AQtKey <= Qt::Key_F24) return 0x70 + static_cast<uint32_t>(AQtKey - Qt::Key_F1);
  if ((AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z) || (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9))
    return static_cast<uint32_t>(AQtKey);
  for (const TzorKeyPair& pair : kNamedKeys)
    if (pair.QtKey == AQtKey) return pair.VirtualKey;
  return 0;
}

// ---- toolkit ----

TzorQtToolkit::TzorQtToolkit() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw EzorToolkitError("The host runs no Qt widget application");
  FFilter = std::make_unique<TzorQtEventFilter>(*this);
}

TzorQtToolkit::~TzorQtToolkit() {
  RemoveMessageHook();
}

void TzorQtToolkit::Adopt(QWidget* AWidget, const char* AClassName) {
  if (AClassName) AWidget->setObjectName(AClassName);
  const TzorWindowHandle handle = ToHandle(AWidget);
  FOurs.insert(handle);
  // The filter object is the connection's context: it goes with the toolkit, and the connection with
  // it, so a widget outliving the toolkit calls into nothing.
  QObject::connect(AWidget, &QObject::destroyed, FFilter.get(), [this, handle] { FOurs.erase(handle); });
}

QWidget* TzorQtToolkit::LiveWidget(TzorWindowHandle AWindow) const {
  if (AWindow == kNoWindow) return nullptr;
  if (IsOurs(AWindow)) return ToWidget(AWindow);
  // A handle of the host's is compared with the widgets that exist, never followed on trust; one
  // found is watched from then on, so the key hook's walks up the host's tree stay cheap.
  if (auto it = FHostWidgets.find(AWindow); it != FHostWidgets.end()) {
    if (it->second) return it->second.data();
    FHostWidgets.erase(it);
  }
  if (!QApplication::allWidgets().contains(ToWidget(AWindow))) return nullptr;
  FHostWidgets.emplace(AWindow, QPointer<QWidget>(ToWidget(AWindow)));
  return ToWidget(AWindow);
}

TzorWindowHandle TzorQtToolkit::CreateChildWindow(TzorWindowHandle AParent, TzorWindowListener& AListener) {
  QWidget* parent = LiveWidget(AParent);
  if (!parent) throw EzorToolkitError("No parent window");
  auto* form = new TzorQtForm(parent, AListener, *this);
  Adopt(form, nullptr);
  return ToHandle(form);
}

void TzorQtToolkit::DestroyWindow(TzorWindowHandle AWindow) {
  if (!IsOurs(AWindow)) return;
  QWidget* widget = ToWidget(AWindow);
  if (auto* form = dynamic_cast<TzorQtForm*>(widget)) form->ForgetListener();
  delete widget;
}

void TzorQtToolkit::ShowWindow(TzorWindowHandle AWindow) {
  if (QWidget* widget = LiveWidget(AWindow)) widget->show();
}

TzorWindowHandle TzorQtToolkit::ParentWindow(TzorWindowHandle AWindow) const {
  QWidget* widget = LiveWidget(AWindow);
  if (!widget || widget->isWindow()) return kNoWindow;
  return ToHandle(widget->parentWidget());
}

std::string TzorQtToolkit::WindowClassName(TzorWindowHandle AWindow) const {
  QWidget* widget = LiveWidget(AWindow);
  if (!widget) return {};
  std::string name = IsOurs(AWindow) ? widget->objectName().toStdString() : widget->metaObject()->className();
  if (name.size() > 255) name.resize(255);
  return name;
}

TzorWindowHandle TzorQtToolkit::FirstChildWindow(TzorWindowHandle AWindow) const {
  QWidget* widget = LiveWidget(AWindow);
  if (!widget) return kNoWindow;
  for (QObject* child : widget->children())
    if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
      return ToHandle(static_cast<QWidget*>(child));
  return kNoWindow;
}

void TzorQtToolkit::SetFocus(TzorWindowHandle AWindow) {
  if (QWidget* widget = LiveWidget(AWindow)) widget->setFocus(Qt::OtherFocusReason);
}

bool TzorQtToolkit::HasMaximizeBox(TzorWindowHandle AWindow) const {
  QWidget* widget = LiveWidget(AWindow);
  return widget && widget->isWindow() && (widget->windowFlags() & Qt::WindowMaximizeButtonHint) != 0;
}

bool TzorQtToolkit::IsMaximized(TzorWindowHandle AWindow) const {
  QWidget* widget = LiveWidget(AWindow);
  return widget && widget->isMaximized();
}

void TzorQtToolkit::SetMaximized(TzorWindowHandle AWindow, bool AMaximized) {
  QWidget* widget = LiveWidget(AWindow);
  if (!widget) return;
  if (AMaximized)
    widget->showMaximized();
  else
    widget->showNormal();
}

bool TzorQtToolkit::WindowOfClassExists(std::string_view AClassName) const {
  if (AClassName == kQtPopupMenuClass) return QApplication::activePopupWidget() != nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (WindowClassName(ToHandle(widget)) == AClassName) return true;
  return false;
}

void TzorQtToolkit::InstallMessageHook(TzorMessageHook AHook) {
  FHook = AHook;
  if (FHook) QCoreApplication::instance()->installEventFilter(FFilter.get());
}

void TzorQtToolkit::RemoveMessageHook() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(FFilter.get());
  FHook = nullptr;
  FLastEvent = nullptr;
  FLastFirst = kNoWindow;
}

bool TzorQtToolkit::IsFirstDelivery(const QEvent* AEvent, const QWidget* AWidget) const {
  return AEvent == FLastEvent && FLastFirst == ToHandle(AWidget);
}

void TzorQtToolkit::PassKey(QWidget* AHost, const QKeyEvent& AKey) {
  QKeyEvent copy(AKey.type(), AKey.key(), AKey.modifiers(), AKey.nativeScanCode(), AKey.nativeVirtualKey(),
                 AKey.nativeModifiers(), AKey.text(), AKey.isAutoRepeat(), AKey.count());
  QSpontaneKeyEvent::setSpontaneous(&copy);
  const QEvent* saved = FPassing;
  FPassing = &copy;
  // Straight to notify: sending would take the mark off again.
  QCoreApplication::instance()->notify(AHost, &copy);
  FPassing = saved;
}

bool TzorQtToolkit::Filter(QObject* AReceiver, QEvent* AEvent) {
  // A key passed on to the host keeps its mark at every widget it travels up to, so the host's
  // widget that answers it need not be the first.
  if (AEvent == FPassing) {
    QSpontaneKeyEvent::setSpontaneous(AEvent);
    return false;
  }
  const QEvent::Type type = AEvent->type();
  if (!FHook || (type != QEvent::KeyPress && type != QEvent::KeyRelease)) return false;
  // Only what came from the window system: a copy the shell sends on is not heard again, nor the
  // same key travelling on to the parents (Qt takes the spontaneous mark off it after the first).
  if (!AEvent->spontaneous() || !AReceiver->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(AReceiver);
  FLastEvent = AEvent;
  FLastFirst = ToHandle(widget);
  const auto* key = static_cast<const QKeyEvent*>(AEvent);
  TzorMessage message;
  message.Window = ToHandle(widget);
  message.Id = static_cast<uint32_t>(type);
  message.Kind = type == QEvent::KeyPress ? TzorMessageKind::mkKeyDown : TzorMessageKind::mkKeyUp;
  message.WParam = VirtualKeyOfQtKey(key->key());
  message.LParam = static_cast<intptr_t>(key->key() | static_cast<int>(key->modifiers()));
  FHook(message, true);
  return false;
}

void TzorQtToolkit::SendMessage(const TzorMessage& AMessage) {
  const auto type = static_cast<QEvent::Type>(AMessage.Id);
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return;
  QWidget* widget = LiveWidget(AMessage.Window);
  if (!widget) return;
  const int packed = static_cast<int>(AMessage.LParam);
  QKeyEvent event(type, packed & ~kModifierMask, Qt::KeyboardModifiers(packed & kModifierMask));
  const QEvent* saved = FSending;
  FSending = &event;
  QCoreApplication::sendEvent(widget, &event);
  FSending = saved;
}

void TzorQtToolkit::ShowErrorBox(const std::string& AText, const std::string& ACaption) {
  std::fprintf(stderr, "%s: %s\n", ACaption.c_str(), AText.c_str());
  // Without a screen nobody could close the box, and the host would wait for ever.
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal") return;
  QMessageBox::critical(nullptr, QString::fromStdString(ACaption), QString::fromStdString(AText));
}

std::unique_ptr<TzorPageList> TzorQtToolkit::CreatePageList(TzorWindowHandle AParent) {
  QWidget* parent = LiveWidget(AParent);
  if (!parent) throw EzorToolkitError("No parent window");
  auto* widget = new TzorQtPageListWidget(parent);
  Adopt(widget, nullptr);
  return std::make_unique<TzorQtPageList>(*this, parent, widget);
}

std::unique_ptr<TzorTabBar> TzorQtToolkit::CreateTabBar(TzorWindowHandle AParent,
                                                        TzorTabBarListener& AListener) {
  QWidget* parent = LiveWidget(AParent);
  if (!parent) throw EzorToolkitError("No parent window");
  auto* widget = new TzorQtTabBarWidget(parent);
  Adopt(widget, nullptr);
  auto bar = std::make_unique<TzorQtTabBar>(parent, widget, AListener);
  widget->show();
  return bar;
}

// Qt's browser reads only what the page names, and the page names only its pictures: there is
// nothing for APictureFolder to guard.
TzorBrowser& TzorQtToolkit::CreateBrowser(TzorWindowHandle APage, const std::string&) {
  auto* page = IsOurs(APage) ? dynamic_cast<TzorQtPage*>(ToWidget(APage)) : nullptr;
  if (!page) throw EzorToolkitError("Not a page");
  auto browser = std::make_unique<TzorQtBrowser>(page);
  QTextBrowser* view = browser->View();
  Adopt(view, nullptr);
  return page->SetBrowser(std::move(browser), view);
}

TzorBrowser* TzorQtToolkit::FindBrowser(TzorWindowHandle APage) const {
  auto* page = IsOurs(APage) ? dynamic_cast<TzorQtPage*>(ToWidget(APage)) : nullptr;
  return page ? page->Browser() : nullptr;
}

std::unique_ptr<TzorToolkit> CreatePlatformToolkit() {
  return std::make_unique<TzorQtToolkit>();
}

std::string TzorQtToolkit::HostDetectString(std::string AText) const {
  static constexpr std::string_view kQuotedSpace = "=\" \"";
  for (size_t at = AText.find(kQuotedSpace); at != std::string::npos; at = AText.find(kQuotedSpace, at))
    AText.replace(at, kQuotedSpace.size(), "=32");
  return AText;
}

}  // namespace zor::ui
