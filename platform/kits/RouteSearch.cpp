/*
 * Answers a walking search with one route: a prepared line from the shipped table when both its
 * ends lie close to those asked for, else a single straight step. The table is parsed on first use
 * from the file the settings name and kept by the application context, as is an installed factory.
 * Parsing refuses the whole text when a limit is passed, but a bad position drops only its route.
 * Results reach the handler through the main queue.
 */
#include "platform/kits/RouteSearch.h"

#include <numbers>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <mutex>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/kits/ReverseGeocoder.h"

namespace platform::kits {

namespace {

struct InstalledRouteFactory {
  std::mutex mutex;
  RouteSearch::Factory factory;
};
InstalledRouteFactory& installedRoute() {
  return core::AppContext::current().service<InstalledRouteFactory>();
}

// Reads [latitude, longitude], the reverse of GeoJSON's order: [30.2, 120.1] passes, while [120.1,
// 30.2] fails because 120.1 is no latitude.
std::optional<GeoPosition> routeSearchPosition(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  if (a.size() != 2 || !a.at(0).isDouble() || !a.at(1).isDouble()) return std::nullopt;
  const GeoPosition p{a.at(0).toDouble(), a.at(1).toDouble()};
  if (!ReverseGeocoder::isValidCoordinate(p)) return std::nullopt;
  return p;
}

struct ShippedTable {
  ShippedTable() {
    const QString rel = core::Settings::shared().string(QStringLiteral("map.routeTable"));
    // With no table named, or a path that could climb out of the resources, the list stays empty
    // and searches fall back to the straight line.
    if (rel.isEmpty() || rel.contains(QLatin1String(".."))) return;
    QFile f(core::paths::resource(rel));
    const routetable::Limits limits;
    if (!f.open(QIODevice::ReadOnly)) return;
    if (auto parsed = routetable::parse(f.read(limits.maxBytes + 1), limits)) {
      routes = std::move(*parsed);
    } else {
      core::Log::warn(QStringLiteral("map"), QStringLiteral("the route table does not read"));
    }
  }
  QList<TableRoute> routes;
};
}  // namespace

RouteSearch::RouteSearch() : self_(std::make_shared<RouteSearch*>(this)) {}

RouteSearch::~RouteSearch() { *self_ = nullptr; }

void RouteSearch::deliverLater(const WalkingRouteResult& result, int error) {
  // The queued task does not keep the search alive: if it has gone by then, the result is dropped.
  // The handler is copied below, since it may replace itself while it runs.
  std::weak_ptr<RouteSearch*> alive = self_;
  core::mainQueue()->async([alive, result, error] {
    auto self = alive.lock();
    if (!self || !*self) return;
    const ResultHandler handler = (*self)->handler_;
    if (handler) handler(result, error);
  });
}

std::unique_ptr<RouteSearch> RouteSearch::create() {
  Factory f;
  {
    auto& i = installedRoute();
    std::lock_guard lock(i.mutex);
    f = i.factory;
  }
  if (f) return f();
  return std::make_unique<TableRouteSearch>();
}

void RouteSearch::setFactory(Factory f) {
  auto& i = installedRoute();
  std::lock_guard lock(i.mutex);
  i.factory = std::move(f);
}

namespace routetable {

std::optional<QList<TableRoute>> parse(const QByteArray& text, const Limits& limits) {
  if (text.size() > limits.maxBytes) return std::nullopt;
  bool ok = false;
  const QJsonObject root = core::json::parseObject(text, &ok);
  if (!ok || !root.value(QStringLiteral("routes")).isArray()) return std::nullopt;
  const QJsonArray list = root.value(QStringLiteral("routes")).toArray();
  if (list.size() > limits.maxRoutes) return std::nullopt;
  QList<TableRoute> routes;
  // Counts over the whole table, not per route, and includes points of routes that are later
  // dropped for a bad position in a step.
  qsizetype points = 0;
  for (const QJsonValue& rv : list) {
    const QJsonObject r = rv.toObject();
    const auto from = routeSearchPosition(r.value(QStringLiteral("from")));
    const auto to = routeSearchPosition(r.value(QStringLiteral("to")));
    const QJsonArray steps = r.value(QStringLiteral("steps")).toArray();
    if (steps.size() > limits.maxSteps) return std::nullopt;
    if (!from || !to || steps.isEmpty()) continue;
    TableRoute route{*from, *to, {*from, *to, {}}};
    bool valid = true;
    for (const QJsonValue& sv : steps) {
      const QJsonObject s = sv.toObject();
      const auto at = routeSearchPosition(s.value(QStringLiteral("at")));
      const QJsonArray pts = s.value(QStringLiteral("points")).toArray();
      points += pts.size();
      if (points > limits.maxPoints) return std::nullopt;
      if (!at) {
        valid = false;
        break;
      }
      // The direction is held to 0 to 11, the range straightLine() produces; a missing one becomes
      // 0 and 15 becomes 11.
      RouteStep step{
          *at,
          s.value(QStringLiteral("instruction")).toString(),
          int(std::clamp<qint64>(s.value(QStringLiteral("direction")).toInteger(), 0, 11)),
          {}};
      for (const QJsonValue& pv : pts) {
        const auto p = routeSearchPosition(pv);
        if (!p) {
          // Leaves only the points loop; the test after it ends the steps loop too, so one bad
          // point drops the whole route.
          valid = false;
          break;
        }
        step.points.append(mapPointForCoordinate(*p));
      }
      if (!valid) break;
      route.line.steps.append(std::move(step));
    }
    if (valid) routes.append(std::move(route));
  }
  return routes;
}

const QList<TableRoute>& shipped() {
  return core::AppContext::current().service<ShippedTable>().routes;
}

WalkingRouteLine straightLine(const GeoPosition& from, const GeoPosition& to) {
  const double rad = std::numbers::pi / 180.0;
  // The parts of the initial great-circle bearing, clockwise from north: y points east and x
  // north, so atan2(y, x) gives 0 for north and 90 for east.
  const double y = std::sin((to.longitude - from.longitude) * rad) * std::cos(to.latitude * rad);
  const double x = std::cos(from.latitude * rad) * std::sin(to.latitude * rad) -
                   std::sin(from.latitude * rad) * std::cos(to.latitude * rad) *
                       std::cos((to.longitude - from.longitude) * rad);
  double bearing = std::atan2(y, x) / rad;
  if (bearing < 0) bearing += 360;
  // Rounds to the nearest twelfth of a circle. Due west comes from atan2 as -90, becomes 270 and
  // gives 9; 350 rounds to 12 and wraps to 0, north again.
  const int direction = int(std::lround(bearing / 30.0)) % 12;
  RouteStep step{from,
                 QStringLiteral("步行前往终点"),
                 direction,
                 {mapPointForCoordinate(from), mapPointForCoordinate(to)}};
  return WalkingRouteLine{from, to, {step}};
}

}  // namespace routetable

bool TableRouteSearch::walkingSearch(const GeoPosition& from, const GeoPosition& to) {
  if (!ReverseGeocoder::isValidCoordinate(from) || !ReverseGeocoder::isValidCoordinate(to)) {
    return false;
  }
  // The setting is in metres and the distances in kilometres, so 50 becomes 0.05. Start must match
  // start and end match end; the first such route in the table wins, even if a later one is
  // nearer.
  const double matchKm =
      core::Settings::shared().number(QStringLiteral("map.routeMatchMeters"), 50) / 1000.0;
  WalkingRouteResult result;
  for (const TableRoute& r : routetable::shipped()) {
    if (gazetteer::distanceKm(r.from, from) <= matchKm &&
        gazetteer::distanceKm(r.to, to) <= matchKm) {
      result.routes.append(r.line);
      break;
    }
  }
  // The fallback gives a search with valid ends a route even when the table is empty, so the error
  // is kNoError either way.
  if (result.routes.isEmpty()) result.routes.append(routetable::straightLine(from, to));
  deliverLater(result, kNoError);
  return true;
}

}  // namespace platform::kits
