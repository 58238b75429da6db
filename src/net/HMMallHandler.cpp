#include "HMMallHandler.h"

#include <QPointer>

#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"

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
  resquestDataWithIndex(typeIndex);
}

void HMMallHandler::resquestMoreDataWithIndex(quint64 typeIndex) {
  goodsList_.setNextIndexWithTypeIndex(typeIndex);
  resquestDataWithIndex(typeIndex);
}

void HMMallHandler::resquestDataWithIndex(quint64 typeIndex) {
  const std::optional<quint64> goodsType = goodsTypeOfTab(typeIndex);
  if (!goodsType) return;
  mall_->requestMallDataWithGoodsType_pageIndex_pageSize(
      *goodsType, goodsList_.getIndexWithTypeIndex(typeIndex), kPageSize);
}

void HMMallHandler::resultOfRequestMall_resultInfo_hasMore_pageIndex_goodsType(
    int flag, const QJsonValue& result, bool hasMore, quint64 pageIndex, quint64 goodsType) {
  QPointer<HMMallHandler> self(this);
  platform::core::runOnMain([self, flag, result, hasMore, pageIndex, goodsType] {
    if (self) self->applyAnswer(flag, result, hasMore, pageIndex, goodsType);
  });
}

void HMMallHandler::applyAnswer(int flag, const QJsonValue& result, bool hasMore, quint64 pageIndex,
                                quint64 goodsType) {
  // Nothing is kept while no page listens.
  delegate_.with([&](HMMallHandleDelegate& delegate) {
    if (flag != 0 || !result.isArray() || goodsType == 0) {
      delegate.responesOfResult_withData_withTypeIndex(false, std::nullopt, kNoTab);
      return;
    }
    const std::optional<quint64> tab = tabOfGoodsType(goodsType);
    if (!tab) return;
    goodsList_.setIndexWithTypeIndex(*tab, pageIndex);
    goodsList_.setHasMoreWithTypeIndex(*tab, hasMore);
    QJsonArray goods =
        pageIndex == 0 ? QJsonArray() : goodsList_.getArrayDataWithTypeIndex(*tab).value();
    for (const QJsonValue& g : result.toArray()) goods.append(g);
    goodsList_.setArrayDataWithTypeIndex(*tab, goods);
    delegate.responesOfResult_withData_withTypeIndex(true, goods, *tab);
  });
}
