/*
 * Gives the table cell clear backgrounds, no selection style and a bottom line that is made only
 * when first needed. Showing the line and each layout pass both go through placeBottomLine, so the
 * line follows the content view's size.
 */
#include "VSBaseCells.h"

#include "platform/ui/View.h"

using namespace platform::ui;

VSBaseCollectionViewCell::VSBaseCollectionViewCell(QWidget* parent) : CollectionViewCell(parent) {}
VSBaseCollectionViewCell::VSBaseCollectionViewCell(const QRect& frame, QWidget* parent)
    : CollectionViewCell(parent) {
  setGeometry(frame);
}

VSBaseTableViewCell::VSBaseTableViewCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                         QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {}

void VSBaseTableViewCell::wy_setInit() {
  platform::ui::setBackgroundColor(contentView(), Qt::transparent);
  setBackgroundColor(Qt::transparent);
  selectionStyle = CellSelectionStyle::None;
}

QWidget* VSBaseTableViewCell::wm_defaultBottomLine() {
  // The QPointer turns null if the line is destroyed elsewhere, so the next call makes a new one.
  if (!bottomLine_) {
    bottomLine_ = new View(contentView());
    bottomLine_->setObjectName(QStringLiteral("vsBottomLine"));
    platform::ui::setBackgroundColor(bottomLine_, Qt::transparent);
    placeBottomLine();
  }
  return bottomLine_;
}

void VSBaseTableViewCell::wm_showBottonLine(bool show) {
  wm_showBottonLine_lineColor(show, QColor(217, 217, 217));
}

void VSBaseTableViewCell::wm_showBottonLine_lineColor(bool show, const QColor& color) {
  if (!show) {
    if (bottomLine_) bottomLine_->hide();
    return;
  }
  QWidget* line = wm_defaultBottomLine();
  line->setParent(contentView());
  platform::ui::setBackgroundColor(line, color);
  placeBottomLine();
  // In Qt a child added to a widget already on screen stays hidden until it is shown.
  line->show();
}

void VSBaseTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  placeBottomLine();
}

void VSBaseTableViewCell::placeBottomLine() {
  // A content view 44 high has its line at y 43, the last row inside it.
  if (bottomLine_)
    bottomLine_->setGeometry(0, contentView()->height() - 1, contentView()->width(), 1);
}
