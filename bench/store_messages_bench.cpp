// The nearby-message list's row heights: 500 messages with pictures (one to nine) and
// texts of different lengths, measured through the one template cell as the list asks
// for them on a reload, and 500 cells laid out at the screen's width as they would be
// shown (pictures not loaded: the layout alone is measured).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "HMNearbyMsgCell.h"
#include "platform/core/AppContext.h"
#include "platform/ui/LinkLabel.h"

using namespace platform::ui;

namespace {

constexpr int kRows = 500;
constexpr qreal kWidth = 375;

std::vector<HMStoreNearbyMsg> sampleMessages() {
  std::vector<HMStoreNearbyMsg> out;
  for (int i = 0; i < kRows; ++i) {
    HMStoreNearbyMsg m;
    m.setShopCode(QStringLiteral("S%1").arg(i));
    m.setShopName(QStringLiteral("家伴体验店 %1").arg(i));
    m.setShopAvatar(QStringLiteral("http://127.0.0.1:9/avatar/%1.png").arg(i));
    m.setMsgSummary(QString(20 + (i * 37) % 160, QChar(u'字')) +
                    QStringLiteral(" 详情 http://127.0.0.1:9/offer/%1.html").arg(i));
    QStringList pics;
    for (int k = 0; k <= i % 9; ++k)
      pics << QStringLiteral("http://127.0.0.1:9/p/%1-%2.png").arg(i).arg(k);
    m.setMsgPicsUrl(pics);
    m.setMsgReleaseTime(QStringLiteral("2026-12-14 10:30"));
    out.push_back(m);
  }
  return out;
}

void BM_MeasureMessageRowHeights(benchmark::State& state) {
  const auto messages = sampleMessages();
  TemplateCellHeight<HMNearbyMsgCell> heights([] {
    auto* cell = new HMNearbyMsgCell(TableViewCellStyle::Default, QStringLiteral("t"));
    cell->setLoadsImages(false);
    return cell;
  });
  for (auto _ : state) {
    qreal total = 0;
    for (const auto& m : messages) {
      total += heights.heightForWidth(kWidth, [&m](HMNearbyMsgCell& c) { c.setModel(m); });
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_MeasureMessageRowHeights)->Unit(benchmark::kMillisecond);

void BM_LayOutMessageCells(benchmark::State& state) {
  const auto messages = sampleMessages();
  std::vector<std::unique_ptr<HMNearbyMsgCell>> cells;
  for (int i = 0; i < kRows; ++i) {
    cells.push_back(
        std::make_unique<HMNearbyMsgCell>(TableViewCellStyle::Default, QStringLiteral("c")));
    cells.back()->setLoadsImages(false);
  }
  for (auto _ : state) {
    qreal total = 0;
    for (int i = 0; i < kRows; ++i) {
      HMNearbyMsgCell& cell = *cells[i];
      cell.setModel(messages[i]);
      const qreal h = cell.autoHeightForWidth(kWidth);
      cell.resize(int(kWidth), int(h));
      total += h;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayOutMessageCells)->Unit(benchmark::kMillisecond);

// A message whose link is followed by a run of closing brackets as long as a message
// may be: the link finder trims the run in one pass.
void BM_FindLinksBeforeALongBracketRun(benchmark::State& state) {
  const QString text = QStringLiteral("http://j.cn/x") + QString(state.range(0), u')');
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::ui::LinkLabel::detectLinks(text));
  }
}
BENCHMARK(BM_FindLinksBeforeALongBracketRun)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
