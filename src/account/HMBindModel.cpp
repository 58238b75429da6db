/*
 * Sorts a bound-accounts answer into the model's two lists.
 */
#include "HMBindModel.h"

void HMBindModel::refillWithAccounts(const QJsonArray& accounts) {
  thirdAccounts_.clear();
  zoduzavorAccounts_.clear();
  for (const QJsonValue& v : accounts) {
    const HMBindAccountInfo info = HMBindAccountInfo::fromBoundAccount(v.toObject());
    // An entry without a flag counts as 0 and goes to zoduzavorAccounts_.
    if (info.isThird().value_or(0) != 0) {
      thirdAccounts_.append(info);
    } else {
      zoduzavorAccounts_.append(info);
    }
  }
}
