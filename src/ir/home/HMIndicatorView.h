#pragma once
// The send light: a 10-point light in the top right corner of a remote screen that
// blinks five times (0.1 s a blink) each time the screen sends a code.

#include "platform/ui/ImageView.h"

class HMIndicatorView : public platform::ui::ImageView {
  Q_OBJECT
 public:
  static constexpr qint64 kBlinkMs = 100;
  static constexpr int kBlinks = 5;

  // init: at the top right below the navigation bar, resting unlit.
  explicit HMIndicatorView(QWidget* parent = nullptr);
  // One blink cycle (lit, then unlit) five times, then the resting image.
  void startAnimatingToLight();
};
