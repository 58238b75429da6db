#pragma once
// Shared by the remote-setup screen tests: a window at a device profile with a
// navigation stack over a stand-in remote tab home, and recorders.

#include <QObject>
#include <memory>

#include "../platform/ui/UiTestSupport.h"
#include "HMLearnView.h"
#include "HMMoreChildBase.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// The back button the second- and third-level pages keep to themselves.
struct HMMoreChildBaseTestApi {
  static platform::ui::Button* backButton(const HMMoreChildBase& vc) { return vc.backButton_; }
};

namespace hometest {

// A window of `profile` whose root is a navigation stack over a plain home page.
struct Stack {
  explicit Stack(const QString& profile = "375x667") : window(hc::test::shownWindow(profile)) {
    home = new platform::ui::ViewController;
    home->setObjectName("home");
    nav = new platform::ui::NavigationController(home);
    window->setRootViewController(nav);
    platform::ui::testing::processEvents();
  }
  void push(platform::ui::ViewController* vc) {
    nav->pushViewController(vc, false);
    platform::ui::testing::advance(platform::ui::NavigationController::kPushDurationMs);
  }
  std::unique_ptr<platform::ui::Window> window;
  platform::ui::ViewController* home;
  platform::ui::NavigationController* nav;
};

// Records the indexes the trial panel reports.
class PanelRecorder : public QObject, public HMLearnViewDelegate {
 public:
  void onBtnClickedUp(qint64 index) override { indexes << index; }
  QList<qint64> indexes;
};

}  // namespace hometest
