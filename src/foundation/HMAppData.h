#pragma once
// App-wide state: which build runs and which ran before (new install, upgrade), first
// launch of the day, store version and review flags, last tab, push device token, the
// service tab's city, and whether the shell must present the login screen. Persisted
// fields are read from the preferences store on every access and written through.

#include <QString>
#include <optional>

#include "HMRegionInfo.h"

class HMAppData {
 public:
  // The one instance; its creation runs the version logic once per process.
  static HMAppData& sharedInstance();
  // Runs the version logic (tests make their own records to play several launches).
  HMAppData();

  QString strAppVersion() const;       // build number
  QString strAppShortVersion() const;  // short version
  QString strLastVersion() const;      // build that ran before the latest upgrade; null if none
  bool bAppNewInstall() const { return bAppNewInstall_; }
  bool bAppUpgrade() const { return bAppUpgrade_; }

  bool bAppNewVersion() const;
  void setBAppNewVersion(bool v);
  QString appStoreUrl() const;
  void setAppStoreUrl(const QString& v);  // null removes
  // YES on the first reading of each calendar day (device time zone), then NO.
  bool bAppFirstLaunchOfTheDay();
  bool bAppInReview() const;  // YES until the review answer was stored once
  void setBAppInReview(bool v);
  bool bAppActivition() const;
  void setBAppActivition(bool v);
  bool bSalesInviteCode() const;
  void setBSalesInviteCode(bool v);
  qint64 lastAppTab() const;  // 10 remote, 20 service (default), 30 mine
  void setLastAppTab(qint64 v);
  QString deviceToken() const;  // "" when absent
  // Keeps the hexadecimal digits of the printed token ("<ab cd>" stores "abcd").
  void setDeviceToken(const QString& v);
  std::optional<HMRegionInfo> currentCity() const;
  // Stores {name: id}; nullopt removes. A region without a name or an id is refused
  // (answers false, nothing changes).
  bool setCurrentCity(const std::optional<HMRegionInfo>& region);
  bool appShouldPresentLoginView() const { return appShouldPresentLoginView_; }
  void setAppShouldPresentLoginView(bool v) { appShouldPresentLoginView_ = v; }

 private:
  bool bAppNewInstall_ = false;
  bool bAppUpgrade_ = false;
  bool appShouldPresentLoginView_ = false;
};

// Three new-item marks in the preferences store (NO when absent).
class HMNewStatus {
 public:
  static HMNewStatus& sharedInstance();

  bool isVizOvurEvevNew() const;
  void setIsVizOvurEvevNew(bool v);
  bool isJiFenShanChengNew() const;
  void setIsJiFenShanChengNew(bool v);
  bool isMoreNew() const;
  void setIsMoreNew(bool v);

 private:
  bool isVizOvurEvevNew_ = false;
  bool isJiFenShanChengNew_ = false;
  bool isMoreNew_ = false;
};
