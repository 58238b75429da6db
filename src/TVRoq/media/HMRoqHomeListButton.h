#pragma once
// The picture button of one TV-assistant home entry; its height is a quarter of its width.

#include "platform/ui/Control.h"

class HMRoqHomeListButton : public platform::ui::Button {
  Q_OBJECT
 public:
  explicit HMRoqHomeListButton(QWidget* parent = nullptr);
  static double getRoqHomeListButtonHeightWithWidth(double width) { return width * 0.25; }
  void initSubViews() {}
  void setAutoLayout() {}
};
