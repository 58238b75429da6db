// Whole-process start-up: the app from exec to its first painted frame, on a first launch
// (the code database is copied and the defaults written) and on a later one, beside a bare
// Qt window of the same size started the same way (the floor to compare with). Every
// server address points at a closed loopback port; the window is offscreen.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

// Settings that send every server role to a closed loopback port.
QString writeConfig() {
  QFile defaults(QStringLiteral(HC_DEFAULTS_JSON));
  defaults.open(QIODevice::ReadOnly);
  const QJsonObject servers =
      QJsonDocument::fromJson(defaults.readAll()).object().value("servers").toObject();
  QJsonObject local;
  for (auto it = servers.begin(); it != servers.end(); ++it) {
    local.insert(it.key(), QStringLiteral("http://127.0.0.1:9"));
  }
  const QString path = scratch().filePath(QStringLiteral("config.json"));
  QFile out(path);
  out.open(QIODevice::WriteOnly);
  out.write(QJsonDocument(QJsonObject{{"servers", local}}).toJson());
  return path;
}

// Runs `program` with `args` offscreen in `home`; false when it failed.
bool runOnce(const QString& program, const QStringList& args, const QString& home) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HC_HOME"), home);
  env.insert(QStringLiteral("HC_CONFIG"), writeConfig());
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return false;
  }
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void BM_AppFirstLaunchToFirstFrame(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString home = scratch().filePath(QStringLiteral("first-%1").arg(n++));
    QDir(home).removeRecursively();
    state.ResumeTiming();
    if (!runOnce(QStringLiteral(HC_APP_PATH), {QStringLiteral("--first-frame")}, home)) {
      state.SkipWithError("the app did not reach its first frame");
      return;
    }
  }
}
BENCHMARK(BM_AppFirstLaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_AppLaterLaunchToFirstFrame(benchmark::State& state) {
  const QString home = scratch().filePath(QStringLiteral("later"));
  if (!runOnce(QStringLiteral(HC_APP_PATH), {QStringLiteral("--first-frame")}, home)) {
    state.SkipWithError("the app did not reach its first frame");
    return;
  }
  for (auto _ : state) {
    if (!runOnce(QStringLiteral(HC_APP_PATH), {QStringLiteral("--first-frame")}, home)) {
      state.SkipWithError("the app did not reach its first frame");
      return;
    }
  }
}
BENCHMARK(BM_AppLaterLaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BareQtWindowToFirstFrame(benchmark::State& state) {
  const QString home = scratch().filePath(QStringLiteral("bare"));
  for (auto _ : state) {
    if (!runOnce(QStringLiteral(HC_BARE_WINDOW_PATH), {}, home)) {
      state.SkipWithError("the bare window did not paint");
      return;
    }
  }
}
BENCHMARK(BM_BareQtWindowToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
