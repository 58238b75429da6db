/*
 * Finishes a registration: takes a password, its confirmation and a nickname, sends them with the
 * mobile, captcha and invite handed over by setMobile_captcha_invite, and logs the new user in on
 * success. That method has to be called before the view loads, because viewDidLoad builds the
 * suggested nickname from the mobile. A refusal keeps the page and its input for another try,
 * while success stores the profile and has the app build a new root.
 */
#include "HMRegisterSecondStepVC.h"

#include "HMAccountForm.h"
#include "HMAppShell.h"
#include "HMUserData.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"

using namespace platform::ui;
using HMAccountForm::L;

HMRegisterSecondStepVC::HMRegisterSecondStepVC(QObject* parent) : HMSmsCodePage(parent) {}

void HMRegisterSecondStepVC::setMobile_captcha_invite(const QString& mobile,
                                                      const QString& captcha,
                                                      const QString& invite) {
  mobile_ = mobile;
  captcha_ = captcha;
  // Only a null invite is replaced; any other value goes into the request unchanged.
  invite_ = invite.isNull() ? QStringLiteral("") : invite;
}

HMRegisterSecondStepVC::~HMRegisterSecondStepVC() {
  if (registerHold_.isHeld()) HMAccountForm::abandonLogin();
}

void HMRegisterSecondStepVC::viewDidLoad() {
  HMSmsCodePage::viewDidLoad();
  setNavTitle(L(QStringLiteral("MORE_REGISTER_NUVARO")));
  const int W = screenWidth();
  registerBtn_ = new Button;
  registerBtn_->setObjectName(QStringLiteral("completeRegister"));
  registerBtn_->resize(60, 40);
  registerBtn_->setTitle(L(QStringLiteral("MORE_COMPLETE_REGISTER")));
  registerBtn_->setTitleColor(Qt::white);
  connect(registerBtn_, &Control::touchUpInside, this, &HMRegisterSecondStepVC::registerOnClicked);
  navigationItem()->setRightBarButtonItem(new BarButtonItem(registerBtn_));

  addRowLabel(QStringLiteral("设置密码"), QRect(10, 100, 120, 30));
  password_ = addField(QStringLiteral("password"), L(QStringLiteral("MORE_PASSWORD_PLACEHOLDER")),
                       QRect(0, 130, W, 51), true);
  passwordConfirm_ =
      addField(QStringLiteral("passwordConfirm"),
               L(QStringLiteral("MORE_CONFIRM_PASSWORD_PLACEHOLDER")), QRect(0, 180, W, 50), true);
  addRowLabel(L(QStringLiteral("MORE_SET_NICKNAME")), QRect(10, 230, 120, 30));
  nickName_ = addField(QStringLiteral("nickName"), QString(), QRect(0, 260, W, 50));
  // A mobile of 100 would suggest "100_abc". The nickname check in registerOnClicked thus fails
  // only when the user has emptied the row.
  nickName_->setText(QStringLiteral("%1_abc").arg(mobile_));
}

void HMRegisterSecondStepVC::registerOnClicked() {
  dismissKeyboard();
  if (!HMAccountForm::isNetworkReachable()) {
    HMAccountForm::toast(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")));
    return;
  }
  // Length comes before equality, so a password of the wrong length gets the length toast even
  // when the confirmation differs too.
  if (!HMAccountForm::isPasswordLengthValid(password_->text())) {
    HMAccountForm::toast(QStringLiteral("密码长度不符合要求，请重新设置"));
    return;
  }
  if (passwordConfirm_->text() != password_->text()) {
    HMAccountForm::toast(QStringLiteral("密码不一致，请重新设置"));
    return;
  }
  if (nickName_->text().isEmpty()) {
    HMAccountForm::toast(QStringLiteral("昵称为空，请重新设置"));
    return;
  }
  // One login at a time: not while another page's login is out.
  if (registerHold_.isHeld() || !HMAccountForm::beginLogin()) return;
  // Taken after all checks, so a rejected input leaves the key enabled for the next tap.
  if (!registerHold_.hold(registerBtn_)) return;
  showToastActivity();
  if (!httpRegister_) {
    httpRegister_ = std::make_shared<HMHttpServiceRegister>();
    httpRegister_->setDelegate(this);
  }
  httpRegister_->registerWithPhoneNum_nickName_password_captcha_inviteNum(
      mobile_, nickName_->text(), passwordConfirm_->text(), captcha_, invite_);
}

void HMRegisterSecondStepVC::resultOfRegister_resultInfo(int flag, const QJsonObject& resultInfo) {
  hideToastActivity();
  if (flag != 0) {
    registerHold_.release();
    HMAccountForm::loginFailed();
    HMAccountForm::showRefusal(resultInfo);
    return;
  }
  // Read before saveUserInfo, which ends with the new root; the toast after it uses this local and
  // no member of the page.
  const int W = screenWidth();
  saveUserInfo(resultInfo);
  // This page went with the old root: the toast shows over the new one.
  Toast::show(L(QStringLiteral("TOAST_REGISTER_SUCCESS")), 1000, Toast::Position::Point,
              QPointF(W / 2.0, 90));
}

void HMRegisterSecondStepVC::saveUserInfo(const QJsonObject& profile) {
  HMUserData& user = HMUserData::sharedInstance();
  // Must come first: it fills in the name and password that the lines below copy into the local
  // pair.
  user.setSHPropertyWithDictionary(profile);
  user.setBNeedAutoLogin(true);
  user.setShUserState(HMUserData::kStateLoggedIn);
  user.setLoginType(HMUserData::kLoginPassword);
  user.setSh_UserNameLocal(user.sh_Username());
  user.setSh_PassWordLocal(user.sh_Password());
  // Emptied only after the copy above; the other way round, the local password would be stored
  // empty.
  user.setSh_Password(QString());
  // Last, so the new root is built when the user state is complete.
  HMAppShell::initControllers();
}
