#pragma once
// The purchase configuration read at start-up from the product's web server
// ("servers.productWeb", unsigned): the purchase page's address. One shared object; the
// result reaches the delegate on the main thread.

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceBuyDelegate {
 public:
  virtual ~HMHttpServiceBuyDelegate() = default;
  // The "url" of the answer's "default" object; null when there is none (an error page
  // too).
  virtual void resultOfWebRequestBuy(const QString& url) = 0;
};

class HMHttpServiceBuy : public HMHttpService {
 public:
  static HMHttpServiceBuy& sharedInstance();

  void setDelegate(const std::shared_ptr<HMHttpServiceBuyDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceBuyDelegate* d) { delegate_.set(d); }  // a QObject

  void requestBuy();

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;

 private:
  platform::core::WeakDelegate<HMHttpServiceBuyDelegate> delegate_;
};
