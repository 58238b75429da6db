#pragma once
// The phone's motion sensors as the app uses them: accelerometer samples (in g) and the
// attitude's pitch (radians), each streamed at its own interval on the platform clock to
// a handler on the main thread; whether there is an accelerometer; and keep-awake (the
// application's idle timer switched off so the screen neither dims nor locks).
//
// The samples come from a MotionSource: Qt Sensors' accelerometer and rotation sensor
// when the build has Qt Sensors and the machine has them, else none (a desktop has no
// accelerometer). Tests install a ScriptedMotionSource, whose values they set between
// clock steps. Each stream reads the source once per interval, so a scripted value
// reaches the handler at the next tick.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Clock.h"

namespace platform::kits {

struct Acceleration {
  double x = 0, y = 0, z = 0;  // g
  bool operator==(const Acceleration&) const = default;
};

// What the motion manager reads.
class MotionSource {
 public:
  virtual ~MotionSource() = default;
  virtual bool hasAccelerometer() const = 0;
  virtual bool hasAttitude() const = 0;
  // The latest values; none while the sensor has nothing to say.
  virtual std::optional<Acceleration> acceleration() = 0;
  virtual std::optional<double> pitch() = 0;
  // The manager starts and stops the sensors with the streams.
  virtual void setActive(bool accelerometer, bool attitude) {
    (void)accelerometer;
    (void)attitude;
  }
};

// Values set by a test.
class ScriptedMotionSource : public MotionSource {
 public:
  bool accelerometerPresent = true;
  bool attitudePresent = true;
  std::optional<Acceleration> nextAcceleration;
  std::optional<double> nextPitch;
  bool accelerometerActive = false;
  bool attitudeActive = false;

  bool hasAccelerometer() const override { return accelerometerPresent; }
  bool hasAttitude() const override { return attitudePresent; }
  std::optional<Acceleration> acceleration() override { return nextAcceleration; }
  std::optional<double> pitch() override { return nextPitch; }
  void setActive(bool accelerometer, bool attitude) override {
    accelerometerActive = accelerometer;
    attitudeActive = attitude;
  }
};

// The source in force: the installed one, else the machine's (made on first use).
MotionSource& motionSource();
void installMotionSource(std::unique_ptr<MotionSource> source);

// One object per user of the sensors (CoreMotion's manager); its streams stop when it
// goes. Main thread.
class MotionManager {
 public:
  MotionManager();
  ~MotionManager();
  MotionManager(const MotionManager&) = delete;
  MotionManager& operator=(const MotionManager&) = delete;

  // Seconds between samples.
  double accelerometerUpdateInterval() const { return accelInterval_; }
  void setAccelerometerUpdateInterval(double seconds) { accelInterval_ = seconds; }
  double deviceMotionUpdateInterval() const { return motionInterval_; }
  void setDeviceMotionUpdateInterval(double seconds) { motionInterval_ = seconds; }

  bool isAccelerometerAvailable() const;
  bool isDeviceMotionAvailable() const;
  bool isAccelerometerActive() const { return accelTimer_.isActive(); }
  bool isDeviceMotionActive() const { return motionTimer_.isActive(); }

  // Streams until stopped; a second start replaces the handler. Nothing streams when
  // the sensor is missing.
  void startAccelerometerUpdates(std::function<void(const Acceleration&)> handler);
  void stopAccelerometerUpdates();
  void startDeviceMotionUpdates(std::function<void(double pitch)> handler);
  void stopDeviceMotionUpdates();

 private:
  void updateActive();
  double accelInterval_ = 0.1;
  double motionInterval_ = 0.1;
  core::Timer accelTimer_;
  core::Timer motionTimer_;
  std::function<void(const Acceleration&)> accelHandler_;
  std::function<void(double)> motionHandler_;
};

// The application's idle timer. Keep-awake is a switch, as on the phone: the last set
// wins. A desktop session's screen saver is not touched; the state is for the app and
// tests to read.
class IdleTimer {
 public:
  static IdleTimer& shared();
  bool isIdleTimerDisabled() const { return disabled_; }
  void setIdleTimerDisabled(bool disabled);

 private:
  bool disabled_ = false;
};

}  // namespace platform::kits
