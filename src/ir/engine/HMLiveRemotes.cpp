/*
 * Keeps one shared object per remote id, so callers that load the same remote again get the object
 * already in use.
 */
#include "HMLiveRemotes.h"

#include "platform/core/AppContext.h"

HMLiveRemotes& HMLiveRemotes::sharedInstance() {
  return platform::core::AppContext::current().service<HMLiveRemotes>();
}

CLDevicePtr HMLiveRemotes::liveDevice(const CLDevicePtr& device) {
  if (!device || device->remoteID().isEmpty()) return device;
  const CLDevicePtr kept = live_.value(device->remoteID());
  if (kept == device) return kept;
  // Same code and count: the kept object stays and takes only the new name. Otherwise the given
  // device replaces it.
  if (kept && kept->code_id() == device->code_id() && kept->nowCount() == device->nowCount()) {
    kept->setShowName(device->showName());
    return kept;
  }
  live_.insert(device->remoteID(), device);
  return device;
}

void HMLiveRemotes::adopt(const CLDevicePtr& device) {
  if (device && !device->remoteID().isEmpty()) live_.insert(device->remoteID(), device);
}
