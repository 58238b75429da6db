/*
 * Draws a walking route on a map: its marks, its line and a zoom that shows both. showWalkingRoute
 * turns a search result into annotations and one polyline, then has mapViewFitPolyLine fit the
 * map; HMRouteMapDelegate answers the map's requests for views from the same HMRouteMarks
 * functions. A mark's kind number ties these together, choosing the reuse identifier, the icon
 * file and the way of drawing. No state is kept between calls, so icons are read from the bundle
 * each time.
 */
#include "RouteAnnotation.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "UIImage.h"
#include "platform/core/AppPaths.h"

using namespace platform::ui;
using platform::kits::MapPoint;

namespace {
constexpr qreal kIconScale = 2.0;
}

// Each kind has its own identifier, so a dequeued view was built for the same kind and its icon
// and offset still fit. The empty default makes the view builder return before it asks the map for
// a view.
QString HMRouteMarks::reuseIdentifier(int type) {
  switch (type) {
    case RouteAnnotation::kStart:
      return QStringLiteral("start_node");
    case RouteAnnotation::kEnd:
      return QStringLiteral("end_node");
    case RouteAnnotation::kBus:
      return QStringLiteral("bus_node");
    case RouteAnnotation::kRail:
      return QStringLiteral("rail_node");
    case RouteAnnotation::kRouteNode:
      return QStringLiteral("route_node");
    case RouteAnnotation::kWaypoint:
      return QStringLiteral("waypoint_node");
    default:
      return {};
  }
}

QString HMRouteMarks::iconName(int type) {
  switch (type) {
    case RouteAnnotation::kStart:
      return QStringLiteral("images/icon_nav_start.png");
    case RouteAnnotation::kEnd:
      return QStringLiteral("images/icon_nav_end.png");
    case RouteAnnotation::kBus:
      return QStringLiteral("images/icon_nav_bus.png");
    case RouteAnnotation::kRail:
      return QStringLiteral("images/icon_nav_rail.png");
    case RouteAnnotation::kRouteNode:
      return QStringLiteral("images/icon_direction.png");
    case RouteAnnotation::kWaypoint:
      return QStringLiteral("images/icon_nav_waypoint.png");
    default:
      return {};
  }
}

QString HMRouteMarks::getMyBundlePath1(const QString& name) {
  const QString bundle = platform::core::paths::resource(QStringLiteral("mapapi.bundle"));
  if (name.isEmpty() || !QFileInfo(bundle).isDir()) return {};
  const QString path = QDir::cleanPath(bundle + QLatin1Char('/') + name);
  // cleanPath has already folded any "..", so "../a.png" no longer starts with the bundle's path
  // and is refused. The slash ending the prefix keeps out a sibling such as "mapapi.bundle2".
  if (!path.startsWith(QDir::cleanPath(bundle) + QLatin1Char('/'))) return {};
  return path;
}

QImage HMRouteMarks::bundleImage(const QString& path) {
  if (path.isEmpty()) return {};
  QImage image(path);
  if (image.isNull()) return {};
  // The ratio changes the size in points, not the pixels: 60 by 80 pixels measure 30 by 40 points,
  // the unit markRoom works in.
  image.setDevicePixelRatio(kIconScale);
  return image;
}

AnnotationView* HMRouteMarks::getRouteAnnotationView_viewForAnnotation(
    MapView* map, const std::shared_ptr<RouteAnnotation>& mark) {
  const QString identifier = reuseIdentifier(mark->type);
  if (identifier.isEmpty()) return nullptr;
  const QImage icon = bundleImage(getMyBundlePath1(iconName(mark->type)));
  AnnotationView* view = map->dequeueReusableAnnotationViewWithIdentifier(identifier);
  // Relies on the enum's order: kinds 0 to 3 keep the upright picture set at creation, while the
  // later ones are turned anew for each mark.
  if (mark->type <= RouteAnnotation::kRail) {
    if (!view) {
      view = new AnnotationView(mark, identifier);
      if (!icon.isNull()) view->setImage(Image::fromPixmap(QPixmap::fromImage(icon), kIconScale));
      if (mark->type == RouteAnnotation::kStart || mark->type == RouteAnnotation::kEnd) {
        // Shifts the view up by half its height, 20 points for one 40 high, so that the pin's foot
        // marks the place instead of its middle.
        view->setCenterOffset(QPointF(0, -view->height() / 2.0));
      }
      view->setCanShowCallout(true);
    }
  } else {
    if (view) {
      view->setNeedsDisplay();
    } else {
      view = new AnnotationView(mark, identifier);
      view->setCanShowCallout(true);
    }
    if (!icon.isNull()) {
      QImage turned = UIImage::imageRotatedByDegrees(icon, mark->degree);
      turned.setDevicePixelRatio(kIconScale);
      view->setImage(Image::fromPixmap(QPixmap::fromImage(turned), kIconScale));
    } else {
      // Without this a reused view would go on showing the icon turned for its previous mark.
      view->setImage(Image());
    }
  }
  view->setAnnotation(mark);
  return view;
}

PolylineView HMRouteMarks::routeLineView() {
  PolylineView v;
  v.fillColor = QColor::fromRgbF(0, 1, 1, 1);
  v.strokeColor = QColor::fromRgbF(0, 0, 1, 0.7);
  v.lineWidth = 3;
  return v;
}

void HMRouteMarks::showWalkingRoute(MapView* map, const platform::kits::WalkingRouteResult& result,
                                    int error, const EdgeInsets& covered) {
  // Clearing comes before the error check, so a failed search leaves an empty map and not the
  // former route.
  map->removeAnnotations(map->annotations());
  map->removeOverlays(map->overlays());
  if (error != 0 || result.routes.isEmpty()) return;
  const platform::kits::WalkingRouteLine& line = result.routes.first();
  const qsizetype n = line.steps.size();
  const auto add = [map](int type, const platform::kits::GeoPosition& at, const QString& title,
                         int degree) {
    auto mark = std::make_shared<RouteAnnotation>();
    mark->type = type;
    mark->coordinate = at;
    mark->title = title;
    mark->degree = degree;
    map->addAnnotation(mark);
  };
  QList<MapPoint> points;
  for (qsizetype i = 0; i < n; ++i) {
    const platform::kits::RouteStep& step = line.steps[i];
    if (i == 0) add(RouteAnnotation::kStart, line.starting, QStringLiteral("起点"), 0);
    if (i == n - 1) add(RouteAnnotation::kEnd, line.terminal, QStringLiteral("终点"), 0);
    // The direction counts in steps of 30 degrees: 3 turns the icon by 90.
    add(RouteAnnotation::kRouteNode, step.entrance, step.entraceInstruction, step.direction * 30);
    points += step.points;
  }
  const auto polyline = Polyline::polylineWithPoints(points.constData(), points.size());
  map->addOverlay(polyline);
  mapViewFitPolyLine(map, *polyline, covered);
}

// Pins need their full height above the point, step marks half their size around it. With pins of
// 30 by 40 points and step icons of 20 by 20, the top is 40, each side 15 and the bottom 10. Icons
// that do not load measure zero.
EdgeInsets HMRouteMarks::markRoom() {
  const auto size = [](int type) {
    return bundleImage(getMyBundlePath1(iconName(type))).deviceIndependentSize();
  };
  const QSizeF pin = size(RouteAnnotation::kStart).expandedTo(size(RouteAnnotation::kEnd));
  const QSizeF step = size(RouteAnnotation::kRouteNode);
  const qreal side = std::max(pin.width(), step.width()) / 2;
  return EdgeInsets{std::max(pin.height(), step.height() / 2), side, step.height() / 2, side};
}

void HMRouteMarks::mapViewFitPolyLine(MapView* map, const Polyline& line,
                                      const EdgeInsets& covered) {
  if (line.pointCount() < 1) return;
  const platform::kits::MapRect box = platform::kits::boundingRect(line.points());
  // The start and end pins stand above their points and the step marks around theirs: a
  // small map fitted to the bare line cut the pin of a mark at its edge in half.
  const EdgeInsets room = markRoom();
  const EdgeInsets padding{covered.top + room.top, covered.left + room.left,
                           covered.bottom + room.bottom, covered.right + room.right};
  // Handed over as (least x, greatest y) with a negative height: the map takes the box.
  map->setVisibleMapRect(
      platform::kits::MapRect{{box.origin.x, box.origin.y + box.height}, box.width, -box.height},
      padding);
  // Read after the box is set, so the 0.3 comes off the fitted level and not off the zoom before
  // it.
  map->setZoomLevel(map->zoomLevel() - 0.3);
}

AnnotationView* HMRouteMapDelegate::viewForAnnotation(MapView* map, const AnnotationPtr& a) {
  if (auto mark = std::dynamic_pointer_cast<RouteAnnotation>(a)) {
    return HMRouteMarks::getRouteAnnotationView_viewForAnnotation(map, mark);
  }
  return nullptr;
}

std::optional<PolylineView> HMRouteMapDelegate::viewForOverlay(MapView*, const OverlayPtr& o) {
  if (!o) return std::nullopt;
  return HMRouteMarks::routeLineView();
}
