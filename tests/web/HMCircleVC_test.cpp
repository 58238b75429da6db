// The appliance-circle page: the title and collect button that follow the path, the
// "4AA" commands (encoded ones too; "Tessaly" is no command), the user's data, sharing
// with the content held, the collection page, back for each opener, and addresses whose
// escapes are kept.

#include "HMCircleVC.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "ACLanguageUtil.h"
#include "CommunityTestSupport.h"
#include "HMPlugInAdAction.h"
#include "HMPlugInShare.h"
#include "HMWebPageAddress.h"
#include "HMWebPages.h"
#include "HMWebProgressLine.h"
#include "WebServicesFake.h"
#include "ui/PictureFixtures.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Settings.h"
#include "platform/ui/ImageCache.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

using CircleScreen = hc::test::PushedWebPage<HMCircleVC>;

QString circleKey(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}

// The circle's pages on `server`, each the fixture titled with its file name.
void serveCircle(WebServicesFake& server) {
  server.onPrefix("/activity/vizovurevev/", [](const RecordedRequest& r) {
    const QString page = r.path.section('/', -1);
    return FakeAnswer::text(hc::test::webFixture("circle.html", {{"title", page}}), 200,
                            "text/html; charset=utf-8");
  });
  platform::core::Settings::shared().override("servers.productWeb", server.baseUrl());
}

class CircleDelegate : public QObject, public HMCircleDelegate {
 public:
  int calls = 0;
  void showMainVCNotifyDetail() override { ++calls; }
};

}  // namespace

TEST(HMCircleVC, CommandsTitlesAndTheCollection) {
  WebServicesFake server;
  serveCircle(server);
  hc::test::allowBridgeOrigins({server.baseUrl()});
  HMUserData::sharedInstance().setShUserState(0);
  HMUserData::sharedInstance().setSh_Mobile("");
  HMUserData::sharedInstance().setSh_Nickname("a b");

  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    CircleScreen s(new HMCircleVC, profile);
    EXPECT_EQ(s.page->web_url(), server.baseUrl() + "/activity/vizovurevev/article.html");
    ASSERT_TRUE(s.callsContain(R"(["setDeviceType","iOS"])"));
    EXPECT_EQ(s.page->labNavTitle()->text(), circleKey("SEV_VIZOVUREVEV"));
    ASSERT_TRUE(s.page->collectBtn());
    EXPECT_TRUE(s.page->collectBtn()->isVisible());
    EXPECT_TRUE(s.page->progressLine()->isInBar());
    ASSERT_TRUE(hc::test::waitUntilPainted(s.window.get(), QRect(0, 140, 200, 200)));
    drv::screenshot("circle_page_" + profile, s.window.get());

    // Logged out, no mobile: empty id and token, the nickname without its blank. The
    // command works percent-encoded too.
    s.run("command('tessaly%34AAgetUserInfo')");
    ASSERT_TRUE(s.callsContain("getUserInfoCallback"));
    const QJsonArray calls = QJsonDocument::fromJson(s.calls().toUtf8()).array();
    EXPECT_EQ(calls.last().toArray().at(1).toString(),
              R"({"code":"0","message":"success","uid":"","token":"","nickName":"ab"})");

    // The collect button opens the collection page: its title, no collect button.
    ASSERT_TRUE(drv::tap(s.page->collectBtn()));
    s.settle();
    auto* collection = qobject_cast<HMCircleVC*>(s.nav->topViewController());
    ASSERT_TRUE(collection && collection != s.page);
    EXPECT_EQ(collection->web_url(), server.baseUrl() + "/activity/vizovurevev/collection.html");
    EXPECT_EQ(collection->web_position(), 1u);
    EXPECT_EQ(collection->collectBtn(), nullptr);
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return server.count("/activity/vizovurevev/collection.html") > 0; }));
    EXPECT_EQ(collection->labNavTitle()->text(), circleKey("CIRCLE_MYCOLLECT"));
    ASSERT_TRUE(hc::test::waitUntilPainted(s.window.get(), QRect(0, 140, 200, 200)));
    drv::screenshot("circle_collection_" + profile, s.window.get());
    collection->onBackBtnClicked();
    s.settle();
    EXPECT_EQ(s.nav->topViewController(), s.page);
    if (profile == "320x568") continue;

    // The title follows the path; only the home shows the collect button.
    const struct {
      const char* link;
      const char* page;
      const char* title;
      bool collect;
    } paths[] = {{"detail", "article_detail.html", "CIRCLE_ARTICLE", false},
                 {"subject", "subject.html", "CIRCLE_SUBJECT", false},
                 {"collection", "collection.html", "CIRCLE_MYCOLLECT", false},
                 {"home", "article.html", "SEV_VIZOVUREVEV", true}};
    for (const auto& p : paths) {
      SCOPED_TRACE(p.link);
      s.run(QString("document.getElementById('%1').click()").arg(p.link));
      ASSERT_TRUE(s.documentAt(QString("/activity/vizovurevev/") + p.page));
      EXPECT_EQ(s.page->labNavTitle()->text(), circleKey(p.title));
      EXPECT_EQ(s.page->collectBtn()->isVisible(), p.collect);
    }

    // Sharing: four elements set the content; three open the panel with it unchanged
    // (each on the user's press in the page).
    ASSERT_TRUE(s.press());
    s.run(
        "command('tessaly4AAshare4AAparam4AA' + encodeURIComponent(JSON.stringify("
        "['T', 'D', 'http://127.0.0.1/s', 5])))");
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->pluginShare()->isShowing(); }));
    EXPECT_EQ(s.page->pluginShare()->shareTitle(), "T");
    EXPECT_EQ(s.page->pluginShare()->imageUrl(), "");
    s.page->pluginShare()->hideSharedMenu();
    drv::advance(1000);
    ASSERT_TRUE(s.press());
    s.run("command('tessaly4AAshare4AAparam4AA' + encodeURIComponent('[\"X\",\"Y\",\"Z\"]'))");
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->pluginShare()->isShowing(); }));
    EXPECT_EQ(s.page->pluginShare()->shareTitle(), "T");
    s.page->pluginShare()->hideSharedMenu();
    drv::advance(1000);

    // Commands the page ignores are not loaded either; "Tessaly" is no command and loads.
    for (const char* c : {"takePicture", "bindMobile", "toLogin", "whatever"})
      s.run(QString("command('tessaly4AA%1')").arg(c));
    s.run("command('Tessaly4AAgetUserInfo')");
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return server.count("/activity/vizovurevev/Tessaly4AAgetUserInfo") == 1; }));
    for (const auto& r : server.requests()) {
      EXPECT_FALSE(r.path.contains("tessaly4AA")) << r.path.toStdString();
    }

    // The page's own commands in quick succession, an ignored one and the user's data,
    // twelve pairs in one script turn each, then twelve 5 ms apart: each is decided on
    // its own (a refusal stops nothing else), every pair is answered once, and the page
    // stays where it was.
    ASSERT_TRUE(s.documentAt("/activity/vizovurevev/Tessaly4AAgetUserInfo"));
    s.run("document.getElementById('home').click()");
    ASSERT_TRUE(s.documentAt("/activity/vizovurevev/article.html"));
    s.run("window.calls = []; window.stays = true");
    const auto answers = [&] {
      const auto v = hc::test::evaluate(
          s.web(), "calls.filter(function (c) { return c[0] === 'getUserInfoCallback'; }).length");
      return v ? v->toInt() : -1;
    };
    for (int i = 0; i < 12; ++i) {
      s.run("command('tessaly4AAwhatever'); command('tessaly4AAgetUserInfo')");
    }
    EXPECT_TRUE(hc::test::waitUntil([&] { return answers() == 12; })) << answers();
    s.run(
        "for (var i = 0; i < 12; ++i) {"
        "  setTimeout(function () { command('tessaly4AAwhatever'); }, i * 20);"
        "  setTimeout(function () { command('tessaly4AAgetUserInfo'); }, i * 20 + 5); }");
    EXPECT_TRUE(hc::test::waitUntil([&] { return answers() == 24; })) << answers();
    drv::advance(200);
    EXPECT_EQ(answers(), 24);
    const auto stays = hc::test::evaluate(s.web(), "window.stays === true && location.pathname");
    EXPECT_EQ(stays ? stays->toString() : QString(), "/activity/vizovurevev/article.html");
    EXPECT_EQ(server.count("/activity/vizovurevev/tessaly4AAgetUserInfo"), 0);
  }
}

TEST(HMCircleVC, BackForEachOpener) {
  WebServicesFake server;
  serveCircle(server);
  const QString article = server.baseUrl() + "/activity/vizovurevev/article_detail.html?id=3";
  const QString home = server.baseUrl() + "/activity/vizovurevev/article.html";
  const struct {
    const char* name;
    QString url;
    bool delegate;
    int delegateCalls;  // on the first back
  } cases[] = {{"push message on an article", article, true, 1},
               {"action table on an article", article, false, 0},
               {"push message on the home", home, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CircleDelegate delegate;
    auto* page = new HMCircleVC;
    page->setWeb_url(c.url);
    if (c.delegate) page->setDelegate(static_cast<HMCircleDelegate*>(&delegate));
    CircleScreen s(page);
    ASSERT_TRUE(s.callsContain("setDeviceType"));
    // One page further, so that the web history can go back.
    ASSERT_TRUE(hc::test::tapPageElement(s.web(), "subject"));
    ASSERT_TRUE(s.documentAt("/activity/vizovurevev/subject.html"));
    EXPECT_EQ(s.page->labNavTitle()->text(), circleKey("CIRCLE_SUBJECT"));
    EXPECT_TRUE(s.page->webView()->canGoBack());
    s.page->onBackBtnClicked();
    EXPECT_EQ(delegate.calls, c.delegateCalls);
    if (c.delegateCalls) {
      EXPECT_EQ(s.nav->topViewController(), s.page);  // the delegate closes it
      continue;
    }
    // Back in the history, then the page pops.
    ASSERT_TRUE(hc::test::waitUntil([&] { return !s.page->webView()->canGoBack(); }));
    s.page->onBackBtnClicked();
    s.settle();
    EXPECT_EQ(s.nav->topViewController(), s.root);
  }
}

TEST(HMCircleVC, AddressesKeepTheirEscapesAndOnlyWebAddressesLoad) {
  WebServicesFake server;
  serveCircle(server);
  auto* page = new HMCircleVC;
  page->setWeb_url(server.baseUrl() + "/activity/vizovurevev/article.html?q=%E4%B8%AD&t=a b");
  CircleScreen s(page);
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return server.last("/activity/vizovurevev/article.html").has_value(); }));
  EXPECT_EQ(server.last("/activity/vizovurevev/article.html")->query("q"), QString::fromUtf8("中"));
  EXPECT_EQ(server.last("/activity/vizovurevev/article.html")->query("t"), "a b");

  auto* file = new HMCircleVC;
  file->setWeb_url("file:///etc/passwd");
  CircleScreen f(file);
  drv::processEvents();
  EXPECT_TRUE(f.page->webView()->url().isEmpty());
}

// The service tab's shipped layout (shown until the server sends one) opens the circle
// home on the product site of the settings, as a local run's stand-in serves it: no
// address of its own, whose host a local run cannot reach.
TEST(HMCircleVC, TheShippedLayoutsCommunityEntryOpensTheHomeOfTheSettings) {
  QFile file(platform::core::paths::resource("bundle/server_dynamic.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QJsonObject action;
  for (const QJsonValue& row : QJsonDocument::fromJson(file.readAll())["items"].toArray()) {
    for (const QJsonValue& entry : row["items"].toArray()) {
      if (entry["title"].toString() == QStringLiteral("社区")) action = entry["action"].toObject();
    }
  }
  ASSERT_FALSE(action.isEmpty());
  WebServicesFake server;
  serveCircle(server);
  HMWebPages::registerPages();
  CircleScreen s(new HMCircleVC);
  HMPlugInAdAction(s.page).onAdActionWithId_args(action["target"].toInteger(),
                                                 action["args"].toObject());
  s.settle();
  auto* circle = qobject_cast<HMCircleVC*>(s.nav->topViewController());
  ASSERT_TRUE(circle && circle != s.page);
  EXPECT_EQ(circle->web_url(), server.baseUrl() + "/activity/vizovurevev/article.html");
  EXPECT_TRUE(server.waitForCount("/activity/vizovurevev/article.html", 2));
}

// A page's share content names its picture by address: a late picture of an address a
// later share replaced stays off the share.
TEST(HMWebPageAddress, ALateSharePictureOfAReplacedAddressIsDropped) {
  const QByteArray redPng = hc::test::encodedPicture({4, 4}, Qt::red, "PNG");
  const QByteArray greenPng = hc::test::encodedPicture({4, 4}, Qt::green, "PNG");
  QImage green(4, 4, QImage::Format_ARGB32);
  green.fill(Qt::green);
  WebServicesFake server;
  server.on("/late.png", FakeAnswer::text(redPng, 200, "image/png").after(1000));
  server.on("/now.png", FakeAnswer::text(greenPng, 200, "image/png"));
  const auto same = [](const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
  };
  const auto shareOf = [&](const QString& picture) {
    HMWebCommand command;
    command.form = HMWebCommand::Form::Tessaly;
    command.parts = {"tessaly", "share", "param",
                     QString::fromUtf8(QJsonDocument(QJsonArray{"T", "D", "http://127.0.0.1/s",
                                                                server.baseUrl() + picture})
                                           .toJson(QJsonDocument::Compact))};
    return command;
  };
  ViewController host;
  HMPlugInShare share(&host);
  ASSERT_TRUE(HMWebPageAddress::applyShareContent(shareOf("/late.png"), &share, false));
  ASSERT_TRUE(server.waitForCount("/late.png", 1));
  ASSERT_TRUE(HMWebPageAddress::applyShareContent(shareOf("/now.png"), &share, false));
  ASSERT_TRUE(hc::test::waitUntil([&] { return same(share.shareImage(), green); }));
  hc::test::advance(1000);
  const QString late = server.baseUrl() + "/late.png";
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return !ImageCache::shared().imageFromMemoryCacheForKey(late).isNull(); }));
  hc::test::processEvents();
  EXPECT_TRUE(same(share.shareImage(), green));
}
