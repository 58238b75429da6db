/*
 * Sets up the table of a list screen, connects the screen to it as data source and delegate, and
 * passes refresh and delete events to the subclass. The table is created on first use unless the
 * subclass assigned one before viewDidLoad, which then leaves its placement and index colours
 * alone. Refresh and delete reach the subclass only if it answers the matching protocol; otherwise
 * they do nothing.
 */
#include "VSBaseTableViewController.h"

#include "HMRefreshTexts.h"
#include "VSBaseCells.h"
#include "VSBaseWidgets.h"
#include "VSTableFeed.h"
#include "platform/ui/Refresh.h"

using namespace platform::ui;

VSBaseTableViewController::VSBaseTableViewController(QObject* parent)
    : VSBaseViewController(parent) {}

VSBaseTableViewController::~VSBaseTableViewController() {
  // The table may outlive this object and holds plain pointers to it, so both are taken back here.
  // The QPointer is null if the table was destroyed first.
  if (tableView_) {
    tableView_->setDataSource(static_cast<TableViewDataSource*>(nullptr));
    tableView_->setDelegate(nullptr);
  }
}

TableView* VSBaseTableViewController::tableView() {
  if (!tableView_) {
    tableView_ = new TableView(TableViewStyle::Plain);
    tableView_->setObjectName(QStringLiteral("vsTableView"));
    // A table read before the view is loaded gets no geometry here.
    if (isViewLoaded()) tableView_->setGeometry(view()->rect());
    tableView_->setBackgroundColor(Qt::transparent);
    tableView_->setSeparatorStyle(SeparatorStyle::None);
  }
  return tableView_;
}

TableView* VSBaseTableViewController::vs_usePlainTable(const QString& objectName) {
  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(objectName);
  table->setSeparatorStyle(SeparatorStyle::None);
  setTableView(table);
  return table;
}

void VSBaseTableViewController::setTableView(TableView* table) { tableView_ = table; }

void VSBaseTableViewController::viewDidLoad() {
  VSBaseViewController::viewDidLoad();
  isNeedSearchIndex = false;
  arrayOfCharacters = vs::feed::letters();
  // Must be read before tableView(), which creates a missing table and would make the pointer
  // non-null in both cases.
  const bool assigned = tableView_ != nullptr;
  TableView* table = tableView();
  if (!assigned) {
    vs_addFillingView(table);
    table->sectionIndexBackgroundColor = QColor::fromRgbF(1, 1, 1, 0.35);
    table->sectionIndexColor = QColor::fromRgbF(0.725, 0.725, 0.725, 1);
  }
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  table->setDataSource(static_cast<TableViewDataSource*>(this));
}

// ---- refresh ----

void VSBaseTableViewController::vs_showRefreshHead(bool show) {
  if (!show) {
    // Hiding only ends the running refresh; the header stays attached to the table.
    if (refreshHeader_) refreshHeader_->endRefreshing();
    return;
  }
  // Each call with true builds a new header, so the former one is discarded first. deleteLater()
  // puts its destruction off to the event loop, in case this call comes from the header's own
  // callback.
  if (refreshHeader_) refreshHeader_->deleteLater();
  // The callback holds the screen weakly, since the header may still exist when the screen is
  // destroyed.
  QPointer<VSBaseTableViewController> weak(this);
  refreshHeader_ = new RefreshStateHeader([weak] {
    if (auto* refresh = vs::answers<vs::VpRefresh>(weak.data())) refresh->vp_refresh();
  });
  refreshHeader_->setObjectName(QStringLiteral("vsRefreshHeader"));
  HMRefreshTexts::localize(refreshHeader_.data());
  refreshHeader_->attachTo(tableView());
  refreshHeader_->beginRefreshing();
}

void VSBaseTableViewController::vs_showRefreshFoot(bool) {}

void VSBaseTableViewController::vs_endLoadingState() {
  if (refreshHeader_) refreshHeader_->endRefreshing();
}

void VSBaseTableViewController::vs_reloadData() { tableView()->reloadData(); }

void VSBaseTableViewController::vp_reloadNetData() {
  if (auto* refresh = vs::answers<vs::VpRefresh>(this)) refresh->vp_refresh();
}

void VSBaseTableViewController::feedCommitDelete(IndexPath p) {
  if (auto* del = vs::answers<vs::VpDeleteAtIndexPath>(this)) del->vp_deleteAtIndexPath(p);
}
