/*
 * Moves view properties, or a caller's own value, from start to end over clock time. Starting
 * files a record under a new id in the current context's map and arms a timer for the next frame.
 * Each tick looks the record up by id, applies the curved progress and arms the following frame.
 * Ending takes the record out of the map before its completion runs, so a late tick or a second
 * stop finds nothing to do.
 */
#include "platform/ui/Animation.h"

#include <QEasingCurve>
#include <map>

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {

constexpr qint64 kAnimationFrameMs = 16;

struct Running {
  QPointer<QObject> owner;  // the animation runs while it lives
  QPointer<QWidget> view;
  QPointer<QObject> context;  // the completion runs only while it lives
  ViewTarget from, to;
  std::function<void(double)> step;
  Completion completion;
  AnimationOptions options;
  qint64 startMs = 0;  // the clock's elapsed time
  core::TimerId timer = 0;
  // Compared with the clock in force before cancelling, as the timer id means something only to
  // the clock that issued it.
  const core::Clock* clock = nullptr;
};

// Runs the completion if its owner is still there.
void complete(Running& r, bool finished) {
  if (r.completion && r.context) r.completion(finished);
}

// The animations under way, kept by the context so that none outlives its test.
struct RunningAnimations {
  std::map<AnimationId, Running> map;
};
std::map<AnimationId, Running>& running() {
  return core::AppContext::current().service<RunningAnimations>().map;
}
// The animations under way when the context keeps a record of them, else null; never
// makes the record. Everything but starting an animation goes through this: a view
// that goes while the context closes (after the record, or with none ever made) only
// lets go of what it had.
std::map<AnimationId, Running>* runningIfKept() {
  if (!core::AppContext::exists()) return nullptr;
  auto* record = core::AppContext::current().existing<RunningAnimations>();
  return record ? &record->map : nullptr;
}
// Counts on across contexts, so an id left over from a closed context matches no animation in the
// next one.
AnimationId g_next = 1;

// Position and size are interpolated apart and rounded to the nearest pixel, halves away from
// zero: x from 10 to 15 at t = 0.5 gives 13.
QRect lerp(const QRect& a, const QRect& b, double t) {
  auto l = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QRect(l(a.x(), b.x()), l(a.y(), b.y()), l(a.width(), b.width()),
               l(a.height(), b.height()));
}

void applyAt(Running& r, double t) {
  if (r.step) r.step(t);
  // Value animations have no view and end here. For the rest, animate has filled in all three
  // start values, so each one read below is set.
  if (!r.view) return;
  if (r.to.frame) r.view->setGeometry(lerp(*r.from.frame, *r.to.frame, t));
  if (r.to.alpha) setAlpha(r.view, *r.from.alpha + (*r.to.alpha - *r.from.alpha) * t);
  if (r.to.rotation) {
    setRotation(r.view, *r.from.rotation + (*r.to.rotation - *r.from.rotation) * t);
  }
}

void finishRunning(AnimationId id, bool finished, bool jump) {
  auto* kept = runningIfKept();
  if (!kept) return;
  auto& m = *kept;
  auto it = m.find(id);
  if (it == m.end()) return;
  // The record is moved out and erased first because the completion may start or stop animations,
  // which changes the map.
  Running r = std::move(it->second);
  m.erase(it);
  if (r.clock == &core::clock()) core::clock().cancel(r.timer);
  // What the animation moves lives while its owner does.
  if (jump && r.owner) applyAt(r, 1.0);
  complete(r, finished);
}

void tick(AnimationId id);

// The next frame, or the end when that comes first, so the last frame lands exactly on it.
void scheduleNext(AnimationId id, Running& r) {
  // Started at 1000 with no delay and 250 ms to run, frames fall at 1016, 1032 and so on to 1240;
  // the next would be 1256, so the last comes at 1250.
  const qint64 end = r.startMs + r.options.delayMs + r.options.durationMs;
  const qint64 next = std::min(core::clock().elapsedMs() + kAnimationFrameMs, end);
  // The clock is read a second time and may have passed the end by now, hence the floor of zero.
  r.timer = core::clock().schedule(std::max<qint64>(0, next - core::clock().elapsedMs()), 0,
                                   [id] { tick(id); });
}

void tick(AnimationId id) {
  auto* kept = runningIfKept();
  if (!kept) return;
  auto& m = *kept;
  auto it = m.find(id);
  if (it == m.end()) return;
  Running& r = it->second;
  // The owner's end is noticed here, on the next frame, also during the delay. Nothing more is
  // applied, but a context that outlives the owner still gets its completion.
  if (!r.owner) {
    finishRunning(id, false, false);
    return;
  }
  const qint64 elapsed = core::clock().elapsedMs() - r.startMs - r.options.delayMs;
  // Still waiting: 16 ms into a delay of 100 this is -84. The view is left untouched until the
  // delay is over.
  if (elapsed < 0) {
    scheduleNext(id, r);
    return;
  }
  if (elapsed >= r.options.durationMs) {
    finishRunning(id, true, true);
    return;
  }
  // The duration is at least 1 by the time a record is in the map, so this never divides by zero.
  const double t = double(elapsed) / double(r.options.durationMs);
  applyAt(r, applyCurve(r.options.curve, t));
  scheduleNext(id, r);
}

AnimationId start(Running r) {
  const AnimationId id = g_next++;
  r.startMs = core::clock().elapsedMs();
  r.clock = &core::clock();
  // This path never enters the map: the completion has already run when the caller receives the
  // id, and isRunning is false for it.
  if (r.options.durationMs <= 0 && r.options.delayMs <= 0) {
    applyAt(r, 1.0);
    complete(r, true);
    return id;
  }
  // A zero duration with a delay becomes 1 ms, so a delay of 100 ends at 101.
  r.options.durationMs = std::max<qint64>(r.options.durationMs, 1);
  auto& entry = running().emplace(id, std::move(r)).first->second;
  scheduleNext(id, entry);
  return id;
}

}  // namespace

// The eased curves are quadratic: at t = 0.5 EaseIn gives 0.25 and EaseOut 0.75, while EaseInOut
// gives 0.125 at t = 0.25.
double applyCurve(Curve c, double t) {
  switch (c) {
    case Curve::Linear:
      return t;
    case Curve::EaseIn:
      return QEasingCurve(QEasingCurve::InQuad).valueForProgress(t);
    case Curve::EaseOut:
      return QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
    case Curve::EaseInOut:
      return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t);
  }
  return t;
}

AnimationId Animator::animate(QWidget* view, const ViewTarget& to, AnimationOptions options,
                              Completion completion) {
  return animate(view, to, options, view, std::move(completion));
}

AnimationId Animator::animate(QWidget* view, const ViewTarget& to, AnimationOptions options,
                              QObject* context, Completion completion) {
  // Must come before the start values are read: the old completion runs inside this call and may
  // itself change the view. The old animation stops where it is, so the new one sets out from
  // there. A property only the old one was moving stays part way.
  stopAll(view, false);
  Running r;
  r.owner = view;
  r.view = view;
  r.context = context ? context : view;
  r.to = to;
  r.from.frame = view->geometry();
  r.from.alpha = alpha(view);
  r.from.rotation = rotation(view);
  r.options = options;
  r.completion = std::move(completion);
  return start(std::move(r));
}

AnimationId Animator::animateValue(QObject* owner, AnimationOptions options,
                                   std::function<void(double)> step, Completion completion) {
  return animateValue(owner, options, std::move(step), owner, std::move(completion));
}

AnimationId Animator::animateValue(QObject* owner, AnimationOptions options,
                                   std::function<void(double)> step, QObject* context,
                                   Completion completion) {
  // No view is recorded, so stopAll and isMoving pass over value animations, and several may run
  // for one owner.
  Running r;
  r.owner = owner;
  r.context = context ? context : owner;
  r.step = [step = std::move(step)](double t) {
    if (step) step(t >= 1.0 ? 1.0 : t);
  };
  r.options = options;
  r.completion = std::move(completion);
  return start(std::move(r));
}

void Animator::stop(AnimationId id, bool finish) { finishRunning(id, finish, finish); }

void Animator::stopAll(QWidget* view, bool finish) {
  auto* kept = runningIfKept();
  if (!kept) return;
  // The ids are gathered first, as each stop erases from the map and runs a completion that may
  // change it further. An id that has gone by its turn is ignored.
  std::vector<AnimationId> ids;
  for (auto& [id, r] : *kept) {
    if (r.view == view && !r.step) ids.push_back(id);
  }
  for (auto id : ids) stop(id, finish);
}

void Animator::keepRecordIn(core::AppContext& context) { context.service<RunningAnimations>(); }

bool Animator::isRunning(AnimationId id) {
  auto* kept = runningIfKept();
  return kept && kept->count(id) > 0;
}
bool Animator::isMoving(const QWidget* view) {
  auto* kept = runningIfKept();
  if (!kept || !view) return false;
  for (const auto& [id, r] : *kept) {
    // Fades and value animations don't move anything on screen by frame or rotation, so they don't
    // count.
    if (!r.view || (!r.to.frame && !r.to.rotation)) continue;
    if (r.view == view || r.view->isAncestorOf(view)) return true;
  }
  return false;
}

int Animator::runningCount() {
  auto* kept = runningIfKept();
  return kept ? static_cast<int>(kept->size()) : 0;
}

// Leaves a running animation alone, whose next frame then overwrites the properties it moves.
void Animator::apply(QWidget* view, const ViewTarget& to) {
  if (to.frame) view->setGeometry(*to.frame);
  if (to.alpha) setAlpha(view, *to.alpha);
  if (to.rotation) setRotation(view, *to.rotation);
}

}  // namespace platform::ui
