// The ad list's pass: a reply of 500 items (launch ads, web dialogs, service and
// catalogue banners, captions, red packets) read, distributed, stored (launch ads in the
// preferences, both banner caches as files), and the two caches read back as records.
// And a start's choice of its launch ad among five stored ones of the largest picture
// size: it decodes only the one it shows, scaled to the screen.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

#include "HMAdHandler.h"
#include "HMHttpAd.h"
#include "HMLaunchHandler.h"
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

void BM_LaunchAdChoice(benchmark::State& state) {
  QList<HMLaunchModel> stored;
  for (int i = 0; i < 5; ++i) {
    QImage image(1242, 2208, QImage::Format_RGB32);
    // Bands of colour, so that the decoder has rows to read.
    for (int y = 0; y < image.height(); ++y) {
      std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(),
                  QColor::fromHsv((i * 60 + y / 10) % 360, 200, 180).rgb());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    HMLaunchModel ad;
    ad.startTime = -1;
    ad.endTime = -1;
    if (!ad.setImageWithData(png)) state.SkipWithError("picture refused");
    stored << ad;
  }
  auto& handler = HMLaunchHandler::sharedInstance();
  handler.saveLaunchArrayToUserDefault(stored);
  for (auto _ : state) {
    bool shown = false;
    handler.getAvailableLaunchModelWithBlock(
        [&](bool available, const std::optional<HMLaunchModel>&) { shown = available; });
    if (!shown) state.SkipWithError("no launch ad shown");
  }
  handler.saveLaunchArrayToUserDefault({});
}
BENCHMARK(BM_LaunchAdChoice)->Unit(benchmark::kMillisecond);

}  // namespace
