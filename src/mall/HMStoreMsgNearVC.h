#pragma once
// The messages that stores near a point published, ten a page in the service's order:
// the first page as the screen opens and on every pull-down, the next page when the list
// is scrolled to its end. A tapped avatar presents that store's detail (with the screen's
// point as the user's position); a tapped web link opens in the system.
//
// Offline, the control that started a load ends at once with a toast and nothing is
// sent; a refused or failed page ends both controls with a toast, and a failed further
// page is asked again by the next load. An answer for a list that a newer pull-down has
// replaced is dropped. A further page asked while page 0 is out waits for it and then
// asks for the page after what page 0 left; the page count goes back to 0 only when page
// 0 comes (a failed pull-down keeps the pages shown and their count).

#include <QList>
#include <QPointer>

#include "HMNearbyMsgCell.h"
#include "HMStoreMessageVC.h"
#include "HMStoreNearbyMsg.h"
#include "platform/core/PagedLoads.h"
#include "platform/kits/LocationSource.h"
#include "platform/ui/LowestViewLayout.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/TableView.h"

class HMStoreMsgNearVC : public HMStoreMessageVC,
                         public HMNearbyMsgCellDelegate,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  using GeoPosition = platform::kits::GeoPosition;
  static constexpr qint64 kPageSize = 10;
  static constexpr int kEstimatedRowHeight = 88;
  // Under the translucent navigation bar.
  static constexpr int kTopInset = 64;
  static constexpr qint64 kOfflineToastMs = 1500;
  static constexpr qint64 kFailureToastMs = 1000;

  // initWithCoordinate:
  explicit HMStoreMsgNearVC(const GeoPosition& coordinate, QObject* parent = nullptr);

  GeoPosition currentCoordinate() const { return currentCoordinate_; }
  const QList<HMStoreNearbyMsg>& msgArray() const { return msgArray_; }
  qint64 currentPageIndex() const { return currentPageIndex_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::RefreshHeader* refreshHeader() const { return header_; }
  platform::ui::RefreshFooter* refreshFooter() const { return footer_; }
  // Declared by the screen; nothing uses it.
  bool isBeginRefresh() const { return isBeginRefresh_; }

  // Asks for one page at the screen's point; its answer is handled with the page index.
  void requestNearbyMsgListWithPageindex_pageSize(qint64 pageIndex, qint64 pageSize);
  // The pull-down's action: page 0 again.
  void refreshNearbyMsgs();
  // The end-of-list action: the page after the last one asked for.
  void loadMoreNearbyMsgs();
  // The width the rows are measured at: the screen's.
  qreal contentWidth() const;

  // HMNearbyMsgCellDelegate
  void shouldEnterStoreDetailForCell(HMNearbyMsgCell* cell) override;
  void shouldEnterWebViewForCell_withURL(HMNearbyMsgCell* cell, const QUrl& url) override;

  // TableViewDataSource / TableViewDelegate
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void initViews();
  void send(qint64 pageIndex, qint64 pageSize, const platform::core::PagedLoads::Ticket& ticket);
  void onPage(const platform::core::PagedLoads::Ticket& ticket, qint64 pageIndex, int flag,
              const QList<HMStoreNearbyMsg>& messages);
  void endRefreshing();
  static bool offline();

  GeoPosition currentCoordinate_;
  QList<HMStoreNearbyMsg> msgArray_;
  qint64 currentPageIndex_ = 0;
  bool isBeginRefresh_ = false;
  // Every page 0 asked for starts a new list.
  platform::core::PagedLoads loads_;
  QPointer<platform::ui::TableView> tableView_;
  QMetaObject::Connection statusBarTap_;
  QPointer<platform::ui::RefreshHeader> header_;
  QPointer<platform::ui::RefreshFooter> footer_;
  platform::ui::TemplateCellHeight<HMNearbyMsgCell> heights_;
};
