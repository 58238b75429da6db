// The movie picture's frames made into images on a pool thread, the newest only: frames
// that come while one is being made are never made, and the picture shown is the newest.
// The making waits on a gate the test holds, so the order of events is the test's.

#include "platform/media/NewestImageMaker.h"

#include <gtest/gtest.h>

#include <QThread>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "TestSupport.h"

using platform::media::NewestImageMaker;

namespace {

// Makes an image of a frame (a number, kept in the image's text) once the gate is open.
// Making on the UI thread is recorded and never waits, so a maker that made there fails
// the test rather than hangs it.
struct GatedMaking {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = true;
  std::vector<int> made;
  int waiting = 0;  // makings held at the gate
  bool onUiThread = false;

  QImage make(int frame, QSize size) {
    std::unique_lock lock(mutex);
    if (QThread::currentThread() == qApp->thread()) {
      onUiThread = true;
    } else {
      ++waiting;
      changed.notify_all();
      // A guard against a hang, not a timing.
      changed.wait_for(lock, std::chrono::seconds(60), [&] { return open; });
      --waiting;
    }
    made.push_back(frame);
    QImage image(size, QImage::Format_RGB32);
    image.setText("frame", QString::number(frame));
    return image;
  }
  void setOpen(bool on) {
    std::lock_guard lock(mutex);
    open = on;
    changed.notify_all();
  }
  bool held() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(60), [&] { return waiting > 0; });
  }
  std::vector<int> madeSoFar() {
    std::lock_guard lock(mutex);
    return made;
  }
};

}  // namespace

TEST(NewestImageMaker, FramesThatComeWhileOneIsMadeAreNeverMadeAndTheNewestIsShown) {
  GatedMaking making;
  QThreadPool pool;
  std::vector<QImage> shown;
  {
    NewestImageMaker<int> maker([&](const int& f, QSize s) { return making.make(f, s); },
                                [&](QImage image) { shown.push_back(std::move(image)); }, &pool);
    const auto frameShown = [&] { return shown.empty() ? -1 : shown.back().text("frame").toInt(); };
    maker.offer(1);  // no size yet: nothing is made
    making.setOpen(false);
    maker.setSize({64, 48});
    ASSERT_TRUE(making.held()) << "the newest frame is made once there is a size";
    for (int frame = 2; frame <= 40; ++frame) maker.offer(frame);
    making.setOpen(true);
    ASSERT_TRUE(hc::test::waitUntil([&] { return frameShown() == 40; }));
    pool.waitForDone();
    hc::test::processEvents();
    EXPECT_EQ(making.madeSoFar(), (std::vector<int>{1, 40}));
    EXPECT_FALSE(making.onUiThread);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back().size(), QSize(64, 48));

    // A new size makes the newest frame again, at it.
    maker.setSize({32, 24});
    ASSERT_TRUE(hc::test::waitUntil([&] { return shown.size() == 3; }));
    EXPECT_EQ(frameShown(), 40);
    EXPECT_EQ(shown.back().size(), QSize(32, 24));

    // An image made after the maker went is not shown.
    making.setOpen(false);
    maker.offer(41);
    ASSERT_TRUE(making.held());
  }
  making.setOpen(true);
  pool.waitForDone();
  hc::test::processEvents();
  EXPECT_EQ(making.madeSoFar().back(), 41);
  EXPECT_EQ(shown.size(), 3u);
}
