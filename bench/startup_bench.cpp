// Whole-process start-up: the app from exec to its first painted frame, on a first launch
// (the code database is copied and the defaults written) and on a later one, the later one
// measured in pairs with a bare Qt window of the same size started the same way (the floor
// to compare with), the ratio printed in the row. Every server address points at a closed
// loopback port; the window is offscreen.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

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

// The runtime folder the programs are given: Qt makes one in the temporary folder when
// none is set ("runtime-<user>"), and it stayed there after every run. This one goes
// with the scratch folder.
QString runtimeFolder() {
  const QString path = scratch().filePath(QStringLiteral("runtime"));
  QDir().mkpath(path);
  QFile::setPermissions(path,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

// Runs `program` with `args` offscreen in `home`; false when it failed.
bool runOnce(const QString& program, const QStringList& args, const QString& home) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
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
BENCHMARK(BM_AppFirstLaunchToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A later launch of the app beside the bare window, in pairs (which starts first
// alternates, so both see the same load); the row gives both medians and their ratio
// (app ÷ bare window). The iteration's time is the app's.
void BM_LaterLaunchBesideBareWindow(benchmark::State& state) {
  const QString home = scratch().filePath(QStringLiteral("later"));
  const QString bareHome = scratch().filePath(QStringLiteral("bare"));
  const auto timed = [](const QString& program, const QStringList& args, const QString& in) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = runOnce(program, args, in);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return ok ? ms : -1.0;
  };
  const auto app = [&] {
    return timed(QStringLiteral(HC_APP_PATH), {QStringLiteral("--first-frame")}, home);
  };
  const auto bare = [&] { return timed(QStringLiteral(HC_BARE_WINDOW_PATH), {}, bareHome); };
  // The first launch makes the app home; the launches measured come after it.
  if (app() < 0 || bare() < 0) {
    state.SkipWithError("the app or the bare window did not reach its first frame");
    return;
  }
  std::vector<double> appMs, bareMs;
  bool appFirst = true;
  for (auto _ : state) {
    double a, b;
    if (appFirst) {
      a = app();
      b = bare();
    } else {
      b = bare();
      a = app();
    }
    appFirst = !appFirst;
    if (a < 0 || b < 0) {
      state.SkipWithError("the app or the bare window did not reach its first frame");
      return;
    }
    appMs.push_back(a);
    bareMs.push_back(b);
    state.SetIterationTime(a / 1000);
  }
  const double am = median(appMs), bm = median(bareMs);
  state.counters["app_ms"] = am;
  state.counters["bare_ms"] = bm;
  state.counters["ratio"] = bm > 0 ? am / bm : 0;
}
BENCHMARK(BM_LaterLaunchBesideBareWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
