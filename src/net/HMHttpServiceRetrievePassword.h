#pragma once
// Sets a new password for a mobile number proven by an SMS code (business id 3).
//
// Threads: a delegate given as a std::shared_ptr is called on the request's own queue,
// not the main thread, and moves to the main thread itself; a QObject delegate (a screen)
// is called on its own thread, and only while it is there
// (WeakDelegate::callOnItsThread).

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceRetrievePasswordDelegate {
 public:
  virtual ~HMHttpServiceRetrievePasswordDelegate() = default;
  // Runs on the request's queue (a QObject delegate: its own thread). flag 0 the password was set, 1 refused (the answer,
  // or {} when it was not JSON), 2 network failure ({}).
  virtual void resultOfRetrievepassword_resultInfo(int flag, const QJsonObject& resultInfo) {}
};

class HMHttpServiceRetrievePassword : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceRetrievePasswordDelegate>& d) {
    delegate_.set(d);
  }
  void setDelegate(HMHttpServiceRetrievePasswordDelegate* d) { delegate_.set(d); }  // a QObject

  void retrievePasswordWithMobile_captcha_newPassword(const QString& mobile, const QString& captcha,
                                                      const QString& password);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  void report(int flag, const QJsonObject& resultInfo);
  platform::core::WeakDelegate<HMHttpServiceRetrievePasswordDelegate> delegate_;
};
