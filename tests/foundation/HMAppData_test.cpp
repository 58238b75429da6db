/*
 * Checks what HMAppData keeps in Preferences about launches, the device token and the chosen city,
 * along with the marks of HMNewStatus. Building another HMAppData stands for another start of the
 * app, because what it reports comes from the stored values and from DeviceInfo. The day checks
 * move the test clock instead of waiting.
 */
#include "HMAppData.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Preferences.h"

using platform::core::DeviceInfo;
using platform::core::Preferences;

TEST(HMAppData, FreshInstallDefaults) {
  HMAppData app;
  EXPECT_TRUE(app.bAppNewInstall());
  EXPECT_FALSE(app.bAppUpgrade());
  // Null, and not just empty, is how "no earlier version" is told apart from a stored text.
  EXPECT_TRUE(app.strLastVersion().isNull());
  EXPECT_EQ(app.lastAppTab(), 20);
  EXPECT_TRUE(app.bAppInReview());
  EXPECT_FALSE(app.bAppNewVersion());
  EXPECT_FALSE(app.bAppActivition());
  EXPECT_FALSE(app.bSalesInviteCode());
  EXPECT_EQ(app.deviceToken(), "");
  EXPECT_FALSE(app.currentCity().has_value());
  EXPECT_FALSE(app.appShouldPresentLoginView());
  // A new object sees the change, so the setter writes through to the preferences.
  app.setBAppInReview(false);
  EXPECT_FALSE(HMAppData().bAppInReview());
}

TEST(HMAppData, BuildNumbersTellNewInstallUpgradeAndNeither) {
  // One start of the app: the build it runs as and what it should conclude from the build stored
  // before.
  struct Launch {
    const char* build;
    bool newInstall, upgrade;
    const char* lastVersion;  // nullptr: no value
  };
  // The order matters, since each start leaves its build for the next. 27 finds nothing and is a
  // new install; 28 finds 27 and is an upgrade; the second 28 finds itself and is neither, yet the
  // last version stays 27.
  const Launch launches[] = {
      {"27", true, false, nullptr},
      {"28", false, true, "27"},
      {"28", false, false, "27"},
  };
  DeviceInfo::shared().setAppShortVersion("5.2.0");
  for (const Launch& l : launches) {
    SCOPED_TRACE(l.build);
    DeviceInfo::shared().setAppBuildNumber(l.build);
    HMAppData app;
    EXPECT_EQ(app.bAppNewInstall(), l.newInstall);
    EXPECT_EQ(app.bAppUpgrade(), l.upgrade);
    if (l.lastVersion) {
      EXPECT_EQ(app.strLastVersion(), l.lastVersion);
    } else {
      EXPECT_TRUE(app.strLastVersion().isNull());
    }
    // The running build is already stored at this point, ready for the next row to compare with.
    EXPECT_EQ(Preferences::standard().stringForKey("USERDEFAULT_APP_LAST_RUN_VERSION"), l.build);
    EXPECT_EQ(Preferences::standard().stringForKey("USERDEFAULT_APP_LAST_RUN_SHORT_VERSION"),
              "5.2.0");
  }
}

TEST(HMAppData, FirstLaunchOfTheDayIsATestAndSetPerCalendarDay) {
  HMAppData app;
  // The getter changes state: the call that answers true also marks the day as used, so a caller
  // that needs the answer twice must keep it.
  EXPECT_TRUE(app.bAppFirstLaunchOfTheDay());
  EXPECT_FALSE(app.bAppFirstLaunchOfTheDay());
  hc::test::advance(24LL * 3600 * 1000);
  EXPECT_TRUE(app.bAppFirstLaunchOfTheDay());
  EXPECT_FALSE(app.bAppFirstLaunchOfTheDay());
}

TEST(HMAppData, DayTextUsesTheCalendarYearAroundNewYear) {
  // 2024-12-30 10:00 at UTC+8: the week-based year would already be 2025.
  hc::test::clock().setTimeZone(QTimeZone(8 * 3600));
  hc::test::clock().setNowMs(
      QDateTime(QDate(2024, 12, 30), QTime(10, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
  HMAppData app;
  EXPECT_TRUE(app.bAppFirstLaunchOfTheDay());
  // A pattern with the week-based year would store 20251230 here.
  EXPECT_EQ(Preferences::standard().stringForKey("USERDEFAULT_CURRENT_DATE"), "20241230");
}

TEST(HMAppData, DeviceTokenKeepsTheDigitsOnly) {
  HMAppData app;
  // Angle brackets and blanks are dropped, so "<ab cd>" is kept as "abcd".
  app.setDeviceToken("<ab cd>");
  EXPECT_EQ(app.deviceToken(), "abcd");
  app.setDeviceToken("<0123abcd 4567ef89 00ff00ff>");
  EXPECT_EQ(app.deviceToken(), "0123abcd4567ef8900ff00ff");
}

TEST(HMAppData, CurrentCityRoundTripsAndRefusesIncompleteRegions) {
  HMAppData app;
  ASSERT_TRUE(app.setCurrentCity(HMRegionInfo{"440300", "深圳"}));
  // The city is stored as a map with one entry, from name to identifier and not the other way
  // round.
  EXPECT_EQ(Preferences::standard().dictionaryForKey("USERDEFAULT_CURRENT_CITY"),
            (QVariantMap{{"深圳", "440300"}}));
  EXPECT_EQ(app.currentCity(), (HMRegionInfo{"440300", "深圳"}));
  // A region lacking either part is refused as a whole, and the city set before stays.
  EXPECT_FALSE(app.setCurrentCity(HMRegionInfo{"", "广州"}));
  EXPECT_FALSE(app.setCurrentCity(HMRegionInfo{"440100", ""}));
  EXPECT_EQ(app.currentCity(), (HMRegionInfo{"440300", "深圳"}));
  app.setCurrentCity(std::nullopt);
  EXPECT_FALSE(app.currentCity().has_value());
}

TEST(HMNewStatus, OnlyTheMarkThatIsSetIsStored) {
  HMNewStatus::sharedInstance().setIsMoreNew(true);
  EXPECT_TRUE(Preferences::standard().boolForKey("USERDEFAULT_NEWSTATUS_MORE"));
  // A missing mark and a stored false both read as false, so only hasStoredValue can show that
  // nothing was written.
  EXPECT_FALSE(Preferences::standard().hasStoredValue("USERDEFAULT_NEWSTATUS_VIZOVUREVEV"));
  EXPECT_FALSE(Preferences::standard().hasStoredValue("USERDEFAULT_NEWSTATUS_JIFENSHANGCHENG"));
  EXPECT_TRUE(HMNewStatus::sharedInstance().isMoreNew());
  EXPECT_FALSE(HMNewStatus::sharedInstance().isJiFenShanChengNew());
}
