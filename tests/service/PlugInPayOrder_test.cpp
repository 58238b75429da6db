// The web plug-in pages pay orders the booking pages' way: the bridge's payOrder runs
// HMPayOrder (installed by the service module) and the page hears callback_payOrder.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "HMPlugInJSNative.h"
#include "HMServicePages.h"
#include "HMWXPaymentManager.h"
#include "ServiceTestSupport.h"
#include "WebTestSupport.h"
#include "platform/ui/Navigation.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebView.h"
#include "ui/TestDriver.h"

using namespace servicetest;

TEST(HMPlugInJSNative, PayOrderAsTheBookingPagesDo) {
  const QString origin = "http://127.0.0.1:8080";
  hc::test::allowBridgeOrigins({origin});
  HMServicePages::registerPages();
  int code = 0, asked = 0;
  HMWXPaymentManager::sharedManager().setPayer(
      [&](const QJsonObject&, const QString&, std::function<void(int)> done) {
        ++asked;
        done(code);
      });
  // The page's view on a shown screen: a payment waits for the user's press in it.
  const auto window = hc::test::shownWindow();
  auto* host = new platform::ui::ViewController;
  window->setRootViewController(new platform::ui::NavigationController(host));
  auto* web = new platform::web::WebView(host->view());
  web->setGeometry(host->view()->rect());
  web->show();
  ASSERT_TRUE(hc::test::showPlainPage(*web, QUrl(origin + "/page")));
  HMPlugInJSNative bridge(host, web, origin + "/page");
  const auto press = [&] {
    platform::ui::testing::processEvents();
    return hc::test::tapPage(*web, QPoint(web->width() / 2, web->height() / 2));
  };
  const QString order = R"({"orderId":"9","orderNo":"N9","totalPayment":"1.5"})";
  bridge.bridge()->call("payOrder", QJsonArray{0, order});
  platform::ui::testing::advance(100);
  EXPECT_EQ(asked, 0) << "a payment without the user's press";
  // What the page is told: the page calls the bridge sends, read back as values.
  QStringList sent;
  bridge.bridge()->setPageScriptRunner([&](const QString& script) { sent << script; },
                                       [&] { return QUrl(origin + "/page"); });
  const auto heardText = [&] {
    QStringList values;
    for (const QString& script : sent) {
      for (int v : {0, 1}) {
        if (script == platform::web::ScriptBridge::pageFunctionCallScript("callback_payOrder",
                                                                          QJsonArray{v}, origin)) {
          values << QString::number(v);
        }
      }
    }
    return "[" + values.join(",") + "]";
  };
  const struct {
    int type;
    QString text;
    int code;
    const char* heard;
    const char* alert;
    int asked;
  } cases[] = {
      {1, order, 0, "[]", "", 0},  // another type: nothing at all
      {0, "", 0, "[0]", "", 0},
      {0, order, 0, "[1]", "支付成功!", 1},
      {0, order, -1, "[0]", "支付失败!", 1},
      {0, order, -2, "[0]", "支付失败!", 1},
      {0, order, -3, "[0]", "支付失败!", 1},  // any other code is not paid
      {0, order, 7, "[0]", "支付失败!", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.code));
    sent.clear();
    asked = 0;
    code = c.code;
    ASSERT_TRUE(press());
    bridge.bridge()->call("payOrder", QJsonArray{c.type, c.text});
    hc::test::waitUntil([&] { return !sent.isEmpty(); }, 300);
    EXPECT_EQ(heardText(), c.heard);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(alertTexts(), QString(c.alert).isEmpty() ? QStringList() : QStringList{c.alert});
    closeAlerts();
  }
}
