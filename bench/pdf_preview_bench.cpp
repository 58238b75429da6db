// The document preview against hostile manuals: one A4 page of 1,000,000 filled
// rectangles (a 0.1 MB file), of 5,000,000 (0.5 MB), a page whose stream inflates to
// 2 GiB of blanks (2 MB), and a page that takes minutes to draw (refused at the reader's
// time-out), beside an ordinary manual page. Each iteration shows the preview of the file
// in a 375 × 667 window and runs the loop until the page shows its picture or its error.
// Rows: the wall time to that, `mainHeldMs` the longest the main thread stayed away from
// its loop while the page was being read (a 1 ms timer's longest gap, less the 1 ms;
// `openHeldMs` the same before, while the preview was shown and laid out), `appPeakMB`
// the largest resident size of this process seen meanwhile and `appGrowthMB` that less
// its size before. `BM_OrdinaryPageInThisProcess` draws the ordinary page with Qt PDF in this
// process, the way the preview drew pages before the reader had a process of its own.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfDocument>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include "SamplePdf.h"
#include "platform/core/DeviceInfo.h"
#include "platform/docs/DocumentInteraction.h"
#include "platform/docs/PdfReader.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Window.h"

using platform::docs::DocumentPreviewController;

namespace {

double residentMB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1
             ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1048576.0
             : 0;
}

QString writeOnce(const QString& name, const std::function<QByteArray()>& pdf) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(name + QStringLiteral(".pdf"));
  if (!QFile::exists(path)) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(pdf());
  }
  return path;
}

QString fileOf(int kind) {
  using namespace hc::fakes;
  switch (kind) {
    case 0:
      return writeOnce("ordinary", [] { return pdfOf({manualPage("NV-55U8 Manual")}); });
    case 1:
      return writeOnce("shapes", [] { return pdfOf({manyShapesPage(1'000'000)}); });
    case 2:
      return writeOnce("more-shapes", [] { return pdfOf({manyShapesPage(5'000'000)}); });
    case 3:
      return writeOnce("blanks", [] { return pdfOf({inflatingPage(qint64(2) << 30)}); });
    default:
      return writeOnce("slow", [] { return pdfOf({slowPage(1000)}); });
  }
}

const char* const kKinds[] = {"ordinary", "1M rectangles", "5M rectangles", "2 GiB blanks",
                              "minutes to draw"};

void BM_PreviewPage(benchmark::State& state) {
  static bool profileSet = false;
  if (!profileSet) {
    platform::core::DeviceInfo::shared().setProfile(
        *platform::core::DeviceInfo::profileNamed("375x667"));
    profileSet = true;
  }
  const QString path = fileOf(int(state.range(0)));
  state.SetLabel(QString::fromUtf8(kKinds[state.range(0)]).toStdString() + ", " +
                 QString::number(QFileInfo(path).size() / 1024).toStdString() + " KB file");
  double held = 0, opening = 0, peak = 0, growth = 0;
  bool drawn = false;
  for (auto _ : state) {
    const double before = residentMB();
    auto window = std::make_unique<platform::ui::Window>();
    window->show();
    QElapsedTimer wall;
    wall.start();
    auto* preview = new DocumentPreviewController(path, QStringLiteral("manual.pdf"));
    window->setRootViewController(new platform::ui::NavigationController(preview));
    QElapsedTimer gap;
    gap.start();
    double longestOpening = 0, longest = 0, top = before;
    bool reading = false;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const double away = double(gap.nsecsElapsed()) / 1e6 - 1;
      (reading ? longest : longestOpening) = std::max(reading ? longest : longestOpening, away);
      reading = reading || preview->isPageLoading(0);
      gap.restart();
      top = std::max(top, residentMB());
    });
    probe.start(1);
    const auto done = [&] {
      if (preview->isOpening() || !preview->pagesView()) return !preview->isOpening();
      return !preview->isPageLoading(0) && preview->pageCount() > 0;
    };
    while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    probe.stop();
    drawn = !preview->renderedPages().value(0).isNull();
    held = std::max(held, longest);
    opening = std::max(opening, longestOpening);
    peak = std::max(peak, top);
    growth = std::max(growth, top - before);
    state.SetIterationTime(seconds);
    window.reset();
    QApplication::processEvents();
  }
  state.counters["mainHeldMs"] = held;
  state.counters["openHeldMs"] = opening;
  state.counters["appPeakMB"] = peak;
  state.counters["appGrowthMB"] = growth;
  state.counters["drawn"] = drawn ? 1 : 0;
}
BENCHMARK(BM_PreviewPage)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PreviewPage)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// What asking for a page costs the main thread: a job started (the reader's process
// started) and given up at once (the process killed, left to end on its own).
void BM_PageJobStartedAndGivenUp(benchmark::State& state) {
  const QString path = fileOf(0);
  const auto limits = platform::docs::PdfLimits::fromSettings();
  for (auto _ : state) {
    auto job =
        platform::docs::PdfJob::renderPage(path, 0, QSize(343, 485), limits, [](const QImage&) {});
    job.reset();
  }
  QApplication::processEvents();
}
BENCHMARK(BM_PageJobStartedAndGivenUp)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_OrdinaryPageInThisProcess(benchmark::State& state) {
  const QString path = fileOf(0);
  for (auto _ : state) {
    QPdfDocument document;
    document.load(path);
    benchmark::DoNotOptimize(document.render(0, QSize(343, 485)));
  }
}
BENCHMARK(BM_OrdinaryPageInThisProcess)->Unit(benchmark::kMillisecond);

}  // namespace
