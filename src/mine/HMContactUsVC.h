#pragma once
// STAND-IN until the contact page lands in this module.
#include "HMMoreChildBase.h"
class HMContactUsVC : public HMMoreThirdBase {
  Q_OBJECT
 public:
  using HMMoreThirdBase::HMMoreThirdBase;
};
