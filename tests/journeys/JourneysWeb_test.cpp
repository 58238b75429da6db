// The app's web pages as a user meets them: pages opened again and again draw each time,
// the offers a local run makes (the lottery overlay, the red packet), the community's
// article list and an article, the launch ad's notice page at a later start and the ad
// page behind a banner. Each step checks the page in front and what its web view drew.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Journey.h"

using journeys::Journey;
using enum journeys::Tab;
using journeys::rectOf;

namespace {

bool near(QRgb pixel, const QColor& colour) {
  return std::abs(qRed(pixel) - colour.red()) < 12 && std::abs(qGreen(pixel) - colour.green()) < 12 &&
         std::abs(qBlue(pixel) - colour.blue()) < 12;
}

// How many pixels of `image` are (nearly) `colour`.
int pixelsOf(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += near(image.pixel(x, y), colour) ? 1 : 0;
  }
  return n;
}

// Waits until the page's web content drew `colour` (its header, its text) somewhere in
// `area` (the window below the navigation bar when empty), and keeps a screenshot. A page
// left blank shows only the background behind the web view.
void expectDrawn(Journey& j, const QColor& colour, const QString& label, QRect area = {}) {
  if (area.isEmpty()) area = j.window().adjusted(0, 70, 0, -4);
  if (!j.waitUntil([&] { return pixelsOf(j.grab(area), colour) > 300; })) {
    j.shot(QStringLiteral("%1 (blank)").arg(label));
    throw std::runtime_error(("the web page stayed blank: " + label).toStdString());
  }
  j.shot(label);
}

// The stand-in's pages: the points mall's headers, the text of the community's pages, the
// ad pages' red and the offers' yellow.
const QColor kMallHome(0xf5, 0xb8, 0x1c), kMallGoods(0x1e, 0x88, 0xe5), kMallOther(0x27, 0xae, 0x60),
    kText(0x22, 0x22, 0x22), kAdRed(0xb6, 0x12, 0x1a), kOfferYellow(0xff, 0xd8, 0x66);

// The height of the stand-in's page titles (the red band of the offers' pages).
constexpr int kTitleHeight = 56;

// Whether a pixel is the page's link blue.
bool linkBlue(QRgb p) { return qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 90; }

// The lottery dialog's page fits the dialog: laid out for the window's width and scaled
// down to the dialog's, it shows no scroll bar at its right edge (below its title), and
// its last line (the "全屏查看" link) shows above the dialog's bottom. Answers where that
// link is on the screen.
QPoint expectLotteryPageFits(Journey& j, const QRect& dialog, const QString& label) {
  expectDrawn(j, kOfferYellow, label, dialog);
  const QImage page = j.grab(dialog);
  const double scale = double(dialog.width()) / j.window().width();
  int bar = 0;
  for (int y = int(kTitleHeight * scale) + 4; y < page.height() - 2; ++y) {
    for (int x = page.width() - 10; x < page.width() - 1; ++x) bar += qGray(page.pixel(x, y)) < 245;
  }
  EXPECT_EQ(bar, 0) << label.toStdString() << ": a scroll bar over the page's right edge";
  QRect link;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (linkBlue(page.pixel(x, y))) link |= QRect(x, y, 1, 1);
    }
  }
  if (link.height() < 6) {
    j.shot(label + " (cut off)");
    throw std::runtime_error(("the page's last line is cut off: " + label).toStdString());
  }
  return dialog.topLeft() + link.center();
}

// The lottery dialog's close key shows whole, inside the window and below its status
// strip (which takes the taps on it).
void expectCloseKeyShown(Journey& j) {
  const QRect close = j.waitFor("lotteryClose");
  const QRect w = j.window();
  EXPECT_EQ(close.size(), QSize(22, 22)) << "the close key is cut by the window's edge";
  EXPECT_TRUE(w.contains(close) && close.top() >= w.top() + 20)
      << "the close key stands at " << close.x() << "," << close.y();
}

// The stand-in credited the sample user's points for `reason` (its newest entry gained).
void expectCredited(Journey& j, const QString& reason) {
  EXPECT_TRUE(j.waitUntil([&] {
    const QJsonArray gained =
        j.askStandIn("/v1/point/detail?kind=0&detail_id=0&uid=1&ak=" + j.sampleToken())
            .value("data")
            .toArray();
    return !gained.isEmpty() && gained.first().toObject().value("msg").toString() == reason;
  })) << "no points for "
      << reason.toStdString();
}

// The mine tab shows the points total the stand-in holds for the sample user now (it kept
// the total from before a draw or a red packet until something else reported points).
void expectPointsShown(Journey& j, const QString& label) {
  openTab(j, journeys::kMineTab);
  j.expectPage("HMMoreVC", label);
  QString server, shown;
  const bool same = j.waitUntil([&] {
    server = QString::number(
        j.askStandIn("/v1/point/number?uid=1&ak=" + j.sampleToken()).value("credit").toInteger(-1));
    shown = j.find("lbMyIntegral").value("text").toString();
    return shown.startsWith(server + ' ');
  });
  EXPECT_TRUE(same) << label.toStdString() << ": the mine tab shows \"" << shown.toStdString()
                    << "\", the service holds " << server.toStdString();
  j.shot(label);
}

// Back by the navigation bar's key to `page`.
void back(Journey& j, const QString& page, const QString& label) {
  j.tap("nav_left_return");
  j.expectPage(page, label);
}

}  // namespace

// The points rules, a goods page of the points mall and the invite page's "get prize" each
// open three times and draw each time (they stayed blank after another web page had shown).
// On the small screen; the other journeys here walk the large one.
TEST(Journeys, WebPagesDrawEachTimeTheyOpen) {
  Journey::Options o;
  o.profile = "320x568";
  Journey j("web_pages_draw", o);
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  // The points row (its value lets clicks through to the row).
  ASSERT_TRUE(j.waitUntil([&] { return j.find("integralLabel").value("found").toBool(); }));
  const QJsonArray points = j.find("integralLabel").value("rect").toArray();
  j.tapAt(QPoint(points[0].toInt() + points[2].toInt() / 2, points[1].toInt() + points[3].toInt() / 2));
  j.expectPage("HMMyIntegralVC", "my points");
  for (int round = 1; round <= 3; ++round) {
    j.tap("integralRules");
    j.expectPage("HMIntegralRuleVC", QStringLiteral("rules %1").arg(round));
    expectDrawn(j, kMallOther, QStringLiteral("rules %1 drawn").arg(round));
    back(j, "HMMyIntegralVC", QStringLiteral("back from the rules %1").arg(round));
  }
  for (int round = 1; round <= 3; ++round) {
    j.tap("btnMall");
    j.expectPage("CreditWebViewController", QStringLiteral("points mall %1").arg(round));
    expectDrawn(j, kMallHome, QStringLiteral("points mall %1 drawn").arg(round));
    // The mall's first goods link, under its header.
    const QRect w = j.window();
    j.tapAt(QPoint(w.center().x(), w.top() + 64 + 60 + 28));
    // The goods page, on a page of its own.
    j.expectPage("CreditWebViewController", QStringLiteral("goods page %1").arg(round));
    expectDrawn(j, kMallGoods, QStringLiteral("goods page %1 drawn").arg(round));
    back(j, "CreditWebViewController", QStringLiteral("back to the mall %1").arg(round));
    back(j, "HMMyIntegralVC", QStringLiteral("back from the mall %1").arg(round));
  }
  back(j, "HMUserInfoVC", "profile again");
  back(j, "HMMoreVC", "mine tab again");
  j.tap("mineRow0_3");
  j.expectPage("HMRecommandVC", "invite friends");
  j.waitFor("好友1");
  for (int round = 1; round <= 3; ++round) {
    j.tap("giftBtn");
    j.expectPage("CreditWebViewController", QStringLiteral("prize %1").arg(round));
    // The mall's login hands over to the prize page: a goods page.
    expectDrawn(j, kMallGoods, QStringLiteral("prize %1 drawn").arg(round));
    back(j, "HMRecommandVC", QStringLiteral("back from the prize %1").arg(round));
  }
}

// A local run's offers: the lottery overlay over the service tab (its page fits the
// dialog, draws and answers a click; asked for the whole screen, the dialog stays inside
// the window and Escape closes it), and the mine tab shows the points the draw credited;
// then the red packet's page from its button, changed into points, which the mine tab
// shows too.
TEST(Journeys, LotteryOverlayAndRedPacket) {
  Journey::Options o;
  o.offers = true;
  Journey j("offers", o);
  j.launch();
  // The offers arrive with the ad list; once it is stored they stand from the next start.
  ASSERT_TRUE(j.waitUntil([&] { return !j.appLogLines("ads: ad list stored").isEmpty(); }));
  j.relaunch();
  const QRect overlay = j.waitFor("lotteryWebView");
  j.shot("lottery overlay");
  const QPoint full = expectLotteryPageFits(j, overlay, "lottery page drawn");
  // The draw button under the wheel, on the page scaled to the dialog.
  const double scale = double(overlay.width()) / j.window().width();
  const QImage before = j.grab(overlay);
  j.tapAt(QPoint(overlay.center().x(),
                 overlay.top() + int(scale * (kTitleHeight + 16 + 180 + 16 + 24))));
  ASSERT_TRUE(j.waitUntil([&] { return j.grab(overlay) != before; })) << "the draw shows nothing";
  j.shot("lottery drawn");
  expectCredited(j, QStringLiteral("幸运抽奖"));
  // The page asks for the whole screen: the dialog keeps inside the window with its
  // close key on the screen, and Escape closes it.
  j.tapAt(full);
  ASSERT_TRUE(j.waitUntil([&] { return j.waitFor("lotteryWebView") != overlay; }))
      << "the page's request for the whole screen changed nothing";
  expectCloseKeyShown(j);
  j.shot("lottery full screen");
  j.key("Escape");
  j.waitGone("lotteryWebView");
  j.expectPage("HMServiceVC", "overlay closed by Escape");
  expectPointsShown(j, "mine tab after the draw");
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab after the draw");
  j.tap("redPacketButton");
  j.expectPage("HMRedPacketVC", "red packet");
  expectDrawn(j, kOfferYellow, "red packet page drawn");
  // The page slid in from the right: its choice list opens under its field, inside the
  // window, and a click on an option closes it.
  const QRect w = j.window();
  const QRect field(w.left() + 16, w.top() + 64 + kTitleHeight + 16, w.width() - 32, 40);
  ASSERT_EQ(j.windows().size(), 1);
  j.tapAt(field.center());
  ASSERT_TRUE(j.waitUntil([&] { return j.windows().size() == 2; })) << "no choice list";
  const QJsonArray at = j.windows()[1].toObject().value("rect").toArray();
  const QRect list(at[0].toInt(), at[1].toInt(), at[2].toInt(), at[3].toInt());
  j.shot("choice list open");
  EXPECT_NEAR(list.left(), field.left(), 4) << "the list opens at x " << list.left();
  EXPECT_NEAR(list.top(), field.bottom() + 1, 12) << "the list opens at y " << list.top();
  EXPECT_TRUE(w.contains(list)) << "the list stands outside the window";
  // "换成积分", the second of two options.
  j.tapAt(QPoint(list.center().x(), list.top() + list.height() * 3 / 4));
  ASSERT_TRUE(j.waitUntil([&] { return j.windows().size() == 1; })) << "the list stays open";
  j.expectPage("HMRedPacketVC", "choice made");
  openTheStandInsRedPacket(j);
  expectCredited(j, QStringLiteral("红包换成积分"));
  back(j, "HMServiceVC", "service tab again");
  expectPointsShown(j, "mine tab after the red packet");
}

// The lottery overlay on the small screen: its page fits the dialog (no scroll bar,
// nothing cut off), and after the page asked for the whole screen the close key stands
// on the screen and closes the overlay.
TEST(Journeys, LotteryOverlayOnTheSmallScreen) {
  Journey::Options o;
  o.offers = true;
  o.profile = "320x568";
  Journey j("offers_small", o);
  j.launch();
  ASSERT_TRUE(j.waitUntil([&] { return !j.appLogLines("ads: ad list stored").isEmpty(); }));
  j.relaunch();
  const QRect overlay = j.waitFor("lotteryWebView");
  const QPoint full = expectLotteryPageFits(j, overlay, "lottery page drawn");
  j.tapAt(full);
  ASSERT_TRUE(j.waitUntil([&] { return j.waitFor("lotteryWebView") != overlay; }))
      << "the page's request for the whole screen changed nothing";
  expectCloseKeyShown(j);
  j.shot("lottery full screen");
  j.tap("lotteryClose");
  j.waitGone("lotteryWebView");
  j.expectPage("HMServiceVC", "overlay closed by its key");
}

// The red packet the stand-in offers lies over no text of the service tab at either
// phone size (it lay over the tiles' names), and still opens its page.
TEST(Journeys, TheRedPacketLiesOverNoText) {
  for (const char* profile : {"320x568", "375x667"}) {
    SCOPED_TRACE(profile);
    Journey::Options o;
    o.offers = true;
    o.profile = profile;
    Journey j(QStringLiteral("red_packet_%1").arg(profile), o);
    j.launch();
    // The offers arrive with the ad list; once it is stored they stand from the next start.
    ASSERT_TRUE(j.waitUntil([&] { return !j.appLogLines("ads: ad list stored").isEmpty(); }));
    j.relaunch();
    j.waitFor("lotteryWebView");
    j.tap("lotteryClose");
    j.waitGone("lotteryWebView");
    j.expectPage("HMServiceVC", "the service tab with the red packet");
    const QRect packet = j.waitFor("redPacketButton");
    for (const QJsonValue& v : j.names()) {
      const QJsonObject o = v.toObject();
      const QString text = o.value("text").toString();
      if (text.isEmpty() || o.value("name").toString() == "redPacketButton") continue;
      EXPECT_FALSE(rectOf(o.value("rect")).intersects(packet))
          << "the red packet lies over \"" << text.toStdString() << '"';
    }
    j.tap("redPacketButton");
    j.expectPage("HMRedPacketVC", "red packet");
    back(j, "HMServiceVC", "back from the red packet");
  }
}

// The community's circle home, its "全部文章" (the article list, native) and an article
// (a web page) whose service number asks before it is dialled, the list's end without
// "load more"; the launch ad's notice page at later
// starts; the ad page behind a banner; a push message while the app runs.
TEST(Journeys, ArticlesLaunchAdAndBannerAd) {
  Journey j("articles_and_ads");
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  j.tap("社区");
  j.expectPage("HMCircleVC", "appliance circle");
  const QRect web = j.waitFor("webView");
  expectDrawn(j, kAdRed, "appliance circle drawn");
  // "全部文章", the first thing on the page.
  j.tapAt(QPoint(web.center().x(), web.top() + 64 + 8 + 32));
  j.expectPage("HMMomentsVC", "article list");
  j.waitFor("momentsTable");
  j.waitGone("toastActivity");
  // The rows are there once the newest article shows (before, the row tapped below is
  // the "Loading…" header).
  j.waitFor(QString::fromUtf8("家电清洗服务上线"));
  j.shot("article list loaded");
  j.tapIn("momentsTable", 0.5, 0.1);
  j.expectPage("HMDetailVC", "article");
  expectDrawn(j, kText, "article drawn");
  // The service number at the article's top (written text our detectors link): a tap
  // shows the call prompt, which dials only on 确定; 取消 leaves the article as it was.
  const QString prompt = QString::fromUtf8("确定要拨打4008001234吗？");
  const QRect article = j.waitFor("webView");
  for (int attempt = 0; attempt < 3 && !j.find(prompt).value("found").toBool(); ++attempt) {
    j.tapAt(QPoint(article.center().x(), article.top() + 64 + 68));
    j.waitUntil([&] { return j.find(prompt).value("found").toBool(); }, 3000);
  }
  j.waitFor(prompt);
  j.shot("the call prompt of the article's number");
  j.tap(QString::fromUtf8("取消"));
  j.waitGone(prompt);
  j.expectPage("HMDetailVC", "the article after 取消");
  back(j, "HMMomentsVC", "article list again");
  // To the list's end: the older articles load once, and "load more" goes (the
  // stand-in's 26 articles are a page of 20 and one of 6).
  const QRect table = j.waitFor("momentsTable");
  for (int turn = 0; turn < 40 && !j.find("空调清洗小窍门").value("hit").toBool(); ++turn) {
    j.wheel(table.center(), 6);
  }
  j.waitFor("空调清洗小窍门");
  j.waitGone("Load more");
  j.shot("the list's end");
  // The list is a page of the tab's second level: its back goes to the tab.
  back(j, "HMServiceVC", "service tab again");

  // The ad list's launch ad shows from the next start (its picture is fetched at this
  // one); a tap opens its notice page.
  ASSERT_TRUE(j.waitUntil([&] { return !j.webRequests().filter("launch-640x").isEmpty(); }));
  for (int start = 2; start <= 4; ++start) {
    j.relaunch();
    // The ad's picture is decoded off the main thread; the ad then stands for a few
    // seconds: a tap on it at once.
    j.waitFor("launchPicture");
    if (start == 2) j.shot("launch ad");
    j.tap("launchPicture");
    j.expectPage("HMNotifyDetail", QStringLiteral("notice page, start %1").arg(start));
    expectDrawn(j, kAdRed, QStringLiteral("notice page drawn, start %1").arg(start));
    j.tap("nav_left_return");
    ASSERT_TRUE(j.waitUntil(
        [&] { return j.state().value("pages").toArray().contains(QStringLiteral("HMMainVC")); }));
  }

  // The service tab's second banner opens its ad page (the banners turn by themselves:
  // a tap that caught the first, the TV assistant's, goes back and waits for the second).
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab with the stand-in's layout");
  for (int attempt = 0; attempt < 3 && j.page() != "HMWebAdVC"; ++attempt) {
    j.tap("sevAdPage1");
    ASSERT_TRUE(j.waitUntil([&] { return j.page() != "HMServiceVC"; })) << "the banner opens nothing";
    if (j.page() != "HMWebAdVC") {
      j.shot("the other banner's page");
      j.tap("nav_left_return");
      j.expectPage("HMServiceVC", "back from the other banner");
    }
  }
  j.expectPage("HMWebAdVC", "ad page from the banner");
  expectDrawn(j, kAdRed, "ad page drawn");
  j.tap("nav_left_return");
  j.expectPage("HMServiceVC", "service tab at last");

  // A push message while the app runs (dropped into the app's push inbox, as messages
  // reach this machine): the foreground alert "推送消息" with its text; 确定 opens the
  // community page it names.
  QFile config(j.home() + "/config.json");
  ASSERT_TRUE(config.open(QIODevice::ReadOnly));
  const QString site = QJsonDocument::fromJson(config.readAll())
                           .object()
                           .value("servers")
                           .toObject()
                           .value("productWeb")
                           .toString();
  ASSERT_FALSE(site.isEmpty());
  const QString inbox = j.home() + "/app/tmp/push-inbox";
  ASSERT_TRUE(QDir().mkpath(inbox));
  // Written beside the inbox's names and then renamed into place, as a message arrives
  // whole: the app reads a file as soon as its name shows, and an empty one it found
  // while it was still being written would be dropped.
  QFile message(inbox + "/1.json.part");
  ASSERT_TRUE(message.open(QIODevice::WriteOnly));
  message.write(
      QJsonDocument(QJsonObject{{"aps", QJsonObject{{"alert", QString::fromUtf8("社区有新文章")}}},
                                {"article_url", site + "/activity/vizovurevev/article.html"}})
          .toJson());
  message.close();
  ASSERT_TRUE(QFile::rename(inbox + "/1.json.part", inbox + "/1.json"));
  j.waitFor(QString::fromUtf8("推送消息"));
  j.waitFor(QString::fromUtf8("社区有新文章"));
  j.shot("a push message while the app runs");
  j.tap(QString::fromUtf8("确定"));
  j.expectPage("HMCircleVC", "the community page of the push message");
  expectDrawn(j, kAdRed, "the community page of the push message drawn");
}
