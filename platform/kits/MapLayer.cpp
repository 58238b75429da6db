/*
 * Turns GeoJSON text into named points and roads on the map plane, and loads the layer named by
 * the settings when it is first asked for. A broken outer structure or an exceeded limit refuses
 * the whole text, while a single unusable feature is left out and the rest kept. The loaded layer
 * stays with the application context, so a later change of the setting does not alter it.
 */
#include "platform/kits/MapLayer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::kits::maplayer {

namespace {

std::optional<GeoPosition> mapLayerPosition(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  if (a.size() < 2 || !a.at(0).isDouble() || !a.at(1).isDouble()) return std::nullopt;
  // GeoJSON puts longitude first: [10, 50] becomes latitude 50, longitude 10.
  const GeoPosition p{a.at(1).toDouble(), a.at(0).toDouble()};
  if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude) || std::fabs(p.latitude) > 90 ||
      std::fabs(p.longitude) > 180) {
    return std::nullopt;
  }
  return p;
}

struct ShippedLayer {
  ShippedLayer() {
    const QString rel = core::Settings::shared().string(QStringLiteral("map.layer"));
    // A name containing two dots in a row, even as in a..b, is treated like an unset one: the
    // layer stays empty and nothing is logged.
    if (rel.isEmpty() || rel.contains(QLatin1String(".."))) return;
    QFile f(core::paths::resource(rel));
    const Limits limits;
    if (!f.open(QIODevice::ReadOnly)) return;
    // One byte past the limit is enough to tell: with a limit of 10, an 11-byte read makes parse()
    // refuse the text without loading the whole file.
    if (auto parsed = parse(f.read(limits.maxBytes + 1), limits)) {
      layer = std::move(*parsed);
    } else {
      core::Log::warn(QStringLiteral("map"), QStringLiteral("the map layer does not read"));
    }
  }
  MapLayer layer;
};

}  // namespace

std::optional<MapLayer> parse(const QByteArray& text, const Limits& limits) {
  if (text.size() > limits.maxBytes) return std::nullopt;
  bool ok = false;
  const QJsonObject root = core::json::parseObject(text, &ok);
  if (!ok || root.value(QStringLiteral("type")).toString() != QLatin1String("FeatureCollection")) {
    return std::nullopt;
  }
  const QJsonArray features = root.value(QStringLiteral("features")).toArray();
  if (features.size() > limits.maxFeatures) return std::nullopt;
  MapLayer layer;
  qsizetype points = 0;
  for (const QJsonValue& fv : features) {
    const QJsonObject feature = fv.toObject();
    const QJsonObject geometry = feature.value(QStringLiteral("geometry")).toObject();
    const QString name = feature.value(QStringLiteral("properties"))
                             .toObject()
                             .value(QStringLiteral("name"))
                             .toString();
    const QString type = geometry.value(QStringLiteral("type")).toString();
    const QJsonValue coordinates = geometry.value(QStringLiteral("coordinates"));
    if (type == QLatin1String("Point")) {
      if (auto p = mapLayerPosition(coordinates))
        layer.pois.append({name, *p, mapPointForCoordinate(*p)});
    } else if (type == QLatin1String("LineString")) {
      const QJsonArray list = coordinates.toArray();
      points += list.size();
      // The count runs over all lines so far and includes positions not yet checked: with a limit
      // of 100, lines of 60 and 50 refuse the whole layer.
      if (points > limits.maxPoints) return std::nullopt;
      MapRoad road{name, {}};
      bool valid = list.size() >= 2;
      for (const QJsonValue& c : list) {
        const auto p = mapLayerPosition(c);
        if (!p) {
          valid = false;
          break;
        }
        road.points.append(mapPointForCoordinate(*p));
      }
      // A bad position drops the whole road, so its neighbours are never joined across the gap.
      if (valid) layer.roads.append(std::move(road));
    }
  }
  return layer;
}

const MapLayer& shipped() { return core::AppContext::current().service<ShippedLayer>().layer; }

}  // namespace platform::kits::maplayer
