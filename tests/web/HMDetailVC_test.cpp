// The article page: its address with the ids, the page's count reports (never loaded),
// the like and share bar, the bar hiding while scrolling, the share panel with copy-link,
// the shared content per platform, and shares that succeed or fail.

#include "HMDetailVC.h"

#include <gtest/gtest.h>

#include "ACLanguageUtil.h"
#include "CommunityTestSupport.h"
#include "HMCallPrompt.h"
#include "HMIRSharedFunction.h"
#include "WebServicesFake.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Overlay.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using platform::kits::RecordingShareKit;
using platform::kits::ShareKit;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

using ArticleScreen = hc::test::PushedWebPage<HMDetailVC>;

RecordingShareKit& detailKit() { return static_cast<RecordingShareKit&>(ShareKit::shared()); }

QString detailKey(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}

// The article fixture at /article/1.html: 10 likes, 100 reads, 2 shares.
std::shared_ptr<CLMoment> servedArticle(WebServicesFake& server, int paragraph = 40) {
  server.on("/article/1.html",
            FakeAnswer::text(
                hc::test::webFixture("article.html", {{"good", "10"},
                                                      {"read", "100"},
                                                      {"share", "2"},
                                                      {"paragraph", QString::number(paragraph)}}),
                200, "text/html; charset=utf-8"));
  return CLMoment::
      initWithAid_category_title_subtitle_abstract_img_url_video_url_date_article_url_good_read_share(
          "1", "tips", "Clean air", "", "Wash the filter", "", "", "2026-12-01",
          server.baseUrl() + "/article/1.html", 7, 90, 1);
}

HMDetailVC* detailPage(const std::shared_ptr<CLMoment>& moment) {
  auto* page = new HMDetailVC;
  page->setMoment(moment);
  return page;
}

std::shared_ptr<CLMoment> momentAt(const QString& address) {
  return CLMoment::
      initWithAid_category_title_subtitle_abstract_img_url_video_url_date_article_url_good_read_share(
          "5", "tips", "Page", "", "", "", "", "2026-12-01", address, 0, 0, 0);
}

// The call prompt on show: "title|message|cancel|confirm", "" when none shows.
QString callPrompt() {
  const auto alerts = AlertViewTestApi::visibleAlerts();
  if (alerts.size() != 1) return alerts.isEmpty() ? QString() : QStringLiteral("several alerts");
  const AlertView* a = alerts[0];
  return QStringList{a->title(), a->message(), a->buttonTitleAtIndex(0), a->buttonTitleAtIndex(1)}
      .join(QLatin1Char('|'));
}

QString promptFor(const QString& number) {
  return QString::fromUtf8("提示|确定要拨打%1吗？|取消|确定").arg(number);
}

// Waits for the call prompt for `number` and answers it with button `index` (0 取消,
// 1 确定); false when it did not show.
bool answerCallPrompt(const QString& number, int index) {
  if (!hc::test::waitUntil([&] { return callPrompt() == promptFor(number); })) return false;
  // 确定 takes presses once the alert has shown for its first second.
  if (index == 1) drv::advance(HMCallPrompt::kConfirmDelayMs);
  if (!drv::tap(AlertViewTestApi::visibleAlerts()[0]->buttonAtIndex(index))) return false;
  drv::processEvents();
  return AlertViewTestApi::visibleAlerts().isEmpty();
}

}  // namespace

TEST(HMDetailVC, ArticleAddresses) {
  hc::test::allowBridgeOrigins({"http://127.0.0.1:8080"});
  const struct {
    const char* article;
    const char* address;
  } cases[] = {
      {"http://127.0.0.1:8080/a/1.html", "http://127.0.0.1:8080/a/1.html?vuid=V&uid=U"},
      {"http://127.0.0.1:8080/a?id=1", "http://127.0.0.1:8080/a?id=1&vuid=V&uid=U"},
      {"http://127.0.0.1:8080/a?", "http://127.0.0.1:8080/a?vuid=V&uid=U"},
      {"http://127.0.0.1:8080/a#top", "http://127.0.0.1:8080/a?vuid=V&uid=U#top"},
      // Hosts off the list get no ids.
      {"http://127.0.0.1:9/a?id=1", "http://127.0.0.1:9/a?id=1"},
      {"https://elsewhere.example/a", "https://elsewhere.example/a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HMDetailVC::articleAddress(c.article, "V", "U"), QString::fromUtf8(c.address))
        << c.article;
  }
}

TEST(HMDetailVC, ReportsTheBarAndThePanel) {
  WebServicesFake server;
  const auto moment = servedArticle(server);
  hc::test::allowBridgeOrigins({server.baseUrl()});
  hc::test::signInUser("", "n");
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    ArticleScreen s(detailPage(moment), profile);
    EXPECT_EQ(s.page->labNavTitle()->text(), detailKey("MORE_ARTICLE_DETAILS"));
    // The bar starts with the list's counts, then shows the page's after "btn_init();".
    HMMomentBottomView* bar = s.page->bottomView();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(s.callsContain("btn_init"));
    ASSERT_TRUE(hc::test::waitUntil([&] { return moment->read() == 101; }));
    EXPECT_EQ(moment->good(), 10);
    EXPECT_EQ(moment->share(), 2);
    EXPECT_EQ(bar->labelGood()->text(), "10");
    EXPECT_EQ(bar->labelShare()->text(), "2");
    EXPECT_EQ(bar->geometry(), QRect(0, s.page->view()->height() - 49, s.window->width(), 49));
    const auto loaded = server.last("/article/1.html");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->query("vuid"), HMIRSharedFunction::getUUIDString());
    EXPECT_EQ(loaded->query("uid"), "77");

    // Like: "btn_good();", and the page's answer turns the icon and the count.
    ASSERT_TRUE(drv::tap(bar->goodButton()));
    ASSERT_TRUE(hc::test::waitUntil([&] { return bar->labelGood()->text() == "11"; }));
    EXPECT_TRUE(bar->isLiked());
    EXPECT_EQ(bar->imageGood()->image().name(), "moments_detail_good_yes");
    EXPECT_EQ(moment->good(), 11);
    ASSERT_TRUE(hc::test::waitUntilPainted(s.window.get(), QRect(0, 140, 200, 200)));
    drv::screenshot("article_page_" + profile, s.window.get());

    // Reports with wrong items change nothing; none is ever loaded; without "iOS" it loads.
    s.run("tell('oc_good4AA12')");
    s.run("tell('oc_share')");
    const int plainLoads = server.count("/article/x4AAoc_share4AA9");
    s.run("location.href = 'x4AAoc_share4AA9'");
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return server.count("/article/x4AAoc_share4AA9") == plainLoads + 1; }));
    EXPECT_EQ(moment->good(), 11);
    EXPECT_EQ(moment->share(), 2);
    for (const auto& r : server.requests()) EXPECT_FALSE(r.path.contains("iOS4AA"));

    // The panel over the page, with the copy-link tile.
    s.page->onShareClicked();
    drv::advance(1000);
    ASSERT_TRUE(s.page->shareView()->isVisible());
    EXPECT_EQ(s.page->shareView()->shareType(), 1);
    drv::screenshot("article_share_panel_" + profile, s.window.get());
    s.page->onHudCancelClicked();
    drv::advance(1000);
    EXPECT_FALSE(s.page->shareView()->isVisible());
    s.page->onBackBtnClicked();
    s.settle();
  }
}

TEST(HMDetailVC, TheBarHidesWhileScrollingDown) {
  WebServicesFake server;
  ArticleScreen s(detailPage(servedArticle(server)));
  const double h = 603, content = 5000;
  const struct {
    double y;
    bool hidden;
    qint64 last;
  } steps[] = {{100, false, 0},    {101, true, 101}, {130, true, 101},    {80, true, 101},
               {50, false, 50},    {300, true, 300}, {4397, false, 4397}, {4000, false, 4000},
               {4200, true, 4200}, {0, false, 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.y);
    s.page->scrollViewDidScroll(step.y, h, content);
    EXPECT_EQ(s.page->isBottomViewHidden(), step.hidden);
    EXPECT_EQ(s.page->lastPosition(), step.last);
  }
  // The bar follows within 0.4 s.
  s.page->scrollViewDidScroll(200, h, content);
  drv::advance(HMMomentBottomView::kSlideMs);
  EXPECT_EQ(s.page->bottomView()->y(), s.page->view()->height());
}

TEST(HMDetailVC, SharingContentCopyLinkSuccessAndFailure) {
  WebServicesFake server;
  server.useForAllServers();
  const auto moment = servedArticle(server);
  hc::test::allowBridgeOrigins({server.baseUrl()});
  HMUserData::sharedInstance().setShUserState(0);
  ArticleScreen s(detailPage(moment));
  ASSERT_TRUE(s.callsContain("btn_init"));
  const QString url = moment->article_url();

  // Content per platform: the address without the ids.
  const platform::kits::ShareContent weibo = s.page->createSharedContent(1);
  EXPECT_EQ(weibo.text, QString::fromUtf8("Wash the filter 原文链接:") + url);
  for (unsigned platform : {6u, 22u, 23u, 24u, 37u, 99u}) {
    const auto content = s.page->createSharedContent(platform);
    EXPECT_EQ(content.text, "Wash the filter") << platform;
    EXPECT_EQ(content.url, QUrl(url));
    EXPECT_EQ(content.title, "Clean air");
    EXPECT_FALSE(content.image.isNull());
  }

  // Copy link: the article's own address.
  auto& analytics = platform::kits::Analytics::shared();
  s.page->onShareClicked();
  s.page->onHudClickedWithShareType(19);
  EXPECT_EQ(Pasteboard::general().string(), url);
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains(detailKey("SHARE_ALREADY_COPY")));
  EXPECT_EQ(analytics.events().back().attributes.value("type"), QString::fromUtf8("复制链接"));
  ToastTestApi::runOut();  // the next message would wait its turn

  // Logged out success: the toast and "btn_share();", no points report.
  s.page->onHudClickedWithShareType(22);
  ASSERT_TRUE(s.callsContain("btn_share"));
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains(detailKey("SHARE_SUCCESS")));
  ASSERT_TRUE(hc::test::waitUntil([&] { return moment->share() == 3; }));
  EXPECT_EQ(server.count("/v1/point/actionrpt"), 0);
  ToastTestApi::runOut();

  // Failures, with and without the kit's message; the counts stay.
  detailKit().scriptedShares[24] = {{{ShareKit::ShareFail, "token expired"}},
                                    {{ShareKit::ShareFail, {}}}};
  // Each message is read whole, one after the other.
  s.page->handleShared(24);
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return ToastTestApi::visibleTexts() == QStringList({"token expired"}); }));
  s.page->handleShared(24);
  ASSERT_TRUE(hc::test::waitUntil([&] {
    drv::advance(100);
    return ToastTestApi::visibleTexts() == QStringList({QString::fromUtf8("分享失败")});
  }));
  QStringList reasons;
  for (const auto& e : analytics.events()) {
    if (e.id == "id_article_share_failed") reasons << e.attributes.value("error_reason").toString();
  }
  EXPECT_EQ(reasons, (QStringList{"token expired", QString::fromUtf8("不明错误")}));
  EXPECT_EQ(moment->share(), 3);
}

TEST(HMDetailVC, DataDetectorsLinkNumbersAndAddresses) {
  WebServicesFake server;
  hc::test::allowBridgeOrigins({server.baseUrl()});
  QStringList opened;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { opened << url; });
  const QString next = server.baseUrl() + "/article/next.html";
  server.on("/article/next.html",
            FakeAnswer::text(hc::test::webFixture("plain.html"), 200, "text/html; charset=utf-8"));
  // Each text, and the links made in it ("written text -> address").
  const struct {
    QString text;
    QStringList links;
  } cases[] = {
      {"Call 400-800-1234 today.", {"400-800-1234 -> tel:4008001234"}},
      {QString::fromUtf8("手机13800000000，座机(010) 12345678"),
       {"13800000000 -> tel:13800000000", "(010) 12345678 -> tel:01012345678"}},
      {"From abroad +86 138 0000 0001 or 0755-12345678 or 800 820 8820",
       {"+86 138 0000 0001 -> tel:+8613800000001", "0755-12345678 -> tel:075512345678",
        "800 820 8820 -> tel:8008208820"}},
      // Dates, times, amounts and numbers run on by something else stay plain.
      {"On 2026-12-01 at 10:30 the total was 1380.00 yuan", {}},
      {"Order A13800000000, serial 138000000001, version 1.13800000000", {}},
      // Street addresses stay plain.
      {QString::fromUtf8("Room 5, 88 Garden Road; 北京市朝阳区建国路88号"), {}},
      {"More at " + next + ".", {next + " -> " + next}},
      {"See www.localhost/a?x=1, (or https://127.0.0.1:9/b)",
       {"www.localhost/a?x=1 -> http://www.localhost/a?x=1",
        "https://127.0.0.1:9/b -> https://127.0.0.1:9/b"}},
      // A number inside an address belongs to the address; no link starts inside a word.
      {"http://127.0.0.1:9/c?tel=13800000000 xhttp://127.0.0.1/ awww.localhost",
       {"http://127.0.0.1:9/c?tel=13800000000 -> http://127.0.0.1:9/c?tel=13800000000"}},
  };
  QString page = QStringLiteral(
      "<!DOCTYPE html><html><head><meta charset='utf-8'>"
      "<meta name='viewport' content='width=device-width'><title>Numbers</title>"
      "<style>body { margin: 0; font: 16px sans-serif; } p { margin: 12px 16px; }"
      "h1 { margin: 0; padding: 24px 16px; font-size: 22px; color: #fff; background: #8e24aa; }"
      "</style></head><body><h1>Service numbers</h1>");
  for (int i = 0; i < int(std::size(cases)); ++i)
    page += QStringLiteral("<p id='c%1'>%2</p>").arg(i).arg(cases[i].text.toHtmlEscaped());
  // Text in links, buttons and form fields is left as it is.
  page += QStringLiteral(
      "<p id='kept'><a href='/article/next.html'>13900000000</a> <button>13700000000</button> "
      "<textarea>13600000000</textarea></p></body></html>");
  server.on("/article/detect.html",
            FakeAnswer::text(page.toUtf8(), 200, "text/html; charset=utf-8"));
  const auto moment = CLMoment::
      initWithAid_category_title_subtitle_abstract_img_url_video_url_date_article_url_good_read_share(
          "2", "tips", "Numbers", "", "", "", "", "2026-12-01",
          server.baseUrl() + "/article/detect.html", 0, 0, 0);

  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    ArticleScreen s(detailPage(moment), profile);
    // The detectors run once the page has loaded.
    ASSERT_TRUE(hc::test::waitUntil([&] {
      const auto made = hc::test::evaluate(s.web(), "document.querySelectorAll('#c0 a').length");
      return made && made->toInt() == 1;
    }));
    for (int i = 0; i < int(std::size(cases)); ++i) {
      SCOPED_TRACE(cases[i].text.toStdString());
      const auto links = hc::test::evaluate(
          s.web(), QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#c%1 a'),"
                                  "  function (a) { return a.textContent + ' -> ' + "
                                  "a.getAttribute('href'); }).join('\\n')")
                       .arg(i));
      ASSERT_TRUE(links);
      EXPECT_EQ(links->toString(), cases[i].links.join('\n'));
      // The text reads as before.
      const auto text = hc::test::evaluate(
          s.web(), QStringLiteral("document.getElementById('c%1').textContent").arg(i));
      EXPECT_EQ(text.value_or(QVariant()).toString(), cases[i].text);
    }
    EXPECT_EQ(hc::test::evaluate(s.web(), "document.getElementById('kept').innerHTML")
                  .value_or(QVariant())
                  .toString(),
              "<a href=\"/article/next.html\">13900000000</a> <button>13700000000</button> "
              "<textarea>13600000000</textarea>");
    ASSERT_TRUE(hc::test::waitUntilPainted(s.window.get(), QRect(0, 140, 200, 200)));
    drv::screenshot("article_detectors_" + profile, s.window.get());

    // A number tapped is offered for dialling, and goes to the app's opener on 确定; an
    // address tapped opens in the page.
    opened.clear();
    s.run("document.querySelector('#c0 a').id = 'number'");
    ASSERT_TRUE(hc::test::tapPageElement(s.web(), "number"));
    ASSERT_TRUE(answerCallPrompt("4008001234", 1));
    EXPECT_EQ(opened, QStringList{"tel:4008001234"});
    const int loads = server.count("/article/next.html");
    s.run("document.querySelector('#c6 a').id = 'address'");
    ASSERT_TRUE(hc::test::tapPageElement(s.web(), "address"));
    ASSERT_TRUE(
        hc::test::waitUntil([&] { return server.count("/article/next.html") == loads + 1; }));
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.web().title() == "Plain"; }));
    s.page->onBackBtnClicked();
    s.settle();
  }
  HMIRSharedFunction::setUrlOpener({});
}

// A number is offered for dialling only when the reader taps it: never for a page's
// script clicking "tel:" links (ten at once, before or right after a tap), at most once per
// tap, and on a page of another origin only for a number our detectors linked.
TEST(HMDetailVC, DialsOnlyWhatTheReaderTaps) {
  WebServicesFake server;
  hc::test::allowBridgeOrigins({server.baseUrl()});
  QStringList dialled;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { dialled << url; });
  server.on(
      "/article/call.html",
      FakeAnswer::text(
          "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Call</title></head>"
          "<body style='margin:0;font:18px sans-serif'>"
          "<p id='text' style='margin:24px 16px'>Service 13800000000</p>"
          "<p style='margin:24px 16px'><a id='own' href='tel:4008001234'>400-800-1234</a></p>"
          "<p id='plain' style='margin:24px 16px;height:80px'>Nothing to call here</p>"
          "<script>function burst() { for (var i = 0; i < 10; ++i) {"
          "  var a = document.createElement('a'); a.href = 'tel:1390000000' + i;"
          "  document.body.appendChild(a); a.click(); } }</script></body></html>",
          200, "text/html; charset=utf-8"));
  const auto moment = CLMoment::
      initWithAid_category_title_subtitle_abstract_img_url_video_url_date_article_url_good_read_share(
          "3", "tips", "Call", "", "", "", "", "2026-12-01", server.baseUrl() + "/article/call.html",
          0, 0, 0);
  ArticleScreen s(detailPage(moment));
  ASSERT_TRUE(hc::test::waitUntil([&] {
    const auto made = hc::test::evaluate(s.web(), "document.querySelectorAll('#text a').length");
    return made && made->toInt() == 1;
  }));
  s.run("document.querySelector('#text a').id = 'number'");
  // Each tap below asks for the number it should, and 确定 dials it; the clicks before it
  // have been decided by then.
  const auto tapAndDial = [&](const char* id, const QStringList& expected) {
    ASSERT_TRUE(hc::test::tapPageElement(s.web(), id));
    ASSERT_TRUE(answerCallPrompt(expected.last().mid(4), 1))
        << id << ": " << callPrompt().toStdString();
    EXPECT_EQ(dialled.join(' ').toStdString(), expected.join(' ').toStdString()) << id;
  };

  // A page of the allowed origins: its own number and ours, each on a tap only.
  s.run("document.getElementById('own').click()");
  s.run("burst()");
  tapAndDial("own", {"tel:4008001234"});
  s.run("burst()");
  tapAndDial("number", {"tel:4008001234", "tel:13800000000"});

  // The same page once its origin is off the list: only the number our detectors linked.
  hc::test::allowBridgeOrigins({"http://127.0.0.1:9"});
  ASSERT_TRUE(hc::test::tapPageElement(s.web(), "own"));
  ASSERT_TRUE(hc::test::tapPageElement(s.web(), "plain"));
  s.run("burst()");
  s.run("document.getElementById('number').click()");
  tapAndDial("number", {"tel:4008001234", "tel:13800000000", "tel:13800000000"});
  HMIRSharedFunction::setUrlOpener({});
}

// A number linked the way pages write it (RFC 3966's visual separators, an encoded "+",
// a space) is offered as written and its dial characters dialled on 确定; a link that is
// no single number (a parameter, two numbers) asks nothing and says so.
TEST(HMDetailVC, NumbersWrittenTheUsualWayAreOfferedAsWritten) {
  WebServicesFake server;
  hc::test::allowBridgeOrigins({server.baseUrl()});
  QStringList dialled;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { dialled << url; });
  const struct {
    const char* id;
    const char* href;
    const char* written;  // none: refused
    const char* dial;
  } cases[] = {
      {"dashes", "tel:+86-755-1234-5678", "+86-755-1234-5678", "tel:+8675512345678"},
      {"spaces", "tel:+86%20755%201234%205678", "+86 755 1234 5678", "tel:+8675512345678"},
      {"plus", "tel:%2B8610086", "+8610086", "tel:+8610086"},
      {"extension", "tel:10086;ext=12", nullptr, nullptr},
      {"two", "tel:4008000000,4008000001", nullptr, nullptr},
  };
  QString body;
  for (const auto& c : cases) {
    body += QStringLiteral("<p style='margin:20px 16px'><a id='%1' href='%2'>%1</a></p>")
                .arg(c.id, c.href);
  }
  server.on("/article/numbers.html",
            FakeAnswer::text(("<!DOCTYPE html><html><head><meta charset='utf-8'>"
                              "<title>Numbers</title></head><body style='margin:0;font:18px "
                              "sans-serif'>" +
                              body + "</body></html>")
                                 .toUtf8(),
                             200, "text/html; charset=utf-8"));
  ArticleScreen s(detailPage(momentAt(server.baseUrl() + "/article/numbers.html")));
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.web().title() == "Numbers"; }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    dialled.clear();
    ToastTestApi::runOut();
    ASSERT_TRUE(hc::test::tapPageElement(s.web(), c.id));
    if (!c.written) {
      ASSERT_TRUE(hc::test::waitUntil(
          [] { return ToastTestApi::visibleTexts().contains(HMCallPrompt::refusedText()); }));
      EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
      EXPECT_TRUE(dialled.isEmpty());
      continue;
    }
    ASSERT_TRUE(answerCallPrompt(QString::fromUtf8(c.written), 1)) << callPrompt().toStdString();
    EXPECT_EQ(dialled, QStringList{c.dial});
  }
  HMIRSharedFunction::setUrlOpener({});
}

// What another site puts inside or over an article page cannot have a number dialled by
// the reader's click alone: a frame of another origin inside an allowed page that sends the
// whole page to a "tel:" address on a click in it (by script, or by a link aimed at the
// top) asks nothing, as the click was the frame's, not the page's; a page of another
// origin that turns the link our detectors made into an invisible cover over its "Close"
// button only shows the call prompt with the number: 取消 dials nothing, 确定 dials it once.
TEST(HMDetailVC, NumbersFromAnotherSiteAreDialledOnlyAfterTheReaderConfirms) {
  WebServicesFake pages, other;
  hc::test::allowBridgeOrigins({pages.baseUrl()});
  QStringList dialled;
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { dialled << url; });
  const QString head = QStringLiteral(
      "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Page</title></head>"
      "<body style='margin:0;font:18px sans-serif'>");
  const auto html = [&](const QString& body) {
    return FakeAnswer::text((head + body + "</body></html>").toUtf8(), 200,
                            "text/html; charset=utf-8");
  };
  // An allowed article page framing a page of the other origin.
  const auto framing = [&](const QString& frame) {
    return html("<script>addEventListener('message', function (e) {"
                "  if (e.data === 'tapped') window.frameTapped = true; });</script>"
                "<p style='margin:16px'>Article</p><iframe id='frame' src='" + other.baseUrl() +
                frame +
                "' onload='window.frameLoaded = true' "
                "style='width:300px;height:300px;border:0;margin:16px'></iframe>");
  };
  pages.on("/article/framed-script.html", framing("/frame/script.html"));
  // Each frame tells the page of the click once it asked for the number.
  other.on("/frame/script.html",
           html("<div style='height:300px;background:#fc0' "
                "onclick=\"top.location = 'tel:13900000001'; parent.postMessage('tapped', "
                "'*')\">Tap to win</div>"));
  pages.on("/article/framed-link.html", framing("/frame/link.html"));
  other.on("/frame/link.html",
           html("<a target='_top' href='tel:13900000002' onclick=\"setTimeout(function () "
                "{ parent.postMessage('tapped', '*'); })\" "
                "style='display:block;height:300px;background:#fc0'>Tap to win</a>"));
  // A page of the other origin: its number, and a script that makes our link of it an
  // invisible cover over its Close button.
  other.on("/article/cover.html",
           html("<p id='text' style='margin:16px'>Service 13800000000</p>"
                "<button id='close' style='position:absolute;left:40px;top:200px;"
                "width:200px;height:60px'>Close</button><script>"
                "function cover() { var a = document.querySelector('#text a'),"
                "  r = document.getElementById('close').getBoundingClientRect();"
                "  if (!a) return false;"
                "  a.style.cssText = 'position:absolute;opacity:0;z-index:9;left:' + r.left +"
                "    'px;top:' + r.top + 'px;width:' + r.width + 'px;height:' + r.height + 'px';"
                "  return true; }</script>"));

  const struct {
    const char* what;
    QString address;
    const char* ready;  // a script whose answer is true once the page is ready for the tap
    const char* target;
    QString number;
    const char* profile;
  } cases[] = {
      {"a frame sends the page to a number by script",
       pages.baseUrl() + "/article/framed-script.html", "window.frameLoaded === true", "frame",
       "13900000001", "375x667"},
      {"a frame's link aimed at the page", pages.baseUrl() + "/article/framed-link.html",
       "window.frameLoaded === true", "frame", "13900000002", "320x568"},
      {"our link as a cover over another site's Close", other.baseUrl() + "/article/cover.html",
       "cover()", "close", "13800000000", "375x667"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialled.clear();
    ArticleScreen s(detailPage(momentAt(c.address)), c.profile);
    ASSERT_TRUE(hc::test::waitUntil([&] {
      const auto ready = hc::test::evaluate(s.web(), c.ready);
      return ready && ready->toBool();
    }));
    if (QByteArrayView(c.target) == "frame") {
      // The frame's click asks nothing.
      ASSERT_TRUE(hc::test::tapPageElement(s.web(), c.target));
      ASSERT_TRUE(hc::test::waitUntil([&] {
        const auto tapped = hc::test::evaluate(s.web(), "window.frameTapped === true");
        return tapped && tapped->toBool();
      }));
      drv::advance(2000);
      EXPECT_TRUE(callPrompt().isEmpty());
      EXPECT_TRUE(dialled.isEmpty());
      EXPECT_EQ(s.page->webView()->url().path(), QUrl(c.address).path());
      continue;
    }
    // The click asks; nothing is dialled while the prompt shows, nor on 取消.
    ASSERT_TRUE(hc::test::tapPageElement(s.web(), c.target));
    ASSERT_TRUE(hc::test::waitUntil([&] { return !callPrompt().isEmpty(); }))
        << "dialled without asking: " << dialled.join(' ').toStdString();
    EXPECT_EQ(callPrompt(), promptFor(c.number));
    drv::screenshot(QStringLiteral("article_call_prompt_%1_%2").arg(c.number, c.profile),
                    s.window.get());
    drv::advance(2000);
    EXPECT_TRUE(dialled.isEmpty());
    ASSERT_TRUE(answerCallPrompt(c.number, 0));
    drv::advance(2000);
    EXPECT_TRUE(dialled.isEmpty());
    // Asked again, 确定 dials it once.
    ASSERT_TRUE(hc::test::tapPageElement(s.web(), c.target));
    ASSERT_TRUE(answerCallPrompt(c.number, 1));
    drv::advance(2000);
    EXPECT_EQ(dialled, QStringList{"tel:" + c.number});
    EXPECT_EQ(s.page->webView()->url().path(), QUrl(c.address).path());
  }
  HMIRSharedFunction::setUrlOpener({});
}

// An address too long to link (60 KB, ending in a run of closing brackets) is left as
// text without trimming it, numbers inside it stay plain, and what follows it is linked.
TEST(HMDetailVC, DataDetectorsLeaveOverLongAddressesPlain) {
  WebServicesFake server;
  hc::test::allowBridgeOrigins({server.baseUrl()});
  const QString brackets = "http://127.0.0.1:9/a" + QString(61440, QLatin1Char(')'));
  const QString numbers = "http://127.0.0.1:9/?q=" + QString("13800000000,").repeated(200);
  server.on("/article/long.html",
            FakeAnswer::text(QStringLiteral("<!DOCTYPE html><html><head><meta charset='utf-8'>"
                                            "<title>Long</title></head><body>"
                                            "<p id='brackets'>See %1 or call 13900000000.</p>"
                                            "<p id='numbers'>%2 then www.localhost/x.</p>"
                                            "</body></html>")
                                 .arg(brackets, numbers)
                                 .toUtf8(),
                             200, "text/html; charset=utf-8"));
  const auto moment = CLMoment::
      initWithAid_category_title_subtitle_abstract_img_url_video_url_date_article_url_good_read_share(
          "4", "tips", "Long", "", "", "", "", "2026-12-01", server.baseUrl() + "/article/long.html",
          0, 0, 0);
  ArticleScreen s(detailPage(moment));
  const auto links = [&](const char* id) {
    const auto v = hc::test::evaluate(
        s.web(), QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#%1 a'),"
                                "  function (a) { return a.getAttribute('href'); }).join(' ')")
                     .arg(id));
    return (v ? v->toString() : QStringLiteral("<no answer>")).toStdString();
  };
  ASSERT_TRUE(hc::test::waitUntil([&] { return !links("brackets").empty(); }))
      << "the detectors made no link";
  EXPECT_EQ(links("brackets"), "tel:13900000000");
  EXPECT_EQ(links("numbers"), "http://www.localhost/x");
}
