#pragma once
// The clock every timer, delay and time-out goes through. The app runs on real time;
// tests install a VirtualClock and drive it with advance(), which fires due timers in
// order on the main thread without any real waiting.

#include "platform/core/Dispatch.h"

#include <QTimeZone>
#include <QtGlobal>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>

namespace platform::core {

using TimerId = std::uint64_t;

class Clock {
 public:
  virtual ~Clock();

  // Wall time since 1970. The user (or the network's time) may set it back or forward at
  // any moment: never measure how long something took on it.
  virtual qint64 nowMs() const = 0;
  double now() const { return static_cast<double>(nowMs()) / 1000.0; }
  qint64 nowSeconds() const { return nowMs() / 1000; }
  // Time since an arbitrary start that only goes forward (the time timers are measured
  // on), unmoved by the wall clock's changes: for how long something has been running.
  qint64 elapsedMs() const { return monotonicMs(); }

  // The device's time zone (injectable).
  QTimeZone timeZone() const;
  void setTimeZone(const QTimeZone& zone);

  // Schedules `task` to run on the main thread after `delayMs`, then every
  // `repeatMs` when that is positive. Callable from any thread. Answers an id for
  // cancel(); ids are never reused.
  TimerId schedule(qint64 delayMs, qint64 repeatMs, Task task);
  // Stops a timer; a cancelled timer never fires again, also when cancelled from
  // inside its own task.
  void cancel(TimerId id);
  bool isScheduled(TimerId id) const;

 protected:
  // Monotonic time that timers are measured on.
  virtual qint64 monotonicMs() const = 0;
  // Tells the clock that the earliest due time may have changed.
  virtual void rearm() = 0;
  // Runs every timer due at or before `untilMono`, in due order; each task sees the
  // clock at its own due time when the clock is virtual.
  void fireDue(qint64 untilMono);
  // Earliest due time, or -1.
  qint64 nextDue() const;
  virtual void willFire(qint64 dueMono) {}

 private:
  friend struct ClockTestApi;
  // How many timers are waiting.
  std::size_t pendingCount() const;

  struct Entry {
    qint64 due;
    qint64 repeat;
    Task task;
  };
  mutable std::recursive_mutex mutex_;
  std::multimap<std::pair<qint64, TimerId>, TimerId> queue_;  // (due, id) -> id
  std::map<TimerId, Entry> entries_;
  QTimeZone zone_ = QTimeZone::systemTimeZone();
};

// The application context's clock: a real clock in the app, a virtual one in tests.
Clock& clock();
// Replaces the clock in force (tests). Timers of the old clock are dropped.
void installClock(std::unique_ptr<Clock> clock);

class RealClock final : public Clock {
 public:
  RealClock();
  ~RealClock() override;
  qint64 nowMs() const override;

 protected:
  qint64 monotonicMs() const override;
  void rearm() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(qint64 startMs = 1717200000000);  // 2024-06-01 00:00 UTC
  qint64 nowMs() const override;
  // Sets the wall time alone, as a user setting the device's clock would: the elapsed
  // time and the timers do not move.
  void setNowMs(qint64 ms);
  // Moves time forward by `ms`, firing every timer that falls due on the way, in
  // order, on the calling (main) thread. Work posted to the main queue is run
  // before and after each timer.
  void advance(qint64 ms);

 protected:
  qint64 monotonicMs() const override;
  void rearm() override {}
  void willFire(qint64 dueMono) override;

 private:
  std::atomic<qint64> wall_;
  std::atomic<qint64> mono_{0};
};

// Convenience: run `task` once after `delayMs` on the main thread.
TimerId afterDelay(qint64 delayMs, Task task);
// Run `task` after `delayMs` on `queue`.
TimerId afterDelay(qint64 delayMs, QueuePtr queue, Task task);

// A timer owned by its holder: stops when destroyed.
class Timer {
 public:
  Timer() = default;
  ~Timer() { stop(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void start(qint64 delayMs, qint64 repeatMs, Task task);
  void startOnce(qint64 delayMs, Task task) { start(delayMs, 0, std::move(task)); }
  void startRepeating(qint64 intervalMs, Task task) {
    start(intervalMs, intervalMs, std::move(task));
  }
  void stop();
  bool isActive() const;

 private:
  TimerId id_ = 0;
};

// The random source (injectable seed for tests).
class Random {
 public:
  // The context's random source.
  static Random& shared();
  Random();
  void seed(std::uint64_t seed);
  std::uint32_t next();
  // Uniform in [0, bound).
  std::uint32_t uniform(std::uint32_t bound);
  double unit();  // [0, 1)

 private:
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

}  // namespace platform::core
