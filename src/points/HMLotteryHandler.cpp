#include "HMLotteryHandler.h"

#include "HMRequestWithReceiver.h"
#include "platform/core/Dispatch.h"

namespace {
// Holds one binding's completion and runs it once on the main thread.
class BindReceiver : public HMHttpServiceLotteryDelegate {
 public:
  explicit BindReceiver(HMLotteryHandler::BindBlock block) : block_(std::move(block)) {}
  void resultOfBindAddressToActivityOrder_resultDic(
      int flag, const std::optional<QJsonObject>& resultDic) override {
    HMLotteryHandler::BindBlock block = std::move(block_);
    block_ = nullptr;
    if (!block) return;
    platform::core::runOnMain([block, flag, resultDic] { block(flag == 0, resultDic); });
  }

 private:
  HMLotteryHandler::BindBlock block_;
};
}  // namespace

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

void HMLotteryHandler::bindAddress_toActivityOrder_withBlock(const HMAddressInfo& address,
                                                             const QString& orderId,
                                                             BindBlock block) {
  auto call = std::make_shared<HMRequestWithReceiver<HMHttpServiceLottery, BindReceiver>>(
      std::make_shared<BindReceiver>(std::move(block)));
  call->bindAddress_toActivityOrder(address, orderId);
}
