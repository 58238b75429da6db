#pragma once
// The offers for buying the infrared emitter accessory: the purchase document
// "/appconf/purchase/irmall.js" of the product's web server ("servers.productWeb",
// unsigned). Results reach the delegate on the request's own queue.

#include <QJsonObject>
#include <optional>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceBuyAccessoryDelegate {
 public:
  virtual ~HMHttpServiceBuyAccessoryDelegate() = default;
  // flag 0 with the answer; 1 (status 200, not JSON) with none; 2 (any other status)
  // with none, or a transport failure with {"error": description}.
  virtual void resultOfMoments_parameters(int flag, const std::optional<QJsonObject>& dic) = 0;
};

class HMHttpServiceBuyAccessory : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceBuyAccessoryDelegate>& d) {
    delegate_.set(d);
  }
  void setDelegate(HMHttpServiceBuyAccessoryDelegate* d) { delegate_.set(d); }  // a QObject

  // The argument is not used.
  void requestBuyAccessory(const QJsonValue& unused = QJsonValue());

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  void report(int flag, const std::optional<QJsonObject>& dic);

  platform::core::WeakDelegate<HMHttpServiceBuyAccessoryDelegate> delegate_;
};
