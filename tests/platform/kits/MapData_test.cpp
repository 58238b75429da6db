// The map kit's own data: the projection, the route table and its search, the local
// layer of roads and points of interest.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "TestSupport.h"
#include "platform/core/Settings.h"
#include "platform/kits/MapGeometry.h"
#include "platform/kits/MapLayer.h"
#include "platform/kits/RouteSearch.h"

using namespace platform::kits;

namespace {

// Also the position of the point of interest in the layer test, where the JSON gives it longitude
// first.
const GeoPosition kMapDataStore{22.53, 113.93};
const GeoPosition kStation{22.5405, 113.9255};

// Runs one walking search and returns the result with its error code, or nothing if the handler
// was never called. Whether the request was accepted is reported separately through sent, which
// must not be null.
std::optional<std::pair<WalkingRouteResult, int>> search(RouteSearch& s, const GeoPosition& from,
                                                         const GeoPosition& to, bool* sent) {
  std::optional<std::pair<WalkingRouteResult, int>> out;
  s.setHandler([&](const WalkingRouteResult& r, int e) { out = {r, e}; });
  *sent = s.walkingSearch(from, to);
  EXPECT_FALSE(out.has_value());  // never inline
  hc::test::processEvents();
  // The handler refers to the local result, so it is removed before that goes out of scope.
  s.setHandler({});
  return out;
}

QByteArray mapDataJson(const QJsonObject& o) {
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

}  // namespace

TEST(MapGeometry, CoordinatesRoundTripAndBoxesNormalise) {
  // The points cover the origin, both hemispheres and a place near the top edge and the date line,
  // where a projection is most likely to lose precision.
  for (const GeoPosition& c :
       {kMapDataStore, GeoPosition{0, 0}, GeoPosition{-33.86, 151.2}, GeoPosition{85.0, -179.9}}) {
    const GeoPosition back = coordinateForMapPoint(mapPointForCoordinate(c));
    EXPECT_NEAR(back.latitude, c.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, c.longitude, 1e-9);
  }
  // Latitude and longitude zero fall on the exact centre of the square plane, whose corner is the
  // origin.
  EXPECT_EQ(mapPointForCoordinate({0, 0}), (MapPoint{kWorldSize / 2, kWorldSize / 2}));
  // North is up: a higher latitude has a smaller y.
  EXPECT_LT(mapPointForCoordinate({23, 113}).y, mapPointForCoordinate({22, 113}).y);
  // The poles and beyond stay on the plane's edges.
  EXPECT_EQ(mapPointForCoordinate({86.5, 180}), (MapPoint{kWorldSize, 0}));
  // Latitude is clamped rather than projected to infinity: 86.5 gives y 0 and -90 gives y
  // kWorldSize, while longitudes of 180 and -180 give the right and left edges.
  EXPECT_EQ(mapPointForCoordinate({-90, -180}), (MapPoint{0, kWorldSize}));

  // A height of -40 from y 50 covers 10 to 50, so the normalised box starts at y 10 with height
  // 40; x and width are already in order and stay.
  const MapRect flipped{{10, 50}, 30, -40};
  EXPECT_EQ(flipped.normalized(), (MapRect{{10, 10}, 30, 40}));
  // The points span x 10 to 40 and y 10 to 50, in no particular order, which gives the same box.
  EXPECT_EQ(boundingRect({{10, 50}, {40, 10}, {20, 30}}), (MapRect{{10, 10}, 30, 40}));
  EXPECT_EQ(boundingRect({}), MapRect{});
}

TEST(RouteTable, ReadsRoutesAndSkipsWhatIsNotOne) {
  // Coordinates in the route table are latitude first, unlike those in the layer's features
  // further down.
  const QJsonObject step{
      {"at", QJsonArray{22.54, 113.92}},
      {"instruction", "向南"},
      {"direction", 6},
      {"points", QJsonArray{QJsonArray{22.54, 113.92}, QJsonArray{22.53, 113.92}}}};
  const QJsonObject good{{"from", QJsonArray{22.54, 113.92}},
                         {"to", QJsonArray{22.53, 113.92}},
                         {"steps", QJsonArray{step, step}}};
  // A copy of the good route whose only step lies at latitude 91. One invalid step drops its whole
  // route.
  QJsonObject badPoint = good;
  badPoint["steps"] = QJsonArray{QJsonObject{{"at", QJsonArray{91, 0}}}};
  QJsonObject noSteps = good;
  noSteps["steps"] = QJsonArray{};
  // Four entries go in and one comes out: the bad point, the empty step list and the plain string
  // are each skipped without failing the table.
  const auto routes =
      routetable::parse(mapDataJson({{"routes", QJsonArray{good, badPoint, noSteps, "x"}}}));
  ASSERT_TRUE(routes);
  ASSERT_EQ(routes->size(), 1);
  const TableRoute& r = routes->first();
  EXPECT_EQ(r.from, (GeoPosition{22.54, 113.92}));
  ASSERT_EQ(r.line.steps.size(), 2);
  EXPECT_EQ(r.line.steps[0].entraceInstruction, "向南");
  EXPECT_EQ(r.line.steps[0].direction, 6);
  EXPECT_EQ(r.line.steps[0].points.size(), 2);
  // Step points are stored already projected to the plane, while from and to remain geographic
  // positions.
  EXPECT_EQ(r.line.steps[0].points[1], mapPointForCoordinate({22.53, 113.92}));

  // What is not a table, or exceeds the limits, gives none.
  routetable::Limits small;
  // The route has two steps of two points each, so its 4 points exceed 3 though no single step
  // does. Passing a limit refuses the whole table, where a malformed route is merely left out.
  small.maxPoints = 3;
  EXPECT_FALSE(routetable::parse(mapDataJson({{"routes", QJsonArray{good}}}), small));
  small = {};
  small.maxBytes = 10;
  EXPECT_FALSE(routetable::parse(mapDataJson({{"routes", QJsonArray{good}}}), small));
  EXPECT_FALSE(routetable::parse("[]"));
  EXPECT_FALSE(routetable::parse("{\"routes\": 3}"));
}

// A search first looks for a route in the table and otherwise makes up a single straight step, so
// any two valid coordinates get an answer.
TEST(RouteSearch, AnswersFromTheTableElseOneStraightStepAndRefusesNonCoordinates) {
  TableRouteSearch s;
  bool sent = false;
  // The shipped table holds a route from the metro station to the sample store.
  auto r = search(s, kStation, kMapDataStore, &sent);
  ASSERT_TRUE(sent && r);
  EXPECT_EQ(r->second, 0);
  ASSERT_EQ(r->first.routes.size(), 1);
  // Three steps show that the answer came from the table, since the fallback gives just one.
  EXPECT_EQ(r->first.routes[0].steps.size(), 3);

  // Elsewhere: one straight step, its direction the bearing in twelfths.
  struct Case {
    GeoPosition to;
    int direction;
  };
  // Each target lies due north, east, south or west of the store. A twelfth is 30 degrees, so the
  // bearings 0, 90, 180 and 270 give 0, 3, 6 and 9.
  for (const Case& c : {Case{{22.60, 113.93}, 0}, Case{{22.53, 114.00}, 3},
                        Case{{22.46, 113.93}, 6}, Case{{22.53, 113.86}, 9}}) {
    r = search(s, kMapDataStore, c.to, &sent);
    ASSERT_TRUE(sent && r);
    ASSERT_EQ(r->first.routes.size(), 1);
    const WalkingRouteLine& line = r->first.routes[0];
    ASSERT_EQ(line.steps.size(), 1);
    EXPECT_EQ(line.starting, kMapDataStore);
    EXPECT_EQ(line.terminal, c.to);
    EXPECT_EQ(line.steps[0].direction, c.direction);
    // The made-up step holds only the two projected end points, start first.
    EXPECT_EQ(line.steps[0].points,
              (QList<MapPoint>{mapPointForCoordinate(kMapDataStore), mapPointForCoordinate(c.to)}));
  }

  // The search is refused at once and the handler isn't called, so the assignment also clears the
  // result of the previous search.
  r = search(s, GeoPosition{NAN, 0}, kMapDataStore, &sent);
  EXPECT_FALSE(sent);
  EXPECT_FALSE(r);
}

TEST(MapLayer, ReadsRoadsAndPointsOfInterest) {
  // The text is GeoJSON, which puts longitude before latitude: 113.93, 22.53 must come out as
  // latitude 22.53, longitude 113.93.
  const QJsonObject text{
      {"type", "FeatureCollection"},
      {"features",
       QJsonArray{
           QJsonObject{
               {"type", "Feature"},
               {"properties", QJsonObject{{"name", "一路"}}},
               {"geometry", QJsonObject{{"type", "LineString"},
                                        {"coordinates", QJsonArray{QJsonArray{113.9, 22.5},
                                                                   QJsonArray{113.95, 22.5}}}}}},
           QJsonObject{{"type", "Feature"},
                       {"properties", QJsonObject{{"name", "店"}}},
                       {"geometry", QJsonObject{{"type", "Point"},
                                                {"coordinates", QJsonArray{113.93, 22.53}}}}},
           // Skipped: a point off the globe, a one-point road, a polygon.
           QJsonObject{{"geometry",
                        QJsonObject{{"type", "Point"}, {"coordinates", QJsonArray{200, 22.53}}}}},
           QJsonObject{{"geometry", QJsonObject{{"type", "LineString"},
                                                {"coordinates", QJsonArray{QJsonArray{1, 2}}}}}},
           QJsonObject{{"geometry", QJsonObject{{"type", "Polygon"}}}},
       }}};
  const auto layer = maplayer::parse(mapDataJson(text));
  ASSERT_TRUE(layer);
  ASSERT_EQ(layer->roads.size(), 1);
  EXPECT_EQ(layer->roads[0].name, "一路");
  EXPECT_EQ(layer->roads[0].points.size(), 2);
  // Of the two point features just one remains, because the other has a longitude of 200.
  ASSERT_EQ(layer->pois.size(), 1);
  EXPECT_EQ(layer->pois[0].name, "店");
  EXPECT_EQ(layer->pois[0].coordinate, kMapDataStore);
  // A point of interest keeps its geographic position and the projected one side by side, and the
  // two must agree.
  EXPECT_EQ(layer->pois[0].point, mapPointForCoordinate(kMapDataStore));

  maplayer::Limits small;
  // Five features are listed against a limit of two, so the layer is refused as a whole rather
  // than cut short.
  small.maxFeatures = 2;
  EXPECT_FALSE(maplayer::parse(mapDataJson(text), small));
  // A lone feature is valid JSON but not a collection, so it gives no layer instead of an empty
  // one.
  EXPECT_FALSE(maplayer::parse(R"({"type": "Feature"})"));
  // The shipped layer reads.
  EXPECT_FALSE(maplayer::shipped().isEmpty());
}
