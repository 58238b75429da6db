/*
 * Keeps small facts about the app in the preferences store, one key for each, so that they outlast
 * a run. Most getters read the store at each call and hold nothing themselves. The upgrade and
 * new-install flags differ: the constructor works them out by comparing the build stored by the
 * last run with the present one, then overwrites the stored build, so they belong to this
 * instance. HMNewStatus keeps its marks in the same store.
 */
#include "HMAppData.h"

#include "platform/core/AppContext.h"

#include <QDateTime>

#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"

using platform::core::DeviceInfo;
using platform::core::Preferences;

namespace {

// These texts are the names under which values already lie in the store, so changing one loses its
// value. A new text for this key would make the next start look like a new install.
const QString kLastRunVersion = QStringLiteral("USERDEFAULT_APP_LAST_RUN_VERSION");
const QString kLastRunShortVersion = QStringLiteral("USERDEFAULT_APP_LAST_RUN_SHORT_VERSION");
const QString kStrLastVersion = QStringLiteral("USERDEFAULT_APP_STR_LAST_VERSION");
const QString kNewVersion = QStringLiteral("USERDEFAULT_NEW_VERSION_AVAILABLE");
const QString kNewVersionUrl = QStringLiteral("USERDEFAULT_NEW_VERSION_URL");
const QString kCurrentDate = QStringLiteral("USERDEFAULT_CURRENT_DATE");
const QString kInReview = QStringLiteral("USERDEFAULT_APP_IN_REVIEW");
const QString kActivition = QStringLiteral("USERDEFAULT_APP_ACTIVITION_STATUS");
const QString kSalesInvite = QStringLiteral("USERDEFAULT_SALES_INVITE_STATUS");
const QString kLastAppTab = QStringLiteral("USERDEFAULT_LAST_APP_TAB");
const QString kDeviceToken = QStringLiteral("USERDEFAULT_DEVICE_TOKEN");
const QString kCurrentCity = QStringLiteral("USERDEFAULT_CURRENT_CITY");

const QString kNewVizOvurEvev = QStringLiteral("USERDEFAULT_NEWSTATUS_VIZOVUREVEV");
const QString kNewJiFen = QStringLiteral("USERDEFAULT_NEWSTATUS_JIFENSHANGCHENG");
const QString kNewMore = QStringLiteral("USERDEFAULT_NEWSTATUS_MORE");

Preferences& appDataPrefs() { return Preferences::standard(); }

}  // namespace

HMAppData& HMAppData::sharedInstance() { return platform::core::AppContext::current().service<HMAppData>(); }

HMAppData::HMAppData() {
  const QString build = strAppVersion();
  const QString last = appDataPrefs().stringForKey(kLastRunVersion);
  // With "41" stored and build "42" running, the upgrade flag is set and "41" is kept as the last
  // version. The next start of "42" finds equal builds, leaves the flag off and still answers "41"
  // from strLastVersion.
  if (!last.isNull() && last != build) {
    bAppUpgrade_ = true;
    appDataPrefs().setString(kStrLastVersion, last);
  }
  // Null stands for a build that was never stored, which is how a first run is told from an
  // upgrade.
  if (last.isNull()) bAppNewInstall_ = true;
  // This must come after the comparison above; written earlier, it would make each start look like
  // a repeat of the same build.
  appDataPrefs().setString(kLastRunVersion, build);
  appDataPrefs().setString(kLastRunShortVersion, strAppShortVersion());
}

QString HMAppData::strAppVersion() const { return DeviceInfo::shared().appBuildNumber(); }
QString HMAppData::strAppShortVersion() const { return DeviceInfo::shared().appShortVersion(); }
QString HMAppData::strLastVersion() const { return appDataPrefs().stringForKey(kStrLastVersion); }

bool HMAppData::bAppNewVersion() const { return appDataPrefs().boolForKey(kNewVersion); }
void HMAppData::setBAppNewVersion(bool v) { appDataPrefs().setBool(kNewVersion, v); }

QString HMAppData::appStoreUrl() const { return appDataPrefs().stringForKey(kNewVersionUrl); }
void HMAppData::setAppStoreUrl(const QString& v) {
  // QVariant(v) would be a valid variant even for a null string, so null is passed on as an
  // invalid one.
  appDataPrefs().setObject(kNewVersionUrl, v.isNull() ? QVariant() : QVariant(v));
}

// Asking has an effect: the answer true also records the day, and a second call on that day gets
// false. A caller that needs the answer twice has to keep it.
bool HMAppData::bAppFirstLaunchOfTheDay() {
  auto& c = platform::core::clock();
  // The calendar year ("yyyy"), so the text is right around New Year too.
  const QString today =
      QDateTime::fromMSecsSinceEpoch(c.nowMs(), c.timeZone()).toString(QStringLiteral("yyyyMMdd"));
  // Only equality counts, so a clock set back to an earlier date also starts a new day.
  if (appDataPrefs().stringForKey(kCurrentDate) == today) return false;
  appDataPrefs().setString(kCurrentDate, today);
  return true;
}

bool HMAppData::bAppInReview() const {
  // Until a value is stored the app counts as in review. The separate test is needed because
  // boolForKey alone does not tell a stored false from a missing value.
  return appDataPrefs().hasStoredValue(kInReview) ? appDataPrefs().boolForKey(kInReview) : true;
}
void HMAppData::setBAppInReview(bool v) { appDataPrefs().setBool(kInReview, v); }

bool HMAppData::bAppActivition() const { return appDataPrefs().boolForKey(kActivition); }
void HMAppData::setBAppActivition(bool v) { appDataPrefs().setBool(kActivition, v); }

bool HMAppData::bSalesInviteCode() const { return appDataPrefs().boolForKey(kSalesInvite); }
void HMAppData::setBSalesInviteCode(bool v) { appDataPrefs().setBool(kSalesInvite, v); }

qint64 HMAppData::lastAppTab() const {
  // The default 20 is the tag of the service tab, kServiceTab in HMMainVC.
  return appDataPrefs().hasStoredValue(kLastAppTab) ? appDataPrefs().integerForKey(kLastAppTab)
                                                    : 20;
}
void HMAppData::setLastAppTab(qint64 v) { appDataPrefs().setInteger(kLastAppTab, v); }

QString HMAppData::deviceToken() const {
  const QString v = appDataPrefs().stringForKey(kDeviceToken);
  // A missing token is answered as an empty string, so callers need not tell null from empty.
  return v.isNull() ? QStringLiteral("") : v;
}
void HMAppData::setDeviceToken(const QString& v) {
  if (v.isNull()) {
    appDataPrefs().removeObjectForKey(kDeviceToken);
    return;
  }
  QString t = v;
  // Takes the brackets and spaces out of a token printed as grouped hex: "<12ab 34cd>" is stored
  // as "12ab34cd".
  t.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char(' '));
  appDataPrefs().setString(kDeviceToken, t);
}

std::optional<HMRegionInfo> HMAppData::currentCity() const {
  const QVariantMap m = appDataPrefs().dictionaryForKey(kCurrentCity);
  if (m.isEmpty()) return std::nullopt;
  // The map holds a single entry with the region's name as key and its id as value, so the first
  // entry is the whole city. HMRegionInfo takes the id first.
  const auto it = m.constBegin();
  return HMRegionInfo{it.value().toString(), it.key()};
}

bool HMAppData::setCurrentCity(const std::optional<HMRegionInfo>& region) {
  if (!region) {
    appDataPrefs().removeObjectForKey(kCurrentCity);
    return true;
  }
  // Both parts are needed to rebuild the city later. An incomplete one is refused with false, and
  // the city stored before stays.
  if (region->regionName.isEmpty() || region->regionID.isEmpty()) {
    platform::core::Log::warn(QStringLiteral("HMAppData"),
                              QStringLiteral("current city needs a region name and id"));
    return false;
  }
  // A fresh map with one entry is stored instead of adding to the old one, since currentCity reads
  // only the first entry.
  appDataPrefs().setObject(kCurrentCity, QVariantMap{{region->regionName, region->regionID}});
  return true;
}

HMNewStatus& HMNewStatus::sharedInstance() { return platform::core::AppContext::current().service<HMNewStatus>(); }

bool HMNewStatus::isVizOvurEvevNew() const { return appDataPrefs().boolForKey(kNewVizOvurEvev); }
void HMNewStatus::setIsVizOvurEvevNew(bool v) {
  // The setters of this class write the field and the store, while the getters answer from the
  // store, so a mark set in an earlier run is still seen.
  isVizOvurEvevNew_ = v;
  appDataPrefs().setBool(kNewVizOvurEvev, v);
}
bool HMNewStatus::isJiFenShanChengNew() const { return appDataPrefs().boolForKey(kNewJiFen); }
void HMNewStatus::setIsJiFenShanChengNew(bool v) {
  isJiFenShanChengNew_ = v;
  appDataPrefs().setBool(kNewJiFen, v);
}
bool HMNewStatus::isMoreNew() const { return appDataPrefs().boolForKey(kNewMore); }
void HMNewStatus::setIsMoreNew(bool v) {
  isMoreNew_ = v;
  appDataPrefs().setBool(kNewMore, v);
}
