/*
 * Turns prize answers into the kept model and runs completions on the main thread. The delegate
 * methods only post work there, holding the handler weakly, so the model, the kept completion and
 * the listeners are touched in those posted steps rather than on the request's queue. Bindings
 * made with a block bypass the handler's own request and listener and answer through a
 * BindReceiver.
 */
#include "HMLotteryHandler.h"

#include "HMRequestWithReceiver.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"

namespace {
// Holds one binding's completion (`bindBlock`) and runs it once on the main thread: one
// per request, so bindings that overlap each answer their own caller.
class BindReceiver : public HMHttpServiceLotteryDelegate {
 public:
  explicit BindReceiver(HMLotteryHandler::BindBlock block) : block_(std::move(block)) {}
  void resultOfBindAddressToActivityOrder_resultDic(
      int flag, const std::optional<QJsonObject>& resultDic) override {
    // The block is moved out and the member emptied explicitly, since a moved-from std::function
    // has no guaranteed state. A second answer then finds no block and returns.
    HMLotteryHandler::BindBlock block = std::move(block_);
    block_ = nullptr;
    if (!block) return;
    // Flag 0 means success. The block and the answer are captured by copy, so the call does not
    // need the receiver to be still there.
    platform::core::runOnMain([block, flag, resultDic] { block(flag == 0, resultDic); });
  }

 private:
  HMLotteryHandler::BindBlock block_;
};
}  // namespace

std::shared_ptr<HMLotteryHandler> HMLotteryHandler::create() {
  // The constructor is private, so make_shared cannot reach it. The shared pointer must exist
  // before the steps below, which hand out shared and weak references to it.
  std::shared_ptr<HMLotteryHandler> handler(new HMLotteryHandler());
  handler->httpService_ = std::make_shared<HMHttpServiceLottery>();
  handler->httpService_->setDelegate(
      std::static_pointer_cast<HMHttpServiceLotteryDelegate>(handler));
  // The prize is the user's: it goes when the user's session ends.
  std::weak_ptr<HMLotteryHandler> weak = handler;
  // The context object is a member, so the connection ends with the handler. The weak capture
  // keeps the connection from prolonging the handler's life.
  QObject::connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded,
                   &handler->sessionWatch_, [weak] {
                     if (auto self = weak.lock()) self->lotteryModel_ = HMLotteryModel();
                   });
  return handler;
}

HMLotteryHandler& HMLotteryHandler::sharedInstance() {
  // The wrapper gives the context a type it can construct by default, and keeps the handler under
  // the shared pointer that weak_from_this needs.
  struct Holder {
    std::shared_ptr<HMLotteryHandler> handler = HMLotteryHandler::create();
  };
  return *platform::core::AppContext::current().service<Holder>().handler;
}

void HMLotteryHandler::requestLotteryInfoWithBlock(LotteryBlock block) {
  // Stored before the request starts, so that its answer finds this block.
  lotteryBlock_ = std::move(block);
  httpService_->requestLotteryInfo();
}

void HMLotteryHandler::applyLotteryInfo(int flag, const std::optional<QJsonObject>& resultDic) {
  if (flag != 0) {
    if (lotteryBlock_) lotteryBlock_(false, std::nullopt);
    return;
  }
  const QJsonObject reply = resultDic.value_or(QJsonObject());
  // A missing key, null or other type leaves the field alone. Numbers are written with 17
  // significant digits: 1234567 becomes "1234567", where the default six would give "1.23457e+06".
  const auto copy = [&reply](const char* key, QString& into) {
    const QJsonValue v = reply.value(QLatin1String(key));
    if (v.isString())
      into = v.toString();
    else if (v.isDouble())
      into = QString::number(v.toDouble(), 'g', 17);
  };
  copy("bizid", lotteryModel_.orderID);
  copy("name", lotteryModel_.name);
  copy("logistics", lotteryModel_.status);
  if (lotteryBlock_) lotteryBlock_(true, lotteryModel_);
}

void HMLotteryHandler::onMain(Listener HMLotteryHandler::*listener, int flag,
                              const std::optional<QJsonObject>& resultDic) {
  std::weak_ptr<HMLotteryHandler> weak = weak_from_this();
  platform::core::runOnMain([weak, listener, flag, resultDic] {
    auto self = weak.lock();
    // The listener is looked up here, on the main thread where it is set, which is why a member
    // pointer travels instead of a copy of the function.
    if (self && (*self).*listener) ((*self).*listener)(flag, resultDic);
  });
}

void HMLotteryHandler::resultOfRequestLotteryInfo_resultDic(
    int flag, const std::optional<QJsonObject>& resultDic) {
  std::weak_ptr<HMLotteryHandler> weak = weak_from_this();
  platform::core::runOnMain([weak, flag, resultDic] {
    if (auto self = weak.lock()) self->applyLotteryInfo(flag, resultDic);
  });
  // Posted after the model's update, so that a listener reading lotteryModel() finds this answer's
  // prize.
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
