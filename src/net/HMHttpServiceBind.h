#pragma once
// The accounts bound to the logged-in user at the passport server: the query of the
// bound accounts, binding a mobile number (after a social-account login), and binding
// or unbinding a WeChat, QQ, Weibo or TV-brand account ("wechat", "qq", "weibo",
// "nuvaro"). Every request is signed over "appkey", "ak", "uid" and "time".
//
// Threads: a delegate given as a std::shared_ptr is called on the request's own queue,
// not the main thread, and moves to the main thread before it touches screens or shared
// lists; a QObject delegate (a screen, the bind handler) is called on its own thread, and
// only while it is there (WeakDelegate::callOnItsThread). A transport failure reaches the request's callback with flag 2 and {"error": text}.

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceBindDelegate {
 public:
  virtual ~HMHttpServiceBindDelegate() = default;
  // Each runs on the request's queue (a QObject delegate: its own thread): flag 0 accepted, 1 refused (the answer, or {}
  // when it was not JSON), 2 transport failure.
  virtual void resultOfQueryBindedThirdAccounts_resultInfo(int flag,
                                                           const QJsonObject& resultInfo) {}
  virtual void resultOfBindMobile_resultInfo(int flag, const QJsonObject& resultInfo) {}
  virtual void resultOfBindThirdAccount_resultInfo(int flag, const QJsonObject& resultInfo) {}
  virtual void resultOfUnbindThirdAccount_resultInfo(int flag, const QJsonObject& resultInfo) {}
};

class HMHttpServiceBind : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceBindDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceBindDelegate* d) { delegate_.set(d); }  // a QObject

  void queryBindedThirdAccounts();
  // `captcha` is an SMS code of business id 5.
  void bindMobileWithMobile_captcha_password(const QString& mobile, const QString& captcha,
                                             const QString& password);
  void bindThirdAccountWithType_openID_nickname(const QString& type, const QString& openID,
                                                const QString& nickname);
  // A null kind word or open id is left out of the body.
  void unbindThirdAccountWithType_openID(const QString& type, const QString& openID);

  // A new table {"appkey", "ak", "uid", "time"} with the current values.
  static QJsonObject paramDic();
  // The passport signature of a new such table; sign(table) signs a given one.
  static QString sign();
  static QString sign(const QJsonObject& table);
  // The passport address of `path` with the query "?appkey=…&ak=…&uid=…&time=…&sign=…"
  // of `table`, signed as it stands (its "time" is the one sent).
  static QString urlWithParamDic(const QString& path, const QJsonObject& table);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError_requestName(const platform::net::HttpError& error,
                                 const QString& requestName) override;

 private:
  void report(const QString& requestName, int flag, const QJsonObject& dic);
  void post(const QString& path, const QJsonObject& body, const QString& requestName);
  platform::core::WeakDelegate<HMHttpServiceBindDelegate> delegate_;
};
