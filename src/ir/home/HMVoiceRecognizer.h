#pragma once
// The voice screen's recogniser over the speech kit: starts and stops listening, joins
// the kit's result pieces into one text, turns the kit's errors into texts, and reports
// everything to its delegate on the main queue with a type code:
//   0 a final text: the pieces in order, the last followed by "(置信度:<confidence>)"
//     and a line feed (may be empty);
//   1 an error text for the user;
//   2 listening ended without text (a cancel, or an error with code 0).
// A stop less than 600 ms after the start keeps recording one more second (platform
// clock), so a short press still catches its words.

#include <QObject>
#include <QString>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/kits/SpeechKit.h"

class HMVoiceRecognizerDelegate {
 public:
  virtual ~HMVoiceRecognizerDelegate() = default;
  virtual void resultOfVoiceRecognizer_content(qint64 type, const QString& content) = 0;
};

class HMVoiceRecognizer : public QObject, public platform::kits::SpeechRecognizerDelegate {
  Q_OBJECT
 public:
  enum ResultType : qint64 { kFinalText = 0, kErrorText = 1, kEnded = 2 };
  static constexpr qint64 kShortPressMs = 600;
  static constexpr qint64 kDeferredStopMs = 1000;
  static inline const QString kStartServiceFailed = QStringLiteral("启动识别服务失败，请稍后重试!");
  static inline const QString kStartRecordFailed = QStringLiteral("启动录音失败!");

  // The process-wide recogniser (the voice screen makes its own instead).
  static HMVoiceRecognizer& sharedInstance();
  // init: initialises the kit with "appid=<keys.speechAppId>".
  explicit HMVoiceRecognizer(QObject* parent = nullptr);
  ~HMVoiceRecognizer() override;

  void setDelegate(HMVoiceRecognizerDelegate* d) { delegate_.set(d); }  // a QObject
  void setDelegate(const std::shared_ptr<HMVoiceRecognizerDelegate>& d) { delegate_.set(d); }

  void startRecognizing();
  void stopRecognizing();
  bool isListening();
  // Hands a report to the delegate on the main queue.
  void resultOfVoiceRecognizer_content(qint64 type, const QString& content);

  QString strResult() const { return strResult_; }
  // When listening began, on the clock's elapsed time; -1 when it is not listening.
  qint64 startTime() const { return startTime_; }

  // The kit's callbacks (the kit's thread); each is carried over to the main thread.
  void onBeginOfSpeech() override;
  void onEndOfSpeech() override;
  void onResults(const QList<platform::kits::SpeechPiece>& pieces, bool isLast) override;
  void onCancel() override;
  void onError(int code, const QString& description) override;
  void onVolumeChanged(int) override {}

 private:
  // The kit's shared recogniser, with this object as its delegate and the parameters set.
  platform::kits::SpeechRecognizer& iflySpeechRecognizer();
  void onMain(std::function<void(HMVoiceRecognizer&)> fn);

  platform::core::WeakDelegate<HMVoiceRecognizerDelegate> delegate_;
  QString strResult_;
  qint64 startTime_ = -1;
  bool configured_ = false;
  platform::core::Timer deferredStop_;
};
