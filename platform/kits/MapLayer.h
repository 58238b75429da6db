#pragma once
// The map's own drawing data: roads and points of interest from a GeoJSON feature
// collection shipped with the app (the setting "map.layer", a path under the resources;
// empty for none). Roads are LineString features, points of interest Point features;
// both take their "name" property. Other features are skipped.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "platform/kits/MapGeometry.h"

namespace platform::kits {

struct MapRoad {
  QString name;
  QList<MapPoint> points;
};

struct MapPoi {
  QString name;
  GeoPosition coordinate;
  MapPoint point;
};

struct MapLayer {
  QList<MapRoad> roads;
  QList<MapPoi> pois;
  bool isEmpty() const { return roads.isEmpty() && pois.isEmpty(); }
};

namespace maplayer {

struct Limits {
  qint64 maxBytes = 2 * 1024 * 1024;
  qsizetype maxFeatures = 5000;
  qsizetype maxPoints = 100000;  // over all roads
};

// The layer of a GeoJSON text; none for text over the byte limit, text that is not a
// "FeatureCollection", or more features or road points than the limits allow.
// Coordinates are [longitude, latitude]; a feature with one that is not one is skipped.
std::optional<MapLayer> parse(const QByteArray& text, const Limits& limits = {});
// The layer the settings name, read once per application context (empty when none).
const MapLayer& shipped();

}  // namespace maplayer

}  // namespace platform::kits
