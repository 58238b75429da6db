#pragma once
// A repeating timer with a next firing time that can be moved (paused into the far
// future, or brought forward to now), on the platform clock.

#include <QObject>

#include "platform/core/Clock.h"

namespace platform::ui {

class ScheduledTimer {
 public:
  ScheduledTimer() = default;
  ~ScheduledTimer() { invalidate(); }
  ScheduledTimer(const ScheduledTimer&) = delete;
  ScheduledTimer& operator=(const ScheduledTimer&) = delete;

  // Fires every `intervalMs` (once when `repeats` is false) from now + intervalMs.
  void schedule(qint64 intervalMs, bool repeats, core::Task task);
  void invalidate();
  bool isValid() const { return valid_; }
  qint64 interval() const { return interval_; }
  // The next firing time on the clock's elapsed time (elapsedMs(), which the wall clock
  // set back or forward does not move); -1 while paused into the far future.
  qint64 fireDate() const { return fireAt_; }
  // Moves the next firing: `atMs` on the clock's elapsed time, or -1 for never (until moved
  // again). A time in the past fires at once.
  void setFireDate(qint64 atMs);
  void fire();

 private:
  void arm();
  core::Task task_;
  qint64 interval_ = 0;
  qint64 fireAt_ = -1;
  bool repeats_ = false;
  bool valid_ = false;
  core::Timer timer_;
};

}  // namespace platform::ui
