/*
 * Turns the firing time in fireAt_ into a one-shot timer, which arm() replaces whenever that time
 * changes.
 */
#include "platform/ui/ScheduledTimer.h"

namespace platform::ui {

void ScheduledTimer::schedule(qint64 intervalMs, bool repeats, core::Task task) {
  task_ = std::move(task);
  interval_ = std::max<qint64>(intervalMs, 1);
  repeats_ = repeats;
  valid_ = true;
  fireAt_ = core::clock().elapsedMs() + interval_;
  arm();
}

void ScheduledTimer::invalidate() {
  valid_ = false;
  timer_.stop();
  fireAt_ = -1;
}

void ScheduledTimer::setFireDate(qint64 atMs) {
  if (!valid_) return;
  fireAt_ = atMs;
  arm();
}

void ScheduledTimer::arm() {
  timer_.stop();
  if (!valid_ || fireAt_ < 0) return;
  const qint64 delay = std::max<qint64>(0, fireAt_ - core::clock().elapsedMs());
  timer_.startOnce(delay, [this] { fire(); });
}

void ScheduledTimer::fire() {
  if (!valid_) return;
  if (repeats_) {
    // Counted from the actual firing, so delays add up: with an interval of 1000, firing at 5030
    // instead of 5000 makes the next 6030.
    fireAt_ = core::clock().elapsedMs() + interval_;
    arm();
  } else {
    valid_ = false;
    fireAt_ = -1;
  }
  // The copy keeps the task alive if it reschedules this timer while running.
  auto task = task_;
  if (task) task();
}

}  // namespace platform::ui
