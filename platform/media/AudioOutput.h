#pragma once
// Stereo audio output that pulls slices of samples from a render callback.
//
// Samples are signed 32-bit fixed point with 24 fraction bits (8.24), one buffer per
// channel, at the requested rate. A device output asks the device for that rate, two
// channels and float samples, and takes what the device accepts instead where it does
// not: another sample type (converted at full level times the gain, clipped), one
// channel (the left channel alone: a mix-down would cancel the emitter's anti-phase
// pair) or more (the rest silent), another rate (linear interpolation). Samples the
// device takes as they are pass straight through.
//
// Without a sound device the output still starts and keeps pulling slices at the
// sample rate on the platform clock, so that whatever is queued drains as it would on
// a device; hasDevice() then answers false.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::media {

// Fills `frames` samples of each channel. Called on the output's render thread (the
// main thread for the device-less and capture outputs).
using RenderCallback = std::function<void(int frames, std::int32_t* left, std::int32_t* right)>;

class AudioOutput {
 public:
  static constexpr int kMaxFramesPerSlice = 4096;

  virtual ~AudioOutput() = default;

  virtual bool start() = 0;
  virtual void stop() = 0;
  virtual bool isRunning() const = 0;
  virtual bool hasDevice() const = 0;
  // The rate the render callback is pulled at.
  virtual double sampleRate() const { return requestedRate_; }

  void setRenderCallback(RenderCallback cb) { render_ = std::move(cb); }
  void setGain(float gain) { gain_ = gain; }
  float gain() const { return gain_; }
  void setRequestedSampleRate(double rate) { requestedRate_ = rate; }

  // Renders one slice through the callback (silence when there is none).
  void renderSlice(int frames, std::int32_t* left, std::int32_t* right);

 protected:
  RenderCallback render_;
  float gain_ = 1.0f;
  double requestedRate_ = 44100.0;
};

// The output the app uses: the system's default device, else the device-less output.
// With the setting "audio.outputFile" (a path), a device-less output that appends every
// slice that is not silent to that file instead (16-bit little-endian stereo at the
// requested rate), for whole-app tests; it counts as a device.
std::unique_ptr<AudioOutput> createDefaultAudioOutput();

// The output used when the machine has no sound device.
std::unique_ptr<AudioOutput> createDevicelessAudioOutput();

// Replaces what createDefaultAudioOutput() makes (tests install a capture output).
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;
void setAudioOutputFactory(AudioOutputFactory factory);

// Records every frame it renders instead of playing it. Slices are pulled by pull()
// (tests) — nothing runs on its own.
class CaptureAudioOutput final : public AudioOutput {
 public:
  bool start() override {
    running_ = true;
    ++starts_;
    return true;
  }
  void stop() override { running_ = false; }
  bool isRunning() const override { return running_; }
  bool hasDevice() const override { return true; }

  // Renders `frames` frames in slices of at most kMaxFramesPerSlice and keeps them.
  void pull(int frames, int sliceFrames = kMaxFramesPerSlice);
  const std::vector<std::int32_t>& left() const { return left_; }
  const std::vector<std::int32_t>& right() const { return right_; }
  void clear() {
    left_.clear();
    right_.clear();
  }
  int startCount() const { return starts_; }

 private:
  bool running_ = false;
  int starts_ = 0;
  std::vector<std::int32_t> left_, right_;
};

// Converts one 8.24 sample to a float at full level (1.0 = 2^24).
inline float fixed824ToFloat(std::int32_t v, float gain) {
  return static_cast<float>(v) / 16777216.0f * gain;
}

// The interleaved frames a device takes.
struct DeviceFormat {
  enum class Sample { UInt8, Int16, Int32, Float };
  double sampleRate = 44100.0;
  int channels = 2;
  Sample sample = Sample::Float;

  int bytesPerSample() const;
  int bytesPerFrame() const { return channels * bytesPerSample(); }
  bool operator==(const DeviceFormat&) const = default;
};

// What a device says it accepts (Qt Multimedia's device description, without Qt).
struct DeviceCapabilities {
  double minimumSampleRate = 0;
  double maximumSampleRate = 0;
  int minimumChannelCount = 0;
  int maximumChannelCount = 0;
  std::vector<DeviceFormat::Sample> sampleTypes;  // in no particular order
  DeviceFormat preferred;
  // Whether `preferred` names a rate, a channel count and a sample type this side writes.
  bool preferredReads = true;
};

// The format to open a device with for samples at `rate`: that rate when the device's
// range holds it, else its preferred rate; two channels when it can, else the nearest
// count it takes; float, else 32-bit, 16-bit or 8-bit samples, else its preferred type.
DeviceFormat chooseDeviceFormat(const DeviceCapabilities& device, double rate);

// Writes `frames` frames of 8.24 samples into `out` (format.bytesPerFrame() bytes each,
// interleaved): channel 0 the left samples, channel 1 the right, further channels
// silence; a one-channel format takes the left samples. Full level is 2^24, times the
// gain, clipped to the sample type's range. The sample rate of `format` plays no part.
void convertToDeviceFormat(const std::int32_t* left, const std::int32_t* right, int frames,
                           const DeviceFormat& format, float gain, char* out);

// Changes the rate of a stereo 8.24 stream by linear interpolation between neighbouring
// input frames. The two channels are handled alike, so a pair in exact anti-phase stays
// in exact anti-phase.
class RateConverter {
 public:
  // Fills `frames` input frames of each channel.
  using Source = std::function<void(int frames, std::int32_t* left, std::int32_t* right)>;

  RateConverter(double inputRate, double outputRate);
  // Writes `frames` output frames, pulling input from `source` as it needs (in slices
  // of at most AudioOutput::kMaxFramesPerSlice).
  void process(int frames, std::int32_t* left, std::int32_t* right, const Source& source);

 private:
  void advance(const Source& source);

  double step_;          // input frames per output frame
  double fraction_ = 0;  // position between the current and the next input frame
  bool primed_ = false;
  std::int32_t currentL_ = 0, currentR_ = 0, nextL_ = 0, nextR_ = 0;
  std::vector<std::int32_t> inL_, inR_;
  std::size_t inPos_ = 0, inCount_ = 0;
};

}  // namespace platform::media
