#include "VSListView.h"

#include <QResizeEvent>

using namespace platform::ui;

VSListView::VSListView(QWidget* parent) : VSView(parent) {}

VSListView::VSListView(const QRect& frame, QWidget* parent) : VSView(frame, parent) {}

VSListView::~VSListView() {
  // The table lets go of the list before the list goes.
  if (tableView_) {
    tableView_->setDataSource(static_cast<TableViewDataSource*>(nullptr));
    tableView_->setDelegate(nullptr);
  }
}

TableView* VSListView::tableView() {
  if (!tableView_) {
    tableView_ = new TableView(TableViewStyle::Plain, this);
    tableView_->setObjectName(QStringLiteral("vsListTable"));
    tableView_->setGeometry(rect());
    tableView_->setBackgroundColor(Qt::transparent);
    tableView_->setSeparatorStyle(SeparatorStyle::None);
    tableView_->show();
  }
  return tableView_;
}

void VSListView::wy_setInit() {
  tableView();
  isNeedSearchIndex = false;
  arrayOfCharacters = vs::feed::letters();
  tableView_->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_->setDataSource(static_cast<TableViewDataSource*>(this));
}

void VSListView::resizeEvent(QResizeEvent* e) {
  VSView::resizeEvent(e);
  if (tableView_) tableView_->setGeometry(rect());
}

void VSListView::vs_reloadData() { tableView()->reloadData(); }

void VSListView::vp_reloadNetData() {
  if (auto* refresh = vs::answers<vs::VpRefresh>(this)) refresh->vp_refresh();
}

std::optional<VSClass> VSListView::rowClass(int section) {
  return vs::feed::classFor(wy_cellClass(), wy_mutCellClasses(), section);
}

std::optional<VSClass> VSListView::sectionClass(int section) {
  return vs::feed::classFor(wy_sectionClass(), wy_mutSectionClasses(), section);
}

QString VSListView::wm_cellIndentifyAtIndexPath(IndexPath p) {
  const auto cls = rowClass(p.section);
  return cls ? cls->name : QString();
}

qreal VSListView::heightForClass_indexPath(const VSClass& cls, IndexPath p) {
  return vs::feed::heightForClass(cls, vs::feed::rowModel(dataSource, p.section, p.row),
                                  tableView()->width());
}

QWidget* VSListView::vs_findHeaderViewForSection(int section) const {
  return vs::feed::findHeader(sectionViews_, section);
}

int VSListView::numberOfSectionsInTableView(TableView&) { return int(dataSource.size()); }

int VSListView::numberOfRowsInSection(TableView&, int section) {
  return vs::feed::rowCount(dataSource, section);
}

qreal VSListView::heightForRowAtIndexPath(TableView& t, IndexPath p) {
  return vs::feed::rowHeight(rowClass(p.section), dataSource, p, t.width());
}

TableViewCell* VSListView::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  return vs::feed::cell(t, rowClass(p.section), dataSource, p, this);
}

void VSListView::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  t.deselectRowAtIndexPath(p, true);
  const QVariant model = vs::feed::rowModel(dataSource, p.section, p.row);
  if (auto* d = vs::answers<VSListViewDelegate::DidSelectedRow>(delegate_.data())) {
    d->didSelectedRowWithData_atIndexPath(model, p);
  } else if (auto* l = vs::answers<VSListViewDelegate::ListDidSelectedRow>(delegate_.data())) {
    l->listView_didSelectedRowWithData_atIndexPath(this, model, p);
  }
}

qreal VSListView::heightForHeaderInSection(TableView&, int section) {
  return vs::feed::headerHeight(sectionClass(section), sectionViewDataSource, section);
}

QWidget* VSListView::viewForHeaderInSection(TableView& t, int section) {
  return vs::feed::header(sectionViews_, sectionClass(section), sectionViewDataSource, section,
                          t.width(), this);
}

QStringList VSListView::sectionIndexTitlesForTableView(TableView&) {
  return isNeedSearchIndex ? arrayOfCharacters : QStringList();
}

int VSListView::sectionForSectionIndexTitle(TableView& t, const QString& title, int) {
  return indexTitle_.sectionForTitle(isNeedSearchIndex, arrayOfCharacters, t, title, this);
}

void VSListView::showIndexTitles_index(const QString& title, int) { indexTitle_.show(title, this); }

void VSListView::hideTheIndexTitle() { indexTitle_.hide(); }

bool VSListView::canEditRowAtIndexPath(TableView&, IndexPath) { return isCanEdit; }

CellEditingStyle VSListView::editingStyleForRowAtIndexPath(TableView&, IndexPath) {
  return CellEditingStyle::Delete;
}

QString VSListView::titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) {
  return isCanEdit ? QStringLiteral("删除") : QString();
}

void VSListView::commitEditingStyle(TableView&, CellEditingStyle style, IndexPath p) {
  if (style != CellEditingStyle::Delete || !isCanEdit) return;
  if (auto* d = vs::answers<VSListViewDelegate::DeleteListView>(delegate_.data()))
    d->vp_deleteListView_atIndexPath(this, p);
}

// ---- VSPropertyZvView ----

void VSPropertyZvView::longPress_PropertyCell(TableViewCell* cell) {
  if (auto* d = vs::answers<::PropertyZvViewDelegate::LongPress>(zvDelegate_.data()))
    d->Zv_longPress_PropertyCell(cell);
}
