#pragma once
// The bar under the navigation bar that tells the user no infrared emitter sits in the
// headset jack; tapping it runs the block given with onTouchBar. Made with a plain new;
// its owner places it and shows it. STAND-IN look until the remote home screen's own.

#include <functional>

#include "platform/ui/Control.h"

class HMPromptBar : public platform::ui::Button {
  Q_OBJECT
 public:
  explicit HMPromptBar(QWidget* parent = nullptr);
  // Keeps the block run by a tap (touch up inside).
  void onTouchBar(std::function<void()> block);
  void applyTexts();

 private:
  std::function<void()> block_;
};
