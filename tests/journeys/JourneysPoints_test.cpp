// The points pages as a user meets them, with real input: the points mall from the
// my-points page and a goods page opened from it, today's sign-in and the sign-in
// ranking, the invite page's prize and the sales invitation code from the remote tab's
// title (Journey.h). The mall's pages are the stand-in's: each opens with a coloured
// header, which the journeys wait for, so a page that stays blank fails.

#include <gtest/gtest.h>

#include <QColor>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <stdexcept>

#include "Journey.h"

using journeys::Journey;
using enum journeys::Tab;

namespace {

QString textOf(Journey& j, const QString& key) { return j.find(key).value("text").toString(); }

// The stand-in's mall pages, as laid out in a 375-point page under the 64-point bar: the
// header's colour a little below its top, and the first link's middle.
constexpr int kBarHeight = 64;
constexpr int kHeaderProbe = 24;
constexpr int kFirstLink = 100;
constexpr int kSecondLink = 157;
const QColor kMallHomeHeader(0xf5, 0xb8, 0x1c);
const QColor kMallGoodsHeader(0x1e, 0x88, 0xe5);

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue()) <
         12;
}

// Waits until the mall page in front has the document title `title` and has painted its
// header in `header`.
void expectMallPage(Journey& j, const QString& title, const QColor& header, const QString& label) {
  j.expectPage("CreditWebViewController", label + " (opening)");
  if (!j.waitUntil([&] { return textOf(j, "labNavTitle") == title; })) {
    throw std::runtime_error(
        (label + ": the title reads " + textOf(j, "labNavTitle")).toStdString());
  }
  const QRect w = j.window();
  const QRect probe(w.left() + w.width() / 2, w.top() + kBarHeight + kHeaderProbe, 1, 1);
  QColor seen;
  if (!j.waitUntil([&] {
        seen = j.grab(probe).pixelColor(0, 0);
        return near(seen, header);
      })) {
    j.shot(label + " (blank)");
    throw std::runtime_error(
        (label + ": the page stays blank (" + seen.name() + ")").toStdString());
  }
  j.shot(label);
}

// Presses at `at` and holds for `ms` before letting go (real input); the hold runs while
// the caller looks at the screen.
std::unique_ptr<QProcess> startHold(QPoint at, int ms) {
  auto p = std::make_unique<QProcess>();
  p->start(QStringLiteral("xdotool"),
           {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
            QString::number(at.y()), QStringLiteral("mousedown"), QStringLiteral("1"),
            QStringLiteral("sleep"), QString::number(ms / 1000.0), QStringLiteral("mouseup"),
            QStringLiteral("1")});
  return p;
}

void pressAndHold(QPoint at, int ms) {
  const auto p = startHold(at, ms);
  if (!p->waitForFinished(20000) || p->exitCode() != 0) {
    throw std::runtime_error("xdotool could not press and hold");
  }
}

// Whether `text` shows (a toast takes no clicks, so it is found, never hit).
bool shows(Journey& j, const QString& text) {
  return j.waitUntil([&] { return j.find(text).value("found").toBool(); });
}

// Longer than the remote tab title's long press.
constexpr int kHoldMs = 1600;

bool asked(Journey& j, const QString& request) {
  return j.waitUntil([&] { return j.webRequests().contains(request); });
}

}  // namespace

// The my-points page from the profile: the total and the history; its mall tile opens the
// points mall (its login link loads nothing and leaves no spinner), whose first goods
// opens a goods page of its own; back twice to the points.
TEST(Journeys, PointsMallAndAGoodsPage) {
  Journey j("points_mall");
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  tapShown(j, {"Points", "积分"});
  j.expectPage("HMMyIntegralVC", "my points");
  ASSERT_TRUE(asked(j, "GET /v1/point/detail")) << "no history asked";
  ASSERT_TRUE(j.waitUntil([&] { return textOf(j, "integralLabel").toInt() > 0; }))
      << textOf(j, "integralLabel").toStdString();
  j.waitGone("toastActivity");
  j.shot("points and history");

  j.tap("btnMall");
  ASSERT_TRUE(asked(j, "GET /v1/integralmall/login")) << "the mall's login address not asked";
  expectMallPage(j, "积分商城", kMallHomeHeader, "points mall");
  // The mall's share element puts its key on the bar.
  j.waitFor("分享");
  // "登录后兑换", the vendor's login link, loads nothing in a mall opened from the points
  // page: the page stays, and the indicator its start set going stops.
  {
    const QRect w = j.window();
    j.tapAt(QPoint(w.center().x(), w.top() + kBarHeight + kSecondLink));
    j.waitUntil([&] { return j.find("creditActivity").value("found").toBool(); }, 3000);
    j.waitGone("creditActivity");
    EXPECT_EQ(textOf(j, "labNavTitle"), QStringLiteral("积分商城"));
    j.shot("the login link tapped");
  }

  const QRect w = j.window();
  j.tapAt(QPoint(w.center().x(), w.top() + kBarHeight + kFirstLink));
  ASSERT_TRUE(asked(j, "GET /mall/goods")) << "the goods page not asked";
  expectMallPage(j, "商品详情", kMallGoodsHeader, "goods page");
  // A goods page has no share element: the share key goes.
  j.waitGone("分享");

  j.tap("nav_left_return");
  expectMallPage(j, "积分商城", kMallHomeHeader, "back at the mall");
  j.tap("nav_left_return");
  j.expectPage("HMMyIntegralVC", "back at my points");
  j.tap("nav_left_return");
  j.expectPage("HMUserInfoVC", "back at the profile");
}

// Today's sign-in from the mine tab's points bar, then the ranking from the profile: the
// user's own line and the ten who signed in most.
TEST(Journeys, SignInAndTheRanking) {
  Journey j("sign_in_ranking");
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.waitFor("btnSignUp");
  const QString before = textOf(j, "lbMyIntegral");
  j.tap("btnSignUp");
  ASSERT_TRUE(asked(j, "GET /v1/action/signin")) << "the sign-in not sent";
  j.waitFor("lbSignCount");
  EXPECT_TRUE(j.waitUntil([&] { return textOf(j, "lbMyIntegral") != before; }))
      << "the total stays " << before.toStdString();
  j.waitGone("btnSignUp");
  // "累计签到N次" or "Sign In N days".
  static const QRegularExpression number(QStringLiteral("\\d+"));
  const QString days = number.match(textOf(j, "lbSignCount")).captured();
  ASSERT_FALSE(days.isEmpty()) << textOf(j, "lbSignCount").toStdString();
  j.shot("signed in");

  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  tapShown(j, {"Sign-in ranking", "签到排行"});
  j.expectPage("HMSignInRankVC", "ranking (opening)");
  j.waitFor("晨跑的猫");
  // The user's own line: the days signed in and the place.
  j.waitFor(QStringLiteral("累计签到%1次,全国排第4名").arg(days));
  j.shot("sign-in ranking");
  j.tap("nav_left_return");
  j.expectPage("HMUserInfoVC", "back at the profile");
}

// The invite page: the user's code, the friends and the progress; its prize key opens the
// prize page of the mall. Then a long press on the remote tab's title opens the sales
// invitation code; the code typed is reported and the page goes by itself; a second long
// press only says the code was given.
TEST(Journeys, InvitePrizeAndTheSalesCode) {
  Journey j("invite_codes");
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.tap("mineRow0_3");
  j.expectPage("HMRecommandVC", "invite friends (opening)");
  j.waitFor("好友1");
  ASSERT_TRUE(j.waitUntil([&] { return textOf(j, "numberLabel") == "14/10"; }))
      << textOf(j, "numberLabel").toStdString();
  const QString code = textOf(j, "codeLabel");
  EXPECT_FALSE(code.isEmpty() || code == "未生成") << code.toStdString();
  j.shot("invite friends");

  j.tap("giftBtn");
  ASSERT_TRUE(asked(j, "GET /v1/integralmall/login")) << "the mall's login address not asked";
  // The login lands on the prize page the invite answer names.
  expectMallPage(j, "商品详情", kMallGoodsHeader, "prize page");
  j.tap("nav_left_return");
  j.expectPage("HMRecommandVC", "back at the invite page");
  j.tap("nav_left_return");
  j.expectPage("HMMoreVC", "back at the mine tab");

  openTab(j, kRemoteTab);
  j.expectPage("HMRemoteVC", "remote tab");
  // The code is offered once the app's activation report was taken.
  ASSERT_TRUE(asked(j, "POST /statistic/")) << "no activation report";
  const QPoint title = j.waitFor("remoteTitlePressArea").center();
  const bool opened = j.waitUntil(
      [&] {
        if (j.page() == "HMSalesInvite") return true;
        pressAndHold(title, kHoldMs);
        return j.waitUntil([&] { return j.page() == "HMSalesInvite"; }, 5000);
      },
      30000);
  ASSERT_TRUE(opened) << "the long press did not open the sales code page";
  j.expectPage("HMSalesInvite", "sales invitation code");
  j.tapIn("inputText", 0.7, 0.5);
  j.type("SALE2026");
  ASSERT_TRUE(j.waitUntil([&] { return j.find("SALE2026").value("found").toBool(); }))
      << "the field did not take the keys";
  j.shot("code typed");
  j.tap("commitBtn");
  ASSERT_TRUE(shows(j, "邀请码上报成功")) << "no word of the report";
  j.shot("code reported");
  ASSERT_TRUE(asked(j, "POST /v1/scpgv")) << "the code was not reported";
  j.expectPage("HMRemoteVC", "back at the remote tab by itself");
  // A second long press only says so.
  const auto hold = startHold(j.waitFor("remoteTitlePressArea").center(), kHoldMs);
  EXPECT_TRUE(shows(j, "已激活")) << "no word that the code was given";
  hold->waitForFinished(20000);
  j.expectPage("HMRemoteVC", "the code is not offered again");
}
