/*
 * Checks the path of sound from the render callback to a device. An output pulls slices of 8.24
 * fixed-point samples, one buffer per channel; chooseDeviceFormat settles what the device is
 * given, convertToDeviceFormat interleaves and scales the samples into that format, and
 * RateConverter resamples when the rates differ. Left and right are opposite in sign in most of
 * the test signals, so a swapped, mixed or dropped channel shows up. Clocked outputs run on
 * virtual time, so a second of sound needs no real second.
 */
#include "platform/media/AudioOutput.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "TestSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Settings.h"

using namespace platform::media;

TEST(AudioOutput, WithoutADeviceItStillPullsSlicesAtTheSampleRate) {
  auto out = createDevicelessAudioOutput();
  int frames = 0;
  out->setRenderCallback([&](int n, std::int32_t* l, std::int32_t* r) {
    frames += n;
    l[0] = r[0] = 0;
  });
  EXPECT_FALSE(out->hasDevice());
  ASSERT_TRUE(out->start());
  EXPECT_TRUE(out->isRunning());
  hc::test::advance(1000);  // one second of virtual time
  // Frames come in whole slices, so the count may miss the exact rate by up to one slice.
  EXPECT_NEAR(frames, 44100, AudioOutput::kMaxFramesPerSlice);
  out->stop();
  const int before = frames;
  hc::test::advance(1000);
  EXPECT_EQ(frames, before);
}

// With "audio.outputFile" the default output writes what it plays to that file (16-bit
// stereo), silent slices left out, and counts as a device.
TEST(AudioOutput, TheOutputFileSettingWritesTheSamplesThatAreNotSilent) {
  const QString file = platform::core::paths::home() + "/emitter.raw";
  // Set before the output is created, since the output already has to count as a device when it is
  // first asked.
  platform::core::Settings::shared().override("audio.outputFile", file);
  auto out = createDefaultAudioOutput();
  EXPECT_TRUE(out->hasDevice());
  int slice = 0;
  out->setRenderCallback([&](int n, std::int32_t* l, std::int32_t* r) {
    // Only the second slice plays: a half-level square wave in anti-phase.
    for (int i = 0; i < n; ++i) {
      // Full level is 1 << 24, so 1 << 23 is half. Even frames are negative on the left and odd
      // ones positive.
      l[i] = slice == 1 ? ((i % 2) ? 1 << 23 : -(1 << 23)) : 0;
      r[i] = -l[i];
    }
    ++slice;
  });
  ASSERT_TRUE(out->start());
  hc::test::advance(1000);
  out->stop();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // One audible slice out of the whole second, at 2 channels of 2 bytes, makes 4 bytes a frame.
  ASSERT_EQ(bytes.size(), AudioOutput::kMaxFramesPerSlice * 4);
  const auto sample = [&](int i) { return qFromLittleEndian<qint16>(bytes.constData() + 2 * i); };
  // Samples are interleaved: left and right of frame 0, then of frame 1. Half of 32768 is 16384.
  EXPECT_EQ(sample(0), -16384);
  EXPECT_EQ(sample(1), 16384);
  EXPECT_EQ(sample(2), 16384);
  EXPECT_EQ(sample(3), -16384);
}

TEST(AudioOutput, FixedPointSamplesMapToFullLevel) {
  EXPECT_FLOAT_EQ(fixed824ToFloat(1 << 24, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(fixed824ToFloat(-(1 << 23), 1.0f), -0.5f);
  // 15000000 / 16777216 is about 0.894.
  EXPECT_NEAR(fixed824ToFloat(15000000, 1.0f), 0.894, 0.001);
  EXPECT_FLOAT_EQ(fixed824ToFloat(1 << 24, 0.5f), 0.5f);
}

TEST(AudioOutput, DeviceFormatIsWhatTheDeviceTakes) {
  using S = DeviceFormat::Sample;
  const DeviceFormat preferred{48000, 2, S::Int16};
  auto device = [&](double minRate, double maxRate, int minCh, int maxCh, std::vector<S> types) {
    return DeviceCapabilities{minRate, maxRate, minCh, maxCh, std::move(types), preferred};
  };
  // The wanted rate of 44100 and two channels hold wherever the device's range allows them, even
  // though the device prefers 48000; otherwise the nearest value it takes is expected, such as 6
  // channels for a range of 6 to 8. Float comes before Int32, and Int32 before Int16. A range of
  // zeros counts as no limit, and an empty type list gives the preferred Int16.
  const struct {
    const char* what;
    DeviceCapabilities device;
    DeviceFormat chosen;
  } cases[] = {
      {"takes everything", device(8000, 192000, 1, 8, {S::Int16, S::Float}), {44100, 2, S::Float}},
      {"integers only",
       device(8000, 192000, 1, 2, {S::UInt8, S::Int16, S::Int32}),
       {44100, 2, S::Int32}},
      {"16-bit only", device(8000, 192000, 1, 2, {S::Int16}), {44100, 2, S::Int16}},
      {"48 kHz only", device(48000, 48000, 2, 2, {S::Float}), {48000, 2, S::Float}},
      {"one channel", device(8000, 48000, 1, 1, {S::Float}), {44100, 1, S::Float}},
      {"surround only", device(8000, 48000, 6, 8, {S::Float}), {44100, 6, S::Float}},
      {"names no types", device(8000, 48000, 1, 2, {}), {44100, 2, S::Int16}},
      {"names no range", device(0, 0, 0, 0, {S::Float}), {44100, 2, S::Float}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseDeviceFormat(c.device, 44100), c.chosen) << c.what;
  }
}

TEST(AudioOutput, FixedPointSamplesConvertIntoEachDeviceFormat) {
  using S = DeviceFormat::Sample;
  // Full level, half level negative, the emitter's amplitude, past full level, silence.
  const std::vector<std::int32_t> left = {1 << 24, -(1 << 23), 15000000, 1 << 26, 0};
  std::vector<std::int32_t> right;
  for (auto v : left) right.push_back(-v);
  const int n = int(left.size());

  // Decodes channel `c` of frame `k` back to a level in [-1, 1].
  auto levelAt = [](const std::vector<char>& bytes, const DeviceFormat& f, int k, int c) {
    // Frames lie one after another with their channels side by side: in 16-bit stereo, channel 1
    // of frame 3 is at byte 3 * 4 + 2 = 14.
    const char* at = bytes.data() + k * f.bytesPerFrame() + c * f.bytesPerSample();
    switch (f.sample) {
      case S::Float: {
        float v;
        std::memcpy(&v, at, 4);
        return double(v);
      }
      case S::Int32: {
        std::int32_t v;
        std::memcpy(&v, at, 4);
        return v / 2147483647.0;
      }
      case S::Int16: {
        std::int16_t v;
        std::memcpy(&v, at, 2);
        return v / 32767.0;
      }
      case S::UInt8:
        // Unsigned bytes have their silence at 128, so 255 reads as 1.0 and 1 as -1.0.
        return (std::uint8_t(*at) - 128.0) / 127.0;
    }
    // Far outside the level range, so a sample type without a case above fails every comparison.
    return 99.0;
  };
  const struct {
    S sample;
    // Each tolerance is wider than one step of its type: a UInt8 step is 1/127, about 0.008, and
    // an Int16 step about 0.00003.
    double tolerance;
  } types[] = {{S::Float, 1e-6}, {S::Int32, 1e-8}, {S::Int16, 1e-4}, {S::UInt8, 1e-2}};
  for (const auto& t : types) {
    for (const int channels : {1, 2, 4}) {
      for (const float gain : {1.0f, 0.5f}) {
        const DeviceFormat f{44100, channels, t.sample};
        // Filled with a non-zero pattern so that a channel the conversion leaves unwritten can't
        // pass for silence.
        std::vector<char> bytes(std::size_t(n * f.bytesPerFrame()), '\x55');
        convertToDeviceFormat(left.data(), right.data(), n, f, gain, bytes.data());
        SCOPED_TRACE(testing::Message()
                     << "type " << int(t.sample) << ", " << channels << " channels, gain " << gain);
        for (int k = 0; k < n; ++k) {
          // Gain comes before the clamp: 1 << 26 is 4.0, which at gain 0.5 is 2.0 and ends at 1.0.
          // Clamping first would give 0.5.
          const double want = std::clamp(left[k] / 16777216.0 * gain, -1.0, 1.0);
          EXPECT_NEAR(levelAt(bytes, f, k, 0), want, t.tolerance) << k;
          // With one channel the device gets the left samples alone; a mix of the two opposite
          // channels would cancel to silence.
          if (channels >= 2) {
            EXPECT_NEAR(levelAt(bytes, f, k, 1), -want, t.tolerance) << k;
          }
          for (int c = 2; c < channels; ++c) {
            EXPECT_NEAR(levelAt(bytes, f, k, c), 0, t.tolerance) << k;
          }
        }
      }
    }
  }
  // Float at full gain is the old straight-through mapping.
  const DeviceFormat stereoFloat{44100, 2, S::Float};
  std::vector<char> bytes(std::size_t(n * 8));
  convertToDeviceFormat(left.data(), right.data(), n, stereoFloat, 1.0f, bytes.data());
  float third;
  std::memcpy(&third, bytes.data() + 2 * 8, 4);
  EXPECT_FLOAT_EQ(third, fixed824ToFloat(15000000, 1.0f));
}

TEST(AudioOutput, RateConversionInterpolatesAndKeepsTheChannelsInAntiPhase) {
  // The input is a ramp: frame i has the value 1000·i on the left, its negation right.
  int pulled = 0;
  // Counts what it has handed out, so the ramp goes on across pulls of whatever size the converter
  // asks for.
  const RateConverter::Source ramp = [&](int frames, std::int32_t* l, std::int32_t* r) {
    for (int k = 0; k < frames; ++k) {
      l[k] = 1000 * (pulled + k);
      r[k] = -l[k];
    }
    pulled += frames;
  };
  const struct { double from, to; } rates[] = {{44100, 48000}, {44100, 22050}, {44100, 96000}};
  for (const auto& rate : rates) {
    // Each new converter has to see the ramp from frame 0, or every expected value would be
    // shifted.
    pulled = 0;
    RateConverter converter(rate.from, rate.to);
    std::vector<std::int32_t> l(300), r(300);
    // Two calls, so the position carries over from one to the next.
    converter.process(100, l.data(), r.data(), ramp);
    converter.process(200, l.data() + 100, r.data() + 100, ramp);
    const double step = rate.from / rate.to;
    for (int k = 0; k < 300; ++k) {
      // Output frame k stands at input position k * step. From 44100 to 48000 the step is 0.91875,
      // so frame 100 should be 91875; the tolerance leaves room for rounding to whole numbers.
      ASSERT_NEAR(l[k], 1000.0 * k * step, 1.0) << rate.to << " frame " << k;
      // Exact, unlike the check above: both channels must round alike, whatever the sign.
      ASSERT_EQ(r[k], -l[k]) << rate.to << " frame " << k;
    }
  }
}
