/*
 * Draws a bar with a points total on the left and either a sign-in button or a count of sign-in
 * days on the right. The constructor only places the widget; setupSubViews creates the labels and
 * the button, and updateStatus fills them from the shared user record and points model. A press
 * leaves through btnPressed to the delegate. Nothing here changes the sign-in state, so the bar
 * shows a new one only at the next updateStatus.
 */
#include "HMIntegralInfoView.h"

#include "ACLanguageUtil.h"
#include "HMIntegralHandler.h"
#include "HMPointsUI.h"
#include "HMUserData.h"
#include "UIColor.h"
#include "platform/core/DeviceInfo.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMPointsUI::L;

HMIntegralInfoView::HMIntegralInfoView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  setObjectName(QStringLiteral("integralInfoView"));
}

// Positions are worked out once from the bar's size at the time of the call, so the frame must be
// final by then. Each call creates a new set of children.
void HMIntegralInfoView::setupSubViews() {
  const int w = width(), h = height();
  const int screenWidth = platform::core::DeviceInfo::shared().profile().width;
  // In 8-bit terms this is about (117, 15, 19).
  QColor background;
  background.setRgbF(0.459f, 0.059f, 0.075f);
  setBackgroundColor(this, background);
  const QColor text = rgb(255, 255, 255, 0.8);

  lbMyIntegral_ = new Label(this);
  lbMyIntegral_->setObjectName(QStringLiteral("lbMyIntegral"));
  lbMyIntegral_->setGeometry(30, 0, 150, h);
  lbMyIntegral_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lbMyIntegral_->setTextColor(text);
  lbMyIntegral_->setFont(systemFont(15));

  lbSignCount_ = new Label(this);
  lbSignCount_->setObjectName(QStringLiteral("lbSignCount"));
  // In a bar 320 wide this label runs from 140 to 290 and the left one from 30 to 180. The
  // rectangles share 40, and the opposite alignments are what keep short texts apart.
  lbSignCount_->setGeometry(w - 30 - 150, 0, 150, h);
  lbSignCount_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbSignCount_->setTextColor(text);
  lbSignCount_->setFont(systemFont(15));

  btnSignUp_ = new Button(this);
  btnSignUp_->setObjectName(QStringLiteral("btnSignUp"));
  btnSignUp_->setTitle(L(QStringLiteral("MORE_SIGNIN")), StateNormal);
  btnSignUp_->setTitle(L(QStringLiteral("MORE_SIGNED")), StateSelected);
  btnSignUp_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  btnSignUp_->setTitleColor(UIColor::colorWithHexString(QStringLiteral("#c82624")), StateNormal);
  btnSignUp_->setTitleColor(UIColor::colorWithHexString(QStringLiteral("#7b7b7b")), StateSelected);
  // Integer arithmetic, so the multiplication has to come first: 70 / 320 alone would be 0. A
  // screen 375 wide gives 26250 / 320 = 82 by 9375 / 320 = 29.
  const int bw = screenWidth * 70 / 320, bh = screenWidth * 25 / 320;
  btnSignUp_->setGeometry(w - 25 - bw, (h - bh) / 2, bw, bh);
  connect(btnSignUp_, &Control::touchUpInside, this, &HMIntegralInfoView::btnPressed);
}

void HMIntegralInfoView::updateStatus() {
  const int state = HMUserData::sharedInstance().shUserState();
  if (state != HMUserData::kStateLoggedIn && state != HMUserData::kStateAutoLoginFailed) {
    setHidden(true);
    return;
  }
  setHidden(false);
  // Before setupSubViews the bar's visibility is still set, but there is nothing to fill. The
  // three children are created together, so one pointer is tested for all.
  if (!lbMyIntegral_) return;
  const HMIntegralModel& model = HMIntegralHandler::sharedInstance().integralModel();
  const HMSignUpModel& signUp = model.signUpModel();
  lbMyIntegral_->setText(
      QStringLiteral("%1 %2").arg(model.currentIntegral()).arg(L(QStringLiteral("MORE_INTEGRAL"))));
  // The count and the button share the right-hand side, so each branch shows one and hides the
  // other.
  if (signUp.didSignedUp()) {
    const bool simplified =
        ACLanguageUtil::sharedInstance().currentLanguage() == QLatin1String("zh-Hans");
    lbSignCount_->setText(simplified ? QStringLiteral("累计签到%1次").arg(signUp.totalDays())
                                     : QStringLiteral("Sign In %1 days").arg(signUp.totalDays()));
    lbSignCount_->setHidden(false);
    btnSignUp_->setHidden(true);
  } else {
    lbSignCount_->setHidden(true);
    btnSignUp_->setHidden(false);
    // Read again, so a change of language shows at the next redraw.
    btnSignUp_->setTitle(L(QStringLiteral("MORE_SIGNIN")), StateNormal);
    btnSignUp_->setTitle(L(QStringLiteral("MORE_SIGNED")), StateSelected);
    // Selected would bring up the other title and its grey colour, so the state is reset whenever
    // the button returns.
    btnSignUp_->setSelected(false);
    btnSignUp_->setEnabled(true);
    btnSignUp_->setBackgroundImage(Image::named(QStringLiteral("sign_up_small")), StateNormal);
  }
}

void HMIntegralInfoView::btnPressed() {
  delegate_.with([](HMIntegralInfoViewDelegate& d) { d.signUpButtonDidclicked(); });
  platform::kits::Analytics::shared().event(
      QStringLiteral("id_signup_clicked"),
      {{QStringLiteral("channnel"), QStringLiteral("更多页面")}});
}
