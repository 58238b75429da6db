#pragma once
// One page of the mall's goods of one category, from the mall server ("servers.mall",
// signed with "keys.mallSuffix"). One shared object; its result reaches a delegate given as
// a std::shared_ptr on the request's own queue, a QObject delegate (the mall handler) on
// its own thread while it is there (WeakDelegate::callOnItsThread).

#include <QJsonValue>
#include <limits>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpMallDelegate {
 public:
  virtual ~HMHttpMallDelegate() = default;
  // flag 0: result is the goods array ("data", empty when absent), hasMore "has_more",
  // pageIndex "page_index" (0 when absent), goodsType "goods_type" (all bits set when
  // absent). flag 1: result is the server's "msg" or null; false, 0, all bits set.
  virtual void resultOfRequestMall_resultInfo_hasMore_pageIndex_goodsType(
      int flag, const QJsonValue& result, bool hasMore, quint64 pageIndex, quint64 goodsType) {}
};

class HMHttpMall : public HMHttpService {
 public:
  static constexpr quint64 kNoGoodsType = std::numeric_limits<quint64>::max();

  static HMHttpMall& sharedInstance();

  void setDelegate(const std::shared_ptr<HMHttpMallDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpMallDelegate* d) { delegate_.set(d); }  // a QObject

  void requestMallDataWithGoodsType_pageIndex_pageSize(quint64 goodsType, quint64 pageIndex,
                                                       quint64 pageSize);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  void fail(const QJsonValue& message);

  platform::core::WeakDelegate<HMHttpMallDelegate> delegate_;
};
