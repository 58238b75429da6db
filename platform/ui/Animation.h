#pragma once
// View animations of frame, alpha and rotation, with delay, curve and completion, timed
// by the platform clock (a 60 Hz clock timer per running animation), so a virtual clock
// in tests runs them to the end deterministically.

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

namespace platform::core {
class AppContext;
}

namespace platform::ui {

enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
  qint64 durationMs = 250;
  qint64 delayMs = 0;
  Curve curve = Curve::EaseInOut;
};

// Final values of one view's animation; unset members stay as they are.
struct ViewTarget {
  std::optional<QRect> frame;
  std::optional<double> alpha;
  std::optional<double> rotation;  // radians
};

using AnimationId = quint64;
using Completion = std::function<void(bool finished)>;

class Animator {
 public:
  // Every completion has an owner and runs only while its owner lives: an owner that
  // goes takes the completion with it, which then never runs, not even with false. The
  // owner is the animated view for `animate`, the owner given to `animateValue`, or the
  // `context` a caller names (as a Qt connection has its context) when the completion
  // looks after something that outlives the view: then it still runs, with false, when
  // the view goes first. An owner that stops its own animations in its destructor still
  // gets their completions (with false), as it has not gone yet.

  // Animates `view` to `to`. A newer animation of the same view replaces the older one,
  // whose completion runs with false. A zero duration (and no delay) applies at once and
  // completes synchronously. The animation ends (with false) when `view` goes.
  static AnimationId animate(QWidget* view, const ViewTarget& to, AnimationOptions options = {},
                             Completion completion = {});
  static AnimationId animate(QWidget* view, const ViewTarget& to, AnimationOptions options,
                             QObject* context, Completion completion);
  // A generic animation: `step` gets the curved progress 0–1 on every frame while
  // `owner` lives; it ends (with false) when `owner` goes.
  static AnimationId animateValue(QObject* owner, AnimationOptions options,
                                  std::function<void(double progress)> step,
                                  Completion completion = {});
  static AnimationId animateValue(QObject* owner, AnimationOptions options,
                                  std::function<void(double progress)> step, QObject* context,
                                  Completion completion);
  // Stops an animation; `finish` jumps it to its end first. Its completion runs with
  // `finish`.
  static void stop(AnimationId id, bool finish = false);
  static void stopAll(QWidget* view, bool finish = false);
  static bool isRunning(AnimationId id);
  // Whether `view` or a view that holds it has a frame or rotation animation under way,
  // one still waiting out its delay included: where `view` shows may still change.
  static bool isMoving(const QWidget* view);
  // Applies `to` at once.
  static void apply(QWidget* view, const ViewTarget& to);
  // Builds the context's record of the animations under way now, should it not have it
  // yet. Whatever keeps views for the context's life calls this when it is built, so the
  // record is made before it and goes after it: views stop their animations as they go.
  static void keepRecordIn(core::AppContext& context);

 private:
  friend struct AnimatorTestApi;
  static int runningCount();
};

double applyCurve(Curve c, double t);

}  // namespace platform::ui
