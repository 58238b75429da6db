#pragma once
// The user's after-sales orders: installation orders (through the request base),
// cleaning orders at the cleaning partner, and the order centre's new orders, orders
// waiting for a rating and the rating itself (straight through the HTTP client).
//
// Make objects with std::make_shared. The installation-order result reaches the
// delegate on the request's own queue; the other results and blocks run on the main
// thread.

#include <QJsonObject>
#include <QJsonValue>
#include <functional>
#include <memory>
#include <optional>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"
#include "platform/net/SessionClient.h"

class HMHttpServiceOrderDelegate {
 public:
  virtual ~HMHttpServiceOrderDelegate() = default;
  // flag 0 success, 1 failure; the parsed answer ({} for none).
  virtual void resultOfRequestInstallOrder_resultDic(qint64 flag, const QJsonObject& resultDic) {}
  virtual void resultOfRequestCleanOrder_resultDic(qint64 flag, const QJsonObject& resultDic) {}
  // Declared for the order handler; this class never calls it.
  virtual void resultOfRequestIntegralOrder_resultDic(qint64 flag, const QJsonObject& resultDic) {}
};

class HMHttpServiceOrder : public HMHttpService {
 public:
  // (no error, the answer) or (the client's error, none).
  using NewOrdersBlock =
      std::function<void(const std::optional<platform::net::HttpError>& error, const QJsonValue&)>;
  // (true, the answer) or (false, none).
  using FlagBlock = std::function<void(bool ok, const QJsonValue& answer)>;

  HMHttpServiceOrder();

  void setDelegate(const std::shared_ptr<HMHttpServiceOrderDelegate>& d) { delegate_->set(d); }
  void setDelegate(HMHttpServiceOrderDelegate* d) { delegate_->set(d); }  // a QObject

  // GET of the installation-order server with the user id, unsigned (that server answers
  // on the user id alone); request "REQUEST_INSTALL_ORDER". Flag 0 for status 200 with a
  // JSON object whose "code" is 0 or absent, else 1.
  void requestInstallServiceOrders();
  // POST of {"userOpenId", "type" (text), "pageIndex", "pageSize" (only when not 0),
  // "sign"} as JSON to the cleaning partner, whose address carries its fixed token.
  void requestCleanServiceOrdersWithType_pageIndex_pageSize(qint64 type, qint64 pageIndex,
                                                            qint64 pageSize);
  void requestNewOrdersAtPageIndex_pageSize_withBlock(quint64 pageIndex, quint64 pageSize,
                                                      NewOrdersBlock block);
  void requestInstallOrdersNeedCommentsWithMobile_block(const QString& mobile, FlagBlock block);
  // The rating dictionary goes as the JSON body. An answer whose "code" is present and
  // not 0 is a failure (false, with that answer); any other answer the client accepts is
  // a success.
  void requestCommentOrderWithInfo_block(const QJsonObject& info, FlagBlock block);

  // The client of the four direct requests: JSON bodies, JSON answers; made on first use.
  const platform::net::SessionClient& manager();

  // The order centre's signed address of `path` for the common entries plus `extra`.
  static QString orderCentreUrl(const QString& path, const QJsonObject& extra);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  // A transport failure of the installation orders (no answer, time-out) is (1, nothing).
  void responseError(const platform::net::HttpError& error) override;

 private:
  using Delegate = platform::core::WeakDelegate<HMHttpServiceOrderDelegate>;
  std::shared_ptr<Delegate> delegate_;
  std::optional<platform::net::SessionClient> manager_;
};
