/*
 * Dims the button on touch down and restores it on release or cancel, by connecting the control's
 * touch signals to its own slots. The animated dim takes precedence; the instant one applies only
 * when animation is off, and with both flags off a press leaves the alpha alone.
 */
#include "ZEVAlphaButton.h"

#include "platform/ui/Animation.h"

using namespace platform::ui;

ZEVAlphaButton::ZEVAlphaButton(const QRect& frame, QWidget* parent) : Button(parent) {
  // An empty rectangle, such as the default, is not valid and leaves the geometry untouched.
  if (frame.isValid()) setGeometry(frame);
  connect(this, &Control::touchDown, this, &ZEVAlphaButton::changeAlpha);
  connect(this, &Control::touchUpInside, this, &ZEVAlphaButton::changeAlphaUp);
  connect(this, &Control::touchUpOutside, this, &ZEVAlphaButton::changeAlphaCancel);
  connect(this, &Control::touchCancel, this, &ZEVAlphaButton::changeAlphaCancel);
}

void ZEVAlphaButton::changeAlpha() {
  if (!isEnabled()) return;
  if (m_clickAnimation_) {
    Animator::animate(this, ViewTarget{.alpha = kPressedAlpha},
                      {kPressAnimationMs, 0, Curve::EaseInOut});
  } else if (m_isHighlight_) {
    setAlpha(this, kPressedAlpha);
  }
}

void ZEVAlphaButton::changeAlphaUp() {
  if (!isEnabled()) return;
  // A quick tap can end before the 400 ms dim does, so the animation is stopped first; otherwise
  // it could overwrite the restored alpha.
  Animator::stopAll(this);
  setAlpha(this, 1.0);
}

void ZEVAlphaButton::changeAlphaCancel() { changeAlphaUp(); }

void ZEVAlphaButton::setImage_forState(const Image& image, unsigned state) {
  setImage(image, state);
  if (state == StateNormal) setImage(image, StateHighlighted);
}
