// A stored infrared code through decoding and synthesis: the JSON code object to a
// timing list (HMIControl::decodeCodeBytes), and the list to the emitter's samples
// (MixerHostAudio::normalChangeForAll), both within the limits of the settings.
//
// Input: one byte (bit 0: the rest is a timing list of raw doubles, eight bytes each,
// straight into the synthesis; otherwise the JSON text of a code object).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "HMIControl.h"
#include "MixerHostAudio.h"

namespace {

void synthesise(const IrTimingList& timings) {
  const IrSignalLimits limits = IrSignalLimits::fromSettings();
  const auto samples = MixerHostAudio::normalChangeForAll(
      timings, MixerHostAudio::kAmplitude, MixerHostAudio::kToneFrequency,
      MixerHostAudio::kSampleRate, limits);
  if (!samples) return;
  // No more samples than the longest signal allowed can make: each microsecond gives
  // under 2 / 42.67 samples of tone and 2 / 46.3 of silence.
  const double most = limits.maxSignalMicros * 2.0 / 42.67 + 2.0 * double(timings.size());
  if (double(samples->size()) > most) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  const QByteArray rest = in.rest();
  if (choice & 0x1) {
    IrTimingList timings(static_cast<std::size_t>(rest.size()) / sizeof(double));
    if (!timings.empty()) std::memcpy(timings.data(), rest.constData(), timings.size() * sizeof(double));
    synthesise(timings);
    return 0;
  }
  const HMICodeLimits limits = HMICodeLimits::fromSettings();
  const OptionalTimingList timings = HMIControl::decodeCodeBytes(rest, limits);
  if (!timings) return 0;
  if (qint64(timings->size()) > limits.maxTimingValues) __builtin_trap();
  synthesise(*timings);
  return 0;
}
