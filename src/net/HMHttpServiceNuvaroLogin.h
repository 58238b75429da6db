#pragma once
// Logs in to the TV brand's own passport and fetches that account's information. A
// delegate given as a std::shared_ptr is called on the request's own queue (not the main
// thread) and moves to the main thread itself; a QObject delegate (a screen) is called on
// its own thread, and only while it is there (WeakDelegate::callOnItsThread).

#include "HMHttpService.h"
#include "HMHttpServiceLogin.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceNuvaroLoginDelegate {
 public:
  virtual ~HMHttpServiceNuvaroLoginDelegate() = default;
  // Runs on the request's queue, or on a QObject delegate's own thread.
  virtual void resultOfLoginNuvaro_withResultInfo(int flag, const QJsonObject& resultInfo) {}
};

class HMHttpServiceNuvaroLogin : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceNuvaroLoginDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceNuvaroLoginDelegate* d) { delegate_.set(d); }  // a QObject

  // `account` is a mobile number or an e-mail address.
  void loginNuvaroWithUsername_password(const QString& account, const QString& password);
  void getInfoWithAccessToken(const QString& token);

  // Reads one answer ("NuvaroToken", "NuvaroInfo") without sending anything: a token
  // answer with a token (non-empty text) is FetchProfile with the token in
  // `fields.accessToken` (the information request); one without is a refusal (flag 1).
  static HMLoginAnswer readAnswer(qint64 statusCode, const QString& responseString,
                                  const QString& requestName);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  void report(int flag, const QJsonObject& info);
  platform::core::WeakDelegate<HMHttpServiceNuvaroLoginDelegate> delegate_;
};
