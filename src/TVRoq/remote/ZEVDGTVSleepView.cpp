/*
 * Shows a picture button over a ring and pulses its opacity while the cover is up. The button's
 * touch events only swap the picture, except a release inside, which also hides the cover and
 * sends the wake command. A repeating timer drives sleepAnimation between startViewAnimation and
 * stopViewAnimation, which are called from outside this class.
 */
#include "ZEVDGTVSleepView.h"

#include <QMouseEvent>

#include "ZEVUdpSocket.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

ZEVDGTVSleepView::ZEVDGTVSleepView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tvSleepView"));
  setGeometry(frame);
  setBackgroundPattern(this, Image::named(QStringLiteral("default_remote_bg")));
  const int screenWidth = platform::core::DeviceInfo::shared().profile().width;
  // Centres across the screen's width but down the frame's height: a picture 100 wide on a 375
  // screen starts at x 137.
  auto centred = [&](QSize s) {
    return QRect((screenWidth - s.width()) / 2, (frame.height() - s.height()) / 2, s.width(),
                 s.height());
  };
  const Image circle = Image::named(QStringLiteral("remote_dgtv_circle"));
  circleView_ = new ImageView(circle, this);
  circleView_->setGeometry(centred(circle.size().toSize()));
  const Image up = Image::named(QStringLiteral("remote_dgtv_startUp"));
  startView_ = new ImageView(up, this);
  startView_->setGeometry(centred(up.size().toSize()));
  // Has the same frame as the start picture and is created last, so it lies on top and takes the
  // touches.
  startBtn_ = new Button(this);
  startBtn_->setObjectName(QStringLiteral("tvWakeButton"));
  startBtn_->setGeometry(centred(up.size().toSize()));
  connect(startBtn_, &Control::touchDown, this, [this] { startDGTVDown(); });
  connect(startBtn_, &Control::touchUpInside, this, [this] { startDGTVUp(); });
  connect(startBtn_, &Control::touchCancel, this, [this] { startDGTVCancel(); });
  connect(startBtn_, &Control::touchUpOutside, this, [this] { startDGTVCancel(); });
}

void ZEVDGTVSleepView::mousePressEvent(QMouseEvent* e) {
  // The cover takes every touch so nothing below it reacts while the TV sleeps.
  e->accept();
}

void ZEVDGTVSleepView::startDGTVDown() {
  startView_->setImage(Image::named(QStringLiteral("remote_dgtv_startDown")));
}

void ZEVDGTVSleepView::startDGTVCancel() {
  startView_->setImage(Image::named(QStringLiteral("remote_dgtv_startUp")));
}

void ZEVDGTVSleepView::startDGTVUp() {
  // The pulse timer is not touched here; stopViewAnimation ends it. The released picture is put
  // back so the cover is ready for its next showing.
  hide();
  startView_->setImage(Image::named(QStringLiteral("remote_dgtv_startUp")));
  ZEVUdpSocket::sharedManager().ZEVTVSystemControl(QStringLiteral("ZEV_CFG_SYSTEM_CTRL_WAKE"));
}

void ZEVDGTVSleepView::startViewAnimation() {
  // A second start replaces the running timer instead of adding another pulse.
  if (timer_.isValid()) timer_.invalidate();
  timer_.schedule(kPulseMs, true, [this] { sleepAnimation(); });
  // Gives the first pulse now instead of after a full period.
  timer_.fire();
  sleepAnimating_ = true;
}

void ZEVDGTVSleepView::sleepAnimation() {
  // Fades to 0.2 in 2.7 s, then back to 1 in 2.6 s. The second half is chained to the first one's
  // completion and is left out if that was cut short.
  Animator::animate(startView_, ViewTarget{{}, 0.2, {}},
                    AnimationOptions{2700, 0, Curve::EaseInOut}, [this](bool finished) {
                      if (finished)
                        Animator::animate(startView_, ViewTarget{{}, 1.0, {}},
                                          AnimationOptions{2600, 0, Curve::EaseInOut});
                    });
}

void ZEVDGTVSleepView::stopViewAnimation() {
  if (timer_.isValid()) timer_.invalidate();
  sleepAnimating_ = false;
  // The delegate is told on every call, even if no pulse was running.
  if (auto* d = delegate_.get()) d->zevDGTVSleepViewStopAnimation(this);
}
