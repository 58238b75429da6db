#pragma once
// The base of the nearby-messages list: a third-level page on the patterned background.

#include "HMMoreChildBase.h"

class HMStoreMessageVC : public HMMoreThirdBase {
  Q_OBJECT
 public:
  using HMMoreThirdBase::HMMoreThirdBase;

 protected:
  void viewDidLoad() override;
};
