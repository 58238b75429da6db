/*
 * Draws the volume as a bar inside a track. The constructor fixes the track's frame, and
 * setCurVolumeValue derives the fill's height and the number's place from it.
 */
#include "ZEVDgRemoteVolumeView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/View.h"

using namespace platform::ui;

ZEVDgRemoteVolumeView::ZEVDgRemoteVolumeView(const QRect& frame, QWidget* parent)
    : QWidget(parent) {
  setGeometry(frame);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A frame 568 high gives f 449 and g 310, so the track starts at 134; one 400 high gives 281 and
  // a start at 64.
  const float f = float(frame.height()) - 64 - 55;
  const float g = std::min(f, 310.0f);
  track_ = new QWidget(this);
  track_->setAutoFillBackground(true);
  setBackgroundColor(track_, QColor(255, 255, 255, int(std::lround(0.15 * 255))));
  track_->setGeometry(int(std::lround((frame.width() - 25) / 2.0)),
                      int(std::lround((f - g) / 2 + 64)), 25, int(std::lround(g)));
  fill_ = new QWidget(track_);
  setBackgroundColor(fill_, rgb(182, 18, 26));
  fill_->setGeometry(0, track_->height(), track_->width(), 0);
}

void ZEVDgRemoteVolumeView::setCurVolumeValue(float v) {
  // Made on the first value; a child added to a visible parent stays hidden until show().
  if (!tipLabel_) {
    tipLabel_ = new Label(this);
    tipLabel_->setGeometry(0, track_->y() - 18 - 35, width(), 50);
    tipLabel_->setTextAlignment(Qt::AlignCenter);
    tipLabel_->setTextColor(rgb(182, 18, 26));
    tipLabel_->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Medium"), 22));
    tipLabel_->show();
  }
  tipLabel_->setText(QString::number(double(v), 'f', 0));
  // Measured up from the foot: 40 on a 310 high track gives h 124 and a top of 186.
  const int h = int(std::lround(double(v) * track_->height() / 100.0));
  fill_->setGeometry(0, track_->height() - h, track_->width(), h);
}

void ZEVDgRemoteVolumeView::showVolumeView_bgImg(bool show, const Image& background) {
  // A null picture leaves the earlier background in place.
  if (!background.isNull()) setBackgroundPattern(this, background);
  setVisible(show);
}
