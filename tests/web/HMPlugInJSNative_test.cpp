// The web plug-in pages' script bridge, driven by a script page without a browser: the
// page environment, the dialog and container functions, the action table through the
// registry, pictures and audio with their uploads, and callbacks that reach only the page
// load that asked.

#include "HMPlugInJSNative.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "ContentServicesFake.h"
#include "HMAudioVC.h"
#include "HMIRSharedFunction.h"
#include "HMMoreChildBase.h"
#include "HMPageRegistry.h"
#include "HMPageValues.h"
#include "HMPlugInShare.h"
#include "HMUserData.h"
#include "HMWebAdVC.h"
#include "HMWebPages.h"
#include "ScriptPage.h"
#include "UIImage.h"
#include "WebServicesFake.h"
#include "WebTestSupport.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PictureDecoder.h"
#include "platform/web/ScriptBridge.h"
#include "ui/PictureFixtures.h"
#include "ui/TestDriver.h"

using hc::test::ScriptPage;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

const QString kOrigin = QStringLiteral("http://127.0.0.1:8080");
const QString kPageUrl = QStringLiteral("http://127.0.0.1:8080/lottery?id=1");

class Screen : public HMMoreThirdBase {};

class RecordingHost : public QObject, public HMPlugInJSNativeDelegate {
 public:
  QList<QPair<qint64, qint64>> sizes;
  int gotos = 0, closes = 0;
  std::optional<double> width = 300, height = 200;
  void called_gotoSomeWhere() override { ++gotos; }
  void called_setSize(qint64 w, qint64 h) override { sizes << qMakePair(w, h); }
  std::optional<double> called_getWidth() override { return width; }
  std::optional<double> called_getHeight() override { return height; }
  bool called_close() override {
    ++closes;
    return true;
  }
};

// Three screens in a window, the page's web view on the top one with a bridge over it, and
// a script page on the bridge whose page functions record their calls in window.calls.
struct PlugInJSNativePage {
  explicit PlugInJSNativePage(const QString& profile = "375x667")
      : window(hc::test::shownWindow(profile)) {
    hc::test::allowBridgeOrigins({kOrigin});
    for (int i = 0; i < 3; ++i) screens << new Screen;
    nav = new NavigationController(screens[0]);
    window->setRootViewController(nav);
    nav->pushViewController(screens[1], false);
    nav->pushViewController(screens[2], false);
    web = new platform::web::WebView(screens[2]->view());
    web->setGeometry(screens[2]->view()->rect());
    web->show();
    EXPECT_TRUE(hc::test::showPlainPage(*web, QUrl(kPageUrl)));
    renew();
  }
  ~PlugInJSNativePage() { ImagePicker::shared().setPresenter({}); }
  // A new page load: a new bridge and a new page.
  void renew() {
    bridge.reset();
    page.reset();
    bridge = std::make_unique<HMPlugInJSNative>(screens[2], web, kPageUrl);
    page = std::make_unique<ScriptPage>(*bridge->bridge(), kOrigin);
    page->attach();
    page->load();
    page->run(
        "window.calls = [];"
        "['ztolvek_gotoSomeWhereResult', 'ztolvek_startShareResult', 'callback_imageDidUploaded',"
        " 'callback_audioDidUploaded', 'callback_payOrder', 'ztolvek_bindMobileResult',"
        " 'callback_shareAchievementByPic', 'callback_inviteFriendByPic']"
        ".forEach(function (n) { window[n] = function () {"
        "  calls.push([n].concat(Array.prototype.slice.call(arguments))); }; });");
  }
  QJSValue run(const QString& s) { return page->run(s); }
  // Runs a posted call and lets it happen.
  void post(const QString& s) {
    page->run(s);
    hc::test::processEvents();
  }
  QString calls() { return page->json("window.calls"); }
  void settle() { drv::advance(1000); }
  // The user's press in the middle of the page, once what went has gone.
  void press() {
    hc::test::processEvents();
    EXPECT_TRUE(hc::test::tapPage(*web, QPoint(web->width() / 2, web->height() / 2)));
  }

  std::unique_ptr<Window> window;
  QList<ViewController*> screens;
  NavigationController* nav;
  QPointer<platform::web::WebView> web;
  std::unique_ptr<HMPlugInJSNative> bridge;
  std::unique_ptr<ScriptPage> page;
};

}  // namespace

TEST(HMPlugInJSNative, EnvironmentUnderFourNames) {
  PlugInJSNativePage p;
  for (const char* name :
       {"NativeEnvironment", "NativeContainer", "NativeMedia", "NativeBusiness"}) {
    EXPECT_EQ(p.run(QString("%1.getOS()").arg(name)).toString(), "iOS") << name;
  }
  EXPECT_EQ(p.run("NativeEnvironment.getVersionCode()").toInt(), 28);
  EXPECT_EQ(p.run("NativeEnvironment.getDeviceWidth()").toInt(), 375);
  EXPECT_EQ(p.run("NativeEnvironment.getDeviceHeight()").toInt(), 667);
  EXPECT_EQ(p.run("NativeEnvironment.calMD5('abc')").toString(),
            QCryptographicHash::hash("abc", QCryptographicHash::Md5).toHex());

  // Logged out: empty token and id, never undefined; the user record as compact JSON.
  auto& user = HMUserData::sharedInstance();
  user.setSh_UserID("77");
  user.setSh_AccessToken("tok");
  user.setSh_Nickname("a b");
  user.setSh_InviteCode("INV");
  EXPECT_EQ(p.run("NativeEnvironment.getAccessToken()").toString(), "");
  EXPECT_EQ(p.run("NativeEnvironment.getUID()").toString(), "");
  EXPECT_EQ(p.run("NativeEnvironment.getInviteCode()").toString(), "INV");
  const QJsonObject info =
      QJsonDocument::fromJson(p.run("NativeBusiness.getUserInfo()").toString().toUtf8()).object();
  EXPECT_EQ(info.value("code"), "0");
  EXPECT_EQ(info.value("message"), "success");
  EXPECT_EQ(info.value("uid"), "77");
  EXPECT_EQ(info.value("token"), "tok");
  EXPECT_EQ(info.value("nickName"), "ab");
  EXPECT_EQ(info.value("inviteCode"), "INV");
  EXPECT_FALSE(info.contains("mobile"));
  EXPECT_FALSE(p.run("NativeBusiness.getUserInfo()").toString().contains(' '));
  user.setShUserState(2);
  EXPECT_EQ(p.run("NativeEnvironment.getAccessToken()").toString(), "tok");
  EXPECT_EQ(p.run("NativeEnvironment.getUID()").toString(), "77");
}

TEST(HMPlugInJSNative, PageValuesLiveInTheirOwnNamespace) {
  PlugInJSNativePage p;
  auto& prefs = platform::core::Preferences::standard();
  prefs.setString("USERDEFAULT_APP_SETTING", "app");
  EXPECT_TRUE(p.run("NativeEnvironment.getValue('USERDEFAULT_APP_SETTING')").isUndefined());
  p.post("NativeEnvironment.putValue('USERDEFAULT_APP_SETTING', 'page')");
  EXPECT_EQ(prefs.stringForKey("USERDEFAULT_APP_SETTING"), "app");
  EXPECT_EQ(p.run("NativeEnvironment.getValue('USERDEFAULT_APP_SETTING')").toString(), "page");
  p.post("NativeEnvironment.putValue('k', {a: [1, 2]})");
  EXPECT_EQ(p.page->json("NativeEnvironment.getValue('k')"), R"({"a":[1,2]})");
  p.post("NativeEnvironment.putValue('k', null)");
  EXPECT_TRUE(p.run("NativeEnvironment.getValue('k')").isUndefined());
  // Show-next under the page's address, where the lottery offer reads it.
  p.post("NativeContainer.setShowNext(1800000000)");
  EXPECT_EQ(HMPlugInJSNative::getValue(kPageUrl).toInteger(), 1800000000);
  EXPECT_EQ(p.run(QString("NativeEnvironment.getValue('%1')").arg(kPageUrl)).toInt(), 1800000000);
  p.post("NativeContainer.setShowNext('1800000001')");
  EXPECT_EQ(HMPlugInJSNative::getValue(kPageUrl).toInteger(), 1800000001);
}

// A page's values are its user's: user 701's page stored a profile, 701 left, and user
// 702's page read it back. Now the next user (and the one using the app without logging
// in) reads none of them once the session ends, and the same user reads them again at a
// later login; the values kept before they were anyone's go at start-up.
TEST(HMPlugInJSNative, PageValuesAreTheUsersOwn) {
  auto& prefs = platform::core::Preferences::standard();
  // Left by an earlier version, when every user shared one key a value.
  prefs.setString("web.page.profile", R"({"mobile":"13800000700"})");
  prefs.setObject(QString("web.page.") + kPageUrl, 1800000000);
  PlugInJSNativePage p;
  auto& user = HMUserData::sharedInstance();
  const auto logIn = [&](const char* uid) {
    user.endSession();  // as every login does when it starts
    user.setSh_UserID(uid);
    user.setSh_AccessToken(QString("tok-") + uid);
    user.setShUserState(HMUserData::kStateLoggedIn);
    p.renew();
  };
  const auto logOut = [&] {
    user.endSession();
    p.renew();
  };
  const auto read = [&](const QString& key) {
    return p.page->json(QString("NativeEnvironment.getValue('%1')").arg(key)).toStdString();
  };
  const std::string profile701 = R"({"addr":"A's street 1","mobile":"13800000701"})";
  const std::string profile702 = R"({"addr":"B's street 2","mobile":"13800000702"})";

  EXPECT_EQ(read("profile"), "undefined") << "a value of no known user";
  EXPECT_EQ(read(kPageUrl), "undefined");
  platform::core::waitForBackgroundWork();
  EXPECT_FALSE(prefs.hasStoredValue("web.page.profile"));
  EXPECT_FALSE(prefs.hasStoredValue(QString("web.page.") + kPageUrl));

  logIn("701");
  p.post(QString("NativeEnvironment.putValue('profile', %1)").arg(QString::fromStdString(profile701)));
  p.post("NativeContainer.setShowNext(1900000000)");
  EXPECT_EQ(read("profile"), profile701);
  const struct {
    const char* what;
    std::function<void()> step;
  } othersReadNothing[] = {
      {"nobody logged in after 701 left", logOut},
      {"702 logged in", [&] { logIn("702"); }},
  };
  for (const auto& c : othersReadNothing) {
    SCOPED_TRACE(c.what);
    c.step();
    EXPECT_EQ(read("profile"), "undefined");
    EXPECT_EQ(read(kPageUrl), "undefined");
  }
  p.post(QString("NativeEnvironment.putValue('profile', %1)").arg(QString::fromStdString(profile702)));

  // What nobody stored goes with the next session's end; each user finds their own.
  logOut();
  p.post("NativeEnvironment.putValue('guest', 1)");
  EXPECT_EQ(read("guest"), "1");
  logIn("701");
  EXPECT_EQ(read("profile"), profile701);
  EXPECT_EQ(read(kPageUrl), "1900000000");
  EXPECT_EQ(read("guest"), "undefined");
  logIn("702");
  EXPECT_EQ(read("profile"), profile702);
  EXPECT_EQ(read(kPageUrl), "undefined");
  logOut();
  EXPECT_EQ(read("guest"), "undefined");
  // None of them in the app's own keys.
  for (const char* key : {"profile", "guest"}) EXPECT_FALSE(prefs.hasStoredValue(key)) << key;
}

struct HMPageValuesTestApi {
  static bool holdsReadAhead(const HMPageValues& values, const QString& file) {
    return values.holdsReadAhead(file);
  }
};

// What nobody kept in an earlier run is read ahead as the store starts; a session's end
// (a login as it starts) comes before anything read it. Those values go from the file and
// from memory too: nothing of them waits for a read that will never come.
TEST(HMPlugInJSNative, NobodysValuesReadAheadGoWithTheSessionsEnd) {
  auto& context = platform::core::AppContext::current();
  auto& user = HMUserData::sharedInstance();
  user.endSession();
  { HMPageValues(context).setValue("guest", 1); }
  platform::core::waitForBackgroundWork();
  HMPageValues store(context);
  const QString file = store.fileOf(QString());
  ASSERT_TRUE(QFile::exists(file));
  platform::core::waitForBackgroundWork();
  ASSERT_TRUE(HMPageValuesTestApi::holdsReadAhead(store, file)) << "nothing was read ahead";

  user.endSession();
  EXPECT_FALSE(HMPageValuesTestApi::holdsReadAhead(store, file));
  platform::core::waitForBackgroundWork();
  EXPECT_FALSE(HMPageValuesTestApi::holdsReadAhead(store, file));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(store.value("guest").isUndefined());
}

// Five values of 4,000,000 characters filled the preferences to their cap, after which
// the app's own settings were refused, and every write rewrote that file. A page's
// values are bounded, a value and all of a user's; a refused putValue answers false and
// changes nothing; they live in a store of their own, and what the preferences held
// before is moved there as far as the bounds allow.
TEST(HMPlugInJSNative, PageValuesAreBoundedInAStoreOfTheirOwn) {
  auto& settings = platform::core::Settings::shared();
  settings.override("web.pageValues.maxValueBytes", 1000);
  settings.override("web.pageValues.maxUserBytes", 2500);
  auto& prefs = platform::core::Preferences::standard();
  // Kept in the preferences by an earlier version: one value within the bounds, one past.
  prefs.setObject("web.pageValues.user.701",
                  QVariantMap{{"profile", QVariantMap{{"mobile", "13800000701"}}},
                              {"huge", QString(2000, 'x')}});
  auto& user = HMUserData::sharedInstance();
  user.setSh_UserID("701");
  user.setSh_AccessToken("tok-701");
  user.setShUserState(HMUserData::kStateLoggedIn);
  PlugInJSNativePage p;
  const auto read = [&](const QString& key) {
    return p.page->json(QString("NativeEnvironment.getValue('%1')").arg(key)).toStdString();
  };
  EXPECT_EQ(read("profile"), R"({"mobile":"13800000701"})");
  EXPECT_EQ(read("huge"), "undefined");

  // Each entry is its key, its JSON and 16 bytes: "a" with 900 x's takes 919 bytes.
  const struct {
    const char* call;
    bool kept;
  } puts[] = {
      {"putValue('one', 'x'.repeat(1000))", false},  // past the bound of a value
      {"putValue('a', 'x'.repeat(900))", true},
      {"putValue('b', 'x'.repeat(900))", true},
      {"putValue('c', 'x'.repeat(900))", false},  // the user's values would pass 2500
      {"putValue('a', 'y'.repeat(900))", true},   // a new value in place of the old
      {"putValue('b', undefined)", true},
      {"putValue('c', 'x'.repeat(900))", true},
  };
  for (const auto& c : puts) {
    SCOPED_TRACE(c.call);
    const QJSValue answer = p.run(QString("NativeEnvironment.") + c.call);
    EXPECT_TRUE(answer.isBool());
    EXPECT_EQ(answer.toBool(), c.kept);
  }
  EXPECT_EQ(read("one"), "undefined");
  EXPECT_EQ(read("a"), '"' + std::string(900, 'y') + '"');
  EXPECT_EQ(read("b"), "undefined");
  EXPECT_EQ(p.run("NativeEnvironment.getValue('c')").toString().size(), 900);

  // None of it in the preferences, where the app's own settings still go.
  platform::core::waitForBackgroundWork();
  prefs.setString("USERDEFAULT_APP_SETTING", "app");
  EXPECT_EQ(prefs.stringForKey("USERDEFAULT_APP_SETTING"), "app");
  for (const QString& key : prefs.storedValues().keys()) {
    EXPECT_FALSE(key.startsWith("web.page")) << key.toStdString();
  }
  // In the user's own file, read back by a store that starts anew: read on its queue as it
  // starts, so the first read here finds them in memory with the file gone.
  HMPageValues fresh(platform::core::AppContext::current());
  platform::core::waitForBackgroundWork();
  const QString file = fresh.fileOf("701");
  ASSERT_TRUE(QFile::rename(file, file + ".away"));
  EXPECT_EQ(fresh.value("profile").toObject().value("mobile"), "13800000701");
  EXPECT_EQ(fresh.value("a").toString().toStdString(), std::string(900, 'y'));
  EXPECT_TRUE(fresh.value("b").isUndefined());
  ASSERT_TRUE(QFile::rename(file + ".away", file));
  user.endSession();
}

TEST(HMPlugInJSNative, DialogSizeThroughTheDelegate) {
  PlugInJSNativePage p;
  // Without a delegate: sizes are 0 and nothing is asked; close pops the host.
  EXPECT_EQ(p.run("NativeContainer.getWidth()").toInt(), 0);
  p.post("NativeContainer.setRatio(1, 2)");
  RecordingHost host;
  p.bridge->setDelegate(&host);
  EXPECT_EQ(p.run("NativeContainer.getWidth()").toInt(), 300);
  EXPECT_EQ(p.run("NativeContainer.getHeight()").toInt(), 200);
  p.post("NativeContainer.setSize(300, 200)");
  p.post("NativeContainer.setRatio(1, 2)");
  p.post("NativeContainer.setRatio(1, 0)");  // no height: nothing
  p.post("NativeContainer.setRatio(1, -2)");
  p.post("NativeContainer.setFullScreen()");
  EXPECT_EQ(host.sizes, (QList<QPair<qint64, qint64>>{{200, 300}, {300, 150}, {375, 667}}));
  p.post("NativeContainer.close()");
  EXPECT_EQ(host.closes, 1);
  EXPECT_EQ(p.nav->viewControllers().size(), 3);
  // The next page load, without a delegate: its close pops the host.
  p.renew();
  p.post("NativeContainer.close()");
  p.settle();
  EXPECT_EQ(p.nav->viewControllers().size(), 2);
}

// A page's close acts once per bridge and takes its host screen alone: a close link tapped
// twice (the second call before the first pop has ended) leaves the screen the user came
// from; a close while another screen stands above the host (its own bind-mobile page)
// takes the host from under it and leaves that screen in front; a close once the host has
// left its stack takes nothing. A dialog's delegate is told once.
TEST(HMPlugInJSNative, CloseTakesItsHostOnceAndNothingElse) {
  const struct {
    const char* what;
    std::function<void(PlugInJSNativePage&)> before;
    int closes;
    QList<int> left;  // indexes of the screens left (3: the screen pushed above the host)
  } cases[] = {
      {"a double close", {}, 2, {0, 1}},
      {"a screen above the host",
       [](PlugInJSNativePage& p) {
         auto* above = new Screen;
         p.screens << above;
         p.nav->pushViewController(above, false);
       },
       1,
       {0, 1, 3}},
      {"the host already gone",
       [](PlugInJSNativePage& p) { p.nav->popViewControllerAnimated(true); },
       1,
       {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlugInJSNativePage p;
    if (c.before) c.before(p);
    for (int i = 0; i < c.closes; ++i) p.post("NativeContainer.close()");
    p.settle();
    QList<ViewController*> left;
    for (int i : c.left) left << p.screens[i];
    EXPECT_EQ(p.nav->viewControllers(), left);
    EXPECT_EQ(p.nav->topViewController(), left.last());
  }
  PlugInJSNativePage p;
  RecordingHost host;
  p.bridge->setDelegate(&host);
  p.post("NativeContainer.close()");
  p.post("NativeContainer.close()");
  EXPECT_EQ(host.closes, 1);
  EXPECT_EQ(p.nav->viewControllers().size(), 3);
}

TEST(HMPlugInJSNative, CloseAndGoLayerNumber) {
  const struct {
    int n;
    int left;
    bool covered = false;  // a screen pushed over the page: nothing pops
  } cases[] = {{0, 1}, {99, 1}, {-1, 1}, {1, 2}, {2, 3}, {0, 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    PlugInJSNativePage p;
    if (c.covered) p.nav->pushViewController(new Screen, false);
    p.post(QString("NativeContainer.closeAndGoLayerNumber(%1)").arg(c.n));
    p.settle();
    EXPECT_EQ(p.nav->viewControllers().size(), c.left);
  }
}

TEST(HMPlugInJSNative, GotoSomeWhereRunsTheActionTableAndTheCallbackReachesOnlyThatLoad) {
  PlugInJSNativePage p;
  HMWebPages::registerPages();
  class Shop : public HMMoreThirdBase {};
  HMPageRegistry::sharedInstance().registerPage("HMBuyAccessoryVC", [] { return new Shop; });
  HMPageRegistry::ScriptCallback prize;
  HMPageRegistry::sharedInstance().registerCallbackActionPage(
      7, [&](const QJsonObject& args, HMPageRegistry::ScriptCallback cb) -> ViewController* {
        prize = std::move(cb);
        auto* form = new Screen;
        form->setObjectName(args.value("orderId").toString("none"));
        return form;
      });
  RecordingHost host;
  p.bridge->setDelegate(&host);

  // Each action on the user's press in the page, which is on top again for the next.
  const auto go = [&](const QString& call) {
    p.nav->popToViewController(p.screens[2], false);
    p.settle();
    p.press();
    p.post(call);
    p.settle();
  };
  // Action 4 needs arguments: text that is no JSON gives none, and nothing opens.
  go("NativeContainer.gotoSomeWhere(4, 'x')");
  EXPECT_EQ(p.nav->viewControllers().size(), 3);
  EXPECT_EQ(host.gotos, 1);
  // Action 2 needs none.
  go("NativeContainer.gotoSomeWhere(2, '')");
  EXPECT_TRUE(dynamic_cast<Shop*>(p.nav->topViewController()));
  // The id as numeric text, as a script reads it.
  go("NativeContainer.gotoSomeWhere('4', '{\"url\": \"http://127.0.0.1:9/a\"}')");
  auto* ad = dynamic_cast<HMWebAdVC*>(p.nav->topViewController());
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->web_url(), "http://127.0.0.1:9/a");
  // Action 7 without arguments: the form without an order id; its callback reaches the page.
  go("NativeContainer.gotoSomeWhere(7, null)");
  EXPECT_EQ(p.nav->topViewController()->objectName(), "none");
  ASSERT_TRUE(prize);
  prize({7, "success"});
  EXPECT_EQ(p.calls(), R"([["ztolvek_gotoSomeWhereResult",7,"success"]])");
  // After the next load the callback has no page to reach.
  p.renew();
  prize({7, "success"});
  EXPECT_EQ(p.calls(), "[]");
}

TEST(HMPlugInJSNative, PicturesUploadOrSayWhyNot) {
  PlugInJSNativePage p;
  hc::fakes::WebServicesFake fake;
  fake.useForAllServers();
  hc::fakes::serveFileUploads(fake, platform::core::Settings::shared().string("keys.fileSuffix"));
  std::optional<PickedMedia> answer;
  QList<ImagePicker::SourceType> opened;
  ImagePicker::shared().setPresenter(
      [&](ViewController*, ImagePicker::SourceType source, const QString&, ImagePicker::Done done) {
        opened << source;
        done(answer);
      });
  QImage edited(10, 10, QImage::Format_RGB32), original(40, 30, QImage::Format_RGB32);
  edited.fill(Qt::red);
  original.fill(Qt::blue);

  // The crop flag: set by startPickerView only, from any value as a script tests it.
  EXPECT_FALSE(p.bridge->isPictureCrop());
  for (const auto& [argument, crop] :
       {std::pair{"1", true}, std::pair{"0", false}, std::pair{"'x'", true}, std::pair{"''", false},
        std::pair{"undefined", false}, std::pair{"true", true}}) {
    p.press();
    p.post(QString("NativeMedia.startPickerView(%1)").arg(argument));
    EXPECT_EQ(p.bridge->isPictureCrop(), crop) << argument;
    delete drv::find<ActionSheet>("jsNativePickerSheet");
  }
  drv::processEvents();
  // A video: no upload, no call.
  answer = PickedMedia{PickedMedia::kMovieType, edited, original};
  p.press();
  p.post("NativeMedia.startAlbumPickerView()");
  EXPECT_EQ(opened, QList<ImagePicker::SourceType>{ImagePicker::SourceType::PhotoLibrary});
  // Offline: the toast only.
  answer = PickedMedia{PickedMedia::kImageType, edited, original};
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::NotReachable);
  p.press();
  p.post("NativeMedia.startCameraPickerView()");
  EXPECT_TRUE(ToastTestApi::visibleTexts().size() == 1);
  ToastTestApi::runOut();  // a later message would wait its turn
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::ViaWiFi);
  EXPECT_EQ(fake.requests().size(), 0);
  EXPECT_EQ(p.calls(), "[]");
  // Online: the cropped picture goes up and the page hears its address.
  p.press();
  p.post("NativeMedia.startAlbumPickerView()");
  ASSERT_TRUE(hc::test::waitUntil([&] { return p.calls() != "[]"; }));
  EXPECT_TRUE(p.calls().startsWith(R"([["callback_imageDidUploaded",1,")"))
      << p.calls().toStdString();
  ASSERT_EQ(fake.requests().size(), 1);
  // A refused upload: 0 and empty text, and the toast.
  fake.on("/v1/fileupload/file", hc::fakes::FakeAnswer::json(QJsonObject{{"code", 1}}));
  p.run("window.calls = []");
  p.settle();  // the upload's HUD goes
  p.press();
  p.post("NativeMedia.startAlbumPickerView()");
  ASSERT_TRUE(hc::test::waitUntil([&] { return p.calls() != "[]"; }));
  EXPECT_EQ(p.calls(), R"([["callback_imageDidUploaded",0,""]])");
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("上传照片失败！"));
}

// On a machine without a camera (a test has none) the page's camera takes its picture from
// the album folder, the sheet's camera button as the direct command; with no album either,
// an alert says which is missing and the page hears its upload failed.
TEST(HMPlugInJSNative, WithoutACameraThePictureComesFromTheAlbumOrTheUserAndPageHearWhy) {
  hc::fakes::WebServicesFake fake;
  fake.useForAllServers();
  hc::fakes::serveFileUploads(fake, platform::core::Settings::shared().string("keys.fileSuffix"));
  ASSERT_FALSE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::SourceType::Camera));
  QTemporaryDir album;
  QImage me(60, 40, QImage::Format_RGB32);
  me.fill(Qt::darkGreen);
  ASSERT_TRUE(me.save(album.filePath("me.png")));
  const auto text = [](const char* key) {
    return ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromLatin1(key));
  };
  const struct {
    const char* call;
    bool viaSheetCamera;  // the call opens the sheet; its camera button is pressed
    bool albumThere;
    const char* alert;  // none: the album page opens
  } cases[] = {
      {"NativeMedia.startCameraPickerView()", false, true, nullptr},
      {"NativeMedia.startPickerView(0)", true, true, nullptr},
      {"NativeMedia.startCameraPickerView()", false, false, "MORE_ALERT_CAMERA_NOT_SUPPORT"},
      {"NativeMedia.startPickerView(0)", true, false, "MORE_ALERT_CAMERA_NOT_SUPPORT"},
      {"NativeMedia.startAlbumPickerView()", false, false, "MORE_ALERT_ALBUM_NOT_SUPPORT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + (c.albumThere ? ", album" : ", no album"));
    platform::core::Settings::shared().override(
        "imagePicker.albumFolder", c.albumThere ? album.path() : album.filePath("none"));
    PlugInJSNativePage p;
    p.press();
    p.post(c.call);
    if (c.viaSheetCamera) {
      delete drv::find<ActionSheet>("jsNativePickerSheet");
      p.bridge->actionSheet_clickedButtonAtIndex(0);
    }
    p.settle();
    if (c.alert) {
      const auto shown = AlertViewTestApi::visibleAlerts();
      ASSERT_EQ(shown.size(), 1);
      EXPECT_EQ(shown[0]->message(), text(c.alert));
      shown[0]->dismissWithClickedButtonIndex(0, false);
      EXPECT_EQ(p.calls(), R"([["callback_imageDidUploaded",0,""]])");
    } else {
      EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
      ASSERT_TRUE(drv::tap("me.png"));  // the album page lists the folder's picture
      drv::advance(1000);
      ASSERT_TRUE(hc::test::waitUntil([&] { return p.calls() != "[]"; }));
      EXPECT_TRUE(p.calls().startsWith(R"([["callback_imageDidUploaded",1,")"))
          << p.calls().toStdString();
    }
    p.settle();
  }
}

// What the page opens over the app (the picture sheet, the pickers, the audio pages, the
// share panels, the screens the action table and the bind page push, what opens outside)
// waits for the user's own press in the page: a script's call alone opens nothing (and
// fetches no picture to share; a command with a result function hears it failed); one
// press opens one thing however often the page calls; once that is closed, nothing opens
// again without a new press; and a page under another screen opens nothing.
TEST(HMPlugInJSNative, WhatThePageOpensWaitsForTheUsersPressInIt) {
  hc::fakes::WebServicesFake server;
  QImage red(4, 4, QImage::Format_ARGB32);
  red.fill(Qt::red);
  const QByteArray png = hc::test::encodedPicture(red.size(), Qt::red, "PNG");
  server.on("/p.png", hc::fakes::FakeAnswer::text(png, 200, "image/png"));
  const QString picture = server.baseUrl() + "/p.png";
  QList<ImagePicker::Done> pickers;
  const auto sheets = [](PlugInJSNativePage& p) {
    int n = 0;
    for (ActionSheet* sheet : p.window->findChildren<ActionSheet*>()) n += sheet->isVisible();
    return n;
  };
  const auto panels = [](PlugInJSNativePage& p) {
    return int(p.bridge->pluginShare()->isShowing()) +
           int(p.bridge->pluginShareLite()->isShowing());
  };
  const auto audioPages = [](PlugInJSNativePage& p) {
    return p.nav->presentedViewController() ? 1 : 0;
  };
  const auto closeSheets = [](PlugInJSNativePage& p) {
    qDeleteAll(p.window->findChildren<ActionSheet*>());
  };
  const auto closePanels = [](PlugInJSNativePage& p) {
    p.bridge->pluginShare()->hideSharedMenu();
    p.bridge->pluginShareLite()->hideSharedMenu();
    p.settle();
  };
  const auto closeAudio = [](PlugInJSNativePage& p) {
    p.nav->dismissViewControllerAnimated(false);
    p.settle();
  };
  const auto pickersOpen = [&](PlugInJSNativePage&) { return int(pickers.size()); };
  const auto closePickers = [&](PlugInJSNativePage&) {
    for (const ImagePicker::Done& done : std::exchange(pickers, {})) done(std::nullopt);
  };
  // Addresses handed to the system's own programs (the action table's "out").
  QStringList outside;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { outside << url; });
  HMWebPages::registerPages();
  const auto outsideOpen = [&](PlugInJSNativePage&) { return int(outside.size()); };
  const auto forgetOutside = [&](PlugInJSNativePage&) { outside.clear(); };
  // Screens the page pushed (the action table's in-app pages, the bind page).
  class Pushed : public HMMoreThirdBase {};
  HMPageRegistry& registry = HMPageRegistry::sharedInstance();
  registry.registerPage("HMBuyAccessoryVC", [] { return new Pushed; });
  registry.registerActionPage(101, [](const QJsonObject&) { return new Pushed; });
  registry.registerCallbackActionPage(
      7, [](const QJsonObject&, HMPageRegistry::ScriptCallback) { return new Pushed; });
  const auto pushed = [](PlugInJSNativePage& p) {
    int n = 0;
    for (ViewController* vc : p.nav->viewControllers()) n += !dynamic_cast<Screen*>(vc);
    return n;
  };
  const auto popPushed = [](PlugInJSNativePage& p) {
    p.nav->popToViewController(p.screens[2], false);
    p.settle();
  };
  const auto gotoIn = [](int action, const QString& args) {
    return QString("NativeContainer.gotoSomeWhere(%1, '%2')").arg(action).arg(args);
  };
  using Count = std::function<int(PlugInJSNativePage&)>;
  using Close = std::function<void(PlugInJSNativePage&)>;
  const QString shareFailed = R"([["ztolvek_startShareResult","error"]])";
  const QString pictureFailed = R"([["callback_imageDidUploaded",0,""]])";
  const struct {
    QString call;
    Count open;
    Close close;
    QString heardOnRefusal = "[]";  // a command with a result function hears it failed
  } cases[] = {
      {"NativeBusiness.startSharePic('" + picture + "')", panels, closePanels, shareFailed},
      {"NativeBusiness.startSharePicLite('" + picture + "')", panels, closePanels, shareFailed},
      {"NativeBusiness.startShare('T', 'D', 'http://127.0.0.1:9/s', '')", panels, closePanels,
       shareFailed},
      {"NativeBusiness.startShareLite('T', 'D', 'http://127.0.0.1:9/s', '')", panels, closePanels,
       shareFailed},
      {"NativeBusiness.startSharePicBase64('" + QString::fromLatin1(png.toBase64()) + "')", panels,
       closePanels, shareFailed},
      {"NativeBusiness.startSharePicBase64Lite('" + QString::fromLatin1(png.toBase64()) + "')",
       panels, closePanels, shareFailed},
      {"NativeBusiness.shareAchievementByPic('A', 3)", panels, closePanels,
       R"([["callback_shareAchievementByPic","error"]])"},
      {"NativeBusiness.inviteFriendByPic('A', 'C')", panels, closePanels,
       R"([["callback_inviteFriendByPic","error"]])"},
      {"NativeMedia.startPickerView(1)", sheets, closeSheets, pictureFailed},
      {"NativeMedia.startAlbumPickerView()", pickersOpen, closePickers, pictureFailed},
      {"NativeMedia.startCameraPickerView()", pickersOpen, closePickers, pictureFailed},
      {"NativeMedia.startAudioRecordView(0, 30)", audioPages, closeAudio,
       R"([["callback_audioDidUploaded",0,null]])"},
      {"NativeMedia.playAudioWithUrl('http://127.0.0.1:9/a.aac')", audioPages, closeAudio},
      {gotoIn(4, R"({"open": "out", "url": "http://127.0.0.1:9/o"})"), outsideOpen,
       forgetOutside},
      {gotoIn(1, R"({"url": "http://127.0.0.1:9/c"})"), pushed, popPushed},
      {gotoIn(2, ""), pushed, popPushed},
      {gotoIn(4, R"({"url": "http://127.0.0.1:9/a"})"), pushed, popPushed},
      {gotoIn(6, R"({"clzName": "HMWebAdVC"})"), pushed, popPushed},
      {gotoIn(7, R"({"orderId": "1"})"), pushed, popPushed,
       R"([["ztolvek_gotoSomeWhereResult",7,"fail"]])"},
      {gotoIn(8, ""), pushed, popPushed},
      {gotoIn(101, R"({"categoryId": 3, "categoryName": "C"})"), pushed, popPushed},
      {gotoIn(201, ""), pushed, popPushed},
      {"NativeBusiness.bindMobile()", pushed, popPushed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call.left(60).toStdString());
    PlugInJSNativePage p;
    ImagePicker::shared().setPresenter([&](ViewController*, ImagePicker::SourceType, const QString&,
                                           ImagePicker::Done done) { pickers << std::move(done); });
    const int fetched = server.count("/p.png");
    p.post(c.call);
    p.settle();
    EXPECT_EQ(c.open(p), 0) << "opened on the page's call alone";
    EXPECT_EQ(server.count("/p.png"), fetched) << "fetched without a press";
    EXPECT_EQ(p.calls(), c.heardOnRefusal);
    p.press();
    for (int i = 0; i < 3; ++i) p.post(c.call);
    p.settle();
    EXPECT_EQ(c.open(p), 1);
    c.close(p);
    ASSERT_EQ(c.open(p), 0);
    p.post(c.call);
    p.settle();
    EXPECT_EQ(c.open(p), 0) << "opened again without a new press";
    // Pressed, then another screen over the page.
    p.press();
    p.nav->pushViewController(new Screen, false);
    p.post(c.call);
    p.settle();
    EXPECT_EQ(c.open(p), 0) << "opened from a page under another";
  }
  HMIRSharedFunction::setUrlOpener({});
}

TEST(HMPlugInJSNative, AudioPagesAndTheUpload) {
  PlugInJSNativePage p;
  hc::fakes::WebServicesFake fake;
  fake.useForAllServers();
  hc::fakes::serveFileUploads(fake, platform::core::Settings::shared().string("keys.fileSuffix"));
  // Record: the length is the second argument.
  p.press();
  p.post("NativeMedia.startAudioRecordView(0, 60)");
  p.settle();
  auto* nav = qobject_cast<NavigationController*>(p.nav->presentedViewController());
  ASSERT_TRUE(nav);
  auto* audio = qobject_cast<HMAudioVC*>(nav->topViewController());
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->type(), 0);
  EXPECT_EQ(audio->audioLength(), 60u);
  // A recording handed over: the page closes and the file goes up.
  const QString path = hc::test::home() + "/r.aac";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("aac");
  f.close();
  p.bridge->hm_audioController_didFinishRecodingAudioWithPath(audio, path);
  p.settle();
  EXPECT_FALSE(p.nav->presentedViewController());
  ASSERT_TRUE(hc::test::waitUntil([&] { return p.calls() != "[]"; }));
  EXPECT_TRUE(p.calls().startsWith(R"([["callback_audioDidUploaded",1,")"));
  EXPECT_FALSE(QFile::exists(path)) << "the recording stays no longer than its upload";
  // Failed: 0 and null.
  p.run("window.calls = []");
  p.bridge->hm_audioController_didFinishRecodingAudioWithPath(nullptr,
                                                              hc::test::home() + "/none.aac");
  ASSERT_TRUE(hc::test::waitUntil([&] { return p.calls() != "[]"; }));
  EXPECT_EQ(p.calls(), R"([["callback_audioDidUploaded",0,null]])");
  // Play: the address; the end of playback closes the page.
  p.press();
  p.post("NativeMedia.playAudioWithUrl('http://127.0.0.1:9/a.aac')");
  p.settle();
  nav = qobject_cast<NavigationController*>(p.nav->presentedViewController());
  ASSERT_TRUE(nav);
  audio = qobject_cast<HMAudioVC*>(nav->topViewController());
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->type(), 1);
  EXPECT_EQ(audio->playURL(), "http://127.0.0.1:9/a.aac");
  p.bridge->hm_audioControllerDidFinishPlayingAudio(audio);
  p.settle();
  EXPECT_FALSE(p.nav->presentedViewController());
}

TEST(HMPlugInJSNative, BindMobileAndPayOrder) {
  PlugInJSNativePage p;
  RecordingHost host;
  p.bridge->setDelegate(&host);
  // A bound number: the toast only, the delegate is not asked to close.
  HMUserData::sharedInstance().setSh_Mobile("13800000000");
  p.post("NativeBusiness.bindMobile()");
  EXPECT_EQ(ToastTestApi::visibleTexts(), QStringList{"已经绑定过手机号码"});
  EXPECT_EQ(host.closes, 0);
  EXPECT_EQ(p.nav->viewControllers().size(), 3);
  // The bind screen's reports: a number reaches the page, a cancel does not.
  p.bridge->bindCanceled();
  p.bridge->bindWithMobile("13900000000");
  EXPECT_EQ(p.calls(), R"([["ztolvek_bindMobileResult","13900000000"]])");

  // Payment goes through the routine the booking pages install; its answer reaches the page.
  // A refused one answers "not paid", so the page leaves its paying state.
  QList<QPair<qint64, QString>> asked;
  std::function<void(int)> pending;
  HMPlugInJSNativeServices::shared().payOrder = [&](qint64 type, const QString& text,
                                                    std::function<void(int)> done) {
    asked << qMakePair(type, text);
    pending = std::move(done);
  };
  const QString pay = "NativeBusiness.payOrder(0, '{\"orderNo\":\"N\"}')";
  p.run("window.calls = []");
  p.post(pay);
  EXPECT_TRUE(asked.isEmpty()) << "a payment without the user's press";
  EXPECT_EQ(p.calls(), R"([["callback_payOrder",0]])");
  p.run("window.calls = []");
  p.press();
  p.post(pay);
  EXPECT_EQ(asked, (QList<QPair<qint64, QString>>{{0, "{\"orderNo\":\"N\"}"}}));
  // Pressed again while it runs: no second payment over the first.
  p.press();
  p.post(pay);
  EXPECT_EQ(asked.size(), 1) << "a second payment while one ran";
  EXPECT_EQ(p.calls(), R"([["callback_payOrder",0]])");
  p.run("window.calls = []");
  ASSERT_TRUE(pending);
  std::exchange(pending, nullptr)(1);
  EXPECT_EQ(p.calls(), R"([["callback_payOrder",1]])");
  p.press();
  p.post(pay);
  EXPECT_EQ(asked.size(), 2);
}

// The share functions: which plug-in (the full or the lite panel) shares what, and which
// page function hears each state of the share. Arguments read as script values do (the
// count as numeric text, the invite code as a number).
TEST(HMPlugInJSNative, ShareFunctions) {
  PlugInJSNativePage p;  // first: the drawn pictures follow the screen it sets
  QImage red(4, 4, QImage::Format_ARGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  const QString base64 = QString::fromLatin1(png.toBase64());
  const QImage base = Image::named("ouzhoubei_xuanyao").pixmap().toImage();
  const QImage achievement = UIImage::watermarkImage(base, "A已累计猜中3场球赛，不服快来挑战！");
  const QImage invitation = UIImage::watermarkImage2(
      base, "A邀请你参加悦居通欧洲杯活动\n填写我的邀请码123456注册，一起竞猜赚足球币吧！");
  const QString page = "http://127.0.0.1:9/s", picture = "http://127.0.0.1:9/p.png";

  struct Content {
    // None: as a new plug-in holds it.
    std::optional<QString> title, desc, url, imageUrl;
    std::optional<QImage> image;
  };
  const struct {
    QString call;
    bool lite;
    unsigned contentType;
    Content content;
    const char* listener;
  } cases[] = {
      {"startShare('T', 'D', '" + page + "', '')",
       false,
       0,
       {"T", "D", page, ""},
       "ztolvek_startShareResult"},
      {"startShareLite('T', 'D', '" + page + "', '')",
       true,
       0,
       {"T", "D", page, ""},
       "ztolvek_startShareResult"},
      {"startSharePic('" + picture + "')",
       false,
       2,
       {{}, {}, {}, picture},
       "ztolvek_startShareResult"},
      {"startSharePicLite('" + picture + "')",
       true,
       2,
       {{}, {}, {}, picture},
       "ztolvek_startShareResult"},
      {"startSharePicBase64('" + base64 + "')",
       false,
       2,
       {{}, {}, {}, "", red},
       "ztolvek_startShareResult"},
      {"startSharePicBase64Lite('" + base64 + "')",
       true,
       2,
       {{}, {}, {}, "", red},
       "ztolvek_startShareResult"},
      {"shareAchievementByPic('A', '3')",
       false,
       2,
       {{}, {}, {}, "", achievement},
       "callback_shareAchievementByPic"},
      {"inviteFriendByPic('A', 123456)",
       false,
       2,
       {{}, {}, {}, "", invitation},
       "callback_inviteFriendByPic"},
  };
  const HMPlugInShare fresh(p.screens[2]);
  const auto same = [](const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call.left(40).toStdString());
    p.renew();
    p.press();
    p.post("NativeBusiness." + c.call);
    HMPlugInShare* share = c.lite ? p.bridge->pluginShareLite() : p.bridge->pluginShare();
    HMPlugInShare* other = c.lite ? p.bridge->pluginShare() : p.bridge->pluginShareLite();
    ASSERT_TRUE(share->isShowing());
    EXPECT_FALSE(other->isShowing());
    EXPECT_EQ(share->shareView()->shareGroup(), c.lite ? 1 : 0);
    EXPECT_EQ(share->contentType(), c.contentType);
    EXPECT_EQ(share->shareTitle(), c.content.title.value_or(fresh.shareTitle()));
    EXPECT_EQ(share->shareDesc(), c.content.desc.value_or(fresh.shareDesc()));
    EXPECT_EQ(share->shareUrl(), c.content.url.value_or(fresh.shareUrl()));
    EXPECT_EQ(share->imageUrl(), c.content.imageUrl.value_or(fresh.imageUrl()));
    const QImage image = c.content.image.value_or(fresh.shareImage());
    EXPECT_TRUE(hc::test::waitUntil([&] { return same(share->shareImage(), image); }));
    // The states the share kit reports reach the page; other numbers reach nothing.
    for (unsigned state : {0u, 3u, 7u}) share->shareResultBlock()(state);
    EXPECT_EQ(p.calls(), QString(R"([["%1","begin"],["%1","cancel"]])").arg(c.listener));
    share->hideSharedMenu();  // the next page's press lands on the page, not the panel
    p.settle();
  }

  // The logo comes from a web address only: a file of this machine that a page names is
  // never read.
  QTemporaryDir dir;
  const QString file = dir.filePath("logo.png");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
  }
  hc::fakes::WebServicesFake server;
  server.on("/logo.png", hc::fakes::FakeAnswer::text(png, 200, "image/png"));
  for (const auto& [logo, loaded] : std::vector<std::pair<QString, bool>>{
           {QUrl::fromLocalFile(file).toString(), false}, {server.baseUrl() + "/logo.png", true}}) {
    SCOPED_TRACE(logo.toStdString());
    p.renew();
    p.press();
    p.post("NativeBusiness.startShare('T', 'D', '" + page + "', '" + logo + "')");
    HMPlugInShare* share = p.bridge->pluginShare();
    ASSERT_TRUE(share->isShowing());
    EXPECT_EQ(share->imageUrl(), logo);
    share->hideSharedMenu();
    p.settle();
    if (loaded) {
      EXPECT_TRUE(hc::test::waitUntil([&] { return same(share->shareImage(), red); }));
    } else {
      hc::test::processEvents();
      EXPECT_FALSE(same(share->shareImage(), red));
      EXPECT_TRUE(ImageCache::shared()
                      .imageFromMemoryCacheForKey(ImageCache::keyForURL(QUrl(logo)))
                      .isNull())
          << "the file was read";
    }
  }
}

// A shared picture is the plug-in's only while it still shares that address: a late
// picture of an address a later call replaced (by another address, or by a Base64
// picture) is dropped, and the page's calls take turns as the page, whatever hosts they
// name.
TEST(HMPlugInJSNative, ALateSharePictureOfAReplacedAddressIsDropped) {
  PlugInJSNativePage p;
  const auto pngOf = [](QColor colour) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::make_pair(image, bytes);
  };
  const auto [red, redPng] = pngOf(Qt::red);
  const auto [green, greenPng] = pngOf(Qt::green);
  hc::fakes::WebServicesFake server;
  server.on("/late.png", hc::fakes::FakeAnswer::text(redPng, 200, "image/png").after(1000));
  server.on("/now.png", hc::fakes::FakeAnswer::text(greenPng, 200, "image/png"));
  const auto same = [](const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
  };
  const QString late = server.baseUrl() + "/late.png";
  const struct {
    const char* name;
    QString then;
  } cases[] = {{"another address", "startSharePic('" + server.baseUrl() + "/now.png')"},
               {"a Base64 picture",
                "startSharePicBase64('" + QString::fromLatin1(greenPng.toBase64()) + "')"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCache::shared().clearMemory();
    ImageCache::shared().clearDisk();
    p.renew();
    HMPlugInShare* share = p.bridge->pluginShare();
    // Each call on the user's press in the page, the panel it opened closed before the next.
    p.press();
    p.post("NativeBusiness.startSharePic('" + late + "')");
    ASSERT_TRUE(server.waitForCount("/late.png", 1));
    share->hideSharedMenu();
    drv::advance(HMShareView::kAnimationMs + 100);
    p.press();
    p.post("NativeBusiness." + c.then);
    ASSERT_TRUE(hc::test::waitUntil([&] { return same(share->shareImage(), green); }));
    hc::test::advance(1000);
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return !ImageCache::shared().imageFromMemoryCacheForKey(late).isNull(); }));
    hc::test::processEvents();
    EXPECT_TRUE(same(share->shareImage(), green));
    share->hideSharedMenu();
    drv::advance(HMShareView::kAnimationMs + 100);
  }
}

// A page's shared picture given as Base64 is read by the picture decoder, off the main
// thread, the page's origin as its source and its text held against the bytes waiting
// (twenty calls while reads are under way hold no more than the bound); an SVG is no
// picture, and the plug-in keeps the picture it holds.
TEST(HMPlugInJSNative, ASharedPictureIsReadByThePictureDecoderWithinItsBounds) {
  PlugInJSNativePage p;
  QImage red(4, 4, QImage::Format_ARGB32);
  red.fill(Qt::red);
  const QByteArray text = hc::test::encodedPicture(red.size(), Qt::red, "PNG").toBase64();
  const qint64 bound = 4 * text.size();
  auto& settings = platform::core::Settings::shared();
  settings.override("images.maxPictureBytes", text.size());
  settings.override("images.maxWaitingBytes", bound);
  const auto same = [](const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
  };
  auto& decoder = platform::ui::PictureDecoder::shared();
  HMPlugInShare* share = p.bridge->pluginShare();
  const QImage before = share->shareImage();
  {
    hc::test::HeldPictureReads held;
    // Each with the user's press, the panel it opened closed before the next.
    for (int i = 0; i < 20; ++i) {
      p.press();
      p.page->run("NativeBusiness.startSharePicBase64('" + QString::fromLatin1(text) + "')");
      hc::test::processEvents();
      share->hideSharedMenu();
      drv::advance(HMShareView::kAnimationMs + 100);
    }
    hc::test::processEvents();
    ASSERT_TRUE(held.waitStarted(2));
    EXPECT_EQ(held.sources(), QStringList(2, p.bridge->pictureSource()));
    EXPECT_LE(decoder.heldBytes(), bound);
    EXPECT_TRUE(same(share->shareImage(), before));
    held.release();
    ASSERT_TRUE(hc::test::waitUntil([&] { return decoder.inFlight() == 0; }));
    EXPECT_FALSE(held.anyOnMain());
  }
  hc::test::processEvents();
  EXPECT_TRUE(same(share->shareImage(), red));
  EXPECT_LE(decoder.peakHeldBytes(), bound);

  // An SVG, however small, is no picture.
  p.renew();
  share = p.bridge->pluginShare();
  const QImage kept = share->shareImage();
  settings.override("images.maxPictureBytes", 1 << 20);
  p.press();
  p.post("NativeBusiness.startSharePicBase64('" +
         QString::fromLatin1(hc::test::hostileSvg({2000, 2000}, 40).toBase64()) + "')");
  ASSERT_TRUE(hc::test::waitUntil([&] { return decoder.inFlight() == 0; }));
  hc::test::processEvents();
  EXPECT_TRUE(share->isShowing());
  EXPECT_TRUE(same(share->shareImage(), kept));
}

// A page's pictures take turns as the page, not as the host it was loaded from: while a
// page on the app's own host reads its shared pictures, a picture of the app's from that
// host is read as soon as a worker frees, not behind every one of the page's.
TEST(HMPlugInJSNative, APagesPicturesTakeTurnsApartFromItsHostsOwn) {
  PlugInJSNativePage p;
  QImage red(4, 4, QImage::Format_ARGB32);
  red.fill(Qt::red);
  const QByteArray text = hc::test::encodedPicture(red.size(), Qt::red, "PNG").toBase64();
  // The app's own host is the page's (on another of its ports).
  hc::fakes::WebServicesFake host;
  host.on("/banner.png", hc::fakes::FakeAnswer::text(
                             hc::test::encodedPicture({2, 2}, Qt::blue, "PNG"), 200, "image/png"));
  auto& decoder = platform::ui::PictureDecoder::shared();
  hc::test::HeldPictureReads held;
  for (int i = 0; i < 8; ++i) {
    p.press();
    p.page->run("NativeBusiness.startSharePicBase64('" + QString::fromLatin1(text) + "')");
    hc::test::processEvents();
    p.bridge->pluginShare()->hideSharedMenu();
    drv::advance(HMShareView::kAnimationMs + 100);
  }
  ASSERT_TRUE(hc::test::waitUntil([&] { return held.started() == 2 && decoder.inFlight() == 8; }));
  platform::ui::ImageView banner;
  banner.setImageWithURL(QUrl(host.baseUrl() + "/banner.png"));
  ASSERT_TRUE(hc::test::waitUntil([&] { return decoder.inFlight() == 9; }));
  held.release();
  ASSERT_TRUE(hc::test::waitUntil([&] { return !banner.image().isNull(); }));
  // The two reads under way, then the app's picture.
  EXPECT_EQ(held.sources().indexOf(platform::ui::PictureDecoder::sourceOf(QUrl(kOrigin))), 2)
      << held.sources().join(", ").toStdString();
}
