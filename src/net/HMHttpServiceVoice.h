#pragma once
// Sends recognised speech to the voice-and-content server's parser and hands back the
// parsed command, on the main thread: (0, the parsed answer or {} when it is not JSON),
// (1, {}) for a refusal or the answer "data format error", (2, {"error"}) for a network
// failure.
//
// Make objects with std::make_shared.

#include <QJsonObject>
#include <memory>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceVoiceDelegate {
 public:
  virtual ~HMHttpServiceVoiceDelegate() = default;
  virtual void resultOfVoice_resultDic(qint64 flag, const QJsonObject& resultDic) {}
};

class HMHttpServiceVoice : public HMHttpService {
 public:
  HMHttpServiceVoice();

  void setDelegate(const std::shared_ptr<HMHttpServiceVoiceDelegate>& d) { delegate_->set(d); }
  void setDelegate(HMHttpServiceVoiceDelegate* d) { delegate_->set(d); }  // a QObject

  // `info`: "voice" (the recognised text) and "mac". POSTs the one form field
  // "phonekeyword" holding phoneKeywordOf(voice, mac), percent-encoded.
  void voiceParsingWithInfo(const QJsonObject& info);
  // Hands the result to the delegate on the main queue.
  void resultOfVoice_resultDic(qint64 flag, const QJsonObject& resultDic);

  // The parser's request as compact JSON written by a JSON writer: {"currentApp": "",
  // "device": "phone", "header": "zev", "keyword": voice, "mac": mac, "version": "1.0"}.
  static QString phoneKeywordOf(const QString& voice, const QString& mac);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  using Delegate = platform::core::WeakDelegate<HMHttpServiceVoiceDelegate>;
  std::shared_ptr<Delegate> delegate_;
};
