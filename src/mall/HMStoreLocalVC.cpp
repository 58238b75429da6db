/*
 * Lets the reader pick a place on a map and hands it to the delegate. currentCoordinate_ holds the
 * choice: the caller's place at first, then the first position fix, then each tapped point. Every
 * change moves the single pin and asks for the address, which arrives later and fills the pin's
 * title and the bar above. Handlers are taken off when the screen disappears and put back when it
 * appears. Location updates start once the map reports that it has loaded.
 */
#include "HMStoreLocalVC.h"

#include "ACLanguageUtil.h"
#include "HMStoreScreens.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::kits::GeoPosition;

namespace {
QString storeLocalText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromLatin1(key));
}
}  // namespace

HMStoreLocalVC::HMStoreLocalVC(const GeoPosition& coordinate, QObject* parent)
    : ViewController(parent), currentCoordinate_(coordinate) {
  setObjectName(QStringLiteral("HMStoreLocalVC"));
}

// Takes the map's plain pointer to this screen away, and the services' handlers, before the
// members are destroyed.
HMStoreLocalVC::~HMStoreLocalVC() { detachDelegates(); }

// `lifetime` should be the object behind `d`: when it is deleted, delegate() answers null instead
// of a dangling pointer. A null `lifetime` therefore means that no answer is ever delivered.
void HMStoreLocalVC::setDelegate(HMStoreLocalVCDelegate* d, QObject* lifetime) {
  delegate_ = d;
  lifetime_ = lifetime;
}

void HMStoreLocalVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initDatas();
  initNav();
  initViews();
}

void HMStoreLocalVC::initDatas() {
  isFirstLocation_ = true;
  locService_ = platform::kits::LocationSource::create();
  geocodesearch_ = platform::kits::ReverseGeocoder::create();
  // The map does not exist yet, so this call reaches only the two services; initViews calls again
  // once the map is made.
  attachDelegates();
}

void HMStoreLocalVC::initNav() {
  HMStoreScreens::setUpNavigation(this, storeLocalText("STORE_LOCATION_CHOOSE_ADDRESS"),
                                  [this] { onBackBtnClicked(); });
}

void HMStoreLocalVC::initViews() {
  QWidget* root = view();
  localView_ = new HMLocalView(root);
  MapView* map = HMStoreScreens::makeMap(root, QStringLiteral("storeLocalMap"));
  mapView_ = map;

  bottomPanel_ = new QWidget(root);
  setBackgroundColor(bottomPanel_, Qt::white);
  btnDetermine_ = HMStoreScreens::longButton(bottomPanel_, QStringLiteral("btnDetermine"),
                                             storeLocalText("STORE_LOCATION_OK"));
  connect(btnDetermine_, &Control::touchUpInside, this, [this] { onDetermineClicked(); });

  btnGoCurrent_ = new Button(root);
  btnGoCurrent_->setObjectName(QStringLiteral("btnGoCurrent"));
  btnGoCurrent_->setImage(Image::named(QStringLiteral("store_dingwei_yuandian")), StateNormal);
  connect(btnGoCurrent_, &Control::touchUpInside, this, [this] { onGoCurrentLocalClicked(); });

  QPointer<HMStoreLocalVC> self(this);
  if (auto* v = qobject_cast<View*>(root)) {
    v->onLayout = [self] {
      if (self) self->layoutViews();
    };
  }
  layoutViews();
  map->setCenterCoordinate(currentCoordinate_, true);
  attachDelegates();
}

// Puts the address bar, the map and the OK panel one below the other. For a 375 x 667 view the map
// runs from 108 to 597, 489 high, and the round key sits at 597 - 25 - 35 = 537, which leaves 25
// between its foot and the map's.
void HMStoreLocalVC::layoutViews() {
  QWidget* root = view();
  const int W = root->width(), H = root->height();
  if (localView_) localView_->setGeometry(0, 64, W, 44);
  const int mapTop = 64 + 44, mapBottom = H - 70;
  if (mapView_) mapView_->setGeometry(0, mapTop, W, std::max(0, mapBottom - mapTop));
  if (bottomPanel_) bottomPanel_->setGeometry(0, H - 70, W, 70);
  if (btnDetermine_) btnDetermine_->setGeometry(20, (70 - 45) / 2, W - 40, 45);
  if (btnGoCurrent_) {
    btnGoCurrent_->setGeometry(15, mapBottom - 25 - 35, 35, 35);
    // The key and the map overlap under one parent, so the key has to be lifted above the map to
    // be seen and tapped.
    btnGoCurrent_->raise();
  }
}

// Called while loading and again at each appearance, since viewWillDisappear removes everything
// set here. Each part is tested because the first call comes before the map is made.
void HMStoreLocalVC::attachDelegates() {
  QPointer<HMStoreLocalVC> self(this);
  if (mapView_) mapView_->setDelegate(this);
  if (locService_) {
    locService_->setHandlers(
        [self](const QList<GeoPosition>& positions) {
          // Of several positions in one report the last is used; an empty report is ignored.
          if (self && !positions.isEmpty()) self->didUpdateUserLocation(positions.last());
        },
        {});
    locService_->setHeadingHandler([self](double degrees) {
      if (self) self->didUpdateUserHeading(degrees);
    });
  }
  if (geocodesearch_) {
    geocodesearch_->setHandler([self](const platform::kits::ReverseGeocodeResult& r) {
      if (self) self->onGetReverseGeoCodeResult(r);
    });
  }
}

void HMStoreLocalVC::detachDelegates() {
  if (mapView_) mapView_->setDelegate(nullptr);
  if (locService_) {
    locService_->setHandlers({}, {});
    locService_->setHeadingHandler({});
  }
  if (geocodesearch_) geocodesearch_->setHandler({});
}

void HMStoreLocalVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  HMStoreScreens::applyBarColors(this);
  if (mapView_) mapView_->viewWillAppear();
  // Must come before the geocoding below, or its answer would find no handler after a return to
  // the screen.
  attachDelegates();
  addPointAnnotation(currentCoordinate_);
  onReverseGeocode(currentCoordinate_);
}

void HMStoreLocalVC::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (mapView_) mapView_->viewWillDisappear();
  detachDelegates();
}

void HMStoreLocalVC::mapViewDidFinishLoading(MapView*) {
  if (locService_) locService_->startUpdatingLocation();
}

// The first fix moves the view, the pin and the choice to the phone. Later fixes move only the
// position marker, so they never pull the pin away from a tapped point.
void HMStoreLocalVC::didUpdateUserLocation(const GeoPosition& p) {
  latestUserPosition_ = p;
  if (isFirstLocation_) {
    if (mapView_) mapView_->setCenterCoordinate(p, true);
    addPointAnnotation(p);
    onReverseGeocode(p);
    isFirstLocation_ = false;
    currentCoordinate_ = p;
  }
  // The heading is still empty when no compass value has come; the marker then gets the position
  // alone.
  if (mapView_) mapView_->updateLocationData({p, latestHeading_});
}

void HMStoreLocalVC::didUpdateUserHeading(double degrees) {
  latestHeading_ = degrees;
  // The marker turns where the phone is; before the first position there is none.
  if (mapView_ && latestUserPosition_)
    mapView_->updateLocationData({*latestUserPosition_, degrees});
}

void HMStoreLocalVC::onClickedMapBlank(MapView*, const GeoPosition& at) { onMapClickedWith(at); }

void HMStoreLocalVC::onClickedMapPoi(MapView*, const platform::kits::MapPoi& poi) {
  // A tap on a named place takes that place's own coordinate as the choice.
  onMapClickedWith(poi.coordinate);
}

void HMStoreLocalVC::onMapClickedWith(const GeoPosition& c) {
  // This is the value OK will answer, so it is set at once and does not wait for the address.
  currentCoordinate_ = c;
  addPointAnnotation(c);
  onReverseGeocode(c);
}

// Reuses one annotation for the screen's whole life, so there is one pin at most. Its texts go
// back to the fixed ones here, and the address replaces the title when the geocoder answers.
void HMStoreLocalVC::addPointAnnotation(const GeoPosition& c) {
  if (!pointAnnotation_) pointAnnotation_ = std::make_shared<PointAnnotation>();
  pointAnnotation_->coordinate = c;
  pointAnnotation_->title = QString::fromUtf8(kPinTitle);
  pointAnnotation_->subtitle = QString::fromUtf8(kPinSubtitle);
  if (!mapView_) return;
  // Added once; later calls move it.
  if (!mapView_->viewForAnnotation(pointAnnotation_)) {
    mapView_->addAnnotation(pointAnnotation_);
  } else {
    // The annotation was changed in place above; taking it off and adding it again shows it with
    // the new coordinate and title.
    mapView_->removeAnnotation(pointAnnotation_);
    mapView_->addAnnotation(pointAnnotation_);
  }
}

// True from reverseGeocode means only that the question went out; the address comes through the
// handler. A missing geocoder or a refused question shows the toast instead.
void HMStoreLocalVC::onReverseGeocode(const GeoPosition& c) {
  if (geocodesearch_ && geocodesearch_->reverseGeocode(c)) return;
  Toast::show(QStringLiteral("地理位置解析失败"), 1500, Toast::Position::Center, {}, view());
}

// Shows the address and moves the pin to the location in the answer. currentCoordinate_ is left
// alone, so OK still answers the chosen point and not the geocoder's. After an error the earlier
// texts stay.
void HMStoreLocalVC::onGetReverseGeoCodeResult(const platform::kits::ReverseGeocodeResult& r) {
  if (r.error != 0) return;
  if (pointAnnotation_) {
    pointAnnotation_->title = r.address;
    if (mapView_ && mapView_->viewForAnnotation(pointAnnotation_)) {
      pointAnnotation_->coordinate = r.location;
      mapView_->removeAnnotation(pointAnnotation_);
      mapView_->addAnnotation(pointAnnotation_);
    } else {
      pointAnnotation_->coordinate = r.location;
    }
  }
  if (localView_) localView_->address()->setText(r.address);
}

// Moves the view only; the pin and the choice stay. Without a fix yet the target is the map's
// present centre, so the view does not move.
void HMStoreLocalVC::onGoCurrentLocalClicked() {
  if (!mapView_) return;
  const GeoPosition at = latestUserPosition_ ? *latestUserPosition_ : mapView_->centerCoordinate();
  mapView_->setCenterCoordinate(at, true);
}

void HMStoreLocalVC::onDetermineClicked() {
  // Told before the screen closes; delegate() is null when the caller has gone, and the screen
  // then just closes.
  if (HMStoreLocalVCDelegate* d = delegate()) d->onResultOfChooseCoordinate(currentCoordinate_);
  onBackBtnClicked();
}

void HMStoreLocalVC::onBackBtnClicked() {
  // Stopped now: the dismissal deletes the screen with its location service.
  if (locService_) locService_->stopUpdatingLocation();
  dismissViewControllerAnimated(true);
}
