#pragma once
// The accounts linked to the logged-in user: the user's own accounts and the bound
// social and TV-brand accounts. Both lists exist from the start.

#include <QJsonArray>
#include <QList>

#include "HMBindAccountInfo.h"

class HMBindModel {
 public:
  HMBindModel() = default;

  QList<HMBindAccountInfo>& zoduzavorAccounts() { return zoduzavorAccounts_; }
  const QList<HMBindAccountInfo>& zoduzavorAccounts() const { return zoduzavorAccounts_; }
  void setZoduzavorAccounts(const QList<HMBindAccountInfo>& v) { zoduzavorAccounts_ = v; }
  QList<HMBindAccountInfo>& thirdAccounts() { return thirdAccounts_; }
  const QList<HMBindAccountInfo>& thirdAccounts() const { return thirdAccounts_; }
  void setThirdAccounts(const QList<HMBindAccountInfo>& v) { thirdAccounts_ = v; }

  // Replaces both lists by the entries of a bound-accounts answer, in order: a non-zero
  // "is_third" goes to thirdAccounts, anything else to zoduzavorAccounts.
  void refillWithAccounts(const QJsonArray& accounts);

 private:
  QList<HMBindAccountInfo> zoduzavorAccounts_;
  QList<HMBindAccountInfo> thirdAccounts_;
};
