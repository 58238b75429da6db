// The TV search screen while one host on the network floods it: 3,000 search replies,
// each naming a device of its own, sent from another thread while the screen searches,
// then 3,000 more once the search has ended. Each row counts what the screen made of them
// (devices listed, table redraws) and what it cost: the time until the main thread had
// taken them all, the longest the main thread went without a turn of its loop
// (`main_held_ms`, seen by a 1 ms probe timer), and the memory the process grew by
// (`rss_growth_mb`) and peaked at above where it stood (`peak_growth_mb`).
// The baseline row takes the same replies into a bare UDP socket and a plain list.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "HMRoqSearchVC.h"
#include "TvFake.h"
#include "platform/core/DeviceInfo.h"
#include "platform/net/NetworkFacts.h"
#include "platform/net/Reachability.h"
#include "platform/net/UdpSocket.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Window.h"

// What the rows read of the screen.
struct HMRoqSearchVCTestApi {
  static qsizetype listed(const HMRoqSearchVC& vc) {
    return vc.devConnectDatas.size() + vc.devSearchDatas.size();
  }
  static qint64 redraws(const HMRoqSearchVC& vc) { return vc.redraws_; }
  static bool searching(const HMRoqSearchVC& vc) { return vc.devSearch->isSearching(); }
};

namespace {

using hc::test::TvFake;
using SearchApi = HMRoqSearchVCTestApi;

constexpr int kFloodReplies = 3000;
const char* const kHostileHost = "127.0.0.2";

// The process's resident size and its peak, in KiB; the peak restarts from now.
qint64 statusKb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLongLong();
  }
  return 0;
}
void resetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

QByteArray floodReply(int n, const char* round) {
  const QByteArray param =
      QJsonDocument(QJsonObject{{"name", QStringLiteral("%1 %2").arg(round).arg(n)},
                                {"deviceType", "AndroidTV"}})
          .toJson(QJsonDocument::Compact);
  return QJsonDocument(QJsonObject{{"type", "search"},
                                   {"cmd", "FINDSP"},
                                   {"param", QString::fromUtf8(param)}})
      .toJson(QJsonDocument::Compact);
}

// Sends the replies from the hostile host's own address to the phone's port, from a
// thread of its own, a little apart (as fast as the phone's socket buffer keeps them).
class Flood {
 public:
  Flood(quint16 phonePort, const char* round) {
    for (int i = 0; i < kFloodReplies; ++i) replies_.push_back(floodReply(i, round));
    thread_ = std::thread([this, phonePort] {
      const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in from{};
      from.sin_family = AF_INET;
      inet_pton(AF_INET, kHostileHost, &from.sin_addr);
      ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(phonePort);
      inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
      for (const QByteArray& r : replies_) {
        ::sendto(fd, r.constData(), size_t(r.size()), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to);
        std::this_thread::sleep_for(std::chrono::microseconds(40));
      }
      ::close(fd);
      done_ = true;
    });
  }
  ~Flood() {
    if (thread_.joinable()) thread_.join();
  }
  bool done() const { return done_; }

 private:
  std::vector<QByteArray> replies_;
  std::thread thread_;
  std::atomic<bool> done_{false};
};

// Runs the loop until the flood has been sent and the loop has been idle a little, with a
// 1 ms probe timer noting the longest the loop went without a turn. Answers that, in ms.
double takeFlood(Flood& flood) {
  QElapsedTimer sinceProbe;
  sinceProbe.start();
  double held = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    held = std::max(held, double(sinceProbe.nsecsElapsed()) / 1e6);
    sinceProbe.restart();
  });
  probe.start(1);
  while (!flood.done()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < 50) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return held;
}

// A phone-sized screen on a home network whose discovery targets are the fake (set by
// the fake's start).
void floodBenchSetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::core::DeviceInfo::shared().setProfile(
      *platform::core::DeviceInfo::profileNamed("375x667"));
  platform::net::NetworkFacts::shared().simulate(
      {platform::net::Ipv4Entry{"127.0.0.1", "255.0.0.0"}, QStringLiteral("BenchNet")});
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::ViaWiFi);
}

// A window showing the search screen as the root of its stack, searching.
struct SearchScreen {
  SearchScreen() {
    window = std::make_unique<platform::ui::Window>();
    window->show();
    screen = new HMRoqSearchVC;
    window->setRootViewController(new platform::ui::NavigationController(screen));
    QElapsedTimer guard;
    guard.start();
    // The pull-down header starts the search once its animation has run.
    while (!SearchApi::searching(*screen) && guard.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ~SearchScreen() {
    screen->cancelSearchDevice();
    window.reset();
    QApplication::processEvents();
  }
  std::unique_ptr<platform::ui::Window> window;
  HMRoqSearchVC* screen = nullptr;
};

void BM_SearchScreenFloodedByOneHost(benchmark::State& state) {
  floodBenchSetUp();
  TvFake asked(TvFake::Dialect::New, kHostileHost);
  asked.setAnswerSearch(false);
  if (!TvFake::startGroup({&asked})) {
    state.SkipWithError("the fake could not bind its loopback address");
    return;
  }
  double listed = 0, redraws = 0, heldMs = 0, lateListed = 0, lateRedraws = 0, growth = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    asked.clear();
    SearchScreen shown;
    QElapsedTimer guard;
    guard.start();
    while (asked.withCmd("FINDSP").empty() && guard.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (asked.withCmd("FINDSP").empty() || !SearchApi::searching(*shown.screen)) {
      state.SkipWithError("the screen did not search");
      break;
    }
    const quint16 port = asked.withCmd("FINDSP").back().fromPort;
    const qint64 rssBefore = statusKb("VmRSS:");
    resetPeak();
    const qint64 redrawsBefore = SearchApi::redraws(*shown.screen);
    state.ResumeTiming();
    {
      Flood flood(port, "Flood");
      heldMs = std::max(heldMs, takeFlood(flood));
    }
    state.PauseTiming();
    listed = double(SearchApi::listed(*shown.screen));
    redraws = double(SearchApi::redraws(*shown.screen) - redrawsBefore);
    growth = double(statusKb("VmRSS:") - rssBefore) / 1024.0;
    peak = double(statusKb("VmHWM:") - rssBefore) / 1024.0;
    // The search ends; the same host goes on.
    shown.screen->cancelSearchDevice();
    const qint64 redrawsEnded = SearchApi::redraws(*shown.screen);
    {
      Flood late(port, "Late");
      takeFlood(late);
    }
    lateListed = double(SearchApi::listed(*shown.screen)) - listed;
    lateRedraws = double(SearchApi::redraws(*shown.screen) - redrawsEnded);
    state.ResumeTiming();
  }
  state.counters["replies"] = kFloodReplies;
  state.counters["listed"] = listed;
  state.counters["redraws"] = redraws;
  state.counters["main_held_ms"] = heldMs;
  state.counters["rss_growth_mb"] = growth;
  state.counters["peak_growth_mb"] = peak;
  state.counters["late_listed"] = lateListed;
  state.counters["late_redraws"] = lateRedraws;
}
BENCHMARK(BM_SearchScreenFloodedByOneHost)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same replies into a bare socket and a plain list.
void BM_BareSocketTakesTheFlood(benchmark::State& state) {
  double taken = 0, heldMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<QByteArray> list;
    platform::net::UdpSocket socket;
    socket.bind(0);
    socket.setReceiveHandler(
        [&](const QByteArray& data, const QString&, quint16) { list.push_back(data); });
    state.ResumeTiming();
    {
      Flood flood(socket.localPort(), "Flood");
      heldMs = std::max(heldMs, takeFlood(flood));
    }
    taken = double(list.size());
  }
  state.counters["replies"] = kFloodReplies;
  state.counters["taken"] = taken;
  state.counters["main_held_ms"] = heldMs;
}
BENCHMARK(BM_BareSocketTakesTheFlood)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
