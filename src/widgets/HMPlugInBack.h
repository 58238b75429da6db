#pragma once
// An edge swipe that runs the host screen's own back action: rightward from the left
// tenth of the screen, or leftward from the right tenth when reversed. While the swipe is
// on, Escape runs the same action where the window has no page under the host to go back
// to (the host's `escapeAction`).

#include <functional>

#include "HMPlugInBase.h"
#include "platform/ui/Gesture.h"

class HMPlugInBack : public HMPlugInBase {
  Q_OBJECT
 public:
  // initWithViewController, then initDatas.
  explicit HMPlugInBack(platform::ui::ViewController* viewController);
  ~HMPlugInBack() override;
  void initDatas();

  void addBackGestureWithBlock(std::function<void()> block);
  void removeBackGesture();
  void setReverseSwipe(bool reverse);
  bool reverseSwipe() const { return reverseSwipe_; }
  void onSwipeAction(platform::ui::SwipeGestureRecognizer& recognizer);

  platform::ui::SwipeGestureRecognizer* swipeGestureRight() const { return swipeGestureRight_; }
  std::function<void()> backActionBlock() const { return backActionBlock_; }
  void setBackActionBlock(std::function<void()> block) { backActionBlock_ = std::move(block); }

 private:
  QPointer<platform::ui::SwipeGestureRecognizer> swipeGestureRight_;
  std::function<void()> backActionBlock_;
  bool reverseSwipe_ = false;
};
