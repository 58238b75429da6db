#pragma once
// The withdrawal page: the account holder's name and Alipay account (filled with the
// bound pair, empty when none is bound), a confirmation alert, then the binding request
// and, once bound, the SMS code page (HMWalletCaptchaVC) presented in a stack of its
// own. The confirm key ignores taps while its binding request is out. Back pops one
// page; an accepted withdrawal ("NOTIFICATION_WALLET_GET_CASH_SUCCEED") pops it without
// animation.

#include <QPointer>

#include "HMMoreChildBase.h"
#include "platform/ui/TextInput.h"

class HMWithdrawVC : public HMMoreSecondBase {
  Q_OBJECT
 public:
  // initWithBindAlipayName_alipayAccount
  HMWithdrawVC(const QString& name, const QString& account, QObject* parent = nullptr);
  ~HMWithdrawVC() override;

  platform::ui::TextField* tf_name() const { return tf_name_; }
  platform::ui::TextField* tf_account() const { return tf_account_; }
  QString alipay_name() const { return alipay_name_; }
  QString alipay_account() const { return alipay_account_; }

  void onBackBtnClicked() override;
  void btnConfirmPressed();
  void hm_notificationForGetCashSucceed();
  // Whether the binding request is out.
  bool isBinding() const { return bindHold_.isHeld(); }

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  void bind(const QString& name, const QString& account);
  QPointer<platform::ui::TextField> tf_name_, tf_account_;
  QString alipay_name_, alipay_account_;
  QPointer<platform::ui::Button> confirm_;
  // The confirm key stays disabled while the binding request is out.
  platform::ui::SendHold bindHold_;
};
