/*
 * Measures a cell by laying it out and mapping its lowest view's bottom edge into the root.
 */
#include "platform/ui/LowestViewLayout.h"

namespace platform::ui {

void LowestViewCell::setupAutoHeightWithBottomView(QWidget* root, QWidget* view,
                                                   qreal bottomMargin) {
  root_ = root;
  bottom_ = view;
  margin_ = bottomMargin;
}

qreal LowestViewCell::autoHeight() const {
  // Either pointer turns null once its view is destroyed, and the height is then 0.
  if (!bottom_ || !root_) return 0;
  const QPoint bottom = bottom_->mapTo(root_, QPoint(0, bottom_->height()));
  return bottom.y() + margin_;
}

qreal LowestViewCell::autoHeightForWidth(qreal width) {
  layoutForWidth(width);
  return autoHeight();
}

}  // namespace platform::ui
