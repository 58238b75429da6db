#pragma once
// The base of screens shown modally in their own navigation stack: a close button on
// the left that dismisses the whole stack, and Escape does the same.

#include "HMBaseVC.h"
#include "platform/ui/Control.h"

class HMModalBaseVC : public HMBaseVC {
  Q_OBJECT
 public:
  using HMBaseVC::HMBaseVC;
  virtual void onNavBackClicked();

 protected:
  void viewDidLoad() override;

 private:
  friend struct HMModalBaseVCTestApi;
  QPointer<platform::ui::Button> closeButton_;
};
