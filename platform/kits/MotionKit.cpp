/*
 * Streams accelerometer and pitch samples by polling: each stream has a repeating timer whose tick
 * reads the motion source in force and passes a value on only when there is one. Starting or
 * stopping a stream changes its timer first and then tells the source which sensors are still
 * needed. The build decides whether the machine's source uses Qt Sensors or has no sensors. The
 * keep-awake switch at the end is a separate stored flag.
 */
#include "platform/kits/MotionKit.h"

#include <cmath>

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/kits/KitSlot.h"

#ifdef HC_HAVE_QT_SENSORS
#include <QAccelerometer>
#include <QRotationSensor>
#endif

namespace platform::kits {
namespace {

#ifdef HC_HAVE_QT_SENSORS
// Qt Sensors: the accelerometer in m/s² (turned into g) and the rotation sensor's x
// angle (degrees, turned into radians) as the pitch.
class QtMotionSource final : public MotionSource {
 public:
  // Asks for combined readings, so gravity stays in the samples, and connects both sensors once;
  // the two results answer the availability queries from then on.
  QtMotionSource() {
    accel_.setAccelerationMode(QAccelerometer::Combined);
    accelPresent_ = accel_.connectToBackend();
    rotationPresent_ = rotation_.connectToBackend();
  }
  bool hasAccelerometer() const override { return accelPresent_; }
  bool hasAttitude() const override { return rotationPresent_; }
  std::optional<Acceleration> acceleration() override {
    const QAccelerometerReading* r = accel_.reading();
    if (!r) return std::nullopt;
    // Metres per second squared in one g: a Qt reading of 9.80665 on an axis comes out as -1.
    constexpr double kG = 9.80665;
    // Qt's axes point the other way round from the phone's (gravity reads +1 g upward).
    return Acceleration{-r->x() / kG, -r->y() / kG, -r->z() / kG};
  }
  std::optional<double> pitch() override {
    const QRotationReading* r = rotation_.reading();
    if (!r) return std::nullopt;
    return r->x() * M_PI / 180.0;
  }
  void setActive(bool accelerometer, bool attitude) override {
    accelerometer ? accel_.start() : accel_.stop();
    attitude ? rotation_.start() : rotation_.stop();
  }

 private:
  QAccelerometer accel_;
  QRotationSensor rotation_;
  bool accelPresent_ = false;
  bool rotationPresent_ = false;
};
using MachineMotionSource = QtMotionSource;
#else
class NoMotionSource final : public MotionSource {
 public:
  bool hasAccelerometer() const override { return false; }
  bool hasAttitude() const override { return false; }
  std::optional<Acceleration> acceleration() override { return std::nullopt; }
  std::optional<double> pitch() override { return std::nullopt; }
};
using MachineMotionSource = NoMotionSource;
#endif

// Rounds to whole milliseconds but never below 1, so 0.1 s gives 100, while 0 or 0.0004 s gives 1
// rather than a zero period.
qint64 intervalMs(double seconds) { return std::max<qint64>(1, std::llround(seconds * 1000.0)); }

}  // namespace

MotionSource& motionSource() { return kitInForce<MotionSource, MachineMotionSource>(); }

void installMotionSource(std::unique_ptr<MotionSource> source) {
  installKit<MotionSource>(std::move(source));
}

MotionManager::MotionManager() = default;

MotionManager::~MotionManager() {
  // Read before the timers stop, since afterwards it would be false. A manager with no stream
  // running leaves the source alone, and so does one that outlives the application context.
  const bool was = accelTimer_.isActive() || motionTimer_.isActive();
  accelTimer_.stop();
  motionTimer_.stop();
  if (was && core::AppContext::exists()) motionSource().setActive(false, false);
}

bool MotionManager::isAccelerometerAvailable() const { return motionSource().hasAccelerometer(); }
bool MotionManager::isDeviceMotionAvailable() const { return motionSource().hasAttitude(); }

// Derives both flags from the timers, so it must run after a timer changes; stopping one stream
// leaves the other's sensor on.
void MotionManager::updateActive() {
  motionSource().setActive(accelTimer_.isActive(), motionTimer_.isActive());
}

void MotionManager::startAccelerometerUpdates(std::function<void(const Acceleration&)> handler) {
  accelHandler_ = std::move(handler);
  if (!isAccelerometerAvailable()) return;
  // The interval is read once here, so a later change to it takes effect at the next start.
  accelTimer_.startRepeating(intervalMs(accelInterval_), [this] {
    if (auto a = motionSource().acceleration(); a && accelHandler_) accelHandler_(*a);
  });
  updateActive();
}

void MotionManager::stopAccelerometerUpdates() {
  accelTimer_.stop();
  accelHandler_ = nullptr;
  updateActive();
}

void MotionManager::startDeviceMotionUpdates(std::function<void(double)> handler) {
  motionHandler_ = std::move(handler);
  if (!isDeviceMotionAvailable()) return;
  motionTimer_.startRepeating(intervalMs(motionInterval_), [this] {
    if (auto p = motionSource().pitch(); p && motionHandler_) motionHandler_(*p);
  });
  updateActive();
}

void MotionManager::stopDeviceMotionUpdates() {
  motionTimer_.stop();
  motionHandler_ = nullptr;
  updateActive();
}

IdleTimer& IdleTimer::shared() { return core::AppContext::current().service<IdleTimer>(); }

void IdleTimer::setIdleTimerDisabled(bool disabled) {
  if (disabled_ == disabled) return;
  disabled_ = disabled;
  core::Log::info(QStringLiteral("idle"),
                  disabled ? QStringLiteral("keep awake on") : QStringLiteral("keep awake off"));
}

}  // namespace platform::kits
