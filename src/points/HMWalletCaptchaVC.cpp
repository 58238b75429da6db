/*
 * Shows the page where a user requests an SMS code and confirms a withdrawal with it. viewDidLoad
 * builds the views through initViews, which wires the two keys to sendCaptcha and
 * btnConfirmPressed. Both take a hold before they call HMWalletHandler and give it back when the
 * answer comes, so a second tap cannot start a parallel request. The answers may arrive after the
 * page is gone, so the callbacks reach it through a QPointer.
 */
#include "HMWalletCaptchaVC.h"

#include "HMTextHelpers.h"
#include "HMUserData.h"
#include "HMWalletHandler.h"
#include "HMWalletUI.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
// The wallet's send key: "发送验证码" at rest with a red border, "59s重新获取" … in light
// grey while counting, rounded.
HMCaptchaKey::Style keyStyle() {
  HMCaptchaKey::Style style;
  style.sendTitle = QStringLiteral("发送验证码");
  style.countingTitle = [](int count) { return QStringLiteral("%1s重新获取").arg(count); };
  style.idleBorder = HMWalletUI::red();
  style.countingBorder = QColor(211, 211, 211);
  style.countingTitleColor = QColor(211, 211, 211);
  style.borderWidth = 0.7;
  style.cornerRadius = 5;
  return style;
}
}  // namespace

HMWalletCaptchaVC::HMWalletCaptchaVC(QObject* parent) : HMModalBaseVC(parent) {
  setObjectName(QStringLiteral("HMWalletCaptchaVC"));
}

void HMWalletCaptchaVC::viewDidLoad() {
  HMModalBaseVC::viewDidLoad();
  setBackgroundColor(view(), Qt::white);
  hmNavigation()->setNavBarTitle(QStringLiteral("安全验证"));
  initViews();
}

std::optional<QString> HMWalletCaptchaVC::encodeMobile(const QString& mobile) {
  // The check has to come first because the mask works on fixed positions: a two-character text
  // would come back from replace unmasked. An 11-digit number keeps its first three and last four
  // digits.
  if (!HMText::isValidateMobileNumber(mobile)) return std::nullopt;
  QString masked = mobile;
  masked.replace(3, 4, QStringLiteral("****"));
  return masked;
}

QString HMWalletCaptchaVC::promptText(const QString& mobile) {
  return QStringLiteral("为了您的账户安全,需要向您的绑定手机%1发送短信验证码")
      .arg(encodeMobile(mobile).value_or(QString()));
}

void HMWalletCaptchaVC::initViews() {
  QWidget* root = view();
  const int w = root->width();
  prompt_ = new Label(promptText(HMUserData::sharedInstance().sh_Mobile()), root);
  prompt_->setObjectName(QStringLiteral("captchaPrompt"));
  prompt_->setTextAlignment(Qt::AlignCenter);
  prompt_->setNumberOfLines(0);
  prompt_->setFont(font(QStringLiteral("Helvetica"), 15));
  prompt_->setTextColor(Qt::black);
  // The text and font must be set before this, since the measured height depends on them. The cast
  // drops the fraction and the 2 makes up for it: 37.6 becomes 39.
  const int promptH = int(prompt_->sizeThatFits(QSizeF(w, 200)).height()) + 2;
  prompt_->setGeometry(0, 80, w, promptH);

  // Everything below the prompt hangs on this value. With promptH 39 the field sits at 139, the
  // rule at 174 and the confirm key at 205. On a width of 375 the field ends at 235, 20 before the
  // send key at 255.
  const int fieldY = 80 + promptH + 20;
  key_ = new HMCaptchaKey(root, keyStyle());
  key_->button()->setObjectName(QStringLiteral("walletSendCaptcha"));
  key_->button()->setGeometry(w - 20 - 100, fieldY, 100, 30);
  connect(key_->button(), &Control::touchUpInside, this, &HMWalletCaptchaVC::sendCaptcha);

  captchaField_ = new TextField(root);
  captchaField_->setObjectName(QStringLiteral("captchaField"));
  captchaField_->setFrame(false);
  captchaField_->setPlaceholderText(QStringLiteral("请输入验证码"));
  captchaField_->setAlignment(Qt::AlignCenter);
  captchaField_->setGeometry(20, fieldY, w - 20 - 100 - 20 - 20, 30);

  HMWalletUI::rule(root)->setGeometry(20, fieldY + 30 + 5, w - 40, 1);

  auto* confirm =
      new HMWalletButton(QStringLiteral("确定"), Qt::white, HMWalletUI::red(), 5, 15, root);
  confirm->setObjectName(QStringLiteral("captchaConfirm"));
  confirm->setGeometry(20, fieldY + 30 + 5 + 1 + 30, w - 40, 30);
  connect(confirm, &Control::touchUpInside, this, &HMWalletCaptchaVC::btnConfirmPressed);
  confirm_ = confirm;
}

void HMWalletCaptchaVC::sendCaptcha() {
  if (!key_ || !key_->holdForSend()) return;
  QPointer<HMWalletCaptchaVC> self(this);
  HMWalletHandler::hm_sendCaptchaToMobile_withBlock(
      HMUserData::sharedInstance().sh_Mobile(), [self](bool ok, const HMWalletResult&) {
        if (!self) return;
        // The key hears of a failure as well as a success, since its hold must end with the
        // request either way.
        if (self->key_) self->key_->sendAnswered(ok);
        if (!ok) Toast::show(QStringLiteral("短信发送失败,请检查网络"), 1000);
      });
}

void HMWalletCaptchaVC::startTimer() {
  if (key_) key_->startTimer();
}

void HMWalletCaptchaVC::btnConfirmPressed() {
  // The field is tested before the hold is taken; in the other order a missing field would return
  // with the hold still set and no answer to release it.
  if (!captchaField_ || !cashHold_.hold(confirm_)) return;
  Toast::makeActivity(view());
  QPointer<HMWalletCaptchaVC> self(this);
  // Taken before the request goes out, so that the answer can be matched with the session that
  // asked for it.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  HMWalletHandler::hm_getCashWithCaptcha_block(
      captchaField_->text(), [self, session](bool ok, const HMWalletResult& result) {
        if (self) {
          // Released ahead of the branches below, so that the confirm key works again after a
          // refusal or a network failure too.
          self->cashHold_.release();
          Toast::hideActivity(self->view());
        }
        if (ok) {
          // The money left the user's wallet whatever became of this page: the wallet
          // and the form hear of it while the session that sent it lasts.
          if (HMUserData::sharedInstance().isSessionGeneration(session)) {
            platform::core::NotificationCenter::defaultCenter().post(
                NOTIFICATION_WALLET_GET_CASH_SUCCEED);
          }
          // The pointer is tested again because an observer of the notification may have destroyed
          // the page in the meantime.
          if (self) self->dismissViewControllerAnimated(true);
          return;
        }
        if (!self) return;
        // A transport failure holds another alternative of the variant, so get_if gives null and
        // the general text stays. Codes 101 and 102 take their fixed texts even if the server sent
        // a message; any other code shows that message unless it is empty.
        const auto* refusal = std::get_if<HMWalletCashError>(&result);
        QString text = QStringLiteral("提现失败，请检查网络并从重试");
        if (refusal && refusal->code == 101) {
          text = QStringLiteral("金额不足，无法提现");
        } else if (refusal && refusal->code == 102) {
          text = QStringLiteral("验证码错误，请重试");
        } else if (refusal && !refusal->domain.isEmpty()) {
          text = refusal->domain;
        }
        Toast::show(text, 1000);
      });
}
