#pragma once
// Reads pictures from outside away from the main thread: the read (readPicture and its
// kin) runs on one of the decoder's kWorkers threads, and its picture is handed back on
// the main thread. A screen gone by then gets nothing: the hand-over checks the owner's
// pointer on the main thread, where screens are destroyed, so it can never reach a
// deleted one. A context service.
//
// Fair: every read names its source (the host it came from without its port, the page
// that asked, "chat", ...), and a free worker takes the oldest read of the source served
// least recently, so the sources take turns: a small picture from one host starts as
// soon as a worker is free, after none of another host's pictures that wait (at most
// kWorkers under way before it).
//
// Bounded: one bound, "images.maxWaitingBytes" (32 MiB, never less than one picture's
// byte cap), for the bytes of every picture being downloaded and decoded, all sources
// together. A download asks for its room before its first byte (askRoom: the most it may
// take, lowered to the length its server announces) and waits until the room is given,
// so a crowd of downloads waits to start rather than all downloading at once; its body
// then takes the room's place until its read ends. Rooms are given, as room frees, to the
// waiting sources that hold the fewest bytes, each source's oldest ask first; among sources
// holding as few, the rooms alternate between the source with the oldest ask of all and
// the source that became active last (its first ask since it last held and waited for
// nothing; a source that keeps asking is no newcomer); room a source frees (its room
// lowered by its headers, its read ended) goes to its own next ask first when it fits and
// takes the source past no share; nothing gives way to an ask. While another source waits, a
// source already holding bytes is given no room that takes it past its share of the bound
// ("images.sourceSharePercent", half), so one host's slow bodies cannot take the bound
// from the others as rooms free (a source alone still uses the whole bound, and when
// every waiting source is past its share the order above alone decides). Bytes handed in without a
// room (a page's Base64 picture) are held against the same bound: every source holding
// bytes has an equal share of it, and past the bound bytes whose source holds its share
// are refused, while for a source holding less the waiting reads of sources over their
// share give way (the source furthest over first, its newest waiting read first), only
// when the bytes then fit. A refused read answers on the main thread through its
// `refused` (or as a null picture): it was turned away for room, and asked again later it
// may well fit.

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
  static constexpr int kDefaultSourceSharePercent = 50;

  // A download's share of the bound, held from before its first byte until it is given
  // back (released, or dropped with the last copy of its pointer) or handed to a read
  // with the body (runWithBytes). Any thread.
  class Room {
   public:
    ~Room();
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;
    qint64 bytes() const { return bytes_.load(); }
    // Lowers the room to `bytes` (the length the server announced); never raises it.
    void shrinkTo(qint64 bytes);
    void release();
    // How the decoder has the room back while a source holding less than its fair part of
    // the bound waits for room it cannot otherwise have: `takeBack` runs on the main
    // thread, and the holder ends what it does with the room and releases it. Only while
    // the holder marks the room takeable (a download not sent yet, or one that has had its
    // time).
    void whenTakenBack(std::function<void()> takeBack);
    void setTakeable(bool takeable);
    // Its server's answer has begun: until then the room (the most a picture may take)
    // does not count against its source's claim to have rooms taken back for it.
    void markAnswered();
    // Made by the decoder alone (its state is its own).
    Room(std::weak_ptr<State> state, quint64 id, qint64 bytes);

   private:
    friend class PictureDecoder;
    std::weak_ptr<State> state_;
    quint64 id_;
    std::atomic<qint64> bytes_;
  };
  using RoomPtr = std::shared_ptr<Room>;
  using Granted = std::function<void(RoomPtr room)>;
  using AskId = quint64;
  // A download's first ask, or its ask after its room was taken back (which keeps its
  // place in its source's turn and takes no room back itself).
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
  // The same with the room the bytes were downloaded in: they take its place (a room
  // larger than the bytes gives back the rest; bytes larger than their room are held as
  // bytes without one would be).
  void runWithBytes(std::function<bool()> alive, RoomPtr room, QByteArray bytes, ReadBytes read,
                    Done done, Refused refused);
  // Asks for `bytes` of the bound (at most the bound) for a download from `source`.
  // `granted` runs with the room once it is given: at once, before askRoom returns, when
  // it is this ask's turn and the bytes fit now, else on the main thread when room frees,
  // while `alive` answers true (a room given to no one goes back). The answer withdraws
  // the ask (withdrawAsk) while it waits; 0 when it was granted at once.
  AskId askRoom(std::function<bool()> alive, const QString& source, qint64 bytes, Granted granted,
                AskKind kind = AskKind::First);
  void withdrawAsk(AskId ask);
  // The bound now ("images.maxWaitingBytes", at least one picture's byte cap).
  static qint64 bound();
  // The part of the bound one source is given rooms up to while another source waits
  // ("images.sourceSharePercent", 1 to 100).
  static int sourceSharePercent();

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
  // Asks for room waiting to be given.
  int asksWaiting() const;
  // Bytes held by reads and rooms now, and the most held at once since the decoder was made (or
  // since resetPeakHeldBytes).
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
             Done done, Refused refused, RoomPtr room = {});

  std::shared_ptr<State> state_;
};

}  // namespace platform::ui
