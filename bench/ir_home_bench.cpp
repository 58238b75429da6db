// The brand page over a code database with 5,000 brands of one type: page open to its
// first frame, one search keystroke to the redrawn list, and a scroll through the whole
// list — each beside a plain QListView over the same names (the floor to compare with).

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

void BM_BrandPageOpenToFirstFrame(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    HMAddBrandVC* page = screen.open();
    QApplication::processEvents();
    benchmark::DoNotOptimize(screen.window->grab());
    state.PauseTiming();
    screen.nav->popViewControllerAnimated(false);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    benchmark::DoNotOptimize(page);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BrandPageOpenToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PlainListViewOpenToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto list = std::make_unique<PlainList>();
    benchmark::DoNotOptimize(list->host.grab());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlainListViewOpenToFirstFrame)->Unit(benchmark::kMillisecond);

// One key typed into the search field, then the window drawn with the new results.
void BM_BrandPageSearchKeystroke(benchmark::State& state) {
  Screen screen;
  HMAddBrandVC* page = screen.open();
  QApplication::processEvents();
  platform::ui::TextField* field = page->searchController()->searchBar()->textField();
  field->activateWindow();
  field->setFocus();
  QApplication::processEvents();
  const char keys[] = {'a', 'e', 'o', 'r', 't'};
  int i = 0;
  for (auto _ : state) {
    QTest::keyClick(field, keys[i++ % 5]);
    benchmark::DoNotOptimize(screen.window->grab());
    state.PauseTiming();
    QTest::keyClick(field, Qt::Key_Backspace);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BrandPageSearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_PlainListViewSearchKeystroke(benchmark::State& state) {
  PlainList list;
  list.field.setFocus();
  const char keys[] = {'a', 'e', 'o', 'r', 't'};
  int i = 0;
  for (auto _ : state) {
    QTest::keyClick(&list.field, keys[i++ % 5]);
    benchmark::DoNotOptimize(list.host.grab());
    state.PauseTiming();
    QTest::keyClick(&list.field, Qt::Key_Backspace);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlainListViewSearchKeystroke)->Unit(benchmark::kMillisecond);

// The whole list scrolled through a screen at a time, a frame drawn at every step;
// frames/s is the rate to compare.
void BM_BrandPageScrollThroughList(benchmark::State& state) {
  Screen screen;
  HMAddBrandVC* page = screen.open();
  QApplication::processEvents();
  platform::ui::TableView* table = page->tableView();
  const qreal step = 100;
  qint64 frames = 0;
  for (auto _ : state) {
    for (qreal y = 0; y <= table->maximumOffset().y(); y += step) {
      table->setContentOffset(QPointF(0, y), false);
      benchmark::DoNotOptimize(table->grab());
      ++frames;
    }
  }
  state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["cells"] = double(table->visibleCells().size());
}
BENCHMARK(BM_BrandPageScrollThroughList)->Unit(benchmark::kMillisecond);

void BM_PlainListViewScrollThroughList(benchmark::State& state) {
  PlainList list;
  QScrollBar* bar = list.view.verticalScrollBar();
  const int step = std::max(1, 100 / std::max(1, list.view.sizeHintForRow(0)));
  qint64 frames = 0;
  for (auto _ : state) {
    for (int v = 0; v <= bar->maximum(); v += step) {
      bar->setValue(v);
      benchmark::DoNotOptimize(list.view.grab());
      ++frames;
    }
  }
  state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainListViewScrollThroughList)->Unit(benchmark::kMillisecond);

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
