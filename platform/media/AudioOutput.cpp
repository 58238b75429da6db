/*
 * Moves stereo fixed-point samples from a render callback to a sound device, a file, memory or
 * nowhere. createDefaultAudioOutput() picks the output; whichever it is, samples are pulled
 * through renderSlice(). On a device the path is a read by the audio stream,
 * RenderDevice::readData(), the rate converter when the rates differ, then
 * convertToDeviceFormat(). Without a device a repeating timer does the pulling. The requested rate
 * should be set before start(), which fixes the device format or the timer interval from it.
 */
#include "platform/media/AudioOutput.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/media/MultimediaBackend.h"

namespace platform::media {

void AudioOutput::renderSlice(int frames, std::int32_t* left, std::int32_t* right) {
  if (render_) {
    render_(frames, left, right);
  } else {
    std::fill(left, left + frames, 0);
    std::fill(right, right + frames, 0);
  }
}

// Pulling 10000 frames with the default slice renders 4096, 4096 and 1808. sliceFrames must be
// above zero, or the loop makes no progress.
void CaptureAudioOutput::pull(int frames, int sliceFrames) {
  std::vector<std::int32_t> l(static_cast<size_t>(sliceFrames)),
      r(static_cast<size_t>(sliceFrames));
  while (frames > 0) {
    const int n = std::min(frames, sliceFrames);
    renderSlice(n, l.data(), r.data());
    left_.insert(left_.end(), l.begin(), l.begin() + n);
    right_.insert(right_.end(), r.begin(), r.begin() + n);
    frames -= n;
  }
}

int DeviceFormat::bytesPerSample() const {
  switch (sample) {
    case Sample::UInt8:
      return 1;
    case Sample::Int16:
      return 2;
    case Sample::Int32:
    case Sample::Float:
      break;
  }
  return 4;
}

DeviceFormat chooseDeviceFormat(const DeviceCapabilities& device, double rate) {
  DeviceFormat f;
  const bool rangeKnown = device.maximumSampleRate > 0;
  // A maximum of zero means the device named no range, and the wanted rate is then tried as it is.
  // With a range of 48000 to 48000, a wanted 44100 gives way to the preferred rate.
  f.sampleRate =
      (!rangeKnown || (rate >= device.minimumSampleRate && rate <= device.maximumSampleRate))
          ? rate
          : device.preferred.sampleRate;
  // A preferred format without a rate must not leave zero here, as RateConverter divides by the
  // output rate.
  if (f.sampleRate <= 0) f.sampleRate = rate;
  f.channels = 2;
  // A device with at most one channel gets one, and a device that starts at six gets six; a count
  // of zero means unknown and keeps stereo.
  if (device.maximumChannelCount > 0 && device.maximumChannelCount < 2) {
    f.channels = device.maximumChannelCount;
  } else if (device.minimumChannelCount > 2) {
    f.channels = device.minimumChannelCount;
  }
  using S = DeviceFormat::Sample;
  f.sample = device.preferred.sample;
  // The order of this list is the preference, whatever the order in sampleTypes. When none
  // matches, the preferred type set above stands.
  for (const S wanted : {S::Float, S::Int32, S::Int16, S::UInt8}) {
    if (std::find(device.sampleTypes.begin(), device.sampleTypes.end(), wanted) !=
        device.sampleTypes.end()) {
      f.sample = wanted;
      break;
    }
  }
  return f;
}

void convertToDeviceFormat(const std::int32_t* left, const std::int32_t* right, int frames,
                           const DeviceFormat& format, float gain, char* out) {
  const int channels = std::max(1, format.channels);
  const int width = format.bytesPerSample();
  // Full level (2^24) maps to the top of the sample type's range; beyond it clips.
  auto write = [&](char* at, std::int32_t v) {
    // Computed in double so that the gain cannot overflow before the clamp. A sample of 8388608
    // (2^23) at gain 1 gives 0.5, which becomes 16384 as Int16 and 192 as UInt8.
    const double level = double(v) / 16777216.0 * double(gain);
    const double x = std::clamp(level, -1.0, 1.0);
    switch (format.sample) {
      case DeviceFormat::Sample::Float: {
        const float f = float(x);
        std::memcpy(at, &f, sizeof f);
        break;
      }
      case DeviceFormat::Sample::Int32: {
        const auto i = std::int32_t(std::lround(x * 2147483647.0));
        std::memcpy(at, &i, sizeof i);
        break;
      }
      case DeviceFormat::Sample::Int16: {
        const auto i = std::int16_t(std::lround(x * 32767.0));
        std::memcpy(at, &i, sizeof i);
        break;
      }
      // Unsigned samples are centred on 128, so silence is 128 and the range runs from 1 to 255.
      case DeviceFormat::Sample::UInt8:
        *at = char(std::uint8_t(std::lround(128.0 + x * 127.0)));
        break;
    }
  };
  for (int k = 0; k < frames; ++k) {
    char* frame = out + std::size_t(k) * std::size_t(channels * width);
    write(frame, left[k]);
    if (channels >= 2) write(frame + width, right[k]);
    // Extra channels go through write() too, because silence in UInt8 is not a zero byte.
    for (int c = 2; c < channels; ++c) write(frame + c * width, 0);
  }
}

// A step below 1 repeats stretches of input, one above 1 skips ahead: 44100 to 48000 gives
// 0.91875. If either rate is not positive the step is 1, and frames pass through unchanged.
RateConverter::RateConverter(double inputRate, double outputRate)
    : step_(inputRate > 0 && outputRate > 0 ? inputRate / outputRate : 1.0),
      inL_(AudioOutput::kMaxFramesPerSlice),
      inR_(AudioOutput::kMaxFramesPerSlice) {}

// Moves the pair of neighbouring frames on by one input frame. inPos_ and inCount_ both start at
// zero, so the first call already pulls a slice. The source must fill the whole slice, since
// inCount_ is set to the full buffer size.
void RateConverter::advance(const Source& source) {
  if (inPos_ == inCount_) {
    source(AudioOutput::kMaxFramesPerSlice, inL_.data(), inR_.data());
    inPos_ = 0;
    inCount_ = inL_.size();
  }
  currentL_ = nextL_;
  currentR_ = nextR_;
  nextL_ = inL_[inPos_];
  nextR_ = inR_[inPos_];
  ++inPos_;
}

void RateConverter::process(int frames, std::int32_t* left, std::int32_t* right,
                            const Source& source) {
  // Two steps are needed before the first output: one loads input frame 0 into next, the other
  // moves it to current and loads frame 1. The position then lasts between calls, so consecutive
  // slices join without a seam.
  if (!primed_) {
    advance(source);
    advance(source);
    primed_ = true;
  }
  for (int k = 0; k < frames; ++k) {
    // The difference is taken in double because two samples of opposite sign can lie further apart
    // than an int32 holds.
    left[k] = std::int32_t(
        std::lround(double(currentL_) + (double(nextL_) - double(currentL_)) * fraction_));
    right[k] = std::int32_t(
        std::lround(double(currentR_) + (double(nextR_) - double(currentR_)) * fraction_));
    fraction_ += step_;
    // A loop, not a test: at 96000 to 44100 the step is about 2.18, so one output frame can pass
    // two or three input frames.
    while (fraction_ >= 1.0) {
      fraction_ -= 1.0;
      advance(source);
    }
  }
}

namespace {

// No sound device: pull a full slice every slice-length of time on the platform clock
// and throw the samples away.
class DevicelessOutput final : public AudioOutput {
 public:
  // With a file, every slice that is not silent is appended to it.
  explicit DevicelessOutput(const QString& file = QString()) {
    // With no file, or one that does not open, file_ stays null: slices are still pulled and
    // dropped, and hasDevice() answers false.
    if (file.isEmpty()) return;
    file_ = std::make_unique<QFile>(file);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      core::Log::warn(QStringLiteral("audio"), QStringLiteral("cannot write %1").arg(file));
      file_.reset();
    }
  }
  bool start() override {
    if (timer_.isActive()) return true;
    // 4096 frames at 44100 Hz last 92.9 ms, cut to 92. The floor of 1 ms below keeps a very high
    // rate from giving a zero interval.
    const qint64 sliceMs = qint64(kMaxFramesPerSlice * 1000.0 / requestedRate_);
    timer_.startRepeating(std::max<qint64>(1, sliceMs), [this] {
      renderSlice(kMaxFramesPerSlice, left_.data(), right_.data());
      if (file_) write();
    });
    return true;
  }
  void stop() override { timer_.stop(); }
  bool isRunning() const override { return timer_.isActive(); }
  bool hasDevice() const override { return file_ != nullptr; }

 private:
  // Skips a slice just when both channels are zero throughout; one nonzero sample writes all 4096
  // frames, zeros included. Gaps between sounds are thus missing from the file, and its length
  // does not tell elapsed time.
  void write() {
    const auto loud = [](std::int32_t v) { return v != 0; };
    if (std::none_of(left_.begin(), left_.end(), loud) &&
        std::none_of(right_.begin(), right_.end(), loud)) {
      return;
    }
    const DeviceFormat format{requestedRate_, 2, DeviceFormat::Sample::Int16};
    QByteArray out(kMaxFramesPerSlice * format.bytesPerFrame(), Qt::Uninitialized);
    convertToDeviceFormat(left_.data(), right_.data(), kMaxFramesPerSlice, format, gain_,
                          out.data());
    file_->write(out);
    file_->flush();
  }

  core::Timer timer_;
  std::vector<std::int32_t> left_ = std::vector<std::int32_t>(kMaxFramesPerSlice);
  std::vector<std::int32_t> right_ = std::vector<std::int32_t>(kMaxFramesPerSlice);
  std::unique_ptr<QFile> file_;
};

// The device pulls bytes; each read renders whole frames in slices (through the rate
// converter when the device runs at another rate) and writes them in the device's
// format.
class RenderDevice final : public QIODevice {
 public:
  // Holds a plain pointer to the output, which must outlive this object. The converter is set up
  // once from the rates at this moment, so a later change of the requested rate needs a new
  // RenderDevice.
  RenderDevice(AudioOutput* out, const DeviceFormat& format)
      : out_(out), format_(format), frameBytes_(format.bytesPerFrame()) {
    if (format.sampleRate != out->sampleRate()) {
      converter_ = std::make_unique<RateConverter>(out->sampleRate(), format.sampleRate);
    }
  }
  bool isSequential() const override { return true; }
  // A fixed amount, because frames are made on demand and the stream has no end.
  qint64 bytesAvailable() const override { return 1 << 20; }

 protected:
  qint64 readData(char* data, qint64 maxlen) override {
    // Whole frames only: with 8-byte frames a request for 1003 bytes yields 125 frames, 1000
    // bytes, and the return value tells the reader so.
    const qint64 frames = maxlen / frameBytes_;
    qint64 done = 0;
    const RateConverter::Source source = [this](int n, std::int32_t* l, std::int32_t* r) {
      out_->renderSlice(n, l, r);
    };
    while (done < frames) {
      const int n = int(std::min<qint64>(frames - done, AudioOutput::kMaxFramesPerSlice));
      if (converter_) {
        // The converter pulls full slices whatever n is, so the callback may run several times or
        // not at all for one pass here.
        converter_->process(n, left_.data(), right_.data(), source);
      } else {
        out_->renderSlice(n, left_.data(), right_.data());
      }
      convertToDeviceFormat(left_.data(), right_.data(), n, format_, out_->gain(),
                            data + done * frameBytes_);
      done += n;
    }
    return done * frameBytes_;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  AudioOutput* out_;
  DeviceFormat format_;
  qint64 frameBytes_;
  std::unique_ptr<RateConverter> converter_;
  std::vector<std::int32_t> left_ = std::vector<std::int32_t>(AudioOutput::kMaxFramesPerSlice);
  std::vector<std::int32_t> right_ = std::vector<std::int32_t>(AudioOutput::kMaxFramesPerSlice);
};

class DeviceOutput final : public AudioOutput {
 public:
  explicit DeviceOutput(MultimediaBackend& backend) : backend_(backend) {}
  // Members are destroyed in reverse order, which would take source_ away before the stream that
  // reads from it; stop() ends the stream first.
  ~DeviceOutput() override { stop(); }

  bool start() override {
    // A stream that exists but is no longer active falls through, so the default device is looked
    // up again and opened anew.
    if (stream_ && stream_->isActive()) return true;
    const std::optional<DeviceCapabilities> device = backend_.defaultAudioOutput();
    if (!device) {
      core::Log::warn(QStringLiteral("audio"), QStringLiteral("the sound device is gone"));
      return false;
    }
    // Ask for what the device accepts, and fall back to its preferred format as a whole
    // when the combination is not taken.
    DeviceFormat format = chooseDeviceFormat(*device, requestedRate_);
    if (!backend_.audioOutputTakes(format)) {
      if (!device->preferredReads) {
        core::Log::warn(QStringLiteral("audio"),
                        QStringLiteral("the sound device names no format it takes"));
        return false;
      }
      format = device->preferred;
    }
    if (format.sampleRate != requestedRate_ || format.channels != 2 ||
        format.sample != DeviceFormat::Sample::Float) {
      core::Log::info(QStringLiteral("audio"),
                      QStringLiteral("sound device format: %1 Hz, %2 channels, sample type %3")
                          .arg(format.sampleRate)
                          .arg(format.channels)
                          .arg(int(format.sample)));
    }
    // Clears what an inactive stream left behind; replacing source_ first would pull it from under
    // that stream.
    stop();
    source_ = std::make_unique<RenderDevice>(this, format);
    source_->open(QIODevice::ReadOnly);
    // The size given is one full slice: 4096 frames of 8 bytes, or 32768, for float stereo.
    stream_ = backend_.playAudio(format, source_.get(), kMaxFramesPerSlice * format.bytesPerFrame());
    return stream_ != nullptr;
  }
  // The order matters: stop the stream, drop it, then drop the source it reads. Calling this when
  // nothing runs does no harm, as start() does.
  void stop() override {
    if (stream_) stream_->stop();
    stream_.reset();
    source_.reset();
  }
  bool isRunning() const override { return stream_ && stream_->isActive(); }
  bool hasDevice() const override { return true; }

 private:
  MultimediaBackend& backend_;
  std::unique_ptr<AudioStream> stream_;
  std::unique_ptr<RenderDevice> source_;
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

// An installed factory comes before the file setting, and that before the device; the device-less
// output is the last resort, so without a factory the result is never null.
std::unique_ptr<AudioOutput> createDefaultAudioOutput() {
  // The factory is copied under the lock and called after it is released, so it may itself call
  // setAudioOutputFactory() without a deadlock.
  AudioOutputFactory factory;
  {
    auto& installed = core::AppContext::current().service<InstalledFactory>();
    std::lock_guard lock(installed.mutex);
    factory = installed.factory;
  }
  if (factory) return factory();
  const QString file = core::Settings::shared().string(QStringLiteral("audio.outputFile"));
  if (!file.isEmpty()) {
    core::Log::info(QStringLiteral("audio"),
                    QStringLiteral("audio output written to %1").arg(file));
    return std::make_unique<DevicelessOutput>(file);
  }
  MultimediaBackend* backend = MultimediaBackend::shared();
  if (!backend || !backend->hasAudioOutput()) {
    core::Log::info(QStringLiteral("audio"),
                    QStringLiteral("no sound device; infrared output runs without one"));
    return createDevicelessAudioOutput();
  }
  return std::make_unique<DeviceOutput>(*backend);
}

}  // namespace platform::media
