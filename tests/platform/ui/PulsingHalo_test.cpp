/*
 * Checks where a halo lies and how its phase follows the test clock from start to stop.
 */
#include "platform/ui/PulsingHalo.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using platform::ui::PulsingHalo;

TEST(PulsingHalo, PulsesRepeatOnTheClockAroundTheCentre) {
  QWidget parent;
  parent.resize(300, 300);
  PulsingHalo halo(&parent);
  halo.setRadius(100);
  halo.setDurationMs(2000);
  halo.setCenter(QPointF(150, 120));
  // The square spans twice the radius around the centre: 150 - 100 = 50 and 120 - 100 = 20.
  EXPECT_EQ(halo.geometry(), QRect(50, 20, 200, 200));
  EXPECT_TRUE(halo.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(halo.isPulsing());

  halo.start();
  struct Step {
    qint64 ms;
    double phase;
  } steps[] = {{500, 0.25}, {1000, 0.75}, {500, 0.0}, {2500, 0.25}};
  // The steps add up to 500, 1500, 2000 and 4500 ms; with a 2000 ms pulse the phase wraps to 0 at
  // 2000, and 4500 is 500 into the third pulse, 0.25.
  for (const Step& s : steps) {
    hc::test::advance(s.ms);
    EXPECT_NEAR(halo.phase(), s.phase, 1e-9) << s.ms;
  }
  halo.stop();
  EXPECT_FALSE(halo.isPulsing());
  EXPECT_EQ(halo.phase(), 0);
}
