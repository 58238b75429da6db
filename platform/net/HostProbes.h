#pragma once
// One-shot probes of another host on the local network: an ICMP echo and the reverse
// name lookup. Either can be replaced (tests play hosts without raw sockets or a name
// service; unprivileged ICMP is refused on many machines). The echo is started and
// answered on the main thread; the lookup blocks and may run on any thread.

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::net {

class HostProbes {
 public:
  // Called once, on the main thread: whether an echo reply came back in time.
  using Done = std::function<void(bool replied)>;
  using Echo = std::function<void(const QString& ip, qint64 timeoutMs, Done done)>;
  using ReverseLookup = std::function<std::optional<QString>(const QString& ip)>;

  // The context's probes.
  static HostProbes& shared();
  HostProbes() = default;

  // Sends one echo request to `ip` (dotted IPv4); `done(false)` when no reply came within
  // `timeoutMs` (platform clock) or the request could not be sent.
  void echo(const QString& ip, qint64 timeoutMs, Done done) const;
  // The host name the system's reverse lookup gives for `ip`; none when nothing does.
  std::optional<QString> hostName(const QString& ip) const;

  // Replace the system's facilities; an empty function restores them.
  void setEcho(Echo echo);
  void setReverseLookup(ReverseLookup lookup);

  // The system's facilities: an ICMP echo socket (unprivileged where the system allows,
  // else raw), and getaddrinfo / getnameinfo.
  static void systemEcho(const QString& ip, qint64 timeoutMs, Done done);
  static std::optional<QString> systemHostName(const QString& ip);

 private:
  mutable std::mutex mutex_;
  Echo echo_;
  ReverseLookup lookup_;
};

}  // namespace platform::net
