#pragma once
// Class-level helpers of the TV module: the phone's own network facts (Wi-Fi address and
// mask, network name, whether the phone is on a dongle's own hotspot), the folder and
// base address of the phone's media server, once-per-period gates in the preferences
// store, URL encoding and the naming of video sites, a short code, digit images,
// validators and JSON converters. Used on the main thread.

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace platform::ui {
class ImageView;
}

class ZEVUnityClass {
 public:
  ZEVUnityClass() = delete;

  // ---- network (the Wi-Fi interface, IPv4) ----
  // "http://<address>:<media server port>/", the port from the setting "mediaServer.port".
  static std::optional<QString> getIPAddress();
  // "http://<address>".
  static std::optional<QString> getLocalIPAddress();
  // {"ip": address, "netMask": mask}.
  static std::optional<QJsonObject> getLocalIpAndNetMask();
  static std::optional<QString> getHostFromIPAddress(const QString& ip);
  // On a dongle's own hotspot: the network name holds a hyphen and five digits.
  static bool checkConnectType();
  // The network name; empty text without network information.
  static QString getCurrentSSID();
  static bool isWifiNetworkAvaliable();
  static bool isNetworkAvailable();
  // The folder the phone's media server publishes.
  static QString getServerPath();

  // ---- gates, counters and version ----
  // Opens at the first call of a day and 8 hours after it last opened.
  static bool shouldLaunchADCheck();
  // Opens once a day.
  static bool shouldCheck();
  static bool isDongleCanUpdate();
  static void setDongleCanUpdate(bool canUpdate);
  static void launchCountAdd();
  static qint64 getLaunchCount();
  static void clearLaunchCount();
  static bool canTipStars();
  // 2: this version ran before; 1: another version ran before; 0: first run at all.
  static qint64 isAPPFirstLoad();
  static QString getCurrentVersion();
  static bool checkNewVersion(bool showAlert);
  static void openInAppStore();

  // ---- addresses and pages ----
  static QString encodeUrl(const QString& text);
  // The video site an address belongs to; else its host without "www."; none when the
  // text is no address.
  static std::optional<QString> getWebFrom(const QString& address);
  static void saveLastestVisitWeb_title(const QString& address, const QString& title);
  // [address, title].
  static QStringList getLastestVisitWeb();
  static QString shortUrl(const QString& text);
  static bool isNeedShowPushAlert();
  // Whether an address can be pushed to the TV: an http or https address of one of the
  // video sites getWebFrom knows, or of any site when `anySite`.
  static bool isSupportPush(const QString& address, bool anySite);

  // ---- images ----
  // The characters of `text` drawn from the digit pictures ("number_<c>", the colon
  // "number_colon"); none when nothing could be drawn.
  static std::optional<QImage> timeToImage(const QString& text);
  static std::optional<QImage> numberToImage(int number);
  static QImage getHighImage(QWidget* view);
  static QImage getNormalImage(QWidget* view);
  // The last image made by getNormalImage.
  static QImage getScreenImg();
  static std::unique_ptr<platform::ui::ImageView> getRedFocusImgV(const QPointF& point);
  static std::unique_ptr<platform::ui::ImageView> getNewFocusImgV();
  static std::unique_ptr<platform::ui::ImageView> getDisConnectImgV(const QPointF& point);
  static QImage imageWithColor(const QColor& color);
  static bool saveADImage(const QByteArray& imageData);
  static std::optional<QImage> getADImage();
  static void removeADImage();

  // ---- validation, JSON and device ----
  static bool isMobileNumber(const QString& text);
  static bool isAvailableEmail(const QString& text);
  static bool isAvailableNum(const QString& text);
  static bool isAvailableUrl(const QString& text);
  static bool stringContainsEmoji(const QString& text);
  static std::optional<QJsonValue> jsonObjctFromString(const QString& text);
  static QString stringFromJsonObject(const QJsonValue& value);
  static QString deviceString();
  static void showAlertView(const QString& message);
};
