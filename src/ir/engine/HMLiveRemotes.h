#pragma once
// One live CLDevice per remote id for everything that acts on a remote while the app
// runs: the remote tab's appliance screen and voice control take their remote from here,
// so an air conditioner's state (mode, temperature, power … in the CLAir model of the
// remote) is one, whoever changes it. The remote list builds a fresh CLDevice on every
// read; `liveDevice` swaps such a read for the live remote of that id.
//
// A remote stays live while it is on the same code set; a remote on another code set
// (a trial was saved, or a list row was rewritten) replaces it. Main thread.

#include <QHash>
#include <QString>

#include "CLDevice.h"

class HMLiveRemotes {
 public:
  static HMLiveRemotes& sharedInstance();

  // The live remote of `device`'s remote id: the kept one when it is on the same code set
  // (code id and index; its show name is brought up to date from `device`), else
  // `device`, which is kept from now on. Null for null; a remote without id is not kept.
  CLDevicePtr liveDevice(const CLDevicePtr& device);
  // The kept remote of an id, or null.
  CLDevicePtr existing(const QString& remoteId) const { return live_.value(remoteId); }
  // Keeps `device` as the live remote of its id, whatever was kept before.
  void adopt(const CLDevicePtr& device);
  void forget(const QString& remoteId) { live_.remove(remoteId); }

 private:
  QHash<QString, CLDevicePtr> live_;
};
