/*
 * Follows a scanned text from sorting to its answer. vs_parse gives the text a kind number, the
 * factory picks a shared parser for it, and that parser reads the text and then calls back, posts
 * a notification or does nothing. Lookup tests put a fake web service behind the configured
 * addresses, so the settings are overridden before the scan is handled. Calls collects the
 * callbacks in order: tests with a lookup wait for them, the others read them at once. The last
 * test covers the phone call and login prompts.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "../platform/ui/UiTestSupport.h"
#include "HMCallPrompt.h"
#include "HMIRSharedFunction.h"
#include "PushLoginManager.h"
#include "TestSupport.h"
#include "VSBaseLogicManager.h"
#include "VSBaseScanParseHandleManager.h"
#include "VSCarScanParseHandleManager.h"
#include "VSDzbxkScanParseHandleManager.h"
#include "VSHarerScanParseHandleManager.h"
#include "VSNxbxkScanParseHandleManager.h"
#include "VSOneCodeScanParseHandleManager.h"
#include "VSScanResultParseManager.h"
#include "VSVcardScanParseHandleManager.h"
#include "VSWebScanParseHandleManager.h"
#include "VSXFWVCardScanParseHandleManager.h"
#include "VSZBKScanParseHandleManager.h"
#include "WarrantyTestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using platform::core::Settings;
using platform::ui::AlertViewTestApi;
using warrantytest::Calls;

namespace {
// Twenty letters and digits, the shape that sorts as kind 1. Shortened by one and padded with a
// space, it has the same length but no longer counts.
const QString k20 = "ABCDEFGHIJ0123456789";
}

// Several rules can fit one text, so their order decides. A key address that ends in the twenty
// characters is kind 1, not 5, and an ftp address that ends in them is also 1. The qr address with
// the same ending stays 10. The plain web rule has to come after the configured hosts, since it
// would take their addresses as well. Texts that fit no rule give -1.
TEST(WarrantyScan, ScannedTextsSortIntoKindsInTheClassifiersOrder) {
  const struct {
    QString text;
    int kind;
  } cases[] = {
      {"", -1},
      {"   ", -1},
      {"http://resolver.appliance.test/oid?ewm=123", 0},
      {"http://card.ewarranty.test/anything", 2},
      {"see http://card.ewarranty.test", 2},
      {" MECARD:N:Li Lei;TEL:13800000000;;", 3},
      {"http://vcard.ewarranty.test/13800000000", 7},
      {"http://qr.example.test/?g=" + k20, 10},
      {k20, 1},
      {k20.left(19) + " ", -1},
      {"http://key.ewarranty.test/AB12", 5},
      {"http://key.ewarranty.test/" + k20, 1},
      {"look records.warranty.test/r?id=1", 6},
      {"http://car.ewarranty.test/ABC", 8},
      {"http://coupon.shop.test?coupon=9", 9},
      {"https://example.test/a", 4},
      {"http://example.test", 4},
      {"ftp://example.test/a", -1},
      {"ftp://example.test/" + k20, 1},
      // Look-alike hosts are not the configured ones.
      {"http://keyXewarranty.test/AB12", 4},
      {"http://key.ewarrantyXtest/AB12", 4},
      {"recordsXwarranty.test", -1},
      {"http://cardXewarranty.test/x", 4},
  };
  auto& parser = VSScanResultParseManager::shareParseObj();
  for (const auto& c : cases) EXPECT_EQ(parser.vs_parse(c.text), c.kind) << c.text.toStdString();

  // A host that is not set recognises nothing.
  Settings::shared().override("warranty.scan.cardHost", "");
  // Every text contains the empty text, so a plain search for an unset host would sort all scans
  // as kind 2. The rule has to skip it and let the web rule answer.
  EXPECT_EQ(parser.vs_parse("http://other.test/x"), 4);
}

// The comparison is by pointer: the factory returns the parsers' shared instances, which the
// caller must not delete, and null for a text of no known kind. Coupon addresses share the web
// parser.
TEST(WarrantyScan, TheFactoryHandsEachKindItsParser) {
  const struct {
    QString text;
    VSBaseScanParseHandleManager* parser;
  } cases[] = {
      {"http://resolver.appliance.test/oid?ewm=1", &VSHarerScanParseHandleManager::shareInstance()},
      {k20, &VSOneCodeScanParseHandleManager::shareInstance()},
      {"http://card.ewarranty.test/x", &VSDzbxkScanParseHandleManager::shareInstance()},
      {"MECARD:N:a;TEL:1;;", &VSVcardScanParseHandleManager::shareInstance()},
      {"https://example.test", &VSWebScanParseHandleManager::shareInstance()},
      {"http://coupon.shop.test?coupon=1", &VSWebScanParseHandleManager::shareInstance()},
      {"http://qr.x", &VSWebScanParseHandleManager::shareInstance()},
      {"http://key.ewarranty.test/K", &VSZBKScanParseHandleManager::shareInstance()},
      {"records.warranty.test", &VSNxbxkScanParseHandleManager::shareInstance()},
      {"http://vcard.ewarranty.test/1", &VSXFWVCardScanParseHandleManager::shareInstance()},
      {"http://car.ewarranty.test/1", &VSCarScanParseHandleManager::shareInstance()},
      {"plain words", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VSScanParseFactory::createParseHandleManagerWithResult(c.text), c.parser)
        << c.text.toStdString();
  }
}

TEST(WarrantyScan, ContactAndBusinessCardsGiveTheirNumbers) {
  Calls calls;
  // A contact card gives its telephone number or, from a URL, the part after the last slash. A
  // card cut off before such a field calls neither callback, so a caller can't count on an answer.
  // The business card address ends in an eleven-digit number, and ten digits alone are a failure.
  // The one-code parser stays silent too.
  const struct {
    VSBaseScanParseHandleManager* parser;
    QString text;
    QString kind;  // empty: nothing is called
    QString value;
  } cases[] = {
      {&VSVcardScanParseHandleManager::shareInstance(),
       "MECARD:N:Li Lei;TEL:13800000000;EMAIL:a@b;;", "success", "13800000000"},
      {&VSVcardScanParseHandleManager::shareInstance(), "MECARD:N:x;URL:http://a/b/c;;", "success",
       "c"},
      {&VSVcardScanParseHandleManager::shareInstance(), "MECARD:N:Li", "", ""},
      {&VSVcardScanParseHandleManager::shareInstance(), "MECARD:N:Li;TE", "", ""},
      {&VSXFWVCardScanParseHandleManager::shareInstance(),
       "http://vcard.ewarranty.test/c/13912345678", "success", "13912345678"},
      {&VSXFWVCardScanParseHandleManager::shareInstance(), "1391234567", "failed", ""},
      {&VSOneCodeScanParseHandleManager::shareInstance(), k20, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // The recorder is shared by all cases, so calls left from the previous one would spoil the
    // counts.
    calls.list.clear();
    c.parser->vs_handleScanResult_success_failed(c.text, calls.success(), calls.failed());
    if (c.kind.isEmpty()) {
      EXPECT_TRUE(calls.list.empty());
      continue;
    }
    // Read without waiting: these parsers answer before the call returns. Success and failure both
    // come without a result record here.
    ASSERT_EQ(calls.kinds(), QStringList{c.kind});
    EXPECT_EQ(calls.list[0].result, nullptr);
    EXPECT_EQ(calls.list[0].value.json, c.value);
  }
}

TEST(WarrantyScan, ResolverAndCardCodeParsersBuildTheirAddressButNeverCallBack) {
  const QString host = Settings::shared().string("servers.warranty");
  // Everything after "ewm=" belongs to the id, including "&c=/d". Percent encoding turns "&", "="
  // and "/" into %26, %3D and %2F, so the id stays one query value and can't add parameters of its
  // own.
  EXPECT_EQ(VSHarerScanParseHandleManager::vs_lookupAddress(
                "http://resolver.appliance.test/oid?ewm=a b&c=/d"),
            host + "/V2/TransCode.ashx?oid=a%20b%26c%3D%2Fd");
  // Here the part after the host is kept with its leading slash, and text in front of the address
  // is ignored.
  EXPECT_EQ(VSDzbxkScanParseHandleManager::vs_lookupAddress("x http://card.ewarranty.test/k?y#z"),
            host + "/kelvarn/Deal.ashx?para=%2Fk%3Fy%23z");
  EXPECT_FALSE(VSDzbxkScanParseHandleManager::vs_lookupAddress("http://cardXewarranty.test/k"));
  Calls calls;
  VSHarerScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
      "http://resolver.appliance.test/oid?ewm=a b&c", calls.success(), calls.failed());
  VSDzbxkScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
      "http://card.ewarranty.test/x?y", calls.success(), calls.failed());
  // Checked before events run, when a request just started would still be in flight. The check
  // after processEvents covers callbacks that arrive late.
  EXPECT_EQ(platform::net::HttpClient::shared().inFlight(), 0);
  hc::test::processEvents();
  EXPECT_TRUE(calls.list.empty());
}

TEST(WarrantyScan, WebAddressesArePostedAndCallNothing) {
  // The address travels as the notification's object. It is read right after the scan without
  // running events, so the post has to reach observers synchronously.
  QStringList posted;
  auto observation = platform::core::NotificationCenter::defaultCenter().observe(
      "urlScan", [&](const platform::core::Notification& n) { posted << n.object.toString(); });
  Calls calls;
  VSWebScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
      "https://example.test/a", calls.success(), calls.failed());
  EXPECT_EQ(posted, QStringList{"https://example.test/a"});
  EXPECT_TRUE(calls.list.empty());
}

TEST(WarrantyScan, TheRecordNumberIsReadFromThePagesFirstJsonDataLine) {
  // The number comes back as text whether the page holds 7 or "42". Extra spaces and CRLF line
  // ends are accepted, and the first of two data lines wins. The case with "}" before "{" guards
  // the cut between the braces, whose length would be negative.
  const struct {
    QString page;
    std::optional<QString> number;
  } cases[] = {
      {"var jsonData = {\"recordNum\":\"42\"};", QString("42")},
      {"<script>\nvar x=1;\nvar  jsonData={\"recordNum\":7,\"a\":\"b\"}\n</script>", QString("7")},
      {"var jsonData={\"recordNum\":1}\r\nvar jsonData={\"recordNum\":2}", QString("1")},
      {"<p>no data</p>", std::nullopt},
      {"var jsonData = {\"recordNum\":3", std::nullopt},
      {"}var jsonData = {", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VSNxbxkScanParseHandleManager::vs_recordNumberInPage(c.page), c.number)
        << c.page.toStdString();
  }
}

TEST(WarrantyScan, TheRecordLookupIsAskedWhateverThePageGives) {
  WebServicesFake fake;
  Settings::shared().override("warranty.recordLookupUrl", fake.baseUrl() + "/nx");
  // A small limit makes the oversized page easy to build: its 65 leading characters already exceed
  // 64, so the record number behind them must not be used.
  Settings::shared().override("warranty.maxRecordPageBytes", 64);
  fake.on("/nx", FakeAnswer::json(QJsonObject{{"code", "1"}, {"data", "r"}}));
  fake.on("/big", FakeAnswer::text(QByteArray(65, 'x') + "var jsonData={\"recordNum\":1}", 200,
                                   "text/html"));
  // Four ways to end up without a page: an address with no answer set up, a page that is too long,
  // a file address and a text without a scheme. In all four the record lookup is still sent and
  // its answer is a success.
  const QString pages[] = {fake.baseUrl() + "/missing", fake.baseUrl() + "/big",
                           "file:///etc/passwd", "records.warranty.test/no-scheme"};
  int asked = 0;
  for (const QString& page : pages) {
    SCOPED_TRACE(page.toStdString());
    Calls calls;
    VSNxbxkScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
        page, calls.success(), calls.failed());
    // The counter runs on across the pages, so the expected number grows by one per round; a
    // second lookup for one page would upset a later round's total.
    ASSERT_TRUE(fake.waitForCount("/nx", ++asked));
    ASSERT_TRUE(calls.waitFor(1));
    EXPECT_EQ(calls.kinds(), QStringList{"success"});
    EXPECT_EQ(calls.list[0].value.json, "r");
  }
  EXPECT_EQ(fake.count("/missing"), 1);
  EXPECT_EQ(fake.count("/big"), 1);
}

TEST(WarrantyScan, KeyAndVehicleLookupsFailAtOnceWithoutAnAddress) {
  Calls calls;
  VSZBKScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
      "http://key.ewarranty.test/ABCD", calls.success(), calls.failed());
  ASSERT_TRUE(calls.waitFor(1));
  EXPECT_EQ(calls.kinds(), QStringList{"failed"});
  // The key lookup reports its failure through the result record, the vehicle lookup further down
  // through an error value. A failure callback has to look at the right one of the two.
  EXPECT_EQ(calls.list[0].result->resultCode(), "-1");

  // A text without the key address asks nothing and says so.
  calls.list.clear();
  VSZBKScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
      "http://keyXewarranty.test/ABCD", calls.success(), calls.failed());
  // Nothing may be on its way at this point, so the failure isn't the outcome of a request.
  EXPECT_EQ(platform::net::HttpClient::shared().inFlight(), 0);
  ASSERT_TRUE(calls.waitFor(1));
  EXPECT_EQ(calls.kinds(), QStringList{"failed"});
  calls.list.clear();

  VSCarScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
      "http://car.ewarranty.test/ABC", calls.success(), calls.failed());
  ASSERT_TRUE(calls.waitFor(1));
  EXPECT_EQ(calls.kinds(), QStringList{"failed"});
  EXPECT_TRUE(calls.list[0].value.isError());
}

// The key is cut from the trimmed scan; a text without the key host sends nothing and
// answers the failure callback.
TEST(WarrantyScan, TheWarrantyKeyComesFromTheTrimmedTextOrTheCallerHearsThereIsNone) {
  WebServicesFake fake;
  Settings::shared().override("warranty.keyLookupUrl", fake.baseUrl() + "/zbk");
  fake.on("/zbk", FakeAnswer::json(QJsonObject{{"code", "1"}, {"data", "k"}}));
  const struct {
    QString text;
    QString key;  // empty: nothing is sent and the failure callback answers
  } cases[] = {
      {"http://key.ewarranty.test/ABCD\n", "ABCD"},
      {"  http://key.ewarranty.test/ABCD\r\n", "ABCD"},
      {"http://key.ewarranty.test/A B", "A B"},
      {"http://keyXewarranty.test/ABCD", ""},
  };
  // Counts the requests expected so far. It stays unchanged for a text without a key, which is how
  // the check in that branch shows that nothing was sent.
  int sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    Calls calls;
    VSZBKScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
        c.text, calls.success(), calls.failed());
    ASSERT_TRUE(calls.waitFor(1));
    if (c.key.isEmpty()) {
      EXPECT_EQ(calls.kinds(), QStringList{"failed"});
      EXPECT_EQ(calls.list[0].result->resultCode(), "-1");
      EXPECT_EQ(calls.list[0].result->message(), VSZBKScanParseHandleManager::kNoKey);
      EXPECT_EQ(fake.count("/zbk"), sent);
      continue;
    }
    EXPECT_EQ(calls.kinds(), QStringList{"success"});
    ASSERT_EQ(fake.count("/zbk"), ++sent);
    // The query's "para" is JSON whose own "para" member is again a JSON text, so two parses are
    // needed to reach the key.
    const QJsonObject outer =
        QJsonDocument::fromJson(fake.last("/zbk")->query("para").toUtf8()).object();
    const QJsonObject inner =
        QJsonDocument::fromJson(outer.value("para").toString().toUtf8()).object();
    EXPECT_EQ(inner, (QJsonObject{{"key", c.key}}));
  }
}

TEST(WarrantyScan, AVehicleReplyCountsByItsStatusCode) {
  WebServicesFake fake;
  Settings::shared().override("warranty.vehicleLookupUrl", fake.baseUrl() + "/car");
  // The status counts as 1 whether it comes as a number or a text; 0 and null are failures.
  for (const auto& [status, kind] : std::vector<std::pair<QJsonValue, QString>>{
           {1, "success"}, {"1", "success"}, {0, "failed"}, {QJsonValue(), "failed"}}) {
    fake.on("/car", FakeAnswer::json(QJsonObject{{"StatusCode", status}}));
    Calls calls;
    VSCarScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
        "http://car.ewarranty.test/ABC", calls.success(), calls.failed());
    ASSERT_TRUE(calls.waitFor(1));
    EXPECT_EQ(calls.kinds(), QStringList{kind});
    // The caller gets the whole reply in both outcomes, so it can read the status after a failure
    // too.
    EXPECT_EQ(calls.list[0].value.json.toObject().value("StatusCode"), status);
    EXPECT_TRUE(fake.last("/car")->rawQuery.isEmpty());
  }
}

TEST(WarrantyCalls, ACallDialsTheFirstNumbersDialCharactersAfterConfirmation) {
  QStringList opened;
  // Takes the place of the real opener, so the test collects the addresses and no call is placed.
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { opened << url; });
  auto window = hc::test::shownWindow();
  // The first number ends at a comma, a full-width comma or a slash; a space alone doesn't end it,
  // as "+86 138-0000-0000" shows. The prompt shows the number as written, while the dialled form
  // drops hyphens, spaces and other characters that can't be dialled. 33 nines are refused rather
  // than cut to 32. The "1" with 64 hyphens has a single dial character but is 65 characters long,
  // so the length rule alone refuses it.
  const struct {
    QString text;
    QString asked;    // the number in the note, as the text gives it
    QString dialled;  // empty: nothing is asked
  } cases[] = {
      {"4008000000,4008000001", "4008000000", "4008000000"},
      {"400-888-1234,0755-1234#5", "400-888-1234", "4008881234"},
      {"400-888-1234，0755-1234", "400-888-1234", "4008881234"},
      {"0755-1234 / 0755-5678", "0755-1234", "07551234"},
      {"+86 138-0000-0000", "+86 138-0000-0000", "+8613800000000"},
      {"10086?a=b&c", "10086?a=b&c", "10086"},
      // "#" goes encoded: it would start the address's fragment.
      {"*#06#", "*#06#", "*%2306%23"},
      {"no digits, 123", "", ""},
      // A number is at most 32 dial characters, and its text at most 64 characters.
      {QString(32, '9'), QString(32, '9'), QString(32, '9')},
      {QString(33, '9'), "", ""},
      {"1" + QString(64, '-'), "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    opened.clear();
    VSBaseLogicManager::vs_makeCallToTel(c.text);
    const auto alerts = AlertViewTestApi::visibleAlerts();
    // A text without a usable number shows no prompt at all, so the user isn't asked about an
    // empty number.
    if (c.dialled.isEmpty()) {
      EXPECT_TRUE(alerts.isEmpty());
      continue;
    }
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "确定要拨打" + c.asked + "吗？");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "取消");
    // The confirm button is tapped after the prompt's own delay has passed; button 0 is cancel and
    // button 1 confirms.
    platform::ui::testing::advance(HMCallPrompt::kConfirmDelayMs);
    ASSERT_TRUE(platform::ui::testing::tap(alerts[0]->buttonAtIndex(1)));
    platform::ui::testing::processEvents();
    EXPECT_EQ(opened, QStringList{"tel:" + c.dialled});
  }
  // The login prompt asks and does nothing more.
  opened.clear();
  // Unlike the call prompt, this one is answered without advancing the clock. Confirming closes it
  // and opens nothing.
  PushLoginManager::shareInstance().pushToLogin();
  auto alerts = AlertViewTestApi::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0]->message(), "请先登录");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "确定");
  ASSERT_TRUE(platform::ui::testing::tap(alerts[0]->buttonAtIndex(1)));
  platform::ui::testing::processEvents();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
}
