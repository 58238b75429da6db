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
  goodsList_.setZeroIndexWithTypeIndex(typeIndex);
  send(typeIndex, false);
}

void HMMallHandler::resquestMoreDataWithIndex(quint64 typeIndex) {
  goodsList_.setNextIndexWithTypeIndex(typeIndex);
  send(typeIndex, true);
}

void HMMallHandler::resquestDataWithIndex(quint64 typeIndex) { send(typeIndex, false); }

void HMMallHandler::send(quint64 typeIndex, bool more) {
  const std::optional<quint64> goodsType = goodsTypeOfTab(typeIndex);
  if (!goodsType) return;
  const Asked asked{typeIndex, goodsList_.getIndexWithTypeIndex(typeIndex), more};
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
  const std::optional<quint64> tab =
      flag == 0 && result.isArray() ? tabOfGoodsType(goodsType) : std::nullopt;
  // A failed request for more leaves the tab on the page it had, unless the tab has
  // moved on since (a refresh set it back to 0).
  if (!tab && asked && asked->more &&
      goodsList_.getIndexWithTypeIndex(asked->tab) == asked->pageIndex && asked->pageIndex > 0) {
    goodsList_.setIndexWithTypeIndex(asked->tab, asked->pageIndex - 1);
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
}
