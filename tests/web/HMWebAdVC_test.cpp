// The web-ad page: its title, the bridge and "setDeviceType" after each load, the
// command addresses of both forms (answered, never loaded, only for allowed origins),
// the picture flow with its upload, the user's data, the mobile binding and sharing.

#include "HMWebAdVC.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ACLanguageUtil.h"
#include "AdTestSupport.h"
#include "CommunityTestSupport.h"
#include "ContentServicesFake.h"
#include "HMBindMobileVC.h"
#include "HMCircleVC.h"
#include "HMPlugInJSNative.h"
#include "HMPlugInShare.h"
#include "HMWebProgressLine.h"
#include "SharePlugInTestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Overlay.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

using AdScreen = hc::test::PushedWebPage<HMWebAdVC>;

// Serves the ad fixture at /ad/one.html (title "Ad One", linking to /ad/two.html).
void serveAdPages(WebServicesFake& server) {
  for (const QString n : {"one", "two"}) {
    server.on("/ad/" + n + ".html",
              FakeAnswer::text(
                  hc::test::webFixture("ad.html", {{"title", "Ad " + n}, {"next", "two.html"}}),
                  200, "text/html; charset=utf-8"));
  }
}

HMWebAdVC* adPage(const WebServicesFake& server, const QString& title = " ") {
  auto* page = new HMWebAdVC;
  page->setWeb_url(server.baseUrl() + "/ad/one.html");
  page->setWeb_title(title);
  return page;
}

int loadsOf(const WebServicesFake& server, const QString& part) {
  int n = 0;
  for (const auto& r : server.requests()) n += r.path.contains(part) ? 1 : 0;
  return n;
}

// Runs `command` on the page three ways: by the page's script alone (nothing opens), right
// after the user's press (one opens, however often the page asks), and after a press with
// another screen pushed over the page (nothing opens). `open` counts what is open; `close`
// closes it.
template <typename Page>
void expectOpensOnlyOnThePress(hc::test::PushedWebPage<Page>& s, const QString& command,
                               const std::function<int()>& open,
                               const std::function<void()>& close) {
  SCOPED_TRACE(command.toStdString());
  const auto length = [&] {
    return hc::test::evaluate(s.web(), "window.calls.length").value_or(0).toInt();
  };
  // The page's commands are decided in order: once a later getUserInfo is answered, the
  // ones before it have been.
  const auto ask = [&](int times) {
    for (int i = 0; i < times; ++i) s.run("command('" + command + "')");
    const int before = length();
    s.run("command('tessaly4AAgetUserInfo')");
    EXPECT_TRUE(hc::test::waitUntil([&] { return length() > before; }));
    drv::processEvents();
  };
  ask(2);
  EXPECT_EQ(open(), 0) << "opened on the page's word alone";
  ASSERT_TRUE(s.press());
  ask(3);
  EXPECT_EQ(open(), 1);
  close();
  ASSERT_EQ(open(), 0);
  ask(1);
  EXPECT_EQ(open(), 0) << "opened again without a new press";
  ASSERT_TRUE(s.press());
  s.nav->pushViewController(new ViewController, false);
  ask(1);
  EXPECT_EQ(open(), 0) << "opened from a page under another";
  s.nav->popViewControllerAnimated(false);
  drv::advance(platform::web::WebView::kUserPressMs + 1);
}

}  // namespace

// The ad page's picture sheet, share panel and bind page, and the circle page's share
// panel, open only on the user's own press in the page.
TEST(HMWebAdVC, TheSheetAndThePanelsWaitForTheUsersPress) {
  WebServicesFake server;
  serveAdPages(server);
  hc::test::allowBridgeOrigins({server.baseUrl()});
  hc::test::signInUser("", "n");
  const auto sheets = [] {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) {
      if (auto* sheet = qobject_cast<ActionSheet*>(w)) n += sheet->isVisible();
    }
    return n;
  };
  const auto closeSheets = [] {
    for (QWidget* w : QApplication::allWidgets()) {
      if (auto* sheet = qobject_cast<ActionSheet*>(w)) sheet->deleteLater();
    }
    drv::processEvents();
  };
  AdScreen ad(adPage(server));
  ASSERT_TRUE(ad.callsContain("setDeviceType"));
  const auto adPanel = [&] { return int(ad.page->pluginShare()->isShowing()); };
  const auto closeAdPanel = [&] {
    ad.page->pluginShare()->hideSharedMenu();
    drv::advance(1000);
  };
  expectOpensOnlyOnThePress(ad, "tessaly4AAtakePicture", sheets, closeSheets);
  expectOpensOnlyOnThePress(ad, "tessaly4AAshare", adPanel, closeAdPanel);
  expectOpensOnlyOnThePress(ad, "xapp:share", adPanel, closeAdPanel);
  // The bind page a number is bound on: a screen pushed over the ad page.
  expectOpensOnlyOnThePress(
      ad, "tessaly4AAbindMobile",
      [&] { return int(bool(qobject_cast<HMBindMobileVC*>(ad.nav->topViewController()))); },
      [&] {
        ad.nav->popToViewController(ad.page, false);
        drv::processEvents();
      });

  auto* page = new HMCircleVC;
  page->setWeb_url(server.baseUrl() + "/ad/one.html");
  hc::test::PushedWebPage<HMCircleVC> circle(page);
  ASSERT_TRUE(circle.callsContain("setDeviceType"));
  expectOpensOnlyOnThePress(
      circle, "tessaly4AAshare", [&] { return int(circle.page->pluginShare()->isShowing()); },
      [&] {
        circle.page->pluginShare()->hideSharedMenu();
        drv::advance(1000);
      });
}

TEST(HMWebAdVC, CommandsAnswerAndAreNeverLoaded) {
  WebServicesFake server;
  serveAdPages(server);
  hc::test::allowBridgeOrigins({server.baseUrl()});
  hc::test::signInUser("", "a b");

  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    AdScreen s(adPage(server), profile);
    // A blank title follows the document's; the page hears its platform after the load.
    ASSERT_TRUE(s.callsContain(R"(["setDeviceType","iOS"])"));
    EXPECT_TRUE(hc::test::waitUntil([&] { return s.page->labNavTitle()->text() == "Ad one"; }));
    ASSERT_TRUE(s.page->pluginJSNative());
    EXPECT_EQ(s.page->pluginJSNative()->webUrl(), s.page->web_url());

    // The progress line lies on the bar's bottom edge while a load runs.
    HMWebProgressLine* line = s.page->progressLine();
    ASSERT_TRUE(line && line->isInBar());
    s.page->webViewProgress_updateProgress(0.5);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->geometry().bottom(), line->parentWidget()->height() - 1);
    ASSERT_TRUE(hc::test::waitUntilPainted(s.window.get(), QRect(0, 140, 200, 200)));
    drv::screenshot("web_ad_page_" + profile, s.window.get());
    s.page->webViewProgress_updateProgress(1);
    EXPECT_FALSE(line->isVisible());

    // getUserInfo: the user's data without "mobile" (none bound), blanks removed.
    s.run("command('tessaly4AAgetUserInfo')");
    ASSERT_TRUE(s.callsContain("getUserInfoCallback"));
    const QJsonArray calls = QJsonDocument::fromJson(s.calls().toUtf8()).array();
    const QJsonObject info = hc::test::jsonObject(calls.last().toArray().at(1).toString());
    EXPECT_EQ(info.value("uid"), "77");
    EXPECT_EQ(info.value("token"), "tok");
    EXPECT_EQ(info.value("nickName"), "ab");
    EXPECT_EQ(info.value("gender"), 1);
    EXPECT_FALSE(info.contains("mobile"));
    EXPECT_EQ(loadsOf(server, "4AA"), 0);
    if (profile == "320x568") continue;

    // The colon form: "share" opens the panel with what the plug-in holds; anything
    // else does nothing. Neither loads.
    s.run("command('xapp:other')");
    ASSERT_TRUE(s.press());
    s.run("command('xapp:share')");
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->pluginShare()->isShowing(); }));
    EXPECT_EQ(s.page->pluginShare()->shareTitle(), HMPlugInShare(s.page).shareTitle());
    s.page->pluginShare()->hideSharedMenu();
    drv::advance(1000);

    // "share" with four texts sets the content; with three the panel opens unchanged.
    ASSERT_TRUE(s.press());
    s.run(
        "command('tessaly4AAshare4AAparam4AA' + encodeURIComponent(JSON.stringify("
        "['T', 'D', 'http://127.0.0.1/s', ''])))");
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->pluginShare()->isShowing(); }));
    EXPECT_EQ(s.page->pluginShare()->shareTitle(), "T");
    EXPECT_EQ(s.page->pluginShare()->shareUrl(), "http://127.0.0.1/s");
    s.page->pluginShare()->hideSharedMenu();
    drv::advance(1000);
    ASSERT_TRUE(s.press());
    s.run(
        "command('tessaly4AAshare4AAparam4AA' + encodeURIComponent(JSON.stringify("
        "['X', 'Y', 'Z'])))");
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->pluginShare()->isShowing(); }));
    EXPECT_EQ(s.page->pluginShare()->shareTitle(), "T");
    s.page->pluginShare()->hideSharedMenu();
    drv::advance(1000);

    // bindMobile with a bound number: the toast only.
    HMUserData::sharedInstance().setSh_Mobile("13800000000");
    s.run("command('tessaly4AAbindMobile')");
    EXPECT_TRUE(hc::test::waitUntil([&] {
      return ToastTestApi::visibleTexts().contains(QString::fromUtf8("已经绑定过手机号码"));
    }));
    EXPECT_EQ(s.nav->topViewController(), s.page);
    HMUserData::sharedInstance().setSh_Mobile("");
    EXPECT_EQ(loadsOf(server, "4AA"), 0);

    // An address without "4AA" loads: the title follows and the page hears its platform again.
    ASSERT_TRUE(hc::test::tapPageElement(s.web(), "next"));
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->labNavTitle()->text() == "Ad two"; }));
    EXPECT_TRUE(s.callsContain(R"(["setDeviceType","iOS"])"));
    EXPECT_EQ(server.count("/ad/two.html"), 1);
    // Back goes back in the page's history first, then pops.
    s.page->onBackBtnClicked();
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->labNavTitle()->text() == "Ad one"; }));

    s.page->onBackBtnClicked();
    s.settle();
    EXPECT_EQ(s.nav->topViewController(), s.root);
  }
}

TEST(HMWebAdVC, AFixedTitleStaysAndOffListPagesGetNothing) {
  WebServicesFake server;
  serveAdPages(server);
  hc::test::allowBridgeOrigins({});
  hc::test::signInUser("", "n");
  AdScreen s(adPage(server, "Fixed"));
  ASSERT_TRUE(s.callsContain(R"(["setDeviceType","iOS"])"));
  EXPECT_EQ(s.page->labNavTitle()->text(), "Fixed");
  // Off the allowed origins a command does nothing (and is still not loaded)...
  s.run("command('tessaly4AAbindMobile')");
  s.run("command('tessaly4AAgetUserInfo')");
  // ... as the same commands show once the origin is allowed (they run in order).
  hc::test::allowBridgeOrigins({server.baseUrl()});
  s.run("command('tessaly4AAgetUserInfo')");
  ASSERT_TRUE(s.callsContain("getUserInfoCallback"));
  EXPECT_EQ(QJsonDocument::fromJson(s.calls().toUtf8()).array().size(), 2);
  EXPECT_EQ(s.nav->topViewController(), s.page);
  EXPECT_EQ(loadsOf(server, "4AA"), 0);
  // An unbound user binds a number: the page hears it.
  ASSERT_TRUE(s.press());
  s.run("command('tessaly4AAbindMobile')");
  s.settle();
  auto* bind = qobject_cast<HMBindMobileVC*>(s.nav->topViewController());
  ASSERT_TRUE(bind);
  s.page->bindWithMobile("13900000000");
  EXPECT_TRUE(s.callsContain(R"(["bindMobileCallback","13900000000"])"));
}

TEST(HMWebAdVC, TakePictureCropsAndUploads) {
  WebServicesFake server;
  serveAdPages(server);
  server.useForAllServers();
  hc::fakes::serveFileUploads(server, platform::core::Settings::shared().string("keys.fileSuffix"));
  hc::test::allowBridgeOrigins({server.baseUrl()});
  std::optional<PickedMedia> answer;
  ImagePicker::shared().setPresenter([&](ViewController*, ImagePicker::SourceType, const QString&,
                                         ImagePicker::Done done) { done(answer); });
  QImage edited(10, 10, QImage::Format_RGB32), original(40, 30, QImage::Format_RGB32);
  edited.fill(Qt::red);
  original.fill(Qt::blue);
  answer = PickedMedia{PickedMedia::kImageType, edited, original};

  AdScreen s(adPage(server));
  ASSERT_TRUE(s.callsContain("setDeviceType"));
  EXPECT_FALSE(s.page->isPictureCrop());
  // [0,1] turns cropping on; the sheet's album button picks, the upload answers.
  ASSERT_TRUE(hc::test::tapPageElement(s.web(), "takePicture"));
  ActionSheet* sheet = nullptr;
  ASSERT_TRUE(hc::test::waitUntil([&] {
    sheet = drv::find<ActionSheet>("webAdPictureSheet");
    return sheet != nullptr;
  }));
  EXPECT_TRUE(s.page->isPictureCrop());
  ASSERT_TRUE(drv::tap(sheet->buttonAtIndex(1)));
  ASSERT_TRUE(s.callsContain("takePictureCallback"));
  EXPECT_TRUE(s.calls().contains(server.baseUrl())) << s.calls().toStdString();
  // A later picture without parameters keeps cropping; a refused upload says so.
  server.on("/v1/fileupload/file", FakeAnswer::json(QJsonObject{{"code", 1}}));
  s.run("command('tessaly4AAtakePicture')");
  s.page->actionSheet_clickedButtonAtIndex(1);
  EXPECT_TRUE(s.page->isPictureCrop());
  EXPECT_TRUE(hc::test::waitUntil(
      [&] { return ToastTestApi::visibleTexts().contains(QString::fromUtf8("上传照片失败！")); }));
  ImagePicker::shared().setPresenter({});
}

// The sheet's camera on a machine without a camera (a test has none): the picture comes
// from the album folder and is uploaded; with no album either, an alert says there is no
// camera.
TEST(HMWebAdVC, WithoutACameraThePictureComesFromTheAlbumOrAnAlertShows) {
  WebServicesFake server;
  serveAdPages(server);
  server.useForAllServers();
  hc::fakes::serveFileUploads(server, platform::core::Settings::shared().string("keys.fileSuffix"));
  hc::test::allowBridgeOrigins({server.baseUrl()});
  ASSERT_FALSE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::SourceType::Camera));
  QTemporaryDir album;
  QImage me(60, 40, QImage::Format_RGB32);
  me.fill(Qt::darkGreen);
  ASSERT_TRUE(me.save(album.filePath("me.png")));
  AdScreen s(adPage(server));
  ASSERT_TRUE(s.callsContain("setDeviceType"));

  // The page's picture key, then the sheet's camera button.
  const auto pressCamera = [&] {
    ASSERT_TRUE(hc::test::tapPageElement(s.web(), "takePicture"));
    ActionSheet* sheet = nullptr;
    ASSERT_TRUE(hc::test::waitUntil([&] {
      sheet = drv::find<ActionSheet>("webAdPictureSheet");
      return sheet != nullptr;
    }));
    ASSERT_TRUE(drv::tap(sheet->buttonAtIndex(0)));
  };
  platform::core::Settings::shared().override("imagePicker.albumFolder", album.filePath("none"));
  pressCamera();
  const auto shown = AlertViewTestApi::visibleAlerts();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0]->message(), ACLanguageUtil::sharedInstance().localizedStringForKey(
                                     "MORE_ALERT_CAMERA_NOT_SUPPORT"));
  shown[0]->dismissWithClickedButtonIndex(0, false);
  drv::advance(500);

  platform::core::Settings::shared().override("imagePicker.albumFolder", album.path());
  pressCamera();
  drv::advance(1000);
  EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
  ASSERT_TRUE(drv::tap("me.png"));  // the album page lists the folder's picture
  drv::advance(1000);
  ASSERT_TRUE(s.callsContain("takePictureCallback"));
  EXPECT_TRUE(s.calls().contains(server.baseUrl())) << s.calls().toStdString();
}

TEST(HMWebAdVC, LateAnswersReachOnlyThePageThatAsked) {
  WebServicesFake server, other, offList;
  for (WebServicesFake* s : {&server, &other, &offList}) serveAdPages(*s);
  server.useForAllServers();
  hc::fakes::serveFileUploads(server, platform::core::Settings::shared().string("keys.fileSuffix"));
  hc::test::allowBridgeOrigins({server.baseUrl(), other.baseUrl()});
  hc::test::signInUser("", "n");
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ImagePicker::shared().setPresenter(
      [&](ViewController*, ImagePicker::SourceType, const QString&, ImagePicker::Done done) {
        done(PickedMedia{PickedMedia::kImageType, picture, picture});
      });

  // Each flow: the command the page asks for, then, once the page has gone where the
  // row says, the answer's arrival; the page's answer function.
  struct Flow {
    const char* command;
    std::function<void(AdScreen&)> answer;
    const char* function;
  };
  const Flow flows[] = {
      {"bindMobile", [](AdScreen& s) { s.page->bindWithMobile("13900000000"); },
       "bindMobileCallback"},
      {"takePicture",
       [&](AdScreen& s) {
         const int uploads = server.count("/v1/fileupload/file");
         ActionSheet* sheet = drv::find<ActionSheet>("webAdPictureSheet");
         ASSERT_TRUE(sheet);
         ASSERT_TRUE(drv::tap(sheet->buttonAtIndex(1)));
         ASSERT_TRUE(hc::test::waitUntil(
             [&] { return server.count("/v1/fileupload/file") == uploads + 1; }));
         ASSERT_TRUE(hc::test::settleRequests());
       },
       "takePictureCallback"},
  };
  const struct {
    const char* what;
    const WebServicesFake* goesTo;  // none: the page stays
    bool heard;
  } moves[] = {{"the page stays", nullptr, true},
               {"the page moved to another allowed origin", &other, false},
               {"the page moved to an origin off the list", &offList, false}};
  for (const Flow& flow : flows) {
    for (const auto& move : moves) {
      SCOPED_TRACE(std::string(flow.command) + ": " + move.what);
      HMUserData::sharedInstance().setSh_Mobile("");
      AdScreen s(adPage(server));
      ASSERT_TRUE(s.callsContain("setDeviceType"));
      ASSERT_TRUE(s.press());
      s.run(QString("command('tessaly4AA%1')").arg(flow.command));
      ASSERT_TRUE(hc::test::waitUntil([&] {
        return drv::find<ActionSheet>("webAdPictureSheet") ||
               qobject_cast<HMBindMobileVC*>(s.nav->topViewController());
      }));
      if (move.goesTo) {
        s.run(QString("location.href = '%1/ad/two.html'").arg(move.goesTo->baseUrl()));
        ASSERT_TRUE(hc::test::waitUntil([&] {
          return s.web().url().port() == move.goesTo->port() && s.calls().contains("setDeviceType");
        }));
      }
      flow.answer(s);
      drv::advance(1000);
      if (move.heard) {
        EXPECT_TRUE(s.callsContain(flow.function));
      } else {
        EXPECT_FALSE(s.calls().contains(flow.function)) << s.calls().toStdString();
      }
    }
  }
  ImagePicker::shared().setPresenter({});
}

// A page's share plug-in and its panel go with the page.
TEST(HMWebAdVC, SharePlugInsGoWithTheirPages) {
  hc::test::expectSharePlugInGoesWith(new HMWebAdVC);
  hc::test::expectSharePlugInGoesWith(new HMCircleVC);
}

// The main tab bar stays hidden while a page the web page opened (the prize address,
// say) stands over it, and shows again once the web page itself has left.
TEST(HMWebAdVC, TheTabBarShowsAgainOnlyWhenThePageLeaves) {
  WebServicesFake server;
  serveAdPages(server);
  QList<bool> hidden;
  const auto observation = platform::core::NotificationCenter::defaultCenter().observe(
      QStringLiteral("NOTIFICATION_HIDE_MAIN_TAB_BAR"),
      [&](const platform::core::Notification& n) { hidden << n.object.toBool(); });
  AdScreen s(adPage(server));
  s.settle();
  ASSERT_FALSE(hidden.isEmpty());
  EXPECT_TRUE(hidden.last()) << "hidden while the page shows";

  s.nav->pushViewController(new ViewController, true);
  s.settle();
  EXPECT_TRUE(hidden.last()) << "shown under the page pushed over the web page";
  s.nav->popViewControllerAnimated(true);
  s.settle();
  EXPECT_TRUE(hidden.last()) << "shown back on the web page";

  s.nav->popViewControllerAnimated(true);
  s.settle();
  EXPECT_FALSE(hidden.last()) << "still hidden after the web page left";
}
