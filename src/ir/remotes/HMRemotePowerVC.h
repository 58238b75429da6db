#pragma once
// The amplifier remote screen (type 6): power and mute at the top, the volume pad in
// the middle, play, previous and next at the bottom.

#include <QPointer>

#include "HMNormalButton.h"
#include "HMPowerPanView.h"
#include "HMRemoteKeyScreen.h"

class HMRemotePowerVC : public HMRemoteKeyScreen, public HMPowerPanViewDelegate {
  Q_OBJECT
 public:
  explicit HMRemotePowerVC(CLDevicePtr device, QObject* parent = nullptr)
      : HMRemoteKeyScreen(std::move(device), parent) {}

  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("amp"); }

  HMNormalButton* power() const { return key<HMNormalButton>("power"); }
  HMNormalButton* mute() const { return key<HMNormalButton>("mute"); }
  HMNormalButton* play() const { return key<HMNormalButton>("play"); }
  HMNormalButton* pre() const { return key<HMNormalButton>("pre"); }
  HMNormalButton* next() const { return key<HMNormalButton>("next"); }
  HMPowerPanView* pan() const { return pan_; }

  void onVolumMinusClicked() override { sendKey("volumMinus", "音量-"); }
  void onVolumPlusClicked() override { sendKey("volumPlus", "音量+"); }
  static QRectF panFrame(const remotekeys::ScreenMetrics& m);

 protected:
  void initViews() override;

 private:
  QPointer<HMPowerPanView> pan_;
};
