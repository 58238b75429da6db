#pragma once
// The phone's own network facts: the IPv4 address and net mask of its Wi-Fi interface and
// the name of the Wi-Fi network it is on.
//
// From the system: the interface named by the setting "network.wifiInterface", else the
// first interface that is up and running, not loopback and holds an IPv4 address (Wi-Fi
// interfaces first); the last IPv4 entry of that interface wins. The network name comes
// from the setting "network.wifiName" (a desktop has no portable source of it); without
// it there is no network information. Tests play a network with simulate(). Any thread.

#include <QString>
#include <mutex>
#include <optional>

namespace platform::net {

// One IPv4 entry of an interface, in dotted form.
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
  };

  // The context's facts.
  static NetworkFacts& shared();
  NetworkFacts() = default;

  std::optional<Ipv4Entry> wifiAddress() const;
  std::optional<QString> wifiName() const;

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
