// The warranty module's local card list: archiving 1,000 cards into the preferences
// store and reading them back (as every change of the list and the first look at it do),
// beside the bare archive bytes without the store, and beside the same cards written and
// parsed as one JSON document; and a 4000 × 3000 invoice photo turned into the Base64
// text a new card sends (at most 1200 pixels long, JPEG 0.35).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>

#include "VEZApi.h"
#include "VSFapiaoPhoto.h"
#include "VSKeyedArchiver.h"
#include "VSPropertySaveModel.h"
#include "VSUserLogicManager.h"
#include "platform/core/AppContext.h"

namespace {

// The three list benchmarks share this count: cards() builds that many, the store benchmark checks
// a loaded list against it, and each reports iterations times this count as items, so their rates
// compare directly. The photo benchmark reports the length of its text instead.
constexpr int kCards = 1000;

// Text that varies comes from the index alone, so separate calls give equal lists. Card 7 gets the
// gcode "TV55A1000007", zero-padded so that codes keep one length.
QList<VSPropertySaveModelPtr> cards() {
  QList<VSPropertySaveModelPtr> out;
  for (int i = 0; i < kCards; ++i) {
    auto c = VSPropertySaveModel::create();
    const QString n = QString::number(i);
    c->setBxkid("BXK" + n);
    c->setGcode("TV55A1" + n.rightJustified(6, '0'));
    // Reads back the gcode set just above, so it has to follow that call.
    c->setFullgcode("01" + c->gcode());
    c->setPinpai("德澜");
    c->setLeixing("电视");
    c->setXinghao("55A1");
    c->setProduct_img("http://warranty.example.com/img/" + n + ".png");
    c->setFapiao("http://warranty.example.com/fapiao/" + n + ".jpg");
    c->setBuy_date_long("1717200000000");
    c->setWy("1");
    c->setYanBaoTime("1");
    c->setUsrid("1");
    c->setAfter_salephone("4008000000,4008000001");
    c->setRtime("2024-06-01T08:00:00");
    c->setManual("http://warranty.example.com/manual/" + n + ".pdf");
    c->setIntroduction("介绍" + n);
    c->setDev_vuid("00000000-0000-0000-0000-000000000000");
    c->setIs_qrcode(i % 2);
    out << c;
  }
  return out;
}

void BM_CardListSaveAndLoadThroughTheStore(benchmark::State& state) {
  VEZApi::registerAppKey_userID("bench", "1");
  auto& manager = VSUserLogicManager::shareInstance();
  // Filled once, before the timed loop, so building the cards isn't measured.
  manager.vs_replacePropertyInfos(cards());
  for (auto _ : state) {
    manager.vs_saveUserData();
    auto back = VSBaseNeedSaveDataModel::vp_loadLocal<VSUserDataInfo>();
    // The null test comes first because the size is read through the pointer.
    if (!back || back->userPropertyInfos().size() != kCards) state.SkipWithError("lost cards");
  }
  state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_CardListSaveAndLoadThroughTheStore)->Unit(benchmark::kMillisecond);

void BM_CardListArchiveBytes(benchmark::State& state) {
  auto info = VSUserDataInfo::create();
  info->setUserPropertyInfos(cards());
  for (auto _ : state) {
    const auto bytes = VSKeyedArchiver::archivedDataWithRootObject(*info);
    auto back = VSKeyedArchiver::unarchiveObjectWithData(*bytes, VSUserDataInfo::staticClass());
    benchmark::DoNotOptimize(back);
  }
  state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_CardListArchiveBytes)->Unit(benchmark::kMillisecond);

void BM_CardListAsOneJsonDocument(benchmark::State& state) {
  QJsonArray list;
  // Turning cards into dictionaries happens before timing starts; the loop measures only writing
  // and parsing JSON, while the archive benchmark starts from and returns to objects.
  for (const auto& c : cards()) list.append(c->toDictionary());
  for (auto _ : state) {
    const QByteArray bytes = QJsonDocument(list).toJson(QJsonDocument::Compact);
    benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
  }
  state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_CardListAsOneJsonDocument)->Unit(benchmark::kMillisecond);

void BM_InvoicePhotoToSentText(benchmark::State& state) {
  QImage photo(4000, 3000, QImage::Format_RGB32);
  photo.fill(QColor(240, 236, 220));
  {
    // The inner scope ends the painter before the photo is read.
    QPainter p(&photo);
    // Bar widths vary with y: 3200 pixels at y = 200, 2750 at 650, 3360 at 740. The right edge
    // stays at or below 3700, inside the image.
    for (int y = 200; y < 2800; y += 90) p.fillRect(QRect(300, y, 3400 - (y % 700), 30), Qt::black);
  }
  // Declared outside the loop so that the last iteration's length survives for the counter.
  qint64 bytes = 0;
  for (auto _ : state) {
    const QString text = VSFapiaoPhoto::uploadText(photo);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["textBytes"] = double(bytes);
}
BENCHMARK(BM_InvoicePhotoToSentText)->Unit(benchmark::kMillisecond);

}  // namespace
