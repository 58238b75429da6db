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

Preferences& prefs() { return Preferences::standard(); }

}  // namespace

HMAppData& HMAppData::sharedInstance() { return platform::core::AppContext::current().service<HMAppData>(); }

HMAppData::HMAppData() {
  const QString build = strAppVersion();
  const QString last = prefs().stringForKey(kLastRunVersion);
  if (!last.isNull() && last != build) {
    bAppUpgrade_ = true;
    prefs().setString(kStrLastVersion, last);
  }
  if (last.isNull()) bAppNewInstall_ = true;
  prefs().setString(kLastRunVersion, build);
  prefs().setString(kLastRunShortVersion, strAppShortVersion());
}

QString HMAppData::strAppVersion() const { return DeviceInfo::shared().appBuildNumber(); }
QString HMAppData::strAppShortVersion() const { return DeviceInfo::shared().appShortVersion(); }
QString HMAppData::strLastVersion() const { return prefs().stringForKey(kStrLastVersion); }

bool HMAppData::bAppNewVersion() const { return prefs().boolForKey(kNewVersion); }
void HMAppData::setBAppNewVersion(bool v) { prefs().setBool(kNewVersion, v); }

QString HMAppData::appStoreUrl() const { return prefs().stringForKey(kNewVersionUrl); }
void HMAppData::setAppStoreUrl(const QString& v) {
  prefs().setObject(kNewVersionUrl, v.isNull() ? QVariant() : QVariant(v));
}

bool HMAppData::bAppFirstLaunchOfTheDay() {
  auto& c = platform::core::clock();
  // The calendar year ("yyyy"), so the text is right around New Year too.
  const QString today =
      QDateTime::fromMSecsSinceEpoch(c.nowMs(), c.timeZone()).toString(QStringLiteral("yyyyMMdd"));
  if (prefs().stringForKey(kCurrentDate) == today) return false;
  prefs().setString(kCurrentDate, today);
  return true;
}

bool HMAppData::bAppInReview() const {
  return prefs().hasStoredValue(kInReview) ? prefs().boolForKey(kInReview) : true;
}
void HMAppData::setBAppInReview(bool v) { prefs().setBool(kInReview, v); }

bool HMAppData::bAppActivition() const { return prefs().boolForKey(kActivition); }
void HMAppData::setBAppActivition(bool v) { prefs().setBool(kActivition, v); }

bool HMAppData::bSalesInviteCode() const { return prefs().boolForKey(kSalesInvite); }
void HMAppData::setBSalesInviteCode(bool v) { prefs().setBool(kSalesInvite, v); }

qint64 HMAppData::lastAppTab() const {
  return prefs().hasStoredValue(kLastAppTab) ? prefs().integerForKey(kLastAppTab) : 20;
}
void HMAppData::setLastAppTab(qint64 v) { prefs().setInteger(kLastAppTab, v); }

QString HMAppData::deviceToken() const {
  const QString v = prefs().stringForKey(kDeviceToken);
  return v.isNull() ? QStringLiteral("") : v;
}
void HMAppData::setDeviceToken(const QString& v) {
  if (v.isNull()) {
    prefs().removeObjectForKey(kDeviceToken);
    return;
  }
  QString t = v;
  t.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char(' '));
  prefs().setString(kDeviceToken, t);
}

std::optional<HMRegionInfo> HMAppData::currentCity() const {
  const QVariantMap m = prefs().dictionaryForKey(kCurrentCity);
  if (m.isEmpty()) return std::nullopt;
  const auto it = m.constBegin();
  return HMRegionInfo{it.value().toString(), it.key()};
}

bool HMAppData::setCurrentCity(const std::optional<HMRegionInfo>& region) {
  if (!region) {
    prefs().removeObjectForKey(kCurrentCity);
    return true;
  }
  if (region->regionName.isEmpty() || region->regionID.isEmpty()) {
    platform::core::Log::warn(QStringLiteral("HMAppData"),
                              QStringLiteral("current city needs a region name and id"));
    return false;
  }
  prefs().setObject(kCurrentCity, QVariantMap{{region->regionName, region->regionID}});
  return true;
}

HMNewStatus& HMNewStatus::sharedInstance() { return platform::core::AppContext::current().service<HMNewStatus>(); }

bool HMNewStatus::isVizOvurEvevNew() const { return prefs().boolForKey(kNewVizOvurEvev); }
void HMNewStatus::setIsVizOvurEvevNew(bool v) {
  isVizOvurEvevNew_ = v;
  prefs().setBool(kNewVizOvurEvev, v);
}
bool HMNewStatus::isJiFenShanChengNew() const { return prefs().boolForKey(kNewJiFen); }
void HMNewStatus::setIsJiFenShanChengNew(bool v) {
  isJiFenShanChengNew_ = v;
  prefs().setBool(kNewJiFen, v);
}
bool HMNewStatus::isMoreNew() const { return prefs().boolForKey(kNewMore); }
void HMNewStatus::setIsMoreNew(bool v) {
  isMoreNew_ = v;
  prefs().setBool(kNewMore, v);
}
