#pragma once
// The one process-wide record of the connected TV and of the TV module's per-process
// flags, counters and memory caches. Used on the main thread.

#include <QCache>
#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <memory>

#include "ZEVDevModel.h"

class ZEVDevConnect;

#define ZEV_STATE_FIELD(Type, name, Setter, start) \
 public:                                           \
  const Type& name() const { return name##_; }     \
  void Setter(const Type& v) { name##_ = v; }      \
                                                   \
 private:                                          \
  Type name##_ = start;

class ZEVCurState {
 public:
  // The shared instance, made on first use.
  static ZEVCurState& sharedManager();
  // Tests: replaces the shared instance by a fresh one with the start values.

  ZEVCurState();
  ~ZEVCurState();
  ZEVCurState(const ZEVCurState&) = delete;
  ZEVCurState& operator=(const ZEVCurState&) = delete;

  // Observed fields: every set posts its notification (see the setters).
  bool m_isConnected() const { return isConnected_; }
  // Posts "NOTIFICATION_CONNECTSTATECHANGE" on every call, also without a change.
  void setM_isConnected(bool v);
  bool m_dongleHaveNewVer() const { return dongleHaveNewVer_; }
  // Posts "NOTIFICATION_NEWDONGLEVER" on every call.
  void setM_dongleHaveNewVer(bool v);
  const QString& m_deviceMac() const { return deviceMac_; }
  // Posts "NOTIFICATION_GETMACSUCCESS" when the new value is not empty.
  void setM_deviceMac(const QString& v);
  const QString& m_deviceName() const { return deviceName_; }
  // Posts "NOTIFICATION_DEVICENAME_CHANGE" when the new value is not empty.
  void setM_deviceName(const QString& v);

  // Labels of the TV setting keys ("ZEV_CFG_TV_…"); the two mode keys hold booleans.
  QVariantMap& m_linkDic() { return linkDic_; }
  const QVariantMap& m_linkDic() const { return linkDic_; }
  void initTVLinkDic();

  // User switches ("USERSET_…") in the preferences store.
  void setUserSet_key(bool value, const QString& key);
  bool getUserSetByKey(const QString& key) const;

  // Results of the state's own connect: clear m_activeModel and post
  // "NOTIFICATION_ADB_CONNECTEDSUCCESS" / "NOTIFICATION_ADB_CONNECTEDFAILED".
  void zevDevConnectFinished();
  void zevDevConnectFailed();
  void zevDevConnectMax();

  // Schedules the "installed" local notice of the TV-side app: in 1.0 s, default zone
  // and sound, badge 1, user information {"NOTIFICATION_ADB_LOCAL": true}. Answers false,
  // scheduling nothing, when the user has refused notifications.
  bool adbLocalNotification();
  // The state's own connect object (made on first use), used only by startConnectDevice.
  ZEVDevConnect& devConnect();
  // Connects to m_activeModel with the own connect object; its results arrive above.
  void startConnectDevice();

  // Decoded-image memory caches (count limit 100 each).
  QCache<QString, QImage>& m_recommendImgCache() { return recommendImgCache_; }
  QCache<QString, QImage>& m_otherImgCache() { return otherImgCache_; }

 private:
  bool isConnected_ = false;
  bool dongleHaveNewVer_ = false;
  QString deviceMac_{QLatin1String("")};
  QString deviceName_{QLatin1String("")};
  QVariantMap linkDic_;
  QCache<QString, QImage> recommendImgCache_{100};
  QCache<QString, QImage> otherImgCache_{100};
  // The own connect object and the delegate that hands its results to this state.
  struct OwnConnect;
  std::unique_ptr<OwnConnect> ownConnect_;

  ZEV_STATE_FIELD(int, m_deviceType, setM_deviceType, ZEVDeviceUnknown)
  ZEV_STATE_FIELD(bool, m_isNewDEService, setM_isNewDEService, true)
  ZEV_STATE_FIELD(QString, m_connectIp, setM_connectIp, QLatin1String(""))
  ZEV_STATE_FIELD(QString, m_deviceIP, setM_deviceIP, QLatin1String(""))
  ZEV_STATE_FIELD(qint64, m_devicePort, setM_devicePort, 0)
  ZEV_STATE_FIELD(QString, m_currentSSID, setM_currentSSID, QLatin1String(""))
  ZEV_STATE_FIELD(QString, m_deviceSN, setM_deviceSN, QLatin1String(""))
  ZEV_STATE_FIELD(QString, m_deviceVer, setM_deviceVer, QLatin1String(""))
  ZEV_STATE_FIELD(QString, m_devicePwd, setM_devicePwd, QLatin1String(""))
  ZEV_STATE_FIELD(QString, m_deviceModel, setM_deviceModel, QString())  // none at start
  ZEV_STATE_FIELD(QString, m_refusedConnect, setM_refusedConnect, QLatin1String(""))
  ZEV_STATE_FIELD(bool, m_isOperSearch, setM_isOperSearch, false)
  ZEV_STATE_FIELD(bool, m_isOperConnect, setM_isOperConnect, false)
  ZEV_STATE_FIELD(bool, m_isRouter, setM_isRouter, false)
  ZEV_STATE_FIELD(QString, m_routerName, setM_routerName, QLatin1String(""))
  ZEV_STATE_FIELD(bool, m_isNotAutoConnect, setM_isNotAutoConnect, false)
  ZEV_STATE_FIELD(std::shared_ptr<ZEVDevModel>, m_activeModel, setM_activeModel, nullptr)
  ZEV_STATE_FIELD(bool, m_isReview, setM_isReview, false)
  ZEV_STATE_FIELD(bool, m_isTVRqTVInstalled, setM_isTVRqTVInstalled, false)
  ZEV_STATE_FIELD(bool, m_isDeviceView, setM_isDeviceView, false)
  ZEV_STATE_FIELD(bool, m_isOpenRemote, setM_isOpenRemote, false)
  ZEV_STATE_FIELD(bool, m_isOpenBrowser, setM_isOpenBrowser, false)
  ZEV_STATE_FIELD(bool, m_isPlayingMusic, setM_isPlayingMusic, false)
  ZEV_STATE_FIELD(float, m_curVloume, setM_curVloume, 0.0f)
  ZEV_STATE_FIELD(bool, m_imgPushStatus, setM_imgPushStatus, true)
  // The photo-library album open in the local photo pages (held as the media
  // layer's album value).
  ZEV_STATE_FIELD(QVariant, m_currentAblum, setM_currentAblum, QVariant())
  ZEV_STATE_FIELD(qint64, m_index, setM_index, 0)
  ZEV_STATE_FIELD(QString, m_lastOpenedAblum, setM_lastOpenedAblum, QString())
  ZEV_STATE_FIELD(bool, m_isShowAblum, setM_isShowAblum, false)
  ZEV_STATE_FIELD(int, m_refreshTipCount, setM_refreshTipCount, 0)
  ZEV_STATE_FIELD(int, m_jujiTipCount, setM_jujiTipCount, 0)
  ZEV_STATE_FIELD(int, m_meipaiCount, setM_meipaiCount, 0)
  ZEV_STATE_FIELD(QJsonObject, m_appInfo, setM_appInfo, QJsonObject())
  ZEV_STATE_FIELD(QJsonObject, m_resourceInfo, setM_resourceInfo, QJsonObject())
  ZEV_STATE_FIELD(QJsonObject, m_seekInfo, setM_seekInfo, QJsonObject())
  // Kept for the record; nothing reads or changes them after start.
  ZEV_STATE_FIELD(QString, m_deviceSSID, setM_deviceSSID, QLatin1String(""))
  ZEV_STATE_FIELD(QString, m_deviceDisNum, setM_deviceDisNum, QLatin1String(""))
  ZEV_STATE_FIELD(bool, m_isConnectCall, setM_isConnectCall, false)
  ZEV_STATE_FIELD(bool, m_isSaving, setM_isSaving, false)
  ZEV_STATE_FIELD(bool, m_appHaveNewVer, setM_appHaveNewVer, false)
  ZEV_STATE_FIELD(QString, m_appReleaseNotes, setM_appReleaseNotes, QLatin1String(""))
  ZEV_STATE_FIELD(QString, m_bluetoothStatus, setM_bluetoothStatus, QLatin1String(""))
  ZEV_STATE_FIELD(QRectF, m_searchFrame, setM_searchFrame, QRectF())
  ZEV_STATE_FIELD(QVariantList, m_allImages, setM_allImages, QVariantList())
  ZEV_STATE_FIELD(int, m_tipCount, setM_tipCount, 0)
  ZEV_STATE_FIELD(bool, m_isNewRepilys, setM_isNewRepilys, false)
  ZEV_STATE_FIELD(bool, m_isInFeedbackView, setM_isInFeedbackView, false)
  ZEV_STATE_FIELD(bool, m_isShowFirstTip, setM_isShowFirstTip, false)
  ZEV_STATE_FIELD(bool, m_isPlaying, setM_isPlaying, false)
  ZEV_STATE_FIELD(bool, m_isAppUpdate, setM_isAppUpdate, false)
  ZEV_STATE_FIELD(QVariant, m_loacation, setM_loacation, QVariant())
};

#undef ZEV_STATE_FIELD
