/*
 * Drives MotionManager from a scripted sensor source on a test clock, then checks the IdleTimer
 * switch. The test sets the source's next readings, advances the clock and compares what the
 * handlers collected; the source's active flags show that start and stop reached it.
 */
#include "platform/kits/MotionKit.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace platform::kits;

TEST(MotionKit, StreamsReadTheSourceAtTheirIntervalUntilStopped) {
  auto owned = std::make_unique<ScriptedMotionSource>();
  // Taken before the move below, which empties the pointer; the test still needs to set readings
  // on the installed source.
  ScriptedMotionSource& source = *owned;
  installMotionSource(std::move(owned));

  MotionManager manager;
  manager.setAccelerometerUpdateInterval(0.1);
  manager.setDeviceMotionUpdateInterval(0.05);
  QList<double> xs, pitches;
  manager.startAccelerometerUpdates([&](const Acceleration& a) { xs << a.x; });
  manager.startDeviceMotionUpdates([&](double p) { pitches << p; });
  EXPECT_TRUE(source.accelerometerActive);
  EXPECT_TRUE(source.attitudeActive);

  hc::test::advance(100);  // nothing to read yet: no samples
  source.nextAcceleration = Acceleration{0.5, 0, 0};
  source.nextPitch = 0.25;
  hc::test::advance(100);
  EXPECT_EQ(xs, QList<double>({0.5}));
  EXPECT_EQ(pitches, QList<double>({0.25, 0.25}));

  manager.stopAccelerometerUpdates();
  EXPECT_FALSE(source.accelerometerActive);
  hc::test::advance(200);
  EXPECT_EQ(xs.size(), 1);
  // At 50 ms per reading, the earlier 100 ms gave 2 and these 200 ms add 4, so stopping the
  // accelerometer leaves this stream running.
  EXPECT_EQ(pitches.size(), 6);
  manager.stopDeviceMotionUpdates();
  EXPECT_FALSE(source.attitudeActive);

  // A missing sensor streams nothing.
  source.accelerometerPresent = false;
  EXPECT_FALSE(manager.isAccelerometerAvailable());
  manager.startAccelerometerUpdates([&](const Acceleration& a) { xs << a.x; });
  hc::test::advance(500);
  EXPECT_EQ(xs.size(), 1);
}

TEST(MotionKit, AMachineWithoutSensorsHasNoAccelerometerAndKeepAwakeIsASwitch) {
  MotionManager manager;
  EXPECT_FALSE(manager.isAccelerometerAvailable());
  EXPECT_FALSE(IdleTimer::shared().isIdleTimerDisabled());
  IdleTimer::shared().setIdleTimerDisabled(true);
  // Set twice, cleared once: the setting is a flag, not a count.
  IdleTimer::shared().setIdleTimerDisabled(true);
  EXPECT_TRUE(IdleTimer::shared().isIdleTimerDisabled());
  IdleTimer::shared().setIdleTimerDisabled(false);
  EXPECT_FALSE(IdleTimer::shared().isIdleTimerDisabled());
}
