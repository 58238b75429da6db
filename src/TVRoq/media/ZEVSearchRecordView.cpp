/*
 * Shows a list of strings as rows of a table that acts as its own data source and delegate. One
 * string list feeds the row count, the cell texts and the tap fallback, so the table has to be
 * reloaded whenever that list changes. Replacing the list and fitting the table's height are
 * separate calls: the first leaves position and visibility alone, the second hides or shows the
 * table.
 */
#include "ZEVSearchRecordView.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

namespace {
const QString kSearchRecordViewCellId = QStringLiteral("cellIdentifier");
}

ZEVSearchRecordView::ZEVSearchRecordView(int screenWidth, QWidget* parent)
    : ui::TableView(ui::TableViewStyle::Plain, parent) {
  setObjectName(QStringLiteral("searchRecordView"));
  setGeometry(0, 0, screenWidth, 0);
  setBackgroundColor(ui::rgb(248, 248, 248));
  registerCellClass(kSearchRecordViewCellId, [](const QString& id) {
    return new ui::TableViewCell(ui::TableViewCellStyle::Default, id);
  });
  setDataSource(static_cast<ui::TableViewDataSource*>(this));
  setDelegate(static_cast<ui::TableViewDelegate*>(this));
  setTableFooterView(new QWidget);
}

void ZEVSearchRecordView::ZEVSearchReloadRecordView(const std::optional<QStringList>& list) {
  // An absent list counts as an empty one, so the old rows go in either case.
  dataSource_ = list.value_or(QStringList());
  reloadData();
}

void ZEVSearchRecordView::ZEVSearchReloadRecordViewFrame(int screenHeight) {
  if (dataSource_.isEmpty()) {
    hide();
    return;
  }
  reloadData();
  show();
  // With a screen height of 667 the cap is 573: 5 rows give 200 points, while 15 rows would need
  // 600 and are cut to 573, the rest being reached by scrolling.
  resize(width(), std::min<int>(int(dataSource_.size()) * kRowHeight, screenHeight - 94));
}

int ZEVSearchRecordView::numberOfRowsInSection(ui::TableView&, int) {
  return int(dataSource_.size());
}

ui::TableViewCell* ZEVSearchRecordView::cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) {
  ui::TableViewCell* cell = t.dequeueReusableCellWithIdentifier(kSearchRecordViewCellId, p);
  cell->setObjectName(QStringLiteral("suggestion%1").arg(p.row));
  cell->textLabel()->setText(dataSource_.value(p.row));
  cell->textLabel()->setFont(ui::font(QStringLiteral("STHeitiSC-Light"), 14));
  cell->textLabel()->setTextColor(ui::rgb(68, 68, 68));
  cell->selectedBackgroundColor = ui::rgb(234, 234, 234);
  return cell;
}

qreal ZEVSearchRecordView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
  return kRowHeight;
}

void ZEVSearchRecordView::didSelectRowAtIndexPath(ui::TableView& t, ui::IndexPath p) {
  t.deselectRowAtIndexPath(p, true);
  ui::TableViewCell* cell = t.cellForRowAtIndexPath(p);
  // The text comes from the cell the user tapped; the list is the fallback when the table has no
  // cell for that row.
  const QString text = cell ? cell->textLabel()->text() : dataSource_.value(p.row);
  recordDelegate_.with([&](ZEVSearchRecordViewDelegate& d) { d.ZEVSearchRecordSelected(text); });
}
