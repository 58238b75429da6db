// WeChat comes back into the app through its URL entry point: a pay response reaches the
// pending payment once, and sharing goes on under its own app id.

#include <gtest/gtest.h>

#include "AppServices.h"
#include "HMWXPaymentManager.h"
#include "platform/core/Settings.h"
#include "platform/kits/WeChatApi.h"

using platform::kits::RecordingWeChatApi;
using platform::kits::WeChatApi;

TEST(WeChatReturn, APayResponseReachesThePendingPaymentThroughTheEntryPoint) {
  hc::app::connectWeChatReturns();
  auto& settings = platform::core::Settings::shared();
  auto& manager = HMWXPaymentManager::sharedManager();
  // A payment whose WeChat round trip is still open.
  manager.setPayer([](const QJsonObject&, const QString&, std::function<void(int)>) {});
  int calls = 0;
  int code = 99;
  QString orderId;
  manager.payOrderByInfo_notifyURL_withBlock(
      QJsonObject{{"orderId", "77"}, {"orderNo", "N77"}, {"totalPayment", 1}},
      "http://127.0.0.1/payback/order", [&](int c, const QString& id) {
        ++calls;
        code = c;
        orderId = id;
      });
  auto& kit = static_cast<RecordingWeChatApi&>(WeChatApi::shared());
  kit.registerApp_withDescription(settings.string("pay.appId"), "HomeCompanion");

  EXPECT_TRUE(WeChatApi::openAppUrl(QUrl(settings.string("pay.appId") + "://pay/?ret=-2")));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(code, -2);
  EXPECT_EQ(orderId, "77");
  EXPECT_EQ(kit.appId, settings.string("keys.wechatAppId"));
  EXPECT_EQ(kit.description, "Wechat");
  // A URL that is not WeChat's is not answered as one.
  EXPECT_FALSE(WeChatApi::openAppUrl(QUrl("homecompanion://open")));
  EXPECT_EQ(calls, 1);
}
