/*
 * Turns a label into a copy source: a long press focuses it and opens the shared edit menu, whose
 * Copy action puts the whole text on the general pasteboard.
 */
#include "HMCopyLabel.h"

using namespace platform::ui;

HMCopyLabel::HMCopyLabel(const QRect& frame, QWidget* parent) : Label(parent) {
  if (frame.isValid()) setGeometry(frame);
  attachTapHandler();
}

void HMCopyLabel::attachTapHandler() {
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  setFocusPolicy(Qt::ClickFocus);
  // Replaces the earlier recognizer, so a second call, such as awakeFromNib after the constructor,
  // does not leave two of them opening the menu.
  if (press_) delete press_.data();
  press_ = new LongPressGestureRecognizer([this](GestureRecognizer& g) { handleTap(g); }, this);
  press_->addToView(this);
}

void HMCopyLabel::handleTap(GestureRecognizer&) {
  setFocus(Qt::OtherFocusReason);
  // geometry() is in the parent's coordinates, so the parent goes with it as the reference view.
  EditMenu::shared().setTargetRect(geometry(), parentWidget() ? parentWidget() : this);
  EditMenu::shared().setMenuVisible(true, true);
}

bool HMCopyLabel::canPerformEditAction(EditAction a) const { return a == EditAction::Copy; }

void HMCopyLabel::performEditAction(EditAction a) {
  if (a == EditAction::Copy) copy();
}

void HMCopyLabel::copy() { Pasteboard::general().setString(text()); }
