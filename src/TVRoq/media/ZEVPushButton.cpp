/*
 * Runs a push button's progress ring, its selected look and its sending of an online address.
 * Progress enters through setProgress_animated, which records the target at once and lets the ring
 * follow over 500 ms. At most one fill is tracked, by its id in fill_, and it is removed before
 * another starts. When a fill runs to its end at full progress, animationDidStop_finished
 * deselects the button and empties the ring. pushResouce is independent of the ring and hands the
 * stored address, title and ids to ZEVUdpSocket.
 */
#include "ZEVPushButton.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ZEVCurState.h"
#include "ZEVUdpSocket.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

ZEVRingLayer::ZEVRingLayer(qreal radius, QWidget* parent) : QWidget(parent), radius_(radius) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName("ring");
}

void ZEVRingLayer::setStrokeEnd(double end) {
  end_ = std::clamp(end, 0.0, 1.0);
  update();
}

void ZEVRingLayer::paintEvent(QPaintEvent*) {
  if (end_ <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(ui::rgb(197, 38, 34), 3);
  // Flat caps end the stroke exactly at its angle; round ones would make the progress look longer.
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  const QPointF c(width() / 2.0, height() / 2.0);
  // drawArc counts in sixteenths of a degree and runs anticlockwise for positive spans, hence the
  // minus sign: an end of 0.25 gives -1440. With a 3-point pen the stroke reaches 14.5 from the
  // centre, inside the 16.5 of a 33-point square.
  const QRectF r(c.x() - radius_, c.y() - radius_, 2 * radius_, 2 * radius_);
  // Clockwise from angle 0 (three o'clock) on the screen.
  p.drawArc(r, 0, -int(std::lround(end_ * 360 * 16)));
}

ZEVPushButton::ZEVPushButton(QWidget* parent) : ui::Button(parent) {
  setImage(ui::Image::named("push_ico_on.png"), ui::StateNormal);
  setImage(ui::Image::named("push_ico_on.png"), ui::StateHighlighted);
  setImage(ui::Image::named("push_ico_bg.png"), ui::StateSelected);
  ring_ = new ZEVRingLayer(13, this);
  ring_->setGeometry(13, 13, 33, 33);
  // The ring of a 60-point button lies at (13.5, 13.5); whole points here.
  connect(this, &ui::Control::touchDown, this, &ZEVPushButton::beginAnimation);
  // A press can end in three ways, and each must lead to endAnimation, or the ring would stay
  // hidden after the touch.
  connect(this, &ui::Control::touchUpInside, this, &ZEVPushButton::endAnimation);
  connect(this, &ui::Control::touchUpOutside, this, &ZEVPushButton::endAnimation);
  connect(this, &ui::Control::touchCancel, this, &ZEVPushButton::endAnimation);
}

ZEVPushButton::~ZEVPushButton() {
  if (fill_) ui::Animator::stop(fill_);
  if (fade_) ui::Animator::stop(fade_);
}

void ZEVPushButton::beginAnimation() {
  ring_->hide();
  if (ZEVCurState::sharedManager().m_isConnected())
    fade_ = ui::Animator::animate(this, {.alpha = 0.4}, {.durationMs = 200});
}

void ZEVPushButton::endAnimation() {
  ring_->show();
  if (ZEVCurState::sharedManager().m_isConnected())
    fade_ = ui::Animator::animate(this, {.alpha = 1.0}, {.durationMs = 200});
}

void ZEVPushButton::beginLoadingAnimation() {
  // Undoes the dimming of a press, so that the cross-fade below starts from its usual 0.6.
  ui::setAlpha(this, 1);
  ring_->show();
  selectedWithAnimation_duration_isSelected(this, 0.15f, true);
}

// Leaves progress_ and the drawn stroke end as they are; hideCircleAnimation is the call that
// empties the ring.
void ZEVPushButton::stopLoadingAnimation() {
  selectedWithAnimation_duration_isSelected(this, 0.15f, false);
  removeFillAnimation();
}

void ZEVPushButton::hideCircleAnimation(bool hide) {
  setSelected(!hide);
  ring_->setVisible(!hide);
  // The fill goes first, since a later step of it would overwrite the 0 set below.
  removeFillAnimation();
  ring_->setStrokeEnd(0);
}

void ZEVPushButton::updateProgress(double progress) { setProgress_animated(float(progress), true); }

void ZEVPushButton::removeFillAnimation() {
  if (!fill_) return;
  const auto id = fill_;
  // Cleared here because animationDidStop_finished returns early for an unfinished end and leaves
  // fill_ alone.
  fill_ = 0;
  ui::Animator::stop(id);  // ends unfinished: no effect
}

void ZEVPushButton::setProgress_animated(float p, bool animated) {
  // The fill runs from the previous target to the new one: from 0.2 to 0.6, the ring stands at 0.4
  // half-way. progress() reports 0.6 from the start.
  const float old = progress_;
  progress_ = p;
  if (!animated) {
    // No completion runs on this path, so a ring set to 1 stays full instead of resetting itself.
    removeFillAnimation();
    ring_->setStrokeEnd(p);
    return;
  }
  // The old fill must end before fill_ takes the new id; otherwise its completion could clear the
  // id of its successor.
  removeFillAnimation();
  QPointer<ZEVRingLayer> ring = ring_;
  fill_ = ui::Animator::animateValue(
      this, {.durationMs = 500, .curve = ui::Curve::Linear},
      [ring, old, p](double t) {
        if (ring) ring->setStrokeEnd(old + (p - old) * t);
      },
      [this, self = QPointer<ZEVPushButton>(this)](bool finished) {
        if (self) animationDidStop_finished(finished);
      });
}

void ZEVPushButton::animationDidStop_finished(bool finished) {
  // An unfinished fill was replaced or removed, and progress_ may already hold the next target, so
  // nothing is reset.
  if (!finished) return;
  fill_ = 0;
  // The margin absorbs float rounding: 0.9995 counts as full, 0.99 does not.
  if (progress_ >= 0.999f) {
    selectedWithAnimation_duration_isSelected(this, 0.1f, false);
    progress_ = 0;
    ring_->setStrokeEnd(0);
  }
}

void ZEVPushButton::showPushedToast() {
  ui::Toast::show(QStringLiteral("已推送"), 2000, ui::Toast::Position::Center, {}, window());
}

void ZEVPushButton::selectedWithAnimation_duration_isSelected(ui::Button* button, float duration,
                                                              bool selected) {
  if (!button) return;
  // A cross-fade of the look: the new state at once, faded in over `duration`.
  button->setSelected(selected);
  // The fade starts at 0.6 at most; a button already dimmed to 0.4 starts from 0.4 and does not
  // flash brighter.
  ui::setAlpha(button, std::min(ui::alpha(button), 0.6));
  ui::Animator::animate(button, {.alpha = 1.0}, {.durationMs = qint64(duration * 1000)});
}

void ZEVPushButton::setOnlineURL_withExtra(const QUrl& url, const QString& extra) {
  onlineURL_ = url;
  // An empty extra keeps the former one, which is "1" until another is set.
  if (!extra.isEmpty()) extra_ = extra;
}

// Kinds 2 and 4 send a full media record and kind 3 a local-media message. Any other kind sends
// nothing, but still stores the type and deselects the button.
void ZEVPushButton::pushResouce(int kind) {
  type_ = quint64(kind);
  setSelected(false);
  auto& state = ZEVCurState::sharedManager();
  const int dt = state.m_deviceType();
  const bool legacy = dt == 0 || dt == 1 || dt == 2 || dt == 5;
  const QString url = onlineURL_.toString(QUrl::FullyEncoded);
  if (kind == 2 || kind == 4) {
    ZEVMediaPush push;
    push.extra = extra_;
    push.mediaType = 22;
    push.name = mediaTitle_;
    // Device types 0, 1, 2 and 5 get the word "null" here and find the address in preURL; other
    // types get the address in both fields.
    push.url = legacy ? QStringLiteral("null") : url;
    push.preURL = url;
    push.parseStatus = 0;
    push.hid = m_pushHid;
    // The cast drops the fraction: 12.9 becomes 12.
    push.seekTime = qint64(m_pushPoint);
    push.rsid = QString::number(resId);
    push.mediaFrom = 12;
    push.mediaProvider = 0;
    push.parseSource = QString();
    push.needHistory = QStringLiteral("true");
    ZEVUdpSocket::sharedManager()
        .zevPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_needHistory(
            push);
  } else if (kind == 3) {
    // The reverse of the record above: url carries the address, and preURL is "null" for the
    // legacy types.
    ZEVUdpSocket::sharedManager().zevPushLocalMedia_mediaType_name_url_preURL(
        "1", 23, mediaTitle_, url, legacy ? QStringLiteral("null") : url);
  }
}
