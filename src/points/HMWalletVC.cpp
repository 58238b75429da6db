/*
 * Shows the cash balance and routes the two keys to further pages. Each appearance asks
 * HMWalletHandler for the balance, and setMyBalance stores the answer and redraws the label. The
 * stored value also decides what the withdraw key does: a low balance leads to the red packet
 * offer, otherwise the bound account is fetched first and handed to the withdrawal page. A
 * notification of a successful withdrawal resets the balance and outdates a request still out.
 * Callbacks hold the page through a QPointer because answers can arrive after it is gone.
 */
#include "HMWalletVC.h"

#include "HMIncomeDetailVC.h"
#include "HMPointsUI.h"
#include "HMRedPacketHandler.h"
#include "HMRedPacketVC.h"
#include "HMWalletCaptchaVC.h"
#include "HMWalletHandler.h"
#include "HMWalletUI.h"
#include "HMWithdrawVC.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMWalletVC::HMWalletVC(QObject* parent) : HMMoreSecondBase(parent) {
  setObjectName(QStringLiteral("HMWalletVC"));
}

HMWalletVC::~HMWalletVC() {
  platform::core::NotificationCenter::defaultCenter().removeObserver(this);
}

void HMWalletVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  // The label must exist before a balance arrives: setMyBalance stores a value even without a
  // label, and the same value later would return early and stay unshown.
  initViews();
  QPointer<HMWalletVC> self(this);
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_WALLET_GET_CASH_SUCCEED, [self](const platform::core::Notification&) {
        if (self) self->hm_notificationForGetCashSucceed();
      });
}

void HMWalletVC::initViews() {
  QWidget* root = view();
  const int w = root->width();
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  setBackgroundColor(root, Qt::white);
  setNavTitle(HMPointsUI::L(QStringLiteral("MORE_MYWALLET")));

  auto* card = new QWidget(root);
  card->setObjectName(QStringLiteral("walletCard"));
  const int cardH = screen.height() / 4;
  card->setGeometry(0, 64, w, cardH);
  setBackgroundPattern(card, Image::named(QStringLiteral("wallet_bg")));

  myCharge_ = new Label(QStringLiteral("我的零钱\n获取中..."), card);
  myCharge_->setObjectName(QStringLiteral("myCharge"));
  myCharge_->setTextColor(Qt::white);
  myCharge_->setTextAlignment(Qt::AlignCenter);
  myCharge_->setNumberOfLines(0);
  myCharge_->setFont(font(QStringLiteral("Helvetica"), 16));
  setBackgroundColor(myCharge_, Qt::transparent);
  // The label is centred across the card and its middle sits 10 above the card's: on a card 142
  // high it spans 11 to 111, around 61.
  myCharge_->setGeometry((w - 200) / 2, cardH / 2 - 10 - 50, 200, 100);

  auto* cash =
      new HMWalletButton(QStringLiteral("提现"), HMWalletUI::red(), Qt::white, 5, 15, card);
  cash->setObjectName(QStringLiteral("walletCash"));
  cash->setGeometry(20, cardH - 10 - 30, 80, 30);
  cashButton_ = cash;
  connect(cash, &Control::touchUpInside, this, &HMWalletVC::btnCashDidPressed);
  auto* detail =
      new HMWalletButton(QStringLiteral("明细"), HMWalletUI::red(), Qt::white, 5, 15, card);
  detail->setObjectName(QStringLiteral("walletDetail"));
  detail->setGeometry(20 + 80 + 10, cardH - 10 - 30, 80, 30);
  connect(detail, &Control::touchUpInside, this, &HMWalletVC::btnDetailDidPressed);

  auto* heading = new Label(QStringLiteral("注意事项:"), root);
  heading->setObjectName(QStringLiteral("walletNotes"));
  heading->setTextColor(Qt::black);
  heading->setFont(font(QStringLiteral("Helvetica Bold"), 16));
  heading->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  heading->setGeometry(20, 64 + cardH + 20, 200, 30);

  QLabel* rules = HMWalletUI::rulesLabel(
      QStringLiteral(
          "1.现金余额需达到10元以上才可提现;\n2.仅支持提现至支付宝账号，且账户必须为实名制"
          "账户;\n3.提现至用户支付宝账号，提现时需认真填写支付宝账号和真实用户名，否则无法"
          "提现;\n4.提现后两个工作日内到账，审核时若发现用户有违规行为，本公司有权冻结账户"
          ";\n5.本规则最终解释权归悦居通团队所有"),
      root);
  // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first free row.
  const int rulesTop = heading->geometry().bottom() + 1;
  rules->setGeometry(20, rulesTop, w - 40, std::max(0, root->height() - rulesTop));
}

void HMWalletVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  requestBalance();
}

// Only the latest request's answer shows: an earlier one that answers later (two
// appearances in a row, slow answers) never puts its older balance over the newer. A
// failed ask after a balance has shown keeps that balance and only says so.
void HMWalletVC::requestBalance() {
  QPointer<HMWalletVC> self(this);
  const quint64 request = ++balanceRequest_;
  HMWalletHandler::hm_checkBalanceWithBlock([self, request](bool ok, const HMWalletResult& result) {
    // With requests 1 and 2 out, answer 1 finds balanceRequest_ at 2 and is dropped, failure toast
    // included.
    if (!self || request != self->balanceRequest_) return;
    const qint64* balance = std::get_if<qint64>(&result);
    if (ok && balance) {
      self->setMyBalance(*balance);
      return;
    }
    // Only the first ask's failure shows 0: a balance shown already stays, and so does
    // what the withdraw key decides on.
    if (!self->myBalance_) self->setMyBalance(0);
    Toast::show(QStringLiteral("零钱获取失败,请检查您的网络"), 1000);
  });
}

QString HMWalletVC::formatterStringFromNumber(qint64 fen) { return HMWalletUI::yuanText(fen); }

void HMWalletVC::setMyBalance(qint64 balance) {
  // An unset optional never equals a number, so a first balance of 0 still gets past this test and
  // replaces the loading text.
  if (myBalance_ == balance) return;
  myBalance_ = balance;
  if (!myCharge_) return;
  const QString text = QStringLiteral("我的零钱\n%1").arg(formatterStringFromNumber(balance));
  myCharge_->setText(text);
  AttributedString attributed(text);
  TextAttributes bold;
  bold.font = font(QStringLiteral("Helvetica Bold"), 24);
  // The caption is 4 characters, so the bold range starts at the line break and takes the whole
  // amount: with ¥12.05 the text has 11 characters and the last 7 turn bold.
  attributed.addAttributes(bold, 4, int(text.size()) - 4);
  myCharge_->setAttributedText(attributed);
}

// Takes over the page: the navigation controller gets it or, outside a navigation stack, it is
// deleted here, so callers may pass a fresh object without checking.
void HMWalletVC::push(ViewController* page) {
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(page, true);
  } else {
    delete page;
  }
}

void HMWalletVC::btnCashDidPressed() {
  // No answer yet counts as 0, so the offer shows then too. 999 fen is refused and 1000 passes.
  if (myBalance_.value_or(0) < kMinimumCashFen) {
    auto* alert = new AlertView(
        QString(), QStringLiteral("余额不足10元,无法提现,快去抽红包攒钱吧,100%中奖哦!"),
        QStringLiteral("抽奖"), {QStringLiteral("取消")});
    alert->setObjectName(QStringLiteral("walletLowBalanceAlert"));
    QPointer<HMWalletVC> self(this);
    alert->onClickedButtonAtIndex = [self](int index) {
      if (!self || index != 0) return;
      self->push(new HMRedPacketVC(HMRedPacketHandler::hm_redpacketUrl()));
    };
    alert->show();
    return;
  }
  // The hold taken here is given back in the answer below, before success or failure is told
  // apart, so both leave the key usable.
  if (!cashHold_.hold(cashButton_)) return;
  QPointer<HMWalletVC> self(this);
  HMWalletHandler::hm_checkBindedAliPayAccountWithBlock(
      [self](bool ok, const HMWalletResult& result) {
        if (!self) return;
        // The key comes back with the answer; the page it opens slides in over it.
        self->cashHold_.release();
        const HMWalletBinding* binding = std::get_if<HMWalletBinding>(&result);
        if (ok && binding) {
          self->push(new HMWithdrawVC(binding->name, binding->account));
          return;
        }
        Toast::show(QStringLiteral("网络故障,请检查您的网络"), 1000);
      });
}

void HMWalletVC::btnDetailDidPressed() { push(new HMIncomeDetailVC); }

void HMWalletVC::hm_notificationForGetCashSucceed() {
  // The whole balance was withdrawn: a balance asked for before it is out of date.
  ++balanceRequest_;
  setMyBalance(0);
  Toast::show(
      QStringLiteral("提现成功!审核通过后48小时内到账,请耐心等候,提现进程可在钱包明细中查看,谢谢!"),
      2000);
}
