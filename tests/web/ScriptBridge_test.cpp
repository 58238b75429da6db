// The script bridge without a browser: a script engine stands in for the page (its
// global object is the window, its prompt goes to the bridge as the browser's does), so
// the injected script, the prompt protocol, the origin check and the calls back into the
// page run as they do in a browser.

#include "platform/web/ScriptBridge.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include "ScriptPage.h"
#include "TestSupport.h"
#include "WebTestSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Settings.h"

using hc::test::ScriptPage;
using platform::web::OriginAllowList;
using platform::web::ScriptBridge;

namespace {

const QString kAllowed = QStringLiteral("http://127.0.0.1:8080");
const QString kOffList = QStringLiteral("http://127.0.0.1:9090");

// A bridge under two names with a value, an echo, a function without a value and an
// asynchronous one that records its calls.
struct Bridge {
  Bridge() {
    hc::test::allowBridgeOrigins({kAllowed});
    bridge.setObjectNames({QStringLiteral("NativeEnvironment"), QStringLiteral("NativeBusiness")});
    bridge.addFunction("getOS", ScriptBridge::Kind::Sync,
                       [](const QJsonArray&) { return QJsonValue(QStringLiteral("iOS")); });
    bridge.addFunction("echo", ScriptBridge::Kind::Sync,
                       [](const QJsonArray& args) { return QJsonValue(args); });
    bridge.addFunction("nothing", ScriptBridge::Kind::Sync,
                       [](const QJsonArray&) { return QJsonValue(QJsonValue::Undefined); });
    bridge.addFunction("report", ScriptBridge::Kind::Async, [this](const QJsonArray& args) {
      reports << args;
      return QJsonValue(QJsonValue::Undefined);
    });
  }
  ScriptBridge bridge;
  QList<QJsonArray> reports;
};

QString forged(const QString& op, const QString& name) {
  return QStringLiteral(
             "String(prompt('%1', JSON.stringify({op: '%2', name: '%3', args: ['forged']})))")
      .arg(QLatin1String(ScriptBridge::kPromptMarker), op, name);
}

}  // namespace

TEST(OriginAllowList, AllowsExactlyTheListedHttpOrigins) {
  const OriginAllowList list({"https://h5.example.com", "http://127.0.0.1:8080",
                              "HTTP://Mixed.Example.COM:80/", "https://bad.example.com/path",
                              "ftp://files.example.com", "https://user@x.example.com",
                              "no origin"});
  EXPECT_EQ(list.origins(), QStringList({"https://h5.example.com", "http://127.0.0.1:8080",
                                         "http://mixed.example.com"}));
  const struct {
    const char* origin;
    bool allowed;
  } cases[] = {
      {"https://h5.example.com/", true},
      {"https://h5.example.com:443", true},
      {"https://H5.Example.com/", true},
      {"http://h5.example.com/", false},        // another scheme
      {"https://h5.example.com:8443/", false},  // another port
      {"https://sub.h5.example.com/", false},   // a subdomain is another origin
      {"https://h5.example.com.evil.test/", false},
      {"http://127.0.0.1:8080/", true},
      {"http://127.0.0.1/", false},
      {"http://127.0.0.1:8081/", false},
      {"http://mixed.example.com/", true},  // entries are read as origins
      {"https://bad.example.com/", false},  // entry with a path: ignored
      {"ftp://files.example.com/", false},
      {"https://x.example.com/", false},  // entry with a user: ignored
      {"", false},                        // opaque origins
      {"null", false},
      {"file:///", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list.allows(QUrl(QString::fromUtf8(c.origin))), c.allowed) << c.origin;
  }
}

// The shipped list: https origins only, each read as an origin; it allows the hosts of
// every page served with a bridge (the appliance circle and the points rules on the
// product's web host, the booking pages on the service configuration host, the order
// pages on the installation, after-sales and order-centre hosts; ads, activities, the
// lottery and the red packet on the plug-in page host), and never a plain-http host (the
// warranty service, the share download page) nor the outside site the points mall's login
// stands in for. A configuration file's list replaces it whole.
TEST(OriginAllowList, TheShippedListAllowsTheBridgePagesAndNothingPlain) {
  QFile file(platform::core::paths::resource("config/defaults.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject defaults = QJsonDocument::fromJson(file.readAll()).object();
  const QJsonObject servers = defaults.value("servers").toObject();
  QStringList entries;
  for (const QJsonValue& v : defaults.value("web").toObject().value("bridgeOrigins").toArray()) {
    entries << v.toString();
  }
  ASSERT_FALSE(entries.isEmpty());
  for (const QString& entry : entries) {
    EXPECT_TRUE(entry.startsWith("https://")) << entry.toStdString();
  }
  const OriginAllowList list(entries);
  EXPECT_EQ(list.origins().size(), entries.size()) << "an entry that is no origin";
  for (const char* role :
       {"productWeb", "serviceConfig", "installWeb", "afterSalesWeb", "orderCentre"}) {
    const QUrl page(servers.value(role).toString() + "/page.html");
    EXPECT_TRUE(page.scheme() == "https" && list.allows(page)) << role;
  }
  for (const char* role : {"warranty", "shareDownload", "mallLoginPlaceholder"}) {
    EXPECT_FALSE(list.allows(QUrl(servers.value(role).toString() + "/page.html"))) << role;
  }
  for (auto it = servers.begin(); it != servers.end(); ++it) {
    const QUrl server(it.value().toString());
    if (server.scheme() == "http") {
      EXPECT_FALSE(list.allows(server)) << it.key().toStdString();
      EXPECT_FALSE(list.allows(QUrl("https://" + server.host()))) << it.key().toStdString();
    }
  }

  const QJsonObject over{{"web", QJsonObject{{"bridgeOrigins", QJsonArray{"https://p.test"}}}}};
  const QJsonObject merged =
      platform::core::Settings::merged(defaults, over).value("web").toObject();
  EXPECT_EQ(merged.value("bridgeOrigins").toArray(), QJsonArray{"https://p.test"});
  EXPECT_EQ(merged.value("persistentStorage"),
            defaults.value("web").toObject().value("persistentStorage"));
}

TEST(ScriptBridge, AnAllowedPageCallsSynchronousFunctionsAndPostsTheOthers) {
  Bridge b;
  ScriptPage page(b.bridge, kAllowed);
  page.load();

  EXPECT_TRUE(page.run("NativeEnvironment === NativeBusiness").toBool());
  EXPECT_EQ(page.run("NativeEnvironment.getOS()").toString(), "iOS");
  EXPECT_EQ(page.json("NativeBusiness.echo(1, 'a\"b', {k: '中文'}, [true], undefined, null)"),
            QString::fromUtf8(R"([1,"a\"b",{"k":"中文"},[true],null,null])"));
  EXPECT_EQ(page.run("typeof NativeEnvironment.nothing()").toString(), "undefined");

  // Posted: the call returns at once and the function runs later on the main queue.
  EXPECT_EQ(page.run("typeof NativeBusiness.report('opened', 2)").toString(), "undefined");
  EXPECT_TRUE(b.reports.isEmpty());
  hc::test::processEvents();
  ASSERT_EQ(b.reports.size(), 1);
  EXPECT_EQ(b.reports[0], QJsonArray({"opened", 2}));

  // A page that replaces prompt afterwards neither breaks the bridge nor sees its calls.
  page.run("window.prompt = function () { window.hijacked = true; return '{\"value\":0}'; };");
  EXPECT_EQ(page.run("NativeEnvironment.getOS()").toString(), "iOS");
  EXPECT_TRUE(page.run("window.hijacked").isUndefined());

  // Native code calls the same functions.
  EXPECT_EQ(b.bridge.call("getOS", {}), QJsonValue("iOS"));
  EXPECT_TRUE(b.bridge.call("missing", {}).isUndefined());
}

TEST(ScriptBridge, AnOffListPageSeesNoObjectsAndItsForgedRequestsRunNothing) {
  Bridge b;
  QSignalSpy refused(&b.bridge, &ScriptBridge::refusedOrigin);
  ScriptPage page(b.bridge, kOffList);
  page.load();
  EXPECT_EQ(page.run("typeof NativeEnvironment + typeof NativeBusiness").toString(),
            "undefinedundefined");

  EXPECT_EQ(page.run(forged("call", "echo")).toString(), "null");
  EXPECT_EQ(page.run(forged("post", "report")).toString(), "null");
  hc::test::processEvents();
  EXPECT_TRUE(b.reports.isEmpty());
  EXPECT_EQ(refused.count(), 3);

  // On an allowed page a forged synchronous call of an asynchronous function is still
  // only posted: nothing that may change screens runs while the page waits.
  ScriptPage allowed(b.bridge, kAllowed);
  EXPECT_EQ(allowed.run(forged("call", "report")).toString(), "{}");
  EXPECT_TRUE(b.reports.isEmpty());
  hc::test::processEvents();
  EXPECT_EQ(b.reports, QList<QJsonArray>({QJsonArray({"forged"})}));
}

TEST(ScriptBridge, RefusesMalformedRequests) {
  Bridge b;
  const QUrl origin(kAllowed);
  const QString cases[] = {
      QStringLiteral("not json"),
      QStringLiteral("{}"),
      QStringLiteral(R"({"op":"call","name":"missing","args":[]})"),
      QStringLiteral(R"({"op":"drop","name":"getOS","args":[]})"),
      QStringLiteral(R"({"op":"call","name":"getOS","args":[]})") +
          QString(ScriptBridge::kMaxRequestChars, QLatin1Char(' ')),
  };
  for (const QString& request : cases) {
    EXPECT_FALSE(b.bridge.answerPrompt(origin, request).has_value())
        << request.left(60).toStdString();
  }
  EXPECT_EQ(b.bridge.answerPrompt(origin, R"({"op":"call","name":"getOS","args":[]})"),
            QStringLiteral(R"({"value":"iOS"})"));
}

TEST(ScriptBridge, CallsBackIntoAPageFunctionOnlyWhenThePageDefinesItAndIsAllowed) {
  Bridge b;
  QStringList sent;
  QUrl shown(kAllowed + "/page");  // what the main frame shows when the call is made
  b.bridge.setPageScriptRunner([&](const QString& script) { sent << script; },
                               [&] { return shown; });
  ScriptPage page(b.bridge, kAllowed);
  page.run("function pageCallback() { window.got = Array.prototype.slice.call(arguments); }");

  const QJsonArray args{7, QString::fromUtf8("it's \"quoted\"\n中文\u2028</script>"),
                        QJsonObject{{"a", QJsonArray{1, QJsonValue()}}}};
  ASSERT_TRUE(b.bridge.callPageFunction("pageCallback", args));
  ASSERT_EQ(sent.size(), 1);
  page.run(sent.takeFirst());
  EXPECT_EQ(QJsonDocument::fromJson(page.json("window.got").toUtf8()).array(), args);

  // No such function: the call does nothing and raises nothing.
  ASSERT_TRUE(b.bridge.callPageFunction("notDefined", {1}));
  EXPECT_FALSE(page.run(sent.takeFirst()).isError());

  // The origin is tested natively as the call is made: once the main frame shows another
  // page (or none), nothing is sent, whatever that page did to its own script world.
  const char* elsewhere[] = {"http://127.0.0.1:9090/page", "https://127.0.0.1:8080/page",
                             "file:///tmp/page.html", "data:text/html,x", ""};
  for (const char* address : elsewhere) {
    SCOPED_TRACE(address);
    shown = QUrl(QString::fromLatin1(address));
    EXPECT_FALSE(b.bridge.callPageFunction("pageCallback", {1}));
    EXPECT_TRUE(sent.isEmpty());
  }

  // A navigation may commit between that test and the script's start: the script tests
  // the page's origin again, with nothing the page can replace (a page of another origin
  // that makes every indexOf find its origin is still not called).
  shown = QUrl(kAllowed + "/page");
  ASSERT_TRUE(b.bridge.callPageFunction("pageCallback", {"secret"}));
  ScriptPage offList(b.bridge, kOffList);
  offList.run(
      "Array.prototype.indexOf = String.prototype.indexOf = function () { return 0; };"
      "function pageCallback() { window.got = 'called'; }");
  offList.run(sent.takeFirst());
  EXPECT_TRUE(offList.run("window.got").isUndefined());

  // Without a page nothing is sent.
  b.bridge.setPageScriptRunner(nullptr, nullptr);
  EXPECT_FALSE(b.bridge.callPageFunction("pageCallback", {1}));

  // Names that are no script identifiers never reach the page.
  b.bridge.setPageScriptRunner([&](const QString& script) { sent << script; },
                               [&] { return shown; });
  EXPECT_FALSE(b.bridge.callPageFunction("pageCallback();evil", {}));
  EXPECT_FALSE(b.bridge.callPageFunction("", {}));
  EXPECT_TRUE(sent.isEmpty());
}
