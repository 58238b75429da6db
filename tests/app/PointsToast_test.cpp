// The app shows the points service's toasts on its key window.

#include <gtest/gtest.h>

#include "AppServices.h"
#include "AppTestSupport.h"
#include "HMIntegralHandler.h"
#include "platform/ui/Label.h"

using apptest::Launch;
namespace drv = platform::ui::testing;

// The test makes no report itself: the running app does, and the fake service's canned answer
// turns it into a toast. So the toast link, the seeded user and the answer all have to be in place
// before start().
TEST(PointsToast, ARewardedReportShowsItsToastOverTheApp) {
  Launch app;
  hc::app::connectPointsToasts();
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  // Each data entry gives one action's gain, while credit is the new total. The points model must
  // end at 130 as sent, not at a sum of the gains 1 and 10.
  app.fake.on("/v1/point/actionrpt",
              hc::fakes::FakeAnswer::json(QJsonObject{
                  {"code", 0},
                  {"credit", 130},
                  {"data", QJsonArray{QJsonObject{{"action_id", 1}, {"credit_incr", 1}},
                                      QJsonObject{{"action_id", 22}, {"credit_incr", 10}}}}}));
  app.start();
  ASSERT_TRUE(
      hc::test::waitUntil([] { return !platform::ui::ToastTestApi::visibleViews().isEmpty(); }));
  const QList<QWidget*> shown = platform::ui::ToastTestApi::visibleViews();
  ASSERT_EQ(shown.size(), 1);  // the app's use (1) earns quietly
  EXPECT_EQ(shown[0]->window(), platform::ui::Window::keyWindow());
  auto* caption = shown[0]->findChild<platform::ui::Label*>("integralToastCaption");
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text(), "绑定手机号  +10");
  EXPECT_EQ(HMIntegralHandler::sharedInstance().integralModel().currentIntegral(), 130);
  drv::advance(200);
  drv::screenshot("app_points_toast_375x667", platform::ui::Window::keyWindow());
}
