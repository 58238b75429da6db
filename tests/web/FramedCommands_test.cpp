// Command addresses on the ad, circle and article pages come only from the page itself:
// a frame of another origin inside an allowed page that navigates to one, or sends the
// whole window to one, runs nothing, while the same address asked for by the page's main
// frame still runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>

#include "CLMoment.h"
#include "CommunityTestSupport.h"
#include "HMBindMobileVC.h"
#include "HMCircleVC.h"
#include "HMDetailVC.h"
#include "HMPlugInShare.h"
#include "HMWebAdVC.h"
#include "WebServicesFake.h"
#include "platform/ui/Overlay.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
namespace drv = platform::ui::testing;

namespace {

FakeAnswer html(const QByteArray& page) {
  return FakeAnswer::text(page, 200, "text/html; charset=utf-8");
}

// A script string literal of `text`.
QString scriptString(const QString& text) {
  const QString array =
      QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
  return array.mid(1, array.size() - 2);
}

// The page made on `address` (of the allowed origin `pages`) shows a frame of `frames`
// that asks for `command`; answers whether `ran` saw the command run then, and whether
// it did once the page's main frame asked for the same address.
template <typename Page>
std::pair<bool, bool> frameThenPage(const std::function<Page*(const QString&)>& make,
                                    WebServicesFake& pages, WebServicesFake& frames,
                                    const QString& command,
                                    const std::function<bool(Page&, const QString&)>& ran) {
  // A frame address of its own for each case: nothing comes from a cache.
  const QString n = QString::number(frames.requests().size());
  frames.on("/frame" + n + ".html",
            html(hc::test::webFixture("frame.html", {{"command", scriptString(command)}})));
  hc::test::PushedWebPage<Page> s(make(pages.baseUrl() + "/framing.html?n=" + n));
  const int before = frames.count("/after.html");
  EXPECT_TRUE(hc::test::waitUntil([&] { return frames.count("/after.html") > before; }));
  // The user presses the page, shown by now (what a command opens waits for a press in its
  // document), and the frame asks once more: only the origin decides whether it runs.
  EXPECT_TRUE(s.press());
  s.run("var f = document.querySelector('iframe'); f.src = f.src");
  // The frame asked and went on: its command has been decided on by then, and anything
  // the decision posted runs with the events processed here.
  EXPECT_TRUE(hc::test::waitUntil([&] { return frames.count("/after.html") > before + 1; }));
  drv::processEvents();
  const bool fromFrame = ran(*s.page, s.calls());
  s.run(QStringLiteral("command(%1)").arg(scriptString(command)));
  const bool fromPage = hc::test::waitUntil([&] { return ran(*s.page, s.calls()); });
  return {fromFrame, fromPage};
}

// Puts a frame of `frames` (topframe.html) into the page `s` shows and taps it until it
// has the tap, as a user would (the engine lets a frame of another origin send the window
// away only on its user's gesture); then, with `pagePress`, taps the page too. The frame
// then sends the window to `command` (`how`: "location", "open" or "sandbox") and goes on
// to a page of its own; answers once that page was asked for, by when the window's
// navigation has been decided.
template <typename Page>
bool frameSendsTheWindow(hc::test::PushedWebPage<Page>& s, WebServicesFake& frames, int n,
                         bool pagePress, const char* how, const QString& command) {
  platform::web::WebView& web = s.web();
  const QString frame = frames.baseUrl() + "/topframe.html?n=" + QString::number(n);
  s.run(
      "var old = document.getElementById('ad'); if (old) old.remove();"
      "window.adReady = false; window.adTapped = false;"
      "if (!window.listening) { window.listening = true;"
      " window.addEventListener('message', function (e) {"
      "  if (e.data === 'ready') window.adReady = true;"
      "  if (e.data === 'tapped') window.adTapped = true; }); }"
      "var f = document.createElement('iframe'); f.id = 'ad';"
      "f.style.cssText = 'position:fixed;left:0;top:0;width:80px;height:40px;border:0';"
      "f.src = '" +
      frame + "'; document.body.appendChild(f)");
  const auto flag = [&](const char* name) {
    const auto v = hc::test::evaluate(web, QString("window.%1 === true").arg(name));
    return v && v->toBool();
  };
  if (!hc::test::waitUntil([&] { return flag("adReady"); })) return false;
  if (!hc::test::waitUntil([&] {
        drv::tap(&web, QPoint(20, 20 + int(web.contentInset().top)));
        return flag("adTapped");
      })) {
    return false;
  }
  if (pagePress && !s.press()) return false;
  const int before = frames.count("/after.html");
  s.run(QStringLiteral("document.getElementById('ad').contentWindow.postMessage("
                       "{how: '%1', to: %2, then: 'after.html'}, '*')")
            .arg(QLatin1String(how), scriptString(command)));
  if (!hc::test::waitUntil([&] { return frames.count("/after.html") > before; })) return false;
  drv::processEvents();
  return true;
}

}  // namespace

TEST(PageCommands, AFrameOfAnotherOriginCommandsNothing) {
  WebServicesFake pages, frames;
  frames.on("/after.html", html(hc::test::webFixture("plain.html")));
  hc::test::allowBridgeOrigins({pages.baseUrl()});
  hc::test::signInUser("", "n");
  pages.on("/framing.html", [&](const hc::fakes::RecordedRequest& r) {
    return html(hc::test::webFixture(
        "framing.html", {{"frame", frames.baseUrl() + "/frame" + r.query("n") + ".html"}}));
  });

  const std::function<HMWebAdVC*(const QString&)> adPage = [](const QString& url) {
    auto* page = new HMWebAdVC;
    page->setWeb_url(url);
    page->setWeb_title("Framed");
    return page;
  };
  const std::function<HMCircleVC*(const QString&)> circlePage = [](const QString& url) {
    auto* page = new HMCircleVC;
    page->setWeb_url(url);
    return page;
  };
  std::shared_ptr<CLMoment> moment;
  const std::function<HMDetailVC*(const QString&)> articlePage = [&](const QString& url) {
    moment = CLMoment::
        initWithAid_category_title_subtitle_abstract_img_url_video_url_date_article_url_good_read_share(
            "1", "tips", "Framed", "", "", "", "", "2026-12-01", url, 7, 90, 1);
    auto* page = new HMDetailVC;
    page->setMoment(moment);
    return page;
  };
  const QString share =
      pages.baseUrl() + "/tessaly4AAshare4AAparam4AA" +
      QString::fromLatin1(QUrl::toPercentEncoding(R"(["Framed","D","http://127.0.0.1/f",""])"));
  const auto sharing = [](auto& page, const QString&) { return page.pluginShare()->isShowing(); };
  const auto answered = [](auto&, const QString& calls) {
    return calls.contains("getUserInfoCallback");
  };

  const struct {
    const char* what;
    std::function<std::pair<bool, bool>()> run;
  } cases[] = {
      {"ad page, share",
       [&] {
         return frameThenPage<HMWebAdVC>(
             adPage, pages, frames, share, [&](HMWebAdVC& p, const QString& c) {
               return sharing(p, c) && p.pluginShare()->shareTitle() == "Framed";
             });
       }},
      {"ad page, share of the colon form",
       [&] { return frameThenPage<HMWebAdVC>(adPage, pages, frames, "xapp:share", sharing); }},
      {"ad page, the user's data",
       [&] {
         return frameThenPage<HMWebAdVC>(adPage, pages, frames,
                                         pages.baseUrl() + "/tessaly4AAgetUserInfo", answered);
       }},
      {"circle page, share",
       [&] { return frameThenPage<HMCircleVC>(circlePage, pages, frames, share, sharing); }},
      {"circle page, the user's data",
       [&] {
         return frameThenPage<HMCircleVC>(circlePage, pages, frames,
                                          pages.baseUrl() + "/tessaly4AAgetUserInfo", answered);
       }},
      {"article page, a like report",
       [&] {
         return frameThenPage<HMDetailVC>(
             articlePage, pages, frames, pages.baseUrl() + "/iOS4AAoc_good4AAtrue4BB99",
             [&](HMDetailVC&, const QString&) { return moment->good() == 99; });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [fromFrame, fromPage] = c.run();
    EXPECT_FALSE(fromFrame);
    EXPECT_TRUE(fromPage);
  }
  for (const auto& r : pages.requests())
    EXPECT_FALSE(r.path.contains("4AA")) << r.path.toStdString();

  // The frame sends the whole window to a command, of the app's own schemes or of one it
  // does not know, after a tap in the frame, and after one in the frame and then one on
  // the page: nothing runs, and the page stays.
  frames.on("/topframe.html", html(hc::test::webFixture("topframe.html")));
  HMUserData::sharedInstance().setSh_Mobile("");
  const auto pageFor = [&](const QString& name) { return pages.baseUrl() + "/" + name + ".html"; };
  pages.on("/ad.html", html(hc::test::webFixture("framing.html", {{"frame", "about:blank"}})));
  pages.on("/circle.html", html(hc::test::webFixture("framing.html", {{"frame", "about:blank"}})));
  pages.on("/article.html", html(hc::test::webFixture("framing.html", {{"frame", "about:blank"}})));
  const auto sheetShown = [] {
    for (QWidget* w : QApplication::allWidgets()) {
      if (auto* sheet = qobject_cast<platform::ui::ActionSheet*>(w); sheet && sheet->isVisible())
        return true;
    }
    return false;
  };
  const auto alertShown = [] { return !platform::ui::AlertViewTestApi::visibleAlerts().isEmpty(); };
  // Takes away whatever a row opened over its page, so the next row starts as it did.
  const auto closeWhatOpened = [](auto& s) {
    for (auto* alert : platform::ui::AlertViewTestApi::visibleAlerts()) alert->deleteLater();
    for (QWidget* w : QApplication::allWidgets()) {
      if (auto* sheet = qobject_cast<platform::ui::ActionSheet*>(w)) sheet->deleteLater();
    }
    s.nav->popToViewController(s.page, false);
    s.run("window.calls = []");
    drv::advance(1000);
  };
  const struct {
    const char* command;
    const char* how;
    std::function<bool(HMWebAdVC&, const QString&)> ran;
  } adRows[] = {
      {"xapp:share", "location", sharing},
      {"xapp:share", "open", sharing},
      {"xapp:takePicture", "location", [&](HMWebAdVC&, const QString&) { return sheetShown(); }},
      {"xapp:bindMobile", "sandbox",
       [](HMWebAdVC& p, const QString&) {
         return qobject_cast<HMBindMobileVC*>(p.navigationController()->topViewController());
       }},
      {"xapp:getUserInfo", "location", answered},
      {"x-evil:tessaly4AAgetUserInfo", "location", answered},
  };
  int n = 0;
  {
    hc::test::PushedWebPage<HMWebAdVC> s(adPage(pageFor("ad")));
    ASSERT_TRUE(s.callsContain("setDeviceType"));
    for (const auto& row : adRows) {
      for (const bool pagePress : {false, true}) {
        SCOPED_TRACE(
            std::string("ad page, ") + row.command + " by " + row.how +
            (pagePress ? ", a tap in the frame and one on the page" : ", a tap in the frame"));
        EXPECT_TRUE(frameSendsTheWindow(s, frames, ++n, pagePress, row.how, row.command));
        EXPECT_FALSE(row.ran(*s.page, s.calls()));
        EXPECT_EQ(s.nav->topViewController(), s.page);
        EXPECT_EQ(s.web().url().path(), "/ad.html");
        s.page->pluginShare()->hideSharedMenu();
        closeWhatOpened(s);
      }
    }
  }
  {
    hc::test::PushedWebPage<HMCircleVC> s(circlePage(pageFor("circle")));
    ASSERT_TRUE(s.callsContain("setDeviceType"));
    for (const bool pagePress : {false, true}) {
      SCOPED_TRACE(pagePress ? "circle page, a tap in the frame and one on the page"
                             : "circle page, a tap in the frame");
      EXPECT_TRUE(
          frameSendsTheWindow(s, frames, ++n, pagePress, "location", "xapp:tessaly4AAgetUserInfo"));
      EXPECT_FALSE(s.calls().contains("getUserInfoCallback"));
      closeWhatOpened(s);
    }
  }
  {
    hc::test::PushedWebPage<HMDetailVC> s(articlePage(pageFor("article")));
    ASSERT_TRUE(hc::test::waitUntil([&] {
      const auto shown =
          hc::test::evaluate(s.web(), "location.pathname + ' ' + document.readyState");
      return shown && shown->toString() == "/article.html complete";
    }));
    const struct {
      const char* command;
      const char* how;
      std::function<bool()> ran;
    } articleRows[] = {
        {"tel:13900000009", "location", alertShown},
        {"tel:13900000009", "sandbox", alertShown},
        {"xapp:iOS4AAoc_good4AAtrue4BB999", "location", [&] { return moment->good() == 999; }},
    };
    for (const auto& row : articleRows) {
      for (const bool pagePress : {false, true}) {
        SCOPED_TRACE(
            std::string("article page, ") + row.command + " by " + row.how +
            (pagePress ? ", a tap in the frame and one on the page" : ", a tap in the frame"));
        EXPECT_TRUE(frameSendsTheWindow(s, frames, ++n, pagePress, row.how, row.command));
        drv::processEvents();
        EXPECT_FALSE(row.ran());
        moment->setGood(7);
        closeWhatOpened(s);
      }
    }
  }
}
