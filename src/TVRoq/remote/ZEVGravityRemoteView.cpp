/*
 * Streams motion samples to the TV and turns a wheel picture with the phone. Two flags steer it:
 * chosen_ says the user wants the overlay, running_ that the streams are on.
 * startUpdateAccelerometer and showEvent lead to resume(); the back button, hideEvent and the
 * destructor lead to pause(). Both return early when there is nothing to change, so these paths
 * may overlap freely.
 */
#include "ZEVGravityRemoteView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ZEVUdpSocket.h"
#include "platform/core/Log.h"
#include "platform/kits/MotionKit.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::kits::IdleTimer;
using platform::kits::MotionManager;

namespace {

// The wheel picture, centred; the view's rotation turns it about its centre.
class WheelView : public QWidget {
 public:
  WheelView(const Image& image, QWidget* parent) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // With the origin in the middle, drawing from minus half the picture's size centres it in the
    // square widget.
    p.translate(width() / 2.0, height() / 2.0);
    const QSizeF s = image_.size();
    image_.draw(p, QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()));
  }

 private:
  Image image_;
};

}  // namespace

ZEVGravityRemoteView::ZEVGravityRemoteView(const QRect& frame, QWidget* parent)
    : QWidget(parent), motionManager_(std::make_unique<MotionManager>()) {
  setObjectName(QStringLiteral("tvMotionRemote"));
  setGeometry(frame);
  auto* backdrop = new QWidget(this);
  backdrop->setGeometry(rect());
  setBackgroundColor(backdrop, QColor(0, 0, 0, int(std::lround(0.75 * 255))));
  motionManager_->setAccelerometerUpdateInterval(kAccelerometerInterval);
  motionManager_->setDeviceMotionUpdateInterval(kDeviceMotionInterval);

  const Image back = Image::named(QStringLiteral("gravity_back"));
  const QSize bs = back.size().toSize();
  backBtn_ = new Button(this);
  backBtn_->setObjectName(QStringLiteral("tvMotionBack"));
  backBtn_->setImage(back, StateNormal);
  // The button is 20 larger than its picture each way, which widens the touch target.
  backBtn_->setGeometry(5, (frame.height() - bs.height() - 20) / 2, bs.width() + 20,
                        bs.height() + 20);
  connect(backBtn_, &Control::touchUpInside, this, [this] { backBtnClick(); });

  const Image wheelImage = Image::named(QStringLiteral("gravity_wheel"));
  const QSize ws = wheelImage.size().toSize();
  // The turned picture needs room for its diagonal.
  const int side = int(std::ceil(std::hypot(ws.width(), ws.height())));
  wheel_ = new WheelView(wheelImage, this);
  // A 300 by 400 picture gets a square of side 500, so no corner is cut off at any angle.
  wheel_->setGeometry((frame.width() - side) / 2, (frame.height() - side) / 2, side, side);
  setRotation(wheel_, M_PI / 2);
}

ZEVGravityRemoteView::~ZEVGravityRemoteView() {
  // Gone without its back button: the streams stop and the screen may sleep again.
  pause();
}

// An ignored press would travel on to the parent widget; accepting it keeps it on the overlay.
void ZEVGravityRemoteView::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ZEVGravityRemoteView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (chosen_) resume();
}

void ZEVGravityRemoteView::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  pause();
}

void ZEVGravityRemoteView::startUpdateAccelerometer() {
  // Stopping the fade-out ends it with finished false, so backBtnClick's completion skips hide()
  // and only restores the alpha.
  Animator::stopAll(this);  // shown again while it fades out
  chosen_ = true;
  if (isVisible()) resume();
}

void ZEVGravityRemoteView::resume() {
  if (running_) return;
  // The idle timer is switched only together with running_, so pause() undoes exactly what was
  // done here, also when there is no accelerometer and the method returns before starting a
  // stream.
  IdleTimer::shared().setIdleTimerDisabled(true);
  running_ = true;
  if (!motionManager_->isAccelerometerAvailable()) return;
  motionManager_->startAccelerometerUpdates([](const platform::kits::Acceleration& a) {
    // The axes go out in the order y, x, z, each times 5: x 0.2, y -1, z 0 is sent as -5, 1, 0.
    ZEVUdpSocket::sharedManager().ZEVSensor_Y_Z(float(a.y * 5), float(a.x * 5), float(a.z * 5));
  });
  motionManager_->startDeviceMotionUpdates([this](double pitch) {
    // A pitch of 0.25 turns the wheel about 0.785 rad from its sideways rest; beyond roughly 0.48
    // either way the clamp holds it at 1.5 rad.
    const double a = std::clamp(pitch * M_PI, -1.5, 1.5);
    setRotation(wheel_, M_PI / 2 + a);
    wheel_->update();
  });
}

void ZEVGravityRemoteView::pause() {
  if (!running_) return;
  running_ = false;
  motionManager_->stopAccelerometerUpdates();
  motionManager_->stopDeviceMotionUpdates();
  IdleTimer::shared().setIdleTimerDisabled(false);
}

void ZEVGravityRemoteView::backBtnClick() {
  // Cleared first, so a show event during or after the fade does not start the streams again.
  // pause() then stops them at the press instead of after the 200 ms fade.
  chosen_ = false;
  pause();
  Animator::animate(this, ViewTarget{{}, 0.0, {}}, AnimationOptions{200, 0, Curve::EaseInOut},
                    [this](bool finished) {
                      // Stopped by a new showing: the remote stays up.
                      if (finished) hide();
                      // Runs in both cases: a hidden overlay must be opaque again for its next
                      // showing.
                      setAlpha(this, 1);
                    });
}

void ZEVGravityRemoteView::initLabelTip() {
  const int wheelHeight = wheel_->height();
  const int wide = wheel_->x();
  for (int i = 0; i < 2; ++i) {
    auto* label = new Label(QStringLiteral("触控区"), this);
    label->setTextAlignment(Qt::AlignCenter);
    setBackgroundColor(label, Qt::red);
    setRotation(label, M_PI / 2);
    const int y = (height() - 15) / 2 + (i == 0 ? -wheelHeight : wheelHeight);
    label->setGeometry((width() - 15) / 2, y, wide, 15);
    label->show();
  }
}
