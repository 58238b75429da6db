// Pictures from outside while a screen waits for them: how long the main thread is held
// (the longest stretch between two turns of its loop, seen by a 1 ms probe timer on the
// platform clock), how long until the screen has its answer, and the peak memory above
// what the process held before (VmHWM after resetting it). Each path takes the hostile
// SVG (70 KB announcing 10000 × 10000 with 1,000 translucent rectangles; 1 MiB announcing
// the largest screen for a launch ad) and, beside it, a large raster picture that does
// decode:
// - a banner through the image cache, served by the web-services fake on loopback;
// - the launch ad a start picks from the stored ads;
// - the TV screenshot handed to its sheet.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "HMLaunchHandler.h"
#include "WebServicesFake.h"
#include "ZEVScreenShotView.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Preferences.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/PictureDecoder.h"

namespace {

QByteArray hostileSvg(QSize announced, int shapes) {
  QByteArray out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                   QByteArray::number(announced.width()) + "\" height=\"" +
                   QByteArray::number(announced.height()) + "\">\n";
  for (int i = 0; i < shapes; ++i) {
    out += "<rect width=\"" + QByteArray::number(announced.width()) + "\" height=\"" +
           QByteArray::number(announced.height()) + "\" fill=\"#" +
           QByteArray::number(0x100000 + (i * 2654435761u) % 0xefffff, 16) +
           "\" fill-opacity=\".5\"/>\n";
  }
  return out + "</svg>\n";
}

// The launch ad's SVG: as many shapes as fit in 1 MiB.
QByteArray hostileLaunchSvg() { return hostileSvg({1242, 2208}, ((1 << 20) - 256) / 68); }

QByteArray png(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  for (int y = 0; y < size.height(); y += 16) {
    p.fillRect(0, y, size.width(), 16, QColor::fromHsv((y / 16 * 7) % 360, 200, 180));
  }
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

qint64 statusKb(const char* field) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
  }
  return 0;
}

// Starts `work`, which calls its argument once the screen has its answer, and turns the
// main loop until then; reports the figures of one run.
struct Held {
  double heldMs = 0;
  double answeredMs = 0;
  double peakMb = 0;
};
Held measure(const std::function<void(std::function<void()>)>& work) {
  QFile reset("/proc/self/clear_refs");
  if (reset.open(QIODevice::WriteOnly)) reset.write("5");  // peak RSS := current RSS
  reset.close();
  const qint64 before = statusKb("VmRSS:");
  QElapsedTimer since;
  since.start();
  qint64 lastTurn = 0, longest = 0;
  platform::core::Timer probe;
  probe.startRepeating(1, [&] {
    const qint64 now = since.elapsed();
    longest = std::max(longest, now - lastTurn);
    lastTurn = now;
  });
  bool answered = false;
  work([&] { answered = true; });
  // What the call itself held the main thread for (an answer at once ends here).
  longest = std::max(longest, since.elapsed() - lastTurn);
  lastTurn = since.elapsed();
  while (!answered) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    const qint64 now = since.elapsed();
    longest = std::max(longest, now - lastTurn);
    lastTurn = now;
  }
  Held out;
  out.answeredMs = double(since.nsecsElapsed()) / 1e6;
  out.heldMs = double(longest);
  out.peakMb = double(statusKb("VmHWM:") - before) / 1024.0;
  probe.stop();
  while (platform::ui::PictureDecoder::shared().inFlight() > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return out;
}

void report(benchmark::State& state, const Held& worst) {
  state.counters["main_held_ms"] = worst.heldMs;
  state.counters["answered_ms"] = worst.answeredMs;
  state.counters["peak_mb"] = worst.peakMb;
}

Held worse(const Held& a, const Held& b) {
  return {std::max(a.heldMs, b.heldMs), std::max(a.answeredMs, b.answeredMs),
          std::max(a.peakMb, b.peakMb)};
}

hc::fakes::WebServicesFake& server() {
  static auto* fake = [] {
    auto* f = new hc::fakes::WebServicesFake;
    f->on("/banner-drawing.png",
          hc::fakes::FakeAnswer::text(hostileSvg({10000, 10000}, 1000), 200, "image/png"));
    f->on("/banner-raster.png", hc::fakes::FakeAnswer::text(png({4000, 4000}), 200, "image/png"));
    return f;
  }();
  return *fake;
}

void imageCacheBanner(benchmark::State& state, const char* path) {
  const QUrl url(server().baseUrl() + path);
  auto& cache = platform::ui::ImageCache::shared();
  Held worst;
  for (auto _ : state) {
    cache.clearMemory();
    cache.clearDisk();
    worst = worse(worst, measure([&](std::function<void()> answered) {
      cache.loadImage(url, platform::ui::ImageRetryFailed,
                      [answered](const QImage&, const QString&, const QUrl&) { answered(); });
    }));
  }
  report(state, worst);
}
void BM_ImageCacheBannerSvg(benchmark::State& state) {
  imageCacheBanner(state, "/banner-drawing.png");
}
void BM_ImageCacheBannerRaster4000(benchmark::State& state) {
  imageCacheBanner(state, "/banner-raster.png");
}
BENCHMARK(BM_ImageCacheBannerSvg)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImageCacheBannerRaster4000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A stored launch ad with these picture bytes, written as the archive keeps them.
void storeLaunchAd(const QByteArray& picture) {
  const QJsonObject archive{{"startTime", -1}, {"endTime", -1}, {"clickable", 1},
                            {"image", QString::fromLatin1(picture.toBase64())}};
  platform::core::Preferences::standard().setObject(
      HMLaunchHandler::kLaunchInfoKey,
      QVariantList{QJsonDocument(archive).toJson(QJsonDocument::Compact)});
}

void launchAd(benchmark::State& state, const QByteArray& picture, bool shown) {
  storeLaunchAd(picture);
  QObject owner;
  Held worst;
  for (auto _ : state) {
    bool available = false;
    worst = worse(worst, measure([&](std::function<void()> answered) {
      HMLaunchHandler::sharedInstance().getAvailableLaunchModelOffMain(
          &owner, [&, answered](bool a, const std::optional<HMLaunchModel>&) {
            available = a;
            answered();
          });
    }));
    if (available != shown) state.SkipWithError("unexpected launch ad choice");
  }
  report(state, worst);
}
void BM_LaunchAdSvg(benchmark::State& state) { launchAd(state, hostileLaunchSvg(), false); }
void BM_LaunchAdRaster1242x2208(benchmark::State& state) {
  launchAd(state, png({1242, 2208}), true);
}
BENCHMARK(BM_LaunchAdSvg)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LaunchAdRaster1242x2208)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void screenshot(benchmark::State& state, const QByteArray& bytes, bool shown) {
  QWidget host;
  host.resize(375, 667);
  Held worst;
  for (auto _ : state) {
    auto* sheet = new ZEVScreenShotView(&host);
    worst = worse(worst, measure([&](std::function<void()> answered) {
      sheet->zevTCPSocket_screenShot(nullptr, bytes);
      // The sheet shows its answer on the main thread; the probe sees it there.
      auto* poll = new platform::core::Timer;
      poll->startRepeating(1, [sheet, poll, answered] {
        if (!sheet->isFailed() && !sheet->setImageDone()) return;
        poll->stop();
        answered();
        platform::core::dispatchMain([poll] { delete poll; });
      });
    }));
    if (sheet->setImageDone() != shown) state.SkipWithError("unexpected screenshot outcome");
    delete sheet;
  }
  report(state, worst);
}
void BM_ScreenshotSvg(benchmark::State& state) {
  screenshot(state, hostileSvg({10000, 10000}, 1000), false);
}
void BM_ScreenshotRaster1920x1080(benchmark::State& state) {
  screenshot(state, png({1920, 1080}), true);
}
BENCHMARK(BM_ScreenshotSvg)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ScreenshotRaster1920x1080)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
