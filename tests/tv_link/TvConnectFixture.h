#pragma once
// Discovery and connect tests: TV fakes on loopback addresses, the phone's network played
// (NetworkScenario.h), and delegates that record every report with the virtual time it
// came at.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QUdpSocket>
#include <memory>
#include <vector>

#include "NetworkScenario.h"
#include "TestSupport.h"
#include "TvFake.h"
#include "TvLinkFixture.h"
#include "ZEVCurState.h"
#include "ZEVDevConnect.h"
#include "ZEVDevSearch.h"

namespace tvconnect {

using hc::test::TvFake;

// One helper for both fixtures: a unity batch may see both namespaces at once.
using tvtest::state;

inline qint64 now() { return hc::test::clock().nowMs(); }

// A new-dialect search reply's device object.
inline QJsonObject deviceObject(const QString& name, const QString& product) {
  return QJsonObject{{"name", name}, {"deviceType", product}};
}

inline std::shared_ptr<ZEVDevModel> device(const QString& name, const QString& ip, int type,
                                           bool isNew = true) {
  auto d = std::make_shared<ZEVDevModel>();
  d->setM_spName(name);
  d->setM_spIp(ip);
  d->setM_spType(type);
  d->setM_isNewDEService(isNew);
  return d;
}

struct Event {
  QString name;
  qint64 atMs = 0;
  std::shared_ptr<ZEVDevModel> device;
  int reason = -1;
};

class SearchRecorder : public QObject, public ZEVDevSearchDelegate {
 public:
  std::vector<Event> events;
  std::vector<std::shared_ptr<ZEVDevModel>> devices;
  std::vector<std::shared_ptr<ZEVDevModel>> adbDevices;

  std::vector<QString> names() const {
    std::vector<QString> out;
    for (const auto& e : events) out.push_back(e.name);
    return out;
  }
  int count(const QString& n) const {
    int c = 0;
    for (const auto& e : events) c += e.name == n ? 1 : 0;
    return c;
  }
  void zevSearchDevModel(const std::shared_ptr<ZEVDevModel>& d) override {
    devices.push_back(d);
    events.push_back({"device", now(), d});
  }
  void zevSearchADBDevModel(const std::shared_ptr<ZEVDevModel>& d) override {
    adbDevices.push_back(d);
    events.push_back({"adb", now(), d});
  }
  void zevDevSearchFailed(int reason) override { events.push_back({"failed", now(), {}, reason}); }
  void zevDevSearchFinished() override { events.push_back({"finished", now()}); }
};

class ConnectRecorder : public QObject, public ZEVDevConnectDelegate {
 public:
  std::vector<Event> events;
  int count(const QString& n) const {
    int c = 0;
    for (const auto& e : events) c += e.name == n ? 1 : 0;
    return c;
  }
  void zevDevConnectFinished() override { events.push_back({"finished", now()}); }
  void zevDevConnectFailed() override { events.push_back({"failed", now()}); }
  void zevDevConnectMax() override { events.push_back({"max", now()}); }
};

// Datagram arrival times (virtual ms after `start`) of one new-dialect command at a fake.
inline std::vector<qint64> timesOf(const TvFake& fake, const QString& cmd, qint64 start = 0) {
  std::vector<qint64> out;
  for (const auto& d : fake.withCmd(cmd)) out.push_back(d.atMs - start);
  return out;
}

// Lets the datagrams already sent on loopback be read.
inline void settle() {
  for (int i = 0; i < 5; ++i) hc::test::processEvents();
}

// A new-dialect search reply for a device named `name`, as a TV sends it.
inline QByteArray searchReplyNamed(const QString& name, const QString& product = "AndroidTV") {
  const QByteArray param =
      QJsonDocument(deviceObject(name, product)).toJson(QJsonDocument::Compact);
  return QJsonDocument(QJsonObject{{"type", "search"},
                                   {"cmd", "FINDSP"},
                                   {"param", QString::fromUtf8(param)}})
      .toJson(QJsonDocument::Compact);
}

// What any host hearing the search can do: `count` search replies from `fake`, each
// naming a device of its own ("<prefix> <n>"), to the port its last search came from, a
// few at a time so that the system's buffer keeps them. Answers that port.
inline quint16 floodSearchReplies(TvFake& fake, int count, const QString& prefix) {
  const auto asked = fake.withCmd("FINDSP");
  if (asked.empty()) return 0;
  const quint16 port = asked.back().fromPort;
  for (int i = 0; i < count; ++i) {
    fake.sendRawTo("control", searchReplyNamed(QStringLiteral("%1 %2").arg(prefix).arg(i)), port);
    if (i % 20 == 19) settle();
  }
  settle();
  return port;
}

// What a host forging its source address can do: search replies to the search `fake` last
// heard, from `addresses` loopback addresses of their own (127.0.0.<firstHost> on), each
// naming `namesEach` devices ("<prefix> <address> <n>").
inline void forgeSearchReplies(const TvFake& fake, int addresses, int namesEach,
                               const QString& prefix, int firstHost = 10) {
  const auto asked = fake.withCmd("FINDSP");
  ASSERT_FALSE(asked.empty());
  const QHostAddress phone(asked.back().fromHost);
  const quint16 port = asked.back().fromPort;
  for (int a = 0; a < addresses; ++a) {
    QUdpSocket forged;
    ASSERT_TRUE(forged.bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(firstHost + a)), 0));
    for (int n = 0; n < namesEach; ++n) {
      forged.writeDatagram(searchReplyNamed(QStringLiteral("%1 %2 %3").arg(prefix).arg(a).arg(n)),
                           phone, port);
    }
    if (a % 10 == 9) settle();
  }
  settle();
}

}  // namespace tvconnect
