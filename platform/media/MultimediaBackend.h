#pragma once
// The machine's sound devices, players and camera: Qt Multimedia (with the sound
// server's client and its codec libraries), in the plugin "hc_multimedia"
// (platform/plugins/multimedia), loaded by the first audio output, recording, player or
// camera, so the launch maps none of it. AudioOutput, SoundInput, QueuePlayer,
// MoviePlayer, ChatDeviceManager and CaptureDevice reach the devices only through this
// interface: plain C++ and Qt Core, Gui and Widgets types, so the plugin links Qt alone.
// Main thread.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "platform/media/AudioOutput.h"

class QIODevice;
class QWidget;

namespace platform::media {

// A running audio stream of a device, output or input.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  virtual bool isActive() const = 0;
  virtual void suspend() = 0;
  virtual void resume() = 0;
  virtual void stop() = 0;
};

// One source played on the default audio output (and into a video view where it has
// one). The handlers are called on the main thread.
class MediaPlayback {
 public:
  virtual ~MediaPlayback() = default;
  virtual void setSource(const QUrl& url) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;
  virtual qint64 positionMs() const = 0;
  // The source played to its end; it could not be played (the player's words for why:
  // no decoder for its type, a file cut short, a device that does not open).
  virtual void setHandlers(std::function<void()> ended,
                           std::function<void(const QString& error)> failed) = 0;
};

// The machine's camera. Frames go to the handler given when it was opened, on the main
// thread, while it runs.
class CameraStream {
 public:
  enum class Mode { Off, On, Auto };
  virtual ~CameraStream() = default;
  virtual QString description() const = 0;
  virtual bool hasFlash() const = 0;
  virtual bool hasTorch() const = 0;
  virtual void setFlashMode(Mode mode) = 0;
  virtual void setTorchMode(Mode mode) = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
};

class MultimediaBackend {
 public:
  // The plugin's devices, loaded on the first call; null where the plugin is missing
  // (logged): then the machine counts as one without sound devices or camera.
  static MultimediaBackend* shared();

  virtual ~MultimediaBackend() = default;

  virtual bool hasAudioOutput() = 0;
  // The default sound output; none when the machine has no sound device.
  virtual std::optional<DeviceCapabilities> defaultAudioOutput() = 0;
  // Whether the default output takes `format` as it is.
  virtual bool audioOutputTakes(const DeviceFormat& format) = 0;
  // Plays what `source` (open for reading, sequential) gives, in `format`, with a buffer
  // of `bufferBytes`; null when the device does not start.
  virtual std::unique_ptr<AudioStream> playAudio(const DeviceFormat& format, QIODevice* source,
                                                 int bufferBytes) = 0;

  virtual bool hasAudioInput() = 0;
  // Records signed 16-bit samples at `rate` with `channels` from the default input; the
  // bytes go to `sink` as they come. Null when there is no input or it does not take the
  // format.
  virtual std::unique_ptr<AudioStream> recordAudio(int rate, int channels,
                                                   std::function<void(const QByteArray&)> sink) = 0;

  // A player on the default output. With `videoView`, the player also shows its picture
  // in a new widget it stores there (the caller owns the widget).
  virtual std::unique_ptr<MediaPlayback> createPlayback(QWidget** videoView = nullptr) = 0;

  // The default camera; null when the machine has none.
  virtual std::unique_ptr<CameraStream> openDefaultCamera(
      std::function<void(const QImage&)> frames) = 0;
};

}  // namespace platform::media

#define HC_MULTIMEDIA_BACKEND_IID "home.companion.platform.MultimediaBackend/2"
Q_DECLARE_INTERFACE(platform::media::MultimediaBackend, HC_MULTIMEDIA_BACKEND_IID)
