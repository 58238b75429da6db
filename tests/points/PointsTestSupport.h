#pragma once
// Shared by the points pages' tests: a window at a device profile with a navigation stack
// over a plain page, the web-services fake with the points service and the points mall's
// pages on it, a logged-in user, and probes (toasts, alerts, the painted page).

#include <QImage>
#include <memory>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "HMUserData.h"
#include "PointsMallFake.h"
#include "PointsServicesFake.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"
#include "ui/TestDriver.h"

namespace pointstest {

namespace drv = platform::ui::testing;
using platform::ui::NavigationController;
using platform::ui::ViewController;

inline QString L(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

inline void logIn(int state = HMUserData::kStateLoggedIn) {
  HMUserData& user = HMUserData::sharedInstance();
  user.setSh_UserID("u1");
  user.setSh_AccessToken("token-u1");
  user.setSh_Nickname("Local user");
  user.setShUserState(state);
}

// A window whose root is a stack over a plain page, and the fakes of every server.
struct Stage {
  explicit Stage(const QString& profile = "375x667")
      : window(hc::test::shownWindow(profile)), points(fake, "u1") {
    fake.useForAllServers();
    hc::fakes::PointsMallFake::serve(fake);
    auto* home = new ViewController;
    home->setObjectName("home");
    nav = new NavigationController(home);
    window->setRootViewController(nav);
    drv::processEvents();
  }
  // Pushes `page` and lets the push end.
  void push(ViewController* page, bool animated = false) {
    nav->pushViewController(page, animated);
    settle();
  }
  // Lets running pushes and pops end.
  void settle() { drv::advance(NavigationController::kPushDurationMs + 50); }
  ViewController* top() const { return nav->topViewController(); }
  int depth() const { return int(nav->viewControllers().size()); }
  QString url(const QString& path) const { return fake.baseUrl() + path; }

  std::unique_ptr<platform::ui::Window> window;
  hc::fakes::WebServicesFake fake;
  hc::fakes::PointsServicesFake points;
  QPointer<NavigationController> nav;
};

inline QStringList toasts() { return platform::ui::ToastTestApi::visibleTexts(); }
inline QList<platform::ui::AlertView*> alerts() {
  return platform::ui::AlertViewTestApi::visibleAlerts();
}

// Waits until the window shows `colour` at (x, y): the engine paints in tiles, so a
// screenshot waits for the page's first paint.
inline bool waitForPaint(platform::ui::Window& window, QPoint at, const QColor& colour) {
  return hc::test::waitUntil([&] {
    const QImage img = window.grab().toImage();
    return img.pixelColor(at) == colour;
  });
}

}  // namespace pointstest
