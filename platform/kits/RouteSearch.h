#pragma once
// The map kit's walking-route search. A search answers at once whether it was sent; its
// result reaches the handler in force on the main queue (a search whose route search
// went, or whose handler was cleared meanwhile, is dropped).
//
// The default search answers from the route table the settings name ("map.routeTable",
// a path under the resources; empty for none): the first route whose start and end lie
// within "map.routeMatchMeters" (50) of the asked points. Without such a route it answers
// one straight step from the start to the end. Tests install their own search through
// setFactory().

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/kits/MapGeometry.h"

namespace platform::kits {

struct RouteStep {
  GeoPosition entrance;  // where the step begins
  QString entraceInstruction;
  int direction = 0;       // 0–11, clockwise from north in 30° steps
  QList<MapPoint> points;  // the step's line, projected
};

struct WalkingRouteLine {
  GeoPosition starting;
  GeoPosition terminal;
  QList<RouteStep> steps;
};

struct WalkingRouteResult {
  QList<WalkingRouteLine> routes;
};

class RouteSearch {
 public:
  enum ErrorCode { kNoError = 0, kNotFound = 1 };
  using ResultHandler = std::function<void(const WalkingRouteResult& result, int error)>;
  using Factory = std::function<std::unique_ptr<RouteSearch>()>;

  RouteSearch();
  virtual ~RouteSearch();

  // The receiver of results; an empty handler detaches.
  void setHandler(ResultHandler handler) { handler_ = std::move(handler); }
  bool hasHandler() const { return bool(handler_); }

  // Sends a walking search from `from` to `to`; false (and no result) when it cannot be
  // sent (a coordinate that is not one).
  virtual bool walkingSearch(const GeoPosition& from, const GeoPosition& to) = 0;

  static std::unique_ptr<RouteSearch> create();
  // An empty factory restores the default.
  static void setFactory(Factory factory);

 protected:
  void deliverLater(const WalkingRouteResult& result, int error);

 private:
  ResultHandler handler_;
  std::shared_ptr<RouteSearch*> self_;
};

// One route of the table with the points it joins.
struct TableRoute {
  GeoPosition from;
  GeoPosition to;
  WalkingRouteLine line;
};

namespace routetable {

struct Limits {
  qint64 maxBytes = 1024 * 1024;
  qsizetype maxRoutes = 200;
  qsizetype maxSteps = 500;     // per route
  qsizetype maxPoints = 50000;  // over the table
};

// The routes of a table text: {"routes": [{"from": [lat, lng], "to": [lat, lng],
// "steps": [{"at": [lat, lng], "instruction": text, "direction": 0–11,
// "points": [[lat, lng], …]}, …]}, …]}. A route with a point that is not a coordinate or
// without steps is skipped; text over the limits or not such an object gives none.
std::optional<QList<TableRoute>> parse(const QByteArray& text, const Limits& limits = {});
// The table the settings name, read once per application context.
const QList<TableRoute>& shipped();
// The one straight step from `from` to `to`, its direction by the bearing.
WalkingRouteLine straightLine(const GeoPosition& from, const GeoPosition& to);

}  // namespace routetable

// The default: the shipped table, else a straight line.
class TableRouteSearch final : public RouteSearch {
 public:
  bool walkingSearch(const GeoPosition& from, const GeoPosition& to) override;
};

}  // namespace platform::kits
