#include "TestSupport.h"

#include "HMSendIrData.h"
#include "IrTestSupport.h"
#include "MixerHostAudio.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/media/AudioRoute.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/core/Settings.h"

using platform::media::AudioRoute;
using platform::media::CaptureAudioOutput;

// A new "run" of the sender without a new process.
struct HMSendIrDataTestApi {
  static void resetRunState(HMSendIrData& sender) { sender.resetRunState(); }
};

namespace {

class EmitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's emitter renders into a capture output and hears route changes.
    platform::media::setAudioOutputFactory([] { return std::make_unique<CaptureAudioOutput>(); });
    mixer();
    AudioRoute::shared().changeRoute("Headphones", AudioRoute::Unknown);
  }
  MixerHostAudio& mixer() { return MixerHostAudio::sharedInstance(); }
  CaptureAudioOutput& capture() { return static_cast<CaptureAudioOutput&>(mixer().output()); }

  // Runs of tone and silence in the captured left channel. Every mark starts with an
  // exact 0.0 sample, and a 19 kHz tone at 44.1 kHz can touch zero once inside a mark,
  // so silence is two or more zeros in a row, less the zero that opens the next mark.
  static std::vector<int> runs(const std::vector<std::int32_t>& s) {
    std::vector<int> out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
      std::size_t j = i + 1;  // a mark: from its opening zero to the next run of zeros
      while (j < n && !(s[j] == 0 && (j + 1 >= n || s[j + 1] == 0))) ++j;
      out.push_back(int(j - i));
      std::size_t k = j;
      while (k < n && s[k] == 0) ++k;
      if (k >= n) break;  // trailing silence: padding
      out.push_back(int(k - j - 1));
      i = k - 1;
    }
    return out;
  }
};

}  // namespace

TEST_F(EmitterTest, SampleCountsFollowTheTimingList) {
  struct Case {
    IrTimingList timings;
    std::vector<std::size_t> counts;  // samples per mark and space, in order
  };
  const std::vector<Case> cases = {
      {{562.5000000000001, 281.25000000000006}, {402, 194}},  // 9000 µs lead at 38 kHz
      {{156}, {116}},                                         // 2496 µs: divisor 42.67
      {{157}, {112}},                                         // 2512 µs: divisor 44.67
      {{0.9, 10}, {0, 6}},                                    // below 1 truncates to 0
      {{100, 10, 1, 10}, {74, 6, 0, 6}},                      // a 16 µs middle mark: none
      {{100, 10, 2, 10}, {74, 6, 1, 6}},                      // 32 µs: one sample
      {{100, 10, 100}, {74, 6, 74}},                          // odd: trailing mark
  };
  for (const auto& c : cases) {
    auto samples = MixerHostAudio::normalChangeForAll(c.timings, 15000000.0, 19000, 44100);
    ASSERT_TRUE(samples.has_value());
    std::size_t total = 0;
    for (auto n : c.counts) total += n;
    EXPECT_EQ(samples->size(), total) << "first value " << c.timings[0];
    // Each mark starts at phase 0 and follows A·sin(n·Δ); each space is silent.
    std::size_t pos = 0;
    for (std::size_t seg = 0; seg < c.counts.size(); ++seg) {
      for (std::size_t k = 0; k < c.counts[seg] && pos + k < samples->size(); ++k) {
        const double want =
            seg % 2 == 0 ? 15000000.0 * std::sin(double(k) * 2 * M_PI * 19000 / 44100) : 0.0;
        ASSERT_NEAR((*samples)[pos + k], want, 1.0) << "segment " << seg << " sample " << k;
      }
      pos += c.counts[seg];
    }
  }
  EXPECT_FALSE(MixerHostAudio::normalChangeForAll({}, 15000000.0, 19000, 44100).has_value());
}

TEST_F(EmitterTest, TimingsPastTheLimitsOrNotNumbersGiveNoSamples) {
  auto& settings = platform::core::Settings::shared();
  settings.override("ir.maxPulseMicros", 100000);   // 6250 units
  settings.override("ir.maxSignalMicros", 200000);  // 12500 units
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    IrTimingList timings;
    bool plays;
  } cases[] = {
      {{6250}, true},                // a mark at the limit
      {{6250.5}, false},             // just past it
      {{100, 6251}, false},          // a space past it
      {{5000.0 * 1e6 / 16}, false},  // a 5000 s mark: 235 M samples
      {{3e9}, false},                // past a 32-bit integer
      {{nan}, false},
      {{100, inf}, false},
      {{-inf}, false},
      {{100, -1, 100}, false},
      {{6000, 6000}, true},               // 192 ms in all
      {{6000, 6000, 6000, 6000}, false},  // 384 ms: past the whole-signal limit
  };
  for (const auto& c : cases) {
    const auto samples = MixerHostAudio::normalChangeForAll(c.timings, 15000000.0, 19000, 44100);
    EXPECT_EQ(samples.has_value() && !samples->empty(), c.plays) << c.timings.front();
    // A list that gives nothing leaves the slot empty for the next code.
    EXPECT_EQ(mixer().sendIrData(c.timings), c.plays) << c.timings.front();
    capture().pull(40000);
    EXPECT_FALSE(mixer().isPlaying());
  }
}

TEST_F(EmitterTest, SlotHandOverBetweenASenderAndARenderThreadLosesAndTearsNothing) {
  // Every code is one lead mark; values of 157 and up take the divisor 44.67, so every
  // mark is a prefix of one long reference mark. Codes differ in length, and a length
  // at which the reference tone passes zero (441 samples: exactly 190 periods) is left
  // out, so a mark's end is where the stream leaves the reference.
  constexpr int kCodes = 150;
  const auto longest = *MixerHostAudio::normalChangeForAll({1000}, 15000000.0, 19000, 44100);
  const std::vector<std::int32_t> reference(longest.begin(), longest.end());
  auto lengthOf = [](int value) { return std::size_t(2.0 * value * 16 / 44.67); };
  std::vector<int> values;  // kCodes codes, then as many to send right behind them
  for (int v = 160; int(values.size()) < 2 * kCodes; v += 2) {
    if (reference[lengthOf(v)] != 0) values.push_back(v);
  }

  std::vector<int> taken;  // values in the order the slot took them
  std::atomic<bool> senderDone{false};
  std::vector<std::int32_t> played;
  int antiPhaseErrors = 0;
  std::thread render([&] {
    std::vector<std::int32_t> l(97), r(97);
    while (!senderDone.load() || mixer().isPlaying()) {
      mixer().render(97, l.data(), r.data());
      for (std::size_t k = 0; k < l.size(); ++k) antiPhaseErrors += r[k] != -l[k];
      played.insert(played.end(), l.begin(), l.end());
    }
  });
  std::thread sender([&] {
    for (int i = 0; i < kCodes; ++i) {
      while (mixer().isPlaying()) std::this_thread::yield();
      // Only this thread fills the slot, and it is empty: the code must be taken.
      if (mixer().sendIrData({double(values[i])})) taken.push_back(values[i]);
      // One right behind it: dropped while the first plays, taken once it has played.
      const int next = values[kCodes + i];
      if (mixer().sendIrData({double(next)})) taken.push_back(next);
    }
    senderDone = true;
  });
  sender.join();
  render.join();

  int firstCodes = 0;
  for (int v : taken) firstCodes += v < values[kCodes];
  EXPECT_EQ(firstCodes, kCodes);
  EXPECT_EQ(antiPhaseErrors, 0);

  // Read the played stream back into marks: each opens with a zero sample and follows
  // the reference until it stops; silence between them is zeros.
  std::vector<std::size_t> marks;
  std::size_t p = 0;
  while (p < played.size()) {
    if (played[p] == 0 && (p + 1 >= played.size() || played[p + 1] == 0)) {
      ++p;
      continue;
    }
    ASSERT_EQ(played[p], 0) << "a mark torn at sample " << p;
    ASSERT_EQ(played[p + 1], reference[1]) << "a mark torn at sample " << p;
    std::size_t k = 1;
    while (k < reference.size() && p + k < played.size() && played[p + k] == reference[k]) ++k;
    marks.push_back(k);
    p += k;
  }
  std::vector<std::size_t> expected;
  for (int v : taken) expected.push_back(lengthOf(v));
  EXPECT_EQ(marks, expected);
  hc::test::processEvents();  // the graph starts the sends asked for on the main thread
}

TEST_F(EmitterTest, CapturedSignalDemodulatesBackToTheTimingList) {
  // A pulse-distance frame at 38 kHz: lead mark and space, then bits of 560 µs marks
  // with short and long spaces, and a long gap.
  const IrTimingList frame = {562.5, 281.25, 35, 35, 35, 105.625, 35, 2500};
  mixer().sendIrData(frame);
  capture().pull(4096 * 2);

  const std::vector<int> expected = {402, 194, 26, 24, 26, 72, 26, 1727};
  const std::vector<int> got = runs(capture().left());
  ASSERT_EQ(got.size(), expected.size() - 1);  // the last space is the trailing silence
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i], expected[i], 1) << "run " << i;
  }
  const auto& l = capture().left();
  const auto& r = capture().right();
  for (std::size_t i = 0; i < l.size(); ++i) ASSERT_EQ(r[i], -l[i]) << i;
  EXPECT_EQ(l[0], 0);
  EXPECT_GT(l[1], 0);
  EXPECT_LT(l[2], 0);
  EXPECT_GT(l[3], 0);
  EXPECT_FALSE(mixer().isPlaying());
}

TEST_F(EmitterTest, LastSliceEmptiesTheSlotAndABusyEmitterDropsTheNextCode) {
  // 10 µs units: {157} gives 112 samples.
  mixer().sendIrData({157});
  EXPECT_TRUE(mixer().isPlaying());
  mixer().sendIrData({100, 10, 100});  // dropped: the first is still queued
  capture().pull(112, 112);            // exactly n left: one last slice, no padding
  EXPECT_FALSE(mixer().isPlaying());
  ASSERT_EQ(capture().left().size(), 112u);

  capture().clear();
  mixer().sendIrData({157});  // accepted now
  capture().pull(111, 111);   // n + 1 left: a full slice ...
  EXPECT_TRUE(mixer().isPlaying());
  capture().pull(111, 111);  // ... then one sample and n - 1 zeros
  EXPECT_FALSE(mixer().isPlaying());
  EXPECT_NE(capture().left()[111], 0);
  for (std::size_t i = 112; i < 222; ++i) EXPECT_EQ(capture().left()[i], 0);

  capture().clear();
  capture().pull(50);  // idle: silence
  for (auto v : capture().left()) EXPECT_EQ(v, 0);
}

TEST_F(EmitterTest, RouteChangesPostHeadsetInOnTheMainThread) {
  std::vector<std::pair<bool, bool>> heard;  // (plugged, on main thread)
  auto obs = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_HEADSET_IN", [&](const platform::core::Notification& n) {
        heard.push_back({n.object.toBool(), platform::core::isMainThread()});
      });
  std::atomic<bool> done{false};
  platform::core::dispatchGlobal(platform::core::QueuePriority::Default, [&] {
    AudioRoute::shared().changeRoute("Speaker", AudioRoute::OldDeviceUnavailable);
    AudioRoute::shared().changeRoute("Speaker", AudioRoute::CategoryChange);
    AudioRoute::shared().changeRoute("Headset", AudioRoute::NewDeviceAvailable);
    done = true;
  });
  ASSERT_TRUE(hc::test::waitUntil([&] { return done && heard.size() == 2; }));
  EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
  EXPECT_TRUE(mixer().hasHeadset());
  AudioRoute::shared().changeRoute("Speaker", AudioRoute::OldDeviceUnavailable);
  EXPECT_FALSE(mixer().hasHeadset());
}

TEST_F(EmitterTest, SenderChecksTheEmitterCountsAndRequestsTheGuideOnTheFifthSend) {
  auto& prefs = platform::core::Preferences::standard();
  prefs.setBool("USERDEFAULT_VIBITATR_STATUS", true);
  prefs.setBool("USERDEFAULT_NEW_INSTALL_FIRST_USE_REMOMTE", true);
  int prompts = 0, guides = 0;
  auto& nc = platform::core::NotificationCenter::defaultCenter();
  auto o1 =
      nc.observe("NOTIFICATION_START_TOLVEK", [&](const auto& n) { prompts += n.object.toBool(); });
  auto o2 = nc.observe("NOTIFICATION_USER_OPERATION_GUIDELINES", [&](const auto&) { ++guides; });
  auto& sender = HMSendIrData::sharedInstance();
  irtest::RecordedIrEvents reported;

  // No emitter: vibration and the prompt, nothing sent or counted.
  AudioRoute::shared().changeRoute("Speaker", AudioRoute::Unknown);
  sender.sendIrData(IrTimingList{157});
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(reported.vibrations(), 1);
  EXPECT_EQ(reported.count("id_codesend"), 0);

  // A missing code only vibrates.
  AudioRoute::shared().changeRoute("Headphones", AudioRoute::Unknown);
  sender.sendIrData(std::nullopt);
  EXPECT_EQ(reported.vibrations(), 2);
  EXPECT_EQ(reported.count("id_codesend"), 0);

  // Four sends, a new run, then five sends: the guide comes on the fifth of that run.
  for (int i = 0; i < 4; ++i) sender.sendIrData(IrTimingList{157});
  HMSendIrDataTestApi::resetRunState(sender);
  for (int i = 0; i < 4; ++i) sender.sendIrData(IrTimingList{157});
  EXPECT_EQ(guides, 0);
  sender.sendIrData(IrTimingList{157});
  EXPECT_EQ(guides, 1);
  EXPECT_FALSE(prefs.boolForKey("USERDEFAULT_NEW_INSTALL_FIRST_USE_REMOMTE"));
  sender.sendIrData(IrTimingList{157});
  EXPECT_EQ(guides, 1);
  EXPECT_EQ(reported.count("id_codesend"), 10);
  EXPECT_EQ(prompts, 1);

  // The code reaches the emitter off the main thread.
  ASSERT_TRUE(hc::test::waitUntil([&] { return mixer().isPlaying(); }));
}
