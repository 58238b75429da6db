#include "VEZApi.h"

#include "HMIRSharedFunction.h"
#include "platform/core/AppContext.h"
#include "platform/core/Keychain.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"

using platform::core::Keychain;
using platform::core::Preferences;

const QString VEZApi::kTokenKey = QStringLiteral("KEY_token");
const QString VEZApi::kUserIDKey = QStringLiteral("KEY_userID");
const QString VEZApi::kAppKeyKey = QStringLiteral("KEY_appkey");

namespace {

struct VEZTransfers {
  QList<QUrl> urls;
};

QString storedText(const QString& key) {
  const QString s = Preferences::standard().stringForKey(key);
  return s.isNull() ? QStringLiteral("") : s;
}

}  // namespace

void VEZApi::storeToken(const QString& token) {
  const QString service = HMIRSharedFunction::keychainService();
  Keychain::shared().setSecretText(service, kTokenKey, token.isNull() ? QStringLiteral("") : token);
  // Never leave a copy in the preferences store.
  if (Preferences::standard().hasStoredValue(kTokenKey)) {
    Preferences::standard().removeObjectForKey(kTokenKey);
  }
}

void VEZApi::registerAppKey_userID(const QString& appKey, const QString& userID) {
  auto& prefs = Preferences::standard();
  if (storedText(kUserIDKey) != userID) storeToken(QString());
  prefs.setString(kAppKeyKey, appKey.isNull() ? QStringLiteral("") : appKey);
  prefs.setString(kUserIDKey, userID.isNull() ? QStringLiteral("") : userID);
  prefs.synchronize();
}

void VEZApi::removeuserIDAndToken() {
  storeToken(QString());
  Preferences::standard().setString(kUserIDKey, QStringLiteral(""));
  Preferences::standard().synchronize();
}

void VEZApi::registerAppToken(const QString& token) {
  if (token.isEmpty()) {
    storeToken(QString());
  } else if (token != VEZApi::token()) {
    storeToken(token);
  }
}

void VEZApi::registerAppTransfer(const QUrl& url) {
  platform::core::AppContext::current().service<VEZTransfers>().urls << url;
  platform::core::Log::info(QStringLiteral("warranty"),
                            QStringLiteral("opened by %1").arg(url.scheme()));
}

QString VEZApi::token() {
  const QString t = Keychain::shared().secretText(HMIRSharedFunction::keychainService(), kTokenKey);
  return t.isNull() ? QStringLiteral("") : t;
}

QString VEZApi::userID() { return storedText(kUserIDKey); }
QString VEZApi::appKey() { return storedText(kAppKeyKey); }

QList<QUrl> VEZApi::transferredUrls() {
  return platform::core::AppContext::current().service<VEZTransfers>().urls;
}
