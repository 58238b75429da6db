/*
 * Sends a single ICMP echo to an IPv4 host and reports whether it replied, and turns an address
 * into a host name; a replacement function, when set, is used in place of the system's. An echo
 * run is kept alive by its time-out timer and ends on the first of two events, a matching reply
 * seen through the socket notifier or the time-out. A request that cannot be sent is answered
 * through the main queue instead. mutex_ guards only the two replacement functions.
 */
#include "platform/net/HostProbes.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cstring>

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"

namespace platform::net {

namespace {

constexpr std::size_t kEchoSize = 8 + 16;  // header and a small payload
// Shared by all echoes so that replies to different ones can be told apart; it wraps from 65535 to
// 0.
std::atomic<quint16> nextSequence{1};

// Ones' complement sum of big-endian 16-bit words with the carries folded back: 0xFFFF + 0x0002 =
// 0x10001 becomes 0x0002, and the result is its inverse, 0xFFFD. An odd last byte counts as a high
// half.
quint16 checksum(const unsigned char* data, std::size_t size) {
  quint32 sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += quint32(data[i] << 8 | data[i + 1]);
  if (size % 2) sum += quint32(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return quint16(~sum);
}

// One echo in flight: the socket, its read notifier and the time-out. Finishes once.
struct EchoRun {
  int fd = -1;
  bool raw = false;
  quint16 id = 0;
  quint16 sequence = 0;
  std::unique_ptr<QSocketNotifier> notifier;
  core::TimerId timer = 0;
  HostProbes::Done done;

  ~EchoRun() {
    notifier.reset();
    if (fd >= 0) ::close(fd);
  }

  void finish(bool replied) {
    if (!done) return;
    HostProbes::Done d = std::move(done);
    done = nullptr;
    if (timer) core::clock().cancel(timer);
    timer = 0;
    // This may run inside the notifier's own signal, so the notifier is disabled and deleted later
    // rather than here.
    if (notifier) {
      notifier->setEnabled(false);
      notifier.release()->deleteLater();
    }
    d(replied);
  }

  // Reads every pending datagram; answers whether one was our reply.
  bool readReply() {
    std::array<unsigned char, 1500> buf{};
    for (;;) {
      const ssize_t n = ::recv(fd, buf.data(), buf.size(), MSG_DONTWAIT);
      // Nothing more to read, or an error: the run goes on waiting for the notifier or the timer.
      if (n <= 0) return false;
      std::size_t offset = 0;
      if (raw) {
        // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20, so a reply then needs at
        // least 28 bytes.
        offset = std::size_t(buf[0] & 0x0f) * 4;  // the IP header comes first
        if (std::size_t(n) < offset + 8) continue;
      } else if (n < 8) {
        continue;
      }
      const unsigned char* icmp = buf.data() + offset;
      const quint16 seq = quint16(icmp[6] << 8 | icmp[7]);
      const quint16 rid = quint16(icmp[4] << 8 | icmp[5]);
      if (icmp[0] != 0 || seq != sequence) continue;  // 0: echo reply
      if (raw && rid != id) continue;                 // the kernel filters ping sockets
      return true;
    }
  }
};

void answerLater(HostProbes::Done done) {
  core::dispatchMain([done = std::move(done)] { done(false); });
}

}  // namespace

HostProbes& HostProbes::shared() { return core::AppContext::current().service<HostProbes>(); }

void HostProbes::echo(const QString& ip, qint64 timeoutMs, Done done) const {
  Echo e;
  {
    std::lock_guard lock(mutex_);
    // Copied out so that the replacement runs without the lock and may itself call setEcho.
    e = echo_;
  }
  if (e) {
    e(ip, timeoutMs, std::move(done));
  } else {
    systemEcho(ip, timeoutMs, std::move(done));
  }
}

std::optional<QString> HostProbes::hostName(const QString& ip) const {
  ReverseLookup l;
  {
    std::lock_guard lock(mutex_);
    l = lookup_;
  }
  return l ? l(ip) : systemHostName(ip);
}

void HostProbes::setEcho(Echo echo) {
  std::lock_guard lock(mutex_);
  echo_ = std::move(echo);
}

void HostProbes::setReverseLookup(ReverseLookup lookup) {
  std::lock_guard lock(mutex_);
  lookup_ = std::move(lookup);
}

void HostProbes::systemEcho(const QString& ip, qint64 timeoutMs, Done done) {
  bool ok = false;
  const quint32 v4 = QHostAddress(ip).toIPv4Address(&ok);
  if (!ok) return answerLater(std::move(done));

  auto run = std::make_shared<EchoRun>();
  run->fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (run->fd < 0) {
    run->fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    run->raw = true;
  }
  if (run->fd < 0) return answerLater(std::move(done));

  run->id = quint16(::getpid() & 0xffff);
  run->sequence = nextSequence++;
  std::array<unsigned char, kEchoSize> packet{};
  packet[0] = 8;  // echo request
  packet[4] = quint8(run->id >> 8);
  packet[5] = quint8(run->id);
  packet[6] = quint8(run->sequence >> 8);
  packet[7] = quint8(run->sequence);
  for (std::size_t i = 8; i < packet.size(); ++i) packet[i] = quint8(i);
  // Taken while bytes 2 and 3 are still zero, as the sum covers its own field.
  const quint16 sum = checksum(packet.data(), packet.size());
  packet[2] = quint8(sum >> 8);
  packet[3] = quint8(sum);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(v4);
  if (::sendto(run->fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to) != ssize_t(packet.size())) {
    // done has not been moved into the run yet, so letting the run go only closes the socket.
    return answerLater(std::move(done));
  }

  run->done = std::move(done);
  run->notifier = std::make_unique<QSocketNotifier>(run->fd, QSocketNotifier::Read);
  // The run owns the notifier, so a strong reference in its slot would be a cycle.
  std::weak_ptr<EchoRun> weak = run;
  QObject::connect(run->notifier.get(), &QSocketNotifier::activated, [weak] {
    if (auto r = weak.lock(); r && r->readReply()) r->finish(true);
  });
  // The time-out holds the run: it lives until an answer or the time-out.
  run->timer = core::clock().schedule(timeoutMs, 0, [run] {
    // The timer has fired, so finish must not cancel it.
    run->timer = 0;
    run->finish(false);
  });
}

std::optional<QString> HostProbes::systemHostName(const QString& ip) {
  const QByteArray text = ip.toLatin1();
  addrinfo* result = nullptr;
  if (::getaddrinfo(text.constData(), nullptr, nullptr, &result) != 0 || !result) {
    core::Log::info(QStringLiteral("net"),
                    QStringLiteral("Could not get any info for the address"));
    return std::nullopt;
  }
  std::optional<QString> name;
  // Addresses are tried in order until one gives a name.
  for (addrinfo* a = result; a && !name; a = a->ai_next) {
    char host[1025] = {};
    if (::getnameinfo(a->ai_addr, a->ai_addrlen, host, sizeof host, nullptr, 0, 0) == 0) {
      name = QString::fromLocal8Bit(host);
    }
  }
  ::freeaddrinfo(result);
  return name;
}

}  // namespace platform::net
