#pragma once
// Asks a freshly connected device about itself — its type, its address on the home
// network, MAC, model, hotspot password, and the dongle-upgrade facts — and writes the
// answers into ZEVCurState. Becomes the channel's information delegate before each
// question. Main thread.

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "ZEVUdpSocketDelegates.h"
#include "platform/core/Clock.h"

class ZEVDevAboutInfo : public QObject, public ZEVUdpSocketInfoDelegate {
 public:
  // (type text or none, error text or none)
  using TypeCompletion =
      std::function<void(const std::optional<QString>& type, const std::optional<QString>& error)>;
  // (value or none, error text or none)
  using DongleCompletion = std::function<void(const std::optional<QJsonObject>& value,
                                              const std::optional<QString>& error)>;

  ZEVDevAboutInfo() = default;

  // Asks the device's type; the completion hears the answer, the failure or the time-out
  // after 5 s, and stays stored: an answer after the time-out calls it again.
  void ZEVDevGetType(TypeCompletion completion);
  // Asks what the device-type code calls for.
  void ZEVDevGetInfoWithType(int type);
  // Asks the dongle-upgrade facts; the completion hears only the time-out after 5 s.
  void ZEVCheckDongleUpdateInfo(DongleCompletion completion = nullptr);

  // The channel's information answers.
  void ZEVDeviceType(const QJsonValue& devType) override;
  void ZEVDeviceTypeFailed() override;
  void ZEVDongleIpInfo(const QJsonObject& info) override;
  void ZEVDGTVAboutInfo(const QJsonObject& info) override;
  void ZEVDongleUpdateInfo(const QJsonObject& info) override;

  void getTypeOutTime();
  void checkDongleUpdateTimeOut();
  // Orders the dongle update with the facts of m_dgInfoDic.
  void zevAlertOkBtnClick();

  // The upgrade package facts for the dongle update ("download_url", "md5", "filesize",
  // "final_version", "package_owner"); nothing fills them.
  QJsonObject& m_dgInfoDic() { return dgInfoDic_; }
  bool isTypeTimerActive() const { return typeTimer_.isActive(); }
  bool isDongleTimerActive() const { return dongleTimer_.isActive(); }

 private:
  void becomeInfoDelegate();

  TypeCompletion typeBlock_;
  platform::core::Timer typeTimer_;
  DongleCompletion dongleBlock_;
  platform::core::Timer dongleTimer_;
  QJsonObject dgInfoDic_;
};
