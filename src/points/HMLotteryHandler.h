#pragma once
// The festival lottery's handler: it owns the request object, is its delegate and hands
// both results to its listeners on the main thread. The prize request
// (requestLotteryInfoWithBlock) keeps one completion, replaced by each request, and
// fills the one prize model (fields the reply leaves out keep their values). The
// prize-address page binds its address through bindAddress_toActivityOrder_withBlock,
// which makes a request of its own per call.
//
// One shared instance (sharedInstance(), held by the application context); create()
// makes others for tests. The request holds the handler as a shared delegate, so an
// answer arriving on the request's queue never meets a handler being destroyed.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "HMHttpServiceLottery.h"

// The prize of the festival activity.
struct HMLotteryModel {
  QString orderID;  // "bizid"
  QString name;     // "name"
  QString status;   // "logistics"
};

class HMLotteryHandler : public HMHttpServiceLotteryDelegate,
                         public std::enable_shared_from_this<HMLotteryHandler> {
 public:
  using Listener = std::function<void(int flag, const std::optional<QJsonObject>& resultDic)>;
  // (true, the answer) on success; (false, the answer when there was one) on a refusal,
  // a request that was not sent, a transport failure or a time-out.
  using BindBlock = std::function<void(bool ok, const std::optional<QJsonObject>& resultDic)>;

  // (true, the prize) or (false, none); main thread.
  using LotteryBlock = std::function<void(bool ok, const std::optional<HMLotteryModel>& model)>;

  static std::shared_ptr<HMLotteryHandler> create();
  static HMLotteryHandler& sharedInstance();

  const HMLotteryModel& lotteryModel() const { return lotteryModel_; }
  // The prize request's kept completion (none before the first request).
  const LotteryBlock& lotteryBlock() const { return lotteryBlock_; }
  // Fetches the prize; `block` replaces the kept completion and runs on the main thread
  // when the answer comes (a transport failure reports nothing). Main thread.
  void requestLotteryInfoWithBlock(LotteryBlock block);

  HMHttpServiceLottery& httpService() { return *httpService_; }
  void requestLotteryInfo() { httpService_->requestLotteryInfo(); }
  void bindAddress_toActivityOrder(const HMAddressInfo& address, const QString& orderId) {
    httpService_->bindAddress_toActivityOrder(address, orderId);
  }

  // Attaches `address` to the prize order `orderId` ("bizid") through a request of its
  // own; `block` runs once on the main thread. An address without its required fields
  // or an empty order id is not sent and fails.
  void bindAddress_toActivityOrder_withBlock(const HMAddressInfo& address, const QString& orderId,
                                             BindBlock block);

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

  void applyLotteryInfo(int flag, const std::optional<QJsonObject>& resultDic);

  std::shared_ptr<HMHttpServiceLottery> httpService_;
  HMLotteryModel lotteryModel_;
  LotteryBlock lotteryBlock_;
  // The context of the watch on the user's session.
  QObject sessionWatch_;
  Listener onLotteryInfo_;
  Listener onAddressBound_;
};
