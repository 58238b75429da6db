#pragma once
// The store screens' one way to the shop server: each operation sends one request and
// hands its answer, as store records, to the completion given with that request, on the
// main thread. Every request carries its own completion, so overlapping requests of one
// kind each reach their own caller.
//
// Every request calls its completion once: flag 0 with the records on success, 1 when
// the server refused (empty records), 2 when the transport failed. The nearby-message check keeps
// the area code the server returned and the time of the last successful check in the preferences
// store.

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "HMStoreAttentionObj.h"
#include "HMStoreDetailObj.h"
#include "HMStoreNearbyMsg.h"
#include "HMStoreObj.h"

class HMHttpStore;

class HMStoreHandler : public QObject {
  Q_OBJECT

 public:
  // First argument: 0 success, 1 refused, 2 transport failure.
  using StoreDetailBlock = std::function<void(int flag, const HMStoreDetailObj& detail)>;
  using StoreAttentionBlock = std::function<void(int flag)>;
  using StoreIsAttentionBlock = std::function<void(int flag, bool followed)>;
  using StoreAttentionListBlock =
      std::function<void(int flag, const QList<HMStoreAttentionObj>& stores)>;
  using StoreNearbyListBlock = std::function<void(int flag, const QList<HMStoreObj>& stores)>;
  using NearbyMessageBlock = std::function<void(int flag, bool hasNew, qint64 count)>;
  using NearbyMessageListBlock =
      std::function<void(int flag, const QList<HMStoreNearbyMsg>& messages)>;

  // The completion of one request: the member of its kind is set.
  struct Completion {
    StoreDetailBlock blockStoreDetail;
    StoreAttentionBlock blockStoreAttention;
    StoreIsAttentionBlock blockStoreIsAttention;
    StoreAttentionListBlock blockStoreAttentionList;
    StoreNearbyListBlock blockStoreNearbyList;
    NearbyMessageBlock blockNearbyMessage;
    NearbyMessageListBlock blockNearbyMessageList;
  };

  static constexpr const char* kLastTimeKey = "USERDEFAULT_REQUEST_NEARBY_MESSAGE_LASTTIME";
  static constexpr const char* kAreaCodeKey = "USERDEFAULT_REQUEST_NEARBY_MESSAGE_AREACODE";

  static HMStoreHandler& sharedInstance();
  HMStoreHandler() = default;

  // Seconds since 1970 of the last successful nearby-message check; 0 when none.
  qint64 lastRequestTime() const;
  void setLastRequestTime(qint64 v);
  // The area code of the last successful check; null when none (null removes).
  QString areaCode() const;
  void setAreaCode(const QString& v);

  // An empty completion sends nothing.
  void requestStoreDetailWithShopCode_block(const QString& shopCode, StoreDetailBlock block);
  void requestStoreAttentionWithShopCode_follow_block(const QString& shopCode, bool follow,
                                                      StoreAttentionBlock block);
  void searchIsAlreadAttentionStoreWithShopCode_block(const QString& shopCode,
                                                      StoreIsAttentionBlock block);
  void requestStoreListAttentionWithBlock(StoreAttentionListBlock block);
  void requestStoreNearbyWithLocation_pageIndex_block(double latitude, double longitude,
                                                      qint64 pageIndex, StoreNearbyListBlock block);
  // Adds the stored area code ("" when none) and last check time (0 when none).
  void requestStoreNearbyMessageWithLocation_block(double latitude, double longitude,
                                                   NearbyMessageBlock block);
  void requestStoreNearbyMessageListWithLocation_pageIndex_pageSize_block(
      double latitude, double longitude, qint64 pageIndex, qint64 pageSize,
      NearbyMessageListBlock block);

  // A successful store answer {"type": request name, "data": answer} as records, handed to
  // the completion member of its kind.
  static void handlerSuccessResult(const QJsonObject& dic, const Completion& completion);
  // A refusal (1) or transport failure (2) handed to the completion member that is set.
  static void handlerFailure(int flag, const Completion& completion);
  // The nearby-message check's answer: stores the area code and the time on success.
  void handleResultOfRequestNearbyMessageWithDic(int flag, const std::optional<QJsonObject>& dic,
                                                 const NearbyMessageBlock& block);
  static void handleResultOfRequestNearbyMessageListWithDic(int flag,
                                                            const std::optional<QJsonObject>& dic,
                                                            const NearbyMessageListBlock& block);

 private:
  class Receiver;
  // A request object of its own for one request, carrying that request's completion.
  std::shared_ptr<HMHttpStore> callWith(Completion completion);
};
