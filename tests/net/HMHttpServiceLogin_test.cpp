/*
 * Runs password, captcha, automatic, third-party and Nuvaro logins against a fake web server and
 * checks the requests, the stored user record and the result given to the delegate. The first four
 * share one chain: an accepted login answer supplies a token and a user id, these are stored in
 * HMUserData, a profile request carrying them follows, and then one result is reported on main.
 * The Nuvaro login also takes two requests, but leaves the stored token alone and reports on the
 * request's queue. HMUserData is shared by the whole process, so the fixture puts its login fields
 * back to known values before each of its tests. The answer readers are also tested alone, without
 * a server.
 */
#include "HMHttpServiceLogin.h"

#include <gtest/gtest.h>

#include "HMCrypto.h"
#include "HMHttpServiceNuvaroLogin.h"
#include "HMHttpServiceThirdLogin.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "NetTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;
using nettest::Result;
using nettest::Results;

namespace {

const QString kLogin = "/v1/account/login/mobile";
const QString kCaptcha = "/v1/account/reglogin/mobile";
const QString kAuto = "/v1/account/autologin";
const QString kHttpServiceLoginProfile = "/v1/user/profile/get";
const QString kThird = "/v1/account/login/third_account";
const QString kNuvaroLogin = "/zevapi/user/login/mobile-email";
const QString kNuvaroInfo = "/api/user/info";

// The token holds a plus, a slash and a space, which all need escaping in a query. The user id is
// a JSON number here, although the record keeps it as the text "1001".
const QJsonObject kLoginOk{{"code", 0},
                           {"access_token", "tok+/en 1"},
                           {"user_id", 1001},
                           {"hx_account", "hx-1001"},
                           {"hx_passwd", "hxpw"}};
const QJsonObject kHttpServiceLoginProfileOk{
    {"code", 0}, {"nick_name", "Neo"}, {"mobile", "13800000000"}};

// Drops the order and any repeats of the keys, for requests whose key order the tests leave open.
QSet<QString> httpServiceLoginKeySet(const RecordedRequest& r) {
  const QStringList keys = r.queryKeys();
  return QSet<QString>(keys.begin(), keys.end());
}

// One probe serves three delegate interfaces, so all results land in one list. Tests cast it to
// the interface they need when they hand it to a service.
struct LoginProbe : HMHttpServiceLoginDelegate,
                    HMHttpServiceThirdLoginDelegate,
                    HMHttpServiceNuvaroLoginDelegate {
  Results results;
  void resultOfLogin_resultDic(int flag, const QJsonObject& dic) override {
    // The 0 fills the type field, which only the third-party callback supplies. The thread is
    // checked here, inside the callback, because later it could no longer be told.
    results.add({flag, 0, dic, platform::core::isMainThread()});
  }
  void resultOfThirdAccount_type_resultDic(int flag, qint64 type, const QJsonObject& dic) override {
    results.add({flag, type, dic, platform::core::isMainThread()});
  }
  void resultOfLoginNuvaro_withResultInfo(int flag, const QJsonObject& dic) override {
    results.add({flag, 0, dic, platform::core::isMainThread()});
  }
};

class Login : public ::testing::Test {
 protected:
  // The old id and token are markers: a test that finds them afterwards knows that the login
  // stored nothing. The failure test also calls this by hand between its cases.
  void SetUp() override {
    fake.useForAllServers();
    HMUserData& user = HMUserData::sharedInstance();
    user.setShUserState(0);
    user.setSh_Username(QString());
    user.setSh_Password(QString());
    user.setSh_hx_account(QString());
    user.setSh_hx_passwd(QString());
    user.setSh_UserID("old-uid");
    user.setSh_AccessToken("old-token");
  }
  QString suffix() const {
    // One suffix serves the login and the profile requests alike; the Nuvaro login is signed with
    // a client id and secret instead.
    return platform::core::Settings::shared().string("keys.passportSuffix");
  }
  // Waits for `n` results, then lets anything late arrive too.
  bool waitResults(std::size_t n) {
    // The count is the total since the probe was made, not the number of new results, so a test
    // that logs in again waits for 2, then 3. True means at least n arrived; an exact count needs
    // a separate check.
    const bool ok = hc::test::waitUntil([&] { return probe->results.size() >= n; });
    hc::test::processEvents();
    return ok;
  }

  WebServicesFake fake;
  std::shared_ptr<LoginProbe> probe = std::make_shared<LoginProbe>();
};

}  // namespace

TEST_F(Login, PasswordLoginSignsLogsInFetchesProfileAndReportsOnceOnMain) {
  fake.on("POST", kLogin, FakeAnswer::json(kLoginOk));
  fake.on("GET", kHttpServiceLoginProfile, FakeAnswer::json(kHttpServiceLoginProfileOk));
  auto login = std::make_shared<HMHttpServiceLogin>();
  login->setDelegate(std::static_pointer_cast<HMHttpServiceLoginDelegate>(probe));
  // The answers are read on the request's queue; the record changes on main only.
  std::vector<bool> recordChangedOnMain;
  // Context object of the connection below. It is declared after the vector and so destroyed
  // before it, which cuts the connection while the vector that the lambda writes to still exists.
  QObject guard;
  QObject::connect(&HMUserData::sharedInstance(), &HMUserData::sh_NicknameChanged, &guard, [&] {
    recordChangedOnMain.push_back(platform::core::isMainThread());
  });

  login->loginZoduzAvorWithUsername_password("13800000000", "p@ss+word");
  HMUserData& user = HMUserData::sharedInstance();
  // Nothing has been waited for yet, so these values must have been written before the login call
  // returned.
  EXPECT_EQ(user.shUserState(), 1);
  EXPECT_EQ(user.sh_Username(), "13800000000");
  EXPECT_EQ(user.sh_Password(), "p@ss+word");

  ASSERT_TRUE(waitResults(1));
  const auto results = probe->results.all();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].flag, 0);
  EXPECT_TRUE(results[0].onMain);
  // On success the delegate receives the profile's object, not the login answer.
  EXPECT_EQ(results[0].dic.value("nick_name").toString(), "Neo");

  // The login request: signed query of appkey, time and vuid; JSON body.
  const RecordedRequest l = *fake.last(kLogin);
  EXPECT_EQ(fake.count(kLogin), 1);
  EXPECT_EQ(httpServiceLoginKeySet(l), (QSet<QString>{"appkey", "time", "vuid", "sign"}));
  EXPECT_EQ(l.queryKeys().last(), "sign");
  EXPECT_TRUE(WebServicesFake::signatureValid(l, suffix()));
  EXPECT_EQ(l.query("appkey"), HMHttpService::appKey());
  EXPECT_EQ(l.query("vuid"), HMIRSharedFunction::getUUIDString());
  EXPECT_EQ(l.query("time").toLongLong(), hc::test::clock().nowSeconds());
  EXPECT_EQ(l.json(), (QJsonObject{{"mobile", "13800000000"}, {"password", "p@ss+word"}}));

  // The profile request carries the new token and user id, in the fixed order.
  const RecordedRequest p = *fake.last(kHttpServiceLoginProfile);
  EXPECT_EQ(p.queryKeys(), (QStringList{"appkey", "ak", "uid", "time", "sign"}));
  // Checks the escaped form itself: plus as %2B, slash as %2F and the space as %20, not as a plus.
  // The closing ampersand makes sure that the value ends there.
  EXPECT_TRUE(p.rawQuery.contains("ak=tok%2B%2Fen%201&"));
  EXPECT_EQ(p.query("ak"), "tok+/en 1");
  EXPECT_EQ(p.query("uid"), "1001");
  EXPECT_TRUE(WebServicesFake::signatureValid(p, suffix()));
  EXPECT_TRUE(p.body.isEmpty());

  EXPECT_EQ(user.sh_AccessToken(), "tok+/en 1");
  EXPECT_EQ(user.sh_UserID(), "1001");
  EXPECT_EQ(user.sh_hx_account(), "hx-1001");
  EXPECT_EQ(user.sh_hx_passwd(), "hxpw");
  EXPECT_EQ(user.sh_Nickname(), "Neo");
  EXPECT_EQ(user.sh_Mobile(), "13800000000");
  // One entry means that the nickname changed exactly once during the whole login.
  EXPECT_EQ(recordChangedOnMain, std::vector<bool>{true});
}

// Flag 1 stands for an answer that came but was refused or unusable, flag 2 for a request that got
// no answer, through a drop or a timeout. A login that fails leaves the old token in place. Once
// the login is accepted its token stays stored, even if the profile request then fails.
TEST_F(Login, FailuresReportOneResultAndKeepTheRecordSound) {
  struct Case {
    const char* what;
    FakeAnswer login;
    FakeAnswer profile;
    int flag;
    bool profileAsked;
    QString token;  // the token afterwards
    // Test time to let pass before the result is due; 0 means that the case doesn't depend on the
    // clock.
    qint64 advanceMs = 0;
  };
  // Cutting off the fraction would turn the codes 0.5 and -0.9 into 0 and so into a success. The
  // code 1e19 is beyond a signed 64-bit integer, whose limit is about 9.2e18. All three must count
  // as refusals.
  const std::vector<Case> cases = {
      {"login refused", FakeAnswer::json(QJsonObject{{"code", 1001}, {"msg", "bad"}}),
       FakeAnswer::json(kHttpServiceLoginProfileOk), 1, false, "old-token"},
      {"login 500", FakeAnswer::json(kLoginOk, 500), FakeAnswer::json(kHttpServiceLoginProfileOk),
       1, false, "old-token"},
      {"login 200 not JSON", FakeAnswer::text("<html>proxy</html>", 200, "text/html"),
       FakeAnswer::json(kHttpServiceLoginProfileOk), 1, false, "old-token"},
      {"login 200 without code", FakeAnswer::json(QJsonObject{{"access_token", "evil"}}),
       FakeAnswer::json(kHttpServiceLoginProfileOk), 1, false, "old-token"},
      // Accepted without a token or a user id: nothing is stored, no profile is asked.
      {"login without token", FakeAnswer::json(QJsonObject{{"code", 0}, {"user_id", 7}}),
       FakeAnswer::json(kHttpServiceLoginProfileOk), 1, false, "old-token"},
      {"login without user id", FakeAnswer::json(QJsonObject{{"code", 0}, {"access_token", "t"}}),
       FakeAnswer::json(kHttpServiceLoginProfileOk), 1, false, "old-token"},
      {"login with an empty token",
       FakeAnswer::json(QJsonObject{{"code", 0}, {"access_token", ""}, {"user_id", "7"}}),
       FakeAnswer::json(kHttpServiceLoginProfileOk), 1, false, "old-token"},
      // A code is success only when it is exactly 0.
      {"code 0.5", FakeAnswer::text(R"({"code":0.5,"access_token":"t","user_id":7})"),
       FakeAnswer::json(kHttpServiceLoginProfileOk), 1, false, "old-token"},
      {"code -0.9", FakeAnswer::text(R"({"code":-0.9,"access_token":"t","user_id":7})"),
       FakeAnswer::json(kHttpServiceLoginProfileOk), 1, false, "old-token"},
      {"code 1e19", FakeAnswer::text(R"({"code":1e19,"access_token":"t","user_id":7})"),
       FakeAnswer::json(kHttpServiceLoginProfileOk), 1, false, "old-token"},
      {"profile refused", FakeAnswer::json(kLoginOk),
       FakeAnswer::json(QJsonObject{{"code", 403001}}), 1, true, "tok+/en 1"},
      {"profile not JSON", FakeAnswer::json(kLoginOk), FakeAnswer::text("oops"), 1, true,
       "tok+/en 1"},
      {"login dropped", FakeAnswer::dropped(), FakeAnswer::json(kHttpServiceLoginProfileOk), 2,
       false, "old-token"},
      {"profile dropped", FakeAnswer::json(kLoginOk), FakeAnswer::dropped(), 2, true, "tok+/en 1"},
      {"login stalled", FakeAnswer::stalled(), FakeAnswer::json(kHttpServiceLoginProfileOk), 2,
       false, "old-token", 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Brings back the old id and token, which a case with an accepted login has replaced.
    SetUp();
    // The check on profile requests below asks for a count above 0, so requests of earlier cases
    // must not be left over.
    fake.clearRequests();
    fake.on(kLogin, c.login);
    fake.on(kHttpServiceLoginProfile, c.profile);
    // A fresh probe and service for each case keep a late result of an earlier case out of this
    // one's count.
    auto delegate = std::make_shared<LoginProbe>();
    auto login = std::make_shared<HMHttpServiceLogin>();
    login->setDelegate(std::static_pointer_cast<HMHttpServiceLoginDelegate>(delegate));
    login->loginZoduzAvorWithUsername_password("13800000000", "pw");
    if (c.advanceMs) {
      // The request must have reached the fake before the clock moves. Then 9999 ms pass without a
      // result, and one more millisecond completes the 10000 at which the request times out.
      ASSERT_TRUE(fake.waitForCount(kLogin, 1));
      hc::test::advance(c.advanceMs - 1);
      hc::test::processEvents();
      EXPECT_EQ(delegate->results.size(), 0u);
      hc::test::advance(1);
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return delegate->results.size() >= 1; }));
    hc::test::processEvents();
    const auto results = delegate->results.all();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].flag, c.flag);
    EXPECT_TRUE(results[0].onMain);
    if (c.flag == 2) {
      // A request without an answer has no object to pass on, so the dictionary carries an "error"
      // text instead. For a timeout the exact wording is fixed.
      EXPECT_FALSE(results[0].dic.value("error").toString().isEmpty());
      if (c.advanceMs) {
        EXPECT_EQ(results[0].dic.value("error").toString(), "The request timed out.");
      }
    }
    // Asking for the profile after a failed login, or skipping it after an accepted one, both fail
    // here.
    EXPECT_EQ(fake.count(kHttpServiceLoginProfile) > 0, c.profileAsked);
    EXPECT_EQ(HMUserData::sharedInstance().sh_AccessToken(), c.token);
  }
}

// The readers only turn a status, a text and a request name into the next step, so they need
// neither fixture nor server. The name selects the rule: a login answer must hold code 0, a text
// token and a user id before the profile is fetched, while a profile answer needs only its code.
TEST(LoginAnswer, AnswersAreReadWithoutStoringOrSending) {
  using Step = HMLoginAnswer::Step;
  // Has no hx_passwd and must still lead to the profile step, so that field is not required.
  const QString ok = R"({"code":0,"access_token":"t","user_id":"u","hx_account":"h"})";
  struct Case {
    const char* what;
    // The three services' readers share this signature, so one table can hold them all. The
    // arguments are the HTTP status, the body text and the request name.
    HMLoginAnswer (*read)(qint64, const QString&, const QString&);
    qint64 status;
    QString text;
    QString name;
    Step step;
    int flag;
  };
  // A user id may be text or a whole number, so 1.5 is refused, and a token given as a number is
  // refused as well. A null text stands for a body that could not be decoded. Unknown request
  // names are ignored by the password reader at status 200, while the third-party reader reports a
  // 500 even for a name it doesn't know. The Nuvaro answers carry no code at all, so a text token
  // is enough there.
  const Case cases[] = {
      {"password login", &HMHttpServiceLogin::readAnswer, 200, ok, "LoginByZoduzAvor",
       Step::FetchProfile, 1},
      {"auto-login without a user id", &HMHttpServiceLogin::readAnswer, 200,
       R"({"code":0,"access_token":"t"})", "AutoLogin", Step::Report, 1},
      {"a user id that is not whole", &HMHttpServiceLogin::readAnswer, 200,
       R"({"code":0,"access_token":"t","user_id":1.5})", "LoginByCaptcha", Step::Report, 1},
      {"a token that is not text", &HMHttpServiceLogin::readAnswer, 200,
       R"({"code":0,"access_token":5,"user_id":"u"})", "LoginByCaptcha", Step::Report, 1},
      {"profile", &HMHttpServiceLogin::readAnswer, 200, R"({"code":0})", "LoginInfo",
       Step::ApplyProfile, 0},
      {"profile code 0.5", &HMHttpServiceLogin::readAnswer, 200, R"({"code":0.5})", "LoginInfo",
       Step::Report, 1},
      {"profile not valid UTF-8", &HMHttpServiceLogin::readAnswer, 200, QString(), "LoginInfo",
       Step::Report, 1},
      {"another request", &HMHttpServiceLogin::readAnswer, 200, ok, "Other", Step::Ignore, 1},
      {"social login", &HMHttpServiceThirdLogin::readAnswer, 200, ok, "SHToken",
       Step::FetchProfile, 1},
      {"social login without a token", &HMHttpServiceThirdLogin::readAnswer, 200,
       R"({"code":0,"user_id":"u"})", "SHToken", Step::Report, 1},
      {"social profile", &HMHttpServiceThirdLogin::readAnswer, 200, R"({"code":"0"})", "SHInfo",
       Step::ApplyProfile, 0},
      {"social refusal of another request", &HMHttpServiceThirdLogin::readAnswer, 500, ok,
       "Other", Step::Report, 1},
      {"TV-brand token", &HMHttpServiceNuvaroLogin::readAnswer, 200, R"({"access_token":"t"})",
       "NuvaroToken", Step::FetchProfile, 1},
      {"TV-brand token that is not text", &HMHttpServiceNuvaroLogin::readAnswer, 200,
       R"({"access_token":12})", "NuvaroToken", Step::Report, 1},
      {"TV-brand information", &HMHttpServiceNuvaroLogin::readAnswer, 200, R"({"a":1})",
       "NuvaroInfo", Step::Report, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HMLoginAnswer r = c.read(c.status, c.text, c.name);
    EXPECT_EQ(r.step, c.step);
    // Only a report hands its flag to the delegate, so the flags written in the other rows are not
    // compared.
    if (r.step == Step::Report) {
      EXPECT_EQ(r.flag, c.flag);
    }
  }
  // Reads the accepted answer once more to see that the values reach the fields the next step
  // takes them from.
  const HMLoginAnswer r = HMHttpServiceLogin::readAnswer(200, ok, "LoginByZoduzAvor");
  EXPECT_EQ(r.fields.accessToken, "t");
  EXPECT_EQ(r.fields.userId, "u");
  EXPECT_EQ(r.fields.hxAccount, "h");
  // Reading touched nothing.
  EXPECT_EQ(HMUserData::sharedInstance().sh_AccessToken(), "");
}

// The login must finish its work on the user record even when nobody is left to hear the result.
TEST_F(Login, DelegateThatWentAwayReceivesNothingButTheRecordIsKept) {
  fake.on(kLogin, FakeAnswer::json(kLoginOk));
  // Holding the profile answer back by 500 ms of test time keeps the login unfinished until the
  // probe is gone.
  fake.on(kHttpServiceLoginProfile, FakeAnswer::json(kHttpServiceLoginProfileOk).after(500));
  auto login = std::make_shared<HMHttpServiceLogin>();
  {
    // The only owning pointer this test keeps to the probe ends with the block, while the service
    // lives on outside it.
    auto gone = std::make_shared<LoginProbe>();
    login->setDelegate(std::static_pointer_cast<HMHttpServiceLoginDelegate>(gone));
    login->loginZoduzAvorWithUsername_password("13800000000", "pw");
  }
  // Moving the clock before the profile request has arrived could use up the 500 ms before the
  // delayed answer is scheduled.
  ASSERT_TRUE(fake.waitForCount(kHttpServiceLoginProfile, 1));
  hc::test::advance(500);
  EXPECT_TRUE(
      hc::test::waitUntil([&] { return HMUserData::sharedInstance().sh_Nickname() == "Neo"; }));
  EXPECT_EQ(HMUserData::sharedInstance().sh_AccessToken(), "tok+/en 1");
}

// Both logins go through one service and one probe, so the second wait is for a total of two
// results.
TEST_F(Login, CaptchaAndAutoLoginSendTheirOwnTables) {
  fake.on(kCaptcha, FakeAnswer::json(kLoginOk));
  fake.on(kAuto, FakeAnswer::json(kLoginOk));
  fake.on(kHttpServiceLoginProfile, FakeAnswer::json(kHttpServiceLoginProfileOk));
  auto login = std::make_shared<HMHttpServiceLogin>();
  login->setDelegate(std::static_pointer_cast<HMHttpServiceLoginDelegate>(probe));

  login->loginZoduzAvorWithMobile_captcha("13900000000", "123456");
  EXPECT_EQ(HMUserData::sharedInstance().sh_Username(), "13900000000");
  // A captcha login has no password, so the stored one becomes null and doesn't keep an earlier
  // value.
  EXPECT_TRUE(HMUserData::sharedInstance().sh_Password().isNull());
  ASSERT_TRUE(waitResults(1));
  const RecordedRequest c = *fake.last(kCaptcha);
  EXPECT_EQ(c.method, "POST");
  EXPECT_TRUE(WebServicesFake::signatureValid(c, suffix()));
  EXPECT_EQ(c.json(), (QJsonObject{{"mobile", "13900000000"}, {"bid", 2}, {"captcha", "123456"}}));

  // The captcha login has already set the state to 1. Without this reset, the check after the
  // automatic login would pass on that leftover value.
  HMUserData::sharedInstance().setShUserState(0);
  // Takes no arguments: the user id and the token come from the stored record, so a login must
  // have been stored before it.
  login->autoLogin();
  EXPECT_EQ(HMUserData::sharedInstance().shUserState(), 1);
  ASSERT_TRUE(waitResults(2));
  const RecordedRequest a = *fake.last(kAuto);
  EXPECT_EQ(a.method, "GET");
  EXPECT_TRUE(a.body.isEmpty());
  EXPECT_EQ(httpServiceLoginKeySet(a),
            (QSet<QString>{"appkey", "time", "uid", "ak", "vuid", "sign"}));
  EXPECT_EQ(a.query("ak"), "tok+/en 1");  // the token stored by the captcha login
  EXPECT_TRUE(WebServicesFake::signatureValid(a, suffix()));
  for (const Result& r : probe->results.all()) EXPECT_EQ(r.flag, 0);
  // One profile request for each of the two logins.
  EXPECT_EQ(fake.count(kHttpServiceLoginProfile), 2);
}

// The kind chooses the ext_from text, such as "wechat" for 2 and "qq" for 3, and comes back
// unchanged with the result, so the caller can tell which login it belongs to.
TEST_F(Login, SocialAccountLoginBuildsItsBodyAndReportsItsKind) {
  fake.on(kThird, FakeAnswer::json(kLoginOk));
  fake.on(kHttpServiceLoginProfile, FakeAnswer::json(kHttpServiceLoginProfileOk));
  auto third = std::make_shared<HMHttpServiceThirdLogin>();
  third->setDelegate(std::static_pointer_cast<HMHttpServiceThirdLoginDelegate>(probe));

  third->loginThirdAccountWithOpenId_type_nickname_avatar("open-1", 2, "Nick", "http://a/b.png");
  EXPECT_EQ(HMUserData::sharedInstance().shUserState(), 1);
  ASSERT_TRUE(waitResults(1));
  const RecordedRequest t = *fake.last(kThird);
  // Unlike the password login, this query carries no vuid.
  EXPECT_EQ(t.queryKeys(), (QStringList{"appkey", "time", "sign"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(t, suffix()));
  EXPECT_EQ(t.json(), (QJsonObject{{"ext_from", "wechat"},
                                   {"ext_id", "open-1"},
                                   {"nick_name", "Nick"},
                                   {"avatar", "http://a/b.png"}}));
  EXPECT_EQ(fake.last(kHttpServiceLoginProfile)->query("ak"), "tok+/en 1");

  // A missing nickname ends the body there; an unknown kind sends an empty object and
  // whatever the passport answers comes back with that kind.
  third->loginThirdAccountWithOpenId_type_nickname_avatar("open-2", 3, QString(), "x");
  ASSERT_TRUE(waitResults(2));
  // The avatar "x" was passed in but is missing too: the fields are added in order and stop at the
  // first missing one.
  EXPECT_EQ(fake.last(kThird)->json(), (QJsonObject{{"ext_from", "qq"}, {"ext_id", "open-2"}}));
  fake.on(kThird, FakeAnswer::json(QJsonObject{{"code", 40001}}));
  third->loginThirdAccountWithOpenId_type_nickname_avatar("open-3", 7, "n", "a");
  ASSERT_TRUE(waitResults(3));
  const RecordedRequest seven = *fake.last(kThird);
  // The body is still a valid JSON object without members, not an empty body.
  EXPECT_TRUE(seven.bodyIsJson());
  EXPECT_TRUE(seven.json().isEmpty());

  const auto results = probe->results.all();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].flag, 0);
  EXPECT_EQ(results[0].type, 2);
  EXPECT_EQ(results[1].type, 3);
  EXPECT_EQ(results[2].flag, 1);
  EXPECT_EQ(results[2].type, 7);
  // A refusal passes the answer on, so the caller can read the refusal code from it.
  EXPECT_EQ(results[2].dic.value("code").toInt(), 40001);
  for (const Result& r : results) EXPECT_TRUE(r.onMain);

  // Accepted without a user id: a failure, the stored login stays, no profile is asked.
  HMUserData::sharedInstance().setSh_AccessToken("kept");
  // Earlier logins in this test have already fetched profiles, so only an unchanged count shows
  // that this one did not.
  const int profiles = fake.count(kHttpServiceLoginProfile);
  fake.on(kThird, FakeAnswer::json(QJsonObject{{"code", 0}, {"access_token", "t"}}));
  third->loginThirdAccountWithOpenId_type_nickname_avatar("open-4", 2, "n", "a");
  ASSERT_TRUE(waitResults(4));
  EXPECT_EQ(probe->results.all()[3].flag, 1);
  EXPECT_EQ(HMUserData::sharedInstance().sh_AccessToken(), "kept");
  EXPECT_EQ(fake.count(kHttpServiceLoginProfile), profiles);
  // Kind 0 has no name and gives a null string, which is stricter than an empty one.
  EXPECT_TRUE(HMHttpServiceThirdLogin::stringTypeWith(0).isNull());
  EXPECT_EQ(HMHttpServiceThirdLogin::stringTypeWith(1), "nuvaro");
  EXPECT_EQ(HMHttpServiceThirdLogin::stringTypeWith(4), "weibo");
}

// The cipher text goes into a form body, where its plus and slash must be escaped exactly once.
// The test then follows the token into the second request and goes through the ways in which the
// first one can fail.
TEST_F(Login, TvBrandLoginEscapesTheCipherOnceAndReportsOnTheRequestQueue) {
  const QString secret = platform::core::Settings::shared().string("keys.tvBrandClientSecret");
  const QString clientId = platform::core::Settings::shared().string("keys.tvBrandClientId");
  // A password whose cipher text holds both "+" and "/".
  QString password;
  // Tries pw0, pw1 and so on until the cipher text has both characters. This relies on the login
  // producing the same cipher text again from the same password and secret. If 10000 tries find
  // none, the password stays empty and the assertion below stops the test.
  for (int i = 0; i < 10000 && password.isEmpty(); ++i) {
    const QString candidate = "pw" + QString::number(i);
    const QString c = HMText::encryptAES(candidate, secret).value_or("");
    if (c.contains('+') && c.contains('/')) password = candidate;
  }
  ASSERT_FALSE(password.isEmpty());

  fake.on(kNuvaroLogin, FakeAnswer::json(QJsonObject{{"access_token", "nv+tok"}}));
  fake.on(kNuvaroInfo, FakeAnswer::json(QJsonObject{{"nick_name", "TV user"}, {"open_id", "o1"}}));
  auto nuvaro = std::make_shared<HMHttpServiceNuvaroLogin>();
  nuvaro->setDelegate(std::static_pointer_cast<HMHttpServiceNuvaroLoginDelegate>(probe));
  // Kept to show at the end of the successful login that the token it received was not stored in
  // the user record.
  const QString userBefore = HMUserData::sharedInstance().sh_AccessToken();
  // The account holds an ampersand and an equals sign. Left unescaped, they would split off a
  // second password field, and the form would have three items and not two.
  nuvaro->loginNuvaroWithUsername_password("me+tv@example.com&password=x", password);
  ASSERT_TRUE(waitResults(1));

  const RecordedRequest l = *fake.last(kNuvaroLogin);
  EXPECT_EQ(l.method, "POST");
  EXPECT_TRUE(WebServicesFake::groupedSignatureValid(l, clientId, secret));
  EXPECT_EQ(l.query("time").toLongLong(), hc::test::clock().nowSeconds());
  EXPECT_TRUE(l.body.contains("%2B"));
  EXPECT_TRUE(l.body.contains("%2F"));
  // %25 is an escaped percent sign. Escaping twice would turn %2B into %252B, and the server would
  // then decode it to "%2B" and not to a plus.
  EXPECT_FALSE(l.body.contains("%25"));  // nothing escaped twice
  EXPECT_EQ(l.formItems().size(), 2);    // a typed account cannot add a field
  EXPECT_EQ(l.form("mobile_email"), "me+tv@example.com&password=x");
  // Decoding the form once and then decrypting must give back the typed password, which covers the
  // escaping and the encryption together.
  EXPECT_EQ(WebServicesFake::decryptTvBrandPassword(l.form("password"), secret), password);
  EXPECT_EQ(fake.last(kNuvaroInfo)->query("access_token"), "nv+tok");

  auto results = probe->results.all();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].flag, 0);
  // The callback comes on the request's queue, so a delegate that touches the user interface has
  // to move to main itself.
  EXPECT_FALSE(results[0].onMain);
  EXPECT_EQ(results[0].dic.value("nick_name").toString(), "TV user");
  EXPECT_EQ(HMUserData::sharedInstance().sh_AccessToken(), userBefore);

  // Refusals: a 500 reports at once; a token answer without a token is a refusal.
  fake.on(kNuvaroLogin, FakeAnswer::json(QJsonObject{{"error", "x"}}, 500));
  nuvaro->loginNuvaroWithUsername_password("a", "b");
  ASSERT_TRUE(waitResults(2));
  fake.on(kNuvaroLogin, FakeAnswer::json(QJsonObject{{"msg", "no token"}}));
  nuvaro->loginNuvaroWithUsername_password("a", "b");
  ASSERT_TRUE(waitResults(3));
  fake.on(kNuvaroLogin, FakeAnswer::dropped());
  nuvaro->loginNuvaroWithUsername_password("a", "b");
  ASSERT_TRUE(waitResults(4));
  results = probe->results.all();
  // Index 0 is still the successful login. The 500 gives flag 1 and passes its own object on, the
  // 200 without a token also gives 1, and the dropped request gives 2.
  EXPECT_EQ(results[1].flag, 1);
  EXPECT_EQ(results[1].dic.value("error").toString(), "x");
  EXPECT_EQ(results[2].flag, 1);
  EXPECT_EQ(results[3].flag, 2);
  // Only the first login got as far as the information request; the three failures ended before
  // it.
  EXPECT_EQ(fake.count(kNuvaroInfo), 1);
}
