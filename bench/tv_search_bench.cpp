// TV discovery over 50 TV fakes, each on its own loopback address: the time from a
// fake's search reply to the device's entry in the searcher's list, beside a bare UDP
// receive loop that takes the same replies into a plain list — the floor to compare with.
// Both measure from the moment a fake hands its first reply to the system to the moment
// that reply has been taken in, so the difference is the search's own work (reading the
// message, building the record, the duplicate test, the report).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "TvFake.h"
#include "ZEVCurState.h"
#include "ZEVDevSearch.h"
#include "ZEVMessageCodec.h"
#include "platform/core/AppContext.h"
#include "platform/net/NetworkFacts.h"
#include "platform/net/Reachability.h"
#include "platform/net/UdpSocket.h"

namespace {

using Clock = std::chrono::steady_clock;
using hc::test::TvFake;

constexpr int kFakes = 50;

// The 50 fakes, started once for the whole run, and when each sent its first reply in
// the current round.
struct World {
  std::vector<std::unique_ptr<TvFake>> fakes;
  std::map<QString, Clock::time_point> firstReply;
  bool ok = false;

  World() {
    std::vector<TvFake*> raw;
    for (int i = 0; i < kFakes; ++i) {
      const QString host = QStringLiteral("127.0.0.%1").arg(i + 2);
      auto f = std::make_unique<TvFake>(TvFake::Dialect::New, host);
      f->setDeviceInfo({{"name", QStringLiteral("TV %1").arg(i)}, {"deviceType", "AndroidTV"}});
      f->setSendObserver([this, host](const QByteArray& data) {
        if (data.contains("FINDSP") && !firstReply.count(host)) firstReply[host] = Clock::now();
      });
      raw.push_back(f.get());
      fakes.push_back(std::move(f));
    }
    ok = TvFake::startGroup(raw);
  }
  void newRound() {
    firstReply.clear();
    for (auto& f : fakes) f->clear();
  }
  // Every fake has read the round's three search datagrams (and answered them).
  bool roundRead() const {
    for (const auto& f : fakes) {
      if (f->received().size() < 3) return false;
    }
    return true;
  }
};

World* gWorld = nullptr;
World& world() { return *gWorld; }

// Runs the event loop until `done` or a guard of real time.
template <typename F>
bool spin(F done) {
  QElapsedTimer guard;
  guard.start();
  while (!done()) {
    if (guard.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Reports the mean reply-to-entry time as the iteration's time, with mean and max.
void reportRound(benchmark::State& state, const std::map<QString, Clock::time_point>& entered,
                 double& sumUs, double& maxUs, std::size_t& replies) {
  double roundSum = 0;
  for (const auto& [host, at] : entered) {
    const auto it = world().firstReply.find(host);
    if (it == world().firstReply.end()) continue;
    const double us = std::chrono::duration<double, std::micro>(at - it->second).count();
    roundSum += us;
    maxUs = std::max(maxUs, us);
    ++replies;
  }
  sumUs += roundSum;
  state.SetIterationTime(entered.empty() ? 0 : roundSum / double(entered.size()) / 1e6);
}

void finishCounters(benchmark::State& state, double sumUs, double maxUs, std::size_t replies) {
  state.counters["mean_us"] = replies ? sumUs / double(replies) : 0;
  state.counters["max_us"] = maxUs;
  state.counters["replies"] = double(replies);
}

class Recorder : public QObject, public ZEVDevSearchDelegate {
 public:
  std::map<QString, Clock::time_point> entered;
  void zevSearchDevModel(const std::shared_ptr<ZEVDevModel>& d) override {
    entered.emplace(d->m_spIp(), Clock::now());
  }
};

void BM_SearchReplyToListEntry(benchmark::State& state) {
  if (!world().ok) {
    state.SkipWithError("the fakes could not bind their loopback addresses");
    return;
  }
  double sumUs = 0, maxUs = 0;
  std::size_t replies = 0;
  for (auto _ : state) {
    world().newRound();
    Recorder rec;
    ZEVDevSearch search;
    search.setSearchDelegate(&rec);
    search.zevStartSearchDev();
    if (!spin([&] { return search.m_devArr().size() == kFakes; })) {
      state.SkipWithError("not every fake was listed");
      break;
    }
    search.zevCancelSearchDev();
    spin([] { return world().roundRead(); });
    QCoreApplication::processEvents();
    reportRound(state, rec.entered, sumUs, maxUs, replies);
  }
  finishCounters(state, sumUs, maxUs, replies);
}
BENCHMARK(BM_SearchReplyToListEntry)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareUdpReceiveLoop(benchmark::State& state) {
  if (!world().ok) {
    state.SkipWithError("the fakes could not bind their loopback addresses");
    return;
  }
  const QByteArray oldSearch = ZEVMessageCodec::searchOld(std::nullopt);
  const QByteArray newSearch = ZEVMessageCodec::searchNew();
  const quint16 control = world().fakes.front()->controlPort();
  const quint16 dongle = world().fakes.front()->dongleControlPort();
  double sumUs = 0, maxUs = 0;
  std::size_t replies = 0;
  for (auto _ : state) {
    world().newRound();
    std::map<QString, Clock::time_point> entered;
    std::vector<QByteArray> list;
    platform::net::UdpSocket socket;
    socket.bind(0);
    socket.setReceiveHandler([&](const QByteArray& data, const QString& host, quint16) {
      if (entered.emplace(host, Clock::now()).second) list.push_back(data);
    });
    // The same datagrams the search's pass sends.
    for (const auto& f : world().fakes) {
      socket.send(oldSearch, f->host(), control);
      socket.send(newSearch, f->host(), control);
      socket.send(newSearch, f->host(), dongle);
    }
    if (!spin([&] { return list.size() == std::size_t(kFakes); })) {
      state.SkipWithError("not every fake answered");
      break;
    }
    spin([] { return world().roundRead(); });
    QCoreApplication::processEvents();
    reportRound(state, entered, sumUs, maxUs, replies);
  }
  finishCounters(state, sumUs, maxUs, replies);
}
BENCHMARK(BM_BareUdpReceiveLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("HC_HOME", home.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  platform::core::AppContext context;
  // A home network; every discovery target is one of the fakes (set by the fakes' start).
  platform::net::NetworkFacts::shared().simulate(
      {platform::net::Ipv4Entry{"127.0.0.1", "255.0.0.0"}, QStringLiteral("BenchNet")});
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::ViaWiFi);
  auto fakes = std::make_unique<World>();
  gWorld = fakes.get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  gWorld = nullptr;
  fakes.reset();
  return 0;
}
