#pragma once
// Map points: the Web-Mercator plane of the map kit. The world is kWorldSize points
// square, x growing east from longitude −180, y growing south from the northern edge
// (latitude ±85.0511° bounds the plane). At zoom level z one map point is 2^(z − 20)
// screen points, so at zoom 20 the two are the same size.

#include <QList>

#include "platform/kits/LocationSource.h"

namespace platform::kits {

struct MapPoint {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const MapPoint&) const = default;
};

// A box of map points. A negative width or height counts as the box it spans (origin
// plus size at the far corner), so (least x, greatest y) with size (dx, −dy) is the same
// box as (least x, least y) with size (dx, dy).
struct MapRect {
  MapPoint origin;
  double width = 0.0;
  double height = 0.0;
  MapRect normalized() const;
  bool operator==(const MapRect&) const = default;
};

constexpr double kWorldSize = 268435456.0;  // 2^28
constexpr double kMaxLatitude = 85.05112878;

MapPoint mapPointForCoordinate(const GeoPosition& c);
GeoPosition coordinateForMapPoint(const MapPoint& p);
// The box spanned by `points`; none (zero size at the origin) when empty.
MapRect boundingRect(const QList<MapPoint>& points);

}  // namespace platform::kits
