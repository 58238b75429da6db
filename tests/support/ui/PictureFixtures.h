#pragma once
// Pictures as they come from outside, made in the test: each raster format the app
// reads, and a hostile SVG (a small file announcing a large picture with many
// translucent shapes to draw). And a hold on the off-main picture reads, so a test can
// act while a read is under way.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "TestSupport.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/PictureDecoder.h"

namespace platform::ui {
struct PictureDecoderTestApi {
  static void setBeforeRead(PictureDecoder& decoder,
                            std::function<void(const QString&, quint64)> hook) {
    decoder.setBeforeRead(std::move(hook));
  }
};
}  // namespace platform::ui

namespace hc::test {

// While it lives, every picture read the decoder begins waits at its start until
// release(); it counts the reads begun, keeps their sources in the order the decoder took
// them (not the order two workers happened to reach the hold in) and whether any ran on
// the main thread.
class HeldPictureReads {
 public:
  HeldPictureReads() {
    platform::ui::PictureDecoderTestApi::setBeforeRead(
        platform::ui::PictureDecoder::shared(),
        [state = state_](const QString& source, quint64 turn) {
          std::unique_lock lock(state->mutex);
          ++state->started;
          state->sources[turn] = source;
          if (platform::core::isMainThread()) state->onMain = true;
          state->opened.wait(lock, [&] { return state->open; });
        });
  }
  ~HeldPictureReads() {
    release();
    platform::ui::PictureDecoderTestApi::setBeforeRead(platform::ui::PictureDecoder::shared(), {});
  }
  HeldPictureReads(const HeldPictureReads&) = delete;
  HeldPictureReads& operator=(const HeldPictureReads&) = delete;

  // Runs the main loop until `count` reads have begun.
  bool waitStarted(int count) {
    return waitUntil([&] { return started() >= count; });
  }
  int started() const {
    std::lock_guard lock(state_->mutex);
    return state_->started;
  }
  QStringList sources() const {
    std::lock_guard lock(state_->mutex);
    QStringList inTurn;
    for (const auto& [turn, source] : state_->sources) inTurn << source;
    return inTurn;
  }
  bool anyOnMain() const {
    std::lock_guard lock(state_->mutex);
    return state_->onMain;
  }
  void release() {
    {
      std::lock_guard lock(state_->mutex);
      state_->open = true;
    }
    state_->opened.notify_all();
  }

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int started = 0;
    std::map<quint64, QString> sources;  // by the turn the decoder took each read in
    bool onMain = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// `size` filled with `colour`, encoded in `format` ("PNG", "JPEG", "WEBP", "BMP").
inline QByteArray encodedPicture(QSize size, const QColor& colour, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A 1 × 1 red GIF (Qt writes no GIF).
inline QByteArray redPixelGif() {
  static const unsigned char bytes[] = {
      'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
  return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The same pixel as the first frame of a GIF whose logical screen is `screen`: the
// picture read is the whole screen.
inline QByteArray gifOnScreen(QSize screen) {
  QByteArray gif = redPixelGif();
  const quint16 w = quint16(screen.width()), h = quint16(screen.height());
  gif[6] = char(w & 0xff);
  gif[7] = char(w >> 8);
  gif[8] = char(h & 0xff);
  gif[9] = char(h >> 8);
  return gif;
}

// A GIF whose logical screen is `screen` (tall) and whose one frame is empty: Qt's
// reader announces one row, and reads the whole screen.
inline QByteArray gifWithEmptyFrame(QSize screen) {
  QByteArray gif = gifOnScreen(screen).left(10);
  static const char rest[] = "\x46\x46\x04!\xf9\x04\x01\x00\x00\x31\x00,\x39\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00";
  return gif + QByteArray(rest, sizeof rest - 1);
}

// An SVG announcing `announced` pixels and drawing `shapes` translucent rectangles over
// the whole of it: a few kilobytes that take seconds and hundreds of megabytes to draw
// when the announced size is large.
inline QByteArray hostileSvg(QSize announced, int shapes) {
  QByteArray out = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                   QByteArray::number(announced.width()) + "\" height=\"" +
                   QByteArray::number(announced.height()) + "\">\n";
  for (int i = 0; i < shapes; ++i) {
    out += "<rect x=\"" + QByteArray::number(i % 7) + "\" y=\"" + QByteArray::number(i % 5) +
           "\" width=\"" + QByteArray::number(announced.width()) + "\" height=\"" +
           QByteArray::number(announced.height()) + "\" fill=\"#" +
           QByteArray::number(0x100000 + (i * 2654435761u) % 0xefffff, 16) +
           "\" fill-opacity=\"0.5\"/>\n";
  }
  return out + "</svg>\n";
}

}  // namespace hc::test
