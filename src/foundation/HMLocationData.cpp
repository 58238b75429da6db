/*
 * Keeps one position record per application context, fed by the handlers that startUpdating
 * installs on a location source.
 */
#include "HMLocationData.h"

#include "platform/core/AppContext.h"

HMLocationData& HMLocationData::sharedInstance() { return platform::core::AppContext::current().service<HMLocationData>(); }

void HMLocationData::didUpdateLocations(const QList<HMCoordinate>& positions) {
  if (positions.isEmpty()) return;
  const HMCoordinate& p = positions.first();
  latitude_ = p.latitude;
  longitude_ = p.longitude;
  coordinate_ = p;
}

void HMLocationData::didFailWithError(int code) {
  if (code != platform::kits::LocationSource::kPositionUnknown &&
      code != platform::kits::LocationSource::kDenied) {
    return;
  }
  longitude_ = -1.0;
  latitude_ = -1.0;
}

void HMLocationData::startUpdating(platform::kits::LocationSource& source) {
  // Installed before updates start, so an early report finds its handler. Both capture `this`, so
  // the record must outlive the source's use of them.
  source.setHandlers([this](const QList<HMCoordinate>& p) { didUpdateLocations(p); },
                     [this](int code) { didFailWithError(code); });
  source.setDistanceFilter(100.0);
  source.requestWhenInUseAuthorization();
  source.startUpdatingLocation();
}
