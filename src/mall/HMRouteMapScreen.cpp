/*
 * Runs the map, location and walking-route services of a screen in step with its appearance. A
 * subclass creates them with makeKits and makeMap; viewWillAppear then connects the handlers and
 * starts location updates, and viewWillDisappear undoes both. Location and heading updates meet in
 * userPosition_ and heading_, from which the user's mark is refreshed. A search goes out from
 * onWalkSearch and its answer comes back through the handler to onGetWalkingRouteResult, which
 * draws it.
 */
#include "HMRouteMapScreen.h"

#include "HMStoreScreens.h"
#include "platform/core/Log.h"
#include "platform/ui/Overlay.h"

using namespace platform::ui;
using platform::kits::GeoPosition;

HMRouteMapScreen::HMRouteMapScreen(const GeoPosition& mendian, const GeoPosition& user,
                                   QObject* parent)
    : ViewController(parent), coordinateMendian_(mendian), coordinateUser_(user) {}

// In a destructor the virtual call resolves to this class's detachDelegates, so an override's own
// cleanup has to be done in the subclass's destructor.
HMRouteMapScreen::~HMRouteMapScreen() { detachDelegates(); }

void HMRouteMapScreen::makeKits() {
  locService_ = platform::kits::LocationSource::create();
  routesearch_ = platform::kits::RouteSearch::create();
}

MapView* HMRouteMapScreen::makeMap(QWidget* parent, const QString& objectName) {
  mapView_ = HMStoreScreens::makeMap(parent, objectName);
  return mapView_;
}

void HMRouteMapScreen::attachDelegates() {
  // The handlers capture a guarded pointer, which turns null when the screen is destroyed, so a
  // late callback returns without touching it.
  QPointer<HMRouteMapScreen> self(this);
  if (mapView_) mapView_->setDelegate(this);
  if (locService_) {
    // Positions and headings only move and turn the user's mark; failures are ignored.
    locService_->setHandlers(
        [self](const QList<GeoPosition>& positions) {
          if (!self || positions.isEmpty()) return;
          // The last entry of a batch is taken as the current position.
          self->userPosition_ = positions.last();
          if (self->mapView_)
            self->mapView_->updateLocationData({*self->userPosition_, self->heading_});
        },
        [](int) {});
    locService_->setHeadingHandler([self](double degrees) {
      if (!self) return;
      // The heading is kept even before a position is known; the first position then carries it to
      // the map.
      self->heading_ = degrees;
      if (self->mapView_ && self->userPosition_)
        self->mapView_->updateLocationData({*self->userPosition_, degrees});
    });
  }
  if (routesearch_) {
    routesearch_->setHandler([self](const platform::kits::WalkingRouteResult& r, int error) {
      if (self) self->onGetWalkingRouteResult(r, error);
    });
  }
}

void HMRouteMapScreen::detachDelegates() {
  if (mapView_) mapView_->setDelegate(nullptr);
  if (locService_) {
    locService_->setHandlers({}, {});
    locService_->setHeadingHandler({});
  }
  if (routesearch_) routesearch_->setHandler({});
}

void HMRouteMapScreen::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  HMStoreScreens::applyBarColors(this);
  if (mapView_) mapView_->viewWillAppear();
  // Handlers go on before updates start, so that the first position is not missed.
  attachDelegates();
  if (locService_) locService_->startUpdatingLocation();
}

void HMRouteMapScreen::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (mapView_) mapView_->viewWillDisappear();
  detachDelegates();
  if (locService_) locService_->stopUpdatingLocation();
}

void HMRouteMapScreen::onWalkSearch() {
  // The route starts from the position given to the constructor, not from the live userPosition_.
  // Success means only that the request was sent; the route arrives later through the handler. A
  // missing search service takes the same failure path as a refused request.
  if (routesearch_ && routesearch_->walkingSearch(coordinateUser_, coordinateMendian_)) {
    platform::core::Log::info(QStringLiteral("map"), QStringLiteral("walk检索发送成功"));
    return;
  }
  platform::core::Log::info(QStringLiteral("map"), QStringLiteral("walk检索发送失败"));
  Toast::show(QStringLiteral("路线检索失败"), 1500, Toast::Position::Center, {}, view());
}

void HMRouteMapScreen::onGetWalkingRouteResult(const platform::kits::WalkingRouteResult& result,
                                               int error) {
  // The error code is passed on unchecked along with the result, and the covered edges come from
  // the subclass's override, if it has one.
  if (mapView_) HMRouteMarks::showWalkingRoute(mapView_, result, error, coveredMapEdges());
}
