#pragma once
// Stereo audio output that pulls slices of samples from a render callback.
//
// Samples are signed 32-bit fixed point with 24 fraction bits (8.24), one buffer per
// channel. The output plays them straight through: no mono mix-down and no resampling
// (the infrared emitter relies on the two channels staying in exact anti-phase), scaled
// to the device format at full level and multiplied by the gain.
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
  // The rate the output actually runs at.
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

}  // namespace platform::media
