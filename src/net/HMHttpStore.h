#pragma once
// The shop server's seven requests: a store's detail, following and unfollowing, the
// follow state, the followed stores, the stores near a point, the check for new nearby
// messages and one page of them. Every request is a signed GET ("servers.shop",
// "keys.shopPushSuffix"); an answer is a success only for status 200 and a "code" of 0.
//
// Threads: the five store results reach the delegate on the main thread; the two
// nearby-message results on the request's own queue.

#include <QJsonObject>
#include <optional>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpStoreDelegate {
 public:
  virtual ~HMHttpStoreDelegate() = default;
  // The five store requests. flag 0: {"type": request name, "data": the answer}; 1: the
  // server refused (no dictionary); 2: network failure ({"error": description}).
  virtual void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) {}
  // flag 0 with the answer, or 1 with nothing.
  virtual void resultOfRequestNearbyMessage_resultDic(int flag,
                                                      const std::optional<QJsonObject>& dic) {}
  virtual void resultOfRequestNearbyMessageList_resultDic(int flag,
                                                          const std::optional<QJsonObject>& dic) {}
};

class HMHttpStore : public HMHttpService {
 public:
  static constexpr qint64 kNearbyPageSize = 20;

  void setDelegate(const std::shared_ptr<HMHttpStoreDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpStoreDelegate* d) { delegate_.set(d); }  // a QObject

  void requestStoreDetailWithShopCode(const QString& shopCode);
  // follow: "follow", else "cancel".
  void requestStoreAttentionWithShopCode_follow(const QString& shopCode, bool follow);
  void searchIsAlreadAttentionStoreWithShopCode(const QString& shopCode);
  void requestStoreListAttention();
  // Always page size 20.
  void requestStoreNearbyWithLocation_pageIndex(double latitude, double longitude,
                                                qint64 pageIndex);
  void requestStoreNearbyMessageWithLocation_areaCode_lastRequestTime(double latitude,
                                                                      double longitude,
                                                                      const QString& areaCode,
                                                                      qint64 lastRequestTime);
  void requestStoreNearbyMessageListWithLocation_pageIndex_pageSize(double latitude,
                                                                    double longitude,
                                                                    qint64 pageIndex,
                                                                    qint64 pageSize);

  // With a delegate at this moment, hands the result to it on the main queue (the
  // delegate is read again there).
  void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  // Signs the pairs (all but "sign"), writes them in the given order and sends a GET.
  void sendSigned(const QString& path, const QList<QPair<QString, QJsonValue>>& items,
                  const QString& requestName);

  platform::core::WeakDelegate<HMHttpStoreDelegate> delegate_;
};
