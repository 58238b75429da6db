#pragma once
// The warranty module's login prompt: an alert "请先登录" with "取消" and "确定" whose
// buttons do nothing (no screen calls it).

#include "VSBaseLogicManager.h"
#include "VSSingleInstance.h"

class PushLoginManager : public VSBaseLogicManager, public VSSingleInstance<PushLoginManager> {
 public:
  void pushToLogin();
  void alertView_clickedButtonAtIndex(int index);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  PushLoginManager() = default;
};
