#include "HMLotteryHandler.h"

#include "platform/core/Dispatch.h"

std::shared_ptr<HMLotteryHandler> HMLotteryHandler::create() {
  std::shared_ptr<HMLotteryHandler> handler(new HMLotteryHandler());
  handler->httpService_ = std::make_shared<HMHttpServiceLottery>();
  handler->httpService_->setDelegate(
      std::static_pointer_cast<HMHttpServiceLotteryDelegate>(handler));
  return handler;
}

void HMLotteryHandler::onMain(Listener HMLotteryHandler::*listener, int flag,
                              const std::optional<QJsonObject>& resultDic) {
  std::weak_ptr<HMLotteryHandler> weak = weak_from_this();
  platform::core::runOnMain([weak, listener, flag, resultDic] {
    auto self = weak.lock();
    if (self && (*self).*listener) ((*self).*listener)(flag, resultDic);
  });
}

void HMLotteryHandler::resultOfRequestLotteryInfo_resultDic(
    int flag, const std::optional<QJsonObject>& resultDic) {
  onMain(&HMLotteryHandler::onLotteryInfo_, flag, resultDic);
}

void HMLotteryHandler::resultOfBindAddressToActivityOrder_resultDic(
    int flag, const std::optional<QJsonObject>& resultDic) {
  onMain(&HMLotteryHandler::onAddressBound_, flag, resultDic);
}
