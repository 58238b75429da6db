#pragma once
// Reads pictures from outside away from the main thread, for screens that wait for one:
// the read (readPicture and its kin) runs on the decoder's serial queue, one picture at a
// time (so no more pixels are held at once than one read on the main thread held), and
// its picture is handed to the screen on the main thread. A screen gone by then gets
// nothing: the hand-over checks the owner's pointer on the main thread, where screens
// are destroyed, so it can never reach a deleted one. A context service.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/core/Dispatch.h"
#include "platform/ui/PictureReader.h"

namespace platform::ui {

class PictureDecoder {
 public:
  using Read = std::function<QImage()>;
  using Done = std::function<void(const QImage& image)>;

  static PictureDecoder& shared();
  PictureDecoder();

  // Runs `read` off the main thread, then `done` with its picture on the main thread,
  // unless `owner` was destroyed meanwhile (then `done` never runs).
  void run(const QObject* owner, Read read, Done done);
  // The same for an owner that is no QObject: `done` runs only while `alive` holds.
  void run(std::weak_ptr<void> alive, Read read, Done done);
  // The same for a `done` that guards what it captures itself: it always runs.
  void run(Read read, Done done);
  // readPictureScaledWithin(bytes, limits, within) that way (an invalid `within`: as it is).
  void decode(const QObject* owner, QByteArray bytes, PictureLimits limits, QSize within,
              Done done);

  // Reads handed over and not yet answered (or dropped) on the main thread.
  int inFlight() const { return *inFlight_; }

 private:
  friend struct PictureDecoderTestApi;
  void start(std::function<bool()> alive, Read read, Done done);

  core::QueuePtr queue_;
  std::shared_ptr<std::atomic<int>> inFlight_ = std::make_shared<std::atomic<int>>(0);
  // Runs on the reading thread before each read (tests hold reads there).
  std::function<void()> beforeRead_;
};

}  // namespace platform::ui
