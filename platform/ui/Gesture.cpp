/*
 * Recognises taps, long presses, pans, edge pans and swipes from the application's raw mouse and
 * touch events. One router filters window events, finds the touched view and collects the enabled
 * recognisers on it and its ancestors, which then receive that touch until it ends or is
 * cancelled. Each recogniser's began, moved and ended hooks judge the movement and report through
 * setState, where conflicts, vetoes and waits between recognisers are settled. The router is told
 * of successes and failures so that it can fail rivals or wake those that waited. Views can also
 * be held, which makes the router swallow touches that start in them.
 */
#include "platform/ui/Gesture.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTouchEvent>
#include <QWindow>
#include <cmath>

#include "platform/core/AppContext.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScreenState.h"
#include "platform/ui/View.h"

namespace platform::ui {

// Feeds window-level mouse and touch input to the recognisers of the touched view and
// its ancestors: an application event filter, one per application context.
class GestureRouter : public QObject {
 public:
  static GestureRouter& shared() { return core::AppContext::current().service<GestureRouter>(); }
  // Null once the context (and with it the router) has gone.
  static GestureRouter* existing() {
    return core::AppContext::exists() ? core::AppContext::current().existing<GestureRouter>()
                                      : nullptr;
  }
  GestureRouter() { qApp->installEventFilter(this); }

  // Keyed by the bare address, so an entry must not outlive its view. The recognisers inside are
  // weak references and are checked for null before use.
  QHash<const QWidget*, std::vector<QPointer<GestureRecognizer>>> attached;
  // The recognisers taking part in the current touch, innermost view first, as gathered by begin.
  // setState looks here for rivals.
  std::vector<QPointer<GestureRecognizer>> active;
  // The view the touch in progress went to.
  QPointer<QWidget> touched;

  void recognized(GestureRecognizer* r);
  void failed(GestureRecognizer* r);
  // A hold began on `view`: a touch under way there ends cancelled, and the rest of it is
  // dropped.
  void holdBegan(QWidget* view);
  // One willing side is enough: if either recogniser's callback agrees to the other, neither
  // blocks the other.
  static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    return (a.shouldRecognizeSimultaneously && a.shouldRecognizeSimultaneously(b)) ||
           (b.shouldRecognizeSimultaneously && b.shouldRecognizeSimultaneously(a));
  }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void begin(QWindow* window, QPointF local, const std::vector<GestureRecognizer::Touch>& t);
  void move(const std::vector<GestureRecognizer::Touch>& t);
  void end(const std::vector<GestureRecognizer::Touch>& t, bool cancelled);
  // Whether `e` belongs to a touch that a held view keeps (holdInput): such a touch is
  // dropped here, before any recogniser or widget sees it.
  bool dropsHeld(QWindow* window, QEvent* e);
  // Set from begin to end. It keeps mouse moves without a press away from the recognisers, and a
  // second press from starting a new touch.
  bool down_ = false;
  // The touch in progress is being dropped.
  bool dropping_ = false;
};

namespace {

std::vector<GestureRecognizer::Touch> touchesOf(const QTouchEvent* e, bool dropReleased) {
  std::vector<GestureRecognizer::Touch> out;
  for (const auto& p : e->points()) {
    // An update still lists a finger that has just lifted, so it is left out of the count. At
    // TouchEnd the released points are kept, because they give the final position.
    if (dropReleased && p.state() == QEventPoint::Released) continue;
    out.push_back({p.id(), p.globalPosition()});
  }
  return out;
}

QWidget* topLevelFor(QWindow* window) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowHandle() == window) return w;
  }
  return nullptr;
}

// For touches at (0, 0) and (10, 20) this gives (5, 10). An empty list gives (0, 0) instead of a
// division by zero.
QPointF centroid(const std::vector<GestureRecognizer::Touch>& t) {
  QPointF c;
  for (const auto& x : t) c += x.global;
  return t.empty() ? c : c / double(t.size());
}

// The touches as `r`'s view sees them: inside turned views a touch lies where it is drawn.
std::vector<GestureRecognizer::Touch> touchesFor(const GestureRecognizer& r,
                                                 const std::vector<GestureRecognizer::Touch>& t) {
  const QWidget* v = r.view();
  if (!v) return t;
  std::vector<GestureRecognizer::Touch> out = t;
  // The corrected point is turned back into a global one, so a later mapFromGlobal on the same
  // view yields the local point found here. The recognisers can then use plain global positions
  // throughout.
  for (auto& touch : out) touch.global = v->mapToGlobal(mapFromDrawnGlobal(v, touch.global));
  return out;
}

// A recogniser in one of these states gets no more moved or ended calls until reset puts it back
// to Possible.
bool isTerminal(GestureState s) {
  return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}

}  // namespace

bool GestureRouter::eventFilter(QObject* obj, QEvent* e) {
  // Only mouse and touch events matter: everything else (hover events sent to items that
  // are being torn down among them) passes without the object being looked at.
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      break;
    default:
      return false;
  }
  // Only live windows: a window re-created while a press is delivered (the browser
  // engine's first page does so) may be gone when the press reaches this filter, so the
  // receiver is looked up among the windows, never looked into.
  QWindow* window = nullptr;
  for (QWindow* w : QGuiApplication::allWindows()) {
    if (w == obj) window = w;
  }
  if (!window) return false;
  if (dropsHeld(window, e)) return true;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      // Mouse events that Qt makes out of touches are skipped, as the touch events themselves
      // already drive the recognisers. The filter returns false for these and for the input it
      // does use, so widgets receive it as well.
      if (me->source() != Qt::MouseEventNotSynthesized) return false;
      std::vector<GestureRecognizer::Touch> t{{0, me->globalPosition()}};
      if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && !down_) {
        begin(window, me->position(), t);
      } else if (e->type() == QEvent::MouseMove && down_) {
        move(t);
      } else if (e->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton &&
                 down_) {
        end(t, false);
      }
      return false;
    }
    case QEvent::TouchBegin:
      begin(window, static_cast<QTouchEvent*>(e)->points().first().position(),
            touchesOf(static_cast<QTouchEvent*>(e), false));
      return false;
    case QEvent::TouchUpdate: {
      auto* te = static_cast<QTouchEvent*>(e);
      bool anyPressed = false;
      for (const auto& p : te->points()) anyPressed |= p.state() == QEventPoint::Pressed;
      // A further finger goes through touchesBegan so that maxTouches_ can grow. As tracking_ is
      // already set there, the start point and start time stay those of the first finger.
      if (anyPressed) {
        for (auto& r : active) {
          if (r) r->touchesBegan(touchesFor(*r, touchesOf(te, true)));
        }
      } else {
        move(touchesOf(te, true));
      }
      return false;
    }
    case QEvent::TouchEnd:
      end(touchesOf(static_cast<QTouchEvent*>(e), false), false);
      return false;
    case QEvent::TouchCancel:
      end({}, true);
      return false;
    default:
      return false;
  }
}

bool GestureRouter::dropsHeld(QWindow* window, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin: {
      QPointF local;
      if (e->type() == QEvent::TouchBegin) {
        const auto* te = static_cast<QTouchEvent*>(e);
        if (te->points().isEmpty()) return dropping_;
        local = te->points().first().position();
        dropping_ = false;
      } else {
        const auto* me = static_cast<QMouseEvent*>(e);
        local = me->position();
        // The first button down starts a new touch (a release that never came ends the
        // last one); a further button joins the touch in progress.
        if (me->buttons() == me->button() && e->type() == QEvent::MouseButtonPress) {
          dropping_ = false;
        } else if (dropping_) {
          return true;
        }
      }
      QWidget* top = topLevelFor(window);
      QWidget* target = top ? hitTest(top, local) : nullptr;
      // Only the start of a touch is tested against the holds. Later events follow dropping_, so a
      // touch keeps one fate even if the hold is released midway.
      if (!target || !isInputHeld(target)) return false;
      dropping_ = true;
      return true;
    }
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
      return dropping_;
    case QEvent::MouseButtonRelease:
      if (!dropping_) return false;
      // With two buttons down, letting one go leaves the other in buttons(), so dropping continues
      // until the last one is up. That last release is swallowed too.
      if (static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton) dropping_ = false;
      return true;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      if (!dropping_) return false;
      dropping_ = false;
      return true;
    default:
      return false;
  }
}

// Leaves a touch outside the held view alone. Recognisers are cancelled first, then the controls
// inside, which would otherwise stay pressed: once dropping_ is set, the release never reaches
// them.
void GestureRouter::holdBegan(QWidget* view) {
  if (!down_ || !touched || (touched != view && !view->isAncestorOf(touched))) return;
  end({}, true);
  QList<Control*> controls = view->findChildren<Control*>();
  if (auto* c = qobject_cast<Control*>(view)) controls << c;
  for (Control* c : controls) c->cancelTracking();
  dropping_ = true;
}

void holdInput(QWidget* view) {
  if (!view) return;
  // Each call adds an entry, so a view held twice stays held until releaseInput has been called
  // twice.
  ScreenState::shared().inputHeld.append(view);
  GestureRouter::shared().holdBegan(view);
}

void releaseInput(QWidget* view) {
  if (!view || !core::AppContext::exists()) return;
  auto& held = ScreenState::shared().inputHeld;
  const qsizetype i = held.indexOf(view);
  // Takes out one entry only, to match one holdInput. The line after it clears entries that have
  // become null.
  if (i >= 0) held.removeAt(i);
  held.removeAll(nullptr);
}

// A hold covers the view itself and everything below it in the widget tree.
bool isInputHeld(const QWidget* view) {
  for (const auto& h : ScreenState::shared().inputHeld) {
    if (h && (h == view || h->isAncestorOf(view))) return true;
  }
  return false;
}

void GestureRouter::begin(QWindow* window, QPointF local,
                          const std::vector<GestureRecognizer::Touch>& t) {
  QWidget* top = topLevelFor(window);
  if (!top) return;
  QWidget* target = hitTest(top, local);
  // A touch that hits no view goes to the top-level widget, so recognisers attached there still
  // see it.
  if (!target) target = top;
  active.clear();
  touched = target;
  for (QWidget* w = target; w; w = w->parentWidget()) {
    auto it = attached.find(w);
    if (it != attached.end()) {
      for (auto& r : *it) {
        if (r && r->isEnabled()) active.push_back(r);
      }
    }
    if (w == top) break;
  }
  down_ = true;
  // The handlers run over a copy because they may change active: detaching a recogniser erases
  // from it, and a hold that starts in an action clears it.
  auto list = active;
  for (auto& r : list) {
    if (r) r->touchesBegan(touchesFor(*r, t));
  }
}

void GestureRouter::move(const std::vector<GestureRecognizer::Touch>& t) {
  auto list = active;
  for (auto& r : list) {
    if (r) r->touchesMoved(touchesFor(*r, t));
  }
}

void GestureRouter::end(const std::vector<GestureRecognizer::Touch>& t, bool cancelled) {
  down_ = false;
  auto list = active;
  // Emptied before the handlers run, so a recogniser that reaches Ended from here finds no rivals
  // in the list. The checks against active in setState therefore matter while the touch is down.
  active.clear();
  for (auto& r : list) {
    if (!r) continue;
    if (cancelled) {
      r->touchesCancelled();
    } else {
      r->touchesEnded(touchesFor(*r, t));
    }
  }
}

// Called after a recogniser has succeeded. Those still undecided on the same touch are failed,
// unless the pair may run together; rivals already running were dealt with in setState beforehand.
void GestureRouter::recognized(GestureRecognizer* r) {
  for (auto& o : active) {
    if (!o || o == r || o->state() != GestureState::Possible) continue;
    if (!simultaneous(*r, *o)) o->setState(GestureState::Failed);
  }
}

// Searches all attached recognisers, not the active ones, because a failure can come after the
// touch. A double tap fails 350 ms after the first tap ended, when active is empty, and only then
// may a waiting single tap fire.
void GestureRouter::failed(GestureRecognizer* r) {
  for (auto& list : attached) {
    for (auto& o : list) {
      if (o && o->waiting_ && o->requiredToFail_ == r) o->fire();
    }
  }
}

// ---------------------------------------------------------------------------

GestureRecognizer::GestureRecognizer(Action action, QObject* parent)
    : QObject(parent), action_(std::move(action)) {}

GestureRecognizer::~GestureRecognizer() { removeFromView(); }

// A recogniser sits on one view at a time, so adding it elsewhere detaches it first. One without a
// parent becomes the view's child and is destroyed with it.
void GestureRecognizer::addToView(QWidget* view) {
  removeFromView();
  if (!view) return;
  view_ = view;
  if (!parent()) setParent(view);
  view->setAttribute(Qt::WA_AcceptTouchEvents);
  auto& router = GestureRouter::shared();
  // Connects once per view. Since removeFromView leaves an empty entry behind, this test stays
  // true for the next recogniser and no second connection is made.
  if (!router.attached.contains(view)) {
    // A view that goes takes its entry along (its address may be reused).
    QObject::connect(view, &QObject::destroyed, &router,
                     [&router, view] { router.attached.remove(view); });
  }
  router.attached[view].push_back(this);
}

void GestureRecognizer::removeFromView() {
  if (!view_) return;
  GestureRouter* found = GestureRouter::existing();
  // During shutdown the router may be gone before the recogniser. There is then no list to clean,
  // and asking for the shared router would need a context that no longer exists.
  if (!found) {
    view_ = nullptr;
    return;
  }
  auto& router = *found;
  auto it = router.attached.find(view_.data());
  if (it != router.attached.end()) {
    std::erase_if(*it, [this](const QPointer<GestureRecognizer>& p) { return !p || p == this; });
    // The empty entry stays until the view goes.
  }
  std::erase_if(router.active, [this](const QPointer<GestureRecognizer>& p) { return p == this; });
  view_ = nullptr;
  reset();
}

// Switching off a running gesture reports Cancelled through stateChanged, but the action is not
// called for that state. The recogniser then returns to Possible.
void GestureRecognizer::setEnabled(bool e) {
  enabled_ = e;
  if (!e) {
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
      setState(GestureState::Cancelled);
    }
    reset();
  }
}

QPointF GestureRecognizer::locationInView(const QWidget* in) const {
  if (!in) in = view_;
  return in ? in->mapFromGlobal(currentGlobal_) : currentGlobal_;
}

// Runs for the first finger and again for each update that brings another. The start values and
// began() belong to the first call alone, while the counts and the centroid follow every call.
void GestureRecognizer::touchesBegan(const std::vector<Touch>& all) {
  if (!enabled_) return;
  const bool first = !tracking_;
  tracking_ = true;
  touchCount_ = static_cast<int>(all.size());
  maxTouches_ = std::max(maxTouches_, touchCount_);
  touches_ = all;
  currentGlobal_ = centroid(all);
  if (first) {
    startGlobal_ = currentGlobal_;
    startMs_ = core::clock().elapsedMs();
    if (state_ == GestureState::Possible) began();
  }
}

void GestureRecognizer::touchesMoved(const std::vector<Touch>& all) {
  if (!enabled_ || !tracking_) return;
  touchCount_ = static_cast<int>(all.size());
  touches_ = all;
  currentGlobal_ = centroid(all);
  if (!isTerminal(state_)) moved();
}

// The hook runs while tracking_ is still true, so setState does not reset the recogniser under it
// and the action can still read its values. An empty list keeps the last known position.
void GestureRecognizer::touchesEnded(const std::vector<Touch>& all) {
  if (!enabled_ || !tracking_) return;
  if (!all.empty()) currentGlobal_ = centroid(all);
  if (!isTerminal(state_)) ended();
  tracking_ = false;
  touchCount_ = 0;
  maxTouches_ = 0;
  // A recogniser still in Possible is not reset, which preserves waiting_ and the count of a
  // multiple tap between touches.
  if (isTerminal(state_)) reset();
}

// Only a gesture that has begun is told through cancelled(); an undecided one is reset silently,
// which also drops a pending wait.
void GestureRecognizer::touchesCancelled() {
  if (!tracking_) return;
  if (state_ == GestureState::Began || state_ == GestureState::Changed) cancelled();
  tracking_ = false;
  touchCount_ = 0;
  maxTouches_ = 0;
  reset();
}

void GestureRecognizer::reset() {
  state_ = GestureState::Possible;
  waiting_ = false;
  resetState();
}

// The gate for every state change except fire() and reset(). A first recognition can be turned
// into Failed by shouldBegin, by a drag inside the view or by a running rival, and can be
// postponed by requiredToFail_. Later changes of a running gesture skip these checks.
void GestureRecognizer::setState(GestureState s) {
  const bool recognizes =
      s == GestureState::Began || (s == GestureState::Ended && state_ == GestureState::Possible);
  if (recognizes) {
    if ((shouldBegin && !shouldBegin()) || (yieldsToDragsInside && dragTakenInside())) {
      s = GestureState::Failed;
    } else {
      for (auto& o : GestureRouter::shared().active) {
        if (o && o != this &&
            (o->state() == GestureState::Began || o->state() == GestureState::Changed) &&
            !GestureRouter::simultaneous(*this, *o)) {
          s = GestureState::Failed;
        }
      }
    }
    if (s != GestureState::Failed && requiredToFail_) {
      const GestureState other = requiredToFail_->state();
      if (other == GestureState::Began || other == GestureState::Changed) {
        s = GestureState::Failed;
      } else if (other == GestureState::Possible &&
                 (requiredToFail_->tracking_ || requiredToFail_->touchCount_ > 0 ||
                  requiredToFail_->property("hc_pending").toBool())) {
        // state_ stays Possible and no signal is sent. When the other one fails, the router calls
        // fire() to finish the recognition.
        waiting_ = true;
        return;
      }
    }
  }
  state_ = s;
  emit stateChanged(s);
  if (recognizes && s != GestureState::Failed) GestureRouter::shared().recognized(this);
  if (s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended) {
    if (action_) action_(*this);
  }
  if (s == GestureState::Failed) {
    waiting_ = false;
    GestureRouter::shared().failed(this);
  }
  // During a touch the final state is kept, so the rest of that touch is ignored and touchesEnded
  // does the reset. When a timer brings the result after the touch, the reset has to happen here.
  if (isTerminal(state_) && !tracking_) reset();
}

// Tells whether something deeper than this view already follows the drag: first the running pans
// of inner views, then the controls under the finger. setState asks this when yieldsToDragsInside
// is set.
bool GestureRecognizer::dragTakenInside() const {
  const QWidget* own = view_;
  if (!own) return false;
  // A switched-off view (a disabled dial) follows nothing.
  const auto inside = [own](const QWidget* w) {
    return w && w != own && own->isAncestorOf(w) && w->isEnabled();
  };
  GestureRouter& router = GestureRouter::shared();
  for (const auto& o : router.active) {
    const auto* pan = qobject_cast<const PanGestureRecognizer*>(o.data());
    if (pan && inside(pan->view()) && pan->followsDragNow()) return true;
  }
  return controlFollowsDragInside();
}

// Climbs from the touched view and stops below the recogniser's own view. A disabled widget on the
// way ends the search with false. Controls are asked with the whole movement since the touch
// began.
bool GestureRecognizer::controlFollowsDragInside() const {
  const QWidget* own = view_;
  if (!own) return false;
  const QPointF moved = currentGlobal_ - startGlobal_;
  for (QWidget* w = GestureRouter::shared().touched;
       w && w != own && own->isAncestorOf(w) && w->isEnabled(); w = w->parentWidget()) {
    if (const auto* c = qobject_cast<const Control*>(w); c && c->followsDrag(moved)) return true;
  }
  return false;
}

// Finishes a recognition that had been waiting. It bypasses setState, whose checks were passed
// before the wait. If the finger is still down, the reset is left to touchesEnded.
void GestureRecognizer::fire() {
  waiting_ = false;
  state_ = GestureState::Ended;
  emit stateChanged(state_);
  if (action_) action_(*this);
  if (!tracking_) reset();
}

// --- tap ---------------------------------------------------------------------

namespace {
// Whether a touch at `global` lands on an editable text input inside `view` (not the
// view itself): that touch is the input's, so the user can place the caret and type.
bool landsOnTextInput(const QWidget* view, const QPointF& global) {
  if (!view) return false;
  // childAt returns the deepest widget, such as the viewport of a text edit, so the parents are
  // searched for the input itself. The first input found decides; a read-only one leaves the touch
  // to the tap.
  for (QWidget* w = view->childAt(view->mapFromGlobal(global).toPoint()); w && w != view;
       w = w->parentWidget()) {
    if (auto* line = qobject_cast<QLineEdit*>(w)) return !line->isReadOnly();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w)) return !text->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(w)) return !rich->isReadOnly();
  }
  return false;
}
}  // namespace

void TapGestureRecognizer::began() {
  // Stops the timeout but keeps taps_, so this touch can count as the next tap of a series.
  gap_.stop();
  if (landsOnTextInput(view(), startGlobal_)) {
    setState(GestureState::Failed);
    return;
  }
  // Marks the tap as undecided for recognisers that require it to fail. The mark outlasts the
  // touch while further taps may come.
  setProperty("hc_pending", true);
}

void TapGestureRecognizer::moved() {
  if (QLineF(startGlobal_, currentGlobal_).length() > 10) {
    gap_.stop();
    setProperty("hc_pending", false);
    setState(GestureState::Failed);
  }
}

void TapGestureRecognizer::ended() {
  // Compares the highest count of the touch, as fingers seldom lift together: a two-finger tap may
  // end with one finger down but still has maxTouches_ at 2.
  if (maxTouches_ != numberOfTouchesRequired) {
    setProperty("hc_pending", false);
    setState(GestureState::Failed);
    return;
  }
  // With numberOfTapsRequired at 2, the first lift makes taps_ 1 and starts the 350 ms gap. A
  // second lift makes it 2 and the tap is recognised; if the gap runs out first, the timer clears
  // the count and fails the tap.
  if (++taps_ >= numberOfTapsRequired) {
    taps_ = 0;
    setProperty("hc_pending", false);
    setState(GestureState::Ended);
    return;
  }
  QPointer<TapGestureRecognizer> self(this);
  gap_.startOnce(350, [self] {
    if (!self) return;
    self->taps_ = 0;
    self->setProperty("hc_pending", false);
    self->setState(GestureState::Failed);
  });
}

void TapGestureRecognizer::resetState() {
  // While the gap timer runs, a series is still open, so a reset must not lose its count or its
  // pending mark.
  if (!gap_.isActive()) {
    taps_ = 0;
    setProperty("hc_pending", false);
  }
}

// --- long press --------------------------------------------------------------

void LongPressGestureRecognizer::began() {
  QPointer<LongPressGestureRecognizer> self(this);
  timer_.startOnce(minimumPressDurationMs, [self] {
    // The finger count is checked when the time is up, not at the start, so further fingers may
    // land meanwhile. With a wrong count nothing happens, and the press fails when it is lifted.
    if (!self || self->state() != GestureState::Possible) return;
    if (self->touchCount_ != self->numberOfTouchesRequired) return;
    self->setState(GestureState::Began);
  });
}

void LongPressGestureRecognizer::moved() {
  // allowableMovement limits the finger only until the press is recognised; after that, each move
  // is reported as Changed.
  if (state() == GestureState::Possible) {
    if (QLineF(startGlobal_, currentGlobal_).length() > allowableMovement) {
      timer_.stop();
      setState(GestureState::Failed);
    }
  } else {
    setState(GestureState::Changed);
  }
}

void LongPressGestureRecognizer::ended() {
  timer_.stop();
  if (state() == GestureState::Possible) {
    setState(GestureState::Failed);
  } else {
    setState(GestureState::Ended);
  }
}

void LongPressGestureRecognizer::resetState() { timer_.stop(); }

// --- pan ---------------------------------------------------------------------

namespace {
// Movement is measured in the recogniser's view, so a view shown turned (inside the
// rotation host) sees it as its upright self does; for ordinary views this is the same
// as window space.
QPointF inView(const QWidget* v, const QPointF& global) {
  return v ? v->mapFromGlobal(global) : global;
}
QPointF toGlobal(const QWidget* v, const QPointF& local) { return v ? v->mapToGlobal(local) : local; }
}  // namespace

// The argument is ignored: both points are mapped into the recogniser's own view and subtracted
// there.
QPointF PanGestureRecognizer::translationInView(const QWidget* in) const {
  Q_UNUSED(in);
  return inView(view(), currentGlobal_) - inView(view(), origin_);
}

void PanGestureRecognizer::setTranslation(const QPointF& t, const QWidget* in) {
  Q_UNUSED(in);
  // Shifts the origin so that the translation reads t at the current point. With the finger at x =
  // 130 and t.x = 20 the origin becomes 110; after a move to 135 the translation is 25.
  origin_ = toGlobal(view(), inView(view(), currentGlobal_) - t);
}

// A running pan without a followsDrag callback counts as following any drag.
bool PanGestureRecognizer::followsDragNow() const {
  if (state() != GestureState::Began && state() != GestureState::Changed) return false;
  return !followsDrag || followsDrag(translationInView());
}

void PanGestureRecognizer::began() {
  origin_ = startGlobal_;
  lastPos_ = startGlobal_;
  lastMs_ = startMs_;
  velocity_ = {};
}

void PanGestureRecognizer::moved() {
  const qint64 now = core::clock().elapsedMs();
  // Velocity is in points per second: 12 points in 16 ms give 750. Moves within the same
  // millisecond are skipped, avoiding a division by zero, and their distance goes into the next
  // sample because lastPos_ stays put.
  if (now > lastMs_) {
    velocity_ = (inView(view(), currentGlobal_) - inView(view(), lastPos_)) *
                (1000.0 / double(now - lastMs_));
    lastPos_ = currentGlobal_;
    lastMs_ = now;
  }
  if (state() == GestureState::Possible) {
    // A wrong number of fingers does not fail the pan; it stays Possible and can begin once the
    // count fits.
    if (touchCount_ < minimumNumberOfTouches || touchCount_ > maximumNumberOfTouches) return;
    if (QLineF(startGlobal_, currentGlobal_).length() < 10) return;
    // The origin is the touch's start, so the first translation reported already includes the 10
    // points or more needed to begin.
    origin_ = startGlobal_;
    setState(GestureState::Began);
  } else {
    setState(GestureState::Changed);
  }
}

void PanGestureRecognizer::ended() {
  if (state() == GestureState::Possible) {
    setState(GestureState::Failed);
  } else {
    setState(GestureState::Ended);
  }
}

// Runs after the action for Ended, which can therefore still read the final velocity.
void PanGestureRecognizer::resetState() { velocity_ = {}; }

void ScreenEdgePanGestureRecognizer::began() {
  // The base call sets the origin and sample values before the edge test. In a view 400 wide with
  // an edgeWidth of 20, a touch at x = 380 or beyond counts as right; one away from the chosen
  // edges fails at once.
  PanGestureRecognizer::began();
  if (!view()) return;
  const QPointF p = view()->mapFromGlobal(startGlobal_);
  const bool left = (edges & Left) && p.x() <= edgeWidth;
  const bool right = (edges & Right) && p.x() >= view()->width() - edgeWidth;
  if (!left && !right) setState(GestureState::Failed);
}

// --- swipe -------------------------------------------------------------------

QPointF SwipeGestureRecognizer::startPoint(const QWidget* in) const {
  if (!in) in = view();
  return in ? in->mapFromGlobal(startGlobal_) : startGlobal_;
}

// Recognises during the movement, not at the lift. A move of (40, 15) is a right swipe since 40
// exceeds 30, twice the other axis; (40, 25) has no clear direction and waits for more movement.
// Once a direction is clear, a wrong one or a wrong finger count fails the swipe.
void SwipeGestureRecognizer::moved() {
  if (core::clock().elapsedMs() - startMs_ > 500) {
    setState(GestureState::Failed);
    return;
  }
  const QPointF d = inView(view(), currentGlobal_) - inView(view(), startGlobal_);
  const qreal ax = std::abs(d.x()), ay = std::abs(d.y());
  int dir = 0;
  if (ax >= 30 && ax > 2 * ay) dir = d.x() > 0 ? SwipeRight : SwipeLeft;
  if (ay >= 30 && ay > 2 * ax) dir = d.y() > 0 ? SwipeDown : SwipeUp;
  if (!dir) return;
  if ((direction & dir) && touchCount_ == numberOfTouchesRequired) {
    setState(GestureState::Ended);
  } else {
    setState(GestureState::Failed);
  }
}

// Reached only when the finger lifts before a swipe was recognised, since touchesEnded skips
// terminal states.
void SwipeGestureRecognizer::ended() { setState(GestureState::Failed); }

// Lists the live recognisers in the order they were added. Looking up with find leaves the
// router's table unchanged for a view that has none.
std::vector<GestureRecognizer*> gestureRecognizers(const QWidget* view) {
  std::vector<GestureRecognizer*> out;
  auto& a = GestureRouter::shared().attached;
  auto it = a.find(view);
  if (it != a.end()) {
    for (auto& r : *it) {
      if (r) out.push_back(r);
    }
  }
  return out;
}

}  // namespace platform::ui
