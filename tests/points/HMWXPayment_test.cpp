// WeChat Pay: the signatures, the unified order as sent, the amount in fen, the IP
// address order, and whole payments against the web-services fake's unified order and
// the recording WeChat kit, which comes back by opening the app's URL.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>
#include <memory>

#include "HMIRSharedFunction.h"
#include "HMWXPaymentManager.h"
#include "HMWXPaymentUtil.h"
#include "PayServicesFake.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Keychain.h"
#include "platform/core/Settings.h"
#include "platform/kits/WeChatApi.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkFacts.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using hc::fakes::WeChatPayFake;
using platform::kits::RecordingWeChatApi;
using platform::kits::WeChatApi;
using platform::net::InterfaceAddress;
using platform::net::NetworkFacts;

namespace {

const QString kKey = "0123456789abcdefghijABCDEFGHIJ01";

QString setting(const QString& path) { return platform::core::Settings::shared().string(path); }

RecordingWeChatApi& kit() { return static_cast<RecordingWeChatApi&>(WeChatApi::shared()); }

struct Paid {
  int calls = 0;
  int code = 99;
  QString orderId;
};

HMWXPaymentManager::PayResultBlock wxPaymentRecorder(Paid& p) {
  return [&p](int code, const QString& orderId) {
    ++p.calls;
    p.code = code;
    p.orderId = orderId;
  };
}

QJsonObject order(const QString& id, const QJsonValue& total = "12.5") {
  return {{"orderId", id}, {"orderNo", "NO-" + id}, {"totalPayment", total}};
}

// The web-services fake with WeChat Pay's unified order, the merchant key stored, and the
// app's URL entry point as the WeChat kit's way back.
struct PayStage {
  PayStage() : pay(fake, kKey) {
    fake.useForAllServers();
    EXPECT_TRUE(HMWXPaymentManager::storeSecrets(
        QJsonDocument(QJsonObject{{"merchantKey", kKey}}).toJson()));
    WeChatApi::setAppUrlOpener([](const QUrl& url) {
      return WeChatApi::shared().handleOpenURL_delegate(url, &HMWXPaymentManager::sharedManager());
    });
    NetworkFacts::shared().simulate(
        {std::nullopt, std::nullopt, {{"wlan0", false, "192.168.1.20"}}, "wlan0"});
  }
  WebServicesFake fake;
  WeChatPayFake pay;
  const QString notify = "http://127.0.0.1:9/payback/order";
};

}  // namespace

TEST(HMWXPaymentUtil, SigningTextsAndTheUnifiedOrder) {
  // The rule over a set: sorted keys, empty values, "sign" and "key" left out.
  const HMWXPaymentUtil::Params set{{"mch_id", "1900000109"},
                                    {"appid", "wxd930ea5d5a258f4f"},
                                    {"body", ""},
                                    {"sign", "X"},
                                    {"key", "K"},
                                    {"nonce_str", "a&b"}};
  EXPECT_EQ(HMWXPaymentUtil::signingText(set, "KEY"),
            "appid=wxd930ea5d5a258f4f&mch_id=1900000109&nonce_str=a&b&key=KEY");
  const QString sign = HMWXPaymentUtil::signValueByEncodingKeyValueDic_withSuffix(set, "KEY");
  EXPECT_EQ(sign, WebServicesFake::md5Hex(
                      "appid=wxd930ea5d5a258f4f&mch_id=1900000109&nonce_str=a&b&key=KEY")
                      .toUpper());
  EXPECT_TRUE(
      HMWXPaymentUtil::signValueByEncodingKeyValueDic_withSuffix(std::nullopt, "K").isNull());

  // The unified order: every key, its signed text, and the same sign as WeChat Pay's.
  PayStage s;
  const auto package =
      HMWXPaymentManager::sharedManager().getPackageInfo_withNotifyURL(order("7", 0.01), s.notify);
  ASSERT_TRUE(package);
  EXPECT_EQ(package->keys(),
            (QStringList{"appid", "body", "device_info", "mch_id", "nonce_str", "notify_url",
                         "out_trade_no", "sign", "spbill_create_ip", "total_fee", "trade_type"}));
  EXPECT_EQ(package->value("appid"), setting("pay.appId"));
  EXPECT_EQ(package->value("mch_id"), setting("pay.merchantId"));
  EXPECT_EQ(package->value("body"), "家电清洗");
  EXPECT_EQ(package->value("device_info"), "APP-001");
  EXPECT_EQ(package->value("trade_type"), "APP");
  EXPECT_EQ(package->value("out_trade_no"), "NO-7");
  EXPECT_EQ(package->value("total_fee"), "1");
  EXPECT_EQ(package->value("spbill_create_ip"), "192.168.1.20");
  const QString text = HMWXPaymentUtil::signingText(*package, kKey);
  EXPECT_TRUE(text.startsWith("appid=" + setting("pay.appId") + "&body="));
  EXPECT_TRUE(text.endsWith("&trade_type=APP&key=" + kKey));
  EXPECT_FALSE(text.contains("sign="));
  EXPECT_EQ(package->value("sign"), WeChatPayFake::signOf(*package, kKey));
  // A fresh nonce every time: 32 lower-case hex digits.
  const auto again =
      HMWXPaymentManager::sharedManager().getPackageInfo_withNotifyURL(order("7", 0.01), s.notify);
  EXPECT_NE(again->value("nonce_str"), package->value("nonce_str"));
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(package->value("nonce_str")).hasMatch());
}

TEST(HMWXPaymentUtil, AmountsInFenAndTheAddressOrder) {
  const struct {
    QJsonValue yuan;
    QString fen;
  } amounts[] = {
      {0.01, "1"},
      {12.5, "1250"},
      {199, "19900"},
      {"999999.99", "99999999"},
      {"0.01", "1"},
      {"12.50", "1250"},
      {"0.005", "1"},
      {"0.004", "0"},
      {999999.99, "99999999"},
      {QJsonValue(), "0"},
      {"abc", "0"},
      {-3, "0"},
      {"1e3", "0"},
      {1e20, "0"},
      {" 8 ", "800"},
  };
  for (const auto& a : amounts) {
    SCOPED_TRACE(a.yuan.toVariant().toString().toStdString());
    EXPECT_EQ(HMWXPaymentUtil::totalFeeOf(a.yuan), a.fen);
  }

  auto& facts = NetworkFacts::shared();
  const InterfaceAddress wifi4{"wlan0", false, "192.168.1.20"};
  const InterfaceAddress wifi6{"wlan0", true, "fe80::1"};
  const InterfaceAddress cell4{"pdp_ip0", false, "10.20.30.40"};
  const InterfaceAddress cell6{"pdp_ip0", true, "2001:db8::7"};
  const struct {
    const char* what;
    QList<InterfaceAddress> addresses;
    QString ipv4First;
    QString ipv6First;
  } networks[] = {
      {"Wi-Fi and cellular", {cell4, cell6, wifi6, wifi4}, "192.168.1.20", "fe80::1"},
      {"cellular alone", {cell6, cell4}, "10.20.30.40", "2001:db8::7"},
      {"Wi-Fi IPv6 alone", {wifi6, cell4}, "fe80::1", "fe80::1"},
      {"nothing", {}, "0.0.0.0", "0.0.0.0"},
  };
  for (const auto& n : networks) {
    SCOPED_TRACE(n.what);
    facts.simulate({std::nullopt, std::nullopt, n.addresses, "wlan0"});
    EXPECT_EQ(HMWXPaymentUtil::getIPAddress(true), n.ipv4First);
    EXPECT_EQ(HMWXPaymentUtil::getIPAddress(false), n.ipv6First);
  }
  facts.simulate(
      {std::nullopt, std::nullopt, {wifi4, cell4, {"wlan0", false, "192.168.1.21"}}, "wlan0"});
  EXPECT_EQ(
      *HMWXPaymentUtil::getIPAddresses(),
      (QMap<QString, QString>{{"en0/ipv4", "192.168.1.21"}, {"pdp_ip0/ipv4", "10.20.30.40"}}));
  facts.simulate({std::nullopt, std::nullopt, {}, ""});
  EXPECT_FALSE(HMWXPaymentUtil::getIPAddresses());

  // The smaller helpers.
  EXPECT_EQ(HMWXPaymentUtil::getBinaryByhex("0a1f"), "0000101000011111");
  EXPECT_FALSE(HMWXPaymentUtil::sha1("x"));
  EXPECT_EQ(HMWXPaymentUtil::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  const auto sealed = HMWXPaymentUtil::encodeAES_key("合同", "0123456789abcdef");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(HMWXPaymentUtil::decodeAES_key(*sealed, "0123456789abcdef").value_or(""), "合同");
  EXPECT_TRUE(
      QRegularExpression("^[a-z]{7}_[0-9]+$").match(HMWXPaymentUtil::generateTraceId()).hasMatch());
  EXPECT_NE(HMWXPaymentUtil::generateOutTradeNo(), HMWXPaymentUtil::generateOutTradeNo());
}

TEST(HMWXPaymentManager, APaymentFromUnifiedOrderToTheResponse) {
  PayStage s;
  kit().payAnswer = 0;
  auto& manager = HMWXPaymentManager::sharedManager();
  Paid paid;
  manager.payOrderByInfo_notifyURL_withBlock(order("41", "999999.99"), s.notify,
                                             wxPaymentRecorder(paid));
  ASSERT_TRUE(hc::test::waitUntil([&] { return paid.calls == 1; }));
  EXPECT_EQ(paid.code, 0);
  EXPECT_EQ(paid.orderId, "41");

  // The unified order as posted: XML, signed, the headers of the interface.
  const auto r = s.fake.last("/pay/unifiedorder");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(r->header("SOAPAction"), (s.fake.baseUrl() + "/pay/unifiedorder").toUtf8());
  EXPECT_TRUE(r->body.startsWith("<xml><appid>"));
  EXPECT_TRUE(r->body.endsWith("</trade_type></xml>"));
  ASSERT_EQ(s.pay.orders.size(), 1);
  const auto& sent = s.pay.orders[0];
  EXPECT_EQ(sent.value("sign"), WeChatPayFake::signOf(sent, kKey));
  EXPECT_EQ(sent.value("total_fee"), "99999999");
  EXPECT_EQ(sent.value("notify_url"), s.notify);

  // The pay request: its own nonce, the prepay id, six keys signed in order.
  ASSERT_EQ(kit().payRequests.size(), 1);
  const auto& req = kit().payRequests[0];
  EXPECT_EQ(req.prepayId, "wx0000000001");
  EXPECT_EQ(req.partnerId, setting("pay.merchantId"));
  EXPECT_EQ(req.package, "Sign=WXPay");
  EXPECT_NE(req.nonceStr, sent.value("nonce_str"));
  EXPECT_EQ(qint64(req.timeStamp), HMIRSharedFunction::getCurrentTimeSince1970());
  const QString signedText = "appid=" + setting("pay.appId") + "&noncestr=" + req.nonceStr +
                             "&package=Sign=WXPay&partnerid=" + req.partnerId +
                             "&prepayid=" + req.prepayId +
                             "&timestamp=" + QString::number(req.timeStamp) + "&key=" + kKey;
  EXPECT_EQ(req.sign, WebServicesFake::md5Hex(signedText.toUtf8()).toUpper());

  // Registered: the payment app id under the app's name (never a secret), then the share
  // app id again for sharing and login.
  ASSERT_GE(kit().registrations.size(), 2);
  EXPECT_EQ(kit().registrations[0].first, setting("pay.appId"));
  EXPECT_EQ(kit().registrations.last(),
            qMakePair(setting("keys.wechatAppId"), QStringLiteral("Wechat")));
  for (const auto& [id, description] : kit().registrations) {
    EXPECT_NE(description, setting("keys.wechatAppSecret"));
    EXPECT_FALSE(description.contains(kKey));
  }

  // A later pay response finds no completion: the payment was reported once.
  EXPECT_TRUE(WeChatApi::openAppUrl(QUrl(setting("pay.appId") + "://pay/?ret=-2")));
  EXPECT_EQ(paid.calls, 1);
  EXPECT_FALSE(manager.paymentBlock());
}

TEST(HMWXPaymentManager, PaymentsThatEndWithoutAPrepayId) {
  PayStage s;
  const QByteArray resultFail =
      "<xml><return_code><![CDATA[SUCCESS]]></return_code>\n"
      "<result_code><![CDATA[FAIL]]></result_code><prepay_id>wx1</prepay_id></xml>";
  const struct {
    const char* what;
    std::function<void()> arrange;
    QJsonObject info;
    QString notify;
    bool sent;
  } cases[] = {
      {"result FAIL", [&] { s.fake.on("/pay/unifiedorder", FakeAnswer::text(resultFail)); },
       order("1"), s.notify, true},
      {"status 404", [&] { s.fake.on("/pay/unifiedorder", FakeAnswer::text("", 404)); }, order("2"),
       s.notify, true},
      {"dropped", [&] { s.fake.on("/pay/unifiedorder", FakeAnswer::dropped()); }, order("3"),
       s.notify, true},
      {"not XML", [&] { s.fake.on("/pay/unifiedorder", FakeAnswer::text("<xml><a>")); }, order("4"),
       s.notify, true},
      {"no merchant key",
       [] {
         platform::core::Keychain::shared().removeSecret(HMIRSharedFunction::keychainService(),
                                                         HMWXPaymentManager::kMerchantKeyAccount);
       },
       order("5"), s.notify, false},
      {"no order number", [] {}, QJsonObject{{"orderId", "6"}, {"totalPayment", 1}}, s.notify,
       false},
      {"no notify address", [] {}, order("7"), "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.fake.clearRequests();
    HMWXPaymentManager::storeSecrets(QJsonDocument(QJsonObject{{"merchantKey", kKey}}).toJson());
    c.arrange();
    Paid paid;
    HMWXPaymentManager::sharedManager().payOrderByInfo_notifyURL_withBlock(c.info, c.notify,
                                                                           wxPaymentRecorder(paid));
    ASSERT_TRUE(hc::test::waitUntil([&] { return paid.calls == 1; }));
    EXPECT_EQ(paid.code, -1);
    EXPECT_EQ(paid.orderId, c.info.value("orderId").toString());
    EXPECT_EQ(s.fake.count("/pay/unifiedorder"), c.sent ? 1 : 0);
    EXPECT_TRUE(kit().payRequests.isEmpty());
    EXPECT_FALSE(HMWXPaymentManager::sharedManager().paymentBlock());
  }
}

// Paying A, then B before A is over. WeChat's pay response names no order: it reaches
// the payment whose request the WeChat app holds, and that one only. A payment still
// waiting for its prepay id when B starts never reaches the WeChat app and ends as not
// paid; one the WeChat app holds ends so when B's request is handed over.
TEST(HMWXPaymentManager, PaymentsThatCrossEachReachOnlyTheirOwnOrder) {
  enum class AStage { WaitingForItsPrepayId, HeldByTheWeChatApp };
  const struct {
    const char* what;
    AStage a;
    bool bHeld;       // B's prepay id is held while A's response comes
    int aCode;        // what A ends with
    int requestsOfA;  // pay requests of A that reached the WeChat app
  } cases[] = {
      {"A superseded before its prepay id", AStage::WaitingForItsPrepayId, false, -1, 0},
      {"A answers while B waits for its prepay id", AStage::HeldByTheWeChatApp, true, 0, 1},
      {"B is handed over before A answers", AStage::HeldByTheWeChatApp, false, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PayStage s;
    kit().payAnswer.reset();  // the WeChat app comes back when the test opens its address
    kit().payRequests.clear();
    auto& manager = HMWXPaymentManager::sharedManager();
    const auto respond = [](int code) {
      EXPECT_TRUE(WeChatApi::openAppUrl(
          QUrl(setting("pay.appId") + "://pay/?ret=" + QString::number(code))));
    };
    Paid a, b;
    const int orders = s.fake.count("/pay/unifiedorder");
    s.fake.holdAnswers(c.a == AStage::WaitingForItsPrepayId ? 500 : 0);
    manager.payOrderByInfo_notifyURL_withBlock(order("A"), s.notify, wxPaymentRecorder(a));
    ASSERT_TRUE(s.fake.waitForCount("/pay/unifiedorder", orders + 1));
    if (c.a == AStage::HeldByTheWeChatApp) {
      ASSERT_TRUE(hc::test::waitUntil([&] { return kit().payRequests.size() == 1; }));
    }
    s.fake.holdAnswers(c.bHeld || c.a == AStage::WaitingForItsPrepayId ? 500 : 0);
    manager.payOrderByInfo_notifyURL_withBlock(order("B"), s.notify, wxPaymentRecorder(b));
    ASSERT_TRUE(s.fake.waitForCount("/pay/unifiedorder", orders + 2));
    if (c.bHeld) {
      // A's response while B waits for its prepay id: A's, not B's.
      respond(0);
      EXPECT_EQ(a.calls, 1);
      EXPECT_EQ(b.calls, 0);
    }
    hc::test::advance(500);
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return kit().payRequests.size() == qsizetype(c.requestsOfA + 1) && a.calls == 1; }));
    hc::test::processEvents();
    EXPECT_EQ(b.calls, 0);
    respond(-2);  // B's response
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.code, c.aCode);
    EXPECT_EQ(a.orderId, "A");
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(b.code, -2);
    EXPECT_EQ(b.orderId, "B");
    // Nothing is held any more: a further response reports no order.
    respond(0);
    EXPECT_EQ(a.calls + b.calls, 2);
    EXPECT_FALSE(manager.paymentBlock());
  }
  // Other answers and requests of WeChat are not payments.
  PayStage s;
  kit().payAnswer.reset();
  Paid pending;
  HMWXPaymentManager::sharedManager().payOrderByInfo_notifyURL_withBlock(
      order("C"), s.notify, wxPaymentRecorder(pending));
  ASSERT_TRUE(hc::test::waitUntil([&] { return !kit().payRequests.isEmpty(); }));
  EXPECT_TRUE(WeChatApi::openAppUrl(QUrl(setting("pay.appId") + "://oauth/?ret=0")));
  EXPECT_TRUE(WeChatApi::openAppUrl(QUrl(setting("pay.appId") + "://showmessage/?text=hi")));
  EXPECT_FALSE(WeChatApi::openAppUrl(QUrl("otherapp://pay/?ret=0")));
  EXPECT_EQ(pending.calls, 0);
}

// The WeChat app's return address says how the payment went by its "ret" alone: without
// a single readable one the payment failed.
TEST(HMWXPaymentManager, OnlyTheReturnsRetSaysHowThePaymentWent) {
  PayStage s;
  kit().payAnswer.reset();  // the WeChat app comes back when the test opens its address
  const struct {
    const char* query;
    int code;
  } returns[] = {
      {"returnKey=&ret=0", 0}, {"ret=-2", -2},       {"returnKey=", -1}, {"ret=", -1},
      {"ret=paid", -1},        {"ret=-2&ret=0", -1},
  };
  for (const auto& r : returns) {
    SCOPED_TRACE(r.query);
    kit().payRequests.clear();
    Paid paid;
    HMWXPaymentManager::sharedManager().payOrderByInfo_notifyURL_withBlock(order("R"), s.notify,
                                                                           wxPaymentRecorder(paid));
    ASSERT_TRUE(hc::test::waitUntil([&] { return kit().payRequests.size() == 1; }));
    EXPECT_TRUE(WeChatApi::openAppUrl(QUrl(setting("pay.appId") + "://pay/?" + r.query)));
    EXPECT_EQ(paid.calls, 1);
    EXPECT_EQ(paid.code, r.code);
  }
}

TEST(HMWXPaymentManager, SecretsStayInTheKeychain) {
  const QByteArray secrets = R"({"merchantKey": "k1", "merchantInfoToken": "t1",
                                 "merchantInfoAesKey": "a1"})";
  ASSERT_TRUE(HMWXPaymentManager::storeSecrets(secrets));
  auto& keychain = platform::core::Keychain::shared();
  const QString service = HMIRSharedFunction::keychainService();
  EXPECT_EQ(keychain.secretText(service, HMWXPaymentManager::kMerchantKeyAccount), "k1");
  EXPECT_EQ(keychain.secretText(service, HMWXPaymentManager::kMerchantInfoTokenAccount), "t1");
  EXPECT_EQ(keychain.secretText(service, HMWXPaymentManager::kMerchantInfoAesKeyAccount), "a1");
  for (const QByteArray& bad :
       {QByteArray("[]"), QByteArray("{\"merchantKey\": 5}"), QByteArray("not json")}) {
    EXPECT_FALSE(HMWXPaymentManager::storeSecrets(bad));
  }
  EXPECT_EQ(keychain.secretText(service, HMWXPaymentManager::kMerchantKeyAccount), "k1");
}

TEST(HMWXPaymentManager, TheMerchantInformation) {
  WebServicesFake fake;
  fake.useForAllServers();
  HMWXPaymentManager::storeSecrets(
      R"({"merchantInfoToken": "tok/en", "merchantInfoAesKey": "0123456789abcdef"})");
  const struct {
    FakeAnswer answer;
    bool called;
  } cases[] = {
      {FakeAnswer::json(QJsonObject{{"code", 3}}), true},
      {FakeAnswer::dropped(), true},
      {FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"content", "0a1f"}}}}),
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    fake.on("/1.0/weixin/qmvr/mchinfo.json", c.answer);
    struct Heard {
      bool called = false;
      bool ok = true;
    };
    // Shared with the block: an answer may come after the case's checks.
    auto heard = std::make_shared<Heard>();
    HMWXPaymentManager::sharedManager().getPaymentInfoWithBlock(
        [heard](bool flag, const QJsonValue&) {
          heard->called = true;
          heard->ok = flag;
        });
    ASSERT_TRUE(fake.waitForCount("/1.0/weixin/qmvr/mchinfo.json", ++n));
    // The answer has been handled once nothing is in flight; only then is "not called" true.
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    EXPECT_EQ(heard->called, c.called);
    if (c.called) {
      EXPECT_FALSE(heard->ok);
    }
    EXPECT_EQ(fake.last("/1.0/weixin/qmvr/mchinfo.json")->query("access_token"), "tok/en");
  }
}
