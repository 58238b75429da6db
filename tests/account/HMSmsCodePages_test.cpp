// The SMS-code pages: registration (both steps), SMS-code login, password reset and
// mobile binding, with the shared SMS-code key.

#include <gtest/gtest.h>

#include "ACLanguageUtil.h"
#include "AccountTestSupport.h"
#include "CLCheckbox.h"
#include "HMAccountForm.h"
#include "HMBindMobileVC.h"
#include "HMCaptchaLoginVC.h"
#include "HMForgetPasswordVC.h"
#include "HMRegisterSecondStepVC.h"
#include "HMRegisterVC.h"
#include "HMTextHelpers.h"
#include "platform/net/Reachability.h"

using namespace platform::ui;
using namespace accounttest;
using hc::fakes::FakeAnswer;
using Status = platform::net::Reachability::Status;
using HMAccountForm::L;

namespace {

// The paths serve both as keys for the answers the fake server gives and as keys for counting the
// requests it received, so a test must use the same constant for both.
const QString kSend = "/v1/captcha/mobile/send";
const QString kCheck = "/v1/captcha/mobile/validate";
const QString kInvite = "/v1/user/invitation-code/validate";
const QString kSmsCodePagesBind = "/v1/account/bind/mobile";
const QString kReset = "/v1/user/password-reset/mobile";
const QString kRegister = "/v1/user/register/mobile";

// Functions rather than constants, so the text lookup runs when a test asks for it and not during
// static initialisation.
QString sendTitle() { return L("MORE_SEND_CAPTCHA"); }
// The remaining seconds, an "s" and the resend text: counting(59) starts with "59s".
QString counting(int n) { return QString("%1s%2").arg(n).arg(L("MORE_RESEND_CAPTCHA")); }

}  // namespace

// Follows one key through four sends: a normal one, one whose answer is slow, one that is refused
// and a retry. The clock is moved by hand, so each title can be checked to the second: 59 at the
// answer, 39 after 20 s, 1 after 58 s, and the resting title after 59 s.
TEST(HMCaptchaKey, OneCountdownPerKeyRestartedByEachSuccessfulSend) {
  Shell s;
  Services services;
  s.stackOverHome();
  auto* page = new HMRegisterVC;
  s.push(page);
  Button* key = page->reSendCaptcha()->button();
  EXPECT_EQ(key->title(), sendTitle());
  page->phoneNum()->setText("13912345678");
  ASSERT_TRUE(drv::tap(key));
  ASSERT_TRUE(waitFor([&] { return key->title() == counting(59); }));  // at once
  EXPECT_EQ(services.fake.count(kSend), 1);
  drv::screenshot("register_counting_375x667", s.window.get());
  hc::test::advance(20000);
  EXPECT_EQ(key->title(), counting(39));
  // No taps meanwhile.
  drv::tap(key);
  // Lets a request sent by mistake reach the fake before the count is read; without this the
  // unchanged 1 would prove little.
  drv::processEvents();
  EXPECT_EQ(services.fake.count(kSend), 1);
  hc::test::advance(38000);
  EXPECT_EQ(key->title(), counting(1));  // 58 s after the answer
  hc::test::advance(1000);
  EXPECT_EQ(key->title(), sendTitle());  // 59 s: at rest, taps on
  EXPECT_EQ(key->titleColor(StateNormal), QColor(Qt::black));

  // While a send is out the key is off and a second send sends nothing; the answer
  // starts the countdown.
  services.fake.queue(kSend, FakeAnswer::json(QJsonObject{{"code", 0}}).after(3000));
  // Called directly, because a disabled key would swallow a tap. The second call below therefore
  // tests the guard in the page itself and not just the state of the button.
  page->sendCaptchaAgain();
  EXPECT_FALSE(key->isEnabled());
  page->sendCaptchaAgain();
  ASSERT_TRUE(services.fake.waitForCount(kSend, 2));
  hc::test::advance(3000);
  // The title starts at 59 although 3 s have passed since the send; a countdown running from the
  // send would already show 56.
  ASSERT_TRUE(waitFor([&] { return key->title() == counting(59); }));
  // The key is enabled while it counts, so its enabled flag only tells of a send in flight. The
  // tap during the first countdown was dropped by other means.
  EXPECT_TRUE(key->isEnabled());
  EXPECT_EQ(services.fake.count(kSend), 2);
  hc::test::advance(59000);
  EXPECT_EQ(key->title(), sendTitle());

  // A refused send leaves the key usable and shows the table's text.
  clearToasts();
  // Queued for one request only, so the tap after the refusal gets a different answer. It is the
  // third send, which makes the retry the fourth.
  services.fake.queue(kSend, FakeAnswer::json(QJsonObject{{"code", 100005}}));
  ASSERT_TRUE(drv::tap(key));
  ASSERT_TRUE(waitFor([&] { return !toasts().isEmpty(); }));
  EXPECT_EQ(toasts(), QStringList{"验证码发送过于频繁，请稍后再试"});
  EXPECT_EQ(key->title(), sendTitle());
  EXPECT_TRUE(key->isEnabled());
  ASSERT_TRUE(drv::tap(key));
  ASSERT_TRUE(services.fake.waitForCount(kSend, 4));
}

// The four pages share the send path and differ in the "bid" of the request body. The same number
// selects the code in lastCode elsewhere in these tests, so a page with the wrong bid would ask
// for a code meant for another page.
TEST(HMSmsCodePages, EachPageSendsItsOwnPurpose) {
  Shell s;
  Services services;
  s.stackOverHome();
  struct Case {
    const char* page;
    std::function<HMSmsCodePage*()> make;
    // Kept per page because the number field is phoneNum() on two pages and mobile() on the other
    // two. Each function casts down without a check, so it must stay in the same row as the make
    // function that builds that type.
    std::function<void(HMSmsCodePage*)> send;
    qint64 bid;
  };
  const std::vector<Case> cases = {
      {"register", [] { return new HMRegisterVC; },
       [](HMSmsCodePage* p) {
         auto* r = static_cast<HMRegisterVC*>(p);
         r->phoneNum()->setText("13912345670");
         r->sendCaptchaAgain();
       }, 1},
      {"captcha login", [] { return new HMCaptchaLoginVC; },
       [](HMSmsCodePage* p) {
         auto* r = static_cast<HMCaptchaLoginVC*>(p);
         r->phoneNum()->setText("13912345670");
         r->sendCaptchaAgain();
       }, 2},
      {"reset", [] { return new HMForgetPasswordVC; },
       [](HMSmsCodePage* p) {
         auto* r = static_cast<HMForgetPasswordVC*>(p);
         r->mobile()->setText("13912345670");
         r->sendCaptchaAgain();
       }, 3},
      {"bind", [] { return new HMBindMobileVC; },
       [](HMSmsCodePage* p) {
         auto* r = static_cast<HMBindMobileVC*>(p);
         r->mobile()->setText("13912345670");
         r->sendCaptchaAgain();
       }, 5},
  };
  services.fake.on(kSend, FakeAnswer::json(QJsonObject{{"code", 0}}));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    HMSmsCodePage* page = c.make();
    s.push(page);
    c.send(page);
    // The fake is shared by the whole loop, so the expected count grows from 1 to 4. Waiting for
    // this page's own request also ensures that last() below returns it and not that of the page
    // before.
    ASSERT_TRUE(services.fake.waitForCount(kSend, ++n));
    EXPECT_EQ(services.fake.last(kSend)->json().value("bid").toInteger(), c.bid);
    drv::screenshot(QString("sms_page_%1_375x667").arg(c.bid), s.window.get());
  }
}

// Only takes pictures: the pages are built and shown at 320x568 and nothing is asserted about
// their layout, so a change in looks has to be judged from the images.
TEST(HMSmsCodePages, ScreensAtTheSmallPhone) {
  Shell s("320x568");
  s.stackOverHome();
  struct Case {
    const char* name;
    std::function<ViewController*()> make;
  };
  for (const Case& c :
       {Case{"register", [] { return new HMRegisterVC; }},
        Case{"register_second", [] {
           auto* p = new HMRegisterSecondStepVC;
           // The second step works on values handed over by the first, so they are set before the
           // page is shown.
           p->setMobile_captcha_invite("13912345678", "1234", "");
           return p;
         }},
        Case{"captcha_login", [] { return new HMCaptchaLoginVC; }},
        Case{"forget_password", [] { return new HMForgetPasswordVC; }},
        Case{"bind_mobile", [] { return new HMBindMobileVC; }}}) {
    SCOPED_TRACE(c.name);
    s.push(c.make());
    drv::screenshot(QString("%1_320x568").arg(c.name), s.window.get());
  }
}

// The registration's terms row ("I agree to" and the link to the terms) reads whole in
// every language at both phone sizes: the checkbox's text uncut, the link right after it,
// the row inside the window and centred as a whole.
TEST(HMRegisterVC, TheTermsRowReadsWholeAndCentredInEveryLanguage) {
  auto& lang = ACLanguageUtil::sharedInstance();
  // The language belongs to a shared instance that outlives this test, so the former one is
  // remembered here and put back after the loops.
  const QString before = lang.currentLanguage();
  for (const QString profile : {"375x667", "320x568"}) {
    for (const QString language : {"en", "zh-Hans", "zh-Hant"}) {
      SCOPED_TRACE((profile + " " + language).toStdString());
      // Set before the window and the page are built, so that their texts and widths are worked
      // out in this language from the start.
      lang.setLanguage(language);
      Shell s(profile);
      s.stackOverHome();
      auto* page = new HMRegisterVC;
      s.push(page);
      CLCheckbox* box = page->agreeZEVProtocol();
      auto* link = page->view()->findChild<Button*>("protocolLink");
      ASSERT_TRUE(box && link);
      EXPECT_EQ(box->titleLabel()->displayedText(), L("MORE_AGREE"));
      EXPECT_EQ(link->title(), L("MORE_TESSALY_PROTOCOL"));
      // QRect::right() is the last column inside the rectangle, hence the + 1: a box at x 40 with
      // a width of 100 has right() 139, and the link has to begin at 140.
      EXPECT_EQ(link->x(), box->geometry().right() + 1);
      // Both values are free margins in pixels. With a page 375 wide and a link whose last column
      // is 334, the right margin is 374 - 334 = 40, which matches a box starting at x 40.
      const int left = box->x(), right = page->view()->width() - 1 - link->geometry().right();
      EXPECT_GE(std::min(left, right), 10) << "left " << left << ", right " << right;
      // One pixel of difference is allowed because an odd remainder can't be halved: 75 free
      // pixels split into 37 and 38.
      EXPECT_LE(std::abs(left - right), 1) << "left " << left << ", right " << right;
      drv::screenshot(QString("register_terms_%1_%2").arg(language, profile), s.window.get());
    }
  }
  lang.setLanguage(before);
}

// The order is network, number, code, terms. Each row satisfies the checks before the one it names
// and usually breaks later ones too, so the single toast shows which check ran first. The first
// row, for instance, has no network, number, code or consent, yet only the network is reported.
TEST(HMRegisterVC, NextStepChecksInOrderAndTheMobileRuleRefusesAComma) {
  Shell s;
  Services services;
  s.stackOverHome();
  auto* page = new HMRegisterVC;
  s.push(page);
  struct Case {
    const char* what;
    Status net;
    const char* mobile;
    const char* code;
    bool agree;
    QString toast;
  };
  // Status::Unknown counts as usable here, since the second row gets as far as the number check.
  // In the last row the code is a single space: it is not empty, so the code check lets it through
  // and the terms are reported.
  const std::vector<Case> cases = {
      {"network first", Status::NotReachable, "", "", false, L("TOAST_NETWORK_CANNOT_WORK")},
      {"then the number", Status::Unknown, "1391234567", "", false, "手机号码格式错误"},
      {"a comma after 18", Status::ViaWiFi, "18,12345678", "1", true, "手机号码格式错误"},
      {"154 is no mobile prefix", Status::ViaWiFi, "15412345678", "1", true, "手机号码格式错误"},
      {"then the code", Status::ViaWiFi, "14712345678", "", false, "请输入验证码"},
      {"then the terms", Status::ViaWiFi, "13912345678", " ", false, "请仔细阅读悦居通服务条款"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearToasts();
    platform::net::Reachability::shared().simulate(c.net);
    page->phoneNum()->setText(c.mobile);
    page->captcha()->setText(c.code);
    // checkBtnOnClick() toggles, and the page with its box is reused for all rows, so it is called
    // only when the state differs from the one wanted.
    if (page->agreeZEVProtocol()->isChecked() != c.agree) page->agreeZEVProtocol()->checkBtnOnClick();
    EXPECT_EQ(page->isAgreeZEVProtocol(), c.agree);
    page->nextStepAction();
    // Read straight after the call without waiting, so these refusals have to happen synchronously
    // inside nextStepAction().
    EXPECT_EQ(toasts(), QStringList{c.toast});
  }
  EXPECT_FALSE(HMText::isValidateMobileNumber("18,12345678"));
  EXPECT_FALSE(HMText::isValidateMobileNumber("17,12345678"));
  // Gives a request sent by mistake the chance to arrive, so that the zero below covers all six
  // refused attempts.
  drv::processEvents();
  EXPECT_EQ(services.fake.count(kCheck), 0);
}

// The invitation "a&b=c" contains both query separators. Unescaped it would arrive as invitation=a
// plus a second parameter b=c, so comparing the value the server read proves the escaping. The
// empty invitation goes straight to the second step without a request.
TEST(HMRegisterVC, InvitationTravelsAsOneValueAndAnEmptyOneIsNotChecked) {
  Shell s;
  Services services;
  s.stackOverHome();
  struct Case {
    const char* invite;
    int checks;
  };
  for (const Case& c : {Case{"a&b=c", 1}, Case{"", 0}}) {
    SCOPED_TRACE(c.invite);
    auto* page = new HMRegisterVC;
    s.push(page);
    page->phoneNum()->setText("13912345678");
    // The fake's counts run on over both cases, so each case measures against a count taken just
    // before its own action.
    const int sends = services.fake.count(kSend);
    page->sendCaptchaAgain();
    // A running countdown means the send has been answered, so the code looked up next is the one
    // issued for this send.
    ASSERT_TRUE(waitFor([&] { return page->reSendCaptcha()->isCounting(); }));
    EXPECT_EQ(services.fake.count(kSend), sends + 1);
    page->captcha()->setText(services.accounts.lastCode("13912345678", 1));
    page->inviteNum()->setText(c.invite);
    const int before = services.fake.count(kInvite);
    page->nextStepAction();
    EXPECT_TRUE(page->isShowingToastActivity());
    ASSERT_TRUE(waitFor([&] { return qobject_cast<HMRegisterSecondStepVC*>(s.top()); }));
    drv::advance(400);
    auto* second = qobject_cast<HMRegisterSecondStepVC*>(s.top());
    EXPECT_FALSE(page->isShowingToastActivity());
    EXPECT_EQ(services.fake.count(kInvite) - before, c.checks);
    // Without an invitation there is no new request to look at; last() would still hold the one
    // from the first case.
    if (c.checks) {
      EXPECT_EQ(services.fake.last(kInvite)->query("invitation"), c.invite);
    }
    EXPECT_EQ(second->invite(), c.invite);
    EXPECT_EQ(second->mobile(), "13912345678");
    // The second step proposes a nickname made from the number and "_abc", so the user can
    // register without typing one.
    EXPECT_EQ(second->nickName()->text(), "13912345678_abc");
    // Drops both registration pages, so the next case starts from the home page again.
    s.nav->popToRootViewControllerAnimated(false);
    drv::advance(400);
  }
}

// A check that goes unanswered (the code's, or the invitation code's after an accepted
// code) judged nothing: the spinner goes, nothing is said, and the next key is free again.
TEST(HMRegisterVC, AnUnansweredCheckGivesTheNextKeyBackSilently) {
  struct Case {
    const char* what;
    QString stalled;
    QString invite;
  };
  for (const Case& c :
       {Case{"the code check", kCheck, ""}, Case{"the invitation check", kInvite, "X1"}}) {
    SCOPED_TRACE(c.what);
    Shell s;
    Services services;
    services.fake.on(c.stalled, FakeAnswer::stalled());
    s.stackOverHome();
    auto* page = new HMRegisterVC;
    s.push(page);
    page->phoneNum()->setText("13912345678");
    page->sendCaptchaAgain();
    ASSERT_TRUE(waitFor([&] { return page->reSendCaptcha()->isCounting(); }));
    // With the code check stalled, "1234" will do because nobody judges it. For the stalled
    // invitation check the code must be the one really issued, or the page would stop at the code
    // and never ask about the invitation.
    page->captcha()->setText(c.stalled == kCheck ? QStringLiteral("1234")
                                                 : services.accounts.lastCode("13912345678", 1));
    page->inviteNum()->setText(c.invite);
    clearToasts();
    page->nextStepAction();
    EXPECT_TRUE(page->isShowingToastActivity());
    EXPECT_FALSE(page->nextStepBtn()->isEnabled());
    // The request has to be under way before the clock is moved, otherwise the 10 s below might
    // pass before there is anything to time out.
    ASSERT_TRUE(services.fake.waitForCount(c.stalled, 1));
    hc::test::advance(10000);
    ASSERT_TRUE(waitFor([&] { return page->nextStepBtn()->isEnabled(); }));
    EXPECT_FALSE(page->isShowingToastActivity());
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_EQ(s.top(), page);
  }
}

// Passwords count UTF-16 code units: an emoji counts two.
TEST(HMSmsCodePages, PasswordLengthAndOrderOfTheChecks) {
  struct Length {
    QString password;
    bool ok;
  };
  // One visible character, but a surrogate pair in a QString, so size() is 2.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // The accepted range is 6 to 25 units, both ends included. Two emoji and "1" make 2 + 2 + 1 = 5
  // and fail, while "12" at the end makes 6 and passes. Twelve letters, six emoji and one letter
  // make 12 + 12 + 1 = 25 and pass; fourteen letters and six emoji make 26 and fail.
  const std::vector<Length> lengths = {{"12345", false},       {"123456", true},
                                       {QString(25, 'x'), true}, {QString(26, 'x'), false},
                                       {emoji + emoji + "1", false}, {emoji + emoji + "12", true},
                                       {QString(12, 'x') + emoji + emoji + emoji + emoji + emoji + emoji + "x", true},
                                       {QString(14, 'x') + emoji + emoji + emoji + emoji + emoji + emoji, false}};
  for (const Length& l : lengths) {
    EXPECT_EQ(HMAccountForm::isPasswordLengthValid(l.password), l.ok) << l.password.size();
  }

  Shell s;
  Services services;
  // All three submits are answered with a non-zero code, unlike the 0 that stands for success in
  // the other tests. The pages are reused for every row, so none of them may finish and close.
  services.fake.on(kReset, FakeAnswer::json(QJsonObject{{"code", 987654}}));
  services.fake.on(kSmsCodePagesBind, FakeAnswer::json(QJsonObject{{"code", 987654}}));
  services.fake.on(kRegister, FakeAnswer::json(QJsonObject{{"code", 987654}}));
  s.stackOverHome();
  auto* reset = new HMForgetPasswordVC;
  s.push(reset);
  auto* bind = new HMBindMobileVC;
  s.push(bind);
  auto* second = new HMRegisterSecondStepVC;
  second->setMobile_captcha_invite("13912345678", "1", "");
  s.push(second);

  struct Case {
    const char* what;
    QString password, confirm, code, nickname;
    // The toast expected from each page for the same input; an empty string means that the page
    // raises none at once.
    QString resetToast, bindToast, secondToast;
  };
  // Rows break several rules together to expose the order. "123" and "456" are too short and also
  // differ, and only the length is reported. With the code empty and the passwords wrong as well,
  // binding asks for the code, while the reset still reports the length.
  const std::vector<Case> cases = {
      {"length before equality", "123", "456", "1", "n", "密码长度不符合要求，请重新设置",
       "密码长度不正确", "密码长度不符合要求，请重新设置"},
      {"5 units", emoji + emoji + "1", emoji + emoji + "1", "1", "n", "密码长度不符合要求，请重新设置",
       "密码长度不正确", "密码长度不符合要求，请重新设置"},
      {"26", QString(26, 'a'), QString(26, 'a'), "1", "n", "密码长度不符合要求，请重新设置",
       "密码长度不正确", "密码长度不符合要求，请重新设置"},
      {"mismatch", "123456", "123457", "1", "n", "密码不一致，请重新设置", "密码不一致",
       "密码不一致，请重新设置"},
      {"empty code: binding checks it first", "1", "2", "", "n", "密码长度不符合要求，请重新设置",
       "请输入短信验证码", "密码长度不符合要求，请重新设置"},
      {"empty nickname", "123456", "123456", "1", "", "", "", "昵称为空，请重新设置"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives the three pages one shape, so a single loop can fill and submit them. The code pointer
    // is null for the second registration step, which got its code beforehand.
    struct Page {
      HMFieldRow *password, *confirm, *code;
      std::function<void()> act;
      QString toast;
    };
    const Page pages[] = {
        {reset->passwordSet(), reset->passwordConfirm(), reset->captcha(),
         [&] { reset->retrieveBtnClicked(); }, c.resetToast},
        {bind->passwordSet(), bind->passwordConfirm(), bind->captcha(),
         [&] { bind->bindOnClicked(); }, c.bindToast},
        {second->password(), second->passwordConfirm(), nullptr,
         [&] { second->registerOnClicked(); }, c.secondToast},
    };
    second->nickName()->setText(c.nickname);
    for (const Page& p : pages) {
      clearToasts();
      p.password->setText(c.password);
      p.confirm->setText(c.confirm);
      if (p.code) p.code->setText(c.code);
      p.act();
      // Compared directly after the submit, before a server answer can add a toast, so only the
      // page's own checks are seen.
      EXPECT_EQ(toasts(), p.toast.isEmpty() ? QStringList{} : QStringList{p.toast});
    }
  }
  // Only the empty-nickname case passes the reset's and the binding's checks.
  ASSERT_TRUE(services.fake.waitForCount(kReset, 1));
  ASSERT_TRUE(services.fake.waitForCount(kSmsCodePagesBind, 1));
  // The exact count, read after the wait, shows that the five rejected rows sent nothing.
  // Registration stays at 0 because its page also refuses the sixth row for the empty nickname.
  EXPECT_EQ(services.fake.count(kReset), 1);
  EXPECT_EQ(services.fake.count(kSmsCodePagesBind), 1);
  EXPECT_EQ(services.fake.count(kRegister), 0);
  // Spaces are a nickname; a 25-unit password with an emoji passes.
  second->nickName()->setText("  ");
  // 23 letters and an emoji of two units make 25, the longest length allowed.
  second->password()->setText(QString(23, 'x') + emoji);
  second->passwordConfirm()->setText(QString(23, 'x') + emoji);
  second->registerOnClicked();
  ASSERT_TRUE(services.fake.waitForCount(kRegister, 1));
  EXPECT_EQ(services.fake.last(kRegister)->json().value("nick_name"), "  ");
}

TEST(HMCaptchaLoginVC, ChecksInOrderAndARejectedCodeNeverLogsIn) {
  Shell s;
  Services services;
  // Stored before the page is created, because the page fills its number field from it.
  HMUserData::sharedInstance().setSh_UserNameLocal("13912345678");
  s.stackOverHome();
  auto* page = new HMCaptchaLoginVC;
  s.push(page);
  EXPECT_EQ(page->phoneNum()->text(), "13912345678");
  struct Case {
    const char* what;
    Status net;
    const char* mobile;
    const char* code;
    QString toast;
  };
  // The last row passes all local checks, since a space is not an empty code, and is refused by
  // the server instead. No code was requested in this test, so none could match.
  for (const Case& c : {Case{"network", Status::NotReachable, "", "", L("TOAST_NETWORK_CANNOT_WORK")},
                        Case{"number", Status::Unknown, "1391234567", "", "手机号无效，请重新输入"},
                        Case{"code", Status::ViaWWAN, "13912345678", "", "请输入短信验证码"},
                        Case{"wrong code", Status::ViaWWAN, "13912345678", " ", "验证码错误！"}}) {
    SCOPED_TRACE(c.what);
    clearToasts();
    platform::net::Reachability::shared().simulate(c.net);
    page->phoneNum()->setText(c.mobile);
    page->captcha()->setText(c.code);
    page->loginButtonPressed();
    // The result is left unchecked on purpose: the first three toasts are there at once, the
    // fourth needs the server's answer, and a missing one fails the comparison that follows.
    waitFor([&] { return !toasts().isEmpty(); });
    EXPECT_EQ(toasts(), QStringList{c.toast});
    EXPECT_FALSE(page->isShowingToastActivity());
  }
  EXPECT_EQ(services.fake.count("/v1/account/reglogin/mobile"), 0);
}

namespace {
// Records the delegate's calls in order as text, so one list comparison covers which calls came,
// how often, in what order and with which number.
struct SmsCodePagesBindProbe : QObject, HMBindMobileDelegate {
  QStringList calls;
  void bindWithMobile(const QString& mobile) override { calls << "bind:" + mobile; }
  void bindCanceled() override { calls << "cancel"; }
};
}  // namespace

TEST(HMBindMobileVC, BindsTheNumberSentOrTellsOneCancel) {
  Shell s;
  Services services;
  services.accounts.addAccount({"5", "13900000005", "pw1234", "Five", "tok-5", ""});
  HMUserData& user = HMUserData::sharedInstance();
  // The id and token are the same as those of the account added above, so the session and the
  // server's account belong together.
  user.setSh_UserID("5");
  user.setSh_AccessToken("tok-5");
  s.stackOverHome();
  SmsCodePagesBindProbe probe;
  auto* page = new HMBindMobileVC;
  page->setDelegate(&probe);
  s.push(page);
  page->mobile()->setText("13911112222");
  page->sendCaptchaAgain();
  ASSERT_TRUE(waitFor([&] { return !services.accounts.lastCode("13911112222", 5).isEmpty(); }));
  page->captcha()->setText(services.accounts.lastCode("13911112222", 5));
  page->passwordSet()->setText("newpass");
  page->passwordConfirm()->setText("newpass");
  // Replaces the accounts' own handling of this path. The 200 ms delay leaves a gap in which the
  // number field can be changed while the request is running.
  services.fake.on(kSmsCodePagesBind, [&](const hc::fakes::RecordedRequest&) {
    return FakeAnswer::json(QJsonObject{{"code", 0}}).after(200);
  });
  page->bindOnClicked();
  EXPECT_TRUE(page->isShowingToastActivity());
  ASSERT_TRUE(services.fake.waitForCount(kSmsCodePagesBind, 1));
  page->mobile()->setText("13000000000");  // typed over while the request runs
  hc::test::advance(200);
  ASSERT_TRUE(waitFor([&] { return !probe.calls.isEmpty(); }));
  drv::advance(400);
  // The number reported and stored is the one that was sent. Reading the field when the answer
  // arrives would give 13000000000 instead.
  EXPECT_EQ(probe.calls, QStringList{"bind:13911112222"});
  EXPECT_EQ(user.sh_Mobile(), "13911112222");
  EXPECT_EQ(s.top()->objectName(), "home");

  // Leaving by the back key: one cancel, also when the swipe follows.
  auto* again = new HMBindMobileVC;
  again->setDelegate(&probe);
  s.push(again);
  probe.calls.clear();
  ASSERT_TRUE(drv::tap(HMMoreChildBaseTestApi::backButton(*again)));
  again->onBackBtnClicked();
  drv::advance(400);
  EXPECT_EQ(probe.calls, QStringList{"cancel"});

  // A binding left unanswered takes the spinner down silently.
  auto* third = new HMBindMobileVC;
  s.push(third);
  services.fake.on(kSmsCodePagesBind, FakeAnswer::stalled());
  third->captcha()->setText("1");
  third->passwordSet()->setText("123456");
  third->passwordConfirm()->setText("123456");
  clearToasts();
  third->bindOnClicked();
  // The second request on this path: the first page sent one, and the page left by the back key
  // sent none.
  ASSERT_TRUE(services.fake.waitForCount(kSmsCodePagesBind, 2));
  hc::test::advance(10000);
  ASSERT_TRUE(waitFor([&] { return !third->isShowingToastActivity(); }));
  EXPECT_TRUE(toasts().isEmpty());
}

// A binding the server accepts after the user left by back is still the user's: the number
// is stored and the opener, told of the cancel first, hears it; once the session that sent
// it has ended, nothing is kept.
TEST(HMBindMobileVC, ABindingAcceptedAfterBackIsStoredWhileItsSessionLasts) {
  struct Case {
    const char* what;
    bool sessionEnds;
    QString stored;
    QStringList opener;
  };
  for (const Case& c : {Case{"same session", false, "13911112222", {"cancel", "bind:13911112222"}},
                        Case{"session ended", true, "", {"cancel"}}}) {
    SCOPED_TRACE(c.what);
    Shell s;
    Services services;
    HMUserData& user = HMUserData::sharedInstance();
    user.setSh_UserID("5");
    user.setSh_AccessToken("tok-5");
    // Cleared for each case, so a number stored earlier can't pass for the result, least of all in
    // the second case, which expects it to stay empty.
    user.setSh_Mobile("");
    s.stackOverHome();
    SmsCodePagesBindProbe probe;
    // A QPointer turns null when its object is destroyed, which lets the test wait until the page
    // is really gone and not merely off the screen.
    QPointer<HMBindMobileVC> page = new HMBindMobileVC;
    page->setDelegate(&probe);
    s.push(page);
    page->mobile()->setText("13911112222");
    page->captcha()->setText("1234");
    page->passwordSet()->setText("newpass");
    page->passwordConfirm()->setText("newpass");
    // Two seconds are long enough for the page to be left and destroyed first, so the answer has
    // to be handled without it.
    services.fake.on(kSmsCodePagesBind, [&](const hc::fakes::RecordedRequest&) {
      return FakeAnswer::json(QJsonObject{{"code", 0}}).after(2000);
    });
    page->bindOnClicked();
    ASSERT_TRUE(services.fake.waitForCount(kSmsCodePagesBind, 1));
    ASSERT_TRUE(drv::tap(HMMoreChildBaseTestApi::backButton(*page)));
    drv::advance(400);
    ASSERT_TRUE(waitFor([&] { return !page; }));
    if (c.sessionEnds) user.endSession();
    hc::test::advance(2000);
    if (c.sessionEnds) {
      // Here the expected result is that nothing more happens, so there is no event to wait for.
      // The extra time gives a wrong late call the chance to show up in the probe.
      drv::advance(200);
    } else {
      ASSERT_TRUE(waitFor([&] { return probe.calls.size() == 2; }));
    }
    EXPECT_EQ(user.sh_Mobile(), c.stored);
    EXPECT_EQ(probe.calls, c.opener);
    EXPECT_EQ(s.top()->objectName(), "home");
  }
}

TEST(HMForgetPasswordVC, TheDelayedCloseTakesOnlyItsOwnPageWhileOnTop) {
  Shell s;
  Services services;
  services.fake.on(kReset, FakeAnswer::json(QJsonObject{{"code", 0}}));
  s.stackOverHome();
  for (bool coveredMeanwhile : {false, true}) {
    SCOPED_TRACE(coveredMeanwhile);
    auto* page = new HMForgetPasswordVC;
    s.push(page);
    page->passwordSet()->setText("123456");
    page->passwordConfirm()->setText("123456");
    clearToasts();
    page->retrieveBtnClicked();
    // The spinner goes once the answer has been handled; from then on the toast is up and the
    // delayed close is pending.
    ASSERT_TRUE(waitFor([&] { return !page->isShowingToastActivity(); }));
    EXPECT_EQ(toasts(), QStringList{"已设置新密码,前往登陆"});
    ViewController* cover = nullptr;
    if (coveredMeanwhile) {
      cover = new ViewController;
      s.push(cover);
    }
    hc::test::advance(1000);
    drv::advance(400);
    if (coveredMeanwhile) {
      EXPECT_EQ(s.top(), cover);
      // Home, the reset page and the cover: the close neither took the cover nor pulled out the
      // page beneath it.
      EXPECT_EQ(s.nav->viewControllers().size(), 3);
    } else {
      EXPECT_EQ(s.top()->objectName(), "home");
    }
  }
}

// A field low on a short screen lifts the page by the overlap above a 216-point keyboard;
// one high enough leaves it; ending the edit puts the page back.
TEST(HMAccountForm, KeyboardLiftsTheViewByTheOverlapOnly) {
  struct Case {
    int fieldTop, viewHeight, lift;
  };
  // The rows agree with max(0, fieldTop + 85 - (viewHeight - 216)). For 310 and 568 that is 395 -
  // 352 = 43. The last two rows sit on the edge: with 351 points left above the keyboard, a top of
  // 266 just fits and 267 needs a lift of 1.
  for (const Case& c : {Case{310, 568, 43}, Case{310, 667, 0}, Case{260, 480, 81},
                        Case{266, 567, 0}, Case{267, 567, 1}}) {
    EXPECT_EQ(HMAccountForm::keyboardLift(c.fieldTop, c.viewHeight), c.lift)
        << c.fieldTop << " " << c.viewHeight;
  }
  Shell s("320x568");
  s.stackOverHome();
  auto* page = new HMForgetPasswordVC;
  s.push(page);
  const QRect rest = page->view()->geometry();
  const int top = page->passwordConfirm()->mapTo(page->view(), QPoint()).y();
  page->textFieldDidBeginEditing(page->passwordConfirm());
  drv::advance(400);
  const int lift = HMAccountForm::keyboardLift(top, rest.height());
  // Guards the next check: with a lift of 0, a page that never moved would pass it.
  EXPECT_GT(lift, 0);
  EXPECT_EQ(page->view()->y(), -lift);
  page->textFieldDidEndEditing(page->passwordConfirm());
  EXPECT_EQ(page->view()->geometry().topLeft(), QPoint(0, 0));
  page->textFieldDidBeginEditing(page->mobile());  // high enough: no lift
  drv::advance(400);
  EXPECT_EQ(page->view()->y(), 0);
}
