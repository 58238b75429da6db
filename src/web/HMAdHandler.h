#pragma once
// The ad list: requested at launch and kept for the service captions, the banners and the
// web dialogs (HMServiceData). STAND-IN until the ad module is built: there is no ad
// request yet, so a request keeps nothing and the completion runs on the main queue.
// A service of the application context.

#include <functional>

class HMAdHandler {
 public:
  static HMAdHandler& sharedInstance();
  void requestAdDataWithBlock(std::function<void()> completion);
  int requestCount() const { return requests_; }

 private:
  int requests_ = 0;
};
