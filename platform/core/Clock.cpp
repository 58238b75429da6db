/*
 * Keeps the pending timers for real and virtual time, and holds the random source. schedule()
 * files a timer by id and in a queue sorted by due time, then calls rearm(); fireDue() takes due
 * timers from the front and runs their tasks. The real clock calls fireDue() from one QTimer on
 * the main thread, the virtual one from advance(). entries_ and queue_ change together under
 * mutex_, which fireDue() lets go before it runs a task.
 */
#include "platform/core/Clock.h"

#include "platform/core/AppContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <vector>

namespace platform::core {

namespace {
// Ids are unique across clocks, so a timer handle that outlived a replaced clock can
// never cancel a timer of the new one.
std::atomic<TimerId> g_nextTimerId{1};
}  // namespace

Clock::~Clock() = default;

QTimeZone Clock::timeZone() const {
  std::lock_guard lock(mutex_);
  return zone_;
}

void Clock::setTimeZone(const QTimeZone& zone) {
  std::lock_guard lock(mutex_);
  zone_ = zone;
}

TimerId Clock::schedule(qint64 delayMs, qint64 repeatMs, Task task) {
  TimerId id;
  {
    std::lock_guard lock(mutex_);
    id = g_nextTimerId++;
    // A negative delay counts as 0. At monotonic time 1000 a delay of 250 gives a due time of
    // 1250.
    const qint64 due = monotonicMs() + std::max<qint64>(0, delayMs);
    entries_[id] = Entry{due, std::max<qint64>(0, repeatMs), std::move(task)};
    // The id in the key settles ties: ids grow, so timers with the same due time fire in the order
    // they were scheduled.
    queue_.emplace(std::make_pair(due, id), id);
  }
  rearm();
  return id;
}

void Clock::cancel(TimerId id) {
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // Finds the queue item through the entry's due time, so whoever changes one must change the
    // other, as fireDue() does for repeats.
    queue_.erase(std::make_pair(it->second.due, id));
    entries_.erase(it);
  }
  rearm();
}

bool Clock::isScheduled(TimerId id) const {
  std::lock_guard lock(mutex_);
  return entries_.count(id) != 0;
}

std::size_t Clock::pendingCount() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

qint64 Clock::nextDue() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() ? -1 : queue_.begin()->first.first;
}

void Clock::fireDue(qint64 untilMono) {
  for (;;) {
    Task task;
    TimerId id;
    qint64 due;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty() || queue_.begin()->first.first > untilMono) break;
      auto first = queue_.begin();
      id = first->second;
      due = first->first.first;
      queue_.erase(first);
      Entry& e = entries_.at(id);
      if (e.repeat > 0) {
        // The next round counts from the due time, not from now, so repeats don't drift and missed
        // rounds are made up. Due at 100 with repeat 50, a call with untilMono 220 fires for 100,
        // 150 and 200 and leaves 250 queued. Queuing it before the task runs lets the task cancel
        // its own timer.
        task = e.task;  // the entry keeps its task for the next round
        e.due = due + e.repeat;
        queue_.emplace(std::make_pair(e.due, id), id);
      } else {
        // A one-shot is gone before its task runs, so isScheduled() is already false inside it.
        task = std::move(e.task);
        entries_.erase(id);
      }
    }
    willFire(due);
    if (task) task();
  }
  rearm();
}

// ---- real clock -----------------------------------------------------------

struct RealClock::Impl {
  QElapsedTimer elapsed;
  QPointer<QTimer> timer;  // lives on the main thread, owned by the application
  std::atomic<bool> rearmPosted{false};
};

RealClock::RealClock() : impl_(std::make_unique<Impl>()) { impl_->elapsed.start(); }

RealClock::~RealClock() {
  // The application owns the timer and may have deleted it first; the QPointer is then null.
  if (!impl_->timer) return;
  if (isMainThread()) {
    delete impl_->timer;
  } else {
    // A QTimer must be deleted on its own thread. The connection's lambda holds this clock, so it
    // is cut before the deletion is left to the event loop.
    impl_->timer->disconnect();
    impl_->timer->deleteLater();
  }
}

qint64 RealClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

qint64 RealClock::monotonicMs() const { return impl_->elapsed.elapsed(); }

void RealClock::rearm() {
  // Without an application there is no event loop to run a QTimer. The entries stay queued, and a
  // later rearm() picks them up.
  if (!QCoreApplication::instance()) return;
  if (!isMainThread()) {
    // Many changes from other threads share one posted rearm. The flag is cleared before rearm()
    // reads the queue, so a change that comes later posts again.
    if (!impl_->rearmPosted.exchange(true)) {
      dispatchMain([this] {
        impl_->rearmPosted = false;
        rearm();
      });
    }
    return;
  }
  if (!impl_->timer) {
    impl_->timer = new QTimer(QCoreApplication::instance());
    impl_->timer->setSingleShot(true);
    impl_->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(impl_->timer, &QTimer::timeout, [this] { fireDue(monotonicMs()); });
  }
  const qint64 due = nextDue();
  if (due < 0) {
    impl_->timer->stop();
    return;
  }
  const qint64 wait = std::max<qint64>(0, due - monotonicMs());
  // The wait is cut to 24 hours, 86400000 ms, which fits an int. Waking early is harmless:
  // fireDue() finds nothing due and rearms for the rest.
  impl_->timer->start(static_cast<int>(std::min<qint64>(wait, 24LL * 3600 * 1000)));
}

// ---- virtual clock --------------------------------------------------------

VirtualClock::VirtualClock(qint64 startMs) : wall_(startMs) {}

qint64 VirtualClock::nowMs() const { return wall_.load(); }

void VirtualClock::setNowMs(qint64 ms) { wall_ = ms; }

qint64 VirtualClock::monotonicMs() const { return mono_.load(); }

void VirtualClock::willFire(qint64 dueMono) {
  // Wall and monotonic time move by the same step, so an offset made by setNowMs() stays. A timer
  // already due gives a step of 0 or less, and time never runs back here.
  const qint64 step = dueMono - mono_.load();
  if (step > 0) {
    mono_ += step;
    wall_ += step;
  }
  drainMainQueue();
}

void VirtualClock::advance(qint64 ms) {
  drainMainQueue();
  // The target is fixed before anything fires, so timers that tasks add inside the span fire too.
  // In advance(100) from 0, a timer at 30 that schedules another after 50 gives firings at 30 and
  // 80, and the remaining 20 is added at the end.
  const qint64 target = mono_.load() + std::max<qint64>(0, ms);
  fireDue(target);
  const qint64 rest = target - mono_.load();
  mono_ += rest;
  wall_ += rest;
  drainMainQueue();
}

// ---- the clock in force ----------------------------------------------------

Clock& clock() { return AppContext::current().clock(); }

void installClock(std::unique_ptr<Clock> c) { AppContext::current().installClock(std::move(c)); }

TimerId afterDelay(qint64 delayMs, Task task) {
  return clock().schedule(delayMs, 0, std::move(task));
}

TimerId afterDelay(qint64 delayMs, QueuePtr queue, Task task) {
  // The timer only hands the task to the queue. Once it has fired, cancelling its id no longer
  // holds the task back.
  return clock().schedule(delayMs, 0, [queue = std::move(queue), task = std::move(task)] {
    queue->async(task);
  });
}

void Timer::start(qint64 delayMs, qint64 repeatMs, Task task) {
  stop();
  id_ = clock().schedule(delayMs, repeatMs, std::move(task));
}

void Timer::stop() {
  // With no context left, its clock and every timer on it are gone already.
  if (id_ && AppContext::exists()) clock().cancel(id_);
  // Ids start at 1, so 0 can stand for no timer, which makes a second stop() do nothing.
  id_ = 0;
}

bool Timer::isActive() const { return id_ && AppContext::exists() && clock().isScheduled(id_); }

// ---- random ----------------------------------------------------------------

Random::Random() : engine_(std::random_device{}()) {}

Random& Random::shared() { return AppContext::current().random(); }

void Random::seed(std::uint64_t s) {
  std::lock_guard lock(mutex_);
  engine_.seed(s);
}

std::uint32_t Random::next() {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint32_t>(engine_());
}

std::uint32_t Random::uniform(std::uint32_t bound) {
  // With a bound of 0, bound - 1 would wrap round to 4294967295. A bound of 6 gives 0 to 5.
  if (bound == 0) return 0;
  std::lock_guard lock(mutex_);
  return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(engine_);
}

double Random::unit() {
  std::lock_guard lock(mutex_);
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
}

}  // namespace platform::core
