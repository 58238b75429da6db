#pragma once
// Reads pictures from outside away from the main thread: the read (readPicture and its
// kin) runs on one of the decoder's kWorkers threads, and its picture is handed back on
// the main thread. A screen gone by then gets nothing: the hand-over checks the owner's
// pointer on the main thread, where screens are destroyed, so it can never reach a
// deleted one. A context service.
//
// Fair reads: every read names its source (the host's registrable domain or network, the
// page that asked, "chat", ...), and a free worker takes the oldest read of the source
// served least recently, so a small picture from one source starts as soon as a worker is
// free, after none of another source's pictures that wait.
//
// Connections in turn: a picture download asks for a connection (askConnection) before
// its request goes out. There are "images.maxConnections" of them (96), at most
// "images.connectionsPerSource" (6) for one source, and sources take turns for them in
// plain round robin, in the order they began waiting: the connection that frees goes to the
// oldest ask of the first source in the line, and a source that still waits after it goes
// to the back of the line, so every source waiting then has its next picture started
// before this one's next. A connection held past its slice ("images.connectionSliceMs",
// 500 ms, doubled every fourth time its download was taken back for it) while a source
// with none waits (and every connection is held) is taken back: the download ends and asks
// again at the head of its source's asks, its source at the back of the line.
//
// One bound of memory: "images.maxWaitingBytes" (32 MiB, never less than one picture's
// byte cap) for the bytes of every picture being downloaded and decoded, all sources
// together, counted as they arrive (nothing is held for bytes that have not come): a
// download's connection holds the bytes it has read (Connection::mayRead before each
// slice), then its body the same bytes until its read ends. At the bound, reading pauses
// (the connection's own flow control: HttpRequest::mayRead), and the room that frees goes
// to the paused reads of the sources holding the fewest bytes first (each source's oldest
// connection first). When the read first in line belongs to a source within its fair part
// of the bound (the bound over the sources holding bytes or connections), the connections
// of sources over theirs are taken back for it, the source holding the most first, its
// newest connection first; when every byte held belongs to paused downloads (nothing would
// free any), the newest connection of the source holding the most is taken back. Bytes
// handed in without a connection (a page's Base64 picture) are held against the same
// bound: every source holding bytes has an equal share of it, and past the bound bytes
// whose source holds its share are refused, while for a source holding less the waiting
// reads of sources over their share give way (the source furthest over first, its newest
// waiting read first), only when the bytes then fit. A refused read answers on the main
// thread through its `refused` (or as a null picture): it was turned away for room, and
// asked again later it may well fit.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/ui/PictureReader.h"

namespace platform::ui {

class PictureDecoder {
  struct State;

 public:
  using Read = std::function<QImage()>;
  using ReadBytes = std::function<QImage(const QByteArray& bytes)>;
  using Done = std::function<void(const QImage& image)>;
  using Refused = std::function<void()>;
  static constexpr int kWorkers = 2;
  static constexpr qint64 kDefaultMaxWaitingBytes = qint64(32) << 20;
  static constexpr int kDefaultMaxConnections = 96;
  static constexpr int kDefaultConnectionsPerSource = 6;
  static constexpr qint64 kDefaultConnectionSliceMs = 500;

  // A download's connection: its turn among the sources, and the bytes it has read, held
  // against the bound. Given back when released, dropped with the last copy of its
  // pointer, or handed with the body to runWithBytes. Any thread.
  class Connection {
   public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // Whether `bytes` more may be read now: yes, and they are held from now on; or no, and
    // reading pauses until the resume (whenResumed), which holds them for it.
    bool mayRead(qint64 bytes);
    void release();
    // How its holder hears (on the main thread) that its paused read may go on, and that
    // the connection is taken back (`forItsSlice`: held past its slice while a source with
    // none waits; else for the bound): it ends its download and releases the connection.
    void whenResumed(std::function<void()> resume);
    void whenTakenBack(std::function<void(bool forItsSlice)> takeBack);
    // Made by the decoder alone (its state is its own).
    Connection(std::weak_ptr<State> state, quint64 id);

   private:
    friend class PictureDecoder;
    std::weak_ptr<State> state_;
    quint64 id_;
  };
  using ConnectionPtr = std::shared_ptr<Connection>;
  using Granted = std::function<void(ConnectionPtr connection)>;
  using AskId = quint64;
  // A download's first ask (at the back of its source's asks), or its ask after its
  // connection was taken back (at the head: it keeps its place).
  enum class AskKind { First, Again };

  static PictureDecoder& shared();
  PictureDecoder();
  ~PictureDecoder();

  // Runs `read` off the main thread, then `done` with its picture on the main thread,
  // unless `owner` was destroyed meanwhile (then `done` never runs).
  void run(const QObject* owner, Read read, Done done, const QString& source = {});
  // The same for an owner that is no QObject: `done` runs only while `alive` holds.
  void run(std::weak_ptr<void> alive, Read read, Done done, const QString& source = {});
  // The same for a `done` that guards what it captures itself: it always runs.
  void run(Read read, Done done, const QString& source = {});
  // readPictureScaledWithin(bytes, limits, within) that way (an invalid `within`: as it
  // is), the bytes held against the bound; a refused read answers a null picture.
  void decode(const QObject* owner, QByteArray bytes, PictureLimits limits, QSize within, Done done,
              const QString& source = {});
  // `read` given `bytes` off the main thread, the bytes held against the bound until it
  // ends; `done` with its picture, or `refused` (else `done` with a null picture) when
  // the bound turns it away, on the main thread while `alive` answers true (always
  // without it).
  void runWithBytes(std::function<bool()> alive, const QString& source, QByteArray bytes,
                    ReadBytes read, Done done, Refused refused);
  // The same with the connection the bytes were downloaded on: they hold what it held (its
  // source's, never turned away), and the connection goes to the next in line.
  void runWithBytes(std::function<bool()> alive, ConnectionPtr connection, QByteArray bytes,
                    ReadBytes read, Done done, Refused refused);
  // Asks for a connection for a download from `source`. `granted` runs with it once it is
  // this ask's turn: at once, before askConnection returns, when a connection is free and
  // no other source waits before it, else on the main thread when one frees, while `alive`
  // answers true (a connection given to no one goes back). The answer withdraws the ask
  // (withdrawAsk) while it waits; 0 when it was granted at once. `slicesHad`: how many
  // times the download was taken back for its slice (its slice doubles every fourth).
  AskId askConnection(std::function<bool()> alive, const QString& source, Granted granted,
                      AskKind kind = AskKind::First, int slicesHad = 0);
  void withdrawAsk(AskId ask);
  // The bound now ("images.maxWaitingBytes", at least one picture's byte cap).
  static qint64 bound();
  // The connections ("images.maxConnections", "images.connectionsPerSource") and the slice
  // ("images.connectionSliceMs"), each at least 1.
  static int maxConnections();
  static int connectionsPerSource();
  static qint64 connectionSliceMs();

  // An `alive` for runWithBytes that holds while `token` does.
  static std::function<bool()> whileAlive(std::weak_ptr<void> token) {
    return [token = std::move(token)] { return !token.expired(); };
  }

  // The source of pictures from `url`, without scheme or port (every port and both
  // schemes of a host are one source): for a host name, its registrable domain by the
  // public suffix list (pics.example.com and a.pics.example.com are example.com; a name
  // that has none, as localhost, is itself); for an address, its network (IPv4 /24,
  // IPv6 /64: "127.0.0.0/24"); "" for a file.
  static QString sourceOf(const QUrl& url);

  // Reads handed over and not yet answered (or dropped) on the main thread.
  int inFlight() const;
  // Asks for a connection waiting to be granted.
  int asksWaiting() const;
  // Connections held now, and those whose reading waits for room.
  int connectionsHeld() const;
  int readsPaused() const;
  // Bytes held by reads and connections now, and the most held at once since the decoder
  // was made (or since resetPeakHeldBytes).
  qint64 heldBytes() const;
  qint64 peakHeldBytes() const;
  // The peak counts from now (what is held now) on: a benchmark's row measures its own.
  void resetPeakHeldBytes();

 private:
  friend struct PictureDecoderTestApi;
  // Runs on the reading thread before each read, given its source and the turn the decoder
  // took it in (reads taken later have later turns; tests hold reads).
  void setBeforeRead(std::function<void(const QString& source, quint64 turn)> hook);
  static void drain(std::shared_ptr<State> state, int worker);
  void start(std::function<bool()> alive, const QString& source, QByteArray bytes, ReadBytes read,
             Done done, Refused refused, ConnectionPtr connection = {});

  std::shared_ptr<State> state_;
};

}  // namespace platform::ui
