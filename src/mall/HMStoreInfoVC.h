#pragma once
// An empty third-level store page; only the action table opens it, by name.

#include "HMMoreChildBase.h"

class HMStoreInfoVC : public HMMoreThirdBase {
  Q_OBJECT
 public:
  using HMMoreThirdBase::HMMoreThirdBase;
};
