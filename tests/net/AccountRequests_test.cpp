/*
 * Drives the account services (registration, text message codes, password reset, profile updates)
 * against a fake web server and checks both ends: the request as recorded and the result as handed
 * to the delegate. The fixture routes the servers to the fake and fills the shared user record,
 * and make() ties a service to one probe that logs callbacks in order. Flag 0 means accepted, 1
 * answered but refused or unusable, 2 not answered. Waits count results from the start of the
 * test, so each further call waits for one more. Stalled requests end when the test clock is moved
 * on.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "HMHttpServiceMessage.h"
#include "HMHttpServiceRegister.h"
#include "HMHttpServiceRetrievePassword.h"
#include "HMHttpServiceUserinfo.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "NetTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;
using nettest::Result;
using nettest::Results;

namespace {

const QString kInvite = "/v1/user/invitation-code/validate";
const QString kRegister = "/v1/user/register/mobile";
const QString kAccountRequestsProfile = "/v1/user/profile/get";
const QString kSend = "/v1/captcha/mobile/send";
const QString kCheck = "/v1/captcha/mobile/validate";
const QString kReset = "/v1/user/password-reset/mobile";
const QString kNickname = "/v1/user/profile/update";
const QString kAvatar = "/v1/user/avatar-base64/upload";
const QString kTvAvatar = "/api/user/avatar";

// The token holds "+" and "/", which change or break in a query that is not escaped. The user id
// is a number here but is expected as the text "2002" in the next request.
const QJsonObject kRegisterOk{{"code", 0},
                              {"access_token", "new+token/1"},
                              {"user_id", 2002},
                              {"hx_account", "hx-2002"},
                              {"hx_passwd", "hxpw"}};
const QJsonObject kAccountRequestsProfileOk{{"code", 0}, {"nick_name", "Trinity"}};
const QJsonObject kOk{{"code", 0}};
// Sent with status 200 by default, so the refusal can be told just from the code in the body.
const QJsonObject kRefused{{"code", 20003}, {"msg", "no"}};

// Kinds of result, told apart in one probe.
enum Kind { CheckInvite, Register, SendCaptcha, CheckCaptcha, Retrieve, Userinfo };

// One object implements all four delegate interfaces, so callbacks of different services land in a
// single list and their order can be checked. The kind tells which callback was used.
struct AccountRequestsProbe : HMHttpServiceRegisterDelegate,
                              HMHttpServiceMessageDelegate,
                              HMHttpServiceRetrievePasswordDelegate,
                              HMHttpServiceUserinfoDelegate {
  Results results;
  void add(Kind k, int flag, const QJsonObject& dic) {
    // The thread is noted inside the callback itself, which is the one place where it can be seen
    // which thread the service reports on.
    results.add({flag, k, dic, platform::core::isMainThread()});
  }
  void resultOfCheckInvite_resultInfo(int f, const QJsonObject& d) override {
    add(CheckInvite, f, d);
  }
  void resultOfRegister_resultInfo(int f, const QJsonObject& d) override { add(Register, f, d); }
  void resultOfSendCaptcha_resultInfo(int f, const QJsonObject& d) override {
    add(SendCaptcha, f, d);
  }
  void resultOfCheckCaptcha_resultInfo(int f, const QJsonObject& d) override {
    add(CheckCaptcha, f, d);
  }
  void resultOfRetrievepassword_resultInfo(int f, const QJsonObject& d) override {
    add(Retrieve, f, d);
  }
  void resultOfUpdateUserinfo_resultInfo(int f, const QJsonObject& d) override {
    add(Userinfo, f, d);
  }
};

// Shared ground for the tests below: a fake server, a probe and a user record with known values. A
// test makes its service with make(), calls it, waits with waitResults() or settle(), then reads
// the fake and the probe.
class AccountRequests : public ::testing::Test {
 protected:
  // Also called by hand between the cases of the registration failure test, so it must restore
  // every field that those cases check.
  void SetUp() override {
    fake.useForAllServers();
    HMUserData& user = HMUserData::sharedInstance();
    // State 0 lets the registration test see the change to 1.
    user.setShUserState(0);
    user.setSh_UserID("uid-7");
    // The space and the plus sign show whether the token is escaped properly: both must come back
    // unchanged from the recorded query.
    user.setSh_AccessToken("tok en+7");
  }
  static QString suffix() {
    return platform::core::Settings::shared().string("keys.passportSuffix");
  }
  // Waits for at least n results since the start of the test, not n new ones. Events are processed
  // once more afterwards so that a surplus callback already queued can still arrive and fail a
  // later size check.
  bool waitResults(std::size_t n) {
    const bool ok = hc::test::waitUntil([&] { return probe->results.size() >= n; });
    hc::test::processEvents();
    return ok;
  }
  // Runs until every request has been answered and its answer handled.
  static void settle() {
    // Order matters: an answer leaves the network first, may then be handled in the background,
    // and may end as an event on the main thread. A failed assertion here leaves settle() but does
    // not stop the calling test.
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    platform::core::waitForBackgroundWork();
    hc::test::processEvents();
  }
  // T is the service and D the delegate interface it expects. The cast has to name D because the
  // probe has four bases, and the resulting pointer shares ownership with the fixture's probe.
  template <typename T, typename D>
  std::shared_ptr<T> make() {
    auto r = std::make_shared<T>();
    r->setDelegate(std::static_pointer_cast<D>(probe));
    return r;
  }

  WebServicesFake fake;
  std::shared_ptr<AccountRequestsProbe> probe = std::make_shared<AccountRequestsProbe>();
};

}  // namespace

// Two requests lead to a single result: registration answers with the token and user id, these are
// stored, the profile is fetched with them, and then the delegate hears the outcome.
TEST_F(AccountRequests, RegistrationStoresTheLoginThenReportsTheProfileOnMain) {
  fake.on(kRegister, FakeAnswer::json(kRegisterOk));
  fake.on(kAccountRequestsProfile, FakeAnswer::json(kAccountRequestsProfileOk));
  auto reg = make<HMHttpServiceRegister, HMHttpServiceRegisterDelegate>();

  reg->registerWithPhoneNum_nickName_password_captcha_inviteNum("13800000001", "Neo", "pw 1",
                                                                "4321", QString());
  HMUserData& user = HMUserData::sharedInstance();
  // Checked before waiting for any answer, so the call itself must set the state, the name and the
  // password.
  EXPECT_EQ(user.shUserState(), 1);
  EXPECT_EQ(user.sh_Username(), "13800000001");
  EXPECT_EQ(user.sh_Password(), "pw 1");
  ASSERT_TRUE(waitResults(1));

  const RecordedRequest r = *fake.last(kRegister);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "time", "vuid", "sign"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));
  EXPECT_EQ(r.query("vuid"), HMIRSharedFunction::getUUIDString());
  // The null invitation code passed above must go out as an empty string, not be left out of the
  // body.
  EXPECT_EQ(r.json(), (QJsonObject{{"captcha", "4321"},
                                   {"mobile", "13800000001"},
                                   {"nick_name", "Neo"},
                                   {"password", "pw 1"},
                                   {"invitation", ""}}));
  // The profile is asked with the new account's token.
  const RecordedRequest p = *fake.last(kAccountRequestsProfile);
  EXPECT_EQ(p.queryKeys(), (QStringList{"appkey", "ak", "uid", "time", "sign"}));
  // These values come from the registration answer. Had the profile request been built before they
  // were stored, it would carry "tok en+7" and "uid-7" from SetUp().
  EXPECT_EQ(p.query("ak"), "new+token/1");
  EXPECT_EQ(p.query("uid"), "2002");
  EXPECT_TRUE(WebServicesFake::signatureValid(p, suffix()));

  const auto results = probe->results.all();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].type, Register);
  EXPECT_EQ(results[0].flag, 0);
  EXPECT_TRUE(results[0].onMain);
  // What the delegate gets is the body of the profile answer; the registration answer shows just
  // in the user record.
  EXPECT_EQ(results[0].dic, kAccountRequestsProfileOk);
  EXPECT_EQ(user.sh_AccessToken(), "new+token/1");
  EXPECT_EQ(user.sh_hx_account(), "hx-2002");
}

// Seven ways in which one of the two steps fails. Each must give exactly one callback, and the
// stored token tells whether the login was taken over.
TEST_F(AccountRequests, RegistrationFailuresReportOnceOnMain) {
  struct Case {
    const char* what;
    FakeAnswer reg;
    FakeAnswer profile;
    int flag;
    bool profileAsked;
    QString token;  // afterwards
  };
  // The "500" case carries the body of a successful registration, so that the status alone has to
  // turn it into a failure.
  const std::vector<Case> cases = {
      {"refused", FakeAnswer::json(kRefused), FakeAnswer::json(kAccountRequestsProfileOk), 1, false,
       "tok en+7"},
      {"500", FakeAnswer::json(kRegisterOk, 500), FakeAnswer::json(kAccountRequestsProfileOk), 1,
       false, "tok en+7"},
      {"not JSON", FakeAnswer::text("<html/>", 200, "text/html"),
       FakeAnswer::json(kAccountRequestsProfileOk), 1, false, "tok en+7"},
      // The login fields are kept although the profile step failed.
      {"profile refused", FakeAnswer::json(kRegisterOk), FakeAnswer::json(kRefused), 1, true,
       "new+token/1"},
      {"register unreachable", FakeAnswer::stalled(), FakeAnswer::json(kAccountRequestsProfileOk),
       2, false, "tok en+7"},
      // Accepted without the token or the user id: nothing stored, no profile asked.
      {"no token", FakeAnswer::json(QJsonObject{{"code", 0}, {"user_id", 2002}}),
       FakeAnswer::json(kAccountRequestsProfileOk), 1, false, "tok en+7"},
      {"no user id", FakeAnswer::json(QJsonObject{{"code", 0}, {"access_token", "t"}}),
       FakeAnswer::json(kAccountRequestsProfileOk), 1, false, "tok en+7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The "profile refused" case leaves "new+token/1" in the shared user record. Without a reset,
    // the following cases would find that token instead of "tok en+7". The recorded requests are
    // cleared as well, because the check of the profile request counts from zero.
    SetUp();
    fake.clearRequests();
    fake.on(kRegister, c.reg);
    fake.on(kAccountRequestsProfile, c.profile);
    // A probe per case, so the expected size is 1 each time and a late callback from an earlier
    // case cannot be taken for this one's.
    auto delegate = std::make_shared<AccountRequestsProbe>();
    auto reg = std::make_shared<HMHttpServiceRegister>();
    reg->setDelegate(std::static_pointer_cast<HMHttpServiceRegisterDelegate>(delegate));
    reg->registerWithPhoneNum_nickName_password_captcha_inviteNum("1", "n", "p", "c", "i");
    // The clock may move just after the request has reached the fake. Moved earlier, the time
    // would pass before the request was waiting and the timeout would not come.
    if (c.reg.stall) {
      ASSERT_TRUE(fake.waitForCount(kRegister, 1));
      hc::test::advance(10000);
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return delegate->results.size() >= 1; }));
    hc::test::processEvents();
    const auto results = delegate->results.all();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, Register);
    EXPECT_EQ(results[0].flag, c.flag);
    EXPECT_TRUE(results[0].onMain);
    if (c.flag == 2) {
      EXPECT_EQ(results[0].dic.value("error").toString(), "The request timed out.");
    }
    if (c.flag == 1 && c.profileAsked) {
      // The refusal must be the one from the profile step, since the registration itself was
      // accepted.
      EXPECT_EQ(results[0].dic, kRefused);
    }
    EXPECT_EQ(fake.count(kAccountRequestsProfile) > 0, c.profileAsked);
    EXPECT_EQ(HMUserData::sharedInstance().sh_AccessToken(), c.token);
  }
}

// Three queued answers are used up in order, one for each check: accepted, refused, then never
// answered.
TEST_F(AccountRequests, InvitationCheckKeepsTheCodeOneValueAndReportsItsOwnTransportFailure) {
  fake.queue(kInvite, FakeAnswer::json(kOk));
  fake.queue(kInvite, FakeAnswer::json(kRefused));
  fake.queue(kInvite, FakeAnswer::stalled());
  auto reg = make<HMHttpServiceRegister, HMHttpServiceRegisterDelegate>();

  // Unescaped, this code would split the query into "a" and a further parameter "b". The key list
  // and the value below show that it stays whole.
  reg->checkTheInviteCodeLegal("a&b=c");
  ASSERT_TRUE(waitResults(1));
  const RecordedRequest r = *fake.last(kInvite);
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "invitation", "time", "sign"}));
  EXPECT_EQ(r.query("invitation"), "a&b=c");
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));

  reg->checkTheInviteCodeLegal("X1");
  ASSERT_TRUE(waitResults(2));
  reg->checkTheInviteCodeLegal("X2");
  // The count covers the two earlier checks too, so 3 means that this one has arrived.
  ASSERT_TRUE(fake.waitForCount(kInvite, 3));
  hc::test::advance(10000);
  ASSERT_TRUE(waitResults(3));

  const auto results = probe->results.all();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].type, CheckInvite);
  EXPECT_EQ(results[0].flag, 0);
  EXPECT_EQ(results[1].type, CheckInvite);
  EXPECT_EQ(results[1].flag, 1);
  EXPECT_EQ(results[1].dic, kRefused);
  // Unanswered: the invitation check's own callback hears it, not the registration's.
  EXPECT_EQ(results[2].type, CheckInvite);
  EXPECT_EQ(results[2].flag, 2);
  EXPECT_EQ(results[2].dic.value("error").toString(), "The request timed out.");
  for (const Result& res : results) EXPECT_TRUE(res.onMain);
}

// This check has no callback, so the test cannot wait for a result. It waits for the request, lets
// everything settle, and then expects the probe to be still empty.
TEST_F(AccountRequests, AccountNameCheckGoesToTheTvBrandPassportAndReportsNothing) {
  fake.on("/zevapi/user/can-register", FakeAnswer::json(kOk));
  auto reg = make<HMHttpServiceRegister, HMHttpServiceRegisterDelegate>();
  reg->checkThePhoneNumAvailable("me+tv@example.com&x=1");
  ASSERT_TRUE(fake.waitForCount("/zevapi/user/can-register", 1));
  settle();
  const RecordedRequest r = *fake.last("/zevapi/user/can-register");
  EXPECT_EQ(r.method, "POST");
  // This server uses another signing scheme, with a client id and secret from the settings in
  // place of the suffix used elsewhere in these tests.
  EXPECT_TRUE(WebServicesFake::groupedSignatureValid(
      r, platform::core::Settings::shared().string("keys.tvBrandClientId"),
      platform::core::Settings::shared().string("keys.tvBrandClientSecret")));
  // The account name contains "+", "&" and "=". Without escaping, the form would hold a second
  // item "x", and the plus would be read as a space.
  EXPECT_EQ(r.formItems().size(), 1);
  EXPECT_EQ(r.form("mobile_email"), "me+tv@example.com&x=1");
  EXPECT_EQ(probe->results.size(), 0u);
}

// Each of the four business ids gives one send and one check, so the loop leaves 8 results: sends
// at even positions, checks at odd ones. The refusal is number 8, and the two transport failures
// are 9 and 10.
TEST_F(AccountRequests, SmsCodesAreSentAndCheckedWithEachBusinessId) {
  fake.on(kSend, FakeAnswer::json(kOk));
  fake.on(kCheck, FakeAnswer::json(kOk));
  auto sms = make<HMHttpServiceMessage, HMHttpServiceMessageDelegate>();
  std::size_t n = 0;
  for (qint64 bid : {1, 2, 3, 5}) {
    SCOPED_TRACE(bid);
    sms->sendCaptchaToPhone_withBid("13800000002", bid);
    ASSERT_TRUE(waitResults(++n));
    const RecordedRequest s = *fake.last(kSend);
    EXPECT_EQ(s.method, "POST");
    const QStringList keys = s.queryKeys();
    // Compared as a set, so the order of the keys does not matter here, unlike in the other key
    // checks.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{"appkey", "time", "vuid", "sign"}));
    EXPECT_TRUE(WebServicesFake::signatureValid(s, suffix()));
    EXPECT_EQ(s.json(), (QJsonObject{{"mobile", "13800000002"}, {"bid", bid}}));
    // The id has to travel as a JSON number; a quoted "1" would fail.
    EXPECT_TRUE(s.json().value("bid").isDouble());

    sms->checkTheCaptchaLegal_ofThePhone_withBid("654321", "13800000002", bid);
    ASSERT_TRUE(waitResults(++n));
    const RecordedRequest c = *fake.last(kCheck);
    EXPECT_EQ(c.queryKeys(), (QStringList{"appkey", "time", "sign"}));
    EXPECT_TRUE(WebServicesFake::signatureValid(c, suffix()));
    EXPECT_EQ(c.json(),
              (QJsonObject{{"mobile", "13800000002"}, {"bid", bid}, {"captcha", "654321"}}));
  }
  // A refusal with status 200 reports 1 with the answer.
  fake.on(kSend, FakeAnswer::json(kRefused));
  sms->sendCaptchaToPhone_withBid("13800000002", 1);
  ASSERT_TRUE(waitResults(++n));
  // A transport failure of either request reports 2 with the error text, so the pages
  // can take their spinner down.
  fake.on(kCheck, FakeAnswer::stalled());
  sms->checkTheCaptchaLegal_ofThePhone_withBid("1", "2", 3);
  // Four checks were sent in the loop, so this one is the fifth.
  ASSERT_TRUE(fake.waitForCount(kCheck, 5));
  hc::test::advance(10000);
  ASSERT_TRUE(waitResults(++n));
  // A dropped connection fails by itself, so the clock need not be moved as it is for a stalled
  // one.
  fake.on(kSend, FakeAnswer::dropped());
  sms->sendCaptchaToPhone_withBid("13800000002", 1);
  ASSERT_TRUE(waitResults(++n));
  settle();

  const auto results = probe->results.all();
  ASSERT_EQ(results.size(), 11u);
  EXPECT_EQ(results[9].type, CheckCaptcha);
  EXPECT_EQ(results[10].type, SendCaptcha);
  for (std::size_t i : {9u, 10u}) {
    EXPECT_EQ(results[i].flag, 2);
    EXPECT_TRUE(results[i].dic.value("error").isString());
    // Without a "code" the delegate can tell a failed transport from an answer by the server.
    EXPECT_FALSE(results[i].dic.contains("code"));
  }
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(results[i].type, i % 2 == 0 ? SendCaptcha : CheckCaptcha);
    EXPECT_EQ(results[i].flag, 0);
  }
  EXPECT_EQ(results[8].type, SendCaptcha);
  EXPECT_EQ(results[8].flag, 1);
  EXPECT_EQ(results[8].dic, kRefused);
  for (const Result& r : results) EXPECT_TRUE(r.onMain);
}

// The odd one out among these services: its callback is expected off the main thread. A delegate
// that touches widgets must therefore pass the result on to the main thread itself.
TEST_F(AccountRequests, PasswordResetReportsOnTheRequestQueue) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    int flag;
    QJsonObject dic;
  };
  // An unreachable server gives flag 2 with an empty dictionary here, where the registration and
  // text message services add an error text. A 404 page gives flag 1, also with nothing in the
  // dictionary, as its body is not JSON.
  const std::vector<Case> cases = {
      {"accepted", FakeAnswer::json(kOk), 0, kOk},
      {"refused with 200", FakeAnswer::json(kRefused), 1, kRefused},
      {"404 page", FakeAnswer::text("<html/>", 404, "text/html"), 1, {}},
      {"unreachable", FakeAnswer::stalled(), 2, {}},
  };
  auto reset = make<HMHttpServiceRetrievePassword, HMHttpServiceRetrievePasswordDelegate>();
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kReset, c.answer);
    reset->retrievePasswordWithMobile_captcha_newPassword("13800000003", "999", "new pw");
    if (c.answer.stall) {
      // n still counts the finished cases, so n + 1 is this request. In the last case n is 3 and
      // the fourth request is awaited.
      ASSERT_TRUE(fake.waitForCount(kReset, int(n) + 1));
      hc::test::advance(10000);
    }
    ASSERT_TRUE(waitResults(++n));
    // Cases run one after another and each is awaited, so the newest result belongs to this case.
    const Result r = probe->results.all().back();
    EXPECT_EQ(r.type, Retrieve);
    EXPECT_EQ(r.flag, c.flag);
    EXPECT_EQ(r.dic, c.dic);
    EXPECT_FALSE(r.onMain);
  }
  const RecordedRequest r = *fake.last(kReset);
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "time", "sign"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));
  EXPECT_EQ(r.json(),
            (QJsonObject{{"mobile", "13800000003"}, {"captcha", "999"}, {"password", "new pw"}}));
  EXPECT_EQ(probe->results.size(), cases.size());
}

// Both updates share one callback, so the kind of result cannot tell them apart; the order of the
// calls does. The flags 0, 1 for the nickname and 0, 2 for the avatar follow the queued answers.
TEST_F(AccountRequests, NicknameAndAvatarUpdatesSignTheUserTableAndReportOnMain) {
  fake.queue(kNickname, FakeAnswer::json(kOk));
  fake.queue(kNickname, FakeAnswer::json(kRefused));
  fake.queue(kAvatar, FakeAnswer::json(kOk));
  fake.queue(kAvatar, FakeAnswer::stalled());
  auto info = make<HMHttpServiceUserinfo, HMHttpServiceUserinfoDelegate>();

  info->updateUserNicknameWithString("Morpheus & co");
  ASSERT_TRUE(waitResults(1));
  const RecordedRequest nick = *fake.last(kNickname);
  EXPECT_EQ(nick.method, "POST");
  EXPECT_EQ(nick.queryKeys(), (QStringList{"appkey", "ak", "uid", "time", "sign"}));
  EXPECT_EQ(nick.query("ak"), "tok en+7");
  EXPECT_EQ(nick.query("uid"), "uid-7");
  // The time is taken from the test clock and must be compared before the clock is moved further
  // down.
  EXPECT_EQ(nick.query("time").toLongLong(), hc::test::clock().nowSeconds());
  EXPECT_TRUE(WebServicesFake::signatureValid(nick, suffix()));
  EXPECT_EQ(nick.json(), (QJsonObject{{"nick_name", "Morpheus & co"}}));
  info->updateUserNicknameWithString("x");
  ASSERT_TRUE(waitResults(2));

  info->updateAvatarWithBase64ImageString("aGVsbG8=");
  ASSERT_TRUE(waitResults(3));
  const RecordedRequest av = *fake.last(kAvatar);
  EXPECT_TRUE(WebServicesFake::signatureValid(av, suffix()));
  EXPECT_EQ(av.json(), (QJsonObject{{"avatar", "aGVsbG8="}}));
  info->updateAvatarWithBase64ImageString("x");
  ASSERT_TRUE(fake.waitForCount(kAvatar, 2));
  hc::test::advance(10000);
  ASSERT_TRUE(waitResults(4));

  const auto results = probe->results.all();
  ASSERT_EQ(results.size(), 4u);
  const int flags[] = {0, 1, 0, 2};
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].type, Userinfo);
    EXPECT_EQ(results[i].flag, flags[i]);
    EXPECT_TRUE(results[i].onMain);
  }
  EXPECT_EQ(results[1].dic, kRefused);
  // The error text marks the timed-out avatar upload.
  EXPECT_TRUE(results[3].dic.contains("error"));
  // The class leaves the user record to the screens.
  EXPECT_NE(HMUserData::sharedInstance().sh_Nickname(), "Morpheus & co");
}

TEST_F(AccountRequests, AvatarPictureGoesToTheTvBrandPassportAsOneJpegPart) {
  // The accepting answer has no "code" at all, so for this server success must not depend on one.
  // The second answer fails with status 500.
  fake.queue(kTvAvatar, FakeAnswer::json(QJsonObject{{"avatar", "http://a/1.jpg"}}));
  fake.queue(kTvAvatar, FakeAnswer::json(QJsonObject{{"error", "x"}}, 500));
  auto info = make<HMHttpServiceUserinfo, HMHttpServiceUserinfoDelegate>();
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);

  info->updateAvatarWithNewImage(image);
  ASSERT_TRUE(waitResults(1));
  const RecordedRequest r = *fake.last(kTvAvatar);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.queryKeys(), QStringList{"access_token"});
  EXPECT_EQ(r.query("access_token"), "tok en+7");
  const auto parts = r.multipart();
  ASSERT_EQ(parts.size(), 1);
  EXPECT_EQ(parts[0].name, "avatar");
  EXPECT_EQ(parts[0].fileName, "20240601000000.jpg");  // the virtual clock's local time
  EXPECT_EQ(parts[0].contentType, "image/jpeg");
  // FF D8 is the marker that opens a JPEG stream. Together with the decoding below it shows that
  // real JPEG data was sent, not merely a part labelled as such.
  EXPECT_TRUE(parts[0].data.startsWith("\xFF\xD8"));
  EXPECT_FALSE(QImage::fromData(parts[0].data, "JPG").isNull());

  info->updateAvatarWithNewImage(image);
  ASSERT_TRUE(waitResults(2));
  const auto results = probe->results.all();
  EXPECT_EQ(results[0].flag, 0);
  EXPECT_EQ(results[0].dic.value("avatar").toString(), "http://a/1.jpg");
  EXPECT_EQ(results[1].flag, 1);
  // The body of the failed upload, {"error": "x"}, is not passed on; the delegate gets the flag
  // alone.
  EXPECT_TRUE(results[1].dic.isEmpty());
  for (const Result& res : results) EXPECT_TRUE(res.onMain);
}
