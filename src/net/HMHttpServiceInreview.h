#pragma once
// Asks the upgrade server whether this build is under store review (the app's feature
// switch). The answer's "code" reaches the delegate on the main thread whatever the
// status; a transport failure reports nothing.

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceInreviewDelegate {
 public:
  virtual ~HMHttpServiceInreviewDelegate() = default;
  // The answer's "code", or null when it is absent or the answer is not JSON.
  virtual void resultOfWebRequestInReview(const QJsonValue& code) = 0;
};

class HMHttpServiceInreview : public HMHttpService {
 public:
  static HMHttpServiceInreview& sharedInstance();

  void setDelegate(const std::shared_ptr<HMHttpServiceInreviewDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceInreviewDelegate* d) { delegate_.set(d); }  // a QObject

  // GET "/inreview?appkey=…&vc=28&rd=<0…99>".
  void requestReviewStatus();

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError&) override {}

 private:
  platform::core::WeakDelegate<HMHttpServiceInreviewDelegate> delegate_;
};
