/*
 * Keeps the logged-in user's record over three stores: preferences for plain fields, the keychain
 * for the token and remembered password, and members for the rest. Profile answers enter through
 * setSHPropertyWithDictionary, which moves itself to the main thread and fans out to the setters;
 * storing an avatar address there may start a background download whose picture comes back through
 * setSh_Avatar. The session number ties these paths together: work captures it at the start and is
 * dropped on the main thread if endSession has raised it since. endSession therefore raises it
 * before clearing fields and announces the end last.
 */
#include "HMUserData.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QUrl>
#include <mutex>

#include "HMIRSharedFunction.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Keychain.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/PictureDecoder.h"
#include "platform/ui/PictureDownload.h"
#include "platform/ui/PictureReader.h"

using platform::core::Keychain;
using platform::core::Preferences;

namespace {

const QString kUserID = QStringLiteral("USERDEFAULT_LOGIN_INFO_USER_ID");
const QString kAccessToken = QStringLiteral("USERDEFAULT_LOGIN_INFO_ACCESS_TOKEN");
const QString kUserName = QStringLiteral("USERDEFAULT_LOGIN_USERNAME");
const QString kPassword = QStringLiteral("USERDEFAULT_LOGIN_PASSWORD");
const QString kAutoLogin = QStringLiteral("USERDEFAULT_LOGIN_IS_NEED_AUTO");
const QString kLoginType = QStringLiteral("USERDEFAULT_THIRD_LOGIN_TYPE");
const QString kNickname = QStringLiteral("USERDEFAULT_USER_INFO_NICKNAME");
const QString kAvatarUrl = QStringLiteral("USERDEFAULT_USER_INFO_AVATAR_URL");
const QString kMobile = QStringLiteral("USERDEFAULT_USER_INFO_MOBILE");

Preferences& userDataPrefs() { return Preferences::standard(); }

// Null and empty differ here: null hands over an invalid variant, which drops the key, while an
// empty string is stored as a value.
void storeText(const QString& key, const QString& v) {
  userDataPrefs().setObject(key, v.isNull() ? QVariant() : QVariant(v));
}

QString readText(const QString& key) { return userDataPrefs().stringForKey(key); }

// Keychain items keep the preference key's name as their account.
QString readSecret(const QString& account) {
  return Keychain::shared().secretText(HMIRSharedFunction::keychainService(), account);
}

// Both branches reach the last step, so clearing a secret also removes a plain copy under the same
// name.
void storeSecret(const QString& account, const QString& v) {
  const QString service = HMIRSharedFunction::keychainService();
  if (v.isNull()) {
    Keychain::shared().removeSecret(service, account);
  } else {
    Keychain::shared().setSecretText(service, account, v);
  }
  // Never leave a copy in the preferences store.
  if (userDataPrefs().hasStoredValue(account)) userDataPrefs().removeObjectForKey(account);
}

// A profile value as text: strings as they are, numbers in decimal, null as no value.
QString jsonText(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) {
    if (const auto whole = platform::core::json::exactInteger(v)) return QString::number(*whole);
    // Seventeen significant digits are enough to read the same double back, at the cost of longer
    // text: 0.1 becomes "0.10000000000000001".
    return QString::number(v.toDouble(), 'g', 17);
  }
  if (v.isBool()) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  // Absent values, arrays and objects end here with null as well, which the stored setters take as
  // a removal.
  return QString();
}

// Guards the loader slot, since it is replaced by setAvatarLoader and copied by setSh_avatarUrl,
// possibly on different threads.
std::mutex g_loaderMutex;
HMUserData::AvatarLoader& loaderSlot() {
  static HMUserData::AvatarLoader loader;
  return loader;
}

// Gives up when nothing arrives for this long (platform clock), as image loads do.
constexpr qint64 kAvatarTimeoutMs = 15000;

// Read by the picture decoder off the main thread (the origin its source, a body held
// against its bound): `done` runs on the main thread.
void defaultAvatarLoader(const QString& url, std::function<void(QImage)> done) {
  const QUrl u(url);
  const QString source = platform::ui::PictureDecoder::sourceOf(u);
  if (u.isLocalFile()) {
    platform::ui::PictureDecoder::shared().run(
        [path = u.toLocalFile()] { return platform::ui::readPictureFile(path); }, done, source);
    return;
  }
  if (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")) {
    done(QImage());
    return;
  }
  platform::net::HttpRequest request;
  request.url = u;
  request.timeoutMs = kAvatarTimeoutMs;
  // Within the one bound of pictures being downloaded and decoded, from its first byte.
  platform::ui::downloadPicture(
      std::move(request), source,
      [done](const platform::net::HttpResponse& response,
             platform::ui::PictureDecoder::ConnectionPtr connection) {
        // A completed answer with a status such as 404 is refused before decoding, even if its
        // body is a picture.
        if (response.failed() || response.status < 200 || response.status >= 300) {
          done(QImage());
          return;
        }
        platform::ui::PictureDecoder::shared().runWithBytes(
            {}, std::move(connection), response.body,
            [](const QByteArray& body) { return platform::ui::readPicture(body); }, done, {});
      });
}

}  // namespace

HMUserData& HMUserData::sharedInstance() {
  // Request queues may be the first to ask; the context moves the record to the main
  // thread all the same.
  return platform::core::AppContext::current().service<HMUserData>();
}

HMUserData::HMUserData() = default;
HMUserData::~HMUserData() = default;

QString HMUserData::sh_UserID() const {
  const QString v = readText(kUserID);
  return v.isNull() ? QStringLiteral("") : v;
}
void HMUserData::setSh_UserID(const QString& v) { storeText(kUserID, v); }

QString HMUserData::sh_AccessToken() const {
  const QString v = readSecret(kAccessToken);
  return v.isNull() ? QStringLiteral("") : v;
}
void HMUserData::setSh_AccessToken(const QString& v) { storeSecret(kAccessToken, v); }

// Null comes back both for a missing name and for stored text that is not strict Base64; "abc" is
// kept as "YWJj".
QString HMUserData::sh_UserNameLocal() const {
  const QString stored = readText(kUserName);
  if (stored.isNull()) return QString();
  const auto decoded =
      QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return QString();
  return QString::fromUtf8(*decoded);
}
void HMUserData::setSh_UserNameLocal(const QString& v) {
  storeText(kUserName, v.isNull() ? QString() : QString::fromLatin1(v.toUtf8().toBase64()));
}

QString HMUserData::sh_PassWordLocal() const { return readSecret(kPassword); }
void HMUserData::setSh_PassWordLocal(const QString& v) { storeSecret(kPassword, v); }

bool HMUserData::bNeedAutoLogin() const { return userDataPrefs().boolForKey(kAutoLogin); }
void HMUserData::setBNeedAutoLogin(bool v) { userDataPrefs().setBool(kAutoLogin, v); }

qint64 HMUserData::loginType() const { return userDataPrefs().integerForKey(kLoginType); }
void HMUserData::setLoginType(qint64 v) { userDataPrefs().setInteger(kLoginType, v); }

QString HMUserData::sh_Nickname() const { return readText(kNickname); }
void HMUserData::setSh_Nickname(const QString& v) {
  storeText(kNickname, v);
  emit sh_NicknameChanged(v);
}

QString HMUserData::sh_avatarUrl() const { return readText(kAvatarUrl); }
void HMUserData::setSh_avatarUrl(const QString& v) {
  storeText(kAvatarUrl, v);
  // Stamped for an empty address too, so after endSession clears the address the stamp matches the
  // new session again and a header's load stops at the empty address instead.
  avatarUrlSession_ = sessionGeneration();
  if (v.isEmpty() || !sh_Avatar_.isNull()) return;
  AvatarLoader loader;
  {
    // The loader is copied under the lock and called without it, so a slow download does not hold
    // up setAvatarLoader.
    std::lock_guard lock(g_loaderMutex);
    loader = loaderSlot();
  }
  if (!loader) loader = defaultAvatarLoader;
  QPointer<HMUserData> self(this);
  const quint64 session = sessionGeneration();
  // Runs on whichever thread the loader answers from, so it touches nothing of the record and
  // posts the checks to the main thread. The QPointer turns null if the record is destroyed
  // meanwhile.
  auto done = [self, session, v](QImage image) {
    if (image.isNull()) return;
    // Stored on the main thread through the setter, so the header views hear of it; a
    // picture of an address the user no longer has (a later user's, or one replaced since)
    // is not theirs.
    platform::core::runOnMain([self, image, session, v] {
      if (self && self->isSessionGeneration(session) && self->sh_avatarUrl() == v) {
        self->setSh_Avatar(image);
      }
    });
  };
  platform::core::globalQueue()->async([loader, v, done] { loader(v, done); });
}

QString HMUserData::sh_Mobile() const { return readText(kMobile); }
void HMUserData::setSh_Mobile(const QString& v) { storeText(kMobile, v); }

// The field is set before the signal, so a slot reading shUserState() gets the new state. Storing
// the same state again is announced too.
void HMUserData::setShUserState(int v) {
  shUserState_ = v;
  emit shUserStateChanged(v);
}

void HMUserData::setSh_Avatar(const QImage& v) {
  sh_Avatar_ = v;
  emit sh_AvatarChanged(v);
}

void HMUserData::setSHPropertyWithDictionary(const QJsonObject& dic) {
  if (!platform::core::isMainThread()) {
    // A request's answer: the record is the screens', so it changes on their thread.
    // A profile asked for in a session that has ended since is not the user's.
    QPointer<HMUserData> self(this);
    // The session number is taken here, on the calling thread, and compared on delivery. The
    // second call finds itself on the main thread and takes the direct path below.
    platform::core::dispatchMain([self, dic, session = sessionGeneration()] {
      if (self && self->isSessionGeneration(session)) self->setSHPropertyWithDictionary(dic);
    });
    return;
  }
  // Presence is tested before the value: {"mobile": null} removes the stored number, while {}
  // leaves it as it was.
  if (dic.contains(QLatin1String("mobile")))
    setSh_Mobile(jsonText(dic.value(QLatin1String("mobile"))));
  if (dic.contains(QLatin1String("nick_name"))) {
    setSh_Nickname(jsonText(dic.value(QLatin1String("nick_name"))));
  }
  if (dic.contains(QLatin1String("gender"))) {
    const QJsonValue g = dic.value(QLatin1String("gender"));
    // JSON null becomes an invalid variant, the same state endSession leaves.
    setSh_Gender(g.isNull() ? QVariant() : g.toVariant());
  }
  if (dic.contains(QLatin1String("avatar"))) {
    setSh_avatarUrl(jsonText(dic.value(QLatin1String("avatar"))));
  }
  if (dic.contains(QLatin1String("slogan")))
    setSh_slogan(jsonText(dic.value(QLatin1String("slogan"))));
  if (dic.contains(QLatin1String("birthday"))) {
    setSh_birthday(jsonText(dic.value(QLatin1String("birthday"))));
  }
  if (dic.contains(QLatin1String("idcard")))
    setSh_IDCard(jsonText(dic.value(QLatin1String("idcard"))));
  if (dic.contains(QLatin1String("invite_code"))) {
    setSh_InviteCode(jsonText(dic.value(QLatin1String("invite_code"))));
  }
}

void HMUserData::setThirdPropertyWithDictionary(const QJsonObject& dic) {
  if (dic.isEmpty()) return;
  setAllPropertiesNil();
  strNickname_ = jsonText(dic.value(QLatin1String("nick_name")));
  openID_ = jsonText(dic.value(QLatin1String("open_id")));
  const QJsonValue avatar = dic.value(QLatin1String("avatar"));
  // JSON null gives an empty string, but a missing key gives a null one, because an undefined
  // value is not isNull().
  avatarUrl_ = avatar.isNull() ? QStringLiteral("") : jsonText(avatar);
}

void HMUserData::setThirdPropertyWithSSDKUser(const HMThirdUser* user) {
  if (!user) return;
  setAllPropertiesNil();
  openID_ = user->uid;
  strNickname_ = user->nickname;
  avatarUrl_ = user->iconUrl;
}

void HMUserData::setAllPropertiesNil() {
  strNickname_ = QString();
  openID_ = QString();
  avatarUrl_ = QString();
}

void HMUserData::endSession() {
  // Listeners run during the steps below and must see the old session as over. From 0 to 1, for
  // example, avatarUrlSession_ stays 0 until the address is cleared, so isAvatarUrlOfThisSession()
  // answers false for the headers redrawn in between.
  ++sessionGeneration_;
  setShUserState(kStateLoggedOut);
  setSh_UserID(QString());
  setSh_AccessToken(QString());
  setSh_PassWordLocal(QString());
  sh_hx_account_.clear();
  sh_hx_passwd_.clear();
  setSh_Mobile(QString());
  setSh_Nickname(QString());
  setSh_avatarUrl(QString());
  setSh_Avatar(QImage());
  sh_Gender_ = QVariant();
  sh_slogan_.clear();
  sh_birthday_.clear();
  sh_IDCard_.clear();
  sh_InviteCode_.clear();
  sh_Username_.clear();
  sh_Password_.clear();
  setAllPropertiesNil();
  emit sessionEnded();
}

// Takes effect at the next stored address; a download already queued keeps the loader it copied.
// An empty function brings back the default loader.
void HMUserData::setAvatarLoader(AvatarLoader loader) {
  std::lock_guard lock(g_loaderMutex);
  loaderSlot() = std::move(loader);
}
