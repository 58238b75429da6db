/*
 * Answers questions about the machine's network from one of two sources: facts laid over by
 * simulate(), or a fresh look at settings and interfaces by systemFacts(). The getters follow one
 * pattern: under the mutex they return a copy of the simulated value if there is a simulation,
 * otherwise they release the mutex and query the system. System facts are not cached here, so two
 * getter calls in a row may see different states.
 */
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

// Stricter than upNotLoopback(), as the interface must also be running: this test picks the one to
// report as Wi-Fi, the other filters the full address list.
bool usable(const QNetworkInterface& iface) {
  const auto f = iface.flags();
  return f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
         !f.testFlag(QNetworkInterface::IsLoopBack);
}

bool upNotLoopback(const QNetworkInterface& iface) {
  const auto f = iface.flags();
  return f.testFlag(QNetworkInterface::IsUp) && !f.testFlag(QNetworkInterface::IsLoopBack);
}

QList<InterfaceAddress> allAddresses(const QList<QNetworkInterface>& all) {
  QList<InterfaceAddress> out;
  for (const QNetworkInterface& iface : all) {
    if (!upNotLoopback(iface)) continue;
    for (const QNetworkAddressEntry& e : iface.addressEntries()) {
      const auto protocol = e.ip().protocol();
      if (protocol != QAbstractSocket::IPv4Protocol && protocol != QAbstractSocket::IPv6Protocol) {
        continue;
      }
      QHostAddress ip = e.ip();
      // Clears the IPv6 zone, so fe80::1%eth0 is listed as fe80::1.
      ip.setScopeId(QString());
      out << InterfaceAddress{iface.name(), protocol == QAbstractSocket::IPv6Protocol,
                              ip.toString()};
    }
  }
  return out;
}

}  // namespace

NetworkFacts& NetworkFacts::shared() { return core::AppContext::current().service<NetworkFacts>(); }

NetworkFacts::Facts NetworkFacts::systemFacts() {
  auto& settings = core::Settings::shared();
  Facts facts;
  const QString named = settings.string(QStringLiteral("network.wifiInterface"));
  const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
  facts.addresses = allAddresses(all);
  if (!named.isEmpty()) {
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(named);
    // A configured interface is taken without the usable() test. Its name is reported even if no
    // such interface exists, and `wifi` then stays unset.
    if (iface.isValid()) facts.wifi = lastIpv4(iface);
    facts.wifiInterface = named;
  } else {
    // The first pass takes Wi-Fi interfaces, the second any type; the inner break ends a pass, the
    // test after it ends the search.
    for (const bool wifiOnly : {true, false}) {
      for (const QNetworkInterface& iface : all) {
        if (!usable(iface)) continue;
        if (wifiOnly && iface.type() != QNetworkInterface::Wifi) continue;
        if (auto entry = lastIpv4(iface)) {
          facts.wifi = entry;
          facts.wifiInterface = iface.name();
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

QList<InterfaceAddress> NetworkFacts::interfaceAddresses() const {
  {
    std::lock_guard lock(mutex_);
    if (simulated_) return simulated_->addresses;
  }
  return systemFacts().addresses;
}

QString NetworkFacts::wifiInterface() const {
  {
    std::lock_guard lock(mutex_);
    if (simulated_) return simulated_->wifiInterface;
  }
  return systemFacts().wifiInterface;
}

void NetworkFacts::simulate(const Facts& facts) {
  std::lock_guard lock(mutex_);
  // Replaces an earlier simulation as a whole. Fields left unset in `facts` are answered as none
  // or empty and do not fall back to the system's.
  simulated_ = facts;
}

void NetworkFacts::clearSimulation() {
  std::lock_guard lock(mutex_);
  simulated_.reset();
}

}  // namespace platform::net
