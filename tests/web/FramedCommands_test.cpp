// Command addresses on the ad, circle and article pages come only from the page itself:
// a frame of another origin inside an allowed page that navigates to one runs nothing,
// while the same address asked for by the page's main frame still runs.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "CLMoment.h"
#include "CommunityTestSupport.h"
#include "HMCircleVC.h"
#include "HMDetailVC.h"
#include "HMPlugInShare.h"
#include "HMWebAdVC.h"
#include "WebServicesFake.h"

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
}
