/*
 * Runs two kinds of login from one page: a password request, and an authorisation by an outside
 * account followed by a request that carries that account. Both must get past
 * HMAccountForm::beginLogin, show the activity toast and end in a result callback, which either
 * stores the logged-in state and calls loginSuccess or calls loginFailed and shows the refusal.
 * loginHold_ marks the password login and thirdLoginOut_ the other kind; each start checks both,
 * so the two cannot overlap. HMUserData carries the authorised account from the authorisation
 * callback to the request.
 */
#include "HMLoginVC.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "HMAccountForm.h"
#include "HMCaptchaLoginVC.h"
#include "HMForgetPasswordVC.h"
#include "UIColor.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
using HMAccountForm::L;

HMLoginVC::HMLoginVC(QObject* parent) : ViewController(parent) {}

void HMLoginVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initViews();
  // The recognizer holds a plain function, not a Qt connection, so it needs a guarded pointer: a
  // tap handled after the page has gone does nothing.
  QPointer<HMLoginVC> self(this);
  (new TapGestureRecognizer([self](GestureRecognizer&) {
    if (self) self->dismissKeyboard();
  }))->addToView(view());
}

HMLoginVC::~HMLoginVC() {
  // With neither mark set the page has no login of its own, and one started by another page must
  // be left alone.
  if (loginHold_.isHeld() || thirdLoginOut_) HMAccountForm::abandonLogin();
}

void HMLoginVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true, false);
  // Without a bar the status-bar text lies on the light page: dark text.
  Window::setStatusBarStyle(StatusBarStyle::Default);
  // Back from the TV-brand account's page with nothing sent (it left without a result):
  // that login is over, and the keys take another.
  NavigationController* stack = navigationController();
  // Every condition counts: a login that is out still needs the mark until its answer, and a
  // TV-brand page still on the stack may yet report. authorizationView_ is read directly because
  // authorizationView() would create one just for this check.
  if (thirdLoginOut_ && thirdLoginType_ == HMUserData::kLoginTVBrand &&
      !HMAccountForm::loginIsOut() && authorizationView_ && stack &&
      !stack->viewControllers().contains(authorizationView_->nuvaroLoginVC())) {
    thirdLoginOut_ = false;
    hideToastActivity();
  }
}

void HMLoginVC::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Undoes the dark text set in viewWillAppear, so the next page starts with light status-bar
  // text.
  Window::setStatusBarStyle(StatusBarStyle::LightContent);
}

void HMLoginVC::initViews() {
  QWidget* root = view();
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  const int W = screen.width(), H = screen.height();
  setBackgroundColor(root, UIColor::colorWithHexString(QStringLiteral("#ececee")));

  // All heights here are integer shares of the width. With W = 320 the header is 200 high, the
  // logo 280 by 280 * 271 / 922 = 82, and its top is at (200 - 82) / 2 = 59.
  const int headerH = W * 200 / 320;
  const int logoW = W - 40, logoH = logoW * 271 / 922;
  auto* header = new ImageView(Image::named(QStringLiteral("login_heder")), root);
  header->setGeometry(20, (headerH - logoH) / 2, logoW, logoH);

  username_ = new HMFieldRow(L(QStringLiteral("MORE_USERNAME")), root, HMFieldRow::Style::Centred);
  username_->setObjectName(QStringLiteral("loginUsername"));
  username_->setGeometry(0, headerH, W, 51);
  // The stored name is the one the last successful password login left; a login by an outside
  // account clears it.
  username_->setText(HMUserData::sharedInstance().sh_UserNameLocal());
  password_ = new HMFieldRow(L(QStringLiteral("MORE_PASSWORD")), root, HMFieldRow::Style::Centred);
  password_->setObjectName(QStringLiteral("loginPassword"));
  // The username row is 51 high and this one starts 50 below its top, so the two overlap by one
  // point.
  password_->setGeometry(0, headerH + 50, W, 50);
  password_->setSecureTextEntry(true);
  for (HMFieldRow* field : {username_.data(), password_.data()}) {
    connect(field, &TextField::editingDidBegin, this, [this, field] { textFieldDidBeginEditing(field); });
    connect(field, &TextField::editingDidEnd, this, [this, field] { textFieldDidEndEditing(field); });
    // Unlike the connections above, which Qt drops when the page is destroyed, shouldReturn is a
    // plain callback, so it checks that the page is still there and answers true when it is not.
    QPointer<HMLoginVC> self(this);
    field->shouldReturn = [self, field] { return self ? self->textFieldShouldReturn(field) : true; };
  }

  auto* login = new Button(root);
  login->setObjectName(QStringLiteral("loginButton"));
  // The two rows take 100 and a gap of 20 follows: a header of 200 puts the key at 320, and the
  // links under it at 320 + 45 + 15 = 380.
  const int loginY = headerH + 100 + 20;
  login->setGeometry(20, loginY, W - 40, 45);
  login->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateNormal);
  login->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateHighlighted);
  login->setTitle(L(QStringLiteral("MORE_LOGIN")));
  login->setTitleColor(Qt::white);
  connect(login, &Control::touchUpInside, this, &HMLoginVC::loginOnClicked);
  loginButton_ = login;

  auto* forget = new Button(root);
  forget->setObjectName(QStringLiteral("forgetLink"));
  const QFont linkFont = platform::ui::font(QStringLiteral("Helvetica"), 16);
  const QString forgetText = L(QStringLiteral("MORE_RETRIEVE_PASSWORD"));
  // At least 80 wide; a longer text widens the link rather than being cut.
  const int forgetW =
      std::max(80, int(std::ceil(QFontMetricsF(linkFont).horizontalAdvance(forgetText))) + 4);
  // A text measuring 97.2 is rounded up to 98 and gets 4 spare, so 102 wide; one measuring 60
  // gives 64 and takes the minimum of 80.
  forget->setGeometry(30, loginY + 45 + 15, forgetW, 30);
  forget->setTitle(forgetText);
  forget->setTitleColor(QColor(170, 170, 170));
  forget->setTitleFont(linkFont);
  connect(forget, &Control::touchUpInside, this, &HMLoginVC::onForgetClicked);

  auto* byCode = new Button(root);
  byCode->setObjectName(QStringLiteral("captchaLoginLink"));
  byCode->setGeometry(W - 30 - 100, loginY + 45 + 15, 100, 30);
  byCode->setTitle(QStringLiteral("验证码登录"));
  byCode->setTitleColor(QColor(170, 170, 170));
  byCode->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  connect(byCode, &Control::touchUpInside, this, &HMLoginVC::onLoginByCaptchaClicked);

  auto* back = new Button(root);
  back->setObjectName(QStringLiteral("loginBack"));
  back->setGeometry(10, H - 20 - 30, 30, 30);
  back->setBackgroundImage(Image::named(QStringLiteral("login_btn_back")), StateNormal);
  connect(back, &Control::touchUpInside, this, &HMLoginVC::onBackBtnClicked);

  auto* third = new Button(root);
  third->setObjectName(QStringLiteral("thirdLoginShow"));
  third->setGeometry(W - 10 - 30, H - 20 - 30, 30, 30);
  third->setBackgroundImage(Image::named(QStringLiteral("third_login_show")), StateNormal);
  connect(third, &Control::touchUpInside, this, &HMLoginVC::thirdLoginButtonClicked);

  thirdLoginView_ =
      new HMThirdLoginView(QRect(0, 0, W, 150), QStringLiteral("绑定手机号,获取积分大礼包!"), root);
  thirdLoginView_->setDelegate(this);
}

HMAuthorizationView* HMLoginVC::authorizationView() {
  // Made on the first outside login, with this page as parent, and used again for later ones, so
  // the delegate is set just once for each view made.
  if (!authorizationView_) {
    authorizationView_ = new HMAuthorizationView(this);
    authorizationView_->setDelegate(this);
  }
  return authorizationView_;
}

void HMLoginVC::dismissKeyboard() {
  if (username_) username_->clearFocus();
  if (password_) password_->clearFocus();
}

void HMLoginVC::textFieldDidBeginEditing(HMFieldRow* field) {
  HMAccountForm::liftViewForField(view(), field);
}

void HMLoginVC::textFieldDidEndEditing(HMFieldRow*) { HMAccountForm::dropView(view()); }

bool HMLoginVC::textFieldShouldReturn(HMFieldRow* field) {
  if (field) field->clearFocus();
  return true;
}

void HMLoginVC::showToastActivity() {
  // The flag pairs the calls: a second show does not add another activity, and a hide with none
  // showing does nothing. Code that ends a login can therefore call hideToastActivity without
  // checking.
  if (isShowingToastActivity_) return;
  Toast::makeActivity(view());
  isShowingToastActivity_ = true;
}

void HMLoginVC::hideToastActivity() {
  if (!isShowingToastActivity_) return;
  Toast::hideActivity(view());
  isShowingToastActivity_ = false;
}

bool HMLoginVC::checkInputWithUsername_Password(const QString& username,
                                                const QString& password) {
  // The username is checked first, so two empty fields give one toast, not two. Only emptiness
  // counts here; a field holding just spaces passes.
  if (username.isEmpty()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_USERNAME_NULL")));
    return false;
  }
  if (password.isEmpty()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_PASSWORD_NULL")));
    return false;
  }
  return true;
}

void HMLoginVC::loginOnClicked() {
  dismissKeyboard();
  if (!HMAccountForm::isNetworkReachable()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")));
    return;
  }
  const QString username = username_->text();
  const QString password = password_->text();
  if (!checkInputWithUsername_Password(username, password)) return;
  // One login at a time: not while a social or TV-brand login (or another page's) is out.
  if (thirdLoginOut_ || loginHold_.isHeld() || !HMAccountForm::beginLogin()) return;
  // Taken after the network, input and login checks, so their early returns leave no hold to
  // release. From here resultOfLogin_resultDic has to release it.
  if (!loginHold_.hold(loginButton_)) return;
  showToastActivity();
  // Made on the first try and kept, so a new try after a refusal goes through the same service and
  // delegate.
  if (!httpLogin_) {
    httpLogin_ = std::make_shared<HMHttpServiceLogin>();
    httpLogin_->setDelegate(this);
  }
  httpLogin_->loginZoduzAvorWithUsername_password(username, password);
}

void HMLoginVC::resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) {
  hideToastActivity();
  // Released before loginSuccess, which has the root rebuilt: if the page were destroyed with the
  // hold still on, its destructor would abandon the login that has just succeeded.
  loginHold_.release();
  HMUserData& user = HMUserData::sharedInstance();
  if (flag == 0) {
    user.setBNeedAutoLogin(true);
    user.setShUserState(HMUserData::kStateLoggedIn);
    user.setLoginType(HMUserData::kLoginPassword);
    // Copies the name and password of this login into the local pair; initViews fills the username
    // row from the local name.
    user.setSh_UserNameLocal(user.sh_Username());
    user.setSh_PassWordLocal(user.sh_Password());
    // Comes last, after the user state is complete, because the rebuild of the root can take this
    // page with it. Touch no member after this call.
    loginSuccess();
    return;
  }
  // Any flag other than 0 ends here. None of the setters above has run, and the key is already
  // released for another try.
  HMAccountForm::loginFailed();
  HMAccountForm::showRefusal(resultDic);
}

void HMLoginVC::loginSuccess() { HMAccountForm::loginSuccessSteps(); }

void HMLoginVC::onForgetClicked() {
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(new HMForgetPasswordVC, true);
  }
}

void HMLoginVC::onLoginByCaptchaClicked() {
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(new HMCaptchaLoginVC, true);
  }
}

void HMLoginVC::onBackBtnClicked() {
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void HMLoginVC::backButtonClicked() {
  // The toast comes down while the page is still on the stack; onBackBtnClicked alone only pops.
  hideToastActivity();
  onBackBtnClicked();
}

void HMLoginVC::thirdLoginButtonClicked() {
  if (thirdLoginView_) thirdLoginView_->showWithCompletion({});
}

void HMLoginVC::thirdLoginView_didLoginByType(HMThirdLoginView*, int type) {
  // One login at a time: not while the password login (or another page's) is out.
  if (thirdLoginOut_ || loginHold_.isHeld() || !HMAccountForm::beginLogin()) return;
  // The mark, the type and the toast are set before the authorisation starts, so that an answer
  // given within the call finds them in place and can clear them.
  thirdLoginOut_ = true;
  thirdLoginType_ = type;
  showToastActivity();
  HMAuthorizationView* auth = authorizationView();
  switch (type) {
    case HMUserData::kLoginTVBrand:
      auth->authorizationWithNuvaro();
      break;
    case HMUserData::kLoginWeChat:
      auth->authorizationWithWechat();
      break;
    case HMUserData::kLoginQQ:
      auth->authorizationWithQQ();
      break;
    case HMUserData::kLoginWeibo:
      auth->authorizationWithWeibo();
      break;
    default:
      // No authorisation was started for an unknown type, so no callback will come to clear the
      // mark. Left set, it would make this page refuse every later login.
      thirdLoginOut_ = false;
      hideToastActivity();
      break;
  }
}

// Ends an outside login that failed before any request was sent, so loginFailed is not called.
// Code 1 shows the toast for a cancelled authorisation; any other code, such as 2, shows the one
// for a failure.
void HMLoginVC::authorizationEnded(int code) {
  thirdLoginOut_ = false;
  hideToastActivity();
  HMAccountForm::toastBottom(code == 1 ? QStringLiteral("取消授权!") : QStringLiteral("授权失败!"));
}

void HMLoginVC::resultOfAuthorizationNuvaro_withInfo(int code, const QJsonObject& info) {
  if (code != 0) {
    authorizationEnded(code);
    return;
  }
  // Stored before the send because sendThirdLogin takes the open id, nickname and avatar back out
  // of HMUserData.
  HMUserData::sharedInstance().setThirdPropertyWithDictionary(info);
  sendThirdLogin(HMUserData::kLoginTVBrand);
}

// Common end of the three social callbacks, which differ only in the login type they pass. As with
// the TV brand, the account has to be stored before sendThirdLogin reads it.
void HMLoginVC::socialAuthorized(int code, int type, const HMThirdUser* user) {
  if (code != 0) {
    authorizationEnded(code);
    return;
  }
  HMUserData::sharedInstance().setThirdPropertyWithSSDKUser(user);
  sendThirdLogin(type);
}

void HMLoginVC::resultOfAuthorizationWechat_withInfo(int code, const HMThirdUser* user) {
  socialAuthorized(code, HMUserData::kLoginWeChat, user);
}
void HMLoginVC::resultOfAuthorizationQQ_withInfo(int code, const HMThirdUser* user) {
  socialAuthorized(code, HMUserData::kLoginQQ, user);
}
void HMLoginVC::resultOfAuthorizationWeibo_withInfo(int code, const HMThirdUser* user) {
  socialAuthorized(code, HMUserData::kLoginWeibo, user);
}

void HMLoginVC::sendThirdLogin(int type) {
  // Another page's login started while the account was being authorised: this one ends.
  if (HMAccountForm::loginIsOut()) {
    // The mark must go as well as the toast: with it set, this page's destructor would abandon the
    // other page's login.
    thirdLoginOut_ = false;
    hideToastActivity();
    return;
  }
  if (!thirdLogin) {
    thirdLogin = std::make_shared<HMHttpServiceThirdLogin>();
    thirdLogin->setDelegate(this);
  }
  const HMUserData& user = HMUserData::sharedInstance();
  thirdLogin->loginThirdAccountWithOpenId_type_nickname_avatar(user.openID(), type,
                                                                user.strNickname(), user.avatarUrl());
}

void HMLoginVC::resultOfThirdAccount_type_resultDic(int flag, qint64 type,
                                                    const QJsonObject& resultDic) {
  // Cleared first for either outcome, and before loginSuccess in particular, so that a page
  // destroyed by the new root does not abandon a finished login.
  thirdLoginOut_ = false;
  hideToastActivity();
  HMUserData& user = HMUserData::sharedInstance();
  if (flag == 0) {
    user.setBNeedAutoLogin(true);
    user.setShUserState(HMUserData::kStateLoggedIn);
    // The type comes with the answer, not from thirdLoginType_, so what is stored belongs to the
    // request that succeeded.
    user.setLoginType(type);
    // An outside login has no local name or password. Clearing both keeps those of an earlier
    // password login from staying beside the new login type.
    user.setSh_UserNameLocal(QString());
    user.setSh_PassWordLocal(QString());
    loginSuccess();
    return;
  }
  HMAccountForm::loginFailed();
  HMAccountForm::showRefusal(resultDic);
}
