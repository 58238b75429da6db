#include "HMBindMobileVC.h"

#include "HMAccountForm.h"
#include "HMRequestWithReceiver.h"
#include "HMTextHelpers.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Navigation.h"

using namespace platform::ui;
using HMAccountForm::L;

namespace {

// Hears one binding's answer; the request in flight holds it, so the answer is heard
// whatever became of the page that sent it.
class BindMobileAnswer final : public HMHttpServiceBindDelegate {
 public:
  using Answered = std::function<void(int flag, const QJsonObject& resultInfo)>;
  explicit BindMobileAnswer(Answered answered) : answered_(std::move(answered)) {}
  void resultOfBindMobile_resultInfo(int flag, const QJsonObject& resultInfo) override {
    platform::core::dispatchMain([answered = answered_, flag, resultInfo] {
      if (platform::core::AppContext::exists()) answered(flag, resultInfo);
    });
  }

 private:
  Answered answered_;
};

}  // namespace

HMBindMobileVC::HMBindMobileVC(QObject* parent) : HMSmsCodePage(parent) {}

void HMBindMobileVC::viewDidLoad() {
  HMSmsCodePage::viewDidLoad();
  setNavTitle(L(QStringLiteral("MORE_BIND_MOBILE")));
  const int W = screenWidth();
  const SmsRows sms = addSmsRows(QStringLiteral("mobile"));
  mobile_ = sms.mobile;
  reSendCaptcha_ = sms.key;
  captcha_ = sms.captcha;
  connect(reSendCaptcha_->button(), &Control::touchUpInside, this,
          &HMBindMobileVC::sendCaptchaAgain);
  const PasswordRows passwords = addPasswordRows();
  passwordSet_ = passwords.set;
  passwordConfirm_ = passwords.confirm;
  bindBtn_ = addLongKey(QStringLiteral("bindButton"), L(QStringLiteral("MORE_BIND_MOBILE")),
                        QRect(20, 390, W - 40, 45));
  connect(bindBtn_, &Control::touchUpInside, this, &HMBindMobileVC::bindOnClicked);
}

void HMBindMobileVC::startTimer() { reSendCaptcha_->startTimer(); }

void HMBindMobileVC::sendCaptchaAgain() {
  if (!HMText::isValidateMobileNumber(mobile_->text())) {
    HMAccountForm::toast(QStringLiteral("手机号码格式不正确"));
    return;
  }
  if (!reSendCaptcha_->holdForSend()) return;
  httpMessage()->sendCaptchaToPhone_withBid(mobile_->text(), kBid);
}

void HMBindMobileVC::resultOfSendCaptcha_resultInfo(int flag, const QJsonObject& resultInfo) {
  captchaSendAnswered(reSendCaptcha_, flag, resultInfo);
}

void HMBindMobileVC::bindOnClicked() {
  if (captcha_->text().isEmpty()) {
    HMAccountForm::toast(QStringLiteral("请输入短信验证码"));
    return;
  }
  if (!HMAccountForm::isPasswordLengthValid(passwordSet_->text())) {
    HMAccountForm::toast(QStringLiteral("密码长度不正确"));
    return;
  }
  if (passwordConfirm_->text() != passwordSet_->text()) {
    HMAccountForm::toast(QStringLiteral("密码不一致"));
    return;
  }
  dismissKeyboard();
  if (!bindHold_.hold(bindBtn_)) return;
  // The number bound is the one sent, whatever the field holds when the answer comes.
  mobileSent_ = mobile_->text();
  session_ = HMUserData::sharedInstance().sessionGeneration();
  QPointer<HMBindMobileVC> self(this);
  httpBind_ = std::make_shared<HMRequestWithReceiver<HMHttpServiceBind, BindMobileAnswer>>(
      std::make_shared<BindMobileAnswer>(
          [self, opener = delegate_, kept = kept_, mobile = mobileSent_, session = session_](
              int flag, const QJsonObject& resultInfo) {
            Q_UNUSED(kept);  // a shared delegate lives until the binding answered
            handleBind(self, opener, mobile, session, flag, resultInfo);
          }));
  httpBind_->bindMobileWithMobile_captcha_password(mobileSent_, captcha_->text(),
                                                   passwordConfirm_->text());
  showToastActivity();
}

void HMBindMobileVC::resultOfBindMobile_resultInfo(int flag, const QJsonObject& resultInfo) {
  handleBind(this, delegate_, mobileSent_, session_, flag, resultInfo);
}

void HMBindMobileVC::handleBind(const QPointer<HMBindMobileVC>& page, const Opener& opener,
                                const QString& mobile, quint64 session, int flag,
                                const QJsonObject& resultInfo) {
  if (page) page->hideToastActivity();
  if (flag != 0) {
    if (!page) return;
    page->bindHold_.release();
    HMAccountForm::showRefusal(resultInfo);
    return;
  }
  // A number bound for a user who has left since is not the next user's.
  if (!HMUserData::sharedInstance().isSessionGeneration(session)) return;
  // The server holds the number now: stored whatever became of the page, and told to the
  // opener while it is there (after its cancel when the user left first).
  HMUserData::sharedInstance().setSh_Mobile(mobile);
  opener->with([&](HMBindMobileDelegate& d) { d.bindWithMobile(mobile); });
  if (!page) return;
  // The key stays off: the page closes with the number bound.
  if (NavigationController* nav = page->navigationController()) {
    if (nav->topViewController() == page) nav->popViewControllerAnimated(true);
  }
}

void HMBindMobileVC::onBackBtnClicked() {
  // Only while on top: a second back step (key and swipe) leaves once.
  NavigationController* nav = navigationController();
  if (!nav || nav->topViewController() != this || nav->isTransitioning()) return;
  HMSmsCodePage::onBackBtnClicked();
  delegate_->with([](HMBindMobileDelegate& d) { d.bindCanceled(); });
}
