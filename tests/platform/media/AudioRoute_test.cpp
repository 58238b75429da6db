#include "platform/media/AudioRoute.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using platform::media::AudioRoute;

TEST(AudioRoute, TheShippedSettingsStartWithoutAHeadset) {
  // Only the shipped settings: a machine with nothing plugged in must not be taken for
  // one with an emitter (each key would play a loud tone through the speaker).
  hc::test::useConfig("{}");
  EXPECT_EQ(AudioRoute::shared().currentRouteName(), "Speaker");
  hc::test::useConfig(R"({"audio": {"headsetPresent": true}})");
  EXPECT_EQ(AudioRoute::shared().currentRouteName(), "Headphones");
  AudioRoute::shared().changeRoute("Headset", AudioRoute::NewDeviceAvailable);
  hc::test::useConfig("{}");
  EXPECT_EQ(AudioRoute::shared().currentRouteName(), "Headset");  // a reported route wins
}
