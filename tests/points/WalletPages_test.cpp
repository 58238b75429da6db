// The wallet page, the withdrawal and SMS code pages and the income detail against the
// wallet service's fake: the balance in yuan, the low-balance offer, the withdrawal's
// checks and countdown, the cash answers, and the detail's paging; the totals the pages
// below a red packet show once it went.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTest>

#include "HMIncomeDetailCell.h"
#include "HMIncomeDetailVC.h"
#include "HMIntegralHandler.h"
#include "HMMyIntegralVC.h"
#include "HMRedPacketVC.h"
#include "HMSalesInvite.h"
#include "HMWalletCaptchaVC.h"
#include "HMWalletVC.h"
#include "HMWithdrawVC.h"
#include "PayServicesFake.h"
#include "PointsTestSupport.h"
#include "ScheduledAnswers.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "ui/QuickTaps.h"

using namespace pointstest;
using hc::fakes::FakeAnswer;
using platform::ui::AlertView;

namespace {

// The path constants are what the tests use to script an answer (on, queue) and to read back what
// was sent (count, last, requests). The wallet's fake answers a path that has no scripted answer,
// from the values in its sample().
const QString kBalance = "/wallet/v1/get/total-money";
const QString kWalletPagesDetail = "/wallet/v1/get/money-detail";
const QString kBinding = "/wallet/v1/alipay/get";
const QString kBind = "/wallet/v1/alipay/relation";
const QString kCode = "/wallet/v1/push/codes";
const QString kCash = "/wallet/v1/alipay/get-cash";

// The stage with the wallet's fake and a logged-in user with a bound mobile number.
struct WalletStage : Stage {
  // The base stage is built before the wallet member, which takes the stage's fake. The login and
  // the mobile number are set in the body, before a test can push a page; the masked 138****5678
  // that the code page's tests expect comes from this number.
  explicit WalletStage(const QString& profile = "375x667")
      : Stage(profile),
        wallet(fake, platform::core::Settings::shared().string("keys.mallSuffix"), "u1") {
    logIn();
    HMUserData::sharedInstance().setSh_Mobile("13812345678");
  }
  // Returns once the page holds a balance. A failed first ask also ends the wait, since it sets
  // the balance to 0, so tests of failures can use this too. The wait's result is not checked: a
  // test whose balance stays unanswered has to push the page itself.
  HMWalletVC* openWallet() {
    auto* page = new HMWalletVC;
    push(page);
    hc::test::waitUntil([&] { return page->myBalance().has_value(); });
    return page;
  }
  // The SMS code page presented over the withdrawal page.
  HMWalletCaptchaVC* captcha() const {
    // The code page sits in a navigation controller of its own, presented either by the stage's
    // navigation controller or by the window's root, so both are looked at in that order. The
    // result is null when neither presents one or another page is on top, and tests rely on that
    // null to tell that the page is closed.
    auto* presented = qobject_cast<NavigationController*>(nav->presentedViewController());
    if (!presented) {
      if (ViewController* root = window->rootViewController()) {
        presented = qobject_cast<NavigationController*>(root->presentedViewController());
      }
    }
    return presented ? qobject_cast<HMWalletCaptchaVC*>(presented->topViewController()) : nullptr;
  }
  // Tests change sample() (balance, bound account, entries) to decide the next answers, and read
  // it afterwards to see what a withdrawal did to the account.
  hc::fakes::WalletServicesFake wallet;
};

QString chargeText(HMWalletVC* page) { return page->myCharge()->text(); }

void closeAlerts() {
  for (AlertView* a : alerts()) a->dismissWithClickedButtonIndex(0, false);
}

// Chooses button `index` of the one alert on screen.
bool chooseAlertButton(int index) {
  // With no alert, or with more than one, this taps nothing and returns false, so a caller's
  // ASSERT_TRUE also checks that exactly one alert was on screen.
  const auto shown = alerts();
  if (shown.size() != 1) return false;
  return drv::tap(shown.first()->buttonAtIndex(index));
}

// Sets the process-wide default locale for the life of a scope. The end puts back the C locale and
// not the one found at the start, so scopes must not be nested: after an inner one ends, the outer
// one's locale is gone too.
struct LocaleScope {
  explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
  ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST(HMWalletVC, BalanceShowsInYuanWhateverTheLocale) {
  for (const char* locale : {"en_US", "zh_CN"}) {
    SCOPED_TRACE(locale);
    // The scope is declared before the stage, so it is destroyed after it and the pages live under
    // one locale from start to end.
    LocaleScope scope{QLocale(QString::fromLatin1(locale))};
    WalletStage s;
    // In fen: 1234567 is 12345 yuan and 67 fen, which both locales must show grouped as
    // ¥12,345.67.
    s.wallet.sample().balance = 1234567;
    HMWalletVC* page = s.openWallet();
    EXPECT_EQ(chargeText(page), "我的零钱\n¥12,345.67");
    EXPECT_EQ(page->myBalance(), 1234567);
  }
  const struct {
    qint64 fen;
    const char* text;
  } amounts[] = {
      {0, "¥0.00"}, {5, "¥0.05"}, {999, "¥9.99"}, {100000, "¥1,000.00"}, {-250, "-¥2.50"}};
  // The table covers the edges of the format: 5 fen is padded to two decimals, 100000 fen gets a
  // thousands separator, and a negative amount has its sign before the currency mark, -¥2.50 and
  // not ¥-2.50.
  LocaleScope scope{QLocale("en_US")};
  for (const auto& a : amounts) {
    EXPECT_EQ(HMWalletVC::formatterStringFromNumber(a.fen), a.text) << a.fen;
  }
}

TEST(HMWalletVC, PageAndLowBalanceAlertScreenshots) {
  LocaleScope scope{QLocale("zh_CN")};
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    WalletStage s(profile);
    // 999 fen is the largest balance that still brings up the low-balance alert when the withdraw
    // key is pressed.
    s.wallet.sample().balance = 999;
    HMWalletVC* page = s.openWallet();
    EXPECT_EQ(page->labNavTitle()->text(), L("MORE_MYWALLET"));
    drv::screenshot(QString("wallet_page_%1").arg(profile), s.window.get());
    page->btnCashDidPressed();
    ASSERT_EQ(alerts().size(), 1);
    drv::screenshot(QString("wallet_low_balance_alert_%1").arg(profile), s.window.get());
    // The alert is closed before this profile's stage goes, so that the next round's count of one
    // alert covers its own alert alone.
    closeAlerts();
  }
}

// Below 1000 fen, and before any answer, the key offers the red packets; from 1000 fen it
// asks for the bound account.
TEST(HMWalletVC, WithdrawKeyByBalance) {
  struct Case {
    const char* what;
    std::optional<qint64> balance;  // none: the balance never answers
    bool alert;
  };
  for (const Case& c : {Case{"999 fen", 999, true}, Case{"1000 fen", 1000, false},
                        Case{"no answer yet", std::nullopt, true}}) {
    SCOPED_TRACE(c.what);
    WalletStage s;
    if (c.balance) {
      s.wallet.sample().balance = *c.balance;
    } else {
      // A stalled answer keeps the balance without a value, which is a different state from a
      // balance of 0: the label still says "获取中...", yet the key must treat it like a low balance.
      s.fake.queue(kBalance, FakeAnswer::stalled());
    }
    // Pushed by hand and not through openWallet, which would wait for a balance that does not come
    // in the stalled case.
    auto* page = new HMWalletVC;
    s.push(page);
    if (c.balance) {
      ASSERT_TRUE(hc::test::waitUntil([&] { return page->myBalance().has_value(); }));
    }
    EXPECT_EQ(chargeText(page), c.balance ? chargeText(page) : QString("我的零钱\n获取中..."));
    page->btnCashDidPressed();
    if (!c.alert) {
      // Waiting for the binding request first gives the key's press time to take effect; checking
      // for alerts straight away could pass before anything had happened.
      ASSERT_TRUE(s.fake.waitForCount(kBinding, 1));
      EXPECT_TRUE(alerts().isEmpty());
      continue;
    }
    ASSERT_EQ(alerts().size(), 1);
    AlertView* alert = alerts().first();
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "余额不足10元,无法提现,快去抽红包攒钱吧,100%中奖哦!");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "抽奖");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
    EXPECT_EQ(s.fake.count(kBinding), 0);
    // "取消" only closes; "抽奖" opens the red packets.
    ASSERT_TRUE(chooseAlertButton(1));
    s.settle();
    EXPECT_EQ(s.top(), page);
    // "取消" used up the first alert, so the key is pressed again to get a second one for "抽奖".
    page->btnCashDidPressed();
    ASSERT_TRUE(chooseAlertButton(0));
    s.settle();
    EXPECT_TRUE(qobject_cast<HMRedPacketVC*>(s.top()));
  }
}

// What an offer credits shows on the pages below it once they are in front again (they
// kept the old totals): the red packet's page asks for the points total as it goes, the
// wallet asks for its balance each time it appears, and My points shows the total it
// finds when it appears.
TEST(HMWalletVC, PagesBelowARedPacketShowWhatItCredited) {
  // The model belongs to a shared handler and outlives the stages, so its total carries over from
  // one case to the next unless it is set again.
  HMIntegralModel& model = HMIntegralHandler::sharedInstance().integralModel();
  struct Case {
    const char* what;
    std::function<ViewController*()> below;    // the page under the red packet; none: the home
    std::function<void(WalletStage&)> credit;  // what changes while the red packet shows
    std::function<QString(ViewController*)> shown;
    std::function<QString(WalletStage&)> expected;
  };
  // Changes the service's total and leaves the app's model as it was. The model can learn of the
  // award only by asking, which is what the first case checks.
  const auto awardPoints = [](WalletStage& s) { s.points.award(188, QStringLiteral("红包")); };
  const Case cases[] = {
      {"the points total, when the red packet goes", nullptr, awardPoints,
       [&](ViewController*) { return QString::number(model.currentIntegral()); },
       [](WalletStage& s) { return QString::number(s.points.total()); }},
      {"the wallet's balance, when the wallet appears again", [] { return new HMWalletVC; },
       [](WalletStage& s) { s.wallet.sample().balance += 188; },
       [](ViewController* page) { return chargeText(qobject_cast<HMWalletVC*>(page)); },
       [](WalletStage& s) {
         return QString("我的零钱\n") +
                HMWalletVC::formatterStringFromNumber(s.wallet.sample().balance);
       }},
      {"My points, when it appears again after the total changed",
       [] { return new HMMyIntegralVC; },
       [&](WalletStage& s) {
         // My points shows the total it finds in the model when it appears, so the new total has
         // to be in the model before the red packet is popped. That is why this case asks for it
         // and waits here.
         awardPoints(s);
         HMIntegralHandler::sharedInstance().requestUserIntegral();
         // A failed ASSERT in a lambda returns from the lambda and not from the test; the failure
         // is recorded and the case goes on to its own checks.
         ASSERT_TRUE(
             hc::test::waitUntil([&] { return model.currentIntegral() == s.points.total(); }));
       },
       [](ViewController* page) {
         return qobject_cast<HMMyIntegralVC*>(page)->integralLabel()->text();
       },
       [](WalletStage& s) { return QString::number(s.points.total()); }},
  };
  LocaleScope scope{QLocale("zh_CN")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalletStage s;
    s.wallet.sample().balance = 0;
    // Starts the case with the model equal to the service's total, so a difference seen later can
    // come only from this case's credit.
    model.setCurrentIntegral(s.points.total());
    ViewController* page = s.top();
    if (c.below) {
      page = c.below();
      s.push(page);
    }
    if (auto* wallet = qobject_cast<HMWalletVC*>(page)) {
      // The first answer, 0, must be in before the credit. Otherwise the first ask could bring the
      // credited balance, and the check would pass without the wallet asking again on its return.
      ASSERT_TRUE(hc::test::waitUntil([&] { return wallet->myBalance() == 0; }));
    }
    if (auto* points = qobject_cast<HMMyIntegralVC*>(page)) {
      ASSERT_TRUE(hc::test::waitUntil([&] { return !points->dataArray().isEmpty(); }));
    }
    s.push(new HMRedPacketVC(QString()));
    c.credit(s);
    s.nav->popViewControllerAnimated(false);
    s.settle();
    EXPECT_EQ(s.top(), page);
    // Both sides are worked out anew on each try, because the answer that brings the new total may
    // arrive after the page is already in front.
    EXPECT_TRUE(hc::test::waitUntil([&] { return c.shown(page) == c.expected(s); }))
        << c.shown(page).toStdString();
  }
}

TEST(HMWalletVC, BalanceAnswers) {
  {
    SCOPED_TRACE("an equal balance leaves the label");
    WalletStage s;
    s.wallet.sample().balance = 500;
    HMWalletVC* page = s.openWallet();
    // The marker text shows whether the setter wrote to the label: setting 500 over 500 must leave
    // it, while 501 must replace it.
    page->myCharge()->setText("untouched");
    page->setMyBalance(500);
    EXPECT_EQ(chargeText(page), "untouched");
    page->setMyBalance(501);
    EXPECT_EQ(chargeText(page), QString("我的零钱\n") + HMWalletVC::formatterStringFromNumber(501));
  }
  for (const FakeAnswer& failure :
       {FakeAnswer::json(QJsonObject{{"code", 7}}), FakeAnswer::dropped()}) {
    SCOPED_TRACE("a failed balance shows 0 and the toast");
    WalletStage s;
    // on() keeps giving this answer to the path, unlike queue(), whose answer serves one request.
    // The failure has to be in place before the page opens, since the wallet asks as it appears.
    s.fake.on(kBalance, failure);
    HMWalletVC* page = s.openWallet();
    EXPECT_EQ(page->myBalance(), 0);
    EXPECT_EQ(chargeText(page), QString("我的零钱\n") + HMWalletVC::formatterStringFromNumber(0));
    EXPECT_TRUE(toasts().contains("零钱获取失败,请检查您的网络"));
    drv::screenshot("wallet_balance_failed_375x667", s.window.get());
  }
}

// A failed ask when the wallet appears again keeps the balance it shows (and what the
// withdraw key decides on) and only says so; 0 is for a failure before any balance.
TEST(HMWalletVC, AFailedAskAgainKeepsTheBalanceShown) {
  LocaleScope scope{QLocale("zh_CN")};
  for (const FakeAnswer& failure :
       {FakeAnswer::json(QJsonObject{{"code", 7}}), FakeAnswer::dropped()}) {
    WalletStage s;
    s.wallet.sample().balance = 2500;
    HMWalletVC* page = s.openWallet();
    ASSERT_EQ(page->myBalance(), 2500);
    // The failure is set only after 2500 has arrived, so the first ask succeeds and the one made
    // on the way back from the detail page fails.
    s.fake.on(kBalance, failure);
    page->btnDetailDidPressed();
    s.settle();
    s.nav->popToViewController(page, false);
    s.settle();
    ASSERT_TRUE(s.fake.waitForCount(kBalance, 2));
    ASSERT_TRUE(
        hc::test::waitUntil([] { return toasts().contains("零钱获取失败,请检查您的网络"); }));
    EXPECT_EQ(page->myBalance(), 2500);
    EXPECT_EQ(chargeText(page), "我的零钱\n¥25.00");
    page->btnCashDidPressed();
    // 2500 fen is above the 1000 fen limit, so the key goes on to the binding. Had the failure set
    // the balance to 0, the low-balance alert would show here and no binding request would go out.
    ASSERT_TRUE(s.fake.waitForCount(kBinding, 1));
    EXPECT_TRUE(alerts().isEmpty());
  }
}

// The wallet asks for the balance each time it appears; when an earlier answer comes
// after a later one (slow answers), the later one stands: ¥25.00 shows, not the ¥5.00
// from before, and the withdrawal goes on to the binding (not "余额不足10元").
TEST(HMWalletVC, OnlyTheLatestBalanceAnswerShows) {
  WalletStage s;
  s.wallet.sample().balance = 2500;
  // The first answer is slow: it comes after the second (the pushes and pops meanwhile
  // move the clock less than its hold).
  s.fake.queue(kBalance,
               FakeAnswer::json(QJsonObject{{"code", 0}, {"total_money", 500}}).after(5000));
  // Queued answers are taken in the order of the asks: the first ask gets 500 after 5000 ms and
  // the second gets 2500 after 100 ms, so they arrive in reverse.
  s.fake.queue(kBalance,
               FakeAnswer::json(QJsonObject{{"code", 0}, {"total_money", 2500}}).after(100));
  auto* page = new HMWalletVC;
  s.push(page);
  ASSERT_TRUE(s.fake.waitForCount(kBalance, 1));
  // Back from the detail page: the wallet asks again.
  page->btnDetailDidPressed();
  s.settle();
  // Popping back makes the wallet appear a second time and ask again while the first answer is
  // still held.
  s.nav->popToViewController(page, false);
  s.settle();
  ASSERT_TRUE(s.fake.waitForCount(kBalance, 2));
  // 100 ms lets the second answer through and leaves the first one waiting.
  drv::advance(100);
  ASSERT_TRUE(hc::test::waitUntil([&] { return page->myBalance() == 2500; }));
  drv::advance(5000);
  // The stale answer must really have come in before the balance is checked. Without this wait the
  // checks below could pass simply because 500 had not arrived yet.
  ASSERT_TRUE(
      hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
  drv::processEvents();
  EXPECT_EQ(page->myBalance(), 2500);
  EXPECT_EQ(chargeText(page), QString("我的零钱\n") + HMWalletVC::formatterStringFromNumber(2500));
  // The key decides on the stored balance and not on the label, so this checks the value as well:
  // a stored 500 would be under 1000 fen and bring the alert.
  page->btnCashDidPressed();
  ASSERT_TRUE(s.fake.waitForCount(kBinding, 1));
  EXPECT_TRUE(alerts().isEmpty());
}

TEST(HMWalletVC, BindingAnswerOpensTheFormOrToasts) {
  {
    SCOPED_TRACE("no bound account: an empty form");
    WalletStage s;
    HMWalletVC* page = s.openWallet();
    page->btnCashDidPressed();
    // The form is pushed when the binding's answer comes, not when the key is pressed, so the test
    // waits for it to reach the top.
    ASSERT_TRUE(hc::test::waitUntil([&] { return qobject_cast<HMWithdrawVC*>(s.top()); }));
    s.settle();
    auto* form = qobject_cast<HMWithdrawVC*>(s.top());
    EXPECT_EQ(form->tf_name()->text(), "");
    EXPECT_EQ(form->tf_account()->text(), "");
  }
  {
    SCOPED_TRACE("a bound account fills the form");
    WalletStage s;
    s.wallet.sample().boundName = "张三";
    s.wallet.sample().boundAccount = "zs@example.com";
    HMWalletVC* page = s.openWallet();
    page->btnCashDidPressed();
    ASSERT_TRUE(hc::test::waitUntil([&] { return qobject_cast<HMWithdrawVC*>(s.top()); }));
    auto* form = qobject_cast<HMWithdrawVC*>(s.top());
    EXPECT_EQ(form->tf_name()->text(), "张三");
    EXPECT_EQ(form->tf_account()->text(), "zs@example.com");
  }
  {
    SCOPED_TRACE("a refused query toasts");
    WalletStage s;
    s.fake.on(kBinding, FakeAnswer::json(QJsonObject{{"code", 3}}));
    HMWalletVC* page = s.openWallet();
    page->btnCashDidPressed();
    ASSERT_TRUE(hc::test::waitUntil([] { return toasts().contains("网络故障,请检查您的网络"); }));
    EXPECT_EQ(s.top(), page);
  }
}

TEST(HMWalletVC, AcceptedWithdrawalShowsZeroAndTheLongToast) {
  WalletStage s;
  HMWalletVC* page = s.openWallet();
  // The balance has to start above or below 0, or the 0 expected after the notification would
  // prove nothing.
  ASSERT_NE(page->myBalance(), 0);
  // Posted directly, without a form or a code page, so this covers the wallet's own handling of
  // the notification. The routes through the code page are tested further down.
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_WALLET_GET_CASH_SUCCEED);
  EXPECT_EQ(page->myBalance(), 0);
  EXPECT_EQ(chargeText(page), QString("我的零钱\n") + HMWalletVC::formatterStringFromNumber(0));
  const QString toast =
      "提现成功!审核通过后48小时内到账,请耐心等候,提现进程可在钱包明细中查看,谢谢!";
  EXPECT_TRUE(toasts().contains(toast));
  // The two steps bracket the long toast: it still shows after 1500 ms and has gone by 3000 ms.
  drv::advance(1500);
  EXPECT_TRUE(toasts().contains(toast));
  drv::advance(1500);
  EXPECT_FALSE(toasts().contains(toast));
}

// ---- Withdrawal

TEST(HMWithdrawVC, ChecksRunInOrderAndTheAlertShowsWhatWasTyped) {
  struct Case {
    const char* name;
    const char* account;
    const char* toast;  // none: the confirmation alert
  };
  WalletStage s;
  // One form serves all the cases, so whatever a case leaves on screen reaches the next. A toast
  // is therefore run out and an alert answered before the loop goes on.
  auto* form = new HMWithdrawVC("", "");
  s.push(form);
  EXPECT_EQ(form->labNavTitle()->text(), "提现");
  // With both fields empty the name's toast comes, so the name is checked first. Three blanks
  // count as a name: the text is not trimmed for the check, and the confirmation shows it as
  // typed.
  for (const Case& c : {Case{"", "", "姓名不能为空"}, Case{"", "a@b.c", "姓名不能为空"},
                        Case{"张三", "", "支付宝账号不能为空"}, Case{"   ", "a@b.c", nullptr}}) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.account);
    form->tf_name()->setText(c.name);
    form->tf_account()->setText(c.account);
    ASSERT_TRUE(drv::tap("withdrawConfirm"));
    if (c.toast) {
      // Looks at the newest toast. With no toast the index is -1, for which value() gives a
      // default value, so the comparison fails instead of reading outside the list.
      EXPECT_EQ(toasts().value(toasts().size() - 1), c.toast);
      EXPECT_TRUE(alerts().isEmpty());
      platform::ui::ToastTestApi::runOut();  // the next check's toast would wait its turn
      continue;
    }
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->message(), "请检查填写的信息是否有误？\n姓名:    \n账号:a@b.c");
    EXPECT_EQ(alerts().first()->buttonTitleAtIndex(0), "修改");
    EXPECT_EQ(alerts().first()->buttonTitleAtIndex(1), "提现");
    ASSERT_TRUE(chooseAlertButton(0));
  }
  // The cases ended in a toast or in "修改", and neither may send the binding.
  EXPECT_EQ(s.fake.count(kBind), 0);
}

// Quick taps on "提现" ask for the bound account once and open one withdrawal page: each
// tap stacked a page once its answer came. The key is back once the answer is in.
TEST(HMWalletVC, QuickTapsOnWithdrawOpenOnePage) {
  WalletStage s;
  HMWalletVC* page = s.openWallet();
  QPointer<QWidget> key = drv::find("walletCash", page->view());
  ASSERT_TRUE(key);
  EXPECT_EQ(hc::test::requestsOfQuickTaps(s.fake, key, 3, {kBinding}), 1);
  s.settle();
  // The whole stack is counted, because looking at the top page alone would not show a second form
  // stacked beneath it.
  int forms = 0;
  for (ViewController* vc : s.nav->viewControllers())
    forms += qobject_cast<HMWithdrawVC*>(vc) ? 1 : 0;
  EXPECT_EQ(forms, 1);
  EXPECT_TRUE(qobject_cast<HMWithdrawVC*>(s.top()));
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->isEnabled());
}

// While the withdrawal's confirmation shows, nothing typed reaches the form under it (the
// account field had the keys and took the letters), wherever the keys are; Return answers
// the confirmation's default key, "修改", and nothing is sent.
TEST(HMWithdrawVC, TypingOverTheConfirmationChangesNoField) {
  WalletStage s;
  auto* form = new HMWithdrawVC("张三", "zs@example.com");
  s.push(form);
  form->tf_account()->setFocus();
  ASSERT_TRUE(drv::tap("withdrawConfirm"));
  ASSERT_EQ(alerts().size(), 1);
  drv::type(form->tf_account(), "evil");
  // Keys go to the account field directly and then to whatever holds the focus. The blank matters:
  // in Qt a space presses a focused button, so it could answer the alert or press a key of the
  // page below.
  if (QWidget* keys = QApplication::focusWidget()) QTest::keyClicks(keys, "x ");
  EXPECT_EQ(form->tf_account()->text(), "zs@example.com");
  EXPECT_EQ(form->tf_name()->text(), "张三");
  ASSERT_EQ(alerts().size(), 1);
  // Return is sent to the field under the alert, not to the alert, and must still answer the
  // alert.
  QTest::keyClick(form->tf_account(), Qt::Key_Return);
  drv::processEvents();
  EXPECT_TRUE(alerts().isEmpty());
  // Gives a request started with a delay the time to go out, so that the count of 0 means
  // something.
  drv::advance(500);
  EXPECT_EQ(s.fake.count(kBind), 0);
  EXPECT_EQ(form->tf_account()->text(), "zs@example.com");
}

TEST(HMWithdrawVC, BindingFailureStaysAndATapWhileBindingIsIgnored) {
  WalletStage s;
  auto* form = new HMWithdrawVC("张三", "zs@example.com");
  s.push(form);
  drv::screenshot("wallet_withdraw_375x667", s.window.get());
  // One refusal is queued, so the first round of the loop fails and the second gets the fake's
  // normal answer and opens the code page. The form must therefore stay usable after a failure.
  s.fake.queue(kBind, FakeAnswer::json(QJsonObject{{"code", 9}}));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(drv::tap("withdrawConfirm"));
    ASSERT_EQ(alerts().size(), 1);
    if (i == 0) drv::screenshot("wallet_withdraw_confirm_alert_375x667", s.window.get());
    ASSERT_TRUE(chooseAlertButton(1));
    // The key takes no taps while a binding is out, so the next round may not start before this
    // one has ended.
    ASSERT_TRUE(hc::test::waitUntil([&] { return !form->isBinding(); }));
    if (i == 0) {
      EXPECT_TRUE(toasts().contains("提现失败，请检查网络并从重试"));
      EXPECT_EQ(s.top(), form);
      EXPECT_FALSE(s.captcha());
    }
  }
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.captcha() != nullptr; }));
  EXPECT_EQ(s.fake.count(kBind), 2);

  // While a binding is out the confirm key takes no taps.
  WalletStage t;
  auto* other = new HMWithdrawVC("张三", "zs@example.com");
  t.push(other);
  // The answer is held for 2000 ms, which leaves a window where the binding is surely still out
  // when the key is tapped again.
  FakeAnswer slow = FakeAnswer::json(QJsonObject{{"code", 0}});
  slow.delayMs = 2000;
  t.fake.queue(kBind, slow);
  ASSERT_TRUE(drv::tap("withdrawConfirm"));
  ASSERT_TRUE(chooseAlertButton(1));
  ASSERT_TRUE(other->isBinding());
  // The tap itself is delivered; what must be missing is its effect, a second confirmation alert.
  ASSERT_TRUE(drv::tap("withdrawConfirm"));
  EXPECT_TRUE(alerts().isEmpty());
  ASSERT_TRUE(t.fake.waitForCount(kBind, 1));
  drv::advance(2100);
  ASSERT_TRUE(hc::test::waitUntil([&] { return t.captcha() != nullptr; }));
  EXPECT_EQ(t.fake.count(kBind), 1);
}

TEST(HMWalletCaptchaVC, MobileNumberMasking) {
  // A mobile number keeps its first three and last four digits, with four stars between them. Ten
  // and twelve digits give no masked form, and neither does 12345678901, so having eleven digits
  // is not enough.
  const struct {
    const char* mobile;
    std::optional<QString> masked;
  } cases[] = {{"13812345678", QString("138****5678")}, {"15900001111", QString("159****1111")},
               {"12345678901", std::nullopt},           {"1381234567", std::nullopt},
               {"138123456789", std::nullopt},          {"", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(HMWalletCaptchaVC::encodeMobile(c.mobile), c.masked) << c.mobile;
  }
  EXPECT_EQ(HMWalletCaptchaVC::promptText("13812345678"),
            "为了您的账户安全,需要向您的绑定手机138****5678发送短信验证码");
  // Without a masked form the prompt leaves the number out altogether and does not show the raw
  // digits.
  EXPECT_EQ(HMWalletCaptchaVC::promptText("12345"),
            "为了您的账户安全,需要向您的绑定手机发送短信验证码");
}

// Opens the SMS code page through the withdrawal page, as a user gets there.
HMWalletCaptchaVC* openCaptcha(WalletStage& s, HMWithdrawVC** formOut = nullptr) {
  // 5000 fen passes the 1000 fen limit and replaces a balance the caller may have set; later tests
  // count on this value. If a step on the way fails the result is null and formOut is left alone,
  // so callers check the page before they use the form.
  s.wallet.sample().balance = 5000;
  HMWalletVC* wallet = s.openWallet();
  wallet->btnCashDidPressed();
  if (!hc::test::waitUntil([&] { return qobject_cast<HMWithdrawVC*>(s.top()); })) return nullptr;
  s.settle();
  auto* form = qobject_cast<HMWithdrawVC*>(s.top());
  form->tf_name()->setText("张三");
  form->tf_account()->setText("zs@example.com");
  form->btnConfirmPressed();
  if (!chooseAlertButton(1)) return nullptr;
  if (!hc::test::waitUntil([&] { return s.captcha() != nullptr; })) return nullptr;
  // Lets the presentation's animation finish, with 50 ms to spare, before a test taps or closes
  // the page.
  drv::advance(platform::ui::ViewController::kPresentDurationMs + 50);
  if (formOut) *formOut = form;
  return s.captcha();
}

TEST(HMWalletCaptchaVC, CountdownRunsOnTheKeyAndTapsWhileSendingSendNothing) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    WalletStage s(profile);
    HMWalletCaptchaVC* page = openCaptcha(s);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->promptLabel()->text(),
              "为了您的账户安全,需要向您的绑定手机138****5678发送短信验证码");
    EXPECT_EQ(page->sendButton()->currentTitle(), "发送验证码");
    drv::screenshot(QString("wallet_captcha_%1").arg(profile), s.window.get());

    // The 500 ms delay keeps the request out long enough for the second tap to fall while the page
    // is still sending.
    FakeAnswer slow = FakeAnswer::json(QJsonObject{{"code", 0}});
    slow.delayMs = 500;
    s.fake.queue(kCode, slow);
    ASSERT_TRUE(drv::tap(page->sendButton()));
    ASSERT_TRUE(page->isSending());
    ASSERT_TRUE(drv::tap(page->sendButton()));
    ASSERT_TRUE(s.fake.waitForCount(kCode, 1));
    drv::advance(600);
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->sendKey()->isCounting(); }));
    EXPECT_EQ(s.fake.count(kCode), 1);
    EXPECT_EQ(s.fake.last(kCode)->json().value("number").toString(), "13812345678");
    // The countdown starts with the accepted answer and not with the tap, and its first text is
    // 59. After 58 seconds it reads 1, and one second later the key is back at its resting title
    // without showing 0.
    EXPECT_EQ(page->sendButton()->currentTitle(), "59s重新获取");
    drv::screenshot(QString("wallet_captcha_counting_%1").arg(profile), s.window.get());
    // Counting: taps send nothing.
    drv::tap(page->sendButton());
    drv::advance(58000);
    EXPECT_EQ(page->sendButton()->currentTitle(), "1s重新获取");
    drv::advance(1000);
    EXPECT_EQ(page->sendButton()->currentTitle(), "发送验证码");
    EXPECT_FALSE(page->sendKey()->isCounting());
    // Still the single request from the start, which covers the tap made during sending and the
    // one made during the countdown.
    EXPECT_EQ(s.fake.count(kCode), 1);
  }
}

TEST(HMWalletCaptchaVC, FailedSendToastsAndTheKeyStaysAtRest) {
  WalletStage s;
  HMWalletCaptchaVC* page = openCaptcha(s);
  ASSERT_TRUE(page);
  s.fake.queue(kCode, FakeAnswer::json(QJsonObject{{"code", 4}}));
  page->sendCaptcha();
  ASSERT_TRUE(hc::test::waitUntil([&] { return !page->isSending(); }));
  EXPECT_TRUE(toasts().contains("短信发送失败,请检查网络"));
  // A refused send starts no countdown, so the user can ask for a code again at once.
  EXPECT_FALSE(page->sendKey()->isCounting());
  EXPECT_EQ(page->sendButton()->currentTitle(), "发送验证码");
}

TEST(HMWalletCaptchaVC, CashRefusalsShowTheirTexts) {
  WalletStage s;
  HMWalletCaptchaVC* page = openCaptcha(s);
  ASSERT_TRUE(page);
  // For 101 and 102 the page shows its own text and ignores the service's msg. Another code shows
  // the msg if there is one, and a missing msg or a dropped connection falls back to the general
  // failure text.
  const struct {
    const char* what;
    FakeAnswer answer;
    const char* toast;
  } cases[] = {
      {"101", FakeAnswer::json(QJsonObject{{"code", 101}, {"msg", "余额不足"}}),
       "金额不足，无法提现"},
      {"102", FakeAnswer::json(QJsonObject{{"code", 102}, {"msg", "验证码错误"}}),
       "验证码错误，请重试"},
      {"other with msg", FakeAnswer::json(QJsonObject{{"code", 7}, {"msg", "账户冻结"}}),
       "账户冻结"},
      {"other without msg", FakeAnswer::json(QJsonObject{{"code", 7}}),
       "提现失败，请检查网络并从重试"},
      {"transport", FakeAnswer::dropped(), "提现失败，请检查网络并从重试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.fake.on(kCash, c.answer);
    // The counts add up over the cases in this one stage, so each case looks at the increase.
    const int before = s.fake.count(kCash);
    page->captchaField()->setText("1");
    ASSERT_TRUE(drv::tap("captchaConfirm"));
    ASSERT_TRUE(page->isCashing());
    // A second tap while the request is out sends nothing.
    drv::tap("captchaConfirm");
    ASSERT_TRUE(hc::test::waitUntil([&] { return !page->isCashing(); }));
    if (!c.answer.drop) {
      EXPECT_EQ(s.fake.count(kCash) - before, 1);
    }
    EXPECT_TRUE(toasts().contains(c.toast));
    EXPECT_EQ(s.captcha(), page);
    drv::advance(1100);
    // Two neighbouring cases expect the same text. A toast left over from "other without msg"
    // would let "transport" pass without showing its own.
    platform::ui::ToastTestApi::runOut();
  }
}

TEST(HMWalletCaptchaVC, AcceptedCashLeavesTheUserOnTheWalletAtZero) {
  WalletStage s;
  HMWithdrawVC* form = nullptr;
  HMWalletCaptchaVC* page = openCaptcha(s, &form);
  ASSERT_TRUE(page);
  QPointer<HMWithdrawVC> formGuard(form);
  // This is the code that the wallet's fake accepts. It has the same name as this file's kCode,
  // which is a request path, so the qualification is needed.
  page->captchaField()->setText(hc::fakes::WalletServicesFake::kCode);
  page->btnConfirmPressed();
  ASSERT_TRUE(hc::test::waitUntil([&] { return !page->isCashing(); }));
  drv::advance(platform::ui::ViewController::kPresentDurationMs + 50);
  EXPECT_FALSE(s.captcha());
  s.settle();
  auto* wallet = qobject_cast<HMWalletVC*>(s.top());
  ASSERT_TRUE(wallet);
  EXPECT_EQ(wallet->myBalance(), 0);
  // The form has been destroyed and not just covered. The guard is taken before the confirmation,
  // while the pointer from openCaptcha is still good.
  EXPECT_FALSE(formGuard);
  // The withdrawal takes the whole balance: the account goes from 5000 to 0.
  EXPECT_EQ(s.wallet.sample().balance, 0);
  EXPECT_TRUE(toasts().contains(
      "提现成功!审核通过后48小时内到账,请耐心等候,提现进程可在钱包明细中查看,谢谢!"));
  drv::screenshot("wallet_cash_accepted_375x667", s.window.get());
}

// A withdrawal the service accepts after the code page was closed still empties the
// wallet: the wallet shows 0 and the success toast, the form goes, whether the user waits
// on the form or went back to the wallet; unless the session that sent it has ended.
TEST(HMWalletCaptchaVC, ACashAcceptedAfterThePageWentReachesTheWalletWhileItsSessionLasts) {
  struct Case {
    const char* what;
    bool backToTheWallet;
    bool sessionEnds;
  };
  const Case cases[] = {{"waiting on the form", false, false},
                        {"back on the wallet", true, false},
                        {"session ended", false, true}};
  const QString accepted =
      "提现成功!审核通过后48小时内到账,请耐心等候,提现进程可在钱包明细中查看,谢谢!";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalletStage s;
    HMWithdrawVC* form = nullptr;
    QPointer<HMWalletCaptchaVC> page = openCaptcha(s, &form);
    ASSERT_TRUE(page);
    QPointer<HMWithdrawVC> formGuard(form);
    // The stack is home, wallet, form from index 0. value() gives null for a missing index, which
    // the assertion then catches.
    auto* wallet = qobject_cast<HMWalletVC*>(s.nav->viewControllers().value(1));
    ASSERT_TRUE(wallet);
    ASSERT_EQ(wallet->myBalance(), 5000);
    page->captchaField()->setText(hc::fakes::WalletServicesFake::kCode);
    // The hold covers the cash request alone: it is lifted once that request has reached the fake,
    // so later requests are answered without delay.
    s.fake.holdAnswers(2000);
    ASSERT_TRUE(drv::tap("captchaConfirm"));
    ASSERT_TRUE(s.fake.waitForCount(kCash, 1));
    s.fake.holdAnswers(0);
    ASSERT_TRUE(drv::tap("nav_left_close"));
    drv::advance(platform::ui::ViewController::kPresentDurationMs + 50);
    // The page must be destroyed before the answer comes, or it could still handle the answer
    // itself and the case would test nothing new.
    ASSERT_TRUE(hc::test::waitUntil([&] { return !page; }));
    ASSERT_EQ(s.top(), form);
    if (c.backToTheWallet) {
      ASSERT_TRUE(drv::tap("nav_left_return"));
      s.settle();
      ASSERT_EQ(s.top(), wallet);
    }
    // The session ends while the request is still out, so its answer arrives in a session that did
    // not send it.
    if (c.sessionEnds) HMUserData::sharedInstance().endSession();
    drv::advance(2000);
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    drv::processEvents();
    s.settle();
    // The service has paid out in all three cases; they differ in whether the app's pages may take
    // note of it.
    EXPECT_EQ(s.wallet.sample().balance, 0);
    if (c.sessionEnds) {
      EXPECT_EQ(wallet->myBalance(), 5000);
      EXPECT_FALSE(toasts().contains(accepted));
      EXPECT_EQ(s.top(), form);
    } else {
      EXPECT_EQ(wallet->myBalance(), 0);
      EXPECT_EQ(chargeText(wallet),
                QString("我的零钱\n") + HMWalletVC::formatterStringFromNumber(0));
      EXPECT_TRUE(toasts().contains(accepted));
      EXPECT_EQ(s.top(), wallet);
      EXPECT_FALSE(formGuard);
    }
    // The last case expects the success toast to be absent, so one left over from an earlier case
    // would make it fail.
    platform::ui::ToastTestApi::runOut();
  }
}

TEST(HMWalletCaptchaVC, ClosingKeepsTheFormAndEndsTheCountdown) {
  WalletStage s;
  HMWithdrawVC* form = nullptr;
  HMWalletCaptchaVC* page = openCaptcha(s, &form);
  ASSERT_TRUE(page);
  page->sendCaptcha();
  ASSERT_TRUE(hc::test::waitUntil([&] { return page->sendKey()->isCounting(); }));
  // The countdown's object is watched from before the close, since the page pointer must not be
  // used once the page has gone.
  QPointer<HMCaptchaKey> key(page->sendKey());
  ASSERT_TRUE(drv::tap("nav_left_close"));
  drv::advance(platform::ui::ViewController::kPresentDurationMs + 50);
  ASSERT_FALSE(s.captcha());
  EXPECT_FALSE(key);
  EXPECT_EQ(s.top(), form);
  EXPECT_EQ(form->tf_name()->text(), "张三");
  EXPECT_EQ(form->tf_account()->text(), "zs@example.com");
  // Longer than a full countdown, so a timer that outlived the page would fire within this time.
  drv::advance(60000);
  EXPECT_EQ(s.fake.count(kCash), 0);
}

// ---- Income detail

namespace {

QList<QJsonObject> entries(int n) {
  QList<QJsonObject> out;
  for (int i = 0; i < n; ++i) {
    // The amounts alternate in sign (100, -101, 102), and the numbered detail text lets a test
    // spot a lost, repeated or misplaced entry. The day runs from 01 to 28 and starts over, so
    // entry 28 is on day 01 again and each date is valid in December.
    out << QJsonObject{{"money", (i % 2 ? -1 : 1) * (100 + i)},
                       {"detail", QString("记录 %1").arg(i)},
                       {"time", QString("2026-12-%1 10:00").arg(1 + i % 28, 2, 10, QChar('0'))}};
  }
  return out;
}

HMIncomeDetailVC* openDetail(WalletStage& s) {
  auto* page = new HMIncomeDetailVC;
  s.push(page);
  // The page starts its first refresh by itself. The wait's result is not checked, so callers
  // assert the number of entries they expect.
  hc::test::waitUntil([&] { return !page->refreshHeader()->isRefreshing(); });
  drv::advance(platform::ui::RefreshHeader::kSlowAnimationMs + 50);
  return page;
}

}  // namespace

// The points pages' keys that send: three quick taps send once and a refusal gives the
// key back.
TEST(PointsSendKeys, QuickTapsSendOnceAndARefusalGivesTheKeyBack) {
  struct Case {
    const char* screen;
    QString path;
    FakeAnswer answer;
    std::function<QWidget*(WalletStage&)> open;  // the key, on its screen filled in
  };
  const std::vector<Case> cases = {
      {"sales invitation code", "/v1/scpgv", FakeAnswer::json(QJsonObject{{"code", 3}}),
       [](WalletStage& s) -> QWidget* {
         // The opener must return the key ready to send, with its field filled in; an empty code
         // might stop the tap before it reaches the service.
         auto* page = new HMSalesInvite;
         s.push(page);
         page->inputText()->textField()->setText("AB12");
         return page->commitBtn();
       }},
      {"withdrawal code key", kCode, FakeAnswer::json(QJsonObject{{"code", 9}}),
       [](WalletStage& s) -> QWidget* {
         HMWalletCaptchaVC* page = openCaptcha(s);
         return page ? page->sendButton() : nullptr;
       }},
      {"withdrawal", kCash, FakeAnswer::json(QJsonObject{{"code", 7}}),
       [](WalletStage& s) -> QWidget* {
         HMWalletCaptchaVC* page = openCaptcha(s);
         if (!page) return nullptr;
         page->captchaField()->setText("1");
         return drv::find("captchaConfirm", page->view());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    WalletStage s;
    // The refusal can be set before the screen is opened, because openCaptcha uses only the
    // balance, binding and bind paths and so does not run into it.
    s.fake.on(c.path, c.answer);
    QPointer<QWidget> key = c.open(s);
    ASSERT_TRUE(key);
    // Three taps in quick succession must leave one request on the case's path. The checks after
    // it need the refusal to be in, since that is what gives the key back.
    EXPECT_EQ(hc::test::requestsOfQuickTaps(s.fake, key, 3, {c.path}), 1);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->isEnabled());
    platform::ui::ToastTestApi::runOut();
  }
}

TEST(HMIncomeDetailCell, AmountsInYuanWithTheirSigns) {
  const struct {
    qint64 fen;
    const char* text;
  } cases[] = {{1234, "+12.34"}, {-500, "-5.00"}, {0, "0.00"}, {1, "+0.01"}, {-99, "-0.99"}};
  for (const auto& c : cases) EXPECT_EQ(HMIncomeDetailCell::deltaText(c.fen), c.text) << c.fen;
}

TEST(HMIncomeDetailVC, PagesOfTwentyAndTheEmptyList) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    WalletStage s(profile);
    // 25 entries make one full page of 20 and a rest of 5, so the second page is also the last.
    s.wallet.sample().entries = entries(25);
    HMIncomeDetailVC* page = openDetail(s);
    EXPECT_EQ(page->labNavTitle()->text(), "明细");
    ASSERT_EQ(page->dataArray().size(), 20);
    EXPECT_TRUE(page->has_more());
    EXPECT_EQ(s.fake.last(kWalletPagesDetail)->query("page_index"), "0");
    EXPECT_EQ(s.fake.last(kWalletPagesDetail)->query("page_size"), "20");
    EXPECT_EQ(page->heightForHeaderInSection(*page->tableView(), 0), 30);
    drv::screenshot(QString("wallet_detail_%1").arg(profile), s.window.get());

    // Pulling up asks for page 1, then nothing more is asked.
    page->loadMoreIntegralDetails();
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->dataArray().size() == 25; }));
    EXPECT_EQ(s.fake.last(kWalletPagesDetail)->query("page_index"), "1");
    EXPECT_EQ(page->currentIndex(), 1);
    EXPECT_FALSE(page->has_more());
    const int asked = s.fake.count(kWalletPagesDetail);
    // Goes through the footer and not through the page's method, to check that a pull-up with
    // nothing left also ends the footer's spinning by itself.
    page->refreshFooter()->beginRefreshing();
    drv::advance(500);
    EXPECT_FALSE(page->refreshFooter()->isRefreshing());
    EXPECT_EQ(s.fake.count(kWalletPagesDetail), asked);

    // A refresh shows the first page again at index 0.
    page->refreshIntegralDetails();
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->dataArray().size() == 20; }));
    EXPECT_EQ(page->currentIndex(), 0);
    EXPECT_EQ(s.fake.last(kWalletPagesDetail)->query("page_index"), "0");

    // No entries: the empty text and no header.
    s.wallet.sample().entries.clear();
    page->refreshIntegralDetails();
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->dataArray().isEmpty(); }));
    // The empty text is set as the table's footer view, which is why the table can have no rows
    // and a header of height 0 and still show it.
    auto* empty = qobject_cast<platform::ui::Label*>(page->tableView()->tableFooterView());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), "暂无明细数据");
    EXPECT_EQ(page->heightForHeaderInSection(*page->tableView(), 0), 0);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
    drv::screenshot(QString("wallet_detail_empty_%1").arg(profile), s.window.get());
  }
}

TEST(HMIncomeDetailVC, FailuresKeepTheListAndALateLoadMoreIsDropped) {
  WalletStage s;
  // 45 entries make pages of 20, 20 and 5, so a further page remains after the second one.
  s.wallet.sample().entries = entries(45);
  HMIncomeDetailVC* page = openDetail(s);
  ASSERT_EQ(page->dataArray().size(), 20);

  // A failed load more keeps the index; the next pull-up asks for the same page.
  s.fake.queue(kWalletPagesDetail, FakeAnswer::text("busy", 503));
  page->loadMoreIntegralDetails();
  ASSERT_TRUE(hc::test::waitUntil([] { return toasts().contains("加载失败,请检查您的网络"); }));
  platform::ui::ToastTestApi::runOut();
  // The index moves on when a page arrives and not when it is asked for. Had it moved on the
  // failure, the retry would ask for page 2 and entries 20 to 39 would be lost.
  EXPECT_EQ(page->currentIndex(), 0);
  EXPECT_EQ(page->dataArray().size(), 20);
  page->loadMoreIntegralDetails();
  ASSERT_TRUE(hc::test::waitUntil([&] { return page->dataArray().size() == 40; }));
  EXPECT_EQ(s.fake.last(kWalletPagesDetail)->query("page_index"), "1");

  // A failed refresh keeps what shows.
  s.fake.queue(kWalletPagesDetail, FakeAnswer::text("busy", 503));
  page->refreshIntegralDetails();
  ASSERT_TRUE(hc::test::waitUntil([] { return toasts().contains("明细查询失败,请检查您的网络"); }));
  EXPECT_EQ(page->dataArray().size(), 40);
  // The failed refresh leaves the index at 1 together with the 40 entries. Resetting it alone
  // would make the next pull-up ask for page 1 again and repeat its entries.
  EXPECT_EQ(page->currentIndex(), 1);

  // A load more answered after a refresh began does not join the new first page.
  FakeAnswer late = FakeAnswer::json(
      QJsonObject{{"code", 0}, {"has_more", false}, {"data", QJsonArray{entries(1).first()}}});
  // The late answer is made to leave traces: if it joined the list there would be 21 entries, and
  // its has_more of false would stop further loading.
  late.delayMs = 1000;
  s.fake.queue(kWalletPagesDetail, late);
  const int asked = s.fake.count(kWalletPagesDetail);
  page->loadMoreIntegralDetails();
  // Makes sure the pull-up's request has taken the queued late answer before the refresh asks.
  // Otherwise the refresh could get it.
  ASSERT_TRUE(s.fake.waitForCount(kWalletPagesDetail, asked + 1));
  page->refreshIntegralDetails();
  ASSERT_TRUE(hc::test::waitUntil([&] { return page->dataArray().size() == 20; }));
  // Moves past the 1000 ms delay, so the late answer has come due when the list is checked again.
  drv::advance(1100);
  hc::test::waitUntil([&] { return !page->refreshFooter()->isRefreshing(); });
  EXPECT_EQ(page->dataArray().size(), 20);
  EXPECT_EQ(page->currentIndex(), 0);
  EXPECT_TRUE(page->has_more());
}

// Two pages shown, then a pull-down and a pull-up before either answers, in both orders
// and with the answers in both orders: the list is always the start of the entries, no
// entry missing or twice, and the page index matches what shows. A pull-up during a
// refresh asks for page 1 once the refresh has shown page 0; one out when the refresh
// begins is dropped.
TEST(HMIncomeDetailVC, NoOrderOfAnswersLosesOrRepeatsAnEntry) {
  // shown and index describe the list at the end, pagesAsked the order in which the requests went
  // out. The delays belong to the kind of request and not to its place in that order.
  struct Case {
    const char* name;
    bool refreshFirst;
    qint64 refreshMs, moreMs;
    int shown;
    qint64 index;
    QStringList pagesAsked;
  };
  const QList<Case> cases = {
      {"pull-down then pull-up, the refresh's answer sooner", true, 500, 1000, 40, 1, {"0", "1"}},
      {"pull-down then pull-up, the pull-up's answer sooner", true, 1000, 500, 40, 1, {"0", "1"}},
      {"pull-up then pull-down, the refresh's answer sooner", false, 500, 1000, 20, 0, {"2", "0"}},
      {"pull-up then pull-down, the pull-up's answer sooner", false, 1000, 500, 20, 0, {"2", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WalletStage s;
    // 65 entries make three full pages and a rest of 5, so page 2 exists for the pull-up to ask
    // for, and more remains after either 20 or 40 are shown.
    s.wallet.sample().entries = entries(65);
    HMIncomeDetailVC* page = openDetail(s);
    // Brings the list to two pages before the scheduled answers take over, so a pull-up made first
    // asks for page 2.
    page->loadMoreIntegralDetails();
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->dataArray().size() == 40; }));

    hc::test::ScheduledAnswers answers(s.fake);
    answers.on(
        kWalletPagesDetail,
        [&s](const hc::fakes::RecordedRequest& r) { return s.wallet.answer(r); },
        [&c](const hc::fakes::RecordedRequest& r, int) {
          // Only a refresh asks for page 0 here, so the page number is enough to tell whose delay
          // applies. The content still comes from the wallet's fake.
          return r.query("page_index") == "0" ? c.refreshMs : c.moreMs;
        });
    // Requests made while the list was being set up are left out of the comparison with
    // pagesAsked.
    const qsizetype before = s.fake.requests(kWalletPagesDetail).size();
    if (c.refreshFirst) page->refreshHeader()->beginRefreshing();
    page->refreshFooter()->beginRefreshing();
    if (!c.refreshFirst) page->refreshHeader()->beginRefreshing();
    drv::advance(platform::ui::RefreshComponent::kFastAnimationMs);
    ASSERT_TRUE(answers.runAll(500));

    QStringList shown, expected;
    for (const HMWalletDetailModel& e : page->dataArray()) shown << e.detail;
    for (int i = 0; i < c.shown; ++i) expected << QString("记录 %1").arg(i);
    // Comparing the whole sequence of texts catches a gap, a repeat and a wrong order alike, where
    // a count could hide one lost entry behind one repeated.
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(page->currentIndex(), c.index);
    EXPECT_TRUE(page->has_more());
    QStringList asked;
    for (const auto& r : s.fake.requests(kWalletPagesDetail).mid(before)) {
      asked << r.query("page_index");
    }
    EXPECT_EQ(asked, c.pagesAsked);
    // A dropped pull-up must also end its footer; left spinning, it would show a load that no
    // longer has an answer to wait for.
    EXPECT_FALSE(page->refreshHeader()->isRefreshing());
    EXPECT_FALSE(page->refreshFooter()->isRefreshing());
    platform::ui::ToastTestApi::runOut();
  }
}
