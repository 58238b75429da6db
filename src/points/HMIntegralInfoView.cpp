#include "HMIntegralInfoView.h"

#include "ACLanguageUtil.h"
#include "HMIntegralHandler.h"
#include "HMUserData.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString L(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromLatin1(key));
}
}  // namespace

HMIntegralInfoView::HMIntegralInfoView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  setObjectName(QStringLiteral("integralInfoView"));
}

void HMIntegralInfoView::setupSubViews() {
  const int w = width(), h = height();
  setBackgroundColor(this, rgb(0, 0, 0, 0.15));
  integralLabel_ = new Label(this);
  integralLabel_->setObjectName(QStringLiteral("integralLabel"));
  integralLabel_->setGeometry(15, 0, w / 2 - 15, h);
  integralLabel_->setTextColor(Qt::white);
  integralLabel_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  signCountLabel_ = new Label(this);
  signCountLabel_->setObjectName(QStringLiteral("signCountLabel"));
  signCountLabel_->setGeometry(w / 2, 0, w / 2 - 15, h);
  signCountLabel_->setTextColor(Qt::white);
  signCountLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  signCountLabel_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  signUpButton_ = new Button(this);
  signUpButton_->setObjectName(QStringLiteral("integralSignUp"));
  const int bh = std::min(26, h - 8);
  signUpButton_->setGeometry(w - 15 - 76, (h - bh) / 2, 76, bh);
  signUpButton_->setBackgroundImage(Image::named(QStringLiteral("sign_up_small")));
  signUpButton_->setTitleColor(Qt::white);
  signUpButton_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 13));
  connect(signUpButton_, &Control::touchUpInside, this, &HMIntegralInfoView::onSignUp);
  updateStatus();
}

void HMIntegralInfoView::updateStatus() {
  const int state = HMUserData::sharedInstance().shUserState();
  const bool shown =
      state == HMUserData::kStateLoggedIn || state == HMUserData::kStateAutoLoginFailed;
  setVisible(shown);
  if (!integralLabel_) return;
  const HMIntegralModel& model = HMIntegralHandler::sharedInstance().integralModel();
  const HMSignUpModel& signUp = model.signUpModel();
  integralLabel_->setText(
      QStringLiteral("%1 %2").arg(model.currentIntegral()).arg(L("MORE_INTEGRAL")));
  signUpButton_->setTitle(L(signUp.didSignedUp() ? "MORE_SIGNED" : "MORE_SIGNIN"));
  if (signUp.didSignedUp()) {
    signUpButton_->hide();
    const bool zh = ACLanguageUtil::sharedInstance().currentLanguage() == QStringLiteral("zh-Hans");
    signCountLabel_->setText(zh ? QStringLiteral("累计签到%1次").arg(signUp.totalDays())
                                : QStringLiteral("Sign In %1 days").arg(signUp.totalDays()));
    signCountLabel_->show();
  } else {
    signUpButton_->show();
    signCountLabel_->hide();
  }
}

void HMIntegralInfoView::onSignUp() {
  if (auto* d = delegate_.get()) d->signUpButtonDidclicked();
  platform::kits::Analytics::shared().event(
      QStringLiteral("id_signup_clicked"),
      {{QStringLiteral("channnel"), QStringLiteral("更多页面")}});
}
