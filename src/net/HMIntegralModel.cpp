#include "HMIntegralModel.h"

#include "platform/core/Preferences.h"

qint64 HMIntegralModel::currentIntegral() const {
  return platform::core::Preferences::standard().integerForKey(kIntegralKey);
}

void HMIntegralModel::setCurrentIntegral(qint64 v) {
  platform::core::Preferences::standard().setObject(kIntegralKey, v);
  emit currentIntegralChanged(v);
}

void HMIntegralModel::setDidSignedUp(bool v) {
  didSignedUp_ = v;
  emit didSignedUpChanged(v);
}
