#pragma once
// The store list, pushed on the current tab's stack (from a store chat message).
// STAND-IN until the store screens are built: a titled page with the location bar, which
// opens the place picker (when location may be used) and shows the address of the place
// chosen, the two menu rows that push the nearby stores and the nearby messages at that
// place (the nearby stores hand their place back when they close), above a short
// placeholder; it counts the chat-list refreshes it is told of.

#include <QPointer>
#include <memory>

#include "HMLocalView.h"
#include "HMMoreChildBase.h"
#include "HMStoreLocalVC.h"
#include "platform/kits/LocationSource.h"
#include "platform/kits/ReverseGeocoder.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMStoreVC : public HMMoreSecondBase,
                  public HMStoreLocalVCDelegate,
                  public platform::ui::TableViewDataSource,
                  public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  explicit HMStoreVC(QObject* parent = nullptr);
  // "NOTIFICATION_UPDATE_HUANXIN_LIST": the chat list would be read again.
  int chatListRefreshCount() const { return refreshes_; }
  platform::kits::GeoPosition currentCoordinate() const { return currentCoordinate_; }
  HMLocalView* localView() const { return localView_; }

  // The location bar's action: the picker on the current place.
  void onLocalViewClicked();
  void onResultOfChooseCoordinate(const platform::kits::GeoPosition& coordinate) override;
  void onReverseGeocode();

  // The menu rows: 0 the nearby stores, 1 the nearby messages.
  platform::ui::TableView* menuTable() const { return menuTable_; }
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  void applyTexts();
  int refreshes_ = 0;
  QPointer<platform::ui::Label> placeholder_;
  QPointer<HMLocalView> localView_;
  QPointer<platform::ui::TableView> menuTable_;
  platform::kits::GeoPosition currentCoordinate_;
  std::unique_ptr<platform::kits::LocationSource> locService_;
  std::unique_ptr<platform::kits::ReverseGeocoder> geocodesearch_;
};
