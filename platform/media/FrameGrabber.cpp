/*
 * Checks a path and passes the grab to the codec plugin, either directly or as a background job
 * that answers on the main queue.
 */
#include "platform/media/FrameGrabber.h"

#include "platform/core/Dispatch.h"
#include "platform/media/MediaCodecs.h"
#include "platform/media/MediaProbe.h"

namespace platform::media {

std::optional<QImage> FrameGrabber::grab(const QString& path, double seconds, QString* error) {
  // Comes before MediaCodecs::shared(), so a refused path doesn't load the plugin.
  if (!isRegularFile(path)) {
    if (error) *error = QStringLiteral("not a regular file");
    return std::nullopt;
  }
  MediaCodecs* codecs = MediaCodecs::shared();
  if (!codecs) {
    if (error) *error = QStringLiteral("no media codecs");
    return std::nullopt;
  }
  return codecs->grabFrame(path, seconds, error);
}

void FrameGrabber::generateImageAsync(double seconds, Handler handler) const {
  const QString path = asset_.isLocalFile() ? asset_.toLocalFile() : asset_.toString();
  // Captures copies and not `this`, which is why the grabber may be destroyed meanwhile.
  core::dispatchGlobal(core::QueuePriority::Default, [path, seconds, handler = std::move(handler)] {
    QString error;
    std::optional<QImage> image = grab(path, seconds, &error);
    core::dispatchMain([image = std::move(image), error, handler] { handler(image, error); });
  });
}

}  // namespace platform::media
