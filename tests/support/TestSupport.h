#pragma once
// Shared by every test executable: the virtual clock, the fresh app home of each test,
// waiting for real I/O, and helper processes.

#include "platform/core/Clock.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace hc::test {

// The virtual clock installed for the running test.
platform::core::VirtualClock& clock();
// Advances the virtual clock (firing due timers on the main thread).
void advance(qint64 ms);

// The app home of the running test (fresh for every test).
QString home();

// The source tree and its test fixtures (tests/fixtures). Kept out of the compile flags of
// the test sources so that checkouts at different paths share compiled objects.
QString sourceDir();
QString fixturesDir();

// Runs the main event loop until `done` answers true or `guardMs` of real time passed
// (a guard against hangs, not a timing: long enough for a browser engine starting on a
// loaded machine). Answers whether `done` became true.
bool waitUntil(const std::function<bool()>& done, int guardMs = 30000);
// The guard for a program of its own a test waits to end (ffmpeg making samples, curl): a
// hang ends the test, a loaded machine's slow run does not.
inline constexpr int kProgramGuardMs = 600000;
// Runs whatever is posted to the main queue now.
void processEvents();

// Writes a settings file into the test's home, sets $HC_CONFIG to it and reloads.
void useConfig(const QByteArray& jsonObject);

// Work a test executable needs done before its QApplication is made (switches an engine
// reads only at its start). Declare one at namespace scope:
//   static hc::test::BeforeApplication prepare([] { ... });
struct BeforeApplication {
  explicit BeforeApplication(std::function<void()> fn);
};

// Helper processes: the test executable started again with a registered helper's name.
using HelperFn = std::function<int(const QStringList& args)>;
struct HelperRegistration {
  HelperRegistration(const char* name, HelperFn fn);
};
// Runs a registered helper in a child process with the same app home; answers its exit
// code (-1 when it could not run) and its standard output.
int runHelper(const QString& name, const QStringList& args, QByteArray* output = nullptr);

}  // namespace hc::test

#define HC_TEST_HELPER(name)                                                     \
  static int hcHelper_##name(const QStringList& args);                           \
  static ::hc::test::HelperRegistration hcHelperReg_##name(#name, hcHelper_##name); \
  static int hcHelper_##name(const QStringList& args)
