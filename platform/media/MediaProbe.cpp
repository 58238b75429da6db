#include "platform/media/MediaProbe.h"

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

std::optional<MediaFileInfo> probeMediaFile(const QString& path) {
  MediaCodecs* codecs = MediaCodecs::shared();
  if (!codecs) return std::nullopt;
  return codecs->probe(path);
}

}  // namespace platform::media
