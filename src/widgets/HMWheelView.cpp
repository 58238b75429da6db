/*
 * Lays item views out on a half circle, draws their snapshots in perspective and changes their
 * order under drags and flicks. loadViews takes the views from the delegate, the layout methods
 * give each an angle, place turns that into an x and a depth, and paintEvent projects the result.
 * views_ holds the current order with the front item first, while items_ and angles_ stay in
 * delegate order, so positions and indexes must be converted. Placing the front item can schedule
 * an idle view, and endIdle, which closes it, can schedule the next.
 */
#include "HMWheelView.h"

#include <QPointer>
#include <QPainter>
#include <cmath>

#include "HMReflectionView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace core = platform::core;

HMWheelView::HMWheelView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  setObjectName(QStringLiteral("HMWheelView"));
  pan_ = new PanGestureRecognizer([this](GestureRecognizer&) { pan(*pan_); }, this);
  pan_->shouldRecognizeSimultaneously = [this](GestureRecognizer&) {
    return gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer();
  };
  pan_->addToView(this);
  // The front item's taps land on a transparent area over it (below an idle view).
  hitArea_ = new QWidget(this);
  hitArea_->setObjectName(QStringLiteral("wheelFrontItem"));
  tap_ = new TapGestureRecognizer([this](GestureRecognizer& g) { onTap(g); }, this);
  tap_->addToView(hitArea_);
  // No delegate can be set yet, so this load finds no items and hides hitArea_, which must exist
  // by now. After setDelegate the owner has to call reloadData to fill the wheel.
  loadViews();
}

HMWheelView::~HMWheelView() {
  cancelIdleBegin();
  // The step callbacks hold a plain this, so running animations are stopped before the members go.
  for (auto& it : items_) Animator::stop(it.animation);
}

std::vector<int> HMWheelView::order() const {
  std::vector<int> out;
  for (const auto& v : views_) out.push_back(delegateIndexOf(v));
  return out;
}

int HMWheelView::delegateIndexOf(const QWidget* view) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].view == view) return int(i);
  }
  return -1;
}

int HMWheelView::positionOf(const QWidget* view) const {
  for (size_t i = 0; i < views_.size(); ++i) {
    if (views_[i] == view) return int(i);
  }
  return -1;
}

void HMWheelView::loadViews() {
  for (auto& it : items_) {
    Animator::stop(it.animation);
    if (it.view) it.view->deleteLater();
  }
  views_.clear();
  angles_.clear();
  items_.clear();
  viewsNum_ = 0;
  if (idleView_) idleView_->deleteLater();
  idleView_ = nullptr;
  HMWheelViewDelegate* d = delegate_.get();
  const unsigned n = d ? d->numberOfImagesOfWheelView(this) : 0;
  if (n == 0) {
    hitArea_->hide();
    update();
    return;
  }
  items_.resize(n);
  viewsNum_ = n;
  for (unsigned i = 0; i < n; ++i) {
    QWidget* v = d->wheelView_viewAtIndex(this, i);
    // An empty widget stands in for a null view, so the later items keep the delegate's indexes.
    if (!v) v = new QWidget;
    v->setParent(this);
    v->hide();  // drawn from its snapshot
    // The view must be in both views_ and items_ before the layout call below: layout looks it up
    // in items_, and placing the front item asks the delegate about idling for views_[0].
    views_.push_back(v);
    items_[i].view = v;
    const float w = d->rowWidthInWheelView(this);
    const float h = d->rowHeightInWheelView(this);
    v->setGeometry(0, int(std::lround((height() - h) / 2)), int(std::lround(w)),
                   int(std::lround(h)));
    items_[i].x = v->width() / 2.0;
    layoutView_atIndex_animated_duration(v, int(i), false, 0);
  }
  update();
}

// Position 0 is the front, the first half of the order goes to the right and the rest to the left,
// and k counts the steps from the front by the shorter way. With 5 items a step is 36 degrees:
// positions 0 to 4 get 0, 36, 72, 72 and 36.
void HMWheelView::layoutView_atIndex_animated_duration(QWidget* view, int i, bool animated,
                                                       double duration) {
  const int n = int(viewsNum_);
  if (n == 0) return;
  const double step = M_PI / n;
  const int k = i < n / 2.0 ? i : n - i;
  const double theta = step * k;
  const int index = delegateIndexOf(view);
  if (index < 0) return;
  if (index >= int(angles_.size())) {
    // Reached while loadViews adds items in index order, so the pushed angle lands at its own
    // index.
    angles_.push_back(theta);
  } else {
    angles_[index] = theta;
  }
  place(view, theta, i, animated, duration);
}

// A positive delta moves the whole wheel to the right: angles grow on the right side and shrink on
// the left, where x is mirrored.
void HMWheelView::layoutView_byAngle_animated_duration(QWidget* view, double delta, bool animated,
                                                       double duration) {
  const int n = int(viewsNum_);
  const int i = positionOf(view);
  const int index = delegateIndexOf(view);
  if (i < 0 || index < 0) return;
  const double side = i < n / 2.0 ? 1 : -1;
  double theta = angles_[index] + side * delta;
  // Past 90 degrees the angle folds back, e.g. 95 becomes 85. The sine and so x stay the same,
  // while the depth comes forward again instead of going behind the half circle.
  if (theta > M_PI / 2) theta = M_PI - theta;
  angles_[index] = theta;
  place(view, theta, i, animated, duration);
}

// Needs a view found in items_; both layout methods check that first. With W = 320 and 45 degrees
// on the right, x is 160 + 0.707 * 320 / 1.4, about 321.6, and z is 0.707 * 160 - 160, about
// -46.9. The front item at 0 degrees gets x 160 and z 0.
void HMWheelView::place(QWidget* view, double theta, int i, bool animated, double duration) {
  const int n = int(viewsNum_);
  const double W = width();
  const double side = i < n / 2.0 ? 1 : -1;
  const double x = W / 2 + side * std::sin(theta) * W / 1.4;
  const double z = std::cos(theta) * W / 2 - W / 2;
  Item& item = items_[delegateIndexOf(view)];
  auto apply = [this, &item, i] {
    item.touches = i == 0;
    if (i == 0) scheduleIdleBegin();
  };
  Animator::stop(item.animation);
  const qint64 ms = std::max<qint64>(0, qint64(std::lround(duration * 1000)));
  if (!animated || ms == 0) {
    item.x = x;
    item.z = z;
    apply();
    updateHitArea();
    update();
    return;
  }
  const double x0 = item.x, z0 = item.z;
  const int index = delegateIndexOf(view);
  // The callbacks keep the index and not the reference, since loadViews can replace items_; hence
  // the bounds checks.
  item.animation = Animator::animateValue(
      this, {ms, 0, Curve::EaseOut},
      [this, index, x0, z0, x, z](double t) {
        if (index >= int(items_.size())) return;
        items_[index].x = x0 + (x - x0) * t;
        items_[index].z = z0 + (z - z0) * t;
        updateHitArea();
        update();
      },
      [self = QPointer<HMWheelView>(this), index](bool) {
        if (self && index < int(self->items_.size())) self->items_[index].animation = 0;
      });
  apply();
}

void HMWheelView::scheduleIdleBegin() {
  HMWheelViewDelegate* d = delegate_.get();
  if (!d || views_.empty()) return;
  // The delegate may change idleViewAnimated through the pointer, which later decides between a
  // flip and showing the idle view at once.
  if (d->wheelView_shouldEnterIdleStateAtIndex_animated(this, unsigned(delegateIndexOf(views_[0])),
                                                        &idleViewAnimated)) {
    QPointer<HMWheelView> self(this);
    // The callback has to remove its own id from idleBegin_, but the id is known only after
    // afterDelay returns, so both share it through a pointer.
    auto id = std::make_shared<core::TimerId>(0);
    *id = core::afterDelay(kIdleDelayMs, [self, id] {
      if (!self) return;
      self->idleBegin_.erase(*id);
      self->idleStateBegin();
    });
    idleBegin_.insert(*id);
  }
}

void HMWheelView::cancelIdleBegin() {
  for (auto id : idleBegin_) core::clock().cancel(id);
  idleBegin_.clear();
}

void HMWheelView::pan(PanGestureRecognizer& g) {
  // While an idle view is up, a drag event only closes it and turns nothing.
  if (idleView_) {
    endIdle();
    return;
  }
  const double vx = g.velocityInView().x();
  if (g.state() == GestureState::Ended) {
    toDescelerate = std::abs(vx) > kFlickSpeed;
    toRearrange = std::abs(vx) < kFlickSpeed;
  } else {
    toDescelerate = false;
    toRearrange = false;
  }
  if (!views_.empty()) animateViewsWithVelocity(vx);
}

void HMWheelView::animateViewsWithVelocity(double v) {
  cancelIdleBegin();
  // A new drag event ends a turn still running from an earlier flick. The idle wait cancelled
  // above starts afresh when the front item is placed again.
  velocityTimer_.stop();
  if (v == 0 || views_.empty()) return;
  const int n = int(viewsNum_);
  const double step = M_PI / n;
  // One call turns the wheel by v / (10 * width) steps: at 800 and a width of 320 that is a
  // quarter step, so the order changes on the fourth call, when the sum passes 0.9.
  const double delta = v * M_PI / n / width() / 10;
  turn_ += delta;
  const bool snap = toRearrange || (toDescelerate && std::abs(v) <= 1);
  double d = 0;
  // A snap moves one item in the direction of v, however small the turn so far. Moving right, the
  // order 0 1 2 3 4 becomes 4 0 1 2 3; moving left, it becomes 1 2 3 4 0.
  if (snap || std::abs(turn_ / step) > 0.9) {
    if (v > 0) {
      views_.insert(views_.begin(), views_.back());
      views_.pop_back();
    } else {
      views_.push_back(views_.front());
      views_.erase(views_.begin());
    }
    // A turn already past a whole step settles without animation.
    d = snap ? std::max(0.0, (1 - std::abs(turn_ / step)) * 0.25) : 0;
    for (int i = 0; i < n; ++i) layoutView_atIndex_animated_duration(views_[i], i, snap, d);
    turn_ = 0;
  } else {
    for (auto& view : views_) layoutView_byAngle_animated_duration(view, delta, false, 0);
  }
  // Each pass divides the speed by 1.02, so a flick at 1000 needs about 349 passes to fall to 1,
  // where the snap above settles the wheel and no further pass is started.
  if (toDescelerate && std::abs(v) > 1) {
    QPointer<HMWheelView> self(this);
    velocityTimer_.startOnce(qint64(std::lround(d * 1000)), [self, v] {
      if (self) self->animateViewsWithVelocity(v / 1.02);
    });
  }
}

void HMWheelView::onTap(GestureRecognizer& g) {
  if (g.state() != GestureState::Ended || views_.empty()) return;
  // Only the front item takes touches.
  for (auto& item : items_) {
    if (item.touches) {
      viewSelected(item.view);
      return;
    }
  }
}

void HMWheelView::updateHitArea() {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].touches) {
      hitArea_->setGeometry(projectedRectAtIndex(int(i)).toAlignedRect());
      hitArea_->show();
      if (idleView_) idleView_->raise();
      return;
    }
  }
  hitArea_->hide();
}

// Selecting drops the pending idle start; a new one is scheduled only when the front item is
// placed again or endIdle runs.
void HMWheelView::viewSelected(QWidget* view) {
  cancelIdleBegin();
  if (auto* d = delegate_.get())
    d->wheelView_didSelectedAtIndex(this, unsigned(delegateIndexOf(view)));
}

void HMWheelView::idleStateBegin() {
  HMWheelViewDelegate* d = delegate_.get();
  if (!d || idleView_ || views_.empty()) return;
  QWidget* front = views_[0];
  const int index = delegateIndexOf(front);
  QWidget* content = d->wheelView_idleStateViewAtIndex(this, unsigned(index));
  if (!content) return;
  // The card's area on screen, grown by 50 pt on every side.
  const QRect frame = projectedRectAtIndex(index).toAlignedRect().adjusted(-50, -50, 50, 50);
  auto* idle = new View(this);
  idle->setObjectName(QStringLiteral("wheelIdleView"));
  idle->setGeometry(frame);
  setTag(idle, 1);
  idleTag_ = 1;
  auto* tap = new TapGestureRecognizer([this](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) endIdle();
  });
  tap->addToView(idle);
  content->setParent(idle);
  // The content sits 10 inside the card on each side: 50 for the grown frame plus 10 gives 60. A
  // card 200 by 150 without a mirror gets an idle view of 300 by 250 and content of 180 by 130.
  content->setGeometry(60, 60, front->width() - 20, front->height() - 20);
  idleView_ = idle;
  idle->show();
  idle->raise();
  // Without the flip no end timer is started, so the idle view stays until a tap, a drag or a
  // reload removes it.
  if (!idleViewAnimated) {
    content->show();
    return;
  }
  // The card turns over (a quarter second) to show the idle view on its back.
  content->hide();
  items_[index].alpha = 0;
  update();
  QPointer<HMWheelView> self(this);
  flipTimer_.startOnce(kFlipMs, [self] {
    if (self) self->animationDidStop_finished(true);
  });
}

// Ends both flips, told apart by idleTag_: 1 means the idle view is now to be shown, 0 that the
// card has turned back and the idle state is over.
void HMWheelView::animationDidStop_finished(bool finished) {
  if (!finished || !idleView_) return;
  if (idleTag_ == 0) {
    endIdle();
    return;
  }
  const int index = delegateIndexOf(views_[0]);
  items_[index].alpha = 1;
  for (QWidget* c : idleView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) c->show();
  update();
  if (auto* d = delegate_.get()) d->wheelView_didStartIdleStateAtIndex(this, unsigned(index));
  QPointer<HMWheelView> self(this);
  // The cast comes before the product, so a long duration in seconds cannot overflow int.
  idleEnd_.startOnce(qint64(idleDuration) * 1000, [self] {
    if (self) self->idleStateEnd();
  });
}

void HMWheelView::idleStateEnd() {
  if (!idleView_) return;
  if (!idleViewAnimated) {
    endIdle();
    return;
  }
  // The card turns back; its end ends the idle state.
  idleTag_ = 0;
  setTag(idleView_, 0);
  for (QWidget* c : idleView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) c->hide();
  items_[delegateIndexOf(views_[0])].alpha = 0;
  update();
  QPointer<HMWheelView> self(this);
  flipTimer_.startOnce(kFlipMs, [self] {
    if (self) self->animationDidStop_finished(true);
  });
}

// May be called in any phase of the idle state, so it stops both timers and restores the alpha a
// flip may have set to 0. The view goes by deleteLater because the call can come from a tap
// recognizer on that very view.
void HMWheelView::endIdle() {
  idleEnd_.stop();
  flipTimer_.stop();
  if (!views_.empty()) items_[delegateIndexOf(views_[0])].alpha = 1;
  if (idleView_) {
    idleView_->hide();
    idleView_->deleteLater();
  }
  idleView_ = nullptr;
  update();
  scheduleIdleBegin();
}

QRectF HMWheelView::projectedRectAtIndex(int index) const {
  const Item& it = items_.at(index);
  if (!it.view) return {};
  // Perspective about the wheel's centre: depth z < 0 shrinks by d / (d - z).
  const double s = 1.0 / (1.0 - it.z / kEyeDistance);
  const double cx = width() / 2.0 + (it.x - width() / 2.0) * s;
  const double cy = height() / 2.0 + (it.view->y() + it.view->height() / 2.0 - height() / 2.0) * s;
  const double w = it.view->width() * s, h = it.view->height() * s;
  // A reflecting item's mirror hangs below its own rectangle.
  const auto* reflecting = qobject_cast<const HMReflectionView*>(it.view.data());
  const double below = reflecting ? reflecting->reflectionHeight() * s : 0;
  return QRectF(cx - w / 2, cy - h / 2, w, h + below);
}

// Taken once and kept until loadViews rebuilds the items, so later changes inside an item's view
// show only after a reload.
QPixmap HMWheelView::snapshotOf(Item& item) {
  if (item.snapshot.isNull() && item.view) {
    auto* reflecting = qobject_cast<HMReflectionView*>(item.view.data());
    item.snapshot = reflecting ? reflecting->reflectedSnapshot() : item.view->grab();
  }
  return item.snapshot;
}

void HMWheelView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Smooth scaling only at rest; while turning every pass repaints.
  p.setRenderHint(QPainter::SmoothPixmapTransform, !velocityTimer_.isActive());
  std::vector<int> byDepth(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) byDepth[i] = int(i);
  // Farther items are painted first and nearer ones cover them. Items of equal depth on the two
  // sides keep their delegate order, so their overlap does not flicker between paints.
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [this](int a, int b) { return items_[a].z < items_[b].z; });
  for (int i : byDepth) {
    Item& it = items_[i];
    if (it.alpha <= 0 || !it.view) continue;
    p.setOpacity(it.alpha);
    p.drawPixmap(projectedRectAtIndex(i), snapshotOf(it), QRectF());
  }
}
