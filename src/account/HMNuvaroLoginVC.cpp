/*
 * Asks for a TV-brand account and password, sends them to the passport and hands the outcome to
 * the delegate. A tap goes through the network and input checks, then the hold on the button, then
 * the request; the answer releases the hold, pops the page and reports. Backing out reports as
 * well, and report() lets only the first result through, whichever way it comes.
 */
#include "HMNuvaroLoginVC.h"

#include "HMAccountForm.h"
#include "platform/ui/Image.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMAccountForm::L;

HMNuvaroLoginVC::HMNuvaroLoginVC(QObject* parent) : HMMoreThirdBase(parent) {}

std::shared_ptr<HMHttpServiceNuvaroLogin> HMNuvaroLoginVC::httpLogin() {
  // Made on the first login and kept, so later tries share one service whose delegate is already
  // set.
  if (!httpLogin_) {
    httpLogin_ = std::make_shared<HMHttpServiceNuvaroLogin>();
    httpLogin_->setDelegate(this);
  }
  return httpLogin_;
}

void HMNuvaroLoginVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  setNavTitle(L(QStringLiteral("MORE_LOGIN_BY_NUVARO")));
  QWidget* root = view();
  const int w = platform::core::DeviceInfo::shared().profile().size().width();
  nuvaroLogo_ = new ImageView(Image::named(QStringLiteral("nuvaro_logo")), root);
  // The logo and the button are centred by their fixed widths: a screen 320 wide puts the logo at
  // (320 - 184) / 2 = 68 and the button at 26.
  nuvaroLogo_->setGeometry((w - 184) / 2, 110, 184, 30);
  username_ = new CLInputText(QRect(40, 180, w - 80, 30), QStringLiteral("手机:"), QString(), root);
  username_->setObjectName(QStringLiteral("nuvaroAccount"));
  username_->setInputDelegate(this);
  password_ = new CLInputText(QRect(40, 250, w - 80, 30), QStringLiteral("密码:"), QString(), root);
  password_->setObjectName(QStringLiteral("nuvaroPassword"));
  password_->textField()->setSecureTextEntry(true);
  password_->setInputDelegate(this);
  btnLogin_ = new Button(root);
  btnLogin_->setObjectName(QStringLiteral("nuvaroLoginButton"));
  btnLogin_->setGeometry((w - 268) / 2, 330, 268, 45);
  btnLogin_->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateNormal);
  btnLogin_->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")),
                                StateHighlighted);
  btnLogin_->setTitle(L(QStringLiteral("MORE_LOGIN")));
  btnLogin_->setTitleColor(Qt::white);
  connect(btnLogin_, &Control::touchUpInside, this, &HMNuvaroLoginVC::loginOnClicked);
  // A tap handled after the page has gone finds a null pointer and does nothing.
  QPointer<HMNuvaroLoginVC> self(this);
  (new TapGestureRecognizer([self](GestureRecognizer&) {
    if (self) self->dismissKeyboard();
  }))->addToView(root);
}

void HMNuvaroLoginVC::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  // HMLoginVC hides the bar when it appears, so this page has to bring it back for its title.
  if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void HMNuvaroLoginVC::dismissKeyboard() {
  if (username_) username_->textField()->clearFocus();
  if (password_) password_->textField()->clearFocus();
}

bool HMNuvaroLoginVC::checkInputWithUsername_Password(const QString& account,
                                                      const QString& password) {
  // Stops at the first empty field, so one tap gives at most one toast.
  if (account.isEmpty()) {
    Toast::show(L(QStringLiteral("TOAST_USERNAME_NULL")));
    return false;
  }
  if (password.isEmpty()) {
    Toast::show(L(QStringLiteral("TOAST_PASSWORD_NULL")));
    return false;
  }
  return true;
}

void HMNuvaroLoginVC::loginOnClicked() {
  dismissKeyboard();
  if (!HMAccountForm::isNetworkReachable()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")));
    return;
  }
  const QString account = username_->textField()->text();
  const QString password = password_->textField()->text();
  if (!checkInputWithUsername_Password(account, password)) return;
  // Taken only when the checks have passed, so a refused input leaves the button usable; a further
  // tap while a request is out stops here.
  if (!loginHold_.hold(btnLogin_)) return;
  httpLogin()->loginNuvaroWithUsername_password(account, password);
  Toast::makeActivity(view());
}

void HMNuvaroLoginVC::resultOfLoginNuvaro_withResultInfo(int flag, const QJsonObject& info) {
  loginHold_.release();
  Toast::hideActivity(view());
  if (NavigationController* nav = navigationController()) {
    // A pop removes whatever is on top, so it is done only when that is this page; otherwise
    // another page would be closed.
    if (nav->topViewController() == this) nav->popViewControllerAnimated(true);
  }
  // Every failure flag becomes 2: a flag of 5, or even 1, is reported as 2, since 1 is kept for
  // the user backing out.
  report(flag == 0 ? 0 : 2, info);
}

void HMNuvaroLoginVC::onBackBtnClicked() {
  // Reported before the base class handles the key, so an answer that arrives later finds the
  // result already given.
  report(1, QJsonObject());
  HMMoreThirdBase::onBackBtnClicked();
}

// One result per screen: a late answer after the user backed out, or a second answer,
// tells nobody.
void HMNuvaroLoginVC::report(int code, const QJsonObject& info) {
  if (reported_) return;
  // Set before the delegate is called, so a second report made from inside that call is dropped
  // too.
  reported_ = true;
  delegate_.with([&](HMNuvaroLoginVCDelegate& d) { d.reslutOfNuvaroLogin_withResultInfo(code, info); });
}

void HMNuvaroLoginVC::textFieldCleared(CLInputText* row) {
  if (row) row->textField()->clear();
}
