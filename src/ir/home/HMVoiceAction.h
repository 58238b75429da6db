#pragma once
// Carries out one spoken command for the infrared remotes: sends the recognised text to
// the voice service's parser, finds among the user's remotes the one the reply speaks
// of, turns the reply's feature and value into the code of one key of that remote's
// model, sends it, and gives the delegate exactly one answer text per command.
//
// Air conditioners act on the live remote of their id (HMLiveRemotes), the one the
// remote tab's screen shows, so the air-conditioner state is one; a changed state is
// announced with "NOTIFICATION_VOICE_AIR_UPDATE_STATUS" (object: that CLDevicePtr).
// A command that yields no code answers "TOAST_VOICE_DEVICE_NO_FUNCTION" (an air
// conditioner's state is then left as it was); without an emitter in the jack the
// sender asks for the emitter prompt and the answer is "REMOTE_ACCESSORY_TIP", not a
// confirmation. A volume key with "times" n is sent n times 0.3 s apart on platform
// clock timers; the next command stops a repetition still running. Each command has a
// parse request of its own, so every answer is given with the command it answers, also
// when a second command is spoken before the first is answered. Main thread.

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

#include "CLDevice.h"
#include "HMHttpServiceVoice.h"
#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"

class HMVoiceActionDelegation {
 public:
  virtual ~HMVoiceActionDelegation() = default;
  virtual void showAnswer(const QString& text) = 0;
  // The answer with the command it answers (commands may overlap); by default the
  // answer alone.
  virtual void showAnswer_forQuestion(const QString& text, const QString& question) {
    Q_UNUSED(question);
    showAnswer(text);
  }
};

class HMVoiceAction : public QObject, public HMHttpServiceVoiceDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kVolumeRepeatMs = 300;
  static inline const QString kReplyHeader = QStringLiteral("RaravAzoz");

  explicit HMVoiceAction(QObject* parent = nullptr);
  ~HMVoiceAction() override;

  void setDelegate(HMVoiceActionDelegation* d) { delegate_.set(d); }  // a QObject
  void setDelegate(const std::shared_ptr<HMVoiceActionDelegation>& d) { delegate_.set(d); }

  // Starts a command: the parse request with {"voice": text, "mac": ""}.
  void voiceAction(const QString& text);
  // The parse request's report: 0 with the reply, 1 refused, 2 network failure. The
  // answer goes with the command being answered (none outside a command's report).
  void resultOfVoice_resultDic(qint64 type, const QJsonObject& reply) override;
  void handleTheResultIfSuccess(const QJsonObject& reply);
  void handleControlOperationWithModel_brand_feature_value_times(const QString& model,
                                                                 const QString& brand,
                                                                 qint64 feature,
                                                                 const QJsonValue& value,
                                                                 const QJsonValue& times);
  void sendCodeAirWithFeature_value_times(qint64 feature, const QJsonValue& value,
                                          const QJsonValue& times);
  void sendCodeNormalWithFeature_value_times(qint64 feature, const QJsonValue& value,
                                             const QJsonValue& times);
  // Sends the code and answers (a confirmation, or the emitter tip without an emitter).
  void sendCode(const std::optional<IrTimingList>& code);
  // Sends sendKeyArray `count` times, one send every 0.3 s starting now; at most
  // "voice.maxVolumeRepeat" times (a reply's count comes from outside and could keep the
  // emitter firing for ever).
  void volumeAdjustment(qint64 count);
  void sendCodeThread(const std::optional<IrTimingList>& code);

  CLDevicePtr actionDevice() const { return actionDevice_; }
  std::optional<IrTimingList> sendKeyArray() const { return sendKeyArray_; }
  // The eleven confirmations, in order.
  static const QStringList& answerArray();
  bool isRepeating() const { return repeat_.isActive(); }

 private:
  void answer(const QString& text);
  void answerKey(const char* key);
  void stopRepeat();

  class Command;
  // A command's report: its answers go with its words.
  void commandAnswered(const Command& command, qint64 type, const QJsonObject& reply);

  platform::core::WeakDelegate<HMVoiceActionDelegation> delegate_;
  // The commands whose parse request is out, each with its own request.
  std::vector<std::shared_ptr<Command>> commands_;
  // The words of the command whose report is being handled.
  QString answering_;
  CLDevicePtr actionDevice_;
  std::optional<IrTimingList> sendKeyArray_;
  platform::core::Timer repeat_;
  qint64 repeatLeft_ = 0;
};
