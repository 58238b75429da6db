#pragma once
// A location source a test moves by hand, with the permission it is given.

#include "platform/kits/LocationSource.h"

namespace hc::test {

class ScriptedLocation : public platform::kits::LocationSource {
 public:
  void startUpdatingLocation() override { ++starts; }
  void stopUpdatingLocation() override { ++stops; }
  bool locationServicesEnabled() const override { return enabled; }
  AuthorizationStatus authorizationStatus() const override { return status; }
  void moveTo(const platform::kits::GeoPosition& p) { deliverUpdate({p}); }
  // A failure: kDenied, kPositionUnknown or another code.
  void fail(int code) { deliverFailure(code); }
  // A compass heading, degrees clockwise from north.
  void turnTo(double degrees) { deliverHeading(degrees); }
  int starts = 0;
  int stops = 0;
  bool enabled = true;
  AuthorizationStatus status = kAuthorizedWhenInUse;
};

}  // namespace hc::test
