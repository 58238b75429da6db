#pragma once
// Logs in at the passport server with a WeChat, QQ, Weibo or TV-brand account identity
// obtained beforehand, and then fetches the profile. One result per attempt reaches the
// delegate, on the main thread, with the object's loginType.

#include "HMHttpService.h"
#include "HMHttpServiceLogin.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceThirdLoginDelegate {
 public:
  virtual ~HMHttpServiceThirdLoginDelegate() = default;
  virtual void resultOfThirdAccount_type_resultDic(int flag, qint64 type,
                                                   const QJsonObject& resultDic) {}
};

class HMHttpServiceThirdLogin : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceThirdLoginDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceThirdLoginDelegate* d) { delegate_.set(d); }  // a QObject

  // 1 TV brand, 2 WeChat, 3 QQ, 4 Weibo.
  qint64 loginType() const { return loginType_.load(); }
  void setLoginType(qint64 type) { loginType_ = type; }

  // The "ext_from" word of an account kind; null outside 1 to 4.
  static QString stringTypeWith(qint64 type);

  // A null nickname or avatar counts as missing: the body stops at the first missing
  // value.
  void loginThirdAccountWithOpenId_type_nickname_avatar(const QString& openId, qint64 type,
                                                        const QString& nickname,
                                                        const QString& avatar);
  void getUserInfoByAccessToken();
  // Moves to the main queue and hands the result to the delegate there.
  void resultOfThirdAccount_type_resultDic(int flag, qint64 type, const QJsonObject& resultDic);

  // Reads one answer of this class's requests ("SHToken", "SHInfo") without storing or
  // sending anything. Anything not accepted reports flag 1, whatever the request; an
  // accepted login without the token or the user id too.
  static HMLoginAnswer readAnswer(qint64 statusCode, const QString& responseString,
                                  const QString& requestName);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  // Whether the user's session is still the one this login was sent in: an answer
  // after it ended (another login began, or the page that asked went) changes nothing.
  bool inItsSession() const;

  platform::core::WeakDelegate<HMHttpServiceThirdLoginDelegate> delegate_;
  std::atomic<qint64> loginType_{0};
  std::atomic<quint64> session_{0};
};
