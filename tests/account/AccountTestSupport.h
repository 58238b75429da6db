#pragma once
// Shared by the login-road screen tests: a window at a device profile whose root the
// app shell's rebuild replaces as the app delegate does (the main screen, here a plain
// page, when auto-login is on; else the login guide's stack), the web-services fake with
// the stateful account endpoints, and small probes.

#include <QJsonObject>
#include <memory>

#include "../platform/ui/UiTestSupport.h"
#include "AccountServicesFake.h"
#include "HMAppShell.h"
#include "HMLoginGuideVC.h"
#include "HMMoreChildBase.h"
#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "ui/TestDriver.h"

struct HMMoreChildBaseTestApi {
  static platform::ui::Button* backButton(const HMMoreChildBase& vc) { return vc.backButton_; }
};

namespace accounttest {

namespace drv = platform::ui::testing;

// The window and the shell's rebuild of the root.
struct Shell {
  explicit Shell(const QString& profile = "375x667") : window(hc::test::shownWindow(profile)) {
    HMAppShell::setInitControllersHandler([this] { rebuild(); });
  }
  ~Shell() { HMAppShell::setInitControllersHandler({}); }
  void rebuild() {
    ++rebuilds;
    if (HMUserData::sharedInstance().bNeedAutoLogin()) {
      auto* main = new platform::ui::ViewController;
      main->setObjectName("main");
      window->setRootViewController(main);
    } else {
      nav = new platform::ui::NavigationController(HMLoginGuideVC::loginGuideForNewRoot());
      window->setRootViewController(nav);
    }
    drv::processEvents();
  }
  // A stack over a plain page, for pages tested on their own.
  platform::ui::NavigationController* stackOverHome() {
    auto* home = new platform::ui::ViewController;
    home->setObjectName("home");
    nav = new platform::ui::NavigationController(home);
    window->setRootViewController(nav);
    drv::processEvents();
    return nav;
  }
  void push(platform::ui::ViewController* vc) {
    nav->pushViewController(vc, false);
    drv::advance(platform::ui::NavigationController::kPushDurationMs);
  }
  platform::ui::ViewController* top() const { return nav ? nav->topViewController() : nullptr; }
  platform::ui::ViewController* root() const { return window->rootViewController(); }

  std::unique_ptr<platform::ui::Window> window;
  QPointer<platform::ui::NavigationController> nav;
  int rebuilds = 0;
};

// The fake with every server role on it and the stateful account endpoints.
struct Services {
  Services() : accounts(fake) { fake.useForAllServers(); }
  hc::fakes::WebServicesFake fake;
  hc::fakes::AccountServicesFake accounts;
};

inline QStringList toasts() { return platform::ui::ToastTestApi::visibleTexts(); }

// Lets every toast go.
inline void clearToasts() { drv::advance(2500); }

inline bool waitFor(const std::function<bool()>& done) {
  const bool ok = hc::test::waitUntil(done);
  drv::processEvents();
  return ok;
}

}  // namespace accounttest
