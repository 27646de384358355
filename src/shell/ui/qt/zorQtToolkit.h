// The window toolkit of the Qt 5 file managers on Linux: our windows are QWidgets inside the
// host's container widget, a QTabBar over a QStackedWidget with one page per tab, and a
// QTextBrowser per page showing the report. Handles are QWidget pointers, as the host's are.
//
// Qt delivers a key to the focus widget and then to each parent in turn while it stays ignored,
// where the other platform delivers it once. The message hook therefore hears a key at its first
// delivery only; the viewer's own window answers the copy the hook forwards to it, and hands the
// original on to the host's widgets as a copy marked as the window system's, because Qt takes that
// mark off a key on its way up and hosts on the Free Pascal widget set ignore unmarked keys.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "shell/ui/zorToolkit.h"

class QEvent;
class QKeyEvent;
class QObject;

namespace zor::ui {

class TzorQtEventFilter;

// Names our widgets report as their class (objectName), so the host's tree can be read by them.
inline constexpr const char* kQtFormClass = "TzorVixViewerWin";
inline constexpr const char* kQtTabBarClass = "TzorQuillexTabBar";
inline constexpr const char* kQtPageListClass = "TzorQuillexPageList";
inline constexpr const char* kQtPageClass = "TzorQuillexPage";
inline constexpr const char* kQtBrowserClass = "TzorQuillexBrowser";
// The shell asks for this class when it wants to know whether a pop-up menu is open.
inline constexpr const char* kQtPopupMenuClass = "#32768";

// The platform's virtual-key code of a Qt key, 0 for keys the viewer has no use for.
uint32_t VirtualKeyOfQtKey(int AQtKey);

class TzorQtToolkit final : public TzorToolkit {
 public:
  // Raises EzorToolkitError when the process runs no QApplication.
  TzorQtToolkit();
  ~TzorQtToolkit() override;

  // Double Commander's parser splits its detect string at spaces, so a quoted space (the palette
  // form type "PAL ") would make it refuse the whole string and never offer the plug-in: the
  // space is written as its code, which every host reads the same way.
  std::string HostDetectString(std::string AText) const override;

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

  // Whether AEvent reached AWidget at its first delivery (the one the hook heard), not on its way up
  // through the parents.
  bool IsFirstDelivery(const QEvent* AEvent, const QWidget* AWidget) const;
  // Whether AEvent is the copy SendMessage is delivering.
  bool IsBeingSent(const QEvent* AEvent) const { return AEvent == FSending; }
  // Delivers a copy of a key that reached the viewer to AHost and up its parents, marked as the
  // window system's at every step: hosts built on the Free Pascal widget set take no other keys.
  // The host may destroy the viewer meanwhile.
  void PassKey(QWidget* AHost, const QKeyEvent& AKey);

  // Widgets we made and that still exist: a handle among them can be trusted, one of ours not
  // among them any more is no window.
  void Adopt(QWidget* AWidget, const char* AClassName);

 private:
  friend class TzorQtEventFilter;
  bool IsOurs(TzorWindowHandle AWindow) const { return FOurs.count(AWindow) != 0; }
  // Ours and alive, or a widget of the host's that exists; nullptr for anything else.
  QWidget* LiveWidget(TzorWindowHandle AWindow) const;
  // The application's event filter: the message hook.
  bool Filter(QObject* AReceiver, QEvent* AEvent);

  std::unordered_set<TzorWindowHandle> FOurs;
  // The host's widgets met so far; a deleted one reads as null.
  mutable std::unordered_map<TzorWindowHandle, QPointer<QWidget>> FHostWidgets;
  std::unique_ptr<TzorQtEventFilter> FFilter;
  TzorMessageHook FHook = nullptr;
  // The key event the hook heard last and the widget it was first delivered to.
  const QEvent* FLastEvent = nullptr;
  TzorWindowHandle FLastFirst = kNoWindow;
  const QEvent* FSending = nullptr;
  const QEvent* FPassing = nullptr;
};

}  // namespace zor::ui
