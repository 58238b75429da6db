/*
 * Puts a spinner on a dark rounded box over the key window and takes it away again. Starting moves
 * the box into the window, and stopping hides and detaches it, then deletes it when no owner is
 * left to use it again. A timed start runs the same pair, with a single timer that a stop cancels.
 */
#include "ZEVHudActivity.h"

#include <QPainter>
#include <cmath>

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

ZEVHudActivity::ZEVHudActivity(const QRectF& frame, QObject* owner)
    : hadOwner_(owner != nullptr), owner_(owner) {
  setObjectName(QStringLiteral("zevHudActivity"));
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  const int w = int(std::lround(frame.width())) + 20;
  const int h = int(std::lround(frame.height())) + 20;
  setGeometry(int(std::lround(screen.width() / 2.0 - w / 2.0)),
              int(std::lround(screen.height() / 2.0 - h / 2.0)), w, h);
  activity_ = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, this);
  // For a frame 100 wide, w is 120 and the spinner starts at 60 - 20 = 40.
  activity_->setGeometry(int(std::lround(w / 2.0 - kSpinnerSide / 2.0)),
                         int(std::lround(h / 2.0 - kSpinnerSide / 2.0)), kSpinnerSide,
                         kSpinnerSide);
  hide();
  if (owner) {
    connect(owner, &QObject::destroyed, this, [this] {
      // Nothing is left spinning for a screen that has gone.
      if (parentWidget()) zevStopAnimating();
      deleteLater();
    });
  }
}

void ZEVHudActivity::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgbF(0, 0, 0, 0.9));
  p.drawRoundedRect(QRectF(rect()), 8, 8);
}

void ZEVHudActivity::zevStartAnimating() {
  // Qt hides a widget when its parent changes, so show() has to come after this.
  setParent(Window::keyWindow());
  markOverlay(this);
  show();
  raise();
  activity_->startAnimating();
}

void ZEVHudActivity::zevStopAnimating() {
  stopTimer_.stop();
  hide();
  activity_->stopAnimating();
  setParent(nullptr);
  if (!hadOwner_ || !owner_) deleteLater();
}

void ZEVHudActivity::zevStartAnimatingWithTime(double seconds) {
  zevStartAnimating();
  // The box may be deleted before the timer fires.
  QPointer<ZEVHudActivity> self(this);
  stopTimer_.startOnce(qint64(std::llround(seconds * 1000)), [self] {
    if (self) self->zevStopAnimating();
  });
}
