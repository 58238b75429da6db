#pragma once
// An item of a catalogue menu bar: light 13-pt title, grey 68/68/68 (at alpha 0.4 while
// pressed), the TV accent colour when selected; exclusive touch.

#include "platform/ui/Control.h"

class ZEVMenuButton : public platform::ui::Button {
  Q_OBJECT
 public:
  explicit ZEVMenuButton(const QRect& frame, QWidget* parent = nullptr);
  // Called by the bar after each selection change; changes nothing.
  void setButtonStyleWithSelected(bool selected);
};
