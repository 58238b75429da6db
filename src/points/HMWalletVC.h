#pragma once
// The wallet page: the cash balance on a card with the withdraw ("提现") and detail
// ("明细") keys, and the withdrawal rules. The balance is asked for each time the page
// appears (a red packet opened from its low-balance offer pays into it); a failed ask
// shows 0 only when no balance has shown yet. A withdrawal the service accepted
// ("NOTIFICATION_WALLET_GET_CASH_SUCCEED") sets it to 0. Below 10 yuan the withdraw key
// offers the red-packet page instead.
//
// Amounts are whole fen and show as yuan with the locale's grouping and two decimals
// (HMWalletUI::yuanText), never in the locale's own currency.

#include <QPointer>
#include <optional>

#include "HMMoreChildBase.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

class HMWalletVC : public HMMoreSecondBase {
  Q_OBJECT
 public:
  static constexpr qint64 kMinimumCashFen = 1000;
  explicit HMWalletVC(QObject* parent = nullptr);
  ~HMWalletVC() override;

  platform::ui::Label* myCharge() const { return myCharge_; }
  // The last balance received, in fen; none before the first answer.
  std::optional<qint64> myBalance() const { return myBalance_; }
  // Shows `balance` (fen) unless it is the one shown already.
  void setMyBalance(qint64 balance);
  static QString formatterStringFromNumber(qint64 fen);

  void btnCashDidPressed();
  void btnDetailDidPressed();
  void hm_notificationForGetCashSucceed();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void initViews();
  void requestBalance();
  void push(platform::ui::ViewController* page);
  QPointer<platform::ui::Label> myCharge_;
  QPointer<platform::ui::Control> cashButton_;
  std::optional<qint64> myBalance_;
  // The number of the latest balance request; only its answer shows.
  quint64 balanceRequest_ = 0;
  // The withdraw key waits for the bound-account answer that opens the withdrawal page:
  // quick taps stacked one page per tap.
  platform::ui::SendHold cashHold_;
};
