// The warranty card list with 1,000 cards in the local list: from pushing the screen to
// its first frame (the rows shown from the local list at once), and a scroll through
// the whole list a screen at a time, each step drawn. The warranty service points at a
// closed loopback port, so the refresh the screen starts fails at once.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "PropertyViewController.h"
#include "VEZApi.h"
#include "VSNavigationViewController.h"
#include "VSUserLogicManager.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

constexpr int kCardListBenchCards = 1000;

// Both benchmarks call this first, so either can run alone under a filter. The library may also
// enter a benchmark function more than once, and the static flag keeps the cards from being built
// again.
void cardListBenchSetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::core::Settings::shared().override("servers.warranty", "http://127.0.0.1:9");
  platform::core::DeviceInfo::shared().setProfile(
      *platform::core::DeviceInfo::profileNamed("375x667"));
  VEZApi::registerAppKey_userID(QStringLiteral("bench"), QStringLiteral("1"));
  VEZApi::registerAppToken(QStringLiteral("bench-token"));
  QList<VSPropertySaveModelPtr> cards;
  for (int i = 0; i < kCardListBenchCards; ++i) {
    auto card = VSPropertySaveModel::create();
    card->setBxkid(QStringLiteral("B%1").arg(i));
    card->setPinpai(i % 2 ? QStringLiteral("德澜") : QStringLiteral("诺瓦"));
    card->setLeixing(QStringLiteral("电视"));
    card->setXinghao(QStringLiteral("M-%1").arg(i));
    card->setWy(QString::number(1 + i % 3));
    card->setBuy_date_long(QStringLiteral("1704067200"));
    cards << card;
  }
  // Replaces the whole list instead of adding to it, so the store holds exactly the 1,000 cards
  // that the row check in the open benchmark expects.
  VSUserLogicManager::shareInstance().vs_replacePropertyInfos(cards);
}

// Construction is the measured work: window, navigation stack, pushed screen, then one drawn
// frame. Only the window is held by a smart pointer; the controllers are raw pointers that this
// struct never deletes.
struct CardListBenchScreen {
  CardListBenchScreen() {
    window = std::make_unique<Window>();
    window->show();
    auto* nav = new VSNavigationViewController(new VSBaseViewController);
    window->setRootViewController(nav);
    screen = new PropertyViewController;
    nav->pushViewController(screen, false);
    // Lets the events queued by the push run before the grab draws the frame.
    QApplication::processEvents();
    frame = window->grab();
  }
  std::unique_ptr<Window> window;
  PropertyViewController* screen = nullptr;
  QPixmap frame;
};

void BM_CardListOpenToFirstFrame(benchmark::State& state) {
  cardListBenchSetUp();
  for (auto _ : state) {
    CardListBenchScreen shown;
    benchmark::DoNotOptimize(shown.frame.cacheKey());
    // The row check and the teardown stay off the clock. The check has to come before the reset,
    // since it reaches the table through the screen.
    state.PauseTiming();
    if (shown.screen->tableView()->numberOfRowsInSection(0) != kCardListBenchCards)
      state.SkipWithError("the cards are not listed");
    shown.window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CardListOpenToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_CardListScrollThrough(benchmark::State& state) {
  cardListBenchSetUp();
  // Opened once outside the loop, so the row counts scrolling and drawing but not opening.
  CardListBenchScreen shown;
  TableView* table = shown.screen->tableView();
  for (auto _ : state) {
    // The last offset that still fills the table. With 60,000 points of content in a 600-point
    // table it is 59,400, and steps of 600 draw 100 frames.
    const qreal end = table->contentSize().height() - table->height();
    int frames = 0;
    for (qreal y = 0; y <= end; y += table->height()) {
      table->setContentOffset(QPointF(0, y));
      QApplication::processEvents();
      benchmark::DoNotOptimize(shown.window->grab().cacheKey());
      ++frames;
    }
    // Back to the top, so the next pass starts where this one did.
    table->setContentOffset(QPointF(0, 0));
    state.counters["frames"] = frames;
  }
  state.SetItemsProcessed(state.iterations() * kCardListBenchCards);
}
BENCHMARK(BM_CardListScrollThrough)->Unit(benchmark::kMillisecond);

}  // namespace
