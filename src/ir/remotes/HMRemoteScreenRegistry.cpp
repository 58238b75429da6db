/*
 * Maps an appliance type id to a function that creates its screen. The constructor fills the map,
 * registerScreen can replace entries, and screenForDevice looks up the device's type and falls
 * back to the generic grid.
 */
#include "HMRemoteScreenRegistry.h"

#include "HMRemoteAutoMutimediaVC.h"
#include "HMRemoteDVDVC.h"
#include "HMRemoteDesk.h"
#include "HMRemoteFanVC.h"
#include "HMRemoteFootVC.h"
#include "HMRemoteModelVC.h"
#include "HMRemotePowerVC.h"
#include "HMRemoteProjVC.h"
#include "HMRemoteSTBVC.h"
#include "HMRemoteTVVC.h"
#include "platform/core/AppContext.h"

HMRemoteScreenRegistry& HMRemoteScreenRegistry::sharedInstance() {
  return platform::core::AppContext::current().service<HMRemoteScreenRegistry>();
}

namespace {
// Gives every screen class the same function type; each call creates a new screen without a
// parent.
template <typename Screen>
HMRemoteScreenRegistry::Maker maker() {
  return [](CLDevicePtr device) -> HMRemoteDevice* { return new Screen(std::move(device)); };
}
}  // namespace

HMRemoteScreenRegistry::HMRemoteScreenRegistry() {
  registerScreen(1, maker<HMRemoteTVVC>());
  registerScreen(2, maker<HMRemoteSTBVC>());
  registerScreen(4, maker<HMRemoteDVDVC>());
  registerScreen(5, maker<HMRemoteFanVC>());
  registerScreen(6, maker<HMRemotePowerVC>());
  registerScreen(9, maker<HMRemoteProjVC>());
  registerScreen(11, maker<HMRemoteAutoMutimediaVC>());
  registerScreen(12, maker<HMRemoteFootVC>());
  registerScreen(14, maker<HMRemoteDesk>());
}

void HMRemoteScreenRegistry::registerScreen(qint64 typeId, Maker maker) {
  makers_.insert(typeId, std::move(maker));
}

HMRemoteDevice* HMRemoteScreenRegistry::screenForDevice(const CLDevicePtr& device) const {
  if (!device) return nullptr;
  // A device without a type counts as type 0, which the constructor leaves unregistered, so it
  // gets the grid.
  const qint64 typeId = device->devType() ? device->devType()->type_id() : 0;
  const auto it = makers_.constFind(typeId);
  // An empty maker must be skipped, as calling it would throw. A maker that returns null also ends
  // in the grid.
  if (it != makers_.constEnd() && *it) {
    if (HMRemoteDevice* screen = (*it)(device)) return screen;
  }
  return new HMRemoteModelVC(device);
}
