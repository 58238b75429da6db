#pragma once
// Reads pictures from outside away from the main thread: the read (readPicture and its
// kin) runs on one of the decoder's kWorkers threads, and its picture is handed back on
// the main thread. A screen gone by then gets nothing: the hand-over checks the owner's
// pointer on the main thread, where screens are destroyed, so it can never reach a
// deleted one. A context service.
//
// Fair: every read names its source (the origin it came from, "chat", ...), and a free
// worker takes the oldest read of the source served least recently, so the sources
// take turns: a small picture from one host starts as soon as a worker is free, after
// none of another host's pictures that wait (at most kWorkers under way before it).
//
// Bounded: the bytes handed in with reads (downloaded bodies) are held until their read
// ends, at most "images.maxWaitingBytes" in all (32 MiB, never less than one picture's
// byte cap), and every source holding bytes has an equal share of that bound. A read that
// would pass the bound is refused when its source already holds its share; otherwise
// waiting reads of sources over their share give way to it (refused in its place), the
// source furthest over first, so no crowd of hosts keeps another host's pictures out. A
// refused read answers on the main thread through its `refused` (or as a null picture):
// it was turned away for room, and asked again later it may well fit.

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
 public:
  using Read = std::function<QImage()>;
  using ReadBytes = std::function<QImage(const QByteArray& bytes)>;
  using Done = std::function<void(const QImage& image)>;
  using Refused = std::function<void()>;
  static constexpr int kWorkers = 2;
  static constexpr qint64 kDefaultMaxWaitingBytes = qint64(32) << 20;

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
  // An `alive` for runWithBytes that holds while `token` does.
  static std::function<bool()> whileAlive(std::weak_ptr<void> token) {
    return [token = std::move(token)] { return !token.expired(); };
  }

  // The source of pictures from `url`: its scheme, host and port.
  static QString sourceOf(const QUrl& url);

  // Reads handed over and not yet answered (or dropped) on the main thread.
  int inFlight() const;
  // Bytes held by reads now, and the most held at once since the decoder was made (or
  // since resetPeakHeldBytes).
  qint64 heldBytes() const;
  qint64 peakHeldBytes() const;
  // The peak counts from now (what is held now) on: a benchmark's row measures its own.
  void resetPeakHeldBytes();

 private:
  friend struct PictureDecoderTestApi;
  struct State;
  // Runs on the reading thread before each read, given its source (tests hold reads).
  void setBeforeRead(std::function<void(const QString& source)> hook);
  static void drain(std::shared_ptr<State> state, int worker);
  void start(std::function<bool()> alive, const QString& source, QByteArray bytes, ReadBytes read,
             Done done, Refused refused);

  std::shared_ptr<State> state_;
};

}  // namespace platform::ui
