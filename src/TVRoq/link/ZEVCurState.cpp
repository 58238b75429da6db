/*
 * Holds what is known about the current TV and announces changes by notification. The setters here
 * that post store their field first, so an observer finds the new value. startConnectDevice hands
 * the active model to a connect object made on first use; its results come back through OwnConnect
 * to the zevDevConnect methods, which clear the model and post the outcome. The labels for setting
 * keys are filled in once at construction, and the user's switches go straight to the stored
 * preferences.
 */
#include "ZEVCurState.h"

#include <QObject>
#include <mutex>
#include <utility>

#include "ZEVDevConnect.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/kits/LocalNotifications.h"

namespace {

void curStatePost(const char* name) {
  platform::core::NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
}

// (key without the "ZEV_CFG_TV_" prefix, label)
const std::pair<const char*, const char*> kLabels[] = {
    {"TVNAME", "本机名称"},
    {"VOLUME", "音量"},
    {"BRIGHTNESS", "亮度"},
    {"CONTRAST", "对比度"},
    {"AUDIO_MUTE", "静音"},
    {"COLOR", "彩色"},
    {"SHARPNESS", "清晰度"},
    {"COLOR_TEMPERATURE", "色温"},
    {"DNR", "图像降噪"},
    {"PICTURE_MODE", "图像模式"},
    {"SURROUND", "环绕声"},
    {"SUBWOOFER", "重低音"},
    {"SOUND_MODE", "声音模式"},
    {"WALL_SOUND_EFFECTS", "壁挂音效"},
    {"SOUND_SPDIF", "SPDIF输出"},
    {"SOURCE_SELECT", "信号源"},
    {"BOOT_SOURCE", "开机通道"},
    {"SLEEP_TIMER", "睡眠时间"},
    {"VOICE_READER", "语音阅读"},
    {"ENUM_SOURCE", "信号源"},
    {"ENUM_AUTO_POWEROFF", "自动关机"},
    {"COLOR_TEMPERATURE_WARM", "暖色"},
    {"COLOR_TEMPERATURE_STANDARD", "标准"},
    {"COLOR_TEMPERATURE_COOL", "冷色"},
    {"DNR_OFF", "关"},
    {"DNR_LOW", "弱"},
    {"DNR_MID", "中"},
    {"DNR_HIGH", "强"},
    {"DNR_AUTO", "自动"},
    {"PICTURE_MODE_VIVID", "亮丽"},
    {"PICTURE_MODE_GENTLE", "柔和"},
    {"PICTURE_MODE_USER", "自设"},
    {"PICTURE_MODE_STANDARD", "标准"},
    {"PICTURE_MODE_4K_CINEMA", "4K影院"},
    {"SOUND_MODE_STANDARD", "标准"},
    {"SOUND_MODE_NEWS", "新闻"},
    {"SOUND_MODE_MUSIC", "音乐"},
    {"SOUND_MODE_MOVIE", "电影"},
    {"SOUND_MODE_3D_MOVIE_EFFECT", "4K影院音效"},
    {"SOUND_MODE_USER", "自设"},
    {"SOUND_SPDIF_SOURCE", "源码输出"},
    {"SOUND_SPDIF_PCM", "PCM"},
    {"SOURCE_DTV", "有线数字"},
    {"SOURCE_DTVDTMB", "地面数字"},
    {"SOURCE_ATV", "模拟电视"},
    {"SOURCE_AV1", "视频1"},
    {"SOURCE_AV2", "视频2"},
    {"SOURCE_HDMI1", "HDMI1"},
    {"SOURCE_HDMI2", "HDMI2"},
    {"SOURCE_HDMI3", "HDMI3/MHL"},
    {"SOURCE_PC", "电脑"},
    {"SOURCE_YUV", "分量"},
    {"SOURCE_IPLIVE", "网络电视"},
    {"SOURCE_IPTV", "IPTV"},
    {"SOURCE_IPDEMO", "IPTV DEMO"},
    {"SOURCE_4K_HDMI1", "4K HDMI1"},
    {"SOURCE_4K_HDMI2", "4K HDMI2"},
    {"SOURCE_4K_HDMI3", "4K HDMI3/MHL"},
    {"BOOT_SOURCE_REMEMBER", "记忆"},
    {"BOOT_SOURCE_ATV", "模拟电视"},
    {"BOOT_SOURCE_DTV", "有线数字"},
    {"BOOT_SOURCE_DTVDTMB", "地面数字"},
    {"BOOT_SOURCE_AV1", "视频1"},
    {"BOOT_SOURCE_AV2", "视频2"},
    {"BOOT_SOURCE_YUV", "分量"},
    {"BOOT_SOURCE_HDMI1", "HDMI1"},
    {"BOOT_SOURCE_HDMI2", "HDMI2"},
    {"BOOT_SOURCE_HDMI3", "HDMI3/MHL"},
    {"BOOT_SOURCE_PC", "电脑"},
    {"BOOT_SOURCE_IPLIVE", "网络电视"},
    {"BOOT_SOURCE_IPTV", "IPTV"},
    {"BOOT_SOURCE_IPDEMO", "IPTV DEMO"},
    {"BOOT_SOURCE_4K_HDMI1", "4K HDMI1"},
    {"BOOT_SOURCE_4K_HDMI2", "4K HDMI2"},
    {"BOOT_SOURCE_4K_HDMI3", "4K HDMI3/MHL"},
    {"SLEEP_TIMER_OFF", "无"},
    {"SLEEP_TIMER_5_MINUTES", "5分钟"},
    {"SLEEP_TIMER_15_MINUTES", "15分钟"},
    {"SLEEP_TIMER_30_MINUTES", "30分钟"},
    {"SLEEP_TIMER_60_MINUTES", "60分钟"},
    {"SLEEP_TIMER_90_MINUTES", "90分钟"},
    {"SLEEP_TIMER_120_MINUTES", "120分钟"},
    {"ENUM_AUTO_SUSPEND", "自动待机"},
    {"ENUM_AUTO_SUSPEND_FIVE", "5分钟"},
    {"ENUM_AUTO_SUSPEND_TEN", "10分钟"},
    {"ENUM_AUTO_SUSPEND_THIRTY", "30分钟"},
    {"ENUM_AUTO_SUSPEND_FREE", "闲时待机"},
    {"ENUM_IMAGE_MODE", "图像模式"},
    {"ENUM_IMAGE_MODE_BRIGHT", "亮丽"},
    {"ENUM_IMAGE_MODE_SOFT", "柔和"},
    {"ENUM_IMAGE_MODE_CUSTOM", "自设"},
    {"ENUM_IMAGE_MODE_STANDARD", "标准"},
    {"ENUM_IMAGE_MODE_EYEPROTECTION", "护眼模式"},
    {"RANGE_IMAGE_BRIGHTNESS", "亮度"},
    {"RANGE_IMAGE_CONTRAST", "对比度"},
    {"RANGE_IMAGE_COLOR", "彩色"},
    {"RANGE_IMAGE_DEFINITION", "清晰度"},
    {"RANGE_IMAGE_BACKLIGHT", "背光"},
    {"SWITCH_IMAGE_SCENECHANGE", "场景屏变"},
    {"SWITCH_AUDIO_SRS", "环绕声"},
    {"SWITCH_AUDIO_LOUD", "清脆人声"},
    {"SWITCH_AUDIO_BASS", "低音提升"},
    {"ENUM_AUDIO_MODE", "声音模式"},
    {"ENUM_AUDIO_MODE_CUSTOM", "自设"},
    {"ENUM_AUDIO_MODE_STANDARD", "标准"},
    {"ENUM_AUDIO_MODE_NEWS", "新闻"},
    {"ENUM_AUDIO_MODE_MUSIC", "音乐"},
    {"ENUM_AUDIO_MODE_MOVIE", "电影"},
    {"ENUM_SOURCE_PLAYBACK", "多媒体"},
    {"ENUM_SOURCE_HDMI1", "HDMI1"},
    {"ENUM_SOURCE_HDMI2", "HDMI2"},
    {"ENUM_SOURCE_AV", "AV"},
    {"ENUM_AUTO_POWEROFF_ONEDAY", "1天"},
    {"ENUM_AUTO_POWEROFF_TWODAY", "2天"},
};

}  // namespace

ZEVCurState& ZEVCurState::sharedManager() {
  return platform::core::AppContext::current().service<ZEVCurState>();
}

// The connect delegate of the state's own connect object (a QObject, so the connect
// object can follow it weakly).
struct ZEVCurState::OwnConnect : public QObject, public ZEVDevConnectDelegate {
  explicit OwnConnect(ZEVCurState& s) : state(s) {}
  void zevDevConnectFinished() override { state.zevDevConnectFinished(); }
  void zevDevConnectFailed() override { state.zevDevConnectFailed(); }
  void zevDevConnectMax() override { state.zevDevConnectMax(); }

  ZEVCurState& state;
  ZEVDevConnect connect;
};

ZEVCurState::ZEVCurState() { initTVLinkDic(); }

// Defaulted here, below the definition of OwnConnect, because destroying the object held in
// ownConnect_ needs its complete type.
ZEVCurState::~ZEVCurState() = default;

ZEVDevConnect& ZEVCurState::devConnect() {
  // Only the object is made here; its delegate is set in startConnectDevice. A caller that uses
  // the returned object directly must not count on results reaching this state before that has
  // run.
  if (!ownConnect_) ownConnect_ = std::make_unique<OwnConnect>(*this);
  return ownConnect_->connect;
}

void ZEVCurState::startConnectDevice() {
  // devConnect() creates ownConnect_, and C++17 evaluates it before the argument, so get() is not
  // null even on the first call. Reading the pointer into a variable before this line would break
  // that.
  devConnect().setConnDelegate(static_cast<ZEVDevConnectDelegate*>(ownConnect_.get()));
  // The active model must be set before each start: success and failure both reset it to null, so
  // a second start without a new model would pass null.
  devConnect().zevConnectDev(m_activeModel());
}

void ZEVCurState::initTVLinkDic() {
  const QString prefix = QStringLiteral("ZEV_CFG_TV_");
  for (const auto& [key, label] : kLabels) {
    // The table holds keys without their prefix: "VOLUME" is stored as "ZEV_CFG_TV_VOLUME" with
    // the label "音量". Labels are decoded as UTF-8 because they hold Chinese text; the keys are
    // plain ASCII.
    linkDic_.insert(prefix + QLatin1String(key), QString::fromUtf8(label));
  }
  // These two keys map to booleans while the table's entries map to text, so a reader of the
  // dictionary must be ready for both kinds of value.
  linkDic_.insert(prefix + QStringLiteral("ON_MODE"), true);
  linkDic_.insert(prefix + QStringLiteral("OFF_MODE"), false);
}

void ZEVCurState::setM_isConnected(bool v) {
  // There is no comparison with the old value: setting true twice posts twice. Observers, such as
  // the one that renews the media server's peer rule, must therefore bear repeats.
  isConnected_ = v;
  curStatePost("NOTIFICATION_CONNECTSTATECHANGE");
}

void ZEVCurState::setM_dongleHaveNewVer(bool v) {
  dongleHaveNewVer_ = v;
  curStatePost("NOTIFICATION_NEWDONGLEVER");
}

void ZEVCurState::setM_deviceMac(const QString& v) {
  deviceMac_ = v;
  // An empty address is stored without a notification, so clearing it on a disconnect does not
  // pass for a successful lookup.
  if (!v.isEmpty()) curStatePost("NOTIFICATION_GETMACSUCCESS");
}

void ZEVCurState::setM_deviceName(const QString& v) {
  deviceName_ = v;
  // As with the MAC, clearing the name is silent; code that must notice an empty name has to read
  // the field.
  if (!v.isEmpty()) curStatePost("NOTIFICATION_DEVICENAME_CHANGE");
}

void ZEVCurState::setUserSet_key(bool value, const QString& key) {
  platform::core::Preferences::standard().setBool(key, value);
}

bool ZEVCurState::getUserSetByKey(const QString& key) const {
  return platform::core::Preferences::standard().boolForKey(key);
}

void ZEVCurState::zevDevConnectFinished() {
  // The model is cleared before the post, so an observer of the success no longer finds it here
  // and can set a new one without having it wiped afterwards.
  setM_activeModel(nullptr);
  curStatePost("NOTIFICATION_ADB_CONNECTEDSUCCESS");
}

void ZEVCurState::zevDevConnectFailed() {
  // The order is the reverse of the success case: an observer called during the post can still
  // read which model failed, but a model it sets there is cleared by the next line.
  curStatePost("NOTIFICATION_ADB_CONNECTEDFAILED");
  setM_activeModel(nullptr);
}

// Reported as an ordinary failure, so observers cannot tell the two cases apart.
void ZEVCurState::zevDevConnectMax() { zevDevConnectFailed(); }

bool ZEVCurState::adbLocalNotification() {
  platform::kits::LocalNotification n;
  // Due one second after the present time of the platform clock: at 5000 ms it is set for 6000 ms.
  n.fireDateMs = platform::core::clock().nowMs() + 1000;
  n.timeZone = QLatin1String("");  // the default zone
  n.soundName = QString::fromLatin1(platform::kits::LocalNotifications::kDefaultSoundName);
  n.alertBody = QStringLiteral("视途TV版安装成功，来体验一下吧");
  n.applicationIconBadgeNumber = 1;
  // This entry marks the notification, so that code receiving it can tell it from others by the
  // key.
  n.userInfo = {{QStringLiteral("NOTIFICATION_ADB_LOCAL"), true}};
  return platform::kits::LocalNotifications::shared().scheduleLocalNotification(n);
}
