#pragma once
// A popover: a content controller's view in a box with an arrow pointing at an anchor
// rectangle, kept inside the window, dismissed by a tap outside it or by Escape. Anchored
// in a view drawn upside down (setRotation, View.h), the box is drawn turned with it, at
// the anchor where it shows: the arrow directions count in that view's own frame.

#include <QPointer>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class PopoverController;

enum PopoverArrowDirection {
  ArrowUp = 1,     // the box lies below the anchor
  ArrowDown = 2,   // above it
  ArrowLeft = 4,   // to its right
  ArrowRight = 8,  // to its left
  ArrowAny = 15,
  ArrowUnknown = 0,
};

class PopoverControllerDelegate {
 public:
  virtual ~PopoverControllerDelegate() = default;
  virtual bool popoverControllerShouldDismissPopover(PopoverController& p) {
    Q_UNUSED(p);
    return true;
  }
  virtual void popoverControllerDidDismissPopover(PopoverController& p) { Q_UNUSED(p); }
};

class PopoverController : public QObject {
  Q_OBJECT
 public:
  // Takes `content` (it becomes this controller's child).
  explicit PopoverController(ViewController* content, QObject* parent = nullptr);
  ~PopoverController() override;

  ViewController* contentViewController() const { return content_; }
  void setDelegate(PopoverControllerDelegate* d) { delegate_.set(d); }
  QSize popoverContentSize() const { return size_; }
  void setPopoverContentSize(QSize s, bool animated = false);
  QColor backgroundColor = Qt::white;

  // `rect` in `view`'s coordinates; `arrows` the directions allowed.
  void presentPopoverFromRect(const QRect& rect, QWidget* view, int arrows, bool animated);
  void dismissPopoverAnimated(bool animated);
  bool isPopoverVisible() const { return overlay_ != nullptr; }
  // The arrow's direction in the anchor view's own frame (as the user of a turned view
  // sees it).
  PopoverArrowDirection popoverArrowDirection() const { return arrow_; }
  // The box (content plus arrow) in window coordinates.
  QRect popoverFrame() const;
  // The arrow's tip in window coordinates, where it is drawn.
  QPointF popoverArrowTip() const { return box_ ? tip_ : QPointF(); }
  QWidget* popoverView() const { return box_; }

  static constexpr int kArrowHeight = 13;
  static constexpr int kMargin = 10;

 private:
  friend class PopoverOverlay;
  void layoutBox();
  void outsideTap();
  QPointer<ViewController> content_;
  core::WeakDelegate<PopoverControllerDelegate> delegate_;
  QSize size_{320, 480};
  QPointer<QWidget> overlay_;
  QPointer<QWidget> box_;
  QRect anchor_;  // window coordinates, where the anchor is drawn
  int arrows_ = ArrowAny;
  // The anchor's view is drawn upside down: so is the box.
  bool turned_ = false;
  // The box fills the content's background while it is turned (the content does not).
  bool contentFilledByBox_ = false;
  PopoverArrowDirection arrow_ = ArrowUnknown;
  QPointF tip_;  // window coordinates
};

}  // namespace platform::ui
