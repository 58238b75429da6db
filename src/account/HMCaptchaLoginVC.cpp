#include "HMCaptchaLoginVC.h"

#include "HMAccountForm.h"
#include "HMTextHelpers.h"
#include "HMUserData.h"

using namespace platform::ui;
using HMAccountForm::L;

HMCaptchaLoginVC::HMCaptchaLoginVC(QObject* parent) : HMSmsCodePage(parent) {}

std::shared_ptr<HMHttpServiceMessage> HMCaptchaLoginVC::httpMessage() {
  if (!httpMessage_) {
    httpMessage_ = std::make_shared<HMHttpServiceMessage>();
    httpMessage_->setDelegate(this);
  }
  return httpMessage_;
}

std::shared_ptr<HMHttpServiceLogin> HMCaptchaLoginVC::httpLogin() {
  if (!httpLogin_) {
    httpLogin_ = std::make_shared<HMHttpServiceLogin>();
    httpLogin_->setDelegate(this);
  }
  return httpLogin_;
}

void HMCaptchaLoginVC::viewDidLoad() {
  HMSmsCodePage::viewDidLoad();
  setNavTitle(QStringLiteral("验证码登录"));
  const int W = screenWidth();
  addRowLabel(QStringLiteral("验证手机号"), QRect(10, 100, 120, 30));
  phoneNum_ = addField(QStringLiteral("phoneNum"), L(QStringLiteral("MORE_USERNAME")),
                       QRect(0, 130, W - 120, 51));
  phoneNum_->setText(HMUserData::sharedInstance().sh_UserNameLocal());
  sendCaptchaBtn_ = new HMCaptchaKey(view());
  sendCaptchaBtn_->button()->setGeometry(W - 120, 130, 120, 51);
  connect(sendCaptchaBtn_->button(), &Control::touchUpInside, this,
          &HMCaptchaLoginVC::sendCaptchaAgain);
  captcha_ = addField(QStringLiteral("captcha"), QStringLiteral("短信验证码"), QRect(0, 180, W, 51));
  loginBtn_ = addLongKey(QStringLiteral("captchaLoginButton"), L(QStringLiteral("MORE_LOGIN")),
                         QRect(20, 261, W - 40, 45));
  connect(loginBtn_, &Control::touchUpInside, this, &HMCaptchaLoginVC::loginButtonPressed);
}

void HMCaptchaLoginVC::startTimer() { sendCaptchaBtn_->startTimer(); }

void HMCaptchaLoginVC::sendCaptchaAgain() {
  if (!HMAccountForm::isNetworkReachable()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")));
    return;
  }
  if (!HMText::isValidateMobileNumber(phoneNum_->text())) {
    HMAccountForm::toast(QStringLiteral("手机号无效，请重新输入"));
    return;
  }
  showToastActivity();
  httpMessage()->sendCaptchaToPhone_withBid(phoneNum_->text(), kBid);
}

void HMCaptchaLoginVC::resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) {
  hideToastActivity();
  if (flag == 0) {
    startTimer();
    return;
  }
  HMAccountForm::showRefusal(resultInfo);
}

void HMCaptchaLoginVC::loginButtonPressed() {
  if (!HMAccountForm::isNetworkReachable()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")));
    return;
  }
  if (!HMText::isValidateMobileNumber(phoneNum_->text())) {
    HMAccountForm::toast(QStringLiteral("手机号无效，请重新输入"));
    return;
  }
  if (captcha_->text().isEmpty()) {
    HMAccountForm::toast(QStringLiteral("请输入短信验证码"));
    return;
  }
  httpMessage()->checkTheCaptchaLegal_ofThePhone_withBid(captcha_->text(), phoneNum_->text(), kBid);
  showToastActivity();
}

void HMCaptchaLoginVC::resultOfCheckCaptcha_resultInfo(int flag, const QJsonObject&) {
  if (flag == 2) {  // not answered: the spinner goes, silently
    hideToastActivity();
    return;
  }
  if (flag != 0) {
    hideToastActivity();
    HMAccountForm::toast(QStringLiteral("验证码错误！"));
    return;
  }
  httpLogin()->loginZoduzAvorWithMobile_captcha(phoneNum_->text(), captcha_->text());
}

void HMCaptchaLoginVC::resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) {
  hideToastActivity();
  HMUserData& user = HMUserData::sharedInstance();
  if (flag == 0) {
    user.setBNeedAutoLogin(true);
    user.setShUserState(HMUserData::kStateLoggedIn);
    user.setLoginType(HMUserData::kLoginSMSCode);
    user.setSh_UserNameLocal(user.sh_Username());
    loginSuccess();
    return;
  }
  HMAccountForm::loginFailed();
  HMAccountForm::showRefusal(resultDic);
}

void HMCaptchaLoginVC::loginSuccess() { HMAccountForm::loginSuccessSteps(); }
