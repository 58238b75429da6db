#include "HMLoginGuideVC.h"

#include "ACLanguageUtil.h"
#include "HMAppShell.h"
#include "HMIRSharedFunction.h"
#include "HMNotificationNames.h"
#include "HMUserData.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/AppContext.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString L(const QString& key) { return ACLanguageUtil::sharedInstance().localizedStringForKey(key); }

struct LoginGuideHolder {
  QPointer<HMLoginGuideVC> guide;
};
}  // namespace

HMLoginGuideVC* HMLoginGuideVC::sharedLoginGuideVC() {
  auto& holder = platform::core::AppContext::current().service<LoginGuideHolder>();
  if (!holder.guide) holder.guide = new HMLoginGuideVC;
  return holder.guide;
}

HMLoginGuideVC::HMLoginGuideVC(QObject* parent) : HMBaseVC(parent) {
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
}

void HMLoginGuideVC::viewDidLoad() {
  HMBaseVC::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, rgb(240, 240, 240));
  // The view is not laid out yet: size to the screen.
  const int w = platform::core::DeviceInfo::shared().profile().size().width();

  auto* logo = new ImageView(Image::named(QStringLiteral("login_logo")), root);
  logo->setGeometry(w / 2 - 40, 96, 80, 80);
  welcome_ = new Label(root);
  welcome_->setGeometry(20, 186, w - 40, 26);
  welcome_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
  welcome_->setTextColor(rgb(58, 58, 58));
  welcome_->setTextAlignment(Qt::AlignCenter);

  mobile_ = new TextField(root);
  mobile_->setObjectName(QStringLiteral("loginMobile"));
  mobile_->setGeometry(30, 232, w - 60, 40);
  password_ = new TextField(root);
  password_->setObjectName(QStringLiteral("loginPassword"));
  password_->setGeometry(30, 282, w - 60, 40);
  password_->setSecureTextEntry(true);
  login_ = new Button(root);
  login_->setObjectName(QStringLiteral("loginButton"));
  login_->setGeometry(30, 342, w - 60, 44);
  setBackgroundColor(login_, rgb(182, 18, 26));
  login_->setTitleColor(Qt::white);
  login_->setTitleColor(rgb(255, 255, 255, 0.6), StateHighlighted);
  login_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
  connect(login_, &Control::touchUpInside, this, &HMLoginGuideVC::onLoginClicked);
  applyTexts();
}

void HMLoginGuideVC::applyTexts() {
  setTitle(L(QStringLiteral("MORE_LOGIN")));
  hmNavigation()->setNavBarTitle(title());
  if (!isViewLoaded()) return;
  welcome_->setText(L(QStringLiteral("LOGIN_WELCOME")));
  mobile_->setPlaceholderText(L(QStringLiteral("LOGIN_MOBILE_HINT")));
  password_->setPlaceholderText(L(QStringLiteral("LOGIN_PASSWORD_HINT")));
  login_->setTitle(L(QStringLiteral("MORE_LOGIN")));
}

void HMLoginGuideVC::onLoginClicked() {
  const QString mobile = mobile_->text().trimmed();
  const QString password = password_->text();
  if (mobile.isEmpty() || password.isEmpty()) {
    Toast::show(L(QStringLiteral("LOGIN_FILL_IN")), 1500);
    return;
  }
  if (!httpLogin_) {
    httpLogin_ = std::make_shared<HMHttpServiceLogin>();
    httpLogin_->setDelegate(this);
  }
  Toast::makeActivity(view());
  httpLogin_->loginZoduzAvorWithUsername_password(mobile, password);
}

void HMLoginGuideVC::resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) {
  if (isViewLoaded()) Toast::hideActivity(view());
  auto& user = HMUserData::sharedInstance();
  if (flag == 0) {
    user.setShUserState(HMUserData::kStateLoggedIn);
    user.setBNeedAutoLogin(true);
    user.setLoginType(HMUserData::kLoginPassword);
    HMAppShell::initControllers();
    return;
  }
  user.setShUserState(HMUserData::kStateLoggedOut);
  const QString text = HMIRSharedFunction::getErrorInfoByErrorDic(resultDic);
  Toast::show(text.isEmpty() ? L(QStringLiteral("LOGIN_FAILED")) : text, 1500);
}
