#include "platform/ui/ScrollView.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"

namespace platform::ui {

namespace {

// Draws the thin scroll indicator.
class Indicator : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(rect(), 1.5, 1.5);
  }
};

constexpr qreal kFlickFactor = 0.4;       // seconds of travel at the release speed
constexpr qreal kPagingFlickSpeed = 300;  // points per second that turns a page
constexpr qint64 kDecelerationMs = 600;

}  // namespace

namespace {
// Points a wheel notch scrolls.
constexpr double kWheelStep = 40;
// A paging view settles once its wheel or trackpad turns pause this long (a trackpad
// that tells where its swipe ends settles at once).
constexpr qint64 kWheelSettleMs = 150;
// Wheel travel that turns a page the way it went, as a flick does.
constexpr double kWheelTurnsPage = 10;
}  // namespace

// Wheel turns that reach a scroll view (from whatever lies in it) move its content, within
// its bounds; a turn it cannot follow goes on to what holds it.
class WheelScroller : public QObject {
 public:
  explicit WheelScroller(ScrollView* view) : QObject(view), view_(view) {
    view->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Wheel || !view_->isScrollEnabled()) return false;
    return view_->followWheel(*static_cast<QWheelEvent*>(e));
  }

 private:
  ScrollView* view_;
};

QPointF ScrollView::wheelStep(const QWheelEvent& wheel) {
  QPointF step = !wheel.pixelDelta().isNull() ? QPointF(wheel.pixelDelta())
                                              : QPointF(wheel.angleDelta()) / 120.0 * kWheelStep;
  // Shift turns a vertical wheel sideways, so a mouse with one wheel pages sideways too.
  if ((wheel.modifiers() & Qt::ShiftModifier) && step.x() == 0) step = QPointF(step.y(), 0);
  return step;
}

bool ScrollView::followWheel(const QWheelEvent& wheel) {
  const QPointF step = wheelStep(wheel);
  // The larger axis says which way the turn goes: a view that cannot move that way leaves
  // the turn to what holds it, even when the smaller part would move it a point or two (a
  // trackpad's sideways swipe over a vertical list is the sideways pager's). A drag the
  // wheel already started keeps its turns.
  if (!wheelDragging_) {
    const bool sideways = std::abs(step.x()) > std::abs(step.y());
    const QPointF lo = minimumOffset(), hi = maximumOffset();
    const bool movesThatWay = sideways ? hi.x() > lo.x() : hi.y() > lo.y();
    if (!movesThatWay) return false;
  }
  const QPointF to = clamp(offset_ - step);
  if (!pagingEnabled) {
    if (to == offset_) return false;
    setContentOffset(to, false);
    return true;
  }
  // A paging view is moved by wheel and trackpad as by a finger: the content follows the
  // turns as a drag, and when they end it settles on a page with a drag's callbacks. The
  // trackpad's coasting after a swipe belongs to the swipe that settled.
  if (wheel.phase() == Qt::ScrollMomentum) return wheelDragging_ || to != offset_;
  if (!wheelDragging_) {
    if (to == offset_ || dragging_) return false;
    stopScrolling();
    wheelDragging_ = true;
    wheelTravel_ = {};
    dragging_ = true;
    emit draggingChanged(true);
    if (auto* d = delegate_.get()) d->scrollViewWillBeginDragging(*this);
  }
  wheelTravel_ += to - offset_;
  applyOffset(to);
  if (wheel.phase() == Qt::ScrollEnd) {
    endWheelDrag();
  } else {
    wheelTimer_.startOnce(kWheelSettleMs, [this] { endWheelDrag(); });
  }
  return true;
}

void ScrollView::endWheelDrag() {
  if (!wheelDragging_) return;
  wheelDragging_ = false;
  wheelTimer_.stop();
  // The way the turns went picks the page as a flick's speed does; a wheel has no release
  // speed, so travel back and forth within a few points settles on the nearest page.
  auto speed = [](qreal travel) {
    if (std::abs(travel) < kWheelTurnsPage) return 0.0;
    return travel > 0 ? -2 * kPagingFlickSpeed : 2 * kPagingFlickSpeed;
  };
  endDragging(QPointF(speed(wheelTravel_.x()), speed(wheelTravel_.y())));
}

ScrollView::ScrollView(QWidget* parent) : QWidget(parent) {
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("scrollContent"));
  indicator_ = new Indicator(this);
  indicator_->hide();
  pan_ = new PanGestureRecognizer([this](GestureRecognizer& g) { onPan(g); }, this);
  // A drag that a control inside follows (a slider's thumb) is the control's: the list
  // scrolls only from elsewhere. Controls that follow no drag (a button, a row) lose
  // their touch to the scroll when it begins.
  pan_->shouldBegin = [this] {
    return scrollEnabled_ && !pan_->controlFollowsDragInside() && panShouldBegin();
  };
  pan_->followsDrag = [this](QPointF t) {
    if (sideways_) return true;
    return std::abs(t.x()) > std::abs(t.y()) ? canScrollHorizontally() : canScrollVertically();
  };
  pan_->addToView(this);
  pinch_ = new PinchGestureRecognizer([this](GestureRecognizer& g) { onPinch(g); }, this);
  pinch_->shouldBegin = [this] {
    return scrollEnabled_ && delegate_ && delegate_->viewForZoomingInScrollView(*this);
  };
  pinch_->shouldRecognizeSimultaneously = [this](GestureRecognizer& o) { return &o == pan_; };
  pinch_->addToView(this);
  new WheelScroller(this);
  updateContentGeometry();
}

void PinchGestureRecognizer::resetState() {
  startSpread_ = 0;
  scale_ = 1;
}

double PinchGestureRecognizer::spread() const {
  if (touches_.size() < 2) return 0;
  return QLineF(touches_[0].global, touches_[1].global).length();
}

void PinchGestureRecognizer::began() { startSpread_ = spread(); }

void PinchGestureRecognizer::moved() {
  if (touches_.size() < 2) return;
  if (startSpread_ <= 0) startSpread_ = spread();
  if (startSpread_ <= 0) return;
  if (state() == GestureState::Possible) {
    if (std::abs(spread() - startSpread_) < 5) return;
    scale_ = spread() / startSpread_;
    setState(GestureState::Began);
  } else {
    scale_ = spread() / startSpread_;
    setState(GestureState::Changed);
  }
}

void PinchGestureRecognizer::ended() {
  setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

ScrollView::~ScrollView() {
  Animator::stop(offsetAnim_);
  Animator::stop(zoomAnim_);
}

void ScrollView::setScrollEnabled(bool e) {
  scrollEnabled_ = e;
  pan_->setEnabled(e);
}

void ScrollView::setContentSize(QSizeF s) {
  if (s == contentSize_) return;
  contentSize_ = s;
  updateContentGeometry();
  emit contentSizeChanged(s);
}

QPointF ScrollView::minimumOffset() const { return {-inset_.left, -inset_.top}; }

QPointF ScrollView::maximumOffset() const {
  const QPointF mn = minimumOffset();
  return {std::max(mn.x(), contentSize_.width() + inset_.right - width()),
          std::max(mn.y(), contentSize_.height() + inset_.bottom - height())};
}

QPointF ScrollView::clamp(QPointF p) const {
  const QPointF mn = minimumOffset(), mx = maximumOffset();
  return {std::clamp(p.x(), mn.x(), mx.x()), std::clamp(p.y(), mn.y(), mx.y())};
}

bool ScrollView::canScrollHorizontally() const {
  return alwaysBounceHorizontal || maximumOffset().x() > minimumOffset().x();
}

bool ScrollView::canScrollVertically() const {
  return alwaysBounceVertical || maximumOffset().y() > minimumOffset().y();
}

QPointF ScrollView::rubberBand(QPointF p) const {
  const QPointF c = clamp(p);
  if (!bounces) return c;
  // Past an edge the content follows the finger at half speed.
  return c + (p - c) / 2;
}

void ScrollView::setContentOffset(QPointF p, bool animated) {
  stopScrolling();
  if (!animated) {
    applyOffset(p);
    return;
  }
  animateOffset(p, kScrollAnimationMs, [this] {
    if (auto* d = delegate_.get()) d->scrollViewDidEndScrollingAnimation(*this);
  });
}

void ScrollView::setContentInset(const EdgeInsets& e, bool animated, qint64 durationMs) {
  inset_ = e;
  emit contentInsetChanged();
  if (dragging_) return;
  const QPointF target = clamp(offset_);
  if (target == offset_) return;
  if (animated && durationMs > 0) {
    stopScrolling();
    animateOffset(target, durationMs, {});
  } else {
    applyOffset(target);
  }
}

void ScrollView::applyOffset(QPointF p) {
  if (p == offset_) return;
  offset_ = p;
  updateContentGeometry();
  didScroll();
  emit contentOffsetChanged(p);
  if (auto* d = delegate_.get()) d->scrollViewDidScroll(*this);
  showIndicators();
}

void ScrollView::animateOffset(QPointF to, qint64 ms, std::function<void()> done) {
  Animator::stop(offsetAnim_);
  const QPointF from = offset_;
  QPointer<ScrollView> self(this);
  offsetAnim_ = Animator::animateValue(
      this, {ms, 0, Curve::EaseOut},
      [this, from, to](double t) { applyOffset(from + (to - from) * t); },
      [self, done = std::move(done)](bool finished) {
        if (!self) return;
        self->offsetAnim_ = 0;
        if (finished && done) done();
      });
}

void ScrollView::stopScrolling() {
  if (offsetAnim_) Animator::stop(offsetAnim_);
  offsetAnim_ = 0;
  decelerating_ = false;
}

void ScrollView::onPan(GestureRecognizer& g) {
  const QPointF t = pan_->translationInView(this);
  switch (g.state()) {
    case GestureState::Began: {
      sideways_ = false;
      // A finger takes over from the wheel: the wheel's drag ends as a drag does (its
      // callbacks, its settle), and the finger's own drag stops the settle.
      if (wheelDragging_) endWheelDrag();
      if (!canScrollHorizontally() && std::abs(t.x()) > std::abs(t.y()) &&
          sidewaysPanBegan(t, pan_->locationInView(this))) {
        sideways_ = true;
        return;
      }
      // A control under the finger loses its touch to the scroll. The press's own grab
      // is not the explicit one QWidget::mouseGrabber reports: it is the control inside
      // that tracks a touch.
      for (Control* c : findChildren<Control*>()) {
        if (c->isTracking()) c->cancelTracking();
      }
      stopScrolling();
      panStartOffset_ = offset_;
      dragging_ = true;
      emit draggingChanged(true);
      if (auto* d = delegate_.get()) d->scrollViewWillBeginDragging(*this);
      [[fallthrough]];
    }
    case GestureState::Changed: {
      if (sideways_) {
        sidewaysPanChanged(t);
        return;
      }
      if (!dragging_) return;
      QPointF p = panStartOffset_ - t;
      if (!canScrollHorizontally()) p.setX(panStartOffset_.x());
      if (!canScrollVertically()) p.setY(panStartOffset_.y());
      applyOffset(rubberBand(p));
      return;
    }
    case GestureState::Ended:
    case GestureState::Cancelled:
      if (sideways_) {
        sideways_ = false;
        sidewaysPanEnded(t, pan_->velocityInView());
        return;
      }
      if (dragging_)
        endDragging(g.state() == GestureState::Ended ? pan_->velocityInView() : QPointF());
      return;
    default:
      return;
  }
}

void ScrollView::endDragging(QPointF v) {
  dragging_ = false;
  emit draggingChanged(false);
  // Observers (pull-to-refresh) may change the inset here; the target follows it.
  emit dragEnded();
  if (!canScrollHorizontally()) v.setX(0);
  if (!canScrollVertically()) v.setY(0);
  QPointF target = clamp(offset_);
  if (target == offset_) {
    if (pagingEnabled) {
      auto page = [](qreal off, qreal size, qreal speed, qreal lo, qreal hi) {
        if (size <= 0) return off;
        const qreal cur = off / size;
        const qreal p = speed < -kPagingFlickSpeed  ? std::ceil(cur)
                        : speed > kPagingFlickSpeed ? std::floor(cur)
                                                    : std::round(cur);
        return std::clamp(p * size, lo, hi);
      };
      const qreal stepX = pageSize.width() > 0 ? pageSize.width() : width();
      const qreal stepY = pageSize.height() > 0 ? pageSize.height() : height();
      target = {page(offset_.x(), stepX, v.x(), minimumOffset().x(), maximumOffset().x()),
                page(offset_.y(), stepY, v.y(), minimumOffset().y(), maximumOffset().y())};
    } else if (std::hypot(v.x(), v.y()) > 100) {
      target = clamp(offset_ - v * kFlickFactor);
    }
  }
  // A paging view always ends by settling, through didEndDecelerating, also when the drag
  // let go right on a page: owners learn the page shown there.
  const bool decelerate = target != offset_ || pagingEnabled;
  if (auto* d = delegate_.get()) d->scrollViewDidEndDragging(*this, decelerate);
  if (!decelerate) return;
  decelerating_ = true;
  const bool bounce = clamp(offset_) != offset_ || pagingEnabled;
  animateOffset(target, bounce ? kScrollAnimationMs : kDecelerationMs,
                [this] { finishDeceleration(); });
}

void ScrollView::finishDeceleration() {
  decelerating_ = false;
  if (auto* d = delegate_.get()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::scrollRectToVisible(const QRectF& r, bool animated) {
  QPointF p = offset_;
  if (r.bottom() > p.y() + height()) p.setY(r.bottom() - height());
  if (r.top() < p.y()) p.setY(r.top());
  if (r.right() > p.x() + width()) p.setX(r.right() - width());
  if (r.left() < p.x()) p.setX(r.left());
  setContentOffset(clamp(p), animated);
}

QRectF ScrollView::visibleRect() const { return QRectF(offset_, QSizeF(size())); }

void ScrollView::updateContentGeometry() {
  const QRect kids = content_->childrenRect();
  const int w = std::max<int>({int(std::ceil(contentSize_.width())), width(), kids.right() + 1});
  const int h = std::max<int>({int(std::ceil(contentSize_.height())), height(), kids.bottom() + 1});
  content_->setGeometry(int(std::lround(-offset_.x())), int(std::lround(-offset_.y())), w, h);
  content_->lower();
  indicator_->raise();
}

void ScrollView::showIndicators() {
  if (!showsVerticalScrollIndicator || contentSize_.height() <= height() || height() <= 0) {
    return;
  }
  const qreal ratio = height() / contentSize_.height();
  const int len = std::max(36, int(height() * ratio));
  const qreal range = std::max<qreal>(1, contentSize_.height() - height());
  const int y = int((height() - len) * std::clamp(offset_.y() / range, 0.0, 1.0));
  indicator_->setGeometry(width() - 5, y, 3, len);
  indicator_->show();
  indicator_->raise();
  indicatorTimer_.startOnce(500, [this] { indicator_->hide(); });
}

void ScrollView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  updateContentGeometry();
  emit frameChanged(geometry());
}

void ScrollView::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  emit frameChanged(geometry());
}

void ScrollView::paintEvent(QPaintEvent* e) {
  const QColor bg = backgroundColor(this);
  if (bg.alpha() == 0) return QWidget::paintEvent(e);
  QPainter p(this);
  p.fillRect(rect(), bg);
}

// ---- zoom ----

void ScrollView::onPinch(GestureRecognizer& g) {
  QWidget* v = delegate_ ? delegate_->viewForZoomingInScrollView(*this) : nullptr;
  if (!v) return;
  const QPointF at = g.locationInView(this);
  switch (g.state()) {
    case GestureState::Began:
      if (zoomView_ != v) {
        zoomView_ = v;
        zoomBase_ = QSizeF(v->size()) / zoom_;
      }
      stopScrolling();
      pinchStartZoom_ = zoom_;
      pinchAnchor_ = (offset_ + at) / zoom_;
      [[fallthrough]];
    case GestureState::Changed: {
      // The content point under the fingers stays under them.
      const double s =
          std::clamp(pinchStartZoom_ * pinch_->scale(), minZoom_, std::max(minZoom_, maxZoom_));
      applyZoom(s, pinchAnchor_ * s - at);
      return;
    }
    case GestureState::Ended:
    case GestureState::Cancelled:
      if (auto* d = delegate_.get()) d->scrollViewDidEndZooming(*this, zoomView_, zoom_);
      return;
    default:
      return;
  }
}

void ScrollView::setZoomScale(double s, bool animated) {
  QWidget* v = delegate_ ? delegate_->viewForZoomingInScrollView(*this) : nullptr;
  if (!v) return;
  if (zoomView_ != v) {
    zoomView_ = v;
    zoomBase_ = QSizeF(v->size()) / zoom_;
  }
  s = std::clamp(s, minZoom_, std::max(minZoom_, maxZoom_));
  if (!animated) {
    applyZoom(s, offset_ * (zoom_ > 0 ? s / zoom_ : 1.0));
    return;
  }
  zoomToRect(
      QRectF(QPointF(offset_.x() / zoom_, offset_.y() / zoom_), QSizeF(width() / s, height() / s)),
      true);
}

void ScrollView::applyZoom(double s, QPointF offset) {
  if (!zoomView_) return;
  zoom_ = s;
  const QSizeF sz = zoomBase_ * s;
  zoomView_->setGeometry(0, 0, int(std::lround(sz.width())), int(std::lround(sz.height())));
  setContentSize(sz);
  applyOffset(clamp(offset));
  if (auto* d = delegate_.get()) d->scrollViewDidZoom(*this);
}

void ScrollView::zoomToRect(const QRectF& rect, bool animated) {
  QWidget* v = delegate_ ? delegate_->viewForZoomingInScrollView(*this) : nullptr;
  if (!v || rect.isEmpty()) return;
  if (zoomView_ != v) {
    zoomView_ = v;
    zoomBase_ = QSizeF(v->size()) / zoom_;
  }
  const double s = std::clamp(std::min(width() / rect.width(), height() / rect.height()), minZoom_,
                              std::max(minZoom_, maxZoom_));
  const QSizeF content = zoomBase_ * s;
  const QPointF c = rect.center() * s;
  QPointF off(c.x() - width() / 2.0, c.y() - height() / 2.0);
  off.setX(std::clamp(off.x(), 0.0, std::max(0.0, content.width() - width())));
  off.setY(std::clamp(off.y(), 0.0, std::max(0.0, content.height() - height())));
  auto finish = [this, s] {
    zoomAnim_ = 0;
    if (auto* d = delegate_.get()) d->scrollViewDidEndZooming(*this, zoomView_, s);
  };
  Animator::stop(zoomAnim_);
  stopScrolling();
  if (!animated) {
    applyZoom(s, off);
    finish();
    return;
  }
  const double s0 = zoom_;
  const QPointF o0 = offset_;
  QPointer<ScrollView> self(this);
  zoomAnim_ = Animator::animateValue(
      this, {kScrollAnimationMs, 0, Curve::EaseOut},
      [this, s0, s, o0, off](double t) {
        const double z = t >= 1.0 ? s : s0 + (s - s0) * t;
        zoom_ = z;
        const QSizeF sz = zoomBase_ * z;
        if (zoomView_) {
          zoomView_->setGeometry(0, 0, int(std::lround(sz.width())), int(std::lround(sz.height())));
        }
        setContentSize(sz);
        applyOffset(o0 + (off - o0) * t);
        if (auto* d = delegate_.get()) d->scrollViewDidZoom(*this);
      },
      [self, finish](bool) {
        if (self) finish();
      });
}

}  // namespace platform::ui
