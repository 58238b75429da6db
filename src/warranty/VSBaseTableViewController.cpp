#include "VSBaseTableViewController.h"

#include "VSBaseCells.h"
#include "VSBaseWidgets.h"
#include "VSTableFeed.h"
#include "platform/ui/Refresh.h"

using namespace platform::ui;

VSBaseTableViewController::VSBaseTableViewController(QObject* parent)
    : VSBaseViewController(parent) {}

VSBaseTableViewController::~VSBaseTableViewController() {
  if (tableView_) {
    tableView_->setDataSource(static_cast<TableViewDataSource*>(nullptr));
    tableView_->setDelegate(nullptr);
  }
}

TableView* VSBaseTableViewController::tableView() {
  if (!tableView_) {
    tableView_ = new TableView(TableViewStyle::Plain);
    tableView_->setObjectName(QStringLiteral("vsTableView"));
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
    if (refreshHeader_) refreshHeader_->endRefreshing();
    return;
  }
  if (refreshHeader_) refreshHeader_->deleteLater();
  QPointer<VSBaseTableViewController> weak(this);
  refreshHeader_ = new RefreshStateHeader([weak] {
    if (auto* refresh = vs::answers<vs::VpRefresh>(weak.data())) refresh->vp_refresh();
  });
  refreshHeader_->setObjectName(QStringLiteral("vsRefreshHeader"));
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

// ---- classes ----

std::optional<VSClass> VSBaseTableViewController::rowClass(int section) {
  return vs::feed::classFor(wy_cellClass(), wy_mutCellClasses(), section);
}

std::optional<VSClass> VSBaseTableViewController::sectionClass(int section) {
  return vs::feed::classFor(wy_sectionClass(), wy_mutSectionClasses(), section);
}

QVariant VSBaseTableViewController::rowModel(int section, int row) const {
  return vs::feed::rowModel(dataSource, section, row);
}

QString VSBaseTableViewController::wm_cellIndentifyAtIndexPath(IndexPath p) {
  const auto cls = rowClass(p.section);
  return cls ? cls->name : QString();
}

qreal VSBaseTableViewController::heightForClass(const VSClass& cls, IndexPath p) {
  return vs::feed::heightForClass(cls, rowModel(p.section, p.row), tableView()->width());
}

// ---- data source ----

int VSBaseTableViewController::numberOfSectionsInTableView(TableView&) {
  return int(dataSource.size());
}

int VSBaseTableViewController::numberOfRowsInSection(TableView&, int section) {
  return vs::feed::rowCount(dataSource, section);
}

qreal VSBaseTableViewController::heightForRowAtIndexPath(TableView& t, IndexPath p) {
  return vs::feed::rowHeight(rowClass(p.section), dataSource, p, t.width());
}

TableViewCell* VSBaseTableViewController::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  return vs::feed::cell(t, rowClass(p.section), dataSource, p, this);
}

// ---- headers ----

QWidget* VSBaseTableViewController::vs_findHeaderViewForSection(int section) const {
  return vs::feed::findHeader(sectionViews_, section);
}

QWidget* VSBaseTableViewController::viewForHeaderInSection(TableView& t, int section) {
  return vs::feed::header(sectionViews_, sectionClass(section), sectionViewDataSource, section,
                          t.width(), this);
}

qreal VSBaseTableViewController::heightForHeaderInSection(TableView&, int section) {
  return vs::feed::headerHeight(sectionClass(section), sectionViewDataSource, section);
}

// ---- index ----

QStringList VSBaseTableViewController::sectionIndexTitlesForTableView(TableView&) {
  return isNeedSearchIndex ? arrayOfCharacters : QStringList();
}

int VSBaseTableViewController::sectionForSectionIndexTitle(TableView& t, const QString& title,
                                                           int) {
  return indexTitle_.sectionForTitle(isNeedSearchIndex, arrayOfCharacters, t, title, view());
}

void VSBaseTableViewController::showIndexTitles(const QString& title, int) {
  indexTitle_.show(title, view());
}

void VSBaseTableViewController::hideTheIndexTitle() { indexTitle_.hide(); }

// ---- editing ----

bool VSBaseTableViewController::canEditRowAtIndexPath(TableView&, IndexPath) { return isCanEdit; }

CellEditingStyle VSBaseTableViewController::editingStyleForRowAtIndexPath(TableView&, IndexPath) {
  return CellEditingStyle::Delete;
}

QString VSBaseTableViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                     IndexPath) {
  return isCanEdit ? QStringLiteral("删除") : QString();
}

void VSBaseTableViewController::commitEditingStyle(TableView&, CellEditingStyle style,
                                                   IndexPath p) {
  if (style != CellEditingStyle::Delete || !isCanEdit) return;
  if (auto* del = vs::answers<vs::VpDeleteAtIndexPath>(this)) del->vp_deleteAtIndexPath(p);
}
