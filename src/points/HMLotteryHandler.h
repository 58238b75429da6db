#pragma once
// The festival lottery's handler as the lottery request needs it: it owns the request
// object, is its delegate and hands both results to its listeners on the main thread.
// The lottery overlay and the prize-address page build on it later.
//
// Made with create() (the request holds it as a shared delegate, so an answer arriving
// on the request's queue never meets a handler being destroyed).

#include <functional>
#include <memory>
#include <optional>

#include "HMHttpServiceLottery.h"

class HMLotteryHandler : public HMHttpServiceLotteryDelegate,
                         public std::enable_shared_from_this<HMLotteryHandler> {
 public:
  using Listener = std::function<void(int flag, const std::optional<QJsonObject>& resultDic)>;

  static std::shared_ptr<HMLotteryHandler> create();

  HMHttpServiceLottery& httpService() { return *httpService_; }
  void requestLotteryInfo() { httpService_->requestLotteryInfo(); }
  void bindAddress_toActivityOrder(const HMAddressInfo& address, const QString& orderId) {
    httpService_->bindAddress_toActivityOrder(address, orderId);
  }

  // Called on the main thread: the lottery record ("bizid", "name", "logistics") or
  // none, and the binding's answer. Set them on the main thread.
  void setOnLotteryInfo(Listener l) { onLotteryInfo_ = std::move(l); }
  void setOnAddressBound(Listener l) { onAddressBound_ = std::move(l); }

  // On the request's queue; both move to the main thread.
  void resultOfRequestLotteryInfo_resultDic(int flag,
                                            const std::optional<QJsonObject>& resultDic) override;
  void resultOfBindAddressToActivityOrder_resultDic(
      int flag, const std::optional<QJsonObject>& resultDic) override;

 private:
  HMLotteryHandler() = default;
  void onMain(Listener HMLotteryHandler::*listener, int flag,
              const std::optional<QJsonObject>& resultDic);

  std::shared_ptr<HMHttpServiceLottery> httpService_;
  Listener onLotteryInfo_;
  Listener onAddressBound_;
};
