/*
 * Drives the warranty module's HTTP layer against local fakes and checks both ends of each
 * exchange: the request a server recorded and the callbacks the caller got. The fixture points the
 * services at a web fake, and a shared recorder keeps the callbacks in arrival order with their
 * result, value and thread. A test clears that list or the recorded requests before the next case,
 * sends, waits for an exact number of callbacks, then compares. A small TLS server covers
 * certificate pinning, and the closing tests cover single instances, packet lifetime and queue
 * choice. Much of the state is process-wide (settings, headers, reachability, message centres), so
 * what one test sets can matter to the next one.
 */
#include "VSBaseHttpManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <atomic>
#include <cstdio>
#include <functional>

#include "HMIRSharedFunction.h"
#include "NXReqModel.h"
#include "VEZApi.h"
#include "VSHttpHandleMessageCenter.h"
#include "VSJsonParm.h"
#include "VSMessageCenter.h"
#include "VSMessageHeader.h"
#include "VSNxbxkScanParseHandleManager.h"
#include "VSOperationQueue.h"
#include "VSUserLogicManager.h"
#include "VSWarrantyServiceApi.h"
#include "VSZBKScanParseHandleManager.h"
#include "WarrantyServicesFake.h"
#include "WarrantyTestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WarrantyServicesFake;
using hc::fakes::WebServicesFake;
using platform::core::Settings;
using platform::net::Reachability;
using warrantytest::Calls;

using warrantytest::kAppKey;

namespace {

// Text that is not a JSON object gives an empty object, so a malformed or missing field shows up
// as a failed comparison instead of a crash.
QJsonObject baseHttpManagerObjectOf(const QString& text) {
  return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Order and repeats are kept, so comparing the result with a list also catches a field sent twice
// or in another place.
QStringList keysOf(const hc::fakes::Pairs& pairs) {
  QStringList out;
  for (const auto& p : pairs) out << p.first;
  return out;
}

// Takes the first match. A field that is not there gives a null QString, which isEmpty() does not
// tell from an empty value; use keysOf to check presence.
QString valueOf(const hc::fakes::Pairs& pairs, const QString& key) {
  for (const auto& p : pairs) {
    if (p.first == key) return p.second;
  }
  return QString();
}

// Members are built in the order declared: the service takes a reference to the fake, so the fake
// has to stay above it, and is then also destroyed after it.
class WarrantyRequests : public ::testing::Test {
 protected:
  // The reachability state is shared, so each test starts again from WiFi, which decides the text
  // of a transport failure. Only the app key and user 1 are registered here; a test that needs a
  // token registers one itself.
  void SetUp() override {
    fake.useForAllServers();
    Reachability::shared().simulate(Reachability::Status::ViaWiFi);
    VEZApi::registerAppKey_userID(kAppKey, QStringLiteral("1"));
  }

  QString at(const QString& path) const { return fake.baseUrl() + path; }

  // Sending inside calls.send lets a test tell, through inSend, a callback run during the send
  // from one that came after it returned.
  void sendGet(const QString& url, const VSParm& parm) {
    calls.send([&] {
      VSBaseHttpManager::vs_sendAPI_parm_successBlock_failedBlock_completeBlock(
          url, parm, calls.success(), calls.failed(), calls.complete());
    });
  }

  // The one request of `path` and its fields (the query for GET, the form otherwise).
  RecordedRequest request(const QString& path, hc::fakes::Pairs* fields) {
    // Without a recorded request the result is an empty record and the fields stay as the caller
    // passed them, so the comparisons that follow fail plainly.
    const auto r = fake.last(path);
    if (!r) return RecordedRequest();
    *fields = r->method == "GET" ? r->queryItems() : r->formItems();
    return *r;
  }

  WebServicesFake fake;
  WarrantyServicesFake service{fake, kAppKey};
  Calls calls;
};

// A loopback https server answering every request with one JSON reply.
class TlsJsonServer {
 public:
  // The name picks a certificate and its RSA key from the warranty fixtures. listen() gets no
  // port, so the system picks a free one and several servers can run side by side; url() reads the
  // port back.
  TlsJsonServer(const QString& name, const QByteArray& reply) : reply_(reply) {
    const QString dir = hc::test::fixturesDir() + QStringLiteral("/warranty/");
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate::fromPath(dir + name + ".pem").value(0));
    QFile key(dir + name + ".key");
    key.open(QIODevice::ReadOnly);
    conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    // The server asks its clients for no certificate; the only check under test is the client's
    // check of the server.
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(conf);
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QIODevice::readyRead, s, [this, s] {
          // Headers can arrive in pieces, so bytes are gathered until the blank line that ends
          // them. Nothing waits for a body, which suits GET only. The buffer belongs to the server
          // and not to a connection, so requests must come one after another.
          buffer_ += s->readAll();
          if (!buffer_.contains("\r\n\r\n")) return;
          buffer_.clear();
          ++answered;
          // Content-Length counts the bytes of the reply, not its characters, so a reply with
          // UTF-8 text would still be framed correctly.
          s->write(
              "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
              "Content-Length: " +
              QByteArray::number(reply_.size()) + "\r\n\r\n" + reply_);
          // Qt closes the socket only after the pending bytes are written, so the reply is not cut
          // short.
          s->disconnectFromHost();
        });
      }
    });
  }
  QString url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  // The certificate in the binary form a pinning policy takes, read from the same file the server
  // uses. A missing file gives empty bytes, not an error.
  static QByteArray der(const QString& name) {
    return QSslCertificate::fromPath(hc::test::fixturesDir() + QStringLiteral("/warranty/") + name +
                                     ".pem")
        .value(0)
        .toDer();
  }
  // Counts requests whose headers arrived in full. A client that gives up on the certificate
  // leaves it at 0, which tells a refused connection from a refused reply.
  int answered = 0;

 private:
  QSslServer server_;
  QByteArray reply_;
  QByteArray buffer_;
};

}  // namespace

// Runs one table of operations through the same checks. The cases share one service, so their
// order matters: the delete takes one seeded card away before the create adds another, and the
// counts at the end rest on both.
TEST_F(WarrantyRequests, EachOperationSendsOneParaFieldOfItsSetMembersOnItsPathAndMethod) {
  service.seedSampleUser();
  const QString token = service.issueToken("1");
  VEZApi::registerAppToken(token);
  // An invoice photo whose Base64 holds "+", "/" and "=".
  const QByteArray jpeg("\xFF\xD8\xFF\xFB\xEF\xBE\xFF\xFF\xFF\xD9", 10);
  // The ten bytes become "/9j/++++////2Q==". A form or query decoder reads a bare "+" as a space,
  // so the photo only survives if the sender escapes it.
  const QString imgstr = QString::fromLatin1(jpeg.toBase64());
  ASSERT_TRUE(imgstr.contains('+') && imgstr.contains('/') && imgstr.contains('='));
  auto entry = std::make_shared<VSCCInputModel>();
  entry->setPinpai("德澜");
  entry->setLeixing("电视");
  entry->setXinghao("55A1");
  entry->setGcode("TV55A1000009");
  entry->setFullgcode("01TV55A1000009");
  entry->setBuy_date("1717200000000");
  entry->setImgstr(imgstr);
  entry->setIs_qrcode(1);

  // The two scan lookups take their addresses from settings, so both are pointed at paths of the
  // fake.
  Settings::shared().override("warranty.keyLookupUrl", at("/zbk"));
  Settings::shared().override("warranty.recordLookupUrl", at("/nx"));
  fake.on("/zbk", FakeAnswer::json(QJsonObject{{"code", "1"}}));
  fake.on("/nx", FakeAnswer::json(QJsonObject{{"code", "1"}}));
  // The record lookup loads this page before it calls /nx; the count near the end of the test
  // checks that it does so once.
  fake.on("/record-page",
          FakeAnswer::text("<script>\nvar jsonData = {\"recordNum\":\"7\"};\n</script>", 200,
                           "text/html"));

  const QJsonObject withToken{{"token", token}};
  // Cases are filled by position, so a new member belongs at the end. The fields default to a lone
  // "para"; only the record lookup lists a second one.
  struct Case {
    const char* what;
    std::function<void()> send;
    QString path;
    QByteArray method;
    QJsonObject para;  // the "para" object (a nested JSON text given as an object)
    QStringList fields = {"para"};
  };
  // The card entry sets no dev_vuid, yet the create request must carry one, so the expected value
  // comes from the function that yields the device id.
  const QString device = HMIRSharedFunction::getUUIDString();
  const std::vector<Case> cases = {
      {"get token", [&] { VSWarrantyServiceApi::vs_getToken(calls.complete()); },
       "/method/v1/gettoken.ashx", "POST", QJsonObject{{"userid", "1"}, {"appkey", kAppKey}}},
      {"product info",
       [&] { VSWarrantyServiceApi::vs_getProductInfo("01TV55A1000001", calls.complete()); },
       "/method/V1/getProductInfo.ashx", "GET",
       QJsonObject{{"fullgcode", "01TV55A1000001"}, {"token", token}}},
      {"query cards", [&] { VSWarrantyServiceApi::vs_queryCards(calls.complete()); },
       "/method/V1/queryVez.ashx", "POST", QJsonObject{{"bxkid", ""}, {"token", token}}},
      {"delete card", [&] { VSWarrantyServiceApi::vs_deleteCard("BXK0002", calls.complete()); },
       "/method/V1/deleteVez.ashx", "POST", QJsonObject{{"bxkid", "BXK0002"}, {"token", token}}},
      {"create card", [&] { VSWarrantyServiceApi::vs_createCard(entry, calls.complete()); },
       "/method/V1/CreateCard.ashx", "POST",
       QJsonObject{{"pinpai", "德澜"},
                   {"leixing", "电视"},
                   {"xinghao", "55A1"},
                   {"gcode", "TV55A1000009"},
                   {"fullgcode", "01TV55A1000009"},
                   {"buy_date", "1717200000000"},
                   {"imgstr", imgstr},
                   {"is_qrcode", 1},
                   {"dev_vuid", device},
                   {"token", token}}},
      {"key lookup",
       [&] {
         // The last path part of the scanned address becomes the key. Its "+" has to come out of
         // the query as "+", not as a space.
         VSZBKScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
             "http://key.ewarranty.test/AB+1", calls.success(), calls.failed());
       },
       "/zbk", "GET",
       QJsonObject{{"para", QJsonObject{{"key", "AB+1"}}}, {"method", "getzhibaobykey"}}},
      {"record lookup",
       [&] {
         VSNxbxkScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(
             at("/record-page"), calls.success(), calls.failed());
       },
       "/nx",
       "GET",
       QJsonObject{{"NXid", "2014-33-388-1121992"}, {"leibie", ""}, {"bd", ""}},
       {"para", "type"}},
  };
  // Each case has a path of its own, so waiting for one request on it cannot be satisfied by an
  // earlier case. The callback list has no such split and must be cleared first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.list.clear();
    c.send();
    ASSERT_TRUE(fake.waitForCount(c.path, 1));
    ASSERT_TRUE(calls.waitFor(1));
    hc::fakes::Pairs fields;
    const RecordedRequest r = request(c.path, &fields);
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(keysOf(fields), c.fields);
    QJsonObject para = baseHttpManagerObjectOf(valueOf(fields, "para"));
    // The key lookup puts JSON text inside JSON: "para" holds the string {"key":"AB+1"}. Parsing
    // it a second time compares objects, so the order of members in the text does not matter.
    if (para.value("para").isString()) {
      para.insert("para", baseHttpManagerObjectOf(para.value("para").toString()));
    }
    EXPECT_EQ(para, c.para) << valueOf(fields, "para").toStdString();
    // The fields travel in one place only: in the query with an empty body for GET, in the form
    // body with an empty query for POST.
    if (c.method == "GET") {
      EXPECT_TRUE(r.body.isEmpty());
    } else {
      EXPECT_TRUE(r.rawQuery.isEmpty());
      EXPECT_TRUE(r.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    }
    if (c.fields.contains("type")) {
      EXPECT_EQ(valueOf(fields, "type"), "json");
    }
    // The service took every request (the token, the photo's Base64 …).
    const auto& answer = calls.list[0];
    // The two lookups report through the success callback. The service operations have only a
    // completion, which also runs for a refusal, so there the reply itself must be read for its
    // code.
    EXPECT_TRUE(answer.kind == "success" ||
                VSWarrantyServiceApi::vs_readReply(answer.value).isSuccess())
        << QJsonDocument(answer.value.json.toObject()).toJson().toStdString();
  }
  // The number stays a number, and the photo arrives whole.
  EXPECT_TRUE(baseHttpManagerObjectOf(fake.last("/method/V1/CreateCard.ashx")->form("para"))
                  .value("is_qrcode")
                  .isDouble());
  EXPECT_EQ(fake.count("/record-page"), 1);
  ASSERT_EQ(service.cards("1").size(), 2);  // one deleted, one created
  // The created card is expected first in the list, ahead of the seeded card that is left. Its
  // photo must equal the original bytes, which proves that the Base64 text survived the form
  // encoding.
  EXPECT_EQ(service.invoicePhoto(service.cards("1").at(0).toObject().value("bxkid").toString()),
            jpeg);
}

// The query itself only brings the reply; the caller turns its data into cards and replaces the
// list. The test takes both steps as a caller would.
TEST_F(WarrantyRequests, ACardQueryReplacesTheLocalListInTheServersOrder) {
  service.seedSampleUser();
  VEZApi::registerAppToken(service.issueToken("1"));
  auto& local = VSUserLogicManager::shareInstance();
  // With this card in place, appending instead of replacing would leave three cards, not two.
  local.vs_addPropertyInfo(VSPropertySaveModel::create());  // an old card of this phone
  VSWarrantyServiceApi::vs_queryCards(calls.complete());
  ASSERT_TRUE(calls.waitFor(1));
  const auto reply = VSWarrantyServiceApi::vs_readReply(calls.list[0].value);
  ASSERT_TRUE(reply.isSuccess());
  local.vs_replacePropertyInfos(VSWarrantyServiceApi::vs_cardsFromData(reply.data));
  QJsonArray stored;
  // Reads the list back through vp_loadLocal instead of asking the manager, so the check covers
  // what was stored.
  for (const auto& card :
       VSBaseNeedSaveDataModel::vp_loadLocal<VSUserDataInfo>()->userPropertyInfos()) {
    stored.append(card->toDictionary());
  }
  QJsonArray served;
  for (const QJsonValue& card : service.cards("1")) {
    // The served cards go through the same model and back, so both sides have the members the
    // model knows. Array comparison is ordered, so a changed order fails too.
    served.append(
        VSBaseModel::modelWithJSON(VSPropertySaveModel::staticClass(), card)->toDictionary());
  }
  EXPECT_EQ(stored, served);
  EXPECT_EQ(stored.size(), 2);
}

TEST_F(WarrantyRequests, AfterALoginTheEmptyTokenIsSentAsItIsAndRefusedWithTheServicesMessage) {
  service.seedSampleUser();
  VEZApi::registerAppToken(service.issueToken("1"));
  // A token was registered first, so the empty one in the request can only come from this removal,
  // not from a fresh start.
  VEZApi::removeuserIDAndToken();
  VEZApi::registerAppKey_userID(kAppKey, "1");
  VSWarrantyServiceApi::vs_getProductInfo("01TV55A1000001", calls.complete());
  ASSERT_TRUE(calls.waitFor(1));
  // A "token" member that was left out would read as undefined, which is not equal to "". The
  // check therefore asks for the member to be sent, empty.
  EXPECT_EQ(baseHttpManagerObjectOf(fake.last("/method/V1/getProductInfo.ashx")->query("para"))
                .value("token"),
            "");
  const auto reply = VSWarrantyServiceApi::vs_readReply(calls.list[0].value);
  EXPECT_FALSE(reply.isSuccess());
  EXPECT_EQ(reply.msg, WarrantyServicesFake::kRefusedToken);
  EXPECT_EQ(fake.count("/method/v1/gettoken.ashx"), 0);  // nothing fetches a token by itself
}

// Points file descriptor 2 at a temporary file while requests run, then searches what was written.
// This catches output from any library that writes to stderr, not just from one logger.
TEST_F(WarrantyRequests, NoParameterReplyOrTokenReachesTheLog) {
  service.seedSampleUser();
  const QString token = service.issueToken("1");
  VEZApi::registerAppToken(token);
  QTemporaryFile log;
  ASSERT_TRUE(log.open());
  // Text still buffered from before must go to the real stderr. The second flush, ahead of the
  // restore, likewise gets the buffered text of the requests into the file.
  std::fflush(stderr);
  const int saved = ::dup(2);
  ::dup2(log.handle(), 2);
  VSWarrantyServiceApi::vs_getProductInfo("01TV55A1000001", calls.complete());
  VSWarrantyServiceApi::vs_getToken(calls.complete());
  // A failing request is logged as well. Its address carries "para" in the query, so a log line
  // with the full address would be caught below.
  sendGet(QStringLiteral("http://127.0.0.1:9/closed?para=secret"), VSJsonParm::createParmObj());
  // Four callbacks: one completion for each of the two service calls, then a completion and a
  // failure for the closed port. The result is only stored here, because a failing ASSERT returns
  // at once and would leave stderr redirected.
  const bool answered = calls.waitFor(4);
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ASSERT_TRUE(answered);
  log.seek(0);
  const QString text = QString::fromUtf8(log.readAll());
  // Shows that the capture worked; with an empty file the searches below would pass without
  // proving anything. The path may be logged, the fields may not.
  EXPECT_TRUE(text.contains("JSON: /method/V1/getProductInfo.ashx")) << text.toStdString();
  for (const QString& secret : {token, QStringLiteral("para"), QStringLiteral("55A1"),
                                QStringLiteral("TV55A1000001"), kAppKey}) {
    EXPECT_FALSE(text.contains(secret)) << secret.toStdString() << " in " << text.toStdString();
  }
}

// For a reply that parses, the success or failure callback runs first and the completion second;
// the next test shows the opposite order for an answer that is refused.
TEST_F(WarrantyRequests, RepliesReachSuccessOrFailureByTheirCodeThenTheCompletionOnMain) {
  const QJsonObject data{{"a", 1}};
  // Two readings of the code are compared. The callbacks want the text "1", which the number 1
  // also becomes, so "01" fails; the card screens read a number, so "01" is 1 for them and a
  // missing code is 0.
  struct Case {
    const char* what;
    QJsonValue reply;
    QString kind;
    QString message, code;
    QJsonValue payload;  // success only
    qint64 screenCode;   // how the card screens read it
  };
  // Without a "data" member the success callback gets the whole reply, while an explicit null
  // stays null. That is why this object is both the reply and the expected payload.
  const QJsonObject whole{{"code", "1"}, {"msg", "m"}};
  const std::vector<Case> cases = {
      {"text 1", QJsonObject{{"code", "1"}, {"msg", "好"}, {"data", data}}, "success", "好", "1",
       data, 1},
      {"number 1", QJsonObject{{"code", 1}, {"msg", "好"}, {"data", QJsonArray{1}}}, "success",
       "好", "1", QJsonArray{1}, 1},
      {"text 01", QJsonObject{{"code", "01"}, {"msg", "m"}}, "failed", "m", "01", {}, 1},
      {"missing", QJsonObject{{"msg", "m"}}, "failed", "m", QString(), {}, 0},
      {"data null", QJsonObject{{"code", "1"}, {"data", QJsonValue::Null}}, "success", "", "1",
       QJsonValue::Null, 1},
      {"no data member", whole, "success", "m", "1", whole, 1},
      {"a list", QJsonArray{QJsonObject{{"code", "1"}}}, "failed", "", QString(), {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on("/reply", FakeAnswer::json(c.reply));
    calls.list.clear();
    sendGet(at("/reply"), VSJsonParm::createParmObj());
    ASSERT_TRUE(calls.waitFor(2));
    ASSERT_EQ(calls.kinds(), (QStringList{c.kind, "complete"}));
    const auto& first = calls.list[0];
    const auto& done = calls.list[1];
    EXPECT_EQ(first.result, done.result);  // the completion sees the result its callback got
    EXPECT_EQ(first.result->message(), c.message);
    EXPECT_EQ(first.result->resultCode(), c.code);
    if (c.kind == "success") {
      EXPECT_EQ(first.value.json, c.payload);
      EXPECT_EQ(first.value.json.type(), c.payload.type());
    }
    // The completion gets the reply as it came, not the "data" part that the success callback
    // receives.
    EXPECT_EQ(done.value.json, c.reply);
    EXPECT_EQ(VSWarrantyServiceApi::vs_readReply(done.value).code, c.screenCode);
    // Callbacks come on the main thread and only after the send has returned, so a caller may
    // finish its own setup after sending.
    for (const auto& call : calls.list) EXPECT_TRUE(call.onMain && !call.inSend);
  }
}

// Here the completion comes first, with the error and no result, and the failure follows. The
// exact error code reaches the completion alone; the failure callback gets one fixed message and
// "-1" in all three cases. Status 500 is refused although its body says code "1".
TEST_F(WarrantyRequests, ARefusedAnswerCompletesWithTheErrorThenFailsAsAServerFault) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    int error;
  };
  const std::vector<Case> cases = {
      {"status 500", FakeAnswer::json(QJsonObject{{"code", "1"}}, 500), -1011},
      {"not JSON", FakeAnswer::text("oops", 200, "application/json"), 3840},
      {"another type", FakeAnswer::text("<html></html>", 200, "text/html"), -1016},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on("/bad", c.answer);
    calls.list.clear();
    sendGet(at("/bad"), VSJsonParm::createParmObj());
    ASSERT_TRUE(calls.waitFor(2));
    ASSERT_EQ(calls.kinds(), (QStringList{"complete", "failed"}));
    EXPECT_EQ(calls.list[0].result, nullptr);
    ASSERT_TRUE(calls.list[0].value.isError());
    EXPECT_EQ(calls.list[0].value.error->code, c.error);
    EXPECT_EQ(calls.list[1].result->message(), "服务器异常");
    EXPECT_EQ(calls.list[1].result->resultCode(), "-1");
  }
}

TEST_F(WarrantyRequests, WithoutTheReplyFormatEveryReplyIsRefusedWithoutMessageOrCode) {
  QTemporaryDir emptyBundle;
  const QByteArray before = qgetenv("HC_RESOURCES");
  // An empty directory stands in for the resources, so the reply format cannot be found. The reply
  // would otherwise be a success: its code is "1" and it has data.
  qputenv("HC_RESOURCES", emptyBundle.path().toUtf8());
  fake.on("/reply", FakeAnswer::json(QJsonObject{{"code", "1"}, {"msg", "m"}, {"data", 1}}));
  sendGet(at("/reply"), VSJsonParm::createParmObj());
  const bool answered = calls.waitFor(2);
  // Put back only after both callbacks have run, yet before the first ASSERT, which would return
  // from the test and leave later ones without resources.
  qputenv("HC_RESOURCES", before);
  ASSERT_TRUE(answered);
  ASSERT_EQ(calls.kinds(), (QStringList{"failed", "complete"}));
  EXPECT_EQ(calls.list[0].result->message(), "");
  EXPECT_TRUE(calls.list[0].result->resultCode().isEmpty());
}

TEST_F(WarrantyRequests, ATransportErrorFailsOnceByTheNetworkStateAndLeavesTheAppsMonitor) {
  auto& reachability = Reachability::shared();
  QList<int> appHeard;
  reachability.setChangeHandler([&](Reachability::Status s) { appHeard << int(s); });
  reachability.startMonitoring();
  const struct {
    Reachability::Status status;
    const char* text;
  } cases[] = {{Reachability::Status::Unknown, "网络异常"},
               {Reachability::Status::NotReachable, "网络异常"},
               {Reachability::Status::ViaWWAN, "服务器异常"},
               {Reachability::Status::ViaWiFi, "服务器异常"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.status));
    reachability.simulate(c.status);
    calls.list.clear();
    // The connection to this loopback port is expected to fail, so no reply exists and the message
    // depends on the network state alone: Unknown and NotReachable blame the network, the two
    // connected states blame the server.
    sendGet(QStringLiteral("http://127.0.0.1:9/closed"), VSJsonParm::createParmObj());
    ASSERT_TRUE(calls.waitFor(2));
    ASSERT_EQ(calls.kinds(), (QStringList{"complete", "failed"}));
    EXPECT_EQ(calls.list[0].result, nullptr);
    EXPECT_TRUE(calls.list[0].value.isError());
    EXPECT_EQ(calls.list[1].result->message(), c.text);
    EXPECT_EQ(calls.list[1].result->resultCode(), "-1");
  }
  // Later changes of the network state call nothing of the module; the app hears them.
  calls.list.clear();
  // The loop above changed the state four times; what the app heard then is dropped so that only
  // the next two changes count.
  appHeard.clear();
  reachability.simulate(Reachability::Status::NotReachable);
  reachability.simulate(Reachability::Status::ViaWiFi);
  // Gives queued callbacks their chance to run; without it the empty list would prove little.
  hc::test::processEvents();
  EXPECT_TRUE(calls.list.empty());
  // The two changes in order: 0 is NotReachable and 2 is ViaWiFi.
  EXPECT_EQ(appHeard, (QList<int>{0, 2}));
}

// Three outcomes without a request: methods 2 and 3 stay silent, the XML and JSON variants do too,
// and the unknown method 7 reports failure and then completion. A caller that waits for a callback
// would wait forever with 2 or 3.
TEST_F(WarrantyRequests, MethodsTwoAndThreeSendNothingAndOthersCompleteAtOnceWithNothing) {
  for (qint32 method : {2, 3}) {
    calls.send([&] {
      VSBaseHttpManager::vs_sendAPI_parm_httpMethod_successBlock_failedBlock_completeBlock(
          at("/m"), VSJsonParm::createParmObj(), method, calls.success(), calls.failed(),
          calls.complete());
    });
    EXPECT_EQ(platform::net::HttpClient::shared().inFlight(), 0);
  }
  // The XML and JSON variants call nothing either.
  VSBaseHttpManager::vs_sendXMLAPI_parm_successBlock_failedBlock(at("/m"), VSParm(),
                                                                 calls.success(), calls.failed());
  VSBaseHttpManager::vs_sendJSONAPI_parm_successBlock_failedBlock(at("/m"), VSParm(),
                                                                  calls.success(), calls.failed());
  hc::test::processEvents();
  EXPECT_TRUE(calls.list.empty());

  calls.send([&] {
    VSBaseHttpManager::vs_sendAPI_parm_httpMethod_successBlock_failedBlock_completeBlock(
        at("/m"), VSJsonParm::createParmObj(), 7, calls.success(), calls.failed(),
        calls.complete());
  });
  // Checked before the wait, so the two callbacks cannot be the outcome of a request.
  EXPECT_EQ(platform::net::HttpClient::shared().inFlight(), 0);
  ASSERT_TRUE(calls.waitFor(2));
  EXPECT_EQ(calls.kinds(), (QStringList{"failed", "complete"}));
  // The value is neither a reply nor an error, so a completion must be ready for an empty value.
  EXPECT_TRUE(calls.list[1].value.isNothing());
  // Even with nothing to send, the callbacks are put off until the send has returned, as they are
  // for real replies.
  for (const auto& call : calls.list) EXPECT_FALSE(call.inSend);
  EXPECT_EQ(fake.count("/m"), 0);
}

// The fields of a request come from a parameter record with values set. A plain dictionary, an
// empty record or nothing at all still sends the request, just without fields.
TEST_F(WarrantyRequests, OnlyRecordsTravelAsParameters) {
  auto para = VSJsonParm::createParmObj();
  para->setPara("{\"a\":1}");
  struct Case {
    const char* what;
    VSParm parm;
    qint32 method;
    QStringList fields;
  };
  const std::vector<Case> cases = {
      {"a plain dictionary", VSParm(QJsonObject{{"para", "x"}}), 0, {}},
      {"a record without values", VSJsonParm::createParmObj(), 0, {}},
      {"nothing", VSParm(), 1, {}},
      {"a record by GET", para, 0, {"para"}},
      {"a record by POST", para, 1, {"para"}},
  };
  fake.on("/p", FakeAnswer::json(QJsonObject{{"code", "1"}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one path, so the earlier requests are removed; otherwise a case that sent
    // nothing would be judged by the request before it.
    fake.clearRequests();
    calls.list.clear();
    // The success and failure callbacks may be null. Only the completion reports here, hence the
    // wait for one callback instead of two.
    VSBaseHttpManager::vs_sendAPI_parm_httpMethod_successBlock_failedBlock_completeBlock(
        at("/p"), c.parm, c.method, nullptr, nullptr, calls.complete());
    ASSERT_TRUE(calls.waitFor(1));
    hc::fakes::Pairs fields;
    const RecordedRequest r = request("/p", &fields);
    EXPECT_EQ(keysOf(fields), c.fields);
    if (!c.fields.isEmpty()) {
      EXPECT_EQ(valueOf(fields, "para"), "{\"a\":1}");
    }
    // The shared header goes with every request.
    EXPECT_TRUE(r.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
  }
}

TEST_F(WarrantyRequests, TheMessageCentreSendsHttpPacketsAndNothingOfOtherTypes) {
  fake.on("/packet", FakeAnswer::json(QJsonObject{{"code", "1"}}));
  // A packet without a completion is sent, its answer dropped.
  VSMessageCenter::shareInstance().vs_sendPacket(
      VSBaseHttpPacket::createPacketUrl_parm_callBack(at("/packet"), VSParm(), nullptr));
  ASSERT_TRUE(fake.waitForCount("/packet", 1));
  // The fake records a request before the client has dealt with the answer. Waiting until nothing
  // is in flight makes the zero checks in the loop below speak for their own packets only.
  ASSERT_TRUE(
      hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));

  bool called = false;
  for (qint32 type : {1, 2, 3, 9}) {
    auto packet = VSBaseHttpPacket::createPacketUrl_parm_callBack(
        at("/packet"), VSParm(), [&](const auto&, const VSValue&) { called = true; });
    packet->setPacketType(type);
    VSMessageCenter::shareInstance().vs_sendPacket(packet);
    EXPECT_EQ(platform::net::HttpClient::shared().inFlight(), 0) << type;
  }
  // Type 0 has a centre and the other types tried have none, which is why the packets in the loop
  // above go nowhere.
  EXPECT_EQ(VSHandleMessageCenterFactory::createHandleMessageCenterByType(0),
            &VSHttpHandleMessageCenter::shareInstance());
  for (int type : {1, 2, 3, 4, -1}) {
    EXPECT_EQ(VSHandleMessageCenterFactory::createHandleMessageCenterByType(type), nullptr);
  }
  // A header added to the shared map goes with the next request.
  VSMessageHeader::shareInstance().setHeaderValue_key("yes", "X-Warranty-Test");
  // A null value adds no header, so "X-Ignored" must not show up, not even empty.
  VSMessageHeader::shareInstance().setHeaderValue_key(QString(), "X-Ignored");
  VSMessageCenter::shareInstance().vs_sendPacket(
      VSBaseHttpPacket::createPacketUrl_parm_callBack(at("/packet"), VSParm(), nullptr));
  // The count runs on from the first packet of this test, so this one is the second.
  ASSERT_TRUE(fake.waitForCount("/packet", 2));
  EXPECT_EQ(fake.last("/packet")->header("X-Warranty-Test"), "yes");
  EXPECT_TRUE(fake.last("/packet")->header("X-Ignored").isEmpty());
  hc::test::processEvents();
  EXPECT_FALSE(called);
}

// Tries the same server without and with its certificate pinned, then a second server whose
// certificate is not in the policy.
TEST_F(WarrantyRequests, AnHttpsServerCountsOnlyWithAPinnedCertificate) {
  const QByteArray reply = R"({"code":"1","msg":"ok","data":"x"})";
  TlsJsonServer pinned("pinned", reply);
  TlsJsonServer other("other", reply);
  auto& centre = VSHttpHandleMessageCenter::shareInstance();
  // The first callback tells the outcome: "success" precedes its completion, while a refused
  // connection completes first and fails second. Both are awaited so that none spills into the
  // next send.
  const auto send = [&](const QString& url) {
    calls.list.clear();
    sendGet(url, VSParm());
    EXPECT_TRUE(calls.waitFor(2));
    return calls.kinds().value(0);
  };
  // The package pins nothing: no https server is accepted.
  EXPECT_EQ(send(pinned.url("/a")), "complete");
  EXPECT_EQ(calls.list[0].value.error->code, -1200);
  // The refusal happens before a request is sent, so no field could reach the server.
  EXPECT_EQ(pinned.answered, 0);

  auto manager = std::make_unique<VSHTTPSessionManager>();
  manager->setSecurityPolicy(VSSecurityPolicy::policyWithPinningMode(
      VSSecurityPolicy::PinningMode::Certificate, {TlsJsonServer::der("pinned")}));
  // The centre takes over the manager and is itself shared, so the pinned policy stays for
  // whatever is sent afterwards in this process.
  centre.setVs_operationManager(std::move(manager));
  EXPECT_EQ(send(pinned.url("/a")), "success");
  EXPECT_EQ(calls.list[0].value.json, "x");
  EXPECT_EQ(send(other.url("/a")), "complete");
  EXPECT_EQ(calls.list[0].value.error->code, -1200);
  EXPECT_EQ(other.answered, 0);
}

// alloc() gives an object only the first time, and the header map must still hold its single
// default entry. The test therefore needs a process in which nothing has used these classes
// before.
TEST(WarrantySingleInstances, ASecondAllocationYieldsNothingAndCopiesAreTheInstance) {
  const auto check = [](auto* first, auto& shared, auto* second) {
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(&shared, first);
    EXPECT_EQ(&shared.copy(), first);
  };
  {
    // The first allocation needs a statement of its own: C++ leaves the order of argument
    // evaluation open, and inside the call shareInstance() or the second alloc() could run ahead
    // of it.
    auto* first = VSMessageCenter::alloc();
    check(first, VSMessageCenter::shareInstance(), VSMessageCenter::alloc());
  }
  {
    // Here the shared instance is made first, and a later alloc() must give nothing just the same.
    VSMessageHeader& header = VSMessageHeader::shareInstance();
    EXPECT_EQ(VSMessageHeader::alloc(), nullptr);
    EXPECT_EQ(header.headers().value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(header.headers().size(), 1);
  }
  {
    auto* first = VSZBKScanParseHandleManager::alloc();
    check(first, VSZBKScanParseHandleManager::shareInstance(),
          VSZBKScanParseHandleManager::alloc());
  }
}

// A completion often captures objects that belong to the main thread, so a packet dropped on a
// worker must hand its completion over instead of destroying it there.
TEST(WarrantyPackets, TheCompletionIsLetGoOnTheMainThread) {
  // Where the completion's last reference went: 1 on the main thread, 2 elsewhere. The
  // record is shared, so a guard that goes late never writes into a finished test.
  auto where = std::make_shared<std::atomic<int>>(0);
  struct Guard {
    explicit Guard(std::shared_ptr<std::atomic<int>> w) : where(std::move(w)) {}
    // A copy would have a destructor of its own and could record a thread too early, so the guard
    // is only shared by pointer.
    Guard(const Guard&) = delete;
    ~Guard() { *where = platform::core::isMainThread() ? 1 : 2; }
    std::shared_ptr<std::atomic<int>> where;
  };
  auto guard = std::make_shared<Guard>(where);
  auto packet = VSBasePacket::createPacketUrl_parm_callBack(
      "http://127.0.0.1:9/", VSParm(), [guard](const auto&, const VSValue&) {});
  // Drops the test's own reference, so the one captured by the packet's completion is the last.
  guard.reset();
  EXPECT_EQ(*where, 0) << "the packet holds the completion";
  // sync() returns once the packet is gone, but the release of the completion is passed to the
  // main thread and may still be pending, hence the wait. A release on the worker would have
  // recorded 2.
  platform::core::makeSerialQueue("packet-test")->sync([&packet] { packet.reset(); });
  ASSERT_TRUE(hc::test::waitUntil([&] { return *where != 0; }));
  EXPECT_EQ(*where, 1);
}

TEST(WarrantyQueues, TheCurrentQueueIsTheCallersOrANewOneOnMain) {
  // Both queues are held at the same time, so the difference between them cannot hide behind a
  // reused address.
  auto a = VSOperationQueue::findCurrentQueue();
  auto b = VSOperationQueue::findCurrentQueue();
  EXPECT_NE(a, b);
  EXPECT_EQ(a->label(), "com.vs.http");
  EXPECT_EQ(VSOperationQueue::mainqueue(), platform::core::mainQueue());
  auto worker = platform::core::makeSerialQueue("worker");
  platform::core::QueuePtr seen;
  // On a queue the lookup returns that very queue, so work started there stays there; only the
  // main thread gets a new one for each call.
  worker->sync([&] { seen = VSOperationQueue::findCurrentQueue(); });
  EXPECT_EQ(seen, worker);
}
