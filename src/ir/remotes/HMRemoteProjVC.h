#pragma once
// The projector remote screen (type 9): signal source and power at the top, the wheel
// with back and menu at its lower corners, a volume bar at the bottom.

#include "HMNormalButton.h"
#include "HMRemoteKeyScreen.h"

class HMRemoteProjVC : public HMRemoteKeyScreen {
  Q_OBJECT
 public:
  explicit HMRemoteProjVC(CLDevicePtr device, QObject* parent = nullptr)
      : HMRemoteKeyScreen(std::move(device), parent) {}

  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("prj"); }

  HMNormalButton* power() const { return key<HMNormalButton>("power"); }
  HMNormalButton* signal() const { return key<HMNormalButton>("signal"); }
  HMNormalButton* back() const { return key<HMNormalButton>("back"); }
  HMNormalButton* menu() const { return key<HMNormalButton>("menu"); }
  HMLongBarView* volum() const { return key<HMLongBarView>("volum"); }
  HMSteeringWheelView* steeringWheel() const { return key<HMSteeringWheelView>("steeringWheel"); }
};
