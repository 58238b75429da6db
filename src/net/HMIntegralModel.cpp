/*
 * Keeps the points total in the preferences store and the sign-in state, history and ranking in
 * memory. Setters write first and signal afterwards, so a directly connected slot that reads back
 * sees the new value.
 */
#include "HMIntegralModel.h"

#include "HMAnswerFields.h"
#include "platform/core/Preferences.h"

void HMSignUpModel::setDidSignedUp(bool v) {
  const bool old = didSignedUp_;
  didSignedUp_ = v;
  emit didSignedUpChanged(old, v);
}

// The counts go to 0 before the flag's signal, the only one sent here, so its direct listeners
// read zeros.
void HMSignUpModel::clear() {
  totalDays_ = 0;
  contDays_ = 0;
  rank_ = 0;
  setDidSignedUp(false);
}

void HMIntegralDetailModel::setPropertiesWithDictionary(const QJsonObject& item) {
  using namespace HMAnswerFields;
  // No integer from the item leaves the field alone; `words` tests only that the key exists.
  auto number = [&](const char* key, qint64& field) {
    if (const auto v = integer(item, QLatin1String(key))) field = *v;
  };
  auto words = [&](const char* key, QString& field) {
    if (item.contains(QLatin1String(key))) field = text(item, QLatin1String(key));
  };
  number("detail_id", detailID);
  number("action_id", actionID);
  words("obtain_time", createTime);
  words("msg", createReason);
  number("credit", deltaIntagral);
  number("kind", detailType);
}

HMIntegralModel::HMIntegralModel(QObject* parent)
    : QObject(parent), signUpModel_(new HMSignUpModel(this)) {}

qint64 HMIntegralModel::currentIntegral() const {
  return platform::core::Preferences::standard().integerForKey(kIntegralKey);
}

void HMIntegralModel::setCurrentIntegral(std::optional<qint64> v) {
  auto& prefs = platform::core::Preferences::standard();
  if (v) {
    prefs.setInteger(kIntegralKey, *v);
  } else {
    prefs.removeObjectForKey(kIntegralKey);
  }
  // A removed total is announced as 0, just like a stored 0.
  emit currentIntegralChanged(v.value_or(0));
}

void HMIntegralModel::clear() {
  setCurrentIntegral(std::nullopt);
  signUpModel_->clear();
  integralDetails_.clear();
  top10Ranks_.clear();
}
