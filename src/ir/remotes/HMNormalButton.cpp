/*
 * Dresses a button from its key type, which picks the backing pictures and the room left around
 * the icon, and drops the highlight as soon as the finger moves.
 */
#include "HMNormalButton.h"

#include <QMouseEvent>

using namespace platform::ui;

HMNormalButton::HMNormalButton(const QRect& frame, const Image& normalImage,
                               const Image& highlightImage, qint64 remoteType, qint64 keyType,
                               QWidget* parent)
    : Button(parent, Button::Custom) {
  Q_UNUSED(remoteType);
  setGeometry(frame);
  const bool play = keyType == 2;
  setBackgroundImage(Image::named(play ? QStringLiteral("remote_power_playpause_bg_n")
                                       : QStringLiteral("remote_normal_button_n")),
                     StateNormal);
  setBackgroundImage(Image::named(play ? QStringLiteral("remote_power_playpause_bg_h")
                                       : QStringLiteral("remote_normal_button_h")),
                     StateHighlighted);
  setImageEdgeInsets(insetsForKeyType(keyType));
  if (!normalImage.isNull()) setImage(normalImage, StateNormal);
  if (!highlightImage.isNull()) setImage(highlightImage, StateHighlighted);
}

// Types 3 and 4 mirror each other: 14 and 18 swap places, and as both pairs add up to 32 the icon
// area keeps its size and only shifts.
EdgeInsets HMNormalButton::insetsForKeyType(qint64 keyType) {
  switch (keyType) {
    case 2:
      return {26, 26, 26, 26};
    case 3:
      return {16, 14, 16, 18};
    case 4:
      return {16, 18, 16, 14};
    default:
      return {15, 15, 15, 15};
  }
}

void HMNormalButton::mouseMoveEvent(QMouseEvent* e) {
  Button::mouseMoveEvent(e);
  // Runs after the base handler so that a highlight it may set does not survive the move.
  setHighlighted(false);
}
