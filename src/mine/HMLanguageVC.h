#pragma once
// STAND-IN until the language page lands in this module.
#include "HMMoreChildBase.h"
class HMLanguageVC : public HMMoreThirdBase {
  Q_OBJECT
 public:
  using HMMoreThirdBase::HMMoreThirdBase;
};
