#include "HMServiceData.h"

#include <gtest/gtest.h>

#include "HMLocationData.h"
#include "TestSupport.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

using platform::core::NotificationCenter;
using platform::core::Preferences;

TEST(HMServiceData, CaptionsFallBackToDefaultsAndSurviveInTheStore) {
  HMServiceData data;
  EXPECT_EQ(data.dynLeftLogin(), "登录有礼");
  EXPECT_EQ(data.dynMoreRecommend(), "推荐有礼");

  data.setDynMoreRecommend("邀请好友得积分");
  EXPECT_EQ(HMServiceData().dynMoreRecommend(), "邀请好友得积分");  // a new process reads it back
  data.setDynMoreRecommend(QString());
  EXPECT_FALSE(Preferences::standard().hasStoredValue("USERDEFAULT_SERVICEDATA_MORERECOMMEND"));
  EXPECT_EQ(data.dynMoreRecommend(), "推荐有礼");

  // The ad handler sets captions by ad position 4…14.
  EXPECT_TRUE(data.setCaptionForAdPosition(14, "保修卡"));
  EXPECT_EQ(data.dynBaoxiu(), "保修卡");
  EXPECT_EQ(HMServiceData::captionNameForAdPosition(10), "dynLeftLogin");
  EXPECT_FALSE(data.setCaptionForAdPosition(3, "x"));

  // A reply's captions in one go: the later of two for a position wins, a null one
  // removes what was stored, positions without a caption are passed over.
  data.setCaptionsForAdPositions({{4, "积分一"}, {3, "x"}, {4, "积分二"}, {14, QString()}, {5, "秒杀"}});
  EXPECT_EQ(HMServiceData().dynJifen(), "积分二");
  EXPECT_EQ(data.dynBuy(), "秒杀");
  EXPECT_FALSE(Preferences::standard().hasStoredValue("USERDEFAULT_SERVICEDATA_BAOXIU"));
  EXPECT_EQ(data.dynBaoxiu(), "用户家电的电子保修卡、在线家电说明书");
}

TEST(HMServiceData, WebDialogNotificationCarriesTheFirstDialogEvenAfterMoreArrive) {
  HMServiceData data;
  QVariantList objects;
  auto obs = NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_LUCK_DRAW_SHOW",
      [&](const platform::core::Notification& n) { objects << n.object; });
  EXPECT_FALSE(data.postWebDialogIfAny());
  data.addWeb("first");
  data.addWeb("second");
  data.addWeb("first");  // the same ad data handled twice appends again
  EXPECT_TRUE(data.postWebDialogIfAny());
  EXPECT_TRUE(objects.isEmpty());  // posted on the main queue, not inline
  hc::test::processEvents();
  EXPECT_EQ(objects, QVariantList{"first"});
  EXPECT_EQ(data.arrayWeb().size(), 3);
}

namespace {

// A location source that the test drives by hand.
class ManualSource : public platform::kits::LocationSource {
 public:
  void startUpdatingLocation() override { started = true; }
  void stopUpdatingLocation() override { started = false; }
  void update(const QList<HMCoordinate>& p) { deliverUpdate(p); }
  void fail(int code) { deliverFailure(code); }
  bool started = false;
};

}  // namespace

TEST(HMLocationData, UpdatesAndFailuresFromTheSource) {
  HMLocationData loc;
  EXPECT_EQ(loc.latitude(), -1.0);
  EXPECT_EQ(loc.longitude(), -1.0);
  EXPECT_EQ(loc.coordinate(), (HMCoordinate{0.0, 0.0}));

  ManualSource source;
  loc.startUpdating(source);
  EXPECT_TRUE(source.started);
  source.update({{22.54, 114.05}, {1.0, 2.0}});
  EXPECT_EQ(loc.latitude(), 22.54);
  EXPECT_EQ(loc.longitude(), 114.05);

  source.fail(5);  // other errors change nothing
  EXPECT_EQ(loc.latitude(), 22.54);
  source.fail(platform::kits::LocationSource::kDenied);
  EXPECT_EQ(loc.latitude(), -1.0);
  EXPECT_EQ(loc.longitude(), -1.0);
  EXPECT_EQ(loc.coordinate(), (HMCoordinate{22.54, 114.05}));
}

TEST(HMLocationData, DefaultSourceAnswersThePositionFromSettings) {
  HMLocationData loc;
  auto none = platform::kits::LocationSource::create();
  loc.startUpdating(*none);
  hc::test::processEvents();
  EXPECT_EQ(loc.latitude(), -1.0);  // no position configured: unknown

  platform::core::Settings::shared().override("location.latitude", 31.23);
  platform::core::Settings::shared().override("location.longitude", 121.47);
  auto source = platform::kits::LocationSource::create();
  loc.startUpdating(*source);
  hc::test::processEvents();
  EXPECT_EQ(loc.coordinate(), (HMCoordinate{31.23, 121.47}));
}
