// The login guide and the password login screen with its panel of other logins.

#include "HMLoginGuideVC.h"

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "HMAccountForm.h"
#include "HMAppData.h"
#include "HMLoginVC.h"
#include "HMRegisterVC.h"
#include "HMThirdLoginView.h"
#include "platform/core/Preferences.h"
#include "platform/kits/Analytics.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageView.h"

using namespace platform::ui;
using namespace accounttest;

// The picture choice depends on height: at the same width of 320, a height of 480 takes the @2x
// file and 568 the @3x one.
TEST(HMLoginGuideVC, PicturesFollowTheScreenHeightAndTheLayoutTheWidth) {
  struct Case {
    const char* profile;
    const char* firstPicture;
  };
  for (const Case& c : {Case{"320x480", "login_01@2x.png"}, Case{"320x568", "login_01@3x.png"},
                        Case{"375x667", "login_01@3x.png"}}) {
    SCOPED_TRACE(c.profile);
    Shell s(c.profile);
    s.rebuild();
    auto* guide = qobject_cast<HMLoginGuideVC*>(s.top());
    ASSERT_TRUE(guide);
    const int W = s.window->width(), H = s.window->height();
    auto* first = drv::find<ImageView>("guidePage0", guide->view());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->image().name(), c.firstPicture);
    // The name alone would also match an image that failed to load, so this checks that a real
    // picture is behind it.
    EXPECT_FALSE(ImageTestApi::isPlaceholder(first->image()));
    // Over the status-bar strip and down to the bottom edge.
    EXPECT_EQ(first->geometry(), QRect(0, -20, W, H + 20));
    // Pages lie side by side, one screen width each, so at W = 320 page 5 starts at x = 1600.
    EXPECT_EQ(drv::find<ImageView>("guidePage5", guide->view())->geometry().x(), 5 * W);
    EXPECT_EQ(guide->pageControl()->geometry(), QRect(0, H - 150, W, 30));
    // With W = 320 and H = 480 this is x 40, y 370, width 250 and height 260 * 78 / 526 = 38. The
    // division drops the fraction, and the height is scaled from W - 60, not from the button's own
    // width.
    EXPECT_EQ(guide->btnLogin()->geometry(),
              QRect(40, H - 110, W - 70, (W - 60) * 78 / 526));
    // QRect::bottom() is the last row inside the rectangle, so adding 11 leaves a gap of 10 rows
    // between the buttons.
    EXPECT_EQ(guide->btnRegister()->y(), guide->btnLogin()->geometry().bottom() + 11);
    EXPECT_EQ(guide->btnRegister()->height(), (W - 60) * 34 / 528);
    drv::screenshot(QString("login_guide_%1").arg(c.profile), s.window.get());
  }
}

TEST(HMLoginGuideVC, DeceleratingSnapsToWholePagesAndTheDotsFollow) {
  Shell s;
  s.rebuild();
  auto* guide = qobject_cast<HMLoginGuideVC*>(s.top());
  ASSERT_TRUE(guide);
  const int w = s.window->width();
  struct Case {
    double offset;
    int page;
  };
  // The page is the offset divided by the width, rounded down: one pixel short of a full page goes
  // back to 0, and 2.5 pages settle on 2.
  for (const Case& c : {Case{0, 0}, Case{w - 1.0, 0}, Case{double(w), 1}, Case{2.5 * w, 2}}) {
    SCOPED_TRACE(c.offset);
    guide->scrollView()->setContentOffset(QPointF(c.offset, 0));
    // Calls the scroll callback directly, so the result does not depend on a simulated fling and
    // its timing.
    guide->scrollViewDidEndDecelerating(*guide->scrollView());
    EXPECT_EQ(guide->scrollView()->contentOffset(), QPointF(c.page * w, 0));
    EXPECT_EQ(guide->pageControl()->currentPage(), c.page);
  }
  // A rebuilt root opens its guide on the same page.
  s.rebuild();
  auto* again = qobject_cast<HMLoginGuideVC*>(s.top());
  ASSERT_TRUE(again);
  // The last case above left page 2, and the new guide must show it in both the scroll offset and
  // the dots.
  EXPECT_EQ(again->scrollView()->contentOffset(), QPointF(2 * w, 0));
  EXPECT_EQ(again->pageControl()->currentPage(), 2);
}

TEST(HMLoginGuideVC, ThePresentLoginFlagPushesTheLoginOnceWithoutAnimation) {
  Shell s;
  // Has to be set before the rebuild, since the guide built there reads the flag and uses it up.
  HMAppData::sharedInstance().setAppShouldPresentLoginView(true);
  s.rebuild();
  // At once: no push animation to wait for.
  ASSERT_EQ(s.nav->viewControllers().size(), 2);
  EXPECT_TRUE(qobject_cast<HMLoginVC*>(s.top()));
  EXPECT_FALSE(s.nav->isTransitioning());
  EXPECT_FALSE(HMAppData::sharedInstance().appShouldPresentLoginView());
  // Back to the guide: the flag is used up, nothing is pushed again.
  s.nav->popViewControllerAnimated(false);
  // Gives a wrongly repeated push time to finish, so that the stack size below would reveal it.
  drv::advance(400);
  EXPECT_TRUE(qobject_cast<HMLoginGuideVC*>(s.top()));
  EXPECT_EQ(s.nav->viewControllers().size(), 1);

  // The buttons push the login and the registration, animated.
  auto* guide = qobject_cast<HMLoginGuideVC*>(s.top());
  ASSERT_TRUE(drv::tap(guide->btnRegister()));
  drv::advance(400);
  EXPECT_TRUE(qobject_cast<HMRegisterVC*>(s.top()));
}

TEST(HMLoginVC, LayoutPrefillAndInputChecksInOrder) {
  Shell s("320x568");
  // Stored before the login screen is created, because the screen fills in its user name from
  // here. The password field stays empty.
  HMUserData::sharedInstance().setSh_UserNameLocal("13912345678");
  s.stackOverHome();
  auto* login = new HMLoginVC;
  s.push(login);
  EXPECT_TRUE(s.nav->isNavigationBarHidden());
  EXPECT_EQ(login->username()->text(), "13912345678");
  EXPECT_TRUE(login->password()->text().isEmpty());
  // The name field covers rows 200 to 250 and the password field starts at 250, so the two share
  // one row.
  EXPECT_EQ(login->username()->geometry(), QRect(0, 200, 320, 51));
  EXPECT_EQ(login->password()->geometry(), QRect(0, 250, 320, 50));
  drv::screenshot("login_320x568", s.window.get());

  struct Case {
    const char* what;
    platform::net::Reachability::Status net;
    const char* user;
    const char* password;
    QString toast;
  };
  const QString offline = HMAccountForm::L("TOAST_NETWORK_CANNOT_WORK");
  // Each row passes the check that stopped the row before it. An Unknown network state does not
  // count as offline, so the second row gets as far as the user name.
  const std::vector<Case> cases = {
      {"offline first", platform::net::Reachability::Status::NotReachable, "", "", offline},
      {"user name first", platform::net::Reachability::Status::Unknown, "", "", HMAccountForm::L("TOAST_USERNAME_NULL")},
      {"then the password", platform::net::Reachability::Status::ViaWiFi, "1", "", HMAccountForm::L("TOAST_PASSWORD_NULL")},
  };
  Services services;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearToasts();
    platform::net::Reachability::shared().simulate(c.net);
    login->username()->setText(c.user);
    login->password()->setText(c.password);
    login->loginOnClicked();
    // Exactly one toast: the first failed check ends the attempt, even where both fields are
    // empty.
    EXPECT_EQ(toasts(), QStringList{c.toast});
  }
  // Lets any request already posted go out before the count, so that zero means nothing was sent.
  drv::processEvents();
  EXPECT_EQ(services.fake.count("/v1/account/login/mobile"), 0);
}

TEST(HMLoginVC, PasswordLoginStoresTheUserAndClearsTheFirstSuccessFlagOnce) {
  Shell s;
  Services services;
  services.accounts.addAccount({"77", "13912345678", "secret1", "Neo", "", ""});
  auto& prefs = platform::core::Preferences::standard();
  // Set once, outside the loop: round one has to clear it, and round two shows that a later login
  // leaves it cleared.
  prefs.setBool("USERDEFAULT_LOGIN_IS_FIRST_SUCCESS", true);
  HMUserData& user = HMUserData::sharedInstance();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // A successful login turns automatic login on. Turning it off again lets the second round
    // start from the guide as the first did.
    user.setBNeedAutoLogin(false);
    s.rebuild();
    auto* guide = qobject_cast<HMLoginGuideVC*>(s.top());
    ASSERT_TRUE(guide);
    guide->pushLoginVCWithAnimated(false);
    auto* login = qobject_cast<HMLoginVC*>(s.top());
    ASSERT_TRUE(login);
    login->username()->setText("13912345678");
    login->password()->setText("secret1");
    // Taken after this round's own rebuild, so the next increase comes from the login replacing
    // the root.
    const int before = s.rebuilds;
    login->loginOnClicked();
    EXPECT_TRUE(login->isShowingToastActivity());
    // The login and guide pointers are not used beyond this wait, as the root they belonged to has
    // been replaced by then.
    ASSERT_TRUE(waitFor([&] { return s.rebuilds == before + 1; }));
    EXPECT_EQ(s.root()->objectName(), "main");
    EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedIn);
    EXPECT_TRUE(user.bNeedAutoLogin());
    EXPECT_EQ(user.loginType(), HMUserData::kLoginPassword);
    EXPECT_EQ(user.sh_UserNameLocal(), "13912345678");
    // The local password is kept, while sh_Password, a separate field, is emptied below.
    EXPECT_EQ(user.sh_PassWordLocal(), "secret1");
    EXPECT_EQ(user.sh_UserID(), "77");
    EXPECT_TRUE(user.sh_Password().isEmpty());  // the attempt's copy goes
    EXPECT_FALSE(prefs.boolForKey("USERDEFAULT_LOGIN_IS_FIRST_SUCCESS"));
    EXPECT_TRUE(toasts().contains(HMAccountForm::L("TOAST_LOGIN_SUCCESS")));
    // Without this the second round could pass on the success toast left by the first.
    clearToasts();
  }
  int events = 0;
  for (const auto& e : platform::kits::Analytics::shared().events()) {
    if (e.id == "id_login_success") ++events;
  }
  // One event for each of the two logins, regardless of the first-success flag.
  EXPECT_EQ(events, 2);
}

// A refused login, and one whose profile step is refused after the token was stored,
// leave nobody logged in and nothing of the attempt behind.
TEST(HMLoginVC, AFailedLoginLeavesTheUserLoggedOutWithNothingStored) {
  Shell s;
  Services services;
  services.accounts.addAccount({"77", "13912345678", "secret1", "Neo", "", ""});
  s.stackOverHome();
  auto* login = new HMLoginVC;
  s.push(login);
  HMUserData& user = HMUserData::sharedInstance();
  struct Case {
    const char* what;
    const char* password;
    bool profileRefused;
    QString toast;
  };
  // The refused profile comes last because its fake answer stays in place once set. It uses the
  // correct password, so the login step itself succeeds and the failure comes after it.
  for (const Case& c : {Case{"wrong password", "nope", false, "用户名或密码错误"},
                        Case{"profile refused", "secret1", true, ""}}) {
    SCOPED_TRACE(c.what);
    clearToasts();
    if (c.profileRefused) {
      services.fake.on("/v1/user/profile/get",
                       hc::fakes::FakeAnswer::json(QJsonObject{{"code", 987654}}));
    }
    login->username()->setText("13912345678");
    login->password()->setText(c.password);
    login->loginOnClicked();
    // The state changes during the click itself. Seeing it here shows that the logged-out state
    // below was reached by undoing an attempt.
    EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggingIn);
    ASSERT_TRUE(waitFor([&] { return !login->isShowingToastActivity(); }));
    EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedOut);
    EXPECT_TRUE(user.sh_AccessToken().isEmpty());
    EXPECT_TRUE(user.sh_UserID().isEmpty());
    EXPECT_TRUE(user.sh_hx_account().isEmpty());
    EXPECT_TRUE(user.sh_Password().isEmpty());
    EXPECT_FALSE(user.bNeedAutoLogin());
    // The table's text when it has one; nothing for a code it does not know.
    EXPECT_EQ(toasts(), c.toast.isEmpty() ? QStringList{} : QStringList{c.toast});
    // The user stays on the same login screen and can try again; the second case does just that.
    EXPECT_EQ(s.top(), login);
  }
}

namespace {

struct PanelProbe : QObject, HMThirdLoginViewDelegate {
  QList<int> types;
  QList<bool> panelShownWhenTold;
  QPointer<HMThirdLoginView> panel;
  void thirdLoginView_didLoginByType(HMThirdLoginView* view, int type) override {
    types << type;
    // Visibility is read inside the callback, which is what proves that the report comes before
    // the sheet closes.
    panelShownWhenTold << view->isVisible();
  }
};

}  // namespace

TEST(HMThirdLoginView, ATileIsReportedBeforeTheSheetClosesAndAnOutsideTapReportsNothing) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Shell s(profile);
    s.stackOverHome();
    const int W = s.window->width();
    auto* panel = new HMThirdLoginView(QRect(0, 0, W, 150), "绑定手机号,获取积分大礼包!",
                                       s.top()->view());
    PanelProbe probe;
    panel->setDelegate(&probe);
    // Equal gaps at both ends and between the tiles; the tiles keep their size.
    const auto tiles = panel->tiles();
    ASSERT_EQ(tiles.size(), 4);
    // At W = 375 the gap is (375 - 160) / 5 = 43, giving x = 43, 126, 209 and 292. At W = 320 it
    // is 32, giving 32, 104, 176 and 248.
    const int gap = (W - 4 * 40) / 5;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(tiles[i]->size(), QSize(40, 60));
      EXPECT_NEAR(tiles[i]->x(), gap + i * (40 + gap), 1.5);
      // The lower edge sits 10 above the panel's own, at 140, so a tile 60 high starts at 80.
      EXPECT_EQ(tiles[i]->geometry().bottom() + 1, 150 - 10);
    }

    panel->show();
    drv::advance(400);
    // A QPointer turns null when its object is deleted, which lets the check after the second
    // show() tell that this controller is gone.
    QPointer<HMPickerViewController> first = panel->pickViewController();
    ASSERT_TRUE(panel->isVisible());
    drv::screenshot(QString("third_login_panel_%1").arg(profile), s.window.get());
    ASSERT_TRUE(drv::tap(drv::find("thirdLoginTile2", panel)->findChild<Button*>()));
    // Checked before time moves on: the tap reports at once, without waiting for the closing
    // animation.
    EXPECT_EQ(probe.types, QList<int>{2});
    EXPECT_EQ(probe.panelShownWhenTold, QList<bool>{true});
    drv::advance(400);
    EXPECT_FALSE(panel->isVisible());

    // Again, with a new sheet: a tap on the dimmed area closes it and tells nobody.
    panel->show();
    drv::advance(400);
    EXPECT_FALSE(first);  // the finished one went
    ASSERT_TRUE(panel->pickViewController());
    // A point near the top of the window, on the dimmed area and away from the panel.
    ASSERT_TRUE(drv::tap(s.window.get(), QPoint(W / 2, 100)));
    drv::advance(400);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(probe.types, QList<int>{2});
  }
}

// Shown again while its last showing slides out (or while it is up), the panel stands on
// one dimming layer and answers as usual: the earlier showing's end neither hides the
// panel nor leaves its own dim layer behind.
TEST(HMThirdLoginView, ShownAgainWhileItSlidesOutThePanelStaysOnItsNewLayer) {
  // The two cases differ in whether the first showing has begun to close when the second show()
  // arrives.
  const struct {
    const char* what;
    bool closeFirst;
  } cases[] = {{"again during the slide-out", true}, {"again while up", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Shell s("375x667");
    s.stackOverHome();
    // Guarded because the panel changes parents between showings; if it were deleted along with an
    // old layer, the asserts below would catch it.
    QPointer<HMThirdLoginView> panel =
        new HMThirdLoginView(QRect(0, 0, 375, 150), "…", s.top()->view());
    PanelProbe probe;
    panel->setDelegate(&probe);
    panel->show();
    drv::advance(HMPickerViewController::kAnimationMs);
    ASSERT_TRUE(panel && panel->pickViewController());
    // Remembered from the first showing, since the dim layers of both showings are looked up on
    // this same host.
    QPointer<ViewController> host = panel->pickViewController()->parentViewController();
    ASSERT_TRUE(host);
    // The dim layers showing on the host.
    auto layers = [&] {
      QList<QWidget*> out;
      if (!host) return out;
      // Only direct children are searched, so the result is the layers placed on the host itself;
      // hidden ones are left out below.
      for (QWidget* layer : host->view()->findChildren<QWidget*>(
               QStringLiteral("pickerDimmingView"), Qt::FindDirectChildrenOnly)) {
        if (layer->isVisible()) out << layer;
      }
      return out;
    };
    if (c.closeFirst) {
      panel->dismiss();
      // A third of the animation leaves the slide-out still under way when the panel is shown
      // again.
      drv::advance(HMPickerViewController::kAnimationMs / 3);
    }
    ASSERT_TRUE(panel);
    panel->show();
    // Long enough for the first showing's end to arrive as well, which is the moment it could
    // wrongly hide the panel.
    drv::advance(3 * HMPickerViewController::kAnimationMs);
    ASSERT_TRUE(panel && panel->pickViewController());
    EXPECT_TRUE(panel->isVisible());
    // The panel must hang on the new controller's view, which is also the single dim layer
    // expected next.
    EXPECT_EQ(panel->parentWidget(), panel->pickViewController()->view());
    EXPECT_EQ(layers(), QList<QWidget*>{panel->pickViewController()->view()});
    // A tile answers and the panel goes with its layer.
    QWidget* tile = drv::find("thirdLoginTile2", panel);
    ASSERT_TRUE(tile && tile->findChild<Button*>());
    ASSERT_TRUE(drv::tap(tile->findChild<Button*>()));
    drv::advance(HMPickerViewController::kAnimationMs);
    EXPECT_EQ(probe.types, QList<int>{2});
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    // After the tap no visible layer may remain, from the new showing or the earlier one.
    EXPECT_TRUE(layers().isEmpty());
  }
}
