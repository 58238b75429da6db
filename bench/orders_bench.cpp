// The order list's merge and sort: 1,000 orders of the three sources (installation,
// cleaning, order centre) gathered into one list and sorted newest first by their time
// texts, as each answer of a refresh does; the order centre's ticks are formatted on the
// way.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include "HMOrderManagerVC.h"
#include "platform/core/AppContext.h"

namespace {

constexpr int kOrders = 1000;

QList<HMOrderRecord> mixedOrders() {
  QList<HMOrderRecord> out;
  for (int i = 0; i < kOrders; ++i) {
    // Times spread over a year, out of order, some without a time.
    const qint64 tick = 1451606400 + qint64((i * 7919) % kOrders) * 31536;
    const QString text = i % 50 == 0 ? QString()
                                     : QDateTime::fromSecsSinceEpoch(tick, Qt::UTC)
                                           .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    switch (i % 3) {
      case 0: {
        HMInstallOrderModel m;
        m.orderID = QStringLiteral("I%1").arg(i);
        m.appointment = text;
        out.append(m);
        break;
      }
      case 1: {
        HMCleanOrderModel m;
        m.orderID = QStringLiteral("C%1").arg(i);
        m.createTime = text;
        out.append(m);
        break;
      }
      default: {
        HMNewOrder m;
        m.orderID = QStringLiteral("N%1").arg(i);
        m.orderTick = tick;
        out.append(m);
      }
    }
  }
  return out;
}

void BM_MergeAndSortOrders(benchmark::State& state) {
  const QList<HMOrderRecord> orders = mixedOrders();
  for (auto _ : state) {
    // Three answers, each merged into what came before and sorted again.
    QList<HMOrderRecord> gathered;
    QList<HMOrderRecord> sorted;
    for (int part = 0; part < 3; ++part) {
      gathered.append(orders.mid(part * kOrders / 3, kOrders / 3 + (part == 2 ? kOrders % 3 : 0)));
      sorted = HMOrderManagerVC::sortedArray(gathered);
    }
    benchmark::DoNotOptimize(sorted);
  }
  state.SetItemsProcessed(state.iterations() * kOrders);
}
BENCHMARK(BM_MergeAndSortOrders)->Unit(benchmark::kMillisecond);

void BM_SortOrders(benchmark::State& state) {
  const QList<HMOrderRecord> orders = mixedOrders();
  for (auto _ : state) benchmark::DoNotOptimize(HMOrderManagerVC::sortedArray(orders));
  state.SetItemsProcessed(state.iterations() * kOrders);
}
BENCHMARK(BM_SortOrders)->Unit(benchmark::kMillisecond);

}  // namespace
