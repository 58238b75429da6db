/*
 * Puts a swipe recogniser on the host screen's view and runs the stored back action when a swipe
 * starts near the proper edge. The same action is lent to the host's escapeAction while the
 * recogniser exists, and removing the recogniser, as the destructor does, clears both.
 */
#include "HMPlugInBack.h"

#include "platform/core/DeviceInfo.h"

using platform::ui::SwipeGestureRecognizer;

HMPlugInBack::HMPlugInBack(platform::ui::ViewController* viewController)
    : HMPlugInBase(viewController) {
  initDatas();
}

HMPlugInBack::~HMPlugInBack() { removeBackGesture(); }

void HMPlugInBack::initDatas() { reverseSwipe_ = false; }

void HMPlugInBack::addBackGestureWithBlock(std::function<void()> block) {
  backActionBlock_ = std::move(block);
  // Removing first keeps a repeated call from leaving two recognisers on the view; the new action,
  // stored above, is untouched by it.
  removeBackGesture();
  auto* r = new SwipeGestureRecognizer(
      [this](platform::ui::GestureRecognizer& g) {
        onSwipeAction(static_cast<SwipeGestureRecognizer&>(g));
      },
      this);
  r->direction = reverseSwipe_ ? platform::ui::SwipeLeft : platform::ui::SwipeRight;
  // The host's own gestures keep working beside the back swipe.
  r->shouldRecognizeSimultaneously = [](platform::ui::GestureRecognizer&) { return true; };
  swipeGestureRight_ = r;
  if (viewController()) {
    r->addToView(viewController()->view());
    // Escape takes the same way out where the window has no page under this one.
    viewController()->escapeAction = backActionBlock_;
  }
}

void HMPlugInBack::removeBackGesture() {
  if (!swipeGestureRight_) return;
  if (viewController()) viewController()->escapeAction = nullptr;
  swipeGestureRight_->removeFromView();
  delete swipeGestureRight_.data();
  swipeGestureRight_ = nullptr;
}

void HMPlugInBack::setReverseSwipe(bool reverse) {
  reverseSwipe_ = reverse;
  if (swipeGestureRight_) {
    swipeGestureRight_->direction = reverse ? platform::ui::SwipeLeft : platform::ui::SwipeRight;
  }
}

void HMPlugInBack::onSwipeAction(SwipeGestureRecognizer& recognizer) {
  if (!backActionBlock_ || !viewController()) return;
  // With a profile width of 400, a rightward swipe counts when it starts at x below 40, a leftward
  // one above 360.
  const double x = recognizer.startPoint(viewController()->view()).x();
  const double w = platform::core::DeviceInfo::shared().profile().width;
  const bool run = reverseSwipe_ ? recognizer.direction == platform::ui::SwipeLeft && x > w - w / 10
                                 : recognizer.direction == platform::ui::SwipeRight && x < w / 10;
  if (run) {
    // A copy is run because the action may replace the stored one or destroy this plug-in.
    auto block = backActionBlock_;
    block();
  }
}
