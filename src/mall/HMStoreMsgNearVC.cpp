/*
 * Lists store messages near a fixed position, page by page. Pulling down asks for page 0, which
 * replaces the list; the footer asks for the next page, which is added to it. loads_ gives each
 * request a ticket, so answers for a replaced list are dropped, and lets a further page wait for a
 * running page 0. A tap on a cell opens the store's detail or a web address from the message.
 */
#include "HMStoreMsgNearVC.h"

#include "ACLanguageUtil.h"
#include "HMIRSharedFunction.h"
#include "HMRefreshTexts.h"
#include "HMStoreDetailVC.h"
#include "HMStoreHandler.h"
#include "HMStoreScreens.h"
#include "platform/core/DeviceInfo.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kStoreMsgNearCellId = QStringLiteral("HMNearbyMsgCell");

QString storeMsgNearText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}

// The pull-down control, seen as much as it is pulled.
class FadingRefreshHeader : public RefreshStateHeader {
 public:
  using RefreshStateHeader::RefreshStateHeader;
  // The refreshing state changes the opacity too, so it is worked out again here as well as on
  // each pull.
  void setState(RefreshState s) override {
    RefreshStateHeader::setState(s);
    follow();
  }

 protected:
  void pullingPercentChanged() override {
    RefreshStateHeader::pullingPercentChanged();
    follow();
  }

 private:
  // A pull of 0.4 gives an opacity of 0.4 and one of 1.3 is held at 1.0; while refreshing it is
  // 1.0 whatever the pull.
  void follow() { setAlpha(this, isRefreshing() ? 1.0 : std::clamp(pullingPercent(), 0.0, 1.0)); }
};
}  // namespace

// heights_ gets a maker for a cell that serves measuring only, so its images are not loaded.
HMStoreMsgNearVC::HMStoreMsgNearVC(const GeoPosition& coordinate, QObject* parent)
    : HMStoreMessageVC(parent), currentCoordinate_(coordinate), heights_([] {
        auto* cell = new HMNearbyMsgCell(TableViewCellStyle::Default, kStoreMsgNearCellId);
        cell->setLoadsImages(false);
        return cell;
      }) {}

void HMStoreMsgNearVC::viewDidLoad() {
  HMStoreMessageVC::viewDidLoad();
  msgArray_.clear();
  initViews();
  // Starting the header runs its block, so the first page goes through refreshNearbyMsgs like any
  // pull. The header must exist by then, hence after initViews.
  if (header_) header_->beginRefreshing();
}

void HMStoreMsgNearVC::viewDidAppear(bool animated) {
  HMStoreMessageVC::viewDidAppear(animated);
  // Drops an earlier connection first, so a second appearance does not leave two of them.
  QObject::disconnect(statusBarTap_);
  statusBarTap_ = HMStoreScreens::scrollToTopOnStatusBarTap(tableView_);
}

void HMStoreMsgNearVC::viewWillDisappear(bool animated) {
  HMStoreMessageVC::viewWillDisappear(animated);
  QObject::disconnect(statusBarTap_);
}

void HMStoreMsgNearVC::initViews() {
  setNavTitle(storeMsgNearText("STORE_MESSAGE_NEARBY"));
  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("nearbyMsgTable"));
  // A pushed page's view already ends where the hidden tab bar was.
  table->setGeometry(view()->rect());
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->setSeparatorStyle(SeparatorStyle::None);
  table->scrollsToTop = true;
  table->estimatedRowHeight = kEstimatedRowHeight;
  table->setContentInset({double(kTopInset), 0, 0, 0});
  table->registerCellClass(kStoreMsgNearCellId, [](const QString& id) {
    return new HMNearbyMsgCell(TableViewCellStyle::Default, id);
  });
  // The screen serves as both data source and delegate; the casts name the interface that is
  // meant.
  table->setDataSource(static_cast<TableViewDataSource*>(this));
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_ = table;

  QPointer<HMStoreMsgNearVC> self(this);
  auto* header = new FadingRefreshHeader([self] {
    if (self) self->refreshNearbyMsgs();
  });
  HMRefreshTexts::localize(header);
  header->attachTo(table);
  // Hidden until the first pull or refresh sets its opacity.
  setAlpha(header, 0);
  header_ = header;
  auto* footer = HMStoreScreens::attachLoadMoreFooter(table, [self] {
    if (self) self->loadMoreNearbyMsgs();
  });
  // Nothing to load more of until the list holds something.
  footer->hide();
  footer_ = footer;

  if (auto* root = qobject_cast<View*>(view())) {
    root->onLayout = [self] {
      if (self && self->tableView_) self->tableView_->setGeometry(self->view()->rect());
    };
  }
}

bool HMStoreMsgNearVC::offline() {
  return platform::net::Reachability::shared().status() ==
         platform::net::Reachability::Status::NotReachable;
}

void HMStoreMsgNearVC::refreshNearbyMsgs() {
  if (offline()) {
    // No request goes out, so no answer would end the control; it is ended here.
    if (header_) header_->endRefreshing();
    Toast::show(storeMsgNearText("TOAST_NETWORK_CANNOT_WORK"), kOfflineToastMs,
                Toast::Position::Center);
    return;
  }
  requestNearbyMsgListWithPageindex_pageSize(0, kPageSize);
}

void HMStoreMsgNearVC::loadMoreNearbyMsgs() {
  if (offline()) {
    if (footer_) footer_->endRefreshing();
    Toast::show(storeMsgNearText("TOAST_NETWORK_CANNOT_WORK"), kOfflineToastMs,
                Toast::Position::Center);
    return;
  }
  QPointer<HMStoreMsgNearVC> self(this);
  // The page is counted when the request goes: after a page 0 that was out, page 1.
  loads_.requestMore([self](const platform::core::PagedLoads::Ticket& ticket) {
    if (!self) return;
    // The callback may run later than the tap, so the number is raised here and not before: a page
    // 0 answered in between has set it back to 0, and this makes 1.
    ++self->currentPageIndex_;
    self->send(self->currentPageIndex_, kPageSize, ticket);
  });
}

// Page 0 starts a new list and makes older tickets out of date; other pages go through
// requestMore, which may hold them back until a running page 0 is answered.
void HMStoreMsgNearVC::requestNearbyMsgListWithPageindex_pageSize(qint64 pageIndex,
                                                                  qint64 pageSize) {
  if (pageIndex == 0) {
    // A new list: answers for the one it replaces are dropped, and a further page
    // still on its way will not end its control.
    if (footer_ && footer_->isRefreshing() && !loads_.moreWaiting()) footer_->endRefreshing();
    send(0, pageSize, loads_.beginRefresh());
    return;
  }
  QPointer<HMStoreMsgNearVC> self(this);
  loads_.requestMore([self, pageIndex, pageSize](const platform::core::PagedLoads::Ticket& t) {
    if (self) self->send(pageIndex, pageSize, t);
  });
}

void HMStoreMsgNearVC::send(qint64 pageIndex, qint64 pageSize,
                            const platform::core::PagedLoads::Ticket& ticket) {
  QPointer<HMStoreMsgNearVC> self(this);
  HMStoreHandler::sharedInstance()
      .requestStoreNearbyMessageListWithLocation_pageIndex_pageSize_block(
          currentCoordinate_.latitude, currentCoordinate_.longitude, pageIndex, pageSize,
          [self, ticket, pageIndex](int flag, const QList<HMStoreNearbyMsg>& messages) {
            if (self) self->onPage(ticket, pageIndex, flag, messages);
          });
}

// Takes in one answer. Page 0 replaces the list even when empty, which also hides the footer; an
// empty further page leaves the list as it is. A failed further page takes the count back, so
// after a failed page 3 the count is 2 and the next load asks for 3 again.
void HMStoreMsgNearVC::onPage(const platform::core::PagedLoads::Ticket& ticket, qint64 pageIndex,
                              int flag, const QList<HMStoreNearbyMsg>& messages) {
  if (!loads_.isCurrent(ticket)) return;
  const bool further = pageIndex > 0;
  // Reported before endRefreshing, which keeps the footer turning as long as loads_ still counts a
  // further page as loading.
  if (further) loads_.answered(ticket);
  endRefreshing();
  if (flag != 0) {
    Toast::show(flag == 1 ? QStringLiteral("获取数据失败") : QStringLiteral("网络超时"),
                kFailureToastMs, Toast::Position::Center);
    // The page is asked again by the next load rather than skipped.
    if (further && currentPageIndex_ == pageIndex) --currentPageIndex_;
  } else if (!further || !messages.isEmpty()) {
    if (further) {
      msgArray_.append(messages);
    } else {
      msgArray_ = messages;
      // Set before the page 0 ticket is reported as answered below. That report can release a
      // waiting page, which raises the count to 1; in the other order the count would fall back to
      // 0.
      currentPageIndex_ = 0;
    }
    // The table's row count comes from msgArray_, so it must reload whenever the array changes.
    if (tableView_) tableView_->reloadData();
    if (footer_) footer_->setHidden(msgArray_.isEmpty());
  }
  // A further page that waited for this page 0 goes now.
  if (!further) loads_.answered(ticket);
}

void HMStoreMsgNearVC::endRefreshing() {
  if (header_ && header_->isRefreshing()) header_->endRefreshing();
  // The footer of a further page that waits for page 0 keeps turning.
  if (footer_ && footer_->isRefreshing() && !loads_.loadingMore()) footer_->endRefreshing();
}

qreal HMStoreMsgNearVC::contentWidth() const {
  // The window stands upright: the screen's width.
  return platform::core::DeviceInfo::shared().profile().width;
}

// The row is looked up at the tap, because cells are reused for other rows. A cell no longer in
// the table, or a row beyond the list, opens nothing.
void HMStoreMsgNearVC::shouldEnterStoreDetailForCell(HMNearbyMsgCell* cell) {
  if (!tableView_ || !cell) return;
  const std::optional<IndexPath> p = tableView_->indexPathForCell(cell);
  if (!p || p->row < 0 || p->row >= msgArray_.size()) return;
  const HMStoreNearbyMsg& message = msgArray_.at(p->row);
  auto* detail = new HMStoreDetailVC(message.shopCode(), currentCoordinate_);
  presentViewController(new NavigationController(detail), true);
}

void HMStoreMsgNearVC::shouldEnterWebViewForCell_withURL(HMNearbyMsgCell*, const QUrl& url) {
  // Only web addresses: a message's text is the store's, not ours.
  const QString scheme = url.scheme().toLower();
  // An address with another scheme, such as tel, or one without a host is ignored.
  if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) return;
  HMIRSharedFunction::openUrl(url.toString(QUrl::FullyEncoded));
}

int HMStoreMsgNearVC::numberOfRowsInSection(TableView&, int) { return int(msgArray_.size()); }

TableViewCell* HMStoreMsgNearVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  auto* cell =
      static_cast<HMNearbyMsgCell*>(t.dequeueReusableCellWithIdentifier(kStoreMsgNearCellId, p));
  // Set each time, as the cell may be new or reused.
  cell->setDelegate(this);
  // Needs a row inside msgArray_, which holds while the table's count matches the array.
  cell->setModel(msgArray_.at(p.row));
  return cell;
}

// Fills the measuring cell with the row's message at the content width, through the same setModel
// the visible cell uses, so both heights agree. A row outside the list gets the estimate.
qreal HMStoreMsgNearVC::heightForRowAtIndexPath(TableView&, IndexPath p) {
  if (p.row < 0 || p.row >= msgArray_.size()) return kEstimatedRowHeight;
  const HMStoreNearbyMsg& message = msgArray_.at(p.row);
  return heights_.heightForWidth(contentWidth(),
                                 [&message](HMNearbyMsgCell& c) { c.setModel(message); });
}
