#pragma once
// The chat's device manager: plays received voice messages (AMR-NB decoded to a WAV file
// in the caches first, WAV as it is) and switches the proximity sensor that turns the
// sound to the earpiece when the phone is held to the ear.
//
// Playback goes through a VoiceOutput: Qt Multimedia's player when the machine has an
// audio output, else (and in tests) one that plays for the file's length on the platform
// clock, so that the end of playback comes as it would. The desktop has no proximity
// sensor: the switch keeps its state, and whatever stands in for a sensor (tests)
// reports changes through proximityChanged(); the delegate hears them only while the
// switch is on. Main thread.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"

namespace platform::media {

class VoiceOutput {
 public:
  virtual ~VoiceOutput() = default;
  // Plays a WAV file; `finished` runs once on the main thread when it ends (false when it
  // could not play). Answers false when it cannot start.
  virtual bool play(const QString& wavPath, std::function<void(bool ok)> finished) = 0;
  virtual void stop() = 0;
};

// Plays for the length of the WAV data on the platform clock, without a device.
class ClockVoiceOutput : public VoiceOutput {
 public:
  ~ClockVoiceOutput() override;
  bool play(const QString& wavPath, std::function<void(bool ok)> finished) override;
  void stop() override;
  // The length of a 16-bit PCM WAV file, none when it is no such file.
  static std::optional<qint64> durationMs(const QString& wavPath);

 private:
  core::TimerId timer_ = 0;
};

class ChatDeviceManagerDelegate {
 public:
  virtual ~ChatDeviceManagerDelegate() = default;
  virtual void proximitySensorChanged(bool isCloseToUser) = 0;
};

class ChatDeviceManager {
 public:
  static ChatDeviceManager& shared();
  ChatDeviceManager();
  ~ChatDeviceManager();

  void setOutput(std::unique_ptr<VoiceOutput> output);

  // Plays a voice file; `completion` gets none when playback ended, else the reason.
  // A new playback stops the one under way (whose completion then reports "stopped").
  using Completion = std::function<void(const std::optional<QString>& error)>;
  void asyncPlayingWithPath(const QString& path, Completion completion);
  void stopPlaying();
  bool isPlaying() const { return static_cast<bool>(playing_); }

  bool enableProximitySensor();
  bool disableProximitySensor();
  bool isProximitySensorEnabled() const { return proximityEnabled_; }
  bool isCloseToUser() const { return close_; }
  // The delegate (a QObject or a shared_ptr, the one delegate rule).
  void setDelegate(ChatDeviceManagerDelegate* delegate) { delegate_.set(delegate); }
  void setDelegate(const std::shared_ptr<ChatDeviceManagerDelegate>& delegate) {
    delegate_.set(delegate);
  }
  // The sensor's report.
  void proximityChanged(bool isCloseToUser);

 private:
  std::unique_ptr<VoiceOutput> output_;
  Completion playing_;
  bool proximityEnabled_ = false;
  bool close_ = false;
  core::WeakDelegate<ChatDeviceManagerDelegate> delegate_;
};

}  // namespace platform::media
