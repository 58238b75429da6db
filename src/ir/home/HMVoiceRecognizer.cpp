/*
 * Stands between the shared speech kit and one delegate: startRecognizing and stopRecognizing
 * drive the kit, and its texts come back as typed reports. The kit's callbacks first go through
 * onMain, where they change strResult_ and startTime_; resultOfVoiceRecognizer_content then queues
 * the report for the delegate. startTime_ ties a stop to its start, since the length of the press
 * decides whether the stop is delayed.
 */
#include "HMVoiceRecognizer.h"

#include <QPointer>

#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

using platform::kits::SpeechKit;
using platform::kits::SpeechPiece;

HMVoiceRecognizer& HMVoiceRecognizer::sharedInstance() {
  return platform::core::AppContext::current().service<HMVoiceRecognizer>();
}

HMVoiceRecognizer::HMVoiceRecognizer(QObject* parent) : QObject(parent) {
  const QString appId = platform::core::Settings::shared().string(QStringLiteral("keys.speechAppId"));
  SpeechKit::shared().createUtility(QStringLiteral("appid=%1").arg(appId));
}

HMVoiceRecognizer::~HMVoiceRecognizer() = default;

platform::kits::SpeechRecognizer& HMVoiceRecognizer::iflySpeechRecognizer() {
  platform::kits::SpeechRecognizer& rec = SpeechKit::shared().sharedRecognizer();
  // The kit's recogniser is shared: the last recogniser that uses it hears its callbacks.
  rec.setDelegate(this);
  // The parameters are set once per object, at its first use of the kit, while the delegate is
  // claimed again at each use.
  if (!configured_) {
    rec.setParameter(QStringLiteral("iat"), platform::kits::kSpeechParamDomain);
    rec.setParameter(QStringLiteral("plain"), platform::kits::kSpeechParamResultType);
    configured_ = true;
  }
  return rec;
}

void HMVoiceRecognizer::startRecognizing() {
  platform::kits::SpeechRecognizer& rec = iflySpeechRecognizer();
  if (rec.isListening()) {
    resultOfVoiceRecognizer_content(kErrorText, kStartServiceFailed);
    return;
  }
  // A delayed stop left over from an earlier short press would otherwise cut off the listening
  // that begins here.
  deferredStop_.stop();
  if (rec.startListening()) {
    startTime_ = platform::core::clock().elapsedMs();
  } else {
    resultOfVoiceRecognizer_content(kErrorText, kStartRecordFailed);
  }
}

void HMVoiceRecognizer::stopRecognizing() {
  platform::kits::SpeechRecognizer& rec = iflySpeechRecognizer();
  if (!rec.isListening()) return;
  // Started at 1000 and released at 1400, the press lasted 400 ms, so the kit is stopped at 2400;
  // released at 1600, it is stopped at once.
  if (startTime_ >= 0 && platform::core::clock().elapsedMs() - startTime_ < kShortPressMs) {
    QPointer<HMVoiceRecognizer> self(this);
    deferredStop_.startOnce(kDeferredStopMs, [self] {
      if (self) self->iflySpeechRecognizer().stopListening();
    });
  } else {
    rec.stopListening();
  }
  // Cleared even while a delayed stop is pending: a second call before the timer fires then takes
  // the other branch and stops at once.
  startTime_ = -1;
}

bool HMVoiceRecognizer::isListening() { return iflySpeechRecognizer().isListening(); }

void HMVoiceRecognizer::resultOfVoiceRecognizer_content(qint64 type, const QString& content) {
  QPointer<HMVoiceRecognizer> self(this);
  platform::core::mainQueue()->async([self, type, content] {
    if (!self) return;
    self->delegate_.with([&](HMVoiceRecognizerDelegate& d) { d.resultOfVoiceRecognizer_content(type, content); });
  });
}

void HMVoiceRecognizer::onMain(std::function<void(HMVoiceRecognizer&)> fn) {
  QPointer<HMVoiceRecognizer> self(this);
  platform::core::runOnMain([self, fn = std::move(fn)] {
    if (self) fn(*self);
  });
}

void HMVoiceRecognizer::onBeginOfSpeech() {
  onMain([](HMVoiceRecognizer& r) { r.strResult_ = QString(); });
}

void HMVoiceRecognizer::onEndOfSpeech() {
  onMain([](HMVoiceRecognizer& r) { r.startTime_ = -1; });
}

void HMVoiceRecognizer::onResults(const QList<SpeechPiece>& pieces, bool isLast) {
  onMain([pieces, isLast](HMVoiceRecognizer& r) {
    // With "打开" in an earlier batch and "空调" of confidence 90 in the last, strResult_ ends as
    // "打开空调(置信度:90)" and a line feed. HMVoiceVC cuts the command off at that bracket.
    for (const SpeechPiece& piece : pieces) {
      // One arg with both values: a recognised "%1" or "%2" is text, not a place.
      if (isLast)
        r.strResult_ +=
            QStringLiteral("%1(置信度:%2)\n").arg(piece.text, QString::number(piece.confidence));
      else r.strResult_ += piece.text;
    }
    if (isLast) r.resultOfVoiceRecognizer_content(kFinalText, r.strResult_);
  });
}

void HMVoiceRecognizer::onCancel() {
  onMain([](HMVoiceRecognizer& r) { r.resultOfVoiceRecognizer_content(kEnded, QString()); });
}

void HMVoiceRecognizer::onError(int code, const QString& description) {
  onMain([code, description](HMVoiceRecognizer& r) {
    if (code != 0) r.resultOfVoiceRecognizer_content(kErrorText, description);
    else r.resultOfVoiceRecognizer_content(kEnded, QString());
  });
}
