// The brand page over a code database with 5,000 brands of one type: page open to its
// first frame, one search keystroke to the redrawn list, and a scroll through the whole
// list — each measured in pairs with a plain QListView over the same names (the floor to
// compare with), the ratio printed in the row.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "HMAddBrandVC.h"
#include "HMDBIrDao.h"
#include "platform/core/AppContext.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace {

constexpr qint64 kTypeId = 8;
constexpr int kBrands = 5000;

QStringList g_names;

// Pronounceable made-up names, spread over the alphabet, each with a Chinese name.
void writeBrands() {
  const char* onsets[] = {"b", "c", "d", "f", "g", "h", "j",  "k",  "l",  "m",  "n", "p",
                          "r", "s", "t", "v", "w", "z", "br", "tr", "st", "qu", "x", "y"};
  const char* vowels[] = {"a", "e", "i", "o", "u", "ai", "ou", "ea"};
  const char16_t han[] = {u'华', u'美', u'康', u'海', u'天', u'长', u'新', u'东', u'金', u'立',
                          u'达', u'星', u'光', u'宝', u'安', u'佳', u'明', u'信', u'通', u'盛'};
  quint32 seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  sqlite3* db = nullptr;
  sqlite3_open(QFile::encodeName(HMDBIrDao::databasePath()).constData(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO DeviceTypeBrand (id, type_id, brand_name_en, brand_name_zh, "
                     "code_list) VALUES (?, ?, ?, ?, ?)",
                     -1, &st, nullptr);
  for (int i = 0; i < kBrands; ++i) {
    QString en;
    const int syllables = 2 + int(next() % 2);
    for (int s = 0; s < syllables; ++s) {
      en += QLatin1String(onsets[next() % std::size(onsets)]);
      en += QLatin1String(vowels[next() % std::size(vowels)]);
    }
    en[0] = en[0].toUpper();
    en += QString::number(i);  // unique
    QString zh;
    for (int c = 0; c < 2 + int(next() % 2); ++c) zh += QChar(han[next() % std::size(han)]);
    zh += QString::number(i);
    g_names << en;
    const QByteArray id = QStringLiteral("%1_b%2").arg(kTypeId).arg(i).toUtf8();
    const QByteArray enU = en.toUtf8(), zhU = zh.toUtf8();
    sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, kTypeId);
    sqlite3_bind_text(st, 3, enU.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, zhU.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, "[\"1001\"]", -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

HMIDeviceType benchType() {
  return HMIDeviceType::initWithId_zh_en_en_long(kTypeId, "测试", "Test", "Test");
}

// A window with a navigation stack, as the app shows the page.
struct Screen {
  Screen() {
    window = std::make_unique<platform::ui::Window>();
    window->show();
    nav = new platform::ui::NavigationController(new platform::ui::ViewController);
    window->setRootViewController(nav);
    QApplication::processEvents();
  }
  HMAddBrandVC* open() {
    auto* page = new HMAddBrandVC(benchType());
    nav->pushViewController(page, false);
    return page;
  }
  std::unique_ptr<platform::ui::Window> window;
  platform::ui::NavigationController* nav;
};

// The floor: a plain list view over the same names, with a filter field.
struct PlainList {
  PlainList() {
    host.resize(375, 667);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 64, 0, 0);
    layout->addWidget(&field);
    layout->addWidget(&view);
    model.setStringList(g_names);
    proxy.setSourceModel(&model);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    view.setModel(&proxy);
    view.setUniformItemSizes(true);
    QObject::connect(&field, &QLineEdit::textChanged, &proxy,
                     [this](const QString& t) { proxy.setFilterFixedString(t); });
    host.show();
    QApplication::processEvents();
  }
  QWidget host;
  QLineEdit field;
  QListView view;
  QStringListModel model;
  QSortFilterProxyModel proxy;
};

// Wall time and the main thread's CPU time together: on a loaded machine the CPU time
// is the steadier of the two (the page does its work on the main thread).
struct Span {
  double wall = 0, cpu = 0;  // ms
  Span operator/(int n) const { return {wall / n, cpu / n}; }
};

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Stopwatch {
  std::chrono::steady_clock::time_point wall0 = std::chrono::steady_clock::now();
  double cpu0 = threadCpuMs();
  Span elapsed() const {
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count(),
        threadCpuMs() - cpu0};
  }
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each iteration measures the page and the plain list once, in turns, so both see the
// same load; the row gives the medians and their ratios (page ÷ plain list: 1 is as fast
// as the floor), by wall time and by CPU time. The iteration's time is the page's.
struct Pairs {
  std::vector<double> pageWall, plainWall, pageCpu, plainCpu;
  void add(benchmark::State& state, Span page, Span plain) {
    pageWall.push_back(page.wall);
    plainWall.push_back(plain.wall);
    pageCpu.push_back(page.cpu);
    plainCpu.push_back(plain.cpu);
    state.SetIterationTime(page.wall / 1000);
  }
  void report(benchmark::State& state, const std::string& unit = "ms") {
    const double a = median(pageWall), b = median(plainWall);
    const double ac = median(pageCpu), bc = median(plainCpu);
    state.counters["page_" + unit] = a;
    state.counters["plain_" + unit] = b;
    state.counters["ratio"] = b > 0 ? a / b : 0;
    state.counters["page_cpu_" + unit] = ac;
    state.counters["plain_cpu_" + unit] = bc;
    state.counters["cpu_ratio"] = bc > 0 ? ac / bc : 0;
  }
};

// Page open to its first frame (pushed on a navigation stack, drawn), beside a plain list
// view over the same names made and drawn.
void BM_OpenToFirstFrame(benchmark::State& state) {
  Screen screen;
  Pairs pairs;
  const auto page = [&] {
    const Stopwatch watch;
    HMAddBrandVC* p = screen.open();
    QApplication::processEvents();
    benchmark::DoNotOptimize(screen.window->grab());
    const Span ms = watch.elapsed();
    screen.nav->popViewControllerAnimated(false);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    benchmark::DoNotOptimize(p);
    return ms;
  };
  const auto plain = [] {
    const Stopwatch watch;
    auto list = std::make_unique<PlainList>();
    benchmark::DoNotOptimize(list->host.grab());
    const Span ms = watch.elapsed();
    list.reset();
    return ms;
  };
  // The first visit of the run (shown apart): it warms what every later one finds ready.
  const Span firstPage = page(), firstPlain = plain();
  bool pageFirst = true;
  for (auto _ : state) {
    Span a, b;
    if (pageFirst) {
      a = page();
      b = plain();
    } else {
      b = plain();
      a = page();
    }
    pageFirst = !pageFirst;
    pairs.add(state, a, b);
  }
  pairs.report(state);
  state.counters["first_page_ms"] = firstPage.wall;
  state.counters["first_plain_ms"] = firstPlain.wall;
}
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// One key typed into the search field, then the window drawn with the new results.
void BM_SearchKeystroke(benchmark::State& state) {
  Screen screen;
  HMAddBrandVC* page = screen.open();
  QApplication::processEvents();
  platform::ui::TextField* field = page->searchController()->searchBar()->textField();
  field->activateWindow();
  field->setFocus();
  QApplication::processEvents();
  PlainList list;
  list.field.setFocus();
  const char keys[] = {'a', 'e', 'o', 'r', 't'};
  int i = 0;
  Pairs pairs;
  for (auto _ : state) {
    const char key = keys[i++ % 5];
    Stopwatch watch;
    QTest::keyClick(field, key);
    benchmark::DoNotOptimize(screen.window->grab());
    const Span a = watch.elapsed();
    QTest::keyClick(field, Qt::Key_Backspace);
    QApplication::processEvents();
    watch = Stopwatch();
    QTest::keyClick(&list.field, key);
    benchmark::DoNotOptimize(list.host.grab());
    const Span b = watch.elapsed();
    QTest::keyClick(&list.field, Qt::Key_Backspace);
    QApplication::processEvents();
    pairs.add(state, a, b);
  }
  pairs.report(state);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// The whole list scrolled through a screen (100 points) at a time, a frame drawn at every
// step; the row gives the time per frame of each and their ratio.
void BM_ScrollThroughList(benchmark::State& state) {
  Screen screen;
  HMAddBrandVC* page = screen.open();
  QApplication::processEvents();
  platform::ui::TableView* table = page->tableView();
  PlainList list;
  QScrollBar* bar = list.view.verticalScrollBar();
  const int step = std::max(1, 100 / std::max(1, list.view.sizeHintForRow(0)));
  Pairs pairs;
  for (auto _ : state) {
    Stopwatch watch;
    int frames = 0;
    for (qreal y = 0; y <= table->maximumOffset().y(); y += 100) {
      table->setContentOffset(QPointF(0, y), false);
      benchmark::DoNotOptimize(table->grab());
      ++frames;
    }
    const Span a = watch.elapsed() / std::max(1, frames);
    watch = Stopwatch();
    frames = 0;
    for (int v = 0; v <= bar->maximum(); v += step) {
      bar->setValue(v);
      benchmark::DoNotOptimize(list.view.grab());
      ++frames;
    }
    const Span b = watch.elapsed() / std::max(1, frames);
    pairs.add(state, a, b);
  }
  pairs.report(state, "ms_per_frame");
  state.counters["cells"] = double(table->visibleCells().size());
}
BENCHMARK(BM_ScrollThroughList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("HC_HOME", home.path().toUtf8());
  // Every server on loopback: the page's brand-list refresh must not leave the machine.
  const QString config = home.filePath("bench.json");
  {
    QFile f(config);
    f.open(QIODevice::WriteOnly);
    f.write(
        R"({"servers": {"irDownload": "http://127.0.0.1:9", "irUpgrade": "http://127.0.0.1:9"}})");
  }
  qputenv("HC_CONFIG", config.toUtf8());
  QApplication app(argc, argv);
  platform::core::AppContext context;
  platform::core::DeviceInfo::shared().setProfile(
      *platform::core::DeviceInfo::profileNamed("375x667"));
  QDir().mkpath(QFileInfo(HMDBIrDao::databasePath()).path());
  QFile::copy(HMDBIrDao::packagedDatabasePath(), HMDBIrDao::databasePath());
  QFile::setPermissions(HMDBIrDao::databasePath(), QFile::ReadOwner | QFile::WriteOwner);
  writeBrands();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  platform::core::waitForBackgroundWork();
  return 0;
}
