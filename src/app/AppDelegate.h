#pragma once
// The application delegate: the launch sequence (database install, root screen, kits,
// emitter, reachability, statistics), the root rebuilds after a login, a logout or a
// language change, the lifecycle events, opened URLs, and push and local notifications.
// A service of the application context; main thread.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <memory>

#include "HMBuyAccessoryVC.h"
#include "HMHttpServiceBuy.h"
#include "HMHttpServiceCheckVersion.h"
#include "HMHttpServiceInreview.h"
#include "HMIndicatorVC.h"
#include "HMLaunchVC.h"
#include "HMNotifyDetail.h"

#include "HMMainVC.h"
namespace platform::kits {
struct GeoPosition;
class LocationSource;
class MapManager;
}  // namespace platform::kits

class AppDelegate : public QObject,
                    public HMHttpServiceBuyDelegate,
                    public HMHttpServiceInreviewDelegate,
                    public HMHttpServiceCheckVersionDelegate,
                    public HMLaunchVCDelegate,
                    public HMBuyAccessoryVCDelegate,
                    public HMNotifyDetailDelegate,
                    public HMIndicatorVCDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kStatisticDelayMs = 2000;
  static constexpr qint64 kAwayForStatisticS = 60;
  // The launch options' key of a push payload.
  static inline const QString kLaunchOptionsRemoteNotificationKey =
      QStringLiteral("UIApplicationLaunchOptionsRemoteNotificationKey");

  static AppDelegate& sharedAppDelegate();
  AppDelegate();
  ~AppDelegate() override;

  bool application_willFinishLaunchingWithOptions(const QVariantMap& options);
  bool application_didFinishLaunchingWithOptions(const QVariantMap& options);
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  void applicationWillTerminate();
  void applicationDidBecomeActive() {}
  void applicationWillResignActive() {}
  void application_willChangeStatusBarOrientation_duration(int, double) {}
  void application_didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token);
  // Nothing to do: the push kit simply has no token then.
  void application_didFailToRegisterForRemoteNotificationsWithError(int) {}
  // Location answers: the first position's latitude, longitude and coordinate are
  // stored; a refusal or an unknown position puts latitude and longitude back to -1 and
  // keeps the coordinate.
  void locationManager_didUpdateLocations(const QList<platform::kits::GeoPosition>& positions);
  void locationManager_didFailWithError(int code);
  // The launch's position source (none before the launch).
  platform::kits::LocationSource* locationManager() const { return locationManager_.get(); }
  void application_didReceiveRemoteNotification(const QJsonObject& payload, int applicationState);
  void application_didReceiveLocalNotification(const QVariantMap& notification);
  // The three URL entry points.
  bool application_handleOpenURL(const QUrl& url);
  bool application_openURL_sourceApplication_annotation(const QUrl& url, const QString& source);
  bool application_openURL_options(const QUrl& url);

  void initControllers();
  void showMainController();
  void showLoginController();
  void initIndicator() { initControllers(); }
  void showMainVCFromLaunch() override { initControllers(); }
  void showMainVCFromIndicator() override { initControllers(); }
  void showMainVCBuyAccessory() override { initControllers(); }
  platform::ui::ViewController* buyAccessoryPageForLaunch() override;
  void showMainVCNotifyDetail() override { initControllers(); }
  void reDrawAllUIForLanguage(const QString& identifier);
  void checkVersion();
  void resultOfWebRequestBuy(const QString& url) override;
  void resultOfWebRequestInReview(const QJsonValue& code) override;
  void resultOfCheckVersion(const std::optional<QJsonObject>& result) override;
  // The headset notification's handler: plugged in (true) plays loud, else recovers.
  void changVolum(const QVariant& pluggedIn);
  void changeVolumMax();
  void changeVolumRecover();
  void addVolumNotification();
  void removeVolumNotification();

  HMMainVC* mainVC() const { return mainVC_; }
  // When the app last started or went to the background, in seconds of the clock's elapsed time.
  double lastTime() const { return lastTime_; }
  // A warranty hand-over address that waits for the main screen and the user's session.
  QUrl pendingHandOver() const { return pendingHandOver_; }

 private:
  void keepMainVC();
  void initDatabase();
  void requestLoactionService();
  void initUserDefaultValue();
  void initUM();
  void initUMessage(const QVariantMap& options);
  void initMob();
  void initializeShareSimple();
  void startNetworkCheck();
  void initBaiduMap();
  void initHuanxinWith_options(const QVariantMap& options);
  // Installs the XMPP chat kit when chat.host and chat.domain are set (once).
  void installChatKit();
  void initAdPosition();
  void initServerLayout();
  bool readyForHandOver() const;
  // Opens the waiting hand-over once the main screen and the session exist.
  void openPendingHandOver();

  QPointer<HMMainVC> mainVC_;
  double lastTime_ = 0;
  std::unique_ptr<platform::kits::LocationSource> locationManager_;
  std::unique_ptr<platform::kits::MapManager> mapManager;
  std::shared_ptr<HMHttpServiceCheckVersion> checkVersion_;
  bool headsetObserved_ = false;
  bool chatKitInstalled_ = false;
  QUrl pendingHandOver_;
  quint64 handOverGeneration_ = 0;  // the latest hand-over taken from the waiting slot
};
