#pragma once
// Turns a stream of frames into images of a size on pool threads, the newest frame only:
// one frame is made at a time, and a frame offered while one is being made replaces the
// one waiting. So frames that come faster than they are made cost nothing and nothing
// piles up: however many come while one is made, at most one more is made after it, the
// newest. Each image is handed to `show` on the UI thread, in the order made; none after
// the maker is gone. Without a size nothing is made; a new size makes the newest frame
// again at it.
//
// Header-only and on Qt alone, so the multimedia plugin (which links no library of ours)
// makes its movie pictures with it. `offer` on any thread; the rest on the UI thread.

#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace platform::media {

template <typename Frame>
class NewestImageMaker {
 public:
  // Makes the image of `frame` at `size`, on a pool thread; a null image shows nothing.
  using Make = std::function<QImage(const Frame& frame, QSize size)>;
  using Show = std::function<void(QImage image)>;

  NewestImageMaker(Make make, Show show, QThreadPool* pool = QThreadPool::globalInstance())
      : slot_(std::make_shared<Slot>()) {
    slot_->make = std::move(make);
    slot_->show = std::move(show);
    slot_->pool = pool;
  }
  // A frame being made is still made, but not shown.
  ~NewestImageMaker() { slot_->show = nullptr; }
  NewestImageMaker(const NewestImageMaker&) = delete;
  NewestImageMaker& operator=(const NewestImageMaker&) = delete;

  // Any thread.
  void offer(const Frame& frame) { offer(slot_, frame); }
  void setSize(QSize size) {
    std::unique_lock lock(slot_->mutex);
    slot_->size = size;
    slot_->waiting = slot_->hasFrame;
    startMaking(slot_, lock);
  }

  // What the frames' thread, the pool and the UI thread share. Kept by the pool's work
  // while it runs, so a maker may go meanwhile.
  struct Slot {
    std::mutex mutex;
    Frame newest{};
    bool hasFrame = false;
    bool waiting = false;  // the newest frame is not yet made at `size`
    QSize size;
    bool making = false;
    Make make;
    QThreadPool* pool = nullptr;
    Show show;  // UI thread only
  };
  // For a caller that hands frames over from a thread where the maker may be gone.
  const std::shared_ptr<Slot>& slot() const { return slot_; }
  static void offer(const std::shared_ptr<Slot>& slot, const Frame& frame) {
    std::unique_lock lock(slot->mutex);
    slot->newest = frame;
    slot->hasFrame = true;
    slot->waiting = true;
    startMaking(slot, lock);
  }

 private:
  // Sets a pool thread making the waiting frame, unless one is at it (it takes the frame
  // when done with its own) or there is no size yet.
  static void startMaking(const std::shared_ptr<Slot>& slot, std::unique_lock<std::mutex>& lock) {
    if (slot->making || !slot->waiting || slot->size.isEmpty()) return;
    slot->making = true;
    lock.unlock();
    slot->pool->start([slot] { makeWaiting(slot); });
  }
  // A pool thread: makes the waiting frame until none waits.
  static void makeWaiting(const std::shared_ptr<Slot>& slot) {
    for (;;) {
      Frame frame;
      QSize size;
      {
        std::lock_guard lock(slot->mutex);
        if (!slot->waiting || slot->size.isEmpty()) {
          slot->making = false;
          return;
        }
        slot->waiting = false;
        frame = slot->newest;
        size = slot->size;
      }
      QImage image = slot->make(frame, size);
      if (image.isNull()) continue;
      QMetaObject::invokeMethod(
          qApp,
          [slot, image = std::move(image)]() mutable {
            if (slot->show) slot->show(std::move(image));
          },
          Qt::QueuedConnection);
    }
  }

  std::shared_ptr<Slot> slot_;
};

}  // namespace platform::media
