#pragma once
// Kept for the invitation feature: both requests do nothing yet, and its delegate role
// has no callbacks.

#include "platform/core/WeakDelegate.h"

class HMRecommendHandlerDelegate {
 public:
  virtual ~HMRecommendHandlerDelegate() = default;
};

class HMRecommendHandler {
 public:
  void setDelegate(const std::shared_ptr<HMRecommendHandlerDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMRecommendHandlerDelegate* d) { delegate_.set(d); }  // a QObject

  void requestInviteCode() {}
  void requestInvitedAccount() {}

 private:
  platform::core::WeakDelegate<HMRecommendHandlerDelegate> delegate_;
};
