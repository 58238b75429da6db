// The one main of every test executable: a QApplication on the offscreen platform, a
// virtual clock and a fresh temporary app home for each test.

#include <execinfo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Settings.h"

namespace hc::test {

namespace {

std::map<std::string, HelperFn>& helpers() {
  static std::map<std::string, HelperFn> m;
  return m;
}

std::vector<std::function<void()>>& beforeApplication() {
  static std::vector<std::function<void()>> v;
  return v;
}

void runBeforeApplication() {
  for (const auto& fn : beforeApplication()) fn();
}

platform::core::VirtualClock* g_clock = nullptr;
std::unique_ptr<QTemporaryDir> g_home;
std::unique_ptr<platform::core::AppContext> g_context;
QByteArray g_baseConfig;

// Every test runs in a world of its own: a fresh app home, the test settings and a new
// application context (so every service starts anew) on a virtual clock in UTC with a
// fixed random seed. The context and everything in it goes when the test ends.
void buildWorld() {
  g_home = std::make_unique<QTemporaryDir>();
  qputenv("HC_HOME", QFile::encodeName(g_home->path()));
  if (g_baseConfig.isEmpty()) {
    qunsetenv("HC_CONFIG");
  } else {
    qputenv("HC_CONFIG", g_baseConfig);
  }
  auto c = std::make_unique<platform::core::VirtualClock>();
  c->setTimeZone(QTimeZone::utc());
  g_clock = c.get();
  g_context = std::make_unique<platform::core::AppContext>(std::move(c));
  platform::core::Random::shared().seed(42);
}

void tearDownWorld() {
  processEvents();
  g_context.reset();
  g_clock = nullptr;
  processEvents();
  g_home.reset();
}

// The test running now, for the crash report: a crash in a shuffled run names the test
// and the seed so it can be replayed.
char g_currentTest[512] = "(between tests)";
int g_seed = 0;

void writeAll(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= size_t(n);
  }
}

// On a fatal signal: which test, with which shuffle seed, and the stack (function names
// come from the executable's exported symbols), then the default action (the core, the
// signal status CTest reports).
void reportCrash(int sig) {
  char line[700];
  std::snprintf(
      line, sizeof line,
      "\n*** fatal signal %d in %s (replay with --gtest_shuffle --gtest_random_seed=%d)\n", sig,
      g_currentTest, g_seed);
  writeAll(line);
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void installCrashReport() {
#if defined(__SANITIZE_ADDRESS__)
  return;  // the sanitizer reports crashes itself
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return;
#endif
#endif
  void* warmUp[1];
  ::backtrace(warmUp, 1);  // loads the unwinder now, not inside the handler
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction sa {};
    sa.sa_handler = reportCrash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(sig, &sa, nullptr);
  }
}

class FreshWorld : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& info) override {
    std::snprintf(g_currentTest, sizeof g_currentTest, "%s.%s", info.test_suite_name(),
                  info.name());
    buildWorld();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    tearDownWorld();
    // The name ended is cut to leave room for the words around it.
    char ended[sizeof g_currentTest - 8];
    std::memcpy(ended, g_currentTest, sizeof ended - 1);
    ended[sizeof ended - 1] = '\0';
    std::snprintf(g_currentTest, sizeof g_currentTest, "(after %s)", ended);
  }
  void OnTestIterationStart(const ::testing::UnitTest& unit, int) override {
    g_seed = unit.random_seed();
  }
};

}  // namespace

HelperRegistration::HelperRegistration(const char* name, HelperFn fn) {
  helpers()[name] = std::move(fn);
}

BeforeApplication::BeforeApplication(std::function<void()> fn) {
  beforeApplication().push_back(std::move(fn));
}

platform::core::VirtualClock& clock() {
  // A test may install a clock of its own; this is the virtual one the world began with.
  return *g_clock;
}
void advance(qint64 ms) { g_clock->advance(ms); }
QString home() { return g_home ? g_home->path() : QString(); }

void processEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool waitUntil(const std::function<bool()>& done, int guardMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > guardMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

void useConfig(const QByteArray& jsonObject) {
  const QString path = home() + QStringLiteral("/test-config.json");
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(jsonObject);
  f.close();
  qputenv("HC_CONFIG", QFile::encodeName(path));
  platform::core::Settings::shared().reload();
}

int runHelper(const QString& name, const QStringList& args, QByteArray* output) {
  QProcess p;
  p.setProgram(QCoreApplication::applicationFilePath());
  p.setArguments(QStringList{QStringLiteral("--hc-helper"), name} + args);
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start();
  if (!p.waitForFinished(60000)) return -1;
  if (output) *output = p.readAllStandardOutput();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString sourceDir() { return QStringLiteral(HC_SOURCE_DIR); }
QString fixturesDir() { return sourceDir() + QStringLiteral("/tests/fixtures"); }

}  // namespace hc::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("XDG_RUNTIME_DIR").isEmpty()) {
    const QByteArray runtime =
        QDir::tempPath().toLocal8Bit() + "/hc-runtime-" + QByteArray::number(getuid());
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
  }
  if (qgetenv("HC_RESOURCES").isEmpty()) qputenv("HC_RESOURCES", HC_SOURCE_RESOURCES_DIR);

  hc::test::runBeforeApplication();

  // A helper run: same home as the parent (inherited), no test framework.
  if (argc >= 3 && std::string(argv[1]) == "--hc-helper") {
    QApplication app(argc, argv);
    auto it = hc::test::helpers().find(argv[2]);
    if (it == hc::test::helpers().end()) return 127;
    QStringList args;
    for (int i = 3; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    platform::core::AppContext context;
    return it->second(args);
  }

  hc::test::g_baseConfig = qgetenv("HC_TEST_CONFIG");
  if (hc::test::g_baseConfig.isEmpty()) hc::test::g_baseConfig = HC_TEST_CONFIG_FILE;
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new hc::test::FreshWorld());
  hc::test::installCrashReport();
  return RUN_ALL_TESTS();
}
