#include "HMForgetPasswordVC.h"

#include "HMAccountForm.h"
#include "HMTextHelpers.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Navigation.h"

using namespace platform::ui;
using HMAccountForm::L;

HMForgetPasswordVC::HMForgetPasswordVC(QObject* parent) : HMSmsCodePage(parent) {}

std::shared_ptr<HMHttpServiceMessage> HMForgetPasswordVC::httpMessage() {
  if (!httpMessage_) {
    httpMessage_ = std::make_shared<HMHttpServiceMessage>();
    httpMessage_->setDelegate(static_cast<HMHttpServiceMessageDelegate*>(this));
  }
  return httpMessage_;
}

void HMForgetPasswordVC::viewDidLoad() {
  HMSmsCodePage::viewDidLoad();
  setNavTitle(L(QStringLiteral("MORE_RETRIEVE_PASSWORD")));
  const int W = screenWidth();
  addRowLabel(QStringLiteral("验证手机号"), QRect(10, 100, 120, 30));
  mobile_ = addField(QStringLiteral("mobile"), L(QStringLiteral("MORE_USERNAME")),
                     QRect(0, 130, W - 120, 51));
  reSendCaptcha_ = new HMCaptchaKey(view());
  reSendCaptcha_->button()->setGeometry(W - 120, 130, 120, 51);
  connect(reSendCaptcha_->button(), &Control::touchUpInside, this,
          &HMForgetPasswordVC::sendCaptchaAgain);
  captcha_ = addField(QStringLiteral("captcha"), QStringLiteral("短信验证码"), QRect(0, 180, W, 51));
  addRowLabel(L(QStringLiteral("MORE_SET_PASSWORD")), QRect(10, 230, 120, 30));
  passwordSet_ = addField(QStringLiteral("passwordSet"),
                          L(QStringLiteral("MORE_PASSWORD_PLACEHOLDER")), QRect(0, 260, W, 51), true);
  passwordConfirm_ =
      addField(QStringLiteral("passwordConfirm"),
               L(QStringLiteral("MORE_CONFIRM_PASSWORD_PLACEHOLDER")), QRect(0, 310, W, 50), true);
  retrieveBtn_ = addLongKey(QStringLiteral("retrieveButton"), L(QStringLiteral("MORE_RESET_PASSWORD")),
                            QRect(20, 390, W - 40, 45));
  connect(retrieveBtn_, &Control::touchUpInside, this, &HMForgetPasswordVC::retrieveBtnClicked);
}

void HMForgetPasswordVC::startTimer() { reSendCaptcha_->startTimer(); }

void HMForgetPasswordVC::sendCaptchaAgain() {
  if (!HMAccountForm::isNetworkReachable()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")));
    return;
  }
  if (!HMText::isValidateMobileNumber(mobile_->text())) {
    HMAccountForm::toast(QStringLiteral("手机号无效，请重新输入"));
    return;
  }
  httpMessage()->sendCaptchaToPhone_withBid(mobile_->text(), kBid);
}

void HMForgetPasswordVC::resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) {
  if (flag == 0) {
    startTimer();
    return;
  }
  HMAccountForm::showRefusal(resultInfo);
}

void HMForgetPasswordVC::retrieveBtnClicked() {
  dismissKeyboard();
  if (!HMAccountForm::isNetworkReachable()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")));
    return;
  }
  if (!HMAccountForm::isPasswordLengthValid(passwordSet_->text())) {
    HMAccountForm::toast(QStringLiteral("密码长度不符合要求，请重新设置"));
    return;
  }
  if (passwordConfirm_->text() != passwordSet_->text()) {
    HMAccountForm::toast(QStringLiteral("密码不一致，请重新设置"));
    return;
  }
  showToastActivity();
  if (!httpRetrievePassword_) {
    httpRetrievePassword_ = std::make_shared<HMHttpServiceRetrievePassword>();
    httpRetrievePassword_->setDelegate(static_cast<HMHttpServiceRetrievePasswordDelegate*>(this));
  }
  httpRetrievePassword_->retrievePasswordWithMobile_captcha_newPassword(
      mobile_->text(), captcha_->text(), passwordConfirm_->text());
}

void HMForgetPasswordVC::resultOfRetrievepassword_resultInfo(int flag,
                                                             const QJsonObject& resultInfo) {
  QPointer<HMForgetPasswordVC> self(this);
  platform::core::dispatchMain([self, flag, resultInfo] {
    if (self) self->handleRetrieve(flag, resultInfo);
  });
}

void HMForgetPasswordVC::handleRetrieve(int flag, const QJsonObject& resultInfo) {
  hideToastActivity();
  if (flag != 0) {
    HMAccountForm::showRefusal(resultInfo);
    return;
  }
  HMAccountForm::toastBottom(QStringLiteral("已设置新密码,前往登陆"));
  // Closes this page only, and only while it is on top; the timer goes with the page.
  closeTimer_.startOnce(1000, [this] {
    NavigationController* nav = navigationController();
    if (nav && nav->topViewController() == this) onBackBtnClicked();
  });
}
