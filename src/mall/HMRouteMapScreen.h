#pragma once
// What the store detail and the full-screen route share: the store's and the user's
// positions, a map with its location service and walking-route search, their handlers
// attached while the screen is on show, the search from the user to the store and the
// route drawn from its result.

#include <QPointer>
#include <memory>
#include <optional>

#include "RouteAnnotation.h"
#include "platform/kits/LocationSource.h"
#include "platform/kits/RouteSearch.h"
#include "platform/ui/MapView.h"
#include "platform/ui/ViewController.h"

class HMRouteMapScreen : public platform::ui::ViewController, public HMRouteMapDelegate {
  Q_OBJECT
 public:
  using GeoPosition = platform::kits::GeoPosition;

  GeoPosition coordinateMendian() const { return coordinateMendian_; }
  GeoPosition coordinateUser() const { return coordinateUser_; }
  platform::ui::MapView* mapView() const { return mapView_; }
  platform::kits::LocationSource* locService() const { return locService_.get(); }
  platform::kits::RouteSearch* routesearch() const { return routesearch_.get(); }

  // The walking search from the user to the store; "路线检索失败" when it cannot be sent.
  void onWalkSearch();
  void onGetWalkingRouteResult(const platform::kits::WalkingRouteResult& result, int error);

 protected:
  HMRouteMapScreen(const GeoPosition& mendian, const GeoPosition& user, QObject* parent);
  ~HMRouteMapScreen() override;

  // Makes the location service and the route search.
  void makeKits();
  // The map in `parent`: standard, not following, the user shown, zoom 17.
  platform::ui::MapView* makeMap(QWidget* parent, const QString& objectName);
  virtual void attachDelegates();
  virtual void detachDelegates();
  // The part of the map that something over it hides (none here).
  virtual platform::ui::EdgeInsets coveredMapEdges() const { return {}; }
  // The appearance hooks of the map, the handlers and the location updates.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  GeoPosition coordinateMendian_;
  GeoPosition coordinateUser_;
  QPointer<platform::ui::MapView> mapView_;
  std::unique_ptr<platform::kits::LocationSource> locService_;
  std::unique_ptr<platform::kits::RouteSearch> routesearch_;

 private:
  // The phone's latest position and heading, for the user's mark.
  std::optional<GeoPosition> userPosition_;
  std::optional<double> heading_;
};
