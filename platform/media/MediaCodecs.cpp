/*
 * Fetches the codec interface by name from the plugin that implements it.
 */
#include "platform/media/MediaCodecs.h"

#include "platform/core/Plugins.h"

namespace platform::media {

MediaCodecs* MediaCodecs::shared() {
  return core::Plugins::shared().as<MediaCodecs>(QStringLiteral("hc_ffmpeg"));
}

}  // namespace platform::media
