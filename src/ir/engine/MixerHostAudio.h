#pragma once
// The audio-jack infrared emitter: turns a timing list into a 19 kHz tone (marks) and
// silence (spaces) at 44.1 kHz and plays it with the two channels in anti-phase.
//
// sendIrData runs on a background queue, the render callback on the output's render
// thread; set-up and the start/stop controls on the main thread.

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/media/AudioOutput.h"

// Mark and space durations in units of 16 µs: marks at even, spaces at odd positions.
using IrTimingList = std::vector<double>;

// Bounds of what one code may play ("ir.maxPulseMicros", "ir.maxSignalMicros"), far
// above any real code's longest mark or gap and whole signal. A timing list past them,
// or holding a value that is negative or not a finite number, gives no samples.
struct IrSignalLimits {
  double maxPulseMicros = 1000000.0;    // one mark or space
  double maxSignalMicros = 20000000.0;  // the whole list
  static IrSignalLimits fromSettings();
};

class MixerHostAudio {
 public:
  // Opens the default audio output (or the one an installed factory makes).
  MixerHostAudio();
  ~MixerHostAudio();
  static MixerHostAudio& sharedInstance();

  void startAUGraph();
  void stopAUGraph();
  bool isGraphRunning() const;
  void setMixerOutputGain(float gain);
  float mixerOutputGain() const;
  bool hasHeadset() const;

  // Queues one code; dropped silently while another is still playing. True when the
  // code was taken into the slot (a list that gives no samples is not).
  bool sendIrData(const IrTimingList& timings);
  // True while a code waits or plays.
  bool isPlaying() const { return slot_.load(std::memory_order_acquire) != kEmpty; }

  // Samples (8.24 units) for a timing list; nullopt for an empty list or one past the
  // limits (those of the settings unless given).
  static std::optional<std::vector<double>> normalChangeForAll(const IrTimingList& timings,
                                                               double amplitude,
                                                               std::uint64_t frequency,
                                                               std::uint64_t sampleRate);
  static std::optional<std::vector<double>> normalChangeForAll(const IrTimingList& timings,
                                                               double amplitude,
                                                               std::uint64_t frequency,
                                                               std::uint64_t sampleRate,
                                                               const IrSignalLimits& limits);

  // The render callback: fills `frames` frames of both channels.
  void render(int frames, std::int32_t* left, std::int32_t* right);

  double graphSampleRate() const { return graphSampleRate_; }
  // The sound output, made on first use (the first start, gain or test look): the
  // launch loads no sound device.
  platform::media::AudioOutput& output();

  static constexpr double kAmplitude = 15000000.0;
  static constexpr std::uint64_t kToneFrequency = 19000;
  static constexpr std::uint64_t kSampleRate = 44100;

 private:
  void onRouteChange(int reason);

  enum : int { kEmpty = 0, kFilling = 1, kFull = 2 };

  std::unique_ptr<platform::media::AudioOutput> output_;
  double graphSampleRate_ = 44100.0;

  // The playback slot: filled by the sender only when empty, emptied by the render
  // callback only after the last slice.
  std::atomic<int> slot_{kEmpty};
  std::vector<double> samples_;
  std::size_t playIndex_ = 0;
};
