/*
 * Stores the volume as given, without clamping, and counts each setVolume call, even one that
 * repeats the value; no sound is touched.
 */
#include "platform/media/MusicPlayer.h"

#include <QString>

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

namespace platform::media {

MusicPlayer& MusicPlayer::applicationMusicPlayer() {
  return core::AppContext::current().service<MusicPlayer>();
}

void MusicPlayer::setVolume(float volume) {
  volume_ = volume;
  ++changes_;
  core::Log::debug(QStringLiteral("music"), QStringLiteral("volume %1").arg(volume));
}

}  // namespace platform::media
