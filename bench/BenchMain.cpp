// The start shared by the benchmarks: an app home of their own, windows offscreen, one
// application context for the whole run. Benchmarks that draw widgets build it with
// HC_BENCH_WIDGETS (a QApplication), the others with a core application.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/core/AppContext.h"

#ifdef HC_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("HC_HOME", home.path().toUtf8());
  // Qt makes a runtime folder in the temporary folder when none is set, and leaves it.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  BenchApplication app(argc, argv);
  platform::core::AppContext context;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
