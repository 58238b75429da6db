/*
 * Checks how long the services of an AppContext live and which context is in force. Services are
 * built on demand, once per context, and destroyed in reverse order; a nested context takes over
 * as the current one until it is destroyed, and shared settings, preferences and notifications
 * follow it. Small helper services write their construction and destruction to a log, so the order
 * can be compared as a list. Most tests work in a context that already exists when they start and
 * use a changed Store value as a marker for it.
 */
#include "platform/core/AppContext.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <vector>

#include "TestSupport.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

using platform::core::AppContext;

namespace {

// Null except during the first test, so stores built elsewhere log nothing. It points to a local
// vector and must be cleared before that vector goes away, yet only after the context has closed,
// or the destructors would go unrecorded.
std::vector<QString>* g_log = nullptr;

void note(const QString& s) {
  if (g_log) g_log->push_back(s);
}

struct Store {
  Store() { note("+store"); }
  ~Store() { note("-store"); }
  int value = 7;
};

// Uses the store in its constructor and in its destructor.
struct Cache {
  // The store is requested in the initialiser, before the body runs, which is why "+store" comes
  // ahead of "+cache" in the log.
  explicit Cache(AppContext& c) : store(c.service<Store>()) { note("+cache"); }
  // Reads through the reference while being destroyed, so the store must outlive the cache. The
  // logged 7 shows that it did.
  ~Cache() { note(QStringLiteral("-cache %1").arg(store.value)); }
  Store& store;
};

// Asks only for the cache, so requesting this one service pulls in a chain of three.
struct AppContextScreen {
  explicit AppContextScreen(AppContext& c) : cache(c.service<Cache>()) { note("+screen"); }
  ~AppContextScreen() { note("-screen"); }
  Cache& cache;
};

class AppContextWatcher : public QObject {
 public:
  AppContextWatcher() = default;
};

}  // namespace

TEST(AppContext, BuildsDependenciesFirstStopsWorkAndDestroysInReverse) {
  std::vector<QString> log;
  g_log = &log;
  {
    AppContext context;
    EXPECT_EQ(&AppContext::current(), &context);
    EXPECT_EQ(context.existing<AppContextScreen>(), nullptr);  // asking never builds
    AppContextScreen& screen = context.service<AppContextScreen>();
    EXPECT_EQ(&context.service<AppContextScreen>(), &screen);  // one per context
    EXPECT_EQ(&screen.cache.store, &context.service<Store>());
    // The screen, its cache and the store beneath it. The earlier lookup with existing and the
    // repeated requests added nothing.
    EXPECT_EQ(context.serviceCount(), 3u);
    // What stops at the close runs first, newest first; one registered then, at once.
    context.whenClosing([&context] {
      note("stop 1");
      context.whenClosing([] { note("stop late"); });
    });
    context.whenClosing([] { note("stop 2"); });
    // Written straight to the log to separate what happens before the close from what happens
    // during it.
    log.push_back("closing");
  }
  g_log = nullptr;
  // "stop 2" was registered last and runs first. "stop late" is registered while "stop 1" runs and
  // still comes before "-screen", so every closing action is finished before the first service is
  // destroyed.
  EXPECT_EQ(log, (std::vector<QString>{"+store", "+cache", "+screen", "closing", "stop 2", "stop 1",
                                       "stop late", "-screen", "-cache 7", "-store"}));
}

TEST(AppContext, ANewContextStartsAfreshAndTheOldOneReturnsWhenItGoes) {
  AppContext& outer = AppContext::current();
  outer.service<Store>().value = 99;
  platform::core::Settings::shared().override("app.displayName", QStringLiteral("Outer"));
  {
    AppContext inner;
    EXPECT_EQ(&AppContext::current(), &inner);
    // The default 7, not the 99 set outside: the inner context built a store of its own.
    EXPECT_EQ(inner.service<Store>().value, 7);
    EXPECT_NE(platform::core::Settings::shared().string("app.displayName"), "Outer");
  }
  EXPECT_EQ(&AppContext::current(), &outer);
  EXPECT_EQ(outer.service<Store>().value, 99);
  EXPECT_EQ(platform::core::Settings::shared().string("app.displayName"), "Outer");
}

TEST(AppContext, ServicesAreBuiltOnceFromManyThreadsAndQObjectsLiveOnTheMainThread) {
  AppContext& context = AppContext::current();
  std::atomic<int> done{0};
  // Sized in advance, so each task writes only its own slot and needs no lock. The atomic counter
  // goes up after the write, so once it reads 8 every slot is filled.
  std::vector<AppContextWatcher*> seen(8, nullptr);
  for (int i = 0; i < 8; ++i) {
    platform::core::dispatchGlobal(platform::core::QueuePriority::Default, [&, i] {
      seen[i] = &context.service<AppContextWatcher>();
      ++done;
    });
  }
  ASSERT_TRUE(hc::test::waitUntil([&] { return done == 8; }));
  for (AppContextWatcher* w : seen) EXPECT_EQ(w, seen[0]);
  // A QObject belongs to the thread that creates it unless it is moved. The requests came from
  // background tasks, so this does not follow by itself.
  EXPECT_EQ(seen[0]->thread(), QCoreApplication::instance()->thread());
}

TEST(AppContext, ObservationsAndTimersOutlivingTheirContextLetGoQuietly) {
  int heard = 0;
  // Declared outside the inner block, so that the handle, the timer and the owner all outlive the
  // context they are registered with.
  platform::core::Observation kept;
  platform::core::Timer timer;
  auto owner = std::make_unique<QObject>();
  {
    AppContext inner(std::make_unique<platform::core::VirtualClock>());
    kept = platform::core::NotificationCenter::defaultCenter().observe(
        "X", [&](const platform::core::Notification&) { ++heard; });
    platform::core::NotificationCenter::defaultCenter().addObserver(
        owner.get(), "X", [&](const platform::core::Notification&) { ++heard; });
    timer.startOnce(1000, [&] { ++heard; });
    platform::core::NotificationCenter::defaultCenter().post("X");
  }
  // One post reached both observers. The timer has added nothing, as its 1000 ms never passed on
  // the inner clock.
  EXPECT_EQ(heard, 2);
  kept.reset();   // its centre is gone: nothing to remove
  owner.reset();  // no centre hears of it
  timer.stop();
  // The outer context's centre never heard of either.
  platform::core::NotificationCenter::defaultCenter().post("X");
  // Goes past the timer's 1000 ms, so a timer still running on this clock would raise the count.
  hc::test::advance(2000);
  EXPECT_EQ(heard, 2);
}

// Each of these changes services of the test's context and first checks that nothing
// of the other's change is left: whichever runs second proves the isolation.
TEST(AppContextIsolation, FirstChangesSettingsAndPreferences) {
  // The checks must come before the changes below, or the test would find its own values.
  EXPECT_FALSE(platform::core::Preferences::standard().hasStoredValue("isolation"));
  EXPECT_FALSE(platform::core::Settings::shared().contains("isolation.marker"));
  EXPECT_EQ(AppContext::current().service<Store>().value, 7);
  platform::core::Preferences::standard().setBool("isolation", true);
  platform::core::Settings::shared().override("isolation.marker", 1);
  AppContext::current().service<Store>().value = 1;
}

TEST(AppContextIsolation, SecondChangesSettingsAndPreferences) {
  EXPECT_FALSE(platform::core::Preferences::standard().hasStoredValue("isolation"));
  EXPECT_FALSE(platform::core::Settings::shared().contains("isolation.marker"));
  EXPECT_EQ(AppContext::current().service<Store>().value, 7);
  platform::core::Preferences::standard().setBool("isolation", true);
  platform::core::Settings::shared().override("isolation.marker", 2);
  AppContext::current().service<Store>().value = 2;
}
