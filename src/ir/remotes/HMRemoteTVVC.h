#pragma once
// The TV remote screen (type 1): power and the number key at the top, the direction
// wheel, back, menu and home below it, the channel and volume bars at the bottom. The
// number key opens the TV number pad in a popover.

#include "HMNormalButton.h"
#include "HMRemoteKeyScreen.h"
#include "HMTVNumberVC.h"

class HMRemoteTVVC : public HMRemoteKeyScreen, public HMTVNumberVCDelegate {
  Q_OBJECT
 public:
  // initWithDevice
  explicit HMRemoteTVVC(CLDevicePtr device, QObject* parent = nullptr)
      : HMRemoteKeyScreen(std::move(device), parent) {}

  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("tv"); }

  HMNormalButton* power() const { return key<HMNormalButton>("power"); }
  HMNormalButton* number() const { return key<HMNormalButton>("number"); }
  HMNormalButton* back() const { return key<HMNormalButton>("back"); }
  HMNormalButton* home() const { return key<HMNormalButton>("home"); }
  HMNormalButton* menu() const { return key<HMNormalButton>("menu"); }
  HMLongBarView* volum() const { return key<HMLongBarView>("volum"); }
  HMLongBarView* channel() const { return key<HMLongBarView>("channel"); }
  HMSteeringWheelView* steeringWheel() const { return key<HMSteeringWheelView>("steeringWheel"); }
  HMTVNumberVC* tvNumberVC() const { return qobject_cast<HMTVNumberVC*>(pad()); }

  void sendIrDataTVNumber(const std::optional<IrTimingList>& list) override {
    sendIrDataFromPad(list);
  }

  // The rows of the TV layout; the set-top-box screen differs in the wheel's top on the
  // 736 class and in the number key's picture.
  static std::vector<remotekeys::KeyRow> rows(double wheelTop736, const char* numberNormal,
                                              const char* numberHighlight);

 protected:
  HMRemotePadVC* makePad() override;
  double padHeight(remotekeys::ScreenClass c) const override {
    return HMTVNumberVC::popoverHeight(c);
  }
};
