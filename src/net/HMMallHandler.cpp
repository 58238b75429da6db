#include "HMMallHandler.h"

#include <QPointer>

#include "HMRequestWithReceiver.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"

// Hands one request's answer, with what it asked for, to the pager on the main thread.
class HMMallHandler::Receiver : public HMHttpMallDelegate {
 public:
  Receiver(HMMallHandler* pager, Asked asked) : pager_(pager), asked_(asked) {}
  void resultOfRequestMall_resultInfo_hasMore_pageIndex_goodsType(int flag,
                                                                  const QJsonValue& result,
                                                                  bool hasMore, quint64 pageIndex,
                                                                  quint64 goodsType) override {
    platform::core::runOnMain(
        [pager = pager_, asked = asked_, flag, result, hasMore, pageIndex, goodsType] {
          if (pager) pager->applyAnswer(flag, result, hasMore, pageIndex, goodsType, asked);
        });
  }

 private:
  QPointer<HMMallHandler> pager_;
  Asked asked_;
};

HMMallHandler& HMMallHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMMallHandler>();
}

HMMallHandler::HMMallHandler(platform::core::AppContext& context)
    : mall_(context.service<HMSharedRequest<HMHttpMall>>().object) {
  mall_->setDelegate(static_cast<HMHttpMallDelegate*>(this));
}

std::optional<quint64> HMMallHandler::goodsTypeOfTab(quint64 typeIndex) {
  if (typeIndex > 5) return std::nullopt;
  return typeIndex == 0 ? 6 : typeIndex;
}

std::optional<quint64> HMMallHandler::tabOfGoodsType(quint64 goodsType) {
  if (goodsType < 1 || goodsType > 6) return std::nullopt;
  return goodsType == 6 ? 0 : goodsType;
}

void HMMallHandler::resquestNewDataWithIndex(quint64 typeIndex) {
  if (!goodsTypeOfTab(typeIndex)) return;
  const quint64 previous = goodsList_.getIndexWithTypeIndex(typeIndex);
  const platform::core::PagedLoads::Ticket ticket = loads_[typeIndex].beginRefresh();
  goodsList_.setZeroIndexWithTypeIndex(typeIndex);
  send(typeIndex, false, previous, ticket);
}

void HMMallHandler::resquestMoreDataWithIndex(quint64 typeIndex) {
  if (!goodsTypeOfTab(typeIndex)) return;
  QPointer<HMMallHandler> self(this);
  // The index moves when the request goes: after a page 0 that was out, to page 1.
  loads_[typeIndex].requestMore([self, typeIndex](const platform::core::PagedLoads::Ticket& t) {
    if (!self) return;
    if (!self->goodsList_.getHasMoreWithTypeIndex(typeIndex)) {
      // The page 0 it waited for was the whole list.
      self->loads_[typeIndex].answered(t);
      return;
    }
    self->goodsList_.setNextIndexWithTypeIndex(typeIndex);
    self->send(typeIndex, true, 0, t);
  });
}

void HMMallHandler::resquestDataWithIndex(quint64 typeIndex) {
  if (!goodsTypeOfTab(typeIndex)) return;
  // The tab's current page again: a new question for its list.
  send(typeIndex, false, goodsList_.getIndexWithTypeIndex(typeIndex),
       loads_[typeIndex].beginRefresh());
}

void HMMallHandler::send(quint64 typeIndex, bool more, quint64 previousIndex,
                         const platform::core::PagedLoads::Ticket& ticket) {
  const std::optional<quint64> goodsType = goodsTypeOfTab(typeIndex);
  if (!goodsType) return;
  const Asked asked{typeIndex, goodsList_.getIndexWithTypeIndex(typeIndex), more, previousIndex,
                    ticket};
  auto request = std::make_shared<HMRequestWithReceiver<HMHttpMall, Receiver>>(
      std::make_shared<Receiver>(this, asked));
  request->requestMallDataWithGoodsType_pageIndex_pageSize(*goodsType, asked.pageIndex, kPageSize);
}

void HMMallHandler::resultOfRequestMall_resultInfo_hasMore_pageIndex_goodsType(
    int flag, const QJsonValue& result, bool hasMore, quint64 pageIndex, quint64 goodsType) {
  QPointer<HMMallHandler> self(this);
  platform::core::runOnMain([self, flag, result, hasMore, pageIndex, goodsType] {
    if (self) self->applyAnswer(flag, result, hasMore, pageIndex, goodsType, std::nullopt);
  });
}

void HMMallHandler::applyAnswer(int flag, const QJsonValue& result, bool hasMore, quint64 pageIndex,
                                quint64 goodsType, const std::optional<Asked>& asked) {
  if (asked) {
    platform::core::PagedLoads& loads = loads_[asked->tab];
    // A page of the tab's list that a page 0 asked since has replaced.
    if (!loads.isCurrent(asked->ticket)) return;
    if (asked->more) loads.answered(asked->ticket);
  }
  const std::optional<quint64> tab =
      flag == 0 && result.isArray() ? tabOfGoodsType(goodsType) : std::nullopt;
  // A failed request leaves the tab on the page of the goods it shows: a request for
  // more on the page before, a page 0 on the index it had.
  if (!tab && asked && goodsList_.getIndexWithTypeIndex(asked->tab) == asked->pageIndex) {
    if (asked->more && asked->pageIndex > 0) {
      goodsList_.setIndexWithTypeIndex(asked->tab, asked->pageIndex - 1);
    } else if (!asked->more) {
      goodsList_.setIndexWithTypeIndex(asked->tab, asked->previousIndex);
    }
  }
  // Nothing is kept while no page listens.
  delegate_.with([&](HMMallHandleDelegate& delegate) {
    if (!tab) {
      delegate.responesOfResult_withData_withTypeIndex(false, std::nullopt, kNoTab);
      return;
    }
    goodsList_.setIndexWithTypeIndex(*tab, pageIndex);
    goodsList_.setHasMoreWithTypeIndex(*tab, hasMore);
    QJsonArray goods =
        pageIndex == 0 ? QJsonArray() : goodsList_.getArrayDataWithTypeIndex(*tab).value();
    for (const QJsonValue& g : result.toArray()) goods.append(g);
    goodsList_.setArrayDataWithTypeIndex(*tab, goods);
    delegate.responesOfResult_withData_withTypeIndex(true, goods, *tab);
  });
  // A request for more that waited for this page 0 goes now.
  if (asked && !asked->more) loads_[asked->tab].answered(asked->ticket);
}
