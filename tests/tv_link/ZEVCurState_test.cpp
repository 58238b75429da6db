/*
 * Checks the shared connection state, the device model's start values and type codes, and the
 * local notice about an installation. The state's setters are watched through the notification
 * center, where the tests compare the exact sequence of names posted. The notice is followed on
 * the virtual clock from being scheduled to being delivered. Stored switches are read back through
 * a second state object, so the value has to come from the preferences.
 */
#include "ZEVCurState.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ZEVDevModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/LocalNotifications.h"

namespace {

// Collects the names of notifications in the order posted. The callback holds this object's
// address, so it must not be copied or moved, and names comes before obs so that the list outlives
// the observation.
struct CurStatePosted {
  QStringList names;
  platform::core::Observation obs = platform::core::NotificationCenter::defaultCenter().observe(
      QString(), [this](const platform::core::Notification& n) { names << n.name; });
};

}  // namespace

TEST(ZEVCurState, StartValues) {
  const ZEVCurState& s = ZEVCurState::sharedManager();
  EXPECT_EQ(s.m_deviceType(), 8);
  EXPECT_FALSE(s.m_isConnected());
  EXPECT_TRUE(s.m_isNewDEService());
  EXPECT_TRUE(s.m_imgPushStatus());
  EXPECT_TRUE(s.m_deviceModel().isNull());
  EXPECT_EQ(s.m_deviceName(), "");
  EXPECT_FALSE(s.getUserSetByKey("USERSET_SHIN_SWITCH"));
}

// Six notices come from nine calls: two for the connection, two for the filled mac, one for the
// filled name and one for the dongle version. An empty mac or name posts nothing, while setting
// the same filled mac again does post.
TEST(ZEVCurState, ObservedFieldsPostOnEverySet) {
  ZEVCurState& s = ZEVCurState::sharedManager();
  CurStatePosted posted;
  s.setM_isConnected(false);  // no change, still posted
  s.setM_isConnected(true);
  s.setM_deviceMac("");
  s.setM_deviceMac("aa:bb");
  s.setM_deviceMac("aa:bb");
  s.setM_deviceName("");
  s.setM_deviceName("TV");
  s.setM_dongleHaveNewVer(false);
  s.setM_deviceType(3);  // not observed
  EXPECT_EQ(posted.names,
            (QStringList{"NOTIFICATION_CONNECTSTATECHANGE", "NOTIFICATION_CONNECTSTATECHANGE",
                         "NOTIFICATION_GETMACSUCCESS", "NOTIFICATION_GETMACSUCCESS",
                         "NOTIFICATION_DEVICENAME_CHANGE", "NOTIFICATION_NEWDONGLEVER"}));
}

// The map mixes texts with plain booleans, so a reader of it must not expect a string behind each
// key.
TEST(ZEVCurState, SettingLabels) {
  const QVariantMap& labels = ZEVCurState::sharedManager().m_linkDic();
  EXPECT_EQ(labels.size(), 116);
  EXPECT_EQ(labels.value("ZEV_CFG_TV_BOOT_SOURCE_4K_HDMI3").toString(), "4K HDMI3/MHL");
  EXPECT_EQ(labels.value("ZEV_CFG_TV_SOURCE_HDMI3").toString(), "HDMI3/MHL");
  EXPECT_EQ(labels.value("ZEV_CFG_TV_ENUM_AUTO_POWEROFF_ONEDAY").toString(), QStringLiteral("1天"));
  EXPECT_EQ(labels.value("ZEV_CFG_TV_ON_MODE"), QVariant(true));
  EXPECT_EQ(labels.value("ZEV_CFG_TV_OFF_MODE"), QVariant(false));
}

TEST(ZEVCurState, UserSwitchesLiveInThePreferences) {
  ZEVCurState& s = ZEVCurState::sharedManager();
  s.setUserSet_key(true, "USERSET_SHIN_SWITCH");
  const ZEVCurState later;
  EXPECT_TRUE(later.getUserSetByKey("USERSET_SHIN_SWITCH"));
}

// The lookups differ in how they treat case: "androidtv" is unknown (8) as a new-dialect product
// but 3 as an answer to the type query.
TEST(ZEVDevModel, StartValuesAndTypeCodes) {
  const ZEVDevModel m;
  EXPECT_EQ(m.m_spType(), 8);
  EXPECT_EQ(m.m_status(), 2);
  EXPECT_FALSE(m.m_isNewDEService());
  EXPECT_EQ(m.m_spName(), "");
  EXPECT_EQ(m.m_spIp(), "");
  EXPECT_EQ(m.m_spProd(), "");

  EXPECT_EQ(ZEVDevModel::typeForOldDialectProduct("zevcast"), 0);
  EXPECT_EQ(ZEVDevModel::typeForOldDialectProduct("linuxTV"), 3);
  EXPECT_EQ(ZEVDevModel::typeForNewDialectProduct("AndroidTV"), 3);
  EXPECT_EQ(ZEVDevModel::typeForNewDialectProduct("androidtv"), 8);
  EXPECT_EQ(ZEVDevModel::typeForNewDialectProduct("TVRqTV"), 4);
  EXPECT_EQ(ZEVDevModel::typeForNewDialectProduct("router"), 8);
  EXPECT_EQ(ZEVDevModel::typeForTypeQueryAnswer("androidtv"), 3);
  EXPECT_EQ(ZEVDevModel::typeForTypeQueryAnswer("ANDROIDTVNEW"), 6);
  EXPECT_EQ(ZEVDevModel::typeForTypeQueryAnswer("other"), 8);
}

TEST(ZEVCurState, InstallNoticeFiresOneSecondLater) {
  auto& notices = platform::kits::LocalNotifications::shared();
  const qint64 t0 = hc::test::clock().nowMs();
  ASSERT_TRUE(ZEVCurState::sharedManager().adbLocalNotification());
  ASSERT_EQ(notices.scheduledLocalNotifications().size(), 1u);
  // A copy, because the list of scheduled notices is empty once this one has been delivered.
  const auto n = notices.scheduledLocalNotifications()[0];
  EXPECT_EQ(n.fireDateMs, t0 + 1000);
  EXPECT_EQ(n.timeZone, "");
  EXPECT_EQ(n.soundName, "default");
  EXPECT_EQ(n.alertBody, QStringLiteral("视途TV版安装成功，来体验一下吧"));
  EXPECT_EQ(n.applicationIconBadgeNumber, 1);
  EXPECT_EQ(n.userInfo, QVariantMap({{"NOTIFICATION_ADB_LOCAL", true}}));
  // Stops one millisecond short of the fire time: 999 delivers nothing, and the next millisecond
  // makes the full 1000.
  hc::test::advance(999);
  EXPECT_TRUE(notices.deliveredLocalNotifications().empty());
  hc::test::advance(1);
  ASSERT_EQ(notices.deliveredLocalNotifications().size(), 1u);
  EXPECT_EQ(notices.applicationIconBadgeNumber(), 1);
  EXPECT_TRUE(notices.scheduledLocalNotifications().empty());
}

// A refusal shows at once in the return value. Running the clock past the one-second mark then
// proves that neither a notice nor a badge turns up later.
TEST(ZEVCurState, InstallNoticeIsNotScheduledWhenNotificationsAreRefused) {
  auto& notices = platform::kits::LocalNotifications::shared();
  notices.setAuthorized(false);
  EXPECT_FALSE(ZEVCurState::sharedManager().adbLocalNotification());
  EXPECT_TRUE(notices.scheduledLocalNotifications().empty());
  hc::test::advance(2000);
  EXPECT_TRUE(notices.deliveredLocalNotifications().empty());
  EXPECT_EQ(notices.applicationIconBadgeNumber(), 0);
}
