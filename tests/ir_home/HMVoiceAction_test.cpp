// Voice commands: the parse request, the reply table, the remote's search, the
// air-conditioner state shared with the remote tab, the volume repetition and the
// answers without an emitter.

#include "HMVoiceAction.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QUrl>

#include "ACLanguageUtil.h"
#include "CLAir.h"
#include "ContentServicesFake.h"
#include "HMDBListDao.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMIrEvents.h"
#include "HMLiveRemotes.h"
#include "IrTestSupport.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/media/AudioRoute.h"

using hc::fakes::WebServicesFake;
using platform::media::AudioRoute;

namespace {

// Reads the expected text from the same string table and language as the app, so the tests do not
// depend on the wording.
QString voiceActionText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

// Keeps every text the voice action gives, in order, so that a second answer to one command shows
// up as a longer list.
class Answers : public QObject, public HMVoiceActionDelegation {
 public:
  void showAnswer(const QString& text) override { texts << text; }
  QStringList texts;
};

class VoiceAction : public ::testing::Test {
 protected:
  // The order matters: the database has to be in place before the remote list is opened, and both
  // before add() looks up types and brands. The servers are pointed at the fake before any command
  // can be sent.
  void SetUp() override {
    irtest::installShippedDatabase();
    ASSERT_TRUE(HMDBListDao::sharedListDao().initDBList(false));
    ASSERT_TRUE(fake.isListening());
    fake.useForAllServers();
    // The handler reads the fixture's reply when a request arrives, not when it is registered, so
    // run() can change the answer for each command without registering again.
    hc::fakes::serveContentScript(fake, [this](const QJsonObject&) { return reply; });
    // The headphone route stands for a plugged-in emitter. The route is shared between tests, so
    // it is set for each one.
    AudioRoute::shared().changeRoute("Headphones", AudioRoute::Unknown);
    // Notes the test clock's time for each code sent and ignores other events. The number of
    // entries is the number of sends, and their distances are the repeat interval.
    HMIrEvents::setSink({[this](const QString& id, const QVariantMap&) {
                           if (id == "id_codesend") sendTimes << hc::test::clock().nowMs();
                         },
                         {}});
    tv = add(1, "Sony", 0);
    air = add(3, "Gree", 0);
    action.setDelegate(&answers);
  }
  // The sink holds a pointer to this fixture, so it is removed before the fixture is destroyed.
  void TearDown() override { HMIrEvents::setSink({}); }

  // Stores a remote in the list and answers it. The id is built from type and brand, "r3_Gree" for
  // example, so two remotes of one type and brand in a test would share an id. Count picks the
  // code set from zero: 4 is the fifth.
  CLDevicePtr add(qint64 typeId, const QString& brandEn, qint64 count) {
    auto type = HMGainIrData::sharedInstance().getTypeObjWithTypeId(typeId);
    auto brand = HMGainIrData::sharedInstance().getBrandObjWithTypeId_brandNameEn(typeId, brandEn);
    EXPECT_TRUE(type && brand);
    CLDevicePtr d = CLDevice::initWithType_Brand_Count_remoteId_showName(
        type, *brand, count, QStringLiteral("r%1_%2").arg(typeId).arg(brandEn), brandEn);
    EXPECT_TRUE(HMGainListData::sharedInstance().insertToTableWith(*d));
    return d;
  }

  // Runs one command whose parsed reply is `r`; answers the texts given meanwhile.
  QStringList run(const QJsonObject& r) {
    // The words sent do not matter here, because the fixture's handler ignores them and gives this
    // reply.
    reply = r;
    return say("打开");
  }
  // Says `words`; the texts answered.
  QStringList say(const QString& words) {
    // Both lists are emptied first, so what the caller reads afterwards belongs to this command
    // alone.
    answers.texts.clear();
    sendTimes.clear();
    action.voiceAction(words);
    EXPECT_TRUE(hc::test::waitUntil([&] { return !answers.texts.isEmpty(); }));
    // The wait ends at the first answer. Events still queued are handled before returning, so a
    // second answer is caught too.
    hc::test::processEvents();
    return answers.texts;
  }

  // Builds a parsed command. A null value or times is left out of the object altogether, while an
  // empty string is sent as it is, so a test can tell a missing field from an empty one.
  static QJsonObject command(const QString& model, const QString& brand, int feature,
                             const QJsonValue& value = QJsonValue(), const QJsonValue& times = QJsonValue()) {
    QJsonObject o{{"header", "RaravAzoz"}, {"model", model}, {"brand", brand}, {"feature", feature}};
    if (!value.isNull()) o["value"] = value;
    if (!times.isNull()) o["times"] = times;
    return o;
  }

  // Goes through the list and HMLiveRemotes to reach the shared model that commands act on, rather
  // than the object add() created. The cast gives null if the remote is not an air conditioner.
  std::shared_ptr<CLAir> liveAir() {
    CLDevicePtr live = HMLiveRemotes::sharedInstance().liveDevice(
        HMGainListData::sharedInstance().getDeviceWithRemoteID(air->remoteID()));
    return std::dynamic_pointer_cast<CLAir>(live->model());
  }

  WebServicesFake fake;
  QJsonObject reply;
  Answers answers;
  // Members are destroyed in reverse order, so the action goes before the delegate it reports to
  // and the fake server it talks to.
  HMVoiceAction action;
  CLDevicePtr tv, air;
  QList<qint64> sendTimes;
};

// Which confirmation is given is not fixed, so any text from the table will do, but there must be
// exactly one.
bool isConfirmation(const QStringList& texts) {
  return texts.size() == 1 && HMVoiceAction::answerArray().contains(texts[0]);
}

}  // namespace

TEST_F(VoiceAction, SendsTheRecognisedTextAsOnePercentEncodedJsonField) {
  run(QJsonObject{{"header", "RaravAzoz"}, {"answer", "#show"}});
  const auto r = fake.last("/redozoviru/index.php");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->method, "POST");
  // The body is compared byte for byte, so the field order counts: QJsonObject keeps its keys
  // sorted, which gives this alphabetical order.
  const QByteArray json =
      R"({"currentApp":"","device":"phone","header":"zev","keyword":"打开","mac":"","version":"1.0"})";
  // The JSON text is encoded as a whole, quotes and braces included, and words go as their UTF-8
  // bytes: 打 becomes %E6%89%93.
  EXPECT_EQ(r->body, "phonekeyword=" + QUrl::toPercentEncoding(QString::fromUtf8(json)));
}

TEST_F(VoiceAction, EveryReplyGetsExactlyOneAnswer) {
  auto& live = *liveAir();
  struct Case {
    const char* what;
    QJsonObject reply;
    std::function<void()> before;
    QString answer;  // empty: a confirmation
    int sends;
  };
  // The rows around the limits show the ranges: 16 degrees is sent while 15 and 31 are refused,
  // and fan speeds 4 and -1 are refused. A step up at 30 or down at 16 gets an answer of its own.
  // Values come both as text and as numbers, and both have to be understood.
  const Case cases[] = {
      {"wrong header",
       QJsonObject{{"header", "zev"}, {"answer", "#show你好"}},
       {},
       voiceActionText("TOAST_VOICE_CHECK_NETWORK"),
       0},
      {"not JSON", QJsonObject{}, {}, voiceActionText("TOAST_VOICE_CHECK_NETWORK"), 0},
      {"shown answer",
       QJsonObject{{"header", "RaravAzoz"}, {"answer", "#show今天晴"}},
       {},
       "今天晴",
       0},
      {"add",
       QJsonObject{{"header", "RaravAzoz"}, {"op", "add"}},
       {},
       voiceActionText("TOAST_VOICE_DEVICE_NO_FUNCTION"),
       0},
      {"delete",
       QJsonObject{{"header", "RaravAzoz"}, {"op", "delete"}},
       {},
       voiceActionText("TOAST_VOICE_DEVICE_NO_FUNCTION"),
       0},
      {"no such remote",
       command("冰箱", "", 10),
       {},
       voiceActionText("TOAST_VOICE_NOT_USED_DEVICE"),
       0},
      {"other brand",
       command("电视", "三星", 10),
       {},
       voiceActionText("TOAST_VOICE_NOT_USED_DEVICE"),
       0},
      {"TV power, any brand", command("电视", "", 10), {}, {}, 1},
      {"TV feature as text",
       [] {
         // command() takes a number, so the feature is replaced here by text; the reply has to
         // work in either form.
         QJsonObject o = command("电视", "索尼", 0);
         o["feature"] = "17";
         return o;
       }(),
       {},
       {},
       1},
      {"DVD key on a TV",
       command("电视", "索尼", 35),
       {},
       voiceActionText("TOAST_VOICE_DEVICE_NO_FUNCTION"),
       0},
      {"warmest", command("空调", "格力", 21), [&] { live.airStatus().setTemperatureStatus(30); },
       voiceActionText("TOAST_VOICE_TEMP_HIGHEST"), 0},
      {"coolest", command("空调", "格力", 22), [&] { live.airStatus().setTemperatureStatus(16); },
       voiceActionText("TOAST_VOICE_TEMP_LOWEST"), 0},
      {"31 degrees",
       command("空调", "格力", 67, "31"),
       {},
       voiceActionText("TOAST_VOICE_TEMP_RANGE"),
       0},
      {"15 degrees",
       command("空调", "格力", 67, 15),
       {},
       voiceActionText("TOAST_VOICE_TEMP_RANGE"),
       0},
      {"16 degrees", command("空调", "格力", 67, "16"), {}, {}, 1},
      {"fan speed 4",
       command("空调", "格力", 42, "4"),
       {},
       voiceActionText("TOAST_VOICE_OUTOFRANGE_WINDSPEED"),
       0},
      {"fan speed -1",
       command("空调", "格力", 42, -1),
       {},
       voiceActionText("TOAST_VOICE_OUTOFRANGE_WINDSPEED"),
       0},
      {"unknown AC feature",
       command("空调", "格力", 99),
       {},
       voiceActionText("TOAST_VOICE_DEVICE_NO_FUNCTION"),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row starts from the same state, on at 25 degrees, because the shared model keeps what
    // the row before it changed.
    live.airStatus().changeStatusWithPower_mode_wind_swing_temp(1, 0, 0, 1, 25);
    // Runs after the reset, which would otherwise undo the 30 or 16 degrees the row needs.
    if (c.before) c.before();
    const auto before = live.airStatus().statusKey();
    const QStringList got = run(c.reply);
    // A row that gives {} has a null string here, which stands for a confirmation; a row with a
    // text must get precisely that text.
    if (c.answer.isNull()) {
      EXPECT_TRUE(isConfirmation(got)) << got.join("|").toStdString();
    } else {
      EXPECT_EQ(got, QStringList{c.answer});
    }
    EXPECT_EQ(sendTimes.size(), c.sends);
    if (c.sends == 0) {
      EXPECT_EQ(live.airStatus().statusKey(), before);  // nothing sent, nothing changed
    }
  }
}

// The air conditioner the remote tab shows is the one voice changes: "warmer" on a
// remote that is on at 25 °C sends the 26 °C code (never the power-off code of a fresh
// remote), and the change is announced with that remote.
TEST_F(VoiceAction, AirConditionerCommandsActOnTheSharedState) {
  CLDevicePtr shown = HMLiveRemotes::sharedInstance().liveDevice(
      HMGainListData::sharedInstance().getDeviceWithRemoteID(air->remoteID()));
  auto model = std::dynamic_pointer_cast<CLAir>(shown->model());
  ASSERT_TRUE(model);
  model->airStatus().changeStatusWithPower_mode_wind_swing_temp(1, 0, 0, 1, 25);

  // A separate model of the same code set works out the expected code, so the shared one stays at
  // 25 until the command arrives.
  auto expected = CLModel::modelWithCode<CLAir>(air->code_id());
  expected->airStatus().changeStatusWithPower_mode_wind_swing_temp(1, 0, 0, 1, 25);
  // Feature 67 sets a temperature outright, while the command below uses 21, one step up. From 25
  // both end at 26, so both must give the same code.
  const auto code26 = expected->getCodeWithFeature_operation(67, "26");
  auto off = CLModel::modelWithCode<CLAir>(air->code_id());
  const auto powerOff = off->getCodeWithFeature_operation(10, "power_off");
  ASSERT_TRUE(code26 && powerOff);
  // If the two codes were equal, the test could not tell a correct send from one made by a fresh
  // remote.
  ASSERT_NE(*code26, *powerOff);

  QList<CLDevicePtr> announced;
  auto watch = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_VOICE_AIR_UPDATE_STATUS",
      [&](const platform::core::Notification& n) { announced << n.object.value<CLDevicePtr>(); });
  EXPECT_TRUE(isConfirmation(run(command("空调", "格力", 21))));
  EXPECT_EQ(action.sendKeyArray(), code26);
  EXPECT_EQ(model->getAirTemperationStatus(), 26);
  EXPECT_EQ(model->getAirOpenStatus(), 1);
  ASSERT_EQ(announced.size(), 1);
  // Compares pointers: the announcement has to carry the very object the remote tab shows, not a
  // copy with the same contents.
  EXPECT_EQ(announced[0], shown);
  EXPECT_EQ(sendTimes.size(), 1);

  // An air conditioner whose code set is not on the phone gives no code: no confirmation,
  // nothing sent, no announcement, its state as it was.
  CLDevicePtr bare = add(3, "Haier", 4);  // its fifth code set is only on the server
  // With the first air conditioner gone, the new one is the one left for the command to find.
  HMGainListData::sharedInstance().deleteDeciceWithRemoteId(air->remoteID());
  announced.clear();
  EXPECT_EQ(run(command("空调", "海尔", 10, "ON")),
            QStringList{voiceActionText("TOAST_VOICE_DEVICE_NO_FUNCTION")});
  EXPECT_TRUE(announced.isEmpty());
  EXPECT_EQ(sendTimes.size(), 0);
  auto bareModel = std::dynamic_pointer_cast<CLAir>(HMLiveRemotes::sharedInstance().existing(bare->remoteID())->model());
  // The command asked for "ON", but without a code to send the model must stay off, or the screen
  // would show a state the appliance never got.
  EXPECT_EQ(bareModel->getAirOpenStatus(), 0);
}

TEST_F(VoiceAction, VolumeRepeatsRunOnTheClockAndTheNextCommandStopsThem) {
  struct Case {
    QJsonValue times;
    QList<qint64> offsets;
  };
  const Case cases[] = {
      {"3", {0, 300, 600}},
      {"1", {0}},
      {"0", {}},
      {"", {0}},  // an empty "times" is a single press
  };
  for (const Case& c : cases) {
    // Sends are measured from here on the test clock, which advance() moves, so the offsets come
    // out exact.
    const qint64 t0 = hc::test::clock().nowMs();
    // Even a count of "0" is confirmed, although nothing is sent for it.
    EXPECT_TRUE(isConfirmation(run(command("电视", "索尼", 19, QJsonValue(), c.times))));
    // Runs well past the last expected press, at 600 ms, so one press too many would be recorded.
    hc::test::advance(2000);
    QList<qint64> offsets;
    for (qint64 t : sendTimes) offsets << t - t0;
    EXPECT_EQ(offsets, c.offsets) << c.times.toString().toStdString();
    EXPECT_FALSE(action.isRepeating());
  }
  // A command given while a repetition runs ends it.
  run(command("电视", "索尼", 20, QJsonValue(), "5"));
  // Five presses would run until 1200 ms. After 300 ms two are out, at 0 and 300, and three are
  // still to come when the next command arrives.
  hc::test::advance(300);
  EXPECT_EQ(sendTimes.size(), 2);
  run(command("电视", "索尼", 10));
  hc::test::advance(2000);
  EXPECT_EQ(sendTimes.size(), 1);  // the power key only
}

TEST_F(VoiceAction, AReplysRepeatCountIsBounded) {
  platform::core::Settings::shared().override("voice.maxVolumeRepeat", 4);
  // The counts are far beyond what could ever be sent, once as text, once as a floating-point
  // number and once as digits that do not fit in 64 bits. All three must end at the limit of 4,
  // neither failing nor turning into a zero or negative count.
  for (const QJsonValue& times :
       {QJsonValue("1000000000000000000"), QJsonValue(1e18), QJsonValue("999999999999999999999")}) {
    EXPECT_TRUE(isConfirmation(run(command("电视", "索尼", 19, QJsonValue(), times))));
    // At 300 ms a press, a minute has room for about 200, so a missing limit would give far more
    // than 4.
    hc::test::advance(60000);
    EXPECT_EQ(sendTimes.size(), 4) << times.toVariant().toString().toStdString();
    EXPECT_FALSE(action.isRepeating());
  }
}

TEST_F(VoiceAction, WithoutAnEmitterTheCommandAsksForItAndDoesNotConfirm) {
  AudioRoute::shared().changeRoute("Speaker", AudioRoute::Unknown);
  int prompts = 0;
  auto watch = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_START_TOLVEK", [&](const platform::core::Notification& n) { prompts += n.object.toBool(); });
  for (const QJsonObject& r : {command("电视", "索尼", 10), command("电视", "索尼", 19, QJsonValue(), "3"),
                               command("空调", "格力", 67, "24")}) {
    EXPECT_EQ(run(r), QStringList{voiceActionText("REMOTE_ACCESSORY_TIP")});
    // Gives a repetition time to run: with times "3" later presses would fall at 300 and 600 ms,
    // and none may be sent or ask for the emitter again.
    hc::test::advance(1000);
  }
  EXPECT_EQ(prompts, 3);
  EXPECT_TRUE(sendTimes.isEmpty());
}

TEST_F(VoiceAction, NetworkFailuresAnswerTheNetworkText) {
  // Replaces the scripted answer for this path, so the command's reply is not delivered; the
  // server says 503 first, and below the connection is dropped.
  fake.on("/redozoviru/index.php", hc::fakes::FakeAnswer::text("busy", 503));
  EXPECT_EQ(run(command("电视", "索尼", 10)),
            QStringList{voiceActionText("TOAST_VOICE_CHECK_NETWORK")});
  fake.on("/redozoviru/index.php", hc::fakes::FakeAnswer::dropped());
  EXPECT_EQ(run(command("电视", "索尼", 10)),
            QStringList{voiceActionText("TOAST_VOICE_CHECK_NETWORK")});
}

// The local stand-in's voice service answers its phrases, in either language, as the
// service lays its replies out, so the remotes they name act (it echoed the words, and
// every command answered that there is no such remote); other words get an answer.
TEST_F(VoiceAction, TheLocalStandInsPhrasesActOnTheRemotesTheyName) {
  // Takes the place of the fixture's handler, so the answer now depends on the words. That is why
  // this test uses say() and not run().
  hc::fakes::serveContentScript(fake, hc::standin::voiceAnswer);
  auto& live = *liveAir();
  const struct {
    const char* said;
    int sends;
    int temperature;
  } cases[] = {{"Turn on the TV", 1, 25},
               {"打开电视", 1, 25},
               {"TV volume up", 1, 25},
               {"air conditioner 26 degrees", 1, 26},
               {"空调20度", 1, 20},
               {"what is the time", 0, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    live.airStatus().changeStatusWithPower_mode_wind_swing_temp(1, 0, 0, 1, 25);
    const QStringList got = say(QString::fromUtf8(c.said));
    if (c.sends) {
      EXPECT_TRUE(isConfirmation(got)) << got.join("|").toStdString();
    } else {
      EXPECT_EQ(got, QStringList{"Sorry, I did not understand that"});
    }
    EXPECT_EQ(sendTimes.size(), c.sends);
    EXPECT_EQ(live.getAirTemperationStatus(), c.temperature);
  }
}
