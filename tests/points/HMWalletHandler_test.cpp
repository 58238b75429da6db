// The wallet service's client against the web-services fake: what each reply gives the
// caller, what the requests carry, and the whole withdrawal against the stateful fake.

#include "HMWalletHandler.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include "HMUserData.h"
#include "PayServicesFake.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

// Drives the wallet client's calls one at a time against a fake server and compares both the
// callback's outcome and the recorded request. The small factories below package each client call
// as a function taking only a callback, so tables of cases can hold them; a recorder turns the
// callback into an Outcome that a test can wait on. The first tests program fixed replies per
// path, while the withdrawal test lets a stateful fake answer, so its steps depend on their order.
// The signing suffix is read from the settings, and the signature checks and the stateful fake
// share it.
QString walletHandlerSuffix() {
  return platform::core::Settings::shared().string("keys.mallSuffix");
}

// What one callback delivered. Waits poll "called", while "calls" counts the invocations, so a
// reply reported twice can be told from one reported once.
struct Outcome {
  bool called = false;
  int calls = 0;
  bool success = false;
  HMWalletResult result;
};

// The callback writes through a reference, so the Outcome must outlive the request; the tests
// therefore wait for "called" before it leaves scope.
HMWalletBlock walletHandlerRecorder(Outcome& o) {
  return [&o](bool success, const HMWalletResult& result) {
    o.called = true;
    ++o.calls;
    o.success = success;
    o.result = result;
  };
}

// These values come back in later expectations: the id as "uid", the token as "ak" and the mobile
// as "tel_number". The id must also equal the one given to WalletServicesFake in the withdrawal
// test.
void walletHandlerLogIn() {
  auto& user = HMUserData::sharedInstance();
  user.setSh_UserID("u7");
  user.setSh_AccessToken("token-7");
  user.setSh_Mobile("13800000000");
}

// Results alike: the same kind and value (a transport failure by its code).
bool same(const HMWalletResult& a, const HMWalletResult& b) {
  // Comparing the alternatives first is what lets the visitor below use std::get<T>(b), which
  // would throw if b held another type.
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, platform::net::HttpError>) {
          return x.code == std::get<T>(b).code;
        } else if constexpr (std::is_same_v<T, std::monostate>) {
          return true;
        } else {
          return x == std::get<T>(b);
        }
      },
      a);
}

using Call = std::function<void(HMWalletBlock)>;

// Nothing is sent when the factory runs; the request starts when the returned function is invoked
// with a callback.
Call balance() {
  return [](HMWalletBlock b) { HMWalletHandler::hm_checkBalanceWithBlock(b); };
}
Call detail() {
  // Page 2 with size 10 is fixed here, and the request test looks for the same two numbers in the
  // query.
  return [](HMWalletBlock b) {
    HMWalletHandler::hm_getWalletDetailWithPageIndex_pageSize_block(2, 10, b);
  };
}
Call binding() {
  return [](HMWalletBlock b) { HMWalletHandler::hm_checkBindedAliPayAccountWithBlock(b); };
}
Call bind() {
  // The same name and account are expected in the request body and, in the withdrawal test, in the
  // binding read back afterwards.
  return [](HMWalletBlock b) {
    HMWalletHandler::hm_bindAliPayAccountWithName_account_block("张三", "zs@example.com", b);
  };
}
Call code() {
  return
      [](HMWalletBlock b) { HMWalletHandler::hm_sendCaptchaToMobile_withBlock("13800000000", b); };
}
// The captcha is fixed at "1234", which the stateful fake refuses with 102; the successful
// withdrawal passes the fake's own code instead.
Call cash() {
  return [](HMWalletBlock b) { HMWalletHandler::hm_getCashWithCaptcha_block("1234", b); };
}

}  // namespace

// The flag does not mean the same for each call: a refused detail or binding query still gives
// true with an empty result, while a refused balance, bind or captcha gives false. Cash requests
// carry an HMWalletCashError even when paid, with code 0. A missing or fractional code becomes -1,
// so 0.5 is not cut down to 0 and taken as paid. In the detail page, the entry whose money is the
// string "9" is dropped, leaving two of three, and a has_more of 1 counts as true.
TEST(HMWalletHandler, EachReplyGivesItsFlagAndResult) {
  WebServicesFake fake;
  fake.useForAllServers();
  walletHandlerLogIn();
  const HMWalletResult none = std::monostate();
  const struct {
    const char* what;
    QString path;
    Call call;
    QJsonObject reply;
    bool success;
    // The rows write totals as qint64 so that the variant holds its integer alternative; same()
    // compares the alternative before the value.
    HMWalletResult result;
  } cases[] = {
      {"balance 0",
       "/wallet/v1/get/total-money",
       balance(),
       {{"code", 0}, {"total_money", 0}},
       true,
       qint64(0)},
      {"balance in fen",
       "/wallet/v1/get/total-money",
       balance(),
       {{"code", 0}, {"total_money", 123456}},
       true,
       qint64(123456)},
      {"balance refused", "/wallet/v1/get/total-money", balance(), {{"code", 5}}, false, none},
      {"balance without code",
       "/wallet/v1/get/total-money",
       balance(),
       {{"total_money", 7}},
       false,
       none},
      {"empty detail",
       "/wallet/v1/get/money-detail",
       detail(),
       {{"code", 0}, {"has_more", false}, {"data", QJsonArray()}},
       true,
       HMWalletDetailList{false, {}}},
      {"detail page",
       "/wallet/v1/get/money-detail",
       detail(),
       {{"code", 0},
        {"has_more", 1},
        {"data", QJsonArray{QJsonObject{{"money", 500}, {"detail", "返现"}, {"time", "t1"}},
                            QJsonObject{{"money", "9"}, {"detail", "no number"}, {"time", "t"}},
                            QJsonObject{{"money", -2000}, {"detail", "提现"}, {"time", "t2"}}}}},
       true,
       HMWalletDetailList{true, {{500, "返现", "t1"}, {-2000, "提现", "t2"}}}},
      {"detail refused", "/wallet/v1/get/money-detail", detail(), {{"code", 3}}, true, none},
      {"detail without code",
       "/wallet/v1/get/money-detail",
       detail(),
       {{"has_more", false}},
       true,
       none},
      {"nothing bound",
       "/wallet/v1/alipay/get",
       binding(),
       {{"code", 0}, {"has_row", false}, {"alipay_name", "x"}},
       true,
       HMWalletBinding{"", ""}},
      {"no has_row",
       "/wallet/v1/alipay/get",
       binding(),
       {{"code", 0}, {"alipay_name", "x"}, {"alipay_number", "y"}},
       true,
       HMWalletBinding{"", ""}},
      {"bound",
       "/wallet/v1/alipay/get",
       binding(),
       {{"code", 0},
        {"has_row", true},
        {"alipay_name", "张三"},
        {"alipay_number", "zs@example.com"}},
       true,
       HMWalletBinding{"张三", "zs@example.com"}},
      {"binding refused", "/wallet/v1/alipay/get", binding(), {{"code", 9}}, true, none},
      {"bind", "/wallet/v1/alipay/relation", bind(), {{"code", 0}}, true, none},
      {"bind refused", "/wallet/v1/alipay/relation", bind(), {{"code", 1}}, false, none},
      {"code sent", "/wallet/v1/push/codes", code(), {{"code", 0}}, true, none},
      {"code refused", "/wallet/v1/push/codes", code(), {{"code", 2}}, false, none},
      {"code without code", "/wallet/v1/push/codes", code(), {}, false, none},
      {"cash 102",
       "/wallet/v1/alipay/get-cash",
       cash(),
       {{"code", 102}, {"msg", "验证码错误"}},
       false,
       HMWalletCashError{"验证码错误", 102}},
      {"cash paid",
       "/wallet/v1/alipay/get-cash",
       cash(),
       {{"code", 0}},
       true,
       HMWalletCashError{"", 0}},
      // Without "code" a cash request is not paid out.
      {"cash without code",
       "/wallet/v1/alipay/get-cash",
       cash(),
       {{"msg", "?"}},
       false,
       HMWalletCashError{"?", -1}},
      {"cash with a fractional code",
       "/wallet/v1/alipay/get-cash",
       cash(),
       {{"code", 0.5}},
       false,
       HMWalletCashError{"", -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Several rows share a path, so the reply is set again just before each call.
    fake.on(c.path, FakeAnswer::json(c.reply));
    // A fresh Outcome for each row keeps an earlier row's "called" from ending the wait at once.
    Outcome o;
    c.call(walletHandlerRecorder(o));
    ASSERT_TRUE(hc::test::waitUntil([&] { return o.called; }));
    EXPECT_EQ(o.success, c.success);
    EXPECT_TRUE(same(o.result, c.result)) << o.result.index() << " vs " << c.result.index();
    EXPECT_EQ(o.calls, 1);
  }
}

// The stalled case at the end counts on the three balance requests made before it, so adding or
// removing a failure case changes the count it waits for.
TEST(HMWalletHandler, SignedQueryApartFromTheBodyAndTransportFailures) {
  WebServicesFake fake;
  fake.useForAllServers();
  walletHandlerLogIn();
  for (const char* path : {"/wallet/v1/get/money-detail", "/wallet/v1/alipay/relation",
                           "/wallet/v1/alipay/get-cash", "/wallet/v1/push/codes"}) {
    // A bare success is enough here, since these cases look at what was sent and not at the
    // result.
    fake.on(path, FakeAnswer::json(QJsonObject{{"code", 0}}));
  }
  const struct {
    QString path;
    Call call;
    QByteArray method;
    // Listed in alphabetical order except for "sign", which stands last, to match the partial sort
    // below.
    QStringList query;
    QJsonObject body;
  } cases[] = {
      {"/wallet/v1/get/money-detail",
       detail(),
       "GET",
       {"ak", "appkey", "page_index", "page_size", "time", "uid", "sign"},
       {}},
      {"/wallet/v1/alipay/relation",
       bind(),
       "POST",
       {"ak", "appkey", "time", "uid", "sign"},
       {{"uid", "u7"}, {"alipay_uname", "张三"}, {"alipay_number", "zs@example.com"}}},
      {"/wallet/v1/alipay/get-cash",
       cash(),
       "POST",
       {"ak", "appkey", "time", "uid", "sign"},
       {{"uid", "u7"}, {"tel_number", "13800000000"}, {"tel_code", "1234"}}},
      {"/wallet/v1/push/codes",
       code(),
       "POST",
       {"ak", "appkey", "time", "uid", "sign"},
       {{"number", "13800000000"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    Outcome o;
    c.call(walletHandlerRecorder(o));
    ASSERT_TRUE(hc::test::waitUntil([&] { return o.called; }));
    const auto r = fake.last(c.path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->method, c.method);
    QStringList keys = r->queryKeys();
    // The last key is left out of the sort, so the order of the others doesn't matter but "sign"
    // must come last. A full sort would put "sign" before "time" and lose that check. The range
    // needs at least one key.
    std::sort(keys.begin(), keys.end() - 1);
    EXPECT_EQ(keys, c.query);
    EXPECT_TRUE(WebServicesFake::signatureValid(*r, walletHandlerSuffix()));
    EXPECT_EQ(r->query("uid"), "u7");
    EXPECT_EQ(r->query("ak"), "token-7");
    if (c.method == "POST") {
      EXPECT_TRUE(r->bodyIsJson());
      // The whole object is compared, so an extra or missing field fails. The relation and cash
      // bodies repeat the "uid" that is also in the query.
      EXPECT_EQ(r->json(), c.body);
    } else {
      EXPECT_TRUE(r->body.isEmpty());
    }
  }
  // The page numbers are integers in the query.
  EXPECT_EQ(fake.last("/wallet/v1/get/money-detail")->query("page_index"), "2");
  EXPECT_EQ(fake.last("/wallet/v1/get/money-detail")->query("page_size"), "10");

  // A dropped connection, a refused status and a body that is no JSON: (NO, the error).
  for (const FakeAnswer& answer :
       {FakeAnswer::dropped(), FakeAnswer::json(QJsonObject(), 500), FakeAnswer::text("<html>")}) {
    fake.on("/wallet/v1/get/total-money", answer);
    Outcome o;
    balance()(walletHandlerRecorder(o));
    ASSERT_TRUE(hc::test::waitUntil([&] { return o.called; }));
    EXPECT_FALSE(o.success);
    EXPECT_TRUE(std::holds_alternative<platform::net::HttpError>(o.result));
  }
  // A server that never answers: the 10 s time-out ends it.
  fake.on("/wallet/v1/get/total-money", FakeAnswer::stalled());
  Outcome o;
  balance()(walletHandlerRecorder(o));
  // Three requests came from the failures above, so the fourth is the stalled one. Waiting for it
  // to reach the fake makes sure the request is out before the clock moves.
  ASSERT_TRUE(fake.waitForCount("/wallet/v1/get/total-money", 4));
  // One millisecond past the 10 s limit.
  hc::test::advance(10001);
  ASSERT_TRUE(hc::test::waitUntil([&] { return o.called; }));
  ASSERT_TRUE(std::holds_alternative<platform::net::HttpError>(o.result));
  EXPECT_EQ(std::get<platform::net::HttpError>(o.result).code, -1001);
}

// Each step builds on the state left by the one before: 12345 fen at the start, an account bound,
// a captcha sent, one refused attempt, then a payout that brings the balance to 0 and appears in
// the detail as -12345.
TEST(HMWalletHandler, AWithdrawalAgainstTheWalletService) {
  WebServicesFake fake;
  fake.useForAllServers();
  hc::fakes::WalletServicesFake wallet(fake, walletHandlerSuffix(), "u7");
  walletHandlerLogIn();
  auto run = [](const Call& call) {
    Outcome o;
    call(walletHandlerRecorder(o));
    // EXPECT is used because ASSERT returns without a value, which a lambda returning an Outcome
    // can't do.
    EXPECT_TRUE(hc::test::waitUntil([&] { return o.called; }));
    return o;
  };
  EXPECT_TRUE(same(run(balance()).result, HMWalletResult(qint64(12345))));
  EXPECT_TRUE(run(bind()).success);
  EXPECT_TRUE(
      same(run(binding()).result, HMWalletResult(HMWalletBinding{"张三", "zs@example.com"})));
  EXPECT_TRUE(run(code()).success);
  // A wrong code, then the code sent.
  EXPECT_TRUE(same(run(cash()).result, HMWalletResult(HMWalletCashError{"验证码错误", 102})));
  // Not made through cash(), whose captcha is fixed to the wrong one.
  Outcome paid;
  HMWalletHandler::hm_getCashWithCaptcha_block(hc::fakes::WalletServicesFake::kCode,
                                               walletHandlerRecorder(paid));
  ASSERT_TRUE(hc::test::waitUntil([&] { return paid.called; }));
  EXPECT_TRUE(paid.success);
  EXPECT_TRUE(same(run(balance()).result, HMWalletResult(qint64(0))));
  // Page 0 with two entries: hasMore shows that the history goes on beyond them, and the payout
  // just made comes first.
  const Outcome page = run([](HMWalletBlock b) {
    HMWalletHandler::hm_getWalletDetailWithPageIndex_pageSize_block(0, 2, b);
  });
  ASSERT_TRUE(std::holds_alternative<HMWalletDetailList>(page.result));
  const auto& list = std::get<HMWalletDetailList>(page.result);
  EXPECT_TRUE(list.hasMore);
  // Stops the test before items[0] is read from a list that is too short.
  ASSERT_EQ(list.items.size(), 2);
  EXPECT_EQ(list.items[0].money, -12345);
}

// Runs without the login helper, and the query carries neither "uid" nor "ak". The argument
// doesn't reach the body: the number sent is the one in the settings.
TEST(HMWalletHandler, TheSmsTemplateRequest) {
  WebServicesFake fake;
  fake.useForAllServers();
  fake.on("/sms/send-by-tpl", FakeAnswer::json(QJsonObject{{"code", 0}}));
  HMWalletHandler::hm_sendcaptchaToMobie("ignored");
  // This call takes no callback, so the test waits for the request to arrive at the fake.
  ASSERT_TRUE(fake.waitForCount("/sms/send-by-tpl", 1));
  const auto r = fake.last("/sms/send-by-tpl");
  EXPECT_EQ(r->method, "POST");
  // Compared unsorted, so the order of the keys counts here.
  EXPECT_EQ(r->queryKeys(), (QStringList{"appkey", "time", "sign"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(*r, walletHandlerSuffix()));
  auto& settings = platform::core::Settings::shared();
  // Template id and number are read from the settings, so the expectation follows the
  // configuration. The mobile is sent as an array of one, and "args" as an empty object.
  EXPECT_EQ(r->json(),
            (QJsonObject{{"tpl_id", settings.integer("wallet.smsTemplateId")},
                         {"mobile", QJsonArray{settings.string("wallet.smsTemplateMobile")}},
                         {"args", QJsonObject()}}));
}
