// The remote tab: which remote shows at start, the add screen, the left menu's picks, the
// end of a code-set trial, a voice change of the air conditioner on show, the lottery's
// check and prize claim, and the title's long press to the sales invitation code.

#include "HMRemoteVC.h"

#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "HMAddTypeVC.h"
#include "HMAppData.h"
#include "HMDBListDao.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMLiveRemotes.h"
#include "HMLuckDraw.h"
#include "HMNotificationNames.h"
#include "HMPageRegistry.h"
#include "HMRemoteScreenRegistry.h"
#include "HMUserData.h"
#include "HMVoiceVC.h"
#include "IrTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

QString L(const QString& key) { return ACLanguageUtil::sharedInstance().localizedStringForKey(key); }
void post(const QString& name, const QVariant& object = {}, const QVariantMap& info = {}) {
  platform::core::NotificationCenter::defaultCenter().post(name, object, info);
}
QString stored() {
  return platform::core::Preferences::standard().stringForKey(HMRemoteVC::kChosenRemoteKey);
}

// An air-conditioner screen that counts its redraws.
class CountingAirScreen : public HMRemoteDevice {
 public:
  using HMRemoteDevice::HMRemoteDevice;
  void updateAirCirleStatus() override { ++redraws; }
  int redraws = 0;
};

class RemoteTab : public ::testing::Test {
 protected:
  void SetUp() override {
    irtest::installShippedDatabase();
    ASSERT_TRUE(HMDBListDao::sharedListDao().initDBList(false));
  }

  CLDevicePtr add(qint64 typeId, const QString& brandId, qint64 count, const QString& id) {
    auto& ir = HMGainIrData::sharedInstance();
    CLDevicePtr d = CLDevice::initWithType_Brand_Count_remoteId_showName(
        ir.getTypeObjWithTypeId(typeId), ir.getBrandObjWithBrandId(brandId).value_or(HMIDeviceBrand()), count, id,
        QStringLiteral("Remote %1").arg(id));
    EXPECT_TRUE(HMGainListData::sharedInstance().insertToTableWith(*d));
    return d;
  }

  void open(const QString& profile = "375x667") {
    window = hc::test::shownWindow(profile);
    tab = new HMRemoteVC;
    nav = new NavigationController(tab);
    window->setRootViewController(nav);
    drv::processEvents();
  }

  QString shownClass() const {
    return tab->currentDeviceVC() ? QString::fromLatin1(tab->currentDeviceVC()->metaObject()->className()) : QString();
  }

  QString row(const QString& id) const {
    return irtest::sqliteShell(HMDBListDao::getDBListPath(),
                               QStringLiteral("select code_id || ':' || count from device_list where remote_id='%1'")
                                   .arg(id))
        .trimmed();
  }

  std::unique_ptr<Window> window;
  HMRemoteVC* tab = nullptr;
  NavigationController* nav = nullptr;
};

}  // namespace

TEST_F(RemoteTab, AnEmptyListShowsTheAddScreenWithoutTheExchangeButton) {
  for (const QString profile : {"375x667", "320x568"}) {
    open(profile);
    EXPECT_EQ(tab->shownTitle(), L("TITLE_ADD"));
    ASSERT_TRUE(tab->addVC());
    EXPECT_TRUE(tab->addVC()->addButton()->isVisible());
    EXPECT_FALSE(tab->rightButton()->isVisible());
    EXPECT_FALSE(tab->isRightCanUse());
    EXPECT_EQ(stored(), QString());  // the stored key stays as it was
    const QRect add = tab->addVC()->addButton()->geometry();
    EXPECT_NEAR(add.center().x(), window->width() / 2, 1);
    drv::screenshot("remote_tab_empty_" + profile, window.get());
  }
  int started = 0;
  auto watch = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_ADD_START", [&](const auto&) { ++started; });
  ASSERT_TRUE(drv::tap(tab->addVC()->addButton()));
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_TRUE(qobject_cast<HMAddTypeVC*>(nav->topViewController()));
  EXPECT_EQ(started, 1);
  // Exchange without a remote: only a toast.
  nav->popToRootViewControllerAnimated(false);
  tab->navRightBtnClick();
  EXPECT_EQ(nav->topViewController(), tab);
}

// The add screen is kept across a language change: its key's title follows it.
TEST_F(RemoteTab, TheAddKeySpeaksTheLanguageChosenWhileItShows) {
  ACLanguageUtil::sharedInstance().setLanguage("en");
  open("375x667");
  ASSERT_TRUE(tab->addVC());
  const QString english = tab->addVC()->addButton()->title();
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_LANGUAGE_CHANGED);
  EXPECT_EQ(tab->addVC()->addButton()->title(), L("LEFT_ADDREMOTE"));
  EXPECT_NE(tab->addVC()->addButton()->title(), english);
}

// The title and its long-press area keep clear of the "Switch" key: 200 points where
// there is room, narrower where the key would lie under them (English at 320 points),
// so the title shows whole beside the key and a tap on the key's edge switches.
TEST_F(RemoteTab, TheTitleKeepsClearOfTheSwitchKey) {
  add(1, "1_1", 0, "living-room-tv");  // a name as long as the title can show
  struct Case {
    const char* profile;
    const char* language;
    int titleWidth;
  };
  for (const Case& c :
       {Case{"320x568", "en", 0}, Case{"375x667", "en", 200}, Case{"320x568", "zh-Hans", 200}}) {
    SCOPED_TRACE(QString("%1 %2").arg(c.profile, c.language).toStdString());
    ACLanguageUtil::sharedInstance().setLanguage(c.language);
    open(c.profile);
    Button* key = tab->rightButton();
    ASSERT_TRUE(key && key->isVisible());
    QWidget* title = tab->navigationItem()->titleView();
    ASSERT_TRUE(title && tab->titleButton());
    const QRect keyRect(key->mapTo(window.get(), QPoint()), key->size());
    const QRect titleRect(title->mapTo(window.get(), QPoint()), title->size());
    const QRect areaRect(tab->titleButton()->mapTo(window.get(), QPoint()),
                         tab->titleButton()->size());
    EXPECT_FALSE(titleRect.intersects(keyRect)) << titleRect.x() << "+" << titleRect.width();
    EXPECT_FALSE(areaRect.intersects(keyRect));
    EXPECT_NEAR(titleRect.center().x(), window->width() / 2, 1);
    if (c.titleWidth) {
      EXPECT_EQ(titleRect.width(), c.titleWidth);
    }
    drv::screenshot(QString("remote_tab_title_%1_%2").arg(c.language, c.profile), window.get());
    int switched = 0;
    auto watch = QObject::connect(key, &Control::touchUpInside, [&] { ++switched; });
    drv::tap(key, QPoint(2, key->height() / 2));
    QObject::disconnect(watch);
    EXPECT_EQ(switched, 1);
    drv::advance(NavigationController::kPushDurationMs + 50);
  }
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
}

TEST_F(RemoteTab, TheStoredChoiceOrTheFirstRemoteShowsAndIsStored) {
  const CLDevicePtr tv = add(1, "1_1", 0, "tv-1");
  const CLDevicePtr air = add(3, "3_1", 0, "air-1");
  struct Case {
    QString storedBefore;
    QString shown;
  };
  const Case cases[] = {{"", "tv-1"}, {"ADD", "tv-1"}, {"gone", "tv-1"}, {"air-1", "air-1"}};
  for (const Case& c : cases) {
    platform::core::Preferences::standard().setString(HMRemoteVC::kChosenRemoteKey, c.storedBefore);
    open();
    ASSERT_TRUE(tab->currentDeviceVC()) << c.storedBefore.toStdString();
    EXPECT_EQ(tab->currentDeviceVC()->device()->remoteID(), c.shown);
    EXPECT_EQ(tab->shownTitle(), "Remote " + c.shown);
    EXPECT_EQ(stored(), c.shown);
    EXPECT_TRUE(tab->rightButton()->isVisible());
  }
  drv::screenshot("remote_tab_air_375x667", window.get());
  // The left menu deletes the last remote: the add screen again, no exchange button.
  post("NOTIFICATION_LEFT_CHANGE_REMOTE", QVariant::fromValue(CLDevicePtr()));
  EXPECT_EQ(tab->currentDeviceVC(), nullptr);
  EXPECT_EQ(tab->shownTitle(), L("TITLE_ADD"));
  EXPECT_FALSE(tab->rightButton()->isVisible());
  // Types without a screen of their own get the key grid.
  for (qint64 type : {7, 13}) {
    const CLDevicePtr other = add(type, QStringLiteral("%1_1").arg(type), 0, QStringLiteral("t%1").arg(type));
    post("NOTIFICATION_LEFT_CHANGE_REMOTE", QVariant::fromValue(other));
    EXPECT_EQ(shownClass(), "HMRemoteModelVC") << type;
  }
}

// Save keeps the code set tried; back and feedback send the remote as it was before the
// trial: either way the list row is rewritten and a fresh screen shows.
TEST_F(RemoteTab, TheEndOfATrialRewritesTheRowAndShowsAFreshScreen) {
  const CLDevicePtr tv = add(1, "1_1", 0, "tv-1");  // Sony: three code sets
  open();
  HMRemoteDevice* first = tab->currentDeviceVC();
  ASSERT_TRUE(first);
  int updates = 0;
  auto watch = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_UPDATE_LEFT_LIST", [&](const auto&) { ++updates; });
  auto& ir = HMGainIrData::sharedInstance();
  struct Case {
    const char* notification;
    qint64 count;
  };
  const Case cases[] = {{"NOTIFICATION_EXCHANGE_SAVE_ONCLICKED", 2},
                        {"NOTIFICATION_LEARN_FEEDBACK_CLICKED", 0},
                        {"NOTIFICATION_EXCHANGE_SAVE_ONCLICKED", 1}};
  for (const Case& c : cases) {
    const CLDevicePtr ended = CLDevice::initWithType_Brand_Count_remoteId_showName(
        ir.getTypeObjWithTypeId(1), *ir.getBrandObjWithBrandId("1_1"), c.count, "tv-1", tv->showName());
    HMRemoteDevice* before = tab->currentDeviceVC();
    post(c.notification, QVariant::fromValue(ended));
    EXPECT_NE(tab->currentDeviceVC(), before);
    EXPECT_EQ(tab->currentDeviceVC()->device()->code_id(), ended->code_id());
    EXPECT_EQ(row("tv-1"), QStringLiteral("%1:%2").arg(ended->code_id()).arg(c.count));
    EXPECT_EQ(stored(), "tv-1");
  }
  EXPECT_EQ(updates, 3);
}

TEST_F(RemoteTab, AVoiceChangeRedrawsTheAirConditionerOnShowOnly) {
  QList<QPointer<CountingAirScreen>> made;
  HMRemoteScreenRegistry::sharedInstance().registerScreen(3, [&](CLDevicePtr d) {
    auto* s = new CountingAirScreen;
    s->setDevice(std::move(d));
    made << s;
    return s;
  });
  const CLDevicePtr air = add(3, "3_1", 0, "air-1");
  const CLDevicePtr other = add(3, "3_2", 0, "air-2");
  platform::core::Preferences::standard().setString(HMRemoteVC::kChosenRemoteKey, "air-1");
  open();
  ASSERT_EQ(made.size(), 1);
  CountingAirScreen* screen = made[0];
  // The screen works on the live remote of its id: the one voice control takes too.
  const CLDevicePtr live = HMLiveRemotes::sharedInstance().existing("air-1");
  EXPECT_EQ(screen->device(), live);
  EXPECT_EQ(HMLiveRemotes::sharedInstance().liveDevice(HMGainListData::sharedInstance().getDeviceWithRemoteID("air-1")),
            live);

  post("NOTIFICATION_VOICE_AIR_UPDATE_STATUS", QVariant::fromValue(HMLiveRemotes::sharedInstance().liveDevice(other)));
  EXPECT_EQ(screen->redraws, 0);
  post("NOTIFICATION_VOICE_AIR_UPDATE_STATUS", QVariant::fromValue(live));
  EXPECT_EQ(screen->redraws, 1);
  EXPECT_EQ(screen->device(), live);
}

TEST_F(RemoteTab, MenuActionsOpenTheirPagesAndWithdrawTheEmitterPrompt) {
  open();
  QList<bool> prompts;
  auto watch = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_START_TOLVEK", [&](const auto& n) { prompts << n.object.toBool(); });
  post("NOTIFICATION_LEFT_VOICE_ACTION");
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_TRUE(qobject_cast<HMVoiceVC*>(nav->topViewController()));
  EXPECT_EQ(prompts, QList<bool>{false});
  nav->popToRootViewControllerAnimated(false);
  drv::processEvents();
  // A remote the user added without an emitter in the jack asks for the prompt; one added
  // in the background does not.
  const CLDevicePtr tv = add(1, "1_1", 0, "tv-1");
  prompts.clear();
  post("NOTIFICATION_ADD_BRAND_CHOOSE_END", QVariant::fromValue(tv), {{"background", true}});
  EXPECT_TRUE(prompts.isEmpty());
  EXPECT_EQ(stored(), "tv-1");
  post("NOTIFICATION_ADD_BRAND_CHOOSE_END", QVariant::fromValue(tv));
  EXPECT_EQ(prompts, QList<bool>{true});
}

TEST_F(RemoteTab, AsksWhetherTheLotteryIsOfferedAndClaimsAFinishedDrawsPrize) {
  hc::fakes::WebServicesFake fake;
  fake.useForAllServers();
  const QString isShow = "/v1/luckdraw/isshow", report = "/v1/point/actionrpt";
  open();
  ASSERT_TRUE(fake.waitForCount(isShow, 1));
  HMLuckDraw& draw = HMLuckDraw::sharedInstance();
  draw.setAward_id("A-1");
  struct Case {
    const char* what;
    int state;
    bool drawn, awarded;
    int reports;
  };
  for (const Case& c :
       {Case{"logged out", 0, true, false, 0}, Case{"not drawn", 2, false, false, 0},
        Case{"already awarded", 2, true, true, 0}, Case{"drawn, not awarded", 2, true, false, 1}}) {
    SCOPED_TRACE(c.what);
    HMUserData::sharedInstance().setShUserState(c.state);
    draw.setIsDrawed(c.drawn);
    draw.setIsAwared(c.awarded);
    post(NOTIFICATION_LUCK_DRAW_COMPLETE);
    drv::processEvents();
    if (c.reports > 0) {
      ASSERT_TRUE(fake.waitForCount(report, c.reports));
    }
    EXPECT_EQ(fake.count(report), c.reports);
  }
  const QJsonArray actions = fake.last(report)->json().value("action").toArray();
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0].toObject().value("award_id").toString(), "A-1");
  EXPECT_EQ(fake.count(isShow), 1);
}

TEST_F(RemoteTab, TitleLongPressOffersTheSalesCodeUntilOneWasSubmitted) {
  // The points pages register the page; here a page that says what it is.
  HMPageRegistry::sharedInstance().registerPage("HMSalesInvite", [] {
    auto* page = new ViewController;
    page->setObjectName("HMSalesInvite");
    return page;
  });
  struct Case {
    bool activated, submitted;
    const char* opened;  // null: nothing opens
    const char* toast;
  };
  for (const Case& c :
       {Case{true, false, "HMSalesInvite", nullptr}, Case{true, true, nullptr, "已激活"},
        Case{false, false, nullptr, "未激活，可能是因为网络原因，可以尝试重新启动应用"}}) {
    SCOPED_TRACE(
        QString("activated %1 submitted %2").arg(c.activated).arg(c.submitted).toStdString());
    HMAppData::sharedInstance().setBAppActivition(c.activated);
    HMAppData::sharedInstance().setBSalesInviteCode(c.submitted);
    open();
    QWidget* area = drv::find("remoteTitlePressArea");
    ASSERT_TRUE(area);
    ASSERT_TRUE(drv::longPress(area, HMRemoteVC::kTitlePressMs + 100));
    // The toast (1.5 s) shows from the moment the press is recognised.
    const bool toasted = c.toast && ToastTestApi::visibleTexts().contains(c.toast);
    drv::advance(NavigationController::kPushDurationMs + 50);
    if (c.opened) {
      EXPECT_EQ(nav->topViewController()->objectName(), c.opened);
    } else {
      EXPECT_EQ(nav->topViewController(), tab);
      EXPECT_TRUE(toasted);
    }
    drv::advance(2000);
  }

  // On one tab: the page opens; back from it after the accepted report, the press toasts.
  HMAppData::sharedInstance().setBAppActivition(true);
  HMAppData::sharedInstance().setBSalesInviteCode(false);
  open();
  ASSERT_TRUE(drv::longPress(drv::find("remoteTitlePressArea"), HMRemoteVC::kTitlePressMs + 100));
  drv::advance(NavigationController::kPushDurationMs + 50);
  ASSERT_EQ(nav->topViewController()->objectName(), "HMSalesInvite");
  HMAppData::sharedInstance().setBSalesInviteCode(true);
  nav->popToRootViewControllerAnimated(true);
  drv::advance(NavigationController::kPushDurationMs + 50);
  drv::advance(2000);
  ASSERT_TRUE(drv::longPress(drv::find("remoteTitlePressArea"), HMRemoteVC::kTitlePressMs + 100));
  EXPECT_TRUE(ToastTestApi::visibleTexts().contains("已激活"));
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(nav->topViewController(), tab);
}
