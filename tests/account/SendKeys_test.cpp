// The keys of the login road that send: three quick taps send once, and the key comes
// back with the answer (a code key counts down instead after a code went out).

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "CLInputText.h"
#include "HMBindMobileVC.h"
#include "HMCaptchaLoginVC.h"
#include "HMForgetPasswordVC.h"
#include "HMLoginVC.h"
#include "HMNuvaroLoginVC.h"
#include "HMRegisterSecondStepVC.h"
#include "HMRegisterVC.h"
#include "ui/QuickTaps.h"

using namespace platform::ui;
using namespace accounttest;
using hc::fakes::FakeAnswer;

namespace {

// Four code keys count requests on this path, and the SMS login key and registration's next step
// share the one below. Each case runs against its own services, so the shared paths do not mix
// their counts.
const QString kKeysSend = "/v1/captcha/mobile/send";
const QString kKeysCheck = "/v1/captcha/mobile/validate";
const QString kKeysMobile = "13912345678";

// Reaches keys that the cases look up by object name rather than through an accessor of the page.
// A name that matches nothing should end at the test's first ASSERT_TRUE(key).
QWidget* keyNamed(ViewController* page, const char* name) {
  return drv::find(QString::fromLatin1(name), page->view());
}

}  // namespace

// Table-driven: each case opens one screen in a fresh shell, taps its key three times and expects
// exactly one request on the case's path. A new sending key needs only a new row.
TEST(AccountSendKeys, QuickTapsSendOnceAndTheAnswerGivesTheKeyBack) {
  struct Case {
    const char* screen;
    QString path;
    // False only skips the check after the answer; it does not assert that the key stays off or
    // that the page has gone.
    bool keyBack;  // on again after the answer (not a page that closes, nor a countdown)
    // Pushes the screen filled in and answers the key that sends.
    std::function<QWidget*(Shell&)> open;
  };
  const std::vector<Case> cases = {
      {"login", "/v1/account/login/mobile", true,
       [](Shell& s) -> QWidget* {
         auto* page = new HMLoginVC;
         s.push(page);
         page->username()->setText(kKeysMobile);
         page->password()->setText("wrong password");
         return page->loginButton();
       }},
      {"SMS-code login: code key", kKeysSend, false,
       [](Shell& s) -> QWidget* {
         auto* page = new HMCaptchaLoginVC;
         s.push(page);
         page->phoneNum()->setText(kKeysMobile);
         return keyNamed(page, "captchaKey");
       }},
      {"SMS-code login: login key", kKeysCheck, true,
       [](Shell& s) -> QWidget* {
         auto* page = new HMCaptchaLoginVC;
         s.push(page);
         page->phoneNum()->setText(kKeysMobile);
         page->captcha()->setText("000000");
         return page->loginBtn();
       }},
      {"registration: code key", kKeysSend, false,
       [](Shell& s) -> QWidget* {
         auto* page = new HMRegisterVC;
         s.push(page);
         page->phoneNum()->setText(kKeysMobile);
         // The widget under test is the button inside the reSendCaptcha control, since that is
         // what takes the taps.
         return page->reSendCaptcha()->button();
       }},
      // Twice answered, the page pushed the second step twice.
      {"registration: next step", kKeysCheck, true,
       [](Shell& s) -> QWidget* {
         auto* page = new HMRegisterVC;
         s.push(page);
         page->phoneNum()->setText(kKeysMobile);
         page->captcha()->setText("000000");
         return page->nextStepBtn();
       }},
      {"registration: second step", "/v1/user/register/mobile", true,
       [](Shell& s) -> QWidget* {
         auto* page = new HMRegisterSecondStepVC;
         // The number and code come from the step before, so they are handed over ahead of the
         // push; the password fields are filled after it.
         page->setMobile_captcha_invite(kKeysMobile, "000000", QString());
         s.push(page);
         page->password()->setText("secret1");
         page->passwordConfirm()->setText("secret1");
         return page->registerBtn();
       }},
      {"password reset: code key", kKeysSend, false,
       [](Shell& s) -> QWidget* {
         auto* page = new HMForgetPasswordVC;
         s.push(page);
         page->mobile()->setText(kKeysMobile);
         return page->reSendCaptcha()->button();
       }},
      {"password reset", "/v1/user/password-reset/mobile", true,
       [](Shell& s) -> QWidget* {
         auto* page = new HMForgetPasswordVC;
         s.push(page);
         page->mobile()->setText(kKeysMobile);
         page->captcha()->setText("000000");
         page->passwordSet()->setText("secret1");
         page->passwordConfirm()->setText("secret1");
         return page->retrieveBtn();
       }},
      {"mobile binding: code key", kKeysSend, false,
       [](Shell& s) -> QWidget* {
         auto* page = new HMBindMobileVC;
         s.push(page);
         page->mobile()->setText(kKeysMobile);
         return page->reSendCaptcha()->button();
       }},
      {"mobile binding", "/v1/account/bind/mobile", true,
       [](Shell& s) -> QWidget* {
         auto* page = new HMBindMobileVC;
         s.push(page);
         page->mobile()->setText(kKeysMobile);
         page->captcha()->setText("000000");
         page->passwordSet()->setText("secret1");
         page->passwordConfirm()->setText("secret1");
         return page->bindBtn();
       }},
      // Any answer closes the page.
      {"TV-brand login", "/zevapi/user/login/mobile-email", false,
       [](Shell& s) -> QWidget* {
         auto* page = new HMNuvaroLoginVC;
         s.push(page);
         page->username()->textField()->setText("me@example.com");
         page->password()->textField()->setText("pw");
         return keyNamed(page, "nuvaroLoginButton");
       }},
  };
  // Numbers the screenshots from 1 in table order: "login" gives account_send_key_1_held_320x568,
  // "TV-brand login" number 11. A row inserted in the middle renumbers the pictures after it.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    ++n;
    Shell s("320x568");
    Services services;
    // Set for every case but used only by the TV-brand row: even a 401 counts as an answer there.
    services.fake.on("/zevapi/user/login/mobile-email", FakeAnswer::json(QJsonObject{}, 401));
    s.stackOverHome();
    // QPointer turns null when its widget is destroyed, so a page that closes on the answer leaves
    // no dangling pointer behind.
    QPointer<QWidget> key = c.open(s);
    // A failed ASSERT leaves the whole test, so the rows after it do not run; a failed EXPECT lets
    // the loop go on.
    ASSERT_TRUE(key);
    EXPECT_EQ(hc::test::requestsOfQuickTaps(
                  services.fake, key, 3, {c.path},
                  [&] {
                    drv::screenshot(QString("account_send_key_%1_held_320x568").arg(n),
                                    s.window.get());
                  }),
              1);
    // A code key may still be counting down here and the TV-brand key may be gone with its page,
    // so neither is looked at.
    if (c.keyBack) {
      // Checked a second time because the answer has been handled since the first check and could
      // have destroyed the key.
      ASSERT_TRUE(key);
      EXPECT_TRUE(key->isEnabled());
    }
    // Keeps a message raised by this case from still showing in the next one.
    clearToasts();
  }
}
