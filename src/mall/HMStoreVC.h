#pragma once
// The stores screen, pushed on the current tab's stack (a store chat message opens it):
// the location bar with the address of the place around which stores are sought, two
// fixed rows that push the nearby stores and the nearby store messages at that place (the
// second with a badge of the new messages since the last check), and the stores the user
// follows, those with unread chat messages first with a red dot; a followed store opens
// its chat. It logs in to the chat service when the kit is not logged in yet.
//
// The badge is kept by the screen, not by the drawn row: it survives reloads until row 1
// is tapped. "NOTIFICATION_STORE_NEAR_BACK" is observed once, for the screen's life.

#include <QHash>
#include <QList>
#include <QPointer>
#include <memory>

#include "HMLocalView.h"
#include "HMMoreChildBase.h"
#include "HMStoreAttentionObj.h"
#include "HMStoreLocalVC.h"
#include "platform/kits/ChatKit.h"
#include "platform/kits/LocationSource.h"
#include "platform/kits/ReverseGeocoder.h"
#include "platform/ui/TableView.h"

class HMStoreVC : public HMMoreSecondBase,
                  public HMStoreLocalVCDelegate,
                  public platform::ui::TableViewDataSource,
                  public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 68;
  static constexpr int kSectionGap = 23;

  explicit HMStoreVC(QObject* parent = nullptr);
  ~HMStoreVC() override;

  HMLocalView* localView() const { return localView_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  QStringList arrayNearItem();
  QList<HMStoreAttentionObj> arrayAttention() const { return arrayAttention_; }
  QHash<QString, HMStoreAttentionObj> dicAttention() const { return dicAttention_; }
  QList<platform::kits::ChatConversation> conversationSnapshot() const { return snapshot_; }
  platform::kits::GeoPosition currentCoordinate() const { return currentCoordinate_; }
  // The new-message badge of row 1: shown, and its count.
  bool badgeShown() const { return badgeShown_; }
  qint64 badgeCount() const { return badgeCount_; }

  // The location bar's action: the picker on the current place (location usable).
  void onLocalViewClicked();
  void onResultOfChooseCoordinate(const platform::kits::GeoPosition& coordinate) override;
  void onReverseGeocode();
  // Reorders the followed stores by the kit's conversations with unread messages.
  void updateUnreadMsg();
  // Whether the store's row shows the red dot (by the conversation snapshot).
  bool hasUnread(const HMStoreAttentionObj& store) const;

  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  qreal heightForFooterInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForFooterInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void chatLogin();
  void initViews();
  void attachKitHandlers();
  void detachKitHandlers();
  void requestAttentionList();
  void requestNearbyMessage();
  void setCoordinate(const platform::kits::GeoPosition& at);
  bool locationCanUse();

  QPointer<HMLocalView> localView_;
  QPointer<platform::ui::TableView> tableView_;
  QStringList arrayNearItem_;
  QList<HMStoreAttentionObj> arrayAttention_;
  QHash<QString, HMStoreAttentionObj> dicAttention_;
  QList<platform::kits::ChatConversation> snapshot_;
  platform::kits::GeoPosition currentCoordinate_;
  std::unique_ptr<platform::kits::LocationSource> locService_;
  std::unique_ptr<platform::kits::ReverseGeocoder> geocodesearch_;
  bool handlersAttached_ = false;
  bool badgeShown_ = false;
  qint64 badgeCount_ = 0;
};
