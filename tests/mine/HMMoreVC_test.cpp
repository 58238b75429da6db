// The mine tab: header, rows, the orders dot, the wallet gate and the pages its rows open.

#include "HMMoreVC.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTest>
#include <QThread>
#include <tuple>

#include "HMBindMobileVC.h"
#include "HMIntegralHandler.h"
#include "HMIntegralInfoView.h"
#include "HMMineUI.h"
#include "HMNotificationHandler.h"
#include "HMNotificationNames.h"
#include "HMPointsPages.h"
#include "HMUserInfoVC.h"
#include "MineTestSupport.h"
#include "PointsServicesFake.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/TabBar.h"
#include "ui/PictureFixtures.h"

using namespace platform::ui;
using namespace minetest;

namespace {

struct MineTab {
  explicit MineTab(const QString& profile = "375x667") : s(profile) {
    more = new HMMoreVC;
    s.nav = new NavigationController(more);
    s.window->setRootViewController(s.nav);
    drv::processEvents();
  }
  TableViewCell* row(int section, int r) {
    return more->tableView()->cellForRowAtIndexPath(IndexPath{section, r});
  }
  QString rowTitle(int section, int r) { return row(section, r)->textLabel()->text(); }
  bool dotShown() {
    auto* dot = row(0, 1)->contentView()->findChild<QWidget*>("mineRowDot");
    return dot && dot->isVisible();
  }
  void tapRow(int section, int r) {
    more->didSelectRowAtIndexPath(*more->tableView(), IndexPath{section, r});
    drv::advance(NavigationController::kPushDurationMs);
  }
  Shell s;
  QPointer<HMMoreVC> more;
};

}  // namespace

// The status strip lies over the page (the bar is hidden on the mine tab): scrolled to
// its end, what shows under the clock is a band of the cover's red, not the avatar the
// rows carried up under it.
TEST(HMMoreVC, NothingScrollsUnderTheStatusStripsClock) {
  logIn();
  for (const char* profile : {"320x568", "375x667"}) {
    SCOPED_TRACE(profile);
    MineTab tab(profile);
    TableView* table = tab.more->tableView();
    table->setContentOffset(
        QPointF(0, table->contentSize().height() + table->contentInset().bottom - table->height()));
    drv::processEvents();
    ASSERT_GT(table->contentOffset().y(), NavigationBar::kStatusHeight);
    QWidget* page = tab.more->view();
    for (int x : {10, page->width() / 2, page->width() - 10}) {
      const QWidget* under = page->childAt(QPoint(x, NavigationBar::kStatusHeight / 2));
      ASSERT_TRUE(under);
      EXPECT_EQ(under->objectName(), "mineStatusBand") << x;
    }
    drv::screenshot(QString("mine_tab_scrolled_%1").arg(profile), tab.s.window.get());
  }
}

TEST(HMMoreVC, WalletNeedsABoundMobileNumber) {
  struct Case {
    std::optional<QString> mobile;
    bool opens;
  };
  for (const Case& c :
       {Case{std::nullopt, false}, Case{QString(""), false}, Case{QString("13800000000"), true}}) {
    SCOPED_TRACE(c.mobile ? c.mobile->toStdString() : "none");
    logIn("u1", c.mobile);
    MineTab tab;
    tab.tapRow(0, 0);
    if (c.opens) {
      EXPECT_EQ(pageName(tab.s.top()), "HMWalletVC");
      EXPECT_TRUE(alerts().isEmpty());
      continue;
    }
    EXPECT_EQ(tab.s.top(), tab.more.data());
    ASSERT_EQ(alerts().size(), 1);
    AlertView* alert = alerts().first();
    EXPECT_EQ(alert->message(), "为了您的账户安全，绑定手机号才能使用钱包哦,快去绑定吧!");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "去绑定");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
    drv::screenshot("mine_wallet_prompt_375x667", tab.s.window.get());
    ASSERT_TRUE(drv::tap(alert->buttonAtIndex(0)));
    drv::advance(NavigationController::kPushDurationMs);
    auto* bind = qobject_cast<HMBindMobileVC*>(tab.s.top());
    ASSERT_TRUE(bind);
    // A binding there is told to the mine tab.
    tab.more->bindWithMobile("13911112222");
    EXPECT_TRUE(toasts().contains("绑定成功"));
    clearToasts();
  }
}

TEST(HMMoreVC, OrdersRowShowsTheFlagAndChecksTheStoredRecord) {
  logIn();
  MineTab tab;
  auto& handler = HMNotificationHandler::sharedInstance();
  auto& center = platform::core::NotificationCenter::defaultCenter();
  // No dot before an announcement, whatever is stored.
  handler.saveLatestHandledRedFlags_forKey(HMNotificationModel(1002, "2026-01-01", false),
                                           HMNotificationFormRedFlagsOfOrders);
  EXPECT_FALSE(tab.dotShown());
  center.post(HMNotificationFormRedFlagsOfOrders);
  EXPECT_TRUE(tab.dotShown());
  EXPECT_TRUE(tab.more->isOrdersMarkerShown());
  tab.tapRow(0, 1);
  EXPECT_EQ(pageName(tab.s.top()), "HMOrderManagerVC");
  EXPECT_FALSE(tab.more->isOrdersMarkerShown());
  auto record = handler.latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfOrders);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->modelChecked());
  EXPECT_EQ(record->lastUpdateTime(), "2026-01-01");

  // Without a stored record the tap still opens the orders and stores nothing.
  tab.s.nav->popToRootViewControllerAnimated(false);
  drv::processEvents();
  handler.clearLocalRedFlagRecords();
  tab.tapRow(0, 1);
  EXPECT_EQ(pageName(tab.s.top()), "HMOrderManagerVC");
  EXPECT_FALSE(handler.latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfOrders));
}

TEST(HMMoreVC, RowsOpenTheirPagesAndTheAvatarTheProfile) {
  logIn();
  MineTab tab;
  struct Case {
    int section, row;
    const char* page;
  };
  for (const Case& c :
       {Case{0, 2, "HMAddressManagerVC"}, Case{0, 3, "HMRecommandVC"}, Case{1, 0, "HMSettingsVC"},
        Case{1, 1, "HMHelpAndFeedbackVC"}, Case{1, 2, "HMAboutVC"}}) {
    SCOPED_TRACE(c.page);
    tab.tapRow(c.section, c.row);
    EXPECT_EQ(pageName(tab.s.top()), c.page);
    tab.s.nav->popToRootViewControllerAnimated(false);
    drv::processEvents();
  }
  ASSERT_TRUE(drv::tap(tab.more->userPic()));
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_TRUE(qobject_cast<HMUserInfoVC*>(tab.s.top()));
  // The recommend row carries the server's caption, no other row one.
  auto caption = [&](int section, int r) {
    auto* label = tab.row(section, r)->contentView()->findChild<Label*>("mineRowCaption");
    return label && label->isVisible() ? label->text() : QString();
  };
  tab.s.nav->popToRootViewControllerAnimated(false);
  drv::processEvents();
  EXPECT_EQ(caption(0, 3), "推荐有礼");
  EXPECT_EQ(caption(0, 1), "");
}

TEST(HMMoreVC, AWorkerThreadChangeReachesTheHeaderOnTheMainThread) {
  logIn();
  MineTab tab;
  EXPECT_EQ(tab.more->nickLabel()->text(), "nick-u1");
  QThread* worker =
      QThread::create([] { HMUserData::sharedInstance().setSh_Nickname("from-worker"); });
  worker->start();
  worker->wait();
  delete worker;
  // Nothing touched the header off the main thread; the change arrives there.
  EXPECT_EQ(tab.more->nickLabel()->text(), "nick-u1");
  drv::processEvents();
  EXPECT_EQ(tab.more->nickLabel()->text(), "from-worker");
}

TEST(HMMoreVC, RowTitlesFollowTheLanguageAnnouncement) {
  auto& lang = ACLanguageUtil::sharedInstance();
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    lang.setLanguage("zh-Hans");
    logIn();
    MineTab tab(profile);
    EXPECT_EQ(tab.rowTitle(0, 0), L("MORE_MYWALLET"));
    drv::screenshot(QString("mine_tab_zh-Hans_%1").arg(profile), tab.s.window.get());
    const QString chinese = tab.rowTitle(1, 2);
    lang.setLanguage("en");
    platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_LANGUAGE_CHANGED);
    drv::processEvents();
    EXPECT_NE(tab.rowTitle(1, 2), chinese);
    for (int section = 0; section < 2; ++section) {
      const QStringList keys =
          section == 0
              ? QStringList{"MORE_MYWALLET", "MORE_ORDER", "MORE_ADDRESS", "MORE_RECOMMEND"}
              : QStringList{"MORE_SETTINGS", "MORE_FEEDBACK", "MORE_ABOUT_US"};
      for (int r = 0; r < keys.size(); ++r) EXPECT_EQ(tab.rowTitle(section, r), L(keys[r]));
    }
    EXPECT_EQ(tab.more->title(), L("TAB_MINE"));
    drv::screenshot(QString("mine_tab_en_%1").arg(profile), tab.s.window.get());
  }
  lang.setLanguage("zh-Hans");
}

TEST(HMMoreVC, SignInFromThePointsStrip) {
  logIn();
  MineTab tab;
  Services services;
  HMIntegralInfoView* strip = tab.more->integralView();
  ASSERT_TRUE(strip->isVisible());
  struct Case {
    const char* name;
    hc::fakes::FakeAnswer answer;
    const char* toast;
    bool signedUp;
  };
  const QList<Case> cases = {
      {"refused", hc::fakes::FakeAnswer::json(QJsonObject{{"code", 1}}), "签到失败，请稍后再试",
       false},
      {"accepted",
       hc::fakes::FakeAnswer::json(
           QJsonObject{{"code", 0}, {"credit", 120}, {"accum_days", 9}, {"cont_days", 3}}),
       "签到成功", true}};
  // Offline: the network text and no request.
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::NotReachable);
  ASSERT_TRUE(drv::tap(strip->btnSignUp()));
  EXPECT_TRUE(toasts().contains(L("TOAST_NETWORK_CANNOT_WORK")));
  EXPECT_FALSE(spinnerOn(tab.more));
  clearToasts();
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::ViaWiFi);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.fake.on("/v1/action/signin", c.answer);
    ASSERT_TRUE(drv::tap(strip->btnSignUp()));
    EXPECT_TRUE(spinnerOn(tab.more));
    ASSERT_TRUE(waitFor([&] { return !spinnerOn(tab.more); }));
    EXPECT_TRUE(toasts().contains(c.toast));
    EXPECT_EQ(strip->btnSignUp()->isVisible(), !c.signedUp);
    clearToasts();
  }
  EXPECT_EQ(strip->lbMyIntegral()->text(), "120 " + L("MORE_INTEGRAL"));
  EXPECT_TRUE(strip->lbSignCount()->text().contains("9"));
  EXPECT_EQ(services.fake.count("/v1/action/signin"), 2);
  // Logged out: the strip hides; the avatar and nickname stay.
  HMUserData::sharedInstance().setShUserState(HMUserData::kStateLoggedOut);
  drv::processEvents();
  EXPECT_FALSE(strip->isVisible());
  EXPECT_TRUE(tab.more->nickLabel()->isVisible());
}

// The mine tab's sign-in and then the profile's, both out at once (slow answers): each
// key hears its own answer and comes back, no spinner stays, the day's sign-in is told
// "签到成功", the other's refusal as done today already leaves the user signed in. (One
// kept completion made both answers run the profile's: the mine tab's key stayed held,
// its spinner ran for good, for every later user too.)
TEST(HMMoreVC, TwoSignInsOutAtOnceEachGiveTheirKeyBack) {
  logIn("u-7");
  MineTab tab;
  Services services;
  hc::fakes::PointsServicesFake points(services.fake, "u-7");
  HMIntegralInfoView* strip = tab.more->integralView();
  services.fake.holdAnswers(500);
  ASSERT_TRUE(drv::tap(strip->btnSignUp()));
  ASSERT_TRUE(services.fake.waitForCount("/v1/action/signin", 1));
  auto* profile = new HMUserInfoVC;
  tab.s.push(profile);
  ASSERT_TRUE(drv::tap(profile->btnSignUp()));
  ASSERT_TRUE(services.fake.waitForCount("/v1/action/signin", 2));
  EXPECT_TRUE(spinnerOn(tab.more));
  EXPECT_TRUE(spinnerOn(profile));
  services.fake.holdAnswers(0);
  drv::advance(500);
  ASSERT_TRUE(waitFor([&] { return !spinnerOn(tab.more) && !spinnerOn(profile); }));
  // The second is refused as done today: it is no failure to try again.
  EXPECT_TRUE(toasts().contains("签到成功"));
  EXPECT_FALSE(toasts().contains("签到失败，请稍后再试"));
  EXPECT_TRUE(HMIntegralHandler::sharedInstance().integralModel().signUpModel().didSignedUp());
  // Signed in: both pages show it, and neither key is left held.
  EXPECT_TRUE(profile->btnSignUp()->isSelected());
  EXPECT_TRUE(profile->btnSignUp()->isEnabled());
  EXPECT_FALSE(strip->btnSignUp()->isVisible());
  EXPECT_TRUE(strip->btnSignUp()->isEnabled());
  EXPECT_EQ(services.fake.count("/v1/action/signin"), 2);
}

TEST(HMMoreVC, ThePointsBarSignedAndUnsigned) {
  logIn();
  HMIntegralModel& model = HMIntegralHandler::sharedInstance().integralModel();
  model.setCurrentIntegral(120);
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    model.signUpModel().setDidSignedUp(false);
    MineTab tab(profile);
    HMIntegralInfoView* bar = tab.more->integralView();
    EXPECT_EQ(bar->height(), tab.s.window->width() * 40 / 320);
    EXPECT_TRUE(bar->btnSignUp()->isVisible());
    drv::screenshot(QString("mine_points_bar_unsigned_%1").arg(profile), tab.s.window.get());
    model.signUpModel().setTotalDays(9);
    model.signUpModel().setDidSignedUp(true);
    bar->updateStatus();
    drv::processEvents();
    EXPECT_EQ(bar->lbSignCount()->text(), "Sign In 9 days");  // in English
    drv::screenshot(QString("mine_points_bar_signed_%1").arg(profile), tab.s.window.get());
  }
}

// The header's avatar is the picture at the user's avatar address, over the placeholder;
// the record's downloaded picture lies behind it. After a new avatar was stored (the
// record keeps the picture it downloaded for the first address), the tab shows the new
// one.
TEST(HMMoreVC, TheAvatarIsThePictureAtTheUsersAvatarAddress) {
  logIn();
  Services services;
  const auto served = [&](const QString& path, const QColor& colour) {
    services.fake.on(
        path, hc::fakes::FakeAnswer::text(hc::test::encodedPicture(QSize(40, 40), colour, "PNG"),
                                          200, "image/png"));
    return services.fake.baseUrl() + path;
  };
  const auto centre = [](const Image& image) {
    return image.isNull() ? QColor() : image.pixmap(QSizeF(80, 80), 1).toImage().pixelColor(40, 40);
  };
  HMUserData& user = HMUserData::sharedInstance();
  MineTab tab;
  user.setSh_avatarUrl(served("/avatar/first.png", Qt::blue));
  ASSERT_TRUE(waitFor([&] { return !user.sh_Avatar().isNull(); }));
  EXPECT_EQ(centre(tab.more->userPic()->backgroundImage()), QColor(Qt::blue));
  user.setSh_avatarUrl(served("/avatar/second.png", Qt::red));
  tab.more->updateUserinfo();  // as the tab's next appearance does
  ASSERT_TRUE(waitFor([&] { return centre(tab.more->userPic()->image()) == QColor(Qt::red); }));
  EXPECT_EQ(centre(tab.more->userPic()->backgroundImage()), QColor(Qt::blue));

  // No address: the placeholder.
  user.setSh_avatarUrl(QString());
  tab.more->updateUserinfo();
  EXPECT_EQ(centre(tab.more->userPic()->image()), centre(HMMineUI::roundAvatar(QImage(), 80)));
}

// The strip counts the days signed in altogether, the profile the days in a row.
TEST(HMMoreVC, TheStripCountsAllSignInDaysAndTheProfileTheDaysInARow) {
  logIn();
  HMSignUpModel& signUp = HMIntegralHandler::sharedInstance().integralModel().signUpModel();
  signUp.setTotalDays(13);
  signUp.setContDays(3);
  signUp.setDidSignedUp(true);
  MineTab tab;
  tab.more->integralView()->updateStatus();
  EXPECT_EQ(tab.more->integralView()->lbSignCount()->text(), "Sign In 13 days");  // in English
  tab.more->userButtonAction();
  drv::advance(NavigationController::kPushDurationMs);
  auto* profile = qobject_cast<HMUserInfoVC*>(tab.s.top());
  ASSERT_TRUE(profile);
  profile->updateSignUpStatus();
  EXPECT_EQ(profile->lbSignStatus()->text(), L("MORE_SIGNEDTIME").replace("%ld", "3"));
}

// The profile's points and ranking rows open the points pages the points module registers.
TEST(HMMoreVC, TheProfileOpensThePointsPages) {
  logIn();
  HMPointsPages::registerPages();
  MineTab tab;
  Services services;
  hc::fakes::PointsServicesFake points(services.fake, "u1");
  tab.more->userButtonAction();
  drv::advance(NavigationController::kPushDurationMs);
  auto* profile = qobject_cast<HMUserInfoVC*>(tab.s.top());
  ASSERT_TRUE(profile);
  for (const auto& [row, page] :
       QList<QPair<int, QString>>{{0, "HMMyIntegralVC"}, {2, "HMSignInRankVC"}}) {
    SCOPED_TRACE(page.toStdString());
    profile->didSelectRowAtIndexPath(*profile->tableView(), IndexPath{1, row});
    drv::advance(NavigationController::kPushDurationMs);
    EXPECT_EQ(pageName(tab.s.top()), page);
    EXPECT_FALSE(qobject_cast<HMPageStandIn*>(tab.s.top()));
    tab.s.nav->popToViewController(profile, false);
    drv::advance(NavigationController::kPushDurationMs);
  }
}

// Every text key and picture the mine pages use is present in each language.
TEST(HMMoreVC, TextsAndArtworkArePresent) {
  const QStringList keys = {"TAB_MORE",
                            "MORE_MYWALLET",
                            "MORE_ORDER",
                            "MORE_ADDRESS",
                            "MORE_RECOMMEND",
                            "MORE_SETTINGS",
                            "MORE_FEEDBACK",
                            "MORE_ABOUT_US",
                            "MORE_AVATAR",
                            "MORE_NICKNAME",
                            "MORE_MOBILE",
                            "MORE_BIND_OTHER_ACCOUNTS",
                            "MORE_INTEGRAL",
                            "MORE_SIGNIN",
                            "MORE_SIGNED",
                            "MORE_SIGN_IN_RANK",
                            "MORE_USERINFO",
                            "MORE_UNBOUND",
                            "MORE_SIGNEDTIME",
                            "MORE_CAMERA",
                            "MORE_ALBUM",
                            "MORE_SELECT_PHOTO",
                            "TOAST_UPDATE_AVATAR_FAILED",
                            "MORE_SAVE",
                            "MORE_LANGUAGE_CHOOSE",
                            "MORE_CONTACT_US",
                            "PIC_CONTACT_US",
                            "MORE_COPYRIGHT",
                            "MORE_QUIT",
                            "MORE_CANCEL"};
  for (const char* language : {"en", "zh-Hans", "zh-Hant"}) {
    const QString folder = ACLanguageUtil::mainBundle() + "/" + language + ".lproj";
    for (const QString& key : keys) {
      const QString text = ACLanguageUtil::lookup(folder, "Localizable", key);
      EXPECT_FALSE(text.isEmpty() || text == key) << language << " " << key.toStdString();
      if (key == "PIC_CONTACT_US") {
        EXPECT_FALSE(ImageTestApi::isPlaceholder(Image::named(text))) << language;
      }
    }
  }
  QStringList images = {"store_hongdian",        "sign_up_small",      "sign_up_large",
                        "more_language_choosed", "recommend_long_btn", "remote_back_ground",
                        "userpic_default"};
  for (const char* word : {"nuvaro", "wechat", "qq", "weibo"}) {
    images << QString("bind_platform_%1_on").arg(word) << QString("bind_platform_%1_off").arg(word);
  }
  for (const QString& name : images)
    EXPECT_FALSE(ImageTestApi::isPlaceholder(Image::named(name))) << name.toStdString();
}

// Pages that still stand in open under a bar with the back key (the tab hides its own
// bar), and the key, like Escape, leads back; the last rows scroll up above the tab bar.
TEST(HMMoreVC, StandInPagesHaveAWayBackAndTheLastRowsScrollIntoView) {
  logIn("u1", QString("13800000000"));
  MineTab tab("320x568");
  EXPECT_GE(tab.more->tableView()->contentInset().bottom, TabBar::kHeight);
  tab.more->tableView()->setContentOffset(tab.more->tableView()->maximumOffset());
  drv::processEvents();
  const QRect about =
      tab.row(1, 2)->geometry().translated(0, -int(tab.more->tableView()->contentOffset().y()));
  EXPECT_LE(about.bottom(), 568 - TabBar::kHeight);
  for (const auto& [row, page, escape] :
       {std::tuple{0, "HMWalletVC", false}, std::tuple{1, "HMOrderManagerVC", true}}) {
    SCOPED_TRACE(page);
    tab.tapRow(0, row);
    ASSERT_EQ(pageName(tab.s.top()), page);
    EXPECT_FALSE(tab.s.nav->isNavigationBarHidden());
    auto* back = tab.s.nav->navigationBar()->findChild<Button*>("nav_left_return");
    ASSERT_TRUE(back && back->isVisible());
    if (escape) {
      QTest::keyClick(tab.s.window.get(), Qt::Key_Escape);
    } else {
      ASSERT_TRUE(drv::tap(back));
    }
    drv::advance(NavigationController::kPushDurationMs + 50);
    EXPECT_EQ(tab.s.top(), tab.more.data());
  }
}

// The header's avatar is the picture of the user in force at their address: a late
// picture of a user whose session ended is dropped, and the end of a session (its login
// state changes first, while the ended user's address is still stored) asks for no
// picture of the ended user.
TEST(HMMoreVC, TheHeaderShowsNoPictureOfAnEndedSession) {
  constexpr qint64 kLate = 3000;
  // The record's own download of the avatar is not the header's.
  HMUserData::setAvatarLoader([](const QString&, std::function<void(QImage)>) {});
  for (const bool headerAsked : {true, false}) {
    SCOPED_TRACE(headerAsked ? "a late picture after the session ended"
                             : "an end of session with an address the header never asked for");
    hc::fakes::WebServicesFake fake;
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    fake.on("/first.png", hc::fakes::FakeAnswer::text(png, 200, "image/png").after(kLate));
    logIn();
    auto& user = HMUserData::sharedInstance();
    if (headerAsked) user.setSh_avatarUrl(fake.baseUrl() + "/first.png");
    MineTab tab;
    if (headerAsked) {
      ASSERT_TRUE(fake.waitForCount("/first.png", 1));
    } else {
      user.setSh_avatarUrl(fake.baseUrl() + "/first.png");
    }
    user.endSession();
    drv::advance(kLate);
    ASSERT_TRUE(hc::test::waitUntil([] { return ImageCache::shared().downloadsInFlight() == 0; }));
    drv::processEvents();
    const QImage shown = tab.more->userPic()->image().pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_NE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    EXPECT_EQ(fake.count("/first.png"), headerAsked ? 1 : 0);
    ImageCache::shared().clearMemory();
    ImageCache::shared().clearDisk();
  }
  HMUserData::setAvatarLoader({});
}
