/*
 * Works as a touchpad for the TV's pointer: each drag step is scaled and sent as a relative move,
 * and a lift close to the starting point sends a click. The mouse handlers track down_ and last_
 * and call the touch methods, which also move the dot under the finger.
 */
#include "ZEVRemoteMouseView.h"

#include <QMouseEvent>

#include "ZEVTouchDot.h"
#include "ZEVUdpSocket.h"
#include "platform/ui/View.h"

ZEVRemoteMouseView::ZEVRemoteMouseView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tvMousePad"));
  setGeometry(frame);
  tapTipView_ = new ZEVTouchDot(this);
}

void ZEVRemoteMouseView::touchesBegan_withEvent(const QPointF& location) {
  startX_ = float(location.x());
  startY_ = float(location.y());
  showTouchTipWithCenter(location);
  if (auto* d = delegate_.get()) d->remoteMoushView_touchBegin(this);
}

void ZEVRemoteMouseView::touchesMoved_withEvent(const QPointF& location, const QPointF& previous) {
  const double dx = location.x() - previous.x();
  const double dy = location.y() - previous.y();
  // Scales pad distance to a 1920 by 1080 screen: on a pad 480 wide, 5 pixels become 20. A pad
  // without width or height yields 0 instead of dividing by zero.
  const float horizontal = width() > 0 ? float(dx * 1920.0 / width()) : 0.0f;
  const float vertical = height() > 0 ? float(dy * 1080.0 / height()) : 0.0f;
  // The vertical distance goes first.
  ZEVUdpSocket::sharedManager().ZEVMouseMove_Y(vertical, horizontal);
  tapTipView_->moveCenter(location);
}

void ZEVRemoteMouseView::lifted(const QPointF& location) {
  const double dx = location.x() - startX_;
  const double dy = location.y() - startY_;
  // Only the two end points count, so a long drag that returns to within 10 of its start also
  // clicks.
  if (dx >= -10 && dx <= 10 && dy >= -10 && dy <= 10) ZEVUdpSocket::sharedManager().ZEVMouseClick();
  hiddenTouchTip();
}

void ZEVRemoteMouseView::touchesEnded_withEvent(const QPointF& location) { lifted(location); }
void ZEVRemoteMouseView::touchesCancelled_withEvent(const QPointF& location) { lifted(location); }

void ZEVRemoteMouseView::showTouchTipWithCenter(const QPointF& center) {
  tapTipView_->place(center, 0);
  platform::ui::setAlpha(tapTipView_, 1);
  tapTipView_->raise();
  tapTipView_->animateTo(0.54, 1, 100);
}

void ZEVRemoteMouseView::hiddenTouchTip() {
  // The second step starts from the first one's completion, so the two run in turn.
  tapTipView_->animateTo(0.54, 0.4, 100, [this] { tapTipView_->animateTo(0.8, 0, 200); });
}

void ZEVRemoteMouseView::mousePressEvent(QMouseEvent* e) {
  e->accept();
  down_ = true;
  last_ = e->position();
  touchesBegan_withEvent(last_);
}

void ZEVRemoteMouseView::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  if (!down_) return;
  const QPointF previous = last_;
  // Updated on each move, so that every distance is sent once.
  last_ = e->position();
  touchesMoved_withEvent(last_, previous);
}

void ZEVRemoteMouseView::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (!down_) return;
  down_ = false;
  touchesEnded_withEvent(e->position());
}
