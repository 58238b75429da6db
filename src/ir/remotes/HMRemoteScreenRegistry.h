#pragma once
// Which remote screen shows a remote, by its appliance type id. Screens of their own
// register a maker for their type; every other type gets the generic key grid. The
// remote tab asks for a new screen whenever it shows a remote.

#include <QMap>
#include <functional>

#include "CLDevice.h"

class HMRemoteDevice;

class HMRemoteScreenRegistry {
 public:
  using Maker = std::function<HMRemoteDevice*(CLDevicePtr device)>;

  static HMRemoteScreenRegistry& sharedInstance();
  // Knows the designed appliance screens from the start.
  HMRemoteScreenRegistry();

  // Replaces any maker of `typeId`.
  void registerScreen(qint64 typeId, Maker maker);
  bool hasScreen(qint64 typeId) const { return makers_.contains(typeId); }
  // A new screen for `device` (not yet loaded; the caller owns it); none without a device.
  HMRemoteDevice* screenForDevice(const CLDevicePtr& device) const;

 private:
  QMap<qint64, Maker> makers_;
};
