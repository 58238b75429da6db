/*
 * Joins the key screen to its number pad. makePad supplies the pad and padHeight its popover
 * height for a screen class, while a code chosen on the pad returns through the delegate method
 * and goes out by way of this screen, not the pad.
 */
#pragma once
// The set-top-box remote screen (type 2): the TV screen's twin, with its own number key
// picture, the wheel 8.32 points lower on the 736 class, and the set-top-box number pad.

#include "HMNormalButton.h"
#include "HMRemoteKeyScreen.h"
#include "HMSTBNumberVC.h"

class HMRemoteSTBVC : public HMRemoteKeyScreen, public HMSTBNumberVCDelegate {
  Q_OBJECT
 public:
  explicit HMRemoteSTBVC(CLDevicePtr device, QObject* parent = nullptr)
      : HMRemoteKeyScreen(std::move(device), parent) {}

  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("stb"); }

  HMNormalButton* power() const { return key<HMNormalButton>("power"); }
  HMNormalButton* number() const { return key<HMNormalButton>("number"); }
  HMNormalButton* back() const { return key<HMNormalButton>("back"); }
  HMNormalButton* home() const { return key<HMNormalButton>("home"); }
  HMNormalButton* menu() const { return key<HMNormalButton>("menu"); }
  HMLongBarView* volum() const { return key<HMLongBarView>("volum"); }
  HMLongBarView* channel() const { return key<HMLongBarView>("channel"); }
  HMSteeringWheelView* steeringWheel() const { return key<HMSteeringWheelView>("steeringWheel"); }
  // Null while pad() is null or holds another kind of pad.
  HMSTBNumberVC* stbNumberVC() const { return qobject_cast<HMSTBNumberVC*>(pad()); }

  void sendIrDataSTBNumber(const std::optional<IrTimingList>& list) override {
    sendIrDataFromPad(list);
  }

 protected:
  HMRemotePadVC* makePad() override;
  // The height comes from the pad's own class, so a change of the pad's layout needs no second
  // edit here.
  double padHeight(remotekeys::ScreenClass c) const override {
    return HMSTBNumberVC::popoverHeight(c);
  }
};
