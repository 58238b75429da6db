/*
 * Animates a push bar between an idle picture and three pulsing dots. showLoadView interpolates
 * alpha and scale over 250 ms from whatever the two views show at that moment, and each step
 * computes their frames afresh from the rest rectangles. A separate 16 ms timer drives tickPulse,
 * which sets the dots' scales from elapsed time. The switch to idle ends with stopLoadAnimation,
 * so the dots keep pulsing while they fade out.
 */
#include "ZEVPushBtn.h"

#include <QPainter>
#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

ZEVPulseDot::ZEVPulseDot(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZEVPulseDot::setScale(double s) {
  scale_ = s;
  update();
}

void ZEVPulseDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // Radius 3.5 makes a 7-point dot at scale 1; at 1.4 it is 4.9, so 9.8 points across.
  const double r = 3.5 * scale_;
  p.drawEllipse(QPointF(width() / 2.0, height() / 2.0), r, r);
}

namespace {
// Scales about the centre: a 100 × 40 rest at (0, 0) with s = 0.8 gives 80 × 32 at (10, 4).
// Callers pass the rest rectangle, never the current frame, so rounding does not build up from
// step to step.
QRect pushBtnScaledAround(const QRect& rest, double s) {
  const QPointF c = QRectF(rest).center();
  const QSizeF size(rest.width() * s, rest.height() * s);
  return QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height())
      .toRect();
}
}  // namespace

ZEVPushBtn::ZEVPushBtn(const QRect& frame, QWidget* parent) : ui::Button(parent) {
  setGeometry(frame);
  setObjectName("pushBtn");
  const int w = frame.width(), h = frame.height();
  ui::setBackgroundColor(this, ui::rgb(62, 175, 90));
  loadView_ = new QWidget(this);
  loadView_->setObjectName("pushBtnLoad");
  loadView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  loadRest_ = QRect((w - 100) / 2, 0, 100, h);
  loadView_->setGeometry(loadRest_);
  // Dots drawn in 11-point squares so that a scale of 1.4 still fits.
  const int mid = (100 - 7) / 2;
  // mid is 46, so the dots' left edges are 27, 46 and 65. Each square starts 2 points earlier
  // because the 7-point dot sits 2 points inside its 11-point square.
  const int xs[3] = {mid - 19, mid, mid + 19};
  for (int i = 0; i < 3; ++i) {
    dots_[i] = new ZEVPulseDot(loadView_);
    dots_[i]->setGeometry(xs[i] - 2, (h - 7) / 2 - 2, 11, 11);
  }
  const ui::Image img = ui::Image::named("browser_push_img");
  pushImg_ = new ui::ImageView(img, this);
  pushImg_->setObjectName("pushBtnImage");
  pushImg_->setAttribute(Qt::WA_TransparentForMouseEvents);
  const QSize is = img.size().toSize();
  imgRest_ = QRect((w - is.width()) / 2, (h - is.height()) / 2, is.width(), is.height());
  pushImg_->setGeometry(imgRest_);
}

// The timer's callback holds a bare this, so it must stop before the members go.
ZEVPushBtn::~ZEVPushBtn() { pulse_.stop(); }

void ZEVPushBtn::setM_pushImgView(ui::ImageView* view) {
  // Without this return, passing the present view again would schedule that very view for
  // deletion.
  if (view == pushImg_) return;
  if (pushImg_) pushImg_->deleteLater();
  pushImg_ = view;
  imgScale_ = 1;
  if (!view) return;
  view->setParent(this);
  view->setAttribute(Qt::WA_TransparentForMouseEvents);
  imgRest_ = view->geometry();
  // Qt hides a widget when its parent is set, so it has to be shown again.
  view->show();
}

double ZEVPushBtn::pulseScaleAt(double t) {
  // A negative time is a dot still waiting for its turn; it stays at rest size.
  if (t < 0) return 1;
  // One cycle rises for 0.2 s, falls for 0.2 s and rests for 0.4 s. At t = 0.3, u is 0.375 and the
  // scale is 1.4 - 0.4 * 0.5 = 1.2; t = 1.1 gives the same.
  const double u = std::fmod(t, 0.8) / 0.8;
  if (u < 0.25) return 1 + 0.4 * (u / 0.25);
  if (u < 0.5) return 1.4 - 0.4 * ((u - 0.25) / 0.25);
  return 1;
}

// Works from elapsed time rather than a count of ticks, so a late tick does not slow the pulse. At
// 0.3 s the dots get times 0.3, 0.1 and -0.1, hence scales 1.2, 1.2 and 1.
void ZEVPushBtn::tickPulse() {
  const double t = double(platform::core::clock().elapsedMs() - pulseStartMs_) / 1000.0;
  for (int i = 0; i < 3; ++i) dots_[i]->setScale(pulseScaleAt(t - 0.2 * i));
}

void ZEVPushBtn::startLoadAnimation() {
  // Stopping first makes a repeated call restart the pulse from its beginning. It also hides the
  // dots, so show() must come after it.
  stopLoadAnimation();
  loadView_->show();
  pulseStartMs_ = platform::core::clock().elapsedMs();
  tickPulse();
  pulse_.startRepeating(16, [this] { tickPulse(); });
}

void ZEVPushBtn::stopLoadAnimation() {
  loadView_->hide();
  pulse_.stop();
  for (auto* d : dots_) d->setScale(1);
}

void ZEVPushBtn::showLoadView(bool busy) {
  // The animation may outlive the button, so its callbacks go through a guarded pointer.
  QPointer<ZEVPushBtn> self = this;
  if (busy) {
    if (ui::alpha(loadView_) == 0) startLoadAnimation();
    // Starting from the present look lets a switch that begins half-way continue without a jump.
    const double la = ui::alpha(loadView_), ia = pushImg_ ? ui::alpha(pushImg_) : 1;
    const double ls = loadScale_, is = imgScale_;
    ui::Animator::animateValue(
        this, {.durationMs = 250},
        [self, la, ia, ls, is](double p) {
          if (!self) return;
          self->loadScale_ = ls + (1 - ls) * p;
          self->imgScale_ = is + (0.8 - is) * p;
          ui::setAlpha(self->loadView_, la + (1 - la) * p);
          self->loadView_->setGeometry(pushBtnScaledAround(self->loadRest_, self->loadScale_));
          if (self->pushImg_) {
            ui::setAlpha(self->pushImg_, ia * (1 - p));
            self->pushImg_->setGeometry(pushBtnScaledAround(self->imgRest_, self->imgScale_));
          }
        },
        [self](bool) {
          // The finished flag is ignored: an end reported as unfinished sets the busy flag too.
          if (self) self->isLoad_ = true;
        });
  } else {
    const double la = ui::alpha(loadView_), ia = pushImg_ ? ui::alpha(pushImg_) : 1;
    const double ls = loadScale_, is = imgScale_;
    ui::Animator::animateValue(
        this, {.durationMs = 250},
        [self, la, ia, ls, is](double p) {
          if (!self) return;
          // The mirror of the busy switch: the dots shrink to 0.8 while the picture grows back to
          // 1. From a picture scale of 0.8, p = 0.5 gives 0.9.
          self->loadScale_ = ls + (0.8 - ls) * p;
          self->imgScale_ = is + (1 - is) * p;
          ui::setAlpha(self->loadView_, la * (1 - p));
          self->loadView_->setGeometry(pushBtnScaledAround(self->loadRest_, self->loadScale_));
          if (self->pushImg_) {
            ui::setAlpha(self->pushImg_, ia + (1 - ia) * p);
            self->pushImg_->setGeometry(pushBtnScaledAround(self->imgRest_, self->imgScale_));
          }
        },
        [self](bool) {
          if (!self) return;
          self->isLoad_ = false;
          self->stopLoadAnimation();
        });
  }
}
