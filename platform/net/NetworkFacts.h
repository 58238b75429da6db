#pragma once
// The phone's own network facts: the IPv4 address and net mask of its Wi-Fi interface and
// the name of the Wi-Fi network it is on.
//
// From the system: the interface named by the setting "network.wifiInterface", else the
// first interface that is up and running, not loopback and holds an IPv4 address (Wi-Fi
// interfaces first); the last IPv4 entry of that interface wins. The network name comes
// from the setting "network.wifiName" (a desktop has no portable source of it); without
// it there is no network information. Every address of every interface that is up and
// not loopback (IPv4 and IPv6, numeric form) is listed by interface name, with the name
// of the Wi-Fi interface (the one the Wi-Fi entry came from, or the configured one).
// Tests play a network with simulate(). Any thread.

#include <QList>
#include <QString>
#include <mutex>
#include <optional>

namespace platform::net {

// One IPv4 entry of an interface, in dotted form.
// One address of an interface.
struct InterfaceAddress {
  QString interface;  // the system's name ("wlan0", "enp3s0", "pdp_ip0" …)
  bool ipv6 = false;
  QString address;  // numeric text form

  bool operator==(const InterfaceAddress& o) const = default;
};

struct Ipv4Entry {
  QString address;
  QString netMask;

  bool operator==(const Ipv4Entry& o) const = default;
};

class NetworkFacts {
 public:
  struct Facts {
    // The Wi-Fi interface's IPv4 entry; none without one.
    std::optional<Ipv4Entry> wifi;
    // The Wi-Fi network's name; none when there is no network information.
    std::optional<QString> wifiName;
    // Every address of every interface that is up and not loopback, in the system's order.
    QList<InterfaceAddress> addresses;
    // The name of the Wi-Fi interface; empty without one.
    QString wifiInterface;
  };

  // The context's facts.
  static NetworkFacts& shared();
  NetworkFacts() = default;

  std::optional<Ipv4Entry> wifiAddress() const;
  std::optional<QString> wifiName() const;
  QList<InterfaceAddress> interfaceAddresses() const;
  QString wifiInterface() const;

  // Lays `facts` over the system's until clearSimulation().
  void simulate(const Facts& facts);
  void clearSimulation();

  // The system's facts, read now.
  static Facts systemFacts();

 private:
  mutable std::mutex mutex_;
  std::optional<Facts> simulated_;
};

}  // namespace platform::net
