#pragma once
// The slide-out container: a main controller over a left menu. Opening slides the main
// view right by the menu's visible width; a swipe on the main view opens it (switchable;
// a drag that a control in the page follows is the control's). While the menu is open
// the strip of the main view it leaves is covered: a tap there closes the menu and a
// leftward swipe there too, and neither reaches the page under the cover; Escape closes
// it as well.
//
// Before a swipe opens the menu the container asks its delegate (held weakly; none: the
// menu opens); the menu key of a page opens it by `openLeftMenu` and asks no one.
//
// The container's recognisers capture it: they are its own, so they go with it, and they
// leave a main page's view when that page leaves the container (a page kept across
// rebuilds of the root outlives every container it was shown in).

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class SlideMenuController;

class SlideMenuDelegate {
 public:
  virtual ~SlideMenuDelegate() = default;
  // Whether a swipe may open the left menu now.
  virtual bool slideMenuShouldOpenLeftMenu(SlideMenuController& menu) {
    Q_UNUSED(menu);
    return true;
  }
};

class SlideMenuController : public ViewController {
  Q_OBJECT
 public:
  static constexpr qint64 kSlideDurationMs = 250;
  SlideMenuController(ViewController* main, ViewController* left, QObject* parent = nullptr);

  ViewController* mainViewController() const { return main_; }
  ViewController* leftViewController() const { return left_; }
  void setMainViewController(ViewController* vc);

  bool isOpen() const { return open_; }
  void openLeftMenu(bool animated = true, std::function<void()> completion = {});
  void closeLeftMenu(bool animated = true, std::function<void()> completion = {});
  // Width of the main view's slide, in points (default: 80 % of the screen width).
  int leftVisibleWidth() const;
  void setLeftVisibleWidth(int w) { width_ = w; }
  bool isPanEnabled() const { return panEnabled_; }
  void setPanEnabled(bool on);
  // Must be a QObject (held weakly).
  void setDelegate(SlideMenuDelegate* d) { delegate_.set(d); }
  SlideMenuDelegate* delegate() const { return delegate_.get(); }

 protected:
  void loadView() override;
  QList<ViewController*> appearingChildren() const override;
  void childWillLeave(ViewController* child) override;

 private:
  void layout();
  void slide(bool open, bool animated, std::function<void()> completion);
  // The opening swipe's question: enabled, closed, and the delegate agrees.
  bool swipeMayOpen();
  QPointer<ViewController> main_, left_;
  bool open_ = false;
  bool panEnabled_ = true;
  core::WeakDelegate<SlideMenuDelegate> delegate_;
  int width_ = -1;
  double progress_ = 0;
  // On the main view: the swipe that opens. On the cover over the main view while the
  // menu is open: the swipe and the tap that close.
  SwipeGestureRecognizer* swipe_ = nullptr;
  QWidget* cover_ = nullptr;
  SwipeGestureRecognizer* closeSwipe_ = nullptr;
  TapGestureRecognizer* tap_ = nullptr;
};

}  // namespace platform::ui
