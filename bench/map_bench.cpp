// The map view drawing a frame with the shipped layer of roads and points of interest
// and a 2,000-point walking route at zoom 17 (as the store maps show a long route), and
// one frame of a pan (the centre moves, every mark view is placed again, the map is
// drawn), into an offscreen image of a 375 × 667 phone.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

#include "platform/core/AppContext.h"
#include "platform/kits/MapLayer.h"
#include "platform/ui/MapView.h"

using namespace platform::ui;

namespace {

const GeoPosition kStore{22.53, 113.93};

struct RouteLook : MapViewDelegate {
  std::optional<PolylineView> viewForOverlay(MapView*, const OverlayPtr&) override {
    PolylineView v;
    v.fillColor = QColor::fromRgbF(0, 1, 1, 1);
    v.strokeColor = QColor::fromRgbF(0, 0, 1, 0.7);
    v.lineWidth = 3;
    return v;
  }
};

// A winding route of `n` points through the view around the store.
OverlayPtr route(int n) {
  QList<MapPoint> pts;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / n;
    pts << platform::kits::mapPointForCoordinate(
        {kStore.latitude - 0.006 + 0.012 * t, kStore.longitude + 0.004 * std::sin(t * 40)});
  }
  return Polyline::polylineWithPoints(pts.constData(), pts.size());
}

struct Scene {
  Scene() {
    map.resize(375, 470);
    map.setDelegate(&look);
    map.setZoomLevel(17);
    map.setCenterCoordinate(kStore);
    map.setShowsUserLocation(true);
    map.updateLocationData({kStore, 45.0});
    map.addOverlay(route(2000));
    for (int i = 0; i < 20; ++i) {
      auto a = std::make_shared<PointAnnotation>();
      a->coordinate = {kStore.latitude + 0.0004 * i, kStore.longitude};
      map.addAnnotation(a);
    }
  }
  RouteLook look;
  MapView map;
  QImage frame{375, 470, QImage::Format_ARGB32_Premultiplied};
};

void BM_DrawMapWithLayerAndRoute(benchmark::State& state) {
  Scene s;
  if (s.map.layer()->isEmpty()) state.SkipWithError("no map layer");
  for (auto _ : state) {
    QPainter p(&s.frame);
    s.map.drawMap(p);
    benchmark::DoNotOptimize(s.frame.constBits());
  }
}
BENCHMARK(BM_DrawMapWithLayerAndRoute)->Unit(benchmark::kMillisecond);

void BM_PanFrame(benchmark::State& state) {
  Scene s;
  double dx = 0;
  for (auto _ : state) {
    dx += 3;
    s.map.setCenterCoordinate(s.map.coordinateForPoint({375 / 2.0 + 3, 470 / 2.0}));
    QPainter p(&s.frame);
    s.map.drawMap(p);
    benchmark::DoNotOptimize(s.frame.constBits());
  }
  benchmark::DoNotOptimize(dx);
}
BENCHMARK(BM_PanFrame)->Unit(benchmark::kMillisecond);

}  // namespace
