// The action table: what each id opens on the host's navigation stack, what it opens
// through the system, and the ids and arguments that do nothing.

#include "HMPlugInAdAction.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QUrlQuery>

#include "../platform/ui/UiTestSupport.h"
#include "CreditWebViewController.h"
#include "HMAppData.h"
#include "HMBannerObj.h"
#include "HMCallPrompt.h"
#include "HMCircleVC.h"
#include "HMIRSharedFunction.h"
#include "HMIntegralMallUrl.h"
#include "HMMoreChildBase.h"
#include "HMPageRegistry.h"
#include "HMRedPacketVC.h"
#include "HMServerActionObj.h"
#include "HMUserData.h"
#include "HMWebAdVC.h"
#include "HMWebPages.h"
#include "TestSupport.h"
#include "platform/core/Settings.h"
#include "platform/kits/WeChatApi.h"
#include "platform/ui/Navigation.h"
#include "ui/TestDriver.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

class PlugInAdActionPage : public HMMoreThirdBase {};

// A host screen in its stack; pages registered as the modules above register theirs.
struct Stage {
  Stage() : window(hc::test::shownWindow("375x667")) {
    host = new HMMoreThirdBase;
    nav = new NavigationController(host);
    window->setRootViewController(nav);
    auto& registry = HMPageRegistry::sharedInstance();
    registry.registerPage("HMBuyAccessoryVC", [] { return new PlugInAdActionPage; });
    registry.registerPage("HMMallVC", [] { return new HMWebAdVC; },
                          {{"titleName", HMPageRegistry::textProperty(&HMWebAdVC::setWeb_title)}});
    registry.registerCallbackActionPage(
        7, [this](const QJsonObject& args, HMPageRegistry::ScriptCallback cb) -> ViewController* {
          prizeOrder = args.value("orderId").toString("none");
          cb({7, "success"});
          return new PlugInAdActionPage;
        });
    registry.registerActionPage(101, [this](const QJsonObject& args) -> ViewController* {
      category = {args.value("categoryId").toString("none"),
                  args.value("categoryName").toString("none")};
      return new PlugInAdActionPage;
    });
    HMIRSharedFunction::setUrlOpener([this](const QString& url) { opened << url; });
    platform::kits::WeChatApi::setAppUrlOpener([this](const QUrl& url) {
      entered << url;
      return true;
    });
  }
  ~Stage() {
    HMIRSharedFunction::setUrlOpener({});
    platform::kits::WeChatApi::setAppUrlOpener({});
  }
  // Runs the action; the page it pushed, none when nothing was pushed.
  ViewController* run(qint64 id, const QJsonValue& args) {
    const int before = nav->viewControllers().size();
    HMPlugInAdAction(host).onAdActionWithId_args_jsCallBack(
        id, args, [this](const QJsonArray& a) { callbacks << a; });
    drv::advance(NavigationController::kPushDurationMs + 100);
    ViewController* top = nav->topViewController();
    if (nav->viewControllers().size() == before) return nullptr;
    nav->popToRootViewControllerAnimated(false);
    return top;
  }
  std::unique_ptr<Window> window;
  HMMoreThirdBase* host;
  NavigationController* nav;
  QStringList opened;   // by the desktop
  QList<QUrl> entered;  // through the app's own URL entry
  QString prizeOrder;
  QStringList category;  // the id and name page 101 was made with, as text
  QList<QJsonArray> callbacks;
};

}  // namespace

TEST(HMPlugInAdAction, TheTable) {
  Stage s;
  const QJsonValue none(QJsonValue::Undefined);
  // 1: the community page only with an address.
  auto* circle = dynamic_cast<HMCircleVC*>(s.run(1, QJsonObject{{"url", "https://127.0.0.1/c"}}));
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->web_url(), "https://127.0.0.1/c");
  EXPECT_FALSE(s.run(1, none));
  EXPECT_FALSE(s.run(1, QJsonObject{{"url", QJsonValue::Null}}));
  // 2: the shop.
  EXPECT_TRUE(dynamic_cast<PlugInAdActionPage*>(s.run(2, none)));
  // 4: "out" goes to the system only; anything else is the web page, even without "url".
  EXPECT_FALSE(s.run(4, QJsonObject{{"url", "https://127.0.0.1/o"}, {"open", "out"}}));
  EXPECT_EQ(s.opened, QStringList{"https://127.0.0.1/o"});
  // The app's own address is handed back to the app (the hand-over), never the desktop.
  const QString own = "homecompanion://h/createVez.aspx?gcode=C1";
  EXPECT_FALSE(s.run(4, QJsonObject{{"url", own}, {"open", "out"}}));
  EXPECT_EQ(s.opened, QStringList{"https://127.0.0.1/o"});
  EXPECT_EQ(s.entered, QList<QUrl>{QUrl(own)});
  auto* ad = dynamic_cast<HMWebAdVC*>(s.run(4, QJsonObject{{"open", "in"}, {"title", "T"}}));
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->web_url(), "");
  EXPECT_EQ(ad->web_title(), "T");
  EXPECT_FALSE(s.run(4, none));
  // 5: the App Store page through the system.
  HMAppData::sharedInstance().setAppStoreUrl("https://127.0.0.1/store");
  EXPECT_FALSE(s.run(5, none));
  EXPECT_EQ(s.opened.last(), "https://127.0.0.1/store");
  // 6: registered names only; mismatched property lists set nothing but still open.
  auto* mall = dynamic_cast<HMWebAdVC*>(s.run(6, QJsonObject{{"clzName", "HMMallVC"},
                                                             {"paraNames", QJsonArray{"titleName"}},
                                                             {"paraValues", QJsonArray{"Sale"}}}));
  ASSERT_TRUE(mall);
  EXPECT_EQ(mall->web_title(), "Sale");
  mall = dynamic_cast<HMWebAdVC*>(s.run(6, QJsonObject{{"clzName", "HMMallVC"},
                                                       {"paraNames", QJsonArray{"titleName", "x"}},
                                                       {"paraValues", QJsonArray{"a", "b", "c"}}}));
  ASSERT_TRUE(mall);
  EXPECT_EQ(mall->web_title(), "");
  EXPECT_FALSE(s.run(6, QJsonObject{{"clzName", "HMNoSuchVC"}}));
  EXPECT_FALSE(s.run(6, QJsonObject{{"clzName", "QObject"}}));
  EXPECT_FALSE(s.run(6, none));
  // 7: without arguments the form has no order id; the callback is the page's.
  EXPECT_TRUE(s.run(7, none));
  EXPECT_EQ(s.prizeOrder, "none");
  EXPECT_EQ(s.callbacks, QList<QJsonArray>{QJsonArray({7, "success"})});
  // 8: the mall, on the redirect when there is one.
  auto* credit = dynamic_cast<CreditWebViewController*>(s.run(8, QJsonObject{{"redirectUrl", ""}}));
  ASSERT_TRUE(credit);
  EXPECT_FALSE(credit->request().toString().contains("redirect="));
  credit = dynamic_cast<CreditWebViewController*>(
      s.run(8, QJsonObject{{"redirectUrl", "http://127.0.0.1/r"}}));
  ASSERT_TRUE(credit);
  EXPECT_EQ(QUrlQuery(credit->request()).queryItemValue("redirect", QUrl::FullyDecoded),
            "http://127.0.0.1/r");
  EXPECT_TRUE(dynamic_cast<CreditWebViewController*>(s.run(8, none)));
  // 101: both values needed, each read as text the way the script bridge reads it (a
  // server's numeric id included).
  EXPECT_FALSE(s.run(101, QJsonObject{{"categoryId", "7"}}));
  EXPECT_FALSE(s.run(101, QJsonObject{{"categoryId", QJsonValue::Null}, {"categoryName", "F"}}));
  for (const auto& [id, name, expected] :
       std::vector<std::tuple<QJsonValue, QJsonValue, QStringList>>{
           {"7", "Films", {"7", "Films"}},
           {7, "Films", {"7", "Films"}},
           {12.5, 2024, {"12.5", "2024"}}}) {
    s.category.clear();
    EXPECT_TRUE(s.run(101, QJsonObject{{"categoryId", id}, {"categoryName", name}}));
    EXPECT_EQ(s.category, expected);
  }
  // 201: the red-packet page.
  EXPECT_TRUE(dynamic_cast<HMRedPacketVC*>(s.run(201, none)));
  // Ids outside the table.
  for (qint64 id : {0, 3, 9, 50, 100, 202, -1}) {
    EXPECT_FALSE(s.run(id, QJsonObject{{"url", "x"}, {"clzName", "HMMallVC"}})) << id;
  }
  EXPECT_EQ(s.opened.size(), 2);
}

// Arguments an item leaves out stay left out on each way an action reaches the table
// (a service-tab item, an ad record shown as a banner, then the registry's runner), so
// action 4 does nothing then, while an empty dictionary still opens the page.
TEST(HMPlugInAdAction, ArgumentsLeftOutStayLeftOutOnTheWayToTheTable) {
  Stage s;
  HMWebPages::registerPages();
  using Carry = std::function<std::optional<QJsonObject>(const QJsonValue& args)>;
  const auto with = [](QJsonObject dic, const QJsonValue& args) {
    if (!args.isUndefined()) dic.insert("args", args);
    return dic;
  };
  const struct {
    const char* name;
    Carry carry;
  } carriers[] = {
      {"service item",
       [&](const QJsonValue& args) {
         return HMServerActionObj::fromActionDic(with({{"target", 4}}, args)).args;
       }},
      {"ad banner",
       [&](const QJsonValue& args) {
         const std::optional<HMBannerObj> record = HMBannerObj::fromAdItem(
             with({{"type", 2}, {"clickable", 1}, {"action", 4}, {"urls", QJsonArray{}}}, args));
         const QJsonObject item = record ? record->bannerItem() : QJsonObject();
         return HMServerActionObj::fromActionDic(item.value("action").toObject()).args;
       }},
  };
  const struct {
    const char* name;
    QJsonValue args;
    std::optional<QString> page;  // the address of the page opened; none for no page
  } cases[] = {
      {"left out", QJsonValue::Undefined, std::nullopt},
      {"no dictionary", "https://127.0.0.1/a", std::nullopt},
      {"empty", QJsonObject{}, ""},
      {"without an address", QJsonObject{{"title", "T"}}, ""},
      {"with an address", QJsonObject{{"url", "https://127.0.0.1/a"}}, "https://127.0.0.1/a"},
  };
  for (const auto& carrier : carriers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(carrier.name) + ", " + c.name);
      ASSERT_TRUE(HMPageRegistry::sharedInstance().runAdAction(s.host, 4, carrier.carry(c.args)));
      drv::advance(NavigationController::kPushDurationMs + 100);
      auto* page = dynamic_cast<HMWebAdVC*>(s.nav->topViewController());
      ASSERT_EQ(page != nullptr, c.page.has_value());
      if (page) {
        EXPECT_EQ(page->web_url(), *c.page);
      }
      s.nav->popToRootViewControllerAnimated(false);
    }
  }
  EXPECT_TRUE(s.opened.isEmpty());
}

// Action 4 opening a number outside, on every way an action reaches the table (a banner
// or service item through the registry's runner, a page's bridge with its callback, a push
// message's own dispatcher): the call prompt asks about the number as written and only its
// 确定, after its first second, dials. One prompt at a time: a burst of such actions while
// one is up asks nothing more.
TEST(HMPlugInAdAction, ANumberOpenedOutsideIsDialledOnlyThroughTheCallPrompt) {
  Stage s;
  HMWebPages::registerPages();
  const QJsonObject args{{"open", "out"}, {"url", "tel://+86 755 1234"}};
  const struct {
    const char* way;
    std::function<void()> run;
  } ways[] = {
      {"banner or service item",
       [&] { HMPageRegistry::sharedInstance().runAdAction(s.host, 4, args); }},
      {"a page's bridge",
       [&] {
         HMPageRegistry::sharedInstance().runAdAction_callback(s.host, 4, args,
                                                               [](const QJsonArray&) {});
       }},
      {"a push message", [&] { HMPlugInAdAction(s.host).onAdActionWithId_args(4, args); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    for (int i = 0; i < 3; ++i) way.run();
    drv::processEvents();
    const auto alerts = AlertViewTestApi::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->message(), "确定要拨打+86 755 1234吗？");
    EXPECT_TRUE(s.opened.isEmpty());
    drv::tap(alerts[0]->buttonAtIndex(1));
    EXPECT_TRUE(s.opened.isEmpty());
    drv::advance(HMCallPrompt::kConfirmDelayMs);
    ASSERT_TRUE(drv::tap(alerts[0]->buttonAtIndex(1)));
    EXPECT_EQ(s.opened, QStringList{"tel:+867551234"});
    s.opened.clear();
  }
  // An address that is no single number asks nothing and dials nothing.
  HMPlugInAdAction(s.host).onAdActionWithId_args(
      4, QJsonObject{{"open", "out"}, {"url", "tel:10086;ext=1"}});
  EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
  EXPECT_TRUE(s.opened.isEmpty());
}

// The texts an action shows come from servers and pages: action 4's title, action 6's
// title properties and action 101's category name are cut to "actions.maxTitleChars"
// characters (a megabyte-long title held the main thread for seconds), where a character
// ends.
TEST(HMPlugInAdAction, TheTextsAnActionShowsAreBounded) {
  Stage s;
  HMWebPages::registerPages();
  const QString megabyte = QString(1 << 20, QChar(0x6807));  // 标
  const QString kept(256, QChar(0x6807));
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString faces = QString(255, QLatin1Char('a')) + face + face;
  const struct {
    const char* what;
    QString given;
    QString shown;
  } titles[] = {
      {"a megabyte", megabyte, kept},
      {"a surrogate pair at the end is kept whole", faces, QString(255, QLatin1Char('a')) + face},
      {"a short title", "T", "T"},
  };
  for (const auto& t : titles) {
    SCOPED_TRACE(t.what);
    auto* ad = dynamic_cast<HMWebAdVC*>(s.run(4, QJsonObject{{"title", t.given}}));
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->web_title(), t.shown);
    ad = dynamic_cast<HMWebAdVC*>(
        s.run(6, QJsonObject{{"clzName", "HMWebAdVC"},
                             {"paraNames", QJsonArray{"web_url", "web_title"}},
                             {"paraValues", QJsonArray{"https://127.0.0.1/a", t.given}}}));
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->web_title(), t.shown);
    EXPECT_EQ(ad->web_url(), "https://127.0.0.1/a");
    s.category.clear();
    EXPECT_TRUE(s.run(101, QJsonObject{{"categoryId", "7"}, {"categoryName", t.given}}));
    EXPECT_EQ(s.category, (QStringList{"7", t.shown}));
  }
  // The bound is a setting.
  platform::core::Settings::shared().override("actions.maxTitleChars", 3);
  auto* ad = dynamic_cast<HMWebAdVC*>(s.run(4, QJsonObject{{"title", "abcdef"}}));
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->web_title(), "abc");
}

TEST(HMPlugInAdAction, CreditUrlRedirect) {
  hc::test::clock().setNowMs(1'700'000'000'000);
  HMUserData& user = HMUserData::sharedInstance();
  user.setSh_UserID("9");
  user.setSh_AccessToken("tok");
  const QString redirect = QString::fromUtf8("http://a/b?x=1&y=中");
  for (int state : {0, 2}) {
    SCOPED_TRACE(state);
    user.setShUserState(state);
    const QString url = HMPlugInAdAction::creditUrlRedirect(redirect);
    // The signed login address, then the redirect as one escaped item, last.
    EXPECT_EQ(url, HMIntegralMallUrl::loginUrl() +
                       "&redirect=http%3A%2F%2Fa%2Fb%3Fx%3D1%26y%3D%E4%B8%AD");
    EXPECT_TRUE(url.contains("time=1700000000&"));
    EXPECT_EQ(url.contains("&ak=tok&uid=9&"), state == 2);
    EXPECT_FALSE(url.contains("appkey=5f1a9b3e7d2c4086a1e9b7d3c5f2a804"));
  }
}
