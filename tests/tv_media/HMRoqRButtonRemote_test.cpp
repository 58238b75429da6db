// The catalogue's TV button opens the real TV remote screen while a TV is connected.

#include <gtest/gtest.h>

#include "../tv_remote/TvPadTestSupport.h"
#include "HMRoqRButton.h"
#include "ZEVTVRqRemoteViewController.h"
#include "platform/ui/Navigation.h"

namespace {

namespace drv = platform::ui::testing;

TEST(TvButtonRoad, ConnectedTapPushesTheRemoteScreen) {
  tvpads::ConnectedTv tv(1);
  auto window = hc::test::shownWindow("375x667");
  auto* page = new platform::ui::ViewController;
  auto* nav = new platform::ui::NavigationController(page);
  window->setRootViewController(nav);
  drv::processEvents();
  auto* button = HMRoqRButton::initWithController(page);
  button->setParent(page->view());
  button->move(300, 100);
  button->show();
  button->refreshStatus();
  ASSERT_TRUE(drv::tap(button));
  drv::advance(1000);
  auto* remote = qobject_cast<ZEVTVRqRemoteViewController*>(nav->topViewController());
  ASSERT_TRUE(remote);
  EXPECT_EQ(remote->title(), "遥控器");
  // Its app-info query went out.
  drv::advance(ZEVTVRqRemoteViewController::kAppInfoRetryMs);
  tv.settle();
  bool asked = false;
  for (const auto& d : tv.fake.received()) asked |= d.cmd() == "ZEV_INFO_GET_PLAYDATA";
  EXPECT_TRUE(asked);
  // The back button leaves to the page.
  ASSERT_TRUE(drv::tap(remote->m_btnBack()));
  drv::advance(1000);
  EXPECT_EQ(nav->topViewController(), page);
}

}  // namespace
