// The voice overlay with the scripted recogniser: when what was heard goes to
// the TV.

#include "ZEVRemoteVioceView.h"

#include "TvPadTestSupport.h"
#include "platform/kits/SpeechKit.h"

using namespace tvpads;
using platform::kits::SpeechKit;
using platform::kits::SpeechPiece;

namespace {

const QString kVoice = "ZEV_COMMAND_VOICE_TEXT ";

struct Voice {
  // `utterance`: what the recogniser hears in this session, answered when it is stopped.
  explicit Voice(Host& host, const QList<SpeechPiece>& utterance = {}) {
    SpeechKit::shared().setRecognizerFactory({});
    recogniser = SpeechKit::shared().scripted();
    if (!utterance.isEmpty()) recogniser->queueUtterance(utterance);
    view = new ZEVRemoteVioceView(host.view()->rect(), host.view());
    view->show();
    drv::processEvents();
  }
  // Delivers a result as the kit does and lets it reach the overlay.
  void hear(const QString& text, bool isLast) {
    recogniser->emitResults({SpeechPiece{text, 90}}, isLast);
    for (int i = 0; i < 4; ++i) hc::test::processEvents();
  }
  void tap() { drv::tap(view, QPoint(40, 300)); }
  platform::kits::ScriptedSpeechRecognizer* recogniser;
  QPointer<ZEVRemoteVioceView> view;
};

}  // namespace

TEST(VoiceOverlay, SpeechThenATapSendsTheWholeTextOnceWhenRecognitionEnds) {
  ConnectedTv tv(1);
  Host host;
  Voice v(host, QList<SpeechPiece>{SpeechPiece{"电视", 95}});
  ASSERT_TRUE(v.recogniser->isListening());
  EXPECT_EQ(v.recogniser->parameterForKey("domain"), "iat");
  EXPECT_EQ(v.recogniser->parameterForKey("vad_eos"), "10000");
  EXPECT_EQ(v.recogniser->parameterForKey("asr_ptt"), "0");
  EXPECT_EQ(v.recogniser->parameterForKey("result_type"), "plain");
  drv::advance(2000);
  drv::screenshot("tv_voice_listening_375x667", host.window.get());
  v.hear("打开", false);
  EXPECT_TRUE(tv.take().isEmpty());  // partial results are only collected
  v.tap();
  EXPECT_EQ(v.view->m_tipLabel()->text(), "正在识别");
  drv::advance(1499);
  EXPECT_EQ(v.recogniser->stopCount(), 0);
  drv::advance(1);
  EXPECT_EQ(v.recogniser->stopCount(), 1);
  v.recogniser->flush();
  for (int i = 0; i < 6; ++i) hc::test::processEvents();
  EXPECT_EQ(str(tv.take()), str(QStringList({kVoice + "打开电视"})));
  drv::advance(ZEVRemoteVioceView::kFadeMs);
  hc::test::processEvents();
  EXPECT_TRUE(v.view.isNull());
  EXPECT_TRUE(tv.take().isEmpty());  // exactly once
}

TEST(VoiceOverlay, ATapBeforeAnyTextSendsTextThatComesDuringTheFadeAtOnce) {
  ConnectedTv tv(1);
  Host host;
  Voice v(host);
  v.tap();
  drv::advance(ZEVRemoteVioceView::kRecognisingMs);
  EXPECT_EQ(v.recogniser->stopCount(), 0);  // nothing heard: not stopped
  EXPECT_TRUE(v.view->shouldDelay());
  drv::advance(300);  // in the fade
  drv::screenshot("tv_voice_closing_375x667", host.window.get());
  v.hear("你好", false);
  EXPECT_EQ(str(tv.take()), str(QStringList({kVoice + "你好"})));
  v.hear("呀",
         true);  // the last result before the fade ends: the whole text again
  EXPECT_EQ(str(tv.take()), str(QStringList({kVoice + "你好呀"})));
}

// Each text goes to the TV once: text that came during the fade was sent at once, and a
// final result that brings nothing new (or a partial one) does not send it again.
TEST(VoiceOverlay, TextSentDuringTheFadeIsNotSentAgainByTheFinalResult) {
  ConnectedTv tv(1);
  Host host;
  Voice v(host);
  v.tap();
  drv::advance(ZEVRemoteVioceView::kRecognisingMs + 300);
  v.hear("你好", false);
  EXPECT_EQ(str(tv.take()), str(QStringList({kVoice + "你好"})));
  v.hear("", false);
  v.hear("", true);
  EXPECT_TRUE(tv.take().isEmpty()) << "the same text went to the TV again";
}

TEST(VoiceOverlay, AfterTheFadeNothingIsSentAndTheMicrophoneIsOff) {
  ConnectedTv tv(1);
  Host host;
  Voice v(host);
  v.tap();
  drv::advance(ZEVRemoteVioceView::kRecognisingMs + ZEVRemoteVioceView::kFadeMs);
  hc::test::processEvents();
  EXPECT_TRUE(v.view.isNull());
  // Still listening when the fade ended: cancelled, not left on.
  EXPECT_FALSE(v.recogniser->isListening());
  v.hear("太晚了", true);
  EXPECT_TRUE(tv.take().isEmpty());
}

TEST(VoiceOverlay, ListeningEndsTenAndAHalfSecondsAfterOpening) {
  for (const QString profile : {"375x667", "320x568"}) {
    ConnectedTv tv(1);
    Host host(profile);
    Voice v(host);
    drv::advance(5000);
    EXPECT_NEAR(v.view->m_progress(), 0.5, 1e-5);
    drv::screenshot("tv_voice_" + profile, host.window.get());
    drv::advance(5499);
    EXPECT_EQ(v.view->m_tipLabel()->text(), "请说话");
    EXPECT_GT(v.view->m_progress(), 1.0f);  // twenty steps of 0.05: just above 1
    drv::advance(1);
    EXPECT_EQ(v.view->m_tipLabel()->text(), "正在识别");
    EXPECT_FALSE(v.view->isTimerRunning());
    drv::advance(ZEVRemoteVioceView::kRecognisingMs + ZEVRemoteVioceView::kFadeMs);
    hc::test::processEvents();
    EXPECT_TRUE(v.view.isNull());
    EXPECT_TRUE(tv.take().isEmpty());  // nothing was said
  }
}

// On the desktop the user types the phrase while the overlay listens. The overlay stops
// listening only once text came, so the typed phrase must come without a stop; it
// reaches the TV once, whether typed before the overlay closes or while it fades.
TEST(VoiceOverlay, APhraseTypedOnTheDesktopReachesTheTv) {
  struct Case {
    const char* name;
    qint64 typedAfterMs;  // from the tap that ends listening
  };
  const Case cases[] = {{"typed while listening", -1},
                        {"typed while the overlay fades",
                         ZEVRemoteVioceView::kRecognisingMs + ZEVRemoteVioceView::kFadeMs / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectedTv tv(1);
    Host host;
    // What reaches the TV once the words went through the kit's queue and the overlay.
    const auto sent = [&] {
      QStringList lines;
      hc::test::waitUntil([&] {
        lines << tv.take();
        return !lines.isEmpty();
      });
      return str(lines);
    };
    std::function<void(std::optional<QString>)> answer;
    SpeechKit::shared().setRecognizerFactory([&] {
      return std::make_unique<platform::kits::TextEntrySpeechRecognizer>(
          [&](auto done) { answer = std::move(done); });
    });
    QPointer<ZEVRemoteVioceView> view = new ZEVRemoteVioceView(host.view()->rect(), host.view());
    view->show();
    drv::processEvents();
    ASSERT_TRUE(answer);  // the entry is on the screen
    if (c.typedAfterMs < 0) {
      answer(QString("打开电视"));
      EXPECT_EQ(sent(), str(QStringList({kVoice + "打开电视"})));
      drv::tap(view, QPoint(40, 300));
      drv::advance(ZEVRemoteVioceView::kRecognisingMs + ZEVRemoteVioceView::kFadeMs);
    } else {
      drv::tap(view, QPoint(40, 300));
      drv::advance(c.typedAfterMs);
      ASSERT_FALSE(view.isNull());
      EXPECT_TRUE(view->shouldDelay());
      answer(QString("打开电视"));
      EXPECT_EQ(sent(), str(QStringList({kVoice + "打开电视"})));
      drv::advance(ZEVRemoteVioceView::kFadeMs);
    }
    hc::test::processEvents();
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(tv.take().isEmpty());  // once
    SpeechKit::shared().setRecognizerFactory({});
  }
}
