#pragma once
// Makes a still picture of one moment of a video file with FFmpeg's libraries: the first
// frame at or after the asked time (the first frame of all when the time lies beyond the
// last). The work runs on a background queue; the answer comes on the main queue, a
// picture or the error text. The grabber may go before the answer: the answer still comes.
// Anything but a regular file (a pipe, a device, a folder) fails ("not a regular file")
// unopened.

#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform::media {

class FrameGrabber {
 public:
  using Handler = std::function<void(std::optional<QImage> image, const QString& error)>;
  explicit FrameGrabber(QUrl asset) : asset_(std::move(asset)) {}
  QUrl asset() const { return asset_; }
  void generateImageAsync(double seconds, Handler handler) const;
  // The same, synchronously, on the caller's thread.
  static std::optional<QImage> grab(const QString& path, double seconds, QString* error = nullptr);

 private:
  QUrl asset_;
};

}  // namespace platform::media
