// The voice screen and its recogniser: joining the kit's pieces, the short-press stop,
// start failures, the conversation rows, the bubbles, and the screen as the user sees it.

#include "HMVoiceVC.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ACLanguageUtil.h"
#include "ContentServicesFake.h"
#include "HMDBListDao.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMNotificationNames.h"
#include "HMPromptBar.h"
#include "HomeTestSupport.h"
#include "IrTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/SpeechKit.h"
#include "platform/media/AudioRoute.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;
using platform::kits::SpeechKit;
using platform::kits::SpeechPiece;

namespace {

QString voiceText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

struct Reports : QObject, HMVoiceRecognizerDelegate {
  void resultOfVoiceRecognizer_content(qint64 type, const QString& content) override {
    got << QStringLiteral("%1:%2").arg(type).arg(content);
  }
  QStringList got;
};

platform::kits::ScriptedSpeechRecognizer& kit() { return *SpeechKit::shared().scripted(); }

// Where `w`'s centre is drawn (the screen may be upside down).
QPoint drawnCentre(QWidget* w) { return mapToDrawn(w, QPointF(w->rect().center())).toPoint(); }
void press(QWidget* w) {
  QTest::mousePress(w->window()->windowHandle(), Qt::LeftButton, {}, drawnCentre(w));
  drv::processEvents();
}
void release(QWidget* w) {
  QTest::mouseRelease(w->window()->windowHandle(), Qt::LeftButton, {}, drawnCentre(w));
  drv::processEvents();
}

// Waits until the kit's deliveries and the recogniser's hops to the main queue are done.
void settle() {
  kit().flush();
  hc::test::processEvents();
  hc::test::processEvents();
}

}  // namespace

TEST(HMVoiceRecognizer, JoinsPiecesAndReportsOnMain) {
  HMVoiceRecognizer rec;
  Reports r;
  rec.setDelegate(&r);
  EXPECT_EQ(SpeechKit::shared().appId(), "5a1b2c3d");  // keys.speechAppId
  struct Case {
    std::function<void()> script;
    QString expected;
  };
  const Case cases[] = {
      {[] {
         kit().queueUtterance({{"打开", 80}, {"电视", 90}, {"机", 100}});
       },
       "0:打开电视机(置信度:100)\n"},
      {[] {
         kit().queueUtterance({{"关机", 70}});
       },
       "0:关机(置信度:70)\n"},
      // Place markers in the words are words: the confidence goes only where it belongs.
      {[] {
         kit().queueUtterance({{"第%2台", 80}, {"%1号机", 100}});
       },
       "0:第%2台%1号机(置信度:100)\n"},
      {[] {
         kit().queueUtterance({{"%2号机", 100}});
       },
       "0:%2号机(置信度:100)\n"},
      {[] { kit().queueError(20001, "网络错误"); }, "1:网络错误"},
      {[] { kit().queueError(0, "结束"); }, "2:"},  // code 0 ends listening
      {[] {}, "0:"},                                // nothing heard
  };
  for (const Case& c : cases) {
    r.got.clear();
    c.script();
    rec.startRecognizing();
    EXPECT_TRUE(rec.isListening());
    hc::test::advance(700);  // a press long enough to stop at once
    rec.stopRecognizing();
    settle();
    EXPECT_EQ(r.got, QStringList{c.expected});
  }
  EXPECT_EQ(kit().parameterForKey("domain"), "iat");
  EXPECT_EQ(kit().parameterForKey("result_type"), "plain");
}

TEST(HMVoiceRecognizer, AShortPressRecordsOneMoreSecondAndASecondStartFails) {
  HMVoiceRecognizer rec;
  Reports r;
  rec.setDelegate(&r);
  kit().queueText("音量加");
  rec.startRecognizing();
  hc::test::advance(300);
  rec.stopRecognizing();
  EXPECT_TRUE(kit().isListening());  // still recording
  rec.startRecognizing();            // while listening: the start failure, recording goes on
  settle();
  EXPECT_EQ(r.got, QStringList{"1:" + HMVoiceRecognizer::kStartServiceFailed});
  EXPECT_EQ(kit().startCount(), 1);
  hc::test::advance(999);
  EXPECT_TRUE(kit().isListening());
  hc::test::advance(1);
  EXPECT_FALSE(kit().isListening());
  settle();
  EXPECT_EQ(r.got.last(), "0:音量加(置信度:100)\n");

  r.got.clear();
  kit().setFailNextStart(true);
  rec.startRecognizing();
  settle();
  EXPECT_EQ(r.got, QStringList{"1:" + HMVoiceRecognizer::kStartRecordFailed});
}

class VoiceScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    irtest::installShippedDatabase();
    ASSERT_TRUE(HMDBListDao::sharedListDao().initDBList(false));
    fake.useForAllServers();
    hc::fakes::serveContentScript(fake, [](const QJsonObject& keyword) {
      return QJsonObject{{"header", "RaravAzoz"}, {"answer", "#show收到：" + keyword.value("keyword").toString()}};
    });
  }

  HMVoiceVC* open(const QString& profile) {
    stack = std::make_unique<hometest::Stack>(profile);
    auto* vc = new HMVoiceVC;
    stack->push(vc);
    return vc;
  }

  // Holds the record button, lets go after `holdMs`, and waits for the answer.
  void speak(HMVoiceVC* vc, const QString& words, int confidence = 100) {
    kit().queueUtterance({SpeechPiece{words, confidence}});
    const auto rows = vc->arrayTable().size();
    QWidget* b = vc->recordButton();
    press(b);
    EXPECT_EQ(vc->labelTip()->text(), voiceText("VOICE_RELEASE_SEND"));
    hc::test::advance(800);
    release(b);
    settle();
    if (confidence == 100) {
      EXPECT_TRUE(hc::test::waitUntil([&] { return vc->arrayTable().size() != rows; }));
      drv::advance(400);
    }
  }

  hc::fakes::WebServicesFake fake;
  std::unique_ptr<hometest::Stack> stack;
};

TEST_F(VoiceScreen, ASureCommandAddsTheQuestionAndItsAnswer) {
  for (const QString profile : {"375x667", "320x568"}) {
    HMVoiceVC* vc = open(profile);
    ASSERT_EQ(vc->arrayTable().size(), 1);  // the opening prompt
    EXPECT_EQ(vc->arrayTable()[0].side, "him");
    EXPECT_EQ(vc->labelTip()->text(), voiceText("VOICE_HOLD_TALK"));
    const QRect button = vc->recordButton()->geometry();
    EXPECT_EQ(button.top(), stack->window->height() - 100);  // H − 100.5, rounded
    EXPECT_EQ(button.center().x(), stack->window->width() / 2);
    drv::screenshot("voice_empty_" + profile, stack->window.get());

    speak(vc, "打开电视机，然后把音量调大一点");
    ASSERT_EQ(vc->arrayTable().size(), 3);
    EXPECT_EQ(vc->arrayTable()[1].text, "打开电视机，然后把音量调大一点");
    EXPECT_EQ(vc->arrayTable()[1].side, "self");
    EXPECT_EQ(vc->arrayTable()[2].text, "收到：打开电视机，然后把音量调大一点");
    EXPECT_FALSE(vc->isToastActivityExist());
    drv::screenshot("voice_answer_" + profile, stack->window.get());
  }
  // A text the kit is not sure of adds nothing and asks nothing.
  HMVoiceVC* vc = open("375x667");
  const int asked = fake.count("/redozoviru/index.php");
  speak(vc, "大概", 80);
  hc::test::processEvents();
  EXPECT_EQ(vc->arrayTable().size(), 1);
  EXPECT_EQ(fake.count("/redozoviru/index.php"), asked);
  EXPECT_FALSE(vc->isToastActivityExist());
}

// Upright (no emitter plugged in), the emitter banner may show in the band under the bar
// (the main screen shows it after a send without an emitter): the conversation starts
// below that band, so its first bubble is never under the banner, and it ends above the
// record button. At both phone sizes.
TEST_F(VoiceScreen, TheConversationLiesBetweenTheBannersBandAndTheRecordButton) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    HMVoiceVC* vc = open(profile);
    const QRect table = vc->chatTableView()->geometry();
    const int band = NavigationBar::kHeight + HMPromptBar::kHeight;
    EXPECT_GE(table.top(), band);
    EXPECT_LT(table.bottom(), vc->recordButton()->geometry().top());
    QWidget* first = vc->arrayTable().value(0).view;
    ASSERT_TRUE(first && first->isVisible());
    EXPECT_GE(first->mapTo(vc->view(), QPoint(0, 0)).y(), band);
  }
}

TEST_F(VoiceScreen, ErrorsBecomeGreyLinesAndTheNoNetworkTextStopsTheOverlay) {
  HMVoiceVC* vc = open("375x667");
  vc->resultOfVoiceRecognizer_content(0, QString());
  vc->resultOfVoiceRecognizer_content(1, voiceText("TOAST_VOICE_NO_NETWORK"));
  ASSERT_EQ(vc->arrayTable().size(), 3);
  EXPECT_EQ(vc->arrayTable()[1].text, voiceText("TOAST_VOICE_NOT_TALK"));
  EXPECT_EQ(vc->arrayTable()[2].text, voiceText("TOAST_VOICE_NO_NETWORK"));
  EXPECT_FALSE(vc->isNetworking());
  // Releasing now shows no overlay until a text arrives.
  kit().queueError(20001, voiceText("TOAST_VOICE_NO_NETWORK"));
  QWidget* b = vc->recordButton();
  press(b);
  hc::test::advance(800);
  release(b);
  EXPECT_FALSE(vc->isToastActivityExist());
  settle();
  drv::screenshot("voice_errors_375x667", stack->window.get());
  vc->resultOfVoiceRecognizer_content(0, "嗯(置信度:60)\n");
  EXPECT_TRUE(vc->isNetworking());
}

TEST_F(VoiceScreen, WithTheEmitterBelowTheScreenIsDrawnUpsideDownAndStillTalks) {
  platform::media::AudioRoute::shared().changeRoute("Headphones",
                                                    platform::media::AudioRoute::Unknown);
  for (const QString profile : {"375x667", "320x568"}) {
    HMVoiceVC* vc = open(profile);
    drv::advance(300);  // the turn starts 0.5 s after loading (the push took 0.35 s) ...
    const double midway = rotation(vc->view());
    EXPECT_GT(midway, 0.0);
    EXPECT_LT(midway, M_PI);
    drv::screenshot("voice_turning_" + profile, stack->window.get());
    drv::advance(300);  // ... and lasts 0.3 s
    ASSERT_DOUBLE_EQ(rotation(vc->view()), M_PI);
    // The record button, at the screen's bottom, shows at the top of the window.
    EXPECT_LT(drawnCentre(vc->recordButton()).y(), stack->window->height() / 2);
    speak(vc, "打开电视机");
    ASSERT_EQ(vc->arrayTable().size(), 3);
    drv::screenshot("voice_turned_" + profile, stack->window.get());
  }
  platform::media::AudioRoute::shared().changeRoute("Speaker",
                                                    platform::media::AudioRoute::Unknown);
}

// The emitter's plug bounces: each report turns the screen to that report's own frames,
// however far the turn before it had gone, so nothing drifts (two reports 100 ms apart,
// then two 650 ms apart, used to leave the record button below the window).
TEST_F(VoiceScreen, PlugReportsInQuickSuccessionTurnToTheirOwnFrames) {
  HMVoiceVC* vc = open("375x667");
  QWidget* views[] = {vc->chatTableView(), vc->recordButton(), vc->labelTip()};
  QList<QRect> upright;
  for (QWidget* w : views) upright << w->geometry();
  auto report = [](bool in) {
    platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_HEADSET_IN, in);
  };
  auto framesAre = [&](int dy) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(views[i]->geometry(), upright[i].translated(0, dy)) << i;
  };
  for (qint64 apart : {100, 650}) {
    SCOPED_TRACE(apart);
    report(true);
    drv::advance(apart);
    report(false);
    drv::advance(1000);
    framesAre(0);
    EXPECT_DOUBLE_EQ(rotation(vc->view()), 0);
    EXPECT_LE(vc->recordButton()->geometry().bottom(), stack->window->height());
  }
  report(true);
  drv::advance(1000);
  framesAre(-64);
  EXPECT_DOUBLE_EQ(rotation(vc->view()), M_PI);
  report(false);
  drv::advance(1000);
  framesAre(0);
}

// Two commands before either answer: each answer shows under its own command.
TEST_F(VoiceScreen, EachAnswerShowsUnderItsOwnCommand) {
  HMVoiceVC* vc = open("375x667");
  fake.holdAnswers(1000);
  vc->resultOfVoiceRecognizer_content(0, "AAA(置信度:100)\n");
  ASSERT_TRUE(fake.waitForCount("/redozoviru/index.php", 1));
  vc->resultOfVoiceRecognizer_content(0, "BBB(置信度:100)\n");
  ASSERT_TRUE(fake.waitForCount("/redozoviru/index.php", 2));
  hc::test::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return vc->arrayTable().size() == 5; }));
  QStringList texts;
  for (const auto& row : vc->arrayTable().mid(1)) texts << row.text;
  // In whichever order the answers came, each follows its own command.
  for (int i = 0; i < 4; i += 2) {
    EXPECT_EQ(texts[i + 1], "收到：" + texts[i]) << texts.join(" / ").toStdString();
  }
  QStringList questions{texts[0], texts[2]};
  questions.sort();
  EXPECT_EQ(questions, (QStringList{"AAA", "BBB"}));
}

TEST_F(VoiceScreen, SixteenRowsLoseTheRowsAtThreeFiveAndSeven) {
  HMVoiceVC* vc = open("375x667");
  for (int i = 1; i < 16; ++i) vc->showErrorMessage(QString::number(i));
  ASSERT_EQ(vc->arrayTable().size(), 16);
  vc->showMessage("q", "a");
  QStringList texts;
  for (const auto& row : vc->arrayTable()) texts << row.text;
  EXPECT_EQ(texts.size(), 15);
  EXPECT_EQ(texts.mid(0, 8),
            (QStringList{voiceText("VOICE_PROMPT"), "1", "2", "4", "6", "8", "9", "10"}));
  EXPECT_EQ(texts.mid(13), (QStringList{"q", "a"}));
}

TEST(HMVoiceVCBubbles, TextsCutIntoGlyphsAndEmoticonsAndWrapAt150Points) {
  struct Case {
    QString text;
    QStringList pieces;
  };
  const Case cases[] = {
      {"[/smile]abc", {"[/smile]", "abc"}},
      {"hi[/]yo", {"hi", "[/]", "yo"}},
      {"a]b[/c", {"a]b[/c"}},  // no complete token: one piece
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(HMVoiceVC::getImageRange(c.text), c.pieces) << c.text.toStdString();

  HMVoiceVC vc;
  std::unique_ptr<QWidget> one(vc.assembleMessageAtIndex_from("[/smile]abc", 0));
  EXPECT_EQ(one->findChildren<ImageView*>().size(), 1);
  EXPECT_EQ(one->findChildren<Label*>().size(), 3);
  EXPECT_EQ(one->property("measuredHeight").toReal(), 0);  // one line: the bubble's 40 points hold it
  std::unique_ptr<QWidget> longer(vc.assembleMessageAtIndex_from(QString(40, u'字'), 1));
  EXPECT_EQ(longer->property("measuredWidth").toReal(), 150);
  const qreal h = longer->property("measuredHeight").toReal();
  EXPECT_GE(h, 18 * 3);
  EXPECT_EQ(int(h) % 18, 0);
}
