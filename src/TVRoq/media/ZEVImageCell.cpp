/*
 * Wraps one photo tile and moves it between its resting place in the grid and the place of the
 * album's posters. The tile always rests at the cell's origin; the motions use frames relative to
 * the cell, so they may reach far outside it.
 */
#include "ZEVImageCell.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

ZEVImageCell::ZEVImageCell(qreal side, QWidget* parent)
    : ui::CollectionViewCell(parent), side_(side) {
  // The fraction is dropped: a side of 124.33 gives a tile of 124.
  const int s = int(side);
  item_ = new ZEVImageItem(QRect(0, 0, s, s), contentView());
  item_->setObjectName("imageItem");
  // After the tile's own handler.
  connect(item_, &ui::Control::touchUpInside, this, &ZEVImageCell::startPushImage);
}

void ZEVImageCell::startPushImage() {
  delegate_.with([this](ZEVImageCellDelegate& d) { d.ZEVImageStartPush(*item_); });
}

void ZEVImageCell::setPicture(const QImage& image) {
  const int s = int(side_);
  item_->setImage(image.isNull() ? ui::Image()
                                 : ui::Image::fromPixmap(QPixmap::fromImage(image.scaled(
                                       s, s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
}

void ZEVImageCell::ZEVAblumCellAnimationWithIndexPath_withImage(ui::IndexPath p,
                                                                const QImage& image) {
  const int s = int(side_);
  const int r = p.row;
  const QRect rest(0, 0, s, s);
  QRect start;
  double alpha = 1;
  ui::AnimationOptions o{.durationMs = 180};
  // Negative x reaches back over the columns to the left: with s 124, row 1 starts at -104 and row
  // 2 at -220, both near the grid's left edge.
  if (r == 0) {
    start = QRect(7, 8, 90, 90);
  } else if (r == 1) {
    start = QRect(-(s - 20), 12, 81, 81);
    alpha = 0.4;
  } else if (r == 2) {
    start = QRect(-(2 * s - 28), 15, 76, 76);
    alpha = 0.2;
  } else {
    const int q = r / 3, c = r % 3;
    const QPoint centre(-c * s, int((1 - q) * s / 1.8));
    start = QRect(centre - QPoint(s / 20, s / 20), QSize(qMax(1, s / 10), qMax(1, s / 10)));
    alpha = 0;
    o = {.durationMs = 160, .delayMs = q * 30, .curve = ui::Curve::Linear};
  }
  setPicture(image);
  // The start state must be in place first, as the animation runs from there to rest.
  ui::Animator::apply(item_, {.frame = start, .alpha = alpha});
  ui::Animator::animate(item_, {.frame = rest, .alpha = 1.0}, o);
}

void ZEVImageCell::ZEVAblumShowAnimationWithIndex_withFrame(int r, const QRect& ablumFrame) {
  const int s = int(side_);
  // The cell's own y is taken off because the frames below are relative to the cell.
  const int y = ablumFrame.top() - this->y();
  if (r == 0)
    ui::Animator::animate(item_, {.frame = QRect(7, y + 8, 90, 90)}, {.durationMs = 240});
  else if (r == 1)
    ui::Animator::animate(item_, {.frame = QRect(-87, y + 12, 81, 81), .alpha = 0.4},
                          {.durationMs = 240});
  else if (r == 2)
    ui::Animator::animate(item_, {.frame = QRect(-(s + 80), y + 15, 76, 76), .alpha = 0.2},
                          {.durationMs = 240});
  else
    ui::Animator::animate(item_, {.frame = QRect(0, 0, s, s), .alpha = 0.0}, {.durationMs = 30});
}
