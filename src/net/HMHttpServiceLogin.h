#pragma once
// Logs in at the passport server with mobile number and password, with mobile number
// and SMS code, or by the stored token (auto-login), and then fetches the profile. One
// result per attempt reaches the delegate, on the main thread.

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceLoginDelegate {
 public:
  virtual ~HMHttpServiceLoginDelegate() = default;
  // flag 0 success, 1 refused (the answer, or {} when it was not JSON), 2 network
  // failure ({"error": description}).
  virtual void resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) {}
};

class HMHttpServiceLogin : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceLoginDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceLoginDelegate* d) { delegate_.set(d); }  // a QObject

  void loginZoduzAvorWithUsername_password(const QString& mobile, const QString& password);
  void loginZoduzAvorWithMobile_captcha(const QString& mobile, const QString& captcha);
  void autoLogin();
  void getUserInfoByAccessToken();
  // Moves to the main queue and hands the result to the delegate there.
  void resultOfLogin_resultDic(int flag, const QJsonObject& resultDic);

  // Shared with the social-account login. A login step is accepted only for status 200
  // and a JSON object whose "code" is 0; anything else leaves the user record alone.
  static bool isAccepted(qint64 statusCode, const std::optional<QJsonObject>& answer);
  // Stores "access_token", "user_id", "hx_account" and "hx_passwd" in the user record.
  static void storeLoginFields(const QJsonObject& answer);
  // The signed passport query of `table` (appkey/time/vuid-style requests).
  static QString signedPassportUrl(const QString& path, const QJsonObject& table);
  // The profile request's address: "?appkey=…&ak=…&uid=…&time=…&sign=…".
  static QString profileUrl();

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  platform::core::WeakDelegate<HMHttpServiceLoginDelegate> delegate_;
};
