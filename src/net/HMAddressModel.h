#pragma once
// The user's address book: an ordered list of addresses, the default one first. The
// address handler keeps one holder for the life of the process and hands out the holder
// itself, so every page that shows it sees the refreshed list; entries are shared, so a
// page may change an entry in place. Read and changed on the main thread.

#include <QList>
#include <memory>

#include "HMAddressInfo.h"

class HMAddressModel {
 public:
  HMAddressModel() = default;

  QList<std::shared_ptr<HMAddressInfo>>& address() { return address_; }
  const QList<std::shared_ptr<HMAddressInfo>>& address() const { return address_; }
  void setAddress(const QList<std::shared_ptr<HMAddressInfo>>& v) { address_ = v; }

 private:
  QList<std::shared_ptr<HMAddressInfo>> address_;
};
