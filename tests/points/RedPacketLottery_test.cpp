// The red-packet record and page, and the lottery overlay with its web view and prize
// request: visibility, the web pages on fixture pages of the web-services fake (bridge,
// history, resize), and the prize replies.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTest>
#include <QJsonDocument>

#include "HMLotteryBaseView.h"
#include "HMLotteryHandler.h"
#include "HMLotteryView.h"
#include "HMRedPacketHandler.h"
#include "HMRedPacketVC.h"
#include "PointsTestSupport.h"
#include "SharePlugInTestSupport.h"
#include "WebTestSupport.h"
#include "platform/core/Preferences.h"
#include "platform/kits/Analytics.h"
#include "platform/web/ScriptBridge.h"

using namespace pointstest;
using hc::fakes::FakeAnswer;

namespace {

const qint64 kNow = 1'800'000'000;

// Serves the plug-in fixture page at each path, titled by its last part, linking to `next`.
void servePages(hc::fakes::WebServicesFake& fake, const QStringList& paths,
                const QString& next = QString()) {
  for (const QString& path : paths) {
    fake.on(path, FakeAnswer::text(hc::test::webFixture("plugin.html",
                                                        {{"title", "Page " + path.section('/', -1)},
                                                         {"next", next}}),
                                   200, "text/html; charset=utf-8"));
  }
}

QString eval(platform::web::WebView* web, const QString& script) {
  return hc::test::evaluate(*web, script).value_or(QVariant()).toString();
}

// Waits until `web` finished loading `path` and the page's script ran.
bool loaded(platform::web::WebView* web, const QString& path) {
  return hc::test::waitUntil([&] {
    if (!web || web->url().path() != path || web->isLoading()) return false;
    return eval(web, "typeof window.calls") == "object";
  });
}

QString calls(platform::web::WebView* web) { return eval(web, "JSON.stringify(window.calls)"); }

class RecordingOverlayDelegate : public HMLotteryBaseViewDelegate {
 public:
  QStringList heard;
  void onLotteryShowed() override { heard << "showed"; }
  void onLotteryCancelClicked() override { heard << "cancel"; }
};

}  // namespace

// ---- Red packets

TEST(HMRedPacketHandler, VisibilityByRecord) {
  hc::test::clock().setNowMs(kNow * 1000 + 500);  // half a second into the second
  const QString url = "https://a.example/r";
  const struct {
    const char* what;
    QJsonObject record;
    bool hidden;
  } cases[] = {
      {"no window", {{"url", url}, {"start_tick", -1}, {"end_tick", -1}}, false},
      {"start is now", {{"url", url}, {"start_tick", kNow}, {"end_tick", kNow + 9}}, true},
      {"end is now", {{"url", url}, {"start_tick", kNow - 9}, {"end_tick", kNow}}, true},
      {"running", {{"url", url}, {"start_tick", kNow - 1}, {"end_tick", kNow + 1}}, false},
      {"no start, end ahead", {{"url", url}, {"start_tick", -1}, {"end_tick", kNow + 60}}, false},
      {"no start, end passed", {{"url", url}, {"start_tick", -1}, {"end_tick", kNow - 60}}, true},
      {"empty url", {{"url", ""}, {"start_tick", -1}, {"end_tick", -1}}, true},
      {"no url", {{"start_tick", -1}, {"end_tick", -1}}, true},
  };
  EXPECT_TRUE(HMRedPacketHandler::hm_redpacketShouldHidden()) << "no record";
  EXPECT_TRUE(HMRedPacketHandler::hm_redpacketUrl().isNull());
  for (const auto& c : cases) {
    HMRedPacketHandler::hm_setRedpacketInfoWith(c.record);
    EXPECT_EQ(HMRedPacketHandler::hm_redpacketShouldHidden(), c.hidden) << c.what;
  }
  EXPECT_TRUE(HMRedPacketHandler::hm_redpacketUrl().isNull()) << "an empty url is no address";
  // The last record stored wins.
  HMRedPacketHandler::hm_setRedpacketInfoWith({{"url", "https://a.example/1"}});
  HMRedPacketHandler::hm_setRedpacketInfoWith({{"url", "https://a.example/2"}});
  EXPECT_EQ(HMRedPacketHandler::hm_redpacketUrl(), "https://a.example/2");
}

TEST(HMRedPacketVC, PageTellsItsDeviceAfterEveryLoadAndBackWalksTheHistory) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Stage s(profile);
    hc::test::allowBridgeOrigins({s.fake.baseUrl()});
    servePages(s.fake, {"/rp/1"}, s.url("/rp/2"));
    servePages(s.fake, {"/rp/2"});
    auto* page = new HMRedPacketVC(s.url("/rp/1"));
    s.push(page);
    EXPECT_EQ(page->labNavTitle()->text(), "红包");
    platform::web::WebView* web = page->webView();
    ASSERT_TRUE(loaded(web, "/rp/1"));
    ASSERT_TRUE(hc::test::waitUntil([&] { return calls(web).contains(R"(["device","iOS"])"); }));
    // One bridge per load: the page hears "iOSInitCompleted" once.
    EXPECT_EQ(calls(web).count(R"(["init",true])"), 1);
    // The web view ends at the page's foot; the loading bar lies on the bar's foot.
    EXPECT_EQ(web->mapTo(s.window.get(), QPoint(0, web->height())).y(), s.window->height());
    QPointer<QWidget> bar = page->progressView();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->parentWidget(), s.nav->navigationBar());
    EXPECT_EQ(bar->geometry(),
              QRect(0, s.nav->navigationBar()->height() - 2, s.nav->navigationBar()->width(), 2));
    hc::test::waitUntilPainted(s.window.get(), QRect(10, 70, 200, 60));
    drv::screenshot(QString("red_packet_%1").arg(profile), s.window.get());

    // A link inside the page: the new page hears it too; back returns to the first page.
    ASSERT_TRUE(hc::test::tapPageElement(*web, "next"));
    ASSERT_TRUE(loaded(web, "/rp/2"));
    ASSERT_TRUE(hc::test::waitUntil([&] { return calls(web).contains(R"(["device","iOS"])"); }));
    EXPECT_EQ(calls(web).count(R"(["init",true])"), 1);
    page->onBackBtnClicked();
    ASSERT_TRUE(loaded(web, "/rp/1"));
    EXPECT_EQ(s.top(), page);
    page->onBackBtnClicked();
    s.settle();
    EXPECT_NE(s.top(), page);
    EXPECT_TRUE(!bar || bar->parentWidget() != s.nav->navigationBar());
  }
}

// The page script only reaches the bridge from an allowed origin, and a text handed to
// the page arrives as the same text.
TEST(HMRedPacketVC, BridgeOnlyForAllowedOriginsAndArgumentsStayText) {
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "allowed" : "not allowed");
    Stage s;
    hc::test::allowBridgeOrigins(allowed ? QStringList{s.fake.baseUrl()} : QStringList{});
    servePages(s.fake, {"/rp/1"});
    auto* page = new HMRedPacketVC(s.url("/rp/1"));
    s.push(page);
    platform::web::WebView* web = page->webView();
    ASSERT_TRUE(loaded(web, "/rp/1"));
    EXPECT_EQ(eval(web, "typeof NativeContainer"), allowed ? "object" : "undefined");
    const QString tricky = R"(x');calls.push(['owned']);(')";
    page->oc_callback_parameter("setDeviceType", tricky);
    if (!allowed) {
      hc::test::waitUntil([&] { return calls(web) != "[]"; }, 300);
      EXPECT_EQ(calls(web), "[]");
      continue;
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return calls(web).contains("x'"); }));
    EXPECT_FALSE(calls(web).contains(R"(["owned"])"));
    EXPECT_TRUE(calls(web).contains(
        QJsonDocument(QJsonArray{"device", tricky}).toJson(QJsonDocument::Compact)));
  }
}

TEST(HMRedPacketVC, NoAddressLoadsNothingAndSaysSoInTheAppsLanguage) {
  const struct {
    const char* language;
    const char* toast;
    const char* profile;
  } cases[] = {{"en", "No red packet activity right now", "375x667"},
               {"en", "No red packet activity right now", "320x568"},
               {"zh-Hans", "暂无红包活动", "375x667"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ACLanguageUtil::sharedInstance().setLanguage(c.language);
    Stage s(c.profile);
    auto* page = new HMRedPacketVC(QString());
    s.push(page);
    EXPECT_TRUE(toasts().contains(c.toast));
    EXPECT_TRUE(page->webView()->url().isEmpty());
    drv::screenshot(QStringLiteral("red_packet_no_address_%1_%2").arg(c.language, c.profile),
                    s.window.get());
    drv::advance(1500);
    EXPECT_FALSE(toasts().contains(c.toast));
    page->onBackBtnClicked();
    s.settle();
    EXPECT_NE(s.top(), page);
  }
}

// ---- Lottery

// The share plug-in (and its panel) of the red-packet page and of the lottery view goes
// with them.
TEST(HMRedPacketVC, SharePlugInsGoWithTheirOwners) {
  platform::ui::ViewController host;
  hc::test::expectSharePlugInGoesWith(new HMRedPacketVC(QString()));
  hc::test::expectSharePlugInGoesWith(new HMLotteryView(QRect(0, 0, 300, 400), QString(), &host));
}

TEST(HMLotteryView, TimeJoinsTheAddress) {
  const struct {
    const char* url;
    const char* loaded;
  } cases[] = {
      {"https://h.example/draw?", "https://h.example/draw?&time=1800000000"},
      {"https://h.example/draw", "https://h.example/draw?time=1800000000"},
      {"https://h.example/draw?a=1&b=2", "https://h.example/draw?a=1&b=2&time=1800000000"},
      {"https://h.example/draw#top", "https://h.example/draw?time=1800000000#top"},
  };
  for (const auto& c : cases) EXPECT_EQ(HMLotteryView::lotteryAddress(c.url, kNow), c.loaded);
}

TEST(HMLotteryBaseView, PageResizesAndClosesTheOverlay) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Stage s(profile);
    hc::test::clock().setNowMs(kNow * 1000);
    hc::test::allowBridgeOrigins({s.fake.baseUrl()});
    servePages(s.fake, {"/draw"});
    const QSize screen = s.window->size();
    auto delegate = std::make_shared<RecordingOverlayDelegate>();
    auto* overlay =
        new HMLotteryBaseView(QRect(QPoint(0, 0), screen), s.url("/draw"), s.top(), s.nav->view());
    overlay->setDelegate(delegate);
    overlay->show();
    overlay->raise();
    HMLotteryView* lottery = overlay->lotteryView();
    const int w = qRound(screen.width() * 0.7);
    EXPECT_EQ(lottery->geometry().size(), QSize(w, qRound(w * 1.5)));
    EXPECT_EQ(lottery->geometry().center(), QRect(QPoint(0, 0), screen).center());
    EXPECT_EQ(QRectF(overlay->btnCancel()->geometry()).center(),
              QPointF(lottery->geometry().topLeft()));
    EXPECT_EQ(overlay->btnCancel()->width(), 22);
    platform::web::WebView* web = lottery->webView();
    ASSERT_TRUE(loaded(web, "/draw"));
    EXPECT_EQ(s.fake.last("/draw")->query("time"), QString::number(kNow));
    ASSERT_TRUE(hc::test::waitUntil([&] { return calls(web).contains(R"(["device","iOS"])"); }));
    hc::test::waitUntilPainted(s.window.get(), lottery->geometry().adjusted(8, 8, -8, -8));
    drv::screenshot(QString("lottery_overlay_%1").arg(profile), s.window.get());
    EXPECT_TRUE(delegate->heard.isEmpty());

    // The page asks for 450 by 300 (height, width): 300 wide, 450 high, centred (on the
    // small screen only as wide as leaves room for the close key: 296).
    eval(web, "NativeContainer.setSize(450, 300)");
    ASSERT_TRUE(hc::test::waitUntil([&] { return delegate->heard.contains("showed"); }));
    const int asked = std::min(300, screen.width() - 24);
    EXPECT_EQ(lottery->geometry(),
              QRect((screen.width() - asked) / 2, (screen.height() - 450) / 2, asked, 450));
    EXPECT_EQ(web->size(), QSize(asked, 450));
    EXPECT_EQ(QRectF(overlay->btnCancel()->geometry()).center(),
              QPointF(lottery->geometry().topLeft()));
    EXPECT_EQ(eval(web, "String(NativeEnvironment.getWidth()) + 'x' + NativeMedia.getHeight()"),
              QString("%1x450").arg(asked));
    hc::test::waitUntilPainted(s.window.get(), lottery->geometry().adjusted(8, 8, -8, -8));
    drv::screenshot(QString("lottery_overlay_resized_%1").arg(profile), s.window.get());

    // The host call itself, and the page closing the overlay.
    lottery->called_setSize(280, 400);
    EXPECT_EQ(lottery->geometry().size(), QSize(280, 400));
    const int before = platform::kits::Analytics::shared().count("id_lottory_enter_clicked");
    eval(web, "NativeContainer.close()");
    ASSERT_TRUE(hc::test::waitUntil([&] { return overlay->isHidden(); }));
    EXPECT_EQ(delegate->heard.last(), "cancel");
    EXPECT_EQ(platform::kits::Analytics::shared().count("id_lottory_enter_clicked"), before + 1);
    EXPECT_EQ(s.top(), s.nav->viewControllers().first()) << "closing pops nothing";
    delete overlay;
  }
}

// The overlay's page counts as on top while it shows over its tab's page: its share panel
// opens on the user's press in it, never on the page's call alone, and the page under the
// overlay is not on top.
TEST(HMLotteryBaseView, TheOverlaysPageOpensOnlyOnThePressInIt) {
  Stage s;
  hc::test::allowBridgeOrigins({s.fake.baseUrl()});
  servePages(s.fake, {"/draw"});
  auto* under = new platform::web::WebView(s.top()->view());
  under->setGeometry(s.top()->view()->rect());
  under->show();
  auto* overlay = new HMLotteryBaseView(QRect(QPoint(0, 0), s.window->size()), s.url("/draw"),
                                        s.top(), s.nav->view());
  overlay->show();
  overlay->raise();
  HMLotteryView* lottery = overlay->lotteryView();
  platform::web::WebView* web = lottery->webView();
  ASSERT_TRUE(loaded(web, "/draw"));
  ASSERT_TRUE(hc::test::waitUntil([&] { return calls(web).contains(R"(["device","iOS"])"); }));
  const auto share = [&] {
    eval(web, "NativeBusiness.startShare('T', 'D', 'http://127.0.0.1:9/s', '')");
    drv::advance(500);
    return lottery->pluginJSNative()->pluginShare()->isShowing();
  };
  EXPECT_FALSE(share()) << "a panel on the page's call alone";
  EXPECT_FALSE(under->isOnTop()) << "the page under the overlay counts as on top";
  ASSERT_TRUE(hc::test::tapPage(*web, QPoint(web->width() / 2, web->height() - 20)));
  EXPECT_TRUE(share());
  delete overlay;
}

// A page cannot trap the user: whatever size it asks for (more than the screen, the whole
// screen), the dialog stays inside the screen with its close key whole and below the
// status strip, and the close key and Escape (the focus in the page) close it. The page is
// laid out for the screen's width, scaled to the dialog's, and shows no scroll bar.
TEST(HMLotteryBaseView, APageCannotPushTheCloseKeyOffTheScreen) {
  const struct {
    const char* request;
    const char* name;
    bool byEscape;
  } cases[] = {
      {"NativeContainer.setSize(10000, 10000)", "too_large", false},
      {"NativeContainer.setFullScreen()", "full_screen", true},
  };
  for (const char* profile : {"375x667", "320x568"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(profile) + " " + c.request);
      Stage s(profile);
      hc::test::allowBridgeOrigins({s.fake.baseUrl()});
      servePages(s.fake, {"/draw"});
      const QRect screen(QPoint(0, 0), s.window->size());
      auto delegate = std::make_shared<RecordingOverlayDelegate>();
      auto* overlay = new HMLotteryBaseView(screen, s.url("/draw"), s.top(), s.nav->view());
      overlay->setDelegate(delegate);
      overlay->show();
      overlay->raise();
      HMLotteryView* lottery = overlay->lotteryView();
      platform::web::WebView* web = lottery->webView();
      ASSERT_TRUE(loaded(web, "/draw"));
      // Laid out for the screen's width; a page taller than the dialog has no scroll bar.
      eval(web, "document.body.style.height = '3000px'");
      EXPECT_NEAR(eval(web, "String(innerWidth)").toInt(), screen.width(), 1);
      EXPECT_EQ(eval(web, "String(innerWidth - document.documentElement.clientWidth)"), "0");

      eval(web, c.request);
      ASSERT_TRUE(hc::test::waitUntil([&] { return delegate->heard.contains("showed"); }));
      EXPECT_TRUE(screen.adjusted(12, 32, -12, -32).contains(lottery->geometry()))
          << lottery->geometry().x() << "," << lottery->geometry().y() << " "
          << lottery->width() << "x" << lottery->height();
      const QRect key = overlay->btnCancel()->geometry();
      EXPECT_TRUE(screen.contains(key) && key.top() >= 20) << key.x() << "," << key.y();
      // The page is laid out anew for the screen's width at the dialog's new scale.
      EXPECT_TRUE(hc::test::waitUntil([&] {
        return std::abs(eval(web, "String(innerWidth)").toInt() - screen.width()) <= 1;
      })) << eval(web, "String(innerWidth)").toStdString();
      hc::test::waitUntilPainted(s.window.get(), lottery->geometry().adjusted(8, 8, -8, -8));
      drv::screenshot(QString("lottery_overlay_%1_%2").arg(c.name, profile), s.window.get());

      ASSERT_TRUE(drv::tap(web, QPoint(web->width() / 2, web->height() / 2)));
      if (c.byEscape) {
        QTest::keyClick(s.window->windowHandle(), Qt::Key_Escape);
        drv::processEvents();
      } else {
        ASSERT_TRUE(drv::tap(overlay->btnCancel()));
      }
      EXPECT_TRUE(overlay->isHidden());
      EXPECT_EQ(delegate->heard.last(), "cancel");
      delete overlay;
    }
  }
}

TEST(HMLotteryBaseView, CloseKeyAndShowNextFromThePage) {
  Stage s;
  hc::test::allowBridgeOrigins({s.fake.baseUrl()});
  servePages(s.fake, {"/draw"});
  auto delegate = std::make_shared<RecordingOverlayDelegate>();
  auto* overlay = new HMLotteryBaseView(QRect(QPoint(0, 0), s.window->size()), s.url("/draw"),
                                        s.top(), s.nav->view());
  overlay->setDelegate(delegate);
  overlay->show();
  platform::web::WebView* web = overlay->lotteryView()->webView();
  ASSERT_TRUE(loaded(web, "/draw"));
  // The page's next-show time is kept under the page address, without the time.
  eval(web, "NativeBusiness.setShowNext(1900000000)");
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return !HMPlugInJSNative::getValue(s.url("/draw")).isUndefined(); }));
  EXPECT_EQ(HMPlugInJSNative::getValue(s.url("/draw")).toInteger(), 1900000000);
  ASSERT_TRUE(drv::tap(overlay->btnCancel()));
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_EQ(delegate->heard, QStringList{"cancel"});
  delete overlay;
}

TEST(HMLotteryHandler, PrizeRepliesFillTheOneModel) {
  hc::fakes::WebServicesFake fake;
  fake.useForAllServers();
  logIn();
  HMLotteryHandler& handler = HMLotteryHandler::sharedInstance();
  EXPECT_EQ(&handler, &HMLotteryHandler::sharedInstance());
  const struct {
    const char* what;
    QJsonObject reply;
    bool ok;
    const char* orderID;
    const char* name;
    const char* status;
  } cases[] = {
      {"a prize",
       {{"code", 0}, {"bizid", "B-1"}, {"name", "电饭煲"}, {"logistics", "已发货"}},
       true,
       "B-1",
       "电饭煲",
       "已发货"},
      {"no logistics keeps status",
       {{"code", 0}, {"bizid", "B-2"}, {"name", "台灯"}},
       true,
       "B-2",
       "台灯",
       "已发货"},
      {"refused", {{"code", 1}, {"bizid", "B-3"}}, false, "B-2", "台灯", "已发货"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on("/v1/springfestival/show", FakeAnswer::json(c.reply));
    std::optional<bool> ok;
    std::optional<HMLotteryModel> model;
    int calls = 0;
    handler.requestLotteryInfoWithBlock([&](bool success, const std::optional<HMLotteryModel>& m) {
      ++calls;
      ok = success;
      model = m;
    });
    ASSERT_TRUE(hc::test::waitUntil([&] { return ok.has_value(); }));
    EXPECT_EQ(*ok, c.ok);
    EXPECT_EQ(model.has_value(), c.ok);
    EXPECT_EQ(handler.lotteryModel().orderID, c.orderID);
    EXPECT_EQ(handler.lotteryModel().name, c.name);
    EXPECT_EQ(handler.lotteryModel().status, c.status);
    EXPECT_EQ(calls, 1);
  }
}
