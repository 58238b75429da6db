/*
 * Stateless helpers for a TV remote app: network facts, once-in-a-while gates, link handling,
 * small pictures, text checks and device naming. What the helpers remember between calls lives
 * outside the class: gates, counters and the last visited page in the standard preferences, and
 * the last screen picture in a slot guarded by a mutex. Some calls record as they answer, so
 * asking twice can give two different results. Link checks build on one another, from a loose
 * pattern through a strict parse to the list of known sites. Absent facts come back as nullopt,
 * empty text or a null picture rather than as errors.
 */
#include "ZEVUnityClass.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QWidget>
#include <array>
#include <mutex>

#include "ZEVFileManger.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/net/HostProbes.h"
#include "platform/net/NetworkFacts.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Overlay.h"

namespace {

namespace core = platform::core;
namespace net = platform::net;

core::Preferences& prefs() { return core::Preferences::standard(); }

// The gates take the time from the application clock, so a substituted clock moves them all
// together.
double nowSeconds() { return core::clock().now(); }

// Seconds stored as the 32-bit float the gates have always kept.
double asStoredFloat(double seconds) { return static_cast<double>(static_cast<float>(seconds)); }

void unityClassLog(const QString& message) { core::Log::info(QStringLiteral("tv-unity"), message); }

// anchoredPattern ties the pattern to both ends of the text, so a match inside a longer text does
// not count and neither does a trailing line break.
bool wholeMatch(const QString& pattern, const QString& text) {
  const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
  return re.match(text).hasMatch();
}

// The one slot that keeps the last screen image (a service of the application context).
struct ScreenImageSlot {
  // Guards image: getNormalImage writes it and getScreenImg reads it, and both must hold this
  // lock.
  std::mutex mutex;
  // Null until getNormalImage has run for the first time.
  QImage image;
};

ScreenImageSlot& screenSlot() { return core::AppContext::current().service<ScreenImageSlot>(); }

// A site of getWebFrom: the pieces any of which names it.
struct Site {
  QStringList pieces;
  QString name;
};

// The maker's own pages come from the settings "tv.sites.*"; an unset one matches nothing.
QString makerPiece(const char* key, const QString& suffix = QString()) {
  const QString v =
      core::Settings::shared().string(QStringLiteral("tv.sites.") + QLatin1String(key));
  // An unset host must not let the suffix through alone: the bare path would then match that path
  // on any host.
  return v.isEmpty() ? QString() : v + suffix;
}

// Builds the list anew on each call, so a changed setting takes effect at once. Order matters
// because knownSite stops at the first hit: put a more specific piece before a broader one.
QList<Site> sites() {
  auto pieces = [](std::initializer_list<QString> list) {
    QStringList out;
    for (const QString& p : list) {
      // Empty pieces have to go, because every string contains the empty string and such a piece
      // would claim every address. A site left with no pieces matches nothing.
      if (!p.isEmpty()) out << p;
    }
    return out;
  };
  return {
      {pieces({QStringLiteral("youku.com")}), QStringLiteral("优酷")},
      {pieces({QStringLiteral("tudou.com")}), QStringLiteral("土豆")},
      {pieces({QStringLiteral("iqiyi.com")}), QStringLiteral("爱奇艺")},
      {pieces({QStringLiteral("letv.com"), QStringLiteral("www.le.com")}), QStringLiteral("乐视")},
      {pieces({QStringLiteral("qq.com")}), QStringLiteral("腾讯视频")},
      {pieces({QStringLiteral("sohu.com")}), QStringLiteral("搜狐视频")},
      {pieces({QStringLiteral("56.com")}), QStringLiteral("56视频")},
      {pieces({QStringLiteral("cntv.cn"), QStringLiteral("cctv.com")}), QStringLiteral("CNTV")},
      {pieces({QStringLiteral("meipai.com")}), QStringLiteral("美拍")},
      {pieces({QStringLiteral("pps.tv")}), QStringLiteral("PPS")},
      {pieces({QStringLiteral("yinyuetai.com")}), QStringLiteral("音悦台")},
      {pieces({QStringLiteral("bilibili.com")}), QStringLiteral("哔哩哔哩")},
      {pieces({QStringLiteral("voole.com"), makerPiece("partnerHost")}), QStringLiteral("优朋")},
      {pieces({makerPiece("contentHost", QStringLiteral("/website/live/share.php"))}),
       QStringLiteral("网络电视")},
      {pieces({QStringLiteral("mgtv.com"), QStringLiteral("hunantv.com")}),
       QStringLiteral("芒果TV")},
      {pieces({makerPiece("contentHost", QStringLiteral("/website/specialTopic"))}),
       QStringLiteral("专题")},
      {pieces({QStringLiteral("pptv.com")}), QStringLiteral("PPTV")},
      {pieces({QStringLiteral("acfun.")}), QStringLiteral("AcFun")},
      {pieces({QStringLiteral("zhanqi.tv")}), QStringLiteral("战旗直播")},
      {pieces({QStringLiteral("huya.com")}), QStringLiteral("虎牙直播")},
  };
}

std::optional<QString> knownSite(const QString& address) {
  for (const Site& s : sites()) {
    for (const QString& p : s.pieces) {
      // Looks anywhere in the address, path and query included, and is case-sensitive. The address
      // need not be a well-formed URL.
      if (address.contains(p)) return s.name;
    }
  }
  return std::nullopt;
}

// Draws the characters side by side from the digit pictures, `gap` points apart, each
// at twice the size of "number_0".
std::optional<QImage> digitsImage(const QString& text, qreal gap, bool withColon) {
  const platform::ui::Image zero = platform::ui::Image::named(QStringLiteral("number_0.png"));
  // One size serves all characters; a picture of other proportions is stretched to fit the cell.
  const QSizeF glyph = zero.size() * 2;
  const int count = static_cast<int>(text.size());
  // Covers empty text as well as a "number_0.png" without a size; either would give a canvas with
  // nothing to draw on.
  if (count == 0 || glyph.isEmpty()) {
    unityClassLog(QStringLiteral("could not scale image"));
    return std::nullopt;
  }
  // Gaps lie only between characters, hence count - 1. Five characters 20 wide with a gap of 8
  // need 4 * 8 + 5 * 20 = 132.
  const QSize canvas(qRound((count - 1) * gap + count * glyph.width()), qRound(glyph.height()));
  QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and the glyphs do not cover the gaps, so it must be
  // cleared before painting.
  out.fill(Qt::transparent);
  QPainter p(&out);
  for (int i = 0; i < count; ++i) {
    const QChar c = text.at(i);
    // The colon has a picture with its own name; other characters go into the file name as they
    // are, so the text should hold only characters that have a picture.
    const QString name = withColon && c == QLatin1Char(':')
                             ? QStringLiteral("number_colon.png")
                             : QStringLiteral("number_%1.png").arg(c);
    platform::ui::Image::named(name).draw(p, QRectF(QPointF(i * (glyph.width() + gap), 0), glyph));
  }
  return out;
}

// The canvas takes the size of the device screen, not of the view, so a smaller view leaves the
// rest transparent and a larger one is cut off. A null view gives a fully transparent picture.
QImage renderView(QWidget* view, int scale) {
  const QSize points = core::DeviceInfo::shared().profile().size();
  QImage image(points * scale, QImage::Format_ARGB32_Premultiplied);
  // Set before rendering so that the view still draws in points: 375 x 667 points at scale 2 fill
  // 750 x 1334 pixels.
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  if (view) view->render(&image);
  return image;
}

// The view takes the picture's own size, rounded to whole units, and belongs to the caller.
std::unique_ptr<platform::ui::ImageView> imageViewAt(const QString& name, const QPointF& at) {
  const platform::ui::Image image = platform::ui::Image::named(name);
  auto v = std::make_unique<platform::ui::ImageView>(image);
  v->setGeometry(QRectF(at, image.size()).toRect());
  return v;
}

// Saving, reading and removing the ad picture must use the same name and folder, so both are kept
// here.
const QString kAdImage = QStringLiteral("TVRq_AD_Image");
const QString kAdFolder = QStringLiteral("otherIcon");

}  // namespace

// ---- network ------------------------------------------------------------------------------

std::optional<QString> ZEVUnityClass::getIPAddress() {
  const auto wifi = net::NetworkFacts::shared().wifiAddress();
  if (!wifi) return std::nullopt;
  // The port falls back to 12312 when the setting is absent.
  const qint64 port = core::Settings::shared().integer(QStringLiteral("mediaServer.port"), 12312);
  return QStringLiteral("http://%1:%2/").arg(wifi->address).arg(port);
}

std::optional<QString> ZEVUnityClass::getLocalIPAddress() {
  const auto wifi = net::NetworkFacts::shared().wifiAddress();
  if (!wifi) return std::nullopt;
  // Unlike getIPAddress, this has neither port nor closing slash, so a caller can append its own
  // port.
  return QStringLiteral("http://") + wifi->address;
}

std::optional<QJsonObject> ZEVUnityClass::getLocalIpAndNetMask() {
  const auto wifi = net::NetworkFacts::shared().wifiAddress();
  if (!wifi) return std::nullopt;
  return QJsonObject{{QStringLiteral("ip"), wifi->address},
                     {QStringLiteral("netMask"), wifi->netMask}};
}

std::optional<QString> ZEVUnityClass::getHostFromIPAddress(const QString& ip) {
  return net::HostProbes::shared().hostName(ip);
}

bool ZEVUnityClass::checkConnectType() {
  const auto name = net::NetworkFacts::shared().wifiName();
  if (!name) return false;
  // Not anchored: a hyphen followed by at least five digits anywhere in the name is enough.
  // "TV-12345" and "TV-123456" match, "TV-1234" does not.
  static const QRegularExpression hotspot(QStringLiteral("-\\d{5}"));
  return hotspot.match(*name).hasMatch();
}

QString ZEVUnityClass::getCurrentSSID() {
  return net::NetworkFacts::shared().wifiName().value_or(QLatin1String(""));
}

bool ZEVUnityClass::isWifiNetworkAvaliable() {
  return net::Reachability::shared().isReachableViaWiFi();
}

bool ZEVUnityClass::isNetworkAvailable() { return net::Reachability::shared().isReachable(); }

QString ZEVUnityClass::getServerPath() {
  return ZEVFileManger::getFolderPathInRoot(QStringLiteral("mediaServer"));
}

// ---- gates, counters and version ----------------------------------------------------------

bool ZEVUnityClass::shouldLaunchADCheck() {
  // Read once, so that the comparison and the stored value use the same moment.
  const double now = nowSeconds();
  const QDate today =
      QDateTime::fromMSecsSinceEpoch(core::clock().nowMs(), core::clock().timeZone()).date();
  // Month and day are not padded, so 11 January and 1 November give the same text. The day is
  // therefore only good together with the elapsed time below.
  const QString day =
      QStringLiteral("%1%2%3").arg(today.year()).arg(today.month()).arg(today.day());
  // Closed only while both hold: same day and no more than 28800 seconds (8 hours) passed. Opened
  // at 09:00, it is closed at 16:00 and open again at 18:00; opened at 23:00, it opens again just
  // after midnight.
  if (day == prefs().stringForKey(QStringLiteral("ZEV_LAUNCH_AD_DATE")) &&
      now <= prefs().doubleForKey(QStringLiteral("ZEV_LAUNCH_AD")) + 28800.0) {
    return false;
  }
  // Opening the gate also records it, so ask once per decision and keep the answer. The float
  // rounding matters little against 8 hours: near 1.7 billion seconds neighbouring floats are 128
  // apart, which shifts the stored time by at most 64 seconds.
  prefs().setDouble(QStringLiteral("ZEV_LAUNCH_AD"), asStoredFloat(now));
  prefs().setString(QStringLiteral("ZEV_LAUNCH_AD_DATE"), day);
  return true;
}

bool ZEVUnityClass::shouldCheck() {
  const double now = nowSeconds();
  // Opens once more than 86400 seconds (24 hours) have passed, whatever the calendar day. Its key
  // is separate from the launch ad's, so the two gates do not affect each other.
  if (now <= prefs().doubleForKey(QStringLiteral("ZEV_LAST_CHECKED_TIME")) + 86400.0) return false;
  prefs().setDouble(QStringLiteral("ZEV_LAST_CHECKED_TIME"), asStoredFloat(now));
  return true;
}

bool ZEVUnityClass::isDongleCanUpdate() {
  return prefs().boolForKey(QStringLiteral("ZEV_DONGLE_CAN_UPDATE"));
}

void ZEVUnityClass::setDongleCanUpdate(bool canUpdate) {
  prefs().setBool(QStringLiteral("ZEV_DONGLE_CAN_UPDATE"), canUpdate);
}

void ZEVUnityClass::launchCountAdd() {
  // Goes through getLaunchCount so that reading and writing use the same key.
  prefs().setInteger(QStringLiteral("APP_LAUNCH_COUNT"), getLaunchCount() + 1);
}

qint64 ZEVUnityClass::getLaunchCount() {
  return prefs().integerForKey(QStringLiteral("APP_LAUNCH_COUNT"));
}

void ZEVUnityClass::clearLaunchCount() {
  prefs().setInteger(QStringLiteral("APP_LAUNCH_COUNT"), 0);
}

bool ZEVUnityClass::canTipStars() {
  const qint64 n = getLaunchCount();
  // Exact counts, not thresholds: the answer stays true for as long as the count stands at one of
  // them, and is false again after the next launchCountAdd. After clearLaunchCount the series
  // starts over.
  return n == 3 || n == 18 || n == 35;
}

// Returns 0 when no version was stored, 1 when another version was stored and 2 when the current
// one was. The first two also store the current version, so a second call returns 2; a caller that
// needs the answer later must keep it.
qint64 ZEVUnityClass::isAPPFirstLoad() {
  const QString key = QStringLiteral("last_run_version_of_application");
  const QString current = getCurrentVersion();
  const QString stored = prefs().stringForKey(key);
  // A null string means nothing stored, which is what separates a first run from an update further
  // down.
  if (!stored.isNull() && stored == current) return 2;
  prefs().setString(key, current);
  return stored.isNull() ? 0 : 1;
}

QString ZEVUnityClass::getCurrentVersion() { return core::DeviceInfo::shared().appShortVersion(); }

bool ZEVUnityClass::checkNewVersion(bool) { return false; }

void ZEVUnityClass::openInAppStore() {}

// ---- addresses and pages ------------------------------------------------------------------

QString ZEVUnityClass::encodeUrl(const QString& text) {
  // Letters, digits, "." and "_" stay; the space is kept and then written as "%20".
  QString out = QString::fromLatin1(
      QUrl::toPercentEncoding(text, QByteArrayLiteral(" "), QByteArrayLiteral("-~")));
  // "a b-c/d" becomes "a%20b%2Dc%2Fd". As ":" and "/" are encoded too, pass a single component,
  // not a whole address; and since "%" becomes "%25", encoding twice changes the result.
  out.replace(QLatin1Char(' '), QLatin1String("%20"));
  return out;
}

std::optional<QString> ZEVUnityClass::getWebFrom(const QString& address) {
  // Known sites come first and are sought in the raw text, so even an address that does not parse
  // can get a name.
  if (auto site = knownSite(address)) return site;
  const QUrl url(address, QUrl::StrictMode);
  // Without a scheme the text parses as a path and has no host, so "example.org/page" ends here
  // unless it names a known site.
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  QString host = url.host();
  host.remove(QStringLiteral("www."));
  return host;
}

void ZEVUnityClass::saveLastestVisitWeb_title(const QString& address, const QString& title) {
  // Address and title are written as a pair and overwrite the previous visit; no longer history is
  // kept.
  prefs().setString(QStringLiteral("ZEV_USER_VISIT_WEB_URL"), address);
  prefs().setString(QStringLiteral("ZEV_USER_VISIT_WEB_TITLE"), title);
}

QStringList ZEVUnityClass::getLastestVisitWeb() {
  const QString address = prefs().stringForKey(QStringLiteral("ZEV_USER_VISIT_WEB_URL"));
  const QString title = prefs().stringForKey(QStringLiteral("ZEV_USER_VISIT_WEB_TITLE"));
  const QString shownAddress = address.isNull() ? QStringLiteral("") : address;
  // The title falls back in steps: the stored title, else the address, else this "no data" text.
  // The result thus has two entries in every case, address first, and the second can be shown as
  // it is.
  QString shownTitle = QStringLiteral("暂无数据");
  if (!title.isEmpty()) {
    shownTitle = title;
  } else if (!address.isEmpty()) {
    shownTitle = address;
  }
  return {shownAddress, shownTitle};
}

// Derives a repeatable six-character code from the salted MD5 of the text. It cannot be turned
// back into the text, two texts may share a code, and changing the salt setting changes the codes.
QString ZEVUnityClass::shortUrl(const QString& text) {
  const QString salt = core::Settings::shared().string(QStringLiteral("keys.shortUrlSalt"));
  const QByteArray hex =
      QCryptographicHash::hash((salt + text).toUtf8(), QCryptographicHash::Md5).toHex();
  static const QString alphabet =
      QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  unityClassLog(QStringLiteral("chars = %1").arg(alphabet.size()));
  unityClassLog(QStringLiteral("hex = %1").arg(QString::fromLatin1(hex)));
  QStringList codes;
  for (int k = 0; k < 4; ++k) {
    // Eight hex digits are 32 bits; the mask keeps 30, which is six steps of five bits.
    quint64 h = hex.mid(8 * k, 8).toULongLong(nullptr, 16) & 0x3FFFFFFF;
    QString code;
    for (int i = 0; i < 6; ++i) {
      // The mask 0x3D caps the index at 61, the last place in the 62-character alphabet, so at()
      // stays in range; a shorter alphabet or a wider mask would break that. For h = 0x4F the
      // index is 13, giving "n"; after the shift h is 2, and 2 & 0x3D is 0, giving "a".
      code += alphabet.at(static_cast<qsizetype>(h & 0x3D));
      h >>= 5;
    }
    codes << code;
  }
  return codes.first();
}

bool ZEVUnityClass::isNeedShowPushAlert() {
  const QString text = platform::ui::Pasteboard::general().string();
  // The cheap tests run first. Passing false demands a known site, so a copied link to any other
  // page raises no alert.
  return !text.isEmpty() && isAvailableUrl(text) && isSupportPush(text, false);
}

bool ZEVUnityClass::isSupportPush(const QString& address, bool anySite) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return false;
  }
  // With anySite true a well-formed web address suffices; otherwise it must also contain a piece
  // of a known site.
  return anySite || knownSite(address).has_value();
}

// ---- images -------------------------------------------------------------------------------

std::optional<QImage> ZEVUnityClass::timeToImage(const QString& text) {
  return digitsImage(text, 8.0, true);
}

std::optional<QImage> ZEVUnityClass::numberToImage(int number) {
  return digitsImage(QString::number(number), 4.0, false);
}

QImage ZEVUnityClass::getHighImage(QWidget* view) {
  // Rendered at the device scale and not kept, so getScreenImg does not return this picture.
  return renderView(view, core::DeviceInfo::shared().profile().scale);
}

QImage ZEVUnityClass::getNormalImage(QWidget* view) {
  QImage image = renderView(view, 1);
  ScreenImageSlot& slot = screenSlot();
  // Taken only after rendering, so readers do not wait while the view is drawn.
  std::lock_guard lock(slot.mutex);
  slot.image = image;
  return image;
}

QImage ZEVUnityClass::getScreenImg() {
  ScreenImageSlot& slot = screenSlot();
  std::lock_guard lock(slot.mutex);
  // The copy is made before the lock is released. QImage shares its pixels until one side writes,
  // so the copy is cheap and later changes to it leave the slot alone.
  return slot.image;
}

std::unique_ptr<platform::ui::ImageView> ZEVUnityClass::getRedFocusImgV(const QPointF& point) {
  return imageViewAt(QStringLiteral("update_tipImg.png"), point);
}

std::unique_ptr<platform::ui::ImageView> ZEVUnityClass::getNewFocusImgV() {
  return imageViewAt(QStringLiteral("update_newImg.png"), QPointF(0, 0));
}

std::unique_ptr<platform::ui::ImageView> ZEVUnityClass::getDisConnectImgV(const QPointF&) {
  // There is no picture for this state; callers must expect null.
  return nullptr;
}

QImage ZEVUnityClass::imageWithColor(const QColor& color) {
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

bool ZEVUnityClass::saveADImage(const QByteArray& imageData) {
  // The folder is created before the save so that the first picture has a place to go. Only the
  // result of the save is reported.
  ZEVFileManger::createFolder(kAdFolder);
  return ZEVFileManger::saveImage_imgName_toFolder(imageData, kAdImage, kAdFolder);
}

std::optional<QImage> ZEVUnityClass::getADImage() {
  return ZEVFileManger::getImage_fromFolder(kAdImage, kAdFolder);
}

void ZEVUnityClass::removeADImage() { ZEVFileManger::removeImg_fromFolder(kAdImage, kAdFolder); }

// ---- validation, JSON and device ----------------------------------------------------------

bool ZEVUnityClass::isMobileNumber(const QString& text) {
  // Eleven digits starting with 1; a country prefix, spaces or hyphens make it fail.
  return wholeMatch(QStringLiteral("^1[0-9]{10}$"), text);
}

bool ZEVUnityClass::isAvailableEmail(const QString& text) {
  return wholeMatch(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"), text);
}

bool ZEVUnityClass::isAvailableNum(const QString& text) {
  // Empty text passes, as zero digits are allowed; nine digits fail.
  return wholeMatch(QStringLiteral("[0-9]{0,8}"), text);
}

bool ZEVUnityClass::isAvailableUrl(const QString& text) {
  // A loose shape test: nothing need follow "://", but white space anywhere fails.
  return wholeMatch(QStringLiteral("[a-zA-z]+://[^\\s]*"), text);
}

// Walks the text by grapheme, so that a base character and its combining marks are judged
// together, and stops at the first hit. Each grapheme is judged by its first one or two UTF-16
// units.
bool ZEVUnityClass::stringContainsEmoji(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = finder.toNextBoundary();
    // The finder returns -1 when it has no further boundary; taking the rest of the text then
    // guarantees that the loop advances and ends.
    if (end < 0 || end <= start) end = text.size();
    const QStringView s = QStringView(text).mid(start, end - start);
    start = end;
    const char16_t hs = s.at(0).unicode();
    if (hs >= 0xD800 && hs <= 0xDBFF) {
      // A high surrogate with nothing after it cannot be decoded and is passed over.
      if (s.size() > 1) {
        const char16_t ls = s.at(1).unicode();
        // Joins the surrogate pair into one code point: D83D DE00 gives 0x3D * 0x400 + 0x200 +
        // 0x10000 = 0x1F600, which lies in the range below.
        const uint uc = ((hs - 0xD800) * 0x400) + (ls - 0xDC00) + 0x10000;
        if (uc >= 0x1D000 && uc <= 0x1F77F) return true;
      }
    } else if (s.size() > 1) {
      // U+20E3 is the enclosing keycap, as in a digit drawn on a key. Other combinations, such as
      // a letter with an accent, do not count.
      if (s.at(1).unicode() == 0x20E3) return true;
    } else {
      // Single units from the symbol blocks. The first range is broad: arrows, mathematical signs
      // and the trademark sign count as emoji too.
      if ((hs >= 0x2100 && hs <= 0x27FF) || (hs >= 0x2B05 && hs <= 0x2B07) ||
          (hs >= 0x2934 && hs <= 0x2935) || (hs >= 0x3297 && hs <= 0x3299) || hs == 0x00A9 ||
          hs == 0x00AE || hs == 0x303D || hs == 0x3030 || hs == 0x2B55 || hs == 0x2B1C ||
          hs == 0x2B1B || hs == 0x2B50) {
        return true;
      }
    }
  }
  return false;
}

std::optional<QJsonValue> ZEVUnityClass::jsonObjctFromString(const QString& text) {
  return core::json::parse(text.toUtf8());
}

QString ZEVUnityClass::stringFromJsonObject(const QJsonValue& value) {
  // Only objects and arrays are written out; a bare string, number, bool or null gives empty text.
  if (!value.isObject() && !value.isArray()) return QStringLiteral("");
  return QString::fromUtf8(core::json::pretty(value));
}

QString ZEVUnityClass::deviceString() {
  static const QHash<QString, QString> names = {
      {"iPhone1,1", "iPhone 2G (A1203)"},
      {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
      {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
      {"iPhone3,1", "iPhone 4 (A1332)"},
      {"iPhone3,2", "iPhone 4 (A1332)"},
      {"iPhone3,3", "iPhone 4 (A1349)"},
      {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
      {"iPhone5,1", "iPhone 5 (A1428)"},
      {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
      {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
      {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
      {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
      {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
      {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
      {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
      {"iPod1,1", "iPod Touch 1G (A1213)"},
      {"iPod2,1", "iPod Touch 2G (A1288)"},
      {"iPod3,1", "iPod Touch 3G (A1318)"},
      {"iPod4,1", "iPod Touch 4G (A1367)"},
      {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
      {"iPad1,1", "iPad 1G (A1219/A1337)"},
      {"iPad2,1", "iPad 2 (A1395)"},
      {"iPad2,2", "iPad 2 (A1396)"},
      {"iPad2,3", "iPad 2 (A1397)"},
      {"iPad2,4", "iPad 2 (A1395+New Chip)"},
      {"iPad2,5", "iPad Mini 1G (A1432)"},
      {"iPad2,6", "iPad Mini 1G (A1454)"},
      {"iPad2,7", "iPad Mini 1G (A1455)"},
      {"iPad3,1", "iPad 3 (A1416)"},
      {"iPad3,2", "iPad 3 (A1403)"},
      {"iPad3,3", "iPad 3 (A1430)"},
      {"iPad3,4", "iPad 4 (A1458)"},
      {"iPad3,5", "iPad 4 (A1459)"},
      {"iPad3,6", "iPad 4 (A1460)"},
      {"iPad4,1", "iPad Air (A1474)"},
      {"iPad4,2", "iPad Air (A1475)"},
      {"iPad4,3", "iPad Air (A1476)"},
      {"iPad4,4", "iPad Mini 2G (A1489)"},
      {"iPad4,5", "iPad Mini 2G (A1490)"},
      {"iPad4,6", "iPad Mini 2G (A1491)"},
      {"i386", "iPhone Simulator"},
      {"x86_64", "iPhone Simulator"},
  };
  const QString machine = core::DeviceInfo::shared().machineIdentifier();
  // An identifier missing from the table is returned unchanged, so "iPhone8,1" comes back as
  // "iPhone8,1" and the result still names the device.
  return names.value(machine, machine);
}

void ZEVUnityClass::showAlertView(const QString& message) {
  // The alert belongs to the window once shown and deletes itself when dismissed.
  auto* alert = new platform::ui::AlertView(QStringLiteral("温馨提示"), message,
                                            QStringLiteral("我知道了"), QStringList());
  alert->show();
}
