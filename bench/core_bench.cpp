// Costs of the platform core paths that app code calls often.

#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"

#include <benchmark/benchmark.h>

#include "platform/core/AppContext.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace platform::core;

static void BM_PreferencesRead(benchmark::State& state) {
  QTemporaryDir dir;
  Preferences prefs(dir.path() + "/p.dat");
  // Stored before the loop, so the timed reads look up a key that is present.
  prefs.setString("USERDEFAULT_UID", "12345");
  for (auto _ : state) benchmark::DoNotOptimize(prefs.stringForKey("USERDEFAULT_UID"));
}
BENCHMARK(BM_PreferencesRead);

static void BM_PreferencesWrite(benchmark::State& state) {
  QTemporaryDir dir;
  Preferences prefs(dir.path() + "/p.dat");
  qint64 i = 0;
  // The value grows with each pass, so no write repeats the one before it.
  for (auto _ : state) prefs.setInteger("counter", ++i);
}
BENCHMARK(BM_PreferencesWrite);

static void BM_NotificationPost(benchmark::State& state) {
  auto& nc = NotificationCenter::defaultCenter();
  int heard = 0;
  // Holds the observations until the function ends. The callbacks capture heard by reference, and
  // it is declared first so that it outlives them.
  std::vector<Observation> obs;
  for (int i = 0; i < state.range(0); ++i) {
    obs.push_back(nc.observe("BENCH", [&](const Notification&) { ++heard; }));
  }
  for (auto _ : state) nc.post("BENCH");
  benchmark::DoNotOptimize(heard);
}
// The argument is the number of observers; the gap between the two rows, divided by 19,
// approximates the cost of one more.
BENCHMARK(BM_NotificationPost)->Arg(1)->Arg(20);
