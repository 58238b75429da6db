#include "platform/ui/AnimationDriver.h"

#include <QCoreApplication>

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"

namespace platform::ui {

namespace {

// Ticks every 16 ms of platform-clock time while Qt has animations running. Elapsed
// time only moves forward, also when a test installs a new clock (which takes the
// driver's timer with it: the driver then arms a new one).
class ClockAnimationDriver : public QAnimationDriver {
 public:
  using QAnimationDriver::QAnimationDriver;

  qint64 elapsed() const override {
    sync();
    return elapsed_;
  }

 protected:
  // Elapsed time counts from the start of each run, as Qt expects of a driver.
  void start() override {
    QAnimationDriver::start();
    clock_ = &core::clock();
    lastMs_ = clock_->elapsedMs();
    elapsed_ = 0;
    arm();
  }
  void stop() override {
    if (core::AppContext::exists() && clock_ == &core::clock()) core::clock().cancel(timer_);
    timer_ = 0;
    QAnimationDriver::stop();
  }

 private:
  // Brings elapsed_ up to the clock in force.
  void sync() const {
    if (!core::AppContext::exists()) return;  // between two contexts: time stands still
    core::Clock* now = &core::clock();
    const qint64 ms = now->elapsedMs();
    // A replaced clock (tests) dropped our timer; time then restarts from the new clock.
    const bool replaced = now != clock_ || (timer_ && !now->isScheduled(timer_));
    if (!replaced) elapsed_ += std::max<qint64>(0, ms - lastMs_);
    clock_ = now;
    lastMs_ = ms;
    if (replaced && isRunning()) const_cast<ClockAnimationDriver*>(this)->arm();
  }
  void arm() {
    clock_ = &core::clock();
    timer_ = core::clock().schedule(16, 16, [this] {
      sync();
      advance();
    });
  }
  mutable core::Clock* clock_ = nullptr;
  mutable qint64 lastMs_ = 0;
  mutable qint64 elapsed_ = 0;
  core::TimerId timer_ = 0;
};

}  // namespace

void installClockAnimationDriver() {
  static ClockAnimationDriver* driver = [] {
    auto* d = new ClockAnimationDriver(QCoreApplication::instance());
    d->install();
    return d;
  }();
  Q_UNUSED(driver);
}

}  // namespace platform::ui
