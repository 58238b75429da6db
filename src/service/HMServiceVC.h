#pragma once
// The service tab's root: the rows of the current layout document as a table of one row
// per section (banner, multi-entry, flow, single-entry and movie rows), the red dots the
// main tab controller announces, a floating red-packet button, and the user's city: a
// city button in the bar shows it, the phone's position sets it (reverse geocoding, then
// the region code), and a province and city picker lets the user choose it by hand.
//
// A tapped item's action runs through the page registry's action runner with this tab as
// its host (the shell runs it through the action table).

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

#include "HMBaseVC.h"
#include "HMLocationBtn.h"
#include "HMPickerView.h"
#include "HMRegionInfo.h"
#include "HMSevAdView.h"
#include "HMSevBannerBase.h"
#include "platform/kits/LocationSource.h"
#include "platform/kits/ReverseGeocoder.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class GestureRecognizer;
class TapGestureRecognizer;
}  // namespace platform::ui

class HMServiceVC : public HMMainBaseVC,
                    public platform::ui::TableViewDataSource,
                    public platform::ui::TableViewDelegate,
                    public HMPickerViewDataSource,
                    public HMPickerViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kNoNetworkToastMs = 1500;
  static constexpr qint64 kRegionFailedToastMs = 1000;
  static inline const QString kCellIdentifier = QStringLiteral("SEVICE_CELL");
  static inline const QString kRegionFailedText = QStringLiteral("地址加载失败，请检查网络");
  // Done while a moved province's cities load: the sheet stays up and says so.
  static inline const QString kRegionIncompleteText = QStringLiteral("所选地区不完整，请重新选择");

  // init: observes the five red-flag names, and the user's session's end (which hides
  // every tile's dot: the dots were that user's news).
  explicit HMServiceVC(QObject* parent = nullptr);
  ~HMServiceVC() override;

  void addRedFlagNotifications();
  // Shows the red dot of the flag's tile on the row view made last of its kind.
  void notificationForRedFlags(const QString& name);
  // Hides the dots of the red-flag tiles.
  void hideRedFlags();
  // Asks the layout handler for a newer document (the pull-to-refresh's action).
  void requestDynmicData();
  // The rows shown: the current document's rows that pass the version window (no movie
  // row while the store-review flag is set); built on first use, dropped by a refresh
  // that brings a new document.
  const QList<QJsonObject>& datas();
  void btnRedPacketPressed();
  // The city button: the province list, the first province's cities, then the picker.
  void selectedRightBtn();
  void showAddressPickerView();
  // A province scrolled to (column 0): its cities fill the second column.
  void addressPickerView_didChangedRegion_atIndex(int component, int row);
  // True while location services are on and the app may use them; else the city button
  // shows "未知".
  bool checkLocationCanUse();
  // Starts reverse geocoding of `currentCoordinate`.
  void onReverseGeocode();
  // The location service's position callback.
  void didUpdateUserLocation(const platform::kits::GeoPosition& position);
  // The reverse geocoder's result callback.
  void onGetReverseGeoCodeResult(const platform::kits::ReverseGeocodeResult& result);
  // A tap outside the first-use alert closes it without running a button's action.
  void handleTapBehind(platform::ui::GestureRecognizer& recognizer);
  // The action dispatcher (pluginAdAction): the shell's action runner, this tab as host.
  void runAdAction(const HMServerActionObj& action);

  platform::ui::TableView* tableView() const { return tableView_; }
  HMSevAdView* adView() const { return adView_; }
  HMSevBanner* sevBanner() const { return sevBanner_; }
  HMSevBanner2* sevBanner2() const { return sevBanner2_; }
  HMSevBanner3* sevBanner3() const { return sevBanner3_; }
  HMSevBanner4* sevBanner4() const { return sevBanner4_; }
  platform::ui::Button* redPacket() const { return redPacket_; }
  HMLocationBtn* rightBtn() const { return rightBtn_; }
  HMPickerView* pickerView() const { return pickerView_; }
  platform::ui::AlertView* alertView() const { return alertView_; }
  platform::ui::TapGestureRecognizer* recognizerTap() const;
  const QList<HMRegionInfo>& province() const { return province_; }
  const QList<HMRegionInfo>& city() const { return city_; }
  int provinceLow() const { return provinceLow_; }
  int cityLow() const { return cityLow_; }
  bool firstUse() const { return firstUse_; }
  platform::kits::GeoPosition currentCoordinate() const { return currentCoordinate_; }
  platform::kits::LocationSource* locService() const { return locService_.get(); }
  platform::kits::ReverseGeocoder* geocodesearch() const { return geocodesearch_.get(); }
  // Whether a city was picked by hand in this process.
  static bool cityPickedByHand();

  // Table.
  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  qreal heightForFooterInSection(platform::ui::TableView& t, int section) override;

  // Picker.
  int numberOfComponentsInPickerView(platform::ui::PickerView& p) override;
  int numberOfRowsInComponent(platform::ui::PickerView& p, int component) override;
  qreal widthForComponent(platform::ui::PickerView& p, int component) override;
  qreal rowHeightForComponent(platform::ui::PickerView& p, int component) override;
  QWidget* viewForRow(platform::ui::PickerView& p, int row, int component,
                      QWidget* reusing) override;
  void didSelectRow(platform::ui::PickerView& p, int row, int component) override;
  bool pickerView_shouldSelectItems(HMPickerView* sheet, const QVariantList& items) override;
  void pickerView_didSelectItems(HMPickerView* sheet, const QVariantList& items) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void initNavViews();
  void initViews();
  void initLocationService();
  void attachLocationDelegates();
  void detachLocationDelegates();
  void applyTexts();
  // Region requests that failed: spinner off, the button enabled, the toast.
  void regionRequestFailed();
  void requestCitiesOfProvinceAt(int row, bool forPicker);

  void setAdBanner_items(platform::ui::TableViewCell* cell, const QJsonArray& items);
  void setBanner_items(platform::ui::TableViewCell* cell, const QJsonArray& items);
  void setBanner2_items(platform::ui::TableViewCell* cell, const QJsonArray& items);
  void setBanner3_items(platform::ui::TableViewCell* cell, const QJsonArray& items);
  void setBanner4_items(platform::ui::TableViewCell* cell, const QJsonArray& items);
  // Puts a row view into the cell, on its edges, and hands its taps to the dispatcher;
  // a tapped tile that `flagOfTile` names a red-flag key for marks that record checked.
  void placeRowView(platform::ui::TableViewCell* cell, HMSevBannerBase* row, bool white,
                    const std::function<QString(int index)>& flagOfTile = {});
  // A 1-point line across the top of the cell, `offset` points in.
  void addLineWithCell_offset(platform::ui::TableViewCell* cell, qreal offset);
  // Marks the stored red-flag record of a tapped tile checked.
  void markRedFlagChecked(const QString& key);

  QPointer<platform::ui::TableView> tableView_;
  QList<QJsonObject> datas_;
  bool datasBuilt_ = false;
  QPointer<HMSevAdView> adView_;
  QPointer<HMSevBanner> sevBanner_;
  QPointer<HMSevBanner2> sevBanner2_;
  QPointer<HMSevBanner3> sevBanner3_;
  QPointer<HMSevBanner4> sevBanner4_;
  QPointer<platform::ui::Button> redPacket_;
  QPointer<HMLocationBtn> rightBtn_;
  std::unique_ptr<platform::kits::LocationSource> locService_;
  std::unique_ptr<platform::kits::ReverseGeocoder> geocodesearch_;
  bool locationStarted_ = false;
  platform::kits::GeoPosition currentCoordinate_;
  // Counts the region-code requests; an answer applies only while it is the latest.
  quint64 regionCodeAsk_ = 0;
  QList<HMRegionInfo> province_;
  QList<HMRegionInfo> city_;
  int provinceLow_ = 0;
  int cityLow_ = 0;
  // The picker's province wheel moved and its cities are on their way: the city column
  // is empty meanwhile and Done is refused (an empty list that came is Done's to take).
  bool citiesLoading_ = false;
  QPointer<HMPickerView> pickerView_;
  QPointer<platform::ui::AlertView> alertView_;
  QPointer<platform::ui::TapGestureRecognizer> recognizerTap_;
  bool firstUse_ = false;
};
