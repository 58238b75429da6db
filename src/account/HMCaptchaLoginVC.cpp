/*
 * Logs a user in by SMS code in two requests: the code is checked first, and only an accepted
 * check sends the login itself. loginHold_ spans both, from the tap to the final answer, so each
 * path that ends the attempt must release it and hide the spinner.
 */
#include "HMCaptchaLoginVC.h"

#include "HMAccountForm.h"
#include "HMTextHelpers.h"
#include "HMUserData.h"

using namespace platform::ui;
using HMAccountForm::L;

HMCaptchaLoginVC::HMCaptchaLoginVC(QObject* parent) : HMSmsCodePage(parent) {}

std::shared_ptr<HMHttpServiceLogin> HMCaptchaLoginVC::httpLogin() {
  if (!httpLogin_) {
    httpLogin_ = std::make_shared<HMHttpServiceLogin>();
    httpLogin_->setDelegate(this);
  }
  return httpLogin_;
}

HMCaptchaLoginVC::~HMCaptchaLoginVC() {
  // A held key means the code check or the login is still out.
  if (loginHold_.isHeld()) HMAccountForm::abandonLogin();
}

void HMCaptchaLoginVC::viewDidLoad() {
  HMSmsCodePage::viewDidLoad();
  setNavTitle(QStringLiteral("验证码登录"));
  const int W = screenWidth();
  const SmsRows sms = addSmsRows(QStringLiteral("phoneNum"));
  phoneNum_ = sms.mobile;
  phoneNum_->setText(HMUserData::sharedInstance().sh_UserNameLocal());
  sendCaptchaBtn_ = sms.key;
  captcha_ = sms.captcha;
  connect(sendCaptchaBtn_->button(), &Control::touchUpInside, this,
          &HMCaptchaLoginVC::sendCaptchaAgain);
  loginBtn_ = addLongKey(QStringLiteral("captchaLoginButton"), L(QStringLiteral("MORE_LOGIN")),
                         QRect(20, 261, W - 40, 45));
  connect(loginBtn_, &Control::touchUpInside, this, &HMCaptchaLoginVC::loginButtonPressed);
}

void HMCaptchaLoginVC::startTimer() { sendCaptchaBtn_->startTimer(); }

void HMCaptchaLoginVC::sendCaptchaAgain() {
  if (!checkNetworkAndMobile(phoneNum_->text())) return;
  // The hold comes before the spinner: when it refuses, nothing is sent, and no answer would come
  // to hide a spinner.
  if (!sendCaptchaBtn_->holdForSend()) return;
  showToastActivity();
  httpMessage()->sendCaptchaToPhone_withBid(phoneNum_->text(), kBid);
}

void HMCaptchaLoginVC::resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) {
  hideToastActivity();
  captchaSendAnswered(sendCaptchaBtn_, flag, resultInfo);
}

void HMCaptchaLoginVC::loginButtonPressed() {
  if (!checkNetworkAndMobile(phoneNum_->text())) return;
  if (captcha_->text().isEmpty()) {
    HMAccountForm::toast(QStringLiteral("请输入短信验证码"));
    return;
  }
  // One login at a time: not while another page's login is out.
  if (loginHold_.isHeld() || !HMAccountForm::beginLogin()) return;
  if (!loginHold_.hold(loginBtn_)) return;
  httpMessage()->checkTheCaptchaLegal_ofThePhone_withBid(captcha_->text(), phoneNum_->text(), kBid);
  showToastActivity();
}

void HMCaptchaLoginVC::resultOfCheckCaptcha_resultInfo(int flag, const QJsonObject&) {
  if (flag == 2) {  // not answered: the spinner goes, silently
    hideToastActivity();
    loginHold_.release();
    return;
  }
  if (flag != 0) {
    hideToastActivity();
    loginHold_.release();
    HMAccountForm::toast(QStringLiteral("验证码错误！"));
    return;
  }
  // Another page's login started while the code was checked: this one ends.
  if (HMAccountForm::loginIsOut()) {
    hideToastActivity();
    loginHold_.release();
    return;
  }
  // The spinner and the hold stay on through this second request; resultOfLogin_resultDic ends
  // both.
  httpLogin()->loginZoduzAvorWithMobile_captcha(phoneNum_->text(), captcha_->text());
}

void HMCaptchaLoginVC::resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) {
  hideToastActivity();
  // Released on success and failure alike, so the destructor does not abandon a login that has
  // already been answered.
  loginHold_.release();
  HMUserData& user = HMUserData::sharedInstance();
  if (flag == 0) {
    user.setBNeedAutoLogin(true);
    user.setShUserState(HMUserData::kStateLoggedIn);
    user.setLoginType(HMUserData::kLoginSMSCode);
    // viewDidLoad reads this name back to fill the number row the next time the page is opened.
    // The user state is stored before loginSuccess runs its steps.
    user.setSh_UserNameLocal(user.sh_Username());
    loginSuccess();
    return;
  }
  HMAccountForm::loginFailed();
  HMAccountForm::showRefusal(resultDic);
}

void HMCaptchaLoginVC::loginSuccess() { HMAccountForm::loginSuccessSteps(); }
