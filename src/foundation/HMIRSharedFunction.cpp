/*
 * Gathers the app's stateless helpers, with little state behind them: two translation-table
 * providers under one mutex, a URL opener kept by the application context, and a mutex for
 * creating the device id. Addresses take one path, from openUrl through isOpenableUrl to the call
 * prompt, the app's own URL entry or openWithSystem. Error texts go from an answer's code to a
 * bundle JSON file. The translation lookups answer an empty text until setLanguageTables has run.
 */
#include "HMIRSharedFunction.h"

#include <zlib.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <limits>
#include <mutex>

#include "ACLanguageUtil.h"
#include "HMCallPrompt.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Keychain.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/kits/WeChatApi.h"

using platform::core::Log;
using platform::core::Settings;

namespace {

// Guards both providers below. Readers copy one under the lock and call the copy after releasing
// it, so a slow provider, or one that registers new tables, cannot block or deadlock the others.
std::mutex g_hooksMutex;
HMIRSharedFunction::LanguageTableProvider g_types, g_brands;

// The URL opener in force: a service of the context, so one a test installs goes with it.
struct UrlOpenerSlot {
  // Held only to set or copy `opener`, never while the opener runs.
  std::mutex mutex;
  std::function<void(const QString&)> opener;
};
// Covers both the read and the write in getUUIDString. Without it, two threads on first use could
// each find nothing stored and return different ids.
std::mutex g_uuidMutex;

// Whether the setting (a list of schemes) names `scheme` (lower case).
bool schemeListed(const char* setting, const QString& scheme) {
  for (const QJsonValue& known : Settings::shared().value(QLatin1String(setting)).toArray()) {
    // Only the listed entry is lowered here, so a listed "MyApp" matches the caller's "myapp".
    // Entries that are empty or not text are skipped.
    if (known.isString() && !known.toString().isEmpty() && known.toString().toLower() == scheme) {
      return true;
    }
  }
  // A setting that is missing or not an array becomes an empty array above and so ends here as
  // well.
  return false;
}

// Texts for deflateInit2's codes. They are kept apart from zlibDeflateText because the same code
// means different things at each stage: Z_STREAM_ERROR is a bad parameter here, an inconsistent
// stream there.
QString zlibInitText(int r) {
  switch (r) {
    case Z_VERSION_ERROR:
      return QStringLiteral(
          "The version of zlib.h and the version of the library linked do not match.");
    case Z_MEM_ERROR:
      return QStringLiteral("Insufficient memory.");
    case Z_STREAM_ERROR:
      return QStringLiteral("Invalid parameter passed in to function.");
    default:
      return QStringLiteral("Unknown error code.");
  }
}

QString zlibDeflateText(int r) {
  switch (r) {
    case Z_VERSION_ERROR:
      return QStringLiteral(
          "The version of zlib.h and the version of the library linked do not match.");
    case Z_BUF_ERROR:
      return QStringLiteral("Ran out of output buffer for writing compressed bytes.");
    case Z_MEM_ERROR:
      return QStringLiteral("Memory could not be allocated for processing.");
    case Z_DATA_ERROR:
      return QStringLiteral("The deflate data was invalid or incomplete.");
    case Z_STREAM_ERROR:
      return QStringLiteral(
          "The stream state was inconsistent (e.g., next_in or next_out was NULL).");
    case Z_ERRNO:
      return QStringLiteral("Error occured while reading file.");
    default:
      return QStringLiteral("Unknown error code.");
  }
}

QString translate(const HMIRSharedFunction::LanguageTableProvider& provider, const QString& zh,
                  const QString& lan) {
  // Calling an empty std::function throws, so a lookup made before any table is registered has to
  // stop here.
  if (!provider) return QStringLiteral("");
  // The provider is called anew for every lookup. An unknown name or language yields an undefined
  // value, not an error, and falls through to the empty text.
  const QJsonValue v = provider().value(zh).toObject().value(lan);
  return v.isString() ? v.toString() : QStringLiteral("");
}

}  // namespace

QString HMIRSharedFunction::getCurrentVersion() {
  return platform::core::DeviceInfo::shared().appShortVersion();
}

QString HMIRSharedFunction::getCurrentVersionLong() {
  return platform::core::DeviceInfo::shared().appBuildNumber();
}

QString HMIRSharedFunction::getMachine() {
  static const struct {
    const char* ids;
    const char* name;
  } kTable[] = {
      {"iPhone1,1", "iPhone"},
      {"iPhone1,2", "iPhone 3G"},
      {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1 iPhone3,2 iPhone3,3", "iPhone 4"},
      {"iPhone4,1", "iPhone 4S"},
      {"iPhone5,1 iPhone5,2", "iPhone 5"},
      {"iPhone5,3 iPhone5,4", "iPhone 5C"},
      {"iPhone6,1 iPhone6,2", "iPhone 5S"},
      {"iPhone7,2", "iPhone 6"},
      {"iPhone7,1", "iPhone 6 Plus"},
      {"iPhone8,1", "iPhone 6S"},
      {"iPhone8,2", "iPhone 6S Plus"},
      {"iPod1,1", "iPod touch"},
      {"iPod2,1", "iPod touch 2G"},
      {"iPod3,1", "iPod touch 3G"},
      {"iPod4,1", "iPod touch 4G"},
      {"iPod5,1", "iPod touch 5G"},
      {"iPod7,1", "iPod touch 6G"},
      {"iPad1,1", "iPad"},
      {"iPad2,1 iPad2,2 iPad2,3 iPad2,4", "iPad 2"},
      {"iPad3,1 iPad3,2 iPad3,3", "iPad 3"},
      {"iPad3,4 iPad3,5 iPad3,6", "iPad 4"},
      {"iPad4,1 iPad4,2 iPad4,3", "iPad Air"},
      {"iPad5,3 iPad5,4", "iPad Air2"},
      {"iPad6,7 iPad6,8", "iPad Pro"},
      {"iPad2,5 iPad2,6 iPad2,7", "iPad mini"},
      {"iPad4,4 iPad4,5 iPad4,6", "iPad mini 2"},
      {"iPad4,7 iPad4,8 iPad4,9", "iPad mini 3"},
      {"iPad5,1 iPad5,2", "iPad mini 4"},
      {"Watch1,1 Watch1,2", "Apple Watch"},
      {"AppleTV2,1", "Apple TV 2G"},
      {"AppleTV3,1 AppleTV3,2", "Apple TV 3G"},
      {"AppleTV5,3", "Apple TV 4G"},
      {"i386", "32-bit Simulator"},
      {"x86_64", "64-bit Simulator"},
  };
  const QString machine = platform::core::DeviceInfo::shared().machineIdentifier();
  for (const auto& row : kTable) {
    // Each row's identifiers are split at the spaces and compared whole. A plain substring search
    // would let "iPad2" match "iPad2,1", and an empty identifier match the first row.
    if (QString::fromLatin1(row.ids).split(QLatin1Char(' ')).contains(machine)) {
      return QString::fromLatin1(row.name);
    }
  }
  return machine;
}

// Part of the key under which the device id is stored: with a different bundle identifier in the
// settings, getUUIDString looks under another service.
QString HMIRSharedFunction::keychainService() {
  return Settings::shared().string(QStringLiteral("app.bundleIdentifier"),
                                   QStringLiteral("org.homecompanion.app"));
}

QString HMIRSharedFunction::createUUIDString() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString HMIRSharedFunction::getUUIDString() {
  auto& keychain = platform::core::Keychain::shared();
  const QString service = keychainService();
  const QString account = QStringLiteral("uuid");
  // One creation at a time within the process.
  std::lock_guard lock(g_uuidMutex);
  const QString stored = keychain.secretText(service, account);
  if (!stored.isEmpty()) return stored;
  const QString id = createUUIDString();
  keychain.setSecretText(service, account, id);
  return id;
}

QString HMIRSharedFunction::getCurrentLanguage() {
  return ACLanguageUtil::sharedInstance().currentLanguage();
}

bool HMIRSharedFunction::isOpenableUrl(const QString& url) {
  // A store's number as it is written: "tel://" and digits with "+", "-" and spaces.
  static const QRegularExpression storeNumber(QStringLiteral("^tel://[0-9+\\- ]*[0-9][0-9+\\- ]*$"),
                                              QRegularExpression::CaseInsensitiveOption);
  if (storeNumber.match(url).hasMatch()) return true;
  const QUrl u(url, QUrl::StrictMode);
  if (!u.isValid() || u.scheme().isEmpty()) return false;
  const QString scheme = u.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    return !u.host().isEmpty();
  if (scheme == QLatin1String("tel")) {
    // A number to dial: dial characters only ("#" also as "%23", as an address carries
    // it), nothing that could pass parameters on.
    static const QRegularExpression dial(QStringLiteral("^tel:(?:[0-9+*#]|%23)+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Matches the text as given, not the parsed address, so "%23" is seen undecoded: "tel:*100%23"
    // passes, while "tel:123;ext=4" fails at the ";".
    return dial.match(url).hasMatch();
  }
  // The app's own schemes, and those of the apps installed here that it may hand over to.
  return schemeListed("app.urlSchemes", scheme) || schemeListed("app.installedAppSchemes", scheme);
}

void HMIRSharedFunction::openUrl(const QString& url) {
  // A number is dialled only after the reader has seen it and confirmed it.
  if (url.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
    // Comes before the isOpenableUrl check, so even a malformed "tel:" address goes to the prompt.
    // The check still applies when the number is handed to openWithSystem.
    HMCallPrompt::askToCallAddress(url, QStringLiteral("url"));
    return;
  }
  if (!isOpenableUrl(url)) {
    // Logs only the scheme, cut to 32 characters, so the address's path and parameters stay out of
    // the log.
    Log::warn(QStringLiteral("url"), QStringLiteral("refused to open an address of scheme \"%1\"")
                                         .arg(QUrl(url).scheme().left(32)));
    return;
  }
  // The app's own addresses come back in through its URL entry (a hand-over), as the
  // phone hands an address to the app that owns its scheme, on the next turn of the main
  // queue; they never reach the desktop.
  const QUrl address(url, QUrl::StrictMode);
  // isOpenableUrl accepts both scheme lists, so the list is consulted again to tell them apart. A
  // scheme in both goes to the app's own entry.
  if (schemeListed("app.urlSchemes", address.scheme().toLower())) {
    // The address is captured by value because the block runs after openUrl has returned. The
    // context may be gone by then, hence the exists() test inside.
    platform::core::dispatchMain([address] {
      if (platform::core::AppContext::exists()) platform::kits::WeChatApi::openAppUrl(address);
    });
    return;
  }
  openWithSystem(url);
}

void HMIRSharedFunction::openWithSystem(const QString& url) {
  // Checked again because the call prompt comes here directly, without passing through openUrl's
  // check.
  if (!isOpenableUrl(url)) return;
  std::function<void(const QString&)> opener;
  {
    auto& slot = platform::core::AppContext::current().service<UrlOpenerSlot>();
    std::lock_guard lock(slot.mutex);
    // Copied out so that the opener runs with the mutex released; std::mutex is not recursive, and
    // an opener that called setUrlOpener would otherwise deadlock.
    opener = slot.opener;
  }
  if (opener) {
    opener(url);
    return;
  }
  QDesktopServices::openUrl(QUrl(url));
}

// Passing an empty function brings back the desktop's handler, since openWithSystem falls back to
// it when no opener is set.
void HMIRSharedFunction::setUrlOpener(std::function<void(const QString&)> opener) {
  auto& slot = platform::core::AppContext::current().service<UrlOpenerSlot>();
  std::lock_guard lock(slot.mutex);
  slot.opener = std::move(opener);
}

std::optional<QJsonValue> HMIRSharedFunction::getTeamInfoWithJSONFileName(const QString& name) {
  // Keeps the name inside the bundle folder. Any ".." is refused, even within a name such as
  // "a..b".
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String(".."))) {
    return std::nullopt;
  }
  QFile f(
      platform::core::paths::resource(QStringLiteral("bundle/") + name + QStringLiteral(".json")));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return platform::core::json::parse(f.readAll());
}

void HMIRSharedFunction::setLanguageTables(LanguageTableProvider types,
                                           LanguageTableProvider brands) {
  std::lock_guard lock(g_hooksMutex);
  g_types = std::move(types);
  g_brands = std::move(brands);
}

QString HMIRSharedFunction::languageChangeTypeWithKeyZH_keyOtherLan(const QString& zhName,
                                                                    const QString& lan) {
  LanguageTableProvider p;
  {
    std::lock_guard lock(g_hooksMutex);
    p = g_types;
  }
  return translate(p, zhName, lan);
}

QString HMIRSharedFunction::languageChangeBrandWithKeyZH_keyOtherLan(const QString& zhName,
                                                                     const QString& lan) {
  LanguageTableProvider p;
  {
    std::lock_guard lock(g_hooksMutex);
    p = g_brands;
  }
  return translate(p, zhName, lan);
}

QString HMIRSharedFunction::getBuyAccessoryURL() {
  const QString stored =
      platform::core::Preferences::standard().stringForKey(QStringLiteral("USERDEFAULT_BUY_URL"));
  // Only a null text falls back to the setting; a stored text that is empty but not null is
  // returned as it is.
  if (!stored.isNull()) return stored;
  return Settings::shared().string(QStringLiteral("app.buyAccessoryUrl"));
}

// Calls inflate repeatedly on a growing buffer until the stream reports its end. A negative
// `maxOutput` becomes half the type's maximum, which leaves room to compute the limit plus one
// without overflow.
std::optional<QByteArray> HMIRSharedFunction::gunzipData(const QByteArray& data,
                                                         qsizetype maxOutput) {
  if (data.isEmpty()) return std::nullopt;
  // The buffer never grows past the limit plus one byte: that byte shows the stream
  // goes on beyond the limit.
  const qsizetype cap = maxOutput < 0 ? std::numeric_limits<qsizetype>::max() / 2 : maxOutput;
  z_stream zs{};
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  // Clamped because avail_in is a uInt; a plain cast of a larger size would wrap.
  zs.avail_in = uInt(qMin<qsizetype>(data.size(), std::numeric_limits<uInt>::max()));
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;  // gzip or zlib header
  // Starts at the input size and a half; grows by at least half the input size, and
  // by doubling once the output is large, so a big output is not copied over and over.
  const qsizetype step = qMax<qsizetype>(data.size() / 2, 64);
  QByteArray out(qMin(data.size() + step, cap + 1), Qt::Uninitialized);
  qsizetype produced = 0;
  bool done = false;
  for (;;) {
    if (produced == out.size()) {
      // A full buffer larger than the limit holds exactly one byte too many; `done` stays false
      // and the result is refused below.
      if (out.size() > cap) break;  // past the limit
      // With 1000 input bytes the buffer starts at 1500 and would grow to 3000. Under a limit of
      // 1600 it grows by only 101, to 1601.
      out.resize(out.size() + qMin(qMax(step, out.size()), cap + 1 - out.size()));
    }
    // Set afresh on each pass, since resize may have moved the buffer.
    zs.next_out = reinterpret_cast<Bytef*>(out.data()) + produced;
    zs.avail_out = uInt(qMin<qsizetype>(out.size() - produced, std::numeric_limits<uInt>::max()));
    // The difference of the unsigned totals gives this call's output, even where uLong is 32 bits
    // wide and the running total wraps.
    const uLong before = zs.total_out;
    const int rc = inflate(&zs, Z_SYNC_FLUSH);
    produced += qsizetype(zs.total_out - before);
    if (rc == Z_STREAM_END) {
      done = true;
      break;
    }
    // Z_BUF_ERROR with no room left only asks for a larger buffer. With room left it means the
    // input ran out before the stream's end, and breaking here keeps the loop from spinning.
    if (rc != Z_OK && !(rc == Z_BUF_ERROR && zs.avail_out == 0)) break;  // broken or cut short
  }
  inflateEnd(&zs);
  // The second test catches a stream that ends exactly on the extra byte: with a limit of 10, an
  // 11-byte output sets `done` and is still refused.
  if (!done || produced > cap) return std::nullopt;
  out.resize(produced);
  return out;
}

std::optional<QByteArray> HMIRSharedFunction::gzipData(const QByteArray& data) {
  if (data.isEmpty()) {
    Log::error(QStringLiteral("gzip"),
               QStringLiteral("gzipData: Error: Can't compress an empty or null NSData object."));
    return std::nullopt;
  }
  return gzipMember(data);
}

std::optional<QByteArray> HMIRSharedFunction::gzipMember(const QByteArray& data) {
  const QString op = QStringLiteral("gzipData");
  z_stream stream{};
  // 31 is the largest window, 15, plus 16, which selects a gzip header and trailer in place of
  // zlib's.
  int r = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  if (r != Z_OK) {
    Log::error(QStringLiteral("gzip"),
               QStringLiteral("%1: deflateInit2 %2 %3")
                   .arg(op, zlibInitText(r), QString::fromLatin1(stream.msg ? stream.msg : "")));
    return std::nullopt;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = static_cast<uInt>(data.size());
  // Sized to deflate's own bound for the gzip wrapper, and grown should it ever fall
  // short, so short inputs (whose header and trailer outweigh them) compress too.
  QByteArray out(static_cast<qsizetype>(deflateBound(&stream, stream.avail_in)) + 32,
                 Qt::Uninitialized);
  qsizetype produced = 0;
  while (true) {
    // The buffer starts with at least 32 bytes, so doubling always makes room.
    if (produced == out.size()) out.resize(out.size() * 2);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(out.size() - produced);
    r = deflate(&stream, Z_FINISH);
    // avail_out was set to the whole remainder, so size minus what is left counts all passes: 132
    // bytes with 50 left gives 82.
    produced = out.size() - stream.avail_out;
    if (r == Z_STREAM_END) break;
    if (r == Z_OK || r == Z_BUF_ERROR) continue;  // needs more room
    Log::error(QStringLiteral("gzip"),
               QStringLiteral("%1: %2 %3")
                   .arg(op, zlibDeflateText(r), QString::fromLatin1(stream.msg ? stream.msg : "")));
    // Releases zlib's internal state on this way out too; the success path does so after the loop.
    deflateEnd(&stream);
    return std::nullopt;
  }
  deflateEnd(&stream);
  out.truncate(produced);
  return out;
}

qint64 HMIRSharedFunction::getCurrentTimeSince1970() {
  return platform::core::clock().nowSeconds();
}

QString HMIRSharedFunction::timeStampStringFromTimeSince1970(double seconds) {
  const auto& c = platform::core::clock();
  // The time is passed as milliseconds, but the pattern shows whole seconds: 90.5 ends in
  // "00:01:30" in UTC.
  return QDateTime::fromMSecsSinceEpoch(platform::core::json::integerPart(seconds * 1000.0),
                                        c.timeZone())
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double HMIRSharedFunction::getUnixTimestampWithTime(const QString& text) {
  QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!t.isValid()) return 0;
  // Parsing reads the text in the system's local zone. The same date and time are set again in the
  // clock's zone, without conversion, so this reverses timeStampStringFromTimeSince1970 to the
  // second.
  t = QDateTime(t.date(), t.time(), platform::core::clock().timeZone());
  return static_cast<double>(t.toMSecsSinceEpoch()) / 1000.0;
}

QString HMIRSharedFunction::formartVEZCreateTime(const QString& text) {
  // 19 is the length of "yyyy-MM-dd HH:mm:ss". A longer "yyyy-MM-ddTHH:mm:ss.zzz" loses its "T"
  // and its fraction; no time zone is applied.
  if (text.size() < 19) return text;
  QString t = text;
  t.replace(QLatin1Char('T'), QLatin1Char(' '));
  return t.left(19);
}

QString HMIRSharedFunction::generateRemoteId() {
  auto& rnd = platform::core::Random::shared();
  // The declarators are evaluated from left to right, so the four draws keep a fixed order.
  const quint32 a = rnd.next() % 1000, b = rnd.next() % 10000, c = rnd.next() % 100000,
                d = rnd.next() % 1000000;
  const qint32 t = static_cast<qint32>(getCurrentTimeSince1970());
  // The numbers are not padded, so the length varies and the parts cannot be split again: 7, 42,
  // 5, 123456 and time 1000 give "iOS74251234561000".
  return QStringLiteral("iOS%1%2%3%4%5").arg(a).arg(b).arg(c).arg(d).arg(t);
}

QString HMIRSharedFunction::getErrorInfoByErrorCode(qint64 code) {
  const auto file = getTeamInfoWithJSONFileName(QStringLiteral("HMHttpReponseCode"));
  if (!file) return QString();
  // Code 404 looks up "code_404" and then its "desc_ch". A missing step yields an undefined value
  // and ends in a null text. The bundle file is read again on each call.
  const QJsonValue desc = file->toObject()
                              .value(QStringLiteral("code_%1").arg(code))
                              .toObject()
                              .value(QLatin1String("desc_ch"));
  return desc.isString() ? desc.toString() : QString();
}

QString HMIRSharedFunction::getErrorInfoByErrorDic(const QJsonObject& answer) {
  // Only a code that is exactly an integer names an entry; 0 (or none) is success.
  const std::optional<qint64> code =
      platform::core::json::exactInteger(answer.value(QLatin1String("code")));
  if (!code || *code == 0) return QString();
  return getErrorInfoByErrorCode(*code);
}

std::optional<QJsonValue> HMIRSharedFunction::changeJsonStringtoContainer(const QString& text) {
  if (text.isNull()) return std::nullopt;
  QJsonParseError err;
  const QJsonDocument doc = platform::core::json::document(text.toUtf8(), &err);
  if (err.error != QJsonParseError::NoError) return std::nullopt;
  if (doc.isArray()) return QJsonValue(doc.array());
  if (doc.isObject()) return QJsonValue(doc.object());
  return std::nullopt;
}

// Both bounds are inclusive and -1 leaves a side open. Against version 28, (28, 28) and (20, -1)
// are valid, (29, -1) and (-1, 27) are not. No bounds at all is valid, just one is not.
bool HMIRSharedFunction::isLayoutValidWithVersion_end(std::optional<qint64> start,
                                                      std::optional<qint64> end) {
  if (!start && !end) return true;
  if (!start || !end) return false;
  const bool startOk = *start == -1 || *start <= kLayoutVersionCode;
  const bool endOk = *end == -1 || *end >= kLayoutVersionCode;
  return startOk && endOk;
}

QString HMIRSharedFunction::decimalTOBinary_backLength(quint16 value, int length) {
  // Zero starts with no digits, so it becomes `length` zeros, or an empty text for length 0.
  // `length` is a minimum: 5 with 8 gives "00000101", but 300 with 8 keeps its nine digits,
  // "100101100".
  QString digits = value == 0 ? QString() : QString::number(value, 2);
  if (digits.size() < length) digits.prepend(QString(length - digits.size(), QLatin1Char('0')));
  return digits;
}

// Takes bits from the lowest up, so the padding zeros at the end stand for the high bits: 5 with
// length 4 gives 1, 0, 1, 0, where decimalTOBinary_backLength gives "0101".
QStringList HMIRSharedFunction::decimalTOBinaryForArrayAndReverse_backLength(quint16 value,
                                                                             int length) {
  QStringList out;
  for (quint16 v = value; v != 0; v >>= 1)
    out << ((v & 1) ? QStringLiteral("1") : QStringLiteral("0"));
  while (out.size() < length) out << QStringLiteral("0");
  return out;
}
