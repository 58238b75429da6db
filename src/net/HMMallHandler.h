#pragma once
// The mall's pager: keeps the goods of the six category tabs with their page indexes
// and has-more flags, asks the shared mall request for pages of six goods, and tells its
// one delegate (the page on show) about each answer.
//
// Every failure reaches the delegate the same way (false, none, all bits set), and so does
// an answer whose "goods_type" names no tab (missing, 0 or above 6), so the page on show
// can end its refresh. Each page is asked through a request object of its own, which
// knows what it asked for: a failed request for more goods puts the tab's page index
// back, so the next pull-up asks for the same page again, and a failed page 0 puts back
// the index of the goods still shown.
//
// Each tab keeps one generation of its list (platform::core::PagedLoads): page 0 starts a
// new one, and an answer of the pager's own requests is applied only while it is the one
// out for the tab's current list, so a page asked before a page 0 (a late page 2 after a
// fresh page 0) is dropped. A further page asked while the tab's page 0 is out waits for
// it, then asks the page after the one page 0 left (if the tab has more).
//
// Threads: call it on the main thread. Answers are applied to goodsList and handed to
// the delegate on the main thread, so the delegate must not hop to the main thread
// synchronously.

#include <QJsonArray>
#include <QObject>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "HMHttpMall.h"
#include "HMMallGoodsList.h"
#include "platform/core/PagedLoads.h"
#include "platform/core/WeakDelegate.h"

namespace platform::core {
class AppContext;
}

class HMMallHandleDelegate {
 public:
  virtual ~HMMallHandleDelegate() = default;
  // (true, the tab's whole goods list, the tab) or (false, none, all bits set).
  virtual void responesOfResult_withData_withTypeIndex(bool result,
                                                       const std::optional<QJsonArray>& data,
                                                       quint64 typeIndex) = 0;
};

class HMMallHandler : public QObject, public HMHttpMallDelegate {
  Q_OBJECT

 public:
  static constexpr quint64 kPageSize = 6;
  static constexpr quint64 kNoTab = std::numeric_limits<quint64>::max();

  static HMMallHandler& sharedInstance();
  // Becomes the delegate of the shared mall request.
  explicit HMMallHandler(platform::core::AppContext& context);

  void setDelegate(const std::shared_ptr<HMMallHandleDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMMallHandleDelegate* d) { delegate_.set(d); }  // a QObject

  HMMallGoodsList& goodsList() { return goodsList_; }
  // The tab on show; kept for the screens.
  quint64 currIndex() const { return currIndex_; }
  void setCurrIndex(quint64 v) { currIndex_ = v; }

  // The service's "goods_type" of a tab (0 hot → 6, 1…5 → 1…5); none outside 0…5.
  static std::optional<quint64> goodsTypeOfTab(quint64 typeIndex);
  // The tab of a "goods_type"; none outside 1…6.
  static std::optional<quint64> tabOfGoodsType(quint64 goodsType);

  // Page 0 of the tab.
  void resquestNewDataWithIndex(quint64 typeIndex);
  // The tab's next page.
  void resquestMoreDataWithIndex(quint64 typeIndex);
  // The tab's current page, six goods; nothing for a tab above 5.
  void resquestDataWithIndex(quint64 typeIndex);

  // An answer of the shared mall request (on the request's queue): moves to the main
  // thread. The pager's own pages arrive through their own request objects.
  void resultOfRequestMall_resultInfo_hasMore_pageIndex_goodsType(int flag,
                                                                  const QJsonValue& result,
                                                                  bool hasMore, quint64 pageIndex,
                                                                  quint64 goodsType) override;

 private:
  // What one request asked for.
  struct Asked {
    quint64 tab = kNoTab;
    quint64 pageIndex = 0;
    bool more = false;
    quint64 previousIndex = 0;  // the tab's index before a page 0 set it back
    platform::core::PagedLoads::Ticket ticket;
  };
  class Receiver;
  void send(quint64 typeIndex, bool more, quint64 previousIndex,
            const platform::core::PagedLoads::Ticket& ticket);
  void applyAnswer(int flag, const QJsonValue& result, bool hasMore, quint64 pageIndex,
                   quint64 goodsType, const std::optional<Asked>& asked);

  std::shared_ptr<HMHttpMall> mall_;  // the shared mall request
  platform::core::WeakDelegate<HMMallHandleDelegate> delegate_;
  HMMallGoodsList goodsList_;
  quint64 currIndex_ = 0;
  std::map<quint64, platform::core::PagedLoads> loads_;  // by tab
};
