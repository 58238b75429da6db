#pragma once
// An empty third-level store page; nothing opens it yet.

#include "HMMoreChildBase.h"

class HMStoreInfoVC : public HMMoreThirdBase {
  Q_OBJECT
 public:
  using HMMoreThirdBase::HMMoreThirdBase;
};
