/*
 * Posts work to serial, global and main queues and checks its order, its thread and how often it
 * runs. Tasks record what they see in shared locals captured by reference, so each test waits for
 * its tasks before it reads the results or returns.
 */
#include "TestSupport.h"

#include "platform/core/Dispatch.h"

#include <gtest/gtest.h>

#include <QMutex>

using namespace platform::core;

TEST(Dispatch, SerialQueueRunsTasksOneAtATimeInOrder) {
  auto q = makeSerialQueue(QStringLiteral("order"));
  QMutex m;
  std::vector<int> seen;
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false};
  for (int i = 0; i < 200; ++i) {
    q->async([&, i] {
      if (inside.fetch_add(1) != 0) overlap = true;
      {
        QMutexLocker l(&m);
        seen.push_back(i);
      }
      inside.fetch_sub(1);
    });
  }
  // The empty task queues behind the 200 others, so its return means they are done and seen can be
  // read without the lock.
  q->sync([] {});
  EXPECT_FALSE(overlap.load());
  ASSERT_EQ(seen.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[size_t(i)], i);
}

TEST(Dispatch, MainQueueRunsPostedWorkOnTheMainThreadInOrder) {
  std::vector<int> order;
  std::atomic<bool> posted{false};
  dispatchGlobal(QueuePriority::High, [&] {
    // A negative number marks a run off the main thread, so one comparison checks both thread and
    // order.
    dispatchMain([&] { order.push_back(isMainThread() ? 1 : -1); });
    dispatchMain([&] { order.push_back(isMainThread() ? 2 : -2); });
    posted = true;
  });
  ASSERT_TRUE(hc::test::waitUntil([&] { return posted.load() && order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Dispatch, OnceRunsOnceAcrossThreads) {
  OnceFlag flag;
  std::atomic<int> runs{0};
  std::atomic<int> done{0};
  for (int i = 0; i < 8; ++i) {
    dispatchGlobal(QueuePriority::Default, [&] {
      dispatchOnce(flag, [&] { ++runs; });
      ++done;
    });
  }
  ASSERT_TRUE(hc::test::waitUntil([&] { return done.load() == 8; }));
  EXPECT_EQ(runs.load(), 1);
}
