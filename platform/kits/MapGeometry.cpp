/*
 * Converts between degrees and map points and builds boxes from them. Projecting clamps its input
 * to the plane; the way back does not, so a point off the plane can give a longitude beyond 180.
 */
#include "platform/kits/MapGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform::kits {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

MapRect MapRect::normalized() const {
  MapRect r = *this;
  // The origin moves before the sign flips: x 10 with width -4 becomes x 6 with width 4.
  if (r.width < 0) {
    r.origin.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.origin.y += r.height;
    r.height = -r.height;
  }
  return r;
}

MapPoint mapPointForCoordinate(const GeoPosition& c) {
  const double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude);
  const double lng = std::clamp(c.longitude, -180.0, 180.0);
  const double s = std::sin(lat * kPi / 180.0);
  // The rounded latitude bound projects a hair past the plane's edge; keep it on the plane.
  const double y = std::clamp(0.5 - std::log((1 + s) / (1 - s)) / (4 * kPi), 0.0, 1.0);
  // Latitude 0, longitude 0 gives y 0.5, hence x and y of 134217728, the middle of the plane.
  return MapPoint{(lng + 180.0) / 360.0 * kWorldSize, y * kWorldSize};
}

GeoPosition coordinateForMapPoint(const MapPoint& p) {
  const double n = kPi - 2.0 * kPi * p.y / kWorldSize;
  return GeoPosition{180.0 / kPi * std::atan(std::sinh(n)), p.x / kWorldSize * 360.0 - 180.0};
}

MapRect boundingRect(const QList<MapPoint>& points) {
  if (points.isEmpty()) return {};
  // Starting from the first point, not from zero, keeps the plane's corner from stretching the
  // box.
  double minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
  for (const MapPoint& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return MapRect{{minX, minY}, maxX - minX, maxY - minY};
}

}  // namespace platform::kits
