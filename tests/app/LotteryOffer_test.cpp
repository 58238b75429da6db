// The main screen's lottery offers: the item's window, the page's next-show time, one
// overlay at a time, none again once closed, and the points total asked for as it closes.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "HMBannerObj.h"
#include "HMIntegralHandler.h"
#include "HMLotteryBaseView.h"
#include "HMMainVC.h"
#include "HMNotificationNames.h"
#include "HMPlugInJSNative.h"
#include "PointsServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"

namespace drv = platform::ui::testing;

namespace {

const qint64 kNow = 1'800'000'000;

void offer(const QString& url, qint64 start, qint64 end) {
  HMBannerObj item;
  item.type = 3;
  item.web_url = url;
  item.start_tick = start;
  item.end_tick = end;
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_LUCK_DRAW_SHOW,
                                                           QVariant::fromValue(item));
  hc::test::processEvents();
  drv::advance(1);
}

int overlays(HMMainVC* main) {
  return int(main->view()->findChildren<HMLotteryBaseView*>().size());
}

}  // namespace

TEST(HMMainVC, LotteryOfferTable) {
  const struct {
    const char* what;
    qint64 start, end;
    std::optional<qint64> showNext;  // stored under the page address
    bool shows;
  } cases[] = {
      {"inside the window", kNow - 10, kNow + 10, std::nullopt, true},
      {"at the window's edges", kNow, kNow, std::nullopt, true},
      {"not started", kNow + 1, kNow + 10, std::nullopt, false},
      {"ended", kNow - 10, kNow - 1, std::nullopt, false},
      {"next show passed", kNow - 10, kNow + 10, kNow - 1, true},
      {"next show ahead", kNow - 10, kNow + 10, kNow + 60, false},
  };
  apptest::Launch app;
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  hc::test::clock().setNowMs(kNow * 1000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString url = app.fake.baseUrl() + "/draw/" + c.what;
    if (c.showNext) HMPlugInJSNative::putValue(url, QJsonValue(*c.showNext));
    offer(url, c.start, c.end);
    EXPECT_EQ(overlays(main), c.shows ? 1 : 0);
    EXPECT_EQ(main->lottoryView() != nullptr, c.shows);
    // The next case starts without an overlay.
    delete main->lottoryView();
  }
}

TEST(HMMainVC, OneOverlayAtATimeAndNoneOnceClosed) {
  apptest::Launch app;
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  hc::test::clock().setNowMs(kNow * 1000);
  const QString url = app.fake.baseUrl() + "/draw";
  offer(url, kNow - 10, kNow + 10);
  offer(url, kNow - 10, kNow + 10);
  offer(app.fake.baseUrl() + "/other", kNow - 10, kNow + 10);
  ASSERT_EQ(overlays(main), 1);
  HMLotteryBaseView* overlay = main->lottoryView();
  ASSERT_TRUE(overlay && overlay->isVisible());
  EXPECT_EQ(overlay->url(), url);
  ASSERT_TRUE(drv::tap(overlay->btnCancel()));
  EXPECT_TRUE(overlay->isHidden());
  offer(url, kNow - 10, kNow + 10);
  EXPECT_EQ(overlays(main), 1);
  EXPECT_TRUE(overlay->isHidden());
  // Web views go before the test's browser profile.
  delete overlay;
}

// A draw on the overlay's page credits points on the service: closing the overlay asks for
// the total, so the mine tab and My points show it (they kept the total from before).
TEST(HMMainVC, ClosingTheOverlayAsksForThePointsTotal) {
  apptest::Launch app;
  hc::fakes::PointsServicesFake points(app.fake, "1");
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  ASSERT_TRUE(hc::test::waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
  HMIntegralModel& model = HMIntegralHandler::sharedInstance().integralModel();
  ASSERT_TRUE(hc::test::waitUntil([&] { return model.currentIntegral() == points.total(); }));
  hc::test::clock().setNowMs(kNow * 1000);
  offer(app.fake.baseUrl() + "/draw", kNow - 10, kNow + 10);
  HMLotteryBaseView* overlay = main->lottoryView();
  ASSERT_TRUE(overlay && overlay->isVisible());
  points.award(50, QStringLiteral("抽奖"));
  ASSERT_TRUE(drv::tap(overlay->btnCancel()));
  EXPECT_TRUE(hc::test::waitUntil([&] { return model.currentIntegral() == points.total(); }))
      << model.currentIntegral() << " of " << points.total();
  delete overlay;
}
