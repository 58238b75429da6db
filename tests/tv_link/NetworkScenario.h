#pragma once
// The phone's network as tests play it: a home network, a dongle's own hotspot (a name
// with a hyphen and five digits) or no Wi-Fi at all.

#include <QString>

#include "platform/net/NetworkFacts.h"
#include "platform/net/Reachability.h"

namespace tvconnect {

enum class Network { Home, Hotspot, NoWifi };

inline const char* kHotspotName = "ZEV-12345";
inline const char* kHomeName = "HomeNet-5G";

// Lays the phone's network facts and reachability for the running test.
inline void playNetwork(Network n) {
  using platform::net::Ipv4Entry;
  using platform::net::Reachability;
  auto& facts = platform::net::NetworkFacts::shared();
  auto& reach = Reachability::shared();
  switch (n) {
    case Network::Home:
      facts.simulate({Ipv4Entry{"192.168.1.23", "255.255.255.0"}, QString(kHomeName)});
      reach.simulate(Reachability::Status::ViaWiFi);
      break;
    case Network::Hotspot:
      facts.simulate({Ipv4Entry{"192.168.49.23", "255.255.255.0"}, QString(kHotspotName)});
      reach.simulate(Reachability::Status::ViaWiFi);
      break;
    case Network::NoWifi:
      facts.simulate({std::nullopt, std::nullopt});
      reach.simulate(Reachability::Status::NotReachable);
      break;
  }
}

}  // namespace tvconnect
