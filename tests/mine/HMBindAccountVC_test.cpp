// The bound social accounts: binding, unbinding, failures, and results reaching the row
// that asked.

#include "HMBindAccountVC.h"

#include <gtest/gtest.h>

#include "MineTestSupport.h"
#include "platform/kits/ShareKit.h"
#include "platform/net/HttpClient.h"

using namespace platform::ui;
using namespace minetest;
using hc::fakes::FakeAnswer;
using platform::kits::RecordingShareKit;
using platform::kits::ShareKit;

namespace {

// The fake finds its answers and counts requests by path, so scripting and checking go through the
// same constants.
const QString kBind = "/v1/account/bind/third_account";
const QString kUnbind = "/v1/account/unbind/third_account";
const QString kQuery = "/v1/user/bind-account/query";

// Opens the page in a shell with its own fake services. Unless a test scripts something else, the
// query for bound accounts answers with an empty list, so a refresh after an accepted bind or
// unbind empties the shared bind model. Tests that want a row to start on must fill the model
// before creating this.
struct BindPage {
  explicit BindPage(const QString& profile = "375x667") : s(profile) {
    s.stackOverHome();
    page = new HMBindAccountVC;
    s.push(page);
    services.fake.on(kQuery,
                     FakeAnswer::json(QJsonObject{{"code", 0}, {"accounts", QJsonArray{}}}));
  }
  HMBindCell* cell(int row) { return page->cellAtRow(row); }
  // The user moves the row's switch.
  void flip(int row) {
    HMBindCell* c = cell(row);
    // Moves the switch first and then calls the cell's handler, so the handler finds the switch
    // already in the position the user wants. A failed operation therefore has to move it back.
    c->bindSwitcher()->setOn(!c->bindSwitcher()->isOn());
    c->switchDidChanged();
  }
  // The cast is unchecked and holds only while the recording kit is the one installed as shared.
  RecordingShareKit& kit() { return static_cast<RecordingShareKit&>(ShareKit::shared()); }
  Shell s;
  Services services;
  // Turns null once the page is destroyed, so a test can wait for that after popping it.
  QPointer<HMBindAccountVC> page;
};

// Adds one account to the shared bind model by changing a local model and setting it back. Calls
// add up, even for the same kind, and the model outlives a test, so tests that need a known start
// set an empty HMBindModel first.
void bound(const QString& word, const QString& id, const QString& nickname) {
  HMBindModel model = HMBindHandler::sharedInstance().bindModel();
  HMBindAccountInfo account;
  account.setAccountType(word);
  account.setAccountID(id);
  account.setAccountNickname(nickname);
  model.thirdAccounts().append(account);
  HMBindHandler::sharedInstance().setBindModel(model);
}

}  // namespace

TEST(HMBindAccountVC, RowsShowTheBindModelAndSkipOtherKinds) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    logIn();
    HMBindHandler::sharedInstance().setBindModel(HMBindModel());
    bound("qq", "q-1", "QQ friend");
    bound("mail", "m-1", "other kind");
    BindPage b(profile);
    // This order gives the row numbers used throughout: 0 nuvaro, 1 wechat, 2 qq, 3 weibo. "mail"
    // is none of these, so its account must not show up in any row.
    EXPECT_EQ(b.page->platformArray(), (QStringList{"nuvaro", "wechat", "qq", "weibo"}));
    for (int row = 0; row < 4; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(b.cell(row)->bindSwitcher()->isOn(), row == 2);
      EXPECT_EQ(b.cell(row)->nickName()->text(), row == 2 ? "QQ friend" : L("MORE_UNBOUND"));
    }
    EXPECT_EQ(b.cell(1)->platformLabel()->text(), L("SHARE_WEIXIN"));
    drv::screenshot(QString("bind_accounts_%1").arg(profile), b.s.window.get());
  }
}

TEST(HMBindAccountVC, CancelledOrFailedAuthorisationTurnsTheSwitchOff) {
  logIn();
  // Cancelling is treated like failing: both states must give the same toast and put the switch
  // back.
  for (int state : {int(ShareKit::UserInfoCancel), int(ShareKit::UserInfoFail)}) {
    SCOPED_TRACE(state);
    BindPage b;
    // Scripts the kit to answer with the state and no user. It must be in place before the flip,
    // which starts the authorisation.
    b.kit().scriptedUserInfo[platform::kits::SharePlatformWeChat] = {{{state, {}}}};
    b.flip(1);
    drv::processEvents();
    EXPECT_FALSE(b.cell(1)->bindSwitcher()->isOn());
    EXPECT_FALSE(spinnerOn(b.page));
    EXPECT_TRUE(toasts().contains("绑定失败!"));
    // Without a user there is no account id to send, so the bind request must not go out at all.
    EXPECT_EQ(b.services.fake.count(kBind), 0);
    clearToasts();
  }
}

TEST(HMBindAccountVC, BindShowsTheNicknameAndReports23OnlyWhenLoggedIn) {
  // The bind itself must succeed in both login states; only the report differs.
  for (int state : {int(HMUserData::kStateLoggedIn), int(HMUserData::kStateAutoLoginFailed)}) {
    SCOPED_TRACE(state);
    logIn("u1", QString("13800000000"), state);
    BindPage b;
    b.services.fake.on(kBind, FakeAnswer::json(QJsonObject{{"code", 0}}));
    // Nothing is scripted for the kit here, so it hands the page this sample user, whose id and
    // nickname are expected below.
    const auto user = RecordingShareKit::sampleUser(platform::kits::SharePlatformQQ);
    b.flip(2);
    ASSERT_TRUE(b.services.fake.waitForCount(kBind, 1));
    const QJsonObject body = b.services.fake.last(kBind)->json();
    EXPECT_EQ(body.value("ext_from").toString(), "qq");
    EXPECT_EQ(body.value("ext_id").toString(), user.uid);
    // The spinner going off marks the end of the operation; the row is checked only after that, as
    // the request reaching the fake does not mean its answer has been handled.
    ASSERT_TRUE(waitFor([&] { return !spinnerOn(b.page); }));
    EXPECT_TRUE(b.cell(2)->bindSwitcher()->isOn());
    EXPECT_EQ(b.cell(2)->nickName()->text(), user.nickname);
    EXPECT_EQ(b.cell(2)->icon()->image().name(), "bind_platform_qq_on");
    EXPECT_TRUE(toasts().contains("绑定成功!"));
    ASSERT_TRUE(b.services.fake.waitForCount(kQuery, 1));  // the model is refreshed
    if (state == HMUserData::kStateLoggedIn) {
      ASSERT_TRUE(waitFor([&] { return reportedBehaviours(b.services.fake).contains(23); }));
    } else {
      // There is no event to wait for when a report must not be sent, so pending work is run once
      // and its absence checked.
      hc::test::processEvents();
      EXPECT_FALSE(reportedBehaviours(b.services.fake).contains(23));
    }
    clearToasts();
  }
}

TEST(HMBindAccountVC, UnbindSuccessAndFailure) {
  struct Case {
    const char* name;
    FakeAnswer answer;
    bool unbound;
  };
  // "refused" is an answer with a code other than 0, "transport" is no answer at all. Both must
  // leave the account bound.
  const QList<Case> cases = {{"accepted", FakeAnswer::json(QJsonObject{{"code", 0}}), true},
                             {"refused", FakeAnswer::json(QJsonObject{{"code", 100001}}), false},
                             {"transport", FakeAnswer::dropped(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logIn();
    HMBindHandler::sharedInstance().setBindModel(HMBindModel());
    // Two accounts of one kind, so the test can tell which one is named: the request must carry
    // wb-1 and not wb-old, and after a failure the row must show the nickname of wb-1.
    bound("weibo", "wb-old", "old");
    bound("weibo", "wb-1", "Weibo friend");
    BindPage b;
    b.services.fake.on(kUnbind, c.answer);
    ASSERT_TRUE(b.cell(3)->bindSwitcher()->isOn());
    b.flip(3);
    // Checked straight after the flip, before the answer is waited for: the spinner has to start
    // with the operation.
    EXPECT_TRUE(spinnerOn(b.page));
    ASSERT_TRUE(b.services.fake.waitForCount(kUnbind, 1));
    // The last bound account of the kind.
    EXPECT_EQ(b.services.fake.last(kUnbind)->json(),
              (QJsonObject{{"ext_from", "weibo"}, {"ext_id", "wb-1"}}));
    ASSERT_TRUE(waitFor([&] { return !spinnerOn(b.page); }));
    // The flip has already turned the switch off, so being on here means that the failure turned
    // it back.
    EXPECT_EQ(b.cell(3)->bindSwitcher()->isOn(), !c.unbound);
    EXPECT_EQ(b.cell(3)->nickName()->text(),
              c.unbound ? L("MORE_UNBOUND") : QString("Weibo friend"));
    EXPECT_EQ(toasts().contains("解除绑定成功!"), c.unbound);
    if (c.unbound) {
      // The refreshed model (the fake lists nothing) lands before the next case.
      ASSERT_TRUE(b.services.fake.waitForCount(kQuery, 1));
      // The model belongs to a singleton that outlives the page. An answer arriving late would
      // wipe the two accounts the next case adds, and its row 3 could no longer be relied on.
      ASSERT_TRUE(waitFor(
          [] { return HMBindHandler::sharedInstance().bindModel().thirdAccounts().isEmpty(); }));
    }
    clearToasts();
  }
}

TEST(HMBindAccountVC, ResultsGoToTheRowThatAskedAndATransportFailureReturnsTheSwitch) {
  logIn();
  HMBindHandler::sharedInstance().setBindModel(HMBindModel());
  bound("weibo", "wb-1", "Weibo friend");
  BindPage b;
  // The WeChat bind is answered late; meanwhile the Weibo row is switched off and its
  // unbind fails in transport.
  b.services.fake.on(kBind, FakeAnswer::json(QJsonObject{{"code", 0}}).after(1000));
  b.services.fake.on(kUnbind, FakeAnswer::dropped());
  b.flip(1);
  // Waiting for the bind to reach the fake fixes the order: it is already open when the Weibo row
  // is switched off.
  ASSERT_TRUE(b.services.fake.waitForCount(kBind, 1));
  b.flip(3);
  ASSERT_TRUE(b.services.fake.waitForCount(kUnbind, 1));
  // The flip left this switch off, so seeing it on means the dropped unbind has been handled and
  // has restored it.
  ASSERT_TRUE(waitFor([&] { return b.cell(3)->bindSwitcher()->isOn(); }));
  EXPECT_TRUE(b.cell(1)->bindSwitcher()->isOn());  // still waiting, untouched
  // The spinner covers both operations: two were started, one has failed, and it may stop only
  // when the bind ends as well.
  EXPECT_TRUE(spinnerOn(b.page));                  // one operation left
  // Matches the delay of the bind answer, which is now released.
  drv::advance(1000);
  ASSERT_TRUE(waitFor([&] { return !spinnerOn(b.page); }));
  EXPECT_TRUE(b.cell(1)->bindSwitcher()->isOn());
  EXPECT_EQ(b.cell(1)->nickName()->text(),
            RecordingShareKit::sampleUser(platform::kits::SharePlatformWeChat).nickname);
  // The late bind result must change its own row only and leave the Weibo row as the failed unbind
  // restored it.
  EXPECT_TRUE(b.cell(3)->bindSwitcher()->isOn());
  EXPECT_EQ(b.cell(3)->nickName()->text(), "Weibo friend");
}

// Switching a row off before the bound accounts asked after its bind have answered names
// the account the row just bound; a row on with no account known to name is refused
// without a request and stays on.
TEST(HMBindAccountVC, AnUnbindNamesTheAccountJustBoundOrIsRefused) {
  const auto qq = RecordingShareKit::sampleUser(platform::kits::SharePlatformQQ);
  struct Case {
    const char* name;
    bool bindFirst;
    // The exact body the unbind must send, or nullopt when no request may go out.
    std::optional<QJsonObject> sent;
  };
  for (const Case& c : {Case{"no account known", false, std::nullopt},
                        Case{"right after the bind", true,
                             QJsonObject{{"ext_from", "qq"}, {"ext_id", qq.uid}}}}) {
    SCOPED_TRACE(c.name);
    logIn();
    HMBindHandler::sharedInstance().setBindModel(HMBindModel());
    // Without a bind to turn it on, the row needs an entry in the model to start in the on
    // position.
    if (!c.bindFirst) bound("qq", "", "QQ friend");
    BindPage b;
    // Replaces the immediate answer set by BindPage. Held back for 5000 ms, the list cannot have
    // arrived when the row is switched off, so the id in the unbind can only come from the bind
    // just made.
    b.services.fake.on(kQuery, FakeAnswer::json(QJsonObject{{"code", 0}, {"accounts", QJsonArray{}}})
                                   .after(5000));
    b.services.fake.on(kBind, FakeAnswer::json(QJsonObject{{"code", 0}}));
    b.services.fake.on(kUnbind, FakeAnswer::json(QJsonObject{{"code", 0}}));
    if (c.bindFirst) {
      b.flip(2);
      // Three steps in turn: the bind request is out, its answer has been handled, and the refresh
      // it causes has been sent but not answered.
      ASSERT_TRUE(b.services.fake.waitForCount(kBind, 1));
      ASSERT_TRUE(waitFor([&] { return !spinnerOn(b.page); }));
      ASSERT_TRUE(b.services.fake.waitForCount(kQuery, 1));
    }
    ASSERT_TRUE(b.cell(2)->bindSwitcher()->isOn());
    // Drops the toasts of the bind, so that those found later come from the unbind.
    clearToasts();
    b.flip(2);
    if (c.sent) {
      ASSERT_TRUE(b.services.fake.waitForCount(kUnbind, 1));
      EXPECT_EQ(b.services.fake.last(kUnbind)->json(), *c.sent);
      ASSERT_TRUE(waitFor([&] { return !spinnerOn(b.page); }));
      EXPECT_FALSE(b.cell(2)->bindSwitcher()->isOn());
    } else {
      // A refusal sends nothing that could be waited for, so pending events are run before the
      // count is checked.
      drv::processEvents();
      EXPECT_EQ(b.services.fake.count(kUnbind), 0);
      EXPECT_TRUE(b.cell(2)->bindSwitcher()->isOn());
      EXPECT_FALSE(spinnerOn(b.page));
      EXPECT_TRUE(toasts().contains(HMBindAccountVC::kUnbindFailed));
    }
    // The accounts asked meanwhile (after the bind, and after the unbind) answer within
    // this case: both have reached the fake before its clock moves.
    if (c.sent) ASSERT_TRUE(b.services.fake.waitForCount(kQuery, 2));
    hc::test::advance(5000);
    // The cases share the bind model, so an answer still under way could change it in the middle
    // of the next one.
    ASSERT_TRUE(waitFor([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    clearToasts();
  }
}

// A bind or unbind the passport accepts after the page went still asks for the bound
// accounts again (and the bind still reports its points).
TEST(HMBindAccountVC, AnAcceptedOperationAfterThePageWentRefreshesTheBoundAccounts) {
  struct Case {
    const char* name;
    int row;
    QString path;
    // When false, the report is simply not checked; the test does not claim that an unbind sends
    // none.
    bool reports23;
  };
  for (const Case& c : {Case{"bind", 1, kBind, true}, Case{"unbind", 3, kUnbind, false}}) {
    SCOPED_TRACE(c.name);
    logIn();
    HMBindHandler::sharedInstance().setBindModel(HMBindModel());
    bound("weibo", "wb-1", "Weibo friend");
    BindPage b;
    // The answer is held back so that the page can be popped and destroyed while its request is
    // still open.
    b.services.fake.on(c.path, FakeAnswer::json(QJsonObject{{"code", 0}}).after(2000));
    b.flip(c.row);
    ASSERT_TRUE(b.services.fake.waitForCount(c.path, 1));
    b.s.nav->popViewControllerAnimated(true);
    drv::advance(NavigationController::kPushDurationMs);
    // Leaving the stack is not enough: the clock moves on to the answer only once the page object
    // itself is gone.
    ASSERT_TRUE(waitFor([&] { return !b.page; }));
    hc::test::advance(2000);
    ASSERT_TRUE(b.services.fake.waitForCount(kQuery, 1));
    if (c.reports23) {
      ASSERT_TRUE(waitFor([&] { return reportedBehaviours(b.services.fake).contains(23); }));
    }
    // The model started with wb-1 and the fake lists no accounts, so it becomes empty only when
    // the refreshed list has been stored, with no page left to do it.
    ASSERT_TRUE(waitFor(
        [] { return HMBindHandler::sharedInstance().bindModel().thirdAccounts().isEmpty(); }));
    clearToasts();
  }
}
