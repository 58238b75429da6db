// The points mall's pages: the load filter of their web view, the page commands carried
// out on the stack of the chain whose page raised them, the share element, the user
// agent, the vendor's login link and the pages' behaviour offline and on a failed load.

#include "CreditWebView.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include "CreditWebViewController.h"
#include "HMIntegralMallVC.h"
#include "PointsTestSupport.h"
#include "WebTestSupport.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/net/Reachability.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/web/WebProfile.h"

using namespace pointstest;
using Decision = CreditWebView::LoadDecision;
using Kind = CreditWebView::LoadDecision::Kind;
using hc::fakes::FakeAnswer;
using hc::fakes::PointsMallFake;
using platform::core::NotificationCenter;

namespace {

const QString kMall = "/mall/home";
const QString kGoods = "/mall/goods";

// Opens a new chain on `path` and waits until its page has loaded and taken its title.
CreditWebViewController* openChain(Stage& s, const QString& path, const QString& title) {
  auto* page = CreditWebViewController::initWithUrl(s.url(path));
  s.push(page);
  EXPECT_TRUE(hc::test::waitUntil([&] { return page->labNavTitle()->text() == title; }));
  return page;
}

// Taps the element `id` of the page's document, as the user would.
void click(CreditWebViewController* page, const QString& id) {
  ASSERT_TRUE(hc::test::tapPageElement(*page->webView(), id));
}

// Follows the element `id`'s link by the page's own script (no press), and waits until the
// page's web view has decided on it.
void scriptClick(CreditWebViewController* page, const QString& id) {
  int decided = 0;
  const auto connection = QObject::connect(page->webView(), &CreditWebView::mainFrameLoadRefused,
                                           [&] { ++decided; });
  page->webView()->evaluateScript(QString("document.getElementById('%1').click()").arg(id));
  EXPECT_TRUE(hc::test::waitUntil([&] { return decided > 0; })) << id.toStdString();
  QObject::disconnect(connection);
}

CreditWebViewController* mallPage(ViewController* vc) {
  return qobject_cast<CreditWebViewController*>(vc);
}

// Raises the page command `name` for `url` from the web view of `page`, as a command link
// in it does.
void raise(CreditWebViewController* page, const char* name, const QString& url) {
  NotificationCenter::defaultCenter().post(name, QVariant::fromValue<QObject*>(page->webView()),
                                           {{"url", url}});
}

// Opens a chain and two goods pages over it by the chain's own commands (depth 4 with the
// root); answers the top page's web view once its page shows, or null.
CreditWebView* chainOfThreePages(Stage& s) {
  CreditWebViewController* first = openChain(s, kMall, "积分商城");
  raise(first, CreditWebView::kNewOpen, s.url("/mall/goods?id=1&none"));
  s.settle();
  raise(mallPage(s.top()), CreditWebView::kNewOpen, s.url("/mall/goods?id=2&none"));
  s.settle();
  CreditWebViewController* top = mallPage(s.top());
  if (s.depth() != 4 || !top ||
      !hc::test::waitUntil([&] { return top->labNavTitle()->text() == "商品详情"; })) {
    return nullptr;
  }
  return top->webView();
}

// The page commands posted while it lives, by name.
struct PostedCommands {
  QStringList names;
  platform::core::Observation watch =
      NotificationCenter::defaultCenter().observe("", [this](const platform::core::Notification& n) {
        if (CreditWebView::pageCommands().contains(n.name)) names << n.name;
      });
};

bool shareShown(CreditWebViewController* page) {
  auto* right = page->navigationItem()->rightBarButtonItem();
  return right && right == page->shareButton();
}

}  // namespace

TEST(CreditWebView, LoadFilterTurnsCommandsAndTheLoginLinkIntoNotices) {
  struct Case {
    const char* address;
    Kind kind;
    const char* command;
    const char* url;
    bool autoLogin;
  };
  const Case cases[] = {
      {"http://m.test/goods?id=1&dbnewopen", Kind::Command, "dbnewopen",
       "http://m.test/goods?id=1&none", false},
      // Further parameters are kept; the first marker in the fixed order wins.
      {"http://m.test/goods?dbnewopen&id=2&from=home", Kind::Command, "dbnewopen",
       "http://m.test/goods?none&id=2&from=home", false},
      {"http://m.test/a?dbbackroot&next=dbnewopen", Kind::Command, "dbnewopen",
       "http://m.test/a?dbbackroot&next=none", false},
      {"http://m.test/a?dbbackrefresh", Kind::Command, "dbbackrefresh", "http://m.test/a?none",
       false},
      {"http://m.test/a?dbbackrootrefresh", Kind::Command, "dbbackrootrefresh",
       "http://m.test/a?none", false},
      {"http://m.test/a?dbbackroot", Kind::Command, "dbbackroot", "http://m.test/a?none", false},
      {"http://m.test/a?dbback&x=1", Kind::Command, "dbback", "http://m.test/a?none&x=1", false},
      // Only the first occurrence is replaced.
      {"http://m.test/dbback?dbback", Kind::Command, "dbback", "http://m.test/none?dbback", false},
      {"objc://duiba/login", Kind::LoginClick, "", "", false},
      // Near misses of the login link: no login, and without a marker not loaded either
      // (a mall page loads only http and https).
      {"objc://duiba/login/more", Kind::Refuse, "", "", false},
      {"objc://other/login", Kind::Refuse, "", "", false},
      {"objcx://duiba/login", Kind::Refuse, "", "", false},
      {"http://duiba/login", Kind::Load, "", "", false},
      // A marker counts only in a web address.
      {"objc://duibalogin?dbback", Kind::Refuse, "", "", false},
      {"objc://duiba/login?dbbackroot", Kind::Refuse, "", "", false},
      {"x-evil:dbbackroot", Kind::Refuse, "", "", false},
      {"http://m.test/autoLogin/autologin?uid=1", Kind::Load, "", "", true},
      {"https://m.test/AUTOLOGIN/AutoLogin", Kind::Load, "", "", true},
      {"http://m.test/autoLogin/autologin?dbback", Kind::Command, "dbback",
       "http://m.test/autoLogin/autologin?none", true},
      {"http://m.test/autoLogin", Kind::Load, "", "", false},
      {"https://m.test/plain", Kind::Load, "", "", false},
      {"file:///etc/passwd", Kind::Refuse, "", "", false},
      {"javascript:alert(1)", Kind::Refuse, "", "", false},
      {"weixin://pay", Kind::Refuse, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const Decision d = CreditWebView::decideLoad(c.address);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.command, QString(c.command));
    EXPECT_EQ(d.url, QString(c.url));
    EXPECT_EQ(d.autoLoginVisit, c.autoLogin);
  }
  // Frames inside a page may hold documents of their own.
  EXPECT_EQ(CreditWebView::decideLoad("about:blank", false).kind, Kind::Load);
  EXPECT_EQ(CreditWebView::decideLoad("about:blank", true).kind, Kind::Refuse);
}

TEST(CreditWebView, TheChainsCommandsAreCarriedOutOnceOnItsStack) {
  Stage s;
  PostedCommands posted;
  CreditWebViewController* first = openChain(s, kMall, "积分商城");
  EXPECT_EQ(CreditWebChain::shared().navigationStack, s.nav.data());

  // A command link opens a further page of the chain for the same address, "none" in
  // the marker's place.
  click(first, "goods");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 3; }));
  s.settle();
  CreditWebViewController* second = mallPage(s.top());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->request().toString(), s.url("/mall/goods?id=1&none"));
  EXPECT_EQ(first->navigationItem()->backBarButtonItem()->title(), "返回");
  ASSERT_TRUE(hc::test::waitUntil([&] { return second->labNavTitle()->text() == "商品详情"; }));
  EXPECT_EQ(s.fake.last(kGoods)->rawQuery, "id=1&none");

  // The second page's command is carried out once.
  click(second, "more");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 4; }));
  s.settle();
  CreditWebViewController* third = mallPage(s.top());
  ASSERT_TRUE(hc::test::waitUntil([&] { return third->labNavTitle()->text() == "商品详情"; }));

  // Back with a refresh: the page below is marked and reloads when it shows.
  const int goodsLoads = s.fake.count(kGoods);
  click(third, "backRefresh");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 3; }));
  s.settle();
  ASSERT_TRUE(s.fake.waitForCount(kMall, 2));
  EXPECT_EQ(s.fake.last(kMall)->rawQuery, "none");
  EXPECT_FALSE(second->needRefreshUrl());
  EXPECT_EQ(s.fake.count(kGoods), goodsLoads);

  // Back to the chain's first page asks for the points total; with a refresh the first
  // page reloads the address.
  const int totals = s.fake.count("/v1/point/number");
  ASSERT_TRUE(hc::test::waitUntil([&] { return second->labNavTitle()->text() == "积分商城"; }));
  click(second, "goods");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 4; }));
  s.settle();
  third = mallPage(s.top());
  ASSERT_TRUE(hc::test::waitUntil([&] { return third->labNavTitle()->text() == "商品详情"; }));
  click(third, "backRoot");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 2; }));
  s.settle();
  EXPECT_EQ(s.top(), first);
  ASSERT_TRUE(s.fake.waitForCount("/v1/point/number", totals + 1));

  // On the first page itself: the pop changes nothing and the total is still asked for.
  raise(first, CreditWebView::kBackRoot, s.url("/mall/home?none"));
  s.settle();
  EXPECT_EQ(s.depth(), 2);
  ASSERT_TRUE(s.fake.waitForCount("/v1/point/number", totals + 2));
  EXPECT_EQ(posted.names, (QStringList{"dbnewopen", "dbnewopen", "dbbackrefresh", "dbnewopen",
                                 "dbbackroot", "dbbackroot"}));

  // Back to the first page with a refresh, from a page above it.
  raise(first, CreditWebView::kNewOpen, s.url("/mall/goods?id=4&none"));
  s.settle();
  ASSERT_EQ(s.depth(), 3);
  const int homeLoads = s.fake.count(kMall);
  raise(mallPage(s.top()), CreditWebView::kBackRootRefresh, s.url("/mall/home?none&again=1"));
  s.settle();
  EXPECT_EQ(s.top(), first);
  ASSERT_TRUE(s.fake.waitForCount(kMall, homeLoads + 1));
  EXPECT_EQ(s.fake.last(kMall)->rawQuery, "none&again=1");

  // A command whose address is not http or https opens nothing; nor does one that no
  // mall page's web view raised.
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "objc://duiba/x"}) {
    raise(first, CreditWebView::kNewOpen, address);
    s.settle();
    EXPECT_EQ(s.depth(), 2) << address;
  }
  NotificationCenter::defaultCenter().post(CreditWebView::kNewOpen, {},
                                           {{"url", s.url("/mall/goods?id=4&none")}});
  s.settle();
  EXPECT_EQ(s.depth(), 2);
}

// Each command goes by the page that sent it: a page under another commands nothing, a page on top goes back at its
// word, and it opens a further page only on the user's press in it.
TEST(CreditWebView, ACommandGoesByThePageThatSentIt) {
  Stage s;
  PostedCommands posted;
  CreditWebViewController* first = openChain(s, kMall, "积分商城");
  scriptClick(first, "goods");
  s.settle();
  EXPECT_EQ(s.depth(), 2) << "a page opened without a press";
  click(first, "goods");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 3; }));
  s.settle();
  CreditWebViewController* second = mallPage(s.top());
  ASSERT_TRUE(second);
  ASSERT_TRUE(hc::test::waitUntil([&] { return second->labNavTitle()->text() == "商品详情"; }));
  // The first page, under the second, opens nothing.
  scriptClick(first, "goods");
  s.settle();
  EXPECT_EQ(s.depth(), 3) << "a page under another opened one";
  // The page on top goes back without a press.
  scriptClick(second, "back");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 2; }));
  EXPECT_EQ(posted.names, (QStringList{"dbnewopen", "dbback"}));
}

// The markers count only from the mall page itself: its main frame, while it shows a page
// of the mall's origins ("web.mallOrigins"; any origin when none are named). A frame of
// another origin inside a mall page neither pops the chain nor pushes its page into it,
// press or not; with the mall's origins named, a main frame showing the mall commands only
// to addresses of those origins.
TEST(CreditWebView, OnlyTheMallPageItselfSteersTheChain) {
  Stage s;
  hc::fakes::WebServicesFake other;
  QPointer<CreditWebView> web = chainOfThreePages(s);
  ASSERT_TRUE(web);
  const struct {
    const char* name;
    QString address;
    bool mainFrame;
    bool press;
    QStringList mallOrigins;
    int depth;
  } rows[] = {
      {"a frame's back", other.baseUrl() + "/x?dbback", false, false, {}, 4},
      {"a frame's back to the root", other.baseUrl() + "/x?dbbackroot", false, false, {}, 4},
      {"a frame's new page", other.baseUrl() + "/evil.html?dbnewopen", false, false, {}, 4},
      {"a frame's new page after a press", other.baseUrl() + "/evil.html?dbnewopen", false, true,
       {}, 4},
      {"the page's back to another origin", other.baseUrl() + "/x?dbback", true, false,
       {s.fake.baseUrl()}, 4},
      {"the page's new page of another origin", other.baseUrl() + "/evil.html?dbnewopen", true,
       true, {s.fake.baseUrl()}, 4},
      {"the page's own back", s.url("/mall/home?dbback"), true, false, {s.fake.baseUrl()}, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(web) << "an earlier row took the page off the chain";
    platform::core::Settings::shared().override("web.mallOrigins",
                                                QJsonArray::fromStringList(row.mallOrigins));
    web->setPageOrigins(CreditWebView::mallOrigins());
    if (row.press) ASSERT_TRUE(hc::test::tapPage(*web, QPoint(web->width() / 2, web->height() - 40)));
    EXPECT_FALSE(web->webView_shouldStartLoadWithRequest_navigationType(
        *web, platform::web::NavigationRequest{QUrl(row.address), row.mainFrame, true},
        platform::web::NavigationType::Other));
    s.settle();
    EXPECT_EQ(s.depth(), row.depth);
  }
}

// The mall's origins, when none are named, are those the app's own loads go to, and a
// marker or the login link counts only from a navigation the mall page's own document
// started, a marker only in a web address: a frame of another origin in a mall page that
// sends the whole window to a marker of any scheme (after a tap on the frame and one on the
// page) steers nothing and brings no login alert, nor does a page of another origin the
// window goes to, whoever sent it there (a sandboxed document, of no origin, or the mall
// page itself), nor a page that one leads to. The mall's own walk goes as before, with its
// origins named or not.
TEST(CreditWebView, OnlyTheMallsOwnDocumentsSteerTheChain) {
  Stage s;
  hc::fakes::WebServicesFake other, farther;
  other.on("/topframe.html", FakeAnswer::text(hc::test::webFixture("topframe.html"), 200,
                                              "text/html; charset=utf-8"));
  other.on("/after.html", FakeAnswer::text("after", 200, "text/html; charset=utf-8"));
  // Pages whose own script goes on to an address (`to`).
  const auto goesOn = [](const QString& to) {
    return FakeAnswer::text("<script>location.href = '" + to.toUtf8() + "';</script>", 200,
                            "text/html; charset=utf-8");
  };
  other.on("/lure.html", goesOn(other.baseUrl() + "/x?dbback"));
  other.on("/lure-root.html", goesOn(other.baseUrl() + "/x?dbbackroot"));
  other.on("/hop.html", goesOn(farther.baseUrl() + "/lure-root.html"));
  farther.on("/lure-root.html", goesOn(farther.baseUrl() + "/x?dbbackroot"));
  for (const QStringList& named : {QStringList(), QStringList{s.fake.baseUrl()}}) {
    SCOPED_TRACE(named.join(',').toStdString());
    platform::core::Settings::shared().override("web.mallOrigins",
                                                QJsonArray::fromStringList(named));
    // A link of the mall's own page, tapped: the chain's depth after it, and the page on
    // top once it shows its title.
    const auto follow = [&](CreditWebViewController* page, const char* id, int depth,
                            const QString& title) -> CreditWebViewController* {
      if (!page) return nullptr;
      click(page, id);
      EXPECT_TRUE(hc::test::waitUntil([&] { return s.depth() == depth; })) << id;
      s.settle();
      CreditWebViewController* top = mallPage(s.top());
      const bool shown =
          top && hc::test::waitUntil([&] { return top->labNavTitle()->text() == title; });
      return shown ? top : nullptr;
    };
    CreditWebViewController* first = openChain(s, kMall, "积分商城");
    CreditWebViewController* second = follow(first, "goods", 3, "商品详情");
    CreditWebViewController* third = follow(second, "more", 4, "商品详情");
    EXPECT_EQ(follow(third, "back", 3, "商品详情"), second);
    EXPECT_EQ(follow(second, "backRoot", 2, "积分商城"), first);
    s.nav->popToRootViewControllerAnimated(false);
    s.settle();
  }

  platform::core::Settings::shared().override("web.mallOrigins", QJsonArray());
  QPointer<CreditWebView> web = chainOfThreePages(s);
  ASSERT_TRUE(web);
  const QString shown = web->currentUrl();
  int logins = 0;
  QObject watcher;
  NotificationCenter::defaultCenter().addObserver(
      &watcher, QLatin1String(CreditWebView::kLoginClick), [&](const auto&) { ++logins; });
  // Who sends the window: the frame (by top.location, window.open into the window, or a
  // sandboxed frame of its own), or the mall page's own script.
  enum class By { FrameLocation, FrameOpen, FrameSandbox, Page };
  // What ends the row: the view refused a page-level navigation (a marker, the login link),
  // or the frame went on to a page of its own (a scheme the engine knows nothing of, which
  // reaches no one).
  enum class Until { Refused, FrameWentOn };
  const struct {
    const char* name;
    By by;
    QString to;
    Until until;
  } rows[] = {
      {"back to the root, another origin", By::FrameLocation, other.baseUrl() + "/x?dbbackroot",
       Until::Refused},
      {"back, another origin", By::FrameLocation, other.baseUrl() + "/x?dbback", Until::Refused},
      {"a new page of another origin", By::FrameLocation, other.baseUrl() + "/evil.html?dbnewopen",
       Until::Refused},
      {"back, the mall's own origin", By::FrameLocation, s.url("/mall/home?dbback"),
       Until::Refused},
      {"a page of another origin, whose own script goes back", By::FrameLocation,
       other.baseUrl() + "/lure.html", Until::Refused},
      {"back to the root in a scheme of another maker", By::FrameLocation, "x-evil:dbbackroot",
       Until::FrameWentOn},
      {"back in a scheme of another maker, into the window", By::FrameOpen, "x-evil:dbback",
       Until::FrameWentOn},
      {"back to the root in a scheme of another maker, by a sandboxed frame", By::FrameSandbox,
       "x-evil:dbbackroot", Until::FrameWentOn},
      {"the login link holding a marker", By::FrameLocation, "objc://duiba/login?dbbackroot",
       Until::Refused},
      {"the login link", By::FrameOpen, "objc://duiba/login", Until::Refused},
      {"a sandboxed frame sends the window to a page whose own script goes back to the root",
       By::FrameSandbox, other.baseUrl() + "/lure-root.html", Until::Refused},
      {"the page goes to another site, whose own script goes back to the root", By::Page,
       other.baseUrl() + "/lure-root.html", Until::Refused},
      {"the page goes to another site, which leads to a third that goes back to the root", By::Page,
       other.baseUrl() + "/hop.html", Until::Refused},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The chain again where an earlier row broke it, and the mall's page again where an
    // earlier row's window went elsewhere.
    if (!web || s.depth() != 4) {
      s.nav->popToRootViewControllerAnimated(false);
      s.settle();
      web = chainOfThreePages(s);
      ASSERT_TRUE(web);
    }
    if (web->currentUrl() != shown) {
      web->loadRequest(QUrl(shown));
      ASSERT_TRUE(hc::test::waitUntil([&] { return web->currentUrl() == shown; }));
      ASSERT_TRUE(hc::test::waitUntilDrawn(*web));
    }
    logins = 0;
    int refused = 0;
    const auto counting =
        QObject::connect(web, &CreditWebView::mainFrameLoadRefused, web, [&] { ++refused; });
    const QString frame = other.baseUrl() + "/topframe.html?n=" + QString::number(++n);
    ASSERT_TRUE(hc::test::evaluate(
        *web, "var old = document.getElementById('ad'); if (old) old.remove();"
              "window.adReady = false; window.adTapped = false;"
              "window.addEventListener('message', function (e) {"
              " if (e.data === 'ready') window.adReady = true;"
              " if (e.data === 'tapped') window.adTapped = true; });"
              "var f = document.createElement('iframe'); f.id = 'ad';"
              "f.style.cssText = 'position:fixed;left:0;top:0;width:80px;height:40px';"
              "f.src = '" + frame + "'; document.body.appendChild(f); true")
                    .has_value());
    ASSERT_TRUE(hc::test::waitUntil([&] {
      const auto ready = hc::test::evaluate(*web, "window.adReady");
      return ready && ready->toBool();
    }));
    // The tap on the frame lets it navigate the window (the engine asks a frame of another
    // origin for the user's gesture); tapped again until the frame has it.
    ASSERT_TRUE(hc::test::waitUntil([&] {
      drv::tap(web, QPoint(20, 20 + int(web->contentInset().top)));
      const auto tapped = hc::test::evaluate(*web, "window.adTapped");
      return tapped && tapped->toBool();
    }));
    ASSERT_TRUE(hc::test::tapPage(*web, QPoint(web->width() / 2, web->height() - 40)));
    const int wentOn = other.count("/after.html");
    static const char* const kHow[] = {"location", "open", "sandbox"};
    if (row.by == By::Page) {
      web->evaluateScript("location.href = '" + row.to + "'");
    } else {
      web->evaluateScript(QString("document.getElementById('ad').contentWindow.postMessage("
                                  "{how: '%1', to: '%2', then: 'after.html'}, '*')")
                              .arg(QLatin1String(kHow[int(row.by)]), row.to));
    }
    if (row.until == Until::Refused) {
      ASSERT_TRUE(hc::test::waitUntil([&] { return refused > 0; }));
    } else {
      ASSERT_TRUE(hc::test::waitUntil([&] { return other.count("/after.html") > wentOn; }));
    }
    QObject::disconnect(counting);
    s.settle();
    EXPECT_EQ(s.depth(), 4);
    EXPECT_EQ(logins, 0);
  }
}

// Chains opened over one another on the same stack (a push message's points mall, an
// ad's): a command acts once, on that stack, whichever chain raised it; once the later
// chains are left, the earliest's links still act.
TEST(CreditWebView, ChainsOnOneStackEachActOnce) {
  Stage s;
  CreditWebViewController* earliest = openChain(s, kMall, "积分商城");
  openChain(s, kMall, "积分商城");
  CreditWebViewController* latest = openChain(s, kMall, "积分商城");
  s.settle();
  ASSERT_EQ(s.depth(), 4);
  click(latest, "goods");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 5; }));
  s.settle();
  CreditWebViewController* goods = mallPage(s.top());
  ASSERT_TRUE(hc::test::waitUntil([&] { return goods->labNavTitle()->text() == "商品详情"; }));
  click(goods, "back");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 4; }));
  s.settle();
  EXPECT_EQ(s.top(), latest);

  // Back from the two later chains: the earliest chain's links act on its stack.
  latest->onBackBtnClicked();
  s.settle();
  mallPage(s.top())->onBackBtnClicked();
  s.settle();
  drv::processEvents();
  ASSERT_EQ(s.top(), earliest);
  EXPECT_EQ(CreditWebChain::shared().navigationStack, s.nav.data());
  click(earliest, "goods");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 3; }));
  s.settle();
  goods = mallPage(s.top());
  EXPECT_EQ(goods->request().toString(), s.url("/mall/goods?id=1&none"));
  ASSERT_TRUE(hc::test::waitUntil([&] { return goods->labNavTitle()->text() == "商品详情"; }));
  click(goods, "back");
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 2; }));
  s.settle();
  EXPECT_EQ(s.top(), earliest);
}

// A chain in each of two tabs (the mine tab's points mall, then a service banner's): the
// links of the tab on show act on its own stack, never on the other tab's.
TEST(CreditWebView, ChainsInTwoTabsEachActOnTheirOwnStack) {
  Stage s;
  QPointer<NavigationController> mineTab = new NavigationController(new ViewController);
  QPointer<NavigationController> other = new NavigationController(new ViewController);
  auto* tabs = new platform::ui::TabBarController;
  tabs->setViewControllers({mineTab.data(), other.data()});
  s.window->setRootViewController(tabs);
  s.nav = mineTab;
  drv::processEvents();
  auto depth = [](NavigationController* nav) { return int(nav->viewControllers().size()); };

  CreditWebViewController* mine = openChain(s, kMall, "积分商城");
  tabs->setSelectedIndex(1);
  auto* service = CreditWebViewController::initWithUrl(s.url(kMall));
  other->pushViewController(service, false);
  s.settle();
  ASSERT_TRUE(hc::test::waitUntil([&] { return service->labNavTitle()->text() == "积分商城"; }));
  ASSERT_EQ(depth(other), 2);

  // Back on the first tab: its goods link opens on its stack, its back pops it.
  tabs->setSelectedIndex(0);
  drv::processEvents();
  click(mine, "goods");
  ASSERT_TRUE(hc::test::waitUntil([&] { return depth(s.nav) == 3; }));
  s.settle();
  EXPECT_EQ(depth(other), 2);
  CreditWebViewController* goods = mallPage(s.top());
  ASSERT_TRUE(hc::test::waitUntil([&] { return goods->labNavTitle()->text() == "商品详情"; }));
  click(goods, "back");
  ASSERT_TRUE(hc::test::waitUntil([&] { return depth(s.nav) == 2; }));
  s.settle();
  EXPECT_EQ(s.top(), mine);
  EXPECT_EQ(depth(other), 2);

  // And the other tab's links act on its own.
  tabs->setSelectedIndex(1);
  drv::processEvents();
  click(service, "goods");
  ASSERT_TRUE(hc::test::waitUntil([&] { return depth(other) == 3; }));
  s.settle();
  EXPECT_EQ(depth(s.nav), 2);
}

TEST(CreditWebView, BackCommandsAtTheFootOfTheChain) {
  Stage s;
  // "dbbackrefresh" on the first page over a page that is no mall page: one page goes,
  // nothing is marked, and the chain is over.
  CreditWebViewController* only = openChain(s, kMall, "积分商城");
  raise(only, CreditWebView::kBackRefresh, s.url("/mall/home?none"));
  s.settle();
  EXPECT_EQ(s.depth(), 1);
  drv::processEvents();
  EXPECT_FALSE(CreditWebChain::shared().navigationStack);

  // "dbbackrootrefresh" once the stack holds no mall page (its first page has just been
  // taken off): one page goes.
  CreditWebViewController* first = openChain(s, kMall, "积分商城");
  auto* other = new ViewController;
  s.nav->setViewControllers({s.nav->viewControllers().first(), other}, false);
  ASSERT_TRUE(first);  // gone only once the events run
  raise(first, CreditWebView::kBackRootRefresh, s.url("/mall/home?none"));
  s.settle();
  EXPECT_EQ(s.depth(), 1);
}

TEST(CreditWebView, ShareElementAutoLoginAndUserAgent) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Stage s(profile);
    auto& prefs = platform::core::Preferences::standard();
    const QString platformAgent = platform::web::WebProfile::shared().platformUserAgent();
    const QString duibaAgent = platformAgent + " Duiba/1.0.1";

    CreditWebViewController* first = openChain(s, kMall, "积分商城");
    // The page reaches the window's bottom: the tab bar is hidden under pushed pages.
    EXPECT_EQ(first->webView()->geometry().bottom(), first->view()->height() - 1);
    ASSERT_TRUE(hc::test::waitUntil([&] { return shareShown(first); }));
    const QStringList pieces = QString::fromUtf8(PointsMallFake::kShareContent).split('|');
    EXPECT_EQ(first->shareUrl(), pieces[0]);
    EXPECT_EQ(first->shareThumbnail(), pieces[1]);
    EXPECT_EQ(first->shareTitle(), pieces[2]);
    EXPECT_EQ(first->shareSubtitle(), pieces[3]);
    // While a mall page shows, every page sends the suffixed agent.
    EXPECT_EQ(prefs.registeredDefault("UserAgent").toString(), duibaAgent);
    EXPECT_EQ(platform::web::WebProfile::shared().userAgent(), duibaAgent);
    EXPECT_EQ(QString(s.fake.last(kMall)->header("User-Agent")), duibaAgent);
    ASSERT_TRUE(waitForPaint(*s.window, {s.window->width() / 2, 64 + 8},
                             QColor(PointsMallFake::kHomeHeader)));
    drv::screenshot(QString("points_mall_%1").arg(profile), s.window.get());
    if (QString(profile) != "375x667") continue;

    // The share button posts the share data; nothing else follows.
    QVariantMap shared;
    auto watch = NotificationCenter::defaultCenter().observe(
        CreditWebView::kShareClick,
        [&](const platform::core::Notification& n) { shared = n.userInfo; });
    ASSERT_TRUE(drv::tap(first->shareButton()->customView()));
    EXPECT_EQ(shared.value("shareTitle").toString(), pieces[2]);

    // A page without the element takes the button off; three pieces change nothing; a
    // page with it brings the same button back.
    platform::ui::BarButtonItem* button = first->shareButton();
    first->webView()->loadRequest(QUrl(s.url(kGoods)));
    ASSERT_TRUE(hc::test::waitUntil([&] { return !shareShown(first); }));
    first->webView()->loadRequest(QUrl(s.url("/mall/share3")));
    ASSERT_TRUE(hc::test::waitUntil([&] { return first->labNavTitle()->text() == "三段分享"; }));
    drv::processEvents();
    EXPECT_FALSE(shareShown(first));
    EXPECT_EQ(first->shareTitle(), pieces[2]);
    first->webView()->loadRequest(QUrl(s.url(kMall)));
    ASSERT_TRUE(hc::test::waitUntil([&] { return shareShown(first); }));
    EXPECT_EQ(first->shareButton(), button);

    // An auto-login visit in one page marks every other page for a reload.
    raise(first, CreditWebView::kNewOpen, s.url("/mall/goods?id=1&none"));
    s.settle();
    CreditWebViewController* second = mallPage(s.top());
    ASSERT_TRUE(hc::test::waitUntil([&] { return second->labNavTitle()->text() == "商品详情"; }));
    const QString firstShows = first->webView()->currentUrl();
    second->webView()->loadRequest(QUrl(s.url("/mall/autoLogin/autologin?uid=1")));
    ASSERT_TRUE(hc::test::waitUntil([&] { return first->needRefreshUrl().has_value(); }));
    EXPECT_EQ(*first->needRefreshUrl(), firstShows);
    EXPECT_FALSE(second->needRefreshUrl());

    // Leaving the mall for another page registers the platform's agent again; coming
    // back, the suffixed one.
    s.push(new ViewController);
    EXPECT_EQ(prefs.registeredDefault("UserAgent").toString(), platformAgent);
    EXPECT_EQ(platform::web::WebProfile::shared().userAgent(), platformAgent);
    s.nav->popViewControllerAnimated(false);
    s.settle();
    EXPECT_EQ(prefs.registeredDefault("UserAgent").toString(), duibaAgent);
  }
}

TEST(CreditWebView, TheVendorsLoginLinkAsksOnlyOnTheMallsEntryPage) {
  // A chain opened from elsewhere: the link is not loaded and nothing else happens; the
  // indicator its reported start set going stops.
  for (const QString profile : {"320x568", "375x667"}) {
    SCOPED_TRACE(profile.toStdString());
    Stage elsewhere(profile);
    CreditWebViewController* page = openChain(elsewhere, kMall, "积分商城");
    const QString before = page->webView()->currentUrl();
    int clicks = 0;
    QObject watcher;
    NotificationCenter::defaultCenter().addObserver(
        &watcher, QLatin1String(CreditWebView::kLoginClick), [&](const auto&) { ++clicks; });
    ASSERT_TRUE(hc::test::waitUntil([&] { return !page->activity()->isAnimating(); }));
    click(page, "login");
    ASSERT_TRUE(hc::test::waitUntil([&] { return clicks == 1; }));
    drv::advance(200);
    hc::test::processEvents();
    EXPECT_FALSE(page->activity()->isAnimating()) << "spins for the refused link";
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(page->webView()->currentUrl(), before);
    drv::screenshot("points_mall_login_link_" + profile, elsewhere.window.get());
  }

  Stage s;
  // From the entry page: the login address opens, and the link brings the login alert,
  // whose "登陆" loads the placeholder in the page that raised it.
  logIn();
  auto* entry = new HMIntegralMallVC;
  s.push(entry);
  EXPECT_EQ(entry->labNavTitle()->text(), L("MORE_INTEGRAL_MALL"));
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 3; }));
  s.settle();
  CreditWebViewController* mall = mallPage(s.top());
  ASSERT_TRUE(hc::test::waitUntil([&] { return mall->labNavTitle()->text() == "积分商城"; }));
  const auto login = s.fake.last(PointsMallFake::kLoginPath);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->query("uid"), "u1");
  ASSERT_TRUE(hc::test::waitUntil([&] { return !mall->activity()->isAnimating(); }));
  ASSERT_TRUE(hc::test::tapPageElement(*mall->webView(), "login"));
  ASSERT_TRUE(hc::test::waitUntil([&] { return !alerts().isEmpty(); }));
  EXPECT_FALSE(mall->activity()->isAnimating()) << "spins under the login alert";
  platform::ui::AlertView* alert = alerts().first();
  EXPECT_EQ(alert->title(), "请登陆");
  EXPECT_EQ(alert->message(), "登陆可以用积分换取礼品");
  EXPECT_EQ(alert->alertViewStyle(), platform::ui::AlertView::Style::LoginAndPasswordInput);
  ASSERT_TRUE(alert->textFieldAtIndex(1));
  EXPECT_FALSE(alert->textFieldAtIndex(0)->isSecureTextEntry());
  EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
  EXPECT_EQ(entry->loginData().value("currentUrl").toString(), mall->webView()->currentUrl());
  drv::type(alert->textFieldAtIndex(0), "name");
  ASSERT_TRUE(drv::tap(alert->buttonAtIndex(1)));  // "登陆"
  ASSERT_TRUE(s.fake.waitForCount("/", 1));
  EXPECT_TRUE(s.fake.last("/")->rawQuery.isEmpty());
}

// A mall page's script following its login link over and over: an alert only for the
// user's own press in that page, one per press, none while one is up or after a cancel
// until the next press, and none from a page under another.
TEST(CreditWebView, TheLoginAlertWaitsForTheUsersPressInThePageOnTop) {
  Stage s;
  logIn();
  s.push(new HMIntegralMallVC);
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 3; }));
  s.settle();
  CreditWebViewController* mall = mallPage(s.top());
  ASSERT_TRUE(hc::test::waitUntil([&] { return mall->labNavTitle()->text() == "积分商城"; }));
  int clicks = 0;
  QObject watcher;
  NotificationCenter::defaultCenter().addObserver(
      &watcher, QLatin1String(CreditWebView::kLoginClick), [&](const auto&) { ++clicks; });
  // The page's script follows the link twenty times.
  const auto askTwenty = [&] {
    for (int i = 0; i < 20; ++i) {
      const int before = clicks;
      mall->webView()->evaluateScript("document.getElementById('login').click()");
      if (!hc::test::waitUntil([&] { return clicks == before + 1; })) return false;
    }
    return true;
  };
  const auto pressPage = [&] {
    CreditWebView* web = mall->webView();
    return hc::test::tapPage(*web, QPoint(web->width() / 2, web->height() - 40));  // nothing there
  };

  ASSERT_TRUE(askTwenty());
  EXPECT_TRUE(alerts().isEmpty()) << "an alert without a press";
  ASSERT_TRUE(pressPage());
  ASSERT_TRUE(askTwenty());
  ASSERT_EQ(alerts().size(), 1);
  ASSERT_TRUE(drv::tap(alerts().first()->buttonAtIndex(0)));  // "取消"
  drv::processEvents();
  ASSERT_TRUE(alerts().isEmpty());
  ASSERT_TRUE(askTwenty());
  EXPECT_TRUE(alerts().isEmpty()) << "an alert after a cancel without a new press";
  ASSERT_TRUE(pressPage());
  ASSERT_TRUE(askTwenty());
  ASSERT_EQ(alerts().size(), 1);
  ASSERT_TRUE(drv::tap(alerts().first()->buttonAtIndex(0)));
  drv::processEvents();

  // Pressed, then a page goes over it: its script opens nothing.
  ASSERT_TRUE(pressPage());
  s.push(new ViewController);
  ASSERT_TRUE(askTwenty());
  EXPECT_TRUE(alerts().isEmpty()) << "an alert from a page under another";
}

TEST(CreditWebView, OfflineAndFailedLoads) {
  Stage s;
  // Offline: the network toast instead of the indicator, and the load is still tried.
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::NotReachable);
  auto* offline = CreditWebViewController::initWithUrl(s.url(kMall));
  s.push(offline);
  EXPECT_TRUE(toasts().contains(L("TOAST_NETWORK_CANNOT_WORK")));
  EXPECT_FALSE(offline->activity());
  ASSERT_TRUE(s.fake.waitForCount(kMall, 1));
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::ViaWiFi);
  s.nav->popToRootViewControllerAnimated(false);
  s.settle();

  // A failed load stops the indicator (and shows nothing).
  auto* failing = CreditWebViewController::initWithUrl("http://127.0.0.1:9/mall/home");
  s.push(failing);
  ASSERT_TRUE(failing->activity());
  bool spun = false;
  ASSERT_TRUE(hc::test::waitUntil([&] {
    spun = spun || failing->activity()->isAnimating();
    return spun && !failing->activity()->isAnimating();
  }));
  EXPECT_EQ(failing->labNavTitle()->text(), "加载中");
}

// The login alert waits for the user's press in the mall page itself: a press inside a
// frame of another origin in it is that frame's, and the page's own link that follows
// brings nothing; after a press on the page's own text, the same link brings the alert.
TEST(CreditWebView, APressInAFrameOfAnotherOriginDoesNotBringTheLoginAlert) {
  Stage s;
  hc::fakes::WebServicesFake other;
  other.on("/ad.html", hc::fakes::FakeAnswer::text("<body style='background:#fc0'>Ad</body>",
                                                   200, "text/html; charset=utf-8"));
  s.fake.on("/mall/framed",
            hc::fakes::FakeAnswer::text(
                ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>积分商城</title>"
                 "</head><body style='margin:0'><p id='text' style='height:100px;margin:0'>"
                 "Goods</p><iframe id='ad' src='" +
                 other.baseUrl() +
                 "/ad.html' onload='window.adLoaded = true' style='width:200px;height:150px;border:0'>"
                 "</iframe>"
                 "<a id='login' href='objc://duiba/login'>login</a></body></html>")
                    .toUtf8(),
                200, "text/html; charset=utf-8"));
  logIn();
  auto* entry = new HMIntegralMallVC;
  s.push(entry);
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.depth() == 3; }));
  s.settle();
  CreditWebViewController* mall = mallPage(s.top());
  ASSERT_TRUE(mall);
  ASSERT_TRUE(hc::test::waitUntil([&] { return mall->labNavTitle()->text() == "积分商城"; }));
  int clicks = 0;
  QObject watcher;
  NotificationCenter::defaultCenter().addObserver(
      &watcher, QLatin1String(CreditWebView::kLoginClick), [&](const auto&) { ++clicks; });
  const struct {
    const char* what;
    const char* tapped;
    bool alert;
  } rows[] = {
      {"a press in the frame of another origin", "ad", false},
      {"a press on the page's own text", "text", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const QString address = s.url("/mall/framed?row=") + row.tapped;
    mall->webView()->loadRequest(QUrl(address));
    ASSERT_TRUE(hc::test::waitUntil([&] {
      if (mall->webView()->currentUrl() != address) return false;
      const auto loaded = hc::test::evaluate(*mall->webView(), "window.adLoaded === true");
      return loaded && loaded->toBool();
    })) << mall->webView()->currentUrl().toStdString();
    ASSERT_TRUE(hc::test::waitUntil([&] { return !mall->activity()->isAnimating(); }));
    const int before = clicks;
    ASSERT_TRUE(hc::test::tapPageElement(*mall->webView(), row.tapped));
    mall->webView()->evaluateScript("document.getElementById('login').click()");
    ASSERT_TRUE(hc::test::waitUntil([&] { return clicks > before; }));
    drv::advance(200);
    hc::test::processEvents();
    EXPECT_EQ(!alerts().isEmpty(), row.alert);
  }
}

