#include "platform/net/NetworkFacts.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include "platform/core/AppContext.h"
#include "platform/core/Settings.h"

namespace platform::net {

namespace {

// The interface's last IPv4 entry, when it has one.
std::optional<Ipv4Entry> lastIpv4(const QNetworkInterface& iface) {
  std::optional<Ipv4Entry> found;
  for (const QNetworkAddressEntry& e : iface.addressEntries()) {
    if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
    found = Ipv4Entry{e.ip().toString(), e.netmask().toString()};
  }
  return found;
}

bool usable(const QNetworkInterface& iface) {
  const auto f = iface.flags();
  return f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
         !f.testFlag(QNetworkInterface::IsLoopBack);
}

}  // namespace

NetworkFacts& NetworkFacts::shared() { return core::AppContext::current().service<NetworkFacts>(); }

NetworkFacts::Facts NetworkFacts::systemFacts() {
  auto& settings = core::Settings::shared();
  Facts facts;
  const QString named = settings.string(QStringLiteral("network.wifiInterface"));
  if (!named.isEmpty()) {
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(named);
    if (iface.isValid()) facts.wifi = lastIpv4(iface);
  } else {
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const bool wifiOnly : {true, false}) {
      for (const QNetworkInterface& iface : all) {
        if (!usable(iface)) continue;
        if (wifiOnly && iface.type() != QNetworkInterface::Wifi) continue;
        if (auto entry = lastIpv4(iface)) {
          facts.wifi = entry;
          break;
        }
      }
      if (facts.wifi) break;
    }
  }
  const QJsonValue name = settings.value(QStringLiteral("network.wifiName"));
  if (name.isString()) facts.wifiName = name.toString();
  return facts;
}

std::optional<Ipv4Entry> NetworkFacts::wifiAddress() const {
  {
    std::lock_guard lock(mutex_);
    if (simulated_) return simulated_->wifi;
  }
  return systemFacts().wifi;
}

std::optional<QString> NetworkFacts::wifiName() const {
  {
    std::lock_guard lock(mutex_);
    if (simulated_) return simulated_->wifiName;
  }
  return systemFacts().wifiName;
}

void NetworkFacts::simulate(const Facts& facts) {
  std::lock_guard lock(mutex_);
  simulated_ = facts;
}

void NetworkFacts::clearSimulation() {
  std::lock_guard lock(mutex_);
  simulated_.reset();
}

}  // namespace platform::net
