#pragma once
// The festival lottery on the points server: the user's lottery record and attaching a
// delivery address to the prize order. Results reach the delegate on the request's own
// queue (the lottery handler moves to the main queue itself). A transport failure or
// time-out of the lottery record reports nothing; one of the address binding reports
// the binding's failure (flag 1, no answer), so the page waiting for it hears back.

#include <QJsonObject>
#include <optional>

#include "HMAddressInfo.h"
#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

// Both callbacks optional. flag: 0 success (status 200 and "code" 0 or no "code"), 1
// failure; the parsed answer when there was one.
class HMHttpServiceLotteryDelegate {
 public:
  virtual ~HMHttpServiceLotteryDelegate() = default;
  virtual void resultOfRequestLotteryInfo_resultDic(int flag,
                                                    const std::optional<QJsonObject>& resultDic) {}
  virtual void resultOfBindAddressToActivityOrder_resultDic(
      int flag, const std::optional<QJsonObject>& resultDic) {}
};

class HMHttpServiceLottery : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceLotteryDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceLotteryDelegate* d) { delegate_.set(d); }  // a QObject

  // The address item of the prize order; an unset marker is sent as 0.
  static QJsonObject dictionaryWithAddressModel_actionType(const HMAddressInfo& address,
                                                           const QString& actionType);

  void requestLotteryInfo();
  // `orderId`: the lottery record's "bizid". The address goes as it is (the prize page
  // checks its fields); an empty order id is not sent: the delegate hears flag 1 with no
  // answer.
  void bindAddress_toActivityOrder(const HMAddressInfo& address, const QString& orderId);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError_requestName(const platform::net::HttpError& error,
                                 const QString& requestName) override;

 private:
  platform::core::WeakDelegate<HMHttpServiceLotteryDelegate> delegate_;
};
