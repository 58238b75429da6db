/*
 * Fires timers by advancing a virtual clock by hand and compares what ran, and when, with the
 * clock's own readings. The VirtualClock cases share the clock from hc::test::clock(), so they
 * check differences from a start reading, not absolute times. Where a worker thread or a queue
 * takes part, waitUntil bridges the real time that advancing cannot cover. The RealClock case
 * installs a real clock instead, and the Random case needs no clock.
 */
#include "CoreTestApi.h"
#include "TestSupport.h"

#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

using namespace platform::core;

TEST(VirtualClock, OneShotAndRepeatingFireAtTheirVirtualTimesWithoutWaiting) {
  QElapsedTimer real;
  real.start();
  const qint64 start = hc::test::clock().nowMs();
  std::vector<std::pair<char, qint64>> fired;
  Timer once, tick;
  // Reading the clock inside the task shows that it stands at the timer's own due time while
  // firing. During the jump to 12 s the first tick must record 1000, not 12000.
  once.startOnce(10000, [&] { fired.push_back({'o', hc::test::clock().nowMs() - start}); });
  tick.startRepeating(1000, [&] { fired.push_back({'t', hc::test::clock().nowMs() - start}); });

  hc::test::advance(999);
  EXPECT_TRUE(fired.empty());
  hc::test::advance(11001);  // to 12 s

  std::vector<std::pair<char, qint64>> expected;
  for (int s = 1; s <= 12; ++s) {
    // Timers due at the same moment fire in the order they were created.
    if (s == 10) expected.push_back({'o', 10000});
    expected.push_back({'t', s * 1000});
  }
  EXPECT_EQ(fired, expected);
  EXPECT_FALSE(once.isActive());
  EXPECT_TRUE(tick.isActive());
  EXPECT_EQ(hc::test::clock().nowMs() - start, 12000);
  EXPECT_LT(real.elapsed(), 5000);  // guard only: nothing slept for 12 s
}

// The wall clock set back or forward (by the user) moves neither the elapsed time nor the
// timers; time passing moves both.
TEST(VirtualClock, TheWallTimeSetAnewMovesNeitherTheElapsedTimeNorTimers) {
  VirtualClock& c = hc::test::clock();
  const qint64 wall = c.nowMs();
  const qint64 elapsed = c.elapsedMs();
  bool fired = false;
  Timer t;
  t.startOnce(60000, [&] { fired = true; });
  // One hour back, then one day forward. The forward shift goes far past the 60 s delay, so a
  // timer tied to the wall time would fire here.
  for (const qint64 shift : {-3600 * 1000LL, 24 * 3600 * 1000LL}) {
    SCOPED_TRACE(shift);
    c.setNowMs(wall + shift);
    EXPECT_EQ(c.nowMs(), wall + shift);
    EXPECT_EQ(c.elapsedMs(), elapsed);
    // Advancing by 0 gives a timer wrongly seen as due its chance to fire, without moving the
    // time.
    hc::test::advance(0);
    EXPECT_FALSE(fired);
  }
  c.setNowMs(wall);
  hc::test::advance(59999);
  EXPECT_FALSE(fired);
  EXPECT_EQ(c.elapsedMs() - elapsed, 59999);
  EXPECT_EQ(c.nowMs() - wall, 59999);
  hc::test::advance(1);
  EXPECT_TRUE(fired);
}

TEST(VirtualClock, CancelStopsTimersAlsoFromInsideTheirOwnTask) {
  int count = 0;
  Timer t;
  t.startRepeating(100, [&] {
    // Ticks at 100, 200 and 300 bring the count to 3; the other seven due by 1000 must not come.
    if (++count == 3) t.stop();
  });
  TimerId other = afterDelay(150, [&] { count += 100; });
  // If this cancel failed, the count would go from 1 to 101 at 150 ms, never equal 3, and end at
  // 110.
  hc::test::clock().cancel(other);
  hc::test::advance(1000);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ClockTestApi::pendingCount(hc::test::clock()), 0u);
}

TEST(VirtualClock, TimersScheduledFromAWorkerFireOnTheMainThread) {
  QThread* fireThread = nullptr;
  std::atomic<bool> scheduled{false};
  dispatchGlobal(QueuePriority::Default, [&] {
    afterDelay(500, [&] { fireThread = QThread::currentThread(); });
    scheduled = true;
  });
  // The virtual time must not move before the worker has set its timer, or the 500 ms would count
  // from a later start.
  ASSERT_TRUE(hc::test::waitUntil([&] { return scheduled.load(); }));
  hc::test::advance(499);
  EXPECT_EQ(fireThread, nullptr);
  hc::test::advance(1);
  EXPECT_EQ(fireThread, QThread::currentThread());
}

TEST(VirtualClock, AfterDelayOnAQueueRunsThere) {
  auto serial = makeSerialQueue(QStringLiteral("test.serial"));
  std::atomic<bool> onMain{true};
  std::atomic<bool> ran{false};
  afterDelay(2000, serial, [&] {
    onMain = isMainThread();
    ran = true;
  });
  hc::test::advance(2000);
  // Advancing only makes the task due; it runs on the queue's thread, so its end has to be
  // awaited. It sets onMain before ran, so onMain is final once ran is seen.
  ASSERT_TRUE(hc::test::waitUntil([&] { return ran.load(); }));
  EXPECT_FALSE(onMain.load());
}

TEST(RealClock, FiresOnTheMainThread) {
  installClock(std::make_unique<RealClock>());
  bool fired = false;
  afterDelay(5, [&] { fired = isMainThread(); });
  EXPECT_TRUE(hc::test::waitUntil([&] { return fired; }));
}

TEST(Random, SeedMakesSequencesRepeatable) {
  Random::shared().seed(7);
  const auto a = Random::shared().next();
  const auto b = Random::shared().uniform(10);
  // The calls after the second seed must come in the same order as before, next and then uniform,
  // for the two runs to match.
  Random::shared().seed(7);
  EXPECT_EQ(Random::shared().next(), a);
  EXPECT_EQ(Random::shared().uniform(10), b);
  EXPECT_LT(b, 10u);
}
