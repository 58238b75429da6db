/*
 * Converts timing lists into tone and silence samples and plays them one code at a time.
 * sendIrData claims the atomic slot, fills the shared sample buffer and marks the slot full;
 * render then drains the buffer slice by slice and frees the slot. Whoever the slot state names
 * owns the buffer, so no lock is taken. The audio output itself is made on demand, and headset
 * changes are passed on as notifications.
 */
#include "MixerHostAudio.h"

#include <cmath>

#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/media/AudioRoute.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
}  // namespace

MixerHostAudio& MixerHostAudio::sharedInstance() {
  return platform::core::AppContext::current().service<MixerHostAudio>();
}

MixerHostAudio::MixerHostAudio() {
  graphSampleRate_ = 44100.0;
  platform::media::AudioRoute::shared().setRouteChangeListener(
      [this](int reason) { onRouteChange(reason); });
  samples_.clear();
  playIndex_ = 0;
}

MixerHostAudio::~MixerHostAudio() {
  // The listener captures this object, so it has to be removed before the object goes. The route
  // is looked up through existing, and a null answer is skipped.
  if (auto* route = platform::core::AppContext::current().existing<platform::media::AudioRoute>()) {
    route->setRouteChangeListener(nullptr);
  }
  if (output_ && output_->isRunning()) output_->stop();
}

platform::media::AudioOutput& MixerHostAudio::output() {
  if (!output_) {
    output_ = platform::media::createDefaultAudioOutput();
    // The wanted rate is set first, then replaced by the rate the output reports, so
    // graphSampleRate_ holds the actual one from here on.
    output_->setRequestedSampleRate(graphSampleRate_);
    graphSampleRate_ = output_->sampleRate();
    output_->setRenderCallback(
        [this](int frames, std::int32_t* l, std::int32_t* r) { render(frames, l, r); });
  }
  return *output_;
}

void MixerHostAudio::startAUGraph() {
  if (!output().isRunning()) output_->start();
}

void MixerHostAudio::stopAUGraph() {
  if (output_ && output_->isRunning()) output_->stop();
}

bool MixerHostAudio::isGraphRunning() const { return output_ && output_->isRunning(); }

void MixerHostAudio::setMixerOutputGain(float gain) { output().setGain(gain); }

// An output not made yet plays at full level.
float MixerHostAudio::mixerOutputGain() const { return output_ ? output_->gain() : 1.0f; }

bool MixerHostAudio::hasHeadset() const {
  const QString route = platform::media::AudioRoute::shared().currentRouteName();
  if (route.isNull()) return false;
  // The match is on part of the name and is case-sensitive, so a route called "Headphones" counts.
  return route.contains(QLatin1String("Headphone")) || route.contains(QLatin1String("Headset"));
}

void MixerHostAudio::onRouteChange(int reason) {
  using platform::media::AudioRoute;
  bool in;
  if (reason == AudioRoute::NewDeviceAvailable) {
    platform::core::Log::info(QStringLiteral("audio"), QStringLiteral("有耳机！"));
    in = true;
  } else if (reason == AudioRoute::OldDeviceUnavailable) {
    platform::core::Log::info(QStringLiteral("audio"), QStringLiteral("没有耳机！"));
    in = false;
  } else {
    return;
  }
  // Observers animate views and start timers: hand the news to the main thread.
  platform::core::runOnMain([in] {
    platform::core::NotificationCenter::defaultCenter().post(
        QStringLiteral("NOTIFICATION_HEADSET_IN"), QVariant(in));
  });
}

bool MixerHostAudio::sendIrData(const IrTimingList& timings) {
  bool taken = false;
  int expected = kEmpty;
  // Only one sender can move the slot from empty to filling. While it is filling, render plays
  // silence and leaves samples_ and playIndex_ alone, so they can be changed here.
  if (slot_.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) {
    auto samples = normalChangeForAll(timings, kAmplitude, kToneFrequency, kSampleRate);
    if (samples && !samples->empty()) {
      samples_ = std::move(*samples);
      playIndex_ = 0;
      // This release store pairs with the acquire load in render, so the samples and the index
      // must be written before it.
      slot_.store(kFull, std::memory_order_release);
      taken = true;
    } else {
      // Nothing to play: the slot stays empty and the next code is taken.
      samples_.clear();
      playIndex_ = 0;
      slot_.store(kEmpty, std::memory_order_release);
    }
  }
  // The start is requested even when the code was not taken; startAUGraph does nothing if the
  // output already runs.
  platform::core::runOnMain([this] { startAUGraph(); });
  return taken;
}

IrSignalLimits IrSignalLimits::fromSettings() {
  const auto& settings = platform::core::Settings::shared();
  IrSignalLimits limits;
  limits.maxPulseMicros =
      settings.number(QStringLiteral("ir.maxPulseMicros"), limits.maxPulseMicros);
  limits.maxSignalMicros =
      settings.number(QStringLiteral("ir.maxSignalMicros"), limits.maxSignalMicros);
  return limits;
}

std::optional<std::vector<double>> MixerHostAudio::normalChangeForAll(const IrTimingList& t,
                                                                      double amplitude,
                                                                      std::uint64_t frequency,
                                                                      std::uint64_t sampleRate) {
  return normalChangeForAll(t, amplitude, frequency, sampleRate, IrSignalLimits::fromSettings());
}

std::optional<std::vector<double>> MixerHostAudio::normalChangeForAll(
    const IrTimingList& t, double amplitude, std::uint64_t frequency, std::uint64_t sampleRate,
    const IrSignalLimits& limits) {
  if (t.empty() || sampleRate == 0) return std::nullopt;
  // Every value is checked before it is truncated to a 32-bit integer: a value that is
  // not a number, negative, or longer than one mark or space may be gives no samples,
  // and so does a list longer in all than a code may play.
  double totalMicros = 0;
  for (const double v : t) {
    // The comparisons are negated so that NaN, which fails every comparison, is refused. With the
    // default limit of 1000000 µs the largest accepted value is 62500 units.
    if (!(v >= 0.0) || !(v < 2147483648.0) || !(v * 16.0 <= limits.maxPulseMicros)) {
      return std::nullopt;
    }
    totalMicros += std::trunc(v) * 16.0;
  }
  if (!(totalMicros <= limits.maxSignalMicros)) return std::nullopt;
  const std::size_t n = t.size();
  auto micros = [&](std::size_t i) -> double {
    const std::int32_t truncated = static_cast<std::int32_t>(t[i]);
    return static_cast<double>(truncated) * 16.0;
  };
  const std::int32_t first = static_cast<std::int32_t>(t[0]);
  // A first mark longer than 2500 µs gets the larger divisor and so fewer samples: 157 units are
  // 2512 µs and take 44.67, 156 units are 2496 µs and take 42.67.
  const double firstDivisor = (first > 375 || std::int64_t(first) * 16 > 2500) ? 44.67 : 42.67;
  const double step = (static_cast<double>(frequency) * kTwoPi) / static_cast<double>(sampleRate);

  std::vector<double> out;
  out.reserve(20);
  auto mark = [&](double us, double divisor) {
    // The count is cut to a whole number: 35 units are 560 µs, and 1120 / 42.67 gives 26 samples.
    // The same length as a space gives 1120 / 46.3, or 24 zeros.
    const auto count = static_cast<std::int64_t>(2.0 * us / divisor);
    double phase = 0.0;
    for (std::int64_t k = 0; k < count; ++k) {
      out.push_back(amplitude * std::sin(phase));
      phase += step;
      // At 19000 Hz and 44100 samples per second a step is about 2.71 radians, less than a full
      // turn, so one subtraction is enough to bring the phase back.
      if (phase > kTwoPi) phase -= kTwoPi;
    }
  };
  auto space = [&](double us) {
    const auto count = static_cast<std::int64_t>(2.0 * us / 46.3);
    if (count > 0) out.insert(out.end(), static_cast<std::size_t>(count), 0.0);
  };

  // With five values there are two pairs: the first is handled separately for its divisor, the
  // loop takes positions 2 and 3, and the last line plays the unpaired mark at 4. A single value
  // gives just the first mark.
  const std::size_t pairs = n / 2;
  mark(micros(0), firstDivisor);
  if (n >= 2) space(micros(1));
  for (std::size_t i = 1; i < pairs; ++i) {
    mark(micros(2 * i), 42.67);
    space(micros(2 * i + 1));
  }
  if (n % 2 == 1 && n >= 3) mark(micros(n - 1), 42.67);
  return out;
}

void MixerHostAudio::render(int frames, std::int32_t* left, std::int32_t* right) {
  if (slot_.load(std::memory_order_acquire) != kFull) {
    std::fill(left, left + frames, 0);
    std::fill(right, right + frames, 0);
    return;
  }
  const std::size_t remaining = samples_.size() - playIndex_;
  const std::size_t n = static_cast<std::size_t>(frames);
  const std::size_t play = std::min(remaining, n);
  for (std::size_t k = 0; k < play; ++k) {
    const auto v = static_cast<std::int32_t>(samples_[playIndex_ + k]);
    left[k] = v;
    // The opposite sign makes the difference between the channels twice the sample value.
    right[k] = -v;
  }
  // When exactly n samples remain, this slice is the last one and the slot is freed in the same
  // call.
  if (remaining > n) {
    playIndex_ += n;
    return;
  }
  std::fill(left + play, left + frames, 0);
  std::fill(right + play, right + frames, 0);
  playIndex_ = 0;
  // The buffer is cleared before the slot is released, since a sender may start filling it as soon
  // as it sees the slot empty.
  samples_.clear();
  slot_.store(kEmpty, std::memory_order_release);
}
