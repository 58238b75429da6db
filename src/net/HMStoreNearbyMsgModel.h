/*
 * Wraps a list of nearby-message records; the non-const getter returns the stored list itself, so
 * callers can edit it without the setter.
 */
#pragma once
// A holder of nearby store messages, created empty.

#include <QList>

#include "HMStoreNearbyMsg.h"

class HMStoreNearbyMsgModel {
 public:
  HMStoreNearbyMsgModel() = default;

  QList<HMStoreNearbyMsg>& nearbyMsgs() { return nearbyMsgs_; }
  const QList<HMStoreNearbyMsg>& nearbyMsgs() const { return nearbyMsgs_; }
  void setNearbyMsgs(const QList<HMStoreNearbyMsg>& v) { nearbyMsgs_ = v; }

 private:
  QList<HMStoreNearbyMsg> nearbyMsgs_;
};
