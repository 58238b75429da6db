/*
 * Shows the walking route between two positions known from the start, on a map that fills the
 * view. Loading makes the kits, then the bar and the map, and starts the search last, so its
 * result has a map to be drawn on. The drawing is the base's work; this class supplies the covered
 * edges.
 */
#include "HMStoreMapVC.h"

#include "ACLanguageUtil.h"
#include "HMStoreScreens.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::kits::GeoPosition;

HMStoreMapVC::HMStoreMapVC(const GeoPosition& coordinateMendian, const GeoPosition& coordinateUser,
                           QObject* parent)
    : HMRouteMapScreen(coordinateMendian, coordinateUser, parent) {
  setObjectName(QStringLiteral("HMStoreMapVC"));
}

void HMStoreMapVC::viewDidLoad() {
  HMRouteMapScreen::viewDidLoad();
  initDatas();
  initNav();
  initViews();
  onWalkSearch();
}

void HMStoreMapVC::initDatas() {
  makeKits();
  // Comes before the map is made; initViews calls it again afterwards so that the map is included.
  attachDelegates();
}

void HMStoreMapVC::initNav() {
  HMStoreScreens::setUpNavigation(this,
                                  ACLanguageUtil::sharedInstance().localizedStringForKey(
                                      QStringLiteral("STORE_ROUTE_NAV_TITLE")),
                                  [this] { onBackBtnClicked(); });
}

void HMStoreMapVC::initViews() {
  QWidget* root = view();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  MapView* map = makeMap(root, QStringLiteral("storeRouteMap"));
  map->setGeometry(root->rect());
  if (auto* rootView = qobject_cast<View*>(root)) {
    QPointer<MapView> m(map);
    QPointer<QWidget> r(root);
    // Holds only the two widgets, weakly, as the layout needs nothing else from the screen.
    rootView->onLayout = [m, r] {
      if (m && r) m->setGeometry(r->rect());
    };
  }
  map->setCenterCoordinate(coordinateUser_, true);
  attachDelegates();
}

// Without a navigation stack, or with a hidden or opaque bar, nothing lies over the map and all
// edges are 0. Otherwise only the top counts, by the bar's height.
EdgeInsets HMStoreMapVC::coveredMapEdges() const {
  NavigationController* nav = navigationController();
  if (!nav || nav->isNavigationBarHidden() || !nav->navigationBar()->isTranslucent()) return {};
  return EdgeInsets{qreal(NavigationBar::kHeight), 0, 0, 0};
}

void HMStoreMapVC::onBackBtnClicked() {
  dismissViewControllerAnimated(true, [] {});
}
