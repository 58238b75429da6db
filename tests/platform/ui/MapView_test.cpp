// The map view: points and coordinates, marks and their reuse, taps on blank points and
// points of interest, the double tap, fitting a rectangle, panning; on the virtual clock.

#include "platform/ui/MapView.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "TestSupport.h"
#include "UiTestSupport.h"

namespace drv = platform::ui::testing;
using namespace platform::ui;
using platform::kits::MapLayer;
using platform::kits::MapPoi;

namespace {

const GeoPosition kMapViewStore{22.53, 113.93};

struct MapViewRecorder : MapViewDelegate {
  void onClickedMapBlank(MapView*, const GeoPosition& at) override { blank << at; }
  void onClickedMapPoi(MapView*, const MapPoi& poi) override { pois << poi.name; }
  void onDoubleClick(MapView*, const GeoPosition&) override { ++doubles; }
  void mapViewDidFinishLoading(MapView*) override { ++loaded; }
  QList<GeoPosition> blank;
  QStringList pois;
  int doubles = 0;
  int loaded = 0;
};

class MapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = hc::test::shownWindow();
    map = new MapView(window.get());
    map->setGeometry(0, 0, 300, 400);
    map->setLayer(nullptr);
    map->setDelegate(&recorder);
    map->setCenterCoordinate(kMapViewStore);
    map->show();
    drv::processEvents();
  }
  std::unique_ptr<Window> window;
  MapView* map = nullptr;
  MapViewRecorder recorder;
};

}  // namespace

TEST_F(MapViewTest, PointsAndCoordinatesRoundTripAtEveryZoom) {
  EXPECT_EQ(recorder.loaded, 1);
  for (double zoom : {3.0, 10.5, 17.0, 21.0}) {
    map->setZoomLevel(zoom);
    EXPECT_EQ(map->zoomLevel(), zoom);
    const QPointF centre = map->pointForCoordinate(kMapViewStore);
    EXPECT_NEAR(centre.x(), 150, 1e-6);
    EXPECT_NEAR(centre.y(), 200, 1e-6);
    for (QPointF p : {QPointF(0, 0), QPointF(299, 17), QPointF(42.5, 399)}) {
      const QPointF back = map->pointForCoordinate(map->coordinateForPoint(p));
      EXPECT_NEAR(back.x(), p.x(), 1e-6) << zoom;
      EXPECT_NEAR(back.y(), p.y(), 1e-6) << zoom;
    }
  }
  // One zoom step doubles the distances on screen; the zoom stays in its range.
  map->setZoomLevel(17);
  const GeoPosition east{22.53, 113.931};
  const double d17 = map->pointForCoordinate(east).x() - 150;
  map->setZoomLevel(18);
  EXPECT_NEAR(map->pointForCoordinate(east).x() - 150, 2 * d17, 1e-6);
  map->setZoomLevel(40);
  EXPECT_EQ(map->zoomLevel(), MapView::kMaxZoom);

  // The animated centre arrives on the clock.
  map->setCenterCoordinate(east, true);
  EXPECT_NE(map->centerCoordinate().longitude, east.longitude);
  drv::advance(MapView::kCenterAnimationMs + 50);
  EXPECT_NEAR(map->centerCoordinate().longitude, east.longitude, 1e-9);
}

TEST_F(MapViewTest, FittingARectangleShowsItWholeAndANegativeHeightCountsAsItsBox) {
  const MapPoint a = platform::kits::mapPointForCoordinate({22.54, 113.92});
  const MapPoint b = platform::kits::mapPointForCoordinate({22.53, 113.93});
  const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
  const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
  for (const MapRect& r : {MapRect{{minX, maxY}, maxX - minX, minY - maxY},
                           MapRect{{minX, minY}, maxX - minX, maxY - minY}}) {
    map->setVisibleMapRect(r);
    const MapRect vis = map->visibleMapRect();
    EXPECT_LE(vis.origin.x, minX + 1e-6);
    EXPECT_LE(vis.origin.y, minY + 1e-6);
    EXPECT_GE(vis.origin.x + vis.width, maxX - 1e-6);
    EXPECT_GE(vis.origin.y + vis.height, maxY - 1e-6);
    // Tight along one side.
    EXPECT_TRUE(std::fabs(vis.width - (maxX - minX)) < 1e-3 ||
                std::fabs(vis.height - (maxY - minY)) < 1e-3);
    EXPECT_NEAR(map->centerMapPoint().x, (minX + maxX) / 2, 1e-6);
    EXPECT_NEAR(map->centerMapPoint().y, (minY + maxY) / 2, 1e-6);
  }
  // With padding the box fills what the padding leaves, centred there; padding that leaves
  // no room counts as none.
  const MapRect box{{minX, minY}, maxX - minX, maxY - minY};
  const QRectF whole(map->rect());
  for (const auto& [padding, area] :
       {std::pair{EdgeInsets{64, 0, 0, 0}, whole.adjusted(0, 64, 0, 0)},
        std::pair{EdgeInsets{10, 20, 30, 40}, whole.adjusted(20, 10, -40, -30)},
        std::pair{EdgeInsets{whole.height(), 0, 0, 0}, whole}}) {
    map->setVisibleMapRect(box, padding);
    const QPointF topLeft = map->pointForMapPoint(box.origin);
    const QPointF bottomRight = map->pointForMapPoint({maxX, maxY});
    EXPECT_TRUE(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(topLeft)) << padding.top;
    EXPECT_TRUE(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(bottomRight)) << padding.top;
    EXPECT_TRUE(std::fabs(bottomRight.x() - topLeft.x() - area.width()) < 0.5 ||
                std::fabs(bottomRight.y() - topLeft.y() - area.height()) < 0.5);
    const QPointF mid = (topLeft + bottomRight) / 2;
    EXPECT_NEAR(mid.x(), area.center().x(), 0.5);
    EXPECT_NEAR(mid.y(), area.center().y(), 0.5);
  }

  // A box of no size only centres.
  const double zoom = map->zoomLevel();
  map->setVisibleMapRect(MapRect{a, 0, 0});
  EXPECT_EQ(map->zoomLevel(), zoom);
  EXPECT_EQ(map->centerMapPoint(), a);
}

TEST_F(MapViewTest, MarksSitOnTheirPointsShowCalloutsAndTheirViewsAreReused) {
  map->setZoomLevel(17);
  auto mark = std::make_shared<PointAnnotation>();
  mark->coordinate = GeoPosition{22.5305, 113.9305};
  mark->title = "我在这里";
  map->addAnnotation(mark);
  AnnotationView* v = map->viewForAnnotation(mark);
  ASSERT_TRUE(v);
  // The map's own pin stands with its tip on the point.
  const QPointF at = map->pointForCoordinate(mark->coordinate);
  EXPECT_NEAR(v->geometry().center().x(), at.x(), 1.0);
  EXPECT_NEAR(v->geometry().bottom(), at.y(), 2.0);

  ASSERT_TRUE(drv::tap(v));
  drv::advance(MapView::kDoubleTapMs + 10);
  EXPECT_EQ(map->selectedAnnotation(), mark);
  ASSERT_TRUE(map->calloutView());
  EXPECT_EQ(drv::visibleText(map->calloutView()), "我在这里");
  EXPECT_TRUE(recorder.blank.isEmpty());  // a tap on a mark is not a tap on the map

  // A pan keeps it on its point.
  drv::drag(map, QPoint(200, 300), QPoint(150, 250));
  EXPECT_NEAR(v->geometry().center().x(), map->pointForCoordinate(mark->coordinate).x(), 1.0);
  EXPECT_TRUE(recorder.blank.isEmpty());

  map->removeAnnotation(mark);
  EXPECT_TRUE(map->annotations().isEmpty());
  EXPECT_FALSE(map->calloutView());
  EXPECT_FALSE(v->isVisible());
  auto other = std::make_shared<PointAnnotation>();
  map->addAnnotation(other);
  EXPECT_EQ(map->viewForAnnotation(other), v);  // the pin's view came back from the queue
}

TEST_F(MapViewTest, TapsReachTheDelegateAfterTheDoubleTapWindowAndADoubleTapIsApart) {
  MapLayer layer;
  const GeoPosition poiAt{22.5310, 113.9290};
  layer.pois.append({"图书馆", poiAt, platform::kits::mapPointForCoordinate(poiAt)});
  map->setLayer(&layer);
  map->setZoomLevel(17);

  // A blank point: its coordinate, once the window has passed.
  drv::tap(map, QPoint(60, 320));
  EXPECT_TRUE(recorder.blank.isEmpty());
  drv::advance(MapView::kDoubleTapMs + 10);
  ASSERT_EQ(recorder.blank.size(), 1);
  const QPointF back = map->pointForCoordinate(recorder.blank[0]);
  EXPECT_NEAR(back.x(), 60, 1.0);
  EXPECT_NEAR(back.y(), 320, 1.0);

  // A point of interest, within reach of its dot.
  drv::tap(map, (map->pointForCoordinate(poiAt) + QPointF(5, 4)).toPoint());
  drv::advance(MapView::kDoubleTapMs + 10);
  EXPECT_EQ(recorder.pois, QStringList{"图书馆"});
  EXPECT_EQ(recorder.blank.size(), 1);

  // A double tap: reported apart, no tap, nothing moves.
  const MapPoint centre = map->centerMapPoint();
  drv::tap(map, QPoint(100, 100));
  drv::advance(80);
  drv::tap(map, QPoint(100, 100));
  drv::advance(MapView::kDoubleTapMs + 10);
  EXPECT_EQ(recorder.doubles, 1);
  EXPECT_EQ(recorder.blank.size(), 1);
  EXPECT_EQ(map->centerMapPoint(), centre);
  EXPECT_EQ(map->zoomLevel(), 17);
}

TEST_F(MapViewTest, DragsPanAndLinesAreDrawnOnlyWithAView) {
  map->setZoomLevel(17);
  const GeoPosition under = map->coordinateForPoint(QPointF(200, 300));
  drv::drag(map, QPoint(200, 300), QPoint(120, 200));
  const QPointF now = map->pointForCoordinate(under);
  EXPECT_NEAR(now.x(), 120, 1.5);
  EXPECT_NEAR(now.y(), 200, 1.5);

  // A polyline is drawn as its delegate's view says.
  struct Lines : MapViewRecorder {
    std::optional<PolylineView> viewForOverlay(MapView*, const OverlayPtr&) override {
      PolylineView v;
      v.strokeColor = QColor(0, 0, 255);
      v.lineWidth = 6;
      return v;
    }
  } lines;
  const QList<MapPoint> pts{map->mapPointForPoint({20, 100}), map->mapPointForPoint({280, 100})};
  auto line = Polyline::polylineWithPoints(pts.constData(), pts.size());
  map->addOverlay(line);
  const auto pixel = [&] {
    QImage img(map->size(), QImage::Format_ARGB32);
    QPainter p(&img);
    map->drawMap(p);
    return img.pixelColor(150, 100);
  };
  EXPECT_NE(pixel(), QColor(0, 0, 255));  // the recorder gives no view
  map->setDelegate(&lines);
  EXPECT_EQ(pixel(), QColor(0, 0, 255));
  map->removeOverlays(map->overlays());
  EXPECT_NE(pixel(), QColor(0, 0, 255));
}
