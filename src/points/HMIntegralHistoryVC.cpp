#include "HMIntegralHistoryVC.h"

#include "CreditWebViewController.h"
#include "HMIntegralCell.h"
#include "HMPointsUI.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::core::PagedLoads;

HMIntegralHistoryVC::HMIntegralHistoryVC(qint64 kind, QObject* parent)
    : HMMoreThirdBase(parent), kind_(kind) {}

void HMIntegralHistoryVC::setupHistoryTable(const QRect& frame, int topInset) {
  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("integralTable"));
  table->setGeometry(frame);
  table->showsVerticalScrollIndicator = false;
  table->setSeparatorStyle(SeparatorStyle::None);
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->rowHeight = kRowHeight;
  table->setContentInset({double(topInset), 0, 0, 0});
  table->setDataSource(this);
  table->setDelegate(this);
  tableView_ = table;
  const HMPointsUI::RefreshControls controls = HMPointsUI::addRefreshControls(table, this);
  header_ = controls.header;
  footer_ = controls.footer;
  header_->beginRefreshing();
}

void HMIntegralHistoryVC::refreshIntegralDetails() {
  if (HMPointsUI::networkMayBeReachable()) {
    const PagedLoads::Ticket ticket = loads_.beginRefresh();
    QPointer<HMIntegralHistoryVC> self(this);
    HMIntegralHandler::sharedInstance().requestUserIntegralDetailInfoWithType(
        kind_, [self, ticket](bool success) {
          if (self) self->historyAnswered(ticket, self->header_, success);
        });
    return;
  }
  if (header_) header_->endRefreshing();
  Toast::show(HMPointsUI::L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")), 1000);
}

void HMIntegralHistoryVC::loadMoreIntegralDetails() {
  QPointer<HMIntegralHistoryVC> self(this);
  // A pull-up while the newest page loads waits for it, and then continues the list it
  // left. When that leaves the list empty there is nothing older to ask for; on an empty
  // list with no refresh out the newest page is asked for again.
  const bool afterRefresh = loads_.refreshing();
  loads_.requestMore([self, afterRefresh](const PagedLoads::Ticket& ticket) {
    if (!self) return;
    if (afterRefresh && self->dataArray_.isEmpty()) {
      self->loads_.answered(ticket);
      self->endFooterUnlessLoading();
      return;
    }
    HMIntegralHandler::sharedInstance().requestUserIntegralDetailInfoBeforeDetailID_WithType(
        self->dataArray_.isEmpty() ? 0 : self->dataArray_.last().detailID, self->kind_,
        [self, ticket](bool success) {
          if (self) self->historyAnswered(ticket, self->footer_, success);
        });
  });
}

void HMIntegralHistoryVC::historyAnswered(const PagedLoads::Ticket& ticket,
                                          platform::ui::RefreshComponent* indicator,
                                          bool success) {
  // The answer of a request that a later refresh replaced shows nothing: the later one's
  // answer ends the indicators.
  if (!loads_.isCurrent(ticket)) return;
  if (indicator && indicator->isRefreshing()) indicator->endRefreshing();
  // The page shows the handler's list once a request of its own brought a page: until
  // then a failure leaves it empty (the handler still holds what an earlier opening
  // showed), and after that a failure keeps what it shows.
  answered_ = answered_ || success;
  if (answered_) {
    integralDetailsDataUpdateFinished();
  } else {
    dataArray_.clear();
    historyApplied();
  }
  // A pull-up that waited for this refresh goes now, after the entries it left.
  loads_.answered(ticket);
  endFooterUnlessLoading();
}

void HMIntegralHistoryVC::endFooterUnlessLoading() {
  if (footer_) footer_->endRefreshingUnlessLoading(loads_.loadingMore());
}

void HMIntegralHistoryVC::integralDetailsDataUpdateFinished() {
  dataArray_ = HMIntegralHandler::sharedInstance().integralModel().integralDetails(kind_);
  historyApplied();
}

int HMIntegralHistoryVC::numberOfRowsInSection(TableView&, int) { return int(dataArray_.size()); }

qreal HMIntegralHistoryVC::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

TableViewCell* HMIntegralHistoryVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const QString identifier = QLatin1String(HMIntegralCell::kReuseIdentifier);
  auto* cell = qobject_cast<HMIntegralCell*>(t.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = new HMIntegralCell(TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(Qt::transparent);
    setBackgroundPattern(cell, Image::named(QStringLiteral("remote_back_ground")));
    cell->selectionStyle = CellSelectionStyle::None;
    HMPointsUI::addRowSeparator(cell, 59.5, t.width(), 0.7);
  }
  cell->configureCellWithModel(dataArray_.value(p.row));
  return cell;
}

void HMIntegralHistoryVC::push(ViewController* page) {
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(page, true);
  } else {
    delete page;
  }
}

void HMIntegralHistoryVC::pushIntegralMall(const QString& type) {
  push(CreditWebViewController::init());
  platform::kits::Analytics::shared().event(QStringLiteral("id_integral_mall_clicked"),
                                            {{QStringLiteral("type"), type}});
}
