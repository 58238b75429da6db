#pragma once
// The stores around one point, twenty a page in the service's order, under a bar with
// the street address of the point. The bar opens the place picker; a new place starts
// the list over. A tapped store presents its detail. Back hands the point to the stores
// screen ("NOTIFICATION_STORE_NEAR_BACK" with {"latitude", "longitude"}).
//
// A refused or failed page ends the load-more control with a toast and is asked again by
// the next load; an answer for a place that a newer one replaced is dropped. A further
// page asked while page 0 is out waits for it, and then asks for page 1 of that list
// (unless page 0 was empty); one out when page 0 is asked is dropped.
//
// The rows, the page count and the point the rows were asked around stay the old place's until the new place's page 0 arrives: a new place whose page 0
// fails leaves the old list as it was, and the next load asks the new place's page 0
// again (not page 1 there). A page is appended only to the list of its own place. The
// place chosen (currentCoordinate: the address bar, the picker, back, a row's detail)
// follows the choice at once.

#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

#include "HMLocalView.h"
#include "HMMoreChildBase.h"
#include "HMStoreLocalVC.h"
#include "HMStoreObj.h"
#include "platform/core/PagedLoads.h"
#include "platform/kits/ReverseGeocoder.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/TableView.h"

class HMStoreNearVC : public HMMoreThirdBase,
                      public HMStoreLocalVCDelegate,
                      public platform::ui::TableViewDataSource,
                      public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  using GeoPosition = platform::kits::GeoPosition;
  static constexpr int kLocalViewTop = 64;
  static constexpr int kLocalViewHeight = 44;
  static constexpr int kTableGap = 10;
  static constexpr int kRowHeight = 68;
  static constexpr qint64 kToastMs = 1500;

  // initWithCoordinate:
  explicit HMStoreNearVC(const GeoPosition& coordinate, QObject* parent = nullptr);
  ~HMStoreNearVC() override;

  GeoPosition currentCoordinate() const { return currentCoordinate_; }
  // The point the rows on show were asked around.
  qint64 currentPage() const { return currentPage_; }
  const QList<HMStoreObj>& arrayNearItem() const { return arrayNearItem_; }
  void setArrayNearItem(const QList<HMStoreObj>& items) { arrayNearItem_ = items; }
  HMLocalView* localView() const { return localView_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::RefreshFooter* refreshFooter() const { return footer_; }
  platform::kits::ReverseGeocoder* geocodesearch() const { return geocodesearch_.get(); }

  // The distance as the rows show it: "%.1fkm" from 1000 m on, else "%dm".
  static QString distanceText(qint64 metres);

  void requestStoreListWithPageIndex(qint64 pageIndex);
  void onReverseGeocode(const GeoPosition& coordinate);
  void onGetReverseGeoCodeResult(const platform::kits::ReverseGeocodeResult& result);
  // HMStoreLocalVCDelegate
  void onResultOfChooseCoordinate(const GeoPosition& coordinate) override;
  void onLocalViewClicked();
  void onBackBtnClicked() override;

  // TableViewDataSource / TableViewDelegate
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  void initDatas();
  void initViews();
  void initAutoLayouts();
  void loadMore();
  // Asks page `pageIndex` around `place`; `further` for a load-more's request.
  void send(qint64 pageIndex, const GeoPosition& place, bool further,
            const platform::core::PagedLoads::Ticket& ticket);
  void onPage(const platform::core::PagedLoads::Ticket& ticket, qint64 pageIndex,
              const GeoPosition& place, bool further, int flag, const QList<HMStoreObj>& stores);

  GeoPosition currentCoordinate_;
  GeoPosition listCoordinate_;
  // The place whose page 0 has not arrived yet (at first the one given, later the
  // picker's); none while the rows are those of the place chosen.
  std::optional<GeoPosition> placeDue_;
  qint64 currentPage_ = 0;
  QList<HMStoreObj> arrayNearItem_;
  // Every page 0 asked for starts a new list.
  platform::core::PagedLoads loads_;
  QPointer<HMLocalView> localView_;
  QPointer<platform::ui::TableView> tableView_;
  QMetaObject::Connection statusBarTap_;
  QPointer<platform::ui::RefreshFooter> footer_;
  std::unique_ptr<platform::kits::ReverseGeocoder> geocodesearch_;
};
