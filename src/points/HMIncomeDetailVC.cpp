/*
 * Loads the wallet detail page by page into dataArray_, which the table callbacks read. Each
 * request carries a ticket from loads_, and an answer is used only while its ticket is current. An
 * accepted answer must be reported to loads_ before the footer is updated, since that report can
 * let a waiting load more go. currentIndex_ and has_more_ describe the list on show and change
 * only on success.
 */
#include "HMIncomeDetailVC.h"

#include "HMIncomeDetailCell.h"
#include "HMPointsUI.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
int screenWidth() { return platform::core::DeviceInfo::shared().profile().size().width(); }
}  // namespace

HMIncomeDetailVC::HMIncomeDetailVC(QObject* parent) : HMMoreSecondBase(parent) {
  setObjectName(QStringLiteral("HMIncomeDetailVC"));
}

void HMIncomeDetailVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  setNavTitle(QStringLiteral("明细"));
  initViews();
}

void HMIncomeDetailVC::initViews() {
  QWidget* root = view();
  auto* table = new TableView(TableViewStyle::Plain, root);
  table->setObjectName(QStringLiteral("incomeDetailTable"));
  table->setGeometry(root->rect());
  setBackgroundColor(table, Qt::white);
  // The rows start below the translucent bar.
  table->setContentInset({64, 0, 0, 0});
  table->rowHeight = kRowHeight;
  table->setDataSource(this);
  table->setDelegate(this);
  tableView_ = table;
  const HMPointsUI::RefreshControls controls = HMPointsUI::addRefreshControls(table, this);
  header_ = controls.header;
  footer_ = controls.footer;
  // The first load starts as a pull does, through the header, so the controls and the data source
  // must be in place by now.
  header_->beginRefreshing();
}

void HMIncomeDetailVC::refreshIntegralDetails() {
  const platform::core::PagedLoads::Ticket ticket = loads_.beginRefresh();
  QPointer<HMIncomeDetailVC> self(this);
  HMWalletHandler::hm_getWalletDetailWithPageIndex_pageSize_block(
      0, kPageSize, [self, ticket](bool ok, const HMWalletResult& result) {
        // A later refresh owns the header and the list now.
        if (!self || !self->loads_.isCurrent(ticket)) return;
        if (self->header_) self->header_->endRefreshing();
        if (ok) {
          // Only a success resets the position. After a failed refresh the old list, index and
          // has_more_ still belong together, and a load more continues from them.
          self->currentIndex_ = 0;
          // A success that holds no detail list counts as an empty last page.
          const auto* page = std::get_if<HMWalletDetailList>(&result);
          self->has_more_ = page && page->hasMore;
          self->reloadDataWithArray(page ? page->items : QList<HMWalletDetailModel>());
        } else {
          Toast::show(QStringLiteral("明细查询失败,请检查您的网络"), 1000);
        }
        // A load more that waited goes now, after what the refresh left.
        self->loads_.answered(ticket);
        // Must follow answered(): if a waiting load more has just gone out, the footer has to keep
        // turning for it.
        self->endFooterUnlessLoading();
      });
}

void HMIncomeDetailVC::loadMoreIntegralDetails() {
  QPointer<HMIncomeDetailVC> self(this);
  // One load more at a time: while one is out or waits, its footer is turning already.
  loads_.requestMore([self](const platform::core::PagedLoads::Ticket& ticket) {
    if (!self) return;
    // Checked in here and not before requestMore, because a refresh that this load waited for may
    // have changed it. The ticket is answered even though nothing is sent, or the load more would
    // count as still out.
    if (!self->has_more_) {
      self->loads_.answered(ticket);
      self->endFooterUnlessLoading();
      return;
    }
    HMWalletHandler::hm_getWalletDetailWithPageIndex_pageSize_block(
        self->currentIndex_ + 1, kPageSize, [self, ticket](bool ok, const HMWalletResult& result) {
          // The list this page would extend was replaced by a refresh meanwhile.
          if (!self || !self->loads_.isCurrent(ticket)) return;
          // Done before the result is looked at, so a failure frees the way for the next load more
          // too.
          self->loads_.answered(ticket);
          self->endFooterUnlessLoading();
          if (!ok) {
            Toast::show(QStringLiteral("加载失败,请检查您的网络"), 1000);
            return;
          }
          // Advances only on success, so a failed page is asked for again: with index 2 on show,
          // page 3 is requested until it arrives.
          ++self->currentIndex_;
          const auto* page = std::get_if<HMWalletDetailList>(&result);
          self->has_more_ = page && page->hasMore;
          QList<HMWalletDetailModel> list = self->dataArray_;
          if (page) list += page->items;
          self->reloadDataWithArray(list);
        });
  });
}

void HMIncomeDetailVC::endFooterUnlessLoading() {
  if (footer_) footer_->endRefreshingUnlessLoading(loads_.loadingMore());
}

void HMIncomeDetailVC::reloadDataWithArray(const QList<HMWalletDetailModel>& list) {
  dataArray_ = list;
  if (!tableView_) return;
  // The table's footer view carries the "no entries" message. A list with entries gets a
  // zero-sized footer instead, which replaces a message left by an earlier empty list.
  if (dataArray_.isEmpty()) {
    auto* empty = new Label(QStringLiteral("暂无明细数据"));
    empty->setObjectName(QStringLiteral("incomeDetailEmpty"));
    empty->setTextAlignment(Qt::AlignCenter);
    empty->setFont(font(QStringLiteral("Helvetica"), 15));
    empty->setTextColor(QColor(58, 58, 58));
    empty->resize(screenWidth(), 50);
    tableView_->setTableFooterView(empty);
  } else {
    auto* none = new QWidget;
    none->resize(0, 0);
    tableView_->setTableFooterView(none);
  }
  tableView_->reloadData();
}

void HMIncomeDetailVC::onBackBtnClicked() {
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

int HMIncomeDetailVC::numberOfRowsInSection(TableView&, int) { return int(dataArray_.size()); }

qreal HMIncomeDetailVC::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

qreal HMIncomeDetailVC::heightForHeaderInSection(TableView&, int) {
  // With no entries the header takes no height, which leaves only the empty message.
  return dataArray_.isEmpty() ? 0 : kHeaderHeight;
}

QWidget* HMIncomeDetailVC::viewForHeaderInSection(TableView&, int) {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("incomeDetailHeader"));
  header->resize(screenWidth(), kHeaderHeight);
  setBackgroundColor(header, QColor(235, 235, 235));
  auto* image = new ImageView(Image::named(QStringLiteral("wallet_detail")), header);
  // In a header 30 high the picture is 20 high with 5 above and below; the label starts 5 to its
  // right, at 38.
  image->setGeometry(15, 5, 18, kHeaderHeight - 10);
  auto* label = new Label(QStringLiteral("收支明细"), header);
  label->setFont(font(QStringLiteral("Helvetica"), 16));
  label->setTextColor(Qt::black);
  label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setBackgroundColor(label, Qt::transparent);
  label->setGeometry(15 + 18 + 5, 0, 200, kHeaderHeight);
  return header;
}

TableViewCell* HMIncomeDetailVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const QString identifier = QLatin1String(HMIncomeDetailCell::kReuseIdentifier);
  auto* cell = qobject_cast<HMIncomeDetailCell*>(t.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = new HMIncomeDetailCell(TableViewCellStyle::Default, identifier);
    cell->selectionStyle = CellSelectionStyle::None;
  }
  // value() gives a default-made entry for a row outside the list, where at() would assert.
  cell->configureCellWithModel(dataArray_.value(p.row));
  return cell;
}
