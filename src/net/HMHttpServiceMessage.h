#pragma once
// SMS codes at the passport server: sending a code to a mobile number and checking a
// typed code, each for one business id ("bid": 1 registration, 2 login by SMS code,
// 3 password reset, 5 binding a mobile number). Results reach the delegate on the main
// thread; a transport failure reaches the same callback with flag 2 and {"error": text}.

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceMessageDelegate {
 public:
  virtual ~HMHttpServiceMessageDelegate() = default;
  // flag 0 sent, 1 refused (the answer, or {} when it was not JSON), 2 transport failure
  // ({"error": text}).
  virtual void resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) {}
  // flag 0 the code is right, 1 refused, 2 transport failure.
  virtual void resultOfCheckCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) {}
};

class HMHttpServiceMessage : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceMessageDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceMessageDelegate* d) { delegate_.set(d); }  // a QObject

  void sendCaptchaToPhone_withBid(const QString& mobile, qint64 bid);
  void checkTheCaptchaLegal_ofThePhone_withBid(const QString& captcha, const QString& mobile,
                                               qint64 bid);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError_requestName(const platform::net::HttpError& error,
                                 const QString& requestName) override;

 private:
  void report(const QString& requestName, int flag, const QJsonObject& dic);
  platform::core::WeakDelegate<HMHttpServiceMessageDelegate> delegate_;
};
