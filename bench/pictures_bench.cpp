// Pictures from outside while a screen waits for them: how long the main thread is held
// (the longest stretch between two turns of its loop, seen by a 1 ms probe timer on the
// platform clock), how long until the screen has its answer, and the peak memory above
// what the process held before (VmHWM after resetting it). Each path takes the hostile
// SVG (70 KB announcing 10000 × 10000 with 1,000 translucent rectangles; 1 MiB announcing
// the largest screen for a launch ad) and, beside it, a large raster picture that does
// decode:
// - a banner through the image cache, served by the web-services fake on loopback;
// - the launch ad a start picks from the stored ads;
// - the TV screenshot handed to its sheet.
// And floods of pictures through the image cache from two hosts (two fakes on loopback
// ports): a 1 × 1 PNG from one asked for behind eight large ones from the other (how
// many of those are answered before it, and when it is), 300 downloads of 8 MB bodies
// (how many bytes wait for their decode at most: reads in flight × the body, and the
// decoder's own count where it keeps one; the peak memory), six GIFs whose 44 bytes
// announce a 10000 × 10000 screen (the peak memory, what the memory cache keeps). And a
// crowd of 300 servers (300 ports of one host, or 300 loopback hosts) of 7.8 MB pictures
// beside a real host's four: the peak memory, and whether the real host's pictures show
// while the crowd still runs. And slow hosts before a real host's four small pictures (one
// host trickling four pictures, fifty silent hosts, four hosts or forty of one /24 just
// above the rate floor, one host filling the bound before a second host's 40 KB picture):
// when the real host's show. And the real host's turns for connections among crowds:
// sources asking just after it, a crowd asking before it with new sources after, sources
// asking again after each picture, a stream of silent sources; and what 3,000 asks cost
// the main thread. And a picture whose server is slow to its first byte, one sent at
// 6,000 B/s with or without its length, and a grid of 24 cells of one host on a slow link
// beside a plain Qt loader. Hosts meant as different sources are on different /24s (a
// source is a host's domain or network).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "HMLaunchHandler.h"
#include "ZEVScreenShotView.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Preferences.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/PictureDecoder.h"

namespace {

QByteArray hostileSvg(QSize announced, int shapes) {
  QByteArray out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                   QByteArray::number(announced.width()) + "\" height=\"" +
                   QByteArray::number(announced.height()) + "\">\n";
  for (int i = 0; i < shapes; ++i) {
    out += "<rect width=\"" + QByteArray::number(announced.width()) + "\" height=\"" +
           QByteArray::number(announced.height()) + "\" fill=\"#" +
           QByteArray::number(0x100000 + (i * 2654435761u) % 0xefffff, 16) +
           "\" fill-opacity=\".5\"/>\n";
  }
  return out + "</svg>\n";
}

// The launch ad's SVG: as many shapes as fit in 1 MiB.
QByteArray hostileLaunchSvg() { return hostileSvg({1242, 2208}, ((1 << 20) - 256) / 68); }

QByteArray png(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  for (int y = 0; y < size.height(); y += 16) {
    p.fillRect(0, y, size.width(), 16, QColor::fromHsv((y / 16 * 7) % 360, 200, 180));
  }
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A PNG of one colour, `size` pixels of 8-bit RGBA, written row by row (each row after
// the first the same as the one above): ten thousand pixels square take 390 KB and are
// never held as a picture here.
QByteArray solidPng(QSize size) {
  const auto chunk = [](const char* type, const QByteArray& data) {
    QByteArray out;
    const auto be32 = [&out](quint32 v) {
      for (int s = 24; s >= 0; s -= 8) out += char((v >> s) & 0xff);
    };
    be32(quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    be32(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    return out;
  };
  QByteArray ihdr;
  for (int v : {size.width(), size.height()}) {
    for (int s = 24; s >= 0; s -= 8) ihdr += char((v >> s) & 0xff);
  }
  ihdr += QByteArray("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no interlace
  z_stream z{};
  // Runs of one byte: the run-length strategy finds the longest matches at once.
  deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_RLE);
  QByteArray compressed;
  std::vector<unsigned char> row(size_t(size.width()) * 4 + 1, 0);
  std::vector<unsigned char> out(1 << 16);
  for (int y = 0; y < size.height(); ++y) {
    if (y == 0) {
      for (int x = 0; x < size.width(); ++x) {
        row[1 + x * 4] = 0x30;
        row[2 + x * 4] = 0x90;
        row[3 + x * 4] = 0xc0;
        row[4 + x * 4] = 0xff;
      }
    } else {
      std::fill(row.begin(), row.end(), 0);
      row[0] = 2;  // "up": the row above
    }
    z.next_in = row.data();
    z.avail_in = uInt(row.size());
    const int flush = y + 1 == size.height() ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      deflate(&z, flush);
      compressed.append(reinterpret_cast<const char*>(out.data()), int(out.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", compressed) +
         chunk("IEND", {});
}

// A PNG of noise that compresses to nothing: `side` × `side` RGBA, about side² × 4 bytes.
QByteArray noisePng(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  std::mt19937 random(7);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) line[x] = random();
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG", 0);
  return bytes;
}

// The flood's body: 1440 × 1440 pixels of noise, a little under 8 MiB (the HTTP client's
// cap of an answer).
const QByteArray& noiseBody() {
  static const QByteArray body = noisePng(1440);
  return body;
}

// A GIF of one pixel drawn on a logical screen of `screen` (44 bytes).
QByteArray gifOnScreen(QSize screen) {
  static const unsigned char bytes[] = {
      'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
  QByteArray gif(reinterpret_cast<const char*>(bytes), sizeof bytes);
  gif[6] = char(screen.width() & 0xff);
  gif[7] = char(screen.width() >> 8);
  gif[8] = char(screen.height() & 0xff);
  gif[9] = char(screen.height() >> 8);
  return gif;
}

qint64 statusKb(const char* field) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
  }
  return 0;
}

// The most bytes the decoder held for reads at once, where it counts them (-1 where it
// does not).
template <typename Decoder>
auto decoderPeakBytes(Decoder& d, int) -> decltype(d.peakHeldBytes()) {
  return d.peakHeldBytes();
}
template <typename Decoder>
qint64 decoderPeakBytes(Decoder&, long) {
  return -1;
}

// Starts `work`, which calls its argument once the screen has its answer, and turns the
// main loop until then; reports the figures of one run.
struct Held {
  double heldMs = 0;
  double answeredMs = 0;
  double peakMb = 0;
};
Held measure(const std::function<void(std::function<void()>)>& work) {
  QFile reset("/proc/self/clear_refs");
  if (reset.open(QIODevice::WriteOnly)) reset.write("5");  // peak RSS := current RSS
  reset.close();
  const qint64 before = statusKb("VmRSS:");
  QElapsedTimer since;
  since.start();
  qint64 lastTurn = 0, longest = 0;
  platform::core::Timer probe;
  probe.startRepeating(1, [&] {
    const qint64 now = since.elapsed();
    longest = std::max(longest, now - lastTurn);
    lastTurn = now;
  });
  bool answered = false;
  work([&] { answered = true; });
  // What the call itself held the main thread for (an answer at once ends here).
  longest = std::max(longest, since.elapsed() - lastTurn);
  lastTurn = since.elapsed();
  while (!answered) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    const qint64 now = since.elapsed();
    longest = std::max(longest, now - lastTurn);
    lastTurn = now;
  }
  Held out;
  out.answeredMs = double(since.nsecsElapsed()) / 1e6;
  out.heldMs = double(longest);
  out.peakMb = double(statusKb("VmHWM:") - before) / 1024.0;
  probe.stop();
  while (platform::ui::PictureDecoder::shared().inFlight() > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return out;
}

void report(benchmark::State& state, const Held& worst) {
  state.counters["main_held_ms"] = worst.heldMs;
  state.counters["answered_ms"] = worst.answeredMs;
  state.counters["peak_mb"] = worst.peakMb;
}

Held worse(const Held& a, const Held& b) {
  return {std::max(a.heldMs, b.heldMs), std::max(a.answeredMs, b.answeredMs),
          std::max(a.peakMb, b.peakMb)};
}

// Serves pictures over HTTP/1.1 on 127.0.0.1 from threads of its own (one a
// connection, connections kept alive), so that the benchmark's main thread, the app's,
// does none of the serving: its rows measure the app alone (the web-services fake, on the
// main thread, wrote 2.4 GB there for the 300 bodies, and held it 575 ms at once). Every
// path that begins with a route's prefix answers that route's body; others 404.
class PictureServer {
 public:
  // Listens on `address` (a loopback address, 127.0.0.1 unless given), on a free port.
  // A slow server instead: every answer waits `firstByteAfterMs` before its headers; a
  // route's body then comes `burst` bytes at once and the rest at `bytesPerSecond` (the
  // connection kept for the next request); with no route, the headers announce
  // `announced` bytes (none when negative), then `burst` bytes at once, then the body
  // comes at `bytesPerSecond`, or one byte every `everyMs` (none ever when both are 0),
  // until the client goes.
  // A path under "/moved/" answers a redirect to the same name under "/p/" whose headers
  // announce an empty body (Content-Length: 0), at once. A paced route's body is sent
  // without a length (chunked) when `chunked`.
  struct Pace {
    qint64 announced = -1;
    int everyMs = 0;
    int firstByteAfterMs = 0;
    qint64 burst = 0;
    qint64 bytesPerSecond = 0;
    bool chunked = false;
  };
  explicit PictureServer(std::vector<std::pair<QByteArray, QByteArray>> routes,
                         const char* address = "127.0.0.1", std::optional<Pace> pace = {})
      : routes_(std::move(routes)), address_(address), pace_(pace) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address, &at.sin_addr) != 1 ||
        (ntohl(at.sin_addr.s_addr) >> 24) != 127) {
      qFatal("the picture server listens on loopback addresses only");
    }
    socklen_t length = sizeof at;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
      qFatal("the picture server could not listen");
    }
    port_ = ntohs(at.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~PictureServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    std::vector<std::thread> connections;
    {
      std::lock_guard lock(mutex_);
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
      connections.swap(connections_);
    }
    for (std::thread& t : connections) t.join();
  }
  PictureServer(const PictureServer&) = delete;
  PictureServer& operator=(const PictureServer&) = delete;

  QString baseUrl() const {
    return QStringLiteral("http://%1:%2").arg(QString::fromLatin1(address_)).arg(port_);
  }

 private:
  void acceptLoop() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (stopping_) return;
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      std::lock_guard lock(mutex_);
      if (stopping_) {
        ::close(fd);
        return;
      }
      open_.insert(fd);
      connections_.emplace_back([this, fd] { serve(fd); });
    }
  }
  static bool sendAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
      const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data += n;
      size -= n;
    }
    return true;
  }
  void serve(int fd) {
    QByteArray in;
    char chunk[16384];
    for (bool open = true; open;) {
      qsizetype end;
      while ((end = in.indexOf("\r\n\r\n")) < 0 && in.size() < 65536) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          open = false;
          break;
        }
        in.append(chunk, n);
      }
      if (!open || end < 0) break;
      const QByteArray head = in.left(end);
      in.remove(0, end + 4);
      const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
      const QByteArray path = line.value(1);
      if (path.startsWith("/moved/")) {
        const QByteArray moved = "HTTP/1.1 302 Found\r\nLocation: /p/" + path.mid(7) +
                                 "\r\nContent-Length: 0\r\n\r\n";
        open = sendAll(fd, moved.constData(), moved.size());
        continue;
      }
      const QByteArray* body = nullptr;
      for (const auto& [prefix, bytes] : routes_) {
        if (path.startsWith(prefix)) body = &bytes;
      }
      if (pace_ && pace_->firstByteAfterMs > 0 && !waitUnlessClosed(fd, pace_->firstByteAfterMs)) {
        break;
      }
      if (pace_ && !body) {
        trickle(fd);
        break;
      }
      if (pace_ && pace_->bytesPerSecond > 0) {
        const QByteArray answer =
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n" +
            (pace_->chunked ? QByteArray("Transfer-Encoding: chunked")
                            : "Content-Length: " + QByteArray::number(body->size())) +
            "\r\n\r\n";
        open = sendAll(fd, answer.constData(), answer.size()) && sendPaced(fd, *body);
        continue;
      }
      const QByteArray answer =
          body ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                     QByteArray::number(body->size()) + "\r\n\r\n"
               : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
      open = sendAll(fd, answer.constData(), answer.size()) &&
             (!body || sendAll(fd, body->constData(), body->size())) &&
             !head.toLower().contains("connection: close");
    }
    std::lock_guard lock(mutex_);
    open_.erase(fd);
    ::close(fd);
  }

  // Waits `ms` unless the client goes first (false then).
  bool waitUnlessClosed(int fd, int ms) {
    QElapsedTimer since;
    since.start();
    while (!stopping_ && since.elapsed() < ms) {
      pollfd waiting{fd, POLLIN, 0};
      const int ready = ::poll(&waiting, 1, int(std::max<qint64>(1, ms - since.elapsed())));
      if (ready < 0 && errno != EINTR) return false;
      if (ready > 0) {
        char c;
        if (::recv(fd, &c, 1, MSG_PEEK) <= 0) return false;  // the client went
        // A pipelined request: left for later; wait without reading.
        ::usleep(1000);
      }
    }
    return !stopping_;
  }
  // `body`: the burst at once, the rest at the pace, in tenths of a second (each step a
  // chunk of its own when chunked).
  bool sendPaced(int fd, const QByteArray& body) {
    const auto send = [&](qint64 from, qint64 n) {
      if (!pace_->chunked) return sendAll(fd, body.constData() + from, n);
      const QByteArray framed =
          QByteArray::number(n, 16) + "\r\n" + body.mid(from, n) + "\r\n" +
          (from + n >= body.size() ? QByteArray("0\r\n\r\n") : QByteArray());
      return sendAll(fd, framed.constData(), framed.size());
    };
    qint64 sent = std::min<qint64>(pace_->burst, body.size());
    if (sent > 0 && !send(0, sent)) return false;
    const qint64 step = std::max<qint64>(1, pace_->bytesPerSecond / 10);
    while (sent < body.size()) {
      if (!waitUnlessClosed(fd, 100)) return false;
      const qint64 n = std::min(step, body.size() - sent);
      if (!send(sent, n)) return false;
      sent += n;
    }
    return true;
  }

  // Headers, then the burst, then the pace's bytes (or nothing), until the client or the
  // server closes.
  void trickle(int fd) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
    if (pace_->announced >= 0) head += "Content-Length: " + QByteArray::number(pace_->announced) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!sendAll(fd, head.constData(), head.size())) return;
    if (pace_->bytesPerSecond > 0) {
      const qint64 total = pace_->announced >= 0 ? pace_->announced : (qint64(1) << 40);
      qint64 sent = std::min(pace_->burst, total);
      const QByteArray filler(int(std::max<qint64>({pace_->burst, pace_->bytesPerSecond / 10, 1})), 'x');
      if (sent > 0 && !sendAll(fd, filler.constData(), sent)) return;
      const qint64 step = std::max<qint64>(1, pace_->bytesPerSecond / 10);
      while (sent < total) {
        if (!waitUnlessClosed(fd, 100)) return;
        const qint64 n = std::min(step, total - sent);
        if (!sendAll(fd, filler.constData(), n)) return;
        sent += n;
      }
      return;
    }
    for (qint64 sent = 0; !stopping_ && (pace_->announced < 0 || sent < pace_->announced);) {
      pollfd waiting{fd, POLLIN, 0};
      const int ready = ::poll(&waiting, 1, pace_->everyMs > 0 ? pace_->everyMs : 200);
      if (ready < 0 && errno != EINTR) return;
      if (ready > 0) {
        char c;
        if (::recv(fd, &c, 1, 0) <= 0) return;  // the client went
        continue;
      }
      if (pace_->everyMs <= 0) continue;
      if (!sendAll(fd, "x", 1)) return;
      ++sent;
    }
  }

  const std::vector<std::pair<QByteArray, QByteArray>> routes_;
  const QByteArray address_;
  const std::optional<Pace> pace_;
  int listener_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::set<int> open_;
  std::vector<std::thread> connections_;
};

PictureServer& server() {
  static PictureServer serving({
      {"/banner-drawing.png", hostileSvg({10000, 10000}, 1000)},
      {"/banner-raster.png", png({4000, 4000})},
      // Any path under these answers the same picture (each a URL of its own).
      {"/huge/", solidPng({10000, 10000})},
      {"/at-cap/", solidPng({4000, 4000})},
      {"/noise/", noiseBody()},
      {"/screen/", gifOnScreen({10000, 10000})},
  });
  return serving;
}

// A picture of about 40 KB (100 × 100 of noise, kept as it is).
const QByteArray& fortyKbPng() {
  static const QByteArray body = noisePng(100);
  return body;
}

// The second host, on a network of its own (a source is a host's /24): a 62-byte picture,
// and one of 40 KB.
PictureServer& otherServer() {
  static PictureServer serving({{"/small/", solidPng({1, 1})}, {"/forty/", fortyKbPng()}},
                               "127.0.6.1");
  return serving;
}

void imageCacheBanner(benchmark::State& state, const char* path) {
  const QUrl url(server().baseUrl() + path);
  auto& cache = platform::ui::ImageCache::shared();
  Held worst;
  for (auto _ : state) {
    cache.clearMemory();
    cache.clearDisk();
    worst = worse(worst, measure([&](std::function<void()> answered) {
      cache.loadImage(url, platform::ui::ImageRetryFailed,
                      [answered](const QImage&, const QString&, const QUrl&) { answered(); });
    }));
  }
  report(state, worst);
}
void BM_ImageCacheBannerSvg(benchmark::State& state) {
  imageCacheBanner(state, "/banner-drawing.png");
}
void BM_ImageCacheBannerRaster4000(benchmark::State& state) {
  imageCacheBanner(state, "/banner-raster.png");
}
// Eight pictures from one host are asked for and handed to the decoder, then a 62-byte
// one from another host: when it is answered, and how many of the eight are answered
// before it (`small_rank`).
void smallBehindLarge(benchmark::State& state, const char* prefix) {
  auto& cache = platform::ui::ImageCache::shared();
  auto& decoder = platform::ui::PictureDecoder::shared();
  Held worst;
  double worstRank = 0;
  int round = 0;
  for (auto _ : state) {
    cache.clearMemory();
    cache.clearDisk();
    ++round;
    int largeAnswered = 0;
    int rank = -1;
    QElapsedTimer sinceSmall;
    server();  // the fakes and their pictures are made before anything is measured
    otherServer();
    worst = worse(worst, measure([&](std::function<void()> answered) {
      for (int i = 0; i < 8; ++i) {
        cache.loadImage(QUrl(server().baseUrl() + prefix + QString::number(round * 100 + i)),
                        platform::ui::ImageRetryFailed,
                        [&](const QImage&, const QString&, const QUrl&) { ++largeAnswered; });
      }
      // Every large one has come and waits for its decode (or was answered already).
      while (largeAnswered + decoder.inFlight() < 8) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
      }
      sinceSmall.start();
      cache.loadImage(QUrl(otherServer().baseUrl() + "/small/" + QString::number(round)),
                      platform::ui::ImageRetryFailed,
                      [&, answered](const QImage& image, const QString&, const QUrl&) {
                        if (image.isNull()) state.SkipWithError("the small picture failed");
                        rank = largeAnswered;
                        state.counters["small_answered_ms"] =
                            std::max(double(state.counters["small_answered_ms"]),
                                     double(sinceSmall.nsecsElapsed()) / 1e6);
                        answered();
                      });
    }));
    worstRank = std::max(worstRank, double(rank));
    while (largeAnswered < 8 || decoder.inFlight() > 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
  }
  report(state, worst);
  state.counters["small_rank"] = worstRank;
}
void BM_SmallBehindEight100MpPngs(benchmark::State& state) { smallBehindLarge(state, "/huge/"); }
void BM_SmallBehindEight16MpPngs(benchmark::State& state) { smallBehindLarge(state, "/at-cap/"); }
BENCHMARK(BM_SmallBehindEight100MpPngs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SmallBehindEight16MpPngs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// `count` URLs of one path asked for at once: the peak of the bodies handed over and not
// yet answered (`peak_waiting_mb`: reads in flight × the body's size, seen at every turn
// of the loop), the peak memory, how many came as pictures and how many failed.
void flood(benchmark::State& state, const char* prefix, int count, qint64 bodyBytes) {
  auto& cache = platform::ui::ImageCache::shared();
  auto& decoder = platform::ui::PictureDecoder::shared();
  Held worst;
  double peakWaiting = 0, pictures = 0, failures = 0, keptMb = 0;
  int round = 0;
  // The decoder's peak counts from this row on, not from the rows before it.
  decoder.resetPeakHeldBytes();
  for (auto _ : state) {
    cache.clearMemory();
    cache.clearDisk();
    ++round;
    int answers = 0, read = 0;
    QStringList keys;
    server();
    // Made after what it reads, so it stops (is destroyed) before they go.
    platform::core::Timer sample;
    worst = worse(worst, measure([&](std::function<void()> answered) {
      for (int i = 0; i < count; ++i) {
        const QUrl url(server().baseUrl() + prefix + QString::number(round * 1000 + i));
        keys << platform::ui::ImageCache::keyForURL(url);
        cache.loadImage(url, platform::ui::ImageRetryFailed,
                        [&, answered](const QImage& image, const QString&, const QUrl&) {
                          if (!image.isNull()) ++read;
                          if (++answers == count) answered();
                        });
      }
      sample.startRepeating(1, [&] {
        peakWaiting = std::max(peakWaiting, double(decoder.inFlight()) * bodyBytes / 1048576.0);
        if (answers == count) sample.stop();
      });
    }));
    sample.stop();
    pictures = read;
    failures = count - read;
    qint64 kept = 0;
    for (const QString& key : keys) kept += cache.imageFromMemoryCacheForKey(key).sizeInBytes();
    keptMb = std::max(keptMb, double(kept) / 1048576.0);
  }
  report(state, worst);
  state.counters["peak_waiting_mb"] = peakWaiting;
  const qint64 held = decoderPeakBytes(decoder, 0);
  state.counters["decoder_peak_held_mb"] = held < 0 ? -1.0 : double(held) / 1048576.0;
  state.counters["pictures"] = pictures;
  state.counters["failed"] = failures;
  state.counters["cache_kept_mb"] = keptMb;
}
void BM_Flood300Bodies8MB(benchmark::State& state) {
  flood(state, "/noise/", 300, noiseBody().size());
}
void BM_SixGifs10000Screen(benchmark::State& state) {
  flood(state, "/screen/", 6, gifOnScreen({10000, 10000}).size());
}
BENCHMARK(BM_Flood300Bodies8MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The crowd: 300 servers of one ~7.8 MB picture each, on 300 ports of 127.0.0.1 or on
// 300 loopback hosts (127.0.1.2 onwards), made once.
std::vector<std::unique_ptr<PictureServer>>& crowdServers(bool hosts) {
  static std::vector<std::unique_ptr<PictureServer>> ports, addresses;
  auto& servers = hosts ? addresses : ports;
  if (servers.empty()) {
    for (int i = 0; i < 300; ++i) {
      const QByteArray address =
          hosts ? QByteArray("127.0.") + QByteArray::number(1 + i / 250) + '.' +
                      QByteArray::number(2 + i % 250)
                : QByteArray("127.0.0.1");
      servers.push_back(std::make_unique<PictureServer>(
          std::vector<std::pair<QByteArray, QByteArray>>{{"/noise/", noiseBody()}},
          address.constData()));
    }
  }
  return servers;
}

// The real host (127.0.5.2, away from the crowd's networks): its four large pictures.
PictureServer& realHost() {
  static PictureServer serving({{"/real/", noiseBody()}}, "127.0.5.2");
  return serving;
}

// The crowd's 300 pictures and the real host's four are asked for at once (a screen whose
// own pictures load beside a hostile list's): the real host's after the crowd's, or
// before them (`realFirst`). Each row reports the peak memory above the
// process's before (`peak_mb`), the most bytes the decoder's bound held at once for
// downloads and decodes (`decoder_peak_held_mb`), how many of the real host's pictures
// showed before the crowd's last answer (`real_shown_in_crowd`, of 4), when the last of
// them showed and when the crowd's last answer came (`real_last_ms`, `crowd_last_ms`),
// and the pictures shown and not (`pictures`, `failed`, of 304).
void crowdBesideRealHost(benchmark::State& state, bool hosts, bool realFirst) {
  auto& cache = platform::ui::ImageCache::shared();
  auto& decoder = platform::ui::PictureDecoder::shared();
  auto& crowd = crowdServers(hosts);
  realHost();
  Held worst;
  double realInCrowd = 4, realLastMs = 0, crowdLastMs = 0, pictures = 0, failed = 0;
  int round = 0;
  decoder.resetPeakHeldBytes();
  for (auto _ : state) {
    cache.clearMemory();
    cache.clearDisk();
    ++round;
    int crowdAnswers = 0, realShown = 0, realShownInCrowd = 0, shown = 0, answers = 0;
    QElapsedTimer since;
    worst = worse(worst, measure([&](std::function<void()> answered) {
      since.start();
      const auto count = [&, answered](const QImage& image) {
        if (!image.isNull()) ++shown;
        if (++answers == int(crowd.size()) + 4) answered();
      };
      const auto askCrowd = [&] {
        for (size_t i = 0; i < crowd.size(); ++i) {
          cache.loadImage(
              QUrl(crowd[i]->baseUrl() + "/noise/" + QString::number(round)),
              platform::ui::ImageRetryFailed,
              [&, count](const QImage& image, const QString&, const QUrl&) {
                if (++crowdAnswers == int(crowd.size())) crowdLastMs = double(since.elapsed());
                count(image);
              });
        }
      };
      const auto askReal = [&] {
        for (int i = 0; i < 4; ++i) {
          cache.loadImage(
              QUrl(realHost().baseUrl() + "/real/" + QString::number(round * 10 + i)),
              platform::ui::ImageRetryFailed,
              [&, count](const QImage& image, const QString&, const QUrl&) {
                if (!image.isNull()) {
                  ++realShown;
                  if (crowdAnswers < int(crowd.size())) ++realShownInCrowd;
                  if (realShown == 4) realLastMs = double(since.elapsed());
                }
                count(image);
              });
        }
      };
      if (realFirst) askReal();
      askCrowd();
      if (!realFirst) askReal();
    }));
    realInCrowd = std::min(realInCrowd, double(realShownInCrowd));
    pictures = shown;
    failed = answers - shown;
  }
  report(state, worst);
  state.counters["decoder_peak_held_mb"] = double(decoderPeakBytes(decoder, 0)) / 1048576.0;
  state.counters["real_shown_in_crowd"] = realInCrowd;
  state.counters["real_last_ms"] = realLastMs;
  state.counters["crowd_last_ms"] = crowdLastMs;
  state.counters["pictures"] = pictures;
  state.counters["failed"] = failed;
}
void BM_Crowd300PortsThenTheRealHost(benchmark::State& state) {
  crowdBesideRealHost(state, false, false);
}
void BM_TheRealHostThenCrowd300Ports(benchmark::State& state) {
  crowdBesideRealHost(state, false, true);
}
void BM_Crowd300HostsThenTheRealHost(benchmark::State& state) {
  crowdBesideRealHost(state, true, false);
}
void BM_TheRealHostThenCrowd300Hosts(benchmark::State& state) {
  crowdBesideRealHost(state, true, true);
}
// Slow and silent hosts asked before the real host's four 62-byte pictures (on a network
// of its own): a host whose four pictures each announce 8 MiB and then send a byte every
// 5 s; fifty hosts of one picture each that send their headers and then nothing; four
// hosts (four networks) whose pictures announce 8 MiB, send 16 KB at once and then
// 4,300 B/s (above the rate floor); forty hosts of one /24 doing the same, one picture
// each, with or without one more picture asked of them every second; one host filling the
// bound alone at 4.5 KB/s before a second host's picture of 40 KB; forty 8 MB pictures of
// one /24 each reached through a redirect announcing an empty body, sent at 1 MB/s; four
// hosts (four networks) each announcing its fair part of the bound (6.7 MB: the bound over
// five sources) at 4,300 B/s; forty hosts on forty networks holding the bound (each
// announcing a forty-first of it, 16 KB at once, then 4,300 B/s) for 3 s before the real
// host asks, then new sources (each its own network, as the four above) asking one picture
// each, one, two or five a second; ten or four sources on ten or four networks (each 8 MiB
// announced, 16 KB at once, then 4,300 B/s) asking one picture each before the real host,
// then one more picture every 200 ms of them in turn (no crowd before), given up 20 s
// after the real host's ask with how many of its pictures showed (`real_shown`, of 4).
// Each row reports when the real host's last picture showed
// (`real_last_ms`), how many of the hostile loads were still unanswered then
// (`hostile_waiting`), and the most bytes the decoder's bound held
// (`decoder_peak_held_mb`); the hostile loads are cancelled after it.
enum class Hostile {
  Trickling,
  FiftySilent,
  FourAboveTheFloor,
  FortyOfOneNetwork,
  OneFillingTheBound,
  FortyThroughARedirect,
  FourAtTheirFairPart,
  FortyOfFortyNetworks,
  NewSources,
  TenInTurn,
  FourInTurn,
};
std::vector<std::unique_ptr<PictureServer>>& hostileServers(Hostile kind) {
  static std::map<Hostile, std::vector<std::unique_ptr<PictureServer>>> made;
  auto& servers = made[kind];
  if (!servers.empty()) return servers;
  const auto add = [&servers](const QByteArray& address, PictureServer::Pace pace) {
    servers.push_back(std::make_unique<PictureServer>(
        std::vector<std::pair<QByteArray, QByteArray>>{}, address.constData(), pace));
  };
  const qint64 eightMb = qint64(8) << 20;
  switch (kind) {
    case Hostile::Trickling:
      add("127.0.4.1", {eightMb, 5000});
      break;
    case Hostile::FiftySilent:
      for (int i = 0; i < 50; ++i) add("127.0.2." + QByteArray::number(2 + i), {-1, 0});
      break;
    case Hostile::FourAboveTheFloor:
      for (int i = 0; i < 4; ++i) {
        add("127.0." + QByteArray::number(7 + i) + ".1", {eightMb, 0, 0, 16 * 1024, 4300});
      }
      break;
    case Hostile::FortyOfOneNetwork:
      for (int i = 0; i < 40; ++i) {
        add("127.0.3." + QByteArray::number(2 + i), {eightMb, 0, 0, 16 * 1024, 4300});
      }
      break;
    case Hostile::OneFillingTheBound:
      add("127.0.11.1", {eightMb, 0, 0, 0, 4500});
      break;
    case Hostile::FortyThroughARedirect:
      for (int i = 0; i < 40; ++i) {
        PictureServer::Pace pace;
        pace.bytesPerSecond = 1'000'000;
        servers.push_back(std::make_unique<PictureServer>(
            std::vector<std::pair<QByteArray, QByteArray>>{{"/p/", noiseBody()}},
            ("127.0.13." + QByteArray::number(2 + i)).constData(), pace));
      }
      break;
    case Hostile::FourAtTheirFairPart:
      for (int i = 0; i < 4; ++i) {
        add("127.0." + QByteArray::number(14 + i) + ".1",
            {platform::ui::PictureDecoder::bound() / 5 - 1000, 0, 0, 16 * 1024, 4300});
      }
      break;
    case Hostile::FortyOfFortyNetworks:
      for (int i = 0; i < 40; ++i) {
        add("127.1." + QByteArray::number(i) + ".1",
            {platform::ui::PictureDecoder::bound() / 41, 0, 0, 16 * 1024, 4300});
      }
      break;
    case Hostile::NewSources:
      for (int i = 0; i < 60; ++i) {
        add("127.2." + QByteArray::number(i) + ".1", {eightMb, 0, 0, 16 * 1024, 4300});
      }
      break;
    case Hostile::TenInTurn:
    case Hostile::FourInTurn:
      for (int i = 0, n = kind == Hostile::TenInTurn ? 10 : 4; i < n; ++i) {
        add((kind == Hostile::TenInTurn ? "127.3." : "127.4.") + QByteArray::number(i) + ".1",
            {eightMb, 0, 0, 16 * 1024, 4300});
      }
      break;
  }
  return servers;
}
// `moreEveryMs`: one more hostile picture asked every that many ms, of the hostile hosts in
// turn, or of a new source each time (`newSources`). `giveUpMs`: the run ends that long
// after the real host's ask even if its pictures have not all shown (0: never).
void slowHostsBeforeTheRealHost(benchmark::State& state, Hostile kind, int moreEveryMs = 0,
                                bool newSources = false, int giveUpMs = 0) {
  auto& cache = platform::ui::ImageCache::shared();
  auto& hostile = hostileServers(kind);
  otherServer();
  // The real host's four small pictures, or the second host's one of 40 KB.
  const bool forty = kind == Hostile::OneFillingTheBound;
  const int realCount = forty ? 1 : 4;
  auto* newcomers = newSources ? &hostileServers(Hostile::NewSources) : nullptr;
  const QString path = kind == Hostile::FortyThroughARedirect ? "/moved/" : "/p/";
  double realLastMs = 0, hostileWaiting = 0, decoderPeakMb = 0, realShownOf = realCount;
  int round = 0;
  Held worst;
  for (auto _ : state) {
    cache.clearMemory();
    cache.clearDisk();
    ++round;
    std::vector<platform::ui::ImageCache::Token> tokens, realTokens;
    int hostileAnswers = 0, realShown = 0, asked = 0;
    QElapsedTimer since;
    platform::core::Timer more, giveUp;
    const auto askHostile = [&](const PictureServer& server) {
      tokens.push_back(cache.loadImage(
          QUrl(server.baseUrl() + path + QString::number(round * 1000 + asked++)),
          platform::ui::ImageRetryFailed,
          [&](const QImage&, const QString&, const QUrl&) { ++hostileAnswers; }));
    };
    int newcomer = 0;
    platform::ui::PictureDecoder::shared().resetPeakHeldBytes();
    worst = worse(worst, measure([&](std::function<void()> answered) {
      since.start();
      const int each = kind == Hostile::Trickling || kind == Hostile::OneFillingTheBound ? 4 : 1;
      for (const auto& server : hostile) {
        for (int i = 0; i < each; ++i) askHostile(*server);
      }
      if (kind == Hostile::FortyOfFortyNetworks) {
        // The forty hold the room (each its part of the bound, as many as fit) for 3 s
        // before the real host asks; its time counts from its ask.
        QElapsedTimer filling;
        filling.start();
        while (filling.elapsed() < 3000) {
          QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        }
        since.start();
      }
      if (moreEveryMs > 0) {
        more.startRepeating(moreEveryMs, [&] {
          askHostile(newcomers ? *(*newcomers)[size_t(newcomer++) % newcomers->size()]
                                : *hostile[size_t(asked) % hostile.size()]);
        });
      }
      if (giveUpMs > 0) {
        giveUp.startOnce(giveUpMs, [&, answered] {
          realLastMs = std::max(realLastMs, double(since.nsecsElapsed()) / 1e6);
          hostileWaiting = std::max(hostileWaiting, double(int(tokens.size()) - hostileAnswers));
          answered();
        });
      }
      for (int i = 0; i < realCount; ++i) {
        realTokens.push_back(cache.loadImage(
            QUrl(otherServer().baseUrl() + (forty ? "/forty/real" : "/small/real") +
                 QString::number(round * 10 + i)),
            platform::ui::ImageRetryFailed,
            [&, answered](const QImage& image, const QString&, const QUrl&) {
              if (image.isNull()) state.SkipWithError("a real picture failed");
              if (++realShown == realCount) {
                realLastMs = std::max(realLastMs, double(since.nsecsElapsed()) / 1e6);
                hostileWaiting =
                    std::max(hostileWaiting, double(int(tokens.size()) - hostileAnswers));
                answered();
              }
            }));
      }
    }));
    more.stop();
    giveUp.stop();
    realShownOf = std::min(realShownOf, double(realShown));
    decoderPeakMb = std::max(
        decoderPeakMb, double(platform::ui::PictureDecoder::shared().peakHeldBytes()) / (1 << 20));
    for (const auto token : tokens) cache.cancel(token);
    for (const auto token : realTokens) cache.cancel(token);
    while (platform::ui::PictureDecoder::shared().heldBytes() > 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
  }
  report(state, worst);
  state.counters["real_last_ms"] = realLastMs;
  state.counters["hostile_waiting"] = hostileWaiting;
  state.counters["decoder_peak_held_mb"] = decoderPeakMb;
  if (giveUpMs > 0) state.counters["real_shown"] = realShownOf;
}
void BM_TricklingHostThenTheRealHost(benchmark::State& state) {
  slowHostsBeforeTheRealHost(state, Hostile::Trickling);
}
void BM_FiftySilentHostsThenTheRealHost(benchmark::State& state) {
  slowHostsBeforeTheRealHost(state, Hostile::FiftySilent);
}
void BM_FourHostsAboveTheFloorThenTheRealHost(benchmark::State& state) {
  slowHostsBeforeTheRealHost(state, Hostile::FourAboveTheFloor);
}
void BM_FortyHostsOfOneNetworkThenTheRealHost(benchmark::State& state) {
  slowHostsBeforeTheRealHost(state, Hostile::FortyOfOneNetwork);
}
void BM_FortyHostsOfOneNetworkOneMoreASecond(benchmark::State& state) {
  slowHostsBeforeTheRealHost(state, Hostile::FortyOfOneNetwork, 1000);
}
void BM_FortyThroughARedirectThenTheRealHost(benchmark::State& state) {
  slowHostsBeforeTheRealHost(state, Hostile::FortyThroughARedirect);
}
void BM_FourHostsAtTheirFairPartThenTheRealHost(benchmark::State& state) {
  slowHostsBeforeTheRealHost(state, Hostile::FourAtTheirFairPart);
}
// The row's argument: new sources a second (0: none).
void BM_FortyNetworksTheRealHostThenNewSources(benchmark::State& state) {
  const int perSecond = int(state.range(0));
  slowHostsBeforeTheRealHost(state, Hostile::FortyOfFortyNetworks,
                             perSecond ? 1000 / perSecond : 0, true);
}
// The row's argument: the sources asking in turn (10 or 4).
void BM_SourcesInTurnThenTheRealHost(benchmark::State& state) {
  slowHostsBeforeTheRealHost(state, state.range(0) == 10 ? Hostile::TenInTurn : Hostile::FourInTurn,
                             200, false, 20000);
}
void BM_OneHostFillingTheBoundThenASecondHost(benchmark::State& state) {
  slowHostsBeforeTheRealHost(state, Hostile::OneFillingTheBound);
}
BENCHMARK(BM_FourHostsAboveTheFloorThenTheRealHost)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FortyHostsOfOneNetworkThenTheRealHost)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FortyHostsOfOneNetworkOneMoreASecond)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OneHostFillingTheBoundThenASecondHost)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FortyThroughARedirectThenTheRealHost)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FourHostsAtTheirFairPartThenTheRealHost)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FortyNetworksTheRealHostThenNewSources)->Arg(0)->Arg(1)->Arg(2)->Arg(5)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SourcesInTurnThenTheRealHost)->Arg(10)->Arg(4)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseRealTime();

// One picture of `server` asked for at a time: when it showed (`shown_ms`) and whether it
// failed.
void onePicture(benchmark::State& state, const PictureServer& server) {
  auto& cache = platform::ui::ImageCache::shared();
  int round = 0;
  double shownMs = 0, failed = 0;
  Held worst;
  for (auto _ : state) {
    cache.clearMemory();
    cache.clearDisk();
    ++round;
    QElapsedTimer since;
    worst = worse(worst, measure([&](std::function<void()> answered) {
      since.start();
      cache.loadImage(QUrl(server.baseUrl() + "/p/" + QString::number(round)), 0,
                      [&, answered](const QImage& image, const QString&, const QUrl&) {
                        shownMs = double(since.nsecsElapsed()) / 1e6;
                        failed += image.isNull();
                        answered();
                      });
    }));
  }
  report(state, worst);
  state.counters["shown_ms"] = shownMs;
  state.counters["failed"] = failed;
}
// A server slow to its first byte: one 40 KB picture whose headers come after the row's
// argument (ms).
void BM_FirstByteAfter(benchmark::State& state) {
  PictureServer::Pace pace;
  pace.firstByteAfterMs = int(state.range(0));
  static std::map<int, std::unique_ptr<PictureServer>> servers;
  auto& server = servers[pace.firstByteAfterMs];
  if (!server) {
    server = std::make_unique<PictureServer>(
        std::vector<std::pair<QByteArray, QByteArray>>{{"/p/", fortyKbPng()}}, "127.0.12.1", pace);
  }
  onePicture(state, *server);
}
BENCHMARK(BM_FirstByteAfter)->Arg(500)->Arg(1500)->Arg(1900)->Arg(2500)->Arg(4000)->Arg(8000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A slow link: one picture of 253 KB sent at a steady 6,000 B/s (above the rate floor),
// its length announced (argument 0) or not (1: chunked).
void BM_PictureAt6KBps(benchmark::State& state) {
  const bool chunked = state.range(0) != 0;
  static std::map<bool, std::unique_ptr<PictureServer>> servers;
  auto& server = servers[chunked];
  if (!server) {
    PictureServer::Pace pace;
    pace.bytesPerSecond = 6000;
    pace.chunked = chunked;
    server = std::make_unique<PictureServer>(
        std::vector<std::pair<QByteArray, QByteArray>>{{"/p/", noisePng(252)}},
        chunked ? "127.0.18.1" : "127.0.19.1", pace);
  }
  onePicture(state, *server);
}
BENCHMARK(BM_PictureAt6KBps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A grid of one host: 24 cells of a 40 KB picture each, the host sending each connection
// the row's argument in KB/s; the time to the last picture shown through the image cache
// (`app_last_ms`) beside a plain Qt loader's (`plain_last_ms`: QNetworkAccessManager, six
// connections a host, each answer read into a picture), their ratio (app ÷ plain), and the
// pictures shown of 24 (`shown`).
void BM_GridOfOneHost(benchmark::State& state) {
  auto& cache = platform::ui::ImageCache::shared();
  const int kbPerSecond = int(state.range(0));
  PictureServer::Pace pace;
  pace.bytesPerSecond = kbPerSecond * 1024;
  static std::map<int, std::unique_ptr<PictureServer>> servers;
  auto& server = servers[kbPerSecond];
  if (!server) {
    server = std::make_unique<PictureServer>(
        std::vector<std::pair<QByteArray, QByteArray>>{{"/cell/", fortyKbPng()}}, "127.0.13.1",
        pace);
  }
  constexpr int kCells = 24;
  int round = 0;
  double appMs = 0, plainMs = 0, shown = 0;
  Held worst;
  for (auto _ : state) {
    cache.clearMemory();
    cache.clearDisk();
    ++round;
    int answers = 0, pictures = 0;
    QElapsedTimer since;
    worst = worse(worst, measure([&](std::function<void()> answered) {
      since.start();
      for (int i = 0; i < kCells; ++i) {
        cache.loadImage(QUrl(server->baseUrl() + "/cell/app" + QString::number(round * 100 + i)), 0,
                        [&, answered](const QImage& image, const QString&, const QUrl&) {
                          pictures += !image.isNull();
                          if (++answers < kCells) return;
                          appMs = double(since.nsecsElapsed()) / 1e6;
                          answered();
                        });
      }
    }));
    shown = pictures;
    // The plain loader, on its own manager (its own connections).
    QNetworkAccessManager plain;
    int plainAnswers = 0;
    since.start();
    for (int i = 0; i < kCells; ++i) {
      QNetworkReply* reply = plain.get(
          QNetworkRequest(QUrl(server->baseUrl() + "/cell/plain" + QString::number(round * 100 + i))));
      QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
        const QImage image = QImage::fromData(reply->readAll());
        if (image.isNull()) state.SkipWithError("the plain loader's picture failed");
        ++plainAnswers;
        reply->deleteLater();
      });
    }
    while (plainAnswers < kCells) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    plainMs = double(since.nsecsElapsed()) / 1e6;
  }
  report(state, worst);
  state.counters["app_last_ms"] = appMs;
  state.counters["plain_last_ms"] = plainMs;
  state.counters["ratio"] = plainMs > 0 ? appMs / plainMs : 0;
  state.counters["shown"] = shown;
}
BENCHMARK(BM_GridOfOneHost)->Arg(8)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Sources each on a network of its own (127.<first + i / 250>.<i % 250>.1), made once per
// set: servers whose pictures announce 8 MiB, send 16 KB at once and then 4,300 B/s (above
// the rate floor), or (`silent`) send their headers and then nothing.
std::vector<std::unique_ptr<PictureServer>>& networkSources(int first, int count, bool silent) {
  static std::map<int, std::vector<std::unique_ptr<PictureServer>>> made;
  auto& servers = made[first];
  for (int i = int(servers.size()); i < count; ++i) {
    const QByteArray address =
        "127." + QByteArray::number(first + i / 250) + '.' + QByteArray::number(i % 250) + ".1";
    PictureServer::Pace pace;
    if (!silent) pace = {qint64(8) << 20, 0, 0, 16 * 1024, 4300};
    servers.push_back(std::make_unique<PictureServer>(
        std::vector<std::pair<QByteArray, QByteArray>>{}, address.constData(), pace));
  }
  return servers;
}

// Sources that ask one more picture each time their last one ended: 40 KB at 16 KB/s.
std::vector<std::unique_ptr<PictureServer>>& askingAgainSources(int count) {
  static std::vector<std::unique_ptr<PictureServer>> servers;
  for (int i = int(servers.size()); i < count; ++i) {
    PictureServer::Pace pace;
    pace.bytesPerSecond = 16 * 1024;
    servers.push_back(std::make_unique<PictureServer>(
        std::vector<std::pair<QByteArray, QByteArray>>{{"/p/", fortyKbPng()}},
        ("127.20." + QByteArray::number(i) + ".1").constData(), pace));
  }
  return servers;
}

// The real host's four 62-byte pictures among sources taking turns with it:
// - `crowd` sources asking one picture each before it (all at once, just before its ask);
// - `after` sources asking one picture each within 100 ms after its ask;
// - `newcomersPerSecond` new sources asking one picture each after its ask;
// - `askingAgain` sources (40 KB at 16 KB/s) each asking one more picture when its last
//   one ended, from just before its ask;
// - `silentPerSecond` new sources a second that send their headers and then nothing, from
//   20 s before its ask until the row ends.
// Each row reports when the real host's last picture showed after its ask
// (`real_last_ms`; the give-up time when not all did) and how many did (`real_shown`, of
// 4), the asks waiting for a connection at the end (`asks_waiting`), the most bytes the
// bound held (`decoder_peak_held_mb`, the bound 32 MiB) and the process's peak above its
// start (`peak_mb`). The row gives up `giveUpMs` after the real host's ask, and a row with
// silent sources runs until then however soon the real host's pictures showed.
struct Turns {
  int crowd = 0;
  int after = 0;
  int newcomersPerSecond = 0;
  int askingAgain = 0;
  int silentPerSecond = 0;
  qint64 giveUpMs = 40'000;
};
void realHostTakingTurns(benchmark::State& state, const Turns& t) {
  auto& cache = platform::ui::ImageCache::shared();
  auto& decoder = platform::ui::PictureDecoder::shared();
  otherServer();
  auto& crowd = networkSources(30, t.crowd + t.after, false);
  const int newcomers = int(t.newcomersPerSecond * t.giveUpMs / 1000) + 1;
  auto& fresh = networkSources(60, t.newcomersPerSecond ? newcomers : 0, false);
  const int silentCount = int(t.silentPerSecond * (20'000 + t.giveUpMs) / 1000) + 1;
  auto& silent = networkSources(90, t.silentPerSecond ? silentCount : 0, true);
  auto& again = askingAgainSources(t.askingAgain);
  static int round = 0;
  double realLastMs = 0, realShownOf = 4, waitingAtEnd = 0, peakMb = 0;
  Held worst;
  for (auto _ : state) {
    cache.clearMemory();
    cache.clearDisk();
    ++round;
    std::vector<platform::ui::ImageCache::Token> tokens;
    int realShown = 0, asked = 0, freshAsked = 0, silentAsked = 0;
    bool over = false;
    QElapsedTimer since;
    platform::core::Timer moreFresh, moreSilent, giveUp;
    const auto ask = [&](const PictureServer& server, const QString& path,
                         std::function<void()> ended = {}) {
      tokens.push_back(cache.loadImage(
          QUrl(server.baseUrl() + path + QString::number(round * 100'000 + asked++)),
          platform::ui::ImageRetryFailed, [ended](const QImage&, const QString&, const QUrl&) {
            if (ended) ended();
          }));
    };
    std::function<void(size_t)> askAgain = [&](size_t i) {
      if (!over) ask(*again[i], "/p/", [&askAgain, i] { askAgain(i); });
    };
    decoder.resetPeakHeldBytes();
    if (t.silentPerSecond) {
      // The stream runs for 20 s before the real host asks.
      moreSilent.startRepeating(1000 / t.silentPerSecond, [&] {
        if (silentAsked < int(silent.size())) ask(*silent[size_t(silentAsked++)], "/p/");
      });
      QElapsedTimer before;
      before.start();
      while (before.elapsed() < 20'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
      }
    }
    worst = worse(
        worst, measure([&](std::function<void()> answered) {
          for (int i = 0; i < t.crowd; ++i) ask(*crowd[size_t(i)], "/p/");
          for (int i = 0; i < t.askingAgain; ++i) askAgain(size_t(i));
          since.start();
          for (int i = 0; i < 4; ++i) {
            tokens.push_back(cache.loadImage(
                QUrl(otherServer().baseUrl() + "/small/turns" + QString::number(round * 10 + i)),
                platform::ui::ImageRetryFailed,
                [&, answered](const QImage& image, const QString&, const QUrl&) {
                  if (image.isNull()) state.SkipWithError("a real picture failed");
                  if (++realShown < 4) return;
                  realLastMs = double(since.nsecsElapsed()) / 1e6;
                  if (!t.silentPerSecond) answered();
                }));
          }
          // Within 100 ms after the real host's ask.
          for (int i = 0; i < t.after; ++i) ask(*crowd[size_t(t.crowd + i)], "/p/");
          if (t.newcomersPerSecond) {
            moreFresh.startRepeating(1000 / t.newcomersPerSecond, [&] {
              if (freshAsked < int(fresh.size())) ask(*fresh[size_t(freshAsked++)], "/p/");
            });
          }
          giveUp.startOnce(t.giveUpMs, [&, answered] {
            if (realShown < 4) realLastMs = double(t.giveUpMs);
            answered();
          });
        }));
    over = true;
    moreFresh.stop();
    moreSilent.stop();
    giveUp.stop();
    realShownOf = std::min(realShownOf, double(realShown));
    waitingAtEnd = std::max(waitingAtEnd, double(decoder.asksWaiting()));
    peakMb = std::max(peakMb, double(decoder.peakHeldBytes()) / (1 << 20));
    for (const auto token : tokens) cache.cancel(token);
    while (decoder.heldBytes() > 0 || decoder.asksWaiting() > 0 ||
           platform::net::HttpClient::shared().inFlight() > 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
  }
  report(state, worst);
  state.counters["real_last_ms"] = realLastMs;
  state.counters["real_shown"] = realShownOf;
  state.counters["asks_waiting"] = waitingAtEnd;
  state.counters["decoder_peak_held_mb"] = peakMb;
}
// The row's argument: the sources asking within 100 ms after the real host, four sources
// having asked just before it.
void BM_SourcesJustAfterTheRealHost(benchmark::State& state) {
  Turns t;
  t.crowd = 4;
  t.after = int(state.range(0));
  realHostTakingTurns(state, t);
}
BENCHMARK(BM_SourcesJustAfterTheRealHost)
    ->Arg(40)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
// The row's arguments: the crowd asking before the real host, new sources a second after.
void BM_CrowdFirstThenTheRealHostAndNewSources(benchmark::State& state) {
  Turns t;
  t.crowd = int(state.range(0));
  t.newcomersPerSecond = int(state.range(1));
  realHostTakingTurns(state, t);
}
BENCHMARK(BM_CrowdFirstThenTheRealHostAndNewSources)
    ->Args({40, 1})
    ->Args({40, 2})
    ->Args({40, 5})
    ->Args({100, 1})
    ->Args({100, 2})
    ->Args({100, 5})
    ->Args({300, 1})
    ->Args({300, 2})
    ->Args({300, 5})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
// Forty sources first, then six sources asking one more picture each time their last one
// ended, beside the real host.
void BM_CrowdFirstThenSixSourcesAskingAgain(benchmark::State& state) {
  Turns t;
  t.crowd = 40;
  t.askingAgain = 6;
  realHostTakingTurns(state, t);
}
BENCHMARK(BM_CrowdFirstThenSixSourcesAskingAgain)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
// Five new sources a second sending their headers and then nothing, for 20 s before the real
// host asks and 40 s after.
void BM_SilentSourcesStreamBesideTheRealHost(benchmark::State& state) {
  Turns t;
  t.silentPerSecond = 5;
  realHostTakingTurns(state, t);
}
BENCHMARK(BM_SilentSourcesStreamBesideTheRealHost)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The main thread's processor time for 3,000 asks for a connection from as many sources
// while every connection is held (`asks_ms`), and for those asks and their grants as the
// connections are given back and handed on until every ask had one (`asks_and_grants_ms`).
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
void BM_ThreeThousandAsksWhileEveryConnectionIsHeld(benchmark::State& state) {
  auto& decoder = platform::ui::PictureDecoder::shared();
  constexpr int kAsks = 3000;
  double asksMs = 0, allMs = 0;
  for (auto _ : state) {
    std::vector<platform::ui::PictureDecoder::ConnectionPtr> held;
    const auto keep = [&held](platform::ui::PictureDecoder::ConnectionPtr c) {
      held.push_back(std::move(c));
    };
    for (int i = 0; i < platform::ui::PictureDecoder::maxConnections(); ++i) {
      decoder.askConnection({}, QStringLiteral("holder%1.example").arg(i), keep);
    }
    int granted = 0;
    const double start = threadCpuMs();
    for (int i = 0; i < kAsks; ++i) {
      decoder.askConnection({}, QStringLiteral("source%1.example").arg(i),
                            [&granted](platform::ui::PictureDecoder::ConnectionPtr) { ++granted; });
    }
    asksMs = threadCpuMs() - start;
    // Each grant's connection goes back as soon as it is handed over; the holders' too.
    held.clear();
    while (granted < kAsks) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    allMs = threadCpuMs() - start;
  }
  state.counters["asks_ms"] = asksMs;
  state.counters["asks_and_grants_ms"] = allMs;
}
BENCHMARK(BM_ThreeThousandAsksWhileEveryConnectionIsHeld)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_TricklingHostThenTheRealHost)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FiftySilentHostsThenTheRealHost)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Crowd300PortsThenTheRealHost)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TheRealHostThenCrowd300Ports)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Crowd300HostsThenTheRealHost)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TheRealHostThenCrowd300Hosts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SixGifs10000Screen)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK(BM_ImageCacheBannerSvg)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImageCacheBannerRaster4000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A stored launch ad with these picture bytes, written as the archive keeps them.
void storeLaunchAd(const QByteArray& picture) {
  const QJsonObject archive{{"startTime", -1}, {"endTime", -1}, {"clickable", 1},
                            {"image", QString::fromLatin1(picture.toBase64())}};
  platform::core::Preferences::standard().setObject(
      HMLaunchHandler::kLaunchInfoKey,
      QVariantList{QJsonDocument(archive).toJson(QJsonDocument::Compact)});
}

void launchAd(benchmark::State& state, const QByteArray& picture, bool shown) {
  storeLaunchAd(picture);
  QObject owner;
  Held worst;
  for (auto _ : state) {
    bool available = false;
    worst = worse(worst, measure([&](std::function<void()> answered) {
      HMLaunchHandler::sharedInstance().getAvailableLaunchModelOffMain(
          &owner, [&, answered](bool a, const std::optional<HMLaunchModel>&) {
            available = a;
            answered();
          });
    }));
    if (available != shown) state.SkipWithError("unexpected launch ad choice");
  }
  report(state, worst);
}
void BM_LaunchAdSvg(benchmark::State& state) { launchAd(state, hostileLaunchSvg(), false); }
void BM_LaunchAdRaster1242x2208(benchmark::State& state) {
  launchAd(state, png({1242, 2208}), true);
}
BENCHMARK(BM_LaunchAdSvg)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LaunchAdRaster1242x2208)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void screenshot(benchmark::State& state, const QByteArray& bytes, bool shown) {
  QWidget host;
  host.resize(375, 667);
  Held worst;
  for (auto _ : state) {
    auto* sheet = new ZEVScreenShotView(&host);
    worst = worse(worst, measure([&](std::function<void()> answered) {
      sheet->zevTCPSocket_screenShot(nullptr, bytes);
      // The sheet shows its answer on the main thread; the probe sees it there.
      auto* poll = new platform::core::Timer;
      poll->startRepeating(1, [sheet, poll, answered] {
        if (!sheet->isFailed() && !sheet->setImageDone()) return;
        poll->stop();
        answered();
        platform::core::dispatchMain([poll] { delete poll; });
      });
    }));
    if (sheet->setImageDone() != shown) state.SkipWithError("unexpected screenshot outcome");
    delete sheet;
  }
  report(state, worst);
}
void BM_ScreenshotSvg(benchmark::State& state) {
  screenshot(state, hostileSvg({10000, 10000}, 1000), false);
}
void BM_ScreenshotRaster1920x1080(benchmark::State& state) {
  screenshot(state, png({1920, 1080}), true);
}
BENCHMARK(BM_ScreenshotSvg)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ScreenshotRaster1920x1080)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
