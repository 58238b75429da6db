// The audio page: its length and time texts, the toolbars of recording and playback, the
// recording limit on the platform clock, permission, cancel, and play mode's background
// fetch.

#include "HMAudioVC.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "../platform/ui/UiTestSupport.h"
#include "HMMoreChildBase.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/kits/MotionKit.h"
#include "platform/kits/SpeechKit.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/SoundRecorder.h"
#include "platform/ui/Navigation.h"
#include "ui/TestDriver.h"

using namespace platform::ui;
using platform::media::AudioSession;
namespace drv = platform::ui::testing;

namespace {

class Recorded : public QObject, public HMAudioVCDelegate {
 public:
  QStringList heard;
  QString path;
  void hm_audioController_didFinishRecodingAudioWithPath(HMAudioVC*, const QString& p) override {
    heard << "upload";
    path = p;
  }
  void hm_audioControllerDidFinishPlayingAudio(HMAudioVC*) override { heard << "played"; }
  void hm_audioControllerDidCancel(HMAudioVC*) override { heard << "cancel"; }
};

// The page presented in its own navigation stack over a screen.
struct Stage {
  explicit Stage(qint64 type, double length, const QString& profile = "375x667")
      : window(hc::test::shownWindow(profile)) {
    host = new HMMoreThirdBase;
    window->setRootViewController(new NavigationController(host));
    page = HMAudioVC::initWithType_length(type, length);
    page->setAudioDelegate(&delegate);
    host->presentViewController(new NavigationController(page), false);
    drv::advance(500);
  }
  QStringList bar() const { return page->toolbar()->layoutTitles(); }
  bool enabled(const QString& title) const {
    for (ToolbarItem* i : page->toolbar()->items()) {
      if (i->title() == title) return i->isEnabled();
    }
    return false;
  }
  std::unique_ptr<Window> window;
  HMMoreThirdBase* host;
  HMAudioVC* page;
  Recorded delegate;
};

}  // namespace

TEST(HMAudioVC, LengthsAndTimeTexts) {
  const struct {
    double asked;
    unsigned kept;
  } lengths[] = {{0, 60}, {121, 60}, {120, 120}, {120.5, 60}, {30.9, 30}, {-5, 60}};
  for (const auto& c : lengths) {
    std::unique_ptr<HMAudioVC> page(HMAudioVC::initWithType_length(0, c.asked));
    EXPECT_EQ(page->audioLength(), c.kept) << c.asked;
  }
  EXPECT_EQ(HMAudioVC::timeStringForTimeInterval(3700.9), "01:01:40");
  EXPECT_EQ(HMAudioVC::timeStringForTimeInterval(3599), "59:59");
  EXPECT_EQ(HMAudioVC::timeStringForTimeInterval(0.5), "00:00");
}

TEST(HMAudioVC, RecordingStopsAtTheLimitAndRestoresTheSession) {
  platform::media::SoundInput::install([] {
    return std::make_unique<platform::media::ScriptedSoundInput>(QByteArray(44100 * 2, '\x10'));
  });
  Stage s(0, 60);
  EXPECT_EQ(s.bar(), (QStringList{"开始播放", "|", "开始录音", "|", "上传录音"}));
  EXPECT_FALSE(s.enabled("开始播放"));
  EXPECT_FALSE(s.enabled("上传录音"));
  EXPECT_TRUE(s.enabled("开始录音"));  // permission granted
  AudioSession::shared().setCategory("ambient");
  const bool awake = platform::kits::IdleTimer::shared().isIdleTimerDisabled();

  s.page->startRecording();
  EXPECT_EQ(s.bar(), (QStringList{"停止录音", "|", "暂停录音", "|", "上传录音"}));
  EXPECT_EQ(AudioSession::shared().category(), "record");
  EXPECT_TRUE(platform::kits::IdleTimer::shared().isIdleTimerDisabled());
  drv::advance(10'000);
  EXPECT_EQ(s.page->timeLabel()->text(), "当前录制:00:10");
  s.page->pauseRecording();
  EXPECT_EQ(s.bar(), (QStringList{"停止录音", "|", "继续录音", "|", "上传录音"}));
  drv::advance(30'000);  // paused time does not count
  s.page->continueRecording();
  drv::advance(49'050);
  EXPECT_EQ(s.page->timeLabel()->text(), "当前录制:00:59");
  EXPECT_TRUE(s.page->audioRecorder()->isRecording());
  drv::advance(1'000);  // the 60 s limit: the recorder stops by itself
  EXPECT_FALSE(s.page->audioRecorder()->isRecording());
  EXPECT_EQ(s.bar(), (QStringList{"开始播放", "|", "开始录音", "|", "上传录音"}));
  EXPECT_TRUE(s.enabled("开始播放"));
  EXPECT_TRUE(s.enabled("上传录音"));
  EXPECT_EQ(AudioSession::shared().category(), "ambient");
  EXPECT_EQ(platform::kits::IdleTimer::shared().isIdleTimerDisabled(), awake);
  const QString path = s.page->recordingFilePath();
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_TRUE(path.endsWith(".aac"));

  // Playback of the recording, then stop: back to the recording toolbar.
  s.page->startPlayback();
  EXPECT_EQ(s.bar(), (QStringList{"暂停播放", "|", "停止播放", "|", "上传录音"}));
  ASSERT_TRUE(s.page->audioPlayer());
  EXPECT_NEAR(s.page->audioPlayer()->duration(), 60, 0.2);
  s.page->stopPlayback();
  EXPECT_EQ(s.bar(), (QStringList{"开始播放", "|", "开始录音", "|", "上传录音"}));

  s.page->uploadRecording();
  EXPECT_EQ(s.delegate.heard, QStringList{"upload"});
  EXPECT_EQ(s.delegate.path, path);
  drv::screenshot("audio_record_375x667", s.window.get());
}

// The recording is handed over once: a quick second tap on "上传录音" (it lands while the
// page slides away) hands nothing more, so the delegate uploads once.
TEST(HMAudioVC, AQuickDoubleTapHandsTheRecordingOverOnce) {
  platform::media::SoundInput::install([] {
    return std::make_unique<platform::media::ScriptedSoundInput>(QByteArray(44100 * 2, '\x10'));
  });
  Stage s(0, 60);
  s.page->startRecording();
  drv::advance(2'000);
  s.page->stopRecording();
  drv::advance(100);
  ToolbarItem* upload = nullptr;
  for (ToolbarItem* i : s.page->toolbar()->items()) {
    if (i->title() == "上传录音") upload = i;
  }
  ASSERT_TRUE(upload && upload->isEnabled() && upload->button());
  QPointer<Button> key = upload->button();
  drv::tap(key);
  if (key) drv::tap(key);
  EXPECT_EQ(s.delegate.heard, QStringList{"upload"});
}

TEST(HMAudioVC, WithoutPermissionNothingRecordsAndCancelDeletesTheFile) {
  platform::kits::SpeechKit::shared().setRecordPermission(false);
  Stage s(0, 30);
  EXPECT_FALSE(s.enabled("开始录音"));
  platform::kits::SpeechKit::shared().setRecordPermission(true);

  Stage t(0, 30, "320x568");
  t.page->startRecording();
  drv::advance(2'000);
  t.page->stopRecording();
  const QString path = t.page->recordingFilePath();
  ASSERT_TRUE(QFile::exists(path));
  t.page->cancel();
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(t.delegate.heard, QStringList{"cancel"});
}

// The edge swipe and Escape leave the page as "取消" does: the delegate hears the cancel,
// and without one the page dismisses itself and the screen below shows again.
TEST(HMAudioVC, TheEdgeSwipeAndEscapeCancel) {
  for (const bool swipe : {true, false}) {
    SCOPED_TRACE(swipe ? "edge swipe" : "Escape");
    const auto leave = [swipe](Stage& s) {
      if (swipe) {
        drv::swipe(s.page->view(), QPoint(5, 300), 1, 0, 150);
      } else {
        QTest::keyClick(s.window.get(), Qt::Key_Escape);
      }
      drv::advance(ViewController::kPresentDurationMs + 100);
    };
    Stage told(0, 30);
    leave(told);
    EXPECT_EQ(told.delegate.heard, QStringList{"cancel"});

    Stage alone(0, 30);
    alone.page->setAudioDelegate(nullptr);
    leave(alone);
    EXPECT_EQ(alone.host->presentedViewController(), nullptr);
    EXPECT_TRUE(alone.host->view()->isVisible());
  }
}

TEST(HMAudioVC, PlayModeFetchesInTheBackground) {
  hc::fakes::WebServicesFake fake;
  // A recording to serve: made by a page of record mode.
  Stage rec(0, 5);
  rec.page->startRecording();
  drv::advance(6'000);
  QFile f(rec.page->recordingFilePath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  fake.on("/a.aac", hc::fakes::FakeAnswer::text(f.readAll(), 200, "audio/aac"));

  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Stage s(1, 0, profile);
    s.page->setPlayURL(fake.baseUrl() + "/a.aac");
    EXPECT_EQ(s.bar(), (QStringList{"暂停播放", "|", "开始播放", "|", "停止播放"}));
    EXPECT_EQ(s.page->timeLabel()->text(), "当前播放:00:00/00:00");
    EXPECT_FALSE(s.enabled("暂停播放"));
    EXPECT_FALSE(s.enabled("停止播放"));
    drv::screenshot(QString("audio_play_%1").arg(profile), s.window.get());
    s.page->startPlayback();
    EXPECT_FALSE(s.enabled("开始播放"));
    EXPECT_TRUE(s.enabled("暂停播放"));
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->audioPlayer() != nullptr; }));
    drv::advance(2'000);
    EXPECT_TRUE(s.page->timeLabel()->text().endsWith("/00:05"))
        << s.page->timeLabel()->text().toStdString();
    // The end of playback runs the stop key: the delegate hears it.
    drv::advance(5'000);
    ASSERT_TRUE(hc::test::waitUntil([&] { return !s.delegate.heard.isEmpty(); }));
    EXPECT_EQ(s.delegate.heard, QStringList{"played"});
  }
  // Not a web address: nothing is fetched, the keys still switch.
  Stage bad(1, 0);
  bad.page->setPlayURL("file:///etc/passwd");
  bad.page->startPlayback();
  drv::advance(1'000);
  EXPECT_FALSE(bad.page->audioPlayer());
  EXPECT_TRUE(bad.enabled("暂停播放"));
}
