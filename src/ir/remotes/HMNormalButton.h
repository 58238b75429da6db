#pragma once
// The ordinary key of the appliance remote screens: a backing picture with an icon whose
// insets follow the key type. A moving finger shows the key unpressed.

#include "platform/ui/Control.h"

class HMNormalButton : public platform::ui::Button {
  Q_OBJECT
 public:
  // Key types with their own look: 2 play/pause, 3 previous, 4 next; any other is plain.
  HMNormalButton(const QRect& frame, const platform::ui::Image& normalImage,
                 const platform::ui::Image& highlightImage, qint64 remoteType, qint64 keyType,
                 QWidget* parent = nullptr);

  // The icon insets of a key type.
  static platform::ui::EdgeInsets insetsForKeyType(qint64 keyType);

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
};
