// The mine tab: header, rows, dots and the pages its rows open.

#include "HMMoreVC.h"

#include <gtest/gtest.h>

#include "HMNotificationHandler.h"
#include "HMNotificationNames.h"
#include "MineTestSupport.h"
#include "platform/core/NotificationCenter.h"

using namespace platform::ui;
using namespace minetest;

TEST(HMMoreVC, OrdersTapHidesTheDotAndChecksTheStoredRecord) {
  Shell s;
  auto* more = new HMMoreVC;
  s.window->setRootViewController(new NavigationController(more));
  drv::processEvents();
  auto& handler = HMNotificationHandler::sharedInstance();
  handler.saveLatestHandledRedFlags_forKey(HMNotificationModel(1002, "2026-01-01", false),
                                           HMNotificationFormRedFlagsOfOrders);
  platform::core::NotificationCenter::defaultCenter().post(HMNotificationFormRedFlagsOfOrders);
  EXPECT_TRUE(more->isOrdersMarkerShown());
  more->onOrdersClicked();
  EXPECT_FALSE(more->isOrdersMarkerShown());
  const auto record = handler.latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfOrders);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->modelChecked());
  EXPECT_EQ(record->lastUpdateTime(), "2026-01-01");
}
