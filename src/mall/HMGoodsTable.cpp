/*
 * Shows one tab's goods in a table and drives their loading through the pager shared by all tabs.
 * When a page appears it makes itself the pager's delegate, sets the current tab and shows the
 * goods stored for it. The refresh header and footer then ask the pager for that current tab, and
 * the answer comes back through the delegate call, which replaces the rows and ends the refresh.
 * Requests carry no tab of their own, so the pager's current index must be set before one is sent.
 */
#include "HMGoodsTable.h"

#include "ACLanguageUtil.h"
#include "HMGoodsTableCell.h"
#include "HMHomeGifHeader.h"
#include "HMMallGoodsDetail.h"
#include "HMPageRegistry.h"
#include "HMRefreshTexts.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kGoodsTableCellId = QStringLiteral("goodsTableCellID");

QString goodsTableText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
}  // namespace

HMGoodsTable::HMGoodsTable(QObject* parent) : ViewController(parent) {}

// The order matters: the rows are emptied before the table exists, and loading the view therefore
// discards goods set earlier. Callers set them after the view has loaded.
void HMGoodsTable::viewDidLoad() {
  ViewController::viewDidLoad();
  initData();
  initView();
  initTableView();
}

void HMGoodsTable::initData() { arrayData_ = QJsonArray(); }

void HMGoodsTable::initView() {
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
}

void HMGoodsTable::initTableView() {
  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("goodsTable"));
  table->setGeometry(view()->rect());
  table->setBackgroundColor(Qt::transparent);
  table->rowHeight = kRowHeight;
  // cellForRowAtIndexPath casts its dequeued cell to HMGoodsTableCell without a check, so this
  // identifier must stay registered with that class.
  table->registerCellClass(kGoodsTableCellId,
                           [](const QString& id) { return new HMGoodsTableCell(id); });
  table->setDataSource(static_cast<TableViewDataSource*>(this));
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  setExtraCellLineHidden(table);
  goodsTable_ = table;

  // The refresh and layout callbacks hold a guarded pointer, not `this`, so a call arriving after
  // the page is destroyed does nothing.
  QPointer<HMGoodsTable> self(this);
  auto* header = new HMHomeGifHeader([self] {
    if (self) self->requestNewDatas();
  });
  header->attachTo(table);
  header_ = header;
  auto* footer = new RefreshFooter(
      [self] {
        if (self) self->requestMoreDatas();
      },
      RefreshFooter::Kind::Back);
  HMRefreshTexts::localize(footer);
  footer->attachTo(table);
  footer_ = footer;

  // The list follows the page's size (the segment view sizes the page).
  auto* root = qobject_cast<View*>(view());
  // The geometry set above is only the view's size at load time; without this hook the table would
  // keep it when the page is resized.
  if (root) {
    root->onLayout = [self] {
      if (self && self->goodsTable_) self->goodsTable_->setGeometry(self->view()->rect());
    };
  }
}

void HMGoodsTable::setExtraCellLineHidden(TableView* table) {
  if (!table) return;
  auto* blank = new QWidget;
  setBackgroundColor(blank, Qt::transparent);
  blank->resize(table->width(), 0);
  table->setTableFooterView(blank);
}

bool HMGoodsTable::offline() const {
  return platform::net::Reachability::shared().status() ==
         platform::net::Reachability::Status::NotReachable;
}

// Runs once the header is already refreshing. Offline no answer will come to end that, so it is
// ended here before the toast.
void HMGoodsTable::requestNewDatas() {
  if (offline()) {
    stopRefreshing();
    Toast::show(goodsTableText("TOAST_NETWORK_CANNOT_WORK"), kToastMs, Toast::Position::Center);
    return;
  }
  // A new first page makes an earlier end of list void, so the footer must accept pull-ups again.
  if (footer_) footer_->resetNoMoreData();
  auto& pager = HMMallHandler::sharedInstance();
  pager.resquestNewDataWithIndex(pager.currIndex());
}

void HMGoodsTable::requestMoreDatas() {
  if (offline()) {
    stopRefreshing();
    Toast::show(goodsTableText("TOAST_NETWORK_CANNOT_WORK"), kToastMs, Toast::Position::Center);
    return;
  }
  auto& pager = HMMallHandler::sharedInstance();
  // The pager's stored list knows whether the tab has more. When it has not, no answer will
  // follow, so the footer is ended here rather than in the delegate call.
  if (pager.goodsList().getHasMoreWithTypeIndex(pager.currIndex())) {
    pager.resquestMoreDataWithIndex(pager.currIndex());
  } else if (footer_) {
    footer_->endRefreshingWithNoMoreData();
  }
}

// Shared by the offline, answer and page-change paths, where either part, both or neither may be
// running; each is ended only if it is.
void HMGoodsTable::stopRefreshing() {
  if (header_ && header_->isRefreshing()) header_->endRefreshing();
  if (footer_ && footer_->isRefreshing()) footer_->endRefreshing();
}

void HMGoodsTable::responesOfResult_withData_withTypeIndex(bool result,
                                                           const std::optional<QJsonArray>& data,
                                                           quint64 typeIndex) {
  // A success without data empties the list. A failure leaves the rows as they are and, unlike a
  // success, is reported whatever tab it belongs to.
  if (result) {
    // Another tab's goods are stored by the pager; this page shows them when it returns.
    if (typeIndex != HMMallHandler::sharedInstance().currIndex()) return;
    arrayData_ = data.value_or(QJsonArray());
    if (goodsTable_) goodsTable_->reloadData();
    stopRefreshing();
    return;
  }
  Toast::show(QStringLiteral("数据请求失败！"), kToastMs, Toast::Position::Center);
  stopRefreshing();
}

// A refresh left running from an earlier showing is ended first. The delegate and index are set
// before beginRefreshing, because the header's callback asks for the pager's current tab. Later
// showings rely on the stored goods and send nothing.
void HMGoodsTable::segmentPageWillAppear(const QString&, int index, bool firstAppearance) {
  stopRefreshing();
  auto& pager = HMMallHandler::sharedInstance();
  pager.setDelegate(static_cast<HMMallHandleDelegate*>(this));
  pager.setCurrIndex(quint64(index));
  arrayData_ = pager.goodsList().getArrayDataWithTypeIndex(quint64(index)).value_or(QJsonArray());
  if (goodsTable_) goodsTable_->reloadData();
  if (firstAppearance && header_) header_->beginRefreshing();
}

int HMGoodsTable::numberOfRowsInSection(TableView&, int) { return int(arrayData_.size()); }

qreal HMGoodsTable::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

TableViewCell* HMGoodsTable::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  auto* cell =
      static_cast<HMGoodsTableCell*>(t.dequeueReusableCellWithIdentifier(kGoodsTableCellId, p));
  // An entry that is not an object becomes an empty one here, and the row then shows unset texts.
  const HMMallGoodsDetail goods(arrayData_.at(p.row).toObject());
  cell->imageV()->setImageWithURL(QUrl(goods.thumbnail()),
                                  Image::named(QStringLiteral("icon_logo_bg")));
  cell->titleLabel()->setText(goods.goodsName());
  cell->detailLabel()->setText(goods.introduction());
  cell->priceLabel()->setText(goods.price());
  return cell;
}

void HMGoodsTable::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  t.deselectRowAtIndexPath(p, true);
  const HMMallGoodsDetail goods(arrayData_.at(p.row).toObject());
  ViewController* page = HMPageRegistry::sharedInstance().pageWithClassName(
      QStringLiteral("HMWebAdVC"), {{QStringLiteral("web_title"), QJsonValue::Null},
                                    {QStringLiteral("web_url"), goods.detailUr()}});
  if (!page) return;
  NavigationController* nav = navigationController();
  if (!nav) {
    // The page belongs to nobody until it is pushed, so without a navigation controller it has to
    // be deleted here.
    delete page;
    return;
  }
  nav->pushViewController(page, true);
}
