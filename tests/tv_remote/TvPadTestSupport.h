#pragma once
// The TV pads as a user meets them: a TV fake at 127.0.0.2 connected in the new dialect,
// a shown window whose page hosts the pad in the remote's middle area, finger paths
// through the window system on the virtual clock, and the datagrams the fake got, each
// summed up as "cmd param".

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>

#include "../platform/ui/UiTestSupport.h"
#include "../tv_link/TvLinkFixture.h"
#include "TestSupport.h"
#include "TvFake.h"
#include "ZEVCurState.h"
#include "ZEVDevConnect.h"
#include "platform/net/NetworkFacts.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ViewController.h"

namespace tvpads {

// Readable failures: a list as one text.
inline std::string str(const QStringList& list) { return list.join(" | ").toStdString(); }

namespace drv = platform::ui::testing;
using hc::test::TvFake;

// One helper for the TV fixtures: a unity batch may see several of their namespaces.
using tvtest::state;

// A window at a device profile with one page; pads go into the page's view.
struct Host {
  explicit Host(const QString& profile = "375x667") : window(hc::test::shownWindow(profile)) {
    page = new platform::ui::ViewController;
    window->setRootViewController(page);
    drv::processEvents();
    platform::ui::setBackgroundPattern(page->view(),
                                       platform::ui::Image::named("default_remote_bg"));
  }
  QWidget* view() const { return page->view(); }
  // The remote's middle area: under the 64-point bar, above a 120-point bottom bar.
  QRect middle() const { return QRect(0, 64, view()->width(), view()->height() - 64 - 120); }
  std::unique_ptr<platform::ui::Window> window;
  platform::ui::ViewController* page;
};

// A TV fake connected through the app's own connect, then set to `deviceType`.
class ConnectedTv {
 public:
  explicit ConnectedTv(int deviceType = 1, const QString& host = "127.0.0.2",
                       TvFake::Dialect dialect = TvFake::Dialect::New)
      : fake(dialect, host) {
    platform::net::NetworkFacts::shared().simulate(
        {platform::net::Ipv4Entry{"127.0.0.1", "255.0.0.0"}, QString("HomeNet")});
    platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::ViaWiFi);
    EXPECT_TRUE(fake.start());
    auto device = std::make_shared<ZEVDevModel>();
    device->setM_spName("Living room");
    device->setM_spIp(fake.host());
    device->setM_spType(3);
    device->setM_isNewDEService(dialect == TvFake::Dialect::New);
    connect_ = std::make_unique<ZEVDevConnect>();
    connect_->zevConnectDev(device);
    EXPECT_TRUE(hc::test::waitUntil([] { return state().m_isConnected(); }));
    state().setM_deviceType(deviceType);
    settle();
    fake.clear();
  }

  // Lets the datagrams sent on loopback arrive.
  static void settle() {
    for (int i = 0; i < 6; ++i) hc::test::processEvents();
  }

  // What the TV got since the last take, as "cmd param", keep-alive left out.
  QStringList take() {
    settle();
    QStringList out;
    for (const auto& d : fake.received()) {
      if (!d.isJson || !d.cmd().startsWith("ZEV_COMMAND")) continue;
      out << (d.cmd() + " " + d.param()).trimmed();
    }
    fake.clear();
    return out;
  }

  // What the TV got since the last take, keep-alive left out: new-dialect messages as
  // "cmd param", older records as their text.
  QStringList takeAll() {
    settle();
    QStringList out;
    for (const auto& d : fake.received()) {
      if (d.isJson) {
        if (d.cmd().startsWith("ZEV_")) out << (d.cmd() + " " + d.param()).trimmed();
      } else if (d.isRecord && !d.raw.contains("alive") && !d.raw.contains("ALIVE")) {
        out << QString::fromUtf8(d.raw);
      }
    }
    fake.clear();
    return out;
  }

  TvFake fake;

 private:
  std::unique_ptr<ZEVDevConnect> connect_;
};

// A one-finger path through the window: down at the first point, moves to the others
// (`msPerStep` of clock time each), up at the last. Points are in `w`.
inline void fingerPath(QWidget* w, const QList<QPointF>& points, qint64 msPerStep = 20) {
  QWindow* win = w->window()->windowHandle();
  auto at = [&](const QPointF& p) { return w->mapTo(w->window(), p.toPoint()); };
  QTest::mousePress(win, Qt::LeftButton, {}, at(points.first()));
  for (int i = 1; i < points.size(); ++i) {
    drv::advance(msPerStep);
    QTest::mouseMove(win, at(points[i]));
  }
  QTest::mouseRelease(win, Qt::LeftButton, {}, at(points.last()));
  drv::processEvents();
}

// Points from `from` in `steps` equal steps of `delta` each.
inline QList<QPointF> steps(QPointF from, QPointF delta, int count) {
  QList<QPointF> out{from};
  for (int i = 1; i <= count; ++i) out << from + delta * i;
  return out;
}

}  // namespace tvpads
