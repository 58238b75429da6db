/*
 * Builds the first registration page and takes its input through two checks whose answers arrive
 * later as delegate calls. The next key tests the input on the spot, then asks for the SMS code to
 * be checked; that answer leads straight to the second page or, when an invitation code was typed,
 * to a second request. nextHold_ is taken before the first request and given back wherever the
 * chain ends, so one press runs one chain. The send key beside the number has its own hold,
 * separate from this one.
 */
#include "HMRegisterVC.h"

#include <QFontMetricsF>
#include <cmath>

#include "HMAccountForm.h"
#include "HMPageRegistry.h"
#include "HMRegisterSecondStepVC.h"
#include "HMTextHelpers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"

using namespace platform::ui;
using HMAccountForm::L;

HMRegisterVC::HMRegisterVC(QObject* parent) : HMSmsCodePage(parent) {}

// Made on first use, which in this file is the invitation check, so a registration without an
// invitation code gets by without it.
std::shared_ptr<HMHttpServiceRegister> HMRegisterVC::httpRegister() {
  if (!httpRegister_) {
    httpRegister_ = std::make_shared<HMHttpServiceRegister>();
    httpRegister_->setDelegate(static_cast<HMHttpServiceRegisterDelegate*>(this));
  }
  return httpRegister_;
}

void HMRegisterVC::viewDidLoad() {
  HMSmsCodePage::viewDidLoad();
  initViews();
}

void HMRegisterVC::initViews() {
  setNavTitle(L(QStringLiteral("MORE_REGISTER_NUVARO")));
  const int W = screenWidth();
  nextStepBtn_ = new Button;
  nextStepBtn_->setObjectName(QStringLiteral("nextStep"));
  nextStepBtn_->resize(60, 40);
  nextStepBtn_->setTitle(L(QStringLiteral("MORE_NEXT")));
  nextStepBtn_->setTitleColor(Qt::white);
  connect(nextStepBtn_, &Control::touchUpInside, this, &HMRegisterVC::nextStepAction);
  navigationItem()->setRightBarButtonItem(new BarButtonItem(nextStepBtn_));

  const SmsRows sms = addSmsRows(QStringLiteral("phoneNum"));
  phoneNum_ = sms.mobile;
  reSendCaptcha_ = sms.key;
  captcha_ = sms.captcha;
  connect(reSendCaptcha_->button(), &Control::touchUpInside, this, &HMRegisterVC::sendCaptchaAgain);
  inviteNum_ = addField(QStringLiteral("inviteNum"), QStringLiteral("填写邀请码,没有可不填"),
                        QRect(0, 230, W, 50));

  const QFont linkFont = platform::ui::font(QStringLiteral("Helvetica"), 15);
  const QString linkText = L(QStringLiteral("MORE_TESSALY_PROTOCOL"));
  const int w = int(std::ceil(QFontMetricsF(linkFont).horizontalAdvance(linkText)));
  const QString agree = L(QStringLiteral("MORE_AGREE"));
  // Widths are rounded up so a fraction is not cut off. On a 320 wide screen, with 60.2 for the
  // text and 124.5 for the link, boxW is 30 + 61 + 4 = 95 and w is 125; boxX is then 50, the link
  // runs from 145 to 270, and 50 stays free on both sides.
  const int boxW = 30 + int(std::ceil(QFontMetricsF(linkFont).horizontalAdvance(agree))) + 4;
  // The row (box, its text and the link) is centred as a whole: centring the box and the
  // link alone put it off centre, and a longer text of another language off the screen.
  const int boxX = (W - boxW - w) / 2;
  agreeZEVProtocol_ = new CLCheckbox(QRect(boxX, 310, boxW, 30), Image::named("login_checkbox_n"),
                                     Image::named("login_checkbox_h"), agree, view());
  agreeZEVProtocol_->setObjectName(QStringLiteral("agreeCheckbox"));
  agreeZEVProtocol_->setChecked(true);
  agreeZEVProtocol_->setCheckboxDelegate(this);
  // The box was ticked before its delegate was attached, so no callback reports that first state;
  // the flag is set by hand to agree with it.
  isAgreeZEVProtocol_ = true;
  protocolLink_ = new HMHyperlinkButton(QRect(boxX + boxW, 310, w, 30), view());
  protocolLink_->setObjectName(QStringLiteral("protocolLink"));
  protocolLink_->setTitle(linkText);
  protocolLink_->setTitleFont(linkFont);
  protocolLink_->setTitleColor(QColor(0, 171, 243));
  protocolLink_->setLineColor(QColor(0, 171, 243));
  connect(protocolLink_, &Control::touchUpInside, this, &HMRegisterVC::nuvaroProtocolAction);
}

void HMRegisterVC::checkBoxSelected_status(CLCheckbox*, bool checked) {
  isAgreeZEVProtocol_ = checked;
}

void HMRegisterVC::nuvaroProtocolAction() {
  // The service agreement is a web page; the shell registers it.
  NavigationController* nav = navigationController();
  if (!nav) return;
  if (ViewController* page =
          HMPageRegistry::sharedInstance().pageWithClassName(QStringLiteral("NuvaroProtocolVC"))) {
    nav->pushViewController(page, true);
  }
}

// Needs the loaded view: reSendCaptcha_ is null until initViews has run.
void HMRegisterVC::startTimer() { reSendCaptcha_->startTimer(); }

void HMRegisterVC::sendCaptchaAgain() {
  if (!checkNetworkAndMobile(phoneNum_->text())) return;
  // Held only after the input has passed: a return between the hold and the request would leave
  // the key waiting for an answer that never comes.
  if (!reSendCaptcha_->holdForSend()) return;
  httpMessage()->sendCaptchaToPhone_withBid(phoneNum_->text(), kBid);
}

void HMRegisterVC::resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) {
  captchaSendAnswered(reSendCaptcha_, flag, resultInfo);
}

void HMRegisterVC::nextStepAction() {
  if (!HMAccountForm::isNetworkReachable()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")));
    return;
  }
  if (!HMText::isValidateMobileNumber(phoneNum_->text())) {
    HMAccountForm::toast(QStringLiteral("手机号码格式错误"));
    return;
  }
  if (captcha_->text().isEmpty()) {
    HMAccountForm::toast(QStringLiteral("请输入验证码"));
    return;
  }
  if (!isAgreeZEVProtocol_) {
    HMAccountForm::toast(QStringLiteral("请仔细阅读悦居通服务条款"));
    return;
  }
  // Taken last, so that the refusals above leave the key free. From here on an answer has to
  // release it.
  if (!nextHold_.hold(nextStepBtn_)) return;
  showToastActivity();
  // The code comes first and the number second, the reverse of what the method name of the send
  // request suggests; both are texts, so a swap would still compile.
  httpMessage()->checkTheCaptchaLegal_ofThePhone_withBid(captcha_->text(), phoneNum_->text(), kBid);
}

void HMRegisterVC::resultOfCheckCaptcha_resultInfo(int flag, const QJsonObject&) {
  hideToastActivity();
  if (flag != 0) {
    nextHold_.release();
    // Not answered (2): the spinner goes, silently.
    if (flag != 2) HMAccountForm::toast(QStringLiteral("验证码错误！"));
    return;
  }
  if (inviteNum_->text().isEmpty()) {
    nextHold_.release();
    goToSecondStep();
    return;
  }
  // The hold stays on across this second request; resultOfCheckInvite_resultInfo releases it,
  // whatever the flag.
  httpRegister()->checkTheInviteCodeLegal(inviteNum_->text());
}

void HMRegisterVC::resultOfCheckInvite_resultInfo(int flag, const QJsonObject&) {
  hideToastActivity();
  nextHold_.release();
  if (flag != 0) {
    // Not answered (2): the code was not judged, so nothing is said, as after an
    // unanswered SMS-code check; the key is free for another try.
    if (flag != 2) HMAccountForm::toast(QStringLiteral("邀请码错误！"));
    return;
  }
  goToSecondStep();
}

void HMRegisterVC::goToSecondStep() {
  auto* next = new HMRegisterSecondStepVC;
  // The three texts go in before the push, so the page has them before it is shown.
  next->setMobile_captcha_invite(phoneNum_->text(), captcha_->text(), inviteNum_->text());
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(next, true);
  } else {
    // The page was made without a parent, so with no navigation controller to take it, it has to
    // be deleted here.
    delete next;
  }
}
