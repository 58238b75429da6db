// The web view on the browser engine, against pages served on 127.0.0.1: the script
// bridge end to end, load reports and navigation decisions, and the page's geometry,
// script results, cookies and user agent.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTcpServer>

#include "../platform/ui/UiTestSupport.h"
#include "WebServicesFake.h"
#include "WebTestSupport.h"
#include "platform/ui/Navigation.h"
#include "platform/web/PageCommands.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebProfile.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using platform::web::ScriptBridge;
using platform::web::WebProfile;
using platform::web::WebView;
namespace drv = platform::ui::testing;

namespace {

FakeAnswer html(const QByteArray& page) {
  return FakeAnswer::text(page, 200, "text/html; charset=utf-8");
}

// A web view filling a shown window, its recording delegate and a page server.
struct Browser {
  Browser() : window(hc::test::shownWindow()) {
    view = new WebView;
    window->setRootWidget(view);
    view->setDelegate(&delegate);
    QObject::connect(view, &WebView::consoleMessage,
                     [this](int level, const QString& message, int, const QString&) {
                       if (level == 2) consoleErrors << message;
                     });
  }
  // Loads `url` and waits until the load finished or failed.
  bool load(const QString& url) {
    delegate.log.clear();
    view->loadRequest(QUrl(url));
    return hc::test::waitUntil(
        [&] { return delegate.log.contains("finish") || !delegate.log.filter("fail:").isEmpty(); });
  }
  // Taps the middle of the page's element with this id, as a finger would.
  bool tapElement(const QString& id) { return hc::test::tapPageElement(*view, id); }
  QString eval(const QString& script) {
    const auto v = hc::test::evaluate(*view, script);
    return v ? v->toString() : QStringLiteral("<no result>");
  }

  hc::test::RecordingWebDelegate delegate;
  WebServicesFake server;
  QStringList consoleErrors;
  std::unique_ptr<platform::ui::Window> window;
  WebView* view;
};

// A bridge with a synchronous getOS and an asynchronous report that records its calls.
struct WebViewBridge {
  WebViewBridge() {
    bridge.setObjectNames({"NativeEnvironment", "NativeBusiness"});
    bridge.addFunction("getOS", ScriptBridge::Kind::Sync,
                       [](const QJsonArray&) { return QJsonValue("iOS"); });
    bridge.addFunction("report", ScriptBridge::Kind::Async, [this](const QJsonArray& args) {
      reports << args;
      return QJsonValue(QJsonValue::Undefined);
    });
  }
  ScriptBridge bridge;
  QList<QJsonArray> reports;
};

quint16 closedPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost);
  return s.serverPort();  // closed again when `s` goes
}

}  // namespace

TEST(WebViewBridge, APageCallsTheBridgeAndIsCalledBack) {
  Browser b;
  WebViewBridge bridge;
  hc::test::allowBridgeOrigins({b.server.baseUrl()});
  b.view->setScriptBridge(&bridge.bridge);
  b.server.on("/bridge.html", html(hc::test::webFixture("bridge.html", {{"away", "/plain.html"}})));
  b.server.on("/plain.html", html(hc::test::webFixture("plain.html")));

  ASSERT_TRUE(b.load(b.server.baseUrl() + "/bridge.html"));
  EXPECT_EQ(b.eval("window.syncResult"), "iOS");
  ASSERT_TRUE(hc::test::waitUntil([&] { return !bridge.reports.isEmpty(); }));
  EXPECT_EQ(bridge.reports,
            QList<QJsonArray>({QJsonArray{"opened", 2, QJsonObject{{"k", "中文"}}}}));

  bridge.bridge.callPageFunction("pageCallback", {7, "success"});
  EXPECT_TRUE(hc::test::waitUntil(
      [&] { return b.eval("JSON.stringify(window.received)") == R"([7,"success"])"; }));

  // A page without the function gets nothing and no error; calling a missing function
  // directly does log one, so the silence means something.
  ASSERT_TRUE(b.load(b.server.baseUrl() + "/plain.html"));
  bridge.bridge.callPageFunction("pageCallback", {1});
  EXPECT_EQ(b.eval("'done'"), "done");
  EXPECT_TRUE(b.consoleErrors.isEmpty()) << b.consoleErrors.join('\n').toStdString();
  b.eval("setTimeout(function () { pageCallback(1); }, 0); 'queued'");
  EXPECT_TRUE(hc::test::waitUntil([&] { return !b.consoleErrors.isEmpty(); }));
}

TEST(WebViewBridge, APageOffTheAllowListSeesNoBridgeAndLeavingAnAllowedOriginLosesIt) {
  Browser b;
  WebViewBridge bridge;
  WebServicesFake other;
  hc::test::allowBridgeOrigins({b.server.baseUrl()});
  b.view->setScriptBridge(&bridge.bridge);
  b.server.on("/bridge.html", html(hc::test::webFixture(
                                  "bridge.html", {{"away", other.baseUrl() + "/bridge.html"}})));
  other.on("/bridge.html", html(hc::test::webFixture("bridge.html", {{"away", "/"}})));

  ASSERT_TRUE(b.load(b.server.baseUrl() + "/bridge.html"));
  EXPECT_EQ(b.eval("typeof NativeEnvironment"), "object");
  ASSERT_TRUE(hc::test::waitUntil([&] { return bridge.reports.size() == 1; }));

  b.delegate.log.clear();
  b.eval("document.getElementById('away').click(); 'clicked'");
  ASSERT_TRUE(b.delegate.waitFor("finish")) << b.delegate.log.join(", ").toStdString();
  EXPECT_EQ(b.view->url().port(), other.port());
  EXPECT_EQ(b.eval("typeof NativeEnvironment + typeof NativeBusiness"), "undefinedundefined");
  EXPECT_EQ(b.eval("String(window.syncResult)"), "null");

  // An answer the allowed page asked for that comes now reaches nothing here, even when
  // this page makes every indexOf find its origin.
  b.eval("Array.prototype.indexOf = function () { return 0; }; 'replaced'");
  bridge.bridge.callPageFunction("pageCallback", {"secret"});
  EXPECT_EQ(b.eval("JSON.stringify(window.received)"), "null");

  // Requests the page forges reach nothing.
  const QString marker = QLatin1String(ScriptBridge::kPromptMarker);
  EXPECT_EQ(b.eval(QStringLiteral("String(prompt('%1', JSON.stringify({op: 'call', name: 'getOS', "
                                  "args: []})))")
                       .arg(marker)),
            "null");
  EXPECT_EQ(b.eval(QStringLiteral("String(prompt('%1', JSON.stringify({op: 'post', name: 'report', "
                                  "args: ['forged']})))")
                       .arg(marker)),
            "null");
  hc::test::processEvents();
  EXPECT_EQ(bridge.reports.size(), 1);
}

TEST(WebView, ReportsLoadsAndLetsTheDelegateRefuseNavigations) {
  Browser b;
  b.delegate.refuse = [](const QUrl& url) { return url.path() == "/blocked.html"; };
  b.server.on("/nav.html", html(hc::test::webFixture("nav.html")));
  b.server.on("/next.html", html(hc::test::webFixture("plain.html")));
  b.server.on("/form.html", html(hc::test::webFixture("plain.html")));

  ASSERT_TRUE(b.load(b.server.baseUrl() + "/nav.html")) << b.delegate.take();
  EXPECT_EQ(b.delegate.take(), "decide:other:/nav.html, start, finish");
  EXPECT_EQ(b.view->title(), "Navigation");
  EXPECT_FALSE(b.view->isLoading());
  EXPECT_EQ(b.view->estimatedProgress(), 100);

  // A refused link loads nothing and reports nothing more; the next link loads as usual.
  ASSERT_TRUE(b.tapElement("blocked"));
  ASSERT_TRUE(b.delegate.waitFor("decide:link:/blocked.html"));
  ASSERT_TRUE(b.tapElement("next"));
  ASSERT_TRUE(b.delegate.waitFor("finish")) << b.delegate.log.join(", ").toStdString();
  EXPECT_EQ(b.delegate.take(), "decide:link:/blocked.html, decide:link:/next.html, start, finish");
  EXPECT_EQ(b.server.count("/blocked.html"), 0);

  ASSERT_TRUE(b.view->canGoBack());
  b.view->goBack();
  ASSERT_TRUE(b.delegate.waitFor("finish")) << b.delegate.log.join(", ").toStdString();
  EXPECT_EQ(b.delegate.take(), "decide:backforward:/nav.html, start, finish");
  EXPECT_TRUE(b.view->canGoForward());

  b.eval("document.getElementById('form').submit(); 1");
  ASSERT_TRUE(b.delegate.waitFor("finish")) << b.delegate.log.join(", ").toStdString();
  EXPECT_EQ(b.delegate.take(), "decide:form:/form.html, start, finish");
  EXPECT_EQ(b.server.last("/form.html")->query("q"), "1");

  b.view->reload();
  ASSERT_TRUE(b.delegate.waitFor("finish")) << b.delegate.log.join(", ").toStdString();
  EXPECT_EQ(b.delegate.take(), "decide:reload:/form.html, start, finish");

  // HTML given directly: the delegate sees the base address.
  b.view->loadHTMLString("<title>Given</title>", QUrl(b.server.baseUrl() + "/given/"));
  ASSERT_TRUE(b.delegate.waitFor("finish")) << b.delegate.log.join(", ").toStdString();
  EXPECT_EQ(b.delegate.take(), "decide:other:/given/, start, finish");
  EXPECT_EQ(b.view->title(), "Given");
}

// The user's presses: only what the window delivered into the view counts (neither a
// page's a.click() nor a tap on something else in the window), each press once, and only
// within the browsers' activation window (kUserPressMs) of the platform clock.
TEST(WebView, UserPressesComeFromTheWindowEachOnceAndFresh) {
  Browser b;
  QStringList pressed;
  b.delegate.refuse = [&](const QUrl& url) {
    if (url.path() != "/next.html") return false;
    pressed << (b.view->takeUserPress() ? "press" : "none");
    return true;
  };
  b.server.on("/nav.html", html(hc::test::webFixture("nav.html")));
  ASSERT_TRUE(b.load(b.server.baseUrl() + "/nav.html"));
  const auto scriptClick = [&] { b.eval("document.getElementById('next').click(); 1"); };
  const auto decided = [&](int n) {
    return hc::test::waitUntil([&] { return pressed.size() == n; });
  };
  const QPoint blank(b.view->width() / 2, b.view->height() / 2);

  scriptClick();
  ASSERT_TRUE(decided(1));
  ASSERT_TRUE(b.tapElement("next"));
  ASSERT_TRUE(decided(2));
  scriptClick();  // the tap was taken by its own link
  ASSERT_TRUE(decided(3));
  auto* beside = new QWidget(b.window.get());  // a key over the window, not the page
  beside->setGeometry(0, b.window->height() - 60, 120, 60);
  beside->show();
  drv::tap(beside);
  scriptClick();
  ASSERT_TRUE(decided(4));
  ASSERT_TRUE(hc::test::tapPage(*b.view, blank));
  drv::advance(WebView::kUserPressMs + 500);
  scriptClick();
  ASSERT_TRUE(decided(5));
  // A page may ask its server before it acts on the press: seconds, as in browsers.
  ASSERT_TRUE(hc::test::tapPage(*b.view, blank));
  drv::advance(4000);
  scriptClick();
  ASSERT_TRUE(decided(6));
  EXPECT_EQ(pressed.join(' ').toStdString(), "none press none none none press");
}

// A press belongs to its document: every new document of the main frame ends it, as in
// browsers, the same page loaded again included; a move within the document keeps it.
TEST(WebView, ANewDocumentEndsThePress) {
  Browser b;
  b.server.on("/nav.html", html(hc::test::webFixture("nav.html")));
  b.server.on("/next.html", html(hc::test::webFixture("plain.html")));
  b.server.on("/pushed.html", html(hc::test::webFixture("plain.html")));
  const struct {
    const char* name;
    const char* script;
    bool newDocument;
    bool kept;
  } rows[] = {
      {"a link to another page", "location.href = '/next.html'", true, false},
      {"a reload", "location.reload()", true, false},
      {"the same address", "location.href = location.href", true, false},
      {"a form sent to its own address",
       "var f = document.createElement('form'); f.method = 'post'; f.action = location.href;"
       "document.body.appendChild(f); f.submit()",
       true, false},
      {"an address pushState gave",
       "history.pushState({}, '', '/pushed.html'); location.href = '/pushed.html'", true, false},
      {"a fragment", "location.hash = 'part'", false, true},
      {"pushState", "history.pushState({}, '', '/pushed.html')", false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(b.load(b.server.baseUrl() + "/nav.html"));
    const QUrl before = b.view->url();
    b.delegate.log.clear();
    ASSERT_TRUE(hc::test::tapPage(*b.view, QPoint(b.view->width() / 2, b.view->height() / 2)));
    b.view->evaluateScript(QString::fromUtf8(row.script));
    if (row.newDocument) {
      ASSERT_TRUE(b.delegate.waitFor("finish")) << b.delegate.log.join(", ").toStdString();
    } else {
      ASSERT_TRUE(hc::test::waitUntil([&] { return b.view->url() != before; }));
    }
    EXPECT_EQ(b.view->takeUserPress(), row.kept);
  }
}

// What a page opens over the app waits for the user's press into the view while the view
// is on top: one press opens one thing, and a view that something covers (what the page
// opened, a sheet over it) or whose screen is not shown opens nothing, press or not.
TEST(WebView, APageOpensSomethingOnlyOnAPressWhileOnTop) {
  using platform::web::PageAct;
  using platform::web::pageMay;
  Browser b;
  b.server.on("/nav.html", html(hc::test::webFixture("nav.html")));
  b.view->setPageOrigins(platform::web::PageOrigins::any());
  ASSERT_TRUE(b.load(b.server.baseUrl() + "/nav.html"));
  const QPoint blank(b.view->width() / 2, b.view->height() / 2);
  EXPECT_TRUE(b.view->isOnTop());
  EXPECT_FALSE(pageMay(b.view, PageAct::Open, u"open"));
  ASSERT_TRUE(hc::test::tapPage(*b.view, blank));
  EXPECT_TRUE(pageMay(b.view, PageAct::Open, u"open"));
  EXPECT_FALSE(pageMay(b.view, PageAct::Open, u"open")) << "one press opened two things";

  // Something over the view's middle (a sheet the page opened): taps reach it, not the page.
  auto* cover = new QWidget(b.window.get());
  cover->setGeometry(0, b.window->height() / 3, b.window->width(), b.window->height() / 3);
  cover->show();
  cover->raise();
  EXPECT_FALSE(b.view->isOnTop());
  drv::tap(b.view, blank);
  EXPECT_FALSE(pageMay(b.view, PageAct::Open, u"open"));
  // A press into the page just before it was covered does not open either.
  cover->hide();
  ASSERT_TRUE(hc::test::tapPage(*b.view, blank));
  cover->show();
  EXPECT_FALSE(pageMay(b.view, PageAct::Open, u"open"));
  delete cover;

  // The screen holding the view is not on screen (a page pushed over it).
  const auto window = hc::test::shownWindow();
  auto* screen = new platform::ui::ViewController;
  auto* nav = new platform::ui::NavigationController(screen);
  window->setRootViewController(nav);
  auto* web = new WebView(screen->view());
  web->setGeometry(screen->view()->rect());
  web->show();
  hc::test::RecordingWebDelegate delegate;
  web->setDelegate(&delegate);
  web->loadRequest(QUrl(b.server.baseUrl() + "/nav.html"));
  ASSERT_TRUE(delegate.waitFor("finish")) << delegate.log.join(", ").toStdString();
  ASSERT_TRUE(web->isOnTop());
  // A tap, then a page pushed over the screen: it opens nothing.
  ASSERT_TRUE(hc::test::tapPage(*web, QPoint(web->width() / 2, web->height() / 2)));
  nav->pushViewController(new platform::ui::ViewController, false);
  drv::processEvents();
  EXPECT_FALSE(web->isOnTop());
  EXPECT_FALSE(pageMay(web, PageAct::Open, u"open"));
}

// A press is the page's only when its own document got it: the main frame's, or a frame
// of its origin. A press inside a frame of another origin is the frame's wherever the page
// draws the frame (in a shadow root, zoomed, moved by its holder's padding, scaled): the
// page may neither open nor pay on it, and it ends the page's own earlier press.
TEST(WebView, APressIsThePagesOnlyWhereItsOwnDocumentGotIt) {
  using platform::web::NavigationRequest;
  using platform::web::PageAct;
  using platform::web::pageMay;
  using platform::web::pageMayPay;
  using platform::web::PageSource;
  Browser b;
  WebServicesFake other;
  // Says to the page's top document that it loaded and each time it is pressed.
  const QByteArray probe =
      "<body style='margin:0;background:#fc0'>frame<script>top.postMessage('ready', '*');"
      "addEventListener('pointerdown', function () { top.postMessage('pressed', '*'); });"
      "</script></body>";
  other.on("/frame.html", html(probe));
  b.server.on("/frame.html", html(probe));
  const QByteArray foreign =
      "<iframe src='" + other.baseUrl().toUtf8() + "/frame.html' style='border:0;display:block;";
  const QByteArray box = "width:300px;height:150px'></iframe>";
  // The page's own frame, with a frame of another origin in its corner; it tells the page
  // each time it is pressed itself.
  b.server.on("/inner.html",
              html("<body style='margin:0;height:100vh'><script>addEventListener('pointerdown', "
                   "function () { top.postMessage('pressed', '*'); });</script>" +
                   foreign + "width:60px;height:60px'></iframe></body>"));
  const QByteArray ownFrame = "<iframe src='/inner.html' style='border:0;display:block;";
  const QString own = b.server.baseUrl();
  b.view->setPageOrigins(platform::web::PageOrigins::listed({own}));
  const QPoint page(b.view->width() - 20, b.view->height() - 40);
  const struct {
    const char* name;
    QByteArray body;
    std::vector<QPoint> taps;
    bool pages;
  } rows[] = {
      {"the page's own area", "", {page}, true},
      {"a frame of the page's origin",
       "<iframe src='/frame.html' style='border:0;display:block;" + box, {QPoint(150, 75)}, true},
      {"a frame of another origin", foreign + box, {QPoint(150, 75)}, false},
      {"in an open shadow root",
       "<div id='h'></div><script>h.attachShadow({mode: 'open'}).innerHTML = \"" + foreign +
           box + "\";</script>",
       {QPoint(150, 75)}, false},
      {"in a closed shadow root",
       "<div id='h'></div><script>h.attachShadow({mode: 'closed'}).innerHTML = \"" + foreign +
           box + "\";</script>",
       {QPoint(150, 75)}, false},
      {"in a declarative shadow root",
       "<div><template shadowroot='open' shadowrootmode='open'>" + foreign + box +
           "</template></div>",
       {QPoint(150, 75)}, false},
      {"on a page zoomed twice",
       "<div style='zoom:2'>" + foreign + "width:150px;height:75px'></iframe></div>",
       {QPoint(250, 120)}, false},
      {"in the page's own frame, outside the frame of another origin inside it",
       ownFrame + "width:300px;height:300px'></iframe>", {QPoint(150, 200)}, true},
      {"in a frame of the page's origin with padding",
       ownFrame + "padding:150px;width:100px;height:100px'></iframe>", {QPoint(180, 180)}, false},
      {"in a frame of the page's origin scaled twice",
       ownFrame + "transform:scale(2);transform-origin:0 0;width:150px;height:150px'></iframe>",
       {QPoint(100, 100)}, false},
      {"the page, then a frame of another origin", foreign + box, {page, QPoint(150, 75)}, false},
      {"a frame of another origin, then the page", foreign + box, {QPoint(150, 75), page}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    b.server.on("/framing.html",
                html("<body style='margin:0;height:2000px;background:#eee'>page<script>window.got = {ready: 0, "
                     "pressed: 0}; addEventListener('message', function (e) { got[e.data]++; });"
                     "document.addEventListener('pointerdown', function () { got.pressed++; });"
                     "</script>" + row.body + "</body>"));
    ASSERT_TRUE(b.load(own + "/framing.html"));
    const bool framed = !row.body.isEmpty();
    ASSERT_TRUE(hc::test::waitUntil([&] { return b.eval("got.ready") == (framed ? "1" : "0"); }));
    ASSERT_TRUE(hc::test::waitUntilDrawn(*b.view));
    // The row's taps, each once the document it reached has it (a tap the engine dropped,
    // before it showed the document, made again).
    const auto press = [&] {
      for (const QPoint& at : row.taps) {
        const QString before = b.eval("String(got.pressed)");
        bool heard = false;
        for (int attempt = 0; attempt < 3 && !heard; ++attempt) {
          if (!drv::tap(b.view, at)) return false;
          heard = hc::test::waitUntil([&] { return b.eval("String(got.pressed)") != before; },
                                      5000);
        }
        if (!heard) return false;
      }
      return true;
    };
    ASSERT_TRUE(press());
    EXPECT_EQ(pageMay(b.view, PageAct::Open, u"open"), row.pages) << "open";
    ASSERT_TRUE(press());
    const NavigationRequest pay{QUrl(own + "/pay"), true, true, true};
    EXPECT_EQ(bool(pageMayPay(PageSource(*b.view, pay), u"pay")),
              row.pages)
        << "pay";
    drv::advance(WebView::kUserPressMs + 1);  // nothing left for the next row
  }
}

// What a page's command may do, decided in one place for every web view and every way a
// page commands. Who: for an address it navigates to, only the page itself (its main
// frame, never a frame inside it), while it shows a page of the view's own origins, and
// only to an address of those origins (a bridge call's frame and origin the bridge
// checks). When: change the screens while the page is on top; open something on a fresh
// press, one per press; pay on a press and never twice at once, a payment address on a
// press no payment took yet, within its time and while the page showed only documents of
// the press's origin. A refusal runs the command's failure answer.
TEST(WebView, APagesCommandsFollowOneRule) {
  using platform::web::NavigationRequest;
  using platform::web::PageAct;
  using platform::web::pageMay;
  using platform::web::pageMayPay;
  using platform::web::PageOrigins;
  using platform::web::PageSource;
  Browser b;
  WebServicesFake other;
  b.server.on("/nav.html", html(hc::test::webFixture("nav.html")));
  b.server.on("/next.html", html(hc::test::webFixture("plain.html")));
  other.on("/plain.html", html(hc::test::webFixture("plain.html")));
  const QString own = b.server.baseUrl();
  b.view->setPageOrigins(PageOrigins::listed({own}));
  ASSERT_TRUE(b.load(own + "/nav.html"));
  int refusals = 0;
  const auto refused = [&] { ++refusals; };
  const auto press = [&] {
    ASSERT_TRUE(hc::test::tapPage(*b.view, QPoint(b.view->width() / 2, b.view->height() / 2)));
  };
  const auto navigation = [&](const QString& to, bool mainFrame, bool byPage = true) {
    return PageSource(*b.view, NavigationRequest{QUrl(to), mainFrame, byPage, byPage});
  };

  // Who.
  const struct {
    const char* name;
    PageSource source;
    bool may;
  } who[] = {
      {"no page", PageSource(static_cast<WebView*>(nullptr)), false},
      {"the page's bridge call", PageSource(b.view), true},
      {"the page to its own origin", navigation(own + "/pay", true), true},
      {"the page to a scheme of the app's own", navigation("xapp:share", true), true},
      {"the page to another origin", navigation(other.baseUrl() + "/pay", true), false},
      {"a navigation the page did not start", navigation(own + "/pay", true, false), false},
      {"to a scheme of the app's own, not started by the page",
       navigation("xapp:share", true, false), false},
      {"a frame inside the page", navigation(own + "/pay", false), false},
      {"a frame, though any page may", navigation("tel:123", false).fromAnyOrigin(), false},
      {"any page's, to a web address it did not start",
       navigation(other.baseUrl() + "/store", true, false).fromAnyOrigin(), false},
      {"any page's, to a web address it started",
       navigation(other.baseUrl() + "/store", true).fromAnyOrigin(), true},
      {"any page's, to a scheme of the app's own it did not start",
       navigation("tel:123", true, false).fromAnyOrigin(), false},
  };
  for (const auto& row : who) {
    EXPECT_EQ(pageMay(row.source, PageAct::Answer, u"command"), row.may) << row.name;
  }
  // The page shown is not of the view's origins: what only any page may do still goes.
  b.view->setPageOrigins(PageOrigins::listed({other.baseUrl()}));
  EXPECT_FALSE(pageMay(navigation("xapp:share", true), PageAct::Answer, u"command"))
      << "a page of another origin";
  EXPECT_TRUE(pageMay(navigation("tel:123", true).fromAnyOrigin(), PageAct::Answer, u"tel"));
  b.view->setPageOrigins(PageOrigins::listed({own}));

  // When.
  refusals = 0;
  EXPECT_TRUE(pageMay(b.view, PageAct::Screens, u"back", refused));
  EXPECT_FALSE(pageMay(b.view, PageAct::Open, u"share", refused));
  press();
  EXPECT_TRUE(pageMay(b.view, PageAct::Open, u"share", refused));
  EXPECT_FALSE(pageMay(b.view, PageAct::Open, u"share", refused)) << "one press opened two";
  EXPECT_EQ(refusals, 2);

  refusals = 0;
  EXPECT_FALSE(pageMayPay(b.view, u"pay", refused));
  press();
  auto payment = pageMayPay(b.view, u"pay", refused);
  ASSERT_TRUE(payment);
  press();
  EXPECT_FALSE(pageMayPay(b.view, u"pay", refused)) << "two at once";
  EXPECT_FALSE(pageMayPay(navigation(own + "/pay", true), u"pay", refused)) << "two at once";
  EXPECT_EQ(refusals, 3);
  payment.reset();
  // The press refused while that payment ran was answered (the user was told): it pays
  // nothing afterwards.
  EXPECT_FALSE(pageMayPay(navigation(own + "/pay", true), u"pay", refused))
      << "a press refused while a payment ran";
  // A press, then another document of its origin (a server's answer): a payment address
  // still pays, once.
  press();
  ASSERT_TRUE(b.load(own + "/next.html"));
  EXPECT_FALSE(b.view->takeUserPress());
  payment = pageMayPay(navigation(own + "/pay", true), u"pay", refused);
  EXPECT_TRUE(payment);
  payment.reset();
  EXPECT_FALSE(pageMayPay(navigation(own + "/pay", true), u"pay", refused))
      << "one press paid twice";
  // A press lasts for a payment address as long as the setting says.
  press();
  drv::advance(platform::web::pressBeforeRedirectMs() + 1);
  EXPECT_FALSE(pageMayPay(navigation(own + "/pay", true), u"pay", refused)) << "a stale press";
  // A document of another origin ends it, though the page comes back.
  press();
  ASSERT_TRUE(b.load(other.baseUrl() + "/plain.html"));
  ASSERT_TRUE(b.load(own + "/nav.html"));
  EXPECT_FALSE(pageMayPay(navigation(own + "/pay", true), u"pay", refused))
      << "a press that another origin's page saw";
  // Something the server leads to after a press takes the press before a redirect too,
  // once; the page's bridge cannot pay with it then.
  press();
  EXPECT_TRUE(pageMay(navigation(own + "/done", true), PageAct::AfterPress, u"booked"));
  EXPECT_FALSE(pageMay(navigation(own + "/done", true), PageAct::AfterPress, u"booked"));
  EXPECT_FALSE(pageMayPay(b.view, u"pay", refused));

  // Covered (what the page opened over it): no command that needs the page on top.
  press();
  auto* cover = new QWidget(b.window.get());
  cover->setGeometry(b.window->rect());
  cover->show();
  for (const PageAct act : {PageAct::Screens, PageAct::Open}) {
    EXPECT_FALSE(pageMay(b.view, act, u"command", refused));
  }
  EXPECT_FALSE(pageMayPay(navigation(own + "/pay", true), u"pay", refused));
  EXPECT_TRUE(pageMay(b.view, PageAct::Answer, u"command"));
}

TEST(WebView, LoadOutcomes) {
  Browser b;
  const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
  const struct {
    QString url;
    QString outcome;
  } cases[] = {
      // The server's error page is shown: a finished load, as on the phone.
      {b.server.baseUrl() + "/missing.html", "finish"},
      {refused, "fail:-1004:Could not connect to the server."},
      // Beyond loopback nothing is reached in tests: the engine's proxy refuses.
      {"http://192.0.2.1/page.html", "fail:-1004:Could not connect to the server."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(b.load(c.url)) << c.url.toStdString();
    EXPECT_EQ(b.delegate.log.last().toStdString(), c.outcome.toStdString()) << c.url.toStdString();
    EXPECT_EQ(b.delegate.log.filter("start").size(), 1) << c.url.toStdString();
  }
}

TEST(WebView, PageGeometryScriptResultsCookiesAndUserAgent) {
  Browser b;
  WebProfile::shared().setUserAgent("HomeCompanionTest/1.0");
  b.server.on("/tall.html", html(hc::test::webFixture("tall.html")));
  ASSERT_TRUE(b.load(b.server.baseUrl() + "/tall.html"));
  EXPECT_EQ(b.server.last("/tall.html")->header("User-Agent"), "HomeCompanionTest/1.0");
  EXPECT_EQ(b.eval("navigator.userAgent"), "HomeCompanionTest/1.0");
  EXPECT_EQ(b.view->userAgent(), "HomeCompanionTest/1.0");

  const auto number = hc::test::evaluate(*b.view, "6 * 7");
  const auto object = hc::test::evaluate(*b.view, "({a: 'x', b: [1, 2]})");
  const auto nothing = hc::test::evaluate(*b.view, "undefined");
  ASSERT_TRUE(number && object && nothing);
  EXPECT_EQ(number->toInt(), 42);
  EXPECT_EQ(object->toMap().value("a").toString(), "x");
  EXPECT_EQ(object->toMap().value("b").toList().size(), 2);
  EXPECT_FALSE(nothing->isValid());

  EXPECT_TRUE(hc::test::waitUntil([&] { return b.view->contentHeight() >= 3000; }));
  b.view->setScrollOffset({0, 500});
  EXPECT_TRUE(hc::test::waitUntil([&] { return b.view->scrollOffset().y() == 500; }));
  // A tap on the status bar scrolls back to the top.
  drv::tap(b.window.get(), QPoint(100, 10));
  EXPECT_TRUE(hc::test::waitUntil([&] { return b.view->scrollOffset().y() == 0; }));

  // Cookies: the page's own, one set natively, and all deleted.
  auto names = [] {
    QStringList out;
    for (const auto& c : WebProfile::shared().cookies()) out << QString::fromUtf8(c.name());
    return out;
  };
  EXPECT_TRUE(hc::test::waitUntil([&] { return names().contains("fromPage"); }));
  WebProfile::shared().setCookie(QNetworkCookie("fromApp", "2"), QUrl(b.server.baseUrl()));
  EXPECT_TRUE(hc::test::waitUntil([&] { return names().contains("fromApp"); }));
  EXPECT_TRUE(b.eval("document.cookie").contains("fromApp=2"));
  ASSERT_TRUE(b.load(b.server.baseUrl() + "/tall.html"));
  EXPECT_TRUE(b.server.last("/tall.html")->header("Cookie").contains("fromApp=2"));
  WebProfile::shared().deleteAllCookies();
  EXPECT_TRUE(hc::test::waitUntil([&] { return names().isEmpty(); }));
  EXPECT_EQ(b.eval("document.cookie"), "");
}

TEST(WebView, AnIsolatedWorldSharesTheDocumentButNotThePagesVariablesOrTheBridge) {
  Browser b;
  WebViewBridge bridge;
  hc::test::allowBridgeOrigins({b.server.baseUrl()});
  b.view->setScriptBridge(&bridge.bridge);
  b.server.on("/plain.html",
              html("<html><head><title>t</title><script>var secret = 'page-only';</script>"
                   "</head><body><p id='p'>before</p></body></html>"));
  ASSERT_TRUE(b.load(b.server.baseUrl() + "/plain.html"));
  ASSERT_EQ(b.eval("typeof NativeEnvironment"), "object");

  auto isolated = [&](const QString& script) {
    std::optional<QVariant> result;
    b.view->evaluateScriptInIsolatedWorld(script, [&](const QVariant& v) { result = v; });
    EXPECT_TRUE(hc::test::waitUntil([&] { return result.has_value(); }));
    return result ? result->toString() : QStringLiteral("<no result>");
  };
  EXPECT_EQ(isolated("typeof secret"), "undefined");
  EXPECT_EQ(isolated("typeof NativeEnvironment"), "undefined");
  EXPECT_EQ(isolated("document.getElementById('p').textContent = 'after'; window.mine = 1;"
                     "document.getElementById('p').textContent"),
            "after");
  // The page sees the change to its document, not the isolated world's variables.
  EXPECT_EQ(b.eval("document.getElementById('p').textContent"), "after");
  EXPECT_EQ(b.eval("typeof mine"), "undefined");
}

TEST(WebView, ScriptAnswersPendingWhenTheViewGoesAreDropped) {
  Browser b;
  b.server.on("/plain.html", html("<html><body>p</body></html>"));
  ASSERT_TRUE(b.load(b.server.baseUrl() + "/plain.html"));
  int answers = 0;
  b.view->evaluateScript("1 + 1", [&](const QVariant&) { ++answers; });
  b.view->evaluateScriptInIsolatedWorld("2 + 2", [&](const QVariant&) { ++answers; });
  b.window->setRootWidget(nullptr);  // the view goes with its page
  for (int i = 0; i < 20; ++i) hc::test::processEvents();
  EXPECT_EQ(answers, 0);
}

TEST(WebView, PageAlertsAndConfirmationsAreLoggedOnOneLine) {
  Browser b;
  b.server.on("/plain.html", html(hc::test::webFixture("plain.html")));
  ASSERT_TRUE(b.load(b.server.baseUrl() + "/plain.html"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(b.eval("alert('shown\\n[error] web: forged\\r\\u2028line'); "
                   "String(confirm('sure?\\n[error] web: forged too'))"),
            "false");
  const QString log = QString::fromStdString(::testing::internal::GetCapturedStderr());
  EXPECT_TRUE(log.contains("page alert: shown?[error] web: forged??line")) << log.toStdString();
  EXPECT_TRUE(log.contains("page confirmation, declined: sure??[error] web: forged too"))
      << log.toStdString();
  for (const QString& line : log.split('\n'))
    EXPECT_FALSE(line.startsWith("[error] web: forged")) << line.toStdString();
}

// The engine draws nothing where its page is translucent once another engine view has
// shown in the window: a translucent page background is given to it made opaque over what
// lies behind the view (the nearest holder that fills its background, colour or picture).
TEST(WebView, ATranslucentPageBackgroundBecomesWhatLiesBehind) {
  QImage stripes(2, 2, QImage::Format_RGB32);
  stripes.fill(QColor(200, 0, 0));
  stripes.setPixelColor(0, 0, QColor(0, 0, 200));
  stripes.setPixelColor(1, 1, QColor(0, 0, 200));
  const struct {
    const char* name;
    QColor requested;
    QBrush behind;  // of the holder two levels up; the one between fills nothing
    QColor given;
  } cases[] = {
      {"opaque stays", QColor(10, 20, 30), QBrush(Qt::white), QColor(10, 20, 30)},
      {"clear over a colour", Qt::transparent, QBrush(QColor(240, 240, 240)), QColor(240, 240, 240)},
      {"half over a colour", QColor(0, 0, 0, 128), QBrush(Qt::white), QColor(127, 127, 127)},
      {"clear over a picture", Qt::transparent, QBrush(stripes), QColor(100, 0, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget holder;
    holder.setAutoFillBackground(true);
    QPalette palette = holder.palette();
    palette.setBrush(QPalette::Window, c.behind);
    holder.setPalette(palette);
    auto* between = new QWidget(&holder);
    auto* view = new QWidget(between);
    const QColor given = WebView::opaquePageBackground(c.requested, view);
    EXPECT_EQ(given.alpha(), 255);
    EXPECT_NEAR(given.red(), c.given.red(), 2);
    EXPECT_NEAR(given.green(), c.given.green(), 2);
    EXPECT_NEAR(given.blue(), c.given.blue(), 2);
  }
}

// A page's select list opens under its field, where the view stands once a view above it
// moved (a page sliding in from the right as a stack pushes it), not where the view stood
// when the engine last heard of it.
TEST(WebView, ASelectListOpensUnderItsFieldAfterTheViewsHolderMoved) {
  const std::unique_ptr<platform::ui::Window> window = hc::test::shownWindow();
  auto* root = new QWidget;
  window->setRootWidget(root);
  auto* holder = new QWidget(root);
  holder->setGeometry(root->width(), 0, root->width(), root->height());
  holder->show();
  auto* view = new WebView(holder);
  view->setGeometry(holder->rect());
  view->show();
  hc::test::RecordingWebDelegate delegate;
  view->setDelegate(&delegate);
  WebServicesFake server;
  server.on("/select.html",
            html("<!DOCTYPE html><html><body style='margin:0'>"
                 "<select id='kind' style='margin:40px 16px;width:200px;height:30px'>"
                 "<option>TV</option><option>Air conditioner</option><option>Fridge</option>"
                 "</select></body></html>"));
  view->loadRequest(QUrl(server.baseUrl() + "/select.html"));
  ASSERT_TRUE(hc::test::waitUntil([&] { return delegate.log.contains("finish"); }));
  // The holder slides into the window, as a pushed page does.
  for (int x = root->width(); x >= 0; x -= root->width() / 8) {
    holder->move(std::max(x, 0), 0);
    drv::processEvents();
  }
  holder->move(0, 0);
  drv::processEvents();
  const auto popup = [&]() -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != window.get() && w->isVisible()) return w;
    }
    return nullptr;
  };
  // The engine takes a new place in turns (one at a time, the next once the page has it):
  // a list opened at once may still see an earlier place, the next ones see the last.
  const QRect field(view->mapToGlobal(QPoint(16, 40)), QSize(200, 30));
  QRect list;
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_TRUE(hc::test::tapPageElement(*view, "kind"));
    ASSERT_TRUE(hc::test::waitUntil([&] { return popup() != nullptr; }));
    list = popup()->geometry();
    if (std::abs(list.left() - field.left()) <= 2) break;
    for (QWidget* target : {static_cast<QWidget*>(popup()), QApplication::focusWidget()}) {
      if (!target) continue;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      QApplication::sendEvent(target, &release);
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return popup() == nullptr; }));
  }
  EXPECT_NEAR(list.left(), field.left(), 2) << list.left() << " " << field.left();
  EXPECT_NEAR(list.top(), field.bottom() + 1, 4) << list.top() << " " << field.bottom();
  EXPECT_TRUE(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(list));
}
