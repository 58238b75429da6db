#pragma once
// Stateless helpers used across the app: device id (keychain), versions and machine
// name, current language, URL opening, bundle JSON files, gzip, time conversions,
// remote ids, server error texts, the layout version window and binary digits.
// Every function is safe from any thread except openUrl (main thread).

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class HMIRSharedFunction {
 public:
  HMIRSharedFunction() = delete;

  // The app's version code that server layout windows are compared with.
  static constexpr qint64 kLayoutVersionCode = 28;

  static QString getCurrentVersion();      // short version
  static QString getCurrentVersionLong();  // build number
  static QString getMachine();             // model name, or the identifier when unknown
  // The device id: kept in the keychain (account "uuid"), made on first use.
  static QString getUUIDString();
  static QString createUUIDString();  // canonical upper-case UUID
  static QString getCurrentLanguage();
  // Asks the desktop to open the address: only http and https addresses, "tel:" numbers
  // of dial characters (digits, "+", "*", "#"), "tel://" numbers of digits, "+", "-" and
  // spaces, and the schemes of the apps installed here (setting
  // "app.installedAppSchemes"); anything else is refused and logged. An address of the
  // app's own schemes (setting "app.urlSchemes") goes to the app's own URL entry
  // (platform::kits::WeChatApi::openAppUrl, the hand-over) on the next turn of the main
  // queue instead, as the phone would hand it back to the app. A "tel:" address (any
  // case, "tel://" too) is never opened here: it asks the call prompt
  // (HMCallPrompt::askToCallAddress), which dials only on its 确定, whoever asked for the
  // address (a push or banner action, a page, a store's number). isOpenableUrl is the
  // check: whether the system can open the address.
  static void openUrl(const QString& url);
  static bool isOpenableUrl(const QString& url);
  // A bundle JSON file (resources/bundle/<name>.json); fragments allowed.
  static std::optional<QJsonValue> getTeamInfoWithJSONFileName(const QString& name);
  static QString languageChangeTypeWithKeyZH_keyOtherLan(const QString& zhName, const QString& lan);
  static QString languageChangeBrandWithKeyZH_keyOtherLan(const QString& zhName,
                                                          const QString& lan);
  static QString getBuyAccessoryURL();
  // gzip stream of `data`; nullopt for empty input or a compression failure (logged).
  static std::optional<QByteArray> gzipData(const QByteArray& data);
  // The gzip member of `data`, the empty text included (a valid member that inflates to
  // nothing); nullopt only for a compression failure (logged).
  static std::optional<QByteArray> gzipMember(const QByteArray& data);
  // No limit on what gunzipData may produce.
  static constexpr qsizetype kNoOutputLimit = -1;
  // Inflates one gzip (or zlib) stream; bytes after the end of the stream are ignored.
  // nullopt for empty input, broken data, a stream cut short, or a stream that inflates
  // to more than `maxOutput` bytes (never allocating much beyond it).
  static std::optional<QByteArray> gunzipData(const QByteArray& data,
                                              qsizetype maxOutput = kNoOutputLimit);
  static qint64 getCurrentTimeSince1970();
  // "yyyy-MM-dd HH:mm:ss" in the device's time zone (calendar year).
  static QString timeStampStringFromTimeSince1970(double seconds);
  static double getUnixTimestampWithTime(const QString& text);  // 0 when it does not parse
  static QString formartVEZCreateTime(const QString& text);     // shorter than 19: unchanged
  static QString generateRemoteId();
  static QString getErrorInfoByErrorCode(qint64 code);  // null when unknown
  // The text of the answer's "code"; null for 0, no code, or a code that is not exactly
  // an integer.
  static QString getErrorInfoByErrorDic(const QJsonObject& answer);
  // A JSON array or object; nullopt for null/invalid text or a bare scalar.
  static std::optional<QJsonValue> changeJsonStringtoContainer(const QString& text);
  static bool isLayoutValidWithVersion_end(std::optional<qint64> start, std::optional<qint64> end);
  static QString decimalTOBinary_backLength(quint16 value, int length);
  static QStringList decimalTOBinaryForArrayAndReverse_backLength(quint16 value, int length);

  // The keychain service of the app's own items ("app.bundleIdentifier").
  static QString keychainService();

  // Translation tables of infrared device types and brands: Chinese name → language
  // key → text. The infrared engine registers its tables at start-up.
  using LanguageTableProvider = std::function<QJsonObject()>;
  static void setLanguageTables(LanguageTableProvider types, LanguageTableProvider brands);
  // How permitted URLs are opened (default: the desktop's handler); tests record
  // instead. Kept by the application context.
  static void setUrlOpener(std::function<void(const QString&)> opener);

 private:
  friend class HMCallPrompt;
  // Hands an address isOpenableUrl accepts to the opener in force: the call prompt's
  // way to dial once the reader confirmed the number.
  static void openWithSystem(const QString& url);
};
