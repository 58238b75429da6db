#pragma once
// The infrared emitter's offer: the hardware activity's web page under the title
// "免费获得拓珑". Its back button hides the navigation bar, then goes back one level.
// Opened by name (action 6).

#include "HMHardActivityVC.h"

class HMTolvekBuyVC : public HMHardActivityVC {
  Q_OBJECT
 public:
  static constexpr const char* kTitle = "免费获得拓珑";
  explicit HMTolvekBuyVC(QObject* parent = nullptr);

  void onBackBtnClicked() override;

 protected:
  QString pageTitle() const override;
};
