// The phone's media server beside reference static servers on loopback, serving the
// same folder:
// - nginx (sendfile on, one worker process unless HC_BENCH_NGINX_WORKERS says otherwise,
//   started here with a configuration of its own), both loaded in the same run by the
//   same bounded client, wrk, for HC_BENCH_SECONDS (3) seconds each, at 1, 8 and 32
//   connections (32: the media server's limit of open connections, past which clients
//   wait unaccepted in its backlog, so a row of more would still measure 32 while saying
//   more; each row prints the limit): the 100 MB video whole, random 1 MB ranges of it,
//   and 2,000 pictures of 20–200 KB in turn on kept-alive connections. Each row measures
//   the media server, then nginx, and prints both rates and their ratio (media server ÷
//   nginx, bytes per second; requests per second for the pictures). Requests wrk gave up
//   on are counted as errors.
// - Python's http.server with curl as the client: the video whole (curl's own transfer
//   time) and 300 pictures of 60 KB in one curl run (the media server keeps the
//   connection, the reference closes it after each file, as HTTP/1.0 servers do).
//
// Every server and client it starts runs in a process group of its own and is told to
// stop when the benchmark dies: however the run ends (its end, an exit, a signal, a
// crash, or a kill that leaves no handler a chance), no nginx worker or server is left.
// Its temporary folders (the app home, the served files, nginx's) go at an exit, a signal
// or a crash as at the end. The sizes of the served files are printed with the run's
// context, and each wrk row prints what one of its requests asks for.

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

#include "platform/core/AppContext.h"
#include "platform/net/StaticFileServer.h"

namespace {

constexpr qint64 kBigBytes = 100LL * 1024 * 1024;
constexpr int kPictures = 300;
constexpr qint64 kPictureBytes = 60 * 1024;
const QString kBig = QStringLiteral("local_video.mp4");

// The pictures wrk asks for: JPEG-sized, 20–200 KB, in 1 KB steps spread over the names.
constexpr int kPhotos = 2000;
constexpr qint64 kMinPhotoBytes = 20 * 1024;
constexpr qint64 kMaxPhotoBytes = 200 * 1024;
constexpr qint64 kRangeBytes = 1024 * 1024;

QString pictureName(int i) { return QStringLiteral("IMG_%1_tvrq.jpg").arg(i, 4, 10, QChar('0')); }
QString photoName(int i) { return QStringLiteral("DSC_%1.jpg").arg(i, 4, 10, QChar('0')); }
qint64 photoBytes(int i) {
  constexpr qint64 steps = (kMaxPhotoBytes - kMinPhotoBytes) / 1024 + 1;  // 181, a prime
  return kMinPhotoBytes + (static_cast<qint64>(i) * 7919 % steps) * 1024;
}

int envInt(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok && v > 0 ? v : fallback;
}

// ---- Processes the benchmark starts and folders it makes ------------------------------

// The process groups of the servers still running: what a signal or an exit stops.
std::array<std::atomic<pid_t>, 8> gGroups{};

// The temporary folders of the run. Their owners remove them at the end; a signal's
// handler or an exit skips those destructors, and removing a tree is no work for a
// handler, so the paths are kept ready here for an `rm -rf` the handler starts (fork and
// exec are safe there).
constexpr int kMaxFolders = 4;
std::array<std::array<char, 4096>, kMaxFolders> gFolders{};
std::atomic<int> gFolderCount{0};

void removeAtExit(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  const int i = gFolderCount.load();
  if (i >= kMaxFolders || bytes.isEmpty() || bytes.size() >= int(gFolders[i].size())) return;
  std::memcpy(gFolders[i].data(), bytes.constData(), size_t(bytes.size()) + 1);
  gFolderCount.store(i + 1);
}

// Removes the folders still there (from a handler too): one rm for all, waited for.
void removeFolders() {
  char* argv[kMaxFolders + 4];
  int n = 0;
  argv[n++] = const_cast<char*>("rm");
  argv[n++] = const_cast<char*>("-rf");
  argv[n++] = const_cast<char*>("--");
  const int count = gFolderCount.load();
  for (int i = 0; i < count; ++i) {
    if (::access(gFolders[i].data(), F_OK) == 0) argv[n++] = gFolders[i].data();
  }
  if (n == 3) return;
  argv[n] = nullptr;
  const pid_t rm = ::fork();
  if (rm == 0) {
    ::execv("/bin/rm", argv);
    ::_exit(127);
  }
  while (rm > 0 && ::waitpid(rm, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Kills what is left of a group and reaps it: the benchmark is the subreaper of what it
// starts, so a worker whose master is gone is its child to wait for.
void killAndReap(pid_t group) {
  ::kill(-group, SIGKILL);
  while (::waitpid(-group, nullptr, 0) > 0) {
  }
}

void killGroups() {
  for (auto& g : gGroups) {
    const pid_t group = g.exchange(0);
    if (group > 0) killAndReap(group);
  }
}

void cleanUp() {
  killGroups();
  removeFolders();
}

pthread_t gMainThread;

void onFatalSignal(int signal) {
  // A stop asked from outside may land on any thread; the main thread, the one that
  // writes into the folders, takes it, so that nothing is written there while they go.
  const bool asked = signal == SIGINT || signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT;
  if (asked && !::pthread_equal(::pthread_self(), gMainThread)) {
    ::pthread_kill(gMainThread, signal);
    return;
  }
  cleanUp();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Before anything is made or started (first called on the main thread): what is left at
// an exit, a signal or a crash goes.
void cleanUpAtEnd() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  gMainThread = ::pthread_self();
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::atexit(cleanUp);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE}) {
    std::signal(s, onFatalSignal);
  }
}

// Starts `p` as the leader of a process group of its own (nginx's workers join it), which
// gets SIGTERM should the benchmark die first.
void startOwned(QProcess& p, const QString& program, const QStringList& args) {
  cleanUpAtEnd();
  p.setChildProcessModifier([] {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  });
  p.start(program, args);
  if (!p.waitForStarted(10000)) return;
  for (auto& g : gGroups) {
    pid_t none = 0;
    if (g.compare_exchange_strong(none, static_cast<pid_t>(p.processId()))) break;
  }
}

// Stops `p` and everything in its group: SIGTERM first (nginx stops its workers), then
// SIGKILL for whatever is left, orphaned workers included.
void stopOwned(QProcess& p) {
  const pid_t group = static_cast<pid_t>(p.processId());
  if (group <= 0) return;
  ::kill(-group, SIGTERM);
  if (!p.waitForFinished(5000)) p.kill();
  p.waitForFinished(1000);
  killAndReap(group);
  for (auto& g : gGroups) {
    pid_t mine = group;
    g.compare_exchange_strong(mine, 0);
  }
}

QByteArray patterned(qint64 size, quint32 seed) {
  QByteArray out(size, Qt::Uninitialized);
  quint32 x = seed;
  for (qint64 i = 0; i < size; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] = static_cast<char>(x >> 24);
  }
  return out;
}

// The served folder and both servers, made once for the run.
struct World {
  QTemporaryDir folder;
  QTemporaryDir nginxFolder;
  platform::net::StaticFileServer media;
  QProcess reference;
  QProcess nginx;
  quint16 referencePort = 0;
  quint16 nginxPort = 0;
  QString error;
  QString nginxError;

  World() {
    for (const QTemporaryDir* d : {&folder, &nginxFolder}) removeAtExit(d->path());
    if (!writeFiles()) return;
    media.setDocumentRoot(folder.path());
    media.setBindAddress(QStringLiteral("127.0.0.1"));
    media.setPort(0);
    media.publish(kBig);
    for (int i = 0; i < kPictures; ++i) media.publish(pictureName(i));
    for (int i = 0; i < kPhotos; ++i) media.publish(photoName(i));
    if (!media.start(&error)) return;
    startReference();
    startNginx();
  }
  ~World() {
    for (QProcess* p : {&reference, &nginx}) stopOwned(*p);
  }

  bool writeFiles() {
    QFile big(folder.filePath(kBig));
    if (!big.open(QIODevice::WriteOnly)) return fail("cannot write the video");
    const QByteArray block = QByteArray(
                                 "\0\0\0\x18"
                                 "ftypisom",
                                 12) +
                             patterned(1 << 20, 3);
    for (qint64 left = kBigBytes; left > 0; left -= block.size()) {
      big.write(block.constData(), std::min<qint64>(left, block.size()));
    }
    for (int i = 0; i < kPictures; ++i) {
      QFile p(folder.filePath(pictureName(i)));
      if (!p.open(QIODevice::WriteOnly)) return fail("cannot write a picture");
      p.write(QByteArray("\x89PNG\r\n\x1A\n", 8) + patterned(kPictureBytes - 8, 100 + i));
    }
    // Each photo a slice of one block, starting at one of 1,000 places.
    const QByteArray photoBlock = patterned(kMaxPhotoBytes + 1000, 5);
    for (int i = 0; i < kPhotos; ++i) {
      QFile p(folder.filePath(photoName(i)));
      if (!p.open(QIODevice::WriteOnly)) return fail("cannot write a photo");
      p.write(QByteArray("\xFF\xD8\xFF\xE0", 4) + photoBlock.mid(i % 1000, photoBytes(i) - 4));
    }
    return true;
  }

  // The sizes of the files as they lie in the served folder, printed with the run's
  // context; the wrk rows print what one of their requests asks for.
  qint64 videoBytes = 0;
  qint64 photoMeanBytes = 0;
  void reportSizes() {
    const auto sizes = [&](auto name, int count, qint64* mean) {
      qint64 least = -1, most = 0, total = 0;
      for (int i = 0; i < count; ++i) {
        const qint64 n = QFileInfo(folder.filePath(name(i))).size();
        least = least < 0 ? n : std::min(least, n);
        most = std::max(most, n);
        total += n;
      }
      if (mean) *mean = total / std::max(count, 1);
      return QStringLiteral("%1 files, %2–%3 bytes, %4 bytes on average")
          .arg(count)
          .arg(least)
          .arg(most)
          .arg(total / std::max(count, 1))
          .toStdString();
    };
    videoBytes = QFileInfo(folder.filePath(kBig)).size();
    benchmark::AddCustomContext("video", QStringLiteral("%1 bytes").arg(videoBytes).toStdString());
    benchmark::AddCustomContext("pictures (curl)", sizes(pictureName, kPictures, nullptr));
    benchmark::AddCustomContext("photos (wrk)", sizes(photoName, kPhotos, &photoMeanBytes));
  }

  // nginx on a free loopback port, with a configuration of its own: the served folder,
  // sendfile on, kept-alive connections without a request limit, no access log.
  void startNginx() {
    QTcpServer probe;  // a free port, handed over
    if (!probe.listen(QHostAddress::LocalHost, 0)) return void(nginxError = "no free port");
    nginxPort = probe.serverPort();
    probe.close();
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                             QFile::ExeGroup);
    const QString dir = nginxFolder.path();
    QFile conf(nginxFolder.filePath("nginx.conf"));
    conf.open(QIODevice::WriteOnly);
    QTextStream out(&conf);
    if (::geteuid() == 0) out << "user root;\n";  // the folder is root's own
    out << "worker_processes " << envInt("HC_BENCH_NGINX_WORKERS", 1) << ";\n"
        << "daemon off;\npid " << dir << "/nginx.pid;\nerror_log " << dir << "/error.log warn;\n"
        << "events { worker_connections 1024; }\n"
        << "http {\n  access_log off;\n  sendfile on;\n  keepalive_requests 1000000;\n"
        << "  types { image/jpeg jpg; video/mp4 mp4; image/png png; }\n"
        << "  client_body_temp_path " << dir << "/body;\n  proxy_temp_path " << dir << "/proxy;\n"
        << "  fastcgi_temp_path " << dir << "/fastcgi;\n  uwsgi_temp_path " << dir << "/uwsgi;\n"
        << "  scgi_temp_path " << dir << "/scgi;\n"
        << "  server {\n    listen 127.0.0.1:" << nginxPort << ";\n    root " << folder.path()
        << ";\n  }\n}\n";
    out.flush();
    conf.close();
    nginx.setProcessChannelMode(QProcess::MergedChannels);
    startOwned(nginx, QStringLiteral("nginx"),
               {"-p", dir, "-c", conf.fileName(), "-e", dir + "/error.log"});
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < 10000 && nginx.state() != QProcess::NotRunning) {
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, nginxPort);
      if (s.waitForConnected(200)) return;
      nginx.waitForFinished(100);
    }
    nginxError = "nginx did not start: " + QString::fromLocal8Bit(nginx.readAll());
    nginxPort = 0;
  }

  // Its port is read from the line it prints first; its access log (standard error, a
  // line a request) is thrown away, so it never fills a pipe nobody reads and stalls.
  void startReference() {
    reference.setProcessChannelMode(QProcess::SeparateChannels);
    reference.setStandardErrorFile(QProcess::nullDevice());
    startOwned(reference, QStringLiteral("python3"),
               {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                folder.path()});
    static const QRegularExpression portLine(QStringLiteral("port (\\d+)"));
    QElapsedTimer guard;
    guard.start();
    QByteArray said;
    while (referencePort == 0 && guard.elapsed() < 10000) {
      reference.waitForReadyRead(200);
      said += reference.readAll();
      const auto m = portLine.match(QString::fromLatin1(said));
      if (m.hasMatch()) referencePort = static_cast<quint16>(m.captured(1).toUInt());
    }
    if (referencePort == 0) {
      error = QStringLiteral("the reference server did not start (%1): %2")
                  .arg(reference.state() == QProcess::NotRunning
                           ? QStringLiteral("exit %1").arg(reference.exitCode())
                           : QStringLiteral("no port line"),
                       QString::fromLocal8Bit(said));
    }
  }

  bool fail(const char* why) {
    error = QString::fromLatin1(why);
    return false;
  }

  QString base(bool reference) const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(reference ? referencePort : media.port());
  }
  QString nginxBase() const { return QStringLiteral("http://127.0.0.1:%1/").arg(nginxPort); }
};

World* gWorld = nullptr;

// Runs curl; answers its standard output, empty when it failed.
QByteArray runCurl(const QStringList& args) {
  QProcess curl;
  startOwned(curl, QStringLiteral("curl"), QStringList{"-sS", "--noproxy", "*"} << args);
  const bool finished = curl.waitForFinished(120000);
  stopOwned(curl);
  if (!finished || curl.exitCode() != 0) return QByteArray();
  return curl.readAllStandardOutput();
}

void BM_WholeVideo100MB(benchmark::State& state, bool reference) {
  if (!gWorld->error.isEmpty()) return state.SkipWithError(gWorld->error.toUtf8().constData());
  const QString url = gWorld->base(reference) + kBig;
  for (auto _ : state) {
    const QList<QByteArray> out =
        runCurl({"-o", "/dev/null", "-w", "%{size_download} %{time_total}", url}).split(' ');
    if (out.size() != 2 || out[0].toLongLong() != kBigBytes) {
      state.SkipWithError("the video did not arrive whole");
      break;
    }
    state.SetIterationTime(out[1].toDouble());
  }
  state.SetBytesProcessed(state.iterations() * kBigBytes);
}
BENCHMARK_CAPTURE(BM_WholeVideo100MB, media_server, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeVideo100MB, python_http_server, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ManyPictures(benchmark::State& state, bool reference) {
  if (!gWorld->error.isEmpty()) return state.SkipWithError(gWorld->error.toUtf8().constData());
  // One curl for every picture, in a row, from a config file.
  QFile config(gWorld->folder.filePath(reference ? ".reference.curlrc" : ".media.curlrc"));
  config.open(QIODevice::WriteOnly | QIODevice::Truncate);
  {
    QTextStream out(&config);
    for (int i = 0; i < kPictures; ++i) {
      out << "url = \"" << gWorld->base(reference) << pictureName(i) << "\"\n"
          << "output = \"/dev/null\"\n";
    }
  }
  config.close();
  for (auto _ : state) {
    QElapsedTimer run;
    run.start();
    const QByteArray out = runCurl({"-K", config.fileName(), "-w", "%{size_download}\\n"});
    const double seconds = static_cast<double>(run.nsecsElapsed()) / 1e9;
    qint64 total = 0;
    for (const QByteArray& line : out.split('\n')) total += line.toLongLong();
    if (total != kPictures * kPictureBytes) {
      state.SkipWithError("not every picture arrived whole");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(state.iterations() * kPictures * kPictureBytes);
  state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK_CAPTURE(BM_ManyPictures, media_server, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ManyPictures, python_http_server, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- wrk against the media server and nginx --------------------------------------------

enum class Load { WholeVideo, Ranges1MB, Photos };

// The wrk script of a load: what each request asks for, and one result line at the end.
QString wrkScript(Load load) {
  QString script;
  QTextStream out(&script);
  switch (load) {
    case Load::WholeVideo:
      break;
    case Load::Ranges1MB:
      out << "local n = 0\n"
          << "request = function()\n  n = n + 1\n"
          << "  local first = ((n * 7919 + math.random(0, 96)) % 99) * 1048576\n"
          << "  return wrk.format(\"GET\", \"/" << kBig
          << "\", {Range = \"bytes=\" .. first .. \"-\" .. (first + " << kRangeBytes - 1
          << ")})\nend\n";
      break;
    case Load::Photos:
      out << "local n = math.random(0, " << kPhotos - 1 << ")\n"
          << "request = function()\n  n = (n + 1) % " << kPhotos << "\n"
          << "  return wrk.format(\"GET\", string.format(\"/DSC_%04d.jpg\", n))\nend\n";
      break;
  }
  out << "done = function(summary, latency, requests)\n"
      << "  local e = summary.errors\n"
      << "  io.write(string.format(\"HCRESULT %d %d %d %d\\n\", summary.requests, summary.bytes, "
         "summary.duration, e.connect + e.read + e.write + e.status + e.timeout))\nend\n";
  return script;
}

struct WrkResult {
  double requestsPerSecond = 0;
  double bytesPerSecond = 0;
  qint64 errors = 0;
  double seconds = 0;
  bool ok = false;
};

WrkResult runWrk(const QString& base, Load load, int connections) {
  QFile script(gWorld->nginxFolder.filePath(QStringLiteral("load%1.lua").arg(int(load))));
  script.open(QIODevice::WriteOnly | QIODevice::Truncate);
  script.write(wrkScript(load).toUtf8());
  script.close();
  const int seconds = envInt("HC_BENCH_SECONDS", 3);
  QProcess wrk;
  startOwned(wrk, QStringLiteral("wrk"),
             {"-t", QString::number(std::min(connections, 2)), "-c",
              QString::number(connections), "-d", QStringLiteral("%1s").arg(seconds), "--timeout",
              "5s", "-s", script.fileName(), base + (load == Load::Photos ? QString() : kBig)});
  WrkResult r;
  const bool finished = wrk.waitForFinished(seconds * 1000 + 60000);
  stopOwned(wrk);
  if (!finished) return r;
  for (const QByteArray& line : wrk.readAllStandardOutput().split('\n')) {
    if (!line.startsWith("HCRESULT ")) continue;
    const QList<QByteArray> f = line.split(' ');
    r.seconds = f.value(3).toDouble() / 1e6;
    if (r.seconds <= 0) break;
    r.requestsPerSecond = f.value(1).toDouble() / r.seconds;
    r.bytesPerSecond = f.value(2).toDouble() / r.seconds;
    r.errors = f.value(4).toLongLong();
    r.ok = f.value(2).toLongLong() > 0;
  }
  return r;
}

// One row: the media server, then nginx, under the same load.
void BM_BesideNginx(benchmark::State& state, Load load) {
  if (!gWorld->error.isEmpty()) return state.SkipWithError(gWorld->error.toUtf8().constData());
  if (gWorld->nginxPort == 0) return state.SkipWithError(gWorld->nginxError.toUtf8().constData());
  const int connections = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const WrkResult media = runWrk(gWorld->base(false), load, connections);
    const WrkResult nginx = runWrk(gWorld->nginxBase(), load, connections);
    if (!media.ok || !nginx.ok) {
      state.SkipWithError(!media.ok ? "the media server answered nothing"
                                    : "nginx answered nothing");
      break;
    }
    state.SetIterationTime(media.seconds);
    const bool byRequests = load == Load::Photos;
    state.counters["media_MB/s"] = media.bytesPerSecond / 1e6;
    state.counters["nginx_MB/s"] = nginx.bytesPerSecond / 1e6;
    state.counters["media_req/s"] = media.requestsPerSecond;
    state.counters["nginx_req/s"] = nginx.requestsPerSecond;
    state.counters["ratio"] = byRequests ? media.requestsPerSecond / nginx.requestsPerSecond
                                         : media.bytesPerSecond / nginx.bytesPerSecond;
    state.counters["media_errors"] = static_cast<double>(media.errors);
    // What one request asks for (the photos: their mean size).
    const qint64 asked = load == Load::WholeVideo  ? gWorld->videoBytes
                         : load == Load::Ranges1MB ? kRangeBytes
                                                   : gWorld->photoMeanBytes;
    state.counters["request_KB"] = static_cast<double>(asked) / 1024;
    state.counters["nginx_errors"] = static_cast<double>(nginx.errors);
    state.counters["server_limit"] = gWorld->media.limits().maxConnections;
  }
}
// Each load at 1, 8 and the media server's limit of open connections, one paired
// measurement a row: no row asks for more connections than the server takes at once.
void connectionRows(benchmark::internal::Benchmark* b) {
  const int limit = platform::net::HttpServerLimits{}.maxConnections;
  b->ArgName("connections")->Arg(1)->Arg(8)->Arg(limit)->Iterations(1)->UseManualTime();
  b->Unit(benchmark::kSecond);
}
BENCHMARK_CAPTURE(BM_BesideNginx, whole_100MB, Load::WholeVideo)->Apply(connectionRows);
BENCHMARK_CAPTURE(BM_BesideNginx, ranges_1MB, Load::Ranges1MB)->Apply(connectionRows);
BENCHMARK_CAPTURE(BM_BesideNginx, photos_20_200KB, Load::Photos)->Apply(connectionRows);

}  // namespace

int main(int argc, char** argv) {
  cleanUpAtEnd();
  QTemporaryDir home;
  removeAtExit(home.path());
  qputenv("HC_HOME", home.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  platform::core::AppContext context;
  auto world = std::make_unique<World>();
  gWorld = world.get();
  if (world->error.isEmpty()) world->reportSizes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  gWorld = nullptr;
  world.reset();
  return 0;
}
