#pragma once
// The car multimedia remote screen (type 11): a wide navigation key at the top, the
// wheel centred on the screen, previous and next at the edges near its lower edge and a
// wide back key under it. All four keys carry text titles.

#include "HMNormalButton.h"
#include "HMRemoteKeyScreen.h"

class HMRemoteAutoMutimediaVC : public HMRemoteKeyScreen {
  Q_OBJECT
 public:
  explicit HMRemoteAutoMutimediaVC(CLDevicePtr device, QObject* parent = nullptr)
      : HMRemoteKeyScreen(std::move(device), parent) {}

  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("car"); }

  platform::ui::Button* btnNav() const { return key<platform::ui::Button>("btnNav"); }
  platform::ui::Button* btnBack() const { return key<platform::ui::Button>("btnBack"); }
  HMNormalButton* btnPre() const { return key<HMNormalButton>("btnPre"); }
  HMNormalButton* btnNext() const { return key<HMNormalButton>("btnNext"); }
  HMSteeringWheelView* steeringWheel() const { return key<HMSteeringWheelView>("steeringWheel"); }
};
