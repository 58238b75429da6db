/*
 * Registers observers on the shared default center, posts to them and checks who heard what.
 * Observers are tied either to an owner object or to the handle that observe returns, and the
 * tests end both kinds of registration. As the center is shared, each test uses notification names
 * of its own.
 */
#include "CoreTestApi.h"
#include "TestSupport.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QThread>

using namespace platform::core;

TEST(NotificationCenter, ObserversHearInRegistrationOrderWithObjectAndUserInfo) {
  auto& nc = NotificationCenter::defaultCenter();
  QObject owner;
  std::vector<QString> heard;
  nc.addObserver(&owner, "N_A", [&](const Notification& n) {
    heard.push_back("1:" + n.object.toString() + ":" + n.userInfo.value("k").toString());
  });
  // The handle has to be kept in a variable: letting go of it ends the registration, as
  // RemovalStopsDelivery shows with reset.
  auto second = nc.observe("N_A", [&](const Notification&) { heard.push_back("2"); });
  auto other = nc.observe("N_B", [&](const Notification&) { heard.push_back("B"); });
  nc.post("N_A", QStringLiteral("obj"), {{"k", 5}});
  EXPECT_EQ(heard, (std::vector<QString>{"1:obj:5", "2"}));
}

TEST(NotificationCenter, DeliversSynchronouslyOnThePostingThread) {
  auto& nc = NotificationCenter::defaultCenter();
  QThread* heardOn = nullptr;
  QThread* postedOn = nullptr;
  auto obs = nc.observe("N_THREAD", [&](const Notification&) { heardOn = QThread::currentThread(); });
  auto q = makeSerialQueue("poster");
  // sync returns after the block has run, so the plain pointers can be read below without a lock.
  q->sync([&] {
    postedOn = QThread::currentThread();
    nc.post("N_THREAD");
    EXPECT_EQ(heardOn, postedOn);  // already delivered when post returns
  });
  EXPECT_NE(heardOn, QThread::currentThread());
}

TEST(NotificationCenter, RemovalStopsDelivery) {
  auto& nc = NotificationCenter::defaultCenter();
  int count = 0;
  auto owner = std::make_unique<QObject>();
  nc.addObserver(owner.get(), "N_R", [&](const Notification&) { ++count; });
  nc.addObserver(owner.get(), "N_S", [&](const Notification&) { count += 10; });
  auto handle = nc.observe("N_R", [&](const Notification&) { count += 100; });

  nc.post("N_R");
  // 1 from the owner's N_R observer and 100 from the handle's.
  EXPECT_EQ(count, 101);
  nc.removeObserver(owner.get(), "N_R");  // only that name
  nc.post("N_R");
  nc.post("N_S");
  // 101 before, plus 100 from the handle's N_R observer and 10 from the owner's N_S one, which the
  // removal by name left in place.
  EXPECT_EQ(count, 211);
  handle.reset();
  owner.reset();  // destroyed owners are removed automatically
  nc.post("N_R");
  nc.post("N_S");
  EXPECT_EQ(count, 211);
  EXPECT_EQ(NotificationCenterTestApi::observerCount(nc, "N_R"), 0u);
  EXPECT_EQ(NotificationCenterTestApi::observerCount(nc, "N_S"), 0u);
}

TEST(NotificationCenter, AnObserverRemovedDuringDeliveryHearsNothingMore) {
  auto& nc = NotificationCenter::defaultCenter();
  std::vector<int> heard;
  // Declared ahead of the first observer, whose task captures it, and filled afterwards so that it
  // is registered second and is still due when the first one drops it.
  Observation second;
  auto first = nc.observe("N_X", [&](const Notification&) {
    heard.push_back(1);
    second.reset();
  });
  second = nc.observe("N_X", [&](const Notification&) { heard.push_back(2); });
  nc.post("N_X");
  EXPECT_EQ(heard, std::vector<int>{1});
}
