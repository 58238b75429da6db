/*
 * Collects a name and an Alipay account, binds them through HMWalletHandler and then opens the
 * code page. btnConfirmPressed checks the fields and asks for confirmation; only the alert's
 * second key goes on to bind, which locks the confirm key, shows the activity view and undoes both
 * when the answer comes. The page does not complete the withdrawal itself: it learns of success
 * through the notification registered in viewDidLoad, and then removes itself from its navigation
 * stack.
 */
#include "HMWithdrawVC.h"

#include "HMWalletCaptchaVC.h"
#include "HMWalletHandler.h"
#include "HMWalletUI.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
// A borderless field with a caption as its left view and a light grey rule under it.
TextField* addField(QWidget* panel, const QString& objectName, const QString& caption,
                    int captionWidth, const QString& text, int y) {
  const int w = panel->width();
  auto* field = new TextField(panel);
  field->setObjectName(objectName);
  field->setFrame(false);
  auto* label = new Label(caption);
  label->setFont(font(QStringLiteral("Helvetica"), 15));
  label->setTextColor(Qt::black);
  label->resize(captionWidth, 30);
  field->setLeftView(label, TextField::ViewMode::Always);
  field->setText(text);
  field->setGeometry(20, y, w - 40, 30);
  // The rule takes the row right below the field: for y = 10 the field covers 10 to 39 and the
  // rule sits at 40.
  HMWalletUI::rule(panel)->setGeometry(20, y + 30, w - 40, 1);
  return field;
}
}  // namespace

HMWithdrawVC::HMWithdrawVC(const QString& name, const QString& account, QObject* parent)
    : HMMoreSecondBase(parent), alipay_name_(name), alipay_account_(account) {
  setObjectName(QStringLiteral("HMWithdrawVC"));
}

HMWithdrawVC::~HMWithdrawVC() {
  platform::core::NotificationCenter::defaultCenter().removeObserver(this);
}

void HMWithdrawVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  setNavTitle(QStringLiteral("提现"));
  initViews();
  QPointer<HMWithdrawVC> self(this);
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_WALLET_GET_CASH_SUCCEED, [self](const platform::core::Notification&) {
        if (self) self->hm_notificationForGetCashSucceed();
      });
}

void HMWithdrawVC::initViews() {
  QWidget* root = view();
  const int w = root->width();
  setBackgroundColor(root, rgb(204, 204, 204, 0.7));

  auto* title = new Label(QStringLiteral("提现至支付宝"), root);
  title->setObjectName(QStringLiteral("withdrawTitle"));
  title->setFont(font(QStringLiteral("Helvetica"), 15));
  title->setTextColor(Qt::black);
  title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  title->setGeometry(20, 64, 200, 30);

  auto* panel = new QWidget(root);
  panel->setObjectName(QStringLiteral("withdrawPanel"));
  panel->setGeometry(0, 94, w, 150);
  setBackgroundColor(panel, Qt::white);
  tf_name_ =
      addField(panel, QStringLiteral("tf_name"), QStringLiteral("姓名:"), 50, alipay_name_, 10);
  tf_account_ = addField(panel, QStringLiteral("tf_account"), QStringLiteral("支付宝账号:"), 100,
                         alipay_account_, 10 + 30 + 10);
  auto* confirm = new HMWalletButton(QStringLiteral("确定"), HMWalletUI::red(), Qt::white, 5, 15,
                                     panel, 1, HMWalletUI::red());
  confirm->setObjectName(QStringLiteral("withdrawConfirm"));
  confirm->setGeometry(w - 20 - 80, 150 - 10 - 30, 80, 30);
  connect(confirm, &Control::touchUpInside, this, &HMWithdrawVC::btnConfirmPressed);
  confirm_ = confirm;

  auto* notes = new QWidget(root);
  notes->setObjectName(QStringLiteral("withdrawNotes"));
  // The notes begin at 254, 10 below the panel's end at 244, so a strip of the grey page shows
  // between the two white areas.
  notes->setGeometry(0, 94 + 150 + 10, w, std::max(0, root->height() - (94 + 150 + 10)));
  setBackgroundColor(notes, Qt::white);
  auto* heading = new Label(QStringLiteral("注意事项:"), notes);
  heading->setFont(font(QStringLiteral("Helvetica Bold"), 16));
  heading->setTextColor(Qt::black);
  heading->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  heading->setGeometry(20, 20, 200, 30);
  QLabel* rules = HMWalletUI::rulesLabel(
      QStringLiteral(
          "1.填写的姓名与支付宝账号必须真实有效，否则无法提现;\n2.支付宝账号必须为实名制账号;"
          "\n3.提现金额自动为钱包全部余额;"),
      notes);
  rules->setGeometry(20, 51, w - 40, std::max(0, notes->height() - 51));
}

void HMWithdrawVC::onBackBtnClicked() {
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void HMWithdrawVC::btnConfirmPressed() {
  // Covers a call before viewDidLoad has built the fields, as well as a tap during a binding
  // request.
  if (isBinding() || !tf_name_ || !tf_account_) return;
  // Compared as typed: a name of spaces passes.
  const QString name = tf_name_->text(), account = tf_account_->text();
  if (name.isEmpty()) {
    Toast::show(QStringLiteral("姓名不能为空"), 1000);
    return;
  }
  if (account.isEmpty()) {
    Toast::show(QStringLiteral("支付宝账号不能为空"), 1000);
    return;
  }
  // Passing both texts to one arg call replaces them in a single pass, so a %2 typed into the name
  // stays as typed.
  auto* alert = new AlertView(
      QString(), QStringLiteral("请检查填写的信息是否有误？\n姓名:%1 \n账号:%2").arg(name, account),
      QStringLiteral("修改"), {QStringLiteral("提现")});
  alert->setObjectName(QStringLiteral("withdrawConfirmAlert"));
  QPointer<HMWithdrawVC> self(this);
  // The lambda keeps copies of both texts, so what is sent is what the alert showed, even if the
  // fields change meanwhile.
  alert->onClickedButtonAtIndex = [self, name, account](int index) {
    if (self && index == 1) self->bind(name, account);
  };
  alert->show();
}

void HMWithdrawVC::bind(const QString& name, const QString& account) {
  // Tested again because the alert answers later than the isBinding check in btnConfirmPressed; a
  // second bind while one is out ends here.
  if (!bindHold_.hold(confirm_)) return;
  Toast::makeActivity(view());
  QPointer<HMWithdrawVC> self(this);
  HMWalletHandler::hm_bindAliPayAccountWithName_account_block(
      name, account, [self](bool ok, const HMWalletResult&) {
        if (!self) return;
        // Runs before the outcome is looked at, so a failure leaves the key ready for another try.
        self->bindHold_.release();
        Toast::hideActivity(self->view());
        if (!ok) {
          Toast::show(QStringLiteral("提现失败，请检查网络并从重试"), 1000);
          return;
        }
        self->presentViewController(new NavigationController(new HMWalletCaptchaVC), true);
      });
}

void HMWithdrawVC::hm_notificationForGetCashSucceed() {
  NavigationController* nav = navigationController();
  if (!nav) return;
  const QList<ViewController*> stack = nav->viewControllers();
  // indexOf gives -1 when the page is not in the stack and 0 when it is the root; in neither case
  // is there a page below to return to.
  const qsizetype at = stack.indexOf(this);
  // Popping to the page below, rather than popping one page, also removes whatever lies above this
  // one. With the wallet at 0 and this page at 1, it returns to 0.
  if (at > 0) nav->popToViewController(stack.at(at - 1), false);
}
