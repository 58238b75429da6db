#include "platform/media/MediaProbe.h"

#include <QFileInfo>

#include "platform/media/MediaCodecs.h"

namespace platform::media {

bool MediaFileInfo::hasVideo() const {
  for (const auto& t : tracks)
    if (t.kind == MediaTrackInfo::Kind::Video) return true;
  return false;
}

bool MediaFileInfo::hasAudio() const {
  for (const auto& t : tracks)
    if (t.kind == MediaTrackInfo::Kind::Audio) return true;
  return false;
}

double MediaFileInfo::estimatedBytes() const {
  float sum = 0;
  for (const auto& t : tracks) sum += float(t.estimatedDataRate * 0.125 * t.duration);
  return sum;
}

bool isRegularFile(const QString& path) {
  // True only for a regular file or a link to one: a pipe, a device or a socket counts
  // as none of Qt's files.
  return !path.isEmpty() && QFileInfo(path).isFile();
}

std::optional<MediaFileInfo> probeMediaFile(const QString& path) {
  if (!isRegularFile(path)) return std::nullopt;
  MediaCodecs* codecs = MediaCodecs::shared();
  if (!codecs) return std::nullopt;
  return codecs->probe(path);
}

}  // namespace platform::media
