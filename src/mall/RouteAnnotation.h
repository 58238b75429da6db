#pragma once
// The marks of a walking route and what draws them on both store maps: the mark kinds
// with their views (icons from the map kit's "mapapi.bundle" beside the resources), the
// route drawn from a walking result, and the map fitted to its line.

#include <QImage>

#include "platform/kits/RouteSearch.h"
#include "platform/ui/MapView.h"

class RouteAnnotation : public platform::ui::PointAnnotation {
 public:
  enum Type { kStart = 0, kEnd = 1, kBus = 2, kRail = 3, kRouteNode = 4, kWaypoint = 5 };
  int type = 0;
  int degree = 0;  // the icon's turn in degrees (route nodes and waypoints)
};

class HMRouteMarks {
 public:
  // The reuse identifier of a kind; empty for a kind without a view.
  static QString reuseIdentifier(int type);
  // The icon file of a kind inside the bundle ("images/icon_nav_start.png"); empty when none.
  static QString iconName(int type);
  // The full path of `name` inside "mapapi.bundle"; empty when the bundle is missing or
  // the name is empty or leaves the bundle.
  static QString getMyBundlePath1(const QString& name);
  // The picture at a bundle path (icons are drawn at two pixels per point); null when
  // the path is empty or does not read.
  static QImage bundleImage(const QString& path);
  // The view of a route mark: kinds 0–3 reuse a view with its icon, kinds 4 and 5 turn
  // the icon by the mark's degree each time; none for another kind.
  static platform::ui::AnnotationView* getRouteAnnotationView_viewForAnnotation(
      platform::ui::MapView* map, const std::shared_ptr<RouteAnnotation>& mark);
  // How a route line is drawn: cyan casing, blue line at 0.7, 3 points wide.
  static platform::ui::PolylineView routeLineView();
  // Clears the map's marks and lines; on success with a route draws the first route:
  // a start mark, a mark per step, an end mark at the last step (a single step too), and
  // one line over every step's points; then fits the map to the line within `covered`'s
  // padding.
  static void showWalkingRoute(platform::ui::MapView* map,
                               const platform::kits::WalkingRouteResult& result, int error,
                               const platform::ui::EdgeInsets& covered = {});
  // Shows the box of the line's points (origin at the least x and greatest y, negative
  // height) in the map less `covered` (the strip a translucent bar hides) and less the
  // room the marks at its ends take (markRoom), and zooms out 0.3; nothing for a line
  // without points.
  static platform::ui::EdgeInsets markRoom();
  static void mapViewFitPolyLine(platform::ui::MapView* map, const platform::ui::Polyline& line,
                                 const platform::ui::EdgeInsets& covered = {});
};

// The map delegate both store maps share: route marks get their views, route lines
// their look.
class HMRouteMapDelegate : public platform::ui::MapViewDelegate {
 public:
  platform::ui::AnnotationView* viewForAnnotation(platform::ui::MapView* map,
                                                  const platform::ui::AnnotationPtr& a) override;
  std::optional<platform::ui::PolylineView> viewForOverlay(
      platform::ui::MapView* map, const platform::ui::OverlayPtr& o) override;
};
