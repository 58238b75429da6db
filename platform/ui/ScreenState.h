#pragma once
// What the screens of one run share: the app's window, the windows open in showing
// order, the status-bar style, the alerts and photo browsers on screen. A service of
// the application context (main thread).

#include <QColor>
#include <QList>
#include <QPointer>

#include "platform/ui/ViewController.h"

namespace platform::core {
class AppContext;
}

namespace platform::ui {

class AlertView;
class PhotoBrowser;
class Window;

class ScreenState {
 public:
  static ScreenState& shared();
  // The animations' record is made first, so it is still there when the window goes.
  explicit ScreenState(core::AppContext& context);
  // Closes the app's window (and with it every screen in it).
  ~ScreenState();
  ScreenState(const ScreenState&) = delete;
  ScreenState& operator=(const ScreenState&) = delete;

  QPointer<Window> mainWindow;
  QList<QPointer<Window>> windows;  // the most recently shown last
  StatusBarStyle statusBarStyle = StatusBarStyle::Default;
  bool statusBarHidden = false;
  // The bar tint every navigation bar appearance starts from (invalid: none).
  QColor navigationBarAppearanceTint = QColor(Qt::white);
  QList<QPointer<AlertView>> alerts;
  QList<QPointer<PhotoBrowser>> browsers;
  // Views that take no touches for now (holdInput), once per hold.
  QList<QPointer<QWidget>> inputHeld;
};

}  // namespace platform::ui
