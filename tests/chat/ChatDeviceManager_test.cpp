// Voice messages played through the device manager on the platform clock, and the
// proximity switch with changes reported by a stand-in sensor.

#include "platform/media/ChatDeviceManager.h"

#include <gtest/gtest.h>

#include <QFile>

#include "ChatTestSupport.h"
#include "TestSupport.h"

using platform::media::ChatDeviceManager;

namespace {

// Plays generated voice files through the one shared device manager while the test moves the clock
// by hand, and feeds it proximity reports. Each outcome is caught by a small recorder, Played for
// the end of playback and Ear for proximity changes. The manager is shared by the tests, so each
// sets the output or delegate it needs first.
QString writeFile(const QString& name, const QByteArray& bytes) {
  const QString path = hc::test::home() + QLatin1Char('/') + name;
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// The completion keeps a pointer to this object, so a Played must stay in place until its playback
// has ended.
struct Played {
  int calls = 0;
  std::optional<QString> error;
  ChatDeviceManager::Completion completion() {
    return [this](const std::optional<QString>& e) {
      ++calls;
      error = e;
    };
  }
};

TEST(ChatDeviceManager, PlaysAVoiceMessageForItsLengthAndStopsTheOneBefore) {
  auto& devices = ChatDeviceManager::shared();
  devices.setOutput(std::make_unique<platform::media::ClockVoiceOutput>());
  const QString voice =
      writeFile(QStringLiteral("voice.amr"), hc::test::toneAmr(50));  // one second

  Played first, second;
  devices.asyncPlayingWithPath(voice, first.completion());
  EXPECT_TRUE(devices.isPlaying());
  devices.asyncPlayingWithPath(voice, second.completion());
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(first.error, QStringLiteral("stopped"));
  // 50 frames of 20 ms last 1000 ms: at 999 the message still plays, and the next millisecond ends
  // it.
  hc::test::advance(999);
  EXPECT_EQ(second.calls, 0);
  hc::test::advance(1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(second.error);
  EXPECT_FALSE(devices.isPlaying());

  Played damaged;
  devices.asyncPlayingWithPath(writeFile(QStringLiteral("bad.amr"), "#!AMR\n\x7f"),
                               damaged.completion());
  // The clock has not moved since the call, so a damaged file must be reported from within it.
  EXPECT_EQ(damaged.calls, 1);
  EXPECT_TRUE(damaged.error);
  EXPECT_FALSE(devices.isPlaying());
}

struct Ear : platform::media::ChatDeviceManagerDelegate {
  void proximitySensorChanged(bool close) override { changes << close; }
  QList<bool> changes;
};

TEST(ChatDeviceManager, TheProximitySwitchReportsChangesOnlyWhileOn) {
  auto& devices = ChatDeviceManager::shared();
  auto ear = std::make_shared<Ear>();
  devices.setDelegate(ear);
  devices.proximityChanged(true);  // off: nobody hears
  EXPECT_TRUE(ear->changes.isEmpty());
  EXPECT_TRUE(devices.enableProximitySensor());
  devices.proximityChanged(true);
  devices.proximityChanged(true);  // no change
  devices.proximityChanged(false);
  EXPECT_EQ(ear->changes, (QList<bool>{true, false}));
  devices.proximityChanged(true);
  EXPECT_TRUE(devices.isCloseToUser());
  EXPECT_TRUE(devices.disableProximitySensor());
  EXPECT_FALSE(devices.isCloseToUser());
  // Neither switching off nor this late report is passed on: the list stays at true, false, true.
  devices.proximityChanged(false);
  EXPECT_EQ(ear->changes.size(), 3);
}

}  // namespace
