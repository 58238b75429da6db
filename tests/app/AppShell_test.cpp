#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonDocument>

#include "ACLanguageUtil.h"
#include "ActivityServicesFake.h"
#include "AppServices.h"
#include "AppTestSupport.h"
#include "ContentServicesFake.h"
#include "HMAddTypeVC.h"
#include "HMBuyAccessoryVC.h"
#include "HMCircleVC.h"
#include "HMFile.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMGoodsTable.h"
#include "HMHotVC.h"
#include "HMIRSharedFunction.h"
#include "HMIntegralHandler.h"
#include "HMIrHomePages.h"
#include "HMLeftMenuVC.h"
#include "HMLocationData.h"
#include "HMLoginGuideVC.h"
#include "HMLoginVC.h"
#include "HMMainVC.h"
#include "HMMallPages.h"
#include "HMMallVC.h"
#include "HMMomentsVC.h"
#include "HMMyIntegralVC.h"
#include "HMNotificationNames.h"
#include "HMNotifyDetail.h"
#include "HMOrderManagerVC.h"
#include "HMPlugInAdAction.h"
#include "HMPushHandler.h"
#include "HMRecommandVC.h"
#include "HMRoqHomeVC.h"
#include "HMRoqMediaVC.h"
#include "HMRoqPages.h"
#include "HMStoreLocalVC.h"
#include "HMStoreMsgNearVC.h"
#include "HMStoreVC.h"
#include "HMTolvekVC.h"
#include "HMUserLogout.h"
#include "HMWebAdVC.h"
#include "HMWebPages.h"
#include "LumoMessageViewController.h"
#include "MEPopView.h"
#include "MixerHostAudio.h"
#include "PointsServicesFake.h"
#include "PropertyViewController.h"
#include "ScriptedLocation.h"
#include "VEZApi.h"
#include "VSCreateZevCardViewController.h"
#include "VSNavigationViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/ChatKit.h"
#include "platform/kits/LocalNotifications.h"
#include "HMIndicatorVC.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/SlideMenu.h"
#include "ui/QuickTaps.h"
#include "ui/TestDriver.h"

using apptest::Launch;
using platform::core::NotificationCenter;
using platform::core::Preferences;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

ViewController* topOf(ViewController* root) {
  auto* nav = qobject_cast<NavigationController*>(root);
  return nav ? nav->topViewController() : nullptr;
}

// Launches a stored, signed-in user from an earlier launch; answers the main screen with
// its view loaded (none when the launch did not make one).
HMMainVC* launchSignedIn(Launch& app) {
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  app.start();
  HMMainVC* main = AppDelegate::sharedAppDelegate().mainVC();
  if (main) main->view();
  return main;
}

// Behaviour ids sent in the points reports so far.
QList<qint64> reportedBehaviours(const hc::fakes::WebServicesFake& fake) {
  QList<qint64> ids;
  for (const auto& r : fake.requests()) {
    if (r.path != "/v1/point/actionrpt") continue;
    for (const QJsonValue& a : r.json().value("action").toArray()) ids << a.toObject().value("action_id").toVariant().toLongLong();
  }
  return ids;
}

}  // namespace

TEST(AppDelegate, NewInstallCopiesTheDatabaseWritesDefaultsAndShowsTheLoginGuide) {
  Launch app;
  apptest::seedUser();  // even with a stored user, a new install asks for a login
  app.start();
  EXPECT_TRUE(HMAppData::sharedInstance().bAppNewInstall());
  EXPECT_TRUE(QFileInfo::exists(HMFile::sharedInstance().getLocalDatabaseFilePath()));
  auto& prefs = Preferences::standard();
  EXPECT_EQ(prefs.integerForKey("USERDEFAULT_DATABASE_VERSION"), 36);
  EXPECT_FALSE(HMUserData::sharedInstance().bNeedAutoLogin());
  EXPECT_EQ(topOf(app.root()), HMLoginGuideVC::sharedLoginGuideVC());
  EXPECT_EQ(AppDelegate::sharedAppDelegate().mainVC(), nullptr);

  const std::pair<const char*, bool> defaults[] = {
      {"USERDEFAULT_VIBITATR_STATUS", true},        {"USERDEFAULT_UPDOWN_STATUS", false},
      {"USERDEFAULT_IS_ORIENTATION_KEYWINDOW", false}, {"USERDEFAULT_IS_UPDATE_CODER", false},
      {"USERDEFAULT_LOGIN_IS_FIRST_SUCCESS", true}, {"USERDEFAULT_NEW_INSTALL_FIRST_USE_REMOMTE", true}};
  for (const auto& [key, value] : defaults) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(prefs.hasStoredValue(key));
    EXPECT_EQ(prefs.boolForKey(key), value);
  }
  // The emitter runs at full gain once the first frame is up.
  EXPECT_TRUE(hc::test::waitUntil([] { return MixerHostAudio::sharedInstance().isGraphRunning(); }));
  EXPECT_FLOAT_EQ(MixerHostAudio::sharedInstance().mixerOutputGain(), 1.0f);
}

// The first-launch guide can be shown by the launch: leaving it installs the root screen
// as the launch does (here the login guide of a new install).
TEST(AppDelegate, LeavingTheFirstLaunchGuideInstallsTheRootScreen) {
  Launch app;
  app.start();
  auto* guide = new HMIndicatorVC;
  guide->setDelegate(&AppDelegate::sharedAppDelegate());
  Window::shared().setRootViewController(guide);
  ASSERT_EQ(app.root(), guide);
  guide->onButtonClicked();
  hc::test::processEvents();
  EXPECT_EQ(topOf(app.root()), HMLoginGuideVC::sharedLoginGuideVC());
}

TEST(AppDelegate, LaunchDefaultsKeepWhatIsStored) {
  Launch app;
  Preferences::standard().setBool("USERDEFAULT_VIBITATR_STATUS", false);
  app.start();
  EXPECT_FALSE(Preferences::standard().boolForKey("USERDEFAULT_VIBITATR_STATUS"));
}

TEST(AppDelegate, SendsTheStatisticsReportAfterLaunchAndAfterMoreThanAMinuteAway) {
  Launch app;
  apptest::seedEarlierLaunch();
  app.start();
  auto& life = ApplicationLifecycle::shared();
  hc::test::advance(AppDelegate::kStatisticDelayMs);
  ASSERT_TRUE(app.fake.waitForCount("/statistic/", 1));
  struct Away {
    qint64 ms;
    int reports;  // sent on coming back
  };
  for (const Away& away : {Away{60000, 0}, Away{61000, 1}}) {
    SCOPED_TRACE(away.ms);
    hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; });
    hc::test::processEvents();
    const int before = app.fake.count("/statistic/");
    life.simulate(Qt::ApplicationHidden);
    hc::test::advance(away.ms);
    life.simulate(Qt::ApplicationActive);
    if (away.reports > 0) {
      ASSERT_TRUE(app.fake.waitForCount("/statistic/", before + away.reports));
    }
    hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; });
    hc::test::processEvents();
    EXPECT_EQ(app.fake.count("/statistic/") - before, away.reports);
  }
}

// The launch's position source: every update stores latitude, longitude and the
// coordinate, which is where the chat's place picker and the stores screen start (they
// started in the sea at 0, 0 while only latitude and longitude were stored); a denial or
// an unknown position puts latitude and longitude back to -1 and keeps the coordinate;
// other failures change nothing.
TEST(AppDelegate, TheLaunchPositionIsWhereThePlacePickerAndTheStoresStart) {
  Launch app;
  apptest::seedEarlierLaunch();
  platform::kits::LocationSource::setFactory(
      [] { return std::make_unique<hc::test::ScriptedLocation>(); });
  app.start();
  auto* source =
      dynamic_cast<hc::test::ScriptedLocation*>(AppDelegate::sharedAppDelegate().locationManager());
  ASSERT_TRUE(source);
  EXPECT_EQ(source->starts, 1);
  auto& loc = HMLocationData::sharedInstance();
  const platform::kits::GeoPosition shenzhen{22.54, 114.05};
  source->moveTo(shenzhen);
  EXPECT_EQ(loc.coordinate(), shenzhen);
  EXPECT_EQ(loc.latitude(), shenzhen.latitude);
  EXPECT_EQ(loc.longitude(), shenzhen.longitude);

  struct Failure {
    int code;
    double latitudeAfter;
  };
  for (const Failure f :
       {Failure{5, shenzhen.latitude}, Failure{platform::kits::LocationSource::kDenied, -1.0},
        Failure{platform::kits::LocationSource::kPositionUnknown, -1.0}}) {
    SCOPED_TRACE(f.code);
    source->moveTo(shenzhen);
    source->fail(f.code);
    EXPECT_EQ(loc.latitude(), f.latitudeAfter);
    EXPECT_EQ(loc.longitude(), f.latitudeAfter < 0 ? -1.0 : shenzhen.longitude);
    EXPECT_EQ(loc.coordinate(), shenzhen);
  }

  // After the denial, the readers start at the last known place.
  auto* nav = new NavigationController(new ViewController);
  Window::shared().setRootViewController(nav);
  auto* stores = new HMStoreVC;
  nav->pushViewController(stores, false);
  stores->view();
  EXPECT_EQ(stores->currentCoordinate(), shenzhen);
  auto* chat = LumoMessageViewController::initWithConversationChatter_conversationType("store1", 0);
  nav->pushViewController(chat, false);
  chat->moreViewLocationAction();
  auto* picker = qobject_cast<HMStoreLocalVC*>(nav->topViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->currentCoordinate(), shenzhen);
}

// Once a day the launch compares the store's version with the app's by number (2.10 is
// newer than 2.9): a newer one is remembered with its address and offered in the alert
// "更新", whose "更新" opens the store; the same or an older one offers nothing.
TEST(AppDelegate, TheDailyVersionCheckOffersANewerStoreVersion) {
  Launch app;
  apptest::seedEarlierLaunch();
  platform::core::DeviceInfo::shared().setAppShortVersion("2.9");
  auto serve = [&](const QString& version) {
    const QJsonObject record{{"version", version},
                             {"trackViewUrl", app.fake.baseUrl() + "/app"},
                             {"releaseNotes", "Faster remotes"}};
    const QJsonObject answer{{"resultCount", 1}, {"results", QJsonArray{record}}};
    for (const char* path : {"/lookup", "/cn/lookup"})
      app.fake.on(path, hc::fakes::FakeAnswer::json(answer));
  };
  serve("2.10");
  QStringList opened;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { opened << url; });
  app.start();
  ASSERT_TRUE(hc::test::waitUntil([] { return !AlertViewTestApi::visibleAlerts().isEmpty(); }));
  AlertView* alert = AlertViewTestApi::visibleAlerts().first();
  EXPECT_EQ(alert->title(), "更新");
  EXPECT_EQ(alert->message(), "Faster remotes");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "更新");
  EXPECT_TRUE(HMAppData::sharedInstance().bAppNewVersion());
  EXPECT_EQ(HMAppData::sharedInstance().appStoreUrl(), app.fake.baseUrl() + "/app");
  ASSERT_TRUE(drv::tap(alert->buttonAtIndex(1)));
  hc::test::processEvents();
  EXPECT_EQ(opened, QStringList{app.fake.baseUrl() + "/app"});
  HMIRSharedFunction::setUrlOpener({});

  for (const QString same : {"2.9", "2.8", "1.10"}) {
    SCOPED_TRACE(same.toStdString());
    serve(same);
    const int asked = app.fake.count("/lookup") + app.fake.count("/cn/lookup");
    AppDelegate::sharedAppDelegate().checkVersion();
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return app.fake.count("/lookup") + app.fake.count("/cn/lookup") > asked; }));
    ASSERT_TRUE(hc::test::settleRequests());
    EXPECT_FALSE(HMAppData::sharedInstance().bAppNewVersion());
    hc::test::processEvents();
    EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
  }
}

TEST(AppDelegate, LaunchPushIsDispatchedOnceTheMainViewLoads) {
  Launch app;
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  QStringList opened;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { opened << url; });
  const QJsonObject payload{{"aps", QJsonObject{{"alert", "new version"}}},
                            {"update", "https://127.0.0.1/update"}};
  app.start({{AppDelegate::kLaunchOptionsRemoteNotificationKey, payload.toVariantMap()}});
  HMMainVC* main = AppDelegate::sharedAppDelegate().mainVC();
  ASSERT_TRUE(main);
  main->view();  // loads
  hc::test::processEvents();
  EXPECT_EQ(opened, QStringList{"https://127.0.0.1/update"});
  EXPECT_FALSE(HMPushHandler::sharedInstance().appLaunchedByNotification());
  HMIRSharedFunction::setUrlOpener({});
}

TEST(HMMainVC, EachPushActionReachesItsTarget) {
  Launch app;
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  HMAppData::sharedInstance().setAppStoreUrl("https://127.0.0.1/store");
  QStringList opened;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { opened << url; });
  app.start();
  HMMainVC* main = AppDelegate::sharedAppDelegate().mainVC();
  ASSERT_TRUE(main);
  main->view();
  auto model = [](qint64 action, const QString& value, std::optional<qint64> id = {},
                   std::optional<QJsonObject> dic = {}) {
    HMPushModel m;
    m.setPushAction(action);
    m.setPushActionValue(value);
    m.setPushActionID(id);
    m.setPushActionDicValue(dic);
    return m;
  };
  // 2: the given address, else the store's.
  main->handleRemoteNotificationWithPushModel(model(2, "https://127.0.0.1/v2"));
  main->handleRemoteNotificationWithPushModel(model(2, ""));
  EXPECT_EQ(opened, QStringList({"https://127.0.0.1/v2", "https://127.0.0.1/store"}));
  // 3: the community page on the current stack.
  main->handleRemoteNotificationWithPushModel(model(3, "https://127.0.0.1/circle"));
  auto* circle = qobject_cast<HMCircleVC*>(main->currentNavigationController()->topViewController());
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->web_url(), "https://127.0.0.1/circle");
  // 4: the action table, hosted by the stack's root. Its action 4 needs arguments: a
  // payload without them (or with arguments that are no dictionary) opens nothing.
  main->handleRemoteNotificationWithPushModel(model(4, "", {}, QJsonObject{{"args", 1}}));
  EXPECT_EQ(main->currentNavigationController()->topViewController(), circle);
  for (const QJsonObject& payload :
       {QJsonObject{{"target", 4}}, QJsonObject{{"target", 4}, {"args", "x"}}}) {
    main->handleRemoteNotificationWithPushModel(model(4, "", {}, payload));
    EXPECT_EQ(main->currentNavigationController()->topViewController(), circle)
        << QJsonDocument(payload).toJson().toStdString();
  }
  // Arguments without an address still open the page.
  main->handleRemoteNotificationWithPushModel(
      model(4, "", {}, QJsonObject{{"target", 4}, {"args", QJsonObject{}}}));
  auto* blank = qobject_cast<HMWebAdVC*>(main->currentNavigationController()->topViewController());
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->web_url(), "");
  main->handleRemoteNotificationWithPushModel(model(
      4, "", {},
      QJsonObject{{"target", 4}, {"args", QJsonObject{{"url", "https://127.0.0.1/ad"}}}}));
  auto* ad = qobject_cast<HMWebAdVC*>(main->currentNavigationController()->topViewController());
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->web_url(), "https://127.0.0.1/ad");
  // 5: popped to the root, the tab of the id, then the notice page when there is a value.
  main->handleRemoteNotificationWithPushModel(model(5, "", 1002));
  EXPECT_EQ(main->currentTab(), HMMainVC::kMineTab);
  EXPECT_EQ(main->currentNavigationController()->viewControllers().size(), 1);
  main->handleRemoteNotificationWithPushModel(model(5, "https://127.0.0.1/notice", 1003));
  EXPECT_EQ(main->currentTab(), HMMainVC::kServiceTab);
  auto* notice = qobject_cast<HMNotifyDetail*>(main->currentNavigationController()->topViewController());
  ASSERT_TRUE(notice);
  HMIRSharedFunction::setUrlOpener({});
}

TEST(HMMainVC, ActionFourOutWithTheAppsOwnAddressOpensTheHandOver) {
  Launch app;
  hc::app::connectWeChatReturns();  // the app's URL entry, as start-up connects it
  QStringList opened;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { opened << url; });
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  main->view();
  HMPushModel push;
  push.setPushAction(4);
  push.setPushActionDicValue(QJsonObject{
      {"target", 4},
      {"args",
       QJsonObject{{"url", "homecompanion://h/createVez.aspx?gcode=C1"}, {"open", "out"}}}});
  main->handleRemoteNotificationWithPushModel(push);
  hc::test::processEvents();
  // Not the desktop's: the app's own URL entry takes it, and the hand-over opens the
  // card creation screen with the address's card (once the session it needs is there).
  EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return qobject_cast<VSNavigationViewController*>(app.root()) != nullptr; }));
  auto* nav = qobject_cast<VSNavigationViewController*>(app.root());
  ASSERT_TRUE(nav);
  auto* create = qobject_cast<VSCreateZevCardViewController*>(nav->viewControllers().first());
  ASSERT_TRUE(create);
  EXPECT_EQ(create->PropModel()->gcode(), "C1");
  HMIRSharedFunction::setUrlOpener({});
}

TEST(HMMainVC, ActionsOpenOnlyRegisteredPagesOnTheCurrentStack) {
  Launch app;
  HMRoqPages::registerPages();  // as the app's start-up does
  HMMainVC* main = launchSignedIn(app);
  ASSERT_TRUE(main);
  auto action = [&](qint64 target, const QJsonObject& args) {
    HMPushModel m;
    m.setPushAction(4);
    m.setPushActionDicValue(QJsonObject{{"target", target}, {"args", args}});
    main->handleRemoteNotificationWithPushModel(m);
    hc::test::processEvents();
    return main->currentNavigationController()->topViewController();
  };
  NavigationController* nav = main->currentNavigationController();
  ViewController* root = nav->topViewController();
  // Names outside the allow list and incomplete category arguments open nothing.
  EXPECT_EQ(action(6, {{"clzName", "HMMainVC"}}), root);
  EXPECT_EQ(action(6, {}), root);
  EXPECT_EQ(action(101, {{"categoryId", "7"}}), root);
  EXPECT_TRUE(qobject_cast<HMRoqHomeVC*>(action(6, {{"clzName", "HMRoqHomeVC"}})));
  EXPECT_TRUE(qobject_cast<HMRoqMediaVC*>(
      action(101, {{"categoryId", "7"}, {"categoryName", "Films"}})));

  // The mall with its title by name, its goods from the local stand-in's mall, and the
  // accessory shops of action 2.
  HMMallPages::registerPages();
  HMWebPages::registerPages();
  hc::fakes::serveMall(app.fake);
  auto* mall = qobject_cast<HMMallVC*>(action(6, {{"clzName", "HMMallVC"},
                                                  {"paraNames", QJsonArray{"titleName"}},
                                                  {"paraValues", QJsonArray{"Sale"}}}));
  ASSERT_TRUE(mall);
  drv::advance(NavigationController::kPushDurationMs + 300);
  EXPECT_EQ(mall->labNavTitle()->text(), "Sale");
  auto* hot = qobject_cast<HMGoodsTable*>(mall->segmentView()->pageAtIndex(0));
  ASSERT_TRUE(hot);
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return hot->goodsTable()->numberOfRowsInSection(0) == 6; }));
  drv::screenshot("app_mall_375x667");
  EXPECT_TRUE(qobject_cast<HMBuyAccessoryVC*>(action(2, {})));
  // The emitter page, which nothing else opens, by its class name.
  HMIrHomePages::registerPages();
  EXPECT_TRUE(qobject_cast<HMTolvekVC*>(action(6, {{"clzName", "HMTolvekVC"}})));
}

TEST(HMMainVC, AChatMessageInTheBackgroundBecomesALocalNotification) {
  Launch app;
  HMMainVC* main = launchSignedIn(app);
  ASSERT_TRUE(main);
  auto& notices = platform::kits::LocalNotifications::shared();
  platform::kits::ChatMessage text;
  text.messageType = 0;
  text.conversationChatter = "store-42";
  text.bodies = {{platform::kits::ChatMessageBody::Text, "到货了"}};
  // In the foreground the kit only sounds.
  main->didReceiveMessage(text);
  hc::test::advance(0);
  EXPECT_TRUE(notices.deliveredLocalNotifications().empty());

  platform::ui::ApplicationLifecycle::shared().simulate(Qt::ApplicationHidden);
  main->didReceiveMessage(text);
  platform::kits::ChatMessage picture = text;
  picture.messageType = 1;
  picture.bodies = {{platform::kits::ChatMessageBody::Image, {}}};
  main->didReceiveMessage(picture);
  hc::test::advance(0);
  const auto& got = notices.deliveredLocalNotifications();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].alertBody, "德澜门店:到货了");
  EXPECT_EQ(got[0].alertAction, "open");
  EXPECT_EQ(got[0].soundName, platform::kits::LocalNotifications::kDefaultSoundName);
  EXPECT_TRUE(got[0].timeZone.isEmpty());  // the default zone
  EXPECT_EQ(got[0].userInfo.value("MessageType").toInt(), 0);
  EXPECT_EQ(got[0].userInfo.value("ConversationChatter").toString(), "store-42");
  EXPECT_EQ(got[1].alertBody, "德澜门店:您有一条图片消息！");
  EXPECT_EQ(got[1].userInfo.value("MessageType").toInt(), 1);
  // The badge rises by one each time.
  EXPECT_EQ(got[0].applicationIconBadgeNumber + 1, got[1].applicationIconBadgeNumber);
  EXPECT_EQ(notices.applicationIconBadgeNumber(), got[1].applicationIconBadgeNumber);
  platform::ui::ApplicationLifecycle::shared().simulate(Qt::ApplicationActive);
}

TEST(HMMainVC, WarrantyCardAddsItsRemoteOnceAndOnlyForKnownTypesAndBrands) {
  Launch app;
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  app.start();
  HMMainVC* main = AppDelegate::sharedAppDelegate().mainVC();
  ASSERT_TRUE(main);
  // A TV brand of the shipped database that has a Chinese name.
  QString brand;
  const QList<HMIDeviceBrand> brands =
      HMGainIrData::sharedInstance().getBrandObjWithTypeId(1).value_or(QList<HMIDeviceBrand>());
  for (const auto& b : brands) {
    if (!b.brand_name_zh().isEmpty()) {
      brand = b.brand_name_zh();
      break;
    }
  }
  ASSERT_FALSE(brand.isEmpty());
  QList<CLDevicePtr> added;
  auto observation = NotificationCenter::defaultCenter().observe(
      NOTIFICATION_ADD_BRAND_CHOOSE_END,
      [&](const platform::core::Notification& n) { added << n.object.value<CLDevicePtr>(); });
  auto count = [] { return HMGainListData::sharedInstance().getDeviceList().value().size(); };
  const qsizetype before = count();

  main->notificationForVEZAddRemote({{"pinpai", "没有这个牌子"}, {"leixing", "电视"}});
  main->notificationForVEZAddRemote({{"pinpai", brand}, {"leixing", "洗衣机"}});
  EXPECT_EQ(count(), before);
  EXPECT_TRUE(added.isEmpty());

  main->notificationForVEZAddRemote({{"pinpai", brand}, {"leixing", "电视"}});
  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(count(), before + 1);
  EXPECT_EQ(added.first()->devBrand().brand_name_zh(), brand);
  EXPECT_TRUE(HMGainListData::sharedInstance().getDeviceWithRemoteID(added.first()->remoteID()));
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains(
      QStringLiteral("已经为您添加了%1电视遥控器，请在遥控器列表查看！").arg(brand)));
  ToastTestApi::runOut();  // the next message would wait its turn

  // The same card again: told so, nothing added.
  main->notificationForVEZAddRemote({{"pinpai", brand}, {"leixing", "电视"}});
  EXPECT_EQ(added.size(), 1);
  EXPECT_EQ(count(), before + 1);
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains(
      QStringLiteral("您的遥控器列表已经存在%1电视遥控器了！").arg(brand)));
}

TEST(HMMainVC, AutoLoginSucceedsAndTheMenuShowsTheUser) {
  Launch app;
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  int completes = 0;
  QObject owner;
  NotificationCenter::defaultCenter().addObserver(&owner, NOTIFICATION_AUTO_LOGIN_COMPLETE,
                                                  [&](const auto&) { ++completes; });
  app.start();
  ASSERT_TRUE(hc::test::waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(HMUserData::sharedInstance().bNeedAutoLogin());
  auto* container = qobject_cast<SlideMenuController*>(app.root());
  ASSERT_TRUE(container);
  EXPECT_EQ(container->mainViewController(), AppDelegate::sharedAppDelegate().mainVC());
  EXPECT_TRUE(qobject_cast<HMLeftMenuVC*>(container->leftViewController()));
}

TEST(HMMainVC, AccountClashLogsOutAndEveryLaterClashIsHeardOnce) {
  Launch app;
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  app.fake.on("/v1/account/autologin", hc::fakes::FakeAnswer::json(QJsonObject{{"code", 403001}}, 200));
  app.start();
  HMMainVC* main = AppDelegate::sharedAppDelegate().mainVC();
  ASSERT_TRUE(main);
  ASSERT_TRUE(hc::test::waitUntil([&] { return main->clashAlert() != nullptr; }));
  // A second clash while the alert shows adds no second alert.
  QPointer<AlertView> first = main->clashAlert();
  NotificationCenter::defaultCenter().post(NOTIFICATION_LOGIN_ON_OTHER_DEVICES);
  EXPECT_EQ(main->clashAlert(), first);
  EXPECT_EQ(first->buttonTitleAtIndex(0), "重新登录");
  ASSERT_TRUE(drv::tap(first->buttonAtIndex(0)));
  hc::test::processEvents();
  auto& user = HMUserData::sharedInstance();
  EXPECT_EQ(user.shUserState(), 0);
  EXPECT_FALSE(user.bNeedAutoLogin());
  EXPECT_TRUE(user.sh_UserID().isEmpty());
  // The guide asked for the password login: it is on top at once, over the guide, and
  // the request is used up.
  EXPECT_FALSE(HMAppData::sharedInstance().appShouldPresentLoginView());
  EXPECT_TRUE(qobject_cast<HMLoginVC*>(topOf(app.root())));
  auto* nav = qobject_cast<NavigationController*>(app.root());
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->viewControllers().value(0), HMLoginGuideVC::sharedLoginGuideVC());
  // The controller is kept and still hears the next clash (the points service's).
  ASSERT_EQ(AppDelegate::sharedAppDelegate().mainVC(), main);
  NotificationCenter::defaultCenter().post(NOTIFICATION_LOGIN_ON_OTHER_DEVICES);
  ASSERT_NE(main->clashAlert(), nullptr);
  EXPECT_NE(main->clashAlert(), first.data());
}

TEST(HMMainVC, FailedAutoLoginRetriesWhenTheNetworkReturns) {
  Launch app;
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  app.fake.queue("/v1/account/autologin", hc::fakes::FakeAnswer::json(QJsonObject{{"code", 1}, {"msg", "busy"}}));
  app.start();
  ASSERT_TRUE(hc::test::waitUntil([] { return HMUserData::sharedInstance().shUserState() == 3; }));
  EXPECT_TRUE(HMUserData::sharedInstance().bNeedAutoLogin());
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::NotReachable);
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::ViaWiFi);
  ASSERT_TRUE(hc::test::waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
  EXPECT_EQ(app.fake.count("/v1/account/autologin"), 2);
}

TEST(HMMainVC, PresenceIsReportedFiveTimesThenTheTimerEnds) {
  Launch app;
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  app.start();
  ASSERT_TRUE(hc::test::waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
  ASSERT_TRUE(app.fake.waitForCount("/v1/point/actionrpt", 1));
  for (int i = 1; i <= 7; ++i) {
    hc::test::advance(HMMainVC::kPresenceIntervalMs);
    if (i <= 5) {
      ASSERT_TRUE(app.fake.waitForCount("/v1/point/actionrpt", 1 + i));
    }
  }
  hc::test::processEvents();
  const QList<qint64> ids = reportedBehaviours(app.fake);
  EXPECT_EQ(ids.count(1), 1);
  EXPECT_EQ(ids.count(2), 5);
}

TEST(HMMainVC, TabTitlesFollowALanguageChange) {
  Launch app;
  HMMainVC* main = launchSignedIn(app);
  ASSERT_TRUE(main);
  auto titles = [&] {
    QStringList t;
    for (ViewController* vc : main->viewControllers()) t << vc->tabBarItem()->title();
    return t;
  };
  auto& lang = ACLanguageUtil::sharedInstance();
  lang.setLanguage("en");
  const QStringList english = {lang.localizedStringForKey("TAB_REMOTE"), lang.localizedStringForKey("TAB_SERVICE"),
                               lang.localizedStringForKey("TAB_MINE")};
  AppDelegate::sharedAppDelegate().reDrawAllUIForLanguage("zh-Hans");
  const QStringList chinese = {lang.localizedStringForKey("TAB_REMOTE"), lang.localizedStringForKey("TAB_SERVICE"),
                               lang.localizedStringForKey("TAB_MINE")};
  ASSERT_NE(english, chinese);
  EXPECT_EQ(titles(), chinese);
  // The controller is kept through the rebuild.
  EXPECT_EQ(AppDelegate::sharedAppDelegate().mainVC(), main);
}

// The menu opens by a swipe over a tab's root page only: on a pushed page a drag stays
// with the page (a slider's drag opened the menu).
TEST(HMMainVC, PushedPagesDoNotOpenTheMenuBySwipe) {
  Launch app;
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  auto* container = qobject_cast<SlideMenuController*>(app.root());
  ASSERT_TRUE(container);
  NavigationController* nav = main->currentNavigationController();
  ASSERT_TRUE(nav);
  EXPECT_TRUE(container->isPanEnabled());
  nav->pushViewController(new ViewController, true);
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_FALSE(container->isPanEnabled());
  drv::swipe(nav->topViewController()->view(), QPoint(100, 300), 1, 0);
  drv::advance(SlideMenuController::kSlideDurationMs + 50);
  EXPECT_FALSE(container->isOpen());
  nav->popViewControllerAnimated(true);
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_TRUE(container->isPanEnabled());
}

// The menu belongs to the remote tab: a swipe over the service or mine tab's root opens
// nothing (it opened the menu, whose add key then pushed onto the remote tab's hidden
// stack and hid the tab bar, leaving the user on the service tab with no way back), in
// every container the kept main screen is shown in. On the remote tab the swipe opens it
// and its add key opens the add flow there.
TEST(HMMainVC, OnlyTheRemoteTabsSwipeOpensTheMenu) {
  Launch app;
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  const auto swipeOn = [&](int index) {
    auto* container = qobject_cast<SlideMenuController*>(app.root());
    main->setSelectedIndex(index);
    main->tabBarController_didSelectViewController(main->selectedViewController());
    drv::advance(100);
    drv::swipe(main->currentNavigationController()->topViewController()->view(), QPoint(60, 300),
               1, 0);
    drv::advance(SlideMenuController::kSlideDurationMs + 50);
    const bool open = container->isOpen();
    container->closeLeftMenu(false);
    return open;
  };
  for (const char* root : {"first", "after a language change"}) {
    SCOPED_TRACE(root);
    EXPECT_FALSE(swipeOn(1)) << "service";
    EXPECT_FALSE(swipeOn(2)) << "mine";
    EXPECT_TRUE(swipeOn(0)) << "remote";
    AppDelegate::sharedAppDelegate().reDrawAllUIForLanguage("zh-Hans");
    drv::advance(400);
  }
  // The remote tab's menu and its add key.
  auto* container = qobject_cast<SlideMenuController*>(app.root());
  main->setSelectedIndex(0);
  main->tabBarController_didSelectViewController(main->selectedViewController());
  drv::swipe(main->remoteNavController()->topViewController()->view(), QPoint(60, 300), 1, 0);
  drv::advance(SlideMenuController::kSlideDurationMs + 50);
  ASSERT_TRUE(container->isOpen());
  auto* menu = qobject_cast<HMLeftMenuVC*>(container->leftViewController());
  ASSERT_TRUE(menu);
  menu->onAddClicked();
  drv::advance(SlideMenuController::kSlideDurationMs + 50);
  EXPECT_FALSE(container->isOpen());
  EXPECT_EQ(main->currentTab(), HMMainVC::kRemoteTab);
  EXPECT_TRUE(qobject_cast<HMAddTypeVC*>(main->remoteNavController()->topViewController()));
  EXPECT_TRUE(main->remoteNavController()->view()->isVisible());
}

// The menu's keys push onto a stack that shows: a menu left open while a push message
// changed the tab brings the remote tab forward before the add flow, the voice screen or
// the profile page opens on it.
TEST(HMMainVC, TheMenusPagesOpenOnTheRemoteTabWhicheverTabShows) {
  Launch app;
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  struct Case {
    const char* name;
    std::function<void(HMLeftMenuVC&)> use;
  } cases[] = {
      {"add", [](HMLeftMenuVC& m) { m.onAddClicked(); }},
      {"voice", [](HMLeftMenuVC& m) { m.onBtnVoiceClicked(); }},
      {"login header", [](HMLeftMenuVC& m) { m.onLoginClicked(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* container = qobject_cast<SlideMenuController*>(app.root());
    main->remoteNavController()->popToRootViewControllerAnimated(false);
    NotificationCenter::defaultCenter().post(NOTIFICATION_ADD_BACK_OR_COMPLETE);
    main->setSelectedIndex(1);
    main->tabBarController_didSelectViewController(main->selectedViewController());
    container->openLeftMenu(false);
    c.use(*qobject_cast<HMLeftMenuVC*>(container->leftViewController()));
    drv::advance(SlideMenuController::kSlideDurationMs + 50);
    EXPECT_EQ(main->currentTab(), HMMainVC::kRemoteTab);
    EXPECT_EQ(main->selectedViewController(), main->remoteNavController());
    EXPECT_EQ(main->remoteNavController()->viewControllers().size(), 2);
    EXPECT_TRUE(main->remoteNavController()->topViewController()->view()->isVisible());
  }
}

// The kept main controller leaves the old root and comes back in a new container: its
// page shows again, whichever way the root was rebuilt.
TEST(HMMainVC, TheKeptMainScreenShowsAgainAfterEachRootRebuild) {
  Launch app;
  HMMainVC* main = app.startSignedIn();
  AppDelegate& delegate = AppDelegate::sharedAppDelegate();
  ASSERT_TRUE(main);
  ASSERT_TRUE(main->view()->isVisible());
  struct Case {
    const char* name;
    std::function<void()> rebuild;
  } cases[] = {
      {"language", [&] { delegate.reDrawAllUIForLanguage("en"); }},
      {"language back", [&] { delegate.reDrawAllUIForLanguage("zh-Hans"); }},
      {"login after a logout",
       [&] {
         delegate.showLoginController();
         drv::advance(400);
         HMUserData::sharedInstance().setBNeedAutoLogin(true);
         delegate.initControllers();
       }},
  };
  for (const Case& c : cases) {
    c.rebuild();
    drv::advance(400);
    auto* container = qobject_cast<SlideMenuController*>(app.root());
    ASSERT_TRUE(container) << c.name;
    EXPECT_EQ(container->mainViewController(), main) << c.name;
    EXPECT_TRUE(main->view()->isVisible()) << c.name;
    EXPECT_EQ(main->view()->geometry(), Window::shared().rect()) << c.name;
  }
}

// A login after a logout does what the first login of the process does, whichever road
// the login took (the one kept main controller's construction-time logins do not run
// again): the chat and warranty logins for the new account, the points total and the
// sign-in state. A rebuild of the root in the same session (a language change) starts
// none of them again.
TEST(HMMainVC, ALoginAfterALogoutRestoresTheWholeSession) {
  Launch app;
  hc::fakes::PointsServicesFake points(app.fake, "1");
  HMMainVC* main = launchSignedIn(app);
  ASSERT_TRUE(main);
  auto& user = HMUserData::sharedInstance();
  ASSERT_TRUE(hc::test::waitUntil([&] { return user.shUserState() == 2; }));
  auto* chat = dynamic_cast<platform::kits::RecordingChatKit*>(&platform::kits::ChatKit::shared());
  ASSERT_TRUE(chat);
  ASSERT_TRUE(app.fake.waitForCount("/v1/point/number", 1));
  ASSERT_TRUE(app.fake.waitForCount("/v1/action/signinstatus", 1));
  auto& integral = HMIntegralHandler::sharedInstance();
  ASSERT_TRUE(hc::test::waitUntil([&] { return integral.integralModel().currentIntegral() > 0; }));

  HMUserLogout::logout();
  hc::test::processEvents();
  ASSERT_EQ(user.shUserState(), 0);
  EXPECT_TRUE(chat->account().isEmpty());
  // Another account logs in on the password page.
  app.fake.on("/v1/account/login/mobile",
              hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0},
                                                      {"access_token", "second-token"},
                                                      {"user_id", "2"},
                                                      {"hx_account", "user2"},
                                                      {"hx_passwd", "chat-user2"}}));
  auto* nav = qobject_cast<NavigationController*>(app.root());
  ASSERT_TRUE(nav);
  QWidget* page = nav->topViewController()->view();
  ASSERT_TRUE(qobject_cast<HMLoginVC*>(nav->topViewController()));
  drv::type(drv::find("loginUsername", page), "13800000001");
  drv::type(drv::find("loginPassword", page), "123456");
  ASSERT_TRUE(drv::tap("loginButton", page));
  ASSERT_TRUE(hc::test::waitUntil([&] { return qobject_cast<SlideMenuController*>(app.root()); }));
  EXPECT_EQ(AppDelegate::sharedAppDelegate().mainVC(), main);
  EXPECT_EQ(user.shUserState(), 2);
  EXPECT_TRUE(hc::test::waitUntil([&] { return chat->isLoggedInAs("user2"); }));
  EXPECT_TRUE(chat->calls.contains("login:user2")) << chat->calls.join(' ').toStdString();
  EXPECT_EQ(VEZApi::userID(), "2");
  EXPECT_TRUE(app.fake.waitForCount("/v1/point/number", 2));
  EXPECT_TRUE(app.fake.waitForCount("/v1/action/signinstatus", 2));
  EXPECT_TRUE(hc::test::waitUntil(
      [&] { return integral.integralModel().currentIntegral() > 0; }));

  // The same session through a language rebuild: nothing starts again.
  const QStringList calls = chat->calls;
  AppDelegate::sharedAppDelegate().reDrawAllUIForLanguage("en");
  drv::advance(400);
  EXPECT_EQ(chat->calls, calls);
  EXPECT_EQ(app.fake.count("/v1/point/number"), 2);
  EXPECT_EQ(app.fake.count("/v1/action/signinstatus"), 2);
}

// The shell's screens draw these pictures and texts; a missing one shows as a pink box or
// a raw key.
// The pull-to-refresh controls of every list speak the in-app language (they stayed in
// English): the header's state text for the state it is in and its time line, the
// footer's state text.
TEST(AppShell, PullToRefreshControlsSpeakTheInAppLanguage) {
  Launch app;
  hc::fakes::ActivityServicesFake::serveInvitations(app.fake);  // the invite list's footer shows
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  const QMap<RefreshState, QString> header{{RefreshState::Idle, "下拉可以刷新"},
                                           {RefreshState::Pulling, "松开立即刷新"},
                                           {RefreshState::Refreshing, "正在刷新数据中…"}};
  const QMap<RefreshState, QString> footer{{RefreshState::Idle, "上拉加载更多"},
                                           {RefreshState::Pulling, "松开加载更多"},
                                           {RefreshState::Refreshing, "正在加载更多…"},
                                           {RefreshState::NoMoreData, "已经全部加载完毕"}};
  struct List {
    const char* name;
    std::function<ViewController*()> make;
    bool hasHeader, hasFooter;
  };
  const List lists[] = {
      {"moments", [] { return new HMMomentsVC; }, true, true},
      {"my points", [] { return new HMMyIntegralVC; }, true, true},
      {"hot activities", [] { return new HMHotVC; }, true, false},
      {"orders", [] { return new HMOrderManagerVC; }, true, true},
      {"warranty cards", [] { return new PropertyViewController; }, true, false},
      {"nearby messages",
       [] {
         return new HMStoreMsgNearVC({22.54, 114.05});
       },
       true, true},
      {"invited friends", [] { return new HMRecommandVC; }, false, true},
  };
  {
    for (const List& l : lists) {
      SCOPED_TRACE(l.name);
      ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
      auto* nav = new NavigationController(new ViewController);
      Window::shared().setRootViewController(nav);
      ViewController* page = l.make();
      nav->pushViewController(page, false);
      drv::processEvents();
      ASSERT_TRUE(hc::test::waitUntil([&] {
        return (!l.hasHeader || page->view()->findChild<RefreshStateHeader*>()) &&
               (!l.hasFooter || page->view()->findChild<RefreshFooter*>());
      }));
      if (QString(l.name) == "orders") drv::screenshot("refresh_texts_zh_375x667");
      ASSERT_TRUE(hc::test::settleRequests());
      if (l.hasHeader) {
        auto* h = page->view()->findChild<RefreshStateHeader*>();
        EXPECT_EQ(h->stateLabel()->text(), header.value(h->state()));
        const QString time = h->lastUpdatedTimeLabel()->text();
        EXPECT_TRUE(time == "最后更新：无记录" || time.startsWith("最后更新："))
            << time.toStdString();
      }
      if (l.hasFooter) {
        auto* f = page->view()->findChild<RefreshFooter*>();
        EXPECT_EQ(f->stateLabel()->text(), footer.value(f->state()));
      }
    }
  }
}

TEST(AppShell, ShellArtworkAndTextsArePresentInEveryLanguage) {
  const QStringList images = {
      "tabbar_item_remote_n", "tabbar_item_remote_h", "tab_serve_n", "tab_serve_h",
      "tab_mine_n", "tab_mine_h", "left_background", "left_title_bacground", "left_btn_add",
      "left_icon_selected", "left_syn", "left_voice", "left_1", "left_14", "userpic_default",
      "login_logo", "nav_left_menu", "remote_placeholder"};
  for (const QString& name : images) {
    EXPECT_FALSE(ImageTestApi::isPlaceholder(Image::named(name))) << name.toStdString();
  }
  const QStringList keys = {"TAB_REMOTE", "LEFT_ADDREMOTE", "TOLVEK_PROMPT_BAR",
                            "TOLVEK_PROMPT_TITLE", "TOLVEK_PROMPT_MESSAGE", "TOLVEK_PROMPT_BUY",
                            "TOLVEK_PROMPT_CLOSE", "REMOTE_HOME_EMPTY", "REMOTE_HOME_PLACEHOLDER",
                            "LOGIN_WELCOME", "LOGIN_MOBILE_HINT", "LOGIN_PASSWORD_HINT",
                            "LOGIN_FILL_IN", "LOGIN_FAILED",
                            "MORE_MY_ORDERS", "LAUNCH_SKIP"};
  for (const char* language : {"en", "zh-Hans", "zh-Hant"}) {
    const QString folder = ACLanguageUtil::mainBundle() + "/" + language + ".lproj";
    for (const QString& key : keys) {
      const QString text = ACLanguageUtil::lookup(folder, "Localizable", key);
      EXPECT_FALSE(text.isEmpty() || text == key) << language << " " << key.toStdString();
    }
  }
}

// One launch per test (the app delegate keeps its main controller for the process).
void smokeLaunch(const QString& profile) {
  {
    Launch app(profile);
    apptest::seedEarlierLaunch();
    apptest::seedUser();
    app.start();
    ASSERT_TRUE(hc::test::waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
    HMMainVC* main = AppDelegate::sharedAppDelegate().mainVC();
    ASSERT_TRUE(main);
    const QStringList names = {"remote", "service", "mine"};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(drv::tap(main->tabBar(), main->tabBar()->itemRect(i).center()));
      drv::advance(400);
      EXPECT_EQ(main->currentTab(), (i + 1) * 10);
      drv::screenshot(QStringLiteral("app_tab_%1_%2").arg(names[i], profile));
    }
    ASSERT_TRUE(drv::tap(main->tabBar(), main->tabBar()->itemRect(0).center()));
    auto* container = qobject_cast<SlideMenuController*>(app.root());
    ASSERT_TRUE(container);
    container->openLeftMenu(false);
    drv::advance(400);
    drv::screenshot(QStringLiteral("app_left_menu_%1").arg(profile));
  }
}

TEST(AppShell, SmokeLaunchWithAStoredUserShowsEachTab) { smokeLaunch("375x667"); }
TEST(AppShell, SmokeLaunchOnTheSmallScreen) { smokeLaunch("320x568"); }
