#include "HMPageValues.h"

#include <QVariantMap>

#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Preferences.h"

namespace {
// Where the values stood when every user and page shared them, one key a value.
const QString kSharedPrefix = QStringLiteral("web.page.");
const QString kUserPrefix = QStringLiteral("web.pageValues.user.");
const QString kNobody = QStringLiteral("web.pageValues.nobody");
}  // namespace

HMPageValues& HMPageValues::shared() {
  return platform::core::AppContext::current().service<HMPageValues>();
}

HMPageValues::HMPageValues(platform::core::AppContext& context) {
  HMUserData& user = context.service<HMUserData>();
  auto& prefs = platform::core::Preferences::standard();
  const QVariantMap stored = prefs.storedValues();
  for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
    if (it.key().startsWith(kSharedPrefix)) prefs.removeObjectForKey(it.key());
  }
  connect(&user, &HMUserData::sessionEnded, this,
          [] { platform::core::Preferences::standard().removeObjectForKey(kNobody); });
}

QString HMPageValues::storeKeyOf(const QString& uid) {
  return uid.isEmpty() ? kNobody : kUserPrefix + uid;
}

QString HMPageValues::storeKey() { return storeKeyOf(HMUserData::sharedInstance().sh_UserID()); }

QJsonValue HMPageValues::value(const QString& key) const {
  const QVariantMap values = platform::core::Preferences::standard().dictionaryForKey(storeKey());
  const auto it = values.constFind(key);
  if (it == values.cend()) return QJsonValue(QJsonValue::Undefined);
  const QJsonValue json = QJsonValue::fromVariant(*it);
  return json.isNull() ? QJsonValue(QJsonValue::Undefined) : json;
}

void HMPageValues::setValue(const QString& key, const QJsonValue& value) {
  auto& prefs = platform::core::Preferences::standard();
  const QString store = storeKey();
  QVariantMap values = prefs.dictionaryForKey(store);
  if (value.isUndefined() || value.isNull()) {
    if (values.remove(key) == 0) return;
  } else {
    values.insert(key, value.toVariant());
  }
  if (values.isEmpty()) {
    prefs.removeObjectForKey(store);
  } else {
    prefs.setObject(store, values);
  }
}
