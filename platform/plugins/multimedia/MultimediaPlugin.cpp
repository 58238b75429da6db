// The multimedia plugin: MultimediaBackend on Qt Multimedia. Loaded by the first audio
// output, recording, player or camera (platform/media/MultimediaBackend.h); links Qt
// alone.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QAudioSource>
#include <QCamera>
#include <QCameraDevice>
#include <QIODevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <QtPlugin>
#include <memory>

#include "platform/media/MultimediaBackend.h"
#include "platform/media/NewestImageMaker.h"

namespace hc_multimedia {

using namespace platform::media;

// Puts the platform's audio, movie and camera interfaces on Qt Multimedia objects. Backend is the
// way in: audio and camera calls look up the current default device, give an empty result when
// there is none, and otherwise hand the caller an owned DeviceStream or Camera. The small
// converters translate sample types and formats between DeviceFormat and QAudioFormat, both ways.
// Movie frames travel from Playback's sink through a shared slot to FrameView, which paints them;
// camera frames go straight to the caller's function.
DeviceFormat::Sample sampleOf(QAudioFormat::SampleFormat f, bool* known = nullptr) {
  if (known) *known = true;
  switch (f) {
    case QAudioFormat::UInt8:
      return DeviceFormat::Sample::UInt8;
    case QAudioFormat::Int16:
      return DeviceFormat::Sample::Int16;
    case QAudioFormat::Int32:
      return DeviceFormat::Sample::Int32;
    case QAudioFormat::Float:
      return DeviceFormat::Sample::Float;
    default:
      // The Float returned here is only a filler: a caller that has to tell it from a real Float
      // must pass `known`.
      if (known) *known = false;
      return DeviceFormat::Sample::Float;
  }
}

QAudioFormat::SampleFormat qtSampleOf(DeviceFormat::Sample s) {
  switch (s) {
    case DeviceFormat::Sample::UInt8:
      return QAudioFormat::UInt8;
    case DeviceFormat::Sample::Int16:
      return QAudioFormat::Int16;
    case DeviceFormat::Sample::Int32:
      return QAudioFormat::Int32;
    case DeviceFormat::Sample::Float:
      break;
  }
  // Float and a value outside the enum both end here.
  return QAudioFormat::Float;
}

// A format the device names; `known` false when it names none that reads.
DeviceFormat formatOf(const QAudioFormat& f, bool* known) {
  DeviceFormat d;
  d.sampleRate = f.sampleRate();
  d.channels = f.channelCount();
  d.sample = sampleOf(f.sampleFormat(), known);
  // `known` is written without a check, so it must not be null here, unlike in sampleOf. A rate or
  // channel count of 0 makes the format unreadable even when its sample type is known.
  if (d.sampleRate <= 0 || d.channels <= 0) *known = false;
  return d;
}

QAudioFormat qtFormatOf(const DeviceFormat& d) {
  QAudioFormat f;
  f.setSampleRate(int(d.sampleRate));
  f.setChannelCount(d.channels);
  // Must follow setChannelCount, which resets the layout to unknown. For 2 channels this gives
  // stereo.
  f.setChannelConfig(QAudioFormat::defaultChannelConfigForChannelCount(d.channels));
  f.setSampleFormat(qtSampleOf(d.sample));
  return f;
}

DeviceCapabilities capabilitiesOf(const QAudioDevice& device) {
  DeviceCapabilities caps;
  caps.minimumSampleRate = device.minimumSampleRate();
  caps.maximumSampleRate = device.maximumSampleRate();
  caps.minimumChannelCount = device.minimumChannelCount();
  caps.maximumChannelCount = device.maximumChannelCount();
  for (const QAudioFormat::SampleFormat f : device.supportedSampleFormats()) {
    bool known = false;
    const DeviceFormat::Sample s = sampleOf(f, &known);
    // A type without a counterpart is left out; otherwise its filler would be listed as Float
    // support the device never claimed.
    if (known) caps.sampleTypes.push_back(s);
  }
  // `preferred` is filled in either case, so preferredReads has to be looked at before it is used.
  caps.preferred = formatOf(device.preferredFormat(), &caps.preferredReads);
  return caps;
}

// A sound output (QAudioSink) or input (QAudioSource) as a stream.
template <typename Device>
class DeviceStream final : public AudioStream {
 public:
  explicit DeviceStream(std::unique_ptr<Device> device) : device_(std::move(device)) {}
  ~DeviceStream() override { stop(); }
  // Suspended, stopped and idle (an output that has run out of data) all read as not active.
  bool isActive() const override { return device_->state() == QAudio::ActiveState; }
  void suspend() override { device_->suspend(); }
  void resume() override { device_->resume(); }
  void stop() override { device_->stop(); }
  // Lent, not given: the stream still owns the device. recordAudio uses it to start a source that
  // is already wrapped.
  Device* device() const { return device_.get(); }

 private:
  std::unique_ptr<Device> device_;
};

// A movie's picture, drawn on black at its own proportions. Frames reach it from the
// player's own video sink, which draws nothing itself, so the player's pipeline keeps one
// sink from start to end whenever the widget comes on screen (a sink given a window's
// drawing surface once the movie ran made the stream fail now and then). Each frame is
// turned into an image of the widget's size on a pool thread, never on the UI thread,
// and only the newest (NewestImageMaker). An empty frame (a stop) leaves the last picture.
class FrameView final : public QWidget {
 public:
  using Maker = NewestImageMaker<QVideoFrame>;

  // The first function works on the frame and size it is given and touches no member, since it
  // runs off the UI thread. The second changes the widget and calls update(), so it belongs on the
  // widget's own thread.
  FrameView()
      : maker_(
            [](const QVideoFrame& frame, QSize size) {
              QImage image = frame.toImage();
              // A frame that cannot be converted stays a null image and is not scaled. A 1920x1080
              // frame for an 800x800 widget becomes 800x450.
              return image.isNull()
                         ? image
                         : image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            },
            [this](QImage image) {
              image_ = std::move(image);
              update();
            }) {
    // Qt then clears nothing before a paint, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("movieFrames"));
  }
  // Playback's connection holds this slot instead of the widget, so a late frame never reaches
  // through a deleted view.
  const std::shared_ptr<Maker::Slot>& slot() const { return maker_.slot(); }

  // Any thread, the widget gone or not.
  static void offer(const std::shared_ptr<Maker::Slot>& slot, const QVideoFrame& frame) {
    if (frame.isValid()) Maker::offer(slot, frame);
  }

 protected:
  // The newest frame again, at the new size.
  void resizeEvent(QResizeEvent*) override { maker_.setSize(size()); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Filled before the null check: the widget is black until its first picture, and the bars
    // beside a picture are black too.
    p.fillRect(rect(), Qt::black);
    if (image_.isNull()) return;
    // Centred: an 800x450 image in an 800x800 widget starts at (0, 175). Just after a shrink the
    // old image may be larger than the widget; the offset is then negative and both sides are cut
    // equally.
    p.drawImage(QPoint((width() - image_.width()) / 2, (height() - image_.height()) / 2),
                image_);
  }

 private:
  Maker maker_;
  QImage image_;
};

class Playback final : public MediaPlayback {
 public:
  // With a null `video` the player gets no video output and only sound is played. The view itself
  // is not kept, only its slot.
  explicit Playback(FrameView* video) {
    player_.setAudioOutput(&audio_);
    if (video) {
      // Taken on the thread that hands the frame over, whichever it is.
      QObject::connect(
          &sink_, &QVideoSink::videoFrameChanged, &sink_,
          [slot = video->slot()](const QVideoFrame& frame) { FrameView::offer(slot, frame); },
          Qt::DirectConnection);
      player_.setVideoOutput(&sink_);
    }
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_,
                     [this](QMediaPlayer::MediaStatus s) {
                       // A copy: the handler may set new handlers.
                       if (s != QMediaPlayer::EndOfMedia) return;
                       // Without the copy, a handler calling setHandlers would destroy the
                       // function that is still running.
                       if (auto ended = ended_) ended();
                     });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                     [this](QMediaPlayer::Error, const QString& error) {
                       if (auto failed = failed_) failed(error);
                     });
  }
  void setSource(const QUrl& url) override { player_.setSource(url); }
  void play() override { player_.play(); }
  void pause() override { player_.pause(); }
  void stop() override { player_.stop(); }
  qint64 positionMs() const override { return player_.position(); }
  // Replaces both handlers together; an empty function turns its report off.
  void setHandlers(std::function<void()> ended,
                   std::function<void(const QString&)> failed) override {
    ended_ = std::move(ended);
    failed_ = std::move(failed);
  }

 private:
  // The outputs are made first: the player, which refers to them, goes first.
  QAudioOutput audio_;
  QVideoSink sink_;
  QMediaPlayer player_;
  std::function<void()> ended_;
  std::function<void(const QString&)> failed_;
};

QCamera::FlashMode flashOf(CameraStream::Mode m) {
  return m == CameraStream::Mode::Auto ? QCamera::FlashAuto
         : m == CameraStream::Mode::On ? QCamera::FlashOn
                                       : QCamera::FlashOff;
}

QCamera::TorchMode torchOf(CameraStream::Mode m) {
  return m == CameraStream::Mode::Auto ? QCamera::TorchAuto
         : m == CameraStream::Mode::On ? QCamera::TorchOn
                                       : QCamera::TorchOff;
}

// The session joins camera and sink; each new frame in the sink becomes a QImage for `frames_`.
// The connection is not a direct one, so the function runs on the thread the sink belongs to,
// which is also why `running_` is a plain bool.
class Camera final : public CameraStream {
 public:
  Camera(const QCameraDevice& device, std::function<void(const QImage&)> frames)
      : description_(device.description()), camera_(device), frames_(std::move(frames)) {
    session_.setCamera(&camera_);
    session_.setVideoSink(&sink_);
    QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &sink_,
                     [this](const QVideoFrame& frame) {
                       // Drops a frame that was still on its way when stop() was called, and
                       // spares the conversion when nobody listens.
                       if (running_ && frames_) frames_(frame.toImage());
                     });
  }
  ~Camera() override { camera_.stop(); }
  QString description() const override { return description_; }
  // A camera that offers only automatic flash counts as having none.
  bool hasFlash() const override { return camera_.isFlashModeSupported(QCamera::FlashOn); }
  bool hasTorch() const override { return camera_.isTorchModeSupported(QCamera::TorchOn); }
  void setFlashMode(Mode mode) override { camera_.setFlashMode(flashOf(mode)); }
  void setTorchMode(Mode mode) override { camera_.setTorchMode(torchOf(mode)); }
  void start() override {
    // Set before the camera starts, so the first frame is not dropped.
    running_ = true;
    camera_.start();
  }
  void stop() override {
    running_ = false;
    camera_.stop();
  }

 private:
  QString description_;
  QCamera camera_;
  QMediaCaptureSession session_;
  QVideoSink sink_;
  std::function<void(const QImage&)> frames_;
  bool running_ = false;
};

// Keeps no state: the default device is asked for anew in each call, so a changed default counts
// from the next call on, while a stream already made stays with the device it was built on.
class Backend : public QObject, public MultimediaBackend {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID HC_MULTIMEDIA_BACKEND_IID)
  Q_INTERFACES(platform::media::MultimediaBackend)

 public:
  bool hasAudioOutput() override { return !QMediaDevices::defaultAudioOutput().isNull(); }
  std::optional<DeviceCapabilities> defaultAudioOutput() override {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return std::nullopt;
    return capabilitiesOf(device);
  }
  bool audioOutputTakes(const DeviceFormat& format) override {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    return !device.isNull() && device.isFormatSupported(qtFormatOf(format));
  }
  // The sink pulls from `source` and does not own it: it must be open for reading and outlive the
  // stream.
  std::unique_ptr<AudioStream> playAudio(const DeviceFormat& format, QIODevice* source,
                                         int bufferBytes) override {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    auto sink = std::make_unique<QAudioSink>(device, qtFormatOf(format));
    // Takes effect only before start(). At 48000 Hz, stereo, Int16, a second is 192000 bytes, so
    // 19200 bytes hold 100 ms.
    sink->setBufferSize(bufferBytes);
    sink->start(source);
    // This start() returns nothing, so error() is the way to learn that the device did not open.
    if (sink->error() != QAudio::NoError) return nullptr;
    return std::make_unique<DeviceStream<QAudioSink>>(std::move(sink));
  }

  bool hasAudioInput() override { return !QMediaDevices::defaultAudioInput().isNull(); }
  std::unique_ptr<AudioStream> recordAudio(int rate, int channels,
                                           std::function<void(const QByteArray&)> sink) override {
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    // Nothing is converted: a rate or channel count the device does not take as Int16 gives null.
    if (device.isNull() || !device.isFormatSupported(format)) return nullptr;
    // Wrapped before it starts, so the early return below also stops and frees the source.
    auto stream = std::make_unique<DeviceStream<QAudioSource>>(
        std::make_unique<QAudioSource>(device, format));
    QIODevice* io = stream->device()->start();
    if (!io) return nullptr;
    // `io` belongs to the audio source and is also the connection's context, so the calls end with
    // the stream. Each call passes on all that has arrived, in pieces of varying size. `sink` is
    // called unchecked and must not be empty.
    QObject::connect(io, &QIODevice::readyRead, io,
                     [io, sink = std::move(sink)] { sink(io->readAll()); });
    return stream;
  }

  // The view is made without a parent and passes to the caller, who must place and delete it. A
  // null `videoView` asks for sound only.
  std::unique_ptr<MediaPlayback> createPlayback(QWidget** videoView) override {
    FrameView* video = nullptr;
    if (videoView) {
      video = new FrameView;
      *videoView = video;
    }
    return std::make_unique<Playback>(video);
  }

  std::unique_ptr<CameraStream> openDefaultCamera(
      std::function<void(const QImage&)> frames) override {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return nullptr;
    // The camera is handed over idle: no frame is passed on before start().
    return std::make_unique<Camera>(device, std::move(frames));
  }
};

}  // namespace hc_multimedia

#include "MultimediaPlugin.moc"
