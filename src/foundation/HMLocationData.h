#pragma once
// The phone's last known position, in memory only. -1.0 latitude and longitude while
// unknown; `coordinate` keeps the last position also after a later failure.

#include <memory>

#include "platform/kits/LocationSource.h"

using HMCoordinate = platform::kits::GeoPosition;

class HMLocationData {
 public:
  static HMLocationData& sharedInstance();
  HMLocationData() = default;

  double latitude() const { return latitude_; }
  void setLatitude(double v) { latitude_ = v; }
  double longitude() const { return longitude_; }
  void setLongitude(double v) { longitude_ = v; }
  HMCoordinate coordinate() const { return coordinate_; }
  void setCoordinate(const HMCoordinate& v) { coordinate_ = v; }

  // The location updates: the first position of a non-empty update is taken; a
  // failure with code 0 (unknown) or 1 (denied) puts latitude and longitude back to
  // -1.0; other codes change nothing.
  void didUpdateLocations(const QList<HMCoordinate>& positions);
  void didFailWithError(int code);

  // Starts updates from `source` into this record (best accuracy, 100 m filter,
  // when-in-use authorisation). The caller keeps the source.
  void startUpdating(platform::kits::LocationSource& source);

 private:
  double latitude_ = -1.0;
  double longitude_ = -1.0;
  HMCoordinate coordinate_{0.0, 0.0};
};
