// The phone's media server beside a reference static server (Python's http.server,
// started here on loopback), both serving the same folder to the same client, curl:
// - one 100 MB video, whole (curl's own transfer time);
// - 300 pictures of 60 KB, one curl fetching them all in a row (curl's run, start to end:
//   the media server keeps the connection, the reference closes it after each file, as
//   HTTP/1.0 servers do).
// Throughput is reported as bytes per second of the manual time.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

QString pictureName(int i) { return QStringLiteral("IMG_%1_tvrq.jpg").arg(i, 4, 10, QChar('0')); }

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
  platform::net::StaticFileServer media;
  QProcess reference;
  quint16 referencePort = 0;
  QString error;

  World() {
    if (!writeFiles()) return;
    media.setDocumentRoot(folder.path());
    media.setBindAddress(QStringLiteral("127.0.0.1"));
    media.setPort(0);
    media.publish(kBig);
    for (int i = 0; i < kPictures; ++i) media.publish(pictureName(i));
    if (!media.start(&error)) return;
    startReference();
  }
  ~World() {
    reference.kill();
    reference.waitForFinished();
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
    return true;
  }

  void startReference() {
    reference.setProcessChannelMode(QProcess::MergedChannels);
    reference.start(QStringLiteral("python3"), {"-u", "-m", "http.server", "0", "--bind",
                                                "127.0.0.1", "--directory", folder.path()});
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
    if (referencePort == 0) error = "the reference server did not start: " + said;
  }

  bool fail(const char* why) {
    error = QString::fromLatin1(why);
    return false;
  }

  QString base(bool reference) const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(reference ? referencePort : media.port());
  }
};

World* gWorld = nullptr;

// Runs curl; answers its standard output, empty when it failed.
QByteArray runCurl(const QStringList& args) {
  QProcess curl;
  curl.start(QStringLiteral("curl"), QStringList{"-sS", "--noproxy", "*"} << args);
  if (!curl.waitForFinished(120000) || curl.exitCode() != 0) return QByteArray();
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

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("HC_HOME", home.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  platform::core::AppContext context;
  auto world = std::make_unique<World>();
  gWorld = world.get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  gWorld = nullptr;
  world.reset();
  return 0;
}
