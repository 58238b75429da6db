// The video browser and its site data against the web-services fake on loopback: the
// load decision, the parse answers (positive, negative, failed, late), opening
// addresses, taps, the late script run, and the web tool's downloads, matching rules,
// cookies and scripts.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>

#include "../platform/ui/UiTestSupport.h"
#include "ContentServicesFake.h"
#include "HMIRSharedFunction.h"
#include "TestSupport.h"
#include "WebTestSupport.h"
#include "ZEVCurState.h"
#include "ZEVUnityClass.h"
#include "ZEVWebTool.h"
#include "ZEVWebView.h"
#include "platform/core/Json.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/web/WebProfile.h"
#include "ui/DesktopOpenings.h"

namespace drv = platform::ui::testing;
using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;
using hc::test::waitUntil;
using platform::web::NavigationType;

namespace {

const QString kParsePath = "/Framework/tvos/index.php";
const QString kContentHost = "content.example.com";

platform::core::Settings& settings() { return platform::core::Settings::shared(); }
platform::core::Preferences& prefs() { return platform::core::Preferences::standard(); }

QString clientId() { return settings().string("keys.contentServiceId"); }

// Stores an ad-removal set as a download would have.
void storeSet(const QJsonObject& set, const QString& time = "1717200000") {
  prefs().setObject(ZEVWebTool::kJsCodeKey, platform::core::json::toVariant(set));
  prefs().setString(ZEVWebTool::kUpdateTimeKey, time);
}

QJsonObject storedSet() {
  return platform::core::json::fromVariant(prefs().objectForKey(ZEVWebTool::kJsCodeKey)).toObject();
}

// A browser filling a shown window, the fake's catalogue and pages, and every report
// of the browser as text.
struct Browser {
  explicit Browser(bool serve = true) : window(hc::test::shownWindow("375x667")) {
    fake.useForAllServers();
    if (serve) {
      hc::fakes::serveCatalogue(fake, clientId());
      hc::fakes::serveVideoPages(fake, kContentHost);
    }
  }
  ZEVWebView* make() {
    auto* b = new ZEVWebView(QRect(0, 0, 375, 667));
    window->setRootWidget(b);
    b->setM_URLChange([this](const QString& u) { events << "url:" + u; });
    b->setM_titleChange([this](const QString& t) { events << "title:" + t; });
    b->setM_canPushBlk([this](bool on) { events << QString("push:%1").arg(on); });
    b->setM_showPushLoading([this](bool on) { events << QString("loading:%1").arg(on); });
    b->setM_videoChange([this](const auto& r, const auto& s, const auto& src) {
      events << QString("video:%1|%2|%3")
                    .arg(r.value_or("<none>"), s.value_or("<none>"), src.value_or("<none>"));
    });
    b->setM_webLoadFinish([this] { ++finishes; });
    drv::processEvents();
    return b;
  }
  QString page(const QString& path) const { return fake.baseUrl() + path; }
  // Decides a navigation as the engine hands it over: one of the main frame is taken as
  // started by the page's own document, one of a frame as not.
  bool decide(ZEVWebView* b, const QString& url, NavigationType type, bool main = true) {
    return b->webView_shouldStartLoadWithRequest_navigationType(
        *b->m_uiWebView(), {QUrl(url), main, main, main}, type);
  }
  // Loads through the browser and waits until the load finished.
  bool load(ZEVWebView* b, const QString& url) {
    const int before = finishes;
    b->loadUrl_title(url, QString());
    return waitUntil([&] { return finishes > before; });
  }
  QString eval(ZEVWebView* b, const QString& script) {
    std::optional<QVariant> r;
    b->m_uiWebView()->evaluateScript(script, [&](const QVariant& v) { r = v; });
    if (!waitUntil([&] { return r.has_value(); })) return "<no result>";
    return r->toString();
  }
  // Waits until the answer of a tap's script has come: the tap asks in the app's own
  // world, whose answers come in order.
  bool tapAnswered(ZEVWebView* b) {
    bool answered = false;
    b->m_uiWebView()->evaluateScriptInIsolatedWorld("1", [&](const QVariant&) { answered = true; });
    return waitUntil([&] { return answered; });
  }
  std::string take() {
    const std::string out = events.join(", ").toStdString();
    events.clear();
    return out;
  }

  WebServicesFake fake;
  std::unique_ptr<platform::ui::Window> window;
  QStringList events;
  int finishes = 0;
};

}  // namespace

TEST(ZEVWebView, LoadDecisionTable) {
  Browser env;
  ZEVWebView* b = env.make();
  ASSERT_TRUE(env.fake.waitForCount("/v/getFilterUrlRecord", 1));
  b->setM_invalidURLList({"frag-a", "frag-b"});

  struct Case {
    const char* what;
    QString url;
    NavigationType type;
    bool mainFrame;
    bool allowed;
    QString logged;  // a console line the decision writes ("" for none checked)
    bool asks;       // a parse request goes out and the address becomes the page's
    bool loading;    // the push bar turns busy
  };
  const QString base = env.fake.baseUrl();
  QStringList opened;
  HMIRSharedFunction::setUrlOpener([&](const QString& u) { opened << u; });
  const Case cases[] = {
      {"about:blank", "about:blank", NavigationType::Other, true, false, "非法URL:about:blank",
       false, false},
      {"ftp", "ftp://127.0.0.1/file", NavigationType::LinkClicked, true, false, "非法URL:ftp://",
       false, false},
      {"httpx is no web scheme", "httpx://127.0.0.1/page", NavigationType::LinkClicked, true, false,
       "非法URL:httpx://", false, false},
      {"https link", "https://127.0.0.1:9/watch", NavigationType::LinkClicked, true, true,
       "网址合法:https://127.0.0.1:9/watch", true, true},
      // The store marker opens outside over https only, and never loads in here.
      {"own store marker, another scheme", "itms-apps://apps.example.com/app/id000000000",
       NavigationType::Other, true, false, "非法URL:itms-apps://", false, false},
      {"own store marker over https", "https://apps.example.com/app/id000000000",
       NavigationType::LinkClicked, true, false, "", false, false},
      {"own store marker over https in a frame", "https://apps.example.com/app/id000000000?f",
       NavigationType::Other, false, false, "", false, false},
      {"own store marker over http: a page like any", base + "/app/id000000000",
       NavigationType::LinkClicked, true, true, "网址合法:", true, true},
      {"black list: first fragment in list order", base + "/x?frag-b=1&frag-a=2",
       NavigationType::Other, true, false, "包含了:frag-a", false, false},
      {"black list in the host", "http://frag-b.localhost/x", NavigationType::Other, true, false,
       "包含了:frag-b", false, false},
      {"form", base + "/pages/plain.html?x=1", NavigationType::FormSubmitted, true, true, "", false,
       false},
      {"share marker asks nothing", base + "/v?ptag=" + kContentHost, NavigationType::LinkClicked,
       true, true, "", false, false},
      {"a frame asks nothing", base + "/frame.html", NavigationType::Other, false, true, "", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b->setM_isShowPushLoading(false);
    b->setM_url("before");
    b->setM_progress(0);
    const quint64 asked = b->latestParseRequest();
    testing::internal::CaptureStderr();
    EXPECT_EQ(env.decide(b, c.url, c.type, c.mainFrame), c.allowed);
    const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
    if (!c.logged.isEmpty()) {
      EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
    }
    EXPECT_EQ(b->latestParseRequest() - asked, c.asks ? 1u : 0u);
    EXPECT_EQ(b->m_url(), c.asks ? QString::fromUtf8(QUrl(c.url).toEncoded()) : QString("before"));
    EXPECT_EQ(b->m_isShowPushLoading(), c.loading);
    EXPECT_EQ(b->m_progress(), c.allowed ? 0.3 : 0.0);
  }
  // Nothing was pressed: the store page opens only on a press (below).
  EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
  // A real form submission loads, and asks nothing.
  ASSERT_TRUE(env.load(b, env.page("/pages/form.html")));
  const quint64 asked = b->latestParseRequest();
  const int finishes = env.finishes;
  env.eval(b, "document.getElementById('form').submit(); 1");
  ASSERT_TRUE(waitUntil([&] { return env.finishes > finishes; }));
  EXPECT_EQ(env.fake.last("/pages/plain.html")->query("x"), "1");
  EXPECT_EQ(b->m_progress(), 1.0);
  EXPECT_EQ(b->latestParseRequest(), asked);

  // With an empty list every web address passes, without a black-list line.
  b->setM_invalidURLList({});
  testing::internal::CaptureStderr();
  EXPECT_TRUE(env.decide(b, base + "/x?frag-a", NavigationType::Other));
  EXPECT_FALSE(QString::fromStdString(testing::internal::GetCapturedStderr()).contains("网址合法"));
}

TEST(ZEVWebView, ParseAnswersPositiveNegativeFailedAndLate) {
  Browser env;
  // The parse answer by page: "neg" no token, "fail" a server error, "slow" positive
  // after a second, anything else positive.
  env.fake.on(kParsePath, [](const RecordedRequest& r) {
    const QString page = r.query("htmlUrl");
    if (page.contains("neg")) return FakeAnswer::json(QJsonObject{{"title", "Neg"}});
    if (page.contains("video.html")) return FakeAnswer::text("down", 500).after(1000);
    const QJsonObject positive{{"title", "Parsed"},
                               {"videoToken", "tok"},
                               {"zevRsId", 42},
                               {"currentSegment", "7"},
                               {"source", "fake"}};
    if (page.contains("slow")) return FakeAnswer::json(positive).after(1000);
    return FakeAnswer::json(positive);
  });
  ZEVWebView* b = env.make();
  const QString base = env.fake.baseUrl();
  int asked = 0;
  auto ask = [&](const QString& url, NavigationType type = NavigationType::Other) {
    env.decide(b, url, type);
    return env.fake.waitForCount(kParsePath, ++asked);
  };

  // Positive: three video reports (only the last with all values), the address once
  // more, pushable, not busy.
  ASSERT_TRUE(ask(base + "/good", NavigationType::LinkClicked));
  ASSERT_TRUE(waitUntil([&] { return b->m_isCanPush(); }));
  // The page before's video fields go first (here: none yet).
  EXPECT_EQ(env.take(), "video:|<none>|<none>, video:||<none>, video:||, push:0, loading:1, url:" +
                            (base + "/good").toStdString() +
                            ", title:Parsed, "
                            "video:42||, video:42|7|, video:42|7|fake, url:" +
                            (base + "/good").toStdString() + ", push:1, loading:0");
  EXPECT_EQ(ZEVUnityClass::getLastestVisitWeb(), (QStringList{base + "/good", "Parsed"}));

  // Negative: ids emptied, not pushable, not busy.
  ASSERT_TRUE(ask(base + "/neg", NavigationType::LinkClicked));
  ASSERT_TRUE(
      waitUntil([&] { return ZEVUnityClass::getLastestVisitWeb().value(0) == base + "/neg"; }));
  EXPECT_FALSE(b->m_isCanPush());
  EXPECT_EQ(b->m_resID(), QString(""));
  EXPECT_EQ(b->m_curSegment(), QString(""));
  EXPECT_EQ(b->m_source(), QString(""));
  EXPECT_FALSE(b->m_isShowPushLoading());

  // Late: an answer to an older request only records the visited page.
  ASSERT_TRUE(ask(base + "/slow"));
  ASSERT_TRUE(ask(base + "/neg2"));
  ASSERT_TRUE(
      waitUntil([&] { return ZEVUnityClass::getLastestVisitWeb().value(0) == base + "/neg2"; }));
  env.events.clear();
  b->setM_title("kept");
  hc::test::advance(1000);
  ASSERT_TRUE(waitUntil([&] {
    return ZEVUnityClass::getLastestVisitWeb().value(0) == base + "/slow";
  })) << ZEVUnityClass::getLastestVisitWeb().join(" ").toStdString();
  drv::processEvents();
  EXPECT_EQ(b->m_url(), base + "/neg2");
  EXPECT_EQ(b->m_title(), "kept");
  EXPECT_FALSE(b->m_isCanPush());
  EXPECT_EQ(b->m_resID(), QString(""));

  // Failed on a page with a video element: pushable through the page, ids emptied, not
  // busy.
  ASSERT_TRUE(ask(base + "/good"));
  ASSERT_TRUE(waitUntil([&] { return b->m_resID() == QString("42"); }));
  b->setM_isShowPushLoading(true);
  ASSERT_TRUE(env.load(b, base + "/pages/video.html"));
  ASSERT_TRUE(env.fake.waitForCount(kParsePath, ++asked));
  hc::test::advance(1000);  // the answer comes once the page is there
  ASSERT_TRUE(waitUntil([&] { return b->m_isCanPush() && b->m_resID() == QString(""); }));
  EXPECT_FALSE(b->m_isShowPushLoading());
  EXPECT_EQ(b->m_source(), QString(""));
  // Failed on a page without: not pushable.
  env.fake.on(kParsePath, FakeAnswer::text("down", 500).after(1000));
  env.events.clear();
  ASSERT_TRUE(env.load(b, base + "/pages/plain.html"));
  ASSERT_TRUE(env.fake.waitForCount(kParsePath, ++asked));
  hc::test::advance(1000);
  // Not pushable from the page's start, and still not once the failed answer has asked
  // the page for video elements.
  EXPECT_TRUE(waitUntil([&] { return env.events.count("push:0") >= 2; }));
  EXPECT_FALSE(b->m_isCanPush());
  // The document's title once loaded.
  EXPECT_TRUE(waitUntil([&] { return b->m_title() == "Plain Page"; }));
}

// A page reached by anything but a followed link (a redirect, back or forward, a reload,
// a script) is asked about like a link's page: until its own answer comes, nothing of the
// page before (its media id, segment, source, pushable) is left to push it with.
TEST(ZEVWebView, ANewMainFramePageDropsWhatTheLastAnswerSaid) {
  Browser env;
  env.fake.on(kParsePath, [](const RecordedRequest& r) {
    const QJsonObject positive{{"title", "Parsed"},
                               {"videoToken", "tok"},
                               {"zevRsId", 42},
                               {"currentSegment", "7"},
                               {"source", "fake"}};
    // Pages other than the first answer only after a while.
    if (r.query("htmlUrl").contains("/next")) return FakeAnswer::json(positive).after(5000);
    return FakeAnswer::json(positive);
  });
  ZEVWebView* b = env.make();
  const QString base = env.fake.baseUrl();
  int asked = 0;
  for (NavigationType type : {NavigationType::BackForward, NavigationType::Reload,
                              NavigationType::Other, NavigationType::LinkClicked}) {
    SCOPED_TRACE(int(type));
    ASSERT_TRUE(env.decide(b, base + "/first", NavigationType::LinkClicked));
    ASSERT_TRUE(env.fake.waitForCount(kParsePath, ++asked));
    ASSERT_TRUE(waitUntil([&] { return b->m_isCanPush() && b->m_resID() == QString("42"); }));
    env.take();
    ASSERT_TRUE(env.decide(b, base + "/next", type));
    EXPECT_FALSE(b->m_isCanPush());
    EXPECT_EQ(b->m_resID(), QString(""));
    EXPECT_EQ(b->m_curSegment(), QString(""));
    EXPECT_EQ(b->m_source(), QString(""));
    EXPECT_EQ(b->m_url(), base + "/next");
    // The owner heard it: its copies of segment and source are empty too.
    EXPECT_TRUE(QString::fromStdString(env.take()).contains("video:||, push:0"));
    ASSERT_TRUE(env.fake.waitForCount(kParsePath, ++asked));
    hc::test::advance(5000);
    ASSERT_TRUE(waitUntil([&] { return b->m_isCanPush(); }));
    EXPECT_EQ(b->m_resID(), QString("42"));
  }
}

TEST(ZEVWebView, OpeningAddresses) {
  Browser env;
  ZEVWebView* b = env.make();
  const QString port = QString::number(env.fake.port());
  struct Case {
    const char* what;
    QString address;
    QString url;  // m_url afterwards
  };
  const Case cases[] = {
      {"bare host", "127.0.0.1:" + port + "/pages/plain.html",
       "http://127.0.0.1:" + port + "/pages/plain.html"},
      {"https kept", "https://127.0.0.1:" + port + "/pages/plain.html",
       "https://127.0.0.1:" + port + "/pages/plain.html"},
      {"httpfoo is a host", "httpfoo.localhost/x", "http://httpfoo.localhost/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b->loadUrl_title(c.address, "Given");
    EXPECT_EQ(b->m_url(), c.url);
    EXPECT_EQ(b->m_title(), "Given");
  }
  ASSERT_TRUE(env.load(b, env.page("/pages/plain.html")));
  const QUrl shown = b->m_uiWebView()->url();
  b->setM_isCanPush(true);
  b->loadUrl_title("", "ignored");
  EXPECT_FALSE(b->m_isCanPush());
  drv::processEvents();
  EXPECT_EQ(b->m_uiWebView()->url(), shown);
  EXPECT_NE(b->m_title(), "ignored");
}

TEST(ZEVWebView, TapsFollowLinksOrDataHrefAndConsultTheTipGate) {
  Browser env;
  ZEVWebView* b = env.make();
  ZEVCurState& state = ZEVCurState::sharedManager();
  struct Case {
    const char* what;
    QString page;
    bool dataHrefSite;
    QPointF at;
    QString loads;  // path loaded afterwards, "" for none
    bool gateAsked;
  };
  const Case cases[] = {
      {"plain link", "/pages/links.html", false, {50, 50}, "/pages/video.html", true},
      {"beside any link", "/pages/links.html", false, {50, 250}, "", true},
      {"data-href", "/pages/datahref.html", true, {50, 50}, "/pages/video.html", true},
      {"data-href site, no attribute", "/pages/datahref.html", true, {50, 150}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings().override("videoBrowser.dataHrefSiteDomain",
                        c.dataHrefSite
                            ? "127.0.0.1:" + QString::number(env.fake.port()) + "/pages/datahref"
                            : QString());
    settings().override("videoBrowser.dataHrefSiteMobileBase", env.fake.baseUrl());
    ASSERT_TRUE(env.load(b, env.page(c.page)));
    state.setM_jujiTipCount(0);
    prefs().removeObjectForKey("ZEV_LAUNCH_AD_DATE");
    const int videoLoads = env.fake.count("/pages/video.html");
    const int finishes = env.finishes;
    ASSERT_TRUE(hc::test::tapPage(*b->m_uiWebView(), c.at.toPoint()));
    if (!c.loads.isEmpty()) {
      ASSERT_TRUE(waitUntil([&] { return env.finishes > finishes; }));
      EXPECT_EQ(env.fake.count("/pages/video.html"), videoLoads + 1);
      EXPECT_EQ(b->m_url(), env.page(c.loads));
    } else {
      ASSERT_TRUE(env.tapAnswered(b));
      drv::processEvents();
      EXPECT_EQ(env.fake.count("/pages/video.html"), videoLoads);
    }
    EXPECT_EQ(state.m_jujiTipCount(), c.gateAsked ? 1 : 0);
  }
}

// A tap opens what lies under the finger, once, whether the page lies below an inset (the
// video detail page's bar) or not: a link by the engine's own click, what the engine does
// not open (an element's data-href, a link into another window) by the browser. On the
// data-href site a card that is itself a link (or holds one) opens its data-href and
// nothing else: neither the link's own address, nor a second load of the card's page.
TEST(ZEVWebView, ATapOpensWhatIsUnderTheFingerOnce) {
  Browser env;
  ZEVWebView* b = env.make();
  platform::web::WebView& view = *b->m_uiWebView();
  // The cards of each kind of page (n: the episode each leads to, its tap's element id).
  const QStringList linkCards = {
      "<a id='card1' class='card' href='/play/901.html'>第 1 集</a>",
      "<a id='card2' class='card' href='/play/902.html'>第 2 集</a>",
      "<a id='card3' class='card' href='/play/903.html'>第 3 集</a>",
      "<a id='card4' class='card' href='/play/904.html' target='_blank'>第 4 集</a>",
  };
  const QStringList dataHrefCards = {
      "<div id='card1' class='card' data-href='/play/901.html'>第 1 集</div>",
      "<div id='card2' class='card' data-href='/play/902.html'>第 2 集</div>",
      "<div id='card3' class='card' data-href='/play/903.html'>第 3 集</div>",
      "<div id='card4' class='card' data-href='/play/904.html'>第 4 集</div>",
      "<a id='card5' class='card' href='javascript:void(0)' data-href='/play/905.html'>第 5 集</a>",
      "<a id='card6' class='card' href='#' data-href='/play/906.html'>第 6 集</a>",
      "<a id='card7' class='card' href='/desktop/907.html' data-href='/play/907.html'>第 7 集</a>",
      // The finger on the card's title, inside the link that carries the data-href.
      "<a class='card' href='/desktop/908.html' data-href='/play/908.html'><b>8</b> "
      "<span id='card8'>第 8 集</span></a>",
  };
  const auto results = [](const QStringList& cards) {
    const QString body = "<h1 id='title' style='margin:0;height:60px'>Nature</h1>" + cards.join("");
    return FakeAnswer::text("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Nature"
                            "</title><style>body{margin:0} .card{display:block;height:100px}"
                            "</style></head><body>" +
                                body.toUtf8() + "</body></html>",
                            200, "text/html; charset=utf-8");
  };
  env.fake.on("/results/links.html", results(linkCards));
  env.fake.on("/results/datahref.html", results(dataHrefCards));
  for (int n = 1; n <= dataHrefCards.size(); ++n) {
    for (const char* folder : {"play", "desktop"}) {
      env.fake.on(QString("/%1/90%2.html").arg(folder).arg(n),
                  FakeAnswer::text(QString("<title>%1 90%2</title>").arg(folder).arg(n).toUtf8(),
                                   200, "text/html; charset=utf-8"));
    }
  }
  settings().override("videoBrowser.dataHrefSiteMobileBase", env.fake.baseUrl());
  int decisions = 0;  // loads the browser allowed
  b->setM_progressValueChange([&](double p) { decisions += p == 0.3; });
  const auto served = [&](const char* folder) {
    int n = 0;
    for (const RecordedRequest& r : env.fake.requests()) n += r.path.startsWith(folder);
    return n;
  };
  const struct {
    const char* what;
    QString page;
    int cards;
    bool dataHref;
  } kinds[] = {{"links", "/results/links.html", int(linkCards.size()), false},
               {"data-href", "/results/datahref.html", int(dataHrefCards.size()), true}};
  for (const auto& kind : kinds) {
    settings().override("videoBrowser.dataHrefSiteDomain",
                        kind.dataHref ? "127.0.0.1:" + QString::number(env.fake.port()) +
                                            "/results/datahref"
                                      : QString());
    for (const double inset : {0.0, 64.0}) {
      view.setContentInset({inset, 0, 0, 0});
      for (int card = 0; card <= kind.cards; ++card) {
        const QString id = card == 0 ? QString("title") : QString("card%1").arg(card);
        SCOPED_TRACE(QString("%1, inset %2, %3").arg(kind.what).arg(inset).arg(id).toStdString());
        ASSERT_TRUE(env.load(b, env.page(kind.page)));
        env.take();
        decisions = 0;
        QStringList shown;  // the addresses the view showed since
        QObject watch;
        QObject::connect(&view, &platform::web::WebView::urlChanged, &watch, [&](const QUrl& u) {
          shown << u.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        });
        const int playsBefore = served("/play/");
        const int desktopsBefore = served("/desktop/");
        ASSERT_TRUE(hc::test::tapPageElement(view, id));
        ASSERT_TRUE(env.tapAnswered(b));
        const QString to = card == 0 ? QString() : QString("/play/90%1.html").arg(card);
        if (card > 0) {
          ASSERT_TRUE(waitUntil([&] { return view.url().path() == to && !view.isLoading(); }));
        }
        env.eval(b, "1");
        ASSERT_TRUE(waitUntil([&] { return !view.isLoading(); }));
        // Every load passes the browser's decision: one for the card, none else; the card's
        // page is asked of its server once, and it is the one page shown after the results
        // (not the link's own "#" or address first).
        QStringList opened;
        for (const QString& e : env.events) {
          if (e.startsWith("url:") && e.contains("/play/")) opened << e.section('/', -1);
        }
        opened.removeDuplicates();
        EXPECT_EQ(opened.join(' ').toStdString(), to.section('/', -1).toStdString());
        EXPECT_EQ(decisions, card == 0 ? 0 : 1);
        EXPECT_EQ(served("/play/") - playsBefore, card == 0 ? 0 : 1);
        EXPECT_EQ(served("/desktop/") - desktopsBefore, 0);
        EXPECT_EQ(shown.join(' ').toStdString(), to.toStdString());
      }
    }
  }
  settings().override("videoBrowser.dataHrefSiteDomain", QString());
}

TEST(ZEVWebView, TheLateScriptRunOnlyWhileTheBrowserLives) {
  Browser env;
  settings().override("videoBrowser.lateScriptSiteDomain", "/pages/video");
  const QJsonArray scripts{
      "document.body.setAttribute('data-runs', (+document.body.getAttribute('data-runs') || 0) + "
      "1);"};
  storeSet(QJsonObject{{"127.0.0.1", QJsonObject{{"jsCode", scripts}}}});
  ZEVWebView* b = env.make();
  ASSERT_TRUE(env.load(b, env.page("/pages/video.html")));
  auto runs = [&] { return env.eval(b, "document.body.getAttribute('data-runs')").toInt(); };
  ASSERT_TRUE(waitUntil([&] { return runs() >= 1; }));
  const int before = runs();
  hc::test::advance(ZEVWebView::kLateScriptDelayMs - 1);
  EXPECT_EQ(runs(), before);
  hc::test::advance(1);
  EXPECT_TRUE(waitUntil([&] { return runs() == before + 1; }));

  // Gone before its time: nothing runs.
  ASSERT_TRUE(env.load(b, env.page("/pages/video.html")));
  delete b;
  testing::internal::CaptureStderr();
  hc::test::advance(ZEVWebView::kLateScriptDelayMs);
  drv::processEvents();
  EXPECT_FALSE(QString::fromStdString(testing::internal::GetCapturedStderr()).contains("run code"));
}

TEST(ZEVWebTool, DownloadsOncePerProcessAndTheBlackListReachesBrowsers) {
  Browser env;
  env.fake.on("/v/getFilterUrlRecord",
              FakeAnswer::json(QJsonObject{{"result", 1}, {"data", QJsonArray{"frag-1", "frag-2"}}})
                  .after(500));
  ZEVWebView* first = env.make();
  ASSERT_TRUE(env.fake.waitForCount("/v/getFilterUrlRecord", 1));
  auto* early = new ZEVWebView(QRect(0, 0, 100, 100), first);
  EXPECT_TRUE(first->m_invalidURLList().isEmpty());
  hc::test::advance(500);
  ASSERT_TRUE(waitUntil([&] { return !first->m_invalidURLList().isEmpty(); }));
  EXPECT_EQ(first->m_invalidURLList(), (QStringList{"frag-1", "frag-2"}));
  EXPECT_TRUE(early->m_invalidURLList().isEmpty());
  auto* later = new ZEVWebView(QRect(0, 0, 100, 100), first);
  EXPECT_EQ(later->m_invalidURLList(), (QStringList{"frag-1", "frag-2"}));
  drv::processEvents();
  EXPECT_EQ(env.fake.count("/v/getFilterUrlRecord"), 1);
  EXPECT_EQ(env.fake.count("/tvrq/getDelAdvJS"), 1);
}

TEST(ZEVWebTool, TheSetIsStoredOnlyWithANewTimeAndAUsableSet) {
  const QJsonObject kept{{"kept.example.com", QJsonObject{{"jsCode", QJsonArray{"1;"}}}}};
  auto answer = [](const QString& time, const QJsonValue& delAdvJs, int result = 1) {
    return FakeAnswer::json(QJsonObject{
        {"result", result},
        {"data", QJsonObject{{"lastUpdateTime", time},
                             {"values", QJsonArray{QJsonObject{{"delAdvJs", delAdvJs}}}}}}});
  };
  const QString fresh = R"({"new.example.com": {"jsCode": ["2;"]}, "bad": 3})";
  struct Case {
    const char* what;
    FakeAnswer reply;
    QString time;      // stored afterwards
    QStringList keys;  // of the stored set afterwards
  };
  const Case cases[] = {
      {"the stored time writes nothing", answer("T1", fresh), "T1", {"kept.example.com"}},
      {"a new time with a set", answer("T2", fresh), "T2", {"new.example.com"}},
      {"a new time with an unusable set", answer("T2", "{not json"), "T1", {"kept.example.com"}},
      {"a set that is not text", answer("T2", QJsonObject{{"a", 1}}), "T1", {"kept.example.com"}},
      {"result 0", answer("T2", fresh, 0), "T1", {"kept.example.com"}},
      {"transport failure", FakeAnswer::dropped(), "T1", {"kept.example.com"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZEVWebToolDownloads::shared().started = false;
    storeSet(kept, "T1");
    Browser env(false);
    env.fake.on("/tvrq/getDelAdvJS", c.reply);
    ZEVWebView* b = env.make();
    Q_UNUSED(b);
    ASSERT_TRUE(env.fake.waitForCount("/tvrq/getDelAdvJS", 1));
    for (int i = 0; i < 20; ++i) drv::processEvents();
    waitUntil([&] { return prefs().stringForKey(ZEVWebTool::kUpdateTimeKey) == c.time; }, 2000);
    EXPECT_EQ(prefs().stringForKey(ZEVWebTool::kUpdateTimeKey), c.time);
    EXPECT_EQ(storedSet().keys(), c.keys);
  }
}

TEST(ZEVWebTool, TheSetIsFetchedOnlyOverHttpsOrFromThisMachine) {
  const std::pair<QString, bool> cases[] = {
      {"https://catalogue.example.com", true},
      {"http://127.0.0.1:8080", true},
      {"http://127.9.9.9", true},
      {"http://192.0.2.1", false},
      {"http://catalogue.example.com", false},
      {"ftp://127.0.0.1", false},
      {"", false},
  };
  for (const auto& [server, allowed] : cases) {
    EXPECT_EQ(ZEVWebTool::downloadAllowedFrom(server), allowed) << server.toStdString();
  }
}

TEST(ZEVWebTool, AnEntryAppliesOnlyToPagesOfItsOwnHost) {
  settings().override("web.bridgeOrigins", QJsonArray{"https://h5.example.com"});
  const QJsonObject entry{{"jsCode", QJsonArray{"1;"}}};
  const QJsonObject set{{"video.example.com/play", entry},
                        {"h5.example.com", entry},
                        {"127.0.0.1", entry},
                        {"content.example.com", entry},
                        {"notanobject.example.com", 3}};
  const std::pair<QString, QString> cases[] = {
      {"http://video.example.com/play/1", "video.example.com/play"},
      {"https://www.video.example.com/play/1", "video.example.com/play"},
      {"http://video.example.com.evil.test/play/1", ""},
      {"http://evil.test/?u=video.example.com/play", ""},
      {"http://127.0.0.1:4321/pages/video.html", "127.0.0.1"},
      {"ftp://127.0.0.1/pages/video.html", ""},
      {"https://h5.example.com/app.html", ""},       // the app's own page
      {"http://content.example.com/share.php", ""},  // the content service's site
      {"http://notanobject.example.com/", ""},
      {"http://other.example.com/", ""},
  };
  for (const auto& [address, key] : cases) {
    EXPECT_EQ(ZEVWebTool::matchingKey(set, address).value_or(""), key) << address.toStdString();
  }
  const std::tuple<QString, QString, bool> domains[] = {
      {".example.com", "www.example.com", true},
      {"example.com", "example.com", true},
      {"com", "example.com", false},
      {"ample.com", "example.com", false},
      {"www.example.com", "example.com", false},
      {"", "example.com", false},
  };
  for (const auto& [domain, host, covers] : domains) {
    EXPECT_EQ(ZEVWebTool::domainCovers(domain, host), covers)
        << domain.toStdString() << " " << host.toStdString();
  }
}

TEST(ZEVWebTool, ASetsCookieReachesTheSiteAndItsScriptChangesThePage) {
  const QString secret = "s3cr3t-cookie-value";
  storeSet(
      {{"127.0.0.1",
        QJsonObject{
            {"cookies",
             QJsonArray{
                 QJsonObject{
                     {"domain", "127.0.0.1"}, {"path", "/"}, {"name", "adfree"}, {"value", secret}},
                 QJsonObject{{"domain", "other.example.com"},
                             {"path", "/"},
                             {"name", "elsewhere"},
                             {"value", "x"}},
                 QJsonObject{{"domain", "127.0.0.1"}, {"value", "nameless"}}}},
            {"jsCode", QJsonArray{"document.getElementById('ad').textContent = 'gone';",
                                  "window.isolatedMark = 1;"}}}}});
  Browser env;
  auto& profile = platform::web::WebProfile::shared();
  testing::internal::CaptureStderr();
  ZEVWebView* b = env.make();
  // Kind 1 right before the load: the cookie is in place when the page is asked for.
  ASSERT_TRUE(env.load(b, env.page("/pages/video.html")));
  ASSERT_EQ(env.fake.count("/pages/video.html"), 1);
  EXPECT_TRUE(
      env.fake.last("/pages/video.html")->header("Cookie").contains("adfree=" + secret.toUtf8()));
  // Kind 0 at load start and finish: the script changed the document, in its own world.
  EXPECT_TRUE(waitUntil(
      [&] { return env.eval(b, "document.getElementById('ad').textContent") == "gone"; }));
  EXPECT_EQ(env.eval(b, "typeof window.isolatedMark"), "undefined");
  const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
  EXPECT_FALSE(log.contains(secret));
  for (const auto& c : profile.cookies()) {
    EXPECT_NE(c.name(), "elsewhere");
    EXPECT_NE(c.value(), "nameless");
  }

  // Another kind does nothing; kind 0 on a page of another host does nothing.
  env.eval(b, "document.getElementById('ad').textContent = 'back'");
  b->webTool()->removeAd_with(env.page("/pages/video.html"), 2);
  b->webTool()->removeAd_with("http://other.example.com/pages/video.html", 0);
  for (int i = 0; i < 10; ++i) drv::processEvents();
  EXPECT_EQ(env.eval(b, "document.getElementById('ad').textContent"), "back");
  b->webTool()->removeAd_with(env.page("/pages/video.html"), 0);
  EXPECT_TRUE(waitUntil(
      [&] { return env.eval(b, "document.getElementById('ad').textContent") == "gone"; }));
}

TEST(ZEVWebTool, ParsersBoundWhatTheyKeep) {
  settings().override("videoBrowser.maxAdSetBytes", 64);
  settings().override("videoBrowser.maxBlackListEntries", 2);
  EXPECT_FALSE(ZEVWebTool::adSetFromText(QByteArray(65, ' ')));
  EXPECT_FALSE(ZEVWebTool::adSetFromText("[1, 2]"));
  EXPECT_FALSE(ZEVWebTool::adSetFromText("{\"a\":"));
  const auto set = ZEVWebTool::adSetFromText(R"({"a.com": {}, "b": 1, "": {}})");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->keys(), QStringList{"a.com"});
  EXPECT_EQ(ZEVWebTool::blackListFrom(QJsonArray{"", 3, "x", "y", "z"}), (QStringList{"x", "y"}));
  EXPECT_TRUE(ZEVWebTool::blackListFrom(QJsonObject{{"a", "b"}}).isEmpty());
}

TEST(ZEVWebView, LinksOfOtherSchemesOpenNothingOutsideAndTheStoreOnlyOverHttps) {
  Browser env;
  ZEVWebView* b = env.make();
  env.fake.on("/schemes.html", FakeAnswer::text(hc::test::webFixture("schemes.html"), 200,
                                                "text/html; charset=utf-8"));
  env.fake.on("/next.html", FakeAnswer::text(hc::test::webFixture("plain.html"), 200,
                                             "text/html; charset=utf-8"));
  QStringList opened;
  HMIRSharedFunction::setUrlOpener([&](const QString& u) { opened << u; });
  drv::DesktopOpenings desktop({"smb", "hcmadeup", "itms-apps", "http", "https"});
  ASSERT_TRUE(env.load(b, env.page("/schemes.html")));
  platform::web::WebView& view = *b->m_uiWebView();
  for (const char* id : {"smb", "madeup", "storeother", "storehttps", "next"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(hc::test::tapPageElement(view, id));
  }
  ASSERT_TRUE(waitUntil([&] { return view.title() == "Plain"; }));
  EXPECT_TRUE(desktop.urls.isEmpty()) << desktop.urls.value(0).toString().toStdString();
  // A tap reaches the page as a link click and the browser's own tap handler loads the
  // link it lands on as well: the one press opens the store once.
  EXPECT_EQ(opened, QStringList{"https://127.0.0.1:9/app/id000000000"});
  EXPECT_GE(env.fake.count("/next.html"), 1);
}

// The store page opens outside only on the user's press in the browser, one opening per
// press: a page sending itself there by script, however often, opens nothing, and a frame
// never does.
TEST(ZEVWebView, TheStorePageOpensOutsideOnlyOncePerPressInTheBrowser) {
  Browser env;
  ZEVWebView* b = env.make();
  QStringList opened;
  HMIRSharedFunction::setUrlOpener([&](const QString& u) { opened << u; });
  ASSERT_TRUE(env.load(b, env.page("/pages/plain.html")));
  const QString store = "https://127.0.0.1:9/app/id000000000";
  auto press = [&] { ASSERT_TRUE(hc::test::tapPage(*b->m_uiWebView(), QPoint(180, 400))); };
  struct Step {
    const char* what;
    bool pressFirst;
    NavigationType type;
    bool mainFrame;
    int tries;
    int opens;
  };
  const Step steps[] = {
      {"a script, no press", false, NavigationType::Other, true, 20, 0},
      {"a press, then the page goes there again and again", true, NavigationType::LinkClicked,
       true, 20, 1},
      {"a frame after a press", true, NavigationType::Other, false, 3, 0},
      {"the next press", true, NavigationType::Other, true, 5, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    opened.clear();
    if (s.pressFirst) press();
    for (int i = 0; i < s.tries; ++i) EXPECT_FALSE(env.decide(b, store, s.type, s.mainFrame));
    EXPECT_EQ(opened.size(), s.opens);
  }
  // The page's own script navigations reach the same decision.
  opened.clear();
  for (int i = 0; i < 5; ++i) env.eval(b, QString("location.href = '%1'; 1").arg(store));
  env.eval(b, "1");
  drv::processEvents();
  EXPECT_TRUE(opened.isEmpty());
}

// A tapped link the browser refuses leaves the page's address as it was, so what a push
// sends (the last address the owner heard) stays the page shown.
TEST(ZEVWebView, ATappedLinkTheBrowserRefusesLeavesTheAddress) {
  Browser env;
  ZEVWebView* b = env.make();
  env.fake.on("/pages/taps.html",
              FakeAnswer::text("<!DOCTYPE html><html><head><meta charset='utf-8'>"
                               "<style>body{margin:0} a{display:block;height:100px}</style>"
                               "</head><body><a href='/pages/video.html?blocked=1'>blocked</a>"
                               "<a href='javascript:void(0)'>play</a></body></html>",
                               200, "text/html; charset=utf-8"));
  ASSERT_TRUE(env.load(b, env.page("/pages/taps.html")));
  b->setM_invalidURLList({"blocked="});
  const QString shown = b->m_url();
  ASSERT_EQ(shown, env.page("/pages/taps.html"));
  struct Case {
    const char* what;
    QPointF at;
  };
  const Case cases[] = {{"a blacklisted link", {50, 50}}, {"javascript:void(0)", {50, 150}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.take();
    const int videoLoads = env.fake.count("/pages/video.html");
    ASSERT_TRUE(hc::test::tapPage(*b->m_uiWebView(), c.at.toPoint()));
    ASSERT_TRUE(env.tapAnswered(b));
    drv::processEvents();
    EXPECT_EQ(b->m_url(), shown);
    EXPECT_FALSE(QString::fromStdString(env.take()).contains("url:"));
    EXPECT_EQ(env.fake.count("/pages/video.html"), videoLoads);
  }
}

// On the site whose address waits for the parse, a tapped link the browser allows becomes
// the address once its parse is answered, whatever the answer says: the answer decides
// only whether the page can be pushed (a failed parse by the page's video elements), so a
// push never sends the page before while this one shows.
TEST(ZEVWebView, OnTheSiteWaitingForTheParseTheAnsweredPageBecomesTheAddress) {
  Browser env;
  ZEVWebView* b = env.make();
  settings().override("videoBrowser.keepAddressSiteDomain",
                      "127.0.0.1:" + QString::number(env.fake.port()) + "/pages/");
  const QJsonObject positive{{"title", "Parsed"},
                             {"videoToken", "tok"},
                             {"zevRsId", 42},
                             {"currentSegment", "7"},
                             {"source", "fake"}};
  const struct {
    const char* what;
    FakeAnswer answer;
    bool pushable;
  } cases[] = {
      {"failed (503)", FakeAnswer::text("down", 503), true},
      {"no video in the answer", FakeAnswer::json(QJsonObject{{"title", "Neg"}}), false},
      {"a video", FakeAnswer::json(positive), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    env.fake.on(kParsePath, [&](const RecordedRequest& r) {
      if (r.query("htmlUrl").contains("video.html")) return c.answer.after(1000);
      return FakeAnswer::json(QJsonObject{{"title", "Links"}});
    });
    const QString links = env.page("/pages/links.html");
    ASSERT_TRUE(env.load(b, links));
    ASSERT_EQ(b->m_url(), links);
    const int finishes = env.finishes;
    ASSERT_TRUE(hc::test::tapPage(*b->m_uiWebView(), QPoint(50, 50)));
    ASSERT_TRUE(waitUntil([&] { return env.finishes > finishes; }));
    // Until the answer the address waits, and nothing can be pushed.
    EXPECT_EQ(b->m_url(), links);
    EXPECT_FALSE(b->m_isCanPush());
    hc::test::advance(1000);
    EXPECT_TRUE(waitUntil([&] { return b->m_url() == env.page("/pages/video.html"); }))
        << b->m_url().toStdString();
    EXPECT_TRUE(waitUntil([&] { return b->m_isCanPush() == c.pushable; }));
    drv::processEvents();
    EXPECT_EQ(b->m_isCanPush(), c.pushable);
    EXPECT_FALSE(b->m_isShowPushLoading());
  }
  settings().override("videoBrowser.keepAddressSiteDomain", QString());
}
