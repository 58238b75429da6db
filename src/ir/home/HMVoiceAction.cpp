/*
 * Turns spoken words into infrared codes. voiceAction sends each text off as a Command of its own;
 * the parsed reply comes back through commandAnswered, is checked, and is matched to one of the
 * user's remotes. Air conditioners then get a code computed from their state, other appliances the
 * stored code of a key found by type and feature. Answers go to the delegate together with the
 * words they belong to. actionDevice_, sendKeyArray_ and the volume repeat are shared by all
 * commands, so a new control command first ends the repeat that is running.
 */
#include "HMVoiceAction.h"

#include <QJsonValue>
#include <QPointer>
#include <functional>
#include <map>

#include "ACLanguageUtil.h"
#include "CLAir.h"
#include "HMGainListData.h"
#include "HMLiveRemotes.h"
#include "HMSendIrData.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/kits/Analytics.h"

namespace {

// Used when the settings hold no limit of their own.
constexpr qint64 kDefaultMaxVolumeRepeat = 20;
const QString kChosenRemote = QStringLiteral("USERDEFAULT_CHOOSED_REMOTENAME");
const QString kAirModel = QStringLiteral("空调");

// Strict on purpose of comparison: a number or a missing field becomes an empty text, unlike in
// valueText, which also accepts numbers.
QString textOf(const QJsonValue& v) { return v.isString() ? v.toString() : QString(); }

// The integer a reply field means: a number's integer part, or the leading integer of a
// text ("3", " -1", "25度"); 0 for anything else.
qint64 intOf(const QJsonValue& v) {
  if (v.isDouble()) return platform::core::json::integerPart(v.toDouble());
  if (!v.isString()) return 0;
  const QString s = v.toString().trimmed();
  qsizetype i = 0;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
  // Marks where the digits start, after an optional sign. At most 18 are read, which always fits
  // in 64 bits, and the test against 128 keeps out digits of other scripts that isDigit accepts.
  // For "-1" the start is 1 and i ends at 2; for a lone "-" both are 1, and the result is 0.
  const qsizetype digitsFrom = i;
  while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128 && i - digitsFrom < 18) ++i;
  if (i == digitsFrom) return 0;
  return s.left(i).toLongLong();
}

// The text a reply value means: a text as it stands, a number as its integer.
QString valueText(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(platform::core::json::integerPart(v.toDouble()));
  return QString();
}

QString typeNameOf(const CLDevice& d) { return d.devType() ? d.devType()->name_zh() : QString(); }

using KeyOf = std::function<HMIControlPtr(const CLModel&)>;

template <typename M>
KeyOf keyOf(HMIControlPtr (M::*getter)() const) {
  // Wraps a getter of one model class so that getters of different classes fit in one table. A
  // model of another class gives null, which the caller answers like a missing key.
  return [getter](const CLModel& m) -> HMIControlPtr {
    const auto* typed = dynamic_cast<const M*>(&m);
    return typed ? (typed->*getter)() : nullptr;
  };
}

// Type id and feature → the key of the model.
const std::map<std::pair<qint64, qint64>, KeyOf>& keyTable() {
  // Built on the first call and kept. A pair not listed here is answered as a function the device
  // does not have, so a new key needs only a new line.
  static const std::map<std::pair<qint64, qint64>, KeyOf> table = [] {
    std::map<std::pair<qint64, qint64>, KeyOf> t;
    t[{1, 10}] = keyOf(&CLTV::power);
    t[{1, 11}] = keyOf(&CLTV::signal);
    t[{1, 16}] = keyOf(&CLTV::back);
    t[{1, 17}] = keyOf(&CLTV::channelPlus);
    t[{1, 18}] = keyOf(&CLTV::channelMinus);
    t[{1, 19}] = keyOf(&CLTV::volumPlus);
    t[{1, 20}] = keyOf(&CLTV::volumMinus);
    t[{1, 26}] = keyOf(&CLTV::home);
    t[{1, 27}] = keyOf(&CLTV::up);
    t[{1, 28}] = keyOf(&CLTV::down);
    t[{1, 29}] = keyOf(&CLTV::left);
    t[{1, 30}] = keyOf(&CLTV::right);
    t[{1, 31}] = keyOf(&CLTV::menu);
    t[{2, 10}] = keyOf(&CLSTB::power);
    t[{2, 16}] = keyOf(&CLSTB::back);
    t[{2, 17}] = keyOf(&CLSTB::channelPlus);
    t[{2, 18}] = keyOf(&CLSTB::channelMinus);
    t[{2, 19}] = keyOf(&CLSTB::volumPlus);
    t[{2, 20}] = keyOf(&CLSTB::volumMinus);
    t[{2, 26}] = keyOf(&CLSTB::home);
    t[{2, 27}] = keyOf(&CLSTB::up);
    t[{2, 28}] = keyOf(&CLSTB::down);
    t[{2, 29}] = keyOf(&CLSTB::left);
    t[{2, 30}] = keyOf(&CLSTB::right);
    t[{2, 31}] = keyOf(&CLSTB::menu);
    t[{4, 10}] = keyOf(&CLDVD::power);
    t[{4, 33}] = keyOf(&CLDVD::forward);
    t[{4, 34}] = keyOf(&CLDVD::rewind);
    t[{4, 35}] = keyOf(&CLDVD::play);
    t[{4, 36}] = keyOf(&CLDVD::stop);
    t[{5, 10}] = keyOf(&CLFan::power);
    t[{5, 45}] = keyOf(&CLFan::shakeHead);
    t[{5, 46}] = keyOf(&CLFan::windSpeed);
    t[{5, 47}] = keyOf(&CLFan::windType);
    t[{6, 10}] = keyOf(&CLPower::power);
    return t;
  }();
  return table;
}

}  // namespace

HMVoiceAction::HMVoiceAction(QObject* parent) : QObject(parent) {}

HMVoiceAction::~HMVoiceAction() = default;

const QStringList& HMVoiceAction::answerArray() {
  static const QStringList answers{
      QStringLiteral("遵命!"),     QStringLiteral("好嘞!"),     QStringLiteral("没问题!"),
      QStringLiteral("嗯,好的!"),  QStringLiteral("马上完成!"), QStringLiteral("OK,Sir!"),
      QStringLiteral("走起!"),     QStringLiteral("好啊好啊!"), QStringLiteral("分分钟搞定!"),
      QStringLiteral("妥妥的!"),   QStringLiteral("愿意为您服务!")};
  return answers;
}

void HMVoiceAction::answer(const QString& text) {
  // Hands over the words of the command being handled along with the answer, which is why
  // commandAnswered must set answering_ first.
  delegate_.with([&](HMVoiceActionDelegation& d) { d.showAnswer_forQuestion(text, answering_); });
}

void HMVoiceAction::answerKey(const char* key) {
  answer(ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromLatin1(key)));
}

void HMVoiceAction::stopRepeat() {
  repeat_.stop();
  repeatLeft_ = 0;
}

// One command out: its words and its own parse request, whose report it hands back.
class HMVoiceAction::Command : public HMHttpServiceVoiceDelegate {
 public:
  Command(HMVoiceAction* action, const QString& words)
      : action_(action), words_(words), request_(std::make_shared<HMHttpServiceVoice>()) {}
  // Needs the shared pointer to itself, which does not exist yet in the constructor, because the
  // request takes its delegate as one.
  void start(const std::shared_ptr<Command>& self) {
    request_->setDelegate(std::static_pointer_cast<HMHttpServiceVoiceDelegate>(self));
    request_->voiceParsingWithInfo(QJsonObject{{"voice", words_}, {"mac", ""}});
  }
  void resultOfVoice_resultDic(qint64 type, const QJsonObject& reply) override {
    // The QPointer turns null when the action is destroyed, so a late reply is dropped.
    if (action_) action_->commandAnswered(*this, type, reply);
  }
  const QString& words() const { return words_; }

 private:
  QPointer<HMVoiceAction> action_;
  QString words_;
  std::shared_ptr<HMHttpServiceVoice> request_;
};

void HMVoiceAction::voiceAction(const QString& text) {
  auto command = std::make_shared<Command>(this, text);
  // Stored before it starts: commandAnswered ignores a command that is not in the list, and this
  // way even a report made during start is found. Several commands can be waiting at once, each
  // with its own words.
  commands_.push_back(command);
  command->start(command);
}

void HMVoiceAction::commandAnswered(const Command& command, qint64 type, const QJsonObject& reply) {
  std::shared_ptr<Command> kept;  // alive until its report has been handled
  for (auto it = commands_.begin(); it != commands_.end(); ++it) {
    if (it->get() != &command) continue;
    // The list's reference is about to go while a method of this very command is still running, so
    // another one is held until the end.
    kept = *it;
    commands_.erase(it);
    break;
  }
  // Already taken out by an earlier report: each command is handled once.
  if (!kept) return;
  // Saved and put back, so that a report handled inside another one does not leave its words
  // behind for the outer command's later answers.
  const QString before = answering_;
  answering_ = command.words();
  resultOfVoice_resultDic(type, reply);
  answering_ = before;
}

void HMVoiceAction::resultOfVoice_resultDic(qint64 type, const QJsonObject& reply) {
  // Anything but 0 counts as a failed request, and the reply is not looked at.
  if (type != 0) {
    answerKey("TOAST_VOICE_CHECK_NETWORK");
    return;
  }
  handleTheResultIfSuccess(reply);
}

void HMVoiceAction::handleTheResultIfSuccess(const QJsonObject& reply) {
  // A reply without the expected header gets the same answer as a failed request.
  if (textOf(reply.value("header")) != kReplyHeader) {
    answerKey("TOAST_VOICE_CHECK_NETWORK");
    return;
  }
  const QString answerText = textOf(reply.value("answer"));
  if (answerText.startsWith(QStringLiteral("#show"))) {
    // Drops the five characters of "#show"; the rest is shown as it stands, and nothing is sent to
    // a device.
    answer(answerText.mid(5));
    return;
  }
  const QString op = textOf(reply.value("op"));
  if (op == QLatin1String("add") || op == QLatin1String("delete")) {
    answerKey("TOAST_VOICE_DEVICE_NO_FUNCTION");
    return;
  }
  const qint64 feature = intOf(reply.value("feature"));
  const QString model = textOf(reply.value("model"));
  const QString brand = textOf(reply.value("brand"));
  handleControlOperationWithModel_brand_feature_value_times(model, brand, feature, reply.value("value"),
                                                            reply.value("times"));
  // Reported for every reply that reaches the control step, whatever that step answered.
  platform::kits::Analytics::shared().event(
      QStringLiteral("id_voice_right_operation"),
      {{QStringLiteral("voice_operation"), QStringLiteral("操作设备=%1%2,feature=%3").arg(brand, model).arg(feature)}});
}

void HMVoiceAction::handleControlOperationWithModel_brand_feature_value_times(const QString& model,
                                                                             const QString& brand,
                                                                             qint64 feature,
                                                                             const QJsonValue& value,
                                                                             const QJsonValue& times) {
  // Before anything else, so that the presses left over from an earlier volume command cannot go
  // out with the new command's code.
  stopRepeat();
  actionDevice_.reset();
  HMGainListData& list = HMGainListData::sharedInstance();
  const QString chosenId = platform::core::Preferences::standard().stringForKey(kChosenRemote);
  if (!chosenId.isEmpty()) {
    const CLDevicePtr chosen = list.getDeviceWithRemoteID(chosenId);
    // The remote chosen in the app comes first, provided that both type and brand agree with the
    // reply.
    if (chosen && typeNameOf(*chosen) == model && chosen->devBrand().brand_name_zh() == brand) actionDevice_ = chosen;
  }
  if (!actionDevice_) {
    for (const CLDevicePtr& d : list.getDeviceList().value_or(QList<CLDevicePtr>())) {
      // Here a reply without a brand fits every brand, so the first remote of that type in the
      // list is taken.
      if (d && typeNameOf(*d) == model && (brand.isEmpty() || d->devBrand().brand_name_zh() == brand)) {
        actionDevice_ = d;
        break;
      }
    }
  }
  if (!actionDevice_) {
    answerKey("TOAST_VOICE_NOT_USED_DEVICE");
    return;
  }
  // The remote the screens act on, with its state.
  actionDevice_ = HMLiveRemotes::sharedInstance().liveDevice(actionDevice_);
  // The type's name decides the path: air conditioners have no entry in the key table.
  if (model == kAirModel) sendCodeAirWithFeature_value_times(feature, value, times);
  else sendCodeNormalWithFeature_value_times(feature, value, times);
}

void HMVoiceAction::sendCodeAirWithFeature_value_times(qint64 feature, const QJsonValue& value,
                                                       const QJsonValue&) {
  sendKeyArray_.reset();
  const auto air = actionDevice_ ? std::dynamic_pointer_cast<CLAir>(actionDevice_->model()) : nullptr;
  if (!air) {
    answerKey("TOAST_VOICE_DEVICE_NO_FUNCTION");
    return;
  }
  // The one step up and the one step down both start from this temperature, the remote's own
  // record of what is set.
  const qint64 t = air->airStatus().temperatureStatus();
  const QString text = valueText(value);
  qint64 askFeature = feature;
  QString op;
  // Each case yields an operation text for the model, or answers and returns before any state has
  // been touched.
  switch (feature) {
    case 10:
      // Only the exact text "OFF" switches off; any other value, or none, switches on.
      op = text == QLatin1String("OFF") ? QStringLiteral("power_off") : QStringLiteral("power_on");
      break;
    case 21:
      if (t >= 30) return answerKey("TOAST_VOICE_TEMP_HIGHEST");
      // A step becomes an absolute setting under feature 67: at 25 degrees the operation is "26",
      // and at 30 the step is refused with an answer.
      askFeature = 67, op = QString::number(t + 1);
      break;
    case 22:
      if (t <= 16) return answerKey("TOAST_VOICE_TEMP_LOWEST");
      askFeature = 67, op = QString::number(t - 1);
      break;
    case 41: {
      static const QStringList modes{"cool", "dehumidify", "air", "heat"};
      op = modes.contains(text) ? QStringLiteral("mode_") + text : QStringLiteral("mode_auto");
      break;
    }
    case 42: {
      const qint64 speed = intOf(value);
      // Also keeps the index below inside its four entries: 2 gives "wind_middle". A value without
      // a leading number reads as 0 and so means "wind_auto".
      if (speed < 0 || speed > 3) return answerKey("TOAST_VOICE_OUTOFRANGE_WINDSPEED");
      static const char* winds[] = {"wind_auto", "wind_low", "wind_middle", "wind_high"};
      op = QString::fromLatin1(winds[speed]);
      break;
    }
    case 67: {
      const qint64 temp = intOf(value);
      // The same limits as for the single steps. A missing value reads as 0 and ends here too.
      if (temp < 16 || temp > 30) return answerKey("TOAST_VOICE_TEMP_RANGE");
      op = QString::number(temp);
      break;
    }
    case 68:
      // The model has one swing key: either direction swings, anything else stops it.
      op = text == QLatin1String("liftRight") || text == QLatin1String("upDown") ? QStringLiteral("swing_on")
                                                                                 : QStringLiteral("swing_off");
      break;
    default:
      return answerKey("TOAST_VOICE_DEVICE_NO_FUNCTION");
  }
  // Working out the code can change the model's state, so a copy is taken to go back to.
  const CLAirStatus before = air->airStatus();
  sendKeyArray_ = air->getCodeWithFeature_operation(askFeature, op);
  if (!sendKeyArray_ || sendKeyArray_->empty()) {
    // Nothing goes to the appliance: its state stays as it was.
    air->airStatus() = before;
    sendKeyArray_.reset();
    answerKey("TOAST_VOICE_DEVICE_NO_FUNCTION");
    return;
  }
  sendCode(sendKeyArray_);
  // Posted only after a code has been handed to the sender, so the screens do not pick up a state
  // that was rolled back.
  platform::core::NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_VOICE_AIR_UPDATE_STATUS"),
                                                           QVariant::fromValue(actionDevice_));
}

void HMVoiceAction::sendCodeNormalWithFeature_value_times(qint64 feature, const QJsonValue&,
                                                          const QJsonValue& times) {
  sendKeyArray_.reset();
  // A device without a type gets 0, which has no entry in the table and so ends in the answer for
  // a missing function.
  const qint64 typeId = actionDevice_ && actionDevice_->devType() ? actionDevice_->devType()->type_id() : 0;
  const auto& table = keyTable();
  const auto it = table.find({typeId, feature});
  const std::shared_ptr<CLModel> model = actionDevice_ ? actionDevice_->model() : nullptr;
  if (it != table.end() && model) {
    if (const HMIControlPtr key = it->second(*model)) sendKeyArray_ = key->arrayCode();
  }
  if (!sendKeyArray_ || sendKeyArray_->empty()) {
    sendKeyArray_.reset();
    answerKey("TOAST_VOICE_DEVICE_NO_FUNCTION");
    return;
  }
  const bool hasTimes = (times.isString() && !times.toString().isEmpty()) || times.isDouble();
  // A count matters for the two volume features alone; for other keys it is ignored and the code
  // goes out once.
  if ((feature == 19 || feature == 20) && hasTimes) {
    if (!MixerHostAudio::sharedInstance().hasHeadset()) {
      sendCode(sendKeyArray_);  // asks for the emitter and answers the tip
      return;
    }
    volumeAdjustment(intOf(times));
    // volumeAdjustment gives no answer itself, so the single one for the whole run is picked here.
    answer(answerArray().at(platform::core::Random::shared().uniform(quint32(answerArray().size()))));
    return;
  }
  sendCode(sendKeyArray_);
}

void HMVoiceAction::sendCode(const std::optional<IrTimingList>& code) {
  // Asked before sending, so the answer rests on whether an emitter was there when the command
  // came in.
  const bool emitter = MixerHostAudio::sharedInstance().hasHeadset();
  HMSendIrData::sharedInstance().sendIrData(code);
  if (emitter) answer(answerArray().at(platform::core::Random::shared().uniform(quint32(answerArray().size()))));
  else answerKey("REMOTE_ACCESSORY_TIP");
  platform::kits::Analytics::shared().event(QStringLiteral("id_codesend_via_voice"));
}

void HMVoiceAction::volumeAdjustment(qint64 count) {
  stopRepeat();
  if (!sendKeyArray_ || count < 1) return;
  // With the default limit a count of 50 becomes 20.
  count = std::min(count, platform::core::Settings::shared().integer(
                              QStringLiteral("voice.maxVolumeRepeat"), kDefaultMaxVolumeRepeat));
  sendCodeThread(sendKeyArray_);
  // The first press has just gone out, so a count of 3 leaves 2 for the timer. Its first tick
  // lowers that to 1, its second to 0, which stops it straight after the last press.
  repeatLeft_ = count - 1;
  if (repeatLeft_ <= 0) return;
  repeat_.startRepeating(kVolumeRepeatMs, [this] {
    if (repeatLeft_ <= 0 || !sendKeyArray_) {
      stopRepeat();
      return;
    }
    --repeatLeft_;
    sendCodeThread(sendKeyArray_);
    if (repeatLeft_ <= 0) stopRepeat();
  });
}

// Sends and reports one press without answering, so a run of volume presses does not bring an
// answer for each. It runs on the caller's thread.
void HMVoiceAction::sendCodeThread(const std::optional<IrTimingList>& code) {
  HMSendIrData::sharedInstance().sendIrData(code);
  platform::kits::Analytics::shared().event(QStringLiteral("id_codesend_via_voice"));
}
