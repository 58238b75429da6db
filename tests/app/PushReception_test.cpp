// A push message arriving while the app runs, from the push kit's arrival as the platform
// delivers it here (a payload file in the app's push inbox, its name giving the
// application's state) to what the user sees and what is dispatched.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "AppTestSupport.h"
#include "HMCallPrompt.h"
#include "HMCircleVC.h"
#include "HMIRSharedFunction.h"
#include "HMMainVC.h"
#include "HMPushHandler.h"
#include "platform/kits/PushKit.h"
#include "platform/ui/Navigation.h"
#include "ui/TestDriver.h"

using apptest::Launch;
using platform::ui::AlertViewTestApi;
namespace drv = platform::ui::testing;

TEST(PushReception, AMessageWhileTheAppRunsIsAskedAboutOrDispatched) {
  Launch app;
  QStringList opened;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { opened << url; });
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  main->view();
  drv::processEvents();

  const struct {
    const char* what;
    const char* file;  // its name's ending gives the state: 0, ".inactive" 1, ".background" 2
    const char* payload;
    const char* alert;   // the foreground alert's message; null: no alert shows
    int button;          // the alert's button tapped: 0 取消, 1 确定
    QStringList opened;  // what the dispatch opened (action 2 opens its address)
    const char* page;    // the page the dispatch pushed (action 3); null: none
  } cases[] = {
      {"in the foreground with an alert text, 确定", "a.json",
       R"({"aps":{"alert":"新版本已发布"},"update":"https://127.0.0.1/v1"})", "新版本已发布", 1,
       {"https://127.0.0.1/v1"}, nullptr},
      {"in the foreground with an alert text, 取消", "b.json",
       R"({"aps":{"alert":"新版本已发布"},"update":"https://127.0.0.1/v2"})", "新版本已发布", 0, {},
       nullptr},
      {"in the foreground without an alert text", "c.json",
       R"({"aps":{"badge":1},"update":"https://127.0.0.1/v3"})", nullptr, 0, {}, nullptr},
      {"in the foreground with an empty alert text", "d.json",
       R"({"aps":{"alert":""},"update":"https://127.0.0.1/v4"})", nullptr, 0, {}, nullptr},
      {"opened from outside the app (inactive)", "e.inactive.json",
       R"({"aps":{"alert":"新版本"},"update":"https://127.0.0.1/v5"})", nullptr, 0,
       {"https://127.0.0.1/v5"}, nullptr},
      {"opened from the background", "f.background.json",
       R"({"update":"https://127.0.0.1/v6"})", nullptr, 0, {"https://127.0.0.1/v6"},
       nullptr},
      {"a community page in the foreground, 确定", "g.json",
       R"({"aps":{"alert":"新文章"},"article_url":"https://127.0.0.1/a/7.html"})", "新文章", 1, {},
       "HMCircleVC"},
  };
  platform::ui::ViewController* root = main->currentNavigationController()->topViewController();
  const QString rootPage = root->metaObject()->className();
  const QString inbox = platform::kits::PushKit::defaultInbox();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    ASSERT_TRUE(QDir().mkpath(inbox));
    {
      QFile f(inbox + '/' + c.file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.payload);
    }
    // The app takes the message from its inbox.
    ASSERT_TRUE(hc::test::waitUntil([&] { return !QFile::exists(inbox + '/' + c.file); }))
        << "the running app does not read its push inbox";
    drv::processEvents();
    // The handler keeps every message received, dispatched or not.
    ASSERT_TRUE(HMPushHandler::sharedInstance().pushModel());
    const QJsonObject payload = QJsonDocument::fromJson(c.payload).object();
    EXPECT_EQ(HMPushHandler::sharedInstance().pushModel()->pushActionValue(),
              (payload.contains("update") ? payload.value("update") : payload.value("article_url"))
                  .toString());
    const auto alerts = AlertViewTestApi::visibleAlerts();
    // What the dispatch did: the addresses opened and the page pushed on the tab.
    const auto dispatched = [&] {
      drv::advance(platform::ui::NavigationController::kPushDurationMs + 100);
      EXPECT_EQ(opened, c.opened);
      platform::ui::ViewController* top = main->currentNavigationController()->topViewController();
      EXPECT_EQ(QString(top->metaObject()->className()), QString(c.page ? c.page : rootPage));
      if (top != root) {
        main->currentNavigationController()->popToRootViewControllerAnimated(false);
        drv::processEvents();
      }
    };
    if (!c.alert) {
      EXPECT_TRUE(alerts.isEmpty());
      dispatched();
      continue;
    }
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->title(), "推送消息");
    EXPECT_EQ(alerts[0]->message(), QString::fromUtf8(c.alert));
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "确定");
    // Nothing is dispatched while the alert asks.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(main->currentNavigationController()->topViewController(), root);
    ASSERT_TRUE(drv::tap(alerts[0]->buttonAtIndex(c.button)));
    drv::processEvents();
    EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
    dispatched();
  }
  HMIRSharedFunction::setUrlOpener({});
}

// A number from a push message is never dialled by the dispatch itself, not even when the
// message opened the app and runs at once: the call prompt asks about it as written, its
// 确定 takes no press in its first second, and only 确定 dials.
TEST(PushReception, ANumberInAMessageIsDialledOnlyThroughTheCallPrompt) {
  Launch app;
  QStringList opened;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { opened << url; });
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  main->view();
  drv::processEvents();

  const struct {
    const char* what;
    const char* file;
    const char* payload;
    const char* asked;    // the call prompt's message
    const char* dialled;  // after 确定
  } cases[] = {
      {"an update address, opened from outside the app", "t1.inactive.json",
       R"({"update":"tel:10086"})", "确定要拨打10086吗？", "tel:10086"},
      {"an update address of the explicit form, from the background", "t2.background.json",
       R"({"custom":{"action":2,"url":"tel:10086"}})", "确定要拨打10086吗？", "tel:10086"},
      {"action 4 opening outside", "t3.background.json",
       R"({"goSomeWhere":{"target":4,"args":{"open":"out","url":"tel://+86 755 1234"}}})",
       "确定要拨打+86 755 1234吗？", "tel:+867551234"},
      {"action 4 given as text, in the foreground after 确定", "t4.json",
       R"({"aps":{"alert":"来电"},"goSomeWhere":)"
       R"("{\"target\":4,\"args\":{\"open\":\"out\",\"url\":\"tel:400-800-1234\"}}"})",
       "确定要拨打400-800-1234吗？", "tel:4008001234"},
  };
  const QString inbox = platform::kits::PushKit::defaultInbox();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    ASSERT_TRUE(QDir().mkpath(inbox));
    {
      QFile f(inbox + '/' + c.file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.payload);
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return !QFile::exists(inbox + '/' + c.file); }));
    drv::processEvents();
    auto alerts = AlertViewTestApi::visibleAlerts();
    if (QJsonDocument::fromJson(c.payload).object().contains("aps")) {
      ASSERT_EQ(alerts.size(), 1);
      ASSERT_EQ(alerts[0]->title(), "推送消息");
      ASSERT_TRUE(drv::tap(alerts[0]->buttonAtIndex(1)));
      drv::processEvents();
      alerts = AlertViewTestApi::visibleAlerts();
    }
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), QString::fromUtf8(c.asked));
    EXPECT_TRUE(opened.isEmpty());
    drv::tap(alerts[0]->buttonAtIndex(1));
    drv::processEvents();
    EXPECT_TRUE(opened.isEmpty()) << "dialled in the prompt's first second";
    drv::advance(HMCallPrompt::kConfirmDelayMs);
    ASSERT_TRUE(drv::tap(alerts[0]->buttonAtIndex(1)));
    drv::processEvents();
    EXPECT_EQ(opened, QStringList{QString::fromUtf8(c.dialled)});
    EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
  }
  HMIRSharedFunction::setUrlOpener({});
}
