#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"

namespace hc::fuzz {

namespace {

// Made once and never destroyed: libFuzzer ends the process with exit() from inside its
// loop, when Qt's own statics may already be gone, so destroying the application object
// then crashes. Only the temporary app home is removed at exit (without Qt).
struct Process {
  int argc = 1;
  char name[8] = "hc-fuzz";
  char* argv[2] = {name, nullptr};
  QCoreApplication* app = nullptr;
  QTemporaryDir home{QDir::tempPath() + QStringLiteral("/hc-fuzz-XXXXXX")};
  std::unique_ptr<platform::core::AppContext> context;
};
Process* g_process = nullptr;
std::string g_homePath;

void removeHome() {
  std::error_code ignored;
  std::filesystem::remove_all(g_homePath, ignored);
}

void makeContext() {
  auto clock = std::make_unique<platform::core::VirtualClock>();
  clock->setTimeZone(QTimeZone::utc());
  g_process->context.reset();
  g_process->context = std::make_unique<platform::core::AppContext>(std::move(clock));
}

}  // namespace

void initialize(int*, char***,
                const std::function<QCoreApplication*(int& argc, char** argv)>& makeApp) {
  if (g_process) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Parsers log what they refuse; millions of inputs would drown the fuzzer's report.
  qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false");
  if (qgetenv("HC_RESOURCES").isEmpty()) qputenv("HC_RESOURCES", HC_SOURCE_RESOURCES_DIR);
  if (qgetenv("HC_CONFIG").isEmpty()) qputenv("HC_CONFIG", HC_TEST_CONFIG_FILE);
  g_process = new Process;
  g_process->app = makeApp ? makeApp(g_process->argc, g_process->argv)
                           : new QCoreApplication(g_process->argc, g_process->argv);
  g_process->home.setAutoRemove(false);
  g_homePath = QFile::encodeName(g_process->home.path()).toStdString();
  std::atexit(removeHome);
  qputenv("HC_HOME", QFile::encodeName(g_process->home.path()));
  makeContext();
}

void renewContext() { makeContext(); }

void processEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString answerText(const QByteArray& body) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(body);
  return utf8.hasError() ? QString() : text;
}

}  // namespace hc::fuzz
