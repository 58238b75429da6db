#include "HMLeftMenuVC.h"

#include <gtest/gtest.h>

#include "../foundation/ImageTestSupport.h"
#include "ACLanguageUtil.h"
#include "AppTestSupport.h"
#include "HMDBListDao.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMNotificationNames.h"
#include "HMUserData.h"
#include "IrTestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using platform::core::NotificationCenter;
using platform::core::Preferences;

namespace {

// Stores TV remotes with the given ids, named "name <id>", on the first TV brand of the
// shipped database, in a fresh remote list.
void storeRemotes(const QStringList& ids) {
  irtest::installShippedDatabase();
  ASSERT_TRUE(HMDBListDao::sharedListDao().initDBList(false));
  auto& list = HMGainListData::sharedInstance();
  for (const CLDevicePtr& d : list.getDeviceList().value_or(QList<CLDevicePtr>())) {
    list.deleteDeciceWithRemoteId(d->remoteID());
  }
  auto& ir = HMGainIrData::sharedInstance();
  const auto brands = ir.getBrandObjWithTypeId(1).value_or(QList<HMIDeviceBrand>());
  ASSERT_FALSE(brands.isEmpty());
  for (const QString& id : ids) {
    CLDevicePtr d = CLDevice::initWithType_Brand(ir.getTypeObjWithTypeId(1), brands.first());
    ASSERT_TRUE(d);
    d->setRemoteID(id);
    d->setShowName("name " + id);
    ASSERT_TRUE(list.insertToTableWith(*d));
  }
}

// A menu over four remotes a, b, c, d; `chosen` is stored as the choice.
struct Menu {
  explicit Menu(const QString& chosen, int count = 4, const QString& profile = "375x667") {
    window = hc::test::shownWindow(profile);
    storeRemotes(QStringList({"a", "b", "c", "d"}).mid(0, count));
    Preferences::standard().setString(HMLeftMenuVC::kChosenKey, chosen);
    menu = new HMLeftMenuVC;
    window->setRootViewController(menu);
    NotificationCenter::defaultCenter().addObserver(&owner, NOTIFICATION_LEFT_CHANGE_REMOTE, [this](const auto& n) {
      posted << (n.object.isValid() ? n.object.template value<CLDevicePtr>()->remoteID() : QString("none"));
    });
  }
  QString chosen() const { return Preferences::standard().stringForKey(HMLeftMenuVC::kChosenKey); }
  QStringList shown() {
    QStringList ids;
    for (const auto& d : menu->arrayDevice()) ids << d->remoteID();
    return ids;
  }
  std::unique_ptr<platform::ui::Window> window;
  HMLeftMenuVC* menu;
  QObject owner;
  QStringList posted;
};

}  // namespace

TEST(HMLeftMenuVC, DeletingAChoosesTheNeighbourOfTheChosenRemote) {
  struct Case {
    QString chosen;
    int row;
    QString after;
  };
  const Case cases[] = {{"a", 0, "b"}, {"d", 3, "c"}, {"c", 1, "c"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    Menu m(c.chosen);
    const int events = platform::kits::Analytics::shared().count("id_deleteremote");
    m.menu->deleteRemoteAtRow(c.row);
    EXPECT_EQ(m.chosen(), c.after);
    EXPECT_EQ(m.shown().size(), 3);
    EXPECT_FALSE(HMGainListData::sharedInstance().getShowNameList().value().contains(
        QString("name ") + QString("abcd").at(c.row)));
    EXPECT_EQ(platform::kits::Analytics::shared().count("id_deleteremote"), events + 1);
    hc::test::processEvents();
  }
}

TEST(HMLeftMenuVC, DeletingTheLastRemoteStoresAddAndTheListShowsOnlyTheAddRow) {
  Menu m("a", 1);
  m.menu->view();
  m.menu->deleteRemoteAtRow(0);
  EXPECT_EQ(m.chosen(), HMLeftMenuVC::kNoneChosen);
  EXPECT_EQ(m.posted, QStringList{"none"});
  EXPECT_EQ(m.menu->numberOfRowsInSection(*m.menu->tableView(), 0), 0);
  EXPECT_EQ(m.menu->numberOfRowsInSection(*m.menu->tableView(), 1), 1);
}

TEST(HMLeftMenuVC, SelectingTheChosenRemotePostsNothingAnotherChangesTheChoice) {
  Menu m("b");
  m.menu->selectRemoteAtRow(1);
  EXPECT_TRUE(m.posted.isEmpty());
  m.menu->selectRemoteAtRow(2);
  EXPECT_EQ(m.posted, QStringList{"c"});
  EXPECT_EQ(m.chosen(), "c");
}

TEST(HMLeftMenuVC, RenameRules) {
  struct Case {
    QString text;
    QString toast;     // key of the toast, empty for none
    QString nameAfter;
  };
  const QString nineChinese = QString("一二三四五六七八九");
  const Case cases[] = {
      {"", "TOAST_CHANGENAME_NAME_NO_NUL", "name b"},
      {nineChinese + "十", "TOAST_CHANGENAME_NAME_TOO_LONG", "name b"},
      {QString(19, 'x'), "TOAST_CHANGENAME_NAME_TOO_LONG", "name b"},
      {"name c", "TOAST_CHANGENAME_NAME_SAME", "name b"},
      {"name b", "", "name b"},
      {nineChinese, "", nineChinese},
      {QString(18, 'y'), "", QString(18, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    Menu m("a");
    m.menu->view();
    const CLDevicePtr b = m.menu->arrayDevice().at(1);
    m.menu->renameRemote(b, c.text);
    EXPECT_EQ(HMGainListData::sharedInstance().getDeviceWithRemoteID("b")->showName(), c.nameAfter);
    if (c.nameAfter != "name b") {
      // The renamed remote becomes the chosen one.
      EXPECT_EQ(m.chosen(), "b");
      EXPECT_EQ(m.posted, QStringList{"b"});
    } else {
      EXPECT_EQ(m.chosen(), "a");
    }
    hc::test::processEvents();
  }
}

// A long name typed into the rename alert is saved as its first 18 letters; the letters
// cut are told by one toast, not by one per letter shown one after the other.
TEST(HMLeftMenuVC, ALongNameTypedIsSavedAsItsFirstEighteenLetters) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    Menu m("a", 4, profile);
    m.menu->view();
    m.menu->startRenameAtRow(1);
    ASSERT_TRUE(m.menu->alertView());
    platform::ui::TextField* field = m.menu->alertView()->textField();
    field->clear();
    platform::ui::testing::type(field, "Living room air conditioner by the big window");
    EXPECT_EQ(field->text(), "Living room air co");
    const QString cut =
        ACLanguageUtil::sharedInstance().localizedStringForKey("TOAST_LEFT_CHANGE_NAME");
    EXPECT_EQ(platform::ui::ToastTestApi::visibleTexts(), QStringList{cut});
    platform::ui::testing::advance(1500 + 400);
    EXPECT_TRUE(platform::ui::ToastTestApi::visibleTexts().isEmpty());
    platform::ui::testing::screenshot("left_menu_rename_long_" + profile, m.window.get());
    platform::ui::testing::tap(m.menu->alertView()->alertView()->buttonAtIndex(1));
    hc::test::processEvents();
    EXPECT_EQ(HMGainListData::sharedInstance().getDeviceWithRemoteID("b")->showName(),
              "Living room air co");
  }
}

TEST(HMLeftMenuVC, PointsLineShowsZeroWhileUnknownAndTheChosenRowIsChecked) {
  Menu m("c");
  m.menu->view();
  hc::test::processEvents();
  EXPECT_TRUE(m.menu->loginView()->labelSubTitle()->text().endsWith(":0"));
  QWidget* checkedName = platform::ui::testing::find("leftRemote_c", m.window.get());
  ASSERT_TRUE(checkedName);
  platform::ui::testing::screenshot("left_menu_list_375x667", m.window.get());
}

TEST(HMSynButton, TheIconSpinsTwentyTurnsWhileSyncingThenRestsUpright) {
  for (const QString profile : {"375x667", "320x568"}) {
    Menu m("a", 4, profile);
    QWidget* menuView = m.menu->view();
    auto* sync = new HMSynButton(QRect(20, 300, 100, 50), menuView);
    sync->show();
    platform::ui::ImageView* icon = sync->imageSynchronize();
    sync->syncrhroizetoCircling(true);
    // Eight 16 ms frames, about a quarter of a turn, counter-clockwise.
    platform::ui::testing::advance(128);
    EXPECT_NEAR(platform::ui::rotation(icon), -M_PI / 2, 0.1);
    platform::ui::testing::screenshot("left_menu_sync_spinning_" + profile, m.window.get());
    platform::ui::testing::advance(HMSynButton::kTurnMs * HMSynButton::kTurns);
    EXPECT_FALSE(sync->isAnimating());
    EXPECT_EQ(platform::ui::rotation(icon), 0.0);
    sync->syncrhroizetoCircling(true);
    platform::ui::testing::advance(100);
    sync->syncrhroizetoCircling(false);
    EXPECT_EQ(platform::ui::rotation(icon), 0.0);
  }
}

// The header's avatar load is ended when the address it asked for is no longer the
// user's: a late picture of an address replaced before the header was told is dropped,
// and a header told of the new address shows it at once, the old address's silent host
// no longer holding the only room pictures have.
TEST(HMLeftMenuVC, TheHeaderLetsGoOfAnAddressNoLongerTheUsers) {
  const struct {
    const char* name;
    bool told;  // whether the header hears of the new address
  } cases[] = {{"replaced before the header was told", false},
               {"replaced and told while the old host is silent", true}};
  constexpr qint64 kLate = 3000;
  HMUserData::setAvatarLoader([](const QString&, std::function<void(QImage)>) {});
  auto& settings = platform::core::Settings::shared();
  // One picture's download at a time.
  settings.override("images.maxConnections", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hc::fakes::WebServicesFake fake;
    const QByteArray red = imgtest::pngData(imgtest::solid(Qt::red, 8, 8));
    const QByteArray green = imgtest::pngData(imgtest::solid(Qt::green, 8, 8));
    fake.on("/first.png", c.told ? hc::fakes::FakeAnswer::trickled(-1, 0)
                                 : hc::fakes::FakeAnswer::text(red, 200, "image/png").after(kLate));
    fake.on("/second.png", hc::fakes::FakeAnswer::text(green, 200, "image/png"));
    Menu m("a");
    m.menu->view();
    auto& user = HMUserData::sharedInstance();
    user.setSh_Nickname("A");
    user.setSh_avatarUrl(fake.baseUrl() + "/first.png");
    NotificationCenter::defaultCenter().post(NOTIFICATION_USER_INFO_CHANGED);
    ASSERT_TRUE(fake.waitForCount("/first.png", 1));
    user.setSh_avatarUrl(fake.baseUrl() + "/second.png");
    const auto centre = [&] {
      const QImage shown = m.menu->loginView()->imageV()->image().pixmap().toImage();
      return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    if (c.told) {
      NotificationCenter::defaultCenter().post(NOTIFICATION_USER_INFO_CHANGED);
      EXPECT_TRUE(hc::test::waitUntil([&] { return centre() == QColor(Qt::green); }));
    } else {
      platform::ui::testing::advance(kLate);
      ASSERT_TRUE(hc::test::waitUntil(
          [&] { return platform::ui::ImageCache::shared().downloadsInFlight() == 0; }));
      hc::test::processEvents();
      EXPECT_EQ(m.menu->loginView()->imageV()->image().name(), "userpic_default");
    }
    user.endSession();
    platform::ui::ImageCache::shared().clearMemory();
    platform::ui::ImageCache::shared().clearDisk();
  }
  HMUserData::setAvatarLoader({});
}

// The header's avatar is the picture of the user in force at their address: a late
// picture of a user whose session ended, or of an address replaced since, is dropped
// (user A's picture showed beside B's name), and the end of a session asks for no
// picture of the ended user (it cleared the nickname while A's address was still stored).
TEST(HMLeftMenuVC, TheHeaderShowsOnlyThePictureOfTheUserAndAddressInForce) {
  enum class Then { SessionEnds, AddressReplaced, SessionEndsUntold };
  const struct {
    const char* name;
    Then then;
  } cases[] = {
      {"a late picture after the session ended", Then::SessionEnds},
      {"a late picture of a replaced address", Then::AddressReplaced},
      {"an end of session with an address the header never asked for", Then::SessionEndsUntold}};
  constexpr qint64 kLate = 3000;
  // The record's own download of the avatar is not the header's.
  HMUserData::setAvatarLoader([](const QString&, std::function<void(QImage)>) {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hc::fakes::WebServicesFake fake;
    const QByteArray first = imgtest::pngData(imgtest::solid(Qt::red, 8, 8));
    fake.on("/first.png", hc::fakes::FakeAnswer::text(first, 200, "image/png").after(kLate));
    fake.on("/second.png", hc::fakes::FakeAnswer::stalled());
    Menu m("a");
    m.menu->view();
    auto& user = HMUserData::sharedInstance();
    user.setSh_Nickname("A");
    user.setSh_avatarUrl(fake.baseUrl() + "/first.png");
    if (c.then != Then::SessionEndsUntold) {
      NotificationCenter::defaultCenter().post(NOTIFICATION_USER_INFO_CHANGED);
      ASSERT_TRUE(fake.waitForCount("/first.png", 1));
    }
    if (c.then == Then::AddressReplaced) {
      user.setSh_avatarUrl(fake.baseUrl() + "/second.png");
      NotificationCenter::defaultCenter().post(NOTIFICATION_USER_INFO_CHANGED);
    } else {
      user.endSession();
      user.setSh_Nickname("B");
    }
    platform::ui::testing::advance(kLate);
    ASSERT_TRUE(hc::test::waitUntil([&] {
      return platform::ui::ImageCache::shared().downloadsInFlight() ==
             (c.then == Then::AddressReplaced ? 1 : 0);
    }));
    hc::test::processEvents();
    EXPECT_EQ(m.menu->loginView()->imageV()->image().name(), "userpic_default");
    EXPECT_EQ(fake.count("/first.png"), c.then == Then::SessionEndsUntold ? 0 : 1);
    user.endSession();
    platform::ui::ImageCache::shared().clearMemory();
    platform::ui::ImageCache::shared().clearDisk();
  }
  HMUserData::setAvatarLoader({});
}
