#pragma once
// The place picker: a map that opens on the caller's place, jumps once to the phone's
// first position fix and then moves one pin to each tapped point; the bar above shows
// the address of the pin. OK answers the chosen place through the delegate and closes;
// back closes without an answer. Openers present it as the root of a navigation stack.

#include <QPointer>
#include <memory>

#include "HMLocalView.h"
#include "platform/kits/LocationSource.h"
#include "platform/kits/ReverseGeocoder.h"
#include "platform/ui/Control.h"
#include "platform/ui/MapView.h"
#include "platform/ui/ViewController.h"

class HMStoreLocalVCDelegate {
 public:
  virtual ~HMStoreLocalVCDelegate() = default;
  virtual void onResultOfChooseCoordinate(const platform::kits::GeoPosition& coordinate) = 0;
};

class HMStoreLocalVC : public platform::ui::ViewController, public platform::ui::MapViewDelegate {
  Q_OBJECT
 public:
  using GeoPosition = platform::kits::GeoPosition;
  static constexpr const char* kPinTitle = "我在这里";
  static constexpr const char* kPinSubtitle = "重新设置我的位置";

  // initWithCoordinate:
  explicit HMStoreLocalVC(const GeoPosition& coordinate, QObject* parent = nullptr);
  ~HMStoreLocalVC() override;

  // Weakly held: the caller is a screen (a QObject) that may go first.
  void setDelegate(HMStoreLocalVCDelegate* d, QObject* lifetime);
  HMStoreLocalVCDelegate* delegate() const { return lifetime_ ? delegate_ : nullptr; }

  GeoPosition currentCoordinate() const { return currentCoordinate_; }
  bool isFirstLocation() const { return isFirstLocation_; }
  HMLocalView* localView() const { return localView_; }
  platform::ui::Button* btnDetermine() const { return btnDetermine_; }
  platform::ui::MapView* mapView() const { return mapView_; }
  std::shared_ptr<platform::ui::PointAnnotation> pointAnnotation() const {
    return pointAnnotation_;
  }
  platform::kits::LocationSource* locService() const { return locService_.get(); }

  void addPointAnnotation(const GeoPosition& c);
  void onReverseGeocode(const GeoPosition& c);
  void onMapClickedWith(const GeoPosition& c);
  void onGoCurrentLocalClicked();
  void onDetermineClicked();
  void onBackBtnClicked();

  // MapViewDelegate
  void onClickedMapBlank(platform::ui::MapView* map, const GeoPosition& at) override;
  void onClickedMapPoi(platform::ui::MapView* map, const platform::kits::MapPoi& poi) override;
  void mapViewDidFinishLoading(platform::ui::MapView* map) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void initDatas();
  void initNav();
  void initViews();
  void layoutViews();
  void attachDelegates();
  void detachDelegates();
  void didUpdateUserLocation(const GeoPosition& p);
  // The compass heading, for the map's position marker.
  void didUpdateUserHeading(double degrees);
  void onGetReverseGeoCodeResult(const platform::kits::ReverseGeocodeResult& r);

  GeoPosition currentCoordinate_;
  bool isFirstLocation_ = true;
  std::optional<GeoPosition> latestUserPosition_;
  std::optional<double> latestHeading_;
  HMStoreLocalVCDelegate* delegate_ = nullptr;
  QPointer<QObject> lifetime_;
  QPointer<HMLocalView> localView_;
  QPointer<platform::ui::Button> btnDetermine_;
  QPointer<platform::ui::Button> btnGoCurrent_;
  QPointer<QWidget> bottomPanel_;
  QPointer<platform::ui::MapView> mapView_;
  std::shared_ptr<platform::ui::PointAnnotation> pointAnnotation_;
  std::unique_ptr<platform::kits::LocationSource> locService_;
  std::unique_ptr<platform::kits::ReverseGeocoder> geocodesearch_;
};
