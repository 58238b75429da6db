#include "AppDelegate.h"

#include <QVersionNumber>

#include "ACLanguageUtil.h"
#include "HMAdHandler.h"
#include "HMAppData.h"
#include "HMAppShell.h"
#include "HMHttpServiceStatistic.h"
#include "HMIRSharedFunction.h"
#include "HMIrDatabaseInstall.h"
#include "HMLanguageData.h"
#include "HMLaunchHandler.h"
#include "HMLeftMenuVC.h"
#include "HMLocationData.h"
#include "HMLoginGuideVC.h"
#include "HMMainVC.h"
#include "HMNotificationNames.h"
#include "HMPushHandler.h"
#include "HMServerHandler.h"
#include "HMUserData.h"
#include "HMWXPaymentManager.h"
#include "MixerHostAudio.h"
#include "VEZApi.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/ChatKit.h"
#include "platform/kits/LocationSource.h"
#include "platform/kits/MapKit.h"
#include "platform/kits/PushKit.h"
#include "platform/kits/ShareKit.h"
#include "platform/kits/WeChatApi.h"
#include "platform/kits/chat/XmppChatKit.h"
#include "platform/media/MusicPlayer.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/Window.h"
#include "platform/web/WebProfile.h"

using platform::core::NotificationCenter;
using platform::core::Preferences;

namespace {
QString key(const QString& name) {
  return platform::core::Settings::shared().value(QStringLiteral("keys.") + name).toString();
}
// Seconds on the clock's elapsed time: for how long the app was away, whatever the wall
// clock did meanwhile.
double elapsedSeconds() { return platform::core::clock().elapsedMs() / 1000.0; }
}  // namespace

AppDelegate& AppDelegate::sharedAppDelegate() {
  return platform::core::AppContext::current().service<AppDelegate>();
}

AppDelegate::AppDelegate() {
  HMAppShell::setInitControllersHandler([this] { initControllers(); });
  HMAppShell::setReplaceRootHandler([this](platform::ui::ViewController* root) {
    keepMainVC();
    platform::ui::Window::shared().setRootViewController(root);
  });
  HMAppShell::setLanguageHandler([this](const QString& id) { reDrawAllUIForLanguage(id); });
  // What web pages kept for a user (cookies, storage, cache) ends with the session.
  connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded, this,
          [] { platform::web::WebProfile::endUserSession(); });
  auto& life = platform::ui::ApplicationLifecycle::shared();
  connect(&life, &platform::ui::ApplicationLifecycle::didEnterBackground, this,
          &AppDelegate::applicationDidEnterBackground);
  connect(&life, &platform::ui::ApplicationLifecycle::willEnterForeground, this,
          &AppDelegate::applicationWillEnterForeground);
  connect(&life, &platform::ui::ApplicationLifecycle::willTerminate, this,
          &AppDelegate::applicationWillTerminate);
  // A waiting hand-over looks again when the session may have come: after a login's own
  // steps (queued behind them), and when the automatic login completes.
  connect(&HMUserData::sharedInstance(), &HMUserData::shUserStateChanged, this,
          &AppDelegate::openPendingHandOver, Qt::QueuedConnection);
  NotificationCenter::defaultCenter().addObserver(this, NOTIFICATION_AUTO_LOGIN_COMPLETE,
                                                  [this](const auto&) { openPendingHandOver(); });
}

AppDelegate::~AppDelegate() {
  HMAppShell::setInitControllersHandler({});
  HMAppShell::setLanguageHandler({});
  NotificationCenter::defaultCenter().removeObserver(this);
}

bool AppDelegate::application_willFinishLaunchingWithOptions(const QVariantMap&) {
  auto& buy = HMHttpServiceBuy::sharedInstance();
  buy.setDelegate(this);
  buy.requestBuy();
  auto& review = HMHttpServiceInreview::sharedInstance();
  review.setDelegate(this);
  review.requestReviewStatus();
  return true;
}

bool AppDelegate::application_didFinishLaunchingWithOptions(const QVariantMap& options) {
  auto& window = platform::ui::Window::shared();
  window.show();
  // The chat kit in force before any screen adds itself as its delegate (the main
  // screen does as its view loads, below).
  installChatKit();
  initDatabase();
  HMLanguageData::registerLanguageTables();

  auto& push = HMPushHandler::sharedInstance();
  push.setAppLaunchedByNotification(false);
  const QVariant payload = options.value(kLaunchOptionsRemoteNotificationKey);
  if (payload.isValid()) {
    push.setAppLaunchedByNotification(true);
    push.applicationLaunchedByRemoteNotification(QJsonObject::fromVariantMap(payload.toMap()));
  }

  auto& app = HMAppData::sharedInstance();
  if (app.bAppNewInstall() || app.bAppUpgrade()) {
    app.setBAppNewVersion(false);
    HMUserData::sharedInstance().setBNeedAutoLogin(false);
    initIndicator();
  } else {
    // The ad's picture is decoded off the main thread; the window stays empty until it
    // answers (at most "ads.launchPictureWaitMs").
    HMLaunchHandler::sharedInstance().getAvailableLaunchModelOffMain(
        this, [this](bool available, const std::optional<HMLaunchModel>& model) {
          if (available && model) {
            auto* launch = new HMLaunchVC(*model);
            launch->setDelegate(static_cast<HMLaunchVCDelegate*>(this));
            platform::ui::Window::shared().setRootViewController(launch);
          } else {
            initControllers();
          }
        });
  }

  requestLoactionService();
  initUserDefaultValue();
  // The infrared emitter's sound output (the sound devices' plugin and the sound
  // server's client) starts once the first frame is up: the first screen sends nothing.
  platform::ui::Window::shared().afterFirstFrame([] {
    auto& emitter = MixerHostAudio::sharedInstance();
    emitter.setMixerOutputGain(1.0f);
    emitter.startAUGraph();
  });
  addVolumNotification();
  if (app.bAppFirstLaunchOfTheDay()) checkVersion();
  initUM();
  initUMessage(options);
  // The report only builds and sends a request: it is started from the main thread.
  platform::core::afterDelay(kStatisticDelayMs,
                             [] { HMHttpServiceStatistic::sharedInstance().startStatistic(); });
  initMob();
  startNetworkCheck();
  lastTime_ = elapsedSeconds();
  platform::kits::Analytics::shared().event(QStringLiteral("id_app_start_run"));
  initBaiduMap();
  initHuanxinWith_options(options);
  initAdPosition();
  initServerLayout();
  return true;
}

void AppDelegate::initAdPosition() {
  HMAdHandler::sharedInstance().requestAdDataWithBlock([](qint64) {});
}

platform::ui::ViewController* AppDelegate::buyAccessoryPageForLaunch() {
  auto* page = new HMBuyAccessoryVC;
  page->setDelegate(static_cast<HMBuyAccessoryVCDelegate*>(this));
  return page;
}

void AppDelegate::initServerLayout() {
  HMServerHandler::sharedInstance().requestServerDataWithBlock([](auto&&...) {});
}

void AppDelegate::initDatabase() {
  const auto& app = HMAppData::sharedInstance();
  HMIrDatabaseInstall::initDatabase(app.bAppNewInstall(), app.bAppUpgrade());
}

// Latitude, longitude and coordinate of the first position; a denial or an unknown
// position puts latitude and longitude back to -1 and keeps the coordinate, so the
// screens that start at it (the chat's place picker, the stores, the service tab) start
// at the last known place.
void AppDelegate::locationManager_didUpdateLocations(
    const QList<platform::kits::GeoPosition>& positions) {
  HMLocationData::sharedInstance().didUpdateLocations(positions);
}

void AppDelegate::locationManager_didFailWithError(int code) {
  HMLocationData::sharedInstance().didFailWithError(code);
}

void AppDelegate::requestLoactionService() {
  locationManager_ = platform::kits::LocationSource::create();
  if (!locationManager_) return;
  locationManager_->setDistanceFilter(100);
  locationManager_->setHandlers(
      [this](const QList<platform::kits::GeoPosition>& positions) {
        locationManager_didUpdateLocations(positions);
      },
      [this](int code) { locationManager_didFailWithError(code); });
  locationManager_->requestWhenInUseAuthorization();
  locationManager_->startUpdatingLocation();
}

void AppDelegate::initUserDefaultValue() {
  auto& prefs = Preferences::standard();
  const std::pair<const char*, bool> defaults[] = {
      {"USERDEFAULT_VIBITATR_STATUS", true},
      {"USERDEFAULT_UPDOWN_STATUS", false},
      {"USERDEFAULT_IS_ORIENTATION_KEYWINDOW", false},
      {"USERDEFAULT_IS_UPDATE_CODER", false},
      {"USERDEFAULT_LOGIN_IS_FIRST_SUCCESS", true},
      {"USERDEFAULT_NEW_INSTALL_FIRST_USE_REMOMTE", true},
  };
  for (const auto& [k, v] : defaults) {
    if (!prefs.hasStoredValue(QString::fromLatin1(k))) {
      prefs.setBool(QString::fromLatin1(k), v);
      prefs.synchronize();
    }
  }
}

void AppDelegate::initUM() {
  auto& analytics = platform::kits::Analytics::shared();
  analytics.startWithAppkey_reportPolicy_channelId(key(QStringLiteral("analyticsAppKey")), 6, QString());
  analytics.setAppVersion(platform::core::DeviceInfo::shared().appShortVersion());
}

void AppDelegate::initUMessage(const QVariantMap& options) {
  auto& push = platform::kits::PushKit::shared();
  std::optional<QJsonObject> launchPayload;
  if (options.contains(kLaunchOptionsRemoteNotificationKey)) {
    launchPayload = QJsonObject::fromVariantMap(options.value(kLaunchOptionsRemoteNotificationKey).toMap());
  }
  push.startWithAppKey_launchPayload(key(QStringLiteral("analyticsAppKey")), launchPayload);
  const int types = platform::kits::PushTypeBadge | platform::kits::PushTypeSound |
                    platform::kits::PushTypeAlert;
  const QString system = platform::core::DeviceInfo::shared().systemVersion();
  if (QVersionNumber::fromString(system) < QVersionNumber(8, 0)) {
    push.registerForRemoteNotificationTypes_categories(types);
  } else {
    using platform::kits::PushAction;
    PushAction accept{QStringLiteral("action1_identifier"), QStringLiteral("Accept"),
                      PushAction::Activation::Foreground, false, false};
    PushAction reject{QStringLiteral("action2_identifier"), QStringLiteral("Reject"),
                      PushAction::Activation::Background, true, true};
    platform::kits::PushCategory category{QStringLiteral("category1"), {accept, reject},
                                          platform::kits::PushCategory::Context::Default};
    push.registerForRemoteNotificationTypes_categories(types, {category});
  }
  push.setLogEnabled(true);
  push.setDeviceTokenHandler([this](const QByteArray& token) {
    application_didRegisterForRemoteNotificationsWithDeviceToken(token);
  });
  push.setPayloadHandler([this](const QJsonObject& payload, int state) {
    application_didReceiveRemoteNotification(payload, state);
  });
  // Messages reach this machine through the kit's inbox folder (no push service here): the
  // app reads it while it runs, as the phone delivers a message to a running app.
  if (!push.watchInbox(platform::kits::PushKit::defaultInbox())) {
    platform::core::Log::warn(QStringLiteral("push"),
                              QStringLiteral("the push inbox cannot be watched"));
  }
}

void AppDelegate::initMob() { initializeShareSimple(); }

void AppDelegate::initializeShareSimple() {
  using namespace platform::kits;
  ShareKit::shared().registerApp(
      key(QStringLiteral("shareAppKey")),
      {SharePlatformWeChat, SharePlatformQQ, SharePlatformWeibo, SharePlatformCopy},
      [](int platform) -> QString {
        if (platform == SharePlatformWeChat) return QStringLiteral("WXApi");
        if (platform == SharePlatformQQ) return QStringLiteral("QQApiInterface+TencentOAuth");
        return QString();
      },
      [](int platform) -> std::optional<SharePlatformConfig> {
        switch (platform) {
          case SharePlatformWeibo:
            return SharePlatformConfig{key(QStringLiteral("weiboAppKey")), key(QStringLiteral("weiboAppSecret")),
                                       key(QStringLiteral("weiboRedirectUri")), QStringLiteral("both")};
          case SharePlatformQQ:
            return SharePlatformConfig{key(QStringLiteral("qqAppId")), key(QStringLiteral("qqAppKey")), QString(),
                                       QStringLiteral("both")};
          case SharePlatformWeChat:
            return SharePlatformConfig{key(QStringLiteral("wechatAppId")), key(QStringLiteral("wechatAppSecret")),
                                       QString(), QString()};
          default:
            return std::nullopt;
        }
      });
}

void AppDelegate::startNetworkCheck() {
  // The system's network backend (plugins that bring GLib and D-Bus clients) loads once
  // the first frame is up: the first screen does not need it, and until then the status
  // is the desktop's usual one (reachable).
  platform::ui::Window::shared().afterFirstFrame([] {
    auto& reach = platform::net::Reachability::shared();
    reach.startMonitoring();
    reach.setChangeHandler([](platform::net::Reachability::Status s) {
      if (s == platform::net::Reachability::Status::ViaWWAN ||
          s == platform::net::Reachability::Status::ViaWiFi) {
        NotificationCenter::defaultCenter().post(NOTIFICATION_NETWORK_CHANGED_TO_REACHABLE);
      }
    });
  });
}

void AppDelegate::initBaiduMap() {
  mapManager = platform::kits::MapManager::create();
  if (mapManager) mapManager->start(key(QStringLiteral("mapKey")), nullptr);
}

void AppDelegate::installChatKit() {
  // The store chat speaks XMPP when a chat server is set; else the recording kit stays.
  if (chatKitInstalled_) return;
  chatKitInstalled_ = true;
  const auto& settings = platform::core::Settings::shared();
  platform::kits::XmppChatConfig chatConfig;
  chatConfig.host = settings.value(QStringLiteral("chat.host")).toString();
  chatConfig.port = settings.value(QStringLiteral("chat.port")).toInt();
  chatConfig.domain = settings.value(QStringLiteral("chat.domain")).toString();
  chatConfig.maxAttachmentBytes =
      settings.value(QStringLiteral("chat.maxAttachmentBytes")).toInteger(chatConfig.maxAttachmentBytes);
  chatConfig.maxMessagesPerConversation =
      settings.value(QStringLiteral("chat.maxMessagesPerConversation"))
          .toInt(chatConfig.maxMessagesPerConversation);
  // What a stanza from the server may hold: sensible values only, else the defaults.
  chatConfig.streamLimits = platform::kits::ChatStreamGuard::Limits::fromSettings();
  chatConfig.storeDir = platform::core::paths::library() + QStringLiteral("/chat");
  if (!chatConfig.host.isEmpty() && !chatConfig.domain.isEmpty() && chatConfig.port > 0) {
    platform::kits::ChatKit::install(std::make_unique<platform::kits::XmppChatKit>(chatConfig));
  }
}

void AppDelegate::initHuanxinWith_options(const QVariantMap& options) {
  installChatKit();
  auto& chat = platform::kits::ChatKit::shared();
  chat.registerSDKWithAppKey_apnsCertName_otherConfig(
      key(QStringLiteral("chatAppKey")), key(QStringLiteral("chatPushCertName")),
      {{QStringLiteral("kSDKConfigEnableConsoleLogger"), false}});
  chat.application_didFinishLaunchingWithOptions(options);
}

// ---- Root screens

void AppDelegate::initControllers() {
  if (HMUserData::sharedInstance().bNeedAutoLogin()) {
    showMainController();
  } else {
    showLoginController();
  }
}

// The main controller lives for the process: it leaves the old container (which goes with
// the window's old root) before the root changes, its view with it.
void AppDelegate::keepMainVC() {
  if (!mainVC_) return;
  mainVC_->removeFromParentViewController();
  mainVC_->setParent(this);
  if (mainVC_->isViewLoaded()) {
    mainVC_->view()->hide();
    mainVC_->view()->setParent(nullptr);
  }
}

void AppDelegate::showMainController() {
  keepMainVC();
  if (mainVC_) {
    mainVC_->goToMainCurrentRootVC();
    mainVC_->resumeUserSession();
  } else {
    mainVC_ = new HMMainVC(this);
  }
  auto* left = new HMLeftMenuVC;
  const int W = platform::core::DeviceInfo::shared().profile().size().width();
  auto* container = new platform::ui::SlideMenuController(mainVC_, left);
  container->setLeftVisibleWidth(W - 60);
  platform::ui::Window::shared().setRootViewController(container);
  // The kept remote tab's root answers whether a swipe may open the menu, in every new
  // container (it registers itself only when its view first loads).
  container->setDelegate(mainVC_->remoteView());
  openPendingHandOver();
}

void AppDelegate::showLoginController() {
  keepMainVC();
  HMLoginGuideVC* guide = HMLoginGuideVC::loginGuideForNewRoot();
  auto* nav = new platform::ui::NavigationController(guide);
  platform::ui::Window::shared().setRootViewController(nav);
}

// Every kept screen follows the language through one announcement.
void AppDelegate::reDrawAllUIForLanguage(const QString& identifier) {
  ACLanguageUtil::sharedInstance().setLanguage(identifier);
  NotificationCenter::defaultCenter().post(NOTIFICATION_LANGUAGE_CHANGED);
  keepMainVC();
  platform::ui::Window::shared().setRootViewController(nullptr);
  initControllers();
}

void AppDelegate::checkVersion() {
  checkVersion_ = std::make_shared<HMHttpServiceCheckVersion>();
  checkVersion_->setDelegate(this);
  checkVersion_->requestAppInfoWithAppID(
      platform::core::Settings::shared().value(QStringLiteral("app.storeId")).toString());
}

void AppDelegate::resultOfCheckVersion(const std::optional<QJsonObject>& result) {
  if (!result) return;
  auto& app = HMAppData::sharedInstance();
  const QString version = result->value("version").toString();
  if (QVersionNumber::fromString(app.strAppShortVersion()) < QVersionNumber::fromString(version)) {
    app.setBAppNewVersion(true);
    app.setAppStoreUrl(result->value("trackViewUrl").toString());
    auto* alert = new platform::ui::AlertView(QStringLiteral("更新"), result->value("releaseNotes").toString(),
                                              QStringLiteral("取消"), {QStringLiteral("更新")});
    alert->onClickedButtonAtIndex = [](int index) {
      if (index == 1) HMIRSharedFunction::openUrl(HMAppData::sharedInstance().appStoreUrl());
    };
    alert->show();
  } else {
    app.setBAppNewVersion(false);
  }
}

void AppDelegate::resultOfWebRequestBuy(const QString& url) {
  Preferences::standard().setString(QStringLiteral("USERDEFAULT_BUY_URL"), url);
  Preferences::standard().synchronize();
}

void AppDelegate::resultOfWebRequestInReview(const QJsonValue& code) {
  HMAppData::sharedInstance().setBAppInReview(!code.toVariant().toBool());
}

// ---- Headset and volume

void AppDelegate::changVolum(const QVariant& pluggedIn) {
  pluggedIn.toBool() ? changeVolumMax() : changeVolumRecover();
}

void AppDelegate::changeVolumMax() { platform::media::MusicPlayer::applicationMusicPlayer().setVolume(1.0f); }
void AppDelegate::changeVolumRecover() {
  platform::media::MusicPlayer::applicationMusicPlayer().setVolume(0.3f);
}

void AppDelegate::addVolumNotification() {
  if (headsetObserved_) return;
  headsetObserved_ = true;
  NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_HEADSET_IN, [this](const auto& n) { changVolum(n.object); });
}

void AppDelegate::removeVolumNotification() {
  headsetObserved_ = false;
  NotificationCenter::defaultCenter().removeObserver(this, NOTIFICATION_HEADSET_IN);
}

// ---- Lifecycle

void AppDelegate::applicationDidEnterBackground() {
  removeVolumNotification();
  auto& emitter = MixerHostAudio::sharedInstance();
  if (emitter.hasHeadset()) changeVolumRecover();
  emitter.stopAUGraph();
  lastTime_ = elapsedSeconds();
  platform::kits::Analytics::shared().event(QStringLiteral("id_app_enter_background"));
  platform::kits::ChatKit::shared().applicationDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
  addVolumNotification();
  auto& emitter = MixerHostAudio::sharedInstance();
  if (emitter.hasHeadset()) changeVolumMax();
  emitter.startAUGraph();
  if (elapsedSeconds() - lastTime_ > kAwayForStatisticS) {
    HMHttpServiceStatistic::sharedInstance().startStatistic();
  }
  platform::kits::Analytics::shared().event(QStringLiteral("id_app_enter_foreground"));
  platform::kits::ChatKit::shared().applicationWillEnterForeground();
}

void AppDelegate::applicationWillTerminate() {
  platform::kits::ChatKit::shared().applicationWillTerminate();
  platform::kits::Analytics::shared().event(QStringLiteral("id_app_stop_run"));
  MixerHostAudio::sharedInstance().stopAUGraph();
  if (locationManager_) locationManager_->stopUpdatingLocation();
}

// ---- Push, local notifications, URLs

void AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) {
  HMAppData::sharedInstance().setDeviceToken(platform::kits::PushKit::tokenDescription(token));
  platform::kits::PushKit::shared().registerDeviceToken(token);
  platform::kits::ChatKit::shared().application_didRegisterForRemoteNotificationsWithDeviceToken(token);
}

void AppDelegate::application_didReceiveRemoteNotification(const QJsonObject& payload, int state) {
  auto& push = HMPushHandler::sharedInstance();
  push.setAppLaunchedByNotification(true);
  push.applicationLaunchedByRemoteNotification(payload);
  push.handleRemoteNotification_withApplicationState(payload, state);
}

void AppDelegate::application_didReceiveLocalNotification(const QVariantMap& notification) {
  NotificationCenter::defaultCenter().post(NOTIFICATION_RECEIVE_LOCAL_NOTIFICATION, notification);
}

bool AppDelegate::application_handleOpenURL(const QUrl& url) {
  auto& wechat = platform::kits::WeChatApi::shared();
  wechat.registerApp_withDescription(key(QStringLiteral("wechatAppId")), QStringLiteral("Wechat"));
  return wechat.handleOpenURL_delegate(url, &HMWXPaymentManager::sharedManager());
}

bool AppDelegate::application_openURL_sourceApplication_annotation(const QUrl& url, const QString&) {
  auto& wechat = platform::kits::WeChatApi::shared();
  wechat.registerApp_withDescription(key(QStringLiteral("wechatAppId")), QStringLiteral("Wechat"));
  if (VEZApi::isTransfer(url)) {
    pendingHandOver_ = url;  // the latest hand-over wins
    openPendingHandOver();
  }
  return wechat.handleOpenURL_delegate(url, &HMWXPaymentManager::sharedManager());
}

// A warranty screen saves and reads cards as the logged-in user: it needs the main screen
// behind it (its way back) and the user's session with the warranty module's login. An
// address that comes earlier (at launch, over the launch ad or the login) waits for them.
bool AppDelegate::readyForHandOver() const {
  const HMUserData& user = HMUserData::sharedInstance();
  platform::ui::ViewController* root = platform::ui::Window::shared().rootViewController();
  return mainVC_ && root && mainVC_->parentViewController() == root &&
         user.shUserState() == HMUserData::kStateLoggedIn && !user.sh_UserID().isEmpty() &&
         VEZApi::userID() == user.sh_UserID();
}

void AppDelegate::openPendingHandOver() {
  if (pendingHandOver_.isEmpty() || !readyForHandOver()) return;
  const QUrl url = pendingHandOver_;
  pendingHandOver_.clear();
  const quint64 handOver = ++handOverGeneration_;
  QPointer<AppDelegate> self(this);
  // The screen reads the module's token when it is built: it is fetched first.
  VEZApi::withToken([self, url, handOver] {
    if (!self || self->handOverGeneration_ != handOver) return;  // a newer one came
    if (!self->readyForHandOver()) {
      // The session ended meanwhile: the address waits for the next one.
      if (self->pendingHandOver_.isEmpty()) self->pendingHandOver_ = url;
      return;
    }
    VEZApi::registerAppTransfer(url);
  });
}

bool AppDelegate::application_openURL_options(const QUrl& url) {
  return platform::kits::WeChatApi::shared().handleOpenURL_delegate(url, &HMWXPaymentManager::sharedManager());
}
