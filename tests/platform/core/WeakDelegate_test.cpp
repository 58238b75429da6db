#include "platform/core/WeakDelegate.h"

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

#include "TestSupport.h"

using platform::core::WeakDelegate;

namespace {

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void heard() = 0;
};

// A delegate that is no QObject; it can only be given as a shared_ptr.
class PlainListener : public Listener {
 public:
  explicit PlainListener(std::atomic<int>* destroyedWhileHeard = nullptr)
      : destroyedWhileHeard_(destroyedWhileHeard) {}
  ~PlainListener() override { alive_ = false; }
  void heard() override {
    if (!alive_ && destroyedWhileHeard_) ++*destroyedWhileHeard_;
    ++calls;
  }
  std::atomic<int> calls{0};

 private:
  std::atomic<bool> alive_{true};
  std::atomic<int>* destroyedWhileHeard_;
};

class ObjectListener : public QObject, public Listener {
 public:
  void heard() override { ++calls; }
  int calls = 0;
};

int callThrough(const WeakDelegate<Listener>& d) {
  int n = 0;
  if (d.with([&](Listener& l) {
        l.heard();
        ++n;
      })) {
    EXPECT_EQ(n, 1);
  }
  return n;
}

}  // namespace

TEST(WeakDelegate, SharedPointerIsHeldWeaklyAndKeptAliveForACall) {
  WeakDelegate<Listener> d;
  auto owner = std::make_shared<PlainListener>();
  d.set(owner);
  EXPECT_TRUE(d.isSet());
  EXPECT_EQ(d.get(), owner.get());
  EXPECT_EQ(callThrough(d), 1);
  EXPECT_EQ(owner.use_count(), 1);  // not owned by the holder

  // The owner lets go during the call: the delegate lives until the call returns.
  std::atomic<int> destroyedWhileHeard{0};
  auto second = std::make_shared<PlainListener>(&destroyedWhileHeard);
  d.set(second);
  EXPECT_TRUE(d.with([&](Listener& l) {
    second.reset();
    l.heard();
  }));
  EXPECT_EQ(destroyedWhileHeard, 0);

  // Gone: reads as none and is not called.
  EXPECT_FALSE(d.isSet());
  EXPECT_EQ(d.get(), nullptr);
  EXPECT_FALSE(d);
  EXPECT_EQ(callThrough(d), 0);
}

TEST(WeakDelegate, QObjectByRawPointerIsFollowedUntilDeleted) {
  WeakDelegate<Listener> d;
  auto* object = new ObjectListener;
  d.set(object);
  EXPECT_TRUE(d.isSet());
  EXPECT_EQ(d.get(), static_cast<Listener*>(object));
  d->heard();
  EXPECT_EQ(callThrough(d), 1);
  EXPECT_EQ(object->calls, 2);
  delete object;
  EXPECT_FALSE(d.isSet());
  EXPECT_EQ(d.get(), nullptr);
  EXPECT_EQ(callThrough(d), 0);
}

TEST(WeakDelegate, RawPointerThatIsNoQObjectIsRefusedAndLogged) {
  WeakDelegate<Listener> d;
  ObjectListener previous;
  d.set(&previous);
  PlainListener plain;
  testing::internal::CaptureStderr();
  d.set(&plain);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("refused"), std::string::npos) << log;
  // Refused: reads as none, also instead of the delegate set before.
  EXPECT_FALSE(d.isSet());
  EXPECT_EQ(d.get(), nullptr);
  EXPECT_EQ(callThrough(d), 0);
  EXPECT_EQ(plain.calls, 0);
}

TEST(WeakDelegate, ClearAndNullForgetTheDelegateAndACallMayClearItself) {
  auto owner = std::make_shared<PlainListener>();
  ObjectListener object;
  WeakDelegate<Listener> d;
  d.set(owner);
  d.clear();
  EXPECT_FALSE(d.isSet());
  d.set(&object);
  d.set(nullptr);
  EXPECT_FALSE(d.isSet());
  d.set(static_cast<Listener*>(nullptr));
  EXPECT_FALSE(d.isSet());

  // A delegate that lets itself go from inside its callback (no lock is held then).
  d.set(owner);
  EXPECT_TRUE(d.with([&](Listener& l) {
    d.clear();
    l.heard();
  }));
  EXPECT_FALSE(d.isSet());
  EXPECT_EQ(owner->calls, 1);
}

// One thread calls through while another keeps replacing and dropping the delegate.
TEST(WeakDelegate, CallsFromAnotherThreadNeverReachADestroyedDelegate) {
  WeakDelegate<Listener> d;
  std::atomic<int> destroyedWhileHeard{0};
  std::atomic<bool> done{false};
  std::atomic<int> heard{0};
  std::thread caller([&] {
    while (!done) {
      if (d.with([](Listener& l) { l.heard(); })) ++heard;
    }
  });
  for (int i = 0; i < 20000; ++i) {
    auto owner = std::make_shared<PlainListener>(&destroyedWhileHeard);
    d.set(owner);
    if (i % 2) d.clear();
    owner.reset();  // the caller's call, if any, keeps it alive until it returns
  }
  done = true;
  caller.join();
  EXPECT_EQ(destroyedWhileHeard, 0);
  EXPECT_FALSE(d.isSet());
}

// From another thread, callOnItsThread calls a QObject delegate on the object's own
// thread, and not at all once it has gone; a shared_ptr delegate at once, on the calling
// thread.
TEST(WeakDelegate, CallOnItsThreadReachesAQObjectOnlyOnItsOwnThread) {
  class ThreadListener : public QObject, public Listener {
   public:
    void heard() override { threads << QThread::currentThread(); }
    QList<QThread*> threads;
  };
  WeakDelegate<Listener> d;
  auto* object = new ThreadListener;
  d.set(static_cast<Listener*>(object));
  std::thread([&] { EXPECT_TRUE(d.callOnItsThread([](Listener& l) { l.heard(); })); }).join();
  EXPECT_TRUE(object->threads.isEmpty()) << "called on the caller's thread";
  hc::test::processEvents();
  EXPECT_EQ(object->threads, QList<QThread*>{QThread::currentThread()});

  // Gone before its task runs: nothing is called.
  std::thread([&] { d.callOnItsThread([](Listener& l) { l.heard(); }); }).join();
  delete object;
  hc::test::processEvents();

  auto plain = std::make_shared<PlainListener>();
  d.set(std::static_pointer_cast<Listener>(plain));
  std::thread([&] { EXPECT_TRUE(d.callOnItsThread([](Listener& l) { l.heard(); })); }).join();
  EXPECT_EQ(plain->calls, 1);
  d.clear();
  EXPECT_FALSE(d.callOnItsThread([](Listener& l) { l.heard(); }));
}
