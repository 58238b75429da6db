#pragma once
// Registration by mobile number at the passport server: the invitation-code check, the
// registration itself and the new account's profile, which the registration asks for
// on its own. Results reach the delegate on the main thread.
//
// A transport failure or time-out reaches the callback of the request that failed: the
// invitation check's goes to resultOfCheckInvite_resultInfo with flag 2, as the SMS-code
// requests report theirs, so the page that asked hears that its check went unanswered.

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceRegisterDelegate {
 public:
  virtual ~HMHttpServiceRegisterDelegate() = default;
  // flag 0 the code is valid, 1 refused (the answer, or {} when it was not JSON), 2 not
  // answered (network failure or time-out: {"error": description}).
  virtual void resultOfCheckInvite_resultInfo(int flag, const QJsonObject& resultInfo) {}
  // flag 0 registered (the profile answer), 1 refused, 2 network failure
  // ({"error": description}).
  virtual void resultOfRegister_resultInfo(int flag, const QJsonObject& resultInfo) {}
};

class HMHttpServiceRegister : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceRegisterDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceRegisterDelegate* d) { delegate_.set(d); }  // a QObject

  void checkTheInviteCodeLegal(const QString& code);
  // All five values are sent; a missing invitation code goes as "". Records login
  // state 1 with the mobile number and password in the user record.
  void registerWithPhoneNum_nickName_password_captcha_inviteNum(const QString& mobile,
                                                                const QString& nickname,
                                                                const QString& password,
                                                                const QString& captcha,
                                                                const QString& invite);
  void getUserInfoByAccessToken();
  // Asks the TV brand's passport whether an account name is free; its answer is not
  // read.
  void checkThePhoneNumAvailable(const QString& account);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError_requestName(const platform::net::HttpError& error,
                                 const QString& requestName) override;

 private:
  void onMain(std::function<void()> task);
  platform::core::WeakDelegate<HMHttpServiceRegisterDelegate> delegate_;
};
