#pragma once
// The list of current activities from the ad-operation server, for the hot-activities
// page. Results reach the delegate on the main thread: (0, the answer's "data") or
// (1, the answer's "msg" for a refusal, none for any other failure). A transport failure
// or time-out reports (1, none) too, so a page waiting under a spinner always hears back.
//
// A shared instance of the application context (HMSharedRequest).

#include <QJsonValue>
#include <memory>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpHotActivityDelegate {
 public:
  virtual ~HMHttpHotActivityDelegate() = default;
  virtual void resultOfRequestHotActivity_resultInfo(qint64 flag, const QJsonValue& resultInfo) {}
};

class HMHttpHotActivity : public HMHttpService {
 public:
  HMHttpHotActivity();
  static HMHttpHotActivity& sharedInstance();

  void setDelegate(const std::shared_ptr<HMHttpHotActivityDelegate>& d) { delegate_->set(d); }
  void setDelegate(HMHttpHotActivityDelegate* d) { delegate_->set(d); }  // a QObject

  // GET "/hotactivity/get" with the signed appkey, time, uid, ak and vuid.
  void requestHotActivityData();

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError_requestName(const platform::net::HttpError& error,
                                 const QString& requestName) override;

 private:
  void report(qint64 flag, const QJsonValue& info);

  using Delegate = platform::core::WeakDelegate<HMHttpHotActivityDelegate>;
  std::shared_ptr<Delegate> delegate_;
};
