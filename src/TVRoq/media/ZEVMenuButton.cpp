/*
 * Sets a title colour for each control state; selected and pressed together has an entry of its
 * own, so pressing a selected item does not fade its title.
 */
#include "ZEVMenuButton.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

ZEVMenuButton::ZEVMenuButton(const QRect& frame, QWidget* parent) : Button(parent) {
  setGeometry(frame);
  setTitleFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 13));
  setTitleColor(rgb(68, 68, 68), StateNormal);
  setTitleColor(rgb(68, 68, 68, 0.4), StateHighlighted);
  setTitleColor(rgb(182, 18, 26), StateSelected);
  setTitleColor(rgb(182, 18, 26), StateSelected | StateHighlighted);
}

void ZEVMenuButton::setButtonStyleWithSelected(bool selected) { Q_UNUSED(selected); }
