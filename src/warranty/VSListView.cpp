/*
 * Shows a table that fills the view and acts as both its data source and its delegate. wy_setInit
 * makes the table and connects it; rows then come from the nested lists in `dataSource` through
 * the shared feeder. Taps and delete requests are passed to an optional delegate, which is asked
 * first whether it answers the operation. The card list at the end forwards long presses to a
 * second delegate of its own.
 */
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
  // The guarded pointer goes null if the table is destroyed elsewhere, and the next call then
  // makes a new one. Such a table has no data source or delegate until wy_setInit runs again.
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
  // Uses the member, not tableView(), so that a resize does not create the table.
  if (tableView_) tableView_->setGeometry(rect());
}

void VSListView::vs_reloadData() { tableView()->reloadData(); }

void VSListView::vp_reloadNetData() {
  if (auto* refresh = vs::answers<vs::VpRefresh>(this)) refresh->vp_refresh();
}

void VSListView::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  t.deselectRowAtIndexPath(p, true);
  const QVariant model = vs::feed::rowModel(dataSource, p.section, p.row);
  // At most one operation is sent per tap: a delegate that answers both gets only the one without
  // the list argument.
  if (auto* d = vs::answers<VSListViewDelegate::DidSelectedRow>(delegate_.data())) {
    d->didSelectedRowWithData_atIndexPath(model, p);
  } else if (auto* l = vs::answers<VSListViewDelegate::ListDidSelectedRow>(delegate_.data())) {
    l->listView_didSelectedRowWithData_atIndexPath(this, model, p);
  }
}

void VSListView::feedCommitDelete(IndexPath p) {
  if (auto* d = vs::answers<VSListViewDelegate::DeleteListView>(delegate_.data()))
    d->vp_deleteListView_atIndexPath(this, p);
}

// ---- VSPropertyZvView ----

void VSPropertyZvView::longPress_PropertyCell(TableViewCell* cell) {
  if (auto* d = vs::answers<::PropertyZvViewDelegate::LongPress>(zvDelegate_.data()))
    d->Zv_longPress_PropertyCell(cell);
}
