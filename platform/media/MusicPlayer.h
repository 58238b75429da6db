#pragma once
// The application's music player as the phone exposes it: only its volume, which the
// app raises while the infrared emitter sits in the headset jack (the emitter needs full
// level) and lowers again when it goes. These machines play nothing through it; the
// value is kept and logged. A service of the application context; main thread.

namespace platform::media {

class MusicPlayer {
 public:
  static MusicPlayer& applicationMusicPlayer();

  float volume() const { return volume_; }
  void setVolume(float volume);
  int changeCount() const { return changes_; }

 private:
  float volume_ = 1.0f;
  int changes_ = 0;
};

}  // namespace platform::media
