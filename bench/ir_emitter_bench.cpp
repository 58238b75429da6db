// Infrared synthesis: how fast a timing list becomes samples, and how long a key press
// takes to reach the first sample handed to the output — each beside a plain loop that
// writes the same samples, as the floor to compare with.

#include "MixerHostAudio.h"

#include "platform/core/AppContext.h"
#include "platform/media/AudioOutput.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>

namespace {

// A pulse-distance frame at 38 kHz: lead, 32 bits, stop mark and a long gap.
IrTimingList typicalFrame() {
  IrTimingList t = {562.5, 281.25};
  for (int i = 0; i < 32; ++i) {
    t.push_back(35);
    t.push_back((i % 3 == 0) ? 105.625 : 35);
  }
  t.push_back(35);
  t.push_back(2500);
  return t;
}

// The same samples from a straight loop over precomputed counts.
std::vector<double> referenceSamples(const IrTimingList& t) {
  std::vector<double> out;
  const double step = 19000.0 * 6.283185307179586 / 44100.0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double us = double(std::int32_t(t[i])) * 16.0;
    if (i % 2 == 0) {
      const double d = (i == 0 && us > 2500) ? 44.67 : 42.67;
      const auto n = std::int64_t(2.0 * us / d);
      for (std::int64_t k = 0; k < n; ++k) out.push_back(15000000.0 * std::sin(double(k) * step));
    } else {
      out.insert(out.end(), std::size_t(2.0 * us / 46.3), 0.0);
    }
  }
  return out;
}

void BM_Synthesis(benchmark::State& state) {
  const IrTimingList t = typicalFrame();
  std::size_t samples = 0;
  for (auto _ : state) {
    auto s = MixerHostAudio::normalChangeForAll(t, 15000000.0, 19000, 44100);
    samples += s->size();
    benchmark::DoNotOptimize(s);
  }
  state.counters["samples/s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Synthesis);

void BM_SynthesisReferenceLoop(benchmark::State& state) {
  const IrTimingList t = typicalFrame();
  std::size_t samples = 0;
  for (auto _ : state) {
    auto s = referenceSamples(t);
    samples += s.size();
    benchmark::DoNotOptimize(s);
  }
  state.counters["samples/s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesisReferenceLoop);

// Key press to first sample: queue the code and render the first slice. Both rows time
// that span alike, by hand (steady clock), so neither pays for pausing Google Benchmark's
// timer; the mixer's rest of the frame is played out after it, untimed.
using Steady = std::chrono::steady_clock;

double secondsSince(Steady::time_point start) {
  return std::chrono::duration<double>(Steady::now() - start).count();
}

void BM_KeyPressToFirstSample(benchmark::State& state) {
  platform::media::setAudioOutputFactory(
      [] { return std::make_unique<platform::media::CaptureAudioOutput>(); });
  MixerHostAudio mixer;
  const IrTimingList t = typicalFrame();
  std::vector<std::int32_t> l(512), r(512);
  for (auto _ : state) {
    const Steady::time_point start = Steady::now();
    mixer.sendIrData(t);
    mixer.render(512, l.data(), r.data());
    benchmark::DoNotOptimize(l.data());
    state.SetIterationTime(secondsSince(start));
    while (mixer.isPlaying()) mixer.render(512, l.data(), r.data());
  }
}
BENCHMARK(BM_KeyPressToFirstSample)->UseManualTime();

void BM_KeyPressToFirstSampleReferenceLoop(benchmark::State& state) {
  const IrTimingList t = typicalFrame();
  std::vector<std::int32_t> l(512), r(512);
  for (auto _ : state) {
    const Steady::time_point start = Steady::now();
    auto s = referenceSamples(t);
    for (std::size_t k = 0; k < 512; ++k) {
      l[k] = std::int32_t(s[k]);
      r[k] = -l[k];
    }
    benchmark::DoNotOptimize(l.data());
    state.SetIterationTime(secondsSince(start));
  }
}
BENCHMARK(BM_KeyPressToFirstSampleReferenceLoop)->UseManualTime();

}  // namespace
