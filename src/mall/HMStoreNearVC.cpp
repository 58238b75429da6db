/*
 * Loads, pages and shows the stores around a point, keeping the place chosen apart from the place
 * whose rows are on show. A request starts in requestStoreListWithPageIndex or loadMore, takes a
 * ticket from loads_, goes out in send and comes back in onPage, which decides what becomes of the
 * rows. placeDue_ links the two places: it is set when a place is chosen and cleared when that
 * place's page 0 arrives. The address takes its own path, from onReverseGeocode to
 * onGetReverseGeoCodeResult, through a handler that viewWillAppear sets and viewWillDisappear
 * clears.
 */
#include "HMStoreNearVC.h"

#include "ACLanguageUtil.h"
#include "HMNotificationNames.h"
#include "HMStoreCell2.h"
#include "HMStoreDetailVC.h"
#include "HMStoreHandler.h"
#include "HMStoreScreens.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kStoreNearCellId = QStringLiteral("HMStoreCell2");

QString storeNearText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
}  // namespace

HMStoreNearVC::HMStoreNearVC(const GeoPosition& coordinate, QObject* parent)
    : HMMoreThirdBase(parent), currentCoordinate_(coordinate), listCoordinate_(coordinate) {}

HMStoreNearVC::~HMStoreNearVC() = default;

// The unit is chosen before rounding, and kilometres are then rounded to one decimal: 999 gives
// "999m", 1000 gives "1.0km" and 1960 gives "2.0km".
QString HMStoreNearVC::distanceText(qint64 metres) {
  const double km = double(metres) / 1000.0;
  if (km >= 1.0) return QString::asprintf("%.1fkm", km);
  return QString::asprintf("%lldm", static_cast<long long>(metres));
}

void HMStoreNearVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  // initDatas comes first because initViews asks for the address through geocodesearch_ and would
  // show the failure toast without it. The first page is therefore asked before footer_ exists,
  // which is one reason the list code checks footer_ for null.
  initDatas();
  initViews();
  initAutoLayouts();
}

void HMStoreNearVC::initDatas() {
  geocodesearch_ = platform::kits::ReverseGeocoder::create();
  currentPage_ = 0;
  // Set before the request, which reads it to know where to ask.
  placeDue_ = currentCoordinate_;
  requestStoreListWithPageIndex(0);
}

void HMStoreNearVC::initViews() {
  setNavTitle(storeNearText("SEV_MENDIAN"));
  const Image pattern = Image::named(QStringLiteral("remote_back_ground"));
  setBackgroundPattern(view(), pattern);

  localView_ = new HMLocalView(view());
  localView_->setObjectName(QStringLiteral("storeNearLocalView"));
  connect(localView_, &Control::touchUpInside, this, [this] { onLocalViewClicked(); });
  onReverseGeocode(currentCoordinate_);

  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("storeNearTable"));
  setBackgroundPattern(table, pattern);
  table->setSeparatorStyle(SeparatorStyle::None);
  table->scrollsToTop = true;
  table->rowHeight = kRowHeight;
  table->registerCellClass(kStoreNearCellId, [](const QString& id) {
    return new HMStoreCell2(TableViewCellStyle::Default, id);
  });
  table->setDataSource(static_cast<TableViewDataSource*>(this));
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_ = table;

  QPointer<HMStoreNearVC> self(this);
  auto* footer = HMStoreScreens::attachLoadMoreFooter(table, [self] {
    if (self) self->loadMore();
  });
  footer_ = footer;
}

void HMStoreNearVC::initAutoLayouts() {
  QPointer<HMStoreNearVC> self(this);
  const auto layout = [self] {
    if (!self || !self->localView_ || !self->tableView_) return;
    const QRect r = self->view()->rect();
    self->localView_->setGeometry(0, kLocalViewTop, r.width(), kLocalViewHeight);
    // 64 + 44 + 10 = 118, so a view 667 high leaves 549 for the table; one shorter than 118 leaves
    // it 0 rather than a negative height.
    const int top = kLocalViewTop + kLocalViewHeight + kTableGap;
    self->tableView_->setGeometry(0, top, r.width(), std::max(0, r.height() - top));
  };
  if (auto* root = qobject_cast<View*>(view())) root->onLayout = layout;
  layout();
}

void HMStoreNearVC::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  if (!geocodesearch_) return;
  QPointer<HMStoreNearVC> self(this);
  geocodesearch_->setHandler([self](const platform::kits::ReverseGeocodeResult& r) {
    if (self) self->onGetReverseGeoCodeResult(r);
  });
}

void HMStoreNearVC::viewDidAppear(bool animated) {
  HMMoreThirdBase::viewDidAppear(animated);
  // Breaks an earlier connection first, so that appearing twice in a row does not leave two of
  // them scrolling the list.
  QObject::disconnect(statusBarTap_);
  statusBarTap_ = HMStoreScreens::scrollToTopOnStatusBarTap(tableView_);
}

void HMStoreNearVC::viewWillDisappear(bool animated) {
  HMMoreThirdBase::viewWillDisappear(animated);
  QObject::disconnect(statusBarTap_);
  if (geocodesearch_) geocodesearch_->setHandler({});
}

void HMStoreNearVC::requestStoreListWithPageIndex(qint64 pageIndex) {
  if (pageIndex == 0) {
    // A new list: what the one it replaces still has on its way is dropped, and the
    // end of that list is not the end of this one.
    if (footer_) {
      // A further page that waits for page 0 keeps its footer turning.
      if (!loads_.moreWaiting()) footer_->endRefreshing();
      footer_->resetNoMoreData();
    }
    // The place is the chosen one while its page 0 is due, else the list's own. The new ticket
    // outdates those of the list before, so onPage drops their answers.
    send(0, placeDue_.value_or(listCoordinate_), false, loads_.beginRefresh());
    return;
  }
  QPointer<HMStoreNearVC> self(this);
  // The page number is the caller's and is fixed here, while loadMore works its number out when
  // the request goes.
  loads_.requestMore([self, pageIndex](const platform::core::PagedLoads::Ticket& ticket) {
    if (self) self->send(pageIndex, self->listCoordinate_, true, ticket);
  });
}

void HMStoreNearVC::send(qint64 pageIndex, const GeoPosition& place, bool further,
                         const platform::core::PagedLoads::Ticket& ticket) {
  // Page, place and kind travel with the request, because the place chosen may have changed by the
  // time the answer comes.
  QPointer<HMStoreNearVC> self(this);
  HMStoreHandler::sharedInstance().requestStoreNearbyWithLocation_pageIndex_block(
      place.latitude, place.longitude, pageIndex,
      [self, ticket, pageIndex, place, further](int flag, const QList<HMStoreObj>& stores) {
        if (self) self->onPage(ticket, pageIndex, place, further, flag, stores);
      });
}

void HMStoreNearVC::loadMore() {
  QPointer<HMStoreNearVC> self(this);
  // The page is counted when the request goes: after a page 0 that was out, page 1.
  loads_.requestMore([self](const platform::core::PagedLoads::Ticket& ticket) {
    if (!self) return;
    // The page 0 of the place asked for has not come (it failed): that page first.
    if (self->placeDue_) {
      // Sent as a further page, so onPage closes it as a load-more, yet its index 0 makes it
      // replace the rows.
      self->send(0, *self->placeDue_, true, ticket);
      return;
    }
    // The page 0 it waited for was the whole list.
    if (self->footer_ && self->footer_->state() == RefreshState::NoMoreData) {
      // Nothing is sent, so no onPage will close this load; the ticket has to be closed here.
      self->loads_.answered(ticket);
      return;
    }
    // Counted before the answer and taken back by onPage on failure: from page 2 this asks for 3,
    // a failure returns to 2, and the next load asks for 3 again.
    ++self->currentPage_;
    self->send(self->currentPage_, self->listCoordinate_, true, ticket);
  });
}

void HMStoreNearVC::onPage(const platform::core::PagedLoads::Ticket& ticket, qint64 pageIndex,
                           const GeoPosition& place, bool further, int flag,
                           const QList<HMStoreObj>& stores) {
  if (!loads_.isCurrent(ticket)) return;
  // A further page is closed before the footer is looked at, so that loadingMore() no longer
  // counts it. A page 0 is closed last, because that lets a waiting loadMore go, and it reads
  // placeDue_, currentPage_ and the footer's state as this answer leaves them.
  if (further) loads_.answered(ticket);
  if (footer_) {
    // An empty page ends the list only if it succeeded; after a failure the footer must still be
    // able to load.
    if (flag == 0 && stores.isEmpty()) {
      footer_->endRefreshingWithNoMoreData();
    } else if (!loads_.loadingMore()) {
      // The footer of a further page that waits for this page 0 keeps turning.
      footer_->endRefreshing();
    }
  }
  if (flag != 0) {
    Toast::show(flag == 2 ? QStringLiteral("网络超时") : QStringLiteral("获取数据失败"), kToastMs,
                Toast::Position::Center, {}, view());
    // The page is asked again by the next load rather than skipped.
    if (pageIndex > 0 && currentPage_ == pageIndex) --currentPage_;
  } else if (pageIndex == 0) {
    // The place's first page: its list from here on.
    arrayNearItem_ = stores;
    listCoordinate_ = place;
    // With no place due, loadMore moves on to page 1 and further pages may be appended again.
    placeDue_.reset();
    currentPage_ = 0;
  } else if (!placeDue_ && place == listCoordinate_) {
    // A page that comes while a new place is due, or that was asked around another point, is left
    // out, so the rows of two places do not mix.
    arrayNearItem_.append(stores);
  }
  if (flag == 0 && tableView_) tableView_->reloadData();
  // A further page that waited for this page 0 goes now.
  if (!further) loads_.answered(ticket);
}

void HMStoreNearVC::onReverseGeocode(const GeoPosition& coordinate) {
  // A missing geocoder and a request it turns down end in the same toast.
  if (geocodesearch_ && geocodesearch_->reverseGeocode(coordinate)) return;
  Toast::show(QStringLiteral("地理位置解析失败"), kToastMs, Toast::Position::Center, {}, view());
}

void HMStoreNearVC::onGetReverseGeoCodeResult(const platform::kits::ReverseGeocodeResult& r) {
  // After an error the bar keeps the address it had.
  if (r.error != platform::kits::ReverseGeocoder::kNoError || !localView_) return;
  localView_->address()->setText(r.address);
}

// The rows, their page count and their point stay until the new place's page 0 arrives.
void HMStoreNearVC::onResultOfChooseCoordinate(const GeoPosition& coordinate) {
  currentCoordinate_ = coordinate;
  placeDue_ = coordinate;
  onReverseGeocode(coordinate);
  // Needs placeDue_ set above. If the old list was at page 3, currentPage_ stays 3 until this page
  // 0 arrives and sets it to 0.
  requestStoreListWithPageIndex(0);
}

void HMStoreNearVC::onLocalViewClicked() {
  auto* picker = new HMStoreLocalVC(currentCoordinate_);
  picker->setDelegate(this, this);
  presentViewController(new NavigationController(picker), true);
  platform::kits::Analytics::shared().event(
      QStringLiteral("id_store_dingwei"), {{QStringLiteral("type"), QStringLiteral("附近的门店")}});
}

void HMStoreNearVC::onBackBtnClicked() {
  // Copied before the pop, so that the post below needs nothing of this screen. HMStoreVC observes
  // the notification and takes the point as its own.
  const GeoPosition at = currentCoordinate_;
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
  platform::core::NotificationCenter::defaultCenter().post(
      NOTIFICATION_STORE_NEAR_BACK, QVariant(),
      {{QStringLiteral("latitude"), at.latitude}, {QStringLiteral("longitude"), at.longitude}});
}

int HMStoreNearVC::numberOfRowsInSection(TableView&, int) { return int(arrayNearItem_.size()); }

qreal HMStoreNearVC::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

TableViewCell* HMStoreNearVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  // The cast relies on initViews registering HMStoreCell2 under this identifier. The cell may have
  // shown another store, so each text and the image are set again.
  auto* cell = static_cast<HMStoreCell2*>(t.dequeueReusableCellWithIdentifier(kStoreNearCellId, p));
  const HMStoreObj& store = arrayNearItem_.at(p.row);
  cell->title()->setText(store.shop_name());
  cell->subTitle()->setText(store.address());
  cell->distance()->setText(distanceText(store.distance()));
  cell->imageV()->setImageWithURL(QUrl(store.avatar_url()),
                                  Image::named(QStringLiteral("store_avatar1")));
  return cell;
}

void HMStoreNearVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  if (p.row < 0 || p.row >= arrayNearItem_.size()) return;
  t.deselectRowAtIndexPath(p, false);
  // The detail gets the place chosen, which can differ from listCoordinate_ while a new place's
  // page 0 is due.
  auto* detail = new HMStoreDetailVC(arrayNearItem_.at(p.row).shop_code(), currentCoordinate_);
  ViewController* presenter = navigationController();
  if (!presenter) presenter = this;
  presenter->presentViewController(new NavigationController(detail), true);
}
