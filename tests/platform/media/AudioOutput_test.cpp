#include "TestSupport.h"

#include "platform/media/AudioOutput.h"

#include <gtest/gtest.h>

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
  EXPECT_NEAR(frames, 44100, AudioOutput::kMaxFramesPerSlice);
  out->stop();
  const int before = frames;
  hc::test::advance(1000);
  EXPECT_EQ(frames, before);
}

TEST(AudioOutput, FixedPointSamplesMapToFullLevel) {
  EXPECT_FLOAT_EQ(fixed824ToFloat(1 << 24, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(fixed824ToFloat(-(1 << 23), 1.0f), -0.5f);
  EXPECT_NEAR(fixed824ToFloat(15000000, 1.0f), 0.894, 0.001);
  EXPECT_FLOAT_EQ(fixed824ToFloat(1 << 24, 0.5f), 0.5f);
}
