#pragma once
// The DVD remote screen (type 4): mute and power at the top, the wheel with back and
// menu beside it, a volume bar and the More key that opens the DVD pad, and previous,
// next, rewind and forward at the bottom (hidden on the 480-point phones).

#include "HMDVDPopVC.h"
#include "HMNormalButton.h"
#include "HMRemoteKeyScreen.h"

class HMRemoteDVDVC : public HMRemoteKeyScreen, public HMDVDPopVCDelegate {
  Q_OBJECT
 public:
  explicit HMRemoteDVDVC(CLDevicePtr device, QObject* parent = nullptr)
      : HMRemoteKeyScreen(std::move(device), parent) {}

  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("dvd"); }

  HMNormalButton* power() const { return key<HMNormalButton>("power"); }
  HMNormalButton* mute() const { return key<HMNormalButton>("mute"); }
  HMNormalButton* back() const { return key<HMNormalButton>("back"); }
  HMNormalButton* menu() const { return key<HMNormalButton>("menu"); }
  HMNormalButton* more() const { return key<HMNormalButton>("more"); }
  HMNormalButton* pre() const { return key<HMNormalButton>("pre"); }
  HMNormalButton* next() const { return key<HMNormalButton>("next"); }
  HMNormalButton* rewind() const { return key<HMNormalButton>("rewind"); }
  HMNormalButton* forward() const { return key<HMNormalButton>("forward"); }
  HMLongBarView* volum() const { return key<HMLongBarView>("volum"); }
  HMSteeringWheelView* steeringWheel() const { return key<HMSteeringWheelView>("steeringWheel"); }
  HMDVDPopVC* dvdPopVC() const { return qobject_cast<HMDVDPopVC*>(pad()); }

  void sendIrDataDVDNumber(const std::optional<IrTimingList>& list) override {
    sendIrDataFromPad(list);
  }

 protected:
  HMRemotePadVC* makePad() override;
  double padHeight(remotekeys::ScreenClass) const override { return HMDVDPopVC::kPopoverHeight; }
};
