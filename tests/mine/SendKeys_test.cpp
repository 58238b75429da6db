// The keys of the mine pages that send: three quick taps send once (and earn points
// once), and a refusal gives the key back.

#include <gtest/gtest.h>

#include "ContentServicesFake.h"
#include "HMBindAccountVC.h"
#include "HMChangeNicknameVC.h"
#include "HMFeedbackVC.h"
#include "HMIntegralInfoView.h"
#include "HMMoreVC.h"
#include "HMUserInfoVC.h"
#include "MineTestSupport.h"
#include "ui/QuickTaps.h"

using namespace platform::ui;
using namespace minetest;
using hc::fakes::FakeAnswer;

namespace {

const QString kKeysScript = "/redozoviru/index.php";
const QString kKeysSignIn = "/v1/action/signin";

// Puts a navigation stack over the home page when built, so that a case can push its page at once.
// push returns the concrete page type, which lets the opener reach that page's own controls. The
// shell is borrowed and must outlive this object.
struct SendKeysScreen {
  explicit SendKeysScreen(Shell& s) : shell(s) { shell.stackOverHome(); }
  template <typename Page>
  Page* push(Page* page) {
    shell.push(page);
    return page;
  }
  Shell& shell;
};

}  // namespace

// Runs one table of sending keys through the same steps: open the page, tap its key three times
// quickly, and expect a single request over all the paths of the case.
TEST(MineSendKeys, QuickTapsSendOnceAndARefusalGivesTheKeyBack) {
  struct Case {
    const char* screen;
    // Requests to these paths are counted together. The account switch lists both bind and unbind,
    // so an unbind set off by the second tap would make the count 2.
    QStringList paths;
    FakeAnswer answer;
    // When false, the state of the key is not checked at all afterwards.
    bool refused;   // the key is on again afterwards
    qint64 credit;  // the points behaviour the answer earns (0: none)
    // Opens the screen filled in and answers the key that sends.
    std::function<QWidget*(SendKeysScreen&)> open;
  };
  const std::vector<Case> cases = {
      {"complaint, accepted",
       {kKeysScript},
       FakeAnswer::text("ok"),
       false,
       15,
       [](SendKeysScreen& s) -> QWidget* {
         auto* form = s.push(new HMFeedbackVC);
         form->contentText()->setText("the remote forgets my TV");
         return form->commitBtn();
       }},
      {"complaint, refused",
       {kKeysScript},
       FakeAnswer::text("no"),
       true,
       0,
       [](SendKeysScreen& s) -> QWidget* {
         auto* form = s.push(new HMFeedbackVC);
         form->contentText()->setText("again");
         return form->commitBtn();
       }},
      {"nickname",
       {"/v1/user/profile/update"},
       FakeAnswer::json(QJsonObject{{"code", 100001}}),
       true,
       0,
       [](SendKeysScreen& s) -> QWidget* {
         auto* page = s.push(new HMChangeNicknameVC);
         page->textField()->setText("new name");
         return page->saveButton();
       }},
      {"sign-in on the points strip",
       {kKeysSignIn},
       FakeAnswer::json(QJsonObject{{"code", 1}}),
       true,
       0,
       [](SendKeysScreen& s) -> QWidget* {
         auto* more = new HMMoreVC;
         // This key sits on a root page, so the stack made by SendKeysScreen is replaced by a new
         // one. Events are processed before the key is fetched because the test requires it to be
         // visible.
         s.shell.nav = new NavigationController(more);
         s.shell.window->setRootViewController(s.shell.nav);
         drv::processEvents();
         return more->integralView()->btnSignUp();
       }},
      {"sign-in on the profile",
       {kKeysSignIn},
       FakeAnswer::json(QJsonObject{{"code", 1}}),
       true,
       0,
       [](SendKeysScreen& s) -> QWidget* { return s.push(new HMUserInfoVC)->btnSignUp(); }},
      // A quick second toggle started the unbind on top of the bind.
      {"QQ account switch",
       {"/v1/account/bind/third_account", "/v1/account/unbind/third_account"},
       FakeAnswer::json(QJsonObject{{"code", 100001}}),
       true,
       0,
       [](SendKeysScreen& s) -> QWidget* {
         auto* page = s.push(new HMBindAccountVC);
         return page->cellAtRow(2)->bindSwitcher();
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    ++n;
    // The user record is shared by the whole process, so it is filled anew for each case, before
    // any page is built.
    logIn();
    Shell shell;
    Services services;
    hc::fakes::serveContentScript(services.fake);
    // With no accounts bound the switch starts off, which makes the first tap a bind.
    services.fake.on("/v1/user/bind-account/query",
                     FakeAnswer::json(QJsonObject{{"code", 0}, {"accounts", QJsonArray{}}}));
    // Registered last, since a later answer for a path takes the place of an earlier one.
    for (const QString& path : c.paths) services.fake.on(path, c.answer);
    SendKeysScreen screen(shell);
    QWidget* key = c.open(screen);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->isVisible());
    EXPECT_EQ(hc::test::requestsOfQuickTaps(services.fake, key, 3, c.paths,
                                            [&] {
                                              drv::screenshot(
                                                  QString("mine_send_key_%1_held_375x667").arg(n),
                                                  shell.window.get());
                                            }),
              1);
    if (c.credit) {
      // The fake is new in each case, so a report from an earlier case cannot be counted here.
      EXPECT_EQ(reportedBehaviours(services.fake).count(c.credit), 1);
    }
    if (c.refused) {
      ASSERT_TRUE(key);
      EXPECT_TRUE(key->isEnabled());
    }
    // Keeps a message raised by this case from still being up in the next one.
    clearToasts();
  }
}
