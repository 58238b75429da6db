/*
 * Turns taps and drags into TV key presses and shows each with a dot or a sliding arrow. The tap
 * recogniser leads straight to the centre key, while the pan recogniser feeds
 * respondsToPanGesture, which hands each state to the matching touches method. Those methods work
 * on translations, not positions, and measure from startPoint_. canPause_ is false only while a
 * drag may still produce a result; a screenshot request, the end or a cancel sets it.
 */
#include "ZEVRemoteGesView.h"

#include <algorithm>
#include <cmath>

#include "ZEVTouchDot.h"
#include "ZEVUdpSocket.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
// Only the corner is rounded; the size stays exact. A 30 by 21 picture centred at (100, 50) gets
// its corner at (85, 40), from 39.5.
QRect centredAt(const QPointF& c, QSize size) {
  return QRect(int(std::lround(c.x() - size.width() / 2.0)),
               int(std::lround(c.y() - size.height() / 2.0)), size.width(), size.height());
}
}  // namespace

ZEVRemoteGesView::ZEVRemoteGesView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tvGesturePad"));
  setGeometry(frame);
  center_ = QPointF(frame.width() / 2.0, frame.height() / 2.0);
  center_ = QPointF(-1, -1);
  centerView_ = new QWidget(this);  // never shown
  centerView_->hide();
  tapTipView_ = new ZEVTouchDot(this);
  const Image arrow = Image::named(QStringLiteral("remote_swip_tip"));
  swipTipView_ = new ImageView(arrow, this);
  // The arrow lies over the middle of the pad and must not take the touches meant for it.
  swipTipView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  const QSize a = arrow.size().toSize();
  swipTipView_->setGeometry((frame.width() - a.width()) / 2, (frame.height() - a.height()) / 2,
                            a.width(), a.height());
  setAlpha(swipTipView_, 0);
  // The rest position every slide returns to. Going through QRectF keeps half pixels: an arrow 31
  // wide at x 100 has its centre at 115.5.
  swipViewStartCenter_ = QRectF(swipTipView_->geometry()).center();
  swipStartRotation_ = 0;

  pan_ = new PanGestureRecognizer([this](GestureRecognizer& g) {
    respondsToPanGesture(static_cast<PanGestureRecognizer&>(g));
  });
  // Two touches must be let through, or touchesMoved could not see the screenshot swipe.
  pan_->maximumNumberOfTouches = 2;
  pan_->shouldBegin = [this] {
    // By now the finger has already moved, so the translation is taken off to find where it went
    // down. A finger at x 35 after moving 25 started at 10, inside the refused edge strip, though
    // 35 itself lies outside it.
    const QPointF start = pan_->locationInView(this) - pan_->translationInView(this);
    return gestureRecognizer_shouldReceiveTouch(pan_, start);
  };
  pan_->addToView(this);
  tap_ = new TapGestureRecognizer([this](GestureRecognizer& g) {
    respondsToTapGesture(static_cast<TapGestureRecognizer&>(g));
  });
  tap_->addToView(this);
}

bool ZEVRemoteGesView::gestureRecognizer_shouldReceiveTouch(GestureRecognizer*,
                                                            const QPointF& location) {
  if (location.x() < kEdgeWidth) {
    platform::core::Log::debug(QStringLiteral("tv"), QStringLiteral("屏蔽手势"));
    return false;
  }
  return true;
}

void ZEVRemoteGesView::sendCenterKey() {
  curGesModel_ = kCenter;
  // m_curGesModel reads kCenter only for the duration of this call.
  ZEVUdpSocket::sharedManager().ZEVRemoteKeyClick(QStringLiteral("ZEV_KEY_CENTER"));
  curGesModel_ = kIdle;
}

void ZEVRemoteGesView::respondsToTapGesture(TapGestureRecognizer& tap) {
  if (auto* d = delegate_.get()) d->gesViewClick();
  sendCenterKey();
  tapTipView_->popAt(tap.locationInView(this));
}

void ZEVRemoteGesView::respondsToPanGesture(PanGestureRecognizer& pan) {
  const QPointF t = pan.translationInView(this);
  switch (pan.state()) {
    case GestureState::Began:
      preTouchPoint_ = startPoint_ = t;
      canPause_ = false;
      touchesBegan(t);
      break;
    case GestureState::Changed:
      touchesMoved(t, pan.numberOfTouches());
      break;
    case GestureState::Ended:
      touchesEnded(t);
      break;
    case GestureState::Cancelled:
      canPause_ = true;
      touchesCancelled(t);
      break;
    default:
      canPause_ = true;
      break;
  }
}

void ZEVRemoteGesView::touchesBegan(const QPointF& t) {
  if (auto* d = delegate_.get()) d->gesViewClick();
  startPoint_ = preTouchPoint_ = t;
  startDateMs_ = platform::core::clock().elapsedMs();
  curGesModel_ = kIdle;
  hasCenter_ = false;
}

void ZEVRemoteGesView::touchesMoved(const QPointF& t, int touches) {
  // Needs exactly two touches and 30 or more downwards. Setting canPause_ limits the request to
  // one per drag and also makes touchesEnded return early, so no arrow key follows the screenshot.
  if (touches == 2 && float(t.y()) - startPoint_.y() >= 30 && !canPause_) {
    if (auto* d = delegate_.get()) d->gesViewRespondScreenshot(this);
    canPause_ = true;
  }
  preTouchPoint_ = t;
}

void ZEVRemoteGesView::touchesEnded(const QPointF& t) {
  if (canPause_) return;
  canPause_ = true;
  const QPointF s = startPoint_;
  const double dx = t.x() - s.x();
  const double dy = t.y() - s.y();
  // Up to 10 either way on both axes, limits included, still counts as a press of the centre key.
  if (dx >= -10 && dx <= 10 && dy >= -10 && dy <= 10) {
    sendCenterKey();
    tapTipView_->popAt(s);
    return;
  }
  // Only the horizontal distance loses its fraction, which tips near ties towards up and down: dx
  // 40.8 with dy -40.5 compares 40.5 with 40 and gives up. On an exact tie an upward swipe goes
  // sideways and a downward one goes down: 40 and -40 give right, 40 and 40 give down.
  const double n = std::trunc(std::abs(dx));
  const double ady = std::abs(dy);
  int code = 0;  // 1 right, 2 left, 3 up, 4 down
  if (t.x() > s.x() && t.y() < s.y())
    code = ady > n ? 3 : 1;
  else if (t.x() > s.x() && t.y() > s.y())
    code = ady < n ? 1 : 4;
  else if (t.x() < s.x() && t.y() < s.y())
    code = ady > n ? 3 : 2;
  else if (t.x() < s.x() && t.y() > s.y())
    code = ady < n ? 2 : 4;
  if (code == 0) return;  // exactly along an axis
  static const char* const kWords[] = {"", "向右", "向左", "向上", "向下"};
  static const char* const kKeys[] = {"", "ZEV_KEY_RIGHT", "ZEV_KEY_LEFT", "ZEV_KEY_UP",
                                      "ZEV_KEY_DOWN"};
  platform::core::Log::debug(QStringLiteral("tv"), QString::fromUtf8(kWords[code]));
  ZEVUdpSocket::sharedManager().ZEVRemoteKeyClick(QString::fromLatin1(kKeys[code]));
  swipTip(code);
}

void ZEVRemoteGesView::touchesCancelled(const QPointF& t) {
  const double dx = t.x() - startPoint_.x();
  const double dy = t.y() - startPoint_.y();
  // A cancelled drag that hardly moved still sends the centre key, without a dot; a longer one
  // sends nothing.
  if (dx >= -10 && dx <= 10 && dy >= -10 && dy <= 10) sendCenterKey();
}

void ZEVRemoteGesView::swipTip(int c) {
  // A slide under way ends (its arrow back at rest) before the next one starts: two
  // would both move the arrow.
  if (swipAnimation_) Animator::stop(swipAnimation_);
  const double W = width(), H = height();
  const double cx = swipViewStartCenter_.x(), cy = swipViewStartCenter_.y();
  // The slide covers 135 pixels around the middle of the pad: on a pad 320 wide, right goes from
  // 92.5 to 227.5. The other axis stays at the rest centre. An unknown code leaves both ends
  // there, so the arrow only fades in and out.
  QPointF from(cx, cy), to(cx, cy);
  double rotation = platform::ui::rotation(swipTipView_);
  switch (c) {
    case 1:
      rotation = swipStartRotation_;
      from = {W / 2 - 67.5, cy};
      to = {W / 2 + 67.5, cy};
      break;
    case 2:
      rotation = M_PI;
      from = {W / 2 + 67.5, cy};
      to = {W / 2 - 67.5, cy};
      break;
    case 3:
      rotation = -M_PI / 2;
      from = {cx, H / 2 + 67.5};
      to = {cx, H / 2 - 67.5};
      break;
    case 4:
      rotation = M_PI / 2;
      from = {cx, H / 2 - 67.5};
      to = {cx, H / 2 + 67.5};
      break;
    default:
      break;
  }
  setRotation(swipTipView_, rotation);
  const QSize size = swipTipView_->size();
  swipTipView_->setGeometry(centredAt(from, size));
  swipTipView_->raise();
  // The move and the fade run side by side: one value animation drives both. Its end puts
  // the arrow back whether the slide finished or not; the end belongs to the pad, so it
  // never runs once the pad has gone.
  swipAnimation_ = Animator::animateValue(
      swipTipView_, AnimationOptions{330, 0, Curve::EaseInOut},
      [this, from, to, size](double p) {
        swipTipView_->setGeometry(centredAt(from + (to - from) * p, size));
        const double ms = p * 330;
        // Rises to 0.6 over the first 70 and falls to 0 over the other 260, which together make up
        // the 330. At 200 the alpha is 0.6 * (1 - 130 / 260) = 0.3.
        setAlpha(swipTipView_, ms <= 70 ? 0.6 * ms / 70 : 0.6 * (1 - (ms - 70) / 260));
      },
      this,
      [this, size](bool) {
        // Zero marks that no slide is running, so the next swipTip has nothing to stop.
        swipAnimation_ = 0;
        swipTipView_->setGeometry(centredAt(swipViewStartCenter_, size));
        setRotation(swipTipView_, swipStartRotation_);
        setAlpha(swipTipView_, 0);
      });
}

void ZEVRemoteGesView::setCenterBySortArray() {
  auto sorted = [](QVariantList l) {
    std::sort(l.begin(), l.end(),
              [](const QVariant& a, const QVariant& b) { return a.toFloat() < b.toFloat(); });
    return l;
  };
  const QVariantList xs = sorted(xPointArray_), ys = sorted(yPointArray_);
  hasCenter_ = true;
  if (xs.isEmpty() || ys.isEmpty()) return;
  const double fx = xs.first().toDouble(), lx = xs.last().toDouble();
  const double fy = ys.first().toDouble(), ly = ys.last().toDouble();
  // After sorting, only the smallest and largest values matter: xs of 10, 20 and 50 give 10 + 40 /
  // 2 = 30, not their average.
  center_ = QPointF(fx + (lx - fx) / 2, fy + (ly - fy) / 2);
}
