#pragma once
// The heating-table remote screen (type 14): power at the top right, a grid of six text
// keys for the four heating zones and all zones up and down, and at the bottom a timer
// and a warm-feet key. The zone grid follows its layout rules from the power key's
// bottom edge; the other keys have fixed frames.
//
// The key states are set while the screen is built (a key without a code starts
// disabled), and again after every change of code set.

#include "HMNormalButton.h"
#include "HMRemoteKeyScreen.h"

class HMRemoteDesk : public HMRemoteKeyScreen {
  Q_OBJECT
 public:
  static constexpr double kGap = 20;

  explicit HMRemoteDesk(CLDevicePtr device, QObject* parent = nullptr)
      : HMRemoteKeyScreen(std::move(device), parent) {}

  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("table"); }

  HMNormalButton* powerBtn() const { return key<HMNormalButton>("powerBtn"); }
  platform::ui::Button* allPlushBtn() const { return key<platform::ui::Button>("allPlushBtn"); }
  platform::ui::Button* allMinusBtn() const { return key<platform::ui::Button>("allMinusBtn"); }
  platform::ui::Button* frontLeftBtn() const { return key<platform::ui::Button>("frontLeftBtn"); }
  platform::ui::Button* frontRighBtn() const { return key<platform::ui::Button>("frontRighBtn"); }
  platform::ui::Button* rearLeftBtn() const { return key<platform::ui::Button>("rearLeftBtn"); }
  platform::ui::Button* rearRighBtn() const { return key<platform::ui::Button>("rearRighBtn"); }
  HMNormalButton* timeBtn() const { return key<HMNormalButton>("timeBtn"); }
  HMNormalButton* warmFeetBtn() const { return key<HMNormalButton>("warmFeetBtn"); }

  void initView();
  // Places the six zone keys: z by 0.439z (z 130, 120, 100), 20 points apart, the first
  // row 20 below the power key.
  void setLayout();
  // The zone key width of the class.
  static double zoneWidth(remotekeys::ScreenClass c);

 protected:
  void initViews() override;
};
