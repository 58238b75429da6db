// The map kit's shipped data as it is read: the local layer (GeoJSON roads and points of
// interest) and the walking-route table, with limits taken from the input. Text over the
// byte limit never reads, and what reads never holds more features, routes, steps or
// points than the limits, nor a point off the map plane.
//
// Input: one byte choosing the reader (even: layer, odd: route table), two bytes of byte
// limit, one byte of count limit (features or routes and steps), two bytes of point
// limit, then the text.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/kits/MapLayer.h"
#include "platform/kits/RouteSearch.h"

using namespace platform::kits;

namespace {
void checkPoint(const MapPoint& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0 || p.y < 0 || p.x > kWorldSize ||
      p.y > kWorldSize) {
    __builtin_trap();
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const bool table = in.byte() & 1;
  const qint64 maxBytes = in.word();
  const qsizetype maxCount = in.byte();
  const qsizetype maxPoints = in.word();
  const QByteArray text = in.rest();

  if (!table) {
    maplayer::Limits limits{maxBytes, maxCount, maxPoints};
    const auto layer = maplayer::parse(text, limits);
    if (!layer) return 0;
    if (text.size() > maxBytes) __builtin_trap();
    if (layer->roads.size() + layer->pois.size() > maxCount) __builtin_trap();
    qsizetype points = 0;
    for (const MapRoad& r : layer->roads) {
      if (r.points.size() < 2) __builtin_trap();
      points += r.points.size();
      for (const MapPoint& p : r.points) checkPoint(p);
    }
    if (points > maxPoints) __builtin_trap();
    for (const MapPoi& p : layer->pois) checkPoint(p.point);
    return 0;
  }

  routetable::Limits limits{maxBytes, maxCount, maxCount, maxPoints};
  const auto routes = routetable::parse(text, limits);
  if (!routes) return 0;
  if (text.size() > maxBytes || routes->size() > maxCount) __builtin_trap();
  qsizetype points = 0;
  for (const TableRoute& r : *routes) {
    if (r.line.steps.isEmpty() || r.line.steps.size() > maxCount) __builtin_trap();
    for (const RouteStep& s : r.line.steps) {
      if (s.direction < 0 || s.direction > 11) __builtin_trap();
      points += s.points.size();
      for (const MapPoint& p : s.points) checkPoint(p);
    }
  }
  if (points > maxPoints) __builtin_trap();
  return 0;
}
