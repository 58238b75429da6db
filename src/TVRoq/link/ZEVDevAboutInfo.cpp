/*
 * Sends questions through the shared UDP channel and copies the answers into the shared state. An
 * answer comes back through the channel's information delegate, so this object registers itself
 * before it asks. The type question and the dongle-update question each start a one-shot timer
 * that their answer stops; the other questions have no time limit here. The type goes to the
 * caller's completion, while the remaining answers are written straight into the state.
 */
#include "ZEVDevAboutInfo.h"

#include "ZEVCurState.h"
#include "ZEVDevModel.h"
#include "ZEVMessageCodec.h"
#include "ZEVUdpSocket.h"

namespace {

constexpr qint64 kQuestionMs = 5000;

ZEVCurState& devAboutInfoState() { return ZEVCurState::sharedManager(); }
ZEVUdpSocket& channel() { return ZEVUdpSocket::sharedManager(); }

// A member as text: numbers in their decimal form, absent members null.
QString text(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isString()) return v.toString();
  // 17 significant digits keep whole numbers of that length out of exponent form: 1048576 gives
  // "1048576", where the default six digits would give "1.04858e+06".
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  // Null, arrays and objects end here too, so a caller cannot tell them from an absent member.
  return QString();
}

}  // namespace

void ZEVDevAboutInfo::becomeInfoDelegate() { channel().setInfoDelegate(this); }

void ZEVDevAboutInfo::ZEVDevGetType(TypeCompletion completion) {
  typeBlock_ = std::move(completion);
  // Started before the question goes out, so that even an answer delivered during the send finds a
  // running timer to stop.
  typeTimer_.startOnce(kQuestionMs, [this] { getTypeOutTime(); });
  becomeInfoDelegate();
  channel().ZEVGetDevType();
}

void ZEVDevAboutInfo::ZEVDevGetInfoWithType(int type) {
  ZEVCurState& s = devAboutInfoState();
  switch (type) {
    case ZEVDeviceZevcast:
      // Called without a completion, which also replaces one stored earlier, so a time-out passes
      // silently.
      ZEVCheckDongleUpdateInfo();
      s.setM_deviceIP(QLatin1String(""));
      becomeInfoDelegate();
      channel().ZEVGetDongleIpInfo();
      break;
    case ZEVDeviceZevdgtv:
      // Drops the previous device's MAC. An empty value posts no notification; observers hear
      // NOTIFICATION_GETMACSUCCESS only once a non-empty MAC is set.
      s.setM_deviceMac(QLatin1String(""));
      becomeInfoDelegate();
      channel().ZEVGetDGTVAbout();
      s.setM_deviceIP(QLatin1String(""));
      becomeInfoDelegate();
      channel().ZEVGetDongleIpInfo();
      becomeInfoDelegate();
      channel().ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_GET_DONGLEINFO"),
                                       QLatin1String(""));
      break;
    case ZEVDeviceLinuxTV:
    case ZEVDeviceThirdPartTV:
      s.setM_deviceMac(QLatin1String(""));
      ZEVCheckDongleUpdateInfo();
      break;
    case ZEVDeviceAndroidTV:
    case ZEVDeviceTVRqTV:
    case ZEVDeviceAndroidTVNew:
      s.setM_deviceMac(QLatin1String(""));
      becomeInfoDelegate();
      channel().ZEVGetDGTVAbout();
      becomeInfoDelegate();
      // The service flag picks the questions: one dongle-info command for the new service,
      // otherwise app info followed by the seek model.
      if (s.m_isNewDEService()) {
        channel().ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_GET_DONGLEINFO"),
                                         QLatin1String(""));
      } else {
        channel().ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_GET_APPINFO"),
                                         QLatin1String(""));
        becomeInfoDelegate();
        channel().ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_PLAYER_SEEKMODEL"),
                                         QLatin1String(""));
      }
      break;
    default:  // 7, 8 and any other code: nothing to ask
      break;
  }
}

void ZEVDevAboutInfo::ZEVCheckDongleUpdateInfo(DongleCompletion completion) {
  dongleBlock_ = std::move(completion);
  dongleTimer_.startOnce(kQuestionMs, [this] { checkDongleUpdateTimeOut(); });
  becomeInfoDelegate();
  channel().ZEVGetDongleUpdateInfo();
}

void ZEVDevAboutInfo::ZEVDeviceType(const QJsonValue& devType) {
  typeTimer_.stop();
  QString type;
  if (devType.isString()) {
    type = devType.toString();
  } else if (devType.isDouble()) {
    type = QString::number(devType.toDouble(), 'g', 17);
  }
  // A type that is neither text nor number still counts as an answer: the completion gets a null
  // string and no error.
  if (typeBlock_) typeBlock_(type, std::nullopt);
}

void ZEVDevAboutInfo::ZEVDeviceTypeFailed() {
  typeTimer_.stop();
  if (typeBlock_) typeBlock_(std::nullopt, QStringLiteral("获取设备类型失败"));
}

void ZEVDevAboutInfo::getTypeOutTime() {
  typeTimer_.stop();
  if (typeBlock_) typeBlock_(std::nullopt, QStringLiteral("获取设备类型超时"));
}

void ZEVDevAboutInfo::ZEVDongleIpInfo(const QJsonObject& info) {
  devAboutInfoState().setM_deviceIP(text(info, "routerIp"));
}

// Each field is overwritten even when its member is absent, which leaves it null. MAC and password
// are also written by the dongle-update answer, so whichever arrives last wins.
void ZEVDevAboutInfo::ZEVDGTVAboutInfo(const QJsonObject& info) {
  ZEVCurState& s = devAboutInfoState();
  s.setM_deviceMac(text(info, "mac"));
  s.setM_deviceModel(text(info, "model"));
  s.setM_devicePwd(text(info, "devPwd"));
}

void ZEVDevAboutInfo::ZEVDongleUpdateInfo(const QJsonObject& info) {
  dongleTimer_.stop();
  ZEVCurState& s = devAboutInfoState();
  s.setM_deviceVer(text(info, "version"));
  s.setM_deviceSN(text(info, "devSN"));
  s.setM_deviceMac(text(info, "mac"));
  s.setM_devicePwd(text(info, "apPwd"));
}

void ZEVDevAboutInfo::checkDongleUpdateTimeOut() {
  dongleTimer_.stop();
  if (dongleBlock_) dongleBlock_(std::nullopt, QStringLiteral("检测超时"));
}

void ZEVDevAboutInfo::zevAlertOkBtnClick() {
  // The setter posts on every call, so observers hear of the cleared flag before the update is
  // ordered.
  devAboutInfoState().setM_dongleHaveNewVer(false);
  ZEVDongleUpgrade upgrade;
  upgrade.url = text(dgInfoDic_, "download_url");
  upgrade.md5 = text(dgInfoDic_, "md5");
  upgrade.desc = QLatin1String("");
  upgrade.fileSize = text(dgInfoDic_, "filesize");
  upgrade.version = text(dgInfoDic_, "final_version");
  upgrade.owner = text(dgInfoDic_, "package_owner");
  channel().ZEVUpdateDongle_MD5_desc_fileSize_version_owner(upgrade);
}
