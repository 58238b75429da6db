#pragma once
// A label whose text can be copied through the edit menu after a long press.

#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlay.h"

class HMCopyLabel : public platform::ui::Label, public platform::ui::EditMenuTarget {
  Q_OBJECT
 public:
  // initWithFrame
  explicit HMCopyLabel(const QRect& frame = QRect(), QWidget* parent = nullptr);
  // For labels built from a layout description.
  void awakeFromNib() { attachTapHandler(); }

  void attachTapHandler();
  void handleTap(platform::ui::GestureRecognizer& recognizer);
  bool canBecomeFirstResponder() const { return true; }
  bool canPerformEditAction(platform::ui::EditAction a) const override;
  void performEditAction(platform::ui::EditAction a) override;
  void copy();

 private:
  QPointer<platform::ui::LongPressGestureRecognizer> press_;
};
