#include "platform/media/AudioOutput.h"

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <mutex>

namespace platform::media {

void AudioOutput::renderSlice(int frames, std::int32_t* left, std::int32_t* right) {
  if (render_) {
    render_(frames, left, right);
  } else {
    std::fill(left, left + frames, 0);
    std::fill(right, right + frames, 0);
  }
}

void CaptureAudioOutput::pull(int frames, int sliceFrames) {
  std::vector<std::int32_t> l(static_cast<size_t>(sliceFrames)), r(static_cast<size_t>(sliceFrames));
  while (frames > 0) {
    const int n = std::min(frames, sliceFrames);
    renderSlice(n, l.data(), r.data());
    left_.insert(left_.end(), l.begin(), l.begin() + n);
    right_.insert(right_.end(), r.begin(), r.begin() + n);
    frames -= n;
  }
}

namespace {

// No sound device: pull a full slice every slice-length of time on the platform clock
// and throw the samples away.
class DevicelessOutput final : public AudioOutput {
 public:
  bool start() override {
    if (timer_.isActive()) return true;
    const qint64 sliceMs = qint64(kMaxFramesPerSlice * 1000.0 / requestedRate_);
    timer_.startRepeating(std::max<qint64>(1, sliceMs), [this] {
      renderSlice(kMaxFramesPerSlice, left_.data(), right_.data());
    });
    return true;
  }
  void stop() override { timer_.stop(); }
  bool isRunning() const override { return timer_.isActive(); }
  bool hasDevice() const override { return false; }

 private:
  core::Timer timer_;
  std::vector<std::int32_t> left_ = std::vector<std::int32_t>(kMaxFramesPerSlice);
  std::vector<std::int32_t> right_ = std::vector<std::int32_t>(kMaxFramesPerSlice);
};

// The device pulls bytes; each read renders whole frames in slices and interleaves
// them as float stereo.
class RenderDevice final : public QIODevice {
 public:
  explicit RenderDevice(AudioOutput* out) : out_(out) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return 1 << 20; }

 protected:
  qint64 readData(char* data, qint64 maxlen) override {
    const qint64 frameBytes = 2 * qint64(sizeof(float));
    qint64 frames = maxlen / frameBytes;
    auto* out = reinterpret_cast<float*>(data);
    qint64 done = 0;
    while (done < frames) {
      const int n = int(std::min<qint64>(frames - done, AudioOutput::kMaxFramesPerSlice));
      out_->renderSlice(n, left_.data(), right_.data());
      for (int k = 0; k < n; ++k) {
        out[2 * (done + k)] = fixed824ToFloat(left_[size_t(k)], out_->gain());
        out[2 * (done + k) + 1] = fixed824ToFloat(right_[size_t(k)], out_->gain());
      }
      done += n;
    }
    return done * frameBytes;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  AudioOutput* out_;
  std::vector<std::int32_t> left_ = std::vector<std::int32_t>(AudioOutput::kMaxFramesPerSlice);
  std::vector<std::int32_t> right_ = std::vector<std::int32_t>(AudioOutput::kMaxFramesPerSlice);
};

class DeviceOutput final : public AudioOutput {
 public:
  explicit DeviceOutput(const QAudioDevice& device) : device_(device) {}
  ~DeviceOutput() override { stop(); }

  bool start() override {
    if (sink_ && sink_->state() == QAudio::ActiveState) return true;
    QAudioFormat fmt;
    fmt.setSampleRate(int(requestedRate_));
    fmt.setChannelCount(2);
    fmt.setChannelConfig(QAudioFormat::ChannelConfigStereo);
    fmt.setSampleFormat(QAudioFormat::Float);
    if (!device_.isFormatSupported(fmt)) {
      core::Log::warn(QStringLiteral("audio"),
                      QStringLiteral("device does not take 44.1 kHz float stereo as is"));
    }
    actualRate_ = fmt.sampleRate();
    sink_ = std::make_unique<QAudioSink>(device_, fmt);
    sink_->setBufferSize(kMaxFramesPerSlice * 2 * int(sizeof(float)));
    source_ = std::make_unique<RenderDevice>(this);
    source_->open(QIODevice::ReadOnly);
    sink_->start(source_.get());
    return sink_->error() == QAudio::NoError;
  }
  void stop() override {
    if (sink_) sink_->stop();
    sink_.reset();
    source_.reset();
  }
  bool isRunning() const override { return sink_ && sink_->state() == QAudio::ActiveState; }
  bool hasDevice() const override { return true; }
  double sampleRate() const override { return actualRate_ > 0 ? actualRate_ : requestedRate_; }

 private:
  QAudioDevice device_;
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<RenderDevice> source_;
  double actualRate_ = 0;
};

// The factory a test installed, kept by the context so it goes with the test.
struct InstalledFactory {
  std::mutex mutex;
  AudioOutputFactory factory;
};

}  // namespace

std::unique_ptr<AudioOutput> createDevicelessAudioOutput() {
  return std::make_unique<DevicelessOutput>();
}

void setAudioOutputFactory(AudioOutputFactory factory) {
  auto& installed = core::AppContext::current().service<InstalledFactory>();
  std::lock_guard lock(installed.mutex);
  installed.factory = std::move(factory);
}

std::unique_ptr<AudioOutput> createDefaultAudioOutput() {
  AudioOutputFactory factory;
  {
    auto& installed = core::AppContext::current().service<InstalledFactory>();
    std::lock_guard lock(installed.mutex);
    factory = installed.factory;
  }
  if (factory) return factory();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    core::Log::info(QStringLiteral("audio"),
                    QStringLiteral("no sound device; infrared output runs without one"));
    return createDevicelessAudioOutput();
  }
  return std::make_unique<DeviceOutput>(device);
}

}  // namespace platform::media
