// The ad list's pass: a reply of 500 items (launch ads, web dialogs, service and
// catalogue banners, captions, red packets) read, distributed, stored (launch ads in the
// preferences, both banner caches as files), and the two caches read back as records.

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "HMAdHandler.h"
#include "HMHttpAd.h"
#include "HMServiceData.h"
#include "platform/core/Dispatch.h"

namespace {

constexpr int kAdItems = 500;

QString adsBenchReply() {
  QJsonArray oplist;
  for (int i = 0; i < kAdItems; ++i) {
    const int position = 1 + i % 16;
    const int type = position == 2 || position == 15 ? 3 : position >= 4 && position <= 14 ? 1 : 2;
    QJsonObject item{{"position", position},
                     {"type", type},
                     {"start_tick", -1},
                     {"end_tick", -1},
                     {"weight", i},
                     {"clickable", 1},
                     {"action", 4},
                     {"args", QJsonObject{{"open", "in"}, {"url", QString("http://h/%1").arg(i)}}}};
    if (type == 1) item.insert("text", QString::fromUtf8("说明 %1").arg(i));
    if (type == 3) item.insert("url", QString("http://h/page/%1").arg(i));
    // Launch ads name no picture of this screen's size: nothing is fetched.
    if (type == 2) {
      item.insert("urls", QJsonArray{QJsonObject{{"size", position == 1 ? "1*1" : "640*320"},
                                                 {"url", QString("http://h/p/%1.png").arg(i)}}});
    }
    oplist.append(item);
  }
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{"code", 0}, {"oplist", oplist}}).toJson(QJsonDocument::Compact));
}

void BM_AdListPass(benchmark::State& state) {
  const QString reply = adsBenchReply();
  auto& handler = HMAdHandler::sharedInstance();
  auto& data = HMServiceData::sharedInstance();
  qsizetype records = 0;
  for (auto _ : state) {
    const HMHttpAd::Answer answer = HMHttpAd::readAnswer(200, reply, HMHttpAd::replyLimit());
    handler.resultOfRequest_parameters(answer.flag, answer.parameters);
    records = handler.getStorageData().size() + handler.getRoqStorageData().size();
    benchmark::DoNotOptimize(records);
    state.PauseTiming();
    // Each reply appends to the process's lists; start each round from empty ones.
    data.setArrayWeb({});
    data.setArrayBanner({});
    platform::core::drainMainQueue();
    state.ResumeTiming();
  }
  state.counters["records"] = double(records);
  state.SetItemsProcessed(state.iterations() * kAdItems);
}
BENCHMARK(BM_AdListPass)->Unit(benchmark::kMillisecond);

}  // namespace
