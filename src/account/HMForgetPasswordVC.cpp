/*
 * Resets a forgotten password from one form. The page sends a code to the number, checks the new
 * password locally, then sends number, code and password together. A refusal frees the key for
 * another try; a success leaves it held, shows a toast and starts the timer that closes the page.
 */
#include "HMForgetPasswordVC.h"

#include "HMAccountForm.h"
#include "HMTextHelpers.h"
#include "platform/ui/Navigation.h"

using namespace platform::ui;
using HMAccountForm::L;

HMForgetPasswordVC::HMForgetPasswordVC(QObject* parent) : HMSmsCodePage(parent) {}

void HMForgetPasswordVC::viewDidLoad() {
  HMSmsCodePage::viewDidLoad();
  setNavTitle(L(QStringLiteral("MORE_RETRIEVE_PASSWORD")));
  const int W = screenWidth();
  const SmsRows sms = addSmsRows(QStringLiteral("mobile"));
  mobile_ = sms.mobile;
  reSendCaptcha_ = sms.key;
  captcha_ = sms.captcha;
  connect(reSendCaptcha_->button(), &Control::touchUpInside, this,
          &HMForgetPasswordVC::sendCaptchaAgain);
  const PasswordRows passwords = addPasswordRows();
  passwordSet_ = passwords.set;
  passwordConfirm_ = passwords.confirm;
  retrieveBtn_ = addLongKey(QStringLiteral("retrieveButton"),
                            L(QStringLiteral("MORE_RESET_PASSWORD")), QRect(20, 390, W - 40, 45));
  connect(retrieveBtn_, &Control::touchUpInside, this, &HMForgetPasswordVC::retrieveBtnClicked);
}

void HMForgetPasswordVC::startTimer() { reSendCaptcha_->startTimer(); }

void HMForgetPasswordVC::sendCaptchaAgain() {
  if (!checkNetworkAndMobile(mobile_->text())) return;
  // Refuses while a send is out or the countdown runs, so a tap then sends nothing.
  if (!reSendCaptcha_->holdForSend()) return;
  httpMessage()->sendCaptchaToPhone_withBid(mobile_->text(), kBid);
}

void HMForgetPasswordVC::resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) {
  captchaSendAnswered(reSendCaptcha_, flag, resultInfo);
}

void HMForgetPasswordVC::retrieveBtnClicked() {
  dismissKeyboard();
  if (!HMAccountForm::isNetworkReachable()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")));
    return;
  }
  // The local checks run before the key is held, so a return from one of them leaves the key
  // usable and no spinner showing.
  if (!HMAccountForm::isPasswordLengthValid(passwordSet_->text())) {
    HMAccountForm::toast(QStringLiteral("密码长度不符合要求，请重新设置"));
    return;
  }
  if (passwordConfirm_->text() != passwordSet_->text()) {
    HMAccountForm::toast(QStringLiteral("密码不一致，请重新设置"));
    return;
  }
  // From here until a refusal the key stays held, which keeps a second tap from sending the reset
  // twice.
  if (!retrieveHold_.hold(retrieveBtn_)) return;
  showToastActivity();
  // Made on the first reset and reused for later tries, with this page as its delegate.
  if (!httpRetrievePassword_) {
    httpRetrievePassword_ = std::make_shared<HMHttpServiceRetrievePassword>();
    httpRetrievePassword_->setDelegate(static_cast<HMHttpServiceRetrievePasswordDelegate*>(this));
  }
  httpRetrievePassword_->retrievePasswordWithMobile_captcha_newPassword(
      mobile_->text(), captcha_->text(), passwordConfirm_->text());
}

void HMForgetPasswordVC::resultOfRetrievepassword_resultInfo(int flag,
                                                             const QJsonObject& resultInfo) {
  handleRetrieve(flag, resultInfo);
}

void HMForgetPasswordVC::handleRetrieve(int flag, const QJsonObject& resultInfo) {
  hideToastActivity();
  if (flag != 0) {
    // Without this release the user could not correct the form and send it again.
    retrieveHold_.release();
    HMAccountForm::showRefusal(resultInfo);
    return;
  }
  // The key stays off: the page closes with the new password set.
  HMAccountForm::toastBottom(QStringLiteral("已设置新密码,前往登陆"));
  // Closes this page only, and only while it is on top; the timer goes with the page.
  closeTimer_.startOnce(1000, [this] {
    // The user may have left or opened another page during the second of waiting; then the
    // controller is null or another page is on top, and nothing is closed.
    NavigationController* nav = navigationController();
    if (nav && nav->topViewController() == this) onBackBtnClicked();
  });
}
