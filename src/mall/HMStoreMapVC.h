#pragma once
// The full-screen walking route from the user's position to a store, presented over the
// store detail in a navigation stack of its own. It asks for the route as it loads and
// draws it as the detail does, fitted to the map below the translucent bar that lies
// over the map's top.

#include "HMRouteMapScreen.h"

class HMStoreMapVC : public HMRouteMapScreen {
  Q_OBJECT
 public:
  // initWithCoordinateMendian_user
  HMStoreMapVC(const GeoPosition& coordinateMendian, const GeoPosition& coordinateUser,
               QObject* parent = nullptr);

  void onBackBtnClicked();

  static QString getMyBundlePath1(const QString& name) {
    return HMRouteMarks::getMyBundlePath1(name);
  }
  static platform::ui::AnnotationView* getRouteAnnotationView_viewForAnnotation(
      platform::ui::MapView* map, const std::shared_ptr<RouteAnnotation>& mark) {
    return HMRouteMarks::getRouteAnnotationView_viewForAnnotation(map, mark);
  }
  void mapViewFitPolyLine(const platform::ui::Polyline& line) {
    HMRouteMarks::mapViewFitPolyLine(mapView_, line, coveredMapEdges());
  }

 protected:
  void viewDidLoad() override;
  // The bar's height while a translucent bar lies over the map.
  platform::ui::EdgeInsets coveredMapEdges() const override;

 private:
  void initDatas();
  void initNav();
  void initViews();
};
