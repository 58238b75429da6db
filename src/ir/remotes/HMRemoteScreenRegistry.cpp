#include "HMRemoteScreenRegistry.h"

#include "HMRemoteAirVC.h"
#include "HMRemoteModelVC.h"
#include "platform/core/AppContext.h"

HMRemoteScreenRegistry& HMRemoteScreenRegistry::sharedInstance() {
  return platform::core::AppContext::current().service<HMRemoteScreenRegistry>();
}

HMRemoteScreenRegistry::HMRemoteScreenRegistry() {
  registerScreen(HMRemoteAirVC::kTypeId,
                 [](CLDevicePtr device) { return new HMRemoteAirVC(std::move(device)); });
}

void HMRemoteScreenRegistry::registerScreen(qint64 typeId, Maker maker) {
  makers_.insert(typeId, std::move(maker));
}

HMRemoteDevice* HMRemoteScreenRegistry::screenForDevice(const CLDevicePtr& device) const {
  if (!device) return nullptr;
  const qint64 typeId = device->devType() ? device->devType()->type_id() : 0;
  const auto it = makers_.constFind(typeId);
  if (it != makers_.constEnd() && *it) {
    if (HMRemoteDevice* screen = (*it)(device)) return screen;
  }
  return new HMRemoteModelVC(device);
}
